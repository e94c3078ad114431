#include "foundation/centred_span.h"

#include <Eigen/Geometry>

#include <algorithm>

namespace orn::foundation::spline {

namespace {

Eigen::Vector3d netCentre(std::span<const Point3D> points)
{
    Eigen::AlignedBox3d box;
    for (const Point3D& p : points) {
        box.extend(p.asVector());
    }
    return box.center();
}

std::vector<Point3D> about(std::span<const Point3D> points, const Eigen::Vector3d& centre)
{
    std::vector<Point3D> moved;
    moved.reserve(points.size());
    for (const Point3D& p : points) {
        moved.emplace_back(p.asVector() - centre);
    }
    return moved;
}

} // namespace

CentredSpan::CentredSpan(const CurveView& curve)
    : knots(curve.knots.begin(), curve.knots.end()), counted(knots), middle(netCentre(curve.points)),
      net(about(curve.points, middle)), local{curve.degree, counted, net, curve.weights}
{
}

void CentredSpan::countFrom(double start)
{
    std::transform(knots.begin(), knots.end(), counted.begin(), [start](double knot) { return knot - start; });
}

} // namespace orn::foundation::spline
