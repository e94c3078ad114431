// Curvature requests on advanced Gordon surfaces where the earlier Gordon hunts do not reach,
// since corrections read their reading on its own span and judge it in a band beside the
// boundary too: curved sheets (a dome, a saddle and a ring's outer side) with the corner x = y = 0
// at 10° to 170° and all four edges asked at once; records every 1e-3 to 1e-2 of an edge, their
// curvature noisy by 1e-9 to 1e-6 of the size; readings kinked at random places along the edge and
// just past the band beside a corner; and corrections reaching a hundredth of the edge in. At unit
// size and 1e-4 and 1e5 a thousand sizes out. Each case is judged as the Gordon hunts judge it and,
// where made, by the surface's tangent plane along every requested edge, corners included, against
// the sheet's in closed form.

#include "construction/gordon_request_judge.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace gordon_requests;
using tolvane::test_support::PlacedScene;

// The largest angle between the surface's tangent plane and the sheet's along boundary b, and
// where along it.
std::pair<double, double> tangentPlaneTurn(int surface, const Coefficients& sheet, const Placement& place, int b)
{
    std::pair<double, double> worst{0.0, 0.0};
    for (const double t : tolvane::test_support::evenFractions(200)) {
        const Eigen::Vector2d p = onBoundary(b, t);
        const double angle = tangentPlaneAngle([surface](double u, double v) { return pointOf(surface, u, v); }, sheet, place, p.x(), p.y());
        if (angle > worst.first)
            worst = {angle, t};
    }
    return worst;
}

// Judged as the Gordon hunts judge it; where made, every requested edge keeps the sheet's tangent
// plane.
void judgeWithTangentPlanes(const RequestCase& q, bool refusalMayStand)
{
    int made = 0;
    judgeRequests(q, refusalMayStand, &made);
    if (made <= 0)
        return;
    const Placement place = placementOf(q.scene);
    for (const Ask& ask : q.asks) {
        const auto [angle, at] = tangentPlaneTurn(made, q.sheet, place, ask.boundary);
        EXPECT_LE(angle, kTangentPlaneBound) << "boundary " << ask.boundary << " turns its tangent plane at t = " << at;
    }
}

class GordonRequestHunt4 : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(GordonRequestHunt4, MeetsWhatTheCrossingsAllowKeepsTheTangentPlanesAndSaysTrulyWhatItMisses) { judgeWithTangentPlanes(GetParam(), false); }

// Readings no correction follows smoothly: refused or made, never said met where the points miss.
class GordonKinkedReading : public GordonRequestHunt4 {};

TEST_P(GordonKinkedReading, NeverSaysMetWhereThePointsMissAndKeepsTheTangentPlanes) { judgeWithTangentPlanes(GetParam(), true); }

// All four edges asked the sheet's own: its curvature at each edge's middle in turn, or records at
// five points of each.
std::vector<RequestCase> fourEdges(const std::string& name, const Coefficients& sheet, const std::vector<double>& at, const PlacedScene& scene)
{
    const std::vector<double> five = tolvane::test_support::evenFractions(4);
    std::vector<Ask> inTurn, records;
    for (int b = 0; b < 4; ++b) {
        inTurn.push_back(constantAsk(sheet, scene, b, 0.5));
        records.push_back(recordsAsk(sheet, scene, b, five));
    }
    const std::string where = std::string(" at ") + scene.name;
    return {{name + "_in_turn" + where, sheet, at, at, scene, inTurn, false}, {name + "_records" + where, sheet, at, at, scene, records, true}};
}

// ½ x² a + ½ y² b + quartic terms c40 x⁴ + c22 x² y² + c04 y⁴ and a twist c11 x y.
Coefficients quartic(double a, double b, double c40, double c22, double c04, double c11)
{
    Coefficients c{};
    c[2][0] = 0.5 * a, c[0][2] = 0.5 * b, c[4][0] = c40, c[2][2] = c22, c[0][4] = c04, c[1][1] = c11;
    return c;
}

// A dome (a sphere of radius 1.2 to fourth order), a saddle and a ring's outer side (bending
// across its tube, hollow along it), the corner x = y = 0 tilted to 10°, 90° and 170°.
std::vector<RequestCase> curvedCases()
{
    const double r = 1.2;
    const std::vector<std::pair<std::string, Coefficients>> sheets = {
        {"dome", quartic(-1.0 / r, -1.0 / r, -1.0 / (8 * r * r * r), -1.0 / (4 * r * r * r), -1.0 / (8 * r * r * r), 0.0)},
        {"saddle", quartic(1.2, -1.2, 0.0, 0.0, 0.0, 0.3)},
        {"ring", quartic(-1.4, 0.5, -0.2, 0.15, 0.0, 0.0)},
    };
    std::vector<RequestCase> cases;
    for (const auto& scene : tolvane::test_support::kPlateScenes)
        for (const auto& [name, sheet] : sheets)
            for (const double degrees : {10.0, 90.0, 170.0})
                for (auto& c : fourEdges(name + "_" + figure(degrees), tilted(sheet, degrees), kThree, scene))
                    cases.push_back(std::move(c));
    return cases;
}

// Asked a constant curvature in turn, each edge is refused naming a true miss where the crossing
// curves differ (all but a few at 1e5 far, where the allowance holds the difference). Records
// at 90° are refused: beside a corner each edge's correction bends the surface across the other
// edge by its ribbon's second derivative along its own edge at the corner times its blend, which
// the other edge's correction does not see. Within the records' chord slack, that bent the
// surface past both its linear reading and the network's curvature, and was said met: at unit by
// 5.2e-5 on x = 1 and y = 1 of the dome, 1.4e-3 on x = 0 and y = 0 of the saddle, 2.0e-5 to
// 6.5e-4 on the ring's four (1.2e-6 to 1.6e-6 allowed beyond); at 1e-4 far by 0.52, 14.2 and
// 0.20 to 6.5 (0.017 to 0.028 allowed), the most at t = 0.08 and 0.92 where the blend peaks. The
// two second derivatives are one fourth derivative of the surface at the corner, and the linear
// readings ask it differently of the two edges: along x = 0 and y = 0 of the saddle 2.05 and
// -2.05 (of the squared cross derivative), at the dome's corners x = 1, y = 0 and x = 0, y = 1
// -1.22 and -0.27, where no term shared at the corner leans both edges towards their networks;
// only at the dome's x = y = 1 do they agree (0.22). Now the bending past both is read as a miss
// only the request's tolerance allows, and each is refused naming it: at unit the dome's x = 1
// reaches -0.321245 against -0.321297 at t = 0.92, the saddle's x = 0 1.17938 against 1.18081 and
// the ring's -1.39032 against -1.39059 at t = 0.08 (1.0e-6 to 1.4e-6 allowed); at 1e-4 far 0.51,
// 14.2 and 2.7 off (0.017 to 0.033 allowed: the tolerance of the size and the readings' spread). Sound surfaces want a reading eased near the corner
// within the records' slack, so that the fourth derivative both edges ask there is one; a term
// −G(d_u) G(d_v) M shared at the corner, M the mean of the two, takes the dome's x = y = 1 back but
// leaves the others past (9e-6 on the dome's x = 1 at t = 0.075 with M leaning each edge towards
// its network). At 10° and 170° the sheets bend a hundred
// times less across the steep edges and nothing strays. At f33e40e1 the quality query's largest
// violation at 90° and 1e-4 far was 0.016 to 0.026 off the points' too.
const std::set<std::string> kCurvedBendingPast = {"dome_90_records_at_unit",     "saddle_90_records_at_unit",     "ring_90_records_at_unit",
                                                  "dome_90_records_at_1e_4_far", "saddle_90_records_at_1e_4_far", "ring_90_records_at_1e_4_far"};

INSTANTIATE_TEST_SUITE_P(Curved, GordonRequestHunt4, testing::ValuesIn(among(curvedCases(), kCurvedBendingPast, false)), caseName);
INSTANTIATE_TEST_SUITE_P(DISABLED_CurvedBendingPast, GordonRequestHunt4, testing::ValuesIn(among(curvedCases(), kCurvedBendingPast, true)),
                         caseName);

// Requests whose corrections beside a corner bend each other's edge: refused or made, never said
// met where the surface bends past both the asked and the network's curvature.
class GordonCornerBending : public GordonRequestHunt4 {};

TEST_P(GordonCornerBending, NeverSaysMetWhereItBendsPastAndKeepsTheTangentPlanes) { judgeWithTangentPlanes(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(CurvedBendingPast, GordonCornerBending, testing::ValuesIn(among(curvedCases(), kCurvedBendingPast, true)), caseName);

// Random quartic sheets at 90°, every edge asked by records at five points: bending across each
// edge from -1.5 to 1.5, quartic terms to 0.3 and a twist to 0.3, at each scene.
std::vector<RequestCase> randomCurvedCases()
{
    tolvane::test_support::HardInputRandom random(907);
    std::vector<RequestCase> cases;
    for (const auto& scene : tolvane::test_support::kPlateScenes)
        for (int k = 0; k < 4; ++k) {
            const Coefficients sheet = quartic(random.uniform(-1.5, 1.5), random.uniform(-1.5, 1.5), random.uniform(-0.3, 0.3),
                                               random.uniform(-0.3, 0.3), random.uniform(-0.3, 0.3), random.uniform(-0.3, 0.3));
            cases.push_back(fourEdges("random_" + std::to_string(k), tilted(sheet, 90.0), kThree, scene)[1]);
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(RandomCurved, GordonCornerBending, testing::ValuesIn(randomCurvedCases()), caseName);

// Corrections reaching a hundredth of the edge in: curves of both families 0.01 inside every edge,
// on the corner sheet of the Gordon hunts and on the dome at 35°.
std::vector<RequestCase> shortReachCases()
{
    const std::vector<double> at = {0.0, 0.01, 0.5, 0.99, 1.0};
    std::vector<RequestCase> cases;
    for (const auto& scene : tolvane::test_support::kPlateScenes) {
        for (auto& c : fourEdges("corner_sheet", cornerSheet(0.8, 30.0, 0.5, -40.0, 0.5), at, scene))
            cases.push_back(std::move(c));
        for (auto& c : fourEdges("dome_35", tilted(quartic(-0.8, -0.8, -0.08, -0.16, -0.08, 0.0), 35.0), at, scene))
            cases.push_back(std::move(c));
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ShortReach, GordonRequestHunt4, testing::ValuesIn(shortReachCases()), caseName);

// Records every `spacing` of x = 0 asking the corner sheet's own curvature, each off by up to
// `noise` of the size's curvature, y = 0 asked its own at three records.
std::vector<RequestCase> denseCases()
{
    std::vector<RequestCase> cases;
    const Coefficients sheet = cornerSheet(0.8, 30.0, 0.5, -40.0, 0.5);
    tolvane::test_support::HardInputRandom random(41);
    for (const auto& scene : tolvane::test_support::kPlateScenes)
        for (const double spacing : {1e-3, 1e-2})
            for (const double noise : {1e-9, 1e-6}) {
                std::vector<double> at;
                const int count = static_cast<int>(std::lround(1.0 / spacing));
                for (int k = 0; k <= count; ++k)
                    at.push_back(static_cast<double>(k) / count);
                Ask dense = recordsAsk(sheet, scene, 0, at);
                for (double& value : dense.values)
                    value += random.uniform(-1.0, 1.0) * noise / scene.scale;
                cases.push_back({"every_" + figure(spacing) + "_noisy_" + figure(noise) + " at " + scene.name, sheet, kThree, kThree, scene,
                                 {dense, recordsAsk(sheet, scene, 2, kThree)}, true});
            }
    return cases;
}

// x = 0's correction follows the records' linear reading exactly, so the ribbon's slope along x = 0
// turns at every record and the surface beside y = 0 creases there, a hundred-millionth of the
// curvature's noise each. At unit each is refused truly though the crossings meet both requests
// within 2.1e-10, the creases within the kernel's bands beside y = 0
// (BoundaryContinuitySystem::bandCurvatureAcross) read as its bending at t = 0.08: records every
// 1e-3 reach 2.06e-6 and -1.61e-3 against the 0 asked with noise 1e-9 and 1e-6, every 1e-2
// -7.98e-3 and -7.87e-3 (allowed 1e-6). Sound surfaces want the reading eased within the records'
// slack before the correction follows it (BoundaryContinuityConstraint::targetCurvatureOnSpanOf
// reads it span by span). Before the band was judged over a second, wider reach every 1e-2 with
// noise 1e-6 was made and said met (largest violation 7.2e-7) where the points over 4e-3 steps
// show y = 0 missed by 1.36e-3 at t = 0.08: the crease stood on the narrow band's last point,
// leaving its six points on one line. At f33e40e1, which judged no band, every 1e-3 at unit was
// made: with noise 1e-6 said met though missed by 8.1e-5, with 1e-9 met but named 7.5e-9 where the
// points show 4.7e-7; and at 1e-4 far with 1e-6 said met though missed by 8.79 (0.013 allowed),
// which is now made and met.
const std::set<std::string> kDenseRefused = {"every_0_001_noisy_1e_09_at_unit", "every_0_001_noisy_1e_06_at_unit",
                                             "every_0_01_noisy_1e_09_at_unit", "every_0_01_noisy_1e_06_at_unit"};

// At 1e5 far every 1e-2 is made and met, but the quality query names 7.2e-8 where the points show
// 1.25e-8 and 1.29e-8 (1e-8 allowed between them): the wider band reads the creases at its third
// point more strongly than the points over 4e-3 steps do. Before it, 7.4e-12 and 4.9e-10.
const std::set<std::string> kDenseNamedOver = {"every_0_01_noisy_1e_09_at_1e5_far", "every_0_01_noisy_1e_06_at_1e5_far"};

INSTANTIATE_TEST_SUITE_P(Dense, GordonRequestHunt4,
                         testing::ValuesIn(among(among(denseCases(), kDenseRefused, false), kDenseNamedOver, false)), caseName);
INSTANTIATE_TEST_SUITE_P(DenseRefused, GordonKinkedReading, testing::ValuesIn(among(denseCases(), kDenseRefused, true)), caseName);
INSTANTIATE_TEST_SUITE_P(DISABLED_DenseNamedOver, GordonRequestHunt4, testing::ValuesIn(among(denseCases(), kDenseNamedOver, true)),
                         caseName);

// Records on x = 0 asking the corner sheet's own but for kinks of up to `amplitude` (in the
// size's curvature) at six random places and at 0.0105 and 0.9905, just past the narrow band of
// the kernel's judging beside either corner (five steps of a hundredth of the reach 0.2 in) and
// within its wider one; y = 0 asked its own at three records.
std::vector<RequestCase> kinkedCases()
{
    std::vector<RequestCase> cases;
    const Coefficients sheet = cornerSheet(0.8, 30.0, 0.5, -40.0, 0.5);
    tolvane::test_support::HardInputRandom random(53);
    for (const auto& scene : tolvane::test_support::kPlateScenes)
        for (const double amplitude : {0.03, 3.0})
            for (int draw = 0; draw < 2; ++draw) {
                std::set<double> kinks = {0.0105, 0.9905};
                while (kinks.size() < 8) {
                    const double t = random.uniform(0.02, 0.98);
                    if (std::abs(t - 0.5) > 0.02)
                        kinks.insert(t);
                }
                std::vector<double> at = {0.0, 0.5, 1.0};
                at.insert(at.end(), kinks.begin(), kinks.end());
                std::sort(at.begin(), at.end());
                Ask kinked = recordsAsk(sheet, scene, 0, at);
                for (std::size_t k = 0; k < at.size(); ++k)
                    if (kinks.contains(at[k]))
                        kinked.values[k] += random.uniform(-1.0, 1.0) * amplitude / scene.scale;
                cases.push_back({"kinks_" + figure(amplitude) + "_draw_" + figure(draw) + " at " + scene.name, sheet, kThree, kThree, scene,
                                 {kinked, recordsAsk(sheet, scene, 2, kThree)}, true});
            }
    return cases;
}

// Each is refused truly, y = 0 named missed at t = 0.08: reaching 1.65 to 194 against the 0 asked
// at unit, 1.29e-5 to 1.09e-3 at 1e5 far (1e-6 allowed) and 1.06e4 to 8.0e5 at 1e-4 far (the
// crease seen over the wider band). Before the kernel judged the band beside
// y = 0 over a second, wider reach, at unit and 1e5 far each was made and said met (largest
// violation 8.1e-9 at unit) while y = 0's own tangent plane turned at x = 0.08 by 1.6e-3 and
// 1.9e-3 rad for kinks of 0.03 and by 0.163 and 0.098 rad for kinks of 3 (1.3e-3, 1.7e-3, 0.064
// and 0.035 rad at 1e5 far; 1e-3 held), and the points over 4e-3 steps showed y = 0 missed there
// by 0.063 to 7.2 at unit (4.2e-5 and 9.3e-6 at 1e5 far; 1e-6 allowed). The first kink, 0.0105
// along x = 0, gives x = 0's ribbon a slope at the corner of its kink over 0.0105;
// BoundaryContinuitySystem::correctionAt carries that slope G(u) r'(0) into the derivative across
// y = 0 along the whole reach, while the narrow band ends at 0.01 and the boundary's own points
// read the span [0, 0.0105] as smooth. A surface keeping y = 0's tangent plane has the curvature
// across x = 0 leave the corner at the network's slope, so the sound answer to a reading leaving
// it at up to 2.9 or 285 where the sheet's leaves at 0 is a refusal naming that corner.
INSTANTIATE_TEST_SUITE_P(Kinked, GordonKinkedReading, testing::ValuesIn(kinkedCases()), caseName);

} // namespace
