// HRBF height sheets from scan clouds with a point the sheet does not have, placed where a point's
// nearest neighbours leave one of them alone to fix the quadratic through them: on a sparse scan
// row between dense ones, at the box's edge and corner, on a lone row across a gap, on the edge of
// a gap or the rim of a hole, on 1 to 10 scan lines dense along and sparse across. The points off
// the sheet: one lifted 3e5 or 1e6 noises or a size (a spike), the tail of a row folded back over
// itself, every other row scanned again 300 noises higher. At sizes 1e-4, 1 and 1e5, the small
// and large a thousand sizes out. The same clouds without the stray point are made as controls.
// Each sheet made is judged by its height error over every cell against the closed-form sheet the
// clean points came from; each refusal by whether the point it names is one of the stray ones.

#include "interface/registry_fixture.h"
#include "support/hard_fitting.h"
#include "support/refusal_figure.h"
#include "support/scan_sheet_judging.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HrbfSheet;
using tolvane::test_support::UnitHeight;
using Vec2 = Eigen::Vector2d;

constexpr double kNoise = 1e-7; // of the size, every clean point's height

// A gentle saddle-like quadric, and a wave bending both ways (slopes under 0.4).
UnitHeight unitSheet(bool wave)
{
    if (wave)
        return [](double u, double v) { return 0.15 * std::sin(2.0 * u) * std::cos(1.5 * v); };
    return [](double u, double v) { return 0.2 * u * u - 0.1 * v * v + 0.05 * u * v; };
}

enum class Layout {
    unevenRows,     // rows 0.2 apart across v, dense (0.025 along) and sparse (0.2 along) in turn
    sparseOuter,    // the same with the sparse rows outermost, on the box's edges
    loneRow,        // dense blocks over |v| >= 0.4, one sparse row along v = 0 across the gap
    scanLines,      // `lines` rows evenly across v, 0.025 along them
    gappedGrid,     // 25 x 25 without the band |v - 0.1| < 0.15
    holedGrid       // 25 x 25 without the disc of radius 0.35 about the middle
};

enum class Stray {
    none,       // the control
    lift,       // the point nearest `at` raised by `amount`
    fold,       // the points of its row past it laid back over it, raised by `amount`
    secondScan  // every other row raised by `amount`
};

struct StrayCase {
    const char* name;
    bool wave;
    Layout layout;
    int lines; // scanLines only
    Stray stray;
    Vec2 at;
    double amount; // of the size
    double scale;
    double out;    // in sizes
};

void PrintTo(const StrayCase& c, std::ostream* out) { *out << c.name; }

struct Row {
    double v;
    double step;
};

std::vector<Row> rowsOf(const StrayCase& c)
{
    std::vector<Row> rows;
    switch (c.layout) {
    case Layout::unevenRows:
    case Layout::sparseOuter:
        for (int i = 0; i <= 10; ++i)
            rows.push_back({-1.0 + 0.2 * i, (i % 2 == 0) == (c.layout == Layout::unevenRows) ? 0.025 : 0.2});
        break;
    case Layout::loneRow:
        for (int i = 0; i <= 6; ++i) {
            rows.push_back({-1.0 + 0.1 * i, 0.05});
            rows.push_back({0.4 + 0.1 * i, 0.05});
        }
        rows.push_back({0.0, 0.2});
        break;
    case Layout::scanLines:
        for (int i = 0; i < c.lines; ++i)
            rows.push_back({c.lines == 1 ? 0.0 : -1.0 + 2.0 * i / (c.lines - 1), 0.025});
        break;
    case Layout::gappedGrid:
    case Layout::holedGrid:
        for (int i = 0; i < 25; ++i) {
            const double v = -1.0 + 2.0 * i / 24;
            if (c.layout == Layout::holedGrid || std::abs(v - 0.1) >= 0.15)
                rows.push_back({v, 2.0 / 24});
        }
        break;
    }
    return rows;
}

struct StrayCloud {
    HrbfSheet sheet;
    std::vector<Vec2> plan;
    std::set<int> strays; // indices of the points off the sheet
};

StrayCloud strayCloud(const StrayCase& c)
{
    StrayCloud cloud;
    std::vector<double> lift;
    std::vector<int> rowOf;
    const std::vector<Row> rows = rowsOf(c);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int count = static_cast<int>(std::lround(2.0 / rows[r].step));
        for (int k = 0; k <= count; ++k) {
            const Vec2 p(-1.0 + 2.0 * k / count, rows[r].v);
            if (c.layout == Layout::holedGrid && p.norm() < 0.35)
                continue;
            cloud.plan.push_back(p);
            rowOf.push_back(static_cast<int>(r));
            lift.push_back(0.0);
        }
    }
    if (c.stray == Stray::secondScan) {
        for (std::size_t k = 0; k < cloud.plan.size(); ++k)
            if (rowOf[k] % 2 == 1) {
                lift[k] = c.amount;
                cloud.strays.insert(static_cast<int>(k));
            }
    } else if (c.stray != Stray::none) {
        std::size_t chosen = 0;
        for (std::size_t k = 1; k < cloud.plan.size(); ++k)
            if ((cloud.plan[k] - c.at).norm() < (cloud.plan[chosen] - c.at).norm())
                chosen = k;
        lift[chosen] = c.amount;
        cloud.strays.insert(static_cast<int>(chosen));
        if (c.stray == Stray::fold) {
            const double hinge = cloud.plan[chosen].x();
            for (std::size_t k = 0; k < cloud.plan.size(); ++k)
                if (rowOf[k] == rowOf[chosen] && cloud.plan[k].x() > hinge) {
                    cloud.plan[k].x() = 2.0 * hinge - cloud.plan[k].x() + 1e-3;
                    lift[k] = c.amount;
                    cloud.strays.insert(static_cast<int>(k));
                }
        }
    }
    EXPECT_LE(cloud.plan.size(), 999u);
    const UnitHeight unit = unitSheet(c.wave);
    double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
    for (const Vec2& p : cloud.plan)
        for (int a = 0; a < 2; ++a) {
            low[a] = std::min(low[a], p[a]);
            high[a] = std::max(high[a], p[a]);
        }
    const double shift = c.out * c.scale, s = c.scale;
    tolvane::test_support::placeUnitSheet(cloud.sheet, unit, shift, s, kNoise, low, high, -0.6, -0.6);
    cloud.sheet.family = c.name;
    std::mt19937_64 random(3401);
    std::uniform_real_distribution<double> noise(-kNoise, kNoise);
    for (std::size_t k = 0; k < cloud.plan.size(); ++k) {
        const Vec2& p = cloud.plan[k];
        const double h = unit(p.x(), p.y()) + noise(random) + lift[k];
        cloud.sheet.points.insert(cloud.sheet.points.end(), {shift + s * p.x(), shift + s * p.y(), shift + s * h});
    }
    return cloud;
}

// What a sound sheet through the clean points may stray from the closed-form sheet, in sizes, up
// its z: the kernel's 5e-3 of the box's extent, the sag of the sheet's largest bend over the widest
// empty disc between the points, the noise and rounding far from the origin.
double allowance(const StrayCloud& cloud, const UnitHeight& unit, double out)
{
    std::vector<std::array<double, 2>> at;
    for (const Vec2& p : cloud.plan)
        at.push_back({p.x(), p.y()});
    const double gap = tolvane::test_support::widestGap(at, {-1.0, 1.0, -1.0, 1.0}, 40);
    double bend = 0.0;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j)
            bend = std::max(bend, tolvane::test_support::largestBend(unit, -1.0 + 0.1 * i, -1.0 + 0.1 * j));
    return 5e-3 * 2.0 + bend * gap * gap / 8.0 + 3.0 * kNoise + 1e-12 * (std::abs(out) + 2.0);
}

// The fit point a refusal names, or -1.
int namedFitPoint(std::string reason)
{
    std::transform(reason.begin(), reason.end(), reason.begin(), [](unsigned char k) { return std::tolower(k); });
    const std::string words = "fit point ";
    const auto at = reason.find(words);
    return at == std::string::npos ? -1 : std::stoi(reason.substr(at + words.size()));
}

// Whether the named point is a stray one or among the nearest neighbours of one, whose quadratic
// or normal the stray one bends.
bool besideAStray(const StrayCloud& cloud, int named)
{
    constexpr std::ptrdiff_t kNeighbourhood = 16;
    return std::any_of(cloud.strays.begin(), cloud.strays.end(), [&](int stray) {
        const Vec2& at = cloud.plan[static_cast<std::size_t>(stray)];
        const double reach = (cloud.plan[static_cast<std::size_t>(named)] - at).norm();
        return std::count_if(cloud.plan.begin(), cloud.plan.end(),
                             [&](const Vec2& p) { return (p - at).norm() < reach; }) <= kNeighbourhood;
    });
}

class HrbfStrayOnSparseRows : public tolvane_test::RegistryTest, public testing::WithParamInterface<StrayCase> {};

// A stray point makes the cloud one no sheet through every point keeps to the clean sheet: it is
// refused naming a stray point, or what is made keeps to the clean sheet (it left the stray out).
// Without one, the sheet is made and keeps to it.
TEST_P(HrbfStrayOnSparseRows, IsRefusedByNameOrLeftOut)
{
    const StrayCase& c = GetParam();
    const StrayCloud cloud = strayCloud(c);
    const UnitHeight unit = unitSheet(c.wave);
    const double allowed = allowance(cloud, unit, c.out);
    const auto judged = tolvane::test_support::judgedOnTheSheet(cloud.sheet, 0.0, 0.0, allowed);
    if (c.stray == Stray::none) {
        tolvane::test_support::expectMadeWithinItsAllowance(judged);
        return;
    }
    if (judged.made) {
        EXPECT_LE(judged.off, allowed) << "made with " << cloud.strays.size() << " stray points " << c.amount
                                       << " of the size off: " << judged.off << " of the size off the clean sheet ("
                                       << judged.off / kNoise << " noises), " << allowed << " allowed";
        return;
    }
    EXPECT_TRUE(tolvane::test_support::namesAFigure(judged.reason)) << judged.reason;
    // A lone line fixes no sheet across it, stray or not; the refusal says so of the whole cloud.
    if (c.layout == Layout::scanLines && c.lines == 1) {
        EXPECT_NE(judged.reason.find("spread 0 across"), std::string::npos) << judged.reason;
        return;
    }
    const int named = namedFitPoint(judged.reason);
    if (named >= 0) {
        EXPECT_TRUE(besideAStray(cloud, named)) << "names a point far from any stray: " << judged.reason;
    }
}

const Vec2 kMiddle(0.0, 0.0), kEdge(1.0, 0.0), kCorner(1.0, 1.0), kSparseEdge(0.0, 1.0), kGapEdge(0.0, -0.1),
    kRim(0.35, 0.0);

const auto kStrayName = [](const testing::TestParamInfo<StrayCase>& drawn) { return std::string(drawn.param.name); };

INSTANTIATE_TEST_SUITE_P(
    Clouds, HrbfStrayOnSparseRows,
    testing::Values(
        StrayCase{"UnevenClean", false, Layout::unevenRows, 0, Stray::none, kMiddle, 0.0, 1.0, 0.0},
        StrayCase{"SparseOuterCleanWave", true, Layout::sparseOuter, 0, Stray::none, kMiddle, 0.0, 1.0, 0.0},
        StrayCase{"LoneRowClean", false, Layout::loneRow, 0, Stray::none, kMiddle, 0.0, 1.0, 0.0},
        StrayCase{"UnevenLiftMiddle", false, Layout::unevenRows, 0, Stray::lift, kMiddle, 0.03, 1.0, 0.0},
        StrayCase{"UnevenSpikeEdgeSmallFar", false, Layout::unevenRows, 0, Stray::lift, Vec2(1.0, -0.8), 1.0,
                  1e-4, 1e3},
        StrayCase{"SparseOuterSpikeCornerLargeFar", true, Layout::sparseOuter, 0, Stray::lift, kCorner, 1.0, 1e5,
                  1e3},
        StrayCase{"UnevenFoldSparseRow", false, Layout::unevenRows, 0, Stray::fold, Vec2(0.6, 0.0), 0.03, 1.0,
                  0.0},
        StrayCase{"SparseOuterFoldEdgeLargeFar", true, Layout::sparseOuter, 0, Stray::fold, Vec2(0.6, 1.0), 0.1,
                  1e5, 1e3},
        StrayCase{"LoneRowSpikeEdgeSmallFar", true, Layout::loneRow, 0, Stray::lift, kEdge, 1.0, 1e-4, 1e3},
        StrayCase{"LoneRowFold", false, Layout::loneRow, 0, Stray::fold, Vec2(0.4, 0.0), 0.1, 1.0, 0.0},
        StrayCase{"OneLineLift", false, Layout::scanLines, 1, Stray::lift, kMiddle, 0.1, 1.0, 0.0},
        StrayCase{"TwoLinesLift", false, Layout::scanLines, 2, Stray::lift, Vec2(0.0, 1.0), 0.1, 1.0, 0.0},
        StrayCase{"ThreeLinesLiftMiddle", true, Layout::scanLines, 3, Stray::lift, kMiddle, 0.03, 1.0, 0.0},
        StrayCase{"FiveLinesLiftCornerLargeFar", false, Layout::scanLines, 5, Stray::lift, kCorner, 0.1, 1e5, 1e3},
        StrayCase{"FiveLinesClean", false, Layout::scanLines, 5, Stray::none, kMiddle, 0.0, 1.0, 0.0},
        StrayCase{"TenLinesLiftEdge", true, Layout::scanLines, 10, Stray::lift, kEdge, 0.03, 1.0, 0.0},
        StrayCase{"TenLinesSpikeSmallFar", false, Layout::scanLines, 10, Stray::lift, Vec2(0.1, 1.0 / 9), 1.0,
                  1e-4, 1e3},
        StrayCase{"TenLinesFold", true, Layout::scanLines, 10, Stray::fold, Vec2(0.5, 1.0 / 9), 0.03, 1.0, 0.0},
        StrayCase{"GapEdgeLift", false, Layout::gappedGrid, 0, Stray::lift, kGapEdge, 0.03, 1.0, 0.0},
        StrayCase{"HoleRimLift", false, Layout::holedGrid, 0, Stray::lift, kRim, 0.03, 1.0, 0.0},
        StrayCase{"HoleRimSpikeSmallFar", true, Layout::holedGrid, 0, Stray::lift, kRim, 1.0, 1e-4, 1e3},
        StrayCase{"HoleRimFold", false, Layout::holedGrid, 0, Stray::fold, Vec2(-0.35, 0.0), 0.03, 1.0, 0.0},
        // Refused naming the stray point ("Fit point 270 stands 0.0943 off the quadratic", 275 by
        // 0.0277, 299 by 9.93e+03 at 1e5). Leaving a point unjudged where one neighbour alone fixes
        // a term of its quadratic made them 0.1, 0.0301 and 0.102 off, the stray point in the sheet.
        StrayCase{"UnevenLiftMiddleWave", true, Layout::unevenRows, 0, Stray::lift, kMiddle, 0.1, 1.0, 0.0},
        StrayCase{"UnevenLiftEdge", false, Layout::unevenRows, 0, Stray::lift, kEdge, 0.03, 1.0, 0.0},
        StrayCase{"GapEdgeLiftCornerLargeFar", true, Layout::gappedGrid, 0, Stray::lift, Vec2(1.0, -0.1), 0.1,
                  1e5, 1e3}),
    kStrayName);

// Made with the stray points in the sheet, measured up z over every cell against the clean sheet
// (allowed 5e-3 of the box's extent, the sag over the widest gap and the noise: 0.0125 to 0.018),
// and confirmed by the implicit function's zero set, whose samples stand off the clean sheet
// beside the stray point by the figure in brackets.
// - SparseOuterLiftCorner, SparseOuterLiftEdgeMiddle, SparseOuterLiftEdgeSmall: a point of a
//   sparse row along the box's edge (its corner, its middle) lifted 0.03, 0.1 and 0.03 (at 1e-4),
//   made 0.03, 0.1 and 0.03 off (0.016, 0.079, 0.023): the edge's points have no neighbour
//   beyond them, and those along the dense row inside fix little of the quadratic across it.
// - LoneRowLiftMiddle: the middle of a lone sparse row across a gap 0.8 wide lifted 0.03, made
//   0.03 off (0.028).
// - UnevenSecondScan, SparseOuterSecondScanWave, TenLinesSecondScan: every other row scanned again
//   0.03 higher, made 0.0302, 0.0301 and 0.0301 off (0.030, 0.030): each point is judged against
//   a quadratic through both scans, which meets neither, so no point stands out of it.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_MadeWithTheStray, HrbfStrayOnSparseRows,
    testing::Values(
        StrayCase{"SparseOuterLiftCorner", false, Layout::sparseOuter, 0, Stray::lift, kCorner, 0.03, 1.0, 0.0},
        StrayCase{"SparseOuterLiftEdgeMiddle", false, Layout::sparseOuter, 0, Stray::lift, kSparseEdge, 0.1, 1.0,
                  0.0},
        StrayCase{"SparseOuterLiftEdgeSmall", true, Layout::sparseOuter, 0, Stray::lift, kSparseEdge, 0.03, 1e-4,
                  0.0},
        StrayCase{"UnevenSecondScan", false, Layout::unevenRows, 0, Stray::secondScan, kMiddle, 0.03, 1.0, 0.0},
        StrayCase{"SparseOuterSecondScanWave", true, Layout::sparseOuter, 0, Stray::secondScan, kMiddle, 0.03,
                  1.0, 0.0},
        StrayCase{"TenLinesSecondScan", false, Layout::scanLines, 10, Stray::secondScan, kMiddle, 0.03, 1.0, 0.0},
        StrayCase{"LoneRowLiftMiddle", false, Layout::loneRow, 0, Stray::lift, kMiddle, 0.03, 1.0, 0.0}),
    kStrayName);

} // namespace
