/*
 * Gives surfaces with a control net their shared behaviour, working only through the virtual
 * accessors for points, degrees and knots. The area and box are rebuilt from the net on each call.
 * Span lookup and the domain answer with fallbacks when knot vectors are absent, so it is
 * isValidKnotVectors that reports unusable ones.
 */
#include "surfaces/parametric_surface.h"

#include "foundation/spline_core.h"

namespace orn::geometry {

namespace spline = foundation::spline;

double ParametricSurface::getControlPolygonArea() const
{
    const std::vector<std::vector<Point3D>> net = getControlPoints();
    double area = 0.0;
    // With the bound written as i + 1 < size, an empty net does not wrap the unsigned size; it
    // gives area 0, as a single row does.
    for (std::size_t i = 0; i + 1 < net.size(); ++i) {
        for (std::size_t j = 0; j + 1 < net[i].size(); ++j) {
            const Point3D& p00 = net[i][j];
            const Point3D& p10 = net[i + 1][j];
            const Point3D& p01 = net[i][j + 1];
            const Point3D& p11 = net[i + 1][j + 1];
            area += 0.5 * (p10 - p00).cross(p01 - p00).norm();
            area += 0.5 * (p11 - p10).cross(p11 - p01).norm();
        }
    }
    return area;
}

BoundingBox ParametricSurface::getBoundingBox() const
{
    BoundingBox box;
    for (const auto& row : getControlPoints()) {
        for (const Point3D& p : row) {
            box.addPoint(p);
        }
    }
    return box;
}

int SplineSurface::getUKnotCount() const { return static_cast<int>(getUKnotVector().size()); }

int SplineSurface::getVKnotCount() const { return static_cast<int>(getVKnotVector().size()); }

namespace {

int knotSpan(const std::vector<double>& knots, int degree, int count, double t)
{
    // findSpan needs exactly count + degree + 1 knots; otherwise the answer is degree, the index
    // where the domain starts.
    if (knots.empty() || count <= 0 || static_cast<int>(knots.size()) != count + degree + 1) {
        return degree;
    }
    return spline::findSpan(degree, t, knots);
}

bool isUsableKnotVector(const std::vector<double>& knots, int degree, int count)
{
    // A domain of zero length is refused too: degree 1, two control points and knots 0, 0, 0, 0
    // give knots[1] = knots[2].
    return spline::isValidKnotVector(degree, count, knots) && knots[degree] < knots[count];
}

} // namespace

int SplineSurface::findUKnotSpan(double u) const
{
    return knotSpan(getUKnotVector(), getUDegree(), getUControlPointCount(), u);
}

int SplineSurface::findVKnotSpan(double v) const
{
    return knotSpan(getVKnotVector(), getVDegree(), getVControlPointCount(), v);
}

bool SplineSurface::isValidKnotVectors() const
{
    return isUsableKnotVector(getUKnotVector(), getUDegree(), getUControlPointCount()) &&
           isUsableKnotVector(getVKnotVector(), getVDegree(), getVControlPointCount());
}

ParameterDomain SplineSurface::getParameterDomain() const
{
    return knotDomain(getUKnotVector(), getUDegree(), getVKnotVector(), getVDegree());
}

ParameterDomain SplineSurface::knotDomain(std::span<const double> U, int uDegree, std::span<const double> V,
                                          int vDegree)
{
    const auto p = static_cast<std::size_t>(uDegree);
    const auto q = static_cast<std::size_t>(vDegree);
    // 2p + 1 knots are the fewest for which U[size - p - 1] does not fall before U[p]. With p = 3
    // and 8 knots the domain is U[3] to U[4].
    if (U.empty() || V.empty() || U.size() < 2 * p + 1 || V.size() < 2 * q + 1) {
        return {0.0, 1.0, 0.0, 1.0};
    }
    return {U[p], U[U.size() - p - 1], V[q], V[V.size() - q - 1]};
}

} // namespace orn::geometry
