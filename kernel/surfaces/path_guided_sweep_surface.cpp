/*
 * Sweeps a profile curve along a path by giving, for each path fraction t in 0..1, an affine
 * motion and its first two derivatives. pathState supplies the path point and the motion of the
 * unit tangent; a lazily built table of rotation-minimising frames supplies the orientation;
 * twist, banking and scaling act in the profile's own plane before the profile is carried. The
 * frame table and the profile normal are cached in the object, so any change to path or profile
 * must be followed by invalidateCache. The profile is held in coordinates around the origin, and
 * that origin travels along the path.
 */
#include "surfaces/path_guided_sweep_surface.h"

#include "curves/circle_curve.h"
#include "surfaces/analytic_support.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orn::geometry {

namespace {

constexpr int kFrameSamples = 200;
constexpr int kProfileNormalSamples = 64;
constexpr double kTiny = 1e-28; // squared lengths at or below this are zero

// The matrix of the cross product: crossMatrix(a) * b equals a × b, which lets rotations be
// differentiated as matrix products.
Eigen::Matrix3d crossMatrix(const Eigen::Vector3d& a)
{
    Eigen::Matrix3d m;
    m << 0.0, -a.z(), a.y(), a.z(), 0.0, -a.x(), -a.y(), a.x(), 0.0;
    return m;
}

// The columns are orthonormal, so the transpose of this matrix is its inverse; getSweepMotion
// relies on that to undo the start frame.
Eigen::Matrix3d frameMatrix(const PathGuidedSweepSurface::RMFFrame& f)
{
    Eigen::Matrix3d m;
    m.col(0) = f.tangent.asVector();
    m.col(1) = f.normal.asVector();
    m.col(2) = f.binormal.asVector();
    return m;
}

// A frame around tangent T whose normal comes from a fixed reference direction.
void completeFromReference(PathGuidedSweepSurface::RMFFrame& f)
{
    const Eigen::Vector3d t = f.tangent.asVector();
    // Z serves as reference unless the tangent is within about 26 degrees of it (cosine above
    // 0.9), where Y takes over. The part of r across the tangent therefore keeps a length of at
    // least about 0.43, and normalising it is well conditioned.
    const Eigen::Vector3d r = std::abs(t.dot(Eigen::Vector3d::UnitZ())) > 0.9 ? Eigen::Vector3d::UnitY()
                                                                             : Eigen::Vector3d::UnitZ();
    f.normal = Vector3D(r - t * t.dot(r)).normalized();
    f.binormal = f.tangent.cross(f.normal).normalized();
}

} // namespace

PathGuidedSweepSurface::PathGuidedSweepSurface(std::unique_ptr<Curve> profile, std::shared_ptr<Curve> pathCurve,
                                               double twist, double scale, double banking, bool maintain,
                                               bool align)
    : SweepSurface(std::move(profile), SweepType::PathGuided,
                   maintain ? SweepOrientationMethod::Fixed : SweepOrientationMethod::Rotating),
      path(std::move(pathCurve)), twistAngle(twist), scaleFactor(scale), bankingAngle(banking),
      maintainOrientation(maintain), alignToPath(align)
{
    SweepSurface::validateSweepParameters();
}

std::unique_ptr<Surface> PathGuidedSweepSurface::clone() const
{
    // The profile is copied but the path is shared. The copy starts with empty caches and builds
    // its own.
    return std::make_unique<PathGuidedSweepSurface>(getProfileCurve()->clone(), path, twistAngle, scaleFactor,
                                                    bankingAngle, maintainOrientation, alignToPath);
}

bool PathGuidedSweepSurface::isValid() const
{
    return isValidProfileCurve() && path && path->isValid() && scaleFactor > 0.0;
}

BoundingBox PathGuidedSweepSurface::getBoundingBox() const
{
    BoundingBox box = path->getBoundingBox();
    const BoundingBox profileBox = getProfileCurve()->getBoundingBox();
    if (box.isEmpty() || profileBox.isEmpty()) {
        return box;
    }
    // Every carried profile point is P(t) + Q(t)·p with |Q(t)·p| <= max(1, scale)·|p|.
    double reach = 0.0;
    // Distance from the origin is greatest at a corner of the box, so the corners bound |p| for
    // the whole profile.
    for (const Point3D& corner : analytic::boxCorners(profileBox)) {
        reach = std::max(reach, corner.asVector().norm());
    }
    // The scale runs from 1 at the start to scaleFactor at the end, so a shrinking sweep still
    // needs its full starting size: scaleFactor 0.5 expands by reach, scaleFactor 3 by three times
    // reach.
    box.expand(reach * std::max(1.0, scaleFactor));
    return box;
}

std::unique_ptr<Surface> PathGuidedSweepSurface::trim(double, double, double, double) const { return nullptr; }

std::unique_ptr<Surface> PathGuidedSweepSurface::reverseU() const { return nullptr; }

std::unique_ptr<Surface> PathGuidedSweepSurface::reverseV() const { return nullptr; }

double PathGuidedSweepSurface::pathParameter(double t) const
{
    const ParameterInterval interval = path->getParameterInterval();
    // Linear in t, with t clamped first: on a path interval from 2 to 6, t = 0.25 gives 3 and t =
    // 1.5 gives 6.
    return interval.start + std::clamp(t, 0.0, 1.0) * interval.length();
}

std::pair<Point3D, PathGuidedSweepSurface::TangentMotion>
PathGuidedSweepSurface::pathState(double t, int order, Eigen::Vector3d* velocity, Eigen::Vector3d* acceleration) const
{
    // Derivatives with respect to t: the path parameter moves at speed L = interval length.
    const double speed = path->getParameterInterval().length();
    // The tangent already uses the first derivative of the path, so its k-th derivative needs
    // order k + 1. Entry 0 of derivatives is the first derivative, and three entries are read
    // below whatever order was asked for.
    const CurveEvaluation e = path->evaluateDerivatives(pathParameter(t), std::min(order + 1, 3));
    const Eigen::Vector3d g = e.derivatives[0].asVector() * speed;
    const Eigen::Vector3d g1 = e.derivatives[1].asVector() * (speed * speed);
    const Eigen::Vector3d g2 = e.derivatives[2].asVector() * (speed * speed * speed);
    // Both outputs are optional, and are set to zero when the evaluation fails, so a caller never
    // reads them uninitialised.
    if (velocity) {
        *velocity = e.valid ? g : Eigen::Vector3d::Zero();
    }
    if (acceleration) {
        *acceleration = e.valid ? g1 : Eigen::Vector3d::Zero();
    }

    TangentMotion m;
    const double length = g.norm();
    // Where the path stalls or cannot be evaluated there is no direction to divide out. The motion
    // goes back with usable unset, and callers fall back to an earlier frame or the start tangent.
    if (!e.valid || length < 1e-10) {
        return {e.point, m};
    }
    // T = g/|g|: T' = (g' − T L')/|g|, T'' = (g'' − 2 T' L' − T L'')/|g| with L = |g|.
    m.usable = true;
    m.tangent = g / length;
    if (order >= 1) {
        // L' = T · g', because the length changes only by the part of g' along the tangent.
        const double l1 = m.tangent.dot(g1);
        m.first = (g1 - m.tangent * l1) / length;
        if (order >= 2) {
            // L'' is the derivative of T · g', that is T' · g' + T · g''. It needs m.first, so the
            // first derivative has to be computed before it.
            const double l2 = m.first.dot(g1) + m.tangent.dot(g2);
            m.second = (g2 - 2.0 * m.first * l1 - m.tangent * l2) / length;
        }
    }
    return {e.point, m};
}

PathGuidedSweepSurface::RMFFrame PathGuidedSweepSurface::transportFrame(const RMFFrame& frame, const Point3D& from,
                                                                        double t, const Point3D& point,
                                                                        const TangentMotion& motion) const
{
    RMFFrame next = frame;
    next.parameter = pathParameter(t);
    // Without a tangent the previous orientation is carried on unchanged; only the parameter
    // moves.
    if (!motion.usable) {
        return next;
    }
    // Double reflection: first in the plane bisecting the two points, then in the plane that
    // takes the reflected tangent onto the new one.
    const Eigen::Vector3d v1 = point - from;
    const double c1 = v1.squaredNorm();
    Eigen::Vector3d r = frame.normal.asVector();
    Eigen::Vector3d tangent = frame.tangent.asVector();
    // When t falls on a stored sample the two points coincide and there is no bisecting plane;
    // skipping the reflection avoids a division by zero. The second reflection is then skipped as
    // well, as the tangents agree, and the stored normal is returned up to rounding.
    if (c1 > kTiny) {
        r -= (2.0 / c1) * v1.dot(r) * v1;
        tangent -= (2.0 / c1) * v1.dot(tangent) * v1;
    }
    const Eigen::Vector3d v2 = motion.tangent - tangent;
    const double c2 = v2.squaredNorm();
    if (c2 > kTiny) {
        r -= (2.0 / c2) * v2.dot(r) * v2;
    }
    next.tangent = Vector3D(motion.tangent);
    // Removes the component along the tangent that rounding leaves in r, so errors do not build up
    // over the chain of samples. If nothing remains, a frame from the fixed reference replaces it.
    const Eigen::Vector3d normal = r - motion.tangent * motion.tangent.dot(r);
    if (normal.norm() < 1e-10) {
        completeFromReference(next);
        return next;
    }
    next.normal = Vector3D(normal.normalized());
    next.binormal = Vector3D(motion.tangent.cross(next.normal.asVector()).normalized());
    return next;
}

// Fills frameCache and framePoints in step, entry i of both belonging to t = i / 199. Each frame
// is transported from the one before it, so a frame depends on the whole path up to it and the
// table can only be rebuilt as a whole.
void PathGuidedSweepSurface::buildRMFCache() const
{
    if (frameCacheValid) {
        return;
    }
    frameCache.clear();
    framePoints.clear();
    frameCache.reserve(kFrameSamples);
    framePoints.reserve(kFrameSamples);

    const auto [startPoint, startMotion] = pathState(0.0, 0, nullptr, nullptr);
    RMFFrame first;
    first.parameter = pathParameter(0.0);
    if (startMotion.usable) {
        first.tangent = Vector3D(startMotion.tangent);
        completeFromReference(first);
    } else {
        // A path with no direction at its start gets the world axes; later samples keep them until
        // one has a usable tangent.
        first.tangent = Vector3D::unitX();
        first.normal = Vector3D::unitY();
        first.binormal = Vector3D::unitZ();
    }
    frameCache.push_back(first);
    framePoints.push_back(startPoint);
    for (int i = 1; i < kFrameSamples; ++i) {
        const double t = static_cast<double>(i) / (kFrameSamples - 1);
        const auto [point, motion] = pathState(t, 0, nullptr, nullptr);
        frameCache.push_back(transportFrame(frameCache.back(), framePoints.back(), t, point, motion));
        framePoints.push_back(point);
    }
    frameCacheValid = true;
}

PathGuidedSweepSurface::RMFFrame PathGuidedSweepSurface::computeRMFFrame(double t, const Point3D& point,
                                                                         const TangentMotion& motion) const
{
    buildRMFCache();
    const double x = std::clamp(t, 0.0, 1.0) * (kFrameSamples - 1);
    // Transports from the stored sample at or before t, so the frame is exact for this tangent
    // rather than interpolated: t = 0.5 gives x = 99.5 and starts from sample 99. The cap makes t
    // = 1 start from sample 198, the same step that built the last entry.
    const int i0 = std::min(static_cast<int>(std::floor(x)), kFrameSamples - 2);
    return transportFrame(frameCache[i0], framePoints[i0], t, point, motion);
}

Vector3D PathGuidedSweepSurface::getProfileNormal() const
{
    if (profileNormalValid) {
        return profileNormalCache;
    }
    // Z remains the answer for a missing or invalid profile and for one that encloses no area,
    // such as a straight line.
    Vector3D normal = Vector3D::unitZ();
    const Curve* profile = getProfileCurve();
    if (const auto* circle = dynamic_cast<const CircleCurve*>(profile)) {
        normal = circle->getNormal().normalized();
    } else if (profile && profile->isValid()) {
        // Newell's area vector of the sampled polygon, closed from the last sample to the first.
        const ParameterInterval interval = profile->getParameterInterval();
        std::vector<Eigen::Vector3d> samples;
        double size = 0.0;
        for (int k = 0; k < kProfileNormalSamples; ++k) {
            samples.push_back(profile->evaluate(interval.start + interval.length() * k / (kProfileNormalSamples - 1))
                                  .asVector());
            size = std::max(size, (samples.back() - samples.front()).norm());
        }
        Eigen::Vector3d area = Eigen::Vector3d::Zero();
        for (std::size_t k = 0; k < samples.size(); ++k) {
            // The sum is twice the polygon's area vector, and its sign follows the direction in
            // which the profile runs. For a closed profile the wrap-around term joins two equal
            // points and adds nothing.
            area += samples[k].cross(samples[(k + 1) % samples.size()]);
        }
        // The limit scales with size squared, as an area does, so tiny profiles are judged by
        // shape and not by units; 1e-300 keeps it above zero when all samples coincide.
        if (area.norm() > 1e-10 * std::max(size * size, 1e-300)) {
            normal = Vector3D(area.normalized());
        }
    }
    profileNormalCache = normal;
    profileNormalValid = true;
    return normal;
}

// The rotation that turns the profile normal onto the start tangent by the shortest way. For n = Z
// and a start tangent along X, d is 0 and the axis is Y, so the profile turns 90 degrees about Y.
Eigen::Matrix3d PathGuidedSweepSurface::startAlignment() const
{
    if (!alignToPath) {
        return Eigen::Matrix3d::Identity();
    }
    buildRMFCache();
    const Eigen::Vector3d t0 = frameCache.front().tangent.asVector();
    const Eigen::Vector3d n = getProfileNormal().asVector();
    const double d = n.dot(t0);
    const Eigen::Vector3d axis = n.cross(t0);
    // In both the parallel and the opposite case n × t0 vanishes and gives no axis to turn about.
    // applyTransformToGeometry depends on the opposite case giving the identity.
    if (t0.norm() <= 1e-10 || std::abs(d - 1.0) <= 1e-6 || axis.norm() <= 1e-10) {
        return Eigen::Matrix3d::Identity(); // already facing along the path, or exactly opposite
    }
    return Eigen::AngleAxisd(std::acos(std::clamp(d, -1.0, 1.0)), axis.normalized()).toRotationMatrix();
}

double PathGuidedSweepSurface::computeScaleAtParameter(double t) const
{
    // Linear from 1 to scaleFactor: with scaleFactor 3, t = 0.5 gives 2.
    return 1.0 + std::clamp(t, 0.0, 1.0) * (scaleFactor - 1.0);
}

// Builds the map p → P(t) + F·G·p as a 4 × 4 matrix, where G shapes the profile in its plane and F
// carries it along the path. Derivatives are with respect to t and are filled only up to order.
SweepMotion PathGuidedSweepSurface::getSweepMotion(double t, int order) const
{
    const double tc = std::clamp(t, 0.0, 1.0);
    Eigen::Vector3d velocity;
    Eigen::Vector3d acceleration;
    const auto [point, motion] = pathState(tc, order, &velocity, &acceleration);

    // Profile-plane part G = A·W·S: twist and banking about the profile normal n, scaling within
    // the plane of n, alignment of n with the start tangent.
    const Eigen::Vector3d n = getProfileNormal().asVector();
    const Eigen::Matrix3d nx = crossMatrix(n);
    const Eigen::Matrix3d inPlane = Eigen::Matrix3d::Identity() - n * n.transpose();
    const double s = computeScaleAtParameter(tc);
    const Eigen::Matrix3d w = Eigen::AngleAxisd(twistAngle * tc + bankingAngle, n).toRotationMatrix();
    // Scales by s across n and by 1 along it: for n = Z and s = 2 this is diag(2, 2, 1).
    const Eigen::Matrix3d sc = s * Eigen::Matrix3d::Identity() + (1.0 - s) * n * n.transpose();
    // Banking is a constant angle, so only twistAngle appears when w is differentiated.
    const Eigen::Matrix3d w1 = twistAngle * nx * w;
    const Eigen::Matrix3d w2 = twistAngle * twistAngle * nx * nx * w;
    const Eigen::Matrix3d s1 = (scaleFactor - 1.0) * inPlane;
    const Eigen::Matrix3d a = startAlignment();
    const Eigen::Matrix3d g = a * w * sc;
    const Eigen::Matrix3d g1 = a * (w1 * sc + w * s1);
    // The scale is linear in t and has no second derivative, so the product rule leaves just these
    // two terms.
    const Eigen::Matrix3d g2 = a * (w2 * sc + 2.0 * w1 * s1);

    // Transport along the path: F = R(t)·R(0)ᵀ with F' = [ω]×F, ω = T × T'.
    Eigen::Matrix3d f = Eigen::Matrix3d::Identity();
    Eigen::Matrix3d f1 = Eigen::Matrix3d::Zero();
    Eigen::Matrix3d f2 = Eigen::Matrix3d::Zero();
    if (alignToPath) {
        const RMFFrame frame = computeRMFFrame(tc, point, motion);
        // computeRMFFrame has made sure the table is filled, so front() may be read here. At t = 0
        // the product is the identity, leaving the profile placed by G alone.
        f = frameMatrix(frame) * frameMatrix(frameCache.front()).transpose();
        const Eigen::Matrix3d omega = crossMatrix(motion.tangent.cross(motion.first));
        // The derivative of T × T' is T × T'', since T' × T' is zero.
        const Eigen::Matrix3d omega1 = crossMatrix(motion.tangent.cross(motion.second));
        f1 = omega * f;
        f2 = (omega1 + omega * omega) * f;
    }

    SweepMotion m;
    m.transform.topLeftCorner<3, 3>() = f * g;
    m.transform.topRightCorner<3, 1>() = point.asVector();
    if (order >= 1) {
        m.first.topLeftCorner<3, 3>() = f1 * g + f * g1;
        m.first.topRightCorner<3, 1>() = velocity;
    }
    if (order >= 2) {
        m.second.topLeftCorner<3, 3>() = f2 * g + 2.0 * f1 * g1 + f * g2;
        m.second.topRightCorner<3, 1>() = acceleration;
    }
    return m;
}

Vector3D PathGuidedSweepSurface::getSweepDirection(double t) const
{
    // At a stalled point the start tangent stands in for the missing direction.
    const TangentMotion motion = pathState(t, 0, nullptr, nullptr).second;
    if (motion.usable) {
        return Vector3D(motion.tangent);
    }
    buildRMFCache();
    return frameCache.front().tangent;
}

double PathGuidedSweepSurface::getSweepLength() const { return path ? path->getTotalLength() : 0.0; }

SurfaceMesh PathGuidedSweepSurface::createLoftBasedSweepSurface(int pathSamples) const
{
    SurfaceMesh mesh;
    // At least two path samples are needed, as the step divides by pathSamples - 1.
    if (!isValid() || pathSamples < 2) {
        return mesh;
    }
    constexpr int kProfileSamples = 20;
    const ParameterInterval profileInterval = getProfileCurve()->getParameterInterval();
    for (int i = 0; i < pathSamples; ++i) {
        const double t = static_cast<double>(i) / (pathSamples - 1);
        for (int j = 0; j < kProfileSamples; ++j) {
            const double u = profileInterval.start + profileInterval.length() * j / (kProfileSamples - 1);
            mesh.vertices.push_back(evaluate(u, t));
            mesh.normals.push_back(getNormal(u, t));
            // The texture pair is (path fraction, profile fraction), the reverse of the (u, t)
            // order used to evaluate the surface.
            mesh.uvCoordinates.emplace_back(t, static_cast<double>(j) / (kProfileSamples - 1));
        }
    }
    for (int i = 0; i + 1 < pathSamples; ++i) {
        for (int j = 0; j + 1 < kProfileSamples; ++j) {
            // Vertices lie in rows of 20, one row per path sample, so the first quad is 0, 1, 21,
            // 20.
            mesh.addQuad(i * kProfileSamples + j, i * kProfileSamples + j + 1, (i + 1) * kProfileSamples + j + 1,
                         (i + 1) * kProfileSamples + j);
        }
    }
    return mesh;
}

void PathGuidedSweepSurface::transformPathCurve(const Transform3D& t)
{
    if (path) {
        std::unique_ptr<Curve> moved = path->transform(t);
        // The check comes before the assignment, so a refused transform leaves the old path in
        // place. On success the pointer is replaced, and clones sharing the former curve keep it
        // unchanged.
        if (!moved) {
            throw std::invalid_argument("The path curve cannot follow this transform");
        }
        path = std::move(moved);
    }
}

void PathGuidedSweepSurface::applyTransformToGeometry(const Transform3D& t)
{
    // Uniform scaling, rotation and mirroring keep right angles, which the frames and the in-plane
    // scaling depend on; a stretch would not.
    analytic::requireSimilarity(t, "PathGuidedSweepSurface");
    // The profile lives in its own coordinates around the origin: only the linear part applies.
    Eigen::Matrix4d linear = t.matrix();
    linear.topRightCorner<3, 1>().setZero();
    // This must run before either curve is changed, because startAlignment reads the old start
    // tangent and the old profile normal.
    if (t.matrix().topLeftCorner<3, 3>().determinant() < 0.0) {
        // A mirror reverses the profile's normal, so the turn that faces it along the path
        // would differ from the mirror of the old one. The profile is taken already turned
        // instead: the mirrored normal then faces the path exactly opposite, which needs no turn,
        // while the frames along the path, the twist and the scaling mirror as they are.
        linear.topLeftCorner<3, 3>() *= startAlignment();
    }
    transformProfileCurve(Transform3D(linear));
    transformPathCurve(t);
    // The cached frames, points and profile normal still describe the old curves until this call.
    invalidateCache();
}

// Clearing the flags is what forces a rebuild; the old profile normal stays stored but is not read
// until it is recomputed.
void PathGuidedSweepSurface::invalidateCache()
{
    frameCache.clear();
    framePoints.clear();
    frameCacheValid = false;
    profileNormalValid = false;
}

} // namespace orn::geometry
