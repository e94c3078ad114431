#include "dialogs/continuity/constraint_application.h"

#include "binding/kernel_library.h"
#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "dialogs/continuity/constraint_geometry.h"
#include "dialogs/continuity/continuity_services.h"
#include "dialogs/continuity/section_interpolation.h"

#include <array>
#include <set>
#include <string>

namespace constraint_application {

namespace {

using constraint_geometry::SurfaceEdges;

// Hermite targets at one end of a curve: the tangent and, for G2, the second derivative.
struct EndTarget {
    Eigen::Vector3d tangent;
    Eigen::Vector3d second;
};

// The curve's own first and second derivative at one end, from its clamped net and knots:
// C' = p (P1 - P0) / h1 and C'' = p (p - 1) ((P2 - P1) / h2 - (P1 - P0) / h1) / h1 at the start, with
// h1 the end span and h2 the two end spans (mirrored at the end, where C' takes the other sign).
std::optional<EndTarget> own_end_derivatives(const CurveControlPoints& net, const std::vector<double>& k,
                                             bool at_start)
{
    const int p = net.degree;
    const auto n = std::size_t(net.control_points.rows());
    if (p < 2 || n < 3 || k.size() != n + std::size_t(p) + 1) {
        return std::nullopt;
    }
    const auto row = [&](std::size_t i) -> Eigen::Vector3d {
        return net.control_points.row(Eigen::Index(at_start ? i : n - 1 - i)).transpose();
    };
    const std::size_t last = k.size() - 1;
    const double h1 = at_start ? k[std::size_t(p + 1)] - k.front() : k.back() - k[last - std::size_t(p + 1)];
    const double h2 = at_start ? k[std::size_t(p + 2)] - k.front() : k.back() - k[last - std::size_t(p + 2)];
    if (!(h1 > 0.0) || !(h2 > 0.0)) {
        return std::nullopt;
    }
    const Eigen::Vector3d first_leg = (row(1) - row(0)) / h1;
    const Eigen::Vector3d second_leg = (row(2) - row(1)) / h2;
    return EndTarget{(at_start ? p : -p) * first_leg, p * (p - 1) * (second_leg - first_leg) / h1};
}

// The end conditions that continue the neighbour's surface across its boundary into a curve that
// starts (or ends) at `end_point`. With `own` (the curve's own end derivatives) the curve keeps its
// own speed: its tangent is turned into the neighbour's tangent plane and its second derivative
// takes the neighbour's normal curvature in that direction, so two families reshaped this way keep
// the editing surface's derivatives where their constrained edges meet. Without it the tangent
// follows the neighbour's cross derivative, pointing out of the neighbour at a start and into it at
// an end, with length scale × chord, and the second derivative is the neighbour's, scaled by the
// square of the same reparametrisation. Either way the joined curve keeps the neighbour's curvature;
// reversing the direction of travel leaves a second derivative as it is.
std::optional<EndTarget> end_target(SafeTolvane& kernel, const ConstraintPair& pair, const Eigen::Vector3d& end_point,
                                    bool at_start, double chord, double scale, const std::optional<EndTarget>& own,
                                    bool match_curvature)
{
    const SurfaceEdges neighbour(kernel, pair.surface);
    const auto t = neighbour.nearest(pair.constraint_boundary, end_point);
    const auto frame = t ? neighbour.frame(pair.constraint_boundary, *t) : std::nullopt;
    if (!frame || !(frame->outward.norm() > 1e-12)) {
        return std::nullopt;
    }
    if (own) {
        const Eigen::Vector3d& n = frame->normal;
        const Eigen::Vector3d tangent = own->tangent - own->tangent.dot(n) * n;
        // A curve crossing the neighbour's tangent plane has no direction in it to keep.
        if (!(tangent.norm() > 1e-3 * own->tangent.norm())) {
            return std::nullopt;
        }
        const double normal_part =
            match_curvature ? frame->differential.second_form(tangent, tangent, n) : own->second.dot(n);
        return EndTarget{tangent, own->second - own->second.dot(n) * n + normal_part * n};
    }
    const double stretch = scale * chord / frame->outward.norm();
    return EndTarget{(at_start ? stretch : -stretch) * frame->outward, stretch * stretch * frame->outward_second};
}

// The edges a family's curves start and end on.
std::pair<int, int> family_ends(Family family)
{
    return family == Family::s1 ? std::pair{0, 1} : std::pair{2, 3};
}

QString curve_failure(int index, double parameter, const QString& reason)
{
    return QString("iso-curve %1 (at %2) %3").arg(index).arg(parameter, 0, 'f', 3).arg(reason);
}

// The reshaped copy of one iso-curve, or a failure text.
std::optional<int> reshaped_curve(SafeTolvane& kernel, int curve, const std::vector<ConstraintPair>& pairs,
                                  Family family, const Settings& settings, QString& reason)
{
    const auto points = kernel.get_curve_tessellation(curve, 50);
    if (!points || points->rows() < 2) {
        reason = "has no tessellation to find its ends";
        return std::nullopt;
    }
    const Eigen::Vector3d start = points->row(0).transpose();
    const Eigen::Vector3d end = points->row(points->rows() - 1).transpose();
    const double chord = (end - start).norm();
    if (!(chord > 1e-10)) {
        reason = "is closed: its ends coincide";
        return std::nullopt;
    }
    const auto [start_edge, end_edge] = family_ends(family);
    const auto own_net = settings.keep_own_speed ? kernel.get_curve_control_points(curve) : std::nullopt;
    const auto own_knots = own_net ? kernel.get_curve_knot_vector(curve) : std::nullopt;
    std::optional<EndTarget> at_start;
    std::optional<EndTarget> at_end;
    for (const ConstraintPair& pair : pairs) {
        const bool starts_here = pair.editing_boundary == start_edge;
        const auto own = own_knots ? own_end_derivatives(*own_net, own_knots->knots, starts_here) : std::nullopt;
        if (settings.keep_own_speed && !own) {
            reason = "has no end derivatives to keep";
            return std::nullopt;
        }
        auto target =
            end_target(kernel, pair, starts_here ? start : end, starts_here, chord, settings.scale, own,
                       settings.continuity >= 2);
        if (!target) {
            reason = QString("found no tangent plane on surface %1 along %2")
                         .arg(pair.surface)
                         .arg(constraint_geometry::boundary_name(pair.constraint_boundary));
            return std::nullopt;
        }
        (starts_here ? at_start : at_end) = target;
    }
    const std::string which = at_start && at_end ? "both" : at_start ? "start" : "end";
    const bool g2 = settings.continuity >= 2;
    const auto tangent = [](const std::optional<EndTarget>& e) {
        return e ? std::optional<Eigen::Vector3d>(e->tangent) : std::nullopt;
    };
    const auto second = [g2](const std::optional<EndTarget>& e) {
        return e && g2 ? std::optional<Eigen::Vector3d>(e->second) : std::nullopt;
    };
    // A negative scale hands the vectors to the kernel as given: it places the end control points
    // for the curve's own end spans, so the reshaped curve takes these derivatives exactly.
    const int modified = kernel.modify_curve_with_hermite_constraints(curve, which, g2 ? 2 : 1, tangent(at_start),
                                                                      second(at_start), tangent(at_end),
                                                                      second(at_end), -1.0, false);
    if (modified <= 0) {
        reason = QString("could not be reshaped (code %1: %2)")
                     .arg(modified)
                     .arg(continuity_dialogs::binding_failure(kernel));
        return std::nullopt;
    }
    return modified;
}

} // namespace

Family family_of(int editing_boundary)
{
    return editing_boundary >= 2 ? Family::s2 : Family::s1;
}

StageResult constrained_surface(SafeTolvane& kernel, int editing_surface, Family family,
                                const std::vector<ConstraintPair>& pairs, const Settings& settings,
                                const Progress& progress)
{
    StageResult result;
    if (pairs.empty() || settings.curves < 2) {
        result.failure = "at least one constraint and two iso-curves are needed";
        return result;
    }
    const std::set<int> curves_before = continuity_dialogs::kernel_curves(kernel);
    std::vector<int> sections;
    for (int i = 0; i < settings.curves && result.failure.isEmpty(); ++i) {
        const double parameter = double(i) / (settings.curves - 1);
        const IsoCurveResult iso = family == Family::s1 ? kernel.create_iso_curve_v(editing_surface, parameter)
                                                        : kernel.create_iso_curve_u(editing_surface, parameter);
        if (!iso.success || iso.curve_handle <= 0) {
            result.failure = curve_failure(i, parameter, "could not be extracted: " +
                                                             continuity_dialogs::binding_failure(kernel));
            break;
        }
        QString reason;
        const auto modified = reshaped_curve(kernel, iso.curve_handle, pairs, family, settings, reason);
        if (!modified) {
            result.failure = curve_failure(i, parameter, reason);
            break;
        }
        sections.push_back(*modified);
        if (progress && !progress(i + 1, settings.curves)) {
            result.cancelled = true;
            break;
        }
    }
    if (result.failure.isEmpty() && !result.cancelled) {
        if (const auto file = save_curves_for_inspection(kernel, sections)) {
            debug_config::debug_success("file_io", "Reshaped iso-curves saved to: " + file->toStdString());
        }
        QString reason;
        result.surface = surface_through_sections(kernel, sections, reason);
        if (!result.surface) {
            result.failure = "no surface through the reshaped iso-curves: " + reason;
        }
    }
    // The iso-curves and their reshaped copies were only the loft's sections.
    continuity_dialogs::delete_curves_made_since(kernel, curves_before);
    return result;
}

std::optional<int> aligned_s1(SafeTolvane& kernel, int s1, int s2, QString& failure)
{
    const auto corner = [&](int surface) -> std::optional<SurfaceEdges::Frame> {
        return SurfaceEdges(kernel, surface).frame(2, 0.0);
    };
    const auto agrees = [&](int surface) {
        const auto a = corner(s2);
        const auto b = corner(surface);
        if (!a || !b) {
            return false;
        }
        const auto& da = a->differential;
        const auto& db = b->differential;
        const double size = std::max(da.su.norm() + da.sv.norm(), 1e-12);
        // Sloped corners make even crossing directions lean together: ask for a clear agreement.
        const auto same_way = [](const Eigen::Vector3d& x, const Eigen::Vector3d& y) {
            return x.normalized().dot(y.normalized()) > 0.7;
        };
        return (da.point - db.point).norm() <= 1e-3 * size && same_way(da.su, db.su) && same_way(da.sv, db.sv);
    };
    if (agrees(s1)) {
        return s1;
    }
    const auto transposed = kernel.transpose_bspline_surface(s1);
    if (transposed && agrees(*transposed)) {
        return transposed;
    }
    if (transposed) {
        kernel.delete_surface(*transposed);
    }
    failure = "S1 and S2 do not run the same way, with or without exchanging S1's u and v";
    return std::nullopt;
}

std::optional<int> hermite_s3(SafeTolvane& kernel, int aligned_s1, int s2, const std::set<int>& constrained,
                              QString& failure)
{
    constexpr int ribbon_samples = 50;
    // The Hermite surface is fitted through this many control points each way; a coarser net
    // leaves S3 off S1's and S2's boundary data by about a degree on a surface of several spans.
    constexpr int grid = 30;
    const std::set<int> curves_before = continuity_dialogs::kernel_curves(kernel);
    // S2 runs along the editing surface's v, so its sides u minimum, u maximum, v minimum and
    // v maximum (the ribbon function's boundaries 0 to 3) lie on the editing surface's "V Min",
    // "V Max", "U Min" and "U Max". S_final = S1 + S2 - S3 takes a side's data from one family when
    // S3 copies the other there: a constrained side copies the other family, so that S_final keeps
    // the family that met the neighbour; a free side copies its own family, so that S3 takes one
    // surface's data on both sides of every corner that a constrained side shares with a free one.
    constexpr std::array<int, 4> editing_side = {2, 3, 0, 1};
    std::array<std::pair<int, int>, 4> sides;
    for (int side = 0; side < 4; ++side) {
        const bool s2_side = side < 2;
        const bool other = constrained.contains(editing_side[std::size_t(side)]);
        sides[std::size_t(side)] = {s2_side == other ? aligned_s1 : s2, side};
    }
    std::array<DerivativeRibbon, 4> ribbons;
    std::optional<int> s3;
    bool complete = true;
    for (std::size_t i = 0; i < sides.size() && complete; ++i) {
        const auto ribbon = kernel.extract_surface_derivative_ribbon(sides[i].first, sides[i].second, ribbon_samples);
        complete = ribbon.has_value();
        if (ribbon) {
            ribbons[i] = *ribbon;
        } else {
            failure = QString("the derivative ribbon of surface %1 along %2 could not be made: %3")
                          .arg(sides[i].first)
                          .arg(constraint_geometry::boundary_name(sides[i].second))
                          .arg(continuity_dialogs::binding_failure(kernel));
        }
    }
    if (complete) {
        s3 = kernel.create_hermite_surface_4sided(ribbons, grid, grid);
        if (!s3) {
            failure = "the kernel could not build the Hermite surface: " + continuity_dialogs::binding_failure(kernel);
        }
    }
    continuity_dialogs::delete_curves_made_since(kernel, curves_before);
    return s3;
}

std::optional<int> final_surface(SafeTolvane& kernel, int aligned_s1, int s2, int s3, QString& failure)
{
    const auto result = kernel.surface_arithmetic_operation(aligned_s1, s2, s3, 2);
    if (!result) {
        failure = "the kernel could not form S1 + S2 - S3: " + continuity_dialogs::binding_failure(kernel);
    }
    return result;
}

std::optional<QString> save_curves_for_inspection(SafeTolvane& kernel, const std::vector<int>& curves)
{
    if (!debug_config::is_debug_enabled("geometry_save") || curves.empty() || !kernel.library() ||
        !kernel.library()->has("save_modified_curves_debug")) {
        return std::nullopt;
    }
    const KernelCodeText saved = kernel.save_modified_curves_debug(curves, 2.0);
    const int code = saved.code;
    constexpr int kernel_debug_off = -6;
    if (code == kernel_debug_off) {
        debug_config::debug_print("kernel", "The kernel's own debug output is off: no curve file written");
        return std::nullopt;
    }
    if (code != 0) {
        debug_config::debug_error("kernel", "The kernel did not save the reshaped curves, error code " +
                                                std::to_string(code));
        return std::nullopt;
    }
    return QString::fromStdString(saved.text);
}

} // namespace constraint_application
