#pragma once

// Global interpolation of an ordered point list by a B-spline curve (one control point per point).

#include "curves/bspline_curve.h"
#include "fitting/bspline_fitting_engine.h"
#include "fitting/geometric_core.h"
#include "fitting/geometric_engine.h"

#include <memory>
#include <string>
#include <vector>

namespace orn::geometry {

class BSplineInterpolationEngine : public GeometricEngine<std::unique_ptr<BSplineCurve>> {
public:
    struct InterpolationOptions {
        int degree = 3; // below 1: 3 from four points on, else min(2, n - 1)
        std::vector<double> knot_vector; // only checked; the knots are averaged from the parameters
        ParameterizationMethod parameterization = CHORD_LENGTH;
        bool validate_result = true;
        double tolerance = 1e-6;
        bool check_tolerance = true;
    };

    using InterpolationResult = BSplineFittingEngine::FittingResult;

    explicit BSplineInterpolationEngine(const std::vector<foundation::Point3D>& points);
    BSplineInterpolationEngine(const std::vector<foundation::Point3D>& points, const InterpolationOptions& options);

    void set_options(const InterpolationOptions& options) { this->options = options; }

    // The interpolating curve; empty when the run failed.
    std::unique_ptr<BSplineCurve> create_geometry() override;
    bool validate_inputs() const override;
    std::string get_error_message() const override { return error_message; }

    InterpolationResult interpolate_with_detailed_info();

    static std::unique_ptr<BSplineCurve> interpolate_points(const std::vector<foundation::Point3D>& points,
                                                            int degree);
    static InterpolationResult interpolate_points_detailed(const std::vector<foundation::Point3D>& points,
                                                           const InterpolationOptions& options);
    static InterpolationResult interpolate_points_detailed(const std::vector<foundation::Point3D>& points);

private:
    // measured: the result's errors are measured at the points (the curve alone needs no such
    // figures).
    InterpolationResult interpolate(bool measured);

    std::vector<foundation::Point3D> points;
    InterpolationOptions options;
    std::vector<double> parameters;
    std::vector<double> knots;
    int degree = 0;
};

} // namespace orn::geometry
