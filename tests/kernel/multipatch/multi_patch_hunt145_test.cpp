// Probe (to be replaced by the judged tables).

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using tolvane_test::GridCase;
using tolvane_test::GridPlace;
using tolvane_test::heightSurface;
using tolvane_test::scaledCone;
using tolvane_test::spanned;

// The cone z = x f(y / x) over its section f, apex at the origin, its slope (f − m f', f') at m = y / x.
CarriedSurface coneOverSection(const char* name, std::function<double(double)> f, std::function<double(double)> df)
{
    return heightSurface(
        name, [f](double x, double y) { return x * f(y / x); },
        [f, df](double x, double y) {
            const double m = y / x;
            return Eigen::Vector2d(f(m) - m * df(m), df(m));
        });
}

CarriedSurface cubicSectionCone()
{
    return coneOverSection(
        "z = y² / x + 0.6 y³ / x²", [](double m) { return m * m + 0.6 * m * m * m; },
        [](double m) { return 2 * m + 1.8 * m * m; });
}

CarriedSurface shearedCone()
{
    return coneOverSection(
        "z = y² / x + 0.4 y", [](double m) { return m * m + 0.4 * m; }, [](double m) { return 2 * m + 0.4; });
}

CarriedSurface ellipticHeightCone()
{
    return coneOverSection(
        "z = √(x² + 2 y²) − x", [](double m) { return std::sqrt(1 + 2 * m * m) - 1; },
        [](double m) { return 2 * m / std::sqrt(1 + 2 * m * m); });
}

// sin²(π (x − 0.1) / 0.9): naught with its slope at x = 0.1 and x = 1, where the grids' nodes lie.
double nodeBump(double x)
{
    const double s = std::sin(std::numbers::pi * (x - 0.1) / 0.9);
    return s * s;
}
double nodeBumpSlope(double x)
{
    return std::numbers::pi / 0.9 * std::sin(2 * std::numbers::pi * (x - 0.1) / 0.9);
}

CarriedSurface bumpedFold(double a)
{
    return heightSurface(
        "z = y² (1 / x + a sin²(π (x − 0.1) / 0.9))",
        [a](double x, double y) { return y * y * (1 / x + a * nodeBump(x)); },
        [a](double x, double y) {
            return Eigen::Vector2d(y * y * (-1 / (x * x) + a * nodeBumpSlope(x)), 2 * y * (1 / x + a * nodeBump(x)));
        });
}

CarriedSurface outerBumpedCone(double b)
{
    return heightSurface(
        "z = y² / x + b y⁴ / x³ sin²(π (x − 0.1) / 0.9)",
        [b](double x, double y) { return y * y / x + b * std::pow(y, 4) / std::pow(x, 3) * nodeBump(x); },
        [b](double x, double y) {
            const double q = std::pow(y, 4) / std::pow(x, 3);
            return Eigen::Vector2d(-y * y / (x * x) + b * (-3 * q / x * nodeBump(x) + q * nodeBumpSlope(x)),
                                   2 * y / x + b * 4 * std::pow(y, 3) / std::pow(x, 3) * nodeBump(x));
        });
}

CarriedSurface twistedCone(double t)
{
    return heightSurface(
        "z = y² / x + t x y", [t](double x, double y) { return y * y / x + t * x * y; },
        [t](double x, double y) { return Eigen::Vector2d(-y * y / (x * x) + t * y, 2 * y / x + t * x); });
}

CarriedSurface cubicFold(double a)
{
    return heightSurface(
        "z = y² / x + a y³", [a](double x, double y) { return y * y / x + a * y * y * y; },
        [a](double x, double y) { return Eigen::Vector2d(-y * y / (x * x), 2 * y / x + 3 * a * y * y); });
}

// z = y² / x over (x, s) with y / x = s (1 + k (x − 0.55)²): rows touching rulings at x = 0.55.
CarriedSurface coneRowsTouchingRulings(double k)
{
    const CarriedSurface cone = scaledCone(1.0);
    return {"z = y² / x over y / x = s (1 + k (x − 0.55)²)",
            [k](const Eigen::Vector2d& q) {
                const double m = q.y() * (1 + k * (q.x() - 0.55) * (q.x() - 0.55));
                return Eigen::Vector3d(q.x(), m * q.x(), m * m * q.x());
            },
            cone.implicit, cone.gradient};
}

// z = y² / x over (x, s) with y / x = s (1 + k (x − 0.55)): rows crossing rulings at sines of about k s x.
CarriedSurface coneRowsAcrossRulings(double k)
{
    const CarriedSurface cone = scaledCone(1.0);
    return {"z = y² / x over y / x = s (1 + k (x − 0.55))",
            [k](const Eigen::Vector2d& q) {
                const double m = q.y() * (1 + k * (q.x() - 0.55));
                return Eigen::Vector3d(q.x(), m * q.x(), m * m * q.x());
            },
            cone.implicit, cone.gradient};
}

// The cone v (a cos u + shift, b sin u, 1) over (x, s), v = x and u = s / x: its rows run towards
// the apex as z = y² / x's rims do, its row s = 0 a ruling.
CarriedSurface generalConeOverSlopes(double a, double b, double shift)
{
    const CarriedSurface cone = tolvane_test::generalCone(a, b, shift);
    const auto point = cone.point;
    return {cone.name + " over u = s / v",
            [point](const Eigen::Vector2d& q) { return point(Eigen::Vector2d(q.y() / q.x(), q.x())); }, cone.implicit,
            cone.gradient};
}

class MultiPatchHunt145Probe : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

TEST_P(MultiPatchHunt145Probe, Probe)
{
    const GridCase& c = GetParam();
    const CarriedSurface surface = c.surface();
    const ts::GridFaces faces = ts::gridFaces(c.grids);
    const ts::HuntNetwork n =
        tolvane_test::gridNetwork(c, tolvane_test::gridPlacement(c.place, 1450001, {-0.5, 0.4, 0.7}));
    SCOPED_TRACE(n.name.substr(0, 300));
    tolvane_test::expectTheirOwnFacesOrRefused(n, 1450002, c.other_way, [&] { return ts::cellsArea(surface, faces); });
}

const GridCase kProbe[] = {
    {"CubicSectionConeFourRows", cubicSectionCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}},
    {"CubicSectionConeTwoRowsHugeFar", cubicSectionCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 2)}, GridPlace::HugeFar},
    {"ShearedConeFourRows", shearedCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}},
    {"ShearedConeTwoRowsOtherWay", shearedCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 2)}, GridPlace::Unit, true},
    {"EllipticHeightConeFourRows", ellipticHeightCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}},
    {"EllipticHeightConeFourRowsTiny", ellipticHeightCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}, GridPlace::Tiny},
    {"ConeSixRows", [] { return scaledCone(1.0); }, {spanned({0.1, -0.09}, {1.0, 0.09}, 1, 6)}},
    {"ConeRulingAtEdgeFourRows", [] { return scaledCone(1.0); }, {spanned({0.1, 0.0}, {1.0, 0.08}, 1, 4)}},
    {"ConeRulingAtEdgeFourRowsHugeFarOtherWay", [] { return scaledCone(1.0); }, {spanned({0.1, 0.0}, {1.0, 0.08}, 1, 4)}, GridPlace::HugeFar, true},
    {"ConeApexBeyondHalf", [] { return scaledCone(1.0); }, {spanned({0.35, -0.05}, {1.0, 0.05}, 1, 2)}},
    {"ConeApexBeyondHalfFourRows", [] { return scaledCone(1.0); }, {spanned({0.35, -0.06}, {1.0, 0.06}, 1, 4)}},
    {"ConeApexWithinHalf", [] { return scaledCone(1.0); }, {spanned({0.3, -0.05}, {1.0, 0.05}, 1, 2)}},
    {"ConeApexBeyondHalfNarrow", [] { return scaledCone(1.0); }, {spanned({0.36, -0.02}, {1.0, 0.02}, 1, 2)}},
    {"ConeRowsTouchingRulings", [] { return coneRowsTouchingRulings(1.0); }, {spanned({0.1, -0.6}, {1.0, 0.6}, 1, 2)}},
    {"ConeRowsTouchingRulingsFourRows", [] { return coneRowsTouchingRulings(2.0); }, {spanned({0.1, -0.5}, {1.0, 0.5}, 1, 4)}},
    {"ConeRowsAcrossRulings", [] { return coneRowsAcrossRulings(0.3); }, {spanned({0.1, -0.4}, {1.0, 0.4}, 1, 2)}},
    {"ConeRowsAcrossRulingsHugeFar", [] { return coneRowsAcrossRulings(0.3); }, {spanned({0.1, -0.4}, {1.0, 0.4}, 1, 4)}, GridPlace::HugeFar},
    {"EllipticConeOverSlopes", [] { return generalConeOverSlopes(1.0, 0.5, 0.0); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 2)}},
    {"ObliqueConeOverSlopesFourRows", [] { return generalConeOverSlopes(1.0, 1.0, 0.6); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}},
    {"BumpedFoldTwoRows", [] { return bumpedFold(1.0); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 2)}},
    {"BumpedFoldFourRows", [] { return bumpedFold(1.0); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}},
    {"OuterBumpedConeFourRows", [] { return outerBumpedCone(5.0); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}},
    {"OuterBumpedConeSixRowsOtherWay", [] { return outerBumpedCone(5.0); }, {spanned({0.1, -0.09}, {1.0, 0.09}, 1, 6)}, GridPlace::Unit, true},
    {"TwistedConeTwoRows", [] { return twistedCone(0.3); }, {spanned({0.1, -0.04}, {1.0, 0.04}, 1, 2)}},
    {"TwistedConeFourRows", [] { return twistedCone(0.3); }, {spanned({0.1, -0.06}, {1.0, 0.06}, 1, 4)}},
    {"CubicFoldFourRows", [] { return cubicFold(1.5); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}},
};
INSTANTIATE_TEST_SUITE_P(Probe, MultiPatchHunt145Probe, testing::ValuesIn(kProbe), tolvane_test::caseName<GridCase>);

} // namespace
