#pragma once

// How revolved, swept and piped surfaces were made, kept per surface handle beside the registry
// so that the application can save and re-create them. Records are written at creation and never
// removed.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <unordered_map>

namespace orn_internal {

struct RevolveSurfaceParams {
    int profile_curve = 0;
    orn::foundation::Point3D axis_point;
    orn::foundation::Vector3D axis_direction;
    double start_angle = 0.0;
    double end_angle = 0.0;
};

struct SweepSurfaceParams {
    int profile_curve = 0;
    int path_curve = 0;
    double twist_angle = 0.0;
    double scale_factor = 1.0;
    double banking_angle = 0.0;
    bool maintain_orientation = true;
    bool align_to_path = true;
};

struct PipeParams {
    int profile_curve = -1;
    int path_curve = 0;
    double radius = -1.0;
    double profile_scale = 1.0;
    double twist_angle = 0.0;
    bool keep_normal = false;
    bool is_circular = false;
};

} // namespace orn_internal

extern std::unordered_map<int, orn_internal::RevolveSurfaceParams> g_revolve_params;
extern std::unordered_map<int, orn_internal::SweepSurfaceParams> g_sweep_params;
extern std::unordered_map<int, orn_internal::PipeParams> g_pipe_params;
