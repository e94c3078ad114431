#pragma once

// Measures and conversions of a trimmed surface, read through its public operations: how fair and
// how evenly parameterised its visible region is, points carried between its parameter plane and
// model space, and the orientation and winding of its loops.

#include "foundation/point.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry::trimmed_surface {

class TrimmedSurface;
struct TrimLoop;

class TrimmedSurfaceUtils {
public:
    // Mean thin-plate energy |Suu|² + 2|Suv|² + |Svv|² over the visible points of a samples × samples
    // grid of the domain (samples at least 2); 0 when no point is visible.
    static double computeFairnessMetric(const TrimmedSurface& surface, int samples);

    // Largest and mean ratio of the first fundamental form's eigenvalues (1 for a conformal map;
    // (E + G + 2√((E − G)² + 4F²)) / (2√(EG − F²))) over the visible points of a 20 × 20 grid;
    // (0, 0) when no point is visible.
    static std::pair<double, double> computeParameterDistortion(const TrimmedSurface& surface);

    // One entry per parameter point: its model-space point, or nothing where it is not visible.
    static std::vector<std::optional<foundation::Point3D>> convertUVPoints(const TrimmedSurface& surface,
                                                                            const std::vector<foundation::Point2D>& points);

    // One entry per model point: the parameters of its closest point on the base surface, or
    // nothing where those parameters are not visible.
    static std::vector<std::optional<foundation::Point2D>> project3DPoints(const TrimmedSurface& surface,
                                                                            const std::vector<foundation::Point3D>& points);

    // Whether the loop's parameter polygon runs counter-clockwise (false for a loop of no area).
    static bool analyzeLoopOrientation(const TrimLoop& loop);

    // How many times the loop's parameter polygon winds round the point, counter-clockwise positive.
    static double computeLoopWinding(const TrimLoop& loop, const foundation::Point2D& point);

    // Debug dumps as OBJ text, written only while the kernel's debug output is on (whole or not at
    // all); whether a file was written. The loops as polylines of their parameter polygons (u, v, 0).
    static bool exportTrimLoopsToOBJ(const std::vector<TrimLoop>& loops, const std::string& fileName);
    // The display mesh of the visible region over a 50 × 50 grid.
    static bool exportTrimmedSurfaceToOBJ(const TrimmedSurface& surface, const std::string& fileName);
};

} // namespace orn::geometry::trimmed_surface
