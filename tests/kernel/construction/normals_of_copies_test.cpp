// Normals estimated from a grid of a tilted plane whose points are each given over and over, the
// copies exact or a few ulps apart by other arithmetic, unit in size or 1e5 a thousand sizes out.
// The plane meets every quadratic fit exactly, so each normal is judged against the plane's own
// to the rounding: a copy is one place with the point it copies, and however often a point is
// given its neighbourhood, and so its normal, is that of the grid given once.

#include "support/estimated_normal_measure.h"

#include "foundation/point.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace {

using orn::foundation::Point3D;

constexpr double kSlopeX = 0.3, kSlopeY = 0.2;

struct CopiedGrid {
    const char* name;
    int side;
    int copies;
    bool otherArithmetic = false;
    double size = 1.0, shift = 0.0;
};

void PrintTo(const CopiedGrid& c, std::ostream* os) { *os << c.name; }

// The side x side grid over [-0.5, 0.5]² of z = 0.3 x + 0.2 y, placed at shift + size · (x, y, z),
// each point given `copies` times.
std::vector<Point3D> copiedGrid(const CopiedGrid& c)
{
    std::vector<Point3D> points;
    for (int j = 0; j < c.side; ++j)
        for (int i = 0; i < c.side; ++i) {
            const double u = -0.5 + static_cast<double>(i) / (c.side - 1), v = -0.5 + static_cast<double>(j) / (c.side - 1);
            const double h = kSlopeX * u + kSlopeY * v;
            for (int copy = 0; copy < c.copies; ++copy) {
                if (c.otherArithmetic && copy > 0)
                    points.emplace_back(c.size * (c.shift / c.size + u) * (1.0 + 1e-16 * copy),
                                        (3.0 * c.shift + 3.0 * c.size * v) / 3.0,
                                        (c.shift + c.size * h) * (1.0 - 2e-16 * copy));
                else
                    points.emplace_back(c.shift + c.size * u, c.shift + c.size * v, c.shift + c.size * h);
            }
        }
    return points;
}

class NormalsOfCopies : public testing::TestWithParam<CopiedGrid> {};

// Four copies of a point, taken as four points, once fixed the plane its neighbours were judged
// against from themselves alone, across the sheet: the normals of the 3 x 3 grid given four times
// stood 0.35 rad off, of the 5 x 5 grid 1.28 rad.
TEST_P(NormalsOfCopies, AreThePlanes)
{
    const std::vector<Point3D> points = copiedGrid(GetParam());
    const double worst = tolvane::test_support::worstEstimatedNormal(
        points, [](const Point3D&) { return std::array<double, 2>{kSlopeX, kSlopeY}; });
    EXPECT_LE(worst, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, NormalsOfCopies,
    testing::Values(CopiedGrid{"NineOnce", 3, 1}, CopiedGrid{"NineThrice", 3, 3}, CopiedGrid{"NineFourTimes", 3, 4},
                    CopiedGrid{"NineSixTimes", 3, 6}, CopiedGrid{"FiveByFiveFourTimes", 5, 4},
                    CopiedGrid{"FiveByFiveFiveTimesByOtherArithmetic", 5, 5, true},
                    CopiedGrid{"NineFourTimesByOtherArithmeticFarOut", 3, 4, true, 1e5, 1e8},
                    CopiedGrid{"SevenBySevenEightTimes", 7, 8}),
    [](const testing::TestParamInfo<CopiedGrid>& drawn) { return std::string(drawn.param.name); });

}  // namespace
