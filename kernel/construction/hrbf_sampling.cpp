#include "construction/hrbf_sampling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace orn::geometry {

namespace {

using Vec = Eigen::Vector3d;

// Marching steps of a ray along z across the ray box.
constexpr int kRaySteps = 50;

struct Box {
    Vec lo;
    Vec hi;
};

Box constraintBox(const std::vector<HRBFInterpolator::ConstraintPoint>& constraints)
{
    Box b{constraints.front().position.asVector(), constraints.front().position.asVector()};
    for (const auto& c : constraints) {
        b.lo = b.lo.cwiseMin(c.position.asVector());
        b.hi = b.hi.cwiseMax(c.position.asVector());
    }
    return b;
}

// Widens each axis by its fraction of the length; an axis of (near) zero length gets a tenth of
// the box's largest length instead, so that marching along it still moves. Only a box of a single
// point has no length to take a share of (under a floor of 1e-9 in the world, the rays over a disc
// 1e-12 across ran 83 times as high as its box is wide).
Box widened(Box b, const Vec& fraction)
{
    const Vec length = b.hi - b.lo;
    const double size = std::max(length.maxCoeff(), std::numeric_limits<double>::min());
    for (int a = 0; a < 3; ++a) {
        const double grow = length[a] > 1e-9 * size ? fraction[a] * length[a] : 0.1 * size;
        b.lo[a] -= grow;
        b.hi[a] += grow;
    }
    return b;
}

// The zero of f on the segment [a, b] when f changes sign there or vanishes at b: bisection to a
// tenth of the bracket, then Newton steps along the gradient while they shrink |f|, until f, a
// distance near its zero set, is a rounding of the bracket.
std::optional<Vec> zeroBetween(const HRBFInterpolator& f, const Vec& a, double fa, const Vec& b, double fb)
{
    if (fb != 0.0 && (fa < 0) == (fb < 0)) {
        return std::nullopt;
    }
    Vec lo = a;
    Vec hi = b;
    double flo = fa;
    for (int k = 0; k < 4; ++k) {
        const Vec mid = (lo + hi) / 2;
        const double fm = f.EvaluateValue(mid);
        if ((fm < 0) == (flo < 0)) {
            lo = mid;
            flo = fm;
        } else {
            hi = mid;
        }
    }
    Vec q = (lo + hi) / 2;
    for (int k = 0; k < 8; ++k) {
        const auto e = f.Evaluate(q);
        const double g2 = e.gradient.asVector().squaredNorm();
        if (std::abs(e.value) < 1e-12 * (b - a).norm() || g2 < 1e-20) {
            break;
        }
        const Vec next = q - e.value / g2 * e.gradient.asVector();
        if (!(std::abs(f.EvaluateValue(next)) < std::abs(e.value)) || (next - q).norm() > (b - a).norm()) {
            break;
        }
        q = next;
    }
    return q;
}

// (x, y) as fractions of the ray box, a vertical ray's parameters.
std::pair<double, double> rayFractions(const SampleBox& rays, double x, double y)
{
    const Vec lo = rays.minCorner.asVector();
    const Vec hi = rays.maxCorner.asVector();
    return {(x - lo.x()) / (hi.x() - lo.x()), (y - lo.y()) / (hi.y() - lo.y())};
}

SphericalSample sampleAt(const HRBFInterpolator& f, const Vec& q, double u, double v, const Vec& radiusFrom)
{
    const Vector3D g = f.EvaluateGradient(Point3D(q));
    const Vector3D n = g.magnitude() > 1e-12 ? Vector3D(g.asVector().normalized()) : g;
    return SphericalSample(Point3D(q), n, u, v, (q - radiusFrom).norm());
}

// The zero that Newton steps along z reach from the start while they stay within reach of it, once
// a step is below a hundred-millionth of the reach (converging quadratically, the error left is far
// less): beside a sample already found, a few evaluations instead of a march.
std::optional<SphericalSample> newtonAlongZ(const HRBFInterpolator& f, const Vec& start, double reach, double u,
                                            double v)
{
    Vec q = start;
    for (int k = 0; k < 8; ++k) {
        const auto e = f.Evaluate(Point3D(q));
        const Vec gradient = e.gradient.asVector();
        if (!(std::abs(gradient.z()) > 0.0))
            return std::nullopt;
        const double step = e.value / gradient.z();
        q.z() -= step;
        if (!(std::abs(q.z() - start.z()) <= reach))
            return std::nullopt;
        if (std::abs(step) <= 1e-8 * reach)
            return SphericalSample(Point3D(q), Vector3D(gradient.normalized()), u, v, q.norm());
    }
    return std::nullopt;
}

std::optional<SphericalSample> sampleAlongRay(const HRBFInterpolator& f, const Vec& start, const Vec& direction,
                                              double length, int steps, double u, double v, const Vec& radiusFrom)
{
    Vec previous = start;
    double fPrevious = f.EvaluateValue(start);
    for (int s = 1; s <= steps; ++s) {
        const Vec p = start + direction * (length * s / steps);
        const double fp = f.EvaluateValue(p);
        if (const auto q = zeroBetween(f, previous, fPrevious, p, fp))
            return sampleAt(f, *q, u, v, radiusFrom);
        previous = p;
        fPrevious = fp;
    }
    return std::nullopt;
}

} // namespace

std::vector<SphericalSample> sampleHRBF_Spherical(const HRBFInterpolator& hrbf, const Point3D& centre, int thetaCount,
                                                  int phiCount, double maxRadius)
{
    constexpr int kSphericalSteps = 100;
    std::vector<SphericalSample> samples;
    if (!hrbf.IsValid() || thetaCount < 1 || phiCount < 2 || !(maxRadius > 0.0)) {
        return samples;
    }
    const Vec from = centre.asVector();
    for (int i = 0; i < thetaCount; ++i) {
        const double theta = 2.0 * std::numbers::pi * i / thetaCount;
        for (int j = 0; j < phiCount; ++j) {
            const double phi = std::acos(1.0 - 2.0 * j / (phiCount - 1));
            const Vec d(std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta), std::cos(phi));
            if (auto s = sampleAlongRay(hrbf, from, d, maxRadius, kSphericalSteps, theta / (2 * std::numbers::pi),
                                        phi / std::numbers::pi, from)) {
                samples.push_back(*s);
            }
        }
    }
    return samples;
}

SampleBox hrbfSampleBox(const std::vector<HRBFInterpolator::ConstraintPoint>& constraints)
{
    const Box b = widened(constraintBox(constraints), Vec(0.1, 0.1, 0.1));
    return {Point3D(b.lo), Point3D(b.hi)};
}

SampleBox hrbfRayBox(const std::vector<HRBFInterpolator::ConstraintPoint>& constraints)
{
    // As wide as the sample box, so that rays reach every part of it that a fit spans.
    const Box b = widened(constraintBox(constraints), Vec(0.1, 0.1, 0.3));
    return {Point3D(b.lo), Point3D(b.hi)};
}

std::optional<SphericalSample> sampleHRBF_AlongZ(const HRBFInterpolator& hrbf, const SampleBox& rays, double x,
                                                 double y)
{
    const Vec lo = rays.minCorner.asVector();
    const Vec hi = rays.maxCorner.asVector();
    const auto [s, t] = rayFractions(rays, x, y);
    return sampleAlongRay(hrbf, Vec(x, y, lo.z()), Vec::UnitZ(), hi.z() - lo.z(), kRaySteps, s, t, Vec::Zero());
}

std::optional<SphericalSample> sampleHRBF_AlongZNear(const HRBFInterpolator& hrbf, const SampleBox& rays, double x,
                                                     double y, double nearZ)
{
    const Vec lo = rays.minCorner.asVector();
    const Vec hi = rays.maxCorner.asVector();
    const auto [s, t] = rayFractions(rays, x, y);
    const double step = (hi.z() - lo.z()) / kRaySteps;
    const Vec start(x, y, std::clamp(nearZ, lo.z(), hi.z()));
    if (const auto sample = newtonAlongZ(hrbf, start, 3 * step, s, t))
        return sample;
    const double fStart = hrbf.EvaluateValue(start);
    if (fStart == 0.0)
        return sampleAt(hrbf, start, s, t, Vec::Zero());
    // One march up and one down, a step of each in turn, so the nearer zero is met first; each
    // crosses the whole box within a ray's count of steps, however its rounding goes.
    struct March {
        Vec at;
        double value;
        double direction;
        double end;
    };
    March marches[2] = {{start, fStart, 1.0, hi.z()}, {start, fStart, -1.0, lo.z()}};
    bool moving = true;
    for (int k = 0; k < kRaySteps && moving; ++k) {
        moving = false;
        for (March& m : marches) {
            if (m.direction * (m.end - m.at.z()) <= 0.0)
                continue;
            moving = true;
            const Vec next(x, y, m.direction > 0.0 ? std::min(m.at.z() + step, m.end) : std::max(m.at.z() - step, m.end));
            const double fNext = hrbf.EvaluateValue(next);
            if (const auto q = zeroBetween(hrbf, m.at, m.value, next, fNext))
                return sampleAt(hrbf, *q, s, t, Vec::Zero());
            m.at = next;
            m.value = fNext;
        }
    }
    return std::nullopt;
}

std::vector<SphericalSample> sampleHRBF_PlanarProjection(const HRBFInterpolator& hrbf,
                                                         const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                                                         int uCount, int vCount)
{
    std::vector<SphericalSample> samples;
    if (!hrbf.IsValid() || constraints.empty() || uCount < 2 || vCount < 2) {
        return samples;
    }
    const SampleBox rays = hrbfRayBox(constraints);
    const Vec lo = rays.minCorner.asVector();
    const Vec size = rays.maxCorner.asVector() - lo;
    for (int i = 0; i < uCount; ++i) {
        const double s = static_cast<double>(i) / (uCount - 1);
        for (int j = 0; j < vCount; ++j) {
            const double t = static_cast<double>(j) / (vCount - 1);
            if (auto sample = sampleHRBF_AlongZ(hrbf, rays, lo.x() + s * size.x(), lo.y() + t * size.y())) {
                samples.push_back(*sample);
            }
        }
    }
    return samples;
}

std::pair<std::vector<MarchingCubes::Vertex>, std::vector<MarchingCubes::Triangle>> hrbfZeroSetMesh(
    const HRBFInterpolator& hrbf, const std::vector<HRBFInterpolator::ConstraintPoint>& constraints, int resolution)
{
    if (!hrbf.IsValid() || constraints.empty()) {
        return {};
    }
    const SampleBox box = hrbfSampleBox(constraints);
    return MarchingCubes::ExtractMesh([&](const Point3D& p) { return hrbf.EvaluateValue(p); },
                                      [&](const Point3D& p) { return hrbf.EvaluateGradient(p); }, box.minCorner,
                                      box.maxCorner, resolution, 0.0);
}

std::vector<SphericalSample> sampleHRBF_MarchingCubes(const HRBFInterpolator& hrbf,
                                                      const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                                                      int resolution)
{
    std::vector<SphericalSample> samples;
    if (!hrbf.IsValid() || constraints.empty()) {
        return samples;
    }
    const SampleBox box = hrbfSampleBox(constraints);
    const Vec lo = box.minCorner.asVector();
    const Vec size = box.maxCorner.asVector() - lo;
    const Vec centre = lo + size / 2;
    for (const auto& vertex : hrbfZeroSetMesh(hrbf, constraints, resolution).first) {
        const Vec p = vertex.position.asVector();
        samples.emplace_back(vertex.position, vertex.normal, std::clamp((p.x() - lo.x()) / size.x(), 0.0, 1.0),
                             std::clamp((p.y() - lo.y()) / size.y(), 0.0, 1.0), (p - centre).norm());
    }
    return samples;
}

} // namespace orn::geometry
