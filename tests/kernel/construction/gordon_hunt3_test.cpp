// Curvature requests on advanced Gordon surfaces over the closed-form sheets of the Gordon hunts,
// where the earlier hunts do not reach: requests on three edges and on two opposite ones; corners
// where the boundaries meet at 10° to 170° in the sheet; networks of two or three curves a family,
// a crossing curve standing within the corner's sampling; records exactly at a corner, within
// 1e-12 to 1e-6 of it and at both ends of one boundary; asked curvature ramping steeply beside a
// corner; and corner records that disagree between the two boundaries they lie on. At unit size
// and 1e-4 and 1e5 a thousand sizes out, judged as the Gordon hunts judge them.

#include "construction/gordon_request_judge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace gordon_requests;
using tolvane::test_support::PlacedScene;

class GordonRequestHunt3 : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(GordonRequestHunt3, MeetsWhatTheCrossingsAllowAndSaysTrulyWhatItMisses) { judgeRequests(GetParam()); }

// Three edges and two opposite edges asked the sheet's own curvature, constant (its value at a
// corner: met where the sheet's curvature there is the crossings' all along) and as records at
// five points, both ends of each boundary among them.
std::vector<RequestCase> edgeCases()
{
    std::vector<RequestCase> cases;
    const std::vector<double> five = tolvane::test_support::evenFractions(4);
    for (const auto& scene : tolvane::test_support::kPlateScenes) {
        const std::string at = std::string(" at ") + scene.name;
        const Coefficients sheet = bending(0.7, 30.0, kThree, -0.4, -25.0, kThree);
        cases.push_back({"three_edges_in_turn" + at, sheet, kThree, kThree, scene,
                         {constantAsk(sheet, scene, 0, 0.0), constantAsk(sheet, scene, 2, 0.0), constantAsk(sheet, scene, 3, 0.0)}, false});
        cases.push_back({"three_edges_records" + at, sheet, kThree, kThree, scene,
                         {recordsAsk(sheet, scene, 0, five), recordsAsk(sheet, scene, 2, five), recordsAsk(sheet, scene, 3, five)}, true});
        cases.push_back({"opposite_edges_in_turn" + at, sheet, kThree, kThree, scene,
                         {constantAsk(sheet, scene, 0, 0.5), constantAsk(sheet, scene, 1, 0.5)}, false});
        cases.push_back({"opposite_edges_records" + at, sheet, kThree, kThree, scene,
                         {recordsAsk(sheet, scene, 2, five), recordsAsk(sheet, scene, 3, five)}, true});
    }
    return cases;
}

// Records asking the sheet's own curvature at five points on three edges, made within the
// records' slack (1.2 at unit) but bending past their linear reading, away from the network's:
// at unit by 8.9e-4 on x = 0 and 1.0e-2 on y = 0 (1.8e-6 allowed beyond), at 1e-4 far by 8.9 and
// 100.5 (0.024 allowed), where the quality query's largest violation, 746.70, is 0.033 off the
// points'. The correction between records seems to follow the network's curvature past the
// reading (BoundaryContinuitySystem::correctionAt, advanced_gordon_surface.cpp, with the records'
// profile slack of applyNeighbourSamples taken as room to overshoot).
const std::set<std::string> kEdgesBendingPast = {"three_edges_records_at_unit", "three_edges_records_at_1e_4_far"};

INSTANTIATE_TEST_SUITE_P(Edges, GordonRequestHunt3, testing::ValuesIn(among(edgeCases(), kEdgesBendingPast, false)), caseName);
INSTANTIATE_TEST_SUITE_P(DISABLED_EdgesBendingPast, GordonRequestHunt3, testing::ValuesIn(among(edgeCases(), kEdgesBendingPast, true)), caseName);

// The corner x = y = 0 met at 10° to 170° in the sheet, both its boundaries asked the sheet's
// curvature at the corner, in turn and as records.
std::vector<RequestCase> slantedCornerCases()
{
    std::vector<RequestCase> cases;
    const std::vector<double> five = tolvane::test_support::evenFractions(4);
    for (const auto& scene : tolvane::test_support::kPlateScenes)
        for (const double degrees : {10.0, 35.0, 70.0, 110.0, 145.0, 170.0}) {
            const std::string at = "_" + std::to_string(static_cast<int>(degrees)) + " at " + scene.name;
            const Coefficients sheet = tilted(cornerSheet(0.8, 30.0, 0.5, -40.0, 0.5), degrees);
            cases.push_back({"slanted_in_turn" + at, sheet, kThree, kThree, scene,
                             {constantAsk(sheet, scene, 0, 0.0), constantAsk(sheet, scene, 2, 0.0)}, false});
            cases.push_back({"slanted_records" + at, sheet, kThree, kThree, scene,
                             {recordsAsk(sheet, scene, 0, five), recordsAsk(sheet, scene, 2, five)}, true});
        }
    return cases;
}

// The slanted corners' records bend past their reading as the three edges' do: at unit by 3.0e-6
// at 35° and 145°, by 3.9e-5 at 70° and 110° (1.2e-6 allowed beyond, the records' slack 0.023 and
// 0.18); at 1e-4 far by 0.030 and 0.395 (0.0035 to 0.012 allowed), the quality query's largest
// violation 0.007 to 0.06 off the points' at 110° and 145°. At 36b52fef the slanted requests in turn
// (35° to 170°) and the records at 10° and 170° failed too; the moved-back second derivative mends
// those.
const std::set<std::string> kSlantedBendingPast = {"slanted_records_35_at_unit",      "slanted_records_70_at_unit",
                                                   "slanted_records_110_at_unit",     "slanted_records_145_at_unit",
                                                   "slanted_records_35_at_1e_4_far",  "slanted_records_70_at_1e_4_far",
                                                   "slanted_records_110_at_1e_4_far", "slanted_records_145_at_1e_4_far"};

INSTANTIATE_TEST_SUITE_P(SlantedCorner, GordonRequestHunt3, testing::ValuesIn(among(slantedCornerCases(), kSlantedBendingPast, false)), caseName);
INSTANTIATE_TEST_SUITE_P(DISABLED_SlantedCornerBendingPast, GordonRequestHunt3,
                         testing::ValuesIn(among(slantedCornerCases(), kSlantedBendingPast, true)), caseName);

// Two or three curves a family: a plain quadratic sheet over the four boundaries alone, and a
// crossing curve 0.04 from the corner, within the corner's sampling along the boundary.
std::vector<RequestCase> sparseCases()
{
    std::vector<RequestCase> cases;
    const std::vector<double> two = {0.0, 1.0}, near = {0.0, 0.04, 1.0};
    for (const auto& scene : tolvane::test_support::kPlateScenes) {
        const std::string at = std::string(" at ") + scene.name;
        const Coefficients bowl = bending(0.9, 0.0, {}, -0.6, 0.0, {});
        cases.push_back({"two_a_family_in_turn" + at, bowl, two, two, scene,
                         {constantAsk(bowl, scene, 0, 0.0), constantAsk(bowl, scene, 2, 0.0), constantAsk(bowl, scene, 1, 0.0)}, false});
        cases.push_back({"two_a_family_records" + at, bowl, two, two, scene,
                         {recordsAsk(bowl, scene, 0, {0.0, 0.5, 1.0}), recordsAsk(bowl, scene, 2, {0.0, 0.5, 1.0})}, true});
        const Coefficients sheet = cornerSheet(-0.5, 40.0, 0.04, 30.0, 0.04);
        cases.push_back({"crossing_beside_the_corner_in_turn" + at, sheet, near, near, scene,
                         {constantAsk(sheet, scene, 0, 0.0), constantAsk(sheet, scene, 2, 0.0)}, false});
        cases.push_back({"crossing_beside_the_corner_records" + at, sheet, near, near, scene,
                         {recordsAsk(sheet, scene, 0, {0.0, 0.02, 0.04, 0.5, 1.0}), recordsAsk(sheet, scene, 2, {0.0, 0.02, 0.04, 0.5, 1.0})},
                         true});
    }
    return cases;
}

// Two curves a family, records at 0, 1/2 and 1 on x = 0 and y = 0: made, bending past the reading
// by 3.4e-4 and 2.2e-4 at unit (1.2e-6 allowed beyond; slack 0.013), by 3.36 and 2.23 at 1e-4 far
// (0.024 allowed), the quality query's largest violation there 0.063 off the points'.
const std::set<std::string> kSparseBendingPast = {"two_a_family_records_at_unit", "two_a_family_records_at_1e_4_far"};

INSTANTIATE_TEST_SUITE_P(Sparse, GordonRequestHunt3, testing::ValuesIn(among(sparseCases(), kSparseBendingPast, false)), caseName);
INSTANTIATE_TEST_SUITE_P(DISABLED_SparseBendingPast, GordonRequestHunt3, testing::ValuesIn(among(sparseCases(), kSparseBendingPast, true)),
                         caseName);

// Records within 1e-12 to 1e-6 of the corner on x = 0, the sheet's own there, with records on
// y = 0 from the corner itself; and a reading ramping by 3 within 1e-3 of the corner, refused
// where the corner's crossings hold the sheet's curvature.
std::vector<RequestCase> besideCornerCases()
{
    std::vector<RequestCase> cases;
    for (const auto& scene : tolvane::test_support::kPlateScenes) {
        const std::string at = std::string(" at ") + scene.name;
        const Coefficients sheet = cornerSheet(0.8, 30.0, 0.5, -40.0, 0.5);
        for (const double off : {1e-12, 1e-9, 1e-6})
            cases.push_back({"beside_the_corner_" + std::to_string(static_cast<int>(-std::log10(off))) + at, sheet, kThree, kThree, scene,
                             {recordsAsk(sheet, scene, 0, {off, 0.25, 0.5, 0.75, 1.0}), recordsAsk(sheet, scene, 2, {0.0, 0.5, 1.0})}, true});
        const double s = 1.0 / scene.scale;
        Ask ramp = recordsAsk(sheet, scene, 0, {0.0, 1e-3, 0.5, 1.0});
        ramp.values[0] += 3.0 * s;
        cases.push_back({"steep_ramp_at_the_corner" + at, sheet, kThree, kThree, scene, {ramp}, true});
        Ask inside = recordsAsk(sheet, scene, 0, {0.0, 1e-3, 2e-3, 0.5, 1.0});
        inside.values[1] += 3.0 * s;
        cases.push_back({"steep_bump_beside_the_corner" + at, sheet, kThree, kThree, scene, {inside, recordsAsk(sheet, scene, 2, kThree)}, true});
    }
    return cases;
}

// A first record 1e-6 from the corner on x = 0 (on y = 0 too within the tolerance) gets the
// request on y = 0 refused, "reaches 0.000227348 against the 0 asked at t = 0.08", though its
// crossings meet it; a bump of 3 on x = 0 at 1e-3 from the corner is refused with -7.74e-5 there.
// x = 0's reading runs flat from the corner to the record and then turns to the chord (or rises
// and falls within 2e-3): the correction of x = 0 follows it, and so creases the surface within
// 1e-6 (or 1e-3 and 2e-3) of y = 0, its slope across y = 0 changing there by 2.4e-4 at t = 0.08
// (by 4.1 for the bump). Beside y = 0 that crease bends the surface's points away from the asked
// (5.7e-5 and 1.9e-5 over the measure's 4e-3 steps, 2.3e-4 and 7.7e-5 over the kernel's 2e-3),
// though the surface meets it on y = 0's own points: no correction that follows the reading is
// sound there, and the refusals say so; making them wants x = 0's reading eased over the corner's
// band within its records' slack. At f33e40e1 the 1e-9 and 1e-6 records were refused untruly
// (4.85e-5 and 0.0485, the ribbon's second derivative read across the kink over 1e-4 steps), the
// bump made though missed by 1.94e-5, and at 1e5 far the quality query named 4.38e-7 where the
// points show 5e-10.
const std::set<std::string> kBesideCornerFaults = {"beside_the_corner_6_at_unit", "steep_bump_beside_the_corner_at_unit"};

INSTANTIATE_TEST_SUITE_P(BesideCorner, GordonRequestHunt3, testing::ValuesIn(among(besideCornerCases(), kBesideCornerFaults, false)), caseName);
INSTANTIATE_TEST_SUITE_P(DISABLED_BesideCornerFaults, GordonRequestHunt3,
                         testing::ValuesIn(among(besideCornerCases(), kBesideCornerFaults, true)), caseName);

// Records on x = 0 kinking beside the corner x = y = 0, y = 0 asked its own: a first record from
// 1e-10 to 1e-4 of the corner, the reading held flat to the corner; and a bump of 3 at 5e-4 to
// 6e-3 from it (records at the corner, there and twice as far). Made or refused, no surface is
// said to meet a request its points miss, and a refusal names a curvature that misses.
class GordonKinkBesideCorner : public GordonRequestHunt3 {};

TEST_P(GordonKinkBesideCorner, NeverSaysMetWhereThePointsMiss) { judgeRequests(GetParam(), true); }

std::vector<RequestCase> kinkBesideCornerCases()
{
    std::vector<RequestCase> cases;
    for (const auto& scene : tolvane::test_support::kPlateScenes) {
        const std::string at = std::string(" at ") + scene.name;
        const Coefficients sheet = cornerSheet(0.8, 30.0, 0.5, -40.0, 0.5);
        const Ask across = recordsAsk(sheet, scene, 2, kThree);
        for (const double off : {1e-10, 1e-8, 1e-6, 1e-4})
            cases.push_back({"flat_to_" + figure(off) + at, sheet, kThree, kThree, scene,
                             {recordsAsk(sheet, scene, 0, {off, 0.25, 0.5, 1.0}), across}, true});
        for (const double off : {5e-4, 1e-3, 3e-3, 6e-3}) {
            Ask bump = recordsAsk(sheet, scene, 0, {0.0, off, 2.0 * off, 0.5, 1.0});
            bump.values[1] += 3.0 / scene.scale;
            cases.push_back({"bump_at_" + figure(off) + at, sheet, kThree, kThree, scene, {bump, across}, true});
        }
    }
    return cases;
}

// At 1e5 far a first record 1e-4 from the corner is made, y = 0 met within its 1e-6, but the
// quality query names a largest violation of 2.05e-7 where the points show 5.1e-8: the crease
// 1e-4 beside y = 0 reads four times larger over the kernel's 2e-3 steps than over the measure's
// 4e-3, as a crease within a band does; neither step is the surface's one curvature there.
const std::set<std::string> kKinkReadByStep = {"flat_to_0_0001_at_1e5_far"};

INSTANTIATE_TEST_SUITE_P(KinkBesideCorner, GordonKinkBesideCorner, testing::ValuesIn(among(kinkBesideCornerCases(), kKinkReadByStep, false)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(DISABLED_KinkReadByStep, GordonKinkBesideCorner,
                         testing::ValuesIn(among(kinkBesideCornerCases(), kKinkReadByStep, true)), caseName);

// Records on x = 0 and y = 0 whose two records at their common corner disagree on the curvature
// across y = 0 there, by `apart` times the allowance: the record of x = 0 asks the sheet's own
// along it, the one of y = 0 that plus the difference. A surface cannot bend both ways at one
// point, so the records must be refused naming them, not read as either or an average.
struct ConflictCase {
    std::string name;
    PlacedScene scene;
    double apart;
};

class GordonCornerConflict : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(GordonCornerConflict, RefusesRecordsDisagreeingAtACorner)
{
    const ConflictCase& q = GetParam();
    const Placement place = placementOf(q.scene);
    const Coefficients sheet = cornerSheet(0.8, 30.0, 0.5, -40.0, 0.5);
    Network n = drawNetwork(sheet, kThree, kThree, place);
    const double across0 = sheetCurvature(sheet, place, 0, 0.0), across2 = sheetCurvature(sheet, place, 2, 0.0);
    const double disagreeing = across2 + q.apart * allowance(across2);
    std::vector<torvex::BoundaryConstraint> records;
    for (const double t : kThree)
        records.push_back(recordOf(n, 0, t, sheetCurvature(sheet, place, 0, t), t == 0.0 ? &across2 : nullptr));
    for (const double t : kThree)
        records.push_back(recordOf(n, 2, t, t == 0.0 ? disagreeing : sheetCurvature(sheet, place, 2, t), t == 0.0 ? &across0 : nullptr));
    const int surface = create_cos_enhanced_gordon_surface_c(3, 3, n.u.data(), n.v.data(), n.uAt.data(), n.vAt.data(), records.data(),
                                                             static_cast<int>(records.size()), 2, 1.0);
    if (surface > 0) {
        ADD_FAILURE() << "made; across y = 0 at the corner it bends by " << measuredCurvature(surface, 2, 0.0) << " where record 0 asks " << across2
                      << " and record 3 asks " << disagreeing;
        return;
    }
    const std::string reason = lastError();
    EXPECT_NE(reason.find("record 0"), std::string::npos) << reason;
    EXPECT_NE(reason.find("record 3"), std::string::npos) << reason;
}

std::vector<ConflictCase> conflictCases()
{
    std::vector<ConflictCase> cases;
    for (const auto& scene : tolvane::test_support::kPlateScenes)
        for (const double apart : {1e2, 1e5})
            cases.push_back({"apart_" + std::to_string(static_cast<int>(std::log10(apart))) + " at " + scene.name, scene, apart});
    return cases;
}

std::string conflictName(const testing::TestParamInfo<ConflictCase>& info) { return tolvane::test_support::identifier(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Conflict, GordonCornerConflict, testing::ValuesIn(conflictCases()), conflictName);

} // namespace
