// Areas of creased surfaces against their closed forms: a crease between quadrature nodes must not
// cost accuracy, and an area that cannot settle is a failure with a reason. Areas of free-form nets
// at loose and tight tolerances against a cubature of the test's own, which goes span by span
// however loose the tolerance: a loose tolerance may be met on cells of many spans, but never by
// missing a feature narrower than they are.

#include "support/hard_surfaces.h"
#include "surface_test_support.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using tolvane_test::lastErrorText;

namespace {

using tolvane::test_support::HardSurface;
using tolvane::test_support::HardSurfaces;
using tolvane::test_support::TestNet;

// |Su × Sv| through the kernel's first derivatives (themselves checked against differences of
// points elsewhere); the cubature around it is what is judged.
double areaElement(int handle, double u, double v)
{
    double su[3], sv[3];
    EXPECT_EQ(get_surface_first_derivatives(handle, u, v, &su[0], &su[1], &su[2], &sv[0], &sv[1], &sv[2]), 0);
    return std::hypot(su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2], su[0] * sv[1] - su[1] * sv[0]);
}

// Six-point Gauss–Legendre on [-1, 1].
constexpr std::array<double, 6> kNodes = {-0.9324695142031521, -0.6612093864662645, -0.2386191860831969,
                                          0.2386191860831969,  0.6612093864662645,  0.9324695142031521};
constexpr std::array<double, 6> kWeights = {0.1713244923791704, 0.3607615730481386, 0.4679139345726910,
                                            0.4679139345726910, 0.3607615730481386, 0.1713244923791704};

double gauss6(int handle, double u0, double u1, double v0, double v1)
{
    const double hu = 0.5 * (u1 - u0), hv = 0.5 * (v1 - v0);
    double sum = 0.0;
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b)
            sum += kWeights[a] * kWeights[b] *
                   areaElement(handle, u0 + hu * (kNodes[a] + 1), v0 + hv * (kNodes[b] + 1));
    return sum * hu * hv;
}

// Locally adaptive: a rectangle is accepted when its four quarters agree with it to its share of
// the tolerance (by parameter area), else each quarter is refined on its own.
double localArea(int handle, double u0, double u1, double v0, double v1, double whole, double tolerance, int depth)
{
    const double um = 0.5 * (u0 + u1), vm = 0.5 * (v0 + v1);
    const double quarters[4] = {gauss6(handle, u0, um, v0, vm), gauss6(handle, um, u1, v0, vm),
                                gauss6(handle, u0, um, vm, v1), gauss6(handle, um, u1, vm, v1)};
    const double sum = quarters[0] + quarters[1] + quarters[2] + quarters[3];
    if (depth == 0 || std::abs(sum - whole) <= tolerance)
        return sum;
    const double share = 0.25 * tolerance;
    return localArea(handle, u0, um, v0, vm, quarters[0], share, depth - 1) +
           localArea(handle, um, u1, v0, vm, quarters[1], share, depth - 1) +
           localArea(handle, u0, um, vm, v1, quarters[2], share, depth - 1) +
           localArea(handle, um, u1, vm, v1, quarters[3], share, depth - 1);
}

std::vector<double> distinct(std::vector<double> knots)
{
    knots.erase(std::unique(knots.begin(), knots.end()), knots.end());
    return knots;
}

// The area of a net span by span, each to its share of the tolerance.
double referenceArea(int handle, const TestNet& net, double tolerance)
{
    const std::vector<double> us = distinct(net.uKnots), vs = distinct(net.vKnots);
    const double domain = (us.back() - us.front()) * (vs.back() - vs.front());
    double area = 0.0;
    for (std::size_t i = 0; i + 1 < us.size(); ++i)
        for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
            const double share = tolerance * (us[i + 1] - us[i]) * (vs[j + 1] - vs[j]) / domain;
            const double whole = gauss6(handle, us[i], us[i + 1], vs[j], vs[j + 1]);
            area += localArea(handle, us[i], us[i + 1], vs[j], vs[j + 1], whole, share, 8);
        }
    return area;
}

// A clamped bicubic of count × count poles at the Greville abscissae of z(x, y) over the unit square.
TestNet grevilleNet(int count, double (*z)(int i, int j, double x, double y))
{
    TestNet net;
    net.uDegree = net.vDegree = 3;
    net.uKnots = net.vKnots = tolvane_test::clampedKnots(count, 3);
    const std::vector<double> abscissae = tolvane_test::greville(net.uKnots, 3);
    for (int i = 0; i < count; ++i) {
        net.points.emplace_back();
        net.weights.emplace_back(count, 1.0);
        for (int j = 0; j < count; ++j)
            net.points.back().push_back({abscissae[i], abscissae[j], z(i, j, abscissae[i], abscissae[j])});
    }
    return net;
}

class SurfaceArea : public tolvane_test::RegistryTest {};

// The polyline or spline profile through `profile` (x, z per point, in the XZ plane) extruded
// along y by `depth` as a B-spline surface of degree `degree` × 1.
int extrudedProfile(const std::vector<std::array<double, 2>>& profile, const std::vector<double>& uKnots, int degree,
                    double depth)
{
    std::vector<double> grid;
    for (const auto& p : profile)
        for (double y : {0.0, depth})
            grid.insert(grid.end(), {p[0], y, p[1]});
    const double vKnots[] = {0, 0, 1, 1};
    return create_bspline_surface(grid.data(), static_cast<int>(profile.size()), 2, degree, 1, uKnots.data(),
                                  static_cast<int>(uKnots.size()), vKnots, 4);
}

} // namespace

TEST_F(SurfaceArea, CreasesBetweenQuadratureNodesKeepTheClosedForm)
{
    // Fold of degree 1 at u = 0.3: legs of length 1 and 2, depth 1.
    const int fold = extrudedProfile({{0, 0}, {0.6, 0.8}, {1.8, -0.8}}, {0, 0, 0.3, 1, 1}, 1, 1.0);
    // Cubic L-section: two straight legs of 3 meeting at a triple knot at 0.37, depth 3.
    const int section = extrudedProfile({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}},
                                        {0, 0, 0, 0, 0.37, 0.37, 0.37, 1, 1, 1, 1}, 3, 3.0);
    // Two frustums back to back (radii 1 → 2 → 1, slant √2 each), revolved from a creased profile.
    const double profilePoints[] = {1, 0, 0, 2, 0, 1, 1, 0, 2};
    const double profileKnots[] = {0, 0, 0.3, 1, 1};
    const int profile = create_curve_bspline(profilePoints, 3, profileKnots, 5, 1);
    const int spindle = create_surface_revolve_full(profile, 0, 0, 0, 0, 0, 1);

    struct Case {
        const char* name;
        int handle;
        double expected;
    };
    for (const Case& c : {Case{"degree-1 fold", fold, 3.0}, Case{"cubic L-section", section, 18.0},
                          Case{"revolved creased profile", spindle, 6.0 * std::sqrt(2.0) * std::numbers::pi}}) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.handle, 0);
        for (double tolerance : {1e-6, 1e-9})
            EXPECT_NEAR(get_surface_area(c.handle, tolerance), c.expected, tolerance) << tolerance;
    }
}

TEST_F(SurfaceArea, AnAreaThatCannotSettleIsAFailure)
{
    const int sphere = create_surface_sphere(0, 0, 0, 2);
    EXPECT_NEAR(get_surface_area(sphere, 1e-9), 16 * std::numbers::pi, 1e-9);
    EXPECT_EQ(get_surface_area(sphere, 1e-300), 0.0);
    EXPECT_NE(lastErrorText().find("did not settle"), std::string::npos) << lastErrorText();
}

// Loose tolerances are met on cells of many spans and tight ones on single spans; both must hold
// against the span-by-span truth. The drawn nets are small (a cell may start as the whole domain)
// with rational weights up to 5.6 or down to 0.18; the wavy Greville net has many spans, and the flat one
// with a single pole lifted hides its only feature inside one cell of the starting blocks.
TEST_F(SurfaceArea, AreaHoldsItsToleranceAgainstASpanBySpanCubature)
{
    struct Case {
        HardSurface surface;
        TestNet net;
    };
    std::vector<Case> cases;
    for (std::uint64_t seed : {9501u, 9502u, 9503u}) {
        HardSurfaces draws(seed);
        for (int k = 0; k < 6; ++k) {
            TestNet net = draws.net(k % 2 == 1);
            // Weights pulled in to 0.18–5.6, where the truth's local refinement converges (the
            // crowding of weights far from 1 has the flat rational nets' exact area of its own).
            for (auto& row : net.weights)
                for (double& w : row)
                    w = std::pow(w, 0.25);
            cases.push_back({draws.storeNet(net, "drawn net"), net});
        }
    }
    HardSurfaces store(9504);
    const TestNet wavy =
        grevilleNet(70, [](int, int, double x, double y) { return 0.1 * std::sin(6.0 * x) * std::cos(5.0 * y); });
    cases.push_back({store.storeNet(wavy, "wavy Greville net"), wavy});
    const TestNet bump = grevilleNet(100, [](int i, int j, double, double) { return i == 53 && j == 41 ? 0.05 : 0.0; });
    cases.push_back({store.storeNet(bump, "flat net with one pole lifted"), bump});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface.description);
        ASSERT_GT(c.surface.handle, 0) << lastErrorText();
        const double scale = c.surface.size * c.surface.size;
        // Far out, the rounding of the coordinates bounds what any area can be known to.
        const double known = 1e3 * std::numeric_limits<double>::epsilon() * c.surface.farthest / c.surface.size;
        const double truth = referenceArea(c.surface.handle, c.net, std::max(1e-11, 1e-2 * known) * scale);
        for (double relative : {1e-2, 1e-5, 1e-8}) {
            const double tolerance = std::max(relative, known) * scale;
            EXPECT_NEAR(get_surface_area(c.surface.handle, tolerance), truth, tolerance)
                << "tolerance " << tolerance << ": " << lastErrorText();
        }
    }
}
