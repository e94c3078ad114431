// Curves beside a straight line whose neighbours' tangent planes nearly meet at a point: true
// cones whose rims are conics or circles, square to the rulings or not, drawn 1:7 to 1:15 with
// one ruling (z = c y² / x), with rulings among conics and with split rims; and sheets that are no
// cone though a line lies among the curves (z = x y² beside its fold, z = y² / x with bumps, a
// hyperbolic paraboloid's and Plücker's lines, a helix's tangents, a cylinder, whose apex is
// at infinity). Every curve lies on its sheet, a G1 surface through them all, so each must be made
// and is judged over every cell against the sheet's closed form, its faces and the area drawn, at
// 1e-4, 1 and 1e5 far out.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <functional>
#include <limits>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using tolvane_test::GridCase;
using tolvane_test::GridPlace;
using tolvane_test::generalCone;
using tolvane_test::heightSurface;
using tolvane_test::hyperbolicParaboloid;
using tolvane_test::spanned;
using tolvane_test::scaledCone;
using tolvane_test::squaredFold;

// The cone z = y² / x over (x, m): (x, m x, m² x), its rows the rulings y = m x, its crossing
// curves the parabolas at each x.
CarriedSurface coneOverRulings()
{
    const CarriedSurface cone = scaledCone(1.0);
    return {"z = y² / x over its rulings",
            [](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y() * q.x(), q.y() * q.y() * q.x()); },
            cone.implicit, cone.gradient};
}

// z = y² / x + 1e-3 sin 8x sin 8y: along y = 0 still straight, but its normal turns along it, no cone.
CarriedSurface tiltedBumpCone()
{
    return heightSurface(
        "z = y² / x + 1e-3 sin 8x sin 8y",
        [](double x, double y) { return y * y / x + 1e-3 * std::sin(8 * x) * std::sin(8 * y); },
        [](double x, double y) {
            return Eigen::Vector2d(-y * y / (x * x) + 8e-3 * std::cos(8 * x) * std::sin(8 * y),
                                   2 * y / x + 8e-3 * std::sin(8 * x) * std::cos(8 * y));
        });
}

// z = y² (1 / x + 0.1 sin 6x): along y = 0 straight with its normal keeping, the curvature across
// 2 / x bumped by 0.2 sin 6x, so the ruling's ends place an apex the sheet has not.
CarriedSurface bentBumpCone()
{
    return heightSurface(
        "z = y² (1 / x + 0.1 sin 6x)", [](double x, double y) { return y * y * (1 / x + 0.1 * std::sin(6 * x)); },
        [](double x, double y) {
            return Eigen::Vector2d(y * y * (-1 / (x * x) + 0.6 * std::cos(6 * x)), 2 * y * (1 / x + 0.1 * std::sin(6 * x)));
        });
}

// z = (1.1 − x) y²: along y = 0 flat, the curvature across falling from 2 at x = 0.1 to 0.2 at
// x = 1, as a cone's with its apex at the origin does, though it falls linearly and the sheet is
// none; its tangent planes at the nodes of y = ±0.03 pass that apex within 7.8e-3 (sine).
CarriedSurface fallingFold()
{
    return heightSurface(
        "z = (1.1 − x) y²", [](double x, double y) { return (1.1 - x) * y * y; },
        [](double x, double y) { return Eigen::Vector2d(-y * y, 2 * (1.1 - x) * y); });
}

// The cone x² + y² = z² over (u, w): the ruling at longitude u cut by the planes z − a x = w, so
// its rims are ellipses slanted to the rulings.
CarriedSurface slantedRimsCone(double a)
{
    return {"cone x² + y² = z² cut by z − a x = w",
            [a](const Eigen::Vector2d& q) {
                const double t = q.y() / (1 - a * std::cos(q.x()));
                return Eigen::Vector3d(t * std::cos(q.x()), t * std::sin(q.x()), t);
            },
            [](const Eigen::Vector3d& p) { return (std::hypot(p.x(), p.y()) - p.z()) / std::sqrt(2.0); },
            [](const Eigen::Vector3d& p) {
                const double rho = std::hypot(p.x(), p.y());
                return (Eigen::Vector3d(p.x() / rho, p.y() / rho, -1) / std::sqrt(2.0)).eval();
            }};
}

// The sheet drawn over other parameters, `to_own` taking them to its own.
CarriedSurface redrawnOver(const CarriedSurface& sheet, const char* over,
                           const std::function<Eigen::Vector2d(const Eigen::Vector2d&)>& to_own)
{
    const auto point = sheet.point;
    return {sheet.name + over, [point, to_own](const Eigen::Vector2d& q) { return point(to_own(q)); }, sheet.implicit,
            sheet.gradient};
}

// The saddle z = 0.8 x y over (x, s), y = s (0.5 + x): its rows curved but for s = 0, its rulings
// y = 0 among them.
CarriedSurface saddleBentRows()
{
    return redrawnOver(hyperbolicParaboloid(), " over y = s (0.5 + x)",
                       [](const Eigen::Vector2d& q) { return Eigen::Vector2d(q.x(), q.y() * (0.5 + q.x())); });
}

// Plücker's conoid over (r, s), θ = 0.75 + s (0.5 + r): its rows curved but for its ruling at θ = 0.75.
CarriedSurface conoidBentRows()
{
    return redrawnOver(ts::plueckerConoid(0.4), " over θ = 0.75 + s (0.5 + r)", [](const Eigen::Vector2d& q) {
        return Eigen::Vector2d(0.75 + q.y() * (0.5 + q.x()), q.x());
    });
}

// The sheet measured by brute force, not by its implicit form: the nearest of 32 × 32 parameters
// over `window` (low u, low v, high u, high v, widened by a fifth each way), then Gauss–Newton on
// the foot with partials by central differences; the signed distance along the foot's normal,
// and the normal there. It confirms what the implicit forms read near the apex or the axis,
// where a first-order reading of them is least sure.
CarriedSurface measuredByFoot(const CarriedSurface& sheet, const Eigen::Vector4d& window)
{
    const auto point = sheet.point;
    const Eigen::Vector2d span = window.tail<2>() - window.head<2>();
    const Eigen::Vector2d low = window.head<2>() - 0.2 * span, high = window.tail<2>() + 0.2 * span;
    const auto partials = [point, span](const Eigen::Vector2d& q) {
        Eigen::Matrix<double, 3, 2> j;
        for (int k = 0; k < 2; ++k) {
            Eigen::Vector2d h = Eigen::Vector2d::Zero();
            h[k] = 1e-6 * span[k];
            j.col(k) = (point(q + h) - point(q - h)) / (2 * h[k]);
        }
        return j;
    };
    const auto foot = [=](const Eigen::Vector3d& p) {
        Eigen::Vector2d best = low;
        double nearest = std::numeric_limits<double>::infinity();
        constexpr int kCoarse = 32;
        for (int i = 0; i <= kCoarse; ++i)
            for (int k = 0; k <= kCoarse; ++k) {
                const Eigen::Vector2d q = low + (high - low).cwiseProduct(Eigen::Vector2d(i, k)) / kCoarse;
                if (const double d = (point(q) - p).squaredNorm(); d < nearest) {
                    nearest = d;
                    best = q;
                }
            }
        for (int step = 0; step < 30; ++step) {
            const Eigen::Matrix<double, 3, 2> j = partials(best);
            best -= (j.transpose() * j).ldlt().solve(j.transpose() * (point(best) - p));
            best = best.cwiseMax(low).cwiseMin(high);
        }
        return best;
    };
    const auto normal = [partials](const Eigen::Vector2d& q) {
        const Eigen::Matrix<double, 3, 2> j = partials(q);
        return j.col(0).cross(j.col(1)).normalized().eval();
    };
    return {sheet.name + " by its nearest point", point,
            [=](const Eigen::Vector3d& p) {
                const Eigen::Vector2d q = foot(p);
                return (p - point(q)).dot(normal(q));
            },
            [=](const Eigen::Vector3d& p) { return normal(foot(p)); }};
}

// The tangents of the helix (cos t, sin t, 0.5 t) over (s, τ): h(t) + s h'(t) at t = τ (0.5 + s),
// its rows curved but for the ruling τ = 0, along which the curvature across falls as 1 / s as a
// cone's does towards the edge of regression; no cone, its tangent planes the helix's osculating
// planes. Measured by its nearest point over s in [0.3, 1.2] and τ in ±0.2.
CarriedSurface helixTangentsBentRows()
{
    const CarriedSurface drawn{"tangents of the helix of pitch 0.5 over t = τ (0.5 + s)",
                               [](const Eigen::Vector2d& q) {
                                   const double t = q.y() * (0.5 + q.x()), s = q.x();
                                   return Eigen::Vector3d(std::cos(t) - s * std::sin(t), std::sin(t) + s * std::cos(t),
                                                          0.5 * (t + s));
                               },
                               {},
                               {}};
    return measuredByFoot(drawn, {0.3, -0.2, 1.2, 0.2});
}

class MultiPatchHunt124Apex : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

// Made with its own faces over the area drawn, on the sheet within 3e-3 of the size and 0.08 rad
// of its normal over every cell and along the sides, no cell turned over, its seams closed.
TEST_P(MultiPatchHunt124Apex, AreMadeOnTheSheet)
{
    const GridCase& c = GetParam();
    tolvane_test::expectGridsMadeWithTheirOwnFaces(c, tolvane_test::gridPlacement(c.place, 1240001, {-0.5, 0.4, 0.7}),
                                                   1240002);
}

// The ruling y = 0 alone straight among conics, its ends 1:7 and 1:10 apart, on cones of two
// openings, their rows one curve from it.
const GridCase kLoneRuling[] = {
    {"ConeOneToSeven", [] { return scaledCone(1.0); }, {spanned({1.0 / 7, -0.1}, {1.0, 0.1}, 1, 2)}},
    {"ConeOneToTenOtherWayHugeFar", [] { return scaledCone(1.0); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 2)},
     GridPlace::HugeFar, true},
    {"FlatConeOneToTen", [] { return scaledCone(0.3); }, {spanned({0.1, -0.15}, {1.0, 0.15}, 1, 2)}},
};
INSTANTIATE_TEST_SUITE_P(LoneRuling, MultiPatchHunt124Apex, testing::ValuesIn(kLoneRuling),
                         tolvane_test::caseName<GridCase>);

// Every row a ruling, the crossing curves conics or circles, square to the rulings or slanted,
// rims split where the grid has two columns.
const GridCase kRulings[] = {
    {"ParabolicConeRulingsSplitRimsOtherWay", coneOverRulings, {spanned({0.1, -0.1}, {1.0, 0.1}, 2, 2)},
     GridPlace::Unit, true},
    {"RevolvedConeSlantedRimsHugeFar", [] { return slantedRimsCone(0.5); }, {spanned({-0.3, 0.1}, {0.3, 1.0}, 2, 1)},
     GridPlace::HugeFar},
    {"RevolvedConeCircleRimsNarrowOtherWay", [] { return ts::cone(0.8); }, {spanned({0.0, 0.1}, {0.3, 1.0}, 2, 1)},
     GridPlace::Unit, true},
    {"EllipticConeNarrow", [] { return generalCone(1.0, 0.5, 0.0); }, {spanned({0.2, 0.1}, {0.5, 1.0}, 2, 1)}},
    {"ObliqueConeNarrowTiny", [] { return generalCone(1.0, 1.0, 0.6); }, {spanned({-0.3, 0.1}, {0.0, 1.0}, 2, 1)},
     GridPlace::Tiny},
};
INSTANTIATE_TEST_SUITE_P(Rulings, MultiPatchHunt124Apex, testing::ValuesIn(kRulings), tolvane_test::caseName<GridCase>);

// No cone, though a straight line lies one curve from the curves beside it and the tangent planes
// at their ends nearly meet at a point on it (z = x y² drawn either way; the saddle's rows bent
// off its rulings), or meet at infinity (a narrow cylinder).
const GridCase kNoCone[] = {
    {"SquaredFoldNarrow", squaredFold, {spanned({0.1, -0.03}, {1.0, 0.03}, 1, 2)}},
    {"FallingFoldNarrowHugeFarOtherWay", fallingFold, {spanned({0.1, -0.03}, {1.0, 0.03}, 1, 2)}, GridPlace::HugeFar,
     true},
    {"SaddleBentRows", saddleBentRows, {spanned({0.1, -0.03}, {1.0, 0.03}, 1, 2)}},
    {"CylinderNarrowTiny", ts::unitCylinder, {spanned({0.0, 0.0}, {0.3, 1.2}, 2, 1)}, GridPlace::Tiny},
};
INSTANTIATE_TEST_SUITE_P(NoCone, MultiPatchHunt124Apex, testing::ValuesIn(kNoCone), tolvane_test::caseName<GridCase>);

// Rims running nearly along the way to the apex at their far ends (the sine y / x), their nodes
// holding the apex the ruling y = 0 places within 2e-2: z = y² / x at 1:12 (x from 1/12, y in
// ±0.07), and at 1:10 as 1 × 4 quads, the outer rows two curves from the line, which take the
// apex from the inner rows beside them. The rims' normals point along the way to the apex itself,
// the end normals blended only up to where they come nearest it: 1:12 within 1.14e-3 of the size
// and 0.0656 rad (0.0244 along the sides), four rows 4.04e-4 and 0.0319 rad (0.0152 along the
// sides). Once, pointed at the points nearest the apex along the end crossing lines (as far off
// it as the node planes pass it) and faded into the end normals blended below a sine of about
// 0.09, 1:12 stood 1.58e-3 off and 0.0805 rad (0.0579 along the sides), and the outer rows, with
// no apex, had their end normals blended, four rows 4.49e-3 off and 0.790 rad (0.30 along the sides).
const GridCase kConeRims[] = {
    {"ConeOneToTwelve", [] { return scaledCone(1.0); }, {spanned({1.0 / 12, -0.07}, {1.0, 0.07}, 1, 2)}},
    {"ConeOneToTenFourRows", [] { return scaledCone(1.0); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}},
};
INSTANTIATE_TEST_SUITE_P(ConeRims, MultiPatchHunt124Apex, testing::ValuesIn(kConeRims),
                         tolvane_test::caseName<GridCase>);

class MultiPatchHunt124GeneratedCones : public tolvane_test::RegistryTest {};

// Cones z = c y² / x, c from 0.3 to 1.5, drawn beside the ruling y = 0 as 1 × 2 or 1 × 4 quads over
// x from 1/12 to 1/7 of the way out to 1, the outer rows at y = ±h with h from 0.6 to 0.9 of the
// near end's x, at 1 or 1e5 far out, either way round: each made on the cone as
// AreMadeOnTheSheet judges it, or refused naming the figure missed.
TEST_F(MultiPatchHunt124GeneratedCones, AreMadeOnTheConeOrRefused)
{
    ts::HardInputRandom random(1240003);
    for (int k = 0; k < 8; ++k) {
        const double c = random.logUniform(0.3, 1.5);
        const double near = 1.0 / random.uniform(7.0, 12.0);
        const double h = near * random.uniform(0.6, 0.9);
        const GridCase drawn{"generated cone", [c] { return scaledCone(c); },
                             {spanned({near, -h}, {1.0, h}, 1, random.chance(0.5) ? 2 : 4)},
                             random.chance(0.5) ? GridPlace::Unit : GridPlace::HugeFar, random.chance(0.5)};
        const CarriedSurface surface = drawn.surface();
        const ts::GridFaces faces = ts::gridFaces(drawn.grids);
        const ts::HuntNetwork n =
            tolvane_test::gridNetwork(drawn, tolvane_test::gridPlacement(drawn.place, 1240001 + k, {-0.5, 0.4, 0.7}));
        SCOPED_TRACE(n.name.substr(0, 300));
        tolvane_test::expectTheirOwnFacesOrRefused(n, 1240004 + k, drawn.other_way,
                                                   [&] { return ts::cellsArea(surface, faces); });
    }
}

// Made off the sheet (bounds 3e-3 of the size, 0.08 rad): z = 3 y² / x at 1:10 (y in ±0.05)
// 8.87e-4 off, 0.0975 rad, by the nearest point 0.0959 (see kConfirmed), though along the sides
// within 0.0108 rad: the worst cells lie mid-face between the rim and the ruling at x = 0.28 to
// 0.37, where the cone turns 0.68 rad across the face's 0.05 and the curvature across runs from
// 7.5 at the rim to 16 at the ruling, the rim's ribbon there within 5e-4 rad of the cone and its
// curvature across within 1 %; given the cone's own normals and curvatures at the curves' ends
// the faces still stand 0.0734 rad off.
// Once, the rims' normals faded into their end normals blended (up to 0.25 rad off the cone at
// half their length) and pointed off the apex by the node planes' 3.8e-3, 2.76e-3 off and 0.357
// rad (0.135 along the sides); on main before that 7.44e-3 and 1.13 rad.
const GridCase kConeOff[] = {
    {"SteepConeOneToTen", [] { return scaledCone(3.0); }, {spanned({0.1, -0.05}, {1.0, 0.05}, 1, 2)}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_ConeOff, MultiPatchHunt124Apex, testing::ValuesIn(kConeOff),
                         tolvane_test::caseName<GridCase>);

// No cone, made off the sheet, each over x in [0.1, 1] and y in ±0.08 but the conoid:
// z = y² / x + 1e-3 sin 8x sin 8y 4.96e-3 off (bound 2.75e-3), 0.297 rad (0.045 along the sides),
//   on main 8.06e-3 and 0.613 rad;
// Plücker's conoid over θ in [0.6, 0.9], r in [0.1, 1] as 2 × 1 quads 0.0157 off (bound 3.16e-3),
//   0.835 rad (0.0987 along the sides), by the nearest point 0.015 and 0.823 rad (see
//   kConfirmed), alike on main; no curve there is a row beside its lines.
const GridCase kNoConeOff[] = {
    {"TiltedBumpCone", tiltedBumpCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 2)}},
    {"PlueckerConoidNarrow", [] { return ts::plueckerConoid(0.4); }, {spanned({0.6, 0.1}, {0.9, 1.0}, 2, 1)}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_NoConeOff, MultiPatchHunt124Apex, testing::ValuesIn(kNoConeOff),
                         tolvane_test::caseName<GridCase>);

// Refused where the rims' nodes nearest the apex the ruling y = 0 places pass it at sines between
// what shows a cone and what shows none, their far ends' holding it: once made, z = y² / x at 1:15
// (y in ±0.06; the sine 3.14e-2, 7.1e-3 at the far ends) 7.17e-3 of the size off and 0.737 rad off
// its normal (0.39 along the sides), and z = y² (1 / x + 0.1 sin 6x) drawn the other way (2.25e-2,
// 1.4e-4) 8.25e-3 off and 0.525 rad (0.291 along the sides), the rims' end normals blended. The
// line places the apex to 1e-13 on the cone and the node normals are the drawn curves' tangents
// crossed: the drawn rims' end tangents leave the cone.
const GridCase kApexPassed[] = {
    {"ConeOneToFifteen", [] { return scaledCone(1.0); }, {spanned({1.0 / 15, -0.06}, {1.0, 0.06}, 1, 2)}},
    {"BentBumpConeOtherWay", bentBumpCone, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 2)}, GridPlace::Unit, true},
};
class MultiPatchHunt124ApexPassed : public MultiPatchHunt124Apex {};
TEST_P(MultiPatchHunt124ApexPassed, AreRefusedNamingTheSine)
{
    const GridCase& c = GetParam();
    const ts::CarriedSurface surface = c.surface();
    const ts::GridFaces drawn = ts::gridFaces(c.grids);
    const ts::HuntNetwork n =
        tolvane_test::gridNetwork(c, tolvane_test::gridPlacement(c.place, 1240001, {-0.5, 0.4, 0.7}));
    SCOPED_TRACE(n.name.substr(0, 300));
    tolvane_test::expectRefusedPassingTheApex(n, 1240002, c.other_way, [&] { return ts::cellsArea(surface, drawn); });
}
INSTANTIATE_TEST_SUITE_P(ApexPassed, MultiPatchHunt124ApexPassed, testing::ValuesIn(kApexPassed),
                         tolvane_test::caseName<GridCase>);

// Refused, though the sheet passes through every curve; alike on main. z = y² / x at 1:10 as
// 2 × 2 quads (the ruling and the rows split at x = 0.55): faces 0 and 1 are said to meet with
// corners' tangent planes 6.99e-4 rad apart at the end of the conic x = 0.55 they share (over the
// seams' tolerance of 1e-4), "the curves there keep to no one tangent plane": untrue, every curve
// there is carried on the cone, whose plane at (x, y) holds both (1, 0, −y² / x²) and (0, 1, 2y / x).
// But the curves drawn do part so: the rim's half over x in [0.1, 0.55], drawn by degree 11
// through its Greville points, leaves the cone's tangent at x = 0.55 by 6.99e-4 rad (its slope
// read off the interpolant's closed form), the half beyond by none to that precision, so the
// refusal names a figure the drawn curves have. So too the drawn rims' end tangents leave the
// cone by 0.024 to 0.068 rad at x = 0.1, 1/12 and 1/15, and 3.4e-3 to 7.2e-3 at x = 1: the sines
// by which the rims' nodes pass the apex (see kConeOff).
// Plücker's conoid over θ = 0.75 + s (0.5 + r), r in [0.1, 1], s in ±0.1 (its rows curved beside
// its ruling θ = 0.75) drawn the other way: the patch of face 1 is said to fold at 14 of 625
// samples, the kernel's own patch; the map to (θ, r) is regular (its Jacobian −(0.5 + r)).
const GridCase kRefused[] = {
    {"ConeOneToTenSplitRims", [] { return scaledCone(1.0); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 2, 2)}},
    {"ConoidBentRowsOtherWay", conoidBentRows, {spanned({0.1, -0.1}, {1.0, 0.1}, 1, 2)}, GridPlace::Unit, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Refused, MultiPatchHunt124Apex, testing::ValuesIn(kRefused),
                         tolvane_test::caseName<GridCase>);

// Refused, though the sheet passes through every curve, where main made it: the helix's tangents
// over t = τ (0.5 + s) as 1 × 2 quads, at 1 and drawn the other way at 1e5 far out. The patch of
// face 0 is said to wrap round more than a right angle from its mean normal, its side 0 turning
// within the surface by 0.0716 rad where its development allows 0.001: untrue, each face's normal
// (the helix's binormal) keeps within 0.096 rad of its mean over 41² points. On main made, though
// 5.83e-4 and 6.07e-4 of the size off and 0.123 and 0.116 rad off its normal (bound 0.08; 2.05e-3
// along the sides). The rims' nodes pass the apex the ruling's ends place at the sines 1.9e-3 and
// 3.0e-3, nearer than the drawn cones' (3.8e-3 to 3.1e-2), so no such bound tells the two apart;
// within the tangent planes the ways to it leave the helix's tangents through the nodes by 0.025
// to 0.081 rad, where a cone's are its rulings.
const GridCase kHelixRefused[] = {
    {"HelixTangentsBentRows", helixTangentsBentRows, {spanned({0.3, -0.2}, {1.2, 0.2}, 1, 2)}},
    {"HelixTangentsBentRowsHugeFarOtherWay", helixTangentsBentRows, {spanned({0.3, -0.2}, {1.2, 0.2}, 1, 2)},
     GridPlace::HugeFar, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_HelixRefused, MultiPatchHunt124Apex, testing::ValuesIn(kHelixRefused),
                         tolvane_test::caseName<GridCase>);

// Two of the faults above measured by their nearest point (see measuredByFoot), not by the
// implicit forms: the steep cone near its apex and the conoid near its axis.
const GridCase kConfirmed[] = {
    {"SteepConeOneToTenByFoot", [] { return measuredByFoot(scaledCone(3.0), {0.1, -0.05, 1.0, 0.05}); },
     {spanned({0.1, -0.05}, {1.0, 0.05}, 1, 2)}},
    {"PlueckerConoidNarrowByFoot", [] { return measuredByFoot(ts::plueckerConoid(0.4), {0.6, 0.1, 0.9, 1.0}); },
     {spanned({0.6, 0.1}, {0.9, 1.0}, 2, 1)}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Confirmed, MultiPatchHunt124Apex, testing::ValuesIn(kConfirmed),
                         tolvane_test::caseName<GridCase>);

} // namespace
