// HRBF meshes of clouds of four to nine points, where a fit point has fewer than eight others to
// give its mesh allowance a reach by, and of clouds whose points are given over and over: a square,
// a pentagon, a 3 x 3 grid with and without its middle, of a plane, a tilted plane and a gentle
// paraboloid, unit and 1e-4 and 1e5 in size a thousand sizes out, under every sampling; every
// point given two to six times, some points only, copies a few ulps apart by other arithmetic,
// 1e-9 of the size apart (distinct places to the rounding, but hardly a neighbourhood), with noise
// of 1e-4, and a point 0.3 off a grid given three times.
//
// Each mesh made is judged against the closed-form sheet: every vertex and triangle's middle over
// the points' box by its distance from the sheet, and every cloud point by its distance from the
// nearest triangle (by brute force over all of them), which is to stay within 1e-2 of the widened
// box diagonal. A refusal of rays along z or of marching cubes is a fault; any refusal must name
// true figures: the bare point's distance from every triangle, and its allowance.

#include "interface/registry_fixture.h"
#include "support/hard_fitting.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HrbfMesh;
using tolvane::test_support::HrbfSheet;
using Plan = std::vector<std::array<double, 2>>;

// How each plan point is given: how many times, and how far its copies stray (in unit sizes: a
// few ulps by other arithmetic, a fixed distance, or noise).
enum class Copying { Exact, OtherArithmetic, Apart, Noisy };

struct SmallCase {
    const char* name;
    Plan plan;
    double slopeU = 0.0, slopeV = 0.0, bowl = 0.0;  // z = slopeU u + slopeV v + bowl (u² + v²)
    double size = 1.0, shift = 0.0;
    int copies = 1;
    int copiedEvery = 1;  // only every such plan point given `copies` times
    Copying copying = Copying::Exact;
    double apart = 0.0;
    std::vector<int> methods = {0, 1, 2};
};

void PrintTo(const SmallCase& c, std::ostream* os) { *os << c.name; }

double unitHeight(const SmallCase& c, double u, double v) { return c.slopeU * u + c.slopeV * v + c.bowl * (u * u + v * v); }

// The cloud placed at shift + size · (u, v, h), its one normal constraint at the plan's middle.
HrbfSheet smallCloud(const SmallCase& c)
{
    HrbfSheet s;
    s.size = c.size;
    s.shift = {c.shift, c.shift, c.shift};
    std::mt19937 random(47);
    std::uniform_real_distribution<double> stray(-1.0, 1.0);
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (std::size_t k = 0; k < c.plan.size(); ++k) {
        const auto [u, v] = c.plan[k];
        const double h = unitHeight(c, u, v);
        const int given = k % static_cast<std::size_t>(c.copiedEvery) == 0 ? c.copies : 1;
        for (int copy = 0; copy < given; ++copy) {
            std::array<double, 3> p{c.shift + c.size * u, c.shift + c.size * v, c.shift + c.size * h};
            if (copy > 0 && c.copying == Copying::OtherArithmetic)
                p = {c.size * (c.shift / c.size + u) * (1.0 + 1e-16 * copy), (c.shift * 3.0 + 3.0 * c.size * v) / 3.0,
                     std::fma(c.size, h, c.shift) * (1.0 - 2e-16 * copy)};
            if (copy > 0 && c.copying == Copying::Apart)
                p[copy % 3] += c.apart * c.size;
            if (c.copying == Copying::Noisy)
                p[2] += c.apart * c.size * stray(random);
            s.points.insert(s.points.end(), p.begin(), p.end());
            x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]), y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
        }
    }
    s.box = {x0, x1, y0, y1};
    double u0 = 0.0, v0 = 0.0;
    for (const auto& uv : c.plan)
        u0 += uv[0] / static_cast<double>(c.plan.size()), v0 += uv[1] / static_cast<double>(c.plan.size());
    const Eigen::Vector3d n =
        Eigen::Vector3d(-(c.slopeU + 2 * c.bowl * u0), -(c.slopeV + 2 * c.bowl * v0), 1.0).normalized();
    s.constraint = {c.shift + c.size * u0, c.shift + c.size * v0, c.shift + c.size * unitHeight(c, u0, v0), n.x(), n.y(), n.z(), 1.0};
    return s;
}

// The sheet's distance from p, to first order |z − H| / |(−∇H, 1)| (exact for the planes; the
// bowl's 0.1 bends it by less than 1e-4 across the heights judged).
double offTheSheet(const SmallCase& c, const std::array<double, 3>& p)
{
    const double u = (p[0] - c.shift) / c.size, v = (p[1] - c.shift) / c.size, z = (p[2] - c.shift) / c.size;
    const double gu = c.slopeU + 2 * c.bowl * u, gv = c.slopeV + 2 * c.bowl * v;
    return c.size * std::abs(z - unitHeight(c, u, v)) / std::sqrt(1.0 + gu * gu + gv * gv);
}

std::array<double, 3> cloudPoint(const HrbfSheet& s, int k) { return {s.points[3 * k], s.points[3 * k + 1], s.points[3 * k + 2]}; }

double boxDiagonal(const HrbfSheet& s)
{
    std::array<double, 3> low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    for (int k = 0; k < s.count(); ++k)
        for (int j = 0; j < 3; ++j)
            low[j] = std::min(low[j], cloudPoint(s, k)[j]), high[j] = std::max(high[j], cloudPoint(s, k)[j]);
    return std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
}

// The distance from point k to its eighth nearest other place, each place counted once (points
// within 1e-6 of the cloud's box diagonal are one place), or 0 where there are fewer than eight or
// the eighth lies further than a third of that diagonal: the reach the allowance names.
double eighthNearestOther(const HrbfSheet& s, int k)
{
    const double diagonal = boxDiagonal(s);
    const double samePlace = std::max(1e-12 * tolvane::test_support::farthestCoordinate(s), 1e-6 * diagonal);
    std::vector<std::array<double, 3>> places;
    const auto p = cloudPoint(s, k);
    auto apart = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    };
    for (int j = 0; j < s.count(); ++j) {
        const auto q = cloudPoint(s, j);
        if (apart(p, q) > samePlace &&
            std::none_of(places.begin(), places.end(), [&](const auto& r) { return apart(q, r) <= samePlace; }))
            places.push_back(q);
    }
    if (places.size() < 8)
        return 0.0;
    std::vector<double> distances;
    for (const auto& q : places)
        distances.push_back(apart(p, q));
    std::nth_element(distances.begin(), distances.begin() + 7, distances.end());
    return distances[7] <= diagonal / 3.0 ? distances[7] : 0.0;
}

// A refusal's figures against the cloud's own: the point it names lies as far from every triangle
// as it says (that mesh not handed out, only its allowance is checked), more than an allowance
// that is half its eighth nearest other's distance or, without eight others, 1e-2 of the widened
// box diagonal.
void expectTrueFigures(const HrbfSheet& s, const std::string& reason)
{
    using tolvane::test_support::figureAfter;
    EXPECT_TRUE(tolvane::test_support::namesAFigure(reason)) << reason;
    if (reason.find("bare") == std::string::npos)
        return;
    const int point = static_cast<int>(figureAfter(reason, "fit point "));
    ASSERT_TRUE(point >= 0 && point < s.count()) << reason;
    const double allowed = figureAfter(reason, "more than ");
    EXPECT_GT(figureAfter(reason, " lies "), allowed) << reason;
    const double reach = eighthNearestOther(s, point);
    if (reach > 0.0) {
        EXPECT_NEAR(figureAfter(reason, "half the distance "), reach, 5e-3 * reach) << reason;
        EXPECT_NEAR(allowed, 0.5 * reach, 5e-3 * allowed) << reason;
    } else {
        EXPECT_NEAR(allowed, 1e-2 * tolvane::test_support::widenedDiagonal(s), 5e-3 * allowed) << reason;
    }
}

// How many of the mesh's triangles cover the point in plan (a second measure of a bare point: a
// mesh that keeps to a height sheet covers every point of it in plan once).
int coveringInPlan(const std::array<double, 3>& p, const HrbfMesh& mesh)
{
    int covering = 0;
    for (int t = 0; t < mesh.triangleCount(); ++t) {
        auto at = [&](int i, int j) { return mesh.vertices[3 * mesh.triangles[3 * t + i] + j]; };
        const double ax = at(0, 0), ay = at(0, 1), bx = at(1, 0) - ax, by = at(1, 1) - ay, cx = at(2, 0) - ax,
                     cy = at(2, 1) - ay, px = p[0] - ax, py = p[1] - ay;
        const double det = bx * cy - by * cx;
        if (det == 0.0)
            continue;
        const double s = (px * cy - py * cx) / det, r = (bx * py - by * px) / det;
        covering += s >= 0.0 && r >= 0.0 && s + r <= 1.0;
    }
    return covering;
}

class FillHunt47SmallClouds : public tolvane_test::RegistryTest, public testing::WithParamInterface<SmallCase> {};

TEST_P(FillHunt47SmallClouds, MeshKeepsToTheSheetOrIsRefusedTruly)
{
    const SmallCase& c = GetParam();
    const HrbfSheet s = smallCloud(c);
    const double bare = 1e-2 * tolvane::test_support::widenedDiagonal(s);
    // Across the box the surface is held by a handful of points: between them it may stray by half
    // the bowl's bend times the square of their widest gap (about one unit), and 2e-3 besides.
    const double allowedOff = (2e-3 + 0.5 * 2.0 * c.bowl + (c.copying == Copying::Noisy ? 10.0 * c.apart : 0.0)) * c.size;
    const auto& b = s.box;
    auto overTheBox = [&](const std::array<double, 3>& p) {
        return p[0] >= b[0] && p[0] <= b[1] && p[1] >= b[2] && p[1] <= b[3];
    };
    for (const int method : c.methods) {
        SCOPED_TRACE("method " + std::to_string(method));
        const HrbfMesh mesh = tolvane::test_support::meshSampled(s, method);
        if (!mesh.made) {
            // Rays from the centre graze an open sheet and may fall short of it; the others mesh it.
            EXPECT_EQ(method, 0) << s.count() << " points of a sheet refused: " << mesh.error;
            expectTrueFigures(s, mesh.error);
            continue;
        }
        auto vertex = [&](int k) { return std::array<double, 3>{mesh.vertices[3 * k], mesh.vertices[3 * k + 1], mesh.vertices[3 * k + 2]}; };
        double vertices = 0.0, middles = 0.0;
        for (int k = 0; k < mesh.vertexCount(); ++k)
            if (overTheBox(vertex(k)))
                vertices = std::max(vertices, offTheSheet(c, vertex(k)));
        for (int t = 0; t < mesh.triangleCount(); ++t) {
            std::array<double, 3> middle{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    middle[j] += vertex(mesh.triangles[3 * t + i])[j] / 3.0;
            if (overTheBox(middle))
                middles = std::max(middles, offTheSheet(c, middle));
        }
        double farthest = 0.0;
        int barest = -1;
        for (int k = 0; k < s.count(); ++k)
            if (const double d = tolvane::test_support::fromEveryTriangle(cloudPoint(s, k), mesh); d > farthest)
                farthest = d, barest = k;
        EXPECT_LE(vertices, allowedOff) << mesh.vertexCount() << " vertices, the farthest off the sheet";
        EXPECT_LE(middles, allowedOff) << mesh.triangleCount() << " triangles, the farthest middle off the sheet";
        EXPECT_LE(farthest, bare) << "cloud point " << barest << " of " << s.count() << " lies that far from every triangle, covered in plan by "
            << (barest < 0 ? 0 : coveringInPlan(cloudPoint(s, barest), mesh)) << " of them";
    }
}

std::string caseName(const testing::TestParamInfo<SmallCase>& drawn) { return drawn.param.name; }

Plan square() { return {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}; }

Plan pentagon()
{
    Plan plan;
    for (int k = 0; k < 5; ++k)
        plan.push_back({0.6 * std::cos(2 * std::numbers::pi * k / 5), 0.6 * std::sin(2 * std::numbers::pi * k / 5)});
    return plan;
}

// An n x n grid over [-0.5, 0.5]², its middle left out if asked (eight points of the 3 x 3).
Plan grid(int n, bool withoutMiddle = false)
{
    Plan plan;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            if (!(withoutMiddle && 2 * i == n - 1 && 2 * j == n - 1))
                plan.push_back({-0.5 + static_cast<double>(i) / (n - 1), -0.5 + static_cast<double>(j) / (n - 1)});
    return plan;
}

// Below eight others a fit point is held to 1e-2 of the box diagonal, and rays from the centre,
// which graze an open sheet, are refused there. At nine points the eighth nearest is the far side
// of the cloud, no neighbourhood: half its distance let rays from the centre leave a point 1.31
// from every triangle on the tilted plane (0.0314 allowed), so it is held to 1e-2 as well.
INSTANTIATE_TEST_SUITE_P(
    FourToNinePoints, FillHunt47SmallClouds,
    testing::Values(SmallCase{"SquareOfAPlane", square()},
                    SmallCase{"PentagonTilted", pentagon(), 0.8, -0.5},
                    SmallCase{"EightOfAGentleBowl", grid(3, true), 0.0, 0.0, 0.1},
                    SmallCase{"NineOfAGentleBowl", grid(3), 0.0, 0.0, 0.1},
                    SmallCase{"NineTilted", grid(3), 1.5, 0.7},
                    SmallCase{"PentagonSmallFarOut", pentagon(), 0.5, 0.3, 0.0, 1e-4, 0.1},
                    SmallCase{"EightLargeFarOut", grid(3, true), 0.5, 0.3, 0.1, 1e5, 1e8},
                    SmallCase{"NineLargeFarOut", grid(3), 0.5, 0.3, 0.0, 1e5, 1e8}),
    caseName);

// Copies of a neighbour are one place as the point's own are: counted apart, a pentagon given three
// times reached eight others and rays from the centre handed it out with a point 0.379 from every
// triangle (0.0189 allowed). Copies 1e-9 of the size apart are one place too: counted apart they
// filled the 5 x 5 corner's eight, which let its mesh leave the corner 0.0204 off (0.0170).
// Copies of the point itself are one place for its normal too: counted apart, the four copies of
// a point given four times (more often by other arithmetic) fixed the plane its neighbours are
// judged against from themselves alone, at random, and left out every neighbour; the normals came
// out across the sheet and nine points of a plane were meshed 0.021 off it by rays along z and by
// marching cubes, the 5 x 5 grid by marching cubes 0.235 off (2e-3 allowed). The mesh check
// passed them: it measures the mesh against the implicit surface, which those normals had bent.
INSTANTIATE_TEST_SUITE_P(
    PointsGivenOverAndOver, FillHunt47SmallClouds,
    testing::Values(SmallCase{"SquareTwice", square(), 0.3, 0.2, 0.0, 1.0, 0.0, 2},
                    SmallCase{"PentagonThrice", pentagon(), 0.0, 0.0, 0.1, 1.0, 0.0, 3},
                    SmallCase{"EverySecondOfNineThrice", grid(3), 0.0, 0.0, 0.1, 1.0, 0.0, 3, 2},
                    SmallCase{"EightThriceByOtherArithmeticFarOut", grid(3, true), 0.5, 0.3, 0.0, 1e5, 1e8, 3, 1,
                              Copying::OtherArithmetic},
                    SmallCase{"FiveByFiveThriceByOtherArithmetic", grid(5), 0.3, 0.2, 0.1, 1.0, 0.1, 3, 1,
                              Copying::OtherArithmetic},
                    SmallCase{"NineThriceANanoApart", grid(3), 0.3, 0.2, 0.0, 1.0, 0.0, 3, 1, Copying::Apart, 1e-9},
                    SmallCase{"FiveByFiveThriceANanoApart", grid(5), 0.0, 0.0, 0.1, 1.0, 0.0, 3, 1, Copying::Apart, 1e-9},
                    SmallCase{"FiveByFiveThriceNoisy", grid(5), 0.3, 0.2, 0.1, 1.0, 0.0, 3, 1, Copying::Noisy, 1e-4},
                    SmallCase{"PentagonFourTimesNoisy", pentagon(), 0.3, 0.2, 0.0, 1.0, 0.0, 4, 1, Copying::Noisy, 1e-4},
                    SmallCase{"NineFourTimes", grid(3), 0.3, 0.2, 0.0, 1.0, 0.0, 4},
                    SmallCase{"FiveByFiveFourTimes", grid(5), 0.3, 0.2, 0.0, 1.0, 0.0, 4},
                    SmallCase{"NineFourTimesByOtherArithmeticFarOut", grid(3), 0.3, 0.2, 0.0, 1e5, 1e8, 4, 1,
                              Copying::OtherArithmetic},
                    SmallCase{"FiveByFiveFiveTimesByOtherArithmetic", grid(5), 0.3, 0.2, 0.0, 1.0, 0.0, 5, 1,
                              Copying::OtherArithmetic},
                    SmallCase{"SquareSixTimes", square(), 0.3, 0.2, 0.0, 1.0, 0.0, 6}),
    caseName);

// A point 0.3 off a 5 x 5 grid of a plane (spacing 0.25) among points given three times: the
// copies, counted once, leave its neighbours sixteen places that do not support it, so it is
// refused, a point named being one of its raised copies, or meshed through truly.
struct OutlierCase {
    const char* name;
    int outlierCopies = 3;
    Copying copying = Copying::Exact;
    double apart = 0.0;
};

void PrintTo(const OutlierCase& c, std::ostream* os) { *os << c.name; }

class FillHunt47OutlierAmongCopies : public tolvane_test::RegistryTest, public testing::WithParamInterface<OutlierCase> {};

TEST_P(FillHunt47OutlierAmongCopies, IsRefusedByNameOrMeshedThrough)
{
    const OutlierCase& o = GetParam();
    constexpr int kOutlier = 7;  // an inner point of the second row
    SmallCase c{"", grid(5), 0.3, 0.2, 0.0, 1.0, 0.0, 3, 1, o.copying, o.apart};
    HrbfSheet s = smallCloud(c);
    // The outlier's copies are the three points drawn from its plan point; all but o.outlierCopies
    // of them are put back on the plane.
    for (int copy = 0; copy < 3; ++copy)
        s.points[3 * (3 * kOutlier + copy) + 2] += copy < o.outlierCopies ? 0.3 : 0.0;
    const double outlierZ = s.points[3 * (3 * kOutlier) + 2];
    for (const int method : {1, 2}) {
        SCOPED_TRACE("method " + std::to_string(method));
        const HrbfMesh mesh = tolvane::test_support::meshSampled(s, method);
        if (!mesh.made) {
            const std::string& reason = mesh.error;
            EXPECT_TRUE(tolvane::test_support::namesAFigure(reason)) << reason;
            if (reason.find("Fit point ") == std::string::npos)
                continue;
            const int named = static_cast<int>(tolvane::test_support::figureAfter(reason, "Fit point "));
            ASSERT_TRUE(named >= 0 && named < s.count()) << reason;
            EXPECT_EQ(named / 3, kOutlier) << reason;
            EXPECT_NEAR(s.points[3 * named + 2], outlierZ, 1e-9) << "the point named is not raised: " << reason;
            continue;
        }
        const double bare = 1e-2 * tolvane::test_support::widenedDiagonal(s);
        for (int k = 0; k < s.count(); ++k)
            EXPECT_LE(tolvane::test_support::fromEveryTriangle(cloudPoint(s, k), mesh), bare) << "cloud point " << k;
    }
}

// Copies 1e-9 apart are distinct places to the rounding: the raised point's own copies are then
// among its neighbours and it is not found out, and rays along z refuse the mesh for a triangle's
// middle off the implicit surface instead, while marching cubes mesh through it.
std::string outlierName(const testing::TestParamInfo<OutlierCase>& drawn) { return drawn.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Outliers, FillHunt47OutlierAmongCopies,
    testing::Values(OutlierCase{"GivenThriceLikeTheRest"}, OutlierCase{"GivenOnceAmongCopiesOnThePlane", 1},
                    OutlierCase{"CopiesANanoApart", 3, Copying::Apart, 1e-9},
                    OutlierCase{"CopiesByOtherArithmetic", 3, Copying::OtherArithmetic}),
    outlierName);

}  // namespace
