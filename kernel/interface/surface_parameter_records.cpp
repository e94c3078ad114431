#include "interface/surface_parameter_records.h"

orn_internal::SurfaceRecords<orn_internal::LoftSurfaceParams> g_loft_params;
orn_internal::SurfaceRecords<orn_internal::RevolveSurfaceParams> g_revolve_params;
orn_internal::SurfaceRecords<orn_internal::SweepSurfaceParams> g_sweep_params;
orn_internal::SurfaceRecords<orn_internal::PipeParams> g_pipe_params;

namespace orn_internal {

void forgetSurfaceRecords(int handle)
{
    g_loft_params.erase(handle);
    g_revolve_params.erase(handle);
    g_sweep_params.erase(handle);
    g_pipe_params.erase(handle);
}

void forgetAllSurfaceRecords()
{
    g_loft_params.clear();
    g_revolve_params.clear();
    g_sweep_params.clear();
    g_pipe_params.clear();
}

void moveSurfaceRecords(int from, int to)
{
    g_loft_params.move(from, to);
    g_revolve_params.move(from, to);
    g_sweep_params.move(from, to);
    g_pipe_params.move(from, to);
}

} // namespace orn_internal
