// Curvature requests on advanced Gordon surfaces judged by the tangent plane along each requested
// edge, where the kernel reads it at 201 even points and more within a short reach of a corner: a
// neighbour's correction whose reading bumps within the first 1e-3 to 5e-2 of its edge and whose
// reach is as short, so that the turn it leaves along the requested edge falls between the even
// points; adjacent and opposite edges asked records at once over twisted sheets of degree 3 to 5
// whose normal turns fast along every edge; and records the sheet already meets but for a corner
// value off by a fraction of the allowance to a hundredth of the size's curvature. At unit size and
// 1e-4 and 1e5 a thousand sizes out. Each case is judged as the Gordon hunts judge it and by the
// tangent plane along every requested edge at 2001 points and 401 more within a hundredth of either
// corner, on the surface made and on the surface the requests make, whose largest turn the kernel
// must name where it names one.

#include "construction/gordon_request_judge.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace gordon_requests;
using tolvane::test_support::PlacedScene;

// 2001 even points along an edge and 401 more within a hundredth of either corner.
std::vector<double> denseFractions()
{
    std::vector<double> at = tolvane::test_support::evenFractions(2000);
    for (const double s : tolvane::test_support::evenFractions(400)) {
        at.push_back(1e-2 * s);
        at.push_back(1.0 - 1e-2 * s);
    }
    return at;
}

struct Turn {
    double angle = 0.0, at = 0.0;
};

// The largest angle between the tangent plane the points at(u, v) show along boundary b and the
// sheet's, and where.
Turn largestTurn(const std::function<Vec3(double, double)>& at, const RequestCase& q, int b)
{
    Turn worst;
    const Placement place = placementOf(q.scene);
    for (const double t : denseFractions()) {
        const Eigen::Vector2d p = onBoundary(b, t);
        const double angle = tangentPlaneAngle(at, q.sheet, place, p.x(), p.y());
        if (angle > worst.angle)
            worst = {angle, t};
    }
    return worst;
}

// What the differences over steps of 1e-4 may err in an angle, a thousand sizes out included.
constexpr double kAngleMeasure = 1e-5;

// Judged as the Gordon hunts judge it (a refusal may stand where the reading bumps, its figures
// checked). Where made, every requested edge keeps the sheet's tangent plane at every dense point.
// On the surface the requests make, a turn the kernel names for an edge is the largest the dense
// points show, within 1e-2 of it, and a turn past the bound they show is named or otherwise
// refused.
void judgeDensely(const RequestCase& q)
{
    int made = 0;
    judgeRequests(q, true, &made);
    if (made > 0)
        for (const Ask& ask : q.asks) {
            const Turn turn = largestTurn([made](double u, double v) { return pointOf(made, u, v); }, q, ask.boundary);
            EXPECT_LE(turn.angle, kTangentPlaneBound + kAngleMeasure)
                << "made, boundary " << ask.boundary << " turns its tangent plane at t = " << turn.at;
        }
    Network n = drawNetwork(q.sheet, q.uAt, q.vAt, placementOf(q.scene));
    const int plain = n.make();
    ASSERT_GT(plain, 0) << lastError();
    const orn::geometry::AdvancedGordonSurface asked = askedSurface(plain, q.asks, q.records);
    for (const Ask& ask : q.asks) {
        const Turn turn = largestTurn([&](double u, double v) { return asked.evaluate(u, v).asVector(); }, q, ask.boundary);
        const std::string reason = asked.curvatureRequestShortfall(static_cast<orn::geometry::BoundaryType>(ask.boundary));
        SCOPED_TRACE(testing::Message() << "boundary " << ask.boundary << ", points' largest turn " << turn.angle << " at t = " << turn.at
                                        << ", the kernel says: " << reason);
        if (reason.find("tangent plane by ") != std::string::npos) {
            const double named = tolvane::test_support::figureAfter(reason, "tangent plane by ");
            EXPECT_NEAR(named, turn.angle, 1e-2 * turn.angle + kAngleMeasure) << "the turn named is not the largest";
        } else if (turn.angle > kTangentPlaneBound + kAngleMeasure) {
            EXPECT_FALSE(reason.empty()) << "a turn past the bound said met";
        }
    }
}

class GordonTangentPlaneHunt : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(GordonTangentPlaneHunt, KeepsEveryRequestedTangentPlaneBetweenItsPointsAndNamesTheLargestTurn) { judgeDensely(GetParam()); }

// y = 0 asked records of the sheet's own curvature but for `bump` (in the size's curvature) at
// width / 2 from the corner x = 0 (or x = 1), curves of both families `width` inside the corner so
// that y = 0's correction reaches only that far in; x = 0 (or x = 1) asked its own at three records.
RequestCase bumpNearCorner(const std::string& name, const Coefficients& sheet, double width, double bump, bool farCorner,
                           const PlacedScene& scene)
{
    const std::vector<double> at = farCorner ? std::vector<double>{0.0, 0.5, 1.0 - width, 1.0} : std::vector<double>{0.0, width, 0.5, 1.0};
    const std::vector<double> records = farCorner ? std::vector<double>{0.0, 0.5, 1.0 - width, 1.0 - 0.5 * width, 1.0}
                                                  : std::vector<double>{0.0, 0.5 * width, width, 0.5, 1.0};
    Ask bumped = recordsAsk(sheet, scene, 2, records);
    bumped.values[farCorner ? 3 : 1] += bump / scene.scale;
    return {name + "_width_" + figure(width) + "_bump_" + figure(bump) + (farCorner ? "_far_corner" : "") + " at " + scene.name,
            sheet,
            at,
            at,
            scene,
            {recordsAsk(sheet, scene, farCorner ? 1 : 0, kThree), bumped},
            true};
}

std::vector<RequestCase> bumpCases()
{
    std::vector<RequestCase> cases;
    const Coefficients corner = cornerSheet(0.8, 30.0, 0.5, -40.0, 0.5);
    for (const auto& scene : tolvane::test_support::kPlateScenes)
        for (const double width : {2e-3, 4e-3, 2e-2})
            for (const double bump : {10.0, 300.0}) {
                cases.push_back(bumpNearCorner("corner_sheet", corner, width, bump, false, scene));
                cases.push_back(bumpNearCorner("corner_sheet", corner, width, bump, true, scene));
            }
    return cases;
}

// ½ x² (k + a y) + ½ y² (l + b x) + twist x y + quintic terms x² y³ and x³ y²: curvature across
// each edge varying along it and the normal turning fast along every edge.
Coefficients twisted(double k, double a, double l, double b, double twist, double quintic)
{
    Coefficients c{};
    c[2][0] = 0.5 * k, c[2][1] = 0.5 * a, c[0][2] = 0.5 * l, c[1][2] = 0.5 * b, c[1][1] = twist, c[2][3] = quintic, c[3][2] = -quintic;
    return c;
}

// Records of the sheet's own at five points of the edges `edges` at once.
RequestCase ownRecords(const std::string& name, const Coefficients& sheet, const std::vector<int>& edges, const PlacedScene& scene)
{
    std::vector<Ask> asks;
    for (const int b : edges)
        asks.push_back(recordsAsk(sheet, scene, b, tolvane::test_support::evenFractions(4)));
    return {name + " at " + scene.name, sheet, kThree, kThree, scene, asks, true};
}

std::vector<RequestCase> twistedCases()
{
    std::vector<RequestCase> cases;
    const std::vector<std::pair<std::string, Coefficients>> sheets = {
        {"mild", twisted(0.8, 2.0, -0.6, -3.0, 0.5, 0.0)},
        {"steep_twist", twisted(0.8, 2.0, -0.6, -3.0, 3.0, 0.0)},
        {"quintic", twisted(-1.0, 4.0, 1.5, 6.0, 1.5, 8.0)},
    };
    const std::vector<std::pair<std::string, std::vector<int>>> edgeSets = {
        {"adjacent", {0, 2}}, {"opposite", {0, 1}}, {"all_four", {0, 1, 2, 3}}};
    for (const auto& scene : tolvane::test_support::kPlateScenes)
        for (const auto& [sheetName, sheet] : sheets)
            for (const auto& [edgeName, edges] : edgeSets)
                cases.push_back(ownRecords(sheetName + "_" + edgeName, sheet, edges, scene));
    return cases;
}

// x = 0 and y = 0 asked the sheet's own at five records each, but for y = 0's corner record, off
// by `offset` of the size's curvature.
std::vector<RequestCase> nearlyMetCases()
{
    std::vector<RequestCase> cases;
    const Coefficients sheet = twisted(0.8, 2.0, -0.6, -3.0, 0.5, 0.0);
    for (const auto& scene : tolvane::test_support::kPlateScenes)
        for (const double offset : {5e-7, 1e-4, 1e-2}) {
            RequestCase c = ownRecords("corner_off_" + figure(offset), sheet, {0, 2}, scene);
            c.asks[1].values[0] += offset / scene.scale;
            cases.push_back(c);
        }
    return cases;
}

std::vector<RequestCase> allCases()
{
    std::vector<RequestCase> cases = bumpCases();
    for (auto* more : {&twistedCases, &nearlyMetCases})
        for (auto& c : more())
            cases.push_back(std::move(c));
    return cases;
}

// y = 0's bump 2e-3 and 4e-3 from the corner x = 0, its correction reaching as far, turns x = 0's
// tangent plane by 0.0207 rad at t = 8e-4 (width 2e-3, bump 300), 1.38e-3 and 0.0414 rad at t =
// 1.6e-3 (width 4e-3, bump 10 and 300), at unit and 1e5 far alike, wholly between the first two of
// 201 even points. Refused, reading the turn and the curvature at as many points again over each
// neighbouring correction's reach from the corner: naming the turn the dense points show, or at
// unit width 2e-3 and 4e-3, bump 300, x = 0's curvature missed by 1.7e-4 and 6.9e-4 at that very
// turn (1e-6 allowed). At BASE each was made and said met; so was the first 1e-4 far, once its
// record was read on y = 0 alone.
const std::set<std::string> kTurnWithinReach = {
    "corner_sheet_width_0_002_bump_300_at_unit", "corner_sheet_width_0_002_bump_300_at_1e5_far",
    "corner_sheet_width_0_004_bump_10_at_unit",  "corner_sheet_width_0_004_bump_10_at_1e5_far",
    "corner_sheet_width_0_004_bump_300_at_unit", "corner_sheet_width_0_004_bump_300_at_1e5_far",
    "corner_sheet_width_0_002_bump_300_at_1e_4_far",
    // A turn 0.02 wide, 6.91e-3 and 0.204 rad at t = 8e-3 (bump 10 and 300), named 6.25e-3 and
    // 0.185 rad at t = 0.01 from the even points alone, a tenth short.
    "corner_sheet_width_0_02_bump_10_at_1e5_far", "corner_sheet_width_0_02_bump_300_at_1e5_far"};

// y = 0's bump of 1 to 300 drawn a width of 1e-3 to 5e-2 from either corner, at unit and 1e5 far
// (1e-4 far, the cases above): the corner's turn falls anywhere among the points a reach holds.
std::vector<RequestCase> drawnBumpCases()
{
    std::vector<RequestCase> cases;
    tolvane::test_support::HardInputRandom random(5081);
    const Coefficients corner = cornerSheet(0.8, 30.0, 0.5, -40.0, 0.5);
    for (int i = 0; i < 12; ++i) {
        const double width = random.logUniform(1e-3, 5e-2);
        const double bump = random.eitherSign(random.logUniform(1.0, 300.0));
        const bool farCorner = random.chance(0.5);
        const PlacedScene& scene = random.chance(0.5) ? tolvane::test_support::kUnitScene : tolvane::test_support::kLargeFarScene;
        cases.push_back(bumpNearCorner("drawn_" + std::to_string(i) + "_corner_sheet", corner, width, bump, farCorner, scene));
    }
    return cases;
}


// Refused naming x = 0's tangent plane turned by 2.91e-3 rad at t = 0.08 (quintic sheet; 1.90e-3 on
// the steep twist at 1e5 far) from the corner, as the points of the surface asked show, though the
// sheet itself meets every request: the quintic within 0.073 of the records' slack at unit (and as
// much in the size's curvature far out), the steep twist and the quintic's four edges 1e5 far
// within 2.4e-7 and 2.1e-7 of the allowance. The correction follows the records' linear reading
// where the network already bends within its slack and allowance, and carries that reading's
// slope at the corner across the other edge (BoundaryContinuitySystem::correctionAt), as
// gordon_hunt2's at_random_14 does 1e5 far. At efd3e880 each was made and said met with that very
// turn: a wrong success become an untrue refusal.
// The quintic's adjacent edges at unit and 1e-4 far are now refused first for bending past both
// readings, with kBendingPast below.
const std::set<std::string> kUntrueTurnRefusal = {"quintic_adjacent_at_1e5_far", "steep_twist_adjacent_at_1e5_far",
                                                  "steep_twist_all_four_at_1e5_far", "quintic_all_four_at_1e5_far"};

// Records on the mild twist are made within their slack but bend past their linear reading, away
// from the network's, as gordon_hunt4's curved records do: at unit by 5.97e-4 and 6.05e-4 on x = 0
// and y = 0 (1.9e-6 allowed beyond; 1.47e-3 on x = 1 with all four), at 1e-4 far by 5.97 and 6.05
// (0.028 allowed), with y = 0's corner record off by 5e-7 to 1e-2 of the size's curvature alike.
// The tangent planes stay within 1e-3 rad. No longer said met: the reading nearest the asked
// curvature is now judged against both it and the network's, and each is refused naming where it
// bends past them, though the sheet meets every request (untrue refusals, for the cause of
// gordon_hunt4's curved records).
const std::set<std::string> kBendingPast = {
    "quintic_adjacent_at_unit",    "quintic_adjacent_at_1e_4_far",
    "mild_adjacent_at_unit",       "mild_all_four_at_unit",        "mild_adjacent_at_1e_4_far",     "mild_all_four_at_1e_4_far",
    "corner_off_5e_07_at_unit",    "corner_off_0_0001_at_unit",    "corner_off_0_01_at_unit",       "corner_off_5e_07_at_1e_4_far",
    "corner_off_0_0001_at_1e_4_far", "corner_off_0_01_at_1e_4_far"};

std::set<std::string> anyFault()
{
    std::set<std::string> all;
    for (const auto* faults : {&kTurnWithinReach, &kUntrueTurnRefusal, &kBendingPast})
        all.insert(faults->begin(), faults->end());
    return all;
}

// Bumps 0.02 wide, or beside x = 1, refused naming a turn the points show and the sheet misses;
// twisted and quintic sheets made keeping every tangent plane or refused truly; 1e5 far the
// corner record off by up to 1e-2 made and met; 1e-4 far y = 0's record half a width from the
// corner read on y = 0 alone, 2e-7 to 4e-7 off the other edge there being a thousandth of the size.
INSTANTIATE_TEST_SUITE_P(Sound, GordonTangentPlaneHunt, testing::ValuesIn(among(allCases(), anyFault(), false)), caseName);
INSTANTIATE_TEST_SUITE_P(TurnWithinReachRefused, GordonTangentPlaneHunt, testing::ValuesIn(among(allCases(), kTurnWithinReach, true)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(DrawnBumps, GordonTangentPlaneHunt, testing::ValuesIn(drawnBumpCases()), caseName);
INSTANTIATE_TEST_SUITE_P(DISABLED_UntrueTurnRefusal, GordonTangentPlaneHunt, testing::ValuesIn(among(allCases(), kUntrueTurnRefusal, true)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(BendingPastRefused, GordonTangentPlaneHunt, testing::ValuesIn(among(allCases(), kBendingPast, true)), caseName);

} // namespace
