#pragma once

// A spline curve about its net's own centre, with its knots counted from the start of one span at
// a time. Neither shift changes a derivative, and a point comes back by adding the centre. Far
// from zero, the rounding of the net's and the knots' distance from it enters a rational
// derivative multiplied by the spread of the weights: across the slivers where one heavy weight
// hands over to the next, a length measured there would not settle.

#include "foundation/spline_core.h"

#include <Eigen/Core>

#include <vector>

namespace orn::foundation::spline {

class CentredSpan {
public:
    // The knots and the net are copied; the weights are not, and must outlive this.
    explicit CentredSpan(const CurveView& curve);
    // The view points into the members.
    CentredSpan(const CentredSpan&) = delete;
    CentredSpan& operator=(const CentredSpan&) = delete;

    // From now on the view's knots are counted from start.
    void countFrom(double start);
    const CurveView& view() const { return local; }
    const Eigen::Vector3d& centre() const { return middle; }

private:
    std::vector<double> knots;
    std::vector<double> counted;
    Eigen::Vector3d middle;
    std::vector<Point3D> net;
    CurveView local;
};

} // namespace orn::foundation::spline
