// The measure's count of turned cells at a corner of a patch's parameter square, where the rim
// runs nearly straight on: a map of the square onto the plane z = 0 whose sides v = 0 and u = 1
// meet at the corner (1, 0) at nearly 180°, side u = 1 bending off the line by `bend` per unit
// along, and whose inside near that corner turns over as far as `fold` says.

#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

struct CornerCase {
    const char* name;
    double bend;  // of side u = 1 off the line of side v = 0: into the piece where negative
};

void PrintTo(const CornerCase& c, std::ostream* out) { *out << c.name; }

constexpr int kGrid = 12;

// The truth, by brute force over each triangle's parameters (corners included): how many of the
// grid's triangles a map turns over (where `turnedAt`) on most of, and anywhere.
struct Turned {
    int mostly = 0;
    int touched = 0;
};
Turned turnedTriangles(const std::function<bool(double, double)>& turnedAt)
{
    constexpr int kSteps = 24;
    Turned turned;
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j)
            for (const bool lower : {true, false}) {
                int samples = 0, over = 0;
                for (int a = 0; a <= kSteps; ++a)
                    for (int b = 0; a + b <= kSteps; ++b) {
                        // From the cell's corner (i, j) towards (i + 1, j) and (i + 1, j + 1), or
                        // towards (i + 1, j + 1) and (i, j + 1).
                        const double s1 = double(a) / kSteps, s2 = double(b) / kSteps;
                        const double du = lower ? s1 + s2 : s1, dv = lower ? s2 : s1 + s2;
                        ++samples;
                        over += turnedAt((i + du) / kGrid, (j + dv) / kGrid);
                    }
                turned.mostly += 2 * over > samples;
                turned.touched += over > 0;
            }
    return turned;
}

std::vector<Eigen::Vector3d> gridPoints(const std::function<Eigen::Vector3d(double, double)>& at)
{
    std::vector<Eigen::Vector3d> points;
    for (int i = 0; i <= kGrid; ++i)
        for (int j = 0; j <= kGrid; ++j)
            points.push_back(at(double(i) / kGrid, double(j) / kGrid));
    return points;
}

class MultiPatchGridFacing : public testing::TestWithParam<CornerCase> {};

// p(u, v) = (u + v, v ((1 − u) + bend u)), whose normal's z is (1 − u) + bend u + v (1 − bend):
// the plane's side everywhere but where v < (u (1 − bend) − 1) / (1 − bend), a corner of the
// cell at (1, 0) that grows with the bend into the piece. The triangle of the cell's three rim
// points faces as the rim's chord does, against the plane for any bend into the piece; it is
// judged by the map inside it, so that a bend of 0.01 (the patch facing the plane's side over
// all of that triangle but 1e-4 of the square at the corner; its chord alone read it turned)
// turns none, and one of 0.1, which turns the map over at the triangle's middle, is counted: at
// least as many triangles as the map turns over on most of, at most as many as it turns anywhere.
TEST_P(MultiPatchGridFacing, CountsTheCornerTriangleByThePatchInsideIt)
{
    const CornerCase& c = GetParam();
    const auto at = [&](double u, double v) { return Eigen::Vector3d(u + v, v * ((1 - u) + c.bend * u), 0.0); };
    const std::vector<Eigen::Vector3d> points = gridPoints(at);
    const auto up = [](const Eigen::Vector3d&) { return Eigen::Vector3d(0, 0, 1); };
    const tolvane::test_support::GridFacing facing = tolvane::test_support::gridFacing(points, kGrid, at, up, 1.0);
    const Turned turned =
        turnedTriangles([&](double u, double v) { return (1 - u) + c.bend * u + v * (1 - c.bend) < 0; });
    EXPECT_EQ(facing.folded_small, 0);
    if (c.bend > -0.05) {
        EXPECT_EQ(facing.folded, 0) << "the corner triangle read by its chord across the rim";
    } else {
        EXPECT_GE(facing.folded, std::max(turned.mostly, 1)) << "a true fold at the corner is counted";
        EXPECT_LE(facing.folded, turned.touched);
    }
}

// p(u, v) = (1 + v (1 − u) / 2) (cos θ, sin θ), θ = (π / 5)(v − (1 − u)): sides v = 0 and u = 1 both
// on the unit circle, meeting at the corner (1, 0) as a ring's rim runs on through a node, the
// piece outside the circle. Its normal's z, −(1 + v (1 − u) / 2) (π / 10)(v + 1 − u), faces down
// all over the square but the corner itself, so no triangle turns; the map collapses the corner's
// cell to a sliver of which the chord across the rim spans (π / 5)², 0.39.
TEST(MultiPatchGridFacing, CountsNoneWhereTheCornerCollapsesOnACircle)
{
    constexpr double kTurn = std::numbers::pi / 5;
    const auto at = [](double u, double v) {
        const double angle = kTurn * (v - (1 - u)), radius = 1 + v * (1 - u) / 2;
        return Eigen::Vector3d(radius * std::cos(angle), radius * std::sin(angle), 0.0);
    };
    const std::vector<Eigen::Vector3d> points = gridPoints(at);
    const auto down = [](const Eigen::Vector3d&) { return Eigen::Vector3d(0, 0, -1); };
    const tolvane::test_support::GridFacing facing = tolvane::test_support::gridFacing(points, kGrid, at, down, 1.0);
    EXPECT_EQ(facing.folded, 0) << "the corner triangle read by its chord across the rim";
    EXPECT_EQ(facing.folded_small, 0);
}

const CornerCase kCases[] = {
    {"RimBendingOut", 0.01},
    {"RimBendingIntoThePiece", -0.01},
    {"FoldedInsideTheCornerTriangle", -0.1},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchGridFacing, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CornerCase>& info) { return info.param.name; });

} // namespace

namespace {

// p(u, v) = (x, ε (v − u) f(x) + b x²), x = u + v, whose normal's z is ∂y/∂v − ∂y/∂u, its sign
// as `turnedAt` gives it: a patch squeezed to a sine of ε between its tangents along the grid's
// diagonal, and bending across it by b. With f = 1 it faces up everywhere (z = 2 ε), yet once b
// passes ε × grid every cell's upper triangle has its middle corner fall below the chord of the
// other two, facing down: none is turned. With f = x − 1/2 and no bend it folds where x < 1/2 into
// thin triangles facing down by their derivatives as by their chords: counted, between those the
// map turns over on most of and on any of.
struct SqueezeCase {
    const char* name;
    std::function<Eigen::Vector3d(double, double)> at;
    std::function<bool(double, double)> turnedAt;
};

void PrintTo(const SqueezeCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchGridSqueeze : public testing::TestWithParam<SqueezeCase> {};

TEST_P(MultiPatchGridSqueeze, JudgesThinTrianglesByThePatchInsideThem)
{
    const SqueezeCase& c = GetParam();
    const auto up = [](const Eigen::Vector3d&) { return Eigen::Vector3d(0, 0, 1); };
    const tolvane::test_support::GridFacing facing =
        tolvane::test_support::gridFacing(gridPoints(c.at), kGrid, c.at, up, 1.0);
    const Turned turned = turnedTriangles(c.turnedAt);
    EXPECT_GE(facing.folded, turned.mostly);
    EXPECT_TRUE(turned.mostly == 0 || facing.folded > 0) << "a true fold is counted";
    EXPECT_LE(facing.folded, turned.touched);
    EXPECT_EQ(facing.folded_small, 0);
}

constexpr double kSqueeze = 0.01;
const SqueezeCase kSqueezeCases[] = {
    {"SqueezedAndBent",
     [](double u, double v) { return Eigen::Vector3d(u + v, kSqueeze * (v - u) + 0.5 * (u + v) * (u + v), 0.0); },
     [](double, double) { return false; }},
    // y = ε (v − u)(x − 1/2): ∂y/∂v − ∂y/∂u = 2 ε (x − 1/2).
    {"FoldedWhereSqueezed",
     [](double u, double v) { return Eigen::Vector3d(u + v, kSqueeze * (v - u) * (u + v - 0.5), 0.0); },
     [](double u, double v) { return u + v < 0.5; }},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchGridSqueeze, testing::ValuesIn(kSqueezeCases),
                         [](const testing::TestParamInfo<SqueezeCase>& info) { return info.param.name; });

} // namespace
