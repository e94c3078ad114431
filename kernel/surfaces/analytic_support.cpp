/*
 * Builds the axis frames, rational profiles and bounding boxes that surfaces of revolution rest
 * on, and turns such a surface into a NURBS surface. A frame made from an axis gives the
 * directions, and an arc profile gives the angles about that axis. A meridian profile gives radius
 * and height, and the revolving step multiplies the two into one control net. The similarity check
 * tells which transforms keep circles circular, so that moving the frame and scaling the lengths
 * is enough. The functions share no state.
 */
#include "surfaces/analytic_support.h"

#include "surfaces/nurbs_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace orn::geometry::analytic {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The rules differ in their reference direction and in which direction is built first.
Frame frameFromReference(const Vector3D& axis, const Vector3D& reference)
{
    // The reference must not be parallel to the axis, or the first cross product vanishes and x
    // has no direction.
    Frame f;
    f.z = axis.normalized();
    f.x = f.z.cross(reference).normalized();
    f.y = f.z.cross(f.x).normalized();
    return f;
}

} // namespace

// The frames built from an axis here are right-handed and give 1; a mirroring transform flips the
// triple product and gives -1.
double Frame::handedness() const { return x.cross(y).dot(z) < 0.0 ? -1.0 : 1.0; }

Vector3D Frame::radial(double angle) const { return x * std::cos(angle) + y * std::sin(angle); }

Vector3D Frame::tangential(double angle) const { return x * -std::sin(angle) + y * std::cos(angle); }

Frame Frame::transformed(const Transform3D& t) const
{
    // Normalising drops the scale, so lengths must be scaled separately. The axes stay
    // perpendicular only if the transform is a similarity.
    return {t.transform(x).normalized(), t.transform(y).normalized(), t.transform(z).normalized()};
}

double Frame::angleOf(const Vector3D& direction) const
{
    // Only the ratio of the two components counts, so the direction need not be unit length, and
    // its part along z is ignored.
    const double a = std::atan2(direction.dot(y), direction.dot(x));
    const double wrapped = a < 0.0 ? a + kTwoPi : a;
    // A tiny negative angle such as -1e-17 rounds to exactly 2π when shifted; mapping that to 0
    // keeps the result in [0, 2π).
    return wrapped >= kTwoPi ? 0.0 : wrapped;
}

Frame sphereFrame(const Vector3D& axis)
{
    const Vector3D a = axis.normalized();
    return frameFromReference(a, std::abs(a.x()) < 0.9 ? Vector3D::unitX() : Vector3D::unitY());
}

Frame cylinderFrame(const Vector3D& axis)
{
    const Vector3D a = axis.normalized();
    return frameFromReference(a, std::abs(a.z()) < 0.9 ? Vector3D::unitZ() : Vector3D::unitX());
}

// Here y is built first, so axis +Z keeps x at +X and y at +Y, whereas the sphere and cylinder
// rules turn x to +Y. Changing a rule would shift where angle 0 lies.
Frame coneFrame(const Vector3D& axis)
{
    Frame f;
    f.z = axis.normalized();
    const Vector3D reference = std::abs(f.z.x()) > 0.9 ? Vector3D::unitY() : Vector3D::unitX();
    f.y = f.z.cross(reference).normalized();
    f.x = f.y.cross(f.z).normalized();
    return f;
}

Frame torusFrame(const Vector3D& axis)
{
    Frame f;
    f.z = axis.normalized();
    const Vector3D reference = std::abs(f.z.z()) < 0.9 ? Vector3D::unitZ() : Vector3D::unitX();
    f.x = reference.cross(f.z).normalized();
    f.y = f.z.cross(f.x);
    return f;
}

// A similarity has LᵀL = s²·I. Uniform scale 2 gives a trace of 12 and s = 2; scales (1, 1, 2)
// give a mean of 2 but a deviation of about 2.45, so there is no result. Mirrors pass, since LᵀL
// loses the sign.
std::optional<double> similarityScale(const Transform3D& t)
{
    const Eigen::Matrix4d& m = t.matrix();
    if (m.row(3).head<3>().norm() > 1e-12 || std::abs(m(3, 3) - 1.0) > 1e-12) {
        return std::nullopt; // projective
    }
    const Eigen::Matrix3d linear = m.topLeftCorner<3, 3>();
    const Eigen::Matrix3d gram = linear.transpose() * linear;
    const double squaredScale = gram.trace() / 3.0;
    if (!(squaredScale > 0.0) || !std::isfinite(squaredScale)) {
        return std::nullopt;
    }
    if ((gram - squaredScale * Eigen::Matrix3d::Identity()).norm() > 1e-9 * squaredScale) {
        return std::nullopt;
    }
    return std::sqrt(squaredScale);
}

double requireSimilarity(const Transform3D& t, const std::string& className)
{
    const std::optional<double> scale = similarityScale(t);
    if (!scale) {
        throw std::invalid_argument(className + " cannot follow a transform that is not a similarity");
    }
    return *scale;
}

std::array<Point3D, 8> boxCorners(const BoundingBox& box)
{
    std::array<Point3D, 8> corners;
    for (int k = 0; k < 8; ++k) {
        // Bits 0, 1 and 2 of k pick the maximum in x, y and z: k = 5 is max x, min y, max z.
        corners[k] =
            Point3D((k & 1 ? box.maxPoint() : box.minPoint()).x(), (k & 2 ? box.maxPoint() : box.minPoint()).y(),
                    (k & 4 ? box.maxPoint() : box.minPoint()).z());
    }
    return corners;
}

// The axis must be unit length. Distance from the axis is convex and height along it is linear, so
// both reach their extremes at box corners.
BoundingBox revolvedBox(const BoundingBox& box, const Point3D& axisPoint, const Vector3D& axis)
{
    if (box.isEmpty()) {
        return box;
    }
    const Eigen::Vector3d a = axis.asVector();
    const Eigen::Vector3d c = axisPoint.asVector();
    double radius = 0.0;
    double low = 0.0;
    double high = 0.0;
    bool first = true;
    for (const Point3D& corner : boxCorners(box)) {
        const Eigen::Vector3d p = corner.asVector() - c;
        const double along = p.dot(a);
        radius = std::max(radius, (p - along * a).norm());
        low = first ? along : std::min(low, along);
        high = first ? along : std::max(high, along);
        first = false;
    }
    // A circle of radius r about a reaches r·sqrt(1 − a_k²) along coordinate k.
    BoundingBox result;
    for (int k = 0; k < 3; ++k) {
        Eigen::Vector3d extent = Eigen::Vector3d::Zero();
        extent[k] = radius * std::sqrt(std::max(0.0, 1.0 - a[k] * a[k]));
        for (const double along : {low, high}) {
            result.addPoint(Point3D(c + along * a + extent));
            result.addPoint(Point3D(c + along * a - extent));
        }
    }
    return result;
}

std::optional<ParameterDomain> trimmedDomain(const ParameterDomain& domain, double uStart, double vStart,
                                             double uEnd, double vEnd)
{
    // The ends may come in either order. A range wholly outside collapses onto the border: 1.5 to
    // 2 in a domain of 0 to 1 becomes 1 to 1 and is rejected below.
    const ParameterDomain kept(std::clamp(std::min(uStart, uEnd), domain.uMin, domain.uMax),
                               std::clamp(std::max(uStart, uEnd), domain.uMin, domain.uMax),
                               std::clamp(std::min(vStart, vEnd), domain.vMin, domain.vMax),
                               std::clamp(std::max(vStart, vEnd), domain.vMin, domain.vMax));
    if (!(kept.uMax - kept.uMin > 1e-12) || !(kept.vMax - kept.vMin > 1e-12)) {
        return std::nullopt;
    }
    return kept;
}

RationalProfile unitCircleArc(double a0, double a1)
{
    if (!(a1 > a0)) {
        throw std::invalid_argument("A circular arc needs an increasing angle range");
    }
    // Each segment spans at most a quarter turn, so the middle weight stays near 0.707 or above.
    // The 1e-9 keeps rounding from adding a segment to an exact multiple; a full turn gives 4.
    const int segments = std::max(1, static_cast<int>(std::ceil((a1 - a0) / (std::numbers::pi / 2.0) - 1e-9)));
    const double step = (a1 - a0) / segments;
    const double halfStep = step / 2.0;
    const double middleWeight = std::cos(halfStep);

    RationalProfile arc;
    arc.degree = 2;
    arc.knots = {a0, a0, a0};
    arc.points.emplace_back(std::cos(a0), std::sin(a0));
    arc.weights.push_back(1.0);
    for (int k = 0; k < segments; ++k) {
        const double start = a0 + k * step;
        // The last segment ends on a1 itself, so the final knot carries no accumulated rounding.
        const double end = k + 1 == segments ? a1 : start + step;
        const double middle = start + halfStep;
        // The middle point is where the end tangents meet.
        arc.points.emplace_back(std::cos(middle) / middleWeight, std::sin(middle) / middleWeight);
        arc.weights.push_back(middleWeight);
        arc.points.emplace_back(std::cos(end), std::sin(end));
        arc.weights.push_back(1.0);
        // Inner knots are doubled and end knots tripled: a full turn has 9 points and 9 + 2 + 1 =
        // 12 knots.
        arc.knots.insert(arc.knots.end(), k + 1 == segments ? 3 : 2, end);
    }
    return arc;
}

RationalProfile straightProfile(double t0, double t1, const Eigen::Vector2d& p0, const Eigen::Vector2d& p1)
{
    RationalProfile line;
    line.degree = 1;
    line.knots = {t0, t0, t1, t1};
    line.points = {p0, p1};
    line.weights = {1.0, 1.0};
    return line;
}

RationalProfile scaledProfile(RationalProfile profile, const Eigen::Vector2d& offset, double scale)
{
    for (Eigen::Vector2d& p : profile.points) {
        p = offset + scale * p;
    }
    return profile;
}

std::unique_ptr<NurbsSurface> revolveProfile(const Point3D& centre, const Frame& frame,
                                             const RationalProfile& around, const RationalProfile& meridian)
{
    // centre + r(v)·c(u) + h(v)·z is affine in the control data, so the tensor product of the two
    // rational profiles (weights multiplied) reproduces it exactly.
    std::vector<std::vector<Point3D>> net(around.points.size());
    // The first index follows the angle and the second the meridian, matching the knot and degree
    // order passed to the constructor.
    std::vector<std::vector<double>> weights(around.points.size());
    for (std::size_t i = 0; i < around.points.size(); ++i) {
        const Vector3D direction = frame.x * around.points[i].x() + frame.y * around.points[i].y();
        for (std::size_t j = 0; j < meridian.points.size(); ++j) {
            const Eigen::Vector2d& m = meridian.points[j];
            net[i].push_back(centre + direction * m.x() + frame.z * m.y());
            weights[i].push_back(around.weights[i] * meridian.weights[j]);
        }
    }
    return std::make_unique<NurbsSurface>(net, weights, around.knots, meridian.knots, around.degree, meridian.degree);
}

} // namespace orn::geometry::analytic
