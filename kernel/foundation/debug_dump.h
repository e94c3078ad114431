#pragma once

// The one route of the kernel's debug dumps. Engines on every floor dump through the functions
// here, so that none includes the writer that knows the geometry kinds: that writer, on the floor
// that knows them, registers itself when the library loads. A dump is written only while the
// debug switch is on and a writer is registered; each function answers whether its file was
// written, prints nothing and lets no exception escape. The dumps' usual file names come from
// timestampedFilename.

#include "foundation/debug_document.h"
#include "foundation/point.h"

#include <functional>
#include <string>
#include <vector>

namespace orn::geometry {
class BSplineCurve;
class BSplineSurface;
class Curve;
} // namespace orn::geometry

namespace orn::foundation {

// Finds a curve by its registry handle; nullptr when the handle names none.
using DebugCurveLookup = std::function<const geometry::Curve*(int handle)>;

// What the floor that knows the geometry kinds writes, one document per call. The records each
// document holds are those of the functions below.
class DebugDumpWriter {
public:
    virtual ~DebugDumpWriter() = default;

    virtual bool surface(const geometry::BSplineSurface& surface, const std::string& path, const std::string& name,
                         const std::string& context) const = 0;
    virtual bool curve(const geometry::BSplineCurve& curve, const std::string& path, const std::string& name,
                       const std::string& context) const = 0;
    virtual bool offsetSurfaces(const geometry::BSplineSurface& first, const geometry::BSplineSurface& second,
                                const std::string& path, const std::string& context, double firstDistance,
                                double secondDistance) const = 0;
    virtual bool intersectionPoints(const std::vector<Point3D>& points, const std::string& path,
                                    const std::string& context) const = 0;
    virtual bool offsetPointsGrid(const std::vector<std::vector<Point3D>>& grid, const std::string& path,
                                  const std::string& context) const = 0;
    virtual bool curveCollection(const std::vector<int>& handles, const std::string& path,
                                 const std::string& context, const DebugCurveLookup& lookup) const = 0;
};

// The writer the dumps go to from now on; nullptr leaves them unwritten. It must outlive its use.
void setDebugDumpWriter(const DebugDumpWriter* writer);

// One "bspline_surface" record (handle 49000) with the member "debug_context".
bool dumpSurface(const geometry::BSplineSurface& surface, const std::string& path, const std::string& name,
                 const std::string& context);
// One "bspline" record (handle 20900) with the member "debug_context".
bool dumpCurve(const geometry::BSplineCurve& curve, const std::string& path, const std::string& name,
               const std::string& context);
// Two surface records "DEBUG_Offset1_" + context and "DEBUG_Offset2_" + context.
bool dumpOffsetSurfaces(const geometry::BSplineSurface& first, const geometry::BSplineSurface& second,
                        const std::string& path, const std::string& context, double firstDistance,
                        double secondDistance);
// One point record per point, "IntersectionPoint_" + k (k from 1).
bool dumpIntersectionPoints(const std::vector<Point3D>& points, const std::string& path, const std::string& context);
// One point record per grid point, "OffsetPoint_" + i + "_" + j.
bool dumpOffsetPointsGrid(const std::vector<std::vector<Point3D>>& grid, const std::string& path,
                          const std::string& context);
// One record per handle that names a circle or arc, a B-spline curve or a line; other handles are
// skipped.
bool dumpCurveCollection(const std::vector<int>& handles, const std::string& path, const std::string& context,
                         const DebugCurveLookup& lookup);
// Plain text, for reports that need no geometry writer.
bool dumpText(const std::string& path, const std::string& text);

} // namespace orn::foundation
