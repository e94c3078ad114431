// Trimmed surfaces over stored base surfaces: creation, point queries, the visible region's mesh
// and validation.

#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "interface/trimming/trimmed_surface_display.h"
#include "surfaces/curve_on_surface.h"
#include "curves/analytic_curves_2d.h"
#include "curves/bspline_curve_2d.h"
#include "trimming/projection/projection_engine.h"
#include "trimming/trimmed_surface/topology_validators.h"
#include "trimming/trimmed_surface/trimmed_surface_factory.h"
#include "trimming/trimmed_surface/trimmed_surface_mesh.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

using orn_internal::fail;
using orn_internal::runGuarded;
using orn_internal::writeIfGiven;
namespace trimmed = orn::geometry::trimmed_surface;
using orn::geometry::ParameterDomain;
using orn::geometry::Surface;

namespace {

// A null pointer yields the defaults of a freshly built options object, so a caller that has no
// wishes need not know them. Otherwise each field below is overwritten from the flat struct, so a
// field added to the flat struct has no effect until it is copied here too. Callers run
// usableOptions first, because nothing is checked here.
trimmed::TrimmedSurfaceOptions convertOptions(const torvex::TrimmedSurfaceOptions* flat)
{
    trimmed::TrimmedSurfaceOptions options;
    if (flat == nullptr)
        return options;
    options.positionTolerance = flat->position_tolerance;
    options.angularTolerance = flat->angular_tolerance;
    // The flat struct carries its switches as integers. Comparing with 0 makes every nonzero value
    // mean on, so 1 and -1 both switch healing on.
    options.autoHealGaps = flat->auto_heal_gaps != 0;
    options.generate3DCurves = flat->generate_3d_curves != 0;
    options.validateTopology = flat->validate_topology != 0;
    // The integer is taken as the enumerator's value, so the numbering of the flat field and of
    // the enumeration must stay the same. Reordering the enumerators would change what existing
    // callers ask for.
    options.orientationConvention =
        static_cast<trimmed::TrimmedSurfaceOptions::OrientationConvention>(flat->orientation_convention);
    return options;
}

// The tolerance must be usable as a distance; the rest is stored as given.
bool usableOptions(const torvex::TrimmedSurfaceOptions* flat)
{
    // A null pointer passes because convertOptions then uses the defaults. The finite test refuses
    // NaN and infinity, the second refuses 0 and negative values. Joining multiplies this
    // tolerance into its gap, and the chord for loop polygons is a tenth of it, so a zero here
    // would ask for endlessly fine steps.
    return flat == nullptr || (std::isfinite(flat->position_tolerance) && flat->position_tolerance > 0.0);
}

// Turns the classification into the integers handed out by classify_point_in_trimmed_surface: 0
// outside, 1 inside, 2 on the boundary, 3 for a value outside these three. Callers depend on the
// numbers, so they are spelled out here and do not follow the enumeration's own values.
int codeOf(trimmed::PointClassification c)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when one is added. Until then such a value falls through to the 3 below.
    switch (c) {
    case trimmed::PointClassification::OUTSIDE:
        return 0;
    case trimmed::PointClassification::INSIDE:
        return 1;
    case trimmed::PointClassification::ON_BOUNDARY:
        return 2;
    }
    return 3;
}

// The two point queries: -1 a null answer pointer or a point that is not finite, -2 not a trimmed
// surface.
template <typename Answer>
int pointQuery(const std::string& name, const char* answerName, int handle, double u, double v, int* out,
               Answer answer)
{
    // The temporary string behind c_str() lives until the end of the full expression, which covers
    // the whole runGuarded call, so the text is still there if the lambda throws. The answer is
    // written only after the three checks pass, so a refused query leaves the caller's variable as
    // it was.
    return runGuarded(("Exception in " + name).c_str(), TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (out == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, std::string(answerName) + " cannot be NULL");
        const trimmed::TrimmedSurface* surface = orn_internal::findTrimmedSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_TRIM_NOT_TRIMMED, "Invalid trimmed surface handle");
        // NaN makes every comparison false, so a point that is not finite could come out as a
        // plausible classification. It is refused before the surface is asked.
        if (!std::isfinite(u) || !std::isfinite(v))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "u and v must be finite");
        *out = answer(*surface, u, v);
        return 0;
    });
}

// Largest model-space distance between a projected trim curve and its fit, as a fraction of the
// base surface's size.
constexpr double kTrimFitFraction = 1e-6;

// A loop under construction from projected curves, with the reason it could not be made.
struct LoopBuild {
    // Usable only while error is empty. After a failure it may hold the curves that were joined
    // before the failing one, so callers test error before they touch the loop.
    trimmed::TrimLoop loop;
    std::string error;
};

// One stored curve as a curve on the base surface, projected along the surface normal.
std::shared_ptr<orn::geometry::CurveOnSurface> projectTrimCurve(int curveHandle, int baseHandle, double tolerance,
                                                                std::string& error)
{
    // Curves are looked up in the shared table g_curves by handle. A missing one ends the build
    // with a reason that names the handle, since a loop of many curves otherwise gives no hint
    // which one is at fault.
    const auto found = g_curves.find(curveHandle);
    if (found == g_curves.end()) {
        error = "Invalid curve handle: " + std::to_string(curveHandle);
        return nullptr;
    }
    orn::projection::UnifiedProjectionParams params;
    params.projection_type = orn::projection::ProjectionType::SURFACE_NORMAL;
    params.tolerance = tolerance;
    // The target carries both the surface and its handle. The lookup with at() expects the handle
    // to be stored. Both functions that reach this point through chainLoop check the same handle
    // with getSurfaceShared first.
    const orn::projection::UnifiedProjectionEngine::Target target{g_surfaces.at(baseHandle), baseHandle};
    const auto result = orn::projection::UnifiedProjectionEngine::project_single_curve(*found->second, target, params);
    // Exactly one resulting curve is required, because the joining counts one piece per handle. A
    // curve that comes back in two pieces, or in none, is refused even when the projection reports
    // success.
    if (!result.success || result.curves_on_surface.size() != 1) {
        error = "Curve " + std::to_string(curveHandle) + " does not project onto the surface whole" +
                (result.error_message.empty() ? "" : ": " + result.error_message);
        return nullptr;
    }
    return result.curves_on_surface.front();
}

// With healing, a gap between consecutive loop curves up to this many join distances is bridged.
constexpr double kHealableGapFactor = 2.0;

// How the curves of one loop are joined: ends within `joinGap` (model space) meet; with healing,
// a wider gap up to kHealableGapFactor join distances is bridged by a straight piece of the
// parameter plane, so that the loop's curves meet exactly.
struct LoopJoining {
    // Largest model-space distance at which two curve ends count as meeting. The same value is
    // stored as the loop's tolerance and passed to the topology checks, so that joining and
    // checking measure alike.
    double joinGap = 0.0;
    bool healGaps = false;
    // Kept beside the wider fit tolerance because chainLoop derives the fineness of the loop's
    // polygon from it, not from the size of the base.
    double positionTolerance = 0.0;
    // Handed to the projection as its tolerance. The join gap is ten times this value, which
    // leaves room for two neighbouring curves that each miss their common corner by up to the fit.
    double fitTolerance = 0.0;
};

// How loop curves over `base` join: ends within ten times the larger of the position tolerance
// and kTrimFitFraction of the base's size (model space) meet.
LoopJoining joiningOver(const Surface& base, const trimmed::TrimmedSurfaceOptions& options)
{
    const auto box = base.getBoundingBox();
    // An empty box counts as size 1, and a diagonal below 1 is raised to 1, so the part of the fit
    // that depends on size never drops under 1e-6.
    const double size = box.isEmpty() ? 1.0 : std::max(1.0, box.diagonal().magnitude());
    LoopJoining joining;
    joining.positionTolerance = options.positionTolerance;
    // For a base with a diagonal of 5000 and a position tolerance of 1e-6, the fit is max(1e-6,
    // 1e-6 * 5000) = 0.005. The join gap becomes 0.05 and, with healing, gaps up to 0.1 are
    // bridged. With a position tolerance of 0.01 the tolerance wins and the join gap is 0.1.
    joining.fitTolerance = std::max(options.positionTolerance, kTrimFitFraction * size);
    joining.joinGap = 10.0 * joining.fitTolerance;
    joining.healGaps = options.autoHealGaps;
    return joining;
}

// The straight piece of the parameter plane from the end of one curve to the start of the next;
// none where that piece does not stay near the gap on the surface (a gap across the seam of a
// closed direction, whose straight piece would run round the whole surface).
std::shared_ptr<orn::geometry::CurveOnSurface> gapBridge(const orn::geometry::CurveOnSurface& from,
                                                         const orn::geometry::CurveOnSurface& to)
{
    // The bridge starts where the first curve ends and ends where the next one starts, both in
    // parameter coordinates, so it runs in loop direction and needs no reversal. It takes the
    // surface and its handle from the first curve, hence both curves must lie on the same base.
    const auto domain = std::make_shared<orn::geometry::LinearCurve2D>(
        from.getUVCoordinates(from.getParameterInterval().end), to.getUVCoordinates(to.getParameterInterval().start));
    auto bridge = std::make_shared<orn::geometry::CurveOnSurface>(domain, from.getSurfaceId(), from.getSurface());
    if (!bridge->isValid())
        return nullptr;
    const auto a = bridge->evaluate(0.0);
    const auto b = bridge->evaluate(1.0);
    const double gap = a.distanceTo(b);
    // Each sample must lie no further from either end than the ends lie from each other. On a
    // cylinder of radius 1 a bridge from u = 6.28 to u = 0.01 has ends about 0.013 apart, but its
    // middle near u = 3.14 lies about 2 away on the far side, so it is refused. A short bridge on
    // one side of the seam passes.
    for (const double t : {0.25, 0.5, 0.75})
        if (bridge->evaluate(t).distanceTo(a) > gap || bridge->evaluate(t).distanceTo(b) > gap)
            return nullptr;
    return bridge;
}

// The curves, in loop order and each running on from the one before, joined into one closed
// loop: ends within the join gap meet, a wider gap up to the healable one is bridged. `labels`
// name the curves in the reasons, `closing` the loop when it does not close.
LoopBuild joinedLoop(const std::vector<std::shared_ptr<orn::geometry::CurveOnSurface>>& pieces,
                     const LoopJoining& joining, const std::vector<std::string>& labels, const std::string& closing)
{
    // The pieces must not be empty, because the closing step reads the first and the last one. The
    // labels must be as many as the pieces. Callers guarantee both: each refuses a loop without
    // curves and adds one label for each piece.
    LoopBuild build;
    build.loop.isClosed = true;
    // The loop records the join gap, a model-space distance, as its tolerance, since its curve
    // ends may lie that far apart without a bridge. Loops made from plain points record the
    // position tolerance instead.
    build.loop.tolerance = joining.joinGap;
    const auto startOf = [](const orn::geometry::Curve& c) { return c.evaluate(c.getParameterInterval().start); };
    const auto endOf = [](const orn::geometry::Curve& c) { return c.evaluate(c.getParameterInterval().end); };
    // Without healing this is 0, and as the join gap is positive, no gap that fails the first test
    // below can pass the second. Every wider gap then ends the build.
    const double healable = joining.healGaps ? kHealableGapFactor * joining.joinGap : 0.0;
    // Joins `from` to `to`: nothing to do within the join gap, a bridge within the healable gap.
    const auto join = [&](const orn::geometry::CurveOnSurface& from, const orn::geometry::CurveOnSurface& to,
                          const std::string& where) -> bool {
        // The gap is measured on the surface, not in the parameter plane. Two curves that end at
        // opposite sides of a seam, such as u = 0 and u = 2 pi on a closed cylinder, lie far apart
        // in u but at the same model point, so they meet with a gap of 0.
        const double gap = endOf(from).distanceTo(startOf(to));
        if (gap <= joining.joinGap)
            return true;
        if (gap <= healable)
            if (auto bridge = gapBridge(from, to)) {
                // Pushed before the caller pushes the next piece, so the curves stay in loop
                // order. Pieces A, B and C with a gap after A are stored as A, bridge, B, C. A gap
                // between C and A puts its bridge at the very end.
                build.loop.curves.push_back(bridge);
                return true;
            }
        // Reached by gaps too wide to heal and by those for which gapBridge found no fitting
        // piece. The reason gives the measured gap and the limits, so that a caller can tell a
        // slightly loose tolerance from a missing curve.
        std::ostringstream text;
        text << where << ": a gap of " << gap << " is wider than the " << joining.joinGap
             << " within which curve ends meet";
        if (joining.healGaps)
            text << " and than the " << healable << " that healing bridges";
        build.error = text.str();
        return false;
    };
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        // The first piece has no predecessor yet, so its start is tested only by the closing join
        // below. A failed join returns at once with the error set, and the later curves are not
        // looked at.
        if (k > 0 && !join(*pieces[k - 1], *pieces[k], labels[k] + " does not continue the loop"))
            return build;
        build.loop.curves.push_back(pieces[k]);
    }
    // The last piece must lead back to the first. For a loop of a single curve both are the same
    // piece, so this tests whether that curve ends where it starts: a full circle passes, an open
    // arc does not.
    if (!join(*pieces.back(), *pieces.front(), closing))
        return build;
    return build;
}

// The curves chained end to start (a curve running the other way is reversed) into one closed loop.
LoopBuild chainLoop(const std::vector<int>& handles, int baseHandle, const LoopJoining& joining)
{
    const auto startOf = [](const orn::geometry::Curve& c) { return c.evaluate(c.getParameterInterval().start); };
    const auto endOf = [](const orn::geometry::Curve& c) { return c.evaluate(c.getParameterInterval().end); };
    LoopBuild build;
    std::vector<std::shared_ptr<orn::geometry::CurveOnSurface>> pieces;
    std::vector<std::string> labels;
    for (int handle : handles) {
        // The error text goes straight into the build, so a curve that cannot be projected ends
        // the chain with the projection's own reason. The wider fit tolerance is used here, not
        // the position tolerance.
        auto piece = projectTrimCurve(handle, baseHandle, joining.fitTolerance, build.error);
        if (piece == nullptr)
            return build;
        if (!pieces.empty()) {
            // The first curve is never turned, so it sets the direction of the whole loop, and
            // each later one is compared with the end of the curve before it, already turned if
            // need be. The curves must therefore be given in loop order, but from the second on
            // they may run either way.
            const auto chainEnd = endOf(*pieces.back());
            // Reversed only when the far end is strictly nearer. If the chain ends at (1,0) and
            // the curve runs from (1,1) to (1,0), the distances are 0 to its end and 1 to its
            // start, so it is turned. Equal distances, as for a closed curve, keep the given
            // direction.
            if (chainEnd.distanceTo(endOf(*piece)) < chainEnd.distanceTo(startOf(*piece)))
                piece = std::dynamic_pointer_cast<orn::geometry::CurveOnSurface>(
                    std::shared_ptr<orn::geometry::Curve>(piece->reverse()));
            // The cast above gives null when the reversed curve is not a curve on a surface.
            // Without this test the null piece would be dereferenced by the next turn of the loop
            // or by the joining.
            if (piece == nullptr) {
                build.error = "Curve " + std::to_string(handle) + " cannot be reversed to continue the loop";
                return build;
            }
        }
        pieces.push_back(piece);
        labels.push_back("Curve " + std::to_string(handle));
    }
    // This replaces the whole build, which is still blank at this point because every earlier
    // failure has returned. The pieces are kept apart from build.loop.curves, which may now hold
    // bridges as well.
    build = joinedLoop(pieces, joining, labels,
                       "The loop of curves starting with " + std::to_string(handles.front()) + " does not close");
    if (!build.error.empty())
        return build;
    // The loop's polygon follows the curves, bridges left out, to a tenth of the tolerance.
    const double chord = std::min(joining.positionTolerance * 0.1, 1e-4);
    // Walks the pieces after any reversal, so the points run in loop direction. Where one curve
    // starts at the point the last one ended, the repeated point is skipped, since an edge of zero
    // length has no direction. The chord is 1e-7 for a position tolerance of 1e-6 and stays at
    // 1e-4 for a tolerance of 0.001 or more.
    for (const auto& piece : pieces)
        for (const auto& p : piece->getDomainCurve()->adaptiveTessellate(chord))
            if (build.loop.points.empty() || build.loop.points.back().distanceTo(p) > 1e-12)
                build.loop.points.push_back(p);
    // The polygon closes implicitly from its last point to its first, so a last point equal to the
    // first is dropped. The size test keeps a polygon of a single point from comparing that point
    // with itself and ending up empty.
    if (build.loop.points.size() > 1 && build.loop.points.back().distanceTo(build.loop.points.front()) <= 1e-12)
        build.loop.points.pop_back();
    return build;
}

// The topology checks of a wire-trimmed surface beyond the crossings every trim refuses: curves of
// a loop that touch where they do not join, curves that do not join, loops that meet. The first
// finding, or empty when there is none.
std::string topologyFinding(const trimmed::TrimmedSurface& surface, double joinGap)
{
    trimmed::TopologyValidationOptions options;
    // The checks use the same distance the joining used. A tighter one could report ends that
    // joinedLoop accepted as meeting without a bridge.
    options.geometricTolerance = joinGap;
    const trimmed::TopologyValidationResult result = trimmed::TopologyValidator(options).validateTrimmedSurface(surface);
    if (result.isValid)
        return {};
    const trimmed::ValidationError& first = result.errors.front();
    // The detailed findings sit in the error's text table under this key. When it is absent the
    // bare message is returned. When it is there, a list such as "a; b; " is trimmed to "a; b" and
    // appended after a colon.
    const auto issues = first.textData.find("manifold_issues");
    if (issues == first.textData.end())
        return first.message;
    // The issues come joined, each followed by "; ".
    std::string listed = issues->second;
    while (!listed.empty() && (listed.back() == ' ' || listed.back() == ';'))
        listed.pop_back();
    return first.message + ": " + listed;
}

// Within this share of the domain's width a loop point lies on the domain's edge; below this
// share of the domain's area a loop encloses nothing.
constexpr double kOnDomainEdge = 1e-5;
// Taken as a share of the domain's area, so it works for any parameter range. In a domain of 10 by
// 4 a loop with an area under 4e-5 counts as enclosing nothing.
constexpr double kNoArea = 1e-6;

// Every point of the loop lies on the domain's edge and it encloses nothing: curves off the
// surface, pressed onto its edge by the projection, bound no region.
bool runsAlongDomainEdge(const trimmed::TrimLoop& loop, const ParameterDomain& d)
{
    // Takes the nearer side in each direction and accepts the point if it is close enough in
    // either. In a domain of 10 by 4 that means within 1e-4 of a side in u or within 4e-5 of one
    // in v.
    const auto onEdge = [&](const orn::foundation::Point2D& p) {
        return std::min(std::abs(p.x() - d.uMin), std::abs(d.uMax - p.x())) <= kOnDomainEdge * d.uLength() ||
               std::min(std::abs(p.y() - d.vMin), std::abs(d.vMax - p.y())) <= kOnDomainEdge * d.vLength();
    };
    const auto polygon = loop.outline().polygon;
    // Both tests are needed. The rectangle round the whole domain also has every point on the
    // edge, but its area is the full domain, so it is kept. The test for an empty polygon comes
    // first because all_of is true for an empty range.
    return !polygon.empty() && std::all_of(polygon.begin(), polygon.end(), onEdge) &&
           std::abs(trimmed::signedPolygonArea(polygon)) < kNoArea * d.uLength() * d.vLength();
}

} // namespace

namespace orn_internal {

// Returns a plain pointer that does not keep the surface alive, so callers use it within one call
// and do not store it. Null stands both for an unknown handle and for a surface of another kind. A
// caller that must tell these apart asks findSurface first.
trimmed::TrimmedSurface* findTrimmedSurface(int handle)
{
    Surface* surface = findSurface(handle);
    if (surface == nullptr)
        return nullptr;
    const std::string type = surface->getTypeIdentifier();
    // The type name decides before the cast, so a new kind of trimmed surface is treated as not
    // trimmed by every query here until its name is added to this test.
    if (type != "WireTrimmedSurface" && type != "RectangularTrimmedSurface")
        return nullptr;
    return dynamic_cast<trimmed::TrimmedSurface*>(surface);
}

// Builds the mesh in memory without a limit on the caller's buffers, which
// tessellate_trimmed_surface_visible_region compares afterwards. It returns 0 on success. The
// given mesh is changed only once the triangulation has succeeded, and what it held before is then
// replaced.
int trimmedDisplayMesh(const trimmed::TrimmedSurface& surface, int uResolution, int vResolution,
                       TrimmedDisplayMesh& mesh)
{
    if (uResolution < 2 || vResolution < 2)
        return fail(TOLVANE_TRIM_BAD_RESOLUTION, "Resolutions must be at least 2");
    // The product is formed in 64 bits because the int product can overflow: 50000 x 50000 is
    // 2.5e9, more than a 32-bit int holds, and could slip under the limit.
    if (static_cast<std::int64_t>(uResolution) * vResolution > kMaxTrimmedMeshGridPoints)
        return fail(TOLVANE_TRIM_BAD_RESOLUTION, "Resolution " + std::to_string(uResolution) + " x " + std::to_string(vResolution) +
                            " exceeds the largest visible-region grid of " +
                            std::to_string(kMaxTrimmedMeshGridPoints) + " points");
    trimmed::VisibleRegionMesh region = trimmed::triangulateVisibleRegion(surface, uResolution, vResolution);
    if (!region.success)
        return fail(TOLVANE_TRIM_LOOPS_CROSS, "The visible region cannot be triangulated: " + region.error);
    const Surface& base = *surface.getBaseSurface();
    mesh.points.clear();
    mesh.normals.clear();
    // Points and normals are added in the order of the region's parameters, one of each for every
    // parameter. The triangles index that order, so skipping or merging an entry here would make
    // them point at wrong vertices.
    for (const auto& p : region.parameters) {
        mesh.points.push_back(base.evaluate(p.x(), p.y()));
        mesh.normals.push_back(base.getNormal(p.x(), p.y()));
    }
    mesh.triangles = std::move(region.triangles);
    return 0;
}

// The buffers must already be large enough, as no sizes are passed: three doubles for each point,
// the same for normals unless that pointer is null, and three ints for each triangle. Vertex k
// starts at 3 * k, so vertex 4 fills entries 12 to 14.
void writeTrimmedMesh(const TrimmedDisplayMesh& mesh, double* vertices, double* normals, int* indices)
{
    for (std::size_t k = 0; k < mesh.points.size(); ++k) {
        pointToArray(mesh.points[k], vertices + 3 * k);
        if (normals != nullptr)
            vectorToArray(mesh.normals[k], normals + 3 * k);
    }
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
        std::copy(mesh.triangles[t].begin(), mesh.triangles[t].end(), indices + 3 * t);
}

} // namespace orn_internal

TOLVANE_API int create_rectangular_trimmed_surface(int base_surface_handle, double u_min, double u_max, double v_min,
                                                   double v_max, int trim_u, int trim_v,
                                                   const torvex::TrimmedSurfaceOptions* options)
{
    return runGuarded("Exception in create_rectangular_trimmed_surface", TOLVANE_TRIM_EXCEPTION, [&] {
        auto base = orn_internal::getSurfaceShared<Surface>(base_surface_handle);
        if (base == nullptr)
            return fail(TOLVANE_TRIM_UNKNOWN_BASE, "Invalid base surface handle");
        // Written as a negated comparison so that NaN bounds are refused as well: every comparison
        // with NaN is false. The bounds are tested only for a direction that is trimmed. For the
        // other they go to the constructor together with a false flag.
        if (trim_u != 0 && !(u_min < u_max))
            return fail(TOLVANE_TRIM_EMPTY_U_WINDOW, "Invalid U bounds: u_min must be less than u_max");
        if (trim_v != 0 && !(v_min < v_max))
            return fail(TOLVANE_TRIM_EMPTY_V_WINDOW, "Invalid V bounds: v_min must be less than v_max");
        if (!usableOptions(options))
            return fail(TOLVANE_TRIM_WINDOW_OPTIONS_REFUSED, "position_tolerance must be positive and finite");
        std::shared_ptr<trimmed::RectangularTrimmedSurface> surface;
        // A refusal by the constructor gets its own code here. Left to the outer guard, it would
        // be reported as TOLVANE_TRIM_EXCEPTION and the caller could not tell a window it can
        // correct from an unexpected failure.
        try {
            surface = std::make_shared<trimmed::RectangularTrimmedSurface>(
                base, u_min, u_max, v_min, v_max, convertOptions(options), trim_u != 0, trim_v != 0);
        } catch (const std::exception& error) {
            return fail(TOLVANE_ERROR_OUTSIDE_DOMAIN, std::string("Exception in TrimmedSurfaceFactory::createRectangular: ") + error.what());
        }
        return orn_internal::storeSurface(surface);
    });
}

// The loops are built, added to a surface that is not yet stored, and then checked in turn. Only
// the last line puts it in the registry, so a failure at any step simply drops the unfinished
// surface and leaves no handle behind. The outer boundary is added before the holes.
TOLVANE_API int create_wire_trimmed_surface(int base_surface_handle, int num_outer_curves, int* outer_curve_handles,
                                            int num_inner_loops, int* inner_loop_sizes, int* inner_curve_handles,
                                            const torvex::TrimmedSurfaceOptions* options)
{
    return runGuarded("Exception in create_wire_trimmed_surface", TOLVANE_TRIM_EXCEPTION, [&] {
        auto base = orn_internal::getSurfaceShared<Surface>(base_surface_handle);
        if (base == nullptr)
            return fail(TOLVANE_TRIM_UNKNOWN_BASE, "Invalid base surface handle");
        if (num_outer_curves < 0 || (num_outer_curves > 0 && outer_curve_handles == nullptr))
            return fail(TOLVANE_TRIM_BAD_OUTER_CURVES, "outer_curve_handles cannot be NULL when num_outer_curves > 0");
        if (num_inner_loops < 0 || (num_inner_loops > 0 && (inner_loop_sizes == nullptr || inner_curve_handles == nullptr)))
            return fail(TOLVANE_TRIM_BAD_INNER_LOOPS, "inner_loop_sizes and inner_curve_handles cannot be NULL when num_inner_loops > 0");
        // All sizes are checked before any handle is read. The loops share one flat array, and a
        // size of 0 or less would give an empty chain or move the reading position backwards.
        for (int k = 0; k < num_inner_loops; ++k)
            if (inner_loop_sizes[k] < 1)
                return fail(TOLVANE_TRIM_BAD_INNER_LOOPS, "Inner loop " + std::to_string(k) + " has size " + std::to_string(inner_loop_sizes[k]) +
                                    "; every inner loop needs at least one curve");
        if (!usableOptions(options))
            return fail(TOLVANE_TRIM_OPTIONS_REFUSED, "position_tolerance must be positive and finite");
        const trimmed::TrimmedSurfaceOptions converted = convertOptions(options);
        const LoopJoining joining = joiningOver(*base, converted);

        auto surface = std::make_shared<trimmed::WireTrimmedSurface>(base, converted, base_surface_handle);
        if (num_outer_curves > 0) {
            LoopBuild outer = chainLoop({outer_curve_handles, outer_curve_handles + num_outer_curves},
                                        base_surface_handle, joining);
            if (!outer.error.empty())
                return fail(TOLVANE_TRIM_LOOPS_NOT_MADE, outer.error);
            outer.loop.name = "outer_boundary";
            surface->addOuterLoop(outer.loop);
        } else if (num_inner_loops > 0) {
            // Holes given without an outer loop get the full rectangle of the base's domain as
            // their boundary. With neither outer curves nor holes, no loop is added at all.
            const ParameterDomain d = base->getParameterDomain();
            trimmed::TrimLoop domain = surface->createRectangularLoop(d.uMin, d.uMax, d.vMin, d.vMax);
            domain.name = "outer_boundary";
            surface->addOuterLoop(domain);
        }
        const int* next = inner_curve_handles;
        for (int k = 0; k < num_inner_loops; ++k) {
            // Sizes {2, 3} give hole_0 the handles at positions 0 and 1, and hole_1 those at 2 to
            // 4. The position advances before the error test, which is harmless because an error
            // ends the call.
            LoopBuild inner = chainLoop({next, next + inner_loop_sizes[k]}, base_surface_handle, joining);
            next += inner_loop_sizes[k];
            if (!inner.error.empty())
                return fail(TOLVANE_TRIM_LOOPS_NOT_MADE, inner.error);
            inner.loop.loopType = trimmed::TrimLoopType::INNER_HOLE;
            inner.loop.name = "hole_" + std::to_string(k);
            surface->addInnerLoop(inner.loop);
        }
        const auto& loops = surface->getTrimLoops();
        for (std::size_t k = 0; k < loops.size(); ++k) {
            const std::string which = "Trim loop " + std::to_string(k) + " (" + loops[k].name + ")";
            // Tested before the crossing check, because a loop pressed flat onto the edge runs
            // back over itself, and this reason tells the caller more. The rectangle added above
            // for holes without an outer loop passes, since it encloses the whole domain.
            if (runsAlongDomainEdge(loops[k], base->getParameterDomain()))
                return fail(TOLVANE_TRIM_LOOPS_NOT_MADE, which + " runs along the surface's edge only: its curves lie off the surface");
            if (loops[k].crossesItself())
                return fail(TOLVANE_TRIM_LOOPS_NOT_MADE, which + " crosses itself");
        }
        // Compares the loops with each other, so it has to wait until all are added. The loop
        // above has tested each one only against itself. Both tests run whatever the options say,
        // while the topology checks below run only on request.
        if (surface->hasIntersectingLoops())
            return fail(TOLVANE_TRIM_LOOPS_NOT_MADE, "The trim loops cross or touch each other");
        if (converted.validateTopology)
            if (const std::string finding = topologyFinding(*surface, joining.joinGap); !finding.empty())
                return fail(TOLVANE_TRIM_LOOPS_NOT_MADE, "Topology validation: " + finding);
        return orn_internal::storeSurface(surface);
    });
}

// Success is 1 here, not 0 as in the queries. Nothing is stored and the loop is dropped
// afterwards. The answer is about projecting and joining the curves. Crossings, loops along the
// edge and topology are looked at by create_wire_trimmed_surface.
TOLVANE_API int check_wire_trim_loop(int base_surface_handle, int curve_count, const int* curve_handles,
                                     const torvex::TrimmedSurfaceOptions* options)
{
    return runGuarded("Exception in check_wire_trim_loop", TOLVANE_TRIM_EXCEPTION, [&] {
        auto base = orn_internal::getSurfaceShared<Surface>(base_surface_handle);
        if (base == nullptr)
            return fail(TOLVANE_TRIM_UNKNOWN_BASE, "Invalid base surface handle");
        if (curve_count < 1 || curve_handles == nullptr)
            return fail(TOLVANE_TRIM_BAD_OUTER_CURVES, "A loop needs at least one curve");
        if (!usableOptions(options))
            return fail(TOLVANE_TRIM_OPTIONS_REFUSED, "position_tolerance must be positive and finite");
        // The very join the trim makes, so that a loop called closed here is one the trim takes.
        const LoopBuild loop = chainLoop({curve_handles, curve_handles + curve_count}, base_surface_handle,
                                         joiningOver(*base, convertOptions(options)));
        if (!loop.error.empty())
            return fail(TOLVANE_TRIM_LOOP_OPEN, loop.error);
        return 1;
    });
}

TOLVANE_API int create_trimmed_surface_with_circular_hole(int base_surface_handle, double hole_center_u,
                                                          double hole_center_v, double hole_radius,
                                                          const torvex::TrimmedSurfaceOptions* options)
{
    return runGuarded("Exception in create_trimmed_surface_with_circular_hole", TOLVANE_TRIM_HOLE_EXCEPTION, [&] {
        auto base = orn_internal::getSurfaceShared<Surface>(base_surface_handle);
        if (base == nullptr)
            return fail(TOLVANE_TRIM_UNKNOWN_BASE, "Invalid base surface handle");
        if (!(hole_radius > 0.0) || !std::isfinite(hole_radius))
            return fail(TOLVANE_TRIM_BAD_HOLE, "Hole radius must be positive");
        // NaN would pass the domain test below, where each comparison would be false, so it has to
        // be caught here.
        if (!std::isfinite(hole_center_u) || !std::isfinite(hole_center_v))
            return fail(TOLVANE_TRIM_BAD_HOLE, "Hole centre must be finite");
        if (!usableOptions(options))
            return fail(TOLVANE_TRIM_BAD_HOLE, "position_tolerance must be positive and finite");
        const ParameterDomain d = base->getParameterDomain();
        // Centre and radius are both in parameter units, so the hole is a circle in the parameter
        // plane. It must lie strictly inside: in a domain from 0 to 1 a radius of 0.25 at centre
        // 0.25 touches the edge and is refused.
        if (hole_center_u - hole_radius <= d.uMin || hole_center_u + hole_radius >= d.uMax ||
            hole_center_v - hole_radius <= d.vMin || hole_center_v + hole_radius >= d.vMax)
            return fail(TOLVANE_TRIM_HOLE_NOT_MADE, "Failed to create trimmed surface with circular hole: the hole must lie inside the "
                            "parameter domain");
        auto surface = trimmed::TrimmedSurfaceFactory::createWithCircularHole(
            base, {hole_center_u, hole_center_v}, hole_radius, convertOptions(options), base_surface_handle);
        if (surface == nullptr || !surface->isValid())
            return fail(TOLVANE_TRIM_HOLE_NOT_MADE, "Failed to create trimmed surface with circular hole");
        return orn_internal::storeSurface(std::shared_ptr<Surface>(std::move(surface)));
    });
}

TOLVANE_API int classify_point_in_trimmed_surface(int trimmed_surface_handle, double u, double v, double,
                                                  int* classification_result)
{
    return pointQuery("classify_point_in_trimmed_surface", "classification_result", trimmed_surface_handle, u, v,
                      classification_result,
                      [](const trimmed::TrimmedSurface& s, double pu, double pv) { return codeOf(s.classifyPoint(pu, pv)); });
}

TOLVANE_API int is_point_visible_in_trimmed_surface(int trimmed_surface_handle, double u, double v, int* is_visible)
{
    return pointQuery("is_point_visible_in_trimmed_surface", "is_visible", trimmed_surface_handle, u, v, is_visible,
                      [](const trimmed::TrimmedSurface& s, double pu, double pv) { return s.isPointVisible(pu, pv) ? 1 : 0; });
}

// Each output pointer may be null, and that figure is then left out. Loops are counted as outer by
// their direction flag, not by their loop type, and all the rest count as inner: three loops with
// one counter-clockwise give 1 outer and 2 inner.
TOLVANE_API int get_trimmed_surface_info(int trimmed_surface_handle, double* area, int* num_loops,
                                         int* num_outer_loops, int* num_inner_loops, int* is_valid)
{
    return runGuarded("Exception in get_trimmed_surface_info", TOLVANE_TRIM_QUERY_EXCEPTION, [&] {
        const trimmed::TrimmedSurface* surface = orn_internal::findTrimmedSurface(trimmed_surface_handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid trimmed surface handle");
        // Every figure first, so that a failing one leaves the caller's variables as they were.
        const double visibleArea = area != nullptr ? surface->computeArea() : 0.0;
        const auto& loops = surface->getTrimLoops();
        const int outer = static_cast<int>(
            std::count_if(loops.begin(), loops.end(), [](const trimmed::TrimLoop& l) { return l.isCounterClockwise; }));
        // Validity and, above, the area are worked out only when the caller asks for them. A
        // caller who wants just the loop counts neither pays for them nor fails on them.
        const int valid = is_valid != nullptr && surface->isValid() ? 1 : 0;
        writeIfGiven(area, visibleArea);
        writeIfGiven(num_loops, static_cast<int>(loops.size()));
        writeIfGiven(num_outer_loops, outer);
        writeIfGiven(num_inner_loops, static_cast<int>(loops.size()) - outer);
        writeIfGiven(is_valid, valid);
        return 0;
    });
}

TOLVANE_API int get_trimmed_surface_parameter_domain(int trimmed_surface_handle, double* u_min, double* u_max,
                                                     double* v_min, double* v_max)
{
    return runGuarded("Exception in get_trimmed_surface_parameter_domain", TOLVANE_TRIM_QUERY_EXCEPTION, [&] {
        const trimmed::TrimmedSurface* surface = orn_internal::findTrimmedSurface(trimmed_surface_handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid trimmed surface handle");
        // Asked of the trimmed surface itself, not of its base. The domain is read as a whole
        // before the first write, so if reading it throws, none of the four variables has changed.
        const ParameterDomain d = surface->getParameterDomain();
        writeIfGiven(u_min, d.uMin);
        writeIfGiven(u_max, d.uMax);
        writeIfGiven(v_min, d.vMin);
        writeIfGiven(v_max, d.vMax);
        return 0;
    });
}

// Can be called twice: first with room for 0, which returns TOLVANE_TRIM_BUFFERS_TOO_SMALL and
// both counts, then with buffers of that size. The buffer pointers must not be null even in the
// first call. max_vertices counts vertices of three doubles, max_indices single ints. The second
// call needs the same resolutions, as the counts depend on them.
TOLVANE_API int tessellate_trimmed_surface_visible_region(int trimmed_surface_handle, int u_resolution,
                                                          int v_resolution, double* vertices, int* indices,
                                                          int max_vertices, int max_indices, int* num_vertices,
                                                          int* num_indices)
{
    return runGuarded("Exception in tessellate_trimmed_surface_visible_region", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (vertices == nullptr || indices == nullptr || num_vertices == nullptr || num_indices == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output buffers cannot be NULL");
        const trimmed::TrimmedSurface* surface = orn_internal::findTrimmedSurface(trimmed_surface_handle);
        if (surface == nullptr)
            return fail(TOLVANE_TRIM_NOT_TRIMMED, "Invalid trimmed surface handle - not found in any registry");
        orn_internal::TrimmedDisplayMesh mesh;
        if (const int code = orn_internal::trimmedDisplayMesh(*surface, u_resolution, v_resolution, mesh); code != 0)
            return code;
        const std::size_t indexCount = 3 * mesh.triangles.size();
        // A negative limit is raised to 0 first, because converted to size_t it would become a
        // huge number and pass as ample room. If either buffer is too small, neither is written.
        if (mesh.points.size() > static_cast<std::size_t>(std::max(max_vertices, 0)) ||
            indexCount > static_cast<std::size_t>(std::max(max_indices, 0))) {
            *num_vertices = static_cast<int>(mesh.points.size());
            *num_indices = static_cast<int>(indexCount);
            // The counts are the answer a caller sizes its buffers by, not a fault to report: the
            // last error names them, the console stays silent.
            orn_internal::setLastError("Insufficient buffer size: the mesh needs " +
                                       std::to_string(mesh.points.size()) + " vertices and " +
                                       std::to_string(indexCount) + " indices");
            return TOLVANE_TRIM_BUFFERS_TOO_SMALL;
        }
        orn_internal::writeTrimmedMesh(mesh, vertices, nullptr, indices);
        *num_vertices = static_cast<int>(mesh.points.size());
        *num_indices = static_cast<int>(indexCount);
        return 0;
    });
}

// Returns the number of findings, so 0 means the surface reported none. The same number goes to
// num_errors if that is given. It is written before the text, so it is the full count whatever the
// size of the buffer.
TOLVANE_API int validate_trimmed_surface(int trimmed_surface_handle, char* error_message, int buffer_size,
                                         int* num_errors)
{
    return runGuarded("Exception in validate_trimmed_surface", TOLVANE_TRIM_QUERY_EXCEPTION, [&] {
        const trimmed::TrimmedSurface* surface = orn_internal::findTrimmedSurface(trimmed_surface_handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid trimmed surface handle");
        const std::vector<std::string> errors = surface->getValidationErrors();
        writeIfGiven(num_errors, static_cast<int>(errors.size()));
        if (error_message != nullptr && buffer_size > 0) {
            std::string report;
            // The findings are numbered from 1 and separated by line breaks, without one at the
            // end. The inner parentheses make a string of the right-hand part first, which the
            // plain separator can then be added to.
            for (std::size_t i = 0; i < errors.size(); ++i)
                report += (i > 0 ? "\n" : "") + ("Error " + std::to_string(i + 1) + ": " + errors[i]);
            orn_internal::copyTextToBuffer(report, error_message, buffer_size);
        }
        return static_cast<int>(errors.size());
    });
}

TOLVANE_API int get_trimmed_surface_base_surface(int trimmed_surface_handle, int* base_surface_handle_out)
{
    return runGuarded("Exception in get_trimmed_surface_base_surface", TOLVANE_TRIM_BASE_EXCEPTION, [&] {
        if (base_surface_handle_out == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "base_surface_handle_out cannot be NULL");
        // The plain lookup comes first so that an unknown handle and a surface that is not trimmed
        // get different codes. findTrimmedSurface alone returns null for both.
        if (orn_internal::findSurface(trimmed_surface_handle) == nullptr)
            return fail(TOLVANE_TRIM_BASE_UNKNOWN_HANDLE, "Invalid surface handle");
        const trimmed::TrimmedSurface* surface = orn_internal::findTrimmedSurface(trimmed_surface_handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_NOT_TRIMMED_SURFACE, "Handle is not a trimmed surface");
        // The lowest handle holding the very base object, whatever order the registry keeps.
        int found = -1;
        // Compares the objects themselves, so a surface of equal shape stored separately does not
        // match. If the base is held under 7 and 3 the answer is 3. The whole registry is walked
        // for each call, since nothing here maps an object back to its handle.
        for (const auto& [handle, stored] : orn_internal::getSurfaceRegistry())
            if (stored == surface->getBaseSurface() && (found < 0 || handle < found))
                found = handle;
        if (found < 0)
            return fail(TOLVANE_TRIM_BASE_NOT_STORED, "Base surface not found in registry");
        *base_surface_handle_out = found;
        return 0;
    });
}

TOLVANE_API int hold_trimmed_surface_base(int trimmed_surface_handle)
{
    return runGuarded("Exception in hold_trimmed_surface_base", TOLVANE_TRIM_BASE_EXCEPTION, [&] {
        if (orn_internal::findSurface(trimmed_surface_handle) == nullptr)
            return fail(TOLVANE_TRIM_BASE_UNKNOWN_HANDLE, "Invalid surface handle");
        const trimmed::TrimmedSurface* surface = orn_internal::findTrimmedSurface(trimmed_surface_handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_NOT_TRIMMED_SURFACE, "Handle is not a trimmed surface");
        // Passes on the base object the trimmed surface already uses and builds no new surface, so
        // the trim and the new registry entry share it. The result of storeSurface is returned
        // directly.
        return orn_internal::storeSurface(surface->getBaseSurface());
    });
}

// Writes the points as u, v pairs, so uv needs two doubles for each of max_points. The polygon is
// made afresh for the chord tolerance asked for: a smaller one may need more room than an earlier
// call reported.
TOLVANE_API int get_trimmed_surface_loop(int trimmed_surface_handle, int loop_index, double chord_tolerance,
                                         double* uv, int max_points, int* point_count, int* is_outer)
{
    return runGuarded("Exception in get_trimmed_surface_loop", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (uv == nullptr || point_count == nullptr || is_outer == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "uv, point_count and is_outer cannot be NULL");
        if (!(chord_tolerance > 0.0) || !std::isfinite(chord_tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "chord_tolerance must be positive and finite");
        const trimmed::TrimmedSurface* surface = orn_internal::findTrimmedSurface(trimmed_surface_handle);
        if (surface == nullptr)
            return fail(TOLVANE_TRIM_NOT_TRIMMED, "Invalid trimmed surface handle");
        const auto& loops = surface->getTrimLoops();
        // The negative case is tested first, since the conversion to size_t would turn -1 into a
        // huge index.
        if (loop_index < 0 || static_cast<std::size_t>(loop_index) >= loops.size())
            return fail(TOLVANE_TRIM_NO_SUCH_LOOP, "The surface has no trim loop " + std::to_string(loop_index) + " (it has " +
                                std::to_string(loops.size()) + ")");
        const trimmed::TrimLoop& loop = loops[static_cast<std::size_t>(loop_index)];
        const auto polygon = loop.polygonWithin(chord_tolerance);
        *point_count = static_cast<int>(polygon.size());
        // The count is already written at this point, so a caller with too little room, or a
        // max_points of 0, learns how many points to provide. uv and is_outer are written only
        // when everything fits.
        if (polygon.size() > static_cast<std::size_t>(std::max(max_points, 0)))
            return fail(TOLVANE_TRIM_BUFFERS_TOO_SMALL, "The loop has " + std::to_string(polygon.size()) + " points, room for " +
                                std::to_string(max_points));
        for (std::size_t k = 0; k < polygon.size(); ++k) {
            uv[2 * k] = polygon[k].x();
            uv[2 * k + 1] = polygon[k].y();
        }
        *is_outer = loop.isCounterClockwise ? 1 : 0;
        return 0;
    });
}

// The loops come as one flat list of u, v pairs divided by loop_sizes. The first loop is the outer
// boundary and all later ones are holes. They consist of points alone, with no curves projected or
// joined, so the join gap and healing play no part. The surface is stored only after every loop
// has passed.
TOLVANE_API int create_polygon_trimmed_surface(int base_surface_handle, int num_loops, const int* loop_sizes,
                                               const double* uv, const torvex::TrimmedSurfaceOptions* options)
{
    return runGuarded("Exception in create_polygon_trimmed_surface", TOLVANE_TRIM_EXCEPTION, [&] {
        auto base = orn_internal::getSurfaceShared<Surface>(base_surface_handle);
        if (base == nullptr)
            return fail(TOLVANE_TRIM_UNKNOWN_BASE, "Invalid base surface handle");
        if (num_loops < 1 || loop_sizes == nullptr || uv == nullptr)
            return fail(TOLVANE_TRIM_BAD_LOOPS, "At least one loop of points is needed");
        if (!usableOptions(options))
            return fail(TOLVANE_TRIM_OPTIONS_REFUSED, "position_tolerance must be positive and finite");
        const trimmed::TrimmedSurfaceOptions converted = convertOptions(options);
        const ParameterDomain d = base->getParameterDomain();
        const double slack = converted.positionTolerance;
        auto surface = std::make_shared<trimmed::WireTrimmedSurface>(base, converted, base_surface_handle);
        const double* next = uv;
        for (int k = 0; k < num_loops; ++k) {
            if (loop_sizes[k] < 3)
                return fail(TOLVANE_TRIM_BAD_LOOPS, "Loop " + std::to_string(k) + " has " + std::to_string(loop_sizes[k]) +
                                    " points; a loop needs at least 3");
            trimmed::TrimLoop loop;
            loop.isClosed = true;
            loop.tolerance = converted.positionTolerance;
            for (int i = 0; i < loop_sizes[k]; ++i, next += 2) {
                // Has to come before the domain test, which NaN would pass because all its
                // comparisons are false.
                if (!std::isfinite(next[0]) || !std::isfinite(next[1]))
                    return fail(TOLVANE_TRIM_BAD_LOOPS, "Loop " + std::to_string(k) + " has a point that is not finite");
                // The position tolerance serves as slack in parameter units. In a domain from 0 to
                // 1 with a tolerance of 0.001, a u of 1.0005 is accepted and 1.002 refused. An
                // accepted point is kept as given, not moved onto the edge.
                if (next[0] < d.uMin - slack || next[0] > d.uMax + slack || next[1] < d.vMin - slack ||
                    next[1] > d.vMax + slack)
                    return fail(TOLVANE_TRIM_BAD_LOOPS, "Loop " + std::to_string(k) + " has a point outside the surface's domain");
                loop.points.emplace_back(next[0], next[1]);
            }
            loop.loopType = k == 0 ? trimmed::TrimLoopType::OUTER_BOUNDARY : trimmed::TrimLoopType::INNER_HOLE;
            // The wanted direction is set by position, counter-clockwise for the boundary and
            // clockwise for holes, before the call that corrects the orientation, which has to
            // know it. The points must be complete by then too.
            loop.isCounterClockwise = k == 0;
            loop.ensureCorrectOrientation();
            // The holes are numbered from 0, so loop 1 is hole_0, the same names that
            // create_wire_trimmed_surface gives.
            loop.name = k == 0 ? "outer_boundary" : "hole_" + std::to_string(k - 1);
            if (loop.crossesItself())
                return fail(TOLVANE_TRIM_LOOPS_NOT_MADE, "Trim loop " + std::to_string(k) + " crosses itself");
            if (k == 0)
                surface->addOuterLoop(loop);
            else
                surface->addInnerLoop(loop);
        }
        if (surface->hasIntersectingLoops())
            return fail(TOLVANE_TRIM_LOOPS_NOT_MADE, "The trim loops cross or touch each other");
        return orn_internal::storeSurface(surface);
    });
}

// The arrays are flat and read in step: loop_curve_counts has one entry for each loop, and
// degrees, knot_counts and point_counts one for each curve over all loops. With counts {1, 2},
// loop 1 uses entries 1 and 2. The curves lie in the parameter plane already, so they are joined
// without projection, and none is reversed: each must run on from the one before.
TOLVANE_API int create_spline_trimmed_surface(int base_surface_handle, int num_loops, const int* loop_curve_counts,
                                              const int* degrees, const int* knot_counts, const double* knots,
                                              const int* point_counts, const double* uv_points,
                                              const double* weights, const torvex::TrimmedSurfaceOptions* options)
{
    return runGuarded("Exception in create_spline_trimmed_surface", TOLVANE_TRIM_EXCEPTION, [&] {
        auto base = orn_internal::getSurfaceShared<Surface>(base_surface_handle);
        if (base == nullptr)
            return fail(TOLVANE_TRIM_UNKNOWN_BASE, "Invalid base surface handle");
        if (num_loops < 1 || loop_curve_counts == nullptr || degrees == nullptr || knot_counts == nullptr ||
            knots == nullptr || point_counts == nullptr || uv_points == nullptr)
            return fail(TOLVANE_TRIM_BAD_LOOPS, "At least one loop of curves is needed");
        if (!usableOptions(options))
            return fail(TOLVANE_TRIM_OPTIONS_REFUSED, "position_tolerance must be positive and finite");
        const trimmed::TrimmedSurfaceOptions converted = convertOptions(options);
        const LoopJoining joining = joiningOver(*base, converted);
        const ParameterDomain d = base->getParameterDomain();
        const double slack = converted.positionTolerance;
        const auto inDomain = [&](const orn::foundation::Point2D& p) {
            return p.x() >= d.uMin - slack && p.x() <= d.uMax + slack && p.y() >= d.vMin - slack &&
                   p.y() <= d.vMax + slack;
        };

        auto surface = std::make_shared<trimmed::WireTrimmedSurface>(base, converted, base_surface_handle);
        const int* degree = degrees;
        const int* knotCount = knot_counts;
        const int* pointCount = point_counts;
        const double* nextKnot = knots;
        const double* nextPoint = uv_points;
        const double* nextWeight = weights;
        for (int k = 0; k < num_loops; ++k) {
            const std::string which = "Trim loop " + std::to_string(k);
            if (loop_curve_counts[k] < 1)
                return fail(TOLVANE_TRIM_BAD_LOOPS, which + " has no curves");
            std::vector<std::shared_ptr<orn::geometry::CurveOnSurface>> pieces;
            std::vector<std::string> labels;
            for (int c = 0; c < loop_curve_counts[k]; ++c, ++degree, ++knotCount, ++pointCount) {
                const std::string curve = which + " curve " + std::to_string(c);
                // Must come before the arrays are read, because these counts set how far the
                // reading positions move and how long the copied ranges are. The degree is not
                // tested here. It goes to the curve's constructor.
                if (*pointCount < 2 || *knotCount < 1)
                    return fail(TOLVANE_TRIM_BAD_LOOPS, curve + " has " + std::to_string(*pointCount) + " control points and " +
                                        std::to_string(*knotCount) + " knots");
                std::vector<orn::foundation::Point2D> controls;
                for (int i = 0; i < *pointCount; ++i, nextPoint += 2)
                    controls.emplace_back(nextPoint[0], nextPoint[1]);
                const std::vector<double> knotValues(nextKnot, nextKnot + *knotCount);
                nextKnot += *knotCount;
                std::vector<double> weightValues;
                // Weights are optional for the whole call, not for single curves: if the pointer
                // is given, there is one for each control point of every curve. Without it the
                // vector stays empty, which also passes the finite test below.
                if (nextWeight != nullptr) {
                    weightValues.assign(nextWeight, nextWeight + *pointCount);
                    nextWeight += *pointCount;
                }
                const bool finite =
                    std::all_of(controls.begin(), controls.end(),
                                [](const auto& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }) &&
                    std::all_of(knotValues.begin(), knotValues.end(), [](double t) { return std::isfinite(t); }) &&
                    std::all_of(weightValues.begin(), weightValues.end(), [](double w) { return std::isfinite(w); });
                if (!finite)
                    return fail(TOLVANE_TRIM_BAD_LOOPS, curve + " has a value that is not finite");
                std::shared_ptr<orn::geometry::ParametricCurve2D> domainCurve;
                // Only invalid_argument is taken as a fault in the caller's data and reported with
                // the curve's name. Any other exception goes on to the outer guard.
                try {
                    domainCurve = std::make_shared<orn::geometry::BSplineCurve2D>(controls, knotValues, *degree,
                                                                                  weightValues);
                } catch (const std::invalid_argument& error) {
                    return fail(TOLVANE_TRIM_BAD_LOOPS, curve + ": " + error.what());
                }
                auto piece = std::make_shared<orn::geometry::CurveOnSurface>(domainCurve, base_surface_handle, base);
                // A loop of just this curve is made so that the usual sampling can be used on it.
                // The samples are tested and not the control points, because a spline may have
                // control points outside the domain while the curve itself stays inside.
                trimmed::TrimLoop alone;
                alone.curves = {piece};
                const auto samples = trimmed::TrimLoop::parameterPolygon(alone);
                if (!piece->isValid() || !std::all_of(samples.begin(), samples.end(), inDomain))
                    return fail(TOLVANE_TRIM_BAD_LOOPS, curve + " leaves the surface's domain");
                pieces.push_back(piece);
                labels.push_back("Curve " + std::to_string(c));
            }
            // The labels count curves within their loop, and the loop's name is put in front when
            // the error is passed on, as in "Trim loop 1: Curve 2 does not continue the loop".
            LoopBuild built = joinedLoop(pieces, joining, labels, which + " does not close");
            if (!built.error.empty())
                return fail(TOLVANE_TRIM_LOOPS_NOT_MADE, which + ": " + built.error);
            trimmed::TrimLoop& loop = built.loop;
            // The polygon only stands in for quick tests, running with the curves; every answer
            // follows the curves themselves.
            loop.points = trimmed::TrimLoop::parameterPolygon(loop);
            loop.loopType = k == 0 ? trimmed::TrimLoopType::OUTER_BOUNDARY : trimmed::TrimLoopType::INNER_HOLE;
            loop.isCounterClockwise = k == 0;
            loop.name = k == 0 ? "outer_boundary" : "hole_" + std::to_string(k - 1);
            if (loop.crossesItself())
                return fail(TOLVANE_TRIM_LOOPS_NOT_MADE, which + " crosses itself");
            if (k == 0)
                surface->addOuterLoop(loop);
            else
                surface->addInnerLoop(loop);
        }
        if (surface->hasIntersectingLoops())
            return fail(TOLVANE_TRIM_LOOPS_NOT_MADE, "The trim loops cross or touch each other");
        return orn_internal::storeSurface(surface);
    });
}
