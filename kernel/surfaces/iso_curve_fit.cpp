#include "surfaces/iso_curve_fit.h"

#include "curves/bspline_curve.h"

#include <algorithm>
#include <limits>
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

namespace {

struct PieceFit {
    std::unique_ptr<BSplineCurve> curve;
    double deviation = 0.0;
    int samples = 0;
};

// The closest cubic through ever more points of the path over [a, b], at the piece's own
// parameter [0, 1]: the first within aim, or the closest one tried.
PieceFit fitPiece(const std::function<Point3D(double)>& path, double a, double b, double aim)
{
    PieceFit closest;
    closest.deviation = std::numeric_limits<double>::infinity();
    for (int count = kFirstSamples; count <= kMostSamples; count = 2 * count - 1) {
        std::vector<double> parameters(static_cast<std::size_t>(count));
        std::vector<Point3D> points(parameters.size());
        for (int k = 0; k < count; ++k) {
            parameters[k] = k == count - 1 ? 1.0 : static_cast<double>(k) / (count - 1);
            points[k] = path(a + parameters[k] * (b - a));
        }
        auto curve = std::make_unique<BSplineCurve>(BSplineCurve::interpolateAt(points, parameters, 3));
        double deviation = 0.0;
        for (int k = 0; k + 1 < count; ++k)
            for (int c = 1; c < kChecksBetweenSamples; ++c) {
                const double s = parameters[k] + (parameters[k + 1] - parameters[k]) * c / kChecksBetweenSamples;
                deviation = std::max(deviation, curve->evaluate(s).distanceTo(path(a + s * (b - a))));
            }
        if (!(deviation < closest.deviation))
            continue;
        closest.deviation = deviation;
        closest.samples = count;
        closest.curve = std::move(curve);
        if (deviation <= aim)
            break;
    }
    return closest;
}

} // namespace

HeldCurveFit fitPathToTolerance(const std::function<Point3D(double)>& path, double t0, double t1,
                                const std::vector<double>& breaks, double aim, double acceptable)
{
    std::vector<double> ends = {t0};
    for (double t : breaks)
        if (t > ends.back() && t < t1)
            ends.push_back(t);
    ends.push_back(t1);
    // The pieces meet with full multiplicity knots, at the fraction of the whole their break lies at.
    HeldCurveFit whole;
    std::vector<Point3D> controls;
    std::vector<double> knots;
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
        const PieceFit piece = fitPiece(path, ends[k], ends[k + 1], aim);
        if (!piece.curve)
            return {nullptr, piece.deviation, piece.samples};
        whole.deviation = std::max(whole.deviation, piece.deviation);
        whole.samples += piece.samples;
        const double s0 = (ends[k] - t0) / (t1 - t0);
        const double s1 = k + 2 == ends.size() ? 1.0 : (ends[k + 1] - t0) / (t1 - t0);
        const std::vector<Point3D> points = piece.curve->getControlPoints();
        const std::vector<double> own = piece.curve->getKnotVector();
        controls.insert(controls.end(), points.begin() + (k == 0 ? 0 : 1), points.end());
        if (!knots.empty())
            knots.pop_back();
        for (std::size_t j = k == 0 ? 0 : 4; j < own.size(); ++j)
            knots.push_back(s0 + own[j] * (s1 - s0));
    }
    if (whole.deviation <= acceptable)
        whole.curve = std::make_unique<BSplineCurve>(controls, knots, 3);
    return whole;
}

} // namespace orn::geometry
