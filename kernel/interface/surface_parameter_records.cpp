/*
 * Defines the four shared record maps and moves a surface's records between handles in all of
 * them.
 */
#include "interface/surface_parameter_records.h"

orn_internal::SurfaceRecords<orn_internal::LoftSurfaceParams> g_loft_params;
orn_internal::SurfaceRecords<orn_internal::RevolveSurfaceParams> g_revolve_params;
orn_internal::SurfaceRecords<orn_internal::SweepSurfaceParams> g_sweep_params;
orn_internal::SurfaceRecords<orn_internal::PipeParams> g_pipe_params;

namespace orn_internal {

void moveSurfaceRecords(int from, int to)
{
    // When the handles differ, a map without a record under from drops its record under to, so
    // none can be skipped.
    g_loft_params.move(from, to);
    g_revolve_params.move(from, to);
    g_sweep_params.move(from, to);
    g_pipe_params.move(from, to);
}

} // namespace orn_internal
