// Sheets whose section across a bending curve is far from a circle, so that the strips must take
// the crossing curves' own bends whole: low ridges z = a sin ky + b x², lifting 0.5e-2 to 5e-2 of
// the cells' width while the curves along bend by 0.05 to 0.2 over it; a one-sided lift
// z = a y³ + b x², a step z = a tanh ky + b x², a smoothed ridge z = a (y² + ε²)^1.25 + b x², and
// ridges twisted by b x y. The same ridges along curves that bend on a tube, a sphere and a torus.
// Crossing curves that nearly rest at one end or run unevenly (1:50 to 1:200), and crossing curves
// drawn as lines and at degree 2 where the ridges are shallow. Cells 3:1 to 10:1 along and square,
// at 1e-4, 1 and 1e5, far out and drawn the other way, each judged over every cell against the
// sheet's closed form, its seams and the area drawn.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::GridCase;
using tolvane_test::GridPlace;
using ts::CarriedSurface;
using ts::HuntCurve;
using ts::HuntNetwork;

constexpr std::uint64_t kSeed = 1350001;

ts::HuntPlacement placedAt(GridPlace place) { return tolvane_test::gridPlacement(place, kSeed, {0.5, 0.6, -0.6}); }

ts::QuadGrid centred(double cx, double cy, double sx, double sy, int columns, int rows)
{
    return tolvane_test::centredGrid({cx, cy}, {sx, sy}, columns, rows);
}

// z = ridge(y) + b x², its name given whole.
std::function<CarriedSurface()> ridgeBentAlong(std::string name, std::function<double(double)> ridge,
                                               std::function<double(double)> slope, double b)
{
    return [=] {
        CarriedSurface s = tolvane_test::heightSurface(
            "", [ridge, b](double x, double y) { return ridge(y) + b * x * x; },
            [slope, b](double x, double y) { return Eigen::Vector2d(2 * b * x, slope(y)); });
        std::ostringstream text;
        text << name << " + " << b << " x²";
        s.name = text.str();
        return s;
    };
}

std::function<CarriedSurface()> sineRidges(double a, double k, double b)
{
    std::ostringstream name;
    name << "z = " << a << " sin " << k << "y";
    return ridgeBentAlong(
        name.str(), [a, k](double y) { return a * std::sin(k * y); }, [a, k](double y) { return a * k * std::cos(k * y); },
        b);
}

std::function<CarriedSurface()> cubicLift(double a, double b)
{
    std::ostringstream name;
    name << "z = " << a << " y³";
    return ridgeBentAlong(
        name.str(), [a](double y) { return a * y * y * y; }, [a](double y) { return 3 * a * y * y; }, b);
}

std::function<CarriedSurface()> tanhStep(double a, double k, double b)
{
    std::ostringstream name;
    name << "z = " << a << " tanh " << k << "y";
    return ridgeBentAlong(
        name.str(), [a, k](double y) { return a * std::tanh(k * y); },
        [a, k](double y) { return a * k / std::pow(std::cosh(k * y), 2); }, b);
}

// Near |y|^2.5, smoothed over ε.
std::function<CarriedSurface()> smoothedRidge(double a, double eps, double b)
{
    std::ostringstream name;
    name << "z = " << a << " (y² + " << eps * eps << ")^1.25";
    return ridgeBentAlong(
        name.str(), [a, eps](double y) { return a * std::pow(y * y + eps * eps, 1.25); },
        [a, eps](double y) { return 2.5 * a * y * std::pow(y * y + eps * eps, 0.25); }, b);
}

// z = a sin ky + c x y: ridges twisted along.
std::function<CarriedSurface()> twistedRidges(double a, double k, double c)
{
    return [=] {
        CarriedSurface s = tolvane_test::heightSurface(
            "", [=](double x, double y) { return a * std::sin(k * y) + c * x * y; },
            [=](double x, double y) { return Eigen::Vector2d(c * y, a * k * std::cos(k * y) + c * x); });
        std::ostringstream text;
        text << "z = " << a << " sin " << k << "y + " << c << " x y";
        s.name = text.str();
        return s;
    };
}

// Over (θ, z): radius (1 + a sin kθ)(1 + b z²) round the z axis, ridges along the axis bending out.
std::function<CarriedSurface()> corrugatedTube(double a, double k, double b)
{
    return [=] {
        const auto radius = [=](double t, double z) { return (1 + a * std::sin(k * t)) * (1 + b * z * z); };
        std::ostringstream name;
        name << "r = (1 + " << a << " sin " << k << "θ)(1 + " << b << " z²) round z";
        return CarriedSurface{name.str(),
                              [radius](const Eigen::Vector2d& q) {
                                  const double r = radius(q.x(), q.y());
                                  return Eigen::Vector3d(r * std::cos(q.x()), r * std::sin(q.x()), q.y());
                              },
                              [radius](const Eigen::Vector3d& p) {
                                  return std::hypot(p.x(), p.y()) - radius(std::atan2(p.y(), p.x()), p.z());
                              },
                              [=](const Eigen::Vector3d& p) {
                                  const double rho2 = p.x() * p.x() + p.y() * p.y(), rho = std::sqrt(rho2);
                                  const double t = std::atan2(p.y(), p.x());
                                  const double along = (1 + b * p.z() * p.z());
                                  const double dt = a * k * std::cos(k * t) * along;
                                  const double dz = (1 + a * std::sin(k * t)) * 2 * b * p.z();
                                  return Eigen::Vector3d(p.x() / rho + dt * p.y() / rho2, p.y() / rho - dt * p.x() / rho2,
                                                         -dz);
                              }};
    };
}

// Over (θ, φ): radius 1 + a sin kθ along each meridian, which bends by 1.
std::function<CarriedSurface()> ridgedSphere(double a, double k)
{
    return [=] {
        std::ostringstream name;
        name << "|p| = 1 + " << a << " sin " << k << "θ";
        return CarriedSurface{
            name.str(),
            [=](const Eigen::Vector2d& q) {
                const double r = 1 + a * std::sin(k * q.x());
                return Eigen::Vector3d(r * std::cos(q.y()) * std::cos(q.x()), r * std::cos(q.y()) * std::sin(q.x()),
                                       r * std::sin(q.y()));
            },
            [=](const Eigen::Vector3d& p) { return p.norm() - 1 - a * std::sin(k * std::atan2(p.y(), p.x())); },
            [=](const Eigen::Vector3d& p) {
                const double rho2 = p.x() * p.x() + p.y() * p.y();
                const double dt = a * k * std::cos(k * std::atan2(p.y(), p.x()));
                return Eigen::Vector3d(p.x() / p.norm() + dt * p.y() / rho2, p.y() / p.norm() - dt * p.x() / rho2,
                                       p.z() / p.norm());
            }};
    };
}

// Over (u, v): a torus round z of radius 1, its tube 0.3 + a sin kv, ridges along the circles u.
std::function<CarriedSurface()> ridgedTorus(double a, double k)
{
    return [=] {
        std::ostringstream name;
        name << "torus 1, tube 0.3 + " << a << " sin " << k << "v";
        return CarriedSurface{
            name.str(),
            [=](const Eigen::Vector2d& q) {
                const double r = 0.3 + a * std::sin(k * q.y());
                const double out = 1 + r * std::cos(q.y());
                return Eigen::Vector3d(out * std::cos(q.x()), out * std::sin(q.x()), r * std::sin(q.y()));
            },
            [=](const Eigen::Vector3d& p) {
                const double s = std::hypot(p.x(), p.y()) - 1;
                return std::hypot(s, p.z()) - 0.3 - a * std::sin(k * std::atan2(p.z(), s));
            },
            [=](const Eigen::Vector3d& p) {
                const double rho = std::hypot(p.x(), p.y()), s = rho - 1;
                const double d2 = s * s + p.z() * p.z(), d = std::sqrt(d2);
                const double dv = a * k * std::cos(k * std::atan2(p.z(), s));
                const double gs = s / d + dv * p.z() / d2, gz = p.z() / d - dv * s / d2;
                return Eigen::Vector3d(gs * p.x() / rho, gs * p.y() / rho, gz);
            }};
    };
}

// Every made result kept to the sheet within 1e-3 of the size and 2e-2 rad of its normal: how far
// a ribbon may stand off the sheet its face is held to.
class MultiPatchHunt135Ridges : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

TEST_P(MultiPatchHunt135Ridges, KeptToTheSheetAcrossTheBendingCurves)
{
    const GridCase& c = GetParam();
    tolvane_test::expectGridsKeptToTheSheet(c, placedAt(c.place), kSeed + 1, 1e-3, 2e-2);
}

INSTANTIATE_TEST_SUITE_P(
    Hunt135, MultiPatchHunt135Ridges,
    testing::Values(
        GridCase{"SineLiftHalfPercentSixToOne", sineRidges(2.5e-4, 40, 1.0), {centred(0.0, 0.02, 0.3, 0.05, 2, 3)}},
        GridCase{"SineLiftOnePercentOtherWayHuge", sineRidges(5e-4, 40, 1.0), {centred(0.0, 0.02, 0.3, 0.05, 2, 3)},
                 GridPlace::Huge, true},
        GridCase{"SineLiftTwoPercentSquareTinyFar", sineRidges(1e-3, 40, 0.5), {centred(0.0, 0.0, 0.05, 0.05, 3, 3)},
                 GridPlace::TinyFar},
        GridCase{"SineLiftFivePercentBentOneTenthTenToOne", sineRidges(2.5e-3, 40, 1.0),
                 {centred(0.0, 0.02, 0.5, 0.05, 2, 2)}},
        GridCase{"SineBentAlongTwoTenthsThreeToOne", sineRidges(1e-3, 40, 2.0), {centred(0.0, 0.0, 0.15, 0.05, 3, 2)}},
        GridCase{"CubicLiftOneSided", cubicLift(1.0, 1.0), {centred(0.0, 0.075, 0.3, 0.05, 2, 3)}},
        GridCase{"CubicLiftOneSidedOtherWayHuge", cubicLift(2.0, 0.5), {centred(0.0, 0.06, 0.2, 0.04, 2, 3)},
                 GridPlace::Huge, true},
        GridCase{"TanhStepAcross", tanhStep(2e-3, 40, 1.0), {centred(0.0, 0.0, 0.3, 0.04, 2, 2)}},
        GridCase{"TanhStepTinyFarOtherWay", tanhStep(2e-3, 40, 1.0), {centred(0.0, 0.0, 0.3, 0.04, 2, 2)},
                 GridPlace::TinyFar, true},
        GridCase{"SmoothedRidge", smoothedRidge(3.0, 0.01, 1.0), {centred(0.0, 0.0, 0.3, 0.04, 2, 2)}},
        GridCase{"TwistedRidgesLong", twistedRidges(1e-3, 40, 1.0), {centred(0.0, 0.02, 0.3, 0.05, 2, 3)}},
        GridCase{"TwistedRidgesSquareOtherWay", twistedRidges(1e-3, 40, 1.0), {centred(0.0, 0.0, 0.05, 0.05, 3, 3)},
                 GridPlace::Unit, true},
        GridCase{"TubeRidgesAlongItsAxis", corrugatedTube(3e-3, 12, 1.0), {centred(0.0, 0.0, 0.05, 0.3, 3, 2)}},
        GridCase{"TubeRidgesHugeFarOtherWay", corrugatedTube(3e-3, 12, 1.0), {centred(0.0, 0.0, 0.05, 0.3, 3, 2)},
                 GridPlace::HugeFar, true},
        GridCase{"SphereRidgesAlongMeridians", ridgedSphere(2e-3, 20), {centred(0.0, 0.2, 0.06, 0.3, 3, 2)}},
        GridCase{"SphereRidgesTinyFar", ridgedSphere(2e-3, 20), {centred(0.0, 0.2, 0.06, 0.3, 3, 2)},
                 GridPlace::TinyFar},
        GridCase{"TorusRidgesRoundIt", ridgedTorus(2e-3, 30), {centred(0.0, 0.5, 0.3, 0.05, 2, 3)}},
        GridCase{"TorusRidgesInsideHuge", ridgedTorus(2e-3, 30), {centred(0.0, 3.0, 0.3, 0.05, 2, 3)},
                 GridPlace::Huge}),
    tolvane_test::caseName<GridCase>);

// Made as though sound but off the sheet beyond the bounds, on long cells whose rows bend by 0.2
// over the cells' width (z = 2 x²) across ridges lifting 5e-2 of it; the same cells on z = x²
// (bending 0.1) keep to 8.97e-3 rad (kept above; 2.62e-2 on main, so mended by the change).
// - SineLiftFivePercentTenToOneHugeFar, 2 × 2 cells 0.5 × 0.05: the normal 2.69e-2 rad off
//   against 2e-2 (1.49e-2 along the sides), 3.94e-4 of the size off; alike on main (2.89e-2). At 1
//   2.45e-2 rad and the form across the seams jumping 5.18e-2 against 5e-2 (main 2.64e-2, 5.19e-2).
// - SineLiftFivePercentBentTwoTenthsFiveToOne, 4 × 2 cells 0.25 × 0.05: the form across the seams
//   jumps 7.4e-2 against 5e-2, the normal 1.86e-2 rad off; on main 6.44e-2 and 2.28e-2 rad.
// Confirmed by a brute-force foot on the sheet (Newton on the squared distance) and the patches'
// normals by central differences of their points: 2.70e-2 and 1.86e-2 rad off the feet's normals,
// the points 4.4e-4 and 2.5e-4 from them; the same figures whether or not a line's end twists are
// read as a ruling's where its normal turns along it by more than about it.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt135, MultiPatchHunt135Ridges,
    testing::Values(GridCase{"SineLiftFivePercentTenToOneHugeFar", sineRidges(2.5e-3, 40, 2.0),
                             {centred(0.0, 0.02, 0.5, 0.05, 2, 2)}, GridPlace::HugeFar},
                    GridCase{"SineLiftFivePercentBentTwoTenthsFiveToOne", sineRidges(2.5e-3, 40, 2.0),
                             {centred(0.0, 0.02, 0.25, 0.05, 4, 2)}}),
    tolvane_test::caseName<GridCase>);

// ---------------------------------------------------------------------------------------------
// The crossing curves drawn otherwise: run unevenly, or as lines and parabolas.

// Whether the curve runs across the ridges: further in y than in x or z of the sheet's coordinates.
bool crossing(const HuntCurve& curve)
{
    const Eigen::Vector3d chord = (curve.at(1.0) - curve.at(0.0)).cwiseAbs();
    return chord.y() > std::max(chord.x(), chord.z());
}

// s = (ε t + t²) / (1 + ε), its slowest speed `ratio` of its fastest: a curve nearly at rest at its
// start.
std::function<double(double)> restingStart(double ratio)
{
    const double eps = 2 * ratio / (1 - ratio);
    return [eps](double t) { return (eps * t + t * t) / (1 + eps); };
}

using tolvane_test::drawnAt;

// The drawn polynomial's first and second derivatives at an end, by central differences (it runs
// on past its ends).
std::pair<Eigen::Vector3d, Eigen::Vector3d> drawnJet(const HuntCurve& curve, bool at_start)
{
    const double t = at_start ? 0.0 : 1.0, h = 1e-4;
    const Eigen::Vector3d before = drawnAt(curve, t - h), at = drawnAt(curve, t), after = drawnAt(curve, t + h);
    return {(after - before) / (2 * h), (after - 2 * at + before) / (h * h)};
}

Eigen::Vector3d leavingAsDrawn(const HuntCurve& curve, bool at_start)
{
    const Eigen::Vector3d d = drawnJet(curve, at_start).first.normalized();
    return at_start ? d : Eigen::Vector3d(-d);
}

// The most the drawn crossing curves' normal curvatures part where two of them run on through a
// node, times the size of the network (the diagonal of the box round its nodes).
double crossingBendsJump(const HuntNetwork& network, const CarriedSurface& sheet)
{
    Eigen::AlignedBox3d box;
    for (const HuntCurve& curve : network.curves)
        box.extend(curve.at(0.0)).extend(curve.at(1.0));
    double most = 0.0;
    for (const HuntCurve& a : network.curves)
        for (const HuntCurve& b : network.curves) {
            if (&a == &b || !crossing(a) || !crossing(b) || a.end != b.start)
                continue;
            const Eigen::Vector3d normal = sheet.gradient(a.at(1.0)).normalized();
            const auto [a1, a2] = drawnJet(a, false);
            const auto [b1, b2] = drawnJet(b, true);
            most = std::max(most, std::abs(a2.dot(normal) / a1.squaredNorm() - b2.dot(normal) / b1.squaredNorm()));
        }
    return most * box.diagonal().norm();
}

// The figure after `named` in a refusal.
double figureAfter(const std::string& reason, const std::string& named)
{
    return std::stod(reason.substr(reason.find(named) + named.size()));
}

struct RedrawnCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    ts::QuadGrid grid;
    double slowest = 1.0;  // of the crossing curves' speeds, where they run from near rest
    int degree = 0;        // the crossing curves' degree, where drawn lower
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

class MultiPatchHunt135Redrawn : public tolvane_test::RegistryTest, public testing::WithParamInterface<RedrawnCase> {};

TEST_P(MultiPatchHunt135Redrawn, MadeOnTheSheetOrRefusedNamingAFigure)
{
    const RedrawnCase& c = GetParam();
    const CarriedSurface sheet = c.surface();
    const ts::GridFaces drawn = ts::gridFaces({c.grid});
    HuntNetwork network = ts::carriedFaces(sheet, drawn.nodes, drawn.faces, placedAt(c.place));
    const auto run = restingStart(c.slowest);
    for (HuntCurve& curve : network.curves) {
        if (!crossing(curve))
            continue;
        if (c.slowest < 1.0) {
            const auto along = curve.homogeneous;
            curve.homogeneous = [along, run](double t) { return along(run(t)); };
        }
        if (c.degree > 0)
            curve.degree = c.degree;
    }
    std::ostringstream name;
    name << network.name << ", crossing curves slowest " << c.slowest << " of their fastest, degree "
         << (c.degree > 0 ? c.degree : 11);
    network.name = name.str();
    SCOPED_TRACE(network.name.substr(0, 300));
    const tolvane_test::HuntMade m = tolvane_test::expectTheirOwnFacesOrRefused(
        network, kSeed + 2, c.other_way, [&] { return ts::cellsArea(sheet, drawn); });
    if (m.made.code == 0)
        return;
    const std::string& reason = m.made.reason;
    const double off = tolvane_test::tangentsOffOnePlane(network, leavingAsDrawn);
    const double jump = crossingBendsJump(network, sheet);
    std::printf("as drawn: tangents leave one plane by %.3g rad, crossing bends jump by %.3g of the size\n", off, jump);
    // Two corners of near right angles whose tangents leave one plane by `off` part by at most 2 off.
    if (reason.find("corners' tangent planes") != std::string::npos)
        EXPECT_TRUE(tolvane_test::namesCornerPlanesWithin(reason, 2.1 * off));
    else if (reason.find("leaves the best plane by up to ") != std::string::npos)
        EXPECT_NEAR(figureAfter(reason, "leaves the best plane by up to "), off, 0.1 * off);
    else if (reason.find("normal curvature") != std::string::npos)
        EXPECT_GT(jump, 0.02) << "refused naming a jump the drawn curves do not make";
    else
        ADD_FAILURE() << "refused naming a figure this case cannot check: " << reason;
}

// Each is refused, truly of the curves as drawn (read as the polynomials through their points):
// from rest at 1:50, 1:100 and 1:200 the crossing curves' normal curvatures part at the middle
// node by 0.40, 1.74 and 7.27 of the network's size (named 0.784, 4.9, 17.9 of its piece), on the
// tube by 2.8e-2 (named 3.47e-2); as lines and parabolas their tangents leave one plane by 2.03e-4
// and 6.06e-4 rad (corners' planes named 3.48e-4 and 1.04e-3 apart), from rest as parabolas by
// 3.34e-2 (named); the smoothed ridge's curves of degree 11 across 0.05 by 1.73e-4 (named 3.42e-4).
// Alike on main.
INSTANTIATE_TEST_SUITE_P(
    Hunt135, MultiPatchHunt135Redrawn,
    testing::Values(
        RedrawnCase{"SineCrossingFromRestOneIn50", sineRidges(1e-3, 40, 1.0), centred(0.0, 0.02, 0.3, 0.05, 2, 2), 0.02},
        RedrawnCase{"SineCrossingFromRestOneIn100Huge", sineRidges(1e-3, 40, 1.0), centred(0.0, 0.02, 0.3, 0.05, 2, 2),
                    0.01, 0, GridPlace::Huge},
        RedrawnCase{"SineCrossingFromRestOneIn200OtherWay", sineRidges(1e-3, 40, 1.0),
                    centred(0.0, 0.02, 0.3, 0.05, 2, 2), 0.005, 0, GridPlace::Unit, true},
        RedrawnCase{"TubeCrossingFromRestOneIn200", corrugatedTube(3e-3, 12, 1.0), centred(0.0, 0.0, 0.05, 0.3, 2, 2),
                    0.005},
        RedrawnCase{"SmoothedRidgeSquareAsDrawnHugeFar", smoothedRidge(3.0, 0.01, 1.0),
                    centred(0.0, 0.0, 0.05, 0.05, 3, 3), 1.0, 0, GridPlace::HugeFar},
        RedrawnCase{"ShallowSineCrossedByLines", sineRidges(1e-5, 40, 1.0), centred(0.0, 0.02, 0.3, 0.05, 2, 2), 1.0, 1},
        RedrawnCase{"ShallowSineCrossedByParabolasTinyFar", sineRidges(1e-4, 40, 1.0),
                    centred(0.0, 0.02, 0.3, 0.05, 2, 2), 1.0, 2, GridPlace::TinyFar},
        RedrawnCase{"ShallowSineCrossedByParabolasFromRestHugeFarOtherWay", sineRidges(1e-4, 40, 1.0),
                    centred(0.0, 0.02, 0.3, 0.05, 2, 2), 0.02, 2, GridPlace::HugeFar, true}),
    tolvane_test::caseName<RedrawnCase>);

} // namespace
