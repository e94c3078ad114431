#include "surfaces/surface.h"

#include "surfaces/bspline_conversion.h"
#include "surfaces/surface_curvature.h"
#include "surfaces/surface_projection.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace orn::geometry {

Surface::~Surface() { forgetSurfacePatchTree(*this); }

void SurfaceMesh::addTriangle(int a, int b, int c) { faces.push_back({a, b, c}); }

void SurfaceMesh::addQuad(int a, int b, int c, int d) { faces.push_back({a, b, c, d}); }

std::vector<int> SurfaceMesh::getTriangulatedIndices() const
{
    std::vector<int> indices;
    indices.reserve(faces.size() * 6);
    for (const auto& face : faces) {
        for (std::size_t k = 1; k + 1 < face.size(); ++k) {
            indices.insert(indices.end(), {face[0], face[k], face[k + 1]});
        }
    }
    return indices;
}

bool Surface::isValidParameter(double u, double v) const { return getParameterDomain().contains(u, v); }

std::vector<double> uniformSamples(double start, double end, int count)
{
    std::vector<double> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        samples[i] = start + ((end - start) * i) / (count - 1);
    }
    return samples;
}

Vector3D poleLimitNormal(const SurfaceEvaluation& second, bool atUEnd, bool atVEnd)
{
    if (!second.valid) {
        return Vector3D::zero();
    }
    const double su = second.du.magnitude();
    const double sv = second.dv.magnitude();
    Vector3D limit = Vector3D::zero();
    double along = 0.0;
    if (!(su > kCollapsedNormalRatio * sv) && sv > 0.0) {
        // Su vanishes along this v (a pole): Su(u, w) ≈ Suv·(w − v), so the neighbours' normals
        // point along ±Suv × Sv, the sign that of w − v inside the domain.
        limit = second.duv.cross(second.dv) * (atVEnd ? -1.0 : 1.0);
        along = sv;
    } else if (!(sv > kCollapsedNormalRatio * su) && su > 0.0) {
        limit = second.du.cross(second.duv) * (atUEnd ? -1.0 : 1.0);
        along = su;
    }
    const double length = limit.magnitude();
    return length > kCollapsedNormalRatio * second.duv.magnitude() * along ? limit / length : Vector3D::zero();
}

Vector3D diagonalLimitNormal(const SurfaceEvaluation& second, bool beforeU, bool beforeV)
{
    const Eigen::Vector3d su = second.du.asVector(), sv = second.dv.asVector();
    const Eigen::Vector3d alongU = second.duu.asVector().cross(sv) + su.cross(second.duv.asVector());
    const Eigen::Vector3d alongV = second.duv.asVector().cross(sv) + su.cross(second.dvv.asVector());
    const Eigen::Vector3d limit = (beforeU ? -1.0 : 1.0) * alongU + (beforeV ? -1.0 : 1.0) * alongV;
    const double scale = alongU.norm() + alongV.norm();
    return limit.norm() > kCollapsedNormalRatio * scale ? Vector3D(limit.normalized())
                                                         : Vector3D::zero();
}

Vector3D Surface::getNormal(double u, double v) const
{
    const SurfaceEvaluation e = evaluateDerivatives(u, v, 1);
    if (!e.valid) {
        return Vector3D::zero();
    }
    const Vector3D n = unitNormal(e.du, e.dv);
    if (n.magnitude() > 0.0) {
        return n;
    }
    const ParameterDomain d = getParameterDomain();
    return poleLimitNormal(evaluateDerivatives(u, v, 2), u >= d.uMax, v >= d.vMax);
}

Vector3D Surface::getTangentU(double u, double v) const
{
    const SurfaceEvaluation e = evaluateDerivatives(u, v, 1);
    const double su = e.du.magnitude();
    return e.valid && su > kCollapsedRatio * e.dv.magnitude() ? e.du / su : Vector3D::zero();
}

Vector3D Surface::getTangentV(double u, double v) const
{
    const SurfaceEvaluation e = evaluateDerivatives(u, v, 1);
    const double sv = e.dv.magnitude();
    return e.valid && sv > kCollapsedRatio * e.du.magnitude() ? e.dv / sv : Vector3D::zero();
}

namespace {

Vector3D derivativeField(const Surface& s, double u, double v, int order, Vector3D SurfaceEvaluation::*field)
{
    const SurfaceEvaluation e = s.evaluateDerivatives(u, v, order);
    return e.valid ? e.*field : Vector3D::zero();
}

} // namespace

Vector3D Surface::derivative_u(double u, double v) const { return derivativeField(*this, u, v, 1, &SurfaceEvaluation::du); }

Vector3D Surface::derivative_v(double u, double v) const { return derivativeField(*this, u, v, 1, &SurfaceEvaluation::dv); }

Vector3D Surface::second_derivative_uu(double u, double v) const
{
    return derivativeField(*this, u, v, 2, &SurfaceEvaluation::duu);
}

Vector3D Surface::second_derivative_uv(double u, double v) const
{
    return derivativeField(*this, u, v, 2, &SurfaceEvaluation::duv);
}

Vector3D Surface::second_derivative_vv(double u, double v) const
{
    return derivativeField(*this, u, v, 2, &SurfaceEvaluation::dvv);
}

std::pair<double, double> Surface::get_u_range() const
{
    const ParameterDomain d = getParameterDomain();
    return {d.uMin, d.uMax};
}

std::pair<double, double> Surface::get_v_range() const
{
    const ParameterDomain d = getParameterDomain();
    return {d.vMin, d.vMax};
}

namespace {

// How far in from a collapsed side, as a share of the parameter range, the curvature is read: far
// enough that a pole rounded apart far out (by eps times its coordinates) does not bend the reading,
// which goes as that spread over the step's square.
constexpr double kPoleStep = 3e-3;

// The limit at the side of a curvature read one, two and four steps in. A figure that grows like
// the inverse distance from the side (at an apex, across the generators) has no limit and reads as
// an unbounded one. A finite one is even in the distance from a pole, k0 + b h², whose square term
// is carried away; the error left is of the step's cube, below the rounding far out carried
// through the second derivatives, which a higher order would magnify.
double limitFromInside(double near, double middle, double farther, double distance)
{
    const bool grows = std::abs(near) > 1.5 * std::abs(middle) && std::abs(middle) > 1.5 * std::abs(farther);
    // Rounding noise of a flat side also wanders between readings, but stays far below 1 / distance.
    if (grows && std::abs(near) * distance > 1e-6) {
        return std::copysign(std::numeric_limits<double>::infinity(), near);
    }
    return (4.0 * near - middle) / 3.0;
}

// At a side collapsed into one point (a pole) one partial is rounding noise, and fundamental
// forms built on it divide by its square: the curvatures there would be noise of any size. They
// are the limit from inside instead, which reads the same at every size.
SurfaceCurvature curvatureAt(const Surface& surface, double u, double v)
{
    const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 2);
    const double su = e.du.magnitude();
    const double sv = e.dv.magnitude();
    const bool uCollapsed = !(su > kCollapsedNormalRatio * sv) && sv > 0.0;
    const bool vCollapsed = !(sv > kCollapsedNormalRatio * su) && su > 0.0;
    if (!e.valid || (!uCollapsed && !vCollapsed)) {
        return computeCurvature(e);
    }
    const ParameterDomain d = surface.getParameterDomain();
    const auto inward = [](double t, double low, double high) {
        const double step = kPoleStep * (high - low);
        return t > 0.5 * (low + high) ? -step : step;
    };
    const double stepU = vCollapsed ? inward(u, d.uMin, d.uMax) : 0.0;
    const double stepV = uCollapsed ? inward(v, d.vMin, d.vMax) : 0.0;
    const auto readAt = [&](double steps) {
        return computeCurvature(surface.evaluateDerivatives(u + steps * stepU, v + steps * stepV, 2));
    };
    const SurfaceCurvature near = readAt(1.0);
    const SurfaceCurvature middle = readAt(2.0);
    const SurfaceCurvature farther = readAt(4.0);
    if (!near.valid || !middle.valid || !farther.valid) {
        return computeCurvature(e);
    }
    const double distance = (surface.evaluate(u + stepU, v + stepV) - e.point).norm();
    const auto limit = [&](double SurfaceCurvature::*figure) {
        return limitFromInside(near.*figure, middle.*figure, farther.*figure, distance);
    };
    SurfaceCurvature result = near;
    result.gaussian = limit(&SurfaceCurvature::gaussian);
    result.mean = limit(&SurfaceCurvature::mean);
    result.k1 = limit(&SurfaceCurvature::k1);
    result.k2 = limit(&SurfaceCurvature::k2);
    result.valid = std::isfinite(result.k1) && std::isfinite(result.k2);
    return result;
}

} // namespace

double Surface::getGaussianCurvature(double u, double v) const { return curvatureAt(*this, u, v).gaussian; }

double Surface::getMeanCurvature(double u, double v) const { return curvatureAt(*this, u, v).mean; }

std::pair<double, double> Surface::getPrincipalCurvatures(double u, double v) const
{
    const SurfaceCurvature c = curvatureAt(*this, u, v);
    return {c.k1, c.k2};
}

std::pair<Vector3D, Vector3D> Surface::getPrincipalDirections(double u, double v) const
{
    const SurfaceCurvature c = curvatureAt(*this, u, v);
    return {c.direction1, c.direction2};
}

double Surface::getArea(double tolerance) const
{
    const SurfaceMesh mesh = tessellate(tolerance);
    const std::vector<int> t = mesh.getTriangulatedIndices();
    double area = 0.0;
    for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
        const Point3D& p0 = mesh.vertices[t[k]];
        const Point3D& p1 = mesh.vertices[t[k + 1]];
        const Point3D& p2 = mesh.vertices[t[k + 2]];
        area += 0.5 * (p1 - p0).cross(p2 - p0).norm();
    }
    return area;
}

SurfaceMesh Surface::tessellate(double /*tolerance*/) const { return tessellateUniform(20, 20); }

SurfaceMesh Surface::tessellateUniform(int uSamples, int vSamples) const
{
    if (uSamples < 2 || vSamples < 2) {
        throw std::invalid_argument("Tessellation needs at least 2 samples in each direction");
    }
    const ParameterDomain d = getParameterDomain();
    const std::vector<double> us = uniformSamples(d.uMin, d.uMax, uSamples);
    const std::vector<double> vs = uniformSamples(d.vMin, d.vMax, vSamples);
    SurfaceMesh mesh;
    const std::size_t count = us.size() * vs.size();
    mesh.vertices.reserve(count);
    mesh.normals.reserve(count);
    mesh.uvCoordinates.reserve(count);
    evaluateGrid(us, vs, true, [&](std::size_t i, std::span<const Point3D> points, std::span<const Vector3D> normals) {
        mesh.vertices.insert(mesh.vertices.end(), points.begin(), points.end());
        mesh.normals.insert(mesh.normals.end(), normals.begin(), normals.end());
        for (double v : vs) {
            mesh.uvCoordinates.emplace_back(us[i], v);
        }
    });
    mesh.faces.reserve(static_cast<std::size_t>(uSamples - 1) * static_cast<std::size_t>(vSamples - 1));
    for (int i = 0; i + 1 < uSamples; ++i) {
        for (int j = 0; j + 1 < vSamples; ++j) {
            // Counter-clockwise around Su x Sv, so the faces agree with the normals shipped with them.
            mesh.addQuad(i * vSamples + j, (i + 1) * vSamples + j, (i + 1) * vSamples + j + 1, i * vSamples + j + 1);
        }
    }
    return mesh;
}

void Surface::evaluateGrid(std::span<const double> us, std::span<const double> vs, bool withNormals,
                           const SurfaceGridRow& row) const
{
    std::vector<Point3D> points(vs.size());
    std::vector<Vector3D> normals(withNormals ? vs.size() : 0);
    for (std::size_t i = 0; i < us.size(); ++i) {
        for (std::size_t j = 0; j < vs.size(); ++j) {
            points[j] = evaluate(us[i], vs[j]);
            if (withNormals) {
                normals[j] = getNormal(us[i], vs[j]);
            }
        }
        row(i, points, normals);
    }
}

SurfaceMesh Surface::tessellateAdaptive(double /*tolerance*/, int /*maxDepth*/) const { return tessellateUniform(10, 10); }

std::shared_ptr<BSplineSurface> Surface::toNurbs(const std::array<double, 2>& tolerances,
                                                 const std::array<int, 2>& degrees) const
{
    return defaultToNurbsImplementation(*this, tolerances, degrees);
}

bool Surface::isNurbs() const { return false; }

std::pair<std::array<double, 2>, std::array<int, 2>> Surface::getRecommendedNurbsParameters() const
{
    return {{1e-4, 1e-6}, {3, 3}};
}

void Surface::setMatrix(const Transform3D& matrix) { pendingMatrix = matrix; }

void Surface::applyMatrix()
{
    if (hasPendingTransform()) {
        applyTransformToGeometry(pendingMatrix);
        pendingMatrix = Transform3D::identity();
    }
}

Transform3D Surface::getMatrix() const { return pendingMatrix; }

bool Surface::hasPendingTransform() const { return !pendingMatrix.isIdentity(ToleranceContext()); }

void Surface::resetMatrix() { pendingMatrix = Transform3D::identity(); }

std::pair<std::array<double, 2>, std::array<int, 2>> AnalyticSurface::getRecommendedNurbsParameters() const
{
    return {{1e-5, 1e-7}, {4, 4}};
}

} // namespace orn::geometry
