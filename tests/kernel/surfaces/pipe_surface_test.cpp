/*
 * Checks surfaces made by carrying a profile along a path, with optional twist and scaling.
 * Straight paths give exact expected points, while a path in space is judged by what must hold at
 * every parameter: the distance from the path, the normal plane and frames that do not turn by
 * themselves. Transforms come in two groups. Rigid motions, uniform scales and mirrors must
 * reproduce the mapped pipe point by point; stretches and shears yield other surface types, judged
 * at the same parameters or by mapping their points back. Profiles are handed over as unique
 * pointers, so each pipe needs its own.
 */
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "curves/ellipse_curve.h"
#include "curves/line_curve.h"
#include "surfaces/pipe_surface.h"

#include "surface_difference_checks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace orn::geometry {
namespace {

constexpr double kPi = std::numbers::pi;

// A helix-like cubic path over the parameter interval [0, 3].
std::shared_ptr<Curve> spacePath()
{
    // Nine points in steps of 0.8 radians reach 6.4, a little over one full turn, while rising to
    // 5.6. The interval of length 3 differs from the pipe's v range, so a missing conversion
    // between the two would show.
    std::vector<Point3D> points;
    for (int k = 0; k < 9; ++k) {
        const double a = 0.8 * k;
        points.emplace_back(3.0 * std::cos(a), 3.0 * std::sin(a), 0.7 * k);
    }
    return std::make_shared<BSplineCurve>(points, std::vector<double>{0, 0, 0, 0, 0.5, 1, 1.5, 2, 2.5, 3, 3, 3, 3}, 3);
}

// The line has length 10 and stands away from the origin, so a profile placed without the path's
// position is noticed.
std::shared_ptr<Curve> straightPath() { return std::make_shared<LineCurve>(Point3D(1, 2, 0), Point3D(1, 2, 10)); }

// Converts the pipe's v, from 0 to 1, into the path's own parameter: on the interval [0, 3], v =
// 0.5 gives 1.5.
double pathParameter(const Curve& path, double v)
{
    const ParameterInterval i = path.getParameterInterval();
    return i.start + v * i.length();
}

TEST(PipeSurface, CircularPipeLiesAtTheRadiusAroundThePath)
{
    const auto path = spacePath();
    // A twist turns the section within its plane, so neither the radius nor the right angle to the
    // path may change.
    for (const double twist : {0.0, 1.3}) {
        const auto pipe = PipeSurface::createCircularPipe(path, 0.5, twist);
        ASSERT_TRUE(pipe->isValid());
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 20; ++j) {
                const double u = i / 10.0;
                const double v = j / 20.0;
                const CurveEvaluation c = path->evaluateDerivatives(pathParameter(*path, v), 1);
                // The vector from the path point to the surface point serves both checks: its
                // length must be the radius, and it must be perpendicular to the path's tangent.
                const Vector3D offset(c.point, pipe->evaluate(u, v));
                EXPECT_NEAR(offset.magnitude(), 0.5, 1e-12) << u << ", " << v;
                EXPECT_NEAR(offset.dot(c.derivatives[0].normalized()), 0.0, 1e-9) << "in the normal plane of the path";
            }
        }
        // The sampled frames follow the exact rotation-minimising frame, whose derivative the
        // surface reports, to about 1e-8.
        surface_checks::expectDerivativesMatchDifferences(*pipe, 1e-6, "circular pipe");
    }
    const auto pipe = PipeSurface::createCircularPipe(path, 0.5, 0.0);
    EXPECT_DOUBLE_EQ(pipe->getMinimumRadius(), 0.5);
    EXPECT_DOUBLE_EQ(pipe->getMaximumRadius(), 0.5);
    EXPECT_TRUE(pipe->hasConstantRadius());
}

TEST(PipeSurface, FramesDoNotTwistAlongThePath)
{
    // Without a twist the frame is rotation-minimising: the surface's v-lines meet its u-lines
    // at right angles all along a circular pipe.
    const auto pipe = PipeSurface::createCircularPipe(spacePath(), 0.5, 0.0);
    for (const auto& [u, v] : surface_checks::interiorParameters(*pipe)) {
        // A frame that turned about the path would add a component along the circle to dv, and the
        // product with du would no longer vanish.
        const SurfaceEvaluation e = pipe->evaluateDerivatives(u, v, 1);
        EXPECT_NEAR(e.du.normalized().dot(e.dv.normalized()), 0.0, 1e-6) << u << ", " << v;
    }
}

TEST(PipeSurface, StraightPathTranslatesTheProfile)
{
    auto profile = std::make_unique<CircleCurve>(Point3D(), 1.0, Vector3D::unitZ(), 0.0, 2.0 * kPi);
    // The profile is moved into the pipe, so an identical circle is kept for the expected points.
    const CircleCurve reference(Point3D(), 1.0, Vector3D::unitZ(), 0.0, 2.0 * kPi);
    const auto pipe = PipeSurface::createCustomPipe(std::move(profile), straightPath(), 1.0, 0.0, true);
    for (const double u : {0.0, 0.3, 0.8}) {
        // The path runs along z, like the profile's normal, so the section is only shifted: to (1,
        // 2, 0) at the start and (1, 2, 10) at the end.
        EXPECT_LT(pipe->evaluate(u, 1.0).distanceTo(reference.evaluate(u) + Vector3D(1, 2, 10)), 1e-12);
        EXPECT_LT(pipe->evaluate(u, 0.0).distanceTo(reference.evaluate(u) + Vector3D(1, 2, 0)), 1e-12);
    }
    EXPECT_NEAR(pipe->getSweepLength(), 10.0, 1e-9);
}

TEST(PipeSurface, ScaleGrowsTheProfileInItsPlane)
{
    auto profile = std::make_unique<CircleCurve>(Point3D(), 1.0, Vector3D::unitZ(), 0.0, 2.0 * kPi);
    const auto pipe = PipeSurface::createCustomPipe(std::move(profile), straightPath(), 2.0, 0.0, true);
    for (const double u : {0.0, 0.3, 0.8}) {
        EXPECT_NEAR(pipe->evaluate(u, 0.0).distanceTo(Point3D(1, 2, 0)), 1.0, 1e-12);
        // The scale grows linearly from 1 at the start to the given 2 at the end, so halfway the
        // radius is 1 + 0.5 * (2 - 1) = 1.5.
        EXPECT_NEAR(pipe->evaluate(u, 0.5).distanceTo(Point3D(1, 2, 5)), 1.5, 1e-12);
        EXPECT_NEAR(pipe->evaluate(u, 1.0).distanceTo(Point3D(1, 2, 10)), 2.0, 1e-12);
    }
}

TEST(PipeSurface, TwistTurnsTheProfileAboutThePath)
{
    // An open segment starting at distance 1 from the path has no rotational symmetry, so the
    // twist can be read off a single point. Closure is therefore not asked for.
    auto segment = std::make_unique<LineCurve>(Point3D(1, 0, 0), Point3D(2, 0, 0));
    const auto pipe = PipeSurface::createCustomPipe(std::move(segment), straightPath(), 1.0, kPi / 2.0, false);
    ASSERT_TRUE(pipe->isValid());
    const Point3D half = pipe->evaluate(0.0, 0.5);
    // Halfway along, a quarter turn has reached 45 degrees. The profile point (1, 0) becomes
    // (0.7071, 0.7071), and adding the path's position gives about (1.7071, 2.7071, 5).
    const double c = std::cos(kPi / 4.0);
    // The profile's plane is unknown for a straight segment (normal z); the path runs along z.
    EXPECT_LT(half.distanceTo(Point3D(1 + c, 2 + c, 5)), 1e-12);
}

TEST(PipeSurface, CustomProfilesMustCloseWhenAsked)
{
    // Seven points go once round the unit circle, so the last would repeat the first. It is
    // replaced by (1, gap, 0), and because a clamped curve ends at its outer control points, the
    // ends lie exactly gap apart.
    const auto nearlyClosed = [](double gap) {
        std::vector<Point3D> points;
        for (int k = 0; k < 7; ++k) {
            const double a = 2.0 * kPi * k / 6.0;
            points.emplace_back(std::cos(a), std::sin(a), 0.0);
        }
        points.back() = Point3D(1.0, gap, 0.0);
        return std::make_unique<BSplineCurve>(BSplineCurve::createClamped(points, 3));
    };
    const auto closed = PipeSurface::createCustomPipe(nearlyClosed(1e-4), straightPath(), 1.0, 0.0, true);
    EXPECT_TRUE(closed->isProfileClosed()) << "a gap within 0.001 is closed";
    EXPECT_TRUE(closed->isValid());
    try {
        // A gap of 0.01 is ten times the limit, so the factory must throw; FAIL catches the case
        // where it returns.
        PipeSurface::createCustomPipe(nearlyClosed(0.01), straightPath(), 1.0, 0.0, true);
        FAIL() << "a gap of 0.01 cannot be closed";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Pipe surface profile curve must be closed or closeable within tolerance");
    }
    // The same curve is accepted once closure is not required, and the pipe still reports its
    // profile as open.
    const auto open = PipeSurface::createCustomPipe(nearlyClosed(0.01), straightPath(), 1.0, 0.0, false);
    EXPECT_TRUE(open->isValid());
    EXPECT_FALSE(open->isProfileClosed());
    EXPECT_THROW(PipeSurface::createCircularPipe(nullptr, 1.0, 0.0), std::invalid_argument);
}

TEST(PipeSurface, RadiusStatisticsCloneAndMesh)
{
    // The ring is centred 10 away from the profile's origin, and the radii are measured from that
    // origin and not from the ring's centre: 10 - 2 = 8 and 10 + 2 = 12.
    auto ring = std::make_unique<CircleCurve>(Point3D(10, 0, 0), 2.0, Vector3D::unitZ(), 0.0, 2.0 * kPi);
    const auto pipe = PipeSurface::createCustomPipe(std::move(ring), straightPath(), 1.0, 0.0, true);
    EXPECT_NEAR(pipe->getMinimumRadius(), 8.0, 0.02);
    EXPECT_NEAR(pipe->getMaximumRadius(), 12.0, 0.02);
    EXPECT_FALSE(pipe->hasConstantRadius());

    const auto circular = PipeSurface::createCircularPipe(spacePath(), 0.5, 0.4);
    const auto copy = circular->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getTypeIdentifier(), "PipeSurface");
    EXPECT_LT(surface_checks::largestDeviation(*circular, *copy), 1e-14);

    // Three sections of 20 points give 60 vertices, and the two strips between them with 19 faces
    // each give 38.
    const SurfaceMesh mesh = circular->createLoftBasedSweepSurface(3);
    EXPECT_EQ(mesh.vertices.size(), 60u);
    EXPECT_EQ(mesh.faces.size(), 38u);
    // Vertices are stored section by section: 25 = 1 * 20 + 5 is the sixth point of the middle
    // section, at u = 5/19 and v = 1/2. The divisor is 19 because 20 points span 19 steps.
    EXPECT_LT(mesh.vertices[25].distanceTo(circular->evaluate(5.0 / 19.0, 0.5)), 1e-12);
    EXPECT_LT((mesh.normals[25] - circular->getNormal(5.0 / 19.0, 0.5)).magnitude(), 1e-12);
    // A single section leaves nothing to join, so the mesh comes back empty.
    EXPECT_TRUE(circular->createLoftBasedSweepSurface(1).isEmpty());
}

TEST(PipeSurface, RigidMotionAndScalingMoveTheWholePipe)
{
    const auto pipe = PipeSurface::createCircularPipe(spacePath(), 0.5, 0.8);
    Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
    // A uniform factor of 1.5 on a rotation is a similarity, under which a pipe stays a pipe with
    // a larger radius.
    m.topLeftCorner<3, 3>() = 1.5 * Eigen::AngleAxisd(0.9, Eigen::Vector3d(1, 2, -1).normalized()).toRotationMatrix();
    m.topRightCorner<3, 1>() = Eigen::Vector3d(-2, 4, 1);
    const Transform3D t(m);
    // The matrix is applied in place, so a clone is changed and the original stays available for
    // comparison. setMatrix has to come before applyMatrix, which carries it into the geometry.
    auto moved = pipe->clone();
    moved->setMatrix(t);
    moved->applyMatrix();
    for (const auto& [u, v] : surface_checks::interiorParameters(*pipe)) {
        EXPECT_LT(moved->evaluate(u, v).distanceTo(t.transform(pipe->evaluate(u, v))), 1e-9) << u << ", " << v;
    }
    // The stored radius must scale as well: 0.5 * 1.5 = 0.75. The cast to a reference throws if
    // the clone is of another type.
    EXPECT_DOUBLE_EQ(dynamic_cast<const PipeSurface&>(*moved).getMinimumRadius(), 0.75);
    // A stretched pipe is no pipe: along a path in space, the spline held to the model tolerance
    // at the same parameters.
    const Transform3D stretch = Transform3D::scaling(1, 1, 3);
    const auto stretched = pipe->transform(stretch);
    ASSERT_TRUE(stretched);
    EXPECT_EQ(stretched->getTypeIdentifier(), "BSplineSurface");
    const double held = 1e-6 * stretched->getBoundingBox().diagonal().magnitude();
    for (const auto& [u, v] : surface_checks::interiorParameters(*pipe))
        EXPECT_LT(stretched->evaluate(u, v).distanceTo(stretch.transform(pipe->evaluate(u, v))), held);
    EXPECT_FALSE(pipe->trim(0, 0, 0.5, 0.5)) << "a path-guided sweep does not trim";
}

// A mirror reverses the profile's normal and the frames' handedness; the mirrored pipe is still
// the image of the pipe at every parameter, whether the section is turned to face the path or not.
TEST(PipeSurface, MirrorsMoveTheWholePipe)
{
    // Builds a new ellipse at each call because the pipe takes ownership of it. Its normal leans
    // away from z and its half axes differ, so a wrongly mirrored or turned section cannot hide
    // behind symmetry.
    const auto tilted = [] {
        return std::make_unique<EllipseCurve>(Point3D(0, 0, 0), 0.6, 0.3, Vector3D(1, 0.2, 0), 0.0, 2 * kPi,
                                              Vector3D(0.3, 0.1, 1));
    };
    struct Case {
        const char* name;
        std::unique_ptr<PipeSurface> pipe;
    };
    Case cases[] = {
        {"circular, twisted", PipeSurface::createCircularPipe(spacePath(), 0.5, 0.8)},
        {"tilted profile, twisted and scaled", PipeSurface::createCustomPipe(tilted(), spacePath(), 1.6, 1.1, true)},
        {"tilted profile kept as it is", PipeSurface::createCustomPipe(tilted(), spacePath(), 1.0, 0.4, true, true)},
    };
    Eigen::Matrix4d turnedMirror = Eigen::Matrix4d::Identity();
    // Flips y after a rotation and scales by 0.7. The determinant is -0.343, so this matrix
    // mirrors, shrinks and turns at once, while the other one is a plain mirror in x.
    turnedMirror.topLeftCorner<3, 3>() = 0.7 * Eigen::Vector3d(1, -1, 1).asDiagonal() *
                                         Eigen::AngleAxisd(2.1, Eigen::Vector3d(-1, 0.5, 2).normalized()).toRotationMatrix();
    turnedMirror.topRightCorner<3, 1>() = Eigen::Vector3d(5, -3, 2);
    for (const Case& c : cases) {
        for (const Transform3D& t : {Transform3D::scaling(-1, 1, 1), Transform3D(turnedMirror)}) {
            SCOPED_TRACE(c.name);
            const std::unique_ptr<Surface> moved = c.pipe->transform(t);
            ASSERT_TRUE(moved);
            // The grid of 25 by 25 points includes both ends of each range, so the seam of the
            // profile and the end sections are compared too.
            for (int i = 0; i <= 24; ++i)
                for (int j = 0; j <= 24; ++j) {
                    const double u = i / 24.0, v = j / 24.0;
                    EXPECT_LT(moved->evaluate(u, v).distanceTo(t.transform(c.pipe->evaluate(u, v))), 1e-10)
                        << u << ", " << v;
                }
        }
    }
}

// A stretch or a shear leaves no pipe. Along a path in space, and with a custom profile (an
// ellipse, or a square whose corners crease the pipe), the image is the spline held to the model
// tolerance of its size at the pipe's own parameters, judged against the pipe's mapped points. A
// circle along a line or an arc becomes the exact image of its extrusion or revolution: every
// point of it, mapped back, lies at the radius from the path.
TEST(PipeSurface, StretchesAndShearsGiveTheImageOfEveryPipe)
{
    // Five points of degree 1, the last repeating the first, form a closed square. The knots 0.25,
    // 0.5 and 0.75 put the inner corners at those parameters, where the tangent jumps.
    const auto square = [] {
        const std::vector<Point3D> corners = {{0.4, 0.4, 0}, {-0.4, 0.4, 0}, {-0.4, -0.4, 0}, {0.4, -0.4, 0}, {0.4, 0.4, 0}};
        return std::make_unique<BSplineCurve>(corners, std::vector<double>{0, 0, 0.25, 0.5, 0.75, 1, 1}, 1);
    };
    const auto ellipse = [] {
        return std::make_unique<EllipseCurve>(Point3D(0, 0, 0), 0.6, 0.3, Vector3D(1, 0.2, 0), 0.0, 2 * kPi,
                                              Vector3D(0.3, 0.1, 1));
    };
    const Eigen::Vector3d centre(1, -2, 0.5), axis = Eigen::Vector3d(0.2, 0.3, 1).normalized();
    // The arc covers 2.3 radians, about 132 degrees, around a tilted axis away from the origin, so
    // no coordinate direction is special.
    const auto arc = std::make_shared<CircleCurve>(Point3D(centre), 4.0, Vector3D(axis), 0.3, 2.6);
    // Distances from the paths in closed form: the line x = 1, y = 2, and the circle of the arc
    // (the feet of the tube's points lie inside the arc).
    const auto fromLine = [](const Point3D& p) { return std::hypot(p.x() - 1, p.y() - 2); };
    // Splits the point into its height along the axis and the rest in the arc's plane, then
    // measures the distance from the circle of radius 4. A point 4.6 from the axis at height 0 and
    // one 4 from the axis at height 0.6 both give 0.6.
    const auto fromArc = [&](const Point3D& p) {
        const Eigen::Vector3d q = p.asVector() - centre;
        const double height = q.dot(axis);
        return std::hypot((q - height * axis).norm() - 4.0, height);
    };
    // An empty fromPath selects the comparison at equal parameters; a set one selects the distance
    // check on points mapped back.
    struct Case {
        const char* name;
        std::unique_ptr<PipeSurface> pipe;
        std::function<double(const Point3D&)> fromPath; // for a pipe whose image is exact
        const char* kind;
    };
    Case cases[] = {
        {"circular, twisted, in space", PipeSurface::createCircularPipe(spacePath(), 0.5, 0.8), nullptr,
         "BSplineSurface"},
        {"ellipse, twisted and scaled", PipeSurface::createCustomPipe(ellipse(), spacePath(), 1.6, 1.1, true),
         nullptr, "BSplineSurface"},
        {"square", PipeSurface::createCustomPipe(square(), spacePath(), 1.0, 0.3, true), nullptr, "BSplineSurface"},
        {"circular along a line", PipeSurface::createCircularPipe(straightPath(), 0.7, 0.5), fromLine,
         "ExtrudeSurface"},
        {"circular around an arc", PipeSurface::createCircularPipe(arc, 0.6, 0.0), fromArc, "NurbsSurface"},
        {"circular around an arc run backwards",
         PipeSurface::createCircularPipe(std::make_shared<CircleCurve>(Point3D(centre), 4.0, Vector3D(axis), 2.6, 0.3),
                                         0.6, 0.4),
         fromArc, "NurbsSurface"},
    };
    Eigen::Matrix4d shear = Eigen::Matrix4d::Identity();
    // The entries fill the matrix row by row: x gains 0.8 y and y gains 0.3 z. The determinant is
    // 1, so volumes are kept while lengths and angles are not.
    shear.topLeftCorner<3, 3>() << 1, 0.8, 0, 0, 1, 0.3, 0, 0, 1;
    shear.topRightCorner<3, 1>() = Eigen::Vector3d(5, -3, 2);
    for (const Case& c : cases) {
        for (const Transform3D& t : {Transform3D::scaling(2, 1, 1), Transform3D::scaling(3, 1, 0.5), Transform3D(shear)}) {
            SCOPED_TRACE(c.name);
            const std::unique_ptr<Surface> moved = c.pipe->transform(t);
            ASSERT_TRUE(moved);
            // The type is checked first because it separates the two promises: a spline within a
            // tolerance, or an exact image in another form.
            EXPECT_EQ(moved->getTypeIdentifier(), c.kind);
            // Inverts only the linear part; the translation is subtracted from the point before
            // this matrix is applied.
            const Eigen::Matrix3d back = t.matrix().topLeftCorner<3, 3>().inverse();
            const ParameterDomain d = moved->getParameterDomain();
            // Collects the mapped pipe points for both kinds of case, so that the allowed error is
            // scaled by the size of the image and not of the original pipe.
            BoundingBox box;
            double worst = 0.0;
            for (int i = 0; i <= 24; ++i)
                for (int j = 0; j <= 24; ++j) {
                    const double u = i / 24.0, v = j / 24.0;
                    const Point3D mapped = t.transform(c.pipe->evaluate(u, v));
                    box.addPoint(mapped);
                    if (!c.fromPath) {
                        worst = std::max(worst, moved->evaluate(u, v).distanceTo(mapped));
                        continue;
                    }
                    // An exact image may have its own parameter range, so the grid fractions are
                    // spread over that range and not used as parameters directly.
                    const Point3D p = moved->evaluate(d.uMin + u * d.uLength(), d.vMin + v * d.vLength());
                    const Point3D source(Eigen::Vector3d(back * (p.asVector() - t.matrix().topRightCorner<3, 1>())));
                    // The mapped-back point should lie at the radius from the path, whichever
                    // parameters it came from. This proves that the points are on the tube, not
                    // that equal parameters match.
                    worst = std::max(worst, std::abs(c.fromPath(source) - c.pipe->getRadius()));
                }
            // An image 10 across may deviate by 1e-11 if it is exact and by 1e-5 if it is a fitted
            // spline.
            const double allowed = (c.fromPath ? 1e-12 : 1e-6) * box.diagonal().magnitude();
            EXPECT_LT(worst, allowed);
        }
    }
}

} // namespace
} // namespace orn::geometry
