/*
 * Puts five closed-form surface kinds through one set of property tests, driven by a table whose
 * rows pair a surface factory with an independent distance formula and normal formula. Each
 * parameterized test builds its own surface from the row, so nothing is shared between tests
 * beyond the constants. Positions are judged by the row's formulas, while reversed, trimmed,
 * transformed and rational versions are also compared with the surface they came from. The
 * separate fact tests at the end pin down single values: frames, degenerate points, rejected sizes
 * and scaled dimensions.
 */
#include "surfaces/bspline_surface.h"
#include "surfaces/cone_surface.h"
#include "surfaces/cylinder_surface.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/plane_surface.h"
#include "surfaces/sphere_surface.h"
#include "surfaces/torus_surface.h"

#include "surface_difference_checks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace orn::geometry {
namespace {

using surface_checks::largestDeviation;
constexpr double kPi = std::numbers::pi;

// The three components differ and none is zero, so swapping or dropping a coordinate in a frame
// changes the result. The distance formulas below need it at unit length.
const Vector3D kTiltedAxis = Vector3D(1.0, 2.0, 3.0).normalized();
const Point3D kCentre(0.5, -1.25, 2.0);

// Distance of a point from the ideal surface, and the ideal outward normal at a point of it.
struct AnalyticCase {
    // More than a label: the reversal and transform tests branch on the strings "Cone", "Cylinder"
    // and "Plane", and the suite uses it as the test name suffix, which must be unique and made of
    // letters, digits or underscores.
    std::string name;
    // Gives a new surface owned by the caller on every call, so a test can take it apart without
    // affecting another.
    std::function<std::unique_ptr<Surface>()> make;
    // Unsigned, and measured to the unbounded surface: a point beyond the end of the cylinder or
    // the edge of the plane patch still gets 0. The extent has to be checked through corners and
    // domains.
    std::function<double(const Point3D&)> distance;
    // Unit length and meant for points on the surface. The sign counts, because tests subtract it
    // from the surface's normal instead of comparing directions up to sign.
    std::function<Vector3D(const Point3D&)> normal;
};

// The part of p − origin perpendicular to the axis; its length is the distance from the axis line.
// The axis must be a unit vector, or the subtracted part is scaled by its squared length. With
// axis z, an offset of (3, 4, 5) gives (3, 4, 0), at distance 5.
Eigen::Vector3d radialPart(const Point3D& p, const Point3D& origin, const Vector3D& axis)
{
    const Eigen::Vector3d d = p - origin;
    return d - axis.asVector() * d.dot(axis.asVector());
}

std::vector<AnalyticCase> analyticCases()
{
    // A local copy that the lambdas capture by value, since they are stored in the table and
    // outlive this call.
    const Vector3D a = kTiltedAxis;
    return {
        {"Plane",
         [] { return std::make_unique<PlaneSurface>(kCentre, Vector3D(1, 1, 0), Vector3D(0, 1, 1), 3.0, 2.0); },
         [](const Point3D& p) {
             // The second vector is the patch's v direction made perpendicular to u: (0, 1, 1) −
             // ½·(1, 1, 0) = (−0.5, 0.5, 1), where ½ is the dot product 1 over the squared length
             // 2. The cross product is (1, −1, 1) before it is normalized.
             const Vector3D n = Vector3D(1, 1, 0).cross(Vector3D(-0.5, 0.5, 1)).normalized();
             return std::abs(Vector3D(kCentre, p).dot(n));
         },
         [](const Point3D&) { return Vector3D(1, 1, 0).cross(Vector3D(-0.5, 0.5, 1)).normalized(); }},
        {"Sphere", [a] { return std::make_unique<SphereSurface>(kCentre, 1.5, a); },
         [](const Point3D& p) { return std::abs(p.distanceTo(kCentre) - 1.5); },
         [](const Point3D& p) { return Vector3D(kCentre, p).normalized(); }},
        {"Cylinder", [a] { return std::make_unique<CylinderSurface>(kCentre, a, 0.75, 2.5); },
         [a](const Point3D& p) { return std::abs(radialPart(p, kCentre, a).norm() - 0.75); },
         [a](const Point3D& p) { return Vector3D(radialPart(p, kCentre, a).normalized()); }},
        {"Cone", [a] { return std::make_unique<ConeSurface>(kCentre, a, 1.2, 2.0); },
         [a](const Point3D& p) {
             // radial·h − along·r vanishes on the cone; divided by the generator length.
             const double along = (p - kCentre).dot(a.asVector());
             // Half way up, along is 1 and the radius is 0.6, so 0.6·2 − 1·1.2 = 0.
             return std::abs(radialPart(p, kCentre, a).norm() * 2.0 - along * 1.2) / std::hypot(1.2, 2.0);
         },
         [a](const Point3D& p) {
             const Eigen::Vector3d e = radialPart(p, kCentre, a).normalized();
             // In the plane of the radial direction and the axis the normal is (2, −1.2) and the
             // generator (1.2, 2); their dot product is 2.4 − 2.4 = 0. The minus sign tips the
             // normal back towards the apex, where the radial direction itself is undefined.
             return Vector3D(e * 2.0 - a.asVector() * 1.2).normalized();
         }},
        {"Torus", [a] { return std::make_unique<TorusSurface>(kCentre, a * 3.0, 2.0, 0.5); },
         [a](const Point3D& p) {
             // The surface was given the axis at three times unit length while the formula uses
             // the unit axis, so the row also requires that the length of the axis has no effect
             // on the shape.
             const Eigen::Vector3d r = radialPart(p, kCentre, a);
             // The nearest point of the circle of radius 2 that the tube follows. With centre 0
             // and axis z, the point (2.5, 0, 0) has tube centre (2, 0, 0) and lies 0.5 from it,
             // which is on the surface.
             const Eigen::Vector3d tubeCentre = kCentre.asVector() + r.normalized() * 2.0;
             return std::abs((p.asVector() - tubeCentre).norm() - 0.5);
         },
         [a](const Point3D& p) {
             const Eigen::Vector3d r = radialPart(p, kCentre, a);
             // The vector from the tube centre to the point, so on the inner side of the ring the
             // outward normal points at the axis.
             return Vector3D(p.asVector() - kCentre.asVector() - r.normalized() * 2.0).normalized();
         }},
    };
}

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing parameter;
// without it the report would show the raw bytes of the struct.
void PrintTo(const AnalyticCase& c, std::ostream* os) { *os << c.name; }

class AnalyticSurfaceTest : public ::testing::TestWithParam<AnalyticCase> {};

// Checks the two ways to a normal separately, the one in the derivative record and the one from
// getNormal, because they can disagree at special points, as the cone's apex shows further down.
TEST_P(AnalyticSurfaceTest, PointsLieOnTheSurfaceWithTheClosedFormNormal)
{
    const AnalyticCase& c = GetParam();
    const auto s = c.make();
    ASSERT_TRUE(s->isValid());
    const ParameterDomain d = s->getParameterDomain();
    // u includes both ends of its range, so a seam there is evaluated from both sides.
    for (int i = 0; i <= 12; ++i) {
        for (int j = 1; j < 12; ++j) { // away from the cone's apex and the sphere's poles
            const double u = d.uMin + d.uLength() * i / 12.0;
            const double v = d.vMin + d.vLength() * j / 12.0;
            const Point3D p = s->evaluate(u, v);
            EXPECT_LT(c.distance(p), 1e-12) << c.name << " at " << u << ", " << v;
            const SurfaceEvaluation e = s->evaluateDerivatives(u, v, 1);
            EXPECT_LT((e.normal - c.normal(p)).magnitude(), 1e-12) << c.name;
            EXPECT_LT((s->getNormal(u, v) - c.normal(p)).magnitude(), 1e-12) << c.name;
        }
    }
}

// Compares derivatives with the surface's own positions, so it proves only that the two agree.
// That the positions are right is left to the distance checks.
TEST_P(AnalyticSurfaceTest, DerivativesMatchCentralDifferences)
{
    const auto s = GetParam().make();
    surface_checks::expectDerivativesMatchDifferences(*s, 1e-7, GetParam().name);
}

TEST_P(AnalyticSurfaceTest, ExactNurbsFormLiesOnTheSurfaceAndMeetsItAtTheKnots)
{
    const AnalyticCase& c = GetParam();
    const auto s = c.make();
    // Filled by the branch for the concrete type. A kind added to the table without a branch here
    // stays null and stops at the assertion below.
    std::unique_ptr<NurbsSurface> exact;
    if (const auto* plane = dynamic_cast<const PlaneSurface*>(s.get())) {
        exact = plane->toExactNurbs();
    } else if (const auto* sphere = dynamic_cast<const SphereSurface*>(s.get())) {
        exact = sphere->toExactNurbs();
    } else if (const auto* cylinder = dynamic_cast<const CylinderSurface*>(s.get())) {
        exact = cylinder->toExactNurbs();
    } else if (const auto* cone = dynamic_cast<const ConeSurface*>(s.get())) {
        exact = cone->toExactNurbs();
    } else if (const auto* torus = dynamic_cast<const TorusSurface*>(s.get())) {
        exact = torus->toExactNurbs();
    }
    ASSERT_TRUE(exact && exact->isValid()) << c.name;
    const ParameterDomain d = s->getParameterDomain();
    const ParameterDomain n = exact->getParameterDomain();
    // Equal domains are what allow the knot loop at the end to hand the same u and v to both
    // surfaces.
    EXPECT_DOUBLE_EQ(n.uMin, d.uMin);
    EXPECT_DOUBLE_EQ(n.uMax, d.uMax);
    EXPECT_DOUBLE_EQ(n.vMin, d.vMin);
    EXPECT_DOUBLE_EQ(n.vMax, d.vMax);
    // Only the distance is tested on this grid, ends included. Between knots a rational arc does
    // not advance evenly with the angle, so the same u and v may give different points of the same
    // surface.
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) {
            const Point3D p = exact->evaluate(n.uMin + n.uLength() * i / 20.0, n.vMin + n.vLength() * j / 20.0);
            EXPECT_LT(c.distance(p), 1e-12) << c.name;
        }
    }
    // Every knot is a parameter value of the analytic surface too.
    for (const double u : exact->getUKnotVector()) {
        for (const double v : exact->getVKnotVector()) {
            EXPECT_LT(exact->evaluate(u, v).distanceTo(s->evaluate(u, v)), 1e-12) << c.name << " " << u << " " << v;
        }
    }
}

TEST_P(AnalyticSurfaceTest, ReversalKeepsTheSurfaceAndRunsTheParameterBackwards)
{
    const auto s = GetParam().make();
    const ParameterDomain d = s->getParameterDomain();
    const auto reversedU = s->reverseU();
    const auto reversedV = s->reverseV();
    ASSERT_TRUE(reversedU && reversedV) << GetParam().name;
    // The map turns a parameter of the reversed surface into the one where the original has the
    // same point, keeping the domain as it was: on [2, 5], 3 becomes 4 and 2 becomes 5.
    EXPECT_LT(
        largestDeviation(*reversedU, *s, [&](double u, double v) { return std::make_pair(d.uMin + d.uMax - u, v); }),
        1e-12)
        << GetParam().name;
    // The cone turns its v around only in its exact rational form, whose v is not the height
    // fraction between knots: compare the point sets there.
    if (GetParam().name == "Cone") {
        // The map sends every u to 0, so it holds only for samples on the ruling u = 0, on its
        // repeat after a full turn, or at the apex. Points elsewhere are covered by the distance
        // loop that follows.
        EXPECT_LT(largestDeviation(*reversedV, *s, [&](double, double v) { return std::make_pair(0.0, 1.0 - v); }, 2),
                  1e-12);
        for (const auto& [u, v] : surface_checks::interiorParameters(*reversedV)) {
            EXPECT_LT(GetParam().distance(reversedV->evaluate(u, v)), 1e-12);
        }
    } else {
        EXPECT_LT(largestDeviation(*reversedV, *s,
                                   [&](double u, double v) { return std::make_pair(u, d.vMin + d.vMax - v); }),
                  1e-12)
            << GetParam().name;
    }
    // Each reversal turns the normal around.
    const auto [u, v] = surface_checks::interiorParameters(*s)[4];
    // Both normals are taken at the same point of space, hence the mirrored u. Running u backwards
    // negates du and with it du × dv, so two opposite unit vectors must add up to zero.
    EXPECT_LT((reversedU->getNormal(d.uMin + d.uMax - u, v) + s->getNormal(u, v)).magnitude(), 1e-12);
    const SurfaceEvaluation e = reversedU->evaluateDerivatives(d.uMin + d.uMax - u, v, 1);
    EXPECT_LT((e.normal + s->getNormal(u, v)).magnitude(), 1e-12) << "record normal follows du × dv";
}

TEST_P(AnalyticSurfaceTest, SwapAndTrimKeepThePointSet)
{
    const AnalyticCase& c = GetParam();
    const auto s = c.make();
    const auto swapped = s->swapUV();
    ASSERT_TRUE(swapped);
    const ParameterDomain d = s->getParameterDomain();
    const ParameterDomain sd = swapped->getParameterDomain();
    EXPECT_DOUBLE_EQ(sd.uMax, d.vMax);
    EXPECT_DOUBLE_EQ(sd.vMax, d.uMax);
    for (const auto& [u, v] : surface_checks::interiorParameters(*swapped)) {
        EXPECT_LT(c.distance(swapped->evaluate(u, v)), 1e-12) << c.name;
    }
    // An off-diagonal corner is needed to see the exchange: (uMin, vMin) and (uMax, vMax)
    // correspond to themselves under a swap.
    EXPECT_LT(swapped->evaluate(sd.uMin, sd.vMax).distanceTo(s->evaluate(d.uMax, d.vMin)), 1e-12);

    // The fractions are not symmetric, 0.2 to 0.7 in u and 0.1 to 0.6 in v, so a piece taken from
    // the wrong end or with u and v mixed up misses the corners.
    const double u0 = d.uMin + 0.2 * d.uLength();
    const double u1 = d.uMin + 0.7 * d.uLength();
    const double v0 = d.vMin + 0.1 * d.vLength();
    const double v1 = d.vMin + 0.6 * d.vLength();
    // The arguments are the low corner followed by the high corner, not a u range followed by a v
    // range.
    const auto piece = s->trim(u0, v0, u1, v1);
    ASSERT_TRUE(piece) << c.name;
    const ParameterDomain pd = piece->getParameterDomain();
    // The corners are read through the piece's own domain, which makes no assumption about whether
    // a trimmed surface keeps the old parameters or starts afresh.
    EXPECT_LT(piece->evaluate(pd.uMin, pd.vMin).distanceTo(s->evaluate(u0, v0)), 1e-12) << c.name;
    EXPECT_LT(piece->evaluate(pd.uMax, pd.vMax).distanceTo(s->evaluate(u1, v1)), 1e-12) << c.name;
    // The two diagonal corners would also match a piece with u and v exchanged; this third one
    // rules that out.
    EXPECT_LT(piece->evaluate(pd.uMax, pd.vMin).distanceTo(s->evaluate(u1, v0)), 1e-12) << c.name;
    for (const auto& [u, v] : surface_checks::interiorParameters(*piece)) {
        EXPECT_LT(c.distance(piece->evaluate(u, v)), 1e-12) << c.name;
    }
    EXPECT_FALSE(s->trim(u0, v0, u0, v1)) << "an empty rectangle gives nothing";
}

TEST_P(AnalyticSurfaceTest, SimilarityMovesEveryPointAndOtherTransformsStretchTheExactForm)
{
    const auto s = GetParam().make();
    Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
    // Twice a rotation by 0.7 radians: every length doubles and angles stay, which makes the map a
    // similarity. The translation goes into the last column, so it is applied after the scaling
    // and is not doubled.
    m.topLeftCorner<3, 3>() =
        2.0 * Eigen::AngleAxisd(0.7, Eigen::Vector3d(0.3, -1.0, 0.5).normalized()).toRotationMatrix();
    m.topRightCorner<3, 1>() = Eigen::Vector3d(1.0, 2.0, -3.0);
    const Transform3D t(m);
    const auto moved = s->transform(t);
    ASSERT_TRUE(moved) << GetParam().name;
    // The cylinder's v is a height, which the scale stretches.
    const double vScale = GetParam().name == "Cylinder" ? 2.0 : 1.0;
    // For the cylinder, v = 1 on the original is v = 2 on the moved surface. The other kinds must
    // answer at unchanged parameters, so one step of the plane's parameter covers twice the length
    // after the move.
    for (const auto& [u, v] : surface_checks::interiorParameters(*s)) {
        EXPECT_LT(moved->evaluate(u, vScale * v).distanceTo(t.transform(s->evaluate(u, v))), 1e-12)
            << GetParam().name;
    }
    // Works on a clone because the original remains the reference for the mirror and the stretch
    // below. The matrix has to be set before it is applied, and the result must equal transform at
    // the same parameters.
    auto inPlace = s->clone();
    inPlace->setMatrix(t);
    inPlace->applyMatrix();
    EXPECT_LT(largestDeviation(*inPlace, *moved), 1e-12);

    // A mirror image is a similarity too: points follow and the normal stays du × dv.
    const Transform3D mirror = Transform3D::scaling(1.0, -1.0, 1.0);
    // A mirror has determinant −1 and turns a right-handed frame into a left-handed one. A round
    // surface rebuilt from its moved centre and axis alone would run u the other way and fail the
    // point-by-point comparison.
    const auto mirrored = s->transform(mirror);
    ASSERT_TRUE(mirrored);
    surface_checks::expectDerivativesMatchDifferences(*mirrored, 1e-7, GetParam().name + " mirrored");
    for (const auto& [u, v] : surface_checks::interiorParameters(*s)) {
        EXPECT_LT(mirrored->evaluate(u, v).distanceTo(mirror.transform(s->evaluate(u, v))), 1e-12);
    }

    const Transform3D stretch = Transform3D::scaling(1.0, 2.0, 1.0);
    if (GetParam().name == "Plane") {
        const auto stretched = s->transform(stretch);
        ASSERT_TRUE(stretched) << "an affine image of a plane patch is a plane patch";
        EXPECT_LT(stretched->evaluate(1.0, 1.0).distanceTo(stretch.transform(s->evaluate(1.0, 1.0))), 1e-12);
    } else {
        // No surface of the kind is the image: the stretched exact rational form is, every point
        // of it on the stretched surface and its corners those of the stretched domain.
        const auto stretched = s->transform(stretch);
        ASSERT_TRUE(stretched) << GetParam().name;
        EXPECT_TRUE(dynamic_cast<const NurbsSurface*>(stretched.get())) << GetParam().name;
        // Undoes the stretch, 2 · 0.5 = 1 in y, because the row's distance formula knows only the
        // unstretched surface.
        const Transform3D back = Transform3D::scaling(1.0, 0.5, 1.0);
        for (const auto& [u, v] : surface_checks::interiorParameters(*stretched)) {
            EXPECT_LT(GetParam().distance(back.transform(stretched->evaluate(u, v))), 1e-12) << GetParam().name;
        }
        const ParameterDomain d = s->getParameterDomain();
        const ParameterDomain e = stretched->getParameterDomain();
        // a and b are fractions of each domain, so the corners can be paired even if the two
        // domains differ.
        for (const auto& [a, b] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}) {
            const Point3D corner = stretch.transform(s->evaluate(d.uMin + a * d.uLength(), d.vMin + b * d.vLength()));
            EXPECT_LT(stretched->evaluate(e.uMin + a * e.uLength(), e.vMin + b * e.vLength()).distanceTo(corner), 1e-12)
                << GetParam().name;
        }
        // In place the kind cannot change: the class itself refuses.
        auto copy = s->clone();
        EXPECT_THROW(copy->applyTransformToGeometry(stretch), std::invalid_argument);
    }
}

TEST_P(AnalyticSurfaceTest, ClosestParameterFindsTheFootPoint)
{
    const AnalyticCase& c = GetParam();
    const auto s = c.make();
    for (const auto& [u, v] : surface_checks::interiorParameters(*s)) {
        const Point3D onSurface = s->evaluate(u, v);
        // Moving along the normal leaves the foot point where it was. The step must stay small: on
        // the inner side of the torus the normal points at the axis, 1.5 away, and beyond it the
        // opposite side would be nearer.
        const Point3D off = onSurface + c.normal(onSurface) * 0.1;
        const auto [cu, cv] = s->getClosestParameter(off);
        // Points are compared instead of parameters, since on a closed surface two values of u can
        // name the same point. The check after it still demands that the answer lies in the
        // domain.
        EXPECT_LT(s->evaluate(cu, cv).distanceTo(onSurface), 1e-9) << c.name << " " << u << ", " << v;
        EXPECT_TRUE(s->isValidParameter(cu, cv)) << c.name;
    }
}

TEST_P(AnalyticSurfaceTest, BoundingBoxEnclosesAndHugsTheSurface)
{
    const auto s = GetParam().make();
    const BoundingBox box = s->getBoundingBox();
    const ParameterDomain d = s->getParameterDomain();
    // Grows from the samples alone and so can only fall short of the true extent; it serves as the
    // lower bound that shows the reported box is not too large.
    BoundingBox sampled;
    // On a full turn 360 steps are one degree each, so an extreme is missed by at most half a
    // degree: 2.5 · (1 − cos 0.5°) is about 1e-4 for the torus, well inside the 1e-3 allowed
    // below.
    for (int i = 0; i <= 360; ++i) {
        for (int j = 0; j <= 360; ++j) {
            const Point3D p = s->evaluate(d.uMin + d.uLength() * i / 360.0, d.vMin + d.vLength() * j / 360.0);
            sampled.addPoint(p);
            EXPECT_TRUE(box.contains(p, ToleranceContext())) << GetParam().name;
        }
    }
    EXPECT_LT(box.minPoint().distanceTo(sampled.minPoint()), 1e-3) << GetParam().name;
    EXPECT_LT(box.maxPoint().distanceTo(sampled.maxPoint()), 1e-3) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnalyticSurfaceTest, ::testing::ValuesIn(analyticCases()),
                         [](const ::testing::TestParamInfo<AnalyticCase>& p) { return p.param.name; });

TEST(AnalyticSurfaceFacts, PlaneCreatorsAndAccessors)
{
    const PlaneSurface xy = PlaneSurface::createXYPlane(10.0);
    EXPECT_LT(xy.evaluate(10.0, 10.0).distanceTo(Point3D(10, 10, 0)), 1e-15);
    EXPECT_LT((xy.getNormal() - Vector3D::unitZ()).magnitude(), 1e-15);
    EXPECT_LT(xy.getBoundingBox().maxPoint().distanceTo(Point3D(10, 10, 0)), 1e-15);
    // x × z is −y, so the normal of this plane points to negative y.
    EXPECT_LT((PlaneSurface::createXZPlane(1.0).getNormal() - Vector3D(0, -1, 0)).magnitude(), 1e-15);

    const PlaneSurface tilted(Point3D(), Vector3D(1, 0, 0), Vector3D(1, 1, 0), 1.0, 1.0);
    EXPECT_NEAR(tilted.getUAxis().dot(tilted.getVAxis()), 0.0, 1e-15) << "v made perpendicular to u";
    // Three points on a line, and then two equal points, span no plane. This creator reports that
    // through isValid, unlike the sphere and cylinder constructors, which throw on a zero size.
    EXPECT_FALSE(PlaneSurface::createFromThreePoints(Point3D(), Point3D(1, 0, 0), Point3D(2, 0, 0)).isValid());
    EXPECT_FALSE(PlaneSurface::createFromThreePoints(Point3D(), Point3D(), Point3D(0, 1, 0)).isValid());

    // 12 lies past the side of length 10 and −1 before its start, and neither is clamped; the
    // height 5 simply drops out.
    const auto [u, v] = xy.getClosestParameter(Point3D(12.0, -1.0, 5.0));
    EXPECT_DOUBLE_EQ(u, 12.0) << "projection onto the unbounded plane";
    EXPECT_DOUBLE_EQ(v, -1.0);

    const auto exact = xy.toNurbs({1e-10, 1e-10}, {1, 1});
    ASSERT_TRUE(exact);
    EXPECT_LT(largestDeviation(xy, *exact), 1e-14);
}

// The direction of u = 0 differs between kinds when the axis is z: +y for the sphere and the
// cylinder, +x for the cone and −y for the torus.
TEST(AnalyticSurfaceFacts, FramesAndSpecialPoints)
{
    const SphereSurface sphere(Point3D(), 2.0);
    EXPECT_LT(sphere.evaluate(0.0, 0.0).distanceTo(Point3D(0, 2, 0)), 1e-15);
    // v is the latitude, so at π/2 any u gives the pole.
    EXPECT_LT(sphere.evaluate(1.3, kPi / 2.0).distanceTo(Point3D(0, 0, 2)), 1e-15);
    EXPECT_THROW(SphereSurface(Point3D(), 0.0), std::invalid_argument);

    const CylinderSurface cylinder(Point3D(), Vector3D::unitZ(), 1.0, 3.0);
    EXPECT_LT(cylinder.evaluate(0.0, 0.0).distanceTo(Point3D(0, 1, 0)), 1e-15);
    EXPECT_THROW(CylinderSurface(Point3D(), Vector3D::unitZ(), 1.0, 0.0), std::invalid_argument);

    const ConeSurface cone(Point3D(), Vector3D::unitZ(), 1.0, 2.0);
    // v is the fraction of the height measured from the apex: 1 is the rim at z = 2, and 0 is the
    // apex whatever u is.
    EXPECT_LT(cone.evaluate(0.0, 1.0).distanceTo(Point3D(1, 0, 2)), 1e-15);
    EXPECT_LT(cone.evaluate(2.0, 0.0).distanceTo(Point3D()), 1e-15);
    // The circle of u has radius 0 here, so du vanishes and du × dv with it. The record reports
    // that zero, while getNormal below falls back to a limit.
    const SurfaceEvaluation apex = cone.evaluateDerivatives(2.0, 0.0, 2);
    EXPECT_EQ(apex.du.magnitude(), 0.0);
    EXPECT_EQ(apex.normal.magnitude(), 0.0) << "no normal at the apex";
    // The apex's normal is the limit of the normals along the ruling through it.
    EXPECT_LT((cone.getNormal(2.0, 0.0) - cone.getNormal(2.0, 1e-7)).magnitude(), 1e-9);
    EXPECT_NEAR(cone.getNormal(2.0, 0.0).magnitude(), 1.0, 1e-15);
    // The nearest point is the apex, which every u describes, so only the range of u can be
    // tested.
    const auto [cu, cv] = cone.getClosestParameter(Point3D(0.0, -0.1, -3.0));
    EXPECT_DOUBLE_EQ(cv, 0.0) << "behind the apex";
    EXPECT_GE(cu, 0.0);
    EXPECT_LT(cu, 2.0 * kPi);

    const TorusSurface torus(Point3D(), Vector3D::unitZ(), 3.0, 1.0);
    EXPECT_LT(torus.evaluate(0.0, 0.0).distanceTo(Point3D(0, -4, 0)), 1e-15);
    const SurfaceEvaluation point = torus.evaluateDerivatives(1.0, 2.0, 0);
    EXPECT_TRUE(point.valid) << "order 0 is a valid evaluation";
    // A tube wider than the ring makes the torus pass through itself, and it still counts as
    // valid.
    EXPECT_TRUE(TorusSurface(Point3D(), Vector3D::unitZ(), 1.0, 2.0).isValid());
}

TEST(AnalyticSurfaceFacts, UniformScalingScalesEverySize)
{
    const Transform3D twice = Transform3D::scaling(2.0, 2.0, 2.0);
    const SphereSurface sphere(Point3D(1, 0, 0), 1.0);
    const auto big = sphere.transform(twice);
    EXPECT_NEAR(big->evaluate(0.3, 0.2).distanceTo(Point3D(2, 0, 0)), 2.0, 1e-14);
    // The cast to a reference throws if the scaled surface is of another kind, so it checks the
    // type along with the radius.
    EXPECT_DOUBLE_EQ(dynamic_cast<const SphereSurface&>(*big).getRadius(), 2.0);
    const CylinderSurface cylinder(Point3D(), Vector3D(0, 1, 1), 1.0, 3.0);
    const auto tall = cylinder.transform(twice);
    EXPECT_NEAR(tall->getParameterDomain().vMax, 6.0, 1e-14);
    EXPECT_DOUBLE_EQ(dynamic_cast<const CylinderSurface&>(*tall).getRadius(), 2.0);
    const auto cone = ConeSurface(Point3D(), Vector3D::unitZ(), 1.0, 2.0).transform(twice);
    EXPECT_DOUBLE_EQ(dynamic_cast<const ConeSurface&>(*cone).getHeight(), 4.0);
    const auto torus = TorusSurface(Point3D(), Vector3D(0, 0, 3), 3.0, 1.0).transform(twice);
    EXPECT_DOUBLE_EQ(dynamic_cast<const TorusSurface&>(*torus).getMinorRadius(), 2.0);
    // The factor 2 must go into the radii and not into the axis, which was given with length 3 and
    // comes back as a unit vector.
    EXPECT_LT((dynamic_cast<const TorusSurface&>(*torus).getAxis() - Vector3D::unitZ()).magnitude(), 1e-15);
    EXPECT_EQ(sphere.getRecommendedNurbsParameters().second[0], 4);
    EXPECT_EQ(cylinder.getRecommendedNurbsParameters().second[0], 2);
}

} // namespace
} // namespace orn::geometry
