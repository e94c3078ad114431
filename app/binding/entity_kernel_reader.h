#pragma once

#include "support/json.h"

#include <optional>
#include <string>
#include <vector>

struct KernelApi;

// Whole reads of kernel objects for the entity registry. Each answers no value when the kernel
// function is missing or reports a failure; nothing is ever cut short or made up.
namespace entity_kernel {

// Kind code of a curve (see get_curve_type), or no value.
std::optional<int> curve_kind(const KernelApi& api, int handle);

// Display polyline of a curve: a list of [x, y, z] lists of at least two points.
std::optional<Json> curve_polyline(const KernelApi& api, int handle, int point_count);

struct CurveControl {
    Json control_points; // list of [x, y, z]
    int degree = 0;
};
// Every control point of a free-form curve, and its degree.
std::optional<CurveControl> curve_control(const KernelApi& api, int handle);
// Every knot of a B-spline or NURBS curve; `expected_count` sizes the first read.
std::optional<std::vector<double>> curve_knots(const KernelApi& api, int handle, int expected_count);

struct SurfaceControl {
    Json control_points; // U index outer: point (i, j) at i * v_count + j
    int u_count = 0;
    int v_count = 0;
    int u_degree = 0;
    int v_degree = 0;
    std::vector<double> u_knots;
    std::vector<double> v_knots;
    bool rational = false;
};
// Every knot of a surface in one direction (U when `u_direction`); no value for a surface
// without knot vectors of its own or a failed query.
std::optional<std::vector<double>> surface_knots(const KernelApi& api, int handle, bool u_direction);

// Net, degrees and knot vectors of a free-form surface.
std::optional<SurfaceControl> surface_control(const KernelApi& api, int handle);

// Weights of a NURBS curve or surface (net order, U index outer); no value for an object without
// weights of its own or a failed query. `expected_count` sizes the first read.
std::optional<std::vector<double>> curve_weights(const KernelApi& api, int handle, int expected_count);
std::optional<std::vector<double>> surface_weights(const KernelApi& api, int handle, int expected_count);

Json point_json(const double* xyz);

} // namespace entity_kernel
