#pragma once

// Exported registry functions with C++ signatures, for kernel code of other subsystems: views of
// stored objects and copies of shared objects into the registries.

#include "interface/tolvane.h"

#include <memory>

namespace orn::geometry {
class Curve;
class Surface;
class ParametricCurve;
class ParametricSurface;
class CurveOnSurface;
} // namespace orn::geometry

// Stores a copy of the surface under a handle reserved with get_next_surface_handle.
TOLVANE_VISIBILITY void registerSurface(int handle, const std::shared_ptr<orn::geometry::Surface>& surface);

// Non-owning pointers, valid while the entry stands; null for an unknown handle.
TOLVANE_VISIBILITY orn::geometry::Curve* get_curve_pointer_from_handle(int handle);
TOLVANE_VISIBILITY orn::geometry::Surface* get_surface_from_registry(int handle);

// Shared views: they keep the stored object alive after its handle is deleted or replaced.
TOLVANE_VISIBILITY std::shared_ptr<orn::geometry::Surface> getSurfaceFromHandle(int handle);
TOLVANE_VISIBILITY std::shared_ptr<orn::geometry::ParametricSurface> get_surface_from_handle(int handle);
// A stored control-point curve itself; a line, circle or ellipse as a new NURBS curve outside the
// registry; empty for any other curve or an unknown handle.
TOLVANE_VISIBILITY std::shared_ptr<orn::geometry::ParametricCurve> get_curve_from_handle(int handle);

// Independent copies stored under new curve/surface handles; -1 for an empty pointer or a failure.
TOLVANE_VISIBILITY int create_curve_handle(const std::shared_ptr<orn::geometry::ParametricCurve>& curve);
TOLVANE_VISIBILITY int create_surface_handle(const std::shared_ptr<orn::geometry::ParametricSurface>& surface);
// Stored among the curves (not the curve-on-surface registry); the copy shares the source's surface
// and domain curve. -1 for an empty pointer or a failure.
TOLVANE_VISIBILITY int create_cos_handle(const std::shared_ptr<orn::geometry::CurveOnSurface>& curve);
