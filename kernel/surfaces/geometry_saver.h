#pragma once

// Writes kernel geometry into native-format documents (JSON, extension .torvex) so that the
// intermediate results of kernel operations can be opened and looked at. The writer writes when it
// is asked. It is the writer the kernel's debug dumps go to (foundation/debug_dump.h), registered
// when the library loads; the dumps, not the writer, heed the debug switch.
//
// Every entry point writes the whole document to a temporary file next to the target and renames
// it over the target when complete, and answers true only then. It prints nothing and lets no
// exception escape: a file that cannot be written, a write error or a coordinate that JSON cannot
// hold (NaN, infinity) answers false and leaves the target untouched.

// The geometry kinds and the curve lookup come with the route of the dumps.
#include "foundation/debug_dump.h"

#include <memory>
#include <unordered_map>

namespace orn::utils {

class GeometrySaver {
public:
    // Finds a curve by its registry handle; nullptr when the handle names none.
    using CurveLookup = foundation::DebugCurveLookup;

    GeometrySaver() = delete;

    // One "bspline_surface" record (handle 49000) with the member "debug_context".
    static bool saveBSplineSurface(const geometry::BSplineSurface& surface, const std::string& path,
                                   const std::string& name, const std::string& context);
    // One "bspline" record (handle 20900) with the member "debug_context".
    static bool saveBSplineCurve(const geometry::BSplineCurve& curve, const std::string& path, const std::string& name,
                                 const std::string& context);
    // Two surface records "DEBUG_Offset1_" + context and "DEBUG_Offset2_" + context.
    static bool saveOffsetSurfaces(const geometry::BSplineSurface& first, const geometry::BSplineSurface& second,
                                   const std::string& path, const std::string& context, double firstDistance,
                                   double secondDistance);
    // Both offsets, the spine and the blend of a rolling-ball blend of the given radius.
    static bool saveRollingBallDebugSet(const geometry::BSplineSurface& firstOffset,
                                        const geometry::BSplineSurface& secondOffset,
                                        const geometry::BSplineCurve& spine, const geometry::BSplineSurface& blend,
                                        const std::string& path, double radius);
    // One point record per point, "IntersectionPoint_" + k (k from 1).
    static bool saveIntersectionPoints(const std::vector<foundation::Point3D>& points, const std::string& path,
                                       const std::string& context);
    // One point record per grid point, "OffsetPoint_" + i + "_" + j; rows may differ in length.
    static bool saveOffsetPointsGrid(const std::vector<std::vector<foundation::Point3D>>& grid,
                                     const std::string& path, const std::string& context);
    // One record per handle that names a circle or arc, a B-spline curve or a line, under its own
    // handle; handles that name nothing, and curves of other kinds, are skipped. The registry is
    // only read.
    static bool saveCurveCollection(const std::vector<int>& handles, const std::string& path,
                                    const std::string& context, const CurveLookup& lookup);
    static bool saveCurveCollection(const std::vector<int>& handles, const std::string& path,
                                    const std::string& context,
                                    const std::unordered_map<int, std::shared_ptr<geometry::Curve>>& registry);
    static bool saveCurveCollection(const std::vector<int>& handles, const std::string& path,
                                    const std::string& context,
                                    const std::unordered_map<int, std::unique_ptr<geometry::Curve>>& registry);

    // prefix + "_" + local time as YYYYMMDD_HHMMSS + "." + extension (given without its dot).
    static std::string generateTimestampedFilename(const std::string& prefix, const std::string& extension);
};

} // namespace orn::utils
