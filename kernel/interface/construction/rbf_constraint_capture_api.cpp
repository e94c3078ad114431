// Boundaries of curves on surfaces for RBF N-sided patches: the loop check, diagnostics of curves
// on surfaces, and the capture of the constraints a patch build used, read back for display.

#include "curves/curve.h"
#include "surfaces/curve_on_surface.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <vector>

using orn::foundation::Point3D;
using orn::geometry::Curve;
using orn::geometry::CurveOnSurface;
using orn_internal::fail;

namespace {

// The constraints of the latest RBF patch build, while capture is on: 3 doubles per point and per
// normal, one type per constraint (0 position, 1 normal).
struct ConstraintCapture {
    // Starts off, so nothing is captured until set_rbf_constraint_visualization_mode turns it on.
    bool enabled = false;
    // The three lists grow only through add, which keeps points and normals at exactly 3 doubles
    // for each entry of types. get_captured_rbf_constraints copies by that ratio, so a list filled
    // on its own would make it read past an end.
    std::vector<double> points;
    std::vector<double> normals;
    std::vector<int> types;

    // Empties the lists but leaves enabled as it was.
    void clear()
    {
        points.clear();
        normals.clear();
        types.clear();
    }
    // Appends one constraint to all three lists; the third one added, for example, takes doubles 6
    // to 8 of points and of normals and entry 2 of types.
    void add(const torvex::Point3D& p, const torvex::Point3D& n, int type)
    {
        points.insert(points.end(), {p.x, p.y, p.z});
        normals.insert(normals.end(), {n.x, n.y, n.z});
        types.push_back(type);
    }
};

// One state for the whole process, created on first use and reached from inside runGuarded by each
// function here that uses it.
ConstraintCapture& capture()
{
    static ConstraintCapture state;
    return state;
}

// The points at the start and end of the curve's own parameter interval, in that order; the loop
// check depends on this direction.
std::pair<Eigen::Vector3d, Eigen::Vector3d> ends(const Curve& c)
{
    const orn::geometry::ParameterInterval interval = c.getParameterInterval();
    return {c.evaluate(interval.start).asVector(), c.evaluate(interval.end).asVector()};
}

// Unit normal of the plane the loop's sampled polygon encloses (its area vector); z without area.
Eigen::Vector3d loopNormal(const std::vector<const Curve*>& loop)
{
    // Each curve gives 16 points at fractions 0 to 15/16 of its interval. Its end is left out
    // because the next curve of a closed loop starts there; four curves make a polygon of 64
    // corners.
    std::vector<Eigen::Vector3d> polygon;
    for (const Curve* c : loop) {
        const orn::geometry::ParameterInterval interval = c->getParameterInterval();
        for (int k = 0; k < 16; ++k)
            polygon.push_back(c->evaluate(interval.start + interval.length() * k / 16.0).asVector());
    }
    // The cross products of neighbouring corners add up to twice the area vector, the modulo
    // closing the polygon. For the unit square (0,0), (1,0), (1,1), (0,1) they are 0, 1, 1, 0
    // along z, so the sum is (0, 0, 2) and the normal +z. Running the loop the other way turns the
    // normal round.
    Eigen::Vector3d area = Eigen::Vector3d::Zero();
    for (std::size_t k = 0; k < polygon.size(); ++k)
        area += polygon[k].cross(polygon[(k + 1) % polygon.size()]);
    // A loop folded onto one line, or one whose lobes cancel, has no direction to normalise, so z
    // stands in.
    return area.norm() > 1e-14 ? Eigen::Vector3d(area.normalized()) : Eigen::Vector3d::UnitZ();
}

// The normal at a boundary point: the surface's own for a curve on a surface, the loop's otherwise.
Eigen::Vector3d constraintNormal(const Curve& c, double t, const Eigen::Vector3d& fallback)
{
    if (const auto* onSurface = dynamic_cast<const CurveOnSurface*>(&c)) {
        // The cross product of the surface's two derivatives. Where they vanish or line up its
        // length is near zero, and the loop's normal is returned instead.
        const Eigen::Vector3d n =
            onSurface->getSurfaceDerivativeU(t).asVector().cross(onSurface->getSurfaceDerivativeV(t).asVector());
        // Turned to the side of the loop's normal, so that neighbouring surfaces with opposite
        // orientations still give normals on one side: (0, 0, -2) against a fallback of (0, 0, 1)
        // becomes (0, 0, 1).
        if (n.norm() > 1e-14)
            return n.dot(fallback) < 0.0 ? Eigen::Vector3d(-n.normalized()) : Eigen::Vector3d(n.normalized());
    }
    return fallback;
}

} // namespace

// Answers 1 for a closed loop and 0 for one with a gap; bad arguments and unknown handles give an
// error code instead.
TOLVANE_API int validate_cos_boundary_loop(int* cos_curves, int num_cos_curves, double tolerance)
{
    return orn_internal::runGuarded("validate_cos_boundary_loop", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        // The negated comparison refuses NaN as well as negative tolerances.
        if (cos_curves == nullptr || num_cos_curves < 3 || !(tolerance >= 0.0) || !std::isfinite(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "A boundary loop needs at least 3 curves and a tolerance of 0 or more");
        std::vector<const Curve*> loop;
        // All handles are resolved before any gap is measured, so an unknown handle is reported
        // even when an earlier pair of curves lies apart.
        for (int i = 0; i < num_cos_curves; ++i) {
            const auto* c = orn_internal::getCurveAs<Curve>(cos_curves[i]);
            if (c == nullptr)
                return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid boundary curve handle: " + std::to_string(cos_curves[i]));
            loop.push_back(c);
        }
        // The end of each curve is held against the start of the next, the last against the first.
        // Curves must therefore be listed head to tail: one running backwards fails although it
        // touches its neighbours. A gap equal to the tolerance still passes.
        for (int i = 0; i < num_cos_curves; ++i) {
            if ((ends(*loop[i]).second - ends(*loop[(i + 1) % num_cos_curves]).first).norm() > tolerance)
                return 0;
        }
        return 1;
    });
}

TOLVANE_API int inspect_cos_curve(int curve_handle)
{
    return orn_internal::runGuarded("inspect_cos_curve", TOLVANE_COS_EXCEPTION, [&] {
        // Looked up in the registry itself rather than by type, so that an unknown handle and a
        // curve of another kind get different codes.
        const auto found = g_curves.find(curve_handle);
        if (found == g_curves.end())
            return fail(TOLVANE_COS_UNKNOWN_CURVE, "Invalid curve handle: " + std::to_string(curve_handle));
        const auto* onSurface = dynamic_cast<const CurveOnSurface*>(found->second.get());
        if (onSurface == nullptr)
            return fail(TOLVANE_COS_NOT_ON_SURFACE, "Curve " + std::to_string(curve_handle) + " is not a curve on a surface");
        if (!onSurface->getDomainCurve())
            return fail(TOLVANE_COS_NO_DOMAIN_CURVE, "The curve on a surface has no domain curve");
        // Only the two ends are evaluated, so a result of 0 says nothing about the points between
        // them.
        const auto [start, end] = ends(*onSurface);
        if (!start.allFinite() || !end.allFinite())
            return fail(TOLVANE_COS_NOT_EVALUATED, "The curve on a surface does not evaluate");
        return 0;
    });
}

// Returns how many registered curves on surfaces pass inspect_cos_curve. That call enters
// runGuarded again from inside this one, so the guard has to allow nesting, and it must leave
// g_curves unchanged while the loop walks it.
TOLVANE_API int print_all_cos_curves(void)
{
    return orn_internal::runGuarded("print_all_cos_curves", 0, [] {
        int inspected = 0;
        for (const auto& [handle, curve] : g_curves) {
            if (dynamic_cast<const CurveOnSurface*>(curve.get()) != nullptr && inspect_cos_curve(handle) == 0)
                ++inspected;
        }
        return inspected;
    });
}

TOLVANE_API int set_rbf_constraint_visualization_mode(int enable)
{
    return orn_internal::runGuarded("set_rbf_constraint_visualization_mode", 0, [&] {
        capture().enabled = enable != 0;
        // Cleared whichever way the switch goes, so enabling capture a second time also discards
        // what was held.
        capture().clear();
        return 0;
    });
}

TOLVANE_API int capture_rbf_constraints_for_visualization(const torvex::CapturedConstraints* constraints)
{
    return orn_internal::runGuarded("capture_rbf_constraints_for_visualization", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        if (constraints == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "No constraints to capture");
        ConstraintCapture& state = capture();
        // With capture off the call still succeeds, so a patch build can make it without asking
        // first.
        if (!state.enabled)
            return 0;
        // Each capture replaces the previous one; constraints with empty lists therefore leave an
        // empty capture.
        state.clear();
        // Normal constraints win: when both lists have entries, positions is not captured. Five
        // normalPoints with three normals give five entries of type 1, the last two with (0, 0,
        // 1). Points without a single normal fall through to the positions.
        if (!constraints->normalPoints.empty() && !constraints->normals.empty()) {
            for (std::size_t i = 0; i < constraints->normalPoints.size(); ++i)
                state.add(constraints->normalPoints[i],
                          i < constraints->normals.size() ? constraints->normals[i] : torvex::Point3D(0, 0, 1), 1);
        } else {
            // The z normal only keeps the lists in step; type 0 tells a reader that it is no
            // constraint.
            for (const torvex::Point3D& p : constraints->positions)
                state.add(p, torvex::Point3D(0, 0, 1), 0);
        }
        return 0;
    });
}

// capacity counts constraints, not doubles, so points and normals need room for 3 * capacity
// values each. Reading leaves the capture in place.
TOLVANE_API int get_captured_rbf_constraints(double* points, double* normals, int* types, int capacity, int* count)
{
    return orn_internal::runGuarded("get_captured_rbf_constraints", TOLVANE_CAPTURE_EXCEPTION, [&] {
        if (points == nullptr || normals == nullptr || types == nullptr || count == nullptr || capacity < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output arrays for captured constraints");
        const ConstraintCapture& state = capture();
        // What does not fit is cut off: with 40 captured and a capacity of 25, 25 types and 75
        // doubles of each array are written and count is 25.
        const int n = std::min(static_cast<int>(state.types.size()), capacity);
        std::copy_n(state.points.begin(), 3 * n, points);
        std::copy_n(state.normals.begin(), 3 * n, normals);
        std::copy_n(state.types.begin(), n, types);
        *count = n;
        return 0;
    });
}

// Samples the curves directly, neither reading nor changing the capture. tolerance has no effect,
// and constraint_type is written unchanged for each point.
TOLVANE_API int extract_rbf_constraints_for_visualization(int* curve_handles, int num_curves, double tolerance,
                                                          int constraint_type, double* points, double* normals,
                                                          int* types, int capacity, int* count)
{
    (void)tolerance;
    return orn_internal::runGuarded("extract_rbf_constraints_for_visualization", TOLVANE_ERROR_UNKNOWN_HANDLE, [&] {
        if (curve_handles == nullptr || points == nullptr || normals == nullptr || types == nullptr ||
            count == nullptr || num_curves < 3 || capacity < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid parameters for constraint preview");
        std::vector<const Curve*> loop;
        for (int i = 0; i < num_curves; ++i) {
            const auto* c = orn_internal::getCurveAs<Curve>(curve_handles[i]);
            if (c == nullptr)
                return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid boundary curve handle: " + std::to_string(curve_handles[i]));
            loop.push_back(c);
        }
        const Eigen::Vector3d planeNormal = loopNormal(loop);
        // Integer division keeps the total within capacity: 25 places for 4 curves give 6 points
        // each, 24 in all, and 100 places stop at 10 each. With fewer places than curves the share
        // is 0, and the call succeeds with a count of 0.
        const int perCurve = std::min(capacity / num_curves, 10);
        int written = 0;
        for (const Curve* c : loop) {
            const orn::geometry::ParameterInterval interval = c->getParameterInterval();
            for (int j = 0; j < perCurve; ++j) {
                // A single point goes to the middle, which also avoids dividing by zero. Five
                // points fall at 0, 0.25, 0.5, 0.75 and 1, so a corner shared by two curves
                // appears twice.
                const double t = interval.start + interval.length() * (perCurve == 1 ? 0.5 : j / (perCurve - 1.0));
                orn_internal::pointToArray(c->evaluate(t), points + 3 * written);
                orn_internal::vectorToArray(orn::foundation::Vector3D(constraintNormal(*c, t, planeNormal)),
                                            normals + 3 * written);
                types[written] = constraint_type;
                ++written;
            }
        }
        *count = written;
        return 0;
    });
}
