// Read-only queries of stored surfaces: kind and type name, domain, area, degrees, knot vectors,
// control nets and their counts.

#include "construction/loft_surface.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "surfaces/bezier_surface.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/surface_area.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using orn::geometry::BezierSurface;
using orn::geometry::BSplineSurface;
using orn::geometry::LoftSurface;
using orn::geometry::NurbsSurface;
using orn::geometry::ParametricSurface;
using orn::geometry::SplineSurface;
using orn::geometry::Surface;
using orn_internal::fail;
using orn_internal::findSurface;
using orn_internal::runGuarded;

namespace {

// The first name of a pair is what getTypeIdentifier returns, the second what get_surface_type
// reports. Most pairs are the same words in another case, but PathGuidedSweepSurface becomes
// sweep_surface and ThroughCurveNetworkSurface becomes net_surface. The array length must change
// with the rows: a length larger than the list would leave null pointers at the end, which
// typeNameOf would compare with a string.
const std::array<std::pair<const char*, const char*>, 17> kTypeNames{{
    {"BSplineSurface", "bspline_surface"},
    {"BezierSurface", "bezier_surface"},
    {"NurbsSurface", "nurbs_surface"},
    {"PlaneSurface", "plane_surface"},
    {"SphereSurface", "sphere_surface"},
    {"CylinderSurface", "cylinder_surface"},
    {"ConeSurface", "cone_surface"},
    {"TorusSurface", "torus_surface"},
    {"ExtrudeSurface", "extrude_surface"},
    {"RevolveSurface", "revolve_surface"},
    {"LoftSurface", "loft_surface"},
    {"RuledSurface", "ruled_surface"},
    {"PathGuidedSweepSurface", "sweep_surface"},
    {"PipeSurface", "pipe_surface"},
    {"CoonsPatch", "coons_patch"},
    {"ThroughCurveNetworkSurface", "net_surface"},
    {"OffsetSurface", "offset_surface"},
}};

// An identifier without a row is not a failure: it yields "unknown_surface", and get_surface_type
// then still returns 0. "WireTrimmedSurface", for one, has no row. A new surface type needs its
// row above to be named here.
std::string typeNameOf(const std::string& identifier)
{
    for (const auto& [id, name] : kTypeNames)
        if (identifier == id)
            return name;
    return "unknown_surface";
}

// The surfaces with a control net the queries report: B-spline, NURBS and Bézier surfaces.
const ParametricSurface* netSurface(const Surface* surface)
{
    // Each match is returned as its ParametricSurface base, so that netQuery can apply one member
    // pointer to all three kinds. A null argument passes through the casts as null.
    if (const auto* bspline = dynamic_cast<const BSplineSurface*>(surface))
        return bspline;
    if (const auto* nurbs = dynamic_cast<const NurbsSurface*>(surface))
        return nurbs;
    // For a surface of any other kind this cast gives null, which callers take as "no stored net".
    // Lofts end here too and are handled by netQuery itself.
    return dynamic_cast<const BezierSurface*>(surface);
}

// The surfaces with knot vectors: B-spline and NURBS surfaces.
const SplineSurface* knottedSurface(const Surface* surface)
{
    if (const auto* bspline = dynamic_cast<const BSplineSurface*>(surface))
        return bspline;
    return dynamic_cast<const NurbsSurface*>(surface);
}

using NetReader = int (ParametricSurface::*)() const;

// Shared body of the degree and control point count queries; the reader chooses the getter and
// unsupported is the message for the wrong kind. The getter's value is returned as it is, in the
// same int that carries failure codes, so no separate success code exists.
int netQuery(const char* operation, int handle, NetReader reader, const char* unsupported)
{
    return runGuarded(operation, TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid surface handle");
        if (const ParametricSurface* net = netSurface(surface))
            return (net->*reader)();
        // A loft answers from its own exact spline form, as its control points do.
        if (const auto* loft = dynamic_cast<const LoftSurface*>(surface)) {
            // The converted surface lives only inside this if, so the number is read from it
            // before it goes. A loft without such a form falls through to the failure below.
            if (const auto form = loft->toBSpline())
                return ((*form).*reader)();
        }
        // A loft that could not be converted gets the same wrong-kind code here as a surface
        // without a net, whereas readableNet reports it as a failed operation.
        return fail(TOLVANE_ERROR_WRONG_KIND, unsupported);
    });
}

// Counts knots without copying them out, for callers that size a buffer before asking for the
// vector.
int knotCount(const char* operation, int handle, bool uDirection)
{
    return runGuarded(operation, TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid surface handle");
        const SplineSurface* spline = knottedSurface(surface);
        // Having no knot vector is an answer here, not an error: the count is 0 and no failure is
        // reported. knotVector refuses the same surface with the wrong-kind code.
        if (spline == nullptr)
            return 0;
        // A B-spline direction has control points + degree + 1 knots, repeated ones counted each
        // time: 4 control points of degree 3 give 8.
        return static_cast<int>((uDirection ? spline->getUKnotVector() : spline->getVKnotVector()).size());
    });
}

// Copies one knot vector out. The handle is checked before the pointers, and both pointers must be
// non-null even when the caller only wants the size.
int knotVector(const char* operation, int handle, double* knots, int capacity, int* count, bool uDirection)
{
    const char* letter = uDirection ? "U" : "V";
    return runGuarded(operation, TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid surface handle");
        if (knots == nullptr || count == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output buffers cannot be null");
        const SplineSurface* spline = knottedSurface(surface);
        if (spline == nullptr)
            return fail(TOLVANE_ERROR_WRONG_KIND, std::string("Surface type does not have a ") + letter + " knot vector");
        // The count is written before the capacity test, so a refused call still tells the size
        // needed: 8 knots with capacity 6 fail, leave knots untouched and set count to 8, and a
        // second call with room for 8 succeeds.
        const std::vector<double> values = uDirection ? spline->getUKnotVector() : spline->getVKnotVector();
        *count = static_cast<int>(values.size());
        // A negative capacity is raised to 0 before the cast; -1 turned straight into size_t would
        // be the largest value and let every vector through.
        if (values.size() > static_cast<std::size_t>(std::max(capacity, 0)))
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, std::string("Buffer too small for ") + letter + " knot vector");
        std::copy(values.begin(), values.end(), knots);
        return 0;
    });
}

// The variant behind the _ex functions. It has its own set of failure codes, checks the pointers
// before the handle, accepts only what getSurfaceAs yields as a BSplineSurface, and takes count
// ahead of capacity.
int knotVectorEx(const char* operation, int handle, double* knots, int* count, int capacity, bool uDirection)
{
    return runGuarded(operation, TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (knots == nullptr || count == nullptr)
            return fail(TOLVANE_EX_NULL_OUTPUT, "Output buffers cannot be null");
        // Looked up on its own first, so that an unknown handle and a surface of another kind get
        // different codes.
        if (findSurface(handle) == nullptr)
            return fail(TOLVANE_EX_UNKNOWN_HANDLE, "Invalid surface handle");
        const auto* bspline = orn_internal::getSurfaceAs<BSplineSurface>(handle);
        if (bspline == nullptr)
            return fail(TOLVANE_EX_NOT_BSPLINE, "Surface is not a B-spline surface");
        const std::vector<double> values = uDirection ? bspline->getUKnotVector() : bspline->getVKnotVector();
        // Tested before count is written, the reverse of knotVector: when the buffer is too small,
        // count keeps the caller's old value and cannot be used to size a retry.
        if (values.size() > static_cast<std::size_t>(std::max(capacity, 0)))
            return fail(TOLVANE_EX_CAPACITY_TOO_SMALL, "Buffer too small for knot vector");
        *count = static_cast<int>(values.size());
        std::copy(values.begin(), values.end(), knots);
        return 0;
    });
}

// The control net get_surface_control_points reports, or a failure code with its message set.
struct NetAnswer {
    // One row per u index, each running along v; get_surface_control_points takes u_count from the
    // number of rows and v_count from the length of the first. Empty when code is not 0.
    orn_internal::ControlGrid grid;
    // 0 means the grid is valid; otherwise the value returned by fail, to be handed to the caller
    // unchanged.
    int code = 0;
};

// Unlike netQuery, which needs one getter of the common base, this reads the net through each
// concrete type. The order of the casts does not decide between a loft and the rest: a loft is
// simply tried last.
NetAnswer readableNet(const Surface& surface)
{
    if (const auto* bspline = dynamic_cast<const BSplineSurface*>(&surface))
        return {bspline->getControlPoints(), 0};
    if (const auto* bezier = dynamic_cast<const BezierSurface*>(&surface))
        return {bezier->getControlPoints(), 0};
    if (const auto* nurbs = dynamic_cast<const NurbsSurface*>(&surface))
        return {nurbs->getControlPoints(), 0};
    // A loft answers from its own exact spline form; nothing is stored.
    if (const auto* loft = dynamic_cast<const LoftSurface*>(&surface)) {
        const auto form = loft->toBSpline();
        // The call to fail sits inside the returned value, so the message is recorded here, where
        // the reason is known, and its code travels back with an empty grid.
        if (!form)
            return {{}, fail(TOLVANE_ERROR_OPERATION_FAILED, "The loft has no polynomial B-spline form to take control points from")};
        return {form->getControlPoints(), 0};
    }
    return {{}, fail(TOLVANE_ERROR_NOT_SUPPORTED, "Surface type does not support control point access")};
}

} // namespace

// Writes the raw type identifier, such as "BSplineSurface", not the name from the table. Success
// is 1 here, but 0 in get_surface_type.
TOLVANE_API int get_surface_info(int handle, char* buffer, int buffer_size)
{
    return runGuarded("get_surface_info", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (buffer == nullptr || buffer_size <= 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output buffer");
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid surface handle");
        const std::string identifier = surface->getTypeIdentifier();
        // Equality is refused as well, to leave one byte for the terminator: "BSplineSurface" has
        // 14 characters and needs a buffer of 15.
        if (identifier.size() >= static_cast<std::size_t>(buffer_size))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Buffer too small for surface information");
        orn_internal::copyTextToBuffer(identifier, buffer, buffer_size);
        return 1;
    });
}

// Reports the table name of the surface's type and returns 0. An unknown handle is an invalid
// argument here, not the unknown-handle code of get_surface_info.
TOLVANE_API int get_surface_type(int handle, char* buffer, int buffer_size)
{
    return runGuarded("get_surface_type", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        if (buffer == nullptr || buffer_size <= 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output buffer");
        const std::string name = typeNameOf(surface->getTypeIdentifier());
        // The same rule for the terminator, with another code: "bspline_surface" has 15 characters
        // and needs 16 bytes.
        if (name.size() >= static_cast<std::size_t>(buffer_size))
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "Buffer too small for surface type string");
        orn_internal::copyTextToBuffer(name, buffer, buffer_size);
        return 0;
    });
}

TOLVANE_API int get_surface_type_c(int handle, char* buffer, int buffer_size)
{
    return get_surface_type(handle, buffer, buffer_size);
}

TOLVANE_API int get_surface_parameter_domain(int handle, double* u_min, double* u_max, double* v_min, double* v_max)
{
    return runGuarded("get_surface_parameter_domain", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        if (u_min == nullptr || u_max == nullptr || v_min == nullptr || v_max == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameters");
        // The domain is fetched whole before the first output is written, so an exception thrown
        // by the surface leaves all four values as they were.
        const auto domain = surface->getParameterDomain();
        *u_min = domain.uMin;
        *u_max = domain.uMax;
        *v_min = domain.vMin;
        *v_max = domain.vMax;
        return 0;
    });
}

// Gives the same four numbers as get_surface_parameter_domain with the opposite convention: 1
// means they were filled and 0 means failure. A caller moved from one to the other must turn its
// test round.
TOLVANE_API int get_surface_parameter_ranges(int handle, double* u_min, double* u_max, double* v_min, double* v_max)
{
    // The quiet probe of kernel code: a failure leaves the last-error text alone.
    return runGuarded("get_surface_parameter_ranges", 0, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr || u_min == nullptr || u_max == nullptr || v_min == nullptr || v_max == nullptr)
            return 0;
        const auto domain = surface->getParameterDomain();
        *u_min = domain.uMin;
        *u_max = domain.uMax;
        *v_min = domain.vMin;
        *v_max = domain.vMax;
        return 1;
    });
}

// Failure is returned as 0.0, which a degenerate surface could also have as its area, so the value
// alone does not tell the two apart. The failures here go through reportFailure, followed by a
// double, because the int code from fail does not fit this return type.
TOLVANE_API double get_surface_area(int handle, double tolerance)
{
    return runGuarded("get_surface_area", 0.0, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr) {
            orn_internal::reportFailure("Invalid surface handle");
            return 0.0;
        }
        // Written as a negated conjunction so that NaN is refused together with infinity, zero and
        // negative values.
        if (!(std::isfinite(tolerance) && tolerance > 0.0)) {
            orn_internal::reportFailure("Area tolerance must be a positive number");
            return 0.0;
        }
        const auto estimate = orn::geometry::integrateSurfaceArea(*surface, tolerance);
        // An estimate that missed the tolerance is never returned as the area; it appears only in
        // the message, and the caller gets 0.0.
        if (!estimate.converged) {
            std::ostringstream text;
            text << "Surface area did not settle within " << tolerance << "; best estimate " << estimate.area;
            orn_internal::reportFailure(text.str());
            return 0.0;
        }
        return estimate.area;
    });
}

TOLVANE_API int get_surface_u_degree(int handle)
{
    // For a loft this is the degree of its converted B-spline form.
    return netQuery("get_surface_u_degree", handle, &ParametricSurface::getUDegree,
                    "Surface type does not have a degree");
}

TOLVANE_API int get_surface_v_degree(int handle)
{
    return netQuery("get_surface_v_degree", handle, &ParametricSurface::getVDegree,
                    "Surface type does not have a degree");
}

TOLVANE_API int get_surface_u_control_points_count(int handle)
{
    return netQuery("get_surface_u_control_points_count", handle, &ParametricSurface::getUControlPointCount,
                    "Surface type does not have control points");
}

TOLVANE_API int get_surface_v_control_points_count(int handle)
{
    return netQuery("get_surface_v_control_points_count", handle, &ParametricSurface::getVControlPointCount,
                    "Surface type does not have control points");
}

// Surfaces without a stored knot vector give 0 here, Bézier surfaces and lofts among them,
// although their degrees and control point counts can be queried.
TOLVANE_API int get_surface_u_knots_count(int handle) { return knotCount("get_surface_u_knots_count", handle, true); }

TOLVANE_API int get_surface_v_knots_count(int handle) { return knotCount("get_surface_v_knots_count", handle, false); }

TOLVANE_API int get_surface_u_knot_vector(int handle, double* knots, int capacity, int* count)
{
    return knotVector("get_surface_u_knot_vector", handle, knots, capacity, count, true);
}

TOLVANE_API int get_surface_v_knot_vector(int handle, double* knots, int capacity, int* count)
{
    return knotVector("get_surface_v_knot_vector", handle, knots, capacity, count, false);
}

TOLVANE_API int is_surface_rational(int handle)
{
    return runGuarded("is_surface_rational", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid surface handle");
        // Decided by type alone: a NURBS surface whose weights are all equal still answers 1, and
        // the weights are not looked at.
        return dynamic_cast<const NurbsSurface*>(surface) != nullptr ? 1 : 0;
    });
}

// Returns the number of points on success, not 0. Besides the stored nets it answers for a loft
// through its B-spline form.
TOLVANE_API int get_surface_control_points(int handle, double* points, int capacity, int* u_count, int* v_count)
{
    return runGuarded("get_surface_control_points", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        if (points == nullptr || u_count == nullptr || v_count == nullptr || capacity < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameters");
        const NetAnswer answer = readableNet(*surface);
        // The message was already set inside readableNet, so only the code is passed on.
        if (answer.code != 0)
            return answer.code;
        const std::int64_t count = orn_internal::gridPointCount(answer.grid);
        // Refused before anything is written: unlike the _ex variant, the two counts stay
        // untouched and do not tell the caller how much room is needed.
        if (count > capacity)
            return fail(TOLVANE_CONTROL_NET_TOO_SMALL, "Insufficient buffer size for control points");
        // An empty grid has no first row to measure, so its v_count is set to 0 without calling
        // front(). The final cast loses nothing, since count has just been held to an int
        // capacity.
        orn_internal::writeControlGrid(answer.grid, points);
        *u_count = static_cast<int>(answer.grid.size());
        *v_count = answer.grid.empty() ? 0 : static_cast<int>(answer.grid.front().size());
        return static_cast<int>(count);
    });
}

TOLVANE_API int get_surface_control_points_ex(int handle, double* points, int* u_count, int* v_count, int capacity)
{
    return runGuarded("get_surface_control_points_ex", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (points == nullptr || u_count == nullptr || v_count == nullptr)
            return fail(TOLVANE_EX_NULL_OUTPUT, "Output buffers cannot be null");
        if (findSurface(handle) == nullptr)
            return fail(TOLVANE_EX_UNKNOWN_HANDLE, "Invalid surface handle");
        const auto* bspline = orn_internal::getSurfaceAs<BSplineSurface>(handle);
        if (bspline == nullptr)
            return fail(TOLVANE_EX_NOT_BSPLINE, "Surface is not a B-spline surface");
        // Both counts are set before the capacity test, so a net of 4 by 5 with capacity 10 is
        // refused but leaves 4 and 5 behind for a retry with 20. Success is 0, not the number of
        // points.
        const auto grid = bspline->getControlPoints();
        *u_count = bspline->getUControlPointCount();
        *v_count = bspline->getVControlPointCount();
        if (orn_internal::gridPointCount(grid) > capacity)
            return fail(TOLVANE_EX_CAPACITY_TOO_SMALL, "Buffer too small for control points");
        orn_internal::writeControlGrid(grid, points);
        return 0;
    });
}

TOLVANE_API int get_surface_u_knot_vector_ex(int handle, double* knots, int* count, int capacity)
{
    return knotVectorEx("get_surface_u_knot_vector_ex", handle, knots, count, capacity, true);
}

TOLVANE_API int get_surface_v_knot_vector_ex(int handle, double* knots, int* count, int capacity)
{
    return knotVectorEx("get_surface_v_knot_vector_ex", handle, knots, count, capacity, false);
}

// Both degrees in one call, for B-spline surfaces only; a loft is not converted here as it is in
// get_surface_u_degree.
TOLVANE_API int get_surface_degrees_ex(int handle, int* u_degree, int* v_degree)
{
    return runGuarded("get_surface_degrees_ex", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (u_degree == nullptr || v_degree == nullptr)
            return fail(TOLVANE_EX_NULL_OUTPUT, "Output buffers cannot be null");
        if (findSurface(handle) == nullptr)
            return fail(TOLVANE_EX_UNKNOWN_HANDLE, "Invalid surface handle");
        const auto* bspline = orn_internal::getSurfaceAs<BSplineSurface>(handle);
        if (bspline == nullptr)
            return fail(TOLVANE_EX_NOT_BSPLINE, "Surface is not a B-spline surface");
        *u_degree = bspline->getUDegree();
        *v_degree = bspline->getVDegree();
        return 0;
    });
}

TOLVANE_API int get_surface_weights(int handle, double* weights, int capacity, int* count)
{
    return runGuarded("get_surface_weights", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (weights == nullptr || count == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output buffers cannot be null");
        if (findSurface(handle) == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid surface handle");
        const auto* nurbs = orn_internal::getSurfaceAs<NurbsSurface>(handle);
        // A surface that is not NURBS is refused instead of being given weights of 1.
        if (nurbs == nullptr)
            return fail(TOLVANE_ERROR_WRONG_KIND, "Surface has no weights of its own");
        // The rows are joined end to end, so the weight at row i, column j of a net with n columns
        // lands at i * n + j: in a 2 by 3 net, row 1, column 0 is entry 3. As in knotVector, count
        // is set before the capacity test and gives the size needed.
        std::vector<double> values;
        for (const std::vector<double>& row : nurbs->getWeights())
            values.insert(values.end(), row.begin(), row.end());
        *count = static_cast<int>(values.size());
        if (values.size() > static_cast<std::size_t>(std::max(capacity, 0)))
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "Buffer too small for surface weights");
        std::copy(values.begin(), values.end(), weights);
        return 0;
    });
}
