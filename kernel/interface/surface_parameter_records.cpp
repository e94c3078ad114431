#include "interface/surface_parameter_records.h"

std::unordered_map<int, orn_internal::RevolveSurfaceParams> g_revolve_params;
std::unordered_map<int, orn_internal::SweepSurfaceParams> g_sweep_params;
std::unordered_map<int, orn_internal::PipeParams> g_pipe_params;
