#pragma once

#include "analysis/surface_differential.h"

#include <Eigen/Core>

#include <optional>
#include <string>
#include <vector>

class SafeTolvane;

// A free-form surface of the kernel as the constraint solver edits it: its handle, degrees, knot
// vectors, counts and control net, read whole through the binding. The kernel offers no reader of
// surface weights yet, so rational surfaces are refused rather than edited as if they had none.
namespace constraint_system {

struct LoadedSurface {
    int handle = 0;
    int u_count = 0;
    int v_count = 0;
    int u_degree = 0;
    int v_degree = 0;
    std::vector<double> u_knots;
    std::vector<double> v_knots;
    // Point (i, j), i along u, at i * v_count + j.
    std::vector<Eigen::Vector3d> control_points;
    ParameterDomain domain;

    const Eigen::Vector3d& point(int i, int j) const
    {
        return control_points[static_cast<std::size_t>(i * v_count + j)];
    }
    // The diagonal of the net's bounding box: the length the solver's bounds scale with.
    double scale() const;
};

struct SurfaceLoad {
    std::optional<LoadedSurface> surface;
    std::string error;
};
// Reads the surface under the handle; no surface, with the reason, when the handle is no
// free-form surface of the kernel, the net cannot be read whole, or the surface is rational.
SurfaceLoad load_surface(SafeTolvane& kernel, int handle);

// Writes the whole net to the kernel, all or nothing: on the first refusal the points already
// written get their old values back. The net is then read back and must equal what was written.
// Returns the reason of a failure, or an empty text.
std::string write_control_net(SafeTolvane& kernel, const LoadedSurface& surface,
                              const std::vector<Eigen::Vector3d>& net);

// The B-spline basis of one direction at t, from the kernel: value, first and second derivative
// of every basis function (count entries each).
struct BasisRow {
    std::vector<double> value;
    std::vector<double> first;
    std::vector<double> second;
};
std::optional<BasisRow> basis_row(SafeTolvane& kernel, int degree, const std::vector<double>& knots, int count,
                                  double t);

} // namespace constraint_system
