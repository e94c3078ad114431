#pragma once

// The largest coordinate the kernel models with. Far beyond it squared distances, curvature
// products and arc lengths lose their precision or overflow, and iterations tuned to a model's
// size never settle, so objects reaching past it are refused when they are made.

#include "foundation/bounding_box.h"

#include <cmath>
#include <string>

namespace orn::foundation {

inline constexpr double kModelSizeLimit = 1e9; // as the refusal text says

inline bool withinModelSize(double value) { return std::abs(value) <= kModelSizeLimit; }

// An empty box (nothing to measure) passes; NaN fails.
inline bool withinModelSize(const BoundingBox& box)
{
    if (box.isEmpty())
        return true;
    for (const Point3D& corner : {box.minPoint(), box.maxPoint()})
        if (!withinModelSize(corner.x()) || !withinModelSize(corner.y()) || !withinModelSize(corner.z()))
            return false;
    return true;
}

// The reason given when something reaches past the limit, "<what> reaches beyond ...".
inline std::string beyondModelSizeText(const std::string& what)
{
    return what + " reaches beyond the model size limit of 1e9 units from the origin";
}

} // namespace orn::foundation
