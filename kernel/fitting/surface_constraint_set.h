#pragma once

// The constraints a surface of the constrained fitting engine must satisfy, and the linear
// systems they make. Unknowns: control point (i, j) (i along u, j along v) is variable j · nu + i;
// one matrix and three right-hand sides (x, y, z).

#include "fitting/g1_constraint_builder.h"
#include "fitting/surface_constraints.h"

#include <Eigen/Dense>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace orn::geometry {

struct ContinuityLevelValue {
    static constexpr int G0 = 0;
    static constexpr int G1 = 1;
    static constexpr int G2 = 2;
};

class SurfaceConstraintSet {
public:
    // Points and parameters must be finite and the weight positive: anything else is refused
    // (false) and nothing is added. Finite parameters outside [0, 1] are clamped into it.
    bool add_interpolation_point(const foundation::Point3D& p, double u, double v, double weight);
    bool add_approximation_point(const foundation::Point3D& p, double u, double v, double weight);
    // Appended only when u, v lie in [0, 1] and the values are finite; false otherwise.
    bool add_tangent_constraint(const foundation::Vector3D& d, double u, double v, int order_u, int order_v,
                                double weight);
    bool add_curvature_constraint(const foundation::Vector3D& d, double u, double v, double weight);
    bool add_normal_constraint(const foundation::Vector3D& n, double u, double v, double weight);
    bool add_continuity_requirement(double u, double v, ContinuityType c, double weight);
    void add_boundary_condition(SurfaceEngine3BoundaryType b, ConstraintType t, double weight);
    // False (nothing added) when the constraint is not valid.
    bool add_g1_tangent_constraint(const foundation::Point3D& p, const foundation::Vector3D& tu,
                                   const foundation::Vector3D& tv, double u, double v, double weight);
    // Two unit tangents perpendicular to the normal; false for a zero or non-finite normal.
    bool add_g1_normal_constraint(const foundation::Point3D& p, const foundation::Vector3D& normal, double u,
                                  double v, double weight);
    bool add_g2_curvature_constraint(const foundation::Point3D& p, double kappa_1, double kappa_2, double u, double v,
                                     double weight);
    bool add_g2_principal_curvature_constraint(const foundation::Point3D& p, double k1, double k2, double u, double v,
                                               double weight, const std::optional<foundation::Vector3D>& direction);

    int get_total_constraint_count() const;
    int get_interpolation_constraint_count() const;
    int get_approximation_constraint_count() const;
    int get_derivative_constraint_count() const;
    int count_hard_constraints() const;
    std::size_t get_total_equation_count() const;
    std::tuple<std::size_t, std::size_t, std::size_t> get_constraint_counts_by_type() const;
    bool has_constraints() const { return get_total_constraint_count() > 0; }
    int get_max_continuity_level() const;

    bool validate_constraints() const;
    bool validate_all_constraints() const;
    std::vector<std::string> get_validation_warnings() const;
    std::vector<std::string> get_validation_messages() const;

    // Empties the point, derivative, continuity and boundary lists (G0/G1/G2 stay).
    void clear_all_constraints();
    void clear_constraint_type(ConstraintType t);
    void set_constraint_active(int index, bool active);

    const std::vector<PointConstraint>& get_point_constraints() const { return point_constraints; }
    const std::vector<DerivativeConstraint>& get_derivative_constraints() const { return derivative_constraints; }
    const std::vector<G1Constraint>& get_g1_constraints() const { return g1_constraints; }
    const std::vector<SurfaceEngine3BoundaryConstraint>& get_boundary_constraints() const
    {
        return boundary_conditions;
    }

    // Approximation rows only: m × nu·nv design matrix (weights returned in w, not applied).
    int build_least_squares_system(Eigen::MatrixXd& A, Eigen::VectorXd& bx, Eigen::VectorXd& by, Eigen::VectorXd& bz,
                                   Eigen::VectorXd& w, const std::vector<double>& U, const std::vector<double>& V, int p,
                                   int q) const;
    // Lagrange system when hard constraints exist, else the least-squares system.
    int build_constraint_system(Eigen::MatrixXd& A, Eigen::VectorXd& bx, Eigen::VectorXd& by, Eigen::VectorXd& bz,
                                Eigen::VectorXd& w, const std::vector<double>& U, const std::vector<double>& V, int p,
                                int q, double regularization, bool adaptive_regularization) const;
    // [H Cᵀ; C 0] of size n + h with H = Bᵀ W B + λ I accumulated cell by cell, C the hard rows:
    // active interpolation points, active derivative constraints, then one row per enforced G1
    // tangent (its three coordinates are the three right-hand sides). Returns n + h, 0 on failure
    // (message in `error`). The builder may be null: one is made for the call.
    int build_lagrange_multiplier_system(Eigen::MatrixXd& A, Eigen::VectorXd& bx, Eigen::VectorXd& by,
                                         Eigen::VectorXd& bz, Eigen::VectorXd& w, const std::vector<double>& U,
                                         const std::vector<double>& V, int p, int q, double regularization,
                                         bool adaptive_regularization, const G1ConstraintBuilder* builder,
                                         std::string* error = nullptr) const;

private:
    bool add_point(const foundation::Point3D& p, double u, double v, double weight, ConstraintType type);
    // Bᵀ W B (n × n, n = nu · nv, control point (i, j) at j · nu + i) and Bᵀ W P of the active
    // approximation points.
    void add_approximation_normal_block(const std::vector<double>& U, const std::vector<double>& V, int p, int q,
                                        int nu, int nv, Eigen::MatrixXd& H, Eigen::MatrixXd& top) const;

    std::vector<PointConstraint> point_constraints;
    std::vector<DerivativeConstraint> derivative_constraints;
    std::vector<ContinuityConstraint> continuity_requirements;
    std::vector<SurfaceEngine3BoundaryConstraint> boundary_conditions;
    std::vector<G0Constraint> g0_constraints;
    std::vector<G1Constraint> g1_constraints;
    std::vector<G2Constraint> g2_constraints;
};

// Accepted range of the constraint parameters: [-1e-12, 1 + 1e-12] (NaN fails).
bool validate_parameter_range(double u, double v);

} // namespace orn::geometry
