#pragma once

#include "analysis/surface_differential.h"

#include <Eigen/Dense>

#include <QString>

#include <optional>
#include <utility>

class SafeTolvane;

// The geometry the constraint application reads from the kernel along surface boundaries.
// Boundaries are numbered as every boundary list of these dialogs shows them: 0 "U Min" (the edge
// u = u_min), 1 "U Max" (u = u_max), 2 "V Min" (v = v_min), 3 "V Max" (v = v_max).
namespace constraint_geometry {

QString boundary_name(int boundary);

// A surface's boundaries as the kernel evaluates them; t runs from 0 to 1 along a boundary, in the
// direction of the parameter that varies along it. The numbering is the constraint system's sides.
class SurfaceEdges {
public:
    SurfaceEdges(SafeTolvane& kernel, int surface);

    // False when the kernel gives no parameter domain for the surface.
    bool valid() const { return domain_.has_value(); }
    int surface() const { return surface_; }

    std::optional<Eigen::Vector3d> point(int boundary, double t) const;
    // The mean of 20 evenly spaced points of the boundary.
    std::optional<Eigen::Vector3d> centre(int boundary) const;
    // The fraction t of the boundary point nearest `target`: the nearest of 50 samples, refined
    // along the boundary.
    std::optional<double> nearest(int boundary, const Eigen::Vector3d& target) const;

    // The surface at a boundary point: its derivatives, unit normal, and the first and second
    // derivative across the boundary, oriented out of the surface.
    struct Frame {
        constraint_system::SurfaceDifferential differential;
        Eigen::Vector3d normal;
        Eigen::Vector3d outward;
        Eigen::Vector3d outward_second;
        // The normal curvature (signed by `normal`) across the boundary.
        std::optional<double> across_curvature(int boundary) const;
    };
    std::optional<Frame> frame(int boundary, double t) const;

private:
    SafeTolvane& kernel_;
    int surface_;
    std::optional<constraint_system::ParameterDomain> domain_;
};

// The boundary of the editing surface and of the neighbour whose centres lie nearest each other
// (editing boundaries outside, the first strictly nearer pair wins); no value when either surface
// cannot be sampled.
std::optional<std::pair<int, int>> match_boundaries(SafeTolvane& kernel, int editing_surface, int neighbour);

// The boundary of `surface` whose centre lies nearest the given boundary of `neighbour`.
std::optional<int> facing_boundary(SafeTolvane& kernel, int surface, int neighbour, int neighbour_boundary);

// How a surface meets a neighbour along the neighbour's boundary, measured at evenly spaced points
// of that boundary against the nearest points of the surface's facing boundary: the largest gap,
// the largest angle between the tangent planes (degrees) and the largest jump of the normal
// curvature across the seam.
struct SeamQuality {
    int facing_boundary = 0;
    double gap = 0.0;
    double angle_degrees = 0.0;
    double curvature_jump = 0.0;
};
std::optional<SeamQuality> measure_seam(SafeTolvane& kernel, int surface, int neighbour, int neighbour_boundary,
                                        int samples = 20);

} // namespace constraint_geometry
