// Plates through points one place to the plate's finest net (within a thousandth of a span of each
// other): clusters, chains strung along a line, pairs just past that share, duplicates, points of
// their own tolerances, on gentle, bowl and saddle sheets, at every size and place. Judged by the
// closed-form sheet the cloud was drawn from and by each point met within its own tolerance.

#include "construction/plate_patch.h"
#include "support/hard_hunt_plate5.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using tolvane::test_support::kPlateFinestSpan;
using tolvane::test_support::nearestTo;
using tolvane::test_support::PlateCloud;
using tolvane::test_support::plateCloud;
using tolvane::test_support::PlateSheet;

// Points closer than this, in own units, are one place to the plate's finest net.
constexpr double kOnePlace = 1e-3 * kPlateFinestSpan;

// A point added beside the cloud's point nearest the stack's place: `dx`, `dy` off it, `offset`
// cloud tolerances over the sheet there, with `tolerance` cloud tolerances of its own.
struct Added {
    double dx, dy, offset, tolerance;
};

using Outcome = tolvane::test_support::PlateOutcome;
using tolvane::test_support::expectMadeWithinTolerances;
using tolvane::test_support::expectRefusedAsContradicting;

enum class Sheet { Gentle, Bowl, Saddle };

PlateCloud cloudOf(Sheet sheet)
{
    if (sheet == Sheet::Bowl)
        return plateCloud(PlateSheet::Bowl, 61002u, 1000);
    PlateCloud cloud = plateCloud(PlateSheet::Gentle, 61000u, 1000);
    if (sheet == Sheet::Saddle) {
        cloud.name = "saddle";
        cloud.height = [](double x, double y) { return 0.6 * (x * x - y * y) + 0.1 * x; };
        for (Eigen::Vector3d& p : cloud.own)
            p.z() = cloud.height(p.x(), p.y());
    }
    return cloud;
}

// The plate through the cloud with `added` beside its point nearest (x, y), placed at `size`,
// `sizesOut` sizes from the origin.
Outcome plateWith(Sheet sheet, double x, double y, const std::vector<Added>& added, double size = 1.0,
                  double sizesOut = 0.0)
{
    PlateCloud cloud = cloudOf(sheet);
    const Eigen::Vector3d at = cloud.own[nearestTo(cloud, x, y)];
    std::vector<double> tolerances(cloud.own.size(), cloud.tolerance);
    for (const Added& a : added) {
        const double px = at.x() + a.dx, py = at.y() + a.dy;
        cloud.own.emplace_back(px, py, cloud.height(px, py) + a.offset * cloud.tolerance);
        tolerances.push_back(a.tolerance * cloud.tolerance);
    }
    cloud.size = size;
    cloud.shift = sizesOut * size * Eigen::Vector3d(1.0, -0.5, 0.25);
    for (double& tolerance : tolerances)
        tolerance *= size;
    orn::geometry::plate::GeomPlateSurface plate;
    return tolvane::test_support::fitPlate(cloud, tolerances, plate);
}

// The gentle cloud's plate stands 1.28e-4 off its sheet without any stack (1.53e-4 on the finest net).
constexpr double kGentleOff = 2e-4;

struct OnePlaceCase {
    const char* name;
    std::vector<Added> added;
    bool sound; // some height meets every point within its tolerance
    double size = 1.0;
    double sizesOut = 0.0;
};

// Points one place to the net at (0.1, 0.2) of the gentle sheet (slope 0.06): a duplicate, three
// alike, one 1.5 tolerances up straight or a tolerance aside (at sizes 1e-4 and 1e5, 1e5 sizes
// out too), points of ten times and a tenth of the cloud's tolerance, and one 0.995 up of a
// hundredth of it half the share aside. Where a height meets every point within its own
// tolerance the plate is made so, keeping to the sheet as it does without them; where none does
// (2.5 tolerances up, 12 up of ten, 1.2 up of a tenth) it is refused as contradicting.
class FillHunt6OnePlace : public testing::TestWithParam<OnePlaceCase> {};

TEST_P(FillHunt6OnePlace, PointsOnePlaceToTheNetAreMetWithinTheirOwnTolerancesOrRefused)
{
    const OnePlaceCase& c = GetParam();
    const Outcome o = plateWith(Sheet::Gentle, 0.1, 0.2, c.added, c.size, c.sizesOut);
    if (c.sound)
        expectMadeWithinTolerances(o, kGentleOff);
    else
        expectRefusedAsContradicting(o);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillHunt6OnePlace,
    testing::Values(OnePlaceCase{"duplicate", {{0, 0, 0, 1}}, true}, OnePlaceCase{"three alike", {{0, 0, 0, 1}, {0, 0, 0, 1}}, true},
                    OnePlaceCase{"duplicate of a thousand tolerances", {{0, 0, 0, 1000}}, true},
                    OnePlaceCase{"up 1.5", {{0, 0, 1.5, 1}}, true}, OnePlaceCase{"up 1.5 aside", {{1e-6, 0, 1.5, 1}}, true},
                    OnePlaceCase{"up 1.5 aside, size 1e-4", {{1e-6, 0, 1.5, 1}}, true, 1e-4},
                    OnePlaceCase{"up 1.5 aside, size 1e-4 out", {{1e-6, 0, 1.5, 1}}, true, 1e-4, 1e5},
                    OnePlaceCase{"up 1.5 aside, size 1e5 out", {{1e-6, 0, 1.5, 1}}, true, 1e5, 1e5},
                    OnePlaceCase{"up 8 of ten", {{0, 0, 8, 10}}, true},
                    OnePlaceCase{"up 1.05 of a tenth", {{1e-7, 0, 1.05, 0.1}}, true},
                    OnePlaceCase{"up 0.995 of a hundredth", {{0.5 * kOnePlace, 0, 0.995, 0.01}}, true},
                    OnePlaceCase{"up 2.5", {{1e-6, 0, 2.5, 1}}, false},
                    OnePlaceCase{"up 2.5, size 1e-4 out", {{1e-6, 0, 2.5, 1}}, false, 1e-4, 1e5},
                    OnePlaceCase{"up 2.5, size 1e5 out", {{1e-6, 0, 2.5, 1}}, false, 1e5, 1e5},
                    OnePlaceCase{"up 12 of ten", {{0, 0, 12, 10}}, false},
                    OnePlaceCase{"up 1.2 of a tenth", {{1e-7, 0, 1.2, 0.1}}, false}),
    [](const testing::TestParamInfo<OnePlaceCase>& param) {
        std::string name = param.param.name;
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

// Clusters of 3, 6 and 10 points within half the share of a span of each other at (-0.3, 0.4) of
// the gentle sheet, at heights drawn up to `spread` tolerances over it (one at the top): up to 1.5
// they are met within their tolerances and keep the plate to the sheet; at 2.5 they are refused.
class FillHunt6Clusters : public testing::TestWithParam<std::tuple<int, double>> {};

TEST_P(FillHunt6Clusters, ClustersAreMetOrRefusedByTheirSpreadInHeight)
{
    const auto [count, spread] = GetParam();
    tolvane::test_support::HardInputRandom random(61001u + static_cast<unsigned>(count));
    std::vector<Added> added;
    for (int k = 0; k + 1 < count; ++k) {
        const double r = random.uniform(0.0, 0.45 * kOnePlace);
        const double a = random.uniform(0.0, 2.0 * std::numbers::pi);
        const double up = random.uniform(0.0, spread);
        added.push_back({r * std::cos(a), r * std::sin(a), k == 0 ? spread : up, 1});
    }
    const Outcome o = plateWith(Sheet::Gentle, -0.3, 0.4, added);
    if (spread < 2.0)
        expectMadeWithinTolerances(o, kGentleOff);
    else
        expectRefusedAsContradicting(o);
}

INSTANTIATE_TEST_SUITE_P(Clusters, FillHunt6Clusters, testing::Combine(testing::Values(3, 6, 10), testing::Values(0.9, 1.5, 2.5)));

// `count` points of the sheet strung along x from its point nearest (x, y), each 0.9 of the share
// from the last: one chain to the plate, 0.9 (count - 1) shares long.
std::vector<Added> chainAlongX(int count)
{
    std::vector<Added> added;
    for (int k = 1; k < count; ++k)
        added.push_back({0.9 * kOnePlace * k, 0.0, 0.0, 1});
    return added;
}

// Chains of 10 and 100 points on the gentle sheet, each point on it, strung over 2.7e-4 and
// 2.9e-3: made, every point met, the plate keeping to the sheet.
TEST(FillHunt6, ChainsAlongALineOnTheGentleSheetAreMade)
{
    for (const int count : {10, 100}) {
        SCOPED_TRACE(count);
        expectMadeWithinTolerances(plateWith(Sheet::Gentle, 0.1, 0.2, chainAlongX(count)), kGentleOff);
    }
}

// The bowl cloud's plate stands 1.97e-3 off its sheet between its points without any chain (the
// finest net through a cloud sparse for the bowl's bending).
constexpr double kBowlOff = 2.1e-3;

// Chains of 10 and 100 points on the bowl (curving 1.6 along x), strung along x at (0.5, -0.4), and
// the chain of 10 with its last point 0.5 and 1.5 tolerances up: made, every point met, the plate
// as near the bowl as without them (1.95e-3 and 1.63e-3). Chained onto one plane of the slope read
// at the chain's middle, they were refused ("they climb 4.83e-06 past that slope", 6.03e-5 for
// 100): the plane was fitted to too few samples for a quadric within four spans, and leaned as
// the bowl does at their centroid, 0.017 off its slope along the chain.
TEST(FillHunt6, ChainsAlongALineOnTheBowlAreMade)
{
    for (const auto& [count, up] : {std::pair{10, 0.0}, std::pair{100, 0.0}, std::pair{10, 0.5}, std::pair{10, 1.5}}) {
        SCOPED_TRACE(testing::Message() << count << " points, the last " << up << " up");
        std::vector<Added> chain = chainAlongX(count);
        chain.back().offset = up;
        expectMadeWithinTolerances(plateWith(Sheet::Bowl, 0.5, -0.4, chain), kBowlOff);
    }
}

struct PairCase {
    double spans; // apart, in finest spans
    double up;    // the second point's height over the sheet, in tolerances
    bool made;
};

// A pair past a thousandth of a span apart (1.1e-3 to 0.9 of a span) on the gentle sheet, the
// second point up to 10 tolerances over it: each is made keeping to the sheet as without it
// (1.53e-4 on the finest net), or, where meeting both climbs past their tolerances so steeply that
// the net would stand ten times their tolerances off over a span, refused as contradicting (2.5 up
// at 1.1e-3 and 3e-3 of a span, 4 at 1e-2, 10 at 3e-2); 2.1 up at 1.1e-3 and 10 up at a tenth of
// a span are made, the net climbing what the tolerances do not take. Met exactly, a pair 1.5 and
// 1.9 up stood the plate 8.68e-4 and 1.10e-3 off the sheet at 1.1e-3 of a span, and 3.19e-4 and
// 4.04e-4 at 3e-3: only points within a thousandth of a span were met on the sheet's slope, and
// a pair just past that was met exactly, climbing its rise within the tolerances as a step.
class FillHunt6JustApart : public testing::TestWithParam<PairCase> {};

TEST_P(FillHunt6JustApart, PairsPastOnePlaceAreMetWithoutACliffOrRefusedNamingTheClimb)
{
    const PairCase& c = GetParam();
    const Outcome o = plateWith(Sheet::Gentle, 0.1, 0.2, {{c.spans * kPlateFinestSpan, 0.0, c.up, 1}});
    if (c.made)
        expectMadeWithinTolerances(o, kGentleOff);
    else
        expectRefusedAsContradicting(o);
}

INSTANTIATE_TEST_SUITE_P(Pairs, FillHunt6JustApart,
                         testing::Values(PairCase{1.1e-3, 1.5, true}, PairCase{1.1e-3, 1.9, true}, PairCase{1.1e-3, 2.1, true},
                                         PairCase{1.1e-3, 2.5, false}, PairCase{3e-3, 1.5, true}, PairCase{3e-3, 1.9, true},
                                         PairCase{3e-3, 2.5, false}, PairCase{1e-2, 1.9, true}, PairCase{1e-2, 4.0, false},
                                         PairCase{3e-2, 1.9, true}, PairCase{3e-2, 10.0, false}, PairCase{0.1, 10.0, true},
                                         PairCase{0.9, 4.0, true}),
                         [](const testing::TestParamInfo<PairCase>& param) {
                             std::ostringstream name;
                             name << param.param.spans << "_spans_" << param.param.up << "_up";
                             std::string text = name.str();
                             std::replace_if(text.begin(), text.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return text;
                         });

// Points 1.98, 2.5 and 3.5 tolerances straight over another at the saddle's corner (-1, 1), where
// the sheet climbs at slope 1.69 over the plate's plane, straight up, a tolerance aside and 6e-4 of
// a span aside: over the plate's plane they climb up to 3.9 tolerances past the sheet's slope but
// lie within 2 across the sheet, where each tolerance is measured, so a plate meets both, and
// each is made, as near the saddle as without them (1.56e-3); 4.5 up (2.3 across) is refused.
// Taking a tolerance as a height over the plate's plane, the 1.98 stack was refused ("they climb
// 2.21e-06 past that slope, more than their tolerances 1e-06 and 1e-06 allow").
class FillHunt6SteepSaddle : public testing::TestWithParam<double> {};

TEST_P(FillHunt6SteepSaddle, StacksWithinTheirTolerancesAcrossASteepSaddleAreMade)
{
    const double aside = GetParam();
    for (const double up : {1.98, 2.5, 3.5}) {
        SCOPED_TRACE(testing::Message() << up << " up");
        expectMadeWithinTolerances(plateWith(Sheet::Saddle, -1.0, 1.0, {{aside, 0.0, up, 1}}), 2e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(Aside, FillHunt6SteepSaddle, testing::Values(0.0, 1e-6, 2e-5));

TEST(FillHunt6, StacksPastTheirTolerancesAcrossASteepSaddleAreRefused)
{
    expectRefusedAsContradicting(plateWith(Sheet::Saddle, -1.0, 1.0, {{0.0, 0.0, 4.5, 1}}));
}

// The same stacks in the saddle's middle and at (0.6, -0.5) (slope 0.04 and 0.91), 1.5 tolerances
// up straight, a tolerance and nine tenths of the share aside: made, every point met, the plate
// as near the saddle as without them (1.58e-3, the cloud's own sparseness over its bending).
TEST(FillHunt6, StacksOnTheSaddleWithinTheirTolerancesAreMade)
{
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{0.6, -0.5}})
        for (const double aside : {0.0, 1e-6, 0.9 * kOnePlace}) {
            SCOPED_TRACE(testing::Message() << x << ", " << y << ", aside " << aside);
            expectMadeWithinTolerances(plateWith(Sheet::Saddle, x, y, {{-aside, 0.0, 1.5, 1}}), 1.6e-3);
        }
}

} // namespace
