#pragma once

#include <string>

class SafeTolvane;

// How fine a surface's display mesh is made. A trimmed face whose loops are straight in its
// parameter plane (a face bounded by iso-lines, as general writers' spline faces mostly are) gets
// the fewest grid lines over its parameter domain whose cells stray from the surface by at most
// kDisplayShare of the face's size, judged from how far the surface sags between its samples on a
// coarse grid: a model of many small faces is drawn as finely as it looks, not each face at the
// finest count. Every other surface, a face with a curved loop (which the kernel follows to a share
// of the grid's spacing) and a face the kernel cannot sample get `finest`.
namespace display_resolution {

inline constexpr double kDisplayShare = 1e-3;
inline constexpr int kCoarsest = 8;

int for_surface(SafeTolvane& kernel, int handle, const std::string& type, int finest);

} // namespace display_resolution
