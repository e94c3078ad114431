#pragma once

#include <QString>

#include <optional>
#include <vector>

class SafeTolvane;

namespace constraint_application {

// The surface through section curves that all share one spline form, section i passing at the
// parameter i / (n - 1) across: the sections' control points are interpolated across by a clamped
// B-spline of degree min(3, n - 1) with evenly spaced knots. Laid like the kernel's lofts (u along
// the sections, v across them). Sections taken from a surface's iso-curves at evenly spaced
// parameters therefore keep that surface's own parametrisation across, which two families of
// reshaped sections need to agree where their constrained edges meet; a loft that places its
// sections by their centroids bends it. No value (and the reason) when the sections differ in
// degree or knots or the kernel cannot build the surface.
std::optional<int> surface_through_sections(SafeTolvane& kernel, const std::vector<int>& sections, QString& failure);

} // namespace constraint_application
