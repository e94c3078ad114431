// The measure's count of turned cells at a corner of a patch's parameter square, where the rim
// runs nearly straight on: a map of the square onto the plane z = 0 whose sides v = 0 and u = 1
// meet at the corner (1, 0) at nearly 180°, side u = 1 bending off the line by `bend` per unit
// along, and whose inside near that corner turns over as far as `fold` says.

#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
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
    std::vector<Eigen::Vector3d> points;
    for (int i = 0; i <= kGrid; ++i)
        for (int j = 0; j <= kGrid; ++j)
            points.push_back(at(double(i) / kGrid, double(j) / kGrid));
    const auto up = [](const Eigen::Vector3d&) { return Eigen::Vector3d(0, 0, 1); };
    const tolvane::test_support::GridFacing facing = tolvane::test_support::gridFacing(points, kGrid, at, up, 1.0);
    // The truth, by brute force over each triangle's parameters (corners included): the triangles
    // the map turns over on most of, and those it turns over anywhere.
    constexpr int kSteps = 24;
    const auto turnedAt = [&](double u, double v) { return (1 - u) + c.bend * u + v * (1 - c.bend) < 0; };
    int mostly = 0, touched = 0;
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
                mostly += 2 * over > samples;
                touched += over > 0;
            }
    EXPECT_EQ(facing.folded_small, 0);
    if (c.bend > -0.05) {
        EXPECT_EQ(facing.folded, 0) << "the corner triangle read by its chord across the rim";
    } else {
        EXPECT_GE(facing.folded, std::max(mostly, 1)) << "a true fold at the corner is counted";
        EXPECT_LE(facing.folded, touched);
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
    std::vector<Eigen::Vector3d> points;
    for (int i = 0; i <= kGrid; ++i)
        for (int j = 0; j <= kGrid; ++j)
            points.push_back(at(double(i) / kGrid, double(j) / kGrid));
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
