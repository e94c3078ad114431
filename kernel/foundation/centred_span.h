#pragma once

// One span of a spline curve as a curve of its own: the p + 1 control points that the span
// depends on, about their centre, and the 2p + 2 knots around it, counted from the span's start
// and, in a second view, from its end. Neither shift changes a derivative, and a point comes back
// by adding the centre. Far from zero, the rounding of the net's and the knots' distance from it
// enters a rational derivative multiplied by the spread of the weights: across the slivers where
// one heavy weight hands over to the next, a length measured there would not settle. A parameter
// counted from one end resolves a sliver at the other only to the rounding of the span's width,
// so a sliver at the end is taken in the view counted from the end. A rational span's points are
// taken about its heaviest one instead of their centre: while the curve waits there, its
// derivative is the small difference of terms that weight carries, which about that point are
// only as large as the curve's distance from it.

#include "foundation/spline_core.h"

#include <Eigen/Core>

#include <vector>

namespace orn::foundation::spline {

class CentredSpan {
public:
    // The source's data are read again at every take: they must outlive this.
    explicit CentredSpan(const CurveView& source);
    // The views point into the members.
    CentredSpan(const CentredSpan&) = delete;
    CentredSpan& operator=(const CentredSpan&) = delete;

    // The views become the span from a up to the next distinct knot b: in view(), t is the
    // curve's a + t; in viewFromEnd(), s is its b + s.
    void take(double a);
    // Valid after a take.
    const CurveView& view() const { return local; }
    const CurveView& viewFromEnd() const { return localFromEnd; }
    // A parameter of either view held inside the span, as the curve holds its parameter inside
    // its domain.
    static double clamp(const CurveView& spanView, double t);
    const Eigen::Vector3d& centre() const { return middle; }
    // b - a as both views count it: t in view() is s = t - width() in viewFromEnd().
    double width() const { return knots[static_cast<std::size_t>(curve.degree + 1)]; }
    // The largest of the span's weights over the smallest (1 for a polynomial span): where a
    // weight hands over to one this many times lighter, the curve moves within about this share
    // of the span from its end.
    double weightSpread() const;

private:
    CurveView curve;
    std::vector<double> knots;
    std::vector<double> knotsFromEnd;
    std::vector<Point3D> net;
    std::vector<double> weights;
    Eigen::Vector3d middle = Eigen::Vector3d::Zero();
    CurveView local;
    CurveView localFromEnd;
};

} // namespace orn::foundation::spline
