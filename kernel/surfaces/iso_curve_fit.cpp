#include "surfaces/iso_curve_fit.h"

#include "curves/bspline_curve.h"

#include <algorithm>
#include <vector>

namespace orn::geometry {

namespace spline = foundation::spline;
using foundation::Point3D;

namespace {

constexpr int kFirstSamples = 17;
// Cubic interpolation gains about 16 times per halving: past this many points the path is not
// smooth enough (or rounding stops the gain) and more points would not help.
constexpr int kMostSamples = 4097;
constexpr int kChecksBetweenSamples = 8;

} // namespace

HeldCurveFit fitPathToTolerance(const std::function<Point3D(double)>& path, double t0, double t1, double tolerance)
{
    HeldCurveFit fit;
    for (int count = kFirstSamples; count <= kMostSamples; count = 2 * count - 1) {
        std::vector<double> parameters(static_cast<std::size_t>(count));
        std::vector<Point3D> points(parameters.size());
        for (int k = 0; k < count; ++k) {
            parameters[k] = k == count - 1 ? 1.0 : static_cast<double>(k) / (count - 1);
            points[k] = path(t0 + parameters[k] * (t1 - t0));
        }
        auto curve = std::make_unique<BSplineCurve>(BSplineCurve::interpolateAt(points, parameters, 3));
        double deviation = 0.0;
        for (int k = 0; k + 1 < count; ++k)
            for (int c = 1; c < kChecksBetweenSamples; ++c) {
                const double s = parameters[k] + (parameters[k + 1] - parameters[k]) * c / kChecksBetweenSamples;
                deviation = std::max(deviation, curve->evaluate(s).distanceTo(path(t0 + s * (t1 - t0))));
            }
        fit.deviation = deviation;
        fit.samples = count;
        if (deviation <= tolerance) {
            fit.curve = std::move(curve);
            return fit;
        }
    }
    return fit;
}

} // namespace orn::geometry
