#pragma once

// The ways of making the two concrete trimmed surfaces, and checks on lists of loops.

#include "trimming/trimmed_surface/rectangular_trimmed_surface.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include <memory>
#include <string>
#include <vector>

namespace orn::geometry::trimmed_surface {

class TrimmedSurfaceFactory {
public:
    // Both directions trimmed; empty for a null base surface. Window errors are thrown.
    static std::unique_ptr<RectangularTrimmedSurface> createRectangular(std::shared_ptr<Surface> base, double uMin,
                                                                        double uMax, double vMin, double vMax,
                                                                        const TrimmedSurfaceOptions& options);
    // A counter-clockwise-flagged loop goes in as an outer loop, any other as a hole.
    static std::unique_ptr<WireTrimmedSurface> createWireTrimmed(std::shared_ptr<Surface> base,
                                                                 const std::vector<TrimLoop>& loops,
                                                                 const TrimmedSurfaceOptions& options);
    // The base surface's whole domain as the outer boundary, less a circular hole. baseSurfaceId
    // is handed to the loops' curves (see WireTrimmedSurface).
    static std::unique_ptr<WireTrimmedSurface> createWithCircularHole(std::shared_ptr<Surface> base,
                                                                      const Point2D& center, double radius,
                                                                      const TrimmedSurfaceOptions& options,
                                                                      int baseSurfaceId = -1);
    static bool validateTrimLoops(const std::vector<TrimLoop>& loops, double tolerance);
    static std::vector<std::string> getTrimLoopValidationErrors(const std::vector<TrimLoop>& loops);
};

} // namespace orn::geometry::trimmed_surface
