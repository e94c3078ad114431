/*
 * Turns kernel curves, surfaces and points into records of debug documents. The save functions
 * hand foundation::saveDebugDocument a callback that adds the records and returns their count, and
 * its answer becomes theirs. The registry overloads of saveCurveCollection wrap their map in a
 * lookup and share one implementation. At the end a stateless writer object forwards dump requests
 * to these functions and is registered during static initialisation, so code that knows only the
 * foundation interface can reach them.
 */
#include "surfaces/geometry_saver.h"

#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "curves/curve_debug_records.h"
#include "curves/line_curve.h"
#include "foundation/debug_dump.h"
#include "surfaces/bspline_surface.h"

namespace orn::utils {

namespace {

using foundation::contextMember;
using foundation::DebugDocument;
using foundation::jsonNumber;
using foundation::jsonString;
using geometry::BSplineCurve;
using geometry::BSplineSurface;
using geometry::CircleCurve;
using geometry::Curve;
using geometry::LineCurve;
using Extra = foundation::DocumentMembers;

// The record is filled by position, both degrees, the control net, then both knot vectors, with u
// before v; this order must follow the record's declaration.
foundation::SplineSurfaceRecord surfaceRecord(const BSplineSurface& s)
{
    return {s.getUDegree(), s.getVDegree(), s.getControlPoints(), s.getUKnotVector(), s.getVKnotVector()};
}

// These members set the two offsets of a pair apart inside one document. Text passes through
// jsonString to be quoted, whereas the integer's digits are already a JSON number and go in as
// they are.
Extra offsetExtra(double distance, const std::string& context, int surfaceId)
{
    return {{"surface_type", jsonString("debug_offset_surface")},
            {"offset_distance", jsonNumber(distance)},
            contextMember(context),
            {"surface_id", std::to_string(surfaceId)}};
}

} // namespace

bool GeometrySaver::saveBSplineSurface(const geometry::BSplineSurface& surface, const std::string& path,
                                       const std::string& name, const std::string& context)
{
    return foundation::saveDebugDocument(path, [&](DebugDocument& d) {
        d.splineSurface(surfaceRecord(surface), 49000, name, {contextMember(context)});
        // The callback returns the number of records it added, from which the document's metadata
        // is made. A record added above must be counted here too.
        return 1;
    });
}

bool GeometrySaver::saveBSplineCurve(const geometry::BSplineCurve& curve, const std::string& path,
                                     const std::string& name, const std::string& context)
{
    return foundation::saveDebugDocument(path, [&](DebugDocument& d) {
        d.splineCurve(geometry::splineCurveRecord(curve), 20900, name, {contextMember(context)});
        return 1;
    });
}

// Both surfaces share one document, so they need different handles, 49001 and 49002, and ids 1 and
// 2. The context serves twice, as the end of each name and as a member: "fillet" names the first
// record DEBUG_Offset1_fillet.
bool GeometrySaver::saveOffsetSurfaces(const geometry::BSplineSurface& first, const geometry::BSplineSurface& second,
                                       const std::string& path, const std::string& context, double firstDistance,
                                       double secondDistance)
{
    return foundation::saveDebugDocument(path, [&](DebugDocument& d) {
        d.splineSurface(surfaceRecord(first), 49001, "DEBUG_Offset1_" + context, offsetExtra(firstDistance, context, 1));
        d.splineSurface(surfaceRecord(second), 49002, "DEBUG_Offset2_" + context, offsetExtra(secondDistance, context, 2));
        return 2;
    });
}

bool GeometrySaver::saveRollingBallDebugSet(const geometry::BSplineSurface& firstOffset,
                                            const geometry::BSplineSurface& secondOffset,
                                            const geometry::BSplineCurve& spine, const geometry::BSplineSurface& blend,
                                            const std::string& path, double radius)
{
    // std::to_string writes six decimals, so radius 2.5 gives names ending in r2.500000, and a
    // radius of 1e-7 would read 0.000000 there. The "radius" member is made from the double
    // itself, not from this text.
    const std::string r = std::to_string(radius);
    // Builds the members that the four records have in common. The key of the kind is a parameter
    // because the surfaces use "surface_type" and the spine "curve_type".
    const auto extra = [&](const char* kindKey, const char* kind, const char* context) {
        return Extra{{kindKey, jsonString(kind)}, {"radius", jsonNumber(radius)}, contextMember(context)};
    };
    return foundation::saveDebugDocument(path, [&](DebugDocument& d) {
        d.splineSurface(surfaceRecord(firstOffset), 49001, "RB_Offset1_r" + r,
                  extra("surface_type", "rolling_ball_offset1", "Rolling Ball Blend - Offset Surface 1"));
        d.splineSurface(surfaceRecord(secondOffset), 49002, "RB_Offset2_r" + r,
                  extra("surface_type", "rolling_ball_offset2", "Rolling Ball Blend - Offset Surface 2"));
        // The spine's handle lies apart from the surfaces' 49001 to 49003, so all four records in
        // the document have different handles.
        d.splineCurve(geometry::splineCurveRecord(spine), 1001, "RB_Spine_r" + r,
                       extra("curve_type", "rolling_ball_spine", "Rolling Ball Blend - Spine Curve"));
        d.splineSurface(surfaceRecord(blend), 49003, "RB_Blend_r" + r,
                  extra("surface_type", "rolling_ball_blend", "Rolling Ball Blend - Final Surface"));
        // Three surfaces and one curve; the number is written by hand and must follow the calls
        // above.
        return 4;
    });
}

bool GeometrySaver::saveIntersectionPoints(const std::vector<foundation::Point3D>& points, const std::string& path,
                                           const std::string& context)
{
    return foundation::saveDebugDocument(path, [&](DebugDocument& d) {
        for (std::size_t m = 0; m < points.size(); ++m) {
            // Names and the index member count from 1 while handles start at 2000: the third point
            // has m = 2, k = 3, handle 2002 and the name IntersectionPoint_3.
            const int k = static_cast<int>(m) + 1;
            d.point(points[m], 2000 + k - 1, "IntersectionPoint_" + std::to_string(k),
                    {{"intersection_index", std::to_string(k)}, contextMember(context)}, true);
        }
        return d.recordCount();
    });
}

bool GeometrySaver::saveOffsetPointsGrid(const std::vector<std::vector<foundation::Point3D>>& grid,
                                         const std::string& path, const std::string& context)
{
    return foundation::saveDebugDocument(path, [&](DebugDocument& d) {
        for (std::size_t i = 0; i < grid.size(); ++i) {
            for (std::size_t j = 0; j < grid[i].size(); ++j) {
                // Read before the point is added, so the first id is 1 and the first handle 2500.
                // Counting records rather than computing i * width + j keeps the handles
                // consecutive when rows differ in length: after a row of three, the point at (1,
                // 0) gets id 4 and handle 2503.
                const int id = d.recordCount() + 1;
                d.point(grid[i][j], id + 2499, "OffsetPoint_" + std::to_string(i) + "_" + std::to_string(j),
                        {{"grid_u", std::to_string(i)}, {"grid_v", std::to_string(j)}, contextMember(context)}, true);
            }
        }
        return d.recordCount();
    });
}

bool GeometrySaver::saveCurveCollection(const std::vector<int>& handles, const std::string& path,
                                        const std::string& context, const CurveLookup& lookup)
{
    return foundation::saveDebugDocument(path, [&](DebugDocument& d) {
        for (std::size_t k = 0; k < handles.size(); ++k) {
            // An empty lookup is tested first because calling an empty std::function throws. It
            // then acts like a lookup that finds nothing.
            const Curve* curve = lookup ? lookup(handles[k]) : nullptr;
            // The index is the position in the handle list, not among the written records, so
            // skipped handles leave gaps: if the second of three circles is not found, the names
            // are CrossSection_0 and CrossSection_2. Lines, named Vector_, share this numbering.
            const std::string index = std::to_string(k);
            // dynamic_cast of a null pointer gives null, so a handle without a curve falls through
            // all three tests and adds no record, just as a curve of another kind does.
            if (const auto* circle = dynamic_cast<const CircleCurve*>(curve)) {
                d.circle(geometry::circleRecord(*circle), handles[k], "CrossSection_" + index, context);
            } else if (const auto* bspline = dynamic_cast<const BSplineCurve*>(curve)) {
                d.splineCurve(geometry::splineCurveRecord(*bspline), handles[k], "CrossSection_" + index, {});
            } else if (const auto* line = dynamic_cast<const LineCurve*>(curve)) {
                d.line(line->getStartPoint(), line->getEndPoint(), handles[k], "Vector_" + index);
            }
        }
        // The count of records written, so that the metadata describes the document.
        return d.recordCount();
    });
}

bool GeometrySaver::saveCurveCollection(const std::vector<int>& handles, const std::string& path,
                                        const std::string& context,
                                        const std::unordered_map<int, std::shared_ptr<geometry::Curve>>& registry)
{
    // The lambda converts to CurveLookup, which selects the overload above rather than this one.
    // It holds the registry by reference and hands out a borrowed pointer, so the map must stay
    // unchanged during the call.
    return saveCurveCollection(handles, path, context, [&registry](int handle) -> const Curve* {
        const auto it = registry.find(handle);
        return it == registry.end() ? nullptr : it->second.get();
    });
}

bool GeometrySaver::saveCurveCollection(const std::vector<int>& handles, const std::string& path,
                                        const std::string& context,
                                        const std::unordered_map<int, std::unique_ptr<geometry::Curve>>& registry)
{
    // The same lookup for a registry that owns its curves alone: get() lends the curve and
    // ownership stays in the map.
    return saveCurveCollection(handles, path, context, [&registry](int handle) -> const Curve* {
        const auto it = registry.find(handle);
        return it == registry.end() ? nullptr : it->second.get();
    });
}

std::string GeometrySaver::generateTimestampedFilename(const std::string& prefix, const std::string& extension)
{
    return foundation::timestampedFilename(prefix, extension);
}

namespace {

// The kernel's debug dumps land here: this floor is the lowest that knows every kind they hold.
class DumpWriter final : public foundation::DebugDumpWriter {
public:
    // The overrides pass their arguments on unchanged and keep no state, so one const instance
    // serves every dump. A change to a file's content belongs in GeometrySaver, where direct
    // callers get it too.
    bool surface(const BSplineSurface& s, const std::string& path, const std::string& name,
                 const std::string& context) const override
    {
        return GeometrySaver::saveBSplineSurface(s, path, name, context);
    }
    bool curve(const BSplineCurve& c, const std::string& path, const std::string& name,
               const std::string& context) const override
    {
        return GeometrySaver::saveBSplineCurve(c, path, name, context);
    }
    bool offsetSurfaces(const BSplineSurface& first, const BSplineSurface& second, const std::string& path,
                        const std::string& context, double firstDistance, double secondDistance) const override
    {
        return GeometrySaver::saveOffsetSurfaces(first, second, path, context, firstDistance, secondDistance);
    }
    bool intersectionPoints(const std::vector<foundation::Point3D>& points, const std::string& path,
                            const std::string& context) const override
    {
        return GeometrySaver::saveIntersectionPoints(points, path, context);
    }
    bool offsetPointsGrid(const std::vector<std::vector<foundation::Point3D>>& grid, const std::string& path,
                          const std::string& context) const override
    {
        return GeometrySaver::saveOffsetPointsGrid(grid, path, context);
    }
    bool curveCollection(const std::vector<int>& handles, const std::string& path, const std::string& context,
                         const foundation::DebugCurveLookup& lookup) const override
    {
        // CurveLookup is an alias of the interface's lookup type, so the argument fits the first
        // overload without conversion and no registry is needed here.
        return GeometrySaver::saveCurveCollection(handles, path, context, lookup);
    }
};

// Has static storage because the registration below passes on its address, which must outlive the
// initialisation. It stands first since variables of one source file are initialised in the order
// of their definition.
const DumpWriter g_dumpWriter;
// The comma expression calls the registration for its effect and yields true to initialise the
// flag, which nothing reads. Static initialisers of other source files may run earlier, so a dump
// made from one of them cannot count on this writer.
[[maybe_unused]] const bool g_dumpWriterRegistered = (foundation::setDebugDumpWriter(&g_dumpWriter), true);

} // namespace

} // namespace orn::utils
