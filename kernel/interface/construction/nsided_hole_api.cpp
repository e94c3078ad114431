// Filling an N-sided hole bounded by registered curves in loop order: classification, centre,
// loop check, patches around the centre and the continuity check between them.

#include "construction/model_diameter.h"
#include "construction/nsided_loop.h"
#include "construction/nsided_patches.h"
#include "curves/curve.h"
#include "foundation/model_size.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <cmath>
#include <vector>

using orn::foundation::Point3D;
using orn::geometry::Curve;
using orn::geometry::Surface;
using orn_internal::fail;

namespace {

// The two end points of a curve in its own direction. Loop checks compare one curve's end with the
// next one's start, so a curve registered the other way round shows up as a gap.
struct CurveEnds {
    Eigen::Vector3d start;
    Eigen::Vector3d end;
};

CurveEnds endsOf(const Curve& c)
{
    // The ends are taken at the bounds of the curve's own parameter interval, which need not run
    // from 0 to 1.
    const orn::geometry::ParameterInterval interval = c.getParameterInterval();
    return {c.evaluate(interval.start).asVector(), c.evaluate(interval.end).asVector()};
}

// The registered curves of the loop, or empty (with the reason set) at the first unknown handle.
std::vector<const Curve*> loopCurves(const int* handles, int count, const char* text)
{
    // The pointers are borrowed from the registry and are meant for use within the current call.
    // Order is kept, since neighbours in the list are neighbours in the loop.
    std::vector<const Curve*> curves;
    for (int i = 0; i < count; ++i) {
        const auto* curve = orn_internal::getCurveAs<Curve>(handles[i]);
        if (curve == nullptr) {
            // The reason is set here, so callers return TOLVANE_ERROR_UNKNOWN_HANDLE directly
            // without a message of their own. They all require at least 3 curves, so an empty list
            // can only mean a failure.
            orn_internal::reportFailure(std::string(text) + ": " + std::to_string(handles[i]));
            return {};
        }
        curves.push_back(curve);
    }
    return curves;
}

// How far a curve's end may stay from the next one's start: a share of the loop's size (its
// diameter, which a turn keeps: the diagonal of its axis box grows by up to the square root of 3
// as the loop turns, and the fills would judge a turned loop otherwise than the loop itself),
// never finer than the rounding of coordinates as far out as they reach.
double loopTolerance(const std::vector<const Curve*>& curves)
{
    constexpr double kLoopGap = 1e-6;
    // The box serves only to tell how far out the coordinates reach; the loop's size comes from
    // curvesDiameter.
    orn::foundation::BoundingBox box;
    for (const Curve* c : curves)
        box.addBoundingBox(c->getBoundingBox());
    // A loop of diameter 200 gives 200 * 1e-6 = 2e-4. For a small loop far from the origin that
    // share can fall below the rounding of its coordinates, and the rounding then takes over.
    return std::max(kLoopGap * orn::geometry::curvesDiameter(curves), orn::foundation::coordinateRounding(box));
}

// Averages one point per curve, which counts each corner of a closed loop once: the unit square
// gives (0.5, 0.5). The list must not be empty, since its size is the divisor.
Eigen::Vector3d meanStart(const std::vector<const Curve*>& curves)
{
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    for (const Curve* c : curves)
        sum += endsOf(*c).start;
    return sum / static_cast<double>(curves.size());
}

// Stores every patch or none: a failure removes what this call stored.
class PatchStore {
public:
    // Runs on every way out of the calling function, early returns and exceptions included. Unless
    // finish was reached, the patches stored so far are taken out of the registry again.
    ~PatchStore()
    {
        if (!kept) {
            for (const int handle : handles)
                orn_internal::eraseSurface(handle);
        }
    }
    void add(std::shared_ptr<Surface> patch)
    {
        const int handle = orn_internal::storeSurface(std::move(patch));
        // The failed patch has no handle to remember; throwing ends the call, and the destructor
        // then removes the earlier ones.
        if (handle <= 0)
            throw std::runtime_error("A patch could not be stored");
        handles.push_back(handle);
    }
    // Hands the handles over in the order the patches were added. The caller's array must have
    // room for all of them, as no capacity is passed in.
    int finish(int* patchHandles, int* patchCount)
    {
        std::copy(handles.begin(), handles.end(), patchHandles);
        *patchCount = static_cast<int>(handles.size());
        // Set only after the handles have been copied out; from here on the destructor leaves the
        // surfaces alone.
        kept = true;
        return 0;
    }

private:
    // Handles stored by this call alone, so the clean-up cannot touch other surfaces.
    std::vector<int> handles;
    bool kept = false;
};

} // namespace

TOLVANE_API int analyze_nsided_hole_geometry(int* boundary_curve_handles, int num_curves, int* recommended_strategy,
                                             double* quality_estimate)
{
    return orn_internal::runGuarded("Hole analysis failed", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (boundary_curve_handles == nullptr || recommended_strategy == nullptr || quality_estimate == nullptr ||
            num_curves < 3)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid parameters for hole analysis");
        struct Advice {
            int strategy;
            double quality;
        };
        // The advice depends on the number of curves alone; the handles are not looked up. The
        // tests run in order, so the third case means 5 or 6: five curves give strategy 1 with
        // quality 0.8, seven give strategy 3 with 0.7.
        const Advice advice = num_curves == 3   ? Advice{1, 0.9}
                              : num_curves == 4 ? Advice{2, 0.95}
                              : num_curves <= 6 ? Advice{1, 0.8}
                                                : Advice{3, 0.7};
        *recommended_strategy = advice.strategy;
        *quality_estimate = advice.quality;
        return 0;
    });
}

TOLVANE_API int calculate_nsided_centroid(int* boundary_curve_handles, int num_curves, double* centroid)
{
    return orn_internal::runGuarded("Centroid calculation failed", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (boundary_curve_handles == nullptr || centroid == nullptr || num_curves < 3)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid parameters for centroid calculation");
        const auto curves = loopCurves(boundary_curve_handles, num_curves, "Invalid boundary curve handle");
        if (curves.empty())
            return TOLVANE_ERROR_UNKNOWN_HANDLE;
        // The centre is the loop's interiorCentre, not an average of its corners. A
        // std::invalid_argument thrown while the loop is built or its centre sought is passed on
        // as the reason, and centroid is then left unwritten.
        try {
            const orn::geometry::HoleLoop hole(curves, loopTolerance(curves));
            orn_internal::pointToArray(Point3D(hole.interiorCentre()), centroid);
        } catch (const std::invalid_argument& e) {
            return fail(TOLVANE_ERROR_OPERATION_FAILED, e.what());
        }
        return 0;
    });
}

TOLVANE_API int validate_nsided_boundary_loop(int* boundary_curve_handles, int num_curves, double tolerance,
                                              int* is_valid, double* max_gap)
{
    return orn_internal::runGuarded("Boundary validation failed", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (boundary_curve_handles == nullptr || is_valid == nullptr || max_gap == nullptr || num_curves < 3 ||
            !(tolerance > 0.0) || !std::isfinite(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid parameters for boundary validation");
        const auto curves = loopCurves(boundary_curve_handles, num_curves, "Invalid curve handle in boundary");
        if (curves.empty())
            return TOLVANE_ERROR_UNKNOWN_HANDLE;
        // The widest gap between one curve's end and the next one's start. The modulo closes the
        // loop: with 4 curves, the end of curve 3 is compared with the start of curve 0.
        double worst = 0.0;
        for (int i = 0; i < num_curves; ++i)
            worst = std::max(worst, (endsOf(*curves[i]).end - endsOf(*curves[(i + 1) % num_curves]).start).norm());
        // Small gaps are not enough, as a loop can close and still touch or cross itself. The
        // sides are turned into polylines so that this can be tested over their whole course.
        std::vector<orn::geometry::SidePolyline> sides;
        for (const Curve* c : curves)
            sides.push_back(orn::geometry::curvePolyline(*c, true));
        // An empty optional means that no contact was found. A loop that fails either test still
        // returns 0 with is_valid set to 0; error codes are kept for calls that could not be
        // carried out.
        const bool meets_itself = orn::geometry::loopSelfContact(sides, tolerance).has_value();
        *is_valid = worst <= tolerance && !meets_itself ? 1 : 0;
        *max_gap = worst;
        return 0;
    });
}

TOLVANE_API int optimize_center_point_energy(int* boundary_curve_handles, int num_curves, double* initial_center,
                                             int max_iterations, double* optimized_center)
{
    return orn_internal::runGuarded("Center point optimization failed", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (boundary_curve_handles == nullptr || initial_center == nullptr || optimized_center == nullptr ||
            num_curves < 3 || max_iterations < 1 || !orn_internal::allFinite(initial_center, 3))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid parameters for center point optimization");
        const auto curves = loopCurves(boundary_curve_handles, num_curves, "Invalid boundary curve handle");
        if (curves.empty())
            return TOLVANE_ERROR_UNKNOWN_HANDLE;
        const Eigen::Vector3d initial(initial_center[0], initial_center[1], initial_center[2]);
        // A fixed blend computed in one step: seven tenths of the given centre and three tenths of
        // the mean corner. An initial centre at (10, 0, 0) with the corners' mean at the origin
        // gives (7, 0, 0).
        orn_internal::pointToArray(Point3D(0.7 * initial + 0.3 * meanStart(curves)), optimized_center);
        return 0;
    });
}

TOLVANE_API int create_nsided_triangular_patches(int* boundary_curve_handles, int num_curves, double* center_point,
                                                 int continuity_level, int* patch_handles, int* num_patches)
{
    (void)continuity_level;
    return orn_internal::runGuarded("Triangular patch creation failed", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (boundary_curve_handles == nullptr || center_point == nullptr || patch_handles == nullptr ||
            num_patches == nullptr || num_curves < 3 || !orn_internal::allFinite(center_point, 3))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid parameters for triangular patch creation");
        const auto curves = loopCurves(boundary_curve_handles, num_curves, "Invalid boundary curve handle");
        if (curves.empty())
            return TOLVANE_ERROR_UNKNOWN_HANDLE;
        const Point3D centre = orn_internal::arrayToPoint(center_point);
        try {
            // The fans tile the hole once only about a centre that sees the whole loop from inside.
            const orn::geometry::HoleLoop hole(curves, loopTolerance(curves));
            // The optional holds a text when the centre is unsuitable and is empty when it is
            // fine. This is settled before any patch is stored, so a refused centre leaves the
            // registry untouched.
            if (const auto fault = hole.fanFault(centre.asVector()))
                return fail(TOLVANE_ERROR_OPERATION_FAILED, "The fans would not tile the hole once: " + *fault);
        } catch (const std::invalid_argument& e) {
            return fail(TOLVANE_ERROR_OPERATION_FAILED, e.what());
        }
        // One patch per boundary curve, in loop order, so 5 curves give 5 handles and
        // patch_handles needs at least num_curves slots.
        PatchStore store;
        for (const Curve* c : curves)
            store.add(orn::geometry::fanPatch(*c, centre));
        return store.finish(patch_handles, num_patches);
    });
}

TOLVANE_API int create_nsided_quad_dominant_patches(int* boundary_curve_handles, int num_curves, double* center_point,
                                                    int continuity_level, int* patch_handles, int* num_patches)
{
    (void)continuity_level;
    return orn_internal::runGuarded("Quad-dominant patch creation failed", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (boundary_curve_handles == nullptr || center_point == nullptr || patch_handles == nullptr ||
            num_patches == nullptr || num_curves < 3 || !orn_internal::allFinite(center_point, 3))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid parameters for quad-dominant patch creation");
        const auto curves =
            loopCurves(boundary_curve_handles, num_curves, "Invalid boundary curve handle in quad creation");
        if (curves.empty())
            return TOLVANE_ERROR_UNKNOWN_HANDLE;
        const Point3D centre = orn_internal::arrayToPoint(center_point);
        // Declared outside the try block so that it outlives the catch: if building or storing
        // fails partway, its destructor removes the stored quads as the function returns.
        PatchStore store;
        const double tolerance = loopTolerance(curves);
        try {
            // Only std::invalid_argument is caught below, with its text as the reason. The
            // std::runtime_error from PatchStore::add goes on to runGuarded, and the clean-up
            // happens in that case too.
            for (auto& quad : orn::geometry::quadDominantPatches(curves, centre, tolerance))
                store.add(std::move(quad));
        } catch (const std::invalid_argument& e) {
            return fail(TOLVANE_ERROR_OPERATION_FAILED, e.what());
        }
        return store.finish(patch_handles, num_patches);
    });
}

TOLVANE_API int enforce_g2_continuity(int* patch_handles, int num_patches, double tolerance, int* continuity_achieved)
{
    return orn_internal::runGuarded("G2 continuity enforcement failed", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (patch_handles == nullptr || continuity_achieved == nullptr || num_patches < 2 || !(tolerance > 0.0) ||
            !std::isfinite(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid parameters for G2 continuity enforcement");
        // The patches are held as const and only measured: the call reports how well they already
        // join and changes none of them. All handles are resolved before the first comparison.
        std::vector<const Surface*> patches;
        for (int i = 0; i < num_patches; ++i) {
            const auto* patch = orn_internal::getSurfaceAs<Surface>(patch_handles[i]);
            if (patch == nullptr)
                return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid patch handle: " + std::to_string(patch_handles[i]));
            patches.push_back(patch);
        }
        // The caller's tolerance is set as the context's geometric tolerance, and the same context
        // serves every pair.
        orn::foundation::ToleranceContext context;
        context.setGeometricTolerance(tolerance);
        // Neighbours around the hole: each patch with the next, the last with the first.
        const int pairs = num_patches == 2 ? 1 : num_patches;
        // Four fifths of the pairs must pass. Of 5 pairs, 4 are enough (0.8 * 5 = 4); of 4 pairs
        // all must pass, since 3 is below 3.2.
        int passing = 0;
        for (int i = 0; i < pairs; ++i)
            passing += patches[i]->isG2ContinuousWith(*patches[(i + 1) % num_patches], context) ? 1 : 0;
        *continuity_achieved = passing >= 0.8 * pairs ? 1 : 0;
        return 0;
    });
}
