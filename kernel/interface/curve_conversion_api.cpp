// The B-spline form of any stored curve, curves on surfaces included, measured against the curve.

#include "curves/bspline_curve.h"
#include "curves/curve.h"
#include "fitting/curve_evaluators.h"
#include "interface/registry.h"
#include "interface/tolvane.h"
#include "reconstruction/curve_refit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

constexpr int kDeviationSamples = 1025;

// The largest distance between the curve and its form at matching parameters, both intervals
// mapped onto each other linearly.
double measuredDeviation(const orn::geometry::Curve& curve, const orn::geometry::Curve& form)
{
    const auto c = curve.getParameterInterval();
    const auto f = form.getParameterInterval();
    double deviation = 0.0;
    for (int k = 0; k < kDeviationSamples; ++k) {
        const double s = static_cast<double>(k) / (kDeviationSamples - 1);
        const double gap = curve.evaluate(c.start + s * c.length()).distanceTo(form.evaluate(f.start + s * f.length()));
        if (!std::isfinite(gap))
            return gap;
        deviation = std::max(deviation, gap);
    }
    return deviation;
}

// The degrees tried in turn, each refit adding knots until it keeps within half the tolerance
// (tangents within a tenth of a radian) or reaches its largest count.
constexpr int kDegrees[] = {3, 5};
constexpr int kRefitPasses = 200;

// A refit of the curve as the refinement left it, met or not, and its deviation measured.
struct Refit {
    std::optional<orn::geometry::BSplineCurve> form;
    double measured = std::numeric_limits<double>::infinity();
    std::string shortfall;
};

Refit refit(const std::shared_ptr<const orn::geometry::Curve>& curve, int degree, double tolerance)
{
    orn::geometry::ExistingCurveEvaluator evaluator(curve);
    orn::geometry::CurveRefit fit(degree, {0.5 * tolerance, 0.1},
                                  std::make_shared<orn::geometry::ConcreteFitCurve>(evaluator),
                                  evaluator.getParameterRange(), nullptr);
    fit.initialize();
    fit.iterate(kRefitPasses);
    Refit result;
    result.shortfall = fit.getShortfall();
    if (fit.getControlPoints().size() > static_cast<std::size_t>(degree)) {
        result.form.emplace(fit.getControlPoints(), fit.getKnotVector(), degree);
        result.measured = measuredDeviation(*curve, *result.form);
    }
    return result;
}

} // namespace

TOLVANE_API int approximate_curve_as_bspline(int handle, double tolerance, double* deviation)
{
    return runGuarded("approximate_curve_as_bspline", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (deviation == nullptr || !(tolerance > 0.0) || !std::isfinite(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "The tolerance must be a positive number and the deviation needs somewhere to go");
        const orn::geometry::Curve* curve = orn_internal::getCurveAs<orn::geometry::Curve>(handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid curve handle");
        // A cubic first, a quintic where no cubic keeps within the tolerance; each measured
        // independently of the refit's own figures.
        const auto shared = orn_internal::getCurveShared<orn::geometry::Curve>(handle);
        Refit closest;
        int closest_degree = 0;
        for (const int degree : kDegrees) {
            Refit fit = refit(shared, degree, tolerance);
            if (fit.measured <= tolerance) {
                const auto& points = fit.form->getControlPoints();
                std::vector<double> flat;
                for (const auto& point : points)
                    flat.insert(flat.end(), {point.x(), point.y(), point.z()});
                const auto& knots = fit.form->getKnotVector();
                const int form = create_curve_bspline(flat.data(), static_cast<int>(points.size()), knots.data(),
                                                      static_cast<int>(knots.size()), degree);
                if (form > 0)
                    *deviation = fit.measured;
                return form;
            }
            if (closest_degree == 0 || fit.measured < closest.measured) {
                closest = std::move(fit);
                closest_degree = degree;
            }
        }
        std::ostringstream text;
        text << "The curve has no B-spline form within the tolerance " << tolerance << ": the closest, of degree "
             << closest_degree;
        if (closest.form)
            text << " with " << closest.form->getControlPoints().size() << " control points, deviates from it by "
                 << closest.measured;
        else
            text << ", was refused: " << closest.shortfall;
        return fail(TOLVANE_CONVERSION_NO_FORM, text.str());
    });
}
