#pragma once

// Least-squares fit of a clamped B-spline curve to an ordered point list: parameters by one of the
// methods of GeometricCore, a degree, a control point count and a clamped knot vector chosen here,
// and the solve of the curves' least-squares fit (CurveUtils::leastSquaresControlPoints).

#include "curves/bspline_curve.h"
#include "fitting/geometric_core.h"
#include "fitting/geometric_engine.h"

#include <memory>
#include <string>
#include <vector>

namespace orn::geometry {

class BSplineFittingEngine : public GeometricEngine<std::unique_ptr<BSplineCurve>> {
public:
    struct FittingOptions {
        int degree = -1; // below 1: recommended from the point count
        std::vector<double> knot_vector;
        ParameterizationMethod parameterization = CHORD_LENGTH;
        // The number of control points (degree + 1 .. point count); 0: chosen by the engine.
        int control_point_count = 0;
        double tolerance = 1e-6;
        bool constrain_endpoints = false;
        bool validate_result = true;
    };

    struct FittingResult {
        std::unique_ptr<BSplineCurve> curve;
        double max_error = 0.0;
        double rms_error = 0.0;
        int degree = 0;
        int control_point_count = 0;
        std::vector<double> knot_vector;
        std::vector<double> parameters;
        bool success = false;
        std::string error_message;
        double computation_time_ms = 0.0;
        int iterations = 0;
    };

    explicit BSplineFittingEngine(const std::vector<foundation::Point3D>& points);
    BSplineFittingEngine(const std::vector<foundation::Point3D>& points, const FittingOptions& options);

    void set_options(const FittingOptions& options) { this->options = options; }

    // The fitted curve; empty when the fit failed (the reason is in get_error_message).
    std::unique_ptr<BSplineCurve> create_geometry() override;
    bool validate_inputs() const override;
    std::string get_error_message() const override { return error_message; }

    FittingResult fit_with_detailed_info();

    static std::unique_ptr<BSplineCurve> fit_points(const std::vector<foundation::Point3D>& points, int degree,
                                                    const std::vector<double>& knot_vector);
    static FittingResult fit_points_detailed(const std::vector<foundation::Point3D>& points,
                                             const FittingOptions& options);
    static FittingResult fit_points_detailed(const std::vector<foundation::Point3D>& points);

    // Control point count for n points and degree p when the options leave it to the engine.
    static int control_point_count_for(int n, int p);

private:
    bool fail(FittingResult& result, const std::string& text);

    std::vector<foundation::Point3D> points;
    FittingOptions options;
    std::vector<double> parameters;
    std::vector<double> knots;
    int degree = 0;
};

// Errors of a curve at its parameters against the points it was fitted to.
struct CurveFitErrors {
    double max_error = 0.0;
    double rms_error = 0.0;
};
CurveFitErrors measure_fit_errors(const BSplineCurve& curve, const std::vector<foundation::Point3D>& points,
                                  const std::vector<double>& parameters);

} // namespace orn::geometry
