// Plates through dense clouds and thin-plate fits of clouds at every size, judged by the closed-
// form sheets the clouds were drawn from.

#include "construction/plate_patch.h"
#include "construction/rbf_thin_plate_spline.h"
#include "support/hard_fitting.h"
#include "support/hard_hunt_plate5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using tolvane::test_support::nearestTo;
using tolvane::test_support::offSheet;
using tolvane::test_support::PlateCloud;
using tolvane::test_support::plateCloud;
using tolvane::test_support::PlateSheet;
using tolvane::test_support::stackOver;

struct Placed {
    const char* name;
    double size;
    double sizesOut;
};
const Placed kPlaces[] = {{"size 1", 1.0, 0.0}, {"size 1e-4", 1e-4, 0.0}, {"size 1e5", 1e5, 0.0},
                          {"size 1, 1e5 sizes out", 1.0, 1e5}, {"size 1e-4, 1e5 sizes out", 1e-4, 1e5}};

void place(PlateCloud& cloud, const Placed& at)
{
    cloud.size = at.size;
    cloud.shift = at.sizesOut * at.size * Eigen::Vector3d(1.0, -0.5, 0.25);
}

std::unique_ptr<orn::geometry::plate::GeomPlateSurface> plateThrough(const PlateCloud& cloud)
{
    auto plate = std::make_unique<orn::geometry::plate::GeomPlateSurface>();
    for (const auto& p : cloud.worldPoints()) {
        orn::geometry::plate::PointConstraint c(p);
        c.tolerance = cloud.tolerance * cloud.size;
        plate->addPointConstraint(c);
    }
    return plate;
}

// The farthest point from the plate, in own units.
double missedPoint(const PlateCloud& cloud, const orn::geometry::plate::GeomPlateSurface& plate)
{
    double worst = 0.0;
    for (const auto& p : cloud.worldPoints())
        worst = std::max(worst, tolvane::test_support::distanceFromPlate(plate, p) / cloud.size);
    return worst;
}

double plateOffSheet(const PlateCloud& cloud, const orn::geometry::plate::GeomPlateSurface& plate)
{
    return offSheet(cloud, [&](double u, double v) { return plate.pointAt(u, v); }, 0.05, 300);
}

class FillHunt5 : public ::testing::Test {};

struct SheetCase {
    PlateSheet sheet;
    double feature;
    double bound; // the most the plate may stand off the sheet, in own units
};

// Plates through 1,500 points alone of smooth sheets with sharp but real features: a Gaussian
// bump 2 and 5 finest spans wide, a ridge 3 wide, a step tanh 2 and 5 wide (each 0.1 high), a bowl
// curving eight times as tightly as the gentle sheet, the gentle sheet with clusters of ten points
// within 1e-6 of each other and with heights off by up to 0.9 of the tolerance, at sizes 1e-4, 1 and
// 1e5 and 1e5 sizes out. Many pairs lie within a span of each other, so the rule that compares a
// close pair with the plane its neighbours hold is judged everywhere. Each is made, meets every
// point within its tolerance, and keeps to the sheet over the cloud's box as the same plate at
// every size and place (the under-sampled 2-span step stands 7.6e-3 off between its points).
class FillHunt5Sheets : public ::testing::TestWithParam<SheetCase> {};

TEST_P(FillHunt5Sheets, DenseSheetsWithSharpFeaturesAreMadeAtEverySizeAndPlace)
{
    const SheetCase& c = GetParam();
    double atUnit = -1.0;
    for (const Placed& at : kPlaces) {
        PlateCloud cloud = plateCloud(c.sheet, 51000u + static_cast<unsigned>(c.sheet), 1500, c.feature);
        place(cloud, at);
        SCOPED_TRACE(cloud.name + ", " + at.name);
        const auto plate = plateThrough(cloud);
        ASSERT_TRUE(plate->buildSurface()) << plate->getError();
        EXPECT_LE(missedPoint(cloud, *plate), cloud.tolerance);
        const double off = plateOffSheet(cloud, *plate);
        EXPECT_LE(off, c.bound);
        if (atUnit < 0.0)
            atUnit = off;
        EXPECT_NEAR(off, atUnit, 0.01 * atUnit + 1e-9);
    }
}

// One sheet a case, so the cases run side by side.
INSTANTIATE_TEST_SUITE_P(Sheets, FillHunt5Sheets,
                         testing::Values(SheetCase{PlateSheet::Gentle, 0, 1e-3}, SheetCase{PlateSheet::Bump, 2, 1e-2},
                                         SheetCase{PlateSheet::Bump, 5, 1e-3}, SheetCase{PlateSheet::Ridge, 3, 1e-2},
                                         SheetCase{PlateSheet::Step, 2, 1e-2}, SheetCase{PlateSheet::Step, 5, 1e-3},
                                         SheetCase{PlateSheet::Bowl, 0, 1e-6}, SheetCase{PlateSheet::Clustered, 0, 1e-3},
                                         SheetCase{PlateSheet::Noisy, 0, 1e-3}));

struct Stack {
    PlateSheet sheet;
    double feature;
    double x, y; // where the stack stands, in own units
    std::vector<double> gaps;
    double parted;
};

// The cloud of 1,000 points with the stack over its point nearest (x, y) (moved onto the edge x =
// ±1 when asked for there), placed.
PlateCloud stacked(const Stack& s, const Placed& at)
{
    PlateCloud cloud = plateCloud(s.sheet, 52000u + static_cast<unsigned>(s.sheet), 1000, s.feature);
    const std::size_t base = nearestTo(cloud, s.x, s.y);
    if (std::abs(s.x) == 1.0)
        cloud.own[base] = Eigen::Vector3d(s.x, cloud.own[base].y(), cloud.height(s.x, cloud.own[base].y()));
    stackOver(cloud, base, s.gaps, s.x > 0.0 ? -s.parted : s.parted);
    place(cloud, at);
    return cloud;
}

std::string named(const PlateCloud& cloud, const Stack& s, const Placed& at)
{
    std::ostringstream text;
    text << cloud.name << " at (" << s.x << ", " << s.y << "), " << s.gaps.size() << " stacked up to " << s.gaps.back()
         << " tolerances, parted " << s.parted << ", " << at.name;
    return text.str();
}

// Points stacked 2.5 and 5 tolerances above a point of the gentle sheet and of the bowl (in the
// cloud and on its edge, where the neighbours hold the place from one side only), one or two
// above it, straight up or 1e-7 aside: no plate meets both within their tolerances, and each is
// refused as contradicting, naming the height gap of two of them (over the others' plane, leaning
// a few degrees), at the origin and 1e5 sizes out.
TEST_F(FillHunt5, PointsStackedPastTheirTolerancesAreRefusedAsContradicting)
{
    for (const Stack& base : {Stack{PlateSheet::Gentle, 0, 0.1, 0.2, {}, 0}, Stack{PlateSheet::Bowl, 0, 0.5, -0.4, {}, 0},
                              Stack{PlateSheet::Bowl, 0, 1.0, 0.3, {}, 0}})
        for (const std::vector<double>& gaps : {std::vector<double>{2.5}, {5.0}, {2.5, 5.0}})
            for (const double parted : {0.0, 1e-7})
                for (const Placed& at : {kPlaces[0], kPlaces[3]}) {
                    Stack s = base;
                    s.gaps = gaps;
                    s.parted = parted;
                    const PlateCloud cloud = stacked(s, at);
                    SCOPED_TRACE(named(cloud, s, at));
                    const auto plate = plateThrough(cloud);
                    ASSERT_FALSE(plate->buildSurface()) << "made, standing " << plateOffSheet(cloud, *plate) << " off the sheet";
                    const std::string& error = plate->getError();
                    const auto from = error.find("The constraints contradict: two of them lie ");
                    ASSERT_NE(from, std::string::npos) << error;
                    const double named = std::stod(error.substr(from + 44)) / cloud.tolerance;
                    std::vector<double> heights = gaps;
                    heights.push_back(0.0);
                    bool apart = false;
                    for (const double a : heights)
                        for (const double b : heights)
                            apart = apart || std::abs(named - std::abs(a - b)) <= 0.02 * std::abs(a - b);
                    EXPECT_TRUE(apart) << error;
                }
}

// Stacks no plate meets within their tolerances, or meets only as a cliff: each is refused, or made
// meeting every point and keeping within 1e-3 of the sheet over the cloud's box.
void expectRefusedOrNoCliff(const std::vector<Stack>& stacks)
{
    for (const Stack& s : stacks)
        for (const Placed& at : {kPlaces[0], kPlaces[3]}) {
            const PlateCloud cloud = stacked(s, at);
            SCOPED_TRACE(named(cloud, s, at));
            const auto plate = plateThrough(cloud);
            if (!plate->buildSurface())
                continue;
            EXPECT_LE(missedPoint(cloud, *plate), cloud.tolerance);
            EXPECT_LE(plateOffSheet(cloud, *plate), 1e-3) << "made as a cliff";
        }
}

// A point 1.5 tolerances above another of the gentle sheet, straight up, 1e-7 and 1e-6 aside: a
// plate meets both within their tolerances between them, and is made so, keeping within 9.5e-5 of
// the sheet as it does without the stack. Met exactly, the two stood it 0.244, 0.864 and 0.0438 off:
// the net climbed the hair between them.
TEST_F(FillHunt5, PointsStackedWithinTheirTolerancesAreMetWithoutACliff)
{
    expectRefusedOrNoCliff({Stack{PlateSheet::Gentle, 0, 0.1, 0.2, {1.5}, 0.0}, Stack{PlateSheet::Gentle, 0, 0.1, 0.2, {1.5}, 1e-7},
                            Stack{PlateSheet::Gentle, 0, 0.1, 0.2, {1.5}, 1e-6}});
}

// Stacks 1.5 to 5 tolerances up, straight or 1e-7 and 1e-6 aside, on the sheet tilted to slope 10
// in the cloud and on its edge, and to slope 3 on its edge: refused, or met without a cliff. One
// sheet and height a case, so that they run side by side.
class FillHunt5SteepStacks : public FillHunt5,
                             public testing::WithParamInterface<std::tuple<std::pair<double, double>, double>> {};

TEST_P(FillHunt5SteepStacks, StacksOnSteepSheetsAreRefusedOrMetWithoutACliff)
{
    const auto [sheet, gap] = GetParam();
    const auto [slope, x] = sheet;
    std::vector<Stack> stacks;
    for (const double parted : {0.0, 1e-7, 1e-6})
        stacks.push_back(Stack{PlateSheet::Tilted, slope, x, 0.1, {gap}, parted});
    expectRefusedOrNoCliff(stacks);
}

INSTANTIATE_TEST_SUITE_P(Stacks, FillHunt5SteepStacks,
                         testing::Combine(testing::Values(std::pair{10.0, -0.2}, std::pair{10.0, -1.0},
                                                          std::pair{3.0, -1.0}),
                                          testing::Values(1.5, 2.5, 5.0)));

// Stacks on the bowl 2.5 and 5 tolerances up and a tolerance (1e-6) aside, downhill: the stacked
// point stands its gap plus the sheet's fall over that tolerance (0.78 of one) over the sheet,
// 2.48 and 4.38 tolerances across it (slope 0.86), past what the two tolerances allow, and each is
// refused naming that climb past the slope the points about them hold. Met exactly, the two
// stood the plate 0.078 and 0.139 off: the neighbours' plane spread so far off them that the
// pair's excess slope was swallowed. The stack 1.5 up stands 2.28 tolerances over the sheet but
// 1.73 across it, which a plate leaning as the sheet does meets within both: made so, 1.66e-3 off
// the bowl between the cloud's points, as the finest net that the stack calls for stands through
// this cloud (a net of 8 meets the cloud alone within 3e-7 of the bowl).
TEST_F(FillHunt5, ContradictionsOnCurvedSheetsAreRefusedNamingTheClimbPastTheSheetsSlope)
{
    for (const double gap : {1.5, 2.5, 5.0})
        for (const Placed& at : {kPlaces[0], kPlaces[3]}) {
            const Stack s{PlateSheet::Bowl, 0, 0.5, -0.4, {gap}, 1e-6};
            const PlateCloud cloud = stacked(s, at);
            SCOPED_TRACE(named(cloud, s, at));
            const auto plate = plateThrough(cloud);
            if (gap < 2.0) {
                ASSERT_TRUE(plate->buildSurface()) << plate->getError();
                EXPECT_LE(missedPoint(cloud, *plate), cloud.tolerance);
                EXPECT_LE(plateOffSheet(cloud, *plate), 2e-3) << "made as a cliff";
                continue;
            }
            ASSERT_FALSE(plate->buildSurface()) << "made, standing " << plateOffSheet(cloud, *plate) << " off the sheet";
            const std::string& error = plate->getError();
            const auto from = error.find("they climb ");
            ASSERT_NE(from, std::string::npos) << error;
            const Eigen::Vector3d& top = cloud.own.back();
            const double overSheet = top.z() - cloud.height(top.x(), top.y());
            EXPECT_NEAR(std::stod(error.substr(from + 11)), overSheet * cloud.size, 0.02 * overSheet * cloud.size) << error;
        }
}

// Stacks inside the cloud of the sheet tilted to slope 3, 5 tolerances straight up and 1e-7
// aside: the plate's own plane leans with the sheet, and over it the two rise 1.6 tolerances
// apart, which a plate meets within both; each is made so, 4.5e-4 off the sheet (the plate
// through this cloud on the finest net), where met exactly they stood it 0.137 and 0.130 off.
TEST_F(FillHunt5, StacksOnASteepSheetWithinTheirTolerancesAcrossItAreMetWithoutACliff)
{
    expectRefusedOrNoCliff({Stack{PlateSheet::Tilted, 3, -0.2, 0.1, {5.0}, 0.0}, Stack{PlateSheet::Tilted, 3, -0.2, 0.1, {5.0}, 1e-7}});
}

// Plates through 1,000 and 1,500 scattered points of the gentle sheet tilted to slopes 3, 5 and 10
// (seeds 52007, 51007, 53007) are made, within 1e-3 of the sheet. Over the plate's steeply leaning
// plane such a cloud is sparse: two points 0.35 to 0.9 of the finest span apart, rising 2.4e-5 to
// 8.2e-4 by the sheet's bending, may have only three others within four spans, which fit their
// plane exactly; read against that plane's own (nil) residuals, 7 of the 18 clouds were refused as
// contradicting.
TEST_F(FillHunt5, SteepSmoothSheetsOfScatteredPointsAreMade)
{
    for (const double slope : {3.0, 5.0, 10.0})
        for (const unsigned seed : {52007u, 51007u, 53007u})
            for (const int n : {1000, 1500}) {
                const PlateCloud cloud = plateCloud(PlateSheet::Tilted, seed, n, slope);
                SCOPED_TRACE(cloud.name + ", seed " + std::to_string(seed) + ", " + std::to_string(n) + " points");
                const auto plate = plateThrough(cloud);
                if (!plate->buildSurface()) {
                    ADD_FAILURE() << plate->getError();
                    continue;
                }
                EXPECT_LE(missedPoint(cloud, *plate), cloud.tolerance);
                EXPECT_LE(plateOffSheet(cloud, *plate), 1e-3);
            }
}

// Thin-plate fits of clouds of 300 and 700 points of an HRBF sheet, scaled by 1e-4 and 1e5 and
// moved 1e5 sizes out, by the stored numbers and by a caller's regularisation (a stiffness in model
// units, so given at each size as its unit-size figure times the size squared): each is the fit of
// the unit cloud, in its own units, over a 41 × 41 lattice of the points' box, to rounding of the
// coordinates.
TEST(FillHunt5Rbf, ThinPlateFitsOfOneCloudAreOneSurfaceAtEverySizeAndPlace)
{
    using orn::geometry::RBFThinPlateSpline;
    for (const auto& [seed, n] : {std::pair{6801u, 300}, std::pair{6802u, 700}})
        for (const double stiffness : {0.0, 1e-6, 1e-3}) {
            std::vector<double> atUnit;
            for (const double size : {1.0, 1e-4, 1e5})
                for (const double out : {0.0, 1e5}) {
                    const tolvane::test_support::HrbfSheet sheet =
                        tolvane::test_support::hrbfSheet(seed, n, size, {out * size, -out * size, 0.5 * out * size});
                    SCOPED_TRACE(testing::Message() << sheet.family << ", " << n << " points, regularised " << stiffness
                                                    << ", size " << size << ", out " << out);
                    RBFThinPlateSpline f;
                    for (int k = 0; k < sheet.count(); ++k) {
                        const double* p = sheet.points.data() + 3 * k;
                        f.AddPositionConstraint(orn::foundation::Point3D(p[0], p[1], 0.0), p[2], 1.0);
                    }
                    ASSERT_TRUE(stiffness > 0.0 ? f.Fit(stiffness * size * size, true) : f.Fit());
                    std::vector<double> own;
                    for (int i = 0; i <= 40; ++i)
                        for (int j = 0; j <= 40; ++j) {
                            const double x = sheet.box[0] + (sheet.box[1] - sheet.box[0]) * i / 40.0;
                            const double y = sheet.box[2] + (sheet.box[3] - sheet.box[2]) * j / 40.0;
                            own.push_back((f.EvaluateAt(x, y) - 0.5 * out * size) / size);
                        }
                    if (atUnit.empty())
                        atUnit = own;
                    double differs = 0.0;
                    for (std::size_t k = 0; k < own.size(); ++k)
                        differs = std::max(differs, std::abs(own[k] - atUnit[k]));
                    EXPECT_LE(differs, 1e-12 + 5e-14 * out);
                }
        }
}

} // namespace
