/*
 * Raises the lower degree and inserts the missing knots on working copies, and touches the
 * caller's two surfaces only at the end. Each surface travels through make_compatible as a Side,
 * which remembers the original handle, the newest form and the forms made on the way. Degrees are
 * levelled first, because elevation changes the knot vectors that are then compared. The results
 * are checked for shape and control-point count while the originals still exist, and a failure at
 * any step deletes the forms made so far.
 */
#include "dialogs/continuity/boundary_compatibility.h"

#include "binding/kernel_library.h"
#include "binding/safe_tolvane.h"
#include "dialogs/continuity/constraint_geometry.h"
#include "dialogs/continuity/continuity_services.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace boundary_compatibility {

namespace {

// The direction that runs along a boundary: v (1) along the u edges, u (0) along the v edges.
int along(int boundary)
{
    return boundary <= 1 ? 1 : 0;
}

// One side of the work: the surface as it stands now (the original or a new form of it).
struct Side {
    // The caller's handle. It never enters `made`, so discarding a side cannot delete the caller's
    // surface.
    int original = 0;
    int boundary = 0;
    // Equals `original` until a step produces a new form; the final loop uses that equality to
    // recognise an untouched side.
    int current = 0;
    int direction = 0;
    std::vector<int> made;  // every form made, the current one last

    void replace(int next) { made.push_back(current = next); }
};

std::optional<int> degree_along(SafeTolvane& kernel, const Side& side)
{
    const auto degrees = kernel.get_surface_degrees(side.current);
    return degrees ? (side.direction == 0 ? degrees->u_degree : degrees->v_degree) : std::nullopt;
}

std::optional<std::vector<double>> knots_along(SafeTolvane& kernel, const Side& side)
{
    auto read = side.direction == 0 ? kernel.get_surface_u_knot_vector(side.current)
                                    : kernel.get_surface_v_knot_vector(side.current);
    // missing_knots takes the first and last knot as the parameter range, so a vector with fewer
    // than two is treated as unreadable.
    if (!read || read->knots.size() < 2) {
        return std::nullopt;
    }
    return std::move(read->knots);
}

// Interior knots of `source` mapped onto `target`'s range (reversed when the boundaries run against
// each other) that `target` lacks, with their missing multiplicities.
std::vector<double> missing_knots(const std::vector<double>& target, const std::vector<double>& source, bool reversed)
{
    const double t0 = target.front(), t1 = target.back();
    const double s0 = source.front(), s1 = source.back();
    // Scales with the target's range but never drops below 1e-9: a range of 1000 gives 1e-6. The
    // same value decides whether a knot is interior and whether two knots count as one.
    const double tolerance = 1e-9 * std::max(1.0, std::abs(t1 - t0));
    std::vector<double> mapped;
    for (const double k : source) {
        double f = (k - s0) / (s1 - s0);
        f = reversed ? 1.0 - f : f;
        const double value = t0 + f * (t1 - t0);
        // Drops the repeated end knots, which both vectors have at their own range ends.
        if (value > t0 + tolerance && value < t1 - tolerance) {
            mapped.push_back(value);
        }
    }
    // Reversal turns ascending knots into descending ones, and the grouping below needs equal
    // values side by side and the result in ascending order.
    std::sort(mapped.begin(), mapped.end());
    std::vector<double> missing;
    for (std::size_t i = 0; i < mapped.size();) {
        std::size_t j = i;
        while (j < mapped.size() && std::abs(mapped[j] - mapped[i]) <= tolerance) {
            ++j;
        }
        const auto there = std::count_if(target.begin(), target.end(),
                                         [&](double k) { return std::abs(k - mapped[i]) <= tolerance; });
        // Adds only the shortfall: a knot that is double in the source and single in the target is
        // added once. The difference is signed, so a target with the higher multiplicity gives a
        // negative count and adds nothing.
        for (auto n = std::ptrdiff_t(j - i) - there; n > 0; --n) {
            missing.push_back(mapped[i]);
        }
        i = j;
    }
    return missing;
}

// Whether `copy` has the shape of `surface`, at a 5 x 5 grid of their parameter ranges.
bool same_shape(SafeTolvane& kernel, int surface, int copy)
{
    const auto a = kernel.get_surface_parameter_ranges(surface);
    const auto b = kernel.get_surface_parameter_ranges(copy);
    if (!a || !b) {
        return false;
    }
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
            const auto p = kernel.evaluate_surface_at_parameter(surface, a->u_min + i * (a->u_max - a->u_min) / 4.0,
                                                                a->v_min + j * (a->v_max - a->v_min) / 4.0);
            const auto q = kernel.evaluate_surface_at_parameter(copy, b->u_min + i * (b->u_max - b->u_min) / 4.0,
                                                                b->v_min + j * (b->v_max - b->v_min) / 4.0);
            // The tolerance grows with the distance from the origin: a point 99 units away may
            // move by 1e-6.
            if (!p || !q || (*p - *q).norm() > 1e-8 * (1.0 + p->norm())) {
                return false;
            }
        }
    }
    return true;
}

void discard(SafeTolvane& kernel, const Side& side)
{
    for (const int handle : side.made) {
        kernel.delete_surface(handle);
    }
}

// Whether the boundaries run against each other: boundary 2 starts nearer boundary 1's end.
bool runs_reversed(SafeTolvane& kernel, const Side& first, const Side& second)
{
    const constraint_geometry::SurfaceEdges a(kernel, first.original);
    const constraint_geometry::SurfaceEdges b(kernel, second.original);
    const auto a0 = a.point(first.boundary, 0.0);
    const auto b0 = b.point(second.boundary, 0.0);
    const auto b1 = b.point(second.boundary, 1.0);
    return a0 && b0 && b1 && (*a0 - *b1).norm() < (*a0 - *b0).norm();
}

} // namespace

Outcome make_compatible(SafeTolvane& kernel, int surface1, int boundary1, int surface2, int boundary2)
{
    Outcome outcome;
    if (!kernel.library()) {
        outcome.text = "Make Compatible not available: " + continuity_dialogs::binding_failure(kernel);
        return outcome;
    }
    const KernelLibrary& library = *kernel.library();
    if (!library.has("elevate_surface_u_degree") || !library.has("elevate_surface_v_degree") ||
        !library.has("refine_surface_knots") || !library.has("replace_surface_handle")) {
        outcome.text = "Make Compatible not available: the kernel offers no degree elevation or knot refinement";
        return outcome;
    }
    Side sides[2] = {{surface1, boundary1, surface1, along(boundary1), {}},
                     {surface2, boundary2, surface2, along(boundary2), {}}};
    const bool reversed = runs_reversed(kernel, sides[0], sides[1]);
    // Every failure after this point leaves through here, so the new forms of both sides are
    // deleted, including those of a side that had already succeeded. `changed` keeps its initial
    // false.
    const auto fail = [&](const QString& why) {
        discard(kernel, sides[0]);
        discard(kernel, sides[1]);
        outcome.text = "The boundaries were not made compatible: " + why + ". Both surfaces are as they were.";
        return outcome;
    };

    const auto d1 = degree_along(kernel, sides[0]);
    const auto d2 = degree_along(kernel, sides[1]);
    if (!d1 || !d2) {
        return fail("the degrees along the boundaries cannot be read");
    }
    const int degree = std::max(*d1, *d2);
    QStringList steps;
    for (Side& side : sides) {
        // With degrees 3 and 5 the first side is raised by 2 and the second is skipped with 0, so
        // at most one side is elevated.
        const int times = degree - *degree_along(kernel, side);
        if (times <= 0) {
            continue;
        }
        const auto elevated = kernel.elevate_surface_degree(side.current, side.direction, times);
        if (!elevated) {
            return fail(QString("surface %1 could not be degree-elevated: %2")
                            .arg(side.original)
                            .arg(continuity_dialogs::binding_failure(kernel)));
        }
        side.replace(*elevated);
        steps << QString("surface %1 raised by %2 degree(s)").arg(side.original).arg(times);
    }

    // Read from the current forms, after elevation: raising the degree also raises the
    // multiplicity of interior knots, so knots read earlier would give wrong shortfalls.
    const auto k1 = knots_along(kernel, sides[0]);
    const auto k2 = knots_along(kernel, sides[1]);
    if (!k1 || !k2) {
        return fail("the knots along the boundaries cannot be read");
    }
    // Both lists are worked out before either surface is refined, so each side receives what the
    // other had at the start. On ranges 0 to 1 with interior knots 0.2 and 0.5, reversed, side 1
    // gains 0.5 and side 2 gains 0.8. One flag serves both directions because the reversal is its
    // own inverse.
    const std::vector<double> inserts[2] = {missing_knots(*k1, *k2, reversed), missing_knots(*k2, *k1, reversed)};
    for (int s = 0; s < 2; ++s) {
        Side& side = sides[s];
        if (inserts[s].empty()) {
            continue;
        }
        const auto refined = kernel.refine_surface_knots(side.current, side.direction, inserts[s]);
        if (!refined) {
            return fail(QString("knots could not be inserted into surface %1: %2")
                            .arg(side.original)
                            .arg(continuity_dialogs::binding_failure(kernel)));
        }
        side.replace(*refined);
        steps << QString("surface %1 gained %2 knot(s)").arg(side.original).arg(inserts[s].size());
    }
    // No step means no form was made, so there is nothing to discard on this way out.
    if (steps.isEmpty()) {
        outcome.text = QString("The boundaries already share degree %1 and their knots: nothing to change.").arg(degree);
        return outcome;
    }

    int counts[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        if (!same_shape(kernel, sides[s].original, sides[s].current)) {
            return fail(QString("surface %1 would change its shape").arg(sides[s].original));
        }
        const auto described =
            kernel.analyze_surface_boundary(sides[s].current, continuity_dialogs::stitching_boundary(sides[s].boundary));
        if (!described) {
            return fail("the new boundaries cannot be read back");
        }
        counts[s] = described->control_point_count;
    }
    // Equal degree and equally many knots imply equal counts: degree 3 with one single interior
    // knot gives 5 control points on a clamped boundary. Reading the counts back confirms this
    // before anything is replaced.
    if (counts[0] != counts[1]) {
        return fail(QString("the boundaries would still carry %1 and %2 control points").arg(counts[0]).arg(counts[1]));
    }
    for (Side& side : sides) {
        // An untouched side has an empty `made`, on which pop_back would be undefined.
        if (side.current == side.original) {
            continue;
        }
        // The last form moves under the original handle; the forms before it go.
        side.made.pop_back();
        kernel.replace_surface_handle(side.original, side.current);
        // With the last form taken out of the list, this deletes just the intermediate ones, such
        // as the elevated form that was later refined.
        discard(kernel, side);
    }
    // At least one step was taken to get here, so at least one surface was replaced, though not
    // necessarily both.
    outcome.changed = true;
    outcome.text = QString("Boundaries made compatible: degree %1, %2 control points along both (%3); both "
                           "surfaces keep their shapes.")
                       .arg(degree)
                       .arg(counts[0])
                       .arg(steps.join(", "));
    return outcome;
}

} // namespace boundary_compatibility
