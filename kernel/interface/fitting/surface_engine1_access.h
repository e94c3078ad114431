#pragma once

// The surface engine 1 registry seen from the rest of the interface: the fitted surface of an
// engine as an object of its own.

#include "surfaces/bspline_surface.h"

#include <memory>

namespace orn_internal {

// Fits the engine under `id` (least-squares plane projection) and gives a copy of the fitted
// surface, owned by the caller and registered nowhere; null, with the kernel's last error saying
// why, when there is no such engine or the fit fails. The engine keeps its fitted net.
std::unique_ptr<orn::geometry::BSplineSurface> api_create_bspline_surface_from_engine(int id);

} // namespace orn_internal
