// Lengths judged by an object's own size or by the rounding of its coordinates, read at the edges
// of those rules through the C interface: models of size 0.3, 30 and 3000, at the origin and far
// out, turned; curvatures at collapsed sides of surfaces held to their closed forms; nearly
// straight and nearly planar curves; offsets and plane, cone and curve-end lengths just above and
// below the rounding of their coordinates; lofts through sections that nearly close, far out and
// tiny, held to the sections drawn.

#include "construction/small_model_placement.h"
#include "curves/bspline_curve_2d.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using small_models::fromArray;
using small_models::fromHost;
using small_models::nurbs;
using small_models::Placement;
using small_models::Vec3;
using tolvane_test::lastError;

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// A fixed turn, so that no model lies along the axes.
const Eigen::Matrix3d kTurn = Eigen::AngleAxisd(0.7, Vec3(0.3, -0.5, 0.8).normalized()).toRotationMatrix();

std::vector<Placement> placements()
{
    const Vec3 far = Vec3(0.6, -0.7, 0.4) * 1e5;
    return {{0.3, Vec3::Zero()}, {30.0, Vec3::Zero()}, {3000.0, Vec3::Zero()},
            {0.3, far},          {30.0, far},          {3000.0, 10.0 * far}};
}

std::string number(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string where(const Placement& p)
{
    return "size " + number(p.size) + (p.origin.isZero() ? " at the origin" : " far out");
}

// A turned placement: unit points turned about the unit origin, then placed.
Vec3 turned(const Placement& p, const Vec3& unit) { return p.at(kTurn * unit); }

// The matrix, row by row, that turns by kTurn about `centre`.
std::vector<double> turnAbout(const Vec3& centre)
{
    const Vec3 shift = centre - kTurn * centre;
    std::vector<double> m(16, 0.0);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m[4 * r + c] = kTurn(r, c);
        m[4 * r + 3] = shift[r];
    }
    m[15] = 1.0;
    return m;
}

// ---------------------------------------------------------------------------------------------
// Principal curvatures at collapsed sides, against the closed form at the point read.

struct PoleModel {
    std::string name;
    // The surface's handle at a placement.
    std::function<int(const Placement&)> make;
    // |k1|, |k2| in increasing order at a unit point (placement undone).
    std::function<std::pair<double, double>(const Vec3&)> truth;
};

// On the ellipsoid of revolution x² + y² over a² plus z² over c² = 1, at height z, from the
// ellipse's angle θ (cos θ = r / a, sin θ = z / c): meridian a c / (a² sin² θ + c² cos² θ)^1.5,
// parallel c / (a (a² sin² θ + c² cos² θ)^0.5).
std::pair<double, double> ellipsoidCurvatures(double a, double c, const Vec3& q)
{
    const double cosine = std::hypot(q.x(), q.y()) / a;
    const double sine = q.z() / c;
    const double w = a * a * sine * sine + c * c * cosine * cosine;
    const double meridian = a * c / std::pow(w, 1.5);
    const double parallel = c / (a * std::sqrt(w));
    return {std::min(meridian, parallel), std::max(meridian, parallel)};
}

// The exact quarter ellipse from (a, 0, 0) to (0, 0, c), an affine image of a rational quarter
// circle.
int quarterEllipse(const Placement& p, double a, double c)
{
    const double w = std::sqrt(0.5);
    return nurbs(p, {{a, 0, 0}, {a, 0, c}, {0, 0, c}}, {1, w, 1}, {0, 0, 0, 1, 1, 1}, 2);
}

int revolvedEllipse(const Placement& p, double a, double c)
{
    const int profile = quarterEllipse(p, a, c);
    const Vec3 o = p.origin;
    return profile > 0 ? create_surface_revolve_full(profile, o.x(), o.y(), o.z(), 0, 0, 1) : profile;
}

// The paraboloid z = x² + y² over the triangle-like patch (v, v (2u - 1), v² (1 + (2u - 1)²)),
// whose side v = 0 collapses into the vertex: a biquadratic Bezier net.
int paraboloidPatch(const Placement& p)
{
    const double xv[3] = {0, 0.5, 1}, yu[3] = {-1, 0, 1}, zu[3] = {2, 0, 2}, zv[3] = {0, 0, 1};
    std::vector<double> net;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Vec3 w = p.at(xv[j], yu[i] * xv[j], zu[i] * zv[j]);
            net.insert(net.end(), {w.x(), w.y(), w.z()});
        }
    return create_surface_bezier(net.data(), 3, 3);
}

std::pair<double, double> paraboloidCurvatures(const Vec3& q)
{
    const double grow = 1.0 + 4.0 * (q.x() * q.x() + q.y() * q.y());
    return {2.0 / std::pow(grow, 1.5), 2.0 / std::sqrt(grow)};
}

// Models of constant curvature, or whose curvature changes slowly across the pole.
std::vector<PoleModel> poleModels()
{
    return {
        {"TurnedRationalSphere",
         [](const Placement& p) {
             const Vec3 c = p.at(0.3, 0.2, 0.1);
             const int s = create_sphere_nurbs_surface_default(0.8 * p.size, c.x(), c.y(), c.z());
             return s > 0 ? transform_surface(s, turnAbout(c).data()) : s;
         },
         [](const Vec3&) { return std::pair{1.0 / 0.8, 1.0 / 0.8}; }},
        {"FlatEllipsoidOfRevolution", [](const Placement& p) { return revolvedEllipse(p, 1.2, 0.3); },
         [](const Vec3& q) { return ellipsoidCurvatures(1.2, 0.3, q); }},
    };
}

// Curvature that changes across the pole as k0 + b r², even in the distance from the pole: the
// limit read from inside must carry the square term away, or it misses by a multiple of b h² the
// same at every size and placement (2 k(h) - k(2h) gave 3.055570, 3.055599 against 3.055556 on
// the ellipsoid a 0.6, c 1.1, and 2.000016, 2.000048 against 2, 2 at the paraboloid's vertex).
std::vector<PoleModel> driftingPoleModels()
{
    return {
        {"EllipsoidOfRevolution", [](const Placement& p) { return revolvedEllipse(p, 0.6, 1.1); },
         [](const Vec3& q) { return ellipsoidCurvatures(0.6, 1.1, q); }},
        {"TurnedEllipsoidOfRevolution",
         [](const Placement& p) {
             const int s = revolvedEllipse(p, 0.6, 1.1);
             return s > 0 ? transform_surface(s, turnAbout(p.origin).data()) : s;
         },
         [](const Vec3& q) { return ellipsoidCurvatures(0.6, 1.1, kTurn.transpose() * q); }},
        {"ParaboloidTrianglePatch", paraboloidPatch, paraboloidCurvatures},
    };
}

void PrintTo(const PoleModel& model, std::ostream* out) { *out << model.name; }

class PoleCurvaturesHunt22 : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<PoleModel> {
protected:
    void expectClosedFormOnEverySide() const;
};

class DriftingPoleCurvaturesHunt22 : public PoleCurvaturesHunt22 {};

// Every side's middle and its corners, where one side may be a pole, and a point inside.
const std::vector<std::pair<double, double>> kSideFractions = {{0.0, 0.0}, {0.5, 0.0}, {1.0, 0.0}, {0.0, 0.5},
                                                               {1.0, 0.5}, {0.0, 1.0}, {0.5, 1.0}, {1.0, 1.0},
                                                               {0.4, 0.6}};

void PoleCurvaturesHunt22::expectClosedFormOnEverySide() const
{
    for (const Placement& p : placements()) {
        resetRegistries();
        const int s = GetParam().make(p);
        ASSERT_GT(s, 0) << where(p) << ": " << lastError();
        const orn::geometry::Surface* stored = storedSurface(s);
        ASSERT_NE(stored, nullptr);
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        ASSERT_EQ(get_surface_parameter_domain(s, &u0, &u1, &v0, &v1), 0) << lastError();
        double worst = 0;
        std::string worstAt;
        for (const auto& [fu, fv] : kSideFractions) {
            const double u = u0 + fu * (u1 - u0), v = v0 + fv * (v1 - v0);
            const Vec3 q = (fromHost(evaluate_surface_at_parameter(s, u, v)) - p.origin) / p.size;
            const auto [k1, k2] = stored->getPrincipalCurvatures(u, v);
            const double low = std::min(std::abs(k1), std::abs(k2)) * p.size;
            const double high = std::max(std::abs(k1), std::abs(k2)) * p.size;
            const auto [trueLow, trueHigh] = GetParam().truth(q);
            const double error = std::max(std::abs(low - trueLow), std::abs(high - trueHigh)) / trueHigh;
            if (error > worst) {
                worst = error;
                worstAt = "(" + number(fu) + ", " + number(fv) + "): " + number(low) + ", " +
                          number(high) + " against " + number(trueLow) + ", " + number(trueHigh);
            }
        }
        // Read from inside the collapsed side, the limit carries an error of the step's square.
        EXPECT_LT(worst, 1e-5) << where(p) << " at " << worstAt;
    }
}

TEST_P(PoleCurvaturesHunt22, HoldToTheClosedFormOnEverySide) { expectClosedFormOnEverySide(); }

TEST_P(DriftingPoleCurvaturesHunt22, HoldToTheClosedFormOnEverySide) { expectClosedFormOnEverySide(); }

std::string modelName(const ::testing::TestParamInfo<PoleModel>& model) { return model.param.name; }

INSTANTIATE_TEST_SUITE_P(Models, PoleCurvaturesHunt22, ::testing::ValuesIn(poleModels()), modelName);
INSTANTIATE_TEST_SUITE_P(Models, DriftingPoleCurvaturesHunt22, ::testing::ValuesIn(driftingPoleModels()), modelName);

// At a cone's apex the curvature across the generators, cos α over the distance from the axis,
// grows without bound: no finite figure is right there, and none may be given (an extrapolation
// from inside gave -2683.28 times the size).
class ConeApexHunt22 : public tolvane_test::RegistryTest {};

TEST_F(ConeApexHunt22, HasNoFiniteCurvature)
{
    for (const Placement& p : placements()) {
        resetRegistries();
        const Vec3 apex = p.at(0.1, -0.2, 0.3), axis = kTurn * Vec3::UnitZ();
        const int s = create_surface_cone(apex.x(), apex.y(), apex.z(), axis.x(), axis.y(), axis.z(), 0.5 * p.size,
                                          p.size);
        ASSERT_GT(s, 0) << lastError();
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        ASSERT_EQ(get_surface_parameter_domain(s, &u0, &u1, &v0, &v1), 0);
        for (const double v : {v0, v1}) {
            const double u = u0 + 0.3 * (u1 - u0);
            if ((fromHost(evaluate_surface_at_parameter(s, u, v)) - apex).norm() > 1e-9 * p.size)
                continue;
            const auto [k1, k2] = storedSurface(s)->getPrincipalCurvatures(u, v);
            const double largest = std::max(std::abs(k1), std::abs(k2)) * p.size;
            // Below what it reaches a millionth of the cone's height from the apex.
            const double nearApex = (1.0 / std::sqrt(1.25)) / (0.5 * 1e-6);
            EXPECT_FALSE(std::isfinite(largest) && largest < nearApex) << where(p) << ": " << largest;
        }
    }
}

class SmallModelsHunt22 : public tolvane_test::RegistryTest {
protected:
    void expectStraightExtensionsAlongTheEnd(const std::vector<double>& gaps);
};

// ---------------------------------------------------------------------------------------------
// Nearly straight curves: a quadratic Bezier (0, 0), (L/2, h), (L, 0) in a turned plane bends at
// its middle by exactly 4 h / L², its outward normal the side of h; a bend its coordinates
// resolve is kept, and signed alike whatever its size, since the curve lies in one plane.

TEST_F(SmallModelsHunt22, NearlyStraightCurvesKeepEveryBendTheirCoordinatesHold)
{
    for (const Placement& p : placements())
        for (const double share : {1e-6, 1e-9, 1e-12})
            for (const double side : {1.0, -1.0}) {
                resetRegistries();
                const double h = side * share;
                std::vector<double> flat;
                for (const Vec3& q : {Vec3(0, 0, 0), Vec3(0.5, h, 0), Vec3(1, 0, 0)}) {
                    const Vec3 w = turned(p, q);
                    flat.insert(flat.end(), {w.x(), w.y(), w.z()});
                }
                const int c = create_curve_bezier(flat.data(), 3);
                ASSERT_GT(c, 0) << lastError();
                double t0 = 0, t1 = 0;
                ASSERT_EQ(get_curve_parameter_range(c, &t0, &t1), 1);
                double position[3], tangent[3], normal[3], curvature = 0;
                ASSERT_EQ(evaluate_curve_curvature(c, 0.5 * (t0 + t1), position, tangent, normal, &curvature), 1)
                    << lastError();
                // What the stored middle control point still holds of h after rounding.
                const double held = (fromArray(&flat[3]) - 0.5 * (fromArray(&flat[0]) + fromArray(&flat[6])))
                                        .dot(kTurn * Vec3::UnitY()) /
                                    p.size;
                const double farthest = p.origin.cwiseAbs().maxCoeff() + 1.5 * p.size;
                const double rounding = 64.0 * kEpsilon * farthest / p.size;
                const std::string label = where(p) + ", bend " + number(h);
                if (std::abs(held) / 2 <= 0.2 * rounding) {
                    EXPECT_EQ(curvature, 0.0) << label;
                    continue;
                }
                if (std::abs(held) < 1e3 * rounding)
                    continue; // between: the stored bend is known only to a few of its own size
                // Planar, turning clockwise about the plane normal toward +z for h > 0.
                const Vec3 planeNormal = kTurn * Vec3::UnitZ();
                const double sign = planeNormal.z() > 0 ? 1.0 : -1.0;
                EXPECT_NEAR(curvature * p.size, sign * 4.0 * held, 1e-6 * 4.0 * std::abs(held)) << label;
                // The plane the stored points span is known to their rounding over the bend.
                EXPECT_LT((fromArray(normal) - side * (kTurn * Vec3::UnitY())).norm(), 1e-9 + 10 * rounding / std::abs(held))
                    << label;
            }
}

// A planar arc-like cubic lifted out of its plane at one control point by a share of its size:
// curvature is signed while the lift is within 1e-9 of its size or rounding of its coordinates,
// and unsigned beyond.
TEST_F(SmallModelsHunt22, NearlyPlanarCurvesAreSignedOnlyWithinTheirPlaneTolerance)
{
    for (const Placement& p : placements())
        for (const double lift : {0.0, 1e-11, 1e-7}) {
            resetRegistries();
            std::vector<double> flat;
            for (const Vec3& q : {Vec3(0, 0, 0), Vec3(0.3, 0.6, 0), Vec3(0.8, 0.7, lift), Vec3(1, 0.2, 0)}) {
                const Vec3 w = turned(p, q);
                flat.insert(flat.end(), {w.x(), w.y(), w.z()});
            }
            const int c = create_curve_bezier(flat.data(), 4);
            ASSERT_GT(c, 0) << lastError();
            double position[3], tangent[3], normal[3], curvature = 0;
            ASSERT_EQ(evaluate_curve_curvature(c, 0.5, position, tangent, normal, &curvature), 1) << lastError();
            const double farthest = p.origin.cwiseAbs().maxCoeff() + 1.5 * p.size;
            const bool planar = lift * p.size <= std::max(1e-9 * p.size, 64.0 * kEpsilon * farthest) / 4;
            const bool bent = lift * p.size > 4e-9 * p.size;
            const std::string label = where(p) + ", lift " + number(lift);
            if (planar) {
                // Turning clockwise about +z in its own plane; the plane normal turned toward +z.
                const double sign = (kTurn * Vec3::UnitZ()).z() > 0 ? 1.0 : -1.0;
                EXPECT_EQ(curvature > 0 ? 1.0 : -1.0, sign) << label;
            }
            if (bent) {
                EXPECT_GT(curvature, 0.0) << label;
            }
        }
}

// ---------------------------------------------------------------------------------------------
// A cubic whose last control point sits `gap` from the one before: its end speed is 3 gap. The
// straight extension (type 0) runs on along (P3 - P2) as stored, from P3, for the length asked, as long as
// the end speed stands above the rounding of the curve's coordinates; below, it is refused.

void SmallModelsHunt22::expectStraightExtensionsAlongTheEnd(const std::vector<double>& gaps)
{
    for (const Placement& p : placements())
        for (const double gap : gaps) {
            resetRegistries();
            const std::vector<Vec3> unit = {{0, 0, 0}, {0.3, 0.7, 0.1}, {1.0, 0.9, 0.2}, {1.0 + gap, 0.9 + gap, 0.2}};
            std::vector<Vec3> turnedUnit, world;
            for (const Vec3& q : unit) {
                turnedUnit.push_back(kTurn * q);
                world.push_back(p.at(turnedUnit.back()));
            }
            const int c = nurbs(p, turnedUnit, {1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, 3);
            ASSERT_GT(c, 0) << lastError();
            const Vec3 stored = world[3] - world[2];
            const double farthest = p.origin.cwiseAbs().maxCoeff() + 2.0 * p.size;
            const double floor = 64.0 * kEpsilon * farthest;
            const std::string label = where(p) + ", gap " + number(gap);
            const int e = extend_curve(c, 0.4 * p.size, false, 0);
            if (3.0 * stored.norm() <= 0.5 * floor) {
                EXPECT_LE(e, 0) << label;
                continue;
            }
            if (3.0 * stored.norm() < 2.0 * floor)
                continue; // at the floor itself either answer is sound
            ASSERT_GT(e, 0) << label << ": " << lastError();
            double t0 = 0, t1 = 0;
            ASSERT_EQ(get_curve_parameter_range(e, &t0, &t1), 1);
            double x = 0, y = 0, z = 0;
            ASSERT_EQ(evaluate_curve_position(e, t1, &x, &y, &z), 0);
            const Vec3 end = world[3] + 0.4 * p.size * stored.normalized();
            EXPECT_LT((Vec3(x, y, z) - end).norm(), 1e-9 * p.size + 1e3 * floor)
                << label << ", off by " << (Vec3(x, y, z) - end).norm() / p.size << " of the size: end " << ((Vec3(x, y, z) - p.origin) / p.size).transpose() << " against "
                << ((end - p.origin) / p.size).transpose();
            ASSERT_EQ(evaluate_curve_position(e, t0, &x, &y, &z), 0);
            EXPECT_LT((Vec3(x, y, z) - world[0]).norm(), 1e-9 * p.size + 1e3 * floor) << label;
        }
}

TEST_F(SmallModelsHunt22, StraightExtensionsRunAlongAnOrdinaryEnd) { expectStraightExtensionsAlongTheEnd({1e-3}); }

// Ends that move by a small multiple of the floor: the direction is that of P3 - P2, which the
// coordinates hold exactly, not of the derivative, which carries rounding of the coordinates
// themselves (off by up to 4.4e-4 of the size at 0.4 of it when taken from the derivative).
TEST_F(SmallModelsHunt22, StraightExtensionsRunAlongAnEndJustAboveTheFloor)
{
    expectStraightExtensionsAlongTheEnd({1e-8, 1e-11, 1e-13});
}

// Refusals name what is missed: an end that does not move beyond rounding, and a natural
// extension whose osculating circle would wind round more times than it can be drawn in pieces.
TEST_F(SmallModelsHunt22, RefusedExtensionsNameTheirReason)
{
    for (const Placement& p : placements()) {
        resetRegistries();
        const std::vector<Vec3> still = {{0, 0, 0}, {0.3, 0.7, 0.1}, {1.0, 0.9, 0.2}, {1.0, 0.9, 0.2}};
        const int c = nurbs(p, still, {1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, 3);
        ASSERT_GT(c, 0) << lastError();
        EXPECT_LE(extend_curve(c, 0.4 * p.size, false, 0), 0) << where(p);
        EXPECT_NE(lastError().find("rounding"), std::string::npos) << where(p) << ": " << lastError();
        // A quarter circle of radius 1e-3 of the size, carried on for 1e4 sizes: some 1.6e6 turns.
        const int arc = quarterEllipse(p, 1e-3, 1e-3);
        ASSERT_GT(arc, 0) << lastError();
        EXPECT_LE(extend_curve(arc, 1e4 * p.size, false, 1), 0) << where(p);
        EXPECT_NE(lastError().find("4096 arc pieces"), std::string::npos) << where(p) << ": " << lastError();
    }
}

// ---------------------------------------------------------------------------------------------
// Offsets of a circle at distances down to a few hundred roundings of its coordinates: every
// point of the offset lies at radius R + d from the centre, in the circle's plane.

TEST_F(SmallModelsHunt22, OffsetsOfACircleNearTheRoundingOfItsCoordinatesHoldTheirRadius)
{
    for (const Placement& p : placements())
        for (const double share : {1e-3, 1e-7, 1e-10}) {
            resetRegistries();
            const Vec3 centre = p.at(0.2, -0.1, 0.3);
            const Vec3 axis = kTurn * Vec3::UnitZ();
            const int circle = create_curve_circle(centre.x(), centre.y(), centre.z(), 0.9 * p.size, axis.x(),
                                                   axis.y(), axis.z());
            ASSERT_GT(circle, 0) << lastError();
            const double d = share * p.size;
            const double farthest = p.origin.cwiseAbs().maxCoeff() + 1.5 * p.size;
            const double rounding = 64.0 * kEpsilon * farthest;
            const std::string label = where(p) + ", distance " + number(d);
            if (d <= 20 * rounding)
                continue;
            const int offset = create_offset_curve(circle, d, 1e-3 * d);
            ASSERT_GT(offset, 0) << label << ": " << lastError();
            double t0 = 0, t1 = 0;
            ASSERT_EQ(get_curve_parameter_range(offset, &t0, &t1), 1);
            double worst = 0;
            for (int k = 0; k <= 40; ++k) {
                double x = 0, y = 0, z = 0;
                ASSERT_EQ(evaluate_curve_position(offset, t0 + (t1 - t0) * k / 40.0, &x, &y, &z), 0);
                const Vec3 r = Vec3(x, y, z) - centre;
                const double radial = (r - axis * axis.dot(r)).norm();
                worst = std::max({worst, std::abs(radial - (0.9 * p.size + std::abs(d))), std::abs(axis.dot(r))});
            }
            EXPECT_LT(worst, 1e-3 * d + 10 * rounding) << label;
        }
}

// ---------------------------------------------------------------------------------------------
// Planes and cones whose lengths stand just above or below the rounding of their coordinates.

TEST_F(SmallModelsHunt22, PlanesAreMadeWhereTheirCoordinatesResolveTheirSides)
{
    for (const Placement& p : placements()) {
        const Vec3 o = p.at(0.1, 0.2, 0.3);
        const double rounding = 64.0 * kEpsilon * o.cwiseAbs().maxCoeff();
        for (const double side : {1e6 * rounding, 30.0 * rounding, 0.2 * rounding}) {
            resetRegistries();
            const Vec3 u = side * (kTurn * Vec3::UnitX()), v = side * (kTurn * Vec3(0.4, 1.0, 0.0));
            const int s = create_surface_plane(o.x(), o.y(), o.z(), u.x(), u.y(), u.z(), v.x(), v.y(), v.z());
            const std::string label = where(p) + ", side " + number(side / rounding) + " roundings";
            if (side < rounding) {
                EXPECT_LE(s, 0) << label;
                continue;
            }
            ASSERT_GT(s, 0) << label << ": " << lastError();
            // The normal of the vectors as given, which are exact whatever the plane's place.
            const Vec3 n = fromHost(get_surface_normal_at_parameter(s, 0.5, 0.5));
            EXPECT_LT(n.cross(u.cross(v).normalized()).norm(), 1e-9) << label;
            EXPECT_NEAR(n.norm(), 1.0, 1e-12) << label;
        }
    }
}

TEST_F(SmallModelsHunt22, ConesAreValidWhereTheirCoordinatesResolveRadiusAndHeight)
{
    for (const Placement& p : placements()) {
        const Vec3 apex = p.at(0.1, -0.2, 0.3);
        const double rounding = 64.0 * kEpsilon * apex.cwiseAbs().maxCoeff();
        for (const double length : {1e6 * rounding, 1e-6 * p.size, 0.2 * rounding}) {
            resetRegistries();
            const Vec3 axis = kTurn * Vec3::UnitZ();
            const int s = create_surface_cone(apex.x(), apex.y(), apex.z(), axis.x(), axis.y(), axis.z(), 0.5 * length,
                                              length);
            const std::string label = where(p) + ", height " + number(length / rounding) + " roundings";
            if (0.5 * length < 0.5 * rounding) {
                EXPECT_LE(s, 0) << label;
                continue;
            }
            if (0.5 * length < 1e3 * rounding)
                continue;
            ASSERT_GT(s, 0) << label << ": " << lastError();
            // On each generator the outward normal is (ρ - 0.5 z)/|…| for the radial direction ρ.
            const Vec3 q = fromHost(evaluate_surface_at_parameter(s, 0.3, 0.6)) - apex;
            const Vec3 radial = (q - axis * axis.dot(q)).normalized();
            const Vec3 truth = (radial - 0.5 * axis).normalized();
            const Vec3 n = fromHost(get_surface_normal_at_parameter(s, 0.3, 0.6));
            EXPECT_LT(std::min((n - truth).norm(), (n + truth).norm()), 1e-6) << label;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Lofts through sections that nearly close. Each section is the exact rational circle of radius R
// about its axis with its last control point lifted along the axis by `gap` times its size; the
// second is the first turned about the axis by 0.7 rad and raised by R. Whatever the loft makes of
// the gap, its sides at v = 0 and v = 1 must run through the sections drawn (to the gap); a loop
// (ends within 1e-4 of its size) is restarted at its point nearest the first's start, an open
// section keeps its own start.

struct Section {
    int handle;
    std::vector<Vec3> points; // dense samples of the curve as stored
};

Section nearlyClosedCircle(const Vec3& centre, double radius, const Eigen::Matrix3d& frame, double gap)
{
    const double w = std::sqrt(0.5);
    const std::vector<Vec3> square = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0},
                                      {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 2 * gap}};
    std::vector<double> flat;
    for (const Vec3& q : square) {
        const Vec3 world = centre + radius * (frame * q);
        flat.insert(flat.end(), {world.x(), world.y(), world.z()});
    }
    const std::vector<double> weights = {1, w, 1, w, 1, w, 1, w, 1};
    const std::vector<double> knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    Section s{create_curve_nurbs(flat.data(), 9, weights.data(), knots.data(), 12, 2), {}};
    double t0 = 0, t1 = 0;
    if (s.handle <= 0 || get_curve_parameter_range(s.handle, &t0, &t1) != 1)
        return s;
    constexpr int kSamples = 20000;
    for (int k = 0; k <= kSamples; ++k) {
        double x = 0, y = 0, z = 0;
        evaluate_curve_position(s.handle, t0 + (t1 - t0) * k / kSamples, &x, &y, &z);
        s.points.emplace_back(x, y, z);
    }
    return s;
}

// To the polyline through the samples: off the curve by the chords' sagitta, some 1e-8 of R.
double distanceTo(const std::vector<Vec3>& samples, const Vec3& q)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k + 1 < samples.size(); ++k) {
        const Vec3 chord = samples[k + 1] - samples[k];
        const double along = std::clamp((q - samples[k]).dot(chord) / chord.squaredNorm(), 0.0, 1.0);
        nearest = std::min(nearest, (samples[k] + along * chord - q).norm());
    }
    return nearest;
}

struct LoftPlace {
    Vec3 centre;
    double radius;
};

TEST_F(SmallModelsHunt22, LoftsThroughNearlyClosedSectionsRunThroughTheSectionsDrawn)
{
    const std::vector<LoftPlace> places = {{Vec3::Zero(), 0.3},
                                           {Vec3::Zero(), 3000.0},
                                           {Vec3(0.6, -0.7, 0.4) * 1e5, 30.0},
                                           {Vec3(0.6, -0.7, 0.4) * 1e8, 1.0},
                                           {Vec3::Zero(), 1e-6},
                                           {Vec3(1, 1, 1), 1e-6}};
    for (const LoftPlace& place : places)
        for (const double gap : {0.0, 1e-5, 3e-4, 1e-3}) {
            resetRegistries();
            const double R = place.radius;
            const Vec3 axis = kTurn * Vec3::UnitZ();
            const Eigen::Matrix3d second = kTurn * Eigen::AngleAxisd(0.7, Vec3::UnitZ()).toRotationMatrix();
            const Section a = nearlyClosedCircle(place.centre, R, kTurn, gap);
            const Section b = nearlyClosedCircle(place.centre + R * axis, R, second, gap);
            ASSERT_GT(a.handle, 0) << lastError();
            ASSERT_GT(b.handle, 0) << lastError();
            int sections[2] = {a.handle, b.handle};
            const int s = create_loft_surface(sections, 2, 0, 0, 0, 0.0, 1.0);
            const double rounding = 64.0 * kEpsilon * (place.centre.cwiseAbs().maxCoeff() + 2 * R);
            const std::string label = "radius " + number(R) + " at " +
                                      number(place.centre.norm()) + ", gap " + number(gap);
            ASSERT_GT(s, 0) << label << ": " << lastError();
            double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
            ASSERT_EQ(get_surface_parameter_domain(s, &u0, &u1, &v0, &v1), 0) << lastError();
            const double bound = 2.0 * gap * 2 * R + 1e-7 * R + 1e3 * rounding;
            double worst[2] = {0, 0};
            for (int k = 0; k <= 64; ++k) {
                const double u = u0 + (u1 - u0) * k / 64.0;
                worst[0] = std::max(worst[0], distanceTo(a.points, fromHost(evaluate_surface_at_parameter(s, u, v0))));
                worst[1] = std::max(worst[1], distanceTo(b.points, fromHost(evaluate_surface_at_parameter(s, u, v1))));
            }
            EXPECT_LT(worst[0], bound) << label << ": first side off its section by " << worst[0] / R << " R";
            EXPECT_LT(worst[1], bound) << label << ": second side off its section by " << worst[1] / R << " R";
            const Vec3 secondStart = fromHost(evaluate_surface_at_parameter(s, u0, v1));
            if (gap <= 1e-5) {
                // A loop: restarted at its point nearest the first's start, which lies straight above it.
                EXPECT_LT((secondStart - (a.points.front() + R * axis)).norm(), bound)
                    << label << ": " << ((secondStart - (a.points.front() + R * axis)) / R).transpose();
            } else {
                // Open: its ends are the sheet's sides, start joined to start.
                EXPECT_LT((fromHost(evaluate_surface_at_parameter(s, u0, v0)) - a.points.front()).norm(), bound) << label;
                EXPECT_LT((secondStart - b.points.front()).norm(), bound) << label;
            }
        }
}

// ---------------------------------------------------------------------------------------------
// Parameter curves that stop inside: the quadratic A, B, B, C on knots 0, 0, 0, 1/2, 1, 1, 1 has
// no speed at t = 1/2 and leaves it along C - B (and arrives along B - A); with C - B opposite
// B - A it is a cusp. Close to the stop the speed is small but real, and the tangent must be the
// side's own at any patch size.

TEST_F(SmallModelsHunt22, ParameterCurvesKeepTheirTangentsNextToAStop)
{
    using orn::foundation::Point2D;
    for (const double size : {1e-4, 0.3, 30.0})
        for (const Eigen::Vector2d& far : {Eigen::Vector2d(0, 0), Eigen::Vector2d(1e3, -2e3)})
            for (const bool cusp : {false, true}) {
                const Eigen::Vector2d a(0.1, 0.2), b(0.6, 0.5), c = cusp ? Eigen::Vector2d(0.3, 0.3) : Eigen::Vector2d(0.8, 1.1);
                const auto at = [&](const Eigen::Vector2d& q) { return Point2D(far + size * q); };
                const orn::geometry::BSplineCurve2D curve({at(a), at(b), at(b), at(c)}, {0, 0, 0, 0.5, 1, 1, 1}, 2);
                // Directions of the control points as stored, rounded far out.
                const Eigen::Vector2d before = (at(b).asVector() - at(a).asVector()).normalized();
                const Eigen::Vector2d after = (at(c).asVector() - at(b).asVector()).normalized();
                const std::string label = "size " + number(size) + (far.isZero() ? "" : " far out") +
                                          (cusp ? ", cusp" : ", stop");
                EXPECT_EQ(curve.getUnitTangent(0.5).norm(), 0.0) << label;
                EXPECT_EQ(curve.getCurvature(0.5), 0.0) << label;
                const double farthest = far.cwiseAbs().maxCoeff() + size;
                // Where the speed 4 δ |C - B| stands a thousand times over the coordinates' rounding.
                const double delta = 1e3 * 64.0 * kEpsilon * farthest / (4.0 * size * (c - b).norm());
                if (delta > 1e-2)
                    continue;
                EXPECT_LT((curve.getUnitTangent(0.5 + delta) - after).norm(), 1e-2) << label;
                EXPECT_LT((curve.getUnitTangent(0.5 - delta) - before).norm(), 1e-2) << label;
                EXPECT_LT((curve.getUnitTangent(0.75) - after).norm(), 1e-12) << label;
            }
}

} // namespace
