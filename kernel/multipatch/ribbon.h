#pragma once

// A ribbon is the cross-boundary data that the patches on either side of a network curve match:
// along the curve (parameter s ∈ [0, 1] running at constant speed from one end to the other,
// either way round, whatever the curve's own parametrization: a rational curve's is uneven) it gives the point, the surface normal, the unit cross direction normal × tangent and the
// normal curvature across the curve. As a surface it is the strip swept by circular arcs across
// the curve, each leaving it along the cross direction and bending towards the normal with the
// curvature there:
//     R(s, h) = P(s) + sin(κh)/κ · c(s) + (1 − cos(κh))/κ · n(s)   (P + h c when κ = 0),
// h being the arc length across the curve in model units. To second order in h it is the
// parabola P + h c + ½ h² κ n, so it carries the same tangent plane and normal curvature; beyond
// that it follows a sphere or cylinder round instead of leaving it. Where the curve turns within
// the surface, the cross-section at h leaves along c averaged over the curve's arc lengths within
// |h| either side (the chord's direction crossed with the normal): along a side that bends into
// its face, the curve's own cross directions meet beyond each inward bend's radius of curvature
// and the strip folds over there, while their average turns no faster than the window widens.
// The average differs from c by O(h²), so the strip keeps its tangent plane and normal
// curvatures along the curve. The patch on the other side of the curve
// runs the curve the other way, so its cross direction is the opposite one and it osculates the
// same strip: both patches that reproduce their ribbons to second order meet G2.

#include <Eigen/Core>

#include <array>
#include <map>
#include <memory>
#include <vector>
#include <utility>

#include "curves/curve.h"

namespace tolvane::g2_system {

struct RibbonFrame {
    Eigen::Vector3d position;
    Eigen::Vector3d tangent;       // unit, in the ribbon's running direction
    Eigen::Vector3d normal;        // unit, perpendicular to the tangent
    Eigen::Vector3d cross_tangent; // normal × tangent
    double cross_curvature = 0.0;  // normal curvature across the curve
};

// The ribbon of one curve in the curve's own running direction: the surface normals and the
// normal curvatures across the curve at its start and end (see Ribbon).
struct CurveRibbon {
    Eigen::Vector3d normal_start;
    Eigen::Vector3d normal_end;
    double kappa_start = 0.0;
    double kappa_end = 0.0;
};
using CurveRibbons = std::map<int, CurveRibbon>;

class Ribbon {
public:
    // The ribbon runs from the curve parameter t_start (s = 0) to t_end (s = 1). The normals at the
    // two ends are blended along the curve and made perpendicular to it; the cross curvature
    // varies linearly from kappa_start to kappa_end.
    Ribbon(std::shared_ptr<const orn::geometry::Curve> curve, double t_start, double t_end,
           const Eigen::Vector3d& normal_start, const Eigen::Vector3d& normal_end, double kappa_start,
           double kappa_end);

    // The same strip run the other way: s ↦ 1 − s, tangent and cross direction reversed.
    Ribbon reversed() const;

    // Beyond s ∈ [0, 1] the ribbon runs on smoothly from its ends (see frame).
    RibbonFrame frame(double s) const;
    // s itself within [0, 1]; past an end, the end plus the overrun faded out, so that a field
    // blended linearly in it runs on smoothly (to the fourth derivative) and settles to its end's
    // value.
    static double settled(double s);
    Eigen::Vector3d evaluate(double s, double h) const;
    // Offsets along the cross direction and along the normal of the cross-section's point at arc
    // length h, for cross curvature kappa.
    static std::pair<double, double> cross_section(double kappa, double h);
    // The arc length across the curve at which the cross-section through `from` passes nearest
    // to `target`.
    static double reach(const RibbonFrame& from, const Eigen::Vector3d& target);
    Eigen::Vector3d position(double s) const;
    // Arc length of the curve between the ribbon's ends.
    double length() const { return length_; }
    // The curve's parameter at the fraction s of that arc length from the ribbon's start.
    double curve_parameter(double s) const;

private:
    // The curve's parameter at the fraction s of the arc length and its first three derivatives
    // in s (at the nearer end for s outside [0, 1]).
    std::array<double, 4> arc_parameter_jet(double s) const;
    // The ribbon's curve point and its derivative in s, run on past the ends (see frame).
    std::pair<Eigen::Vector3d, Eigen::Vector3d> point_and_velocity(double s) const;
    // The cross direction a cross-section at arc length h across leaves by, from the frame at s.
    Eigen::Vector3d averaged_cross_tangent(const RibbonFrame& at, double s, double h) const;

    std::shared_ptr<const orn::geometry::Curve> curve_;
    double t_start_;
    double t_end_;
    // Curve parameters at evenly spaced fractions of the arc length, from the lower end of the
    // curve's span to the upper, whichever way the ribbon runs: both ribbons of a curve share them.
    std::vector<double> arc_parameters_;
    std::vector<double> arc_curvatures_; // the second differences of the spline through them
    double length_ = 0.0; // of the curve between the ribbon's ends
    double turning_ = 0.0; // of the curve's tangent about the normal, radians along the ribbon
    Eigen::Vector3d normal_start_;
    Eigen::Vector3d normal_end_;
    double kappa_start_;
    double kappa_end_;
};

} // namespace tolvane::g2_system
