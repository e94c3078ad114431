/*
 * Turns geometric constraints on the sides of one surface into residuals, errors and a smoothness
 * energy over the displacements of its adjustable control points. The build step fixes the order
 * of those points, places each constraint on a side, stores the derivatives there with the basis
 * products that change them, and then adds the edge anchors. Later queries are const and work from
 * this stored state without the kernel. The parameter vector, the term indices and the Jacobian
 * columns share the order of the adjustable list, so that order must not change after building.
 */
#include "constraint_system/core/constraint_model.h"

#include "binding/safe_tolvane.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>

namespace constraint_system {

namespace {

// Residual of a measure the degenerate tangent plane makes impossible: large, so it is avoided.
constexpr double degenerate_residual = 1e3;

// The target tangent plane's normal: the given normal, else the normal of the two target tangents.
std::optional<Eigen::Vector3d> target_normal_of(const G1G2Constraint& constraint)
{
    // A given normal takes precedence over the tangents. One no longer than 1e-12 counts as
    // absent, because it has no usable direction, and the tangents are tried next.
    if (constraint.target_normal) {
        const Eigen::Vector3d normal = constraint.target_normal->to_array();
        if (normal.norm() > 1e-12) {
            return normal.normalized();
        }
    }
    if (constraint.target_tangent_u && constraint.target_tangent_v) {
        const Eigen::Vector3d normal =
            constraint.target_tangent_u->to_array().cross(constraint.target_tangent_v->to_array());
        // Parallel target tangents span no plane: (1, 0, 0) and (2, 0, 0) have a zero cross
        // product, so no normal comes back and the callers compare the tangents one by one.
        if (normal.norm() > 1e-12) {
            return normal.normalized();
        }
    }
    return std::nullopt;
}

// Angle between two undirected lines, from 0 to pi/2. The absolute dot product makes opposite
// vectors agree: (1, 0, 0) and (-1, 0, 0) give atan2(0, 1) = 0. The inputs need not be unit
// vectors, since their lengths cancel in the ratio, and atan2 stays accurate for tiny angles where
// acos would not.
double line_angle(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    return std::atan2(a.cross(b).norm(), std::abs(a.dot(b)));
}

struct CurvatureFrame {
    double curvature_u = 0.0;
    double curvature_v = 0.0;
    double twist = 0.0;
};

// The normal curvatures along and across the side and the twist, in the surface's u and v naming
// (as the extractor names the neighbour's targets).
std::optional<CurvatureFrame> curvature_frame(const SurfaceDifferential& frame, int side)
{
    const auto normal = frame.normal();
    const auto across = across_side_direction(frame, side);
    if (!normal || !across) {
        return std::nullopt;
    }
    // Unit length matters here: the second form grows with the square of its argument, so an
    // unnormalized tangent would make the curvature depend on the parametrization.
    const Eigen::Vector3d along = frame.along_side(side).normalized();
    const double along_curvature = frame.second_form(along, along, *normal);
    const double across_curvature = frame.second_form(*across, *across, *normal);
    // On a side that runs along u, the along value is the u curvature. On the other sides the two
    // swap, so a target is compared with the curvature of the same name.
    const bool u_along = side_runs_along_u(side);
    return CurvatureFrame{u_along ? along_curvature : across_curvature,
                          u_along ? across_curvature : along_curvature,
                          frame.second_form(along, *across, *normal)};
}

// The (target, current) pairs of the G2 targets the constraint carries.
std::vector<std::pair<double, double>> curvature_pairs(const G1G2Constraint& constraint, const CurvatureFrame& frame)
{
    // How many pairs come back depends on the targets that are set, not on the measured values.
    // The degenerate G2 case relies on this to produce the same number of residuals.
    std::vector<std::pair<double, double>> pairs;
    if (constraint.target_curvature_u) {
        pairs.emplace_back(*constraint.target_curvature_u, frame.curvature_u);
    }
    if (constraint.target_curvature_v) {
        pairs.emplace_back(*constraint.target_curvature_v, frame.curvature_v);
    }
    if (constraint.target_twist) {
        pairs.emplace_back(*constraint.target_twist, frame.twist);
    }
    return pairs;
}

// Anchors along each side, per control point of the side: dense enough that the side's points cannot
// move between them.
constexpr int anchors_per_side_point = 2;

// In a net with one or two rows or columns every point counts as border.
bool on_border(const LoadedSurface& surface, int i, int j)
{
    return i == 0 || j == 0 || i == surface.u_count - 1 || j == surface.v_count - 1;
}

bool finite(const Vector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

// The point index in a term is a position in the adjustable list, not in the net, so entry 2 reads
// parameters 6 to 8.
Eigen::Vector3d EdgeAnchor::displacement(const ParameterVector& delta) const
{
    Eigen::Vector3d moved = Eigen::Vector3d::Zero();
    for (const auto& [point, value] : terms) {
        moved += value * delta.segment<3>(3 * point);
    }
    return moved;
}

SurfaceDifferential SampleResponse::at(const ParameterVector& delta) const
{
    // Starting from the stored base makes a zero displacement return the kernel's own derivatives
    // unchanged. The six coefficients follow the order point, su, sv, suu, suv, svv, which must
    // match the array filled in the build step.
    SurfaceDifferential frame = base;
    for (const Term& term : terms) {
        const Eigen::Vector3d d = delta.segment<3>(3 * term.point);
        frame.point += term.coefficient[0] * d;
        frame.su += term.coefficient[1] * d;
        frame.sv += term.coefficient[2] * d;
        frame.suu += term.coefficient[3] * d;
        frame.suv += term.coefficient[4] * d;
        frame.svv += term.coefficient[5] * d;
    }
    return frame;
}

void append_constraint_residuals(const G1G2Constraint& constraint, const SurfaceDifferential& frame, int side,
                                 std::vector<double>& residuals)
{
    const double w = constraint.weight;
    if (constraint.level == ConstraintLevel::G1) {
        // With a target normal, G1 gives exactly two signed residuals, one per surface tangent.
        // The normal has unit length, so dot over length is the sine of the tangent's tilt out of
        // the plane: normal (0, 0, 1), tangent (3, 0, 4) and weight 2 give 2 * 4 / 5 = 1.6. A zero
        // tangent gets the large residual instead of a division by zero.
        if (const auto normal = target_normal_of(constraint)) {
            for (const Eigen::Vector3d* tangent : {&frame.su, &frame.sv}) {
                const double length = tangent->norm();
                residuals.push_back(length > 0.0 ? w * normal->dot(*tangent) / length : w * degenerate_residual);
            }
            return;
        }
        const std::pair<const std::optional<Vector3D>*, const Eigen::Vector3d*> tangents[] = {
            {&constraint.target_tangent_u, &frame.su}, {&constraint.target_tangent_v, &frame.sv}};
        for (const auto& [target, current] : tangents) {
            if (*target && target->value().to_array().norm() > 1e-10 && current->norm() > 1e-10) {
                // The cross product of two unit vectors is as long as the sine of their angle, so
                // it vanishes for opposite directions as well as equal ones. Keeping all three
                // components gives the solver a direction to work with.
                const Eigen::Vector3d sine = target->value().to_array().normalized().cross(current->normalized());
                residuals.insert(residuals.end(), {w * sine.x(), w * sine.y(), w * sine.z()});
            }
        }
    } else if (constraint.level == ConstraintLevel::G2) {
        const auto curvatures = curvature_frame(frame, side);
        // Where no curvature can be measured, a zero frame stands in so that the pairs can still
        // be listed. Its values are not used: each pair then yields the large residual, which
        // keeps the residual count unchanged.
        const CurvatureFrame measured = curvatures.value_or(CurvatureFrame{});
        for (const auto& [target, current] : curvature_pairs(constraint, measured)) {
            residuals.push_back(curvatures ? w * (current - target) : w * degenerate_residual);
        }
    }
}

double constraint_error(const G1G2Constraint& constraint, const SurfaceDifferential& frame, int side)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const double w = constraint.weight;
    if (constraint.level == ConstraintLevel::G1) {
        if (const auto target = target_normal_of(constraint)) {
            const auto normal = frame.normal();
            // The surface normal may point either way, since the angle is between lines. A
            // degenerate tangent plane gives infinity whatever the weight, so no finite tolerance
            // accepts it, whereas the residuals use a large finite number that a solver can
            // compute with.
            return normal ? w * line_angle(*normal, *target) : infinity;
        }
        // Reached when the targets define no normal. A missing or very short tangent adds nothing,
        // so a constraint without any usable target has error 0.
        double angle = 0.0;
        if (constraint.target_tangent_u && constraint.target_tangent_u->to_array().norm() > 1e-10 &&
            frame.su.norm() > 1e-10) {
            angle += line_angle(constraint.target_tangent_u->to_array(), frame.su);
        }
        if (constraint.target_tangent_v && constraint.target_tangent_v->to_array().norm() > 1e-10 &&
            frame.sv.norm() > 1e-10) {
            angle += line_angle(constraint.target_tangent_v->to_array(), frame.sv);
        }
        return w * angle;
    }
    if (constraint.level == ConstraintLevel::G2) {
        const auto curvatures = curvature_frame(frame, side);
        if (!curvatures) {
            return infinity;
        }
        // Absolute differences keep errors of opposite sign from cancelling. Measured 0.7 against
        // a target of 0.5, and twist 0 against 0.1, give 0.2 + 0.1 = 0.3 before weighting.
        double difference = 0.0;
        for (const auto& [target, current] : curvature_pairs(constraint, *curvatures)) {
            difference += std::abs(current - target);
        }
        return w * difference;
    }
    // Other levels have no residuals either, but the build step still places such a constraint and
    // fails if it cannot.
    return 0.0;
}

// Absent optional values pass. The check matters because a NaN does not announce itself later: a
// NaN normal fails the length comparison in target_normal_of and would be read as no normal at
// all.
bool constraint_is_finite(const G1G2Constraint& constraint)
{
    const auto vector_ok = [](const std::optional<Vector3D>& v) { return !v || finite(*v); };
    const auto real_ok = [](const std::optional<double>& x) { return !x || std::isfinite(*x); };
    const Point3D& p = constraint.position;
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && vector_ok(constraint.target_tangent_u) &&
           vector_ok(constraint.target_tangent_v) && vector_ok(constraint.target_normal) &&
           real_ok(constraint.target_curvature_u) && real_ok(constraint.target_curvature_v) &&
           real_ok(constraint.target_twist) && std::isfinite(constraint.weight) &&
           real_ok(constraint.boundary_parameter);
}

std::optional<std::pair<SurfaceUv, int>> locate_on_sides(SafeTolvane& kernel, int surface_handle,
                                                         const ParameterDomain& domain, const std::vector<int>& sides,
                                                         const Eigen::Vector3d& position)
{
    std::optional<std::pair<SurfaceUv, int>> best;
    double best_distance = std::numeric_limits<double>::infinity();
    const std::vector<int> all_sides{0, 1, 2, 3};
    // Sides are tried in the order given, and a later one must be strictly nearer to win, so a
    // position at a corner shared by two equally near sides goes to the one listed first.
    for (const int side : sides.empty() ? all_sides : sides) {
        // Coarse samples first, so the refinement starts in the right valley.
        SurfaceUv start = side_parameter(domain, side, 0.0);
        double start_distance = std::numeric_limits<double>::infinity();
        // Seventeen samples cover the side including both ends. Samples the kernel cannot evaluate
        // are skipped, and if none succeeds the refinement starts at the beginning of the side.
        for (int k = 0; k <= 16; ++k) {
            const SurfaceUv uv = side_parameter(domain, side, k / 16.0);
            const auto point = kernel.evaluate_surface_at_parameter(surface_handle, uv.u, uv.v);
            if (point && (*point - position).norm() < start_distance) {
                start_distance = (*point - position).norm();
                start = uv;
            }
        }
        // The refined point is evaluated again to get its true distance. A side where refinement
        // or evaluation fails drops out, and the result is empty when every side does.
        const auto uv = nearest_on_side(kernel, surface_handle, domain, side, start, position);
        const auto point = uv ? kernel.evaluate_surface_at_parameter(surface_handle, uv->u, uv->v) : std::nullopt;
        if (point && (*point - position).norm() < best_distance) {
            best_distance = (*point - position).norm();
            best = std::pair(*uv, side);
        }
    }
    return best;
}

std::optional<ConstraintModel> ConstraintModel::build(SafeTolvane& kernel, const LoadedSurface& surface,
                                                      const std::vector<G1G2Constraint>& constraints,
                                                      const ConstraintMask& mask, const std::vector<int>& sides,
                                                      std::string& error)
{
    ConstraintModel model;
    model.surface_ = surface;
    for (const int row : mask.adjustable_rows) {
        for (const int col : mask.adjustable_cols) {
            if (row < 0 || row >= surface.u_count || col < 0 || col >= surface.v_count) {
                error = "the mask lists control point (" + std::to_string(row) + ", " + std::to_string(col) +
                        ") outside the " + std::to_string(surface.u_count) + " x " + std::to_string(surface.v_count) +
                        " net";
                return std::nullopt;
            }
            // The position in this list is the point's parameter index. Rows {1, 2} and columns
            // {3, 4} give (1,3), (1,4), (2,3), (2,4), so point (2,3) is entry 2 and owns
            // parameters 6 to 8. An index listed twice yields separate entries whose displacements
            // add up.
            model.adjustable_.emplace_back(row, col);
        }
    }
    for (const G1G2Constraint& constraint : constraints) {
        const auto placed =
            locate_on_sides(kernel, surface.handle, surface.domain, sides, constraint.position.to_array());
        const DifferentialResult base =
            placed ? evaluate_differential(kernel, surface.handle, placed->first) : DifferentialResult{};
        const auto u_basis = placed ? basis_row(kernel, surface.u_degree, surface.u_knots, surface.u_count,
                                                placed->first.u)
                                    : std::nullopt;
        const auto v_basis = placed ? basis_row(kernel, surface.v_degree, surface.v_knots, surface.v_count,
                                                placed->first.v)
                                    : std::nullopt;
        // One check covers a position that could not be placed and a kernel that returned no
        // derivatives or basis values. A single failing constraint discards the whole model, so no
        // constraint is dropped silently.
        if (!base.frame || !u_basis || !v_basis) {
            error = "the kernel cannot evaluate surface " + std::to_string(surface.handle) + " at the constraint at " +
                    to_text(constraint.position);
            return std::nullopt;
        }
        LocatedConstraint located{constraint, placed->first, placed->second, {*base.frame, {}}};
        for (std::size_t k = 0; k < model.adjustable_.size(); ++k) {
            const auto [i, j] = model.adjustable_[k];
            const auto ui = static_cast<std::size_t>(i);
            const auto vj = static_cast<std::size_t>(j);
            // Each coefficient is a product of one u and one v basis entry, differentiated as its
            // slot requires. With u value 0.5, u first derivative 2 and v value 0.4, the point
            // slot is 0.2 and the su slot 0.8.
            const std::array<double, 6> coefficient{
                u_basis->value[ui] * v_basis->value[vj],  u_basis->first[ui] * v_basis->value[vj],
                u_basis->value[ui] * v_basis->first[vj],  u_basis->second[ui] * v_basis->value[vj],
                u_basis->first[ui] * v_basis->first[vj], u_basis->value[ui] * v_basis->second[vj]};
            // All six products are tested, not just the first: a control point next to the border
            // can leave the edge point itself unmoved and still turn its cross tangent. Basis
            // functions are exactly zero outside their support, so comparing with zero keeps the
            // list short.
            if (std::any_of(coefficient.begin(), coefficient.end(), [](double c) { return c != 0.0; })) {
                located.response.terms.push_back({static_cast<int>(k), coefficient});
            }
        }
        model.located_.push_back(std::move(located));
    }
    // This must follow the loops above, because the anchors index into the finished adjustable
    // list.
    if (!model.add_edge_anchors(kernel, error)) {
        return std::nullopt;
    }
    return model;
}

bool ConstraintModel::add_edge_anchors(SafeTolvane& kernel, std::string& error)
{
    // With no border point in the mask no anchors are stored, so the residuals hold constraint
    // rows alone and the largest edge move is reported as 0.
    if (std::none_of(adjustable_.begin(), adjustable_.end(),
                     [this](const auto& point) { return on_border(surface_, point.first, point.second); })) {
        return true;
    }
    for (int side = 0; side < 4; ++side) {
        // The extra one puts an anchor at both ends. A side with 10 control points gets 21
        // anchors, at fractions 0, 0.05, up to 1.
        const int count = anchors_per_side_point * (side_runs_along_u(side) ? surface_.u_count : surface_.v_count) + 1;
        for (int k = 0; k < count; ++k) {
            const SurfaceUv uv = side_parameter(surface_.domain, side, k / static_cast<double>(count - 1));
            const auto u_basis = basis_row(kernel, surface_.u_degree, surface_.u_knots, surface_.u_count, uv.u);
            const auto v_basis = basis_row(kernel, surface_.v_degree, surface_.v_knots, surface_.v_count, uv.v);
            if (!u_basis || !v_basis) {
                error = "the kernel gives no basis of surface " + std::to_string(surface_.handle) + " on its edges";
                return false;
            }
            EdgeAnchor anchor;
            for (std::size_t p = 0; p < adjustable_.size(); ++p) {
                const auto [i, j] = adjustable_[p];
                const double value =
                    u_basis->value[static_cast<std::size_t>(i)] * v_basis->value[static_cast<std::size_t>(j)];
                if (value != 0.0) {
                    anchor.terms.emplace_back(static_cast<int>(p), value);
                }
            }
            // An anchor that no adjustable point reaches cannot move, so it would add nothing but
            // zero rows.
            if (!anchor.terms.empty()) {
                anchors_.push_back(std::move(anchor));
            }
        }
    }
    return true;
}

// Dividing by the surface size makes an edge move comparable with the sines of G1: at a scale of
// 200, a move of 1 gives 0.005. The lower bound avoids dividing by zero for a surface of zero
// extent.
double ConstraintModel::anchor_weight() const
{
    return 1.0 / std::max(surface_.scale(), std::numeric_limits<double>::min());
}

std::vector<double> ConstraintModel::residuals_of(const LocatedConstraint& located, const ParameterVector& delta) const
{
    std::vector<double> residuals;
    append_constraint_residuals(located.constraint, located.response.at(delta), located.side, residuals);
    return residuals;
}

ParameterVector ConstraintModel::residuals(const ParameterVector& delta) const
{
    // The row order is the constraints in build order, then x, y and z of each anchor. The
    // Jacobian lays out its rows the same way, so a change here must be made there too.
    std::vector<double> all;
    for (const LocatedConstraint& located : located_) {
        append_constraint_residuals(located.constraint, located.response.at(delta), located.side, all);
    }
    const double weight = anchor_weight();
    for (const EdgeAnchor& anchor : anchors_) {
        const Eigen::Vector3d moved = anchor.displacement(delta);
        all.insert(all.end(), {weight * moved.x(), weight * moved.y(), weight * moved.z()});
    }
    return Eigen::Map<const ParameterVector>(all.data(), static_cast<Eigen::Index>(all.size()));
}

Eigen::MatrixXd ConstraintModel::residual_jacobian(const ParameterVector& delta) const
{
    // The unshifted residuals come first: their sizes set the number of rows, and they are the
    // reference for every difference below.
    std::vector<std::vector<double>> base;
    Eigen::Index rows = 0;
    for (const LocatedConstraint& located : located_) {
        base.push_back(residuals_of(located, delta));
        rows += static_cast<Eigen::Index>(base.back().size());
    }
    Eigen::MatrixXd jacobian = Eigen::MatrixXd::Zero(rows + 3 * static_cast<Eigen::Index>(anchors_.size()),
                                                     parameter_count());
    // The step grows with the surface but does not fall below 1e-7. A scale of 50 gives 5e-6.
    const double step = 1e-7 * std::max(1.0, surface_.scale());
    ParameterVector shifted = delta;
    Eigen::Index row = 0;
    for (std::size_t c = 0; c < located_.size(); ++c) {
        // Points without a term cannot affect this constraint, so their columns keep the zeros the
        // matrix started with.
        for (const SampleResponse::Term& term : located_[c].response.terms) {
            for (int axis = 0; axis < 3; ++axis) {
                const Eigen::Index column = 3 * term.point + axis;
                shifted[column] = delta[column] + step;
                const std::vector<double> moved = residuals_of(located_[c], shifted);
                // Copying the original value back, rather than subtracting the step, leaves no
                // rounding error behind for the next column.
                shifted[column] = delta[column];
                for (std::size_t r = 0; r < moved.size(); ++r) {
                    jacobian(row + static_cast<Eigen::Index>(r), column) = (moved[r] - base[c][r]) / step;
                }
            }
        }
        row += static_cast<Eigen::Index>(base[c].size());
    }
    const double weight = anchor_weight();
    for (const EdgeAnchor& anchor : anchors_) {
        for (const auto& [point, value] : anchor.terms) {
            for (int axis = 0; axis < 3; ++axis) {
                // An anchor's x depends on x displacements alone, and likewise y and z, so each
                // point fills just the diagonal of a 3 x 3 block. The relation is linear, so these
                // entries do not depend on the displacement.
                jacobian(row + axis, 3 * point + axis) = weight * value;
            }
        }
        row += 3;
    }
    return jacobian;
}

std::vector<double> ConstraintModel::errors(const ParameterVector& delta) const
{
    // One entry per constraint in build order; an entry can be infinity.
    std::vector<double> result;
    for (const LocatedConstraint& located : located_) {
        result.push_back(constraint_error(located.constraint, located.response.at(delta), located.side));
    }
    return result;
}

double ConstraintModel::largest_edge_move(const ParameterVector& delta) const
{
    double largest = 0.0;
    for (const EdgeAnchor& anchor : anchors_) {
        // This is a plain distance in the surface's own units, without the anchor weight used in
        // the residuals.
        largest = std::max(largest, anchor.displacement(delta).norm());
    }
    return largest;
}

std::vector<Eigen::Vector3d> ConstraintModel::displacement_field(const ParameterVector& delta) const
{
    std::vector<Eigen::Vector3d> field(surface_.control_points.size(), Eigen::Vector3d::Zero());
    for (std::size_t k = 0; k < adjustable_.size(); ++k) {
        const auto [i, j] = adjustable_[k];
        // The net is stored row by row: with 10 columns, point (2,3) is element 23. Adding rather
        // than assigning lets repeated entries for one point sum up.
        field[static_cast<std::size_t>(i * surface_.v_count + j)] += delta.segment<3>(3 * static_cast<Eigen::Index>(k));
    }
    return field;
}

template <typename Visit>
void ConstraintModel::for_each_stencil(Visit&& visit) const
{
    const int n = surface_.u_count;
    const int m = surface_.v_count;
    // Stencils are visited only where all their points exist. A 4 x 4 net has 8 along u, 8 along v
    // and 9 mixed, 25 in all, while a net of one point has none.
    const auto at = [m](int i, int j) { return i * m + j; };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            if (i > 0 && i + 1 < n) {
                // Displacements that change evenly along u cost nothing: 1, 2, 3 give 1 - 4 + 3 =
                // 0. A single raised point, 0, 1, 0, gives -2.
                visit(std::array{std::pair(at(i - 1, j), 1.0), std::pair(at(i, j), -2.0), std::pair(at(i + 1, j), 1.0)});
            }
            if (j > 0 && j + 1 < m) {
                visit(std::array{std::pair(at(i, j - 1), 1.0), std::pair(at(i, j), -2.0), std::pair(at(i, j + 1), 1.0)});
            }
            if (i + 1 < n && j + 1 < m) {
                // The mixed difference counts twice, as the twist does in the bending energy.
                constexpr double twice = 1.4142135623730951;
                visit(std::array{std::pair(at(i, j), twice), std::pair(at(i + 1, j), -twice),
                                 std::pair(at(i, j + 1), -twice), std::pair(at(i + 1, j + 1), twice)});
            }
        }
    }
}

ParameterVector ConstraintModel::smoothness_residuals(const ParameterVector& delta) const
{
    const std::vector<Eigen::Vector3d> field = displacement_field(delta);
    std::vector<double> terms;
    for_each_stencil([&](const auto& stencil) {
        Eigen::Vector3d e = Eigen::Vector3d::Zero();
        for (const auto& [index, coefficient] : stencil) {
            e += coefficient * field[static_cast<std::size_t>(index)];
        }
        terms.insert(terms.end(), {e.x(), e.y(), e.z()});
    });
    // There are three numbers per stencil, so a third of the size is the stencil count. Dividing
    // by its root makes the squared norm a mean: 25 stencils give a factor of 0.2. An empty list
    // takes factor 0 and avoids dividing by zero.
    const double scale = terms.empty() ? 0.0 : 1.0 / std::sqrt(static_cast<double>(terms.size() / 3));
    return scale * Eigen::Map<const ParameterVector>(terms.data(), static_cast<Eigen::Index>(terms.size()));
}

double ConstraintModel::smoothness(const ParameterVector& delta) const
{
    return smoothness_residuals(delta).squaredNorm();
}

ParameterVector ConstraintModel::smoothness_gradient(const ParameterVector& delta) const
{
    const std::vector<Eigen::Vector3d> field = displacement_field(delta);
    std::vector<Eigen::Vector3d> gradient(field.size(), Eigen::Vector3d::Zero());
    int count = 0;
    for_each_stencil([&](const auto& stencil) {
        Eigen::Vector3d e = Eigen::Vector3d::Zero();
        for (const auto& [index, coefficient] : stencil) {
            e += coefficient * field[static_cast<std::size_t>(index)];
        }
        // The second pass needs the finished sum. Raising the centre of a 1, -2, 1 stencil by 1
        // gives e = -2, so the centre receives 2 * -2 * -2 = 8 and each neighbour -4.
        for (const auto& [index, coefficient] : stencil) {
            gradient[static_cast<std::size_t>(index)] += 2.0 * coefficient * e;
        }
        ++count;
    });
    ParameterVector result = ParameterVector::Zero(parameter_count());
    // Only adjustable points are copied out; the gradient at fixed points is dropped, as they have
    // no parameters. Dividing by the stencil count matches the mean in the energy, and the loop is
    // skipped when there are no stencils.
    for (std::size_t k = 0; k < adjustable_.size() && count > 0; ++k) {
        const auto [i, j] = adjustable_[k];
        result.segment<3>(3 * static_cast<Eigen::Index>(k)) =
            gradient[static_cast<std::size_t>(i * surface_.v_count + j)] / count;
    }
    return result;
}

std::vector<Eigen::Vector3d> ConstraintModel::moved_net(const ParameterVector& delta) const
{
    // Displacements are added to the net the model was built with, so they are total moves and do
    // not accumulate from one call to the next.
    std::vector<Eigen::Vector3d> net = surface_.control_points;
    const std::vector<Eigen::Vector3d> field = displacement_field(delta);
    for (std::size_t p = 0; p < net.size(); ++p) {
        net[p] += field[p];
    }
    return net;
}

} // namespace constraint_system
