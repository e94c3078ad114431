#pragma once

// A clamped B-spline curve that passes through some points exactly and approximates others in the
// weighted least-squares sense. The interpolation conditions are equality constraints, solved in
// their null space, so they hold to rounding and a curve the space holds is given back unchanged;
// only directions that no approximation point sees are settled by the smallest second differences
// of the control points.

#include "curves/bspline_curve.h"
#include "fitting/geometric_core.h"
#include "fitting/geometric_engine.h"

#include <memory>
#include <string>
#include <vector>

namespace orn::geometry {

class ConstrainedBSplineEngine : public GeometricEngine<std::unique_ptr<BSplineCurve>> {
public:
    enum ConstraintType { INTERPOLATION = 0, APPROXIMATION = 1 };

    struct PointConstraint {
        PointConstraint(const foundation::Point3D& position_, ConstraintType type_, double weight_)
            : position(position_), type(type_), weight(weight_)
        {
        }
        foundation::Point3D position;
        double parameter = -1.0; // negative: not assigned
        ConstraintType type;
        double weight;
    };

    struct ConstrainedFittingOptions {
        int degree = 3;
        int control_point_count = 0; // 0: automatic; otherwise at least degree + 1
        std::vector<double> knot_vector;
        ParameterizationMethod parameterization = CHORD_LENGTH;
        double approximation_tolerance = 0.001;
        double interpolation_tolerance = 1e-6;
        bool validate_result = true;
        bool auto_parameterize = true;
    };

    struct ConstrainedFittingResult {
        std::unique_ptr<BSplineCurve> curve;
        double max_interpolation_error = 0.0;
        double rms_interpolation_error = 0.0;
        double max_approximation_error = 0.0;
        double rms_approximation_error = 0.0;
        double smoothness_energy = 0.0;
        int degree = 0;
        int control_point_count = 0;
        std::vector<double> knot_vector;
        std::vector<double> parameters;
        std::vector<double> constraint_errors;
        std::vector<bool> constraints_satisfied;
        bool success = false;
        std::string error_message;
        double computation_time_ms = 0.0;
    };

    explicit ConstrainedBSplineEngine(const std::vector<PointConstraint>& constraints);
    ConstrainedBSplineEngine(const std::vector<PointConstraint>& constraints, const ConstrainedFittingOptions& options);

    void set_options(const ConstrainedFittingOptions& options) { this->options = options; }

    // The fitted curve; empty when the run failed.
    std::unique_ptr<BSplineCurve> create_geometry() override;
    bool validate_inputs() const override;
    std::string get_error_message() const override { return error_message; }

    ConstrainedFittingResult fit_with_detailed_info();

    // Interpolation points (weight 1e6) and approximation points (weight 1), unassigned, in their
    // order along the data: each list keeps its own order and the two interleave where the polyline
    // through all of them is shortest.
    static std::vector<PointConstraint> create_mixed_constraints(const std::vector<foundation::Point3D>& interpolation,
                                                                 const std::vector<foundation::Point3D>& approximation);
    static std::unique_ptr<BSplineCurve> fit_constrained(const std::vector<foundation::Point3D>& interpolation,
                                                         const std::vector<foundation::Point3D>& approximation,
                                                         int degree);
    static ConstrainedFittingResult fit_constrained_detailed(const std::vector<foundation::Point3D>& interpolation,
                                                             const std::vector<foundation::Point3D>& approximation,
                                                             const ConstrainedFittingOptions& options);

    // x-coordinate parameters for x-monotonic data that leaves the x axis, else chord length.
    static std::vector<double> compute_smart_parameters(const std::vector<foundation::Point3D>& points);
    // Mean |C''| over t = i / 50, i = 0 .. 50.
    static double compute_smoothness_energy(const BSplineCurve& curve);

private:
    bool setup_curve_parameters();
    bool setup_constraint_parameters();
    bool solve_constrained_system(std::vector<foundation::Point3D>& controlPoints);
    void compute_quality_metrics(const BSplineCurve& curve, ConstrainedFittingResult& result) const;

    std::vector<PointConstraint> constraints;
    ConstrainedFittingOptions options;
    std::vector<double> parameters;
    std::vector<double> knots;
    int degree = 0;
    int control_point_count = 0;
    std::vector<int> interpolation_indices;
    std::vector<int> approximation_indices;
};

} // namespace orn::geometry
