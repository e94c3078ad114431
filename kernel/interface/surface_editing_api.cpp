// Editing stored surfaces: transformed, reversed, extended, degree-raised and simplified copies
// under new handles, and in-place control-point edits and pending transforms.

#include "foundation/debug_output.h"
#include "foundation/model_size.h"
#include "foundation/spline_core.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "reconstruction/surface_simplification.h"
#include "interface/tolvane.h"
#include "surfaces/bezier_surface.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/parameter_keeping_image.h"
#include "trimming/trimmed_surface/trimmed_surface.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>

using orn::foundation::Point3D;
using orn::foundation::Transform3D;
using orn::geometry::BezierSurface;
using orn::geometry::BSplineSurface;
using orn::geometry::ParametricSurface;
using orn::geometry::Surface;
using orn_internal::fail;
using orn_internal::findSurface;
using orn_internal::runGuarded;

namespace {

// Shared by `transform_surface` and `apply_surface_matrix`, so both refuse a transform with the
// same words.
constexpr const char* kCannotFollowTransform = "This kind of surface cannot follow the given transform";

// Reads 16 values without checking; callers must first make sure that the pointer is not null and
// the numbers are finite.
Transform3D matrixFrom(const double* m)
{
    return Transform3D(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14],
                       m[15]);
}

// The kind of geometry a surface stands on: its base's for a trimmed surface, else its own.
std::string geometryKind(const Surface& surface)
{
    // Looking through the trim lets `apply_surface_matrix` notice that the base has changed kind
    // even though both surfaces are still trimmed ones.
    if (const auto* trimmed = dynamic_cast<const orn::geometry::trimmed_surface::TrimmedSurface*>(&surface))
        return trimmed->getBaseSurface()->getTypeIdentifier();
    return surface.getTypeIdentifier();
}

// The pending-transform functions share their codes: -1 a missing matrix array, -2 unknown handle,
// -3 empty entry.
template <typename Body>
int withPendingTransform(const char* operation, int handle, Body&& body, bool missingArray = false)
{
    // Runs the checks shared by the matrix functions, then hands the body a surface it may change.
    // The body's return value becomes the result of the call.
    return runGuarded(operation, TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Tested before the handle is looked up, and before the body runs, because the bodies use
        // the array without a null check of their own.
        if (missingArray)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid transform matrix array");
        // The registry is searched directly so that a handle that is not there and a handle with
        // an empty entry can be given different codes.
        const auto found = g_surfaces.find(handle);
        if (found == g_surfaces.end())
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "Invalid surface handle");
        if (!found->second)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Surface not found");
        return body(*found->second);
    });
}

// Stores a reversed copy under a new handle and returns that handle; the source is read through a
// const pointer and keeps its own direction.
int reverseSurface(const char* operation, int handle, bool uDirection)
{
    return runGuarded(operation, TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // A handle that is not registered and one whose entry is empty share a code here and
        // differ in the message alone.
        if (g_surfaces.count(handle) == 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface not found");
        std::unique_ptr<Surface> reversed = uDirection ? surface->reverseU() : surface->reverseV();
        if (!reversed)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, uDirection ? "Failed to reverse surface in U direction"
                                       : "Failed to reverse surface in V direction");
        return orn_internal::storeSurface(std::move(reversed));
    });
}

// Raises the degree in one direction on a copy. Success is 0 and the new handle comes back through
// `result_handle`, unlike the functions here that return the handle itself. On every failure path
// `*result_handle` is left as it was.
int elevateSurfaceDegree(const char* operation, int handle, int times, int* result_handle, bool uDirection)
{
    const std::string name = operation;
    const char* letter = uDirection ? "U" : "V";
    return runGuarded(operation, TOLVANE_ELEVATION_FAILED, [&] {
        if (result_handle == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, name + ": result_handle is null");
        if (times <= 0)
            return fail(TOLVANE_ELEVATION_BAD_TIMES, name + ": times must be positive");
        // Asked before the cast, so that an unknown handle is not reported as a surface of the
        // wrong kind.
        if (findSurface(handle) == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, name + ": surface " + std::to_string(handle) + " not found");
        const auto* bspline = orn_internal::getSurfaceAs<BSplineSurface>(handle);
        if (bspline == nullptr)
            return fail(TOLVANE_ELEVATION_NOT_BSPLINE, name + ": surface " + std::to_string(handle) + " is not a B-spline");
        const int degree = uDirection ? bspline->getUDegree() : bspline->getVDegree();
        // Comparing with the room that is left avoids the sum `degree + times`, which would
        // overflow for a very large `times`: at degree 3, INT_MAX + 3 does not fit in an int.
        if (times > orn::foundation::spline::kMaxDegree - degree)
            return fail(TOLVANE_ELEVATION_BAD_TIMES, name + ": degree would exceed " + std::to_string(orn::foundation::spline::kMaxDegree));
        orn::foundation::debugLog() << "🔧 Elevating surface " << handle << " " << letter << "-degree by " << times
                                    << "\n"
                                    << "   Original: degree (" << bspline->getUDegree() << "×" << bspline->getVDegree()
                                    << ")" << std::endl;
        std::unique_ptr<orn::geometry::SplineSurface> raised =
            uDirection ? bspline->elevateUDegree(times) : bspline->elevateVDegree(times);
        if (!raised)
            return fail(TOLVANE_ELEVATION_FAILED, name + ": elevation failed");
        // The elevation returns the wider spline type, so the actual kind is checked before the
        // result gets a handle.
        if (dynamic_cast<BSplineSurface*>(raised.get()) == nullptr)
            return fail(TOLVANE_ELEVATION_RESULT_NOT_BSPLINE, name + ": result is not a B-spline");
        orn::foundation::debugLog() << "   Elevated: degree (" << raised->getUDegree() << "×" << raised->getVDegree()
                                    << ")" << std::endl;
        const int stored = orn_internal::storeSurface(std::move(raised));
        // Storing can refuse the surface as well; its code is passed on before the output handle
        // is written.
        if (stored <= 0)
            return stored;
        *result_handle = stored;
        orn::foundation::debugLog() << "   ✅ Elevated surface created: handle " << stored << std::endl;
        return 0;
    });
}

// Target count of a direction after removing `percent` of its control points, never below 4 nor
// below degree + 1.
int reducedCount(int count, int percent, int degree)
{
    // The cast drops the fraction: 10 points less 33 percent is 6.7 and becomes 6.
    const int target = static_cast<int>(count * (100.0 - percent) / 100.0);
    // 20 points of degree 3 less 30 percent give 14, while 90 percent gives 2 and is lifted to 4;
    // at degree 5 the least is 6. The floor can exceed `count` itself, for example 4 for a net of
    // 3, so the caller has to cap the result.
    return std::max({4, degree + 1, target});
}

} // namespace

// Stores a transformed copy under a new handle. To move a surface under its own handle, use
// `set_surface_matrix` followed by `apply_surface_matrix`.
TOLVANE_API int transform_surface(int handle, const double* matrix)
{
    return runGuarded("transform_surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        // Has to come before the finiteness check, which reads 16 values through the pointer.
        if (matrix == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid transform matrix");
        if (!orn_internal::finiteValues(matrix, 16))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Transform matrix must hold finite numbers");
        std::unique_ptr<Surface> moved = surface->transform(matrixFrom(matrix));
        if (!moved)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, kCannotFollowTransform);
        return orn_internal::storeSurface(std::move(moved));
    });
}

// Gives the surface a matrix for a later `apply_surface_matrix` and returns 1. A matrix with a NaN
// or infinite entry is refused before the surface is touched, so a matrix set earlier stays in
// place.
TOLVANE_API int set_surface_matrix(int handle, const double* matrix)
{
    return withPendingTransform(
        "set_surface_matrix", handle,
        [&](Surface& surface) {
            if (!orn_internal::finiteValues(matrix, 16))
                return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Transform matrix must hold finite numbers");
            surface.setMatrix(matrixFrom(matrix));
            return 1;
        },
        matrix == nullptr);
}

// Turns the pending matrix into geometry under the same handle. An image is made first and
// checked; depending on what it turned into, the surface is then either moved in place or replaced
// in the registry by the image. All refusals ahead of that choice leave the surface and its
// pending matrix as they were.
TOLVANE_API int apply_surface_matrix(int handle)
{
    return withPendingTransform("apply_surface_matrix", handle, [handle](Surface& surface) {
        // With nothing pending the call counts as a success, so it can be repeated without harm.
        if (!surface.hasPendingTransform())
            return 1;
        // Moving in place answers to the rules of transform_surface: the kind must be able to
        // follow the matrix, and its image must stay within the model.
        std::unique_ptr<Surface> image = surface.transform(surface.getMatrix());
        if (!image)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, kCannotFollowTransform);
        // Zero means the image is admitted; any other value is the failure code and is returned
        // unchanged.
        if (const int refused = orn_internal::admitGeometry(*image); refused != 0)
            return refused;
        // A sphere under an unequal scale is its rational form stretched: the handle takes the
        // exact image, since a kind cannot change in place; so does a trimmed surface over one.
        // Trimmed surfaces and curves on this surface hold its parameters and see a move in place,
        // so an image of other parameters (a cylinder scaled, whose height is its v) is placed
        // too, leaving them on the surface they were made on.
        if (image->getTypeIdentifier() != surface.getTypeIdentifier() || geometryKind(*image) != geometryKind(surface) ||
            !orn::geometry::keepsParameters(surface, surface.getMatrix(), *image)) {
            const int placed = orn_internal::placeSurface(handle, std::move(image));
            // A successful placement returns the handle itself, which is turned into the 1 used
            // for success here. Anything else is passed on as the failure code.
            return placed == handle ? 1 : placed;
        }
        // The image has served as a check by now and is dropped; the surface object itself moves,
        // so whatever shares it follows.
        surface.applyMatrix();
        return 1;
    });
}

// Copies the surface's matrix into 16 values supplied by the caller, without applying or clearing
// it.
TOLVANE_API int get_surface_matrix(int handle, double* matrix)
{
    return withPendingTransform(
        "get_surface_matrix", handle,
        [&](Surface& surface) {
            const Eigen::Matrix4d m = surface.getMatrix().matrix();
            // Written row by row through element access, independent of how Eigen lays out its
            // storage: element (0, 3) goes to index 3 and element (1, 0) to index 4.
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    matrix[4 * r + c] = m(r, c);
            return 1;
        },
        matrix == nullptr);
}

// Returns 1 or 0 as the answer and a negative code on failure, so callers should compare with 1
// rather than test for non-zero.
TOLVANE_API int surface_has_pending_transform(int handle)
{
    return withPendingTransform("surface_has_pending_transform", handle,
                                [](Surface& surface) { return surface.hasPendingTransform() ? 1 : 0; });
}

// Drops the pending matrix without applying it; the result is 1 whether or not one was pending.
TOLVANE_API int reset_surface_matrix(int handle)
{
    return withPendingTransform("reset_surface_matrix", handle, [](Surface& surface) {
        surface.resetMatrix();
        return 1;
    });
}

TOLVANE_API int reverse_surface_u(int handle) { return reverseSurface("Surface U-reversal error", handle, true); }

TOLVANE_API int reverse_surface_v(int handle) { return reverseSurface("Surface V-reversal error", handle, false); }

// Extends a copy of a B-spline surface side by side and stores the final one. The distances are
// taken in the order u min, u max, v min, v max, and their index is the boundary number passed to
// `extend`. A zero leaves that side alone.
TOLVANE_API int extend_surface(int handle, double u_min_distance, double u_max_distance, double v_min_distance,
                               double v_max_distance, int extension_type)
{
    return runGuarded("extend_surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        // This range also guards the renumbering below, where 0 becomes 1, 1 becomes 0 and 2 stays
        // 2.
        if (extension_type < 0 || extension_type > 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid extension type (0=natural, 1=linear, 2=reflect)");
        const double distances[4] = {u_min_distance, u_max_distance, v_min_distance, v_max_distance};
        // Finiteness is tested first, since NaN would make the result of the minimum search
        // meaningless.
        if (!orn_internal::finiteValues(distances, 4) || *std::min_element(distances, distances + 4) < 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Extension distances must be finite and not negative");
        const auto* bspline = dynamic_cast<const BSplineSurface*>(surface);
        if (bspline == nullptr)
            return fail(TOLVANE_ERROR_NOT_SUPPORTED, "Only B-spline surfaces can be extended");
        // Negative values are already excluded, so this catches the case of four zeros. It also
        // guarantees that the loop extends at least once and that there is a surface to store at
        // the end.
        if (*std::max_element(distances, distances + 4) <= 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Extension distance must be positive");
        // The surface class numbers its types 0 linear, 1 natural, 2 reflected.
        const int classType = extension_type == 2 ? 2 : 1 - extension_type;
        // Every side with a positive distance, one after the other; the later sides run along
        // the earlier extensions too.
        std::unique_ptr<BSplineSurface> extended;
        for (int boundary = 0; boundary < 4; ++boundary) {
            if (distances[boundary] <= 0.0)
                continue;
            // The first extension starts from the stored surface, each later one from the result
            // so far.
            const BSplineSurface& current = extended ? *extended : *bspline;
            std::string why;
            // `current` may refer to the very object that `extended` owns. That holds because the
            // call finishes before the assignment releases the old surface; resetting `extended`
            // beforehand would leave the reference dangling.
            extended = current.extend(distances[boundary], boundary, classType, &why);
            // One failing side ends the call, and the sides already extended are discarded with
            // it.
            if (!extended)
                return fail(TOLVANE_ERROR_OPERATION_FAILED, "The surface could not be extended across boundary " + std::to_string(boundary) +
                                    ": " + why);
        }
        return orn_internal::storeSurface(std::move(extended));
    });
}

// Changes the stored surface itself, so the handle stays the same and success is 0 rather than a
// new handle. All checks come before the single write at the end, which means a refused call
// changes nothing.
TOLVANE_API int modify_surface_control_point(int handle, int i, int j, double x, double y, double z)
{
    return runGuarded("Surface control point modification failed", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        // Only the lower bounds can be tested here; the upper ones have to wait until the kind of
        // surface, and with it the net, is known.
        if (i < 0 || j < 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Control point indices must be non-negative");
        if (!orn_internal::finite3(x, y, z))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Control point coordinates must be finite numbers");
        // Keeps an edit from carrying a point outside the size the model admits.
        if (!orn::foundation::withinModelSize(Point3D(x, y, z)))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, orn::foundation::beyondModelSizeText("The control point"));
        // The two editable kinds are tried in turn and then handled through their common base. The
        // out-of-range text is chosen along with the cast, so the message names the right kind.
        ParametricSurface* net = dynamic_cast<BezierSurface*>(surface);
        const char* outOfRange = "Control point indices out of range for Bezier surface";
        if (net == nullptr) {
            net = dynamic_cast<BSplineSurface*>(surface);
            outOfRange = "Control point indices out of range for B-spline surface";
        }
        if (net == nullptr)
            return fail(TOLVANE_ERROR_NOT_SUPPORTED, "Surface type does not support control point modification");
        if (i >= net->getUControlPointCount() || j >= net->getVControlPointCount())
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, outOfRange);
        net->setControlPoint(i, j, Point3D(x, y, z));
        return 0;
    });
}

TOLVANE_API int elevate_surface_u_degree(int handle, int times, int* result_handle)
{
    return elevateSurfaceDegree("elevate_surface_u_degree", handle, times, result_handle, true);
}

TOLVANE_API int elevate_surface_v_degree(int handle, int times, int* result_handle)
{
    return elevateSurfaceDegree("elevate_surface_v_degree", handle, times, result_handle, false);
}

namespace {

// Boundary curves count as kept when they lie this close (relative to the net's size) to the
// source's: the rounding of a least-squares fit that reproduces them.
constexpr double kKeptBoundary = 1e-12;
// Normal angles are sampled this often across every knot span of the source and the candidate.
constexpr int kAngleSamplesPerSpan = 8;

// Largest absolute coordinate among the control points, but at least 1. A net that reaches x =
// -250 has size 250 and a boundary limit of 2.5e-10; a tiny net still gets 1e-12, so the limit
// cannot shrink to nothing.
double netSize(const BSplineSurface& surface)
{
    double size = 1.0;
    for (const auto& row : surface.getControlPoints())
        for (const Point3D& point : row)
            size = std::max(size, point.asVector().cwiseAbs().maxCoeff());
    return size;
}

// Checks the request, picks new counts or degrees by method, fits once more with that choice and
// stores the fit if it passes. Method 0 searches for the fewest points, 1 starts from the
// percentages asked for, 2 lowers the degrees at unchanged counts. The source surface is not
// modified.
int simplifySurface(const char* operation, int surface_handle, int method, double position_tolerance,
                    double angular_tolerance, int u_reduction_percent, int v_reduction_percent, int target_u_degree,
                    int target_v_degree, bool keep_boundary)
{
    return runGuarded(operation, TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        const Surface* surface = findSurface(surface_handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        if (method < 0 || method > 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Simplification method must be 0 (tolerance), 1 (control points) or 2 (degree)");
        if (u_reduction_percent < 0 || u_reduction_percent > 100 || v_reduction_percent < 0 ||
            v_reduction_percent > 100)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Reduction percentages must lie between 0 and 100");
        // The negated comparison refuses NaN as well, and the second test refuses infinity. The
        // angular check below is built the same way.
        if (!(position_tolerance > 0.0) || !std::isfinite(position_tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Position tolerance must be a positive number");
        if (!(angular_tolerance >= 0.0) || !(angular_tolerance < 180.0))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Angular tolerance must lie between 0 and 180 degrees");
        const auto* bspline = dynamic_cast<const BSplineSurface*>(surface);
        if (bspline == nullptr)
            return fail(TOLVANE_ERROR_NOT_SUPPORTED, "Only B-spline surfaces can be simplified");
        const int nu = bspline->getUControlPointCount();
        const int nv = bspline->getVControlPointCount();
        const int p = bspline->getUDegree();
        const int q = bspline->getVDegree();
        // The target degrees matter for method 2 alone; the other methods ignore them, so callers
        // may pass any value there.
        if (method == 2 && (target_u_degree < 1 || target_u_degree > p || target_v_degree < 1 || target_v_degree > q))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Target degrees must lie between 1 and the surface's degrees (" + std::to_string(p) + "×" +
                                std::to_string(q) + ")");

        // Every candidate is held to both tolerances: the position by the bounded parametric
        // deviation, the angle between normals (when asked) on a dense grid.
        const double angleLimit = angular_tolerance * std::numbers::pi / 180.0;
        // A kept boundary is held the same way, to the rounding of the fit.
        const double boundaryLimit = kKeptBoundary * netSize(*bspline);
        // What `judge` found for one candidate. The figures are kept apart so that the final
        // refusal can say which limit was broken and by how much.
        struct Verdict {
            orn_internal::DeviationCheck position;
            // Starts as passed, so that a request without kept boundaries is not held back by a
            // check that never ran.
            orn_internal::DeviationCheck boundary{true, 0.0};
            double angle = 0.0;
            bool holds = false;
        };
        const auto judge = [&](const BSplineSurface& candidate) {
            Verdict verdict;
            verdict.position = orn_internal::checkDeviationAgainst(*bspline, candidate, position_tolerance);
            if (keep_boundary)
                verdict.boundary = orn_internal::checkBoundaryDeviation(*bspline, candidate, boundaryLimit);
            // An angular tolerance of 0 switches this check off instead of demanding equal
            // normals; the angle then stays 0 and passes the test below.
            if (angular_tolerance > 0.0)
                verdict.angle = orn_internal::sampledNormalAngle(*bspline, candidate, kAngleSamplesPerSpan);
            // The small allowance, in radians, keeps rounding from failing an angle that sits
            // right on the limit.
            verdict.holds = verdict.position.within && verdict.boundary.within && verdict.angle <= angleLimit + 1e-12;
            return verdict;
        };
        // Fits start from the source surface each time, not from an earlier candidate, so errors
        // do not build up over the search.
        const auto approximate = [&](int uCount, int vCount, int uDegree, int vDegree) {
            return orn_internal::approximateWithFewerControlPoints(*bspline, uCount, vCount, uDegree, vDegree);
        };

        // Begin as the surface's own values. If they are unchanged after the search, nothing
        // simpler was found or asked for.
        int newU = nu;
        int newV = nv;
        int newP = p;
        int newQ = q;
        if (method == 0) {
            // The fewest control points in U (all of V kept), then in V, that hold the tolerances.
            for (int count = std::min(nu, std::max(4, p + 1)); count < nu; ++count)
                if (judge(*approximate(count, nv, p, q)).holds) {
                    // Counts are tried in rising order, so the first that holds is the smallest.
                    // With 10 points of degree 3 the tries are 4 to 9; with 4 points there are
                    // none and the count stays.
                    newU = count;
                    break;
                }
            // Runs with the U count already chosen, so the pair is judged together. Fixing U first
            // means the result need not have the smallest total number of points.
            for (int count = std::min(nv, std::max(4, q + 1)); count < nv; ++count)
                if (judge(*approximate(newU, count, p, q)).holds) {
                    newV = count;
                    break;
                }
        } else if (method == 1) {
            // The asked reduction is the most to take: where it cannot hold the tolerances, the
            // counts step back towards the surface's own together until a candidate does. When
            // none does, the asked one is judged below and its measured figure refused.
            const int targetU = std::min(nu, reducedCount(nu, u_reduction_percent, p));
            // The cap keeps the minimum in `reducedCount` from asking for more points than the
            // surface has.
            const int targetV = std::min(nv, reducedCount(nv, v_reduction_percent, q));
            newU = targetU;
            newV = targetV;
            // The direction with more points to give back sets the number of steps. If neither has
            // any, this is 0, the loop is skipped and the division by `steps` is not reached.
            const int steps = std::max(nu - targetU, nv - targetV);
            for (int step = 0; step < steps; ++step) {
                // Both counts move in proportion, rounded down. From 12×9 with target 6×6 there
                // are 6 steps: step 0 tries 6×6, step 2 tries 8×7 and step 5 tries 11×8. The
                // surface's own counts are not tried.
                const int uCount = targetU + (nu - targetU) * step / steps;
                const int vCount = targetV + (nv - targetV) * step / steps;
                if ((uCount < nu || vCount < nv) && judge(*approximate(uCount, vCount, p, q)).holds) {
                    newU = uCount;
                    newV = vCount;
                    break;
                }
            }
        } else {
            newP = target_u_degree;
            newQ = target_v_degree;
        }
        // Unchanged values mean different things by method: for method 0 the search found nothing
        // within the tolerances, for the others the request itself asked for no change. Hence the
        // two codes and texts.
        if (newU == nu && newV == nv && newP == p && newQ == q)
            return fail(method == 0 ? TOLVANE_ERROR_OPERATION_FAILED : TOLVANE_ERROR_FUNCTION_SPECIFIC,
                        method == 0 ? std::string("No fewer control points hold the position and angular tolerances") +
                                          (keep_boundary ? " with the boundary curves kept exactly" : "")
                                    : "Nothing to simplify: the request keeps the surface's " + std::to_string(nu) +
                                          "×" + std::to_string(nv) + " control points and degrees");
        // The search keeps counts and not surfaces, so the chosen one is fitted again here.
        auto simplified = approximate(newU, newV, newP, newQ);
        // For method 2, this is the first time the candidate is judged; for method 1 it yields the
        // measured figures when no step held.
        const Verdict verdict = judge(*simplified);
        orn::foundation::debugLog() << "🔧 Simplified surface " << surface_handle << ": " << nu << "×" << nv
                                    << " degree " << p << "×" << q << " → " << newU << "×" << newV << " degree "
                                    << newP << "×" << newQ << ", deviation " << verdict.position.deviation
                                    << ", normal angle " << verdict.angle << " rad" << std::endl;
        // Position is reported first, then the boundary, then the angle, so a candidate that
        // breaks several limits names the first of these.
        if (!verdict.position.within) {
            std::ostringstream message;
            message << "Simplified surface deviates by " << verdict.position.deviation
                    << " (not shown to stay within the position tolerance " << position_tolerance << ")";
            return fail(TOLVANE_ERROR_OPERATION_FAILED, message.str());
        }
        if (!verdict.boundary.within) {
            std::ostringstream message;
            message << "Simplified surface moves its boundary curves by " << verdict.boundary.deviation
                    << ": they cannot be kept exactly on " << newU << "×" << newV << " control points of degree "
                    << newP << "×" << newQ;
            return fail(TOLVANE_ERROR_OPERATION_FAILED, message.str());
        }
        // Position and boundary have passed by now, so the normal angle is the one condition left
        // that can make `holds` false.
        if (!verdict.holds) {
            std::ostringstream message;
            // The angle is measured in radians and shown in degrees like the tolerance: 0.1 rad
            // appears as about 5.73°.
            message << "Simplified surface turns its normals by " << verdict.angle * 180.0 / std::numbers::pi
                    << "° (more than the angular tolerance " << angular_tolerance << "°)";
            return fail(TOLVANE_ERROR_OPERATION_FAILED, message.str());
        }
        return orn_internal::storeSurface(std::move(simplified));
    });
}

} // namespace

TOLVANE_API int simplify_surface(int surface_handle, int method, double position_tolerance, double angular_tolerance,
                                 int u_reduction_percent, int v_reduction_percent, int target_u_degree,
                                 int target_v_degree)
{
    return simplifySurface("simplify_surface", surface_handle, method, position_tolerance, angular_tolerance,
                           u_reduction_percent, v_reduction_percent, target_u_degree, target_v_degree, false);
}

// Same as `simplify_surface` with a flag on top: any non-zero `keep_boundary` also holds the
// boundary curves to the rounding limit, which can make a reduction fail that would pass without
// it.
TOLVANE_API int simplify_surface_keeping_boundary(int surface_handle, int method, double position_tolerance,
                                                  double angular_tolerance, int u_reduction_percent,
                                                  int v_reduction_percent, int target_u_degree, int target_v_degree,
                                                  int keep_boundary)
{
    return simplifySurface("simplify_surface_keeping_boundary", surface_handle, method, position_tolerance,
                           angular_tolerance, u_reduction_percent, v_reduction_percent, target_u_degree,
                           target_v_degree, keep_boundary != 0);
}
