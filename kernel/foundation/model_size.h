#pragma once

// The largest coordinate the kernel models with. Far beyond it squared distances, curvature
// products and arc lengths lose their precision or overflow, and iterations tuned to a model's
// size never settle, so objects reaching past it are refused when they are made.

#include "foundation/bounding_box.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace orn::foundation {

inline constexpr double kModelSizeLimit = 1e9; // as the refusal text says

inline bool withinModelSize(double value) { return std::abs(value) <= kModelSizeLimit; }

inline bool withinModelSize(const Point3D& point)
{
    return withinModelSize(point.x()) && withinModelSize(point.y()) && withinModelSize(point.z());
}

// An empty box (nothing to measure) passes; NaN fails.
inline bool withinModelSize(const BoundingBox& box)
{
    if (box.isEmpty())
        return true;
    return withinModelSize(box.minPoint()) && withinModelSize(box.maxPoint());
}

// The smallest size an object that has any size may have. Below it the squares and fourth powers
// that lengths and areas are measured through (squared speeds, squared normals) leave the range of
// normal doubles, so a tiny circle or sphere would measure as nothing.
inline constexpr double kSmallestModelSize = 1e-50; // as the refusal text says

// The box's longest side, 0 for an empty box: the size that settings fixed for objects of unit
// size are shares of, so that a unit square or cube keeps them as they were.
inline double largestExtent(const BoundingBox& box)
{
    if (box.isEmpty())
        return 0.0;
    const Vector3D extent = box.diagonal();
    return std::max({extent.x(), extent.y(), extent.z()});
}

// An empty box or one of a single point (no size to measure) passes.
inline bool measurableSize(const BoundingBox& box)
{
    const double largest = largestExtent(box);
    return largest == 0.0 || largest >= kSmallestModelSize;
}

inline std::string belowModelSizeText(const std::string& what)
{
    return what + " is smaller than 1e-50 units, too small for the kernel to measure";
}

// The largest magnitude of any coordinate of the box's corners, 0 for an empty box: what the
// precision of every coordinate within the box is bounded by.
inline double farthestCoordinate(const BoundingBox& box)
{
    if (box.isEmpty())
        return 0.0;
    double farthest = 0.0;
    for (int k = 0; k < 3; ++k)
        farthest = std::max({farthest, std::abs(box.minPoint()[k]), std::abs(box.maxPoint()[k])});
    return farthest;
}

// What rounding leaves of a difference of two coordinates as far out as the box reaches (a few
// dozen units in the last place of its farthest coordinate): no length, width or deviation of
// geometry computed there can be known more finely. 0 for an empty box.
inline double coordinateRounding(const BoundingBox& box)
{
    return 64.0 * std::numeric_limits<double>::epsilon() * farthestCoordinate(box);
}

// The reason given when something reaches past the limit, "<what> reaches beyond ...".
inline std::string beyondModelSizeText(const std::string& what)
{
    return what + " reaches beyond the model size limit of 1e9 units from the origin";
}

// The reason an object with this box breaks the model-size rule, or nothing. A box with a NaN
// corner holds no size at all and fails too.
inline std::optional<std::string> modelSizeRefusal(const BoundingBox& box, const std::string& what)
{
    if (!box.isEmpty() && !(box.minPoint().asVector().allFinite() && box.maxPoint().asVector().allFinite()))
        return what + " has no finite extent";
    if (!withinModelSize(box))
        return beyondModelSizeText(what);
    if (!measurableSize(box))
        return belowModelSizeText(what);
    return std::nullopt;
}

} // namespace orn::foundation
