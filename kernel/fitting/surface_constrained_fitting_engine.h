#pragma once

// Surface engine 3: a clamped B-spline surface whose control net approximates or interpolates
// points under point, derivative and G1 constraints, solved as a regularised least-squares problem
// with the hard constraints as Lagrange conditions. Its product is the control net (rows along u),
// the knot vectors and the degrees.

#include "fitting/g1_constraint_builder.h"
#include "fitting/surface_constraint_set.h"
#include "fitting/surface_engine3_records.h"
#include "foundation/basis_derivative_evaluator.h"
#include "foundation/point.h"
#include "foundation/spline_core.h"
#include "foundation/vector3d.h"
#include "surfaces/bspline_surface.h"

#include <Eigen/Dense>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry {

class SurfaceConstrainedFittingEngine {
public:
    SurfaceConstrainedFittingEngine() = default;
    SurfaceConstrainedFittingEngine(const std::vector<foundation::Point3D>& fit_points,
                                    const std::vector<foundation::Point3D>& interpolation_points,
                                    const SurfaceConstraintSet& constraints);

    void set_fit_points(const std::vector<foundation::Point3D>& points) { fit_points = points; }
    void set_interpolation_points(const std::vector<foundation::Point3D>& points) { interpolation_points = points; }
    void set_constraints(const SurfaceConstraintSet& set) { constraints = set; }
    void set_options(const SurfaceEngine3Options& value) { options = value; }
    const SurfaceConstraintSet& get_constraints() const { return constraints; }
    const SurfaceEngine3Options& get_options() const { return options; }
    const std::vector<foundation::Point3D>& get_fit_points() const { return fit_points; }
    std::vector<std::vector<foundation::Point3D>> get_control_points() const { return control_points; }
    std::vector<double> get_u_knots() const { return u_knots; }
    std::vector<double> get_v_knots() const { return v_knots; }
    // The last run's record. Its max_deviation and rms_deviation are NaN after a successful run
    // until measure_point_deviations() has been asked for them.
    const SurfaceEngine3Result& get_last_result() const { return last_result; }
    // The last successful run's record with its deviations measured: each fit and interpolation
    // point's distance to its closest point on the net. The search costs far more than the fit
    // itself, so it runs once, on the first request after a run.
    const SurfaceEngine3Result& measure_point_deviations();
    bool has_valid_surface() const { return last_result.success; }

    SurfaceEngine3Result create_constrained_surface();
    SurfaceEngine3Result create_constrained_surface(const SurfaceEngine3Options& options);
    SurfaceEngine3Result fit_points_only(const std::vector<foundation::Point3D>& points);
    SurfaceEngine3Result interpolate_points_only(const std::vector<foundation::Point3D>& points);
    SurfaceEngine3Result fit_with_interpolation(const std::vector<foundation::Point3D>& fit,
                                                const std::vector<foundation::Point3D>& interpolation);
    static SurfaceEngine3Result fit_surface_points(const std::vector<foundation::Point3D>& points, int u_degree,
                                                   int v_degree, const std::vector<double>& u_knots,
                                                   const std::vector<double>& v_knots);
    static SurfaceEngine3Result interpolate_surface_points(const std::vector<foundation::Point3D>& points, int u_degree,
                                                           int v_degree);

    // The fitted surface at (u, v) (parameters outside the knots' range evaluate at the nearest
    // boundary). Throw std::logic_error("Surface not created yet") before a successful fit.
    foundation::Point3D evaluate_surface(double u, double v) const;
    std::pair<foundation::Vector3D, foundation::Vector3D> evaluate_surface_derivatives(double u, double v) const;
    // Su × Sv normalised; (0, 0, 1) where the surface is degenerate.
    foundation::Vector3D evaluate_surface_normal(double u, double v) const;

    // True when there are no G1 constraints or at least one is valid; a warning per invalid one.
    bool validate_g1_constraint_compatibility();

    // Parameters of the point of the fitted surface closest to `point`, feet on its edges and
    // corners included. Throws std::logic_error before a successful fit.
    std::pair<double, double> project_point_to_parameter_space(const foundation::Point3D& point) const;

private:
    bool validate_inputs();
    bool setup_parameterization();
    bool setup_knot_vectors();
    bool setup_control_point_grid();
    bool build_enhanced_constraint_system(Eigen::MatrixXd& A, Eigen::VectorXd& bx, Eigen::VectorXd& by,
                                          Eigen::VectorXd& bz, Eigen::VectorXd& w);
    bool initialize_g1_constraint_processor();
    bool solve_constrained_system(const Eigen::MatrixXd& A, const Eigen::VectorXd& bx, const Eigen::VectorXd& by,
                                  const Eigen::VectorXd& bz);
    void assess_solution_quality();

    // Parameterisation methods: they fill `parameters` (fit points, then interpolation points).
    bool compute_uniform_parameterization();
    bool compute_chord_length_parameterization();
    bool compute_least_squares_plane_parameterization();
    bool finish_parameterization(const std::string& label, int columns, int rows);
    void output_parameterization_to_file(const std::string& label, int total, int columns, int rows) const;

    // The solved net as the spline core sees it (valid while the net is unchanged), its point at
    // (u, v) and its first partial derivatives.
    foundation::spline::SurfaceView net_view() const;
    Eigen::Vector3d net_point(double u, double v) const;
    std::pair<Eigen::Vector3d, Eigen::Vector3d> net_derivatives(double u, double v) const;
    // The solved net as a kernel surface, for the closest-point engine.
    BSplineSurface net_surface() const;
    void require_surface() const;

    bool set_error(const std::string& text);
    void add_warning(const std::string& text);
    std::vector<foundation::Point3D> all_points() const;

    std::vector<foundation::Point3D> fit_points;
    std::vector<foundation::Point3D> interpolation_points;
    SurfaceConstraintSet constraints;
    SurfaceEngine3Options options;
    SurfaceEngine3Result last_result;
    std::vector<std::vector<foundation::Point3D>> control_points;
    std::vector<foundation::Point3D> flat_points; // control point (i, j) at i · nv + j
    std::vector<double> u_knots;
    std::vector<double> v_knots;
    std::vector<std::pair<double, double>> parameters;
    // The builder refers to the evaluator: it is declared after it and destroyed first.
    std::unique_ptr<BasisDerivativeEvaluator> basis_evaluator;
    std::unique_ptr<G1ConstraintBuilder> g1_builder;
};

// Grid parameters of the convenience entry points: s = floor(sqrt(n)), point i at
// ((i mod s) / (sqrt(n) - 1), floor(i / s) / (sqrt(n) - 1)), clamped into [0, 1] by the set.
std::pair<double, double> surfaceEngine3GridParameter(int index, int count);

} // namespace orn::geometry
