#pragma once

// One sampled point of a surface boundary with what the surface does there: the record that the
// construction engines fill and the fitting engines read. It crosses the flat interface by address
// (tolvane.h includes this header), so its field order and layout are fixed; the asserts below keep
// them so.

#include <cstddef>

namespace torvex {

struct BoundaryConstraint {
    double position[3];
    double tangent_u[3];
    double tangent_v[3];
    double normal[3];
    double second_u[3];
    double second_v[3];
    double mixed_uv[3];
    double gaussian_curvature;
    double mean_curvature;
    double principal_curvature_1;
    double principal_curvature_2;
    double principal_dir_1[3];
    double principal_dir_2[3];
    int adjacent_surface_handle;
    double uv_parameter[2];
    double curve_parameter;
    int g0_valid;
    int g1_valid;
    int g2_valid;
    int surface_derivatives_available;
};

static_assert(sizeof(BoundaryConstraint) == 296, "BoundaryConstraint crosses the interface as 296 bytes");
static_assert(offsetof(BoundaryConstraint, tangent_u) == 24);
static_assert(offsetof(BoundaryConstraint, normal) == 72);
static_assert(offsetof(BoundaryConstraint, mixed_uv) == 144);
static_assert(offsetof(BoundaryConstraint, gaussian_curvature) == 168);
static_assert(offsetof(BoundaryConstraint, principal_curvature_2) == 192);
static_assert(offsetof(BoundaryConstraint, principal_dir_1) == 200);
static_assert(offsetof(BoundaryConstraint, principal_dir_2) == 224);
static_assert(offsetof(BoundaryConstraint, adjacent_surface_handle) == 248);
static_assert(offsetof(BoundaryConstraint, uv_parameter) == 256);
static_assert(offsetof(BoundaryConstraint, curve_parameter) == 272);
static_assert(offsetof(BoundaryConstraint, g0_valid) == 280);
static_assert(offsetof(BoundaryConstraint, g2_valid) == 288);
static_assert(offsetof(BoundaryConstraint, surface_derivatives_available) == 292);

} // namespace torvex
