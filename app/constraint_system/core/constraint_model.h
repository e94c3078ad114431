#pragma once

#include "constraint_system/core/loaded_surface.h"
#include "constraint_system/core/optimization_types.h"
#include "analysis/surface_differential.h"
#include "support/constraint_types.h"

#include <Eigen/Core>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class SafeTolvane;

// The constraint problem of one surface as a function of the displacements of its adjustable
// control points. The parameter vector holds three entries (x, y, z) per adjustable point, in mask
// order (rows outer, columns inner). Each constraint is placed at the (u, v) of its position
// projected onto the nearest matched side of the surface; there the kernel gives the surface's
// true derivatives, and the kernel's basis functions give how each adjustable point moves them.
// A non-rational surface's derivatives are linear in its control points, so the moved surface's
// derivatives are exact for any displacement, without writing to the kernel.
namespace constraint_system {

// How one (u, v) of a surface responds to displacements: its derivatives now, and for every
// adjustable point that reaches it the basis products of point, su, sv, suu, suv and svv.
struct SampleResponse {
    struct Term {
        int point = 0;
        std::array<double, 6> coefficient{};
    };
    SurfaceDifferential base;
    std::vector<Term> terms;

    SurfaceDifferential at(const ParameterVector& delta) const;
};

// The residuals of one constraint on a surface frame (zero where it holds): for G1 the sines of
// the angles between the surface's tangents and the target tangent plane; for G2 the differences of
// the normal curvatures along and across the side and of the twist. Weighted.
void append_constraint_residuals(const G1G2Constraint& constraint, const SurfaceDifferential& frame, int side,
                                 std::vector<double>& residuals);
// The error the validation judges: for G1 the weighted angle (radians) between the surface normal
// and the target normal (the tangent angles where no normal is given), for G2 the weighted sum of
// the curvature and twist differences, 0 for G0. Infinity where the tangent plane degenerates.
double constraint_error(const G1G2Constraint& constraint, const SurfaceDifferential& frame, int side);

// Whether every coordinate and target of the constraint is a finite number.
bool constraint_is_finite(const G1G2Constraint& constraint);

struct LocatedConstraint {
    G1G2Constraint constraint;
    SurfaceUv uv;
    int side = 0;
    SampleResponse response;
};

// A point of the surface's edge that must stay where it is: the basis value of every adjustable
// point that moves it.
struct EdgeAnchor {
    std::vector<std::pair<int, double>> terms;

    Eigen::Vector3d displacement(const ParameterVector& delta) const;
};

class ConstraintModel {
public:
    // No model, with the reason, when a position cannot be placed or the kernel cannot evaluate.
    // `sides` limits the sides a position is projected onto (empty: all four).
    static std::optional<ConstraintModel> build(SafeTolvane& kernel, const LoadedSurface& surface,
                                                const std::vector<G1G2Constraint>& constraints,
                                                const ConstraintMask& mask, const std::vector<int>& sides,
                                                std::string& error);

    const std::vector<std::pair<int, int>>& adjustable_points() const { return adjustable_; }
    const std::vector<LocatedConstraint>& located() const { return located_; }
    const std::vector<EdgeAnchor>& anchors() const { return anchors_; }
    Eigen::Index parameter_count() const { return 3 * static_cast<Eigen::Index>(adjustable_.size()); }

    // The constraints' residuals, then, where the mask frees points of the net's border, the
    // displacement of each edge anchor over the net's size: the edges may not leave.
    ParameterVector residuals(const ParameterVector& delta) const;
    // Each constraint's rows by forward differences over the points that reach it; the anchors'
    // rows exactly.
    Eigen::MatrixXd residual_jacobian(const ParameterVector& delta) const;
    std::vector<double> errors(const ParameterVector& delta) const;
    // How far the displacement moves the farthest edge anchor (0 without anchors).
    double largest_edge_move(const ParameterVector& delta) const;

    // Bending energy of the displacement field over the net: the mean squared second differences
    // along u and v and, twice, the mixed difference; fixed points do not move.
    double smoothness(const ParameterVector& delta) const;
    ParameterVector smoothness_gradient(const ParameterVector& delta) const;
    // The terms whose squares the energy averages.
    ParameterVector smoothness_residuals(const ParameterVector& delta) const;

    std::vector<Eigen::Vector3d> moved_net(const ParameterVector& delta) const;

private:
    // The anchors along every side, when the mask frees points of the net's border.
    bool add_edge_anchors(SafeTolvane& kernel, std::string& error);
    double anchor_weight() const;
    std::vector<double> residuals_of(const LocatedConstraint& located, const ParameterVector& delta) const;
    // The displacement of every net point, zero for the fixed ones.
    std::vector<Eigen::Vector3d> displacement_field(const ParameterVector& delta) const;
    // Visits every second-difference stencil: the points and coefficients of one energy term.
    template <typename Visit>
    void for_each_stencil(Visit&& visit) const;

    LoadedSurface surface_;
    std::vector<std::pair<int, int>> adjustable_;
    std::vector<LocatedConstraint> located_;
    std::vector<EdgeAnchor> anchors_;
};

// The (u, v) on one of the sides nearest to `position`, and that side.
std::optional<std::pair<SurfaceUv, int>> locate_on_sides(SafeTolvane& kernel, int surface_handle,
                                                         const ParameterDomain& domain, const std::vector<int>& sides,
                                                         const Eigen::Vector3d& position);

} // namespace constraint_system
