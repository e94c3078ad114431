#pragma once

#include <cstddef>

// Records that cross the kernel boundary by address; their layouts are the kernel's and must not change.
namespace kernel_records {

// One sample of a surface boundary with its derivatives and curvatures.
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

static_assert(sizeof(BoundaryConstraint) == 296);
static_assert(offsetof(BoundaryConstraint, adjacent_surface_handle) == 248);
static_assert(offsetof(BoundaryConstraint, uv_parameter) == 256);
static_assert(offsetof(BoundaryConstraint, surface_derivatives_available) == 292);

// Options of the trimmed-surface creators.
struct TrimmedSurfaceOptions {
    double position_tolerance;
    double angular_tolerance;
    int auto_heal_gaps;
    int generate_3d_curves;
    int validate_topology;
    int orientation_convention;
};

static_assert(sizeof(TrimmedSurfaceOptions) == 32);
static_assert(offsetof(TrimmedSurfaceOptions, orientation_convention) == 28);

} // namespace kernel_records
