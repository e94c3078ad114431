#pragma once

// One span of a spline curve as a curve of its own: the p + 1 control points that the span
// depends on, about their centre, and the 2p + 2 knots around it, counted from the span's start.
// Neither shift changes a derivative, and a point comes back by adding the centre. Far from zero,
// the rounding of the net's and the knots' distance from it enters a rational derivative
// multiplied by the spread of the weights: across the slivers where one heavy weight hands over
// to the next, a length measured there would not settle.

#include "foundation/spline_core.h"

#include <Eigen/Core>

#include <vector>

namespace orn::foundation::spline {

class CentredSpan {
public:
    // The source's data are read again at every take: they must outlive this.
    explicit CentredSpan(const CurveView& source);
    // The view points into the members.
    CentredSpan(const CentredSpan&) = delete;
    CentredSpan& operator=(const CentredSpan&) = delete;

    // The view becomes the span from a up to the next distinct knot, its parameter counted from
    // a: t there is the curve's a + t.
    void take(double a);
    // Valid after a take.
    const CurveView& view() const { return local; }
    // t held inside the span, as the curve holds its parameter inside its domain.
    double clamp(double t) const;
    const Eigen::Vector3d& centre() const { return middle; }

private:
    CurveView curve;
    std::vector<double> knots;
    std::vector<Point3D> net;
    std::vector<double> weights;
    Eigen::Vector3d middle = Eigen::Vector3d::Zero();
    CurveView local;
};

} // namespace orn::foundation::spline
