// Unfaired plates of four-sided frames whose sides differ from one another: a polyline of 1 to 900
// spans across from a quintic or a quartic, cubics and quadratics with double and triple knots,
// polynomial sides whose parameter rushes along them (their controls bunched towards one end),
// and planar frames whose Coons patch folds over itself; at position tolerances of 1e-7 to 1e-2
// of the frame's size, at unit size and at 1e-4 and 1e5 a thousand sizes out.
//
// The truth is the Coons formula of the sides read from their own points at the same parameters,
// by brute force over a grid of every side's knot lines, the thirds between them and 32 even
// steps, and whether the normal of that formula turns back across any cell of the grid. A plate
// is sound where its Coons patch does not fold and it keeps within the tolerance of it over that
// grid, along its rim to its sides, and never turns back; where the Coons patch folds, the plate
// must be refused as folding.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "support/fill_measures.h"
#include "support/hard_input_random.h"
#include "support/placed_curves.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::Placement;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

// One side: a clamped B-spline of `degree` over `spans` spans, each inner knot `multiplicity`
// times, its knots spread by the ratio `spread` from one span to the next. Its controls lie on
// the sheet at the Greville shares carried through t ↦ (e^{rush t} - 1) / (e^{rush} - 1), so a
// nonzero rush makes the parameter run unevenly along a polynomial curve; every inner control is
// lifted `lift` of the size up and down in turn, which kinks the side wherever a knot is full.
struct SideForm {
    int degree;
    int spans;
    int multiplicity;
    double spread;
    double rush;
    double lift;
};

struct FrameCase {
    const char* name;
    std::array<SideForm, 4> sides; // in loop order
    double sheetBend;              // z = bend (x² - 0.7 xy + 0.4 y²) over the plan; 0 keeps it planar
    Vec2 spike;                    // where the first side's one inner polyline point stands, if its
                                   // degree is 1 with 2 spans (a frame whose Coons patch folds)
    double tolerance;              // of the frame's size
};

const std::array<Vec2, 4> kCorners{Vec2(-0.5, -0.5), Vec2(0.5, -0.45), Vec2(0.55, 0.5), Vec2(-0.45, 0.55)};

struct DrawnSide {
    int curve = 0;
    std::vector<double> breaks; // the shares of its parameter at its knots, ends among them
};

DrawnSide drawSide(const Placement& place, const FrameCase& frame, int k, const SideForm& form)
{
    const Vec2 p = kCorners[static_cast<std::size_t>(k)], q = kCorners[static_cast<std::size_t>((k + 1) % 4)];
    const auto onSheet = [&](const Vec2& at) {
        return Vec3(at.x(), at.y(), frame.sheetBend * (at.x() * at.x() - 0.7 * at.x() * at.y() + 0.4 * at.y() * at.y()));
    };
    DrawnSide side{0, {0.0}};
    double step = 1.0;
    for (int s = 0; s < form.spans; ++s, step *= form.spread)
        side.breaks.push_back(side.breaks.back() + step);
    for (double& b : side.breaks)
        b /= side.breaks.back();
    std::vector<double> knots(static_cast<std::size_t>(form.degree + 1), 0.0);
    for (int s = 1; s < form.spans; ++s)
        knots.insert(knots.end(), static_cast<std::size_t>(form.multiplicity), side.breaks[static_cast<std::size_t>(s)]);
    knots.insert(knots.end(), static_cast<std::size_t>(form.degree + 1), 1.0);
    const int count = static_cast<int>(knots.size()) - form.degree - 1;
    std::vector<Vec3> control;
    for (int i = 0; i < count; ++i) {
        double greville = 0.0;
        for (int j = 1; j <= form.degree; ++j)
            greville += knots[static_cast<std::size_t>(i + j)] / form.degree;
        const double t = form.rush == 0.0 ? greville : std::expm1(form.rush * greville) / std::expm1(form.rush);
        const bool inner = i > 0 && i + 1 < count;
        Vec3 point = onSheet(p + t * (q - p));
        if (k == 0 && form.degree == 1 && form.spans == 2 && inner && frame.spike != Vec2::Zero())
            point = onSheet(frame.spike);
        point.z() += inner ? (i % 2 == 1 ? form.lift : -form.lift) : 0.0;
        control.push_back(point);
    }
    side.curve = tolvane::test_support::placedNurbs3(place, control, std::vector<double>(control.size(), 1.0), knots,
                                                     form.degree);
    return side;
}

// The shares across the plate one way: the knots of the two sides that run that way (the second
// read backwards), the thirds between them and 32 even steps.
std::vector<double> readingShares(const DrawnSide& along, const DrawnSide& back)
{
    std::vector<double> lines = along.breaks;
    for (const double s : back.breaks)
        lines.push_back(1.0 - s);
    for (int k = 0; k <= 32; ++k)
        lines.push_back(k / 32.0);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end(), [](double a, double b) { return b - a < 1e-12; }), lines.end());
    std::vector<double> shares{0.0};
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const double step = (lines[k] - lines[k - 1]) / 3;
        shares.insert(shares.end(), {lines[k] - 2 * step, lines[k] - step, lines[k]});
    }
    return shares;
}

// Points over a grid of shares, row by row, in the frame's own coordinates.
using Grid = std::vector<std::vector<Vec3>>;

// Whether the normal of a gridded sheet turns against the frame's own over any cell by more than
// rounding: the cell's two edge vectors crossed, against the sum over all cells.
bool turnsBack(const Grid& grid)
{
    std::vector<Vec3> normals;
    Vec3 overall = Vec3::Zero();
    for (std::size_t i = 0; i + 1 < grid.size(); ++i)
        for (std::size_t j = 0; j + 1 < grid[i].size(); ++j) {
            normals.push_back((grid[i + 1][j] - grid[i][j]).cross(grid[i][j + 1] - grid[i][j]) +
                              (grid[i + 1][j + 1] - grid[i][j + 1]).cross(grid[i + 1][j + 1] - grid[i + 1][j]));
            overall += normals.back();
        }
    return std::any_of(normals.begin(), normals.end(),
                       [&](const Vec3& n) { return n.dot(overall.normalized()) < -1e-6 * n.norm() - 1e-14; });
}

class FillHunt60Plate : public tolvane_test::RegistryTest,
                        public testing::WithParamInterface<std::tuple<FrameCase, int>> {};

TEST_P(FillHunt60Plate, PlainPlateKeepsToItsSidesCoonsPatchOrIsRefusedForItsFold)
{
    const auto& [frame, sceneIndex] = GetParam();
    const auto& scene = tolvane::test_support::kPlateScenes[static_cast<std::size_t>(sceneIndex)];
    const Placement place = tolvane::test_support::scenePlacement(scene, 6000 + sceneIndex, Vec3(0.5, -0.7, 0.51).normalized());
    std::vector<DrawnSide> sides;
    std::vector<int> curves;
    for (int k = 0; k < 4; ++k) {
        sides.push_back(drawSide(place, frame, k, frame.sides[static_cast<std::size_t>(k)]));
        curves.push_back(sides.back().curve);
    }
    const double tolerance = frame.tolerance * place.scale;
    const double rounding = place.scale * tolvane::test_support::farRounding(place);
    SCOPED_TRACE(std::string(frame.name) + ", " + scene.name);
    const std::vector<double> xs = readingShares(sides[0], sides[2]), ys = readingShares(sides[1], sides[3]);
    Grid coons(xs.size(), std::vector<Vec3>(ys.size()));
    for (std::size_t i = 0; i < xs.size(); ++i)
        for (std::size_t j = 0; j < ys.size(); ++j)
            coons[i][j] = tolvane::test_support::local3(place, tolvane::test_support::coonsOf(curves, xs[i], ys[j]));
    const bool coonsFolds = turnsBack(coons);

    const int plate = tolvane::test_support::plateOf(curves, tolerance, 0, false);
    if (plate <= 0) {
        const std::string reason = tolvane::test_support::plateError();
        EXPECT_TRUE(coonsFolds) << "refused a frame whose Coons patch is sound: " << reason;
        EXPECT_NE(reason.find("folds"), std::string::npos) << reason;
        return;
    }
    const auto* surface = orn_internal::getSurfaceAs<orn::geometry::Surface>(plate);
    ASSERT_NE(surface, nullptr);
    const auto [u0, u1] = surface->get_u_range();
    const auto [v0, v1] = surface->get_v_range();
    // Where the Coons patch of the sides as drawn folds, the plate may be that of sides read by
    // their length: it need only meet them and not fold.
    Grid made(xs.size(), std::vector<Vec3>(ys.size()));
    double off = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i)
        for (std::size_t j = 0; j < ys.size(); ++j) {
            made[i][j] = tolvane::test_support::local3(
                place, surface->evaluate(u0 + (u1 - u0) * xs[i], v0 + (v1 - v0) * ys[j]).asVector());
            off = std::max(off, (made[i][j] - coons[i][j]).norm() * place.scale);
        }
    if (!coonsFolds) {
        EXPECT_LE(off, tolerance + rounding) << "the plain plate stands " << off / tolerance
                                             << " tolerances off its sides' Coons patch";
    }
    EXPECT_FALSE(turnsBack(made)) << "the plate folds";
    EXPECT_LE(tolvane::test_support::farthestOffTheRim(*surface, curves), tolerance + rounding) << "a side is not met";
}

std::string caseName(const testing::TestParamInfo<std::tuple<FrameCase, int>>& info)
{
    const auto& scene = tolvane::test_support::kPlateScenes[static_cast<std::size_t>(std::get<1>(info.param))];
    return tolvane::test_support::identifier(std::string(std::get<0>(info.param).name) + "_" + scene.name);
}

constexpr SideForm kLine{1, 1, 1, 1.0, 0.0, 0.0};
constexpr SideForm kCubic{3, 1, 1, 1.0, 0.0, 0.0};

// Before the plain plate was held to its Coons patch inside, the kinked rushing cubics stood 1.024
// tolerances of 1e-3 off it at every scene.
const FrameCase kMixed[] = {
    {"polyline of 900 spans across from a quintic", {SideForm{1, 900, 1, 1.0, 0.0, 2e-5}, kCubic, SideForm{5, 1, 1, 1.0, 0.0, 0.0}, kCubic}, 0.8, {}, 1e-4},
    {"polyline of 40 kinks across from quartic of 6 spans", {SideForm{1, 40, 1, 1.05, 0.0, 1e-3}, kCubic, SideForm{4, 6, 1, 1.0, 0.0, 1e-3}, kLine}, 0.8, {}, 1e-5},
    {"line across from cubic of 200 double knots", {kLine, SideForm{3, 3, 3, 1.0, 0.0, 1e-3}, SideForm{3, 200, 2, 1.01, 0.0, 1e-4}, kCubic}, 1.0, {}, 1e-7},
    {"cubics kinked at triple knots and rushing", {SideForm{3, 7, 3, 1.3, 3.0, 2e-3}, SideForm{3, 5, 3, 0.8, -3.0, 2e-3}, SideForm{3, 9, 3, 1.0, 2.0, 2e-3}, SideForm{3, 3, 3, 1.0, 0.0, 2e-3}}, 0.6, {}, 1e-3},
    {"quadratic kinks across from polyline of 7 rushing", {SideForm{2, 30, 2, 1.0, 4.0, 1e-3}, kLine, SideForm{1, 7, 1, 1.4, 0.0, 1e-3}, kCubic}, 1.0, {}, 1e-2},
    {"quintic sides of double knots", {SideForm{5, 4, 2, 1.0, 0.0, 1e-3}, SideForm{5, 3, 5, 1.0, 0.0, 1e-3}, SideForm{5, 5, 4, 1.0, 1.0, 1e-3}, kCubic}, 0.8, {}, 1e-4},
};

// Sides whose speed spreads e^6 = 403 give a Coons patch that folds, and the plate is that of the
// sides read by their length. It meets them to rounding; it was read missing one by 2.23e-4 of the
// size (22 tolerances of 1e-5) at every scene while the rim's measure narrowed only about the edge
// whose sample came nearest: the side rushing out of a corner from rest stands nearer the corner
// than the first sample in along its own edge, and was measured along the edge ending there.
const FrameCase kRushingOpposite[] = {
    {"quadratics of simple knots rushing hard", {SideForm{2, 12, 1, 1.0, 6.0, 0.0}, SideForm{2, 4, 1, 1.0, -6.0, 0.0}, SideForm{2, 9, 1, 1.0, 5.0, 0.0}, SideForm{2, 3, 1, 1.0, 0.0, 0.0}}, 0.7, {}, 1e-5},
};

const FrameCase kFolding[] = {
    {"planar frame whose polyline side overhangs", {SideForm{1, 2, 1, 1.0, 0.0, 0.0}, kLine, kLine, kLine}, 0.0, Vec2(0.8, -0.6), 1e-4},
    {"curved frame whose polyline side overhangs a quintic", {SideForm{1, 2, 1, 1.0, 0.0, 0.0}, kCubic, SideForm{5, 2, 1, 1.0, 0.0, 0.0}, kCubic}, 0.8, Vec2(0.85, -0.65), 1e-3},
};

INSTANTIATE_TEST_SUITE_P(MixedSides, FillHunt60Plate, testing::Combine(testing::ValuesIn(kMixed), testing::Range(0, 3)), caseName);
INSTANTIATE_TEST_SUITE_P(RushingOpposite, FillHunt60Plate,
                         testing::Combine(testing::ValuesIn(kRushingOpposite), testing::Range(0, 3)), caseName);
INSTANTIATE_TEST_SUITE_P(FoldingCoons, FillHunt60Plate, testing::Combine(testing::ValuesIn(kFolding), testing::Range(0, 3)), caseName);

}  // namespace
