// The image of a surface under a transform for holders of its parameters: trim loops and curves
// on the surface keep their parameter-plane data, so the image must keep the surface's
// parameterisation as well as its shape. A stretched turning surface becomes its exact rational
// form, whose parameters are not the angles; such an image is refused here with the gap found.
#pragma once

#include "surfaces/surface.h"

#include <memory>
#include <string>

namespace orn::geometry {

// Whether image lies within the model tolerance of t(surface(u, v)) at the same (u, v) over
// surface's domain; the largest gap found and that tolerance are written where asked.
bool keepsParameters(const Surface& surface, const foundation::Transform3D& t, const Surface& image,
                     double* gap = nullptr, double* tolerance = nullptr);

// The image of surface under t where it lies within the model tolerance of t(surface(u, v)) at
// the same (u, v); null otherwise, with the reason in refusal, naming `holder` (as "A trimmed
// surface"), the gap and the tolerance it misses. Null with refusal left empty where the surface
// has no image at all.
std::unique_ptr<Surface> imageAtSameParameters(const Surface& surface, const foundation::Transform3D& t,
                                               const std::string& holder, std::string& refusal);

// imageAtSameParameters, throwing std::invalid_argument with the refusal.
std::unique_ptr<Surface> requireImageAtSameParameters(const Surface& surface, const foundation::Transform3D& t,
                                                      const std::string& holder);

} // namespace orn::geometry
