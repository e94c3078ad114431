/*
 * Builds trimmed surfaces from a base surface, which each builder moves into the new object, and
 * checks lists of loops by asking each loop to validate itself. The wire builders construct the
 * surface first and then add loops to it one at a time, before handing the caller sole ownership.
 * No state is kept between calls, and the builders do not run the loop checks themselves.
 */
#include "trimming/trimmed_surface/trimmed_surface_factory.h"

#include <algorithm>

namespace orn::geometry::trimmed_surface {

std::unique_ptr<RectangularTrimmedSurface> TrimmedSurfaceFactory::createRectangular(std::shared_ptr<Surface> base,
                                                                                    double uMin, double uMax,
                                                                                    double vMin, double vMax,
                                                                                    const TrimmedSurfaceOptions& options)
{
    // A null base gives an empty pointer before the constructor can see it, so callers must test
    // the result as well as expect exceptions.
    if (base == nullptr)
        return nullptr;
    return std::make_unique<RectangularTrimmedSurface>(std::move(base), uMin, uMax, vMin, vMax, options, true, true);
}

std::unique_ptr<WireTrimmedSurface> TrimmedSurfaceFactory::createWireTrimmed(std::shared_ptr<Surface> base,
                                                                             const std::vector<TrimLoop>& loops,
                                                                             const TrimmedSurfaceOptions& options)
{
    auto surface = std::make_unique<WireTrimmedSurface>(std::move(base), options);
    for (const TrimLoop& loop : loops) {
        // The flag alone decides the role; the points are not examined here, so a clockwise
        // polygon flagged counter-clockwise still goes in as an outer loop.
        if (loop.isCounterClockwise)
            surface->addOuterLoop(loop);
        else
            surface->addInnerLoop(loop);
    }
    return surface;
}

// The circle is typed as a hole so that it cuts material away; the domain rectangle gives the
// material it is cut from (without an outer loop nothing would be visible).
std::unique_ptr<WireTrimmedSurface> TrimmedSurfaceFactory::createWithCircularHole(std::shared_ptr<Surface> base,
                                                                                  const Point2D& center, double radius,
                                                                                  const TrimmedSurfaceOptions& options,
                                                                                  int baseSurfaceId)
{
    auto surface = std::make_unique<WireTrimmedSurface>(std::move(base), options, baseSurfaceId);
    // base has been moved from by now and is empty, so the domain has to come from the new
    // surface.
    const ParameterDomain d = surface->getParameterDomain();
    TrimLoop outer = surface->createRectangularLoop(d.uMin, d.uMax, d.vMin, d.vMax);
    outer.name = "outer_boundary";
    surface->addOuterLoop(outer);
    surface->addCircularHole(center, radius);
    return surface;
}

bool TrimmedSurfaceFactory::validateTrimLoops(const std::vector<TrimLoop>& loops, double)
{
    return std::all_of(loops.begin(), loops.end(), [](const TrimLoop& l) { return l.validate(); });
}

// Indices are zero-based, so a bad second loop gives "Loop 1 validation failed"; an empty result
// means validateTrimLoops returns true for the same list.
std::vector<std::string> TrimmedSurfaceFactory::getTrimLoopValidationErrors(const std::vector<TrimLoop>& loops)
{
    std::vector<std::string> errors;
    for (std::size_t i = 0; i < loops.size(); ++i)
        if (!loops[i].validate())
            errors.push_back("Loop " + std::to_string(i) + " validation failed");
    return errors;
}

} // namespace orn::geometry::trimmed_surface
