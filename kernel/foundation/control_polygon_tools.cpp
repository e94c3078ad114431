/*
 * Splits Bézier polygons and thins sampled points into control polygons. Splitting borrows the
 * general spline code: the polygon becomes a single-span curve in homogeneous form, is cut there,
 * and both halves are projected back to plain points. Thinning works on indices alone and reports
 * its progress through the debug switch, while its failure message goes to standard error
 * regardless.
 */
#include "foundation/control_polygon_tools.h"

#include "foundation/debug_output.h"
#include "foundation/spline_core.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace orn_internal {

namespace spline = orn::foundation::spline;
using orn::foundation::Point3D;

namespace {

// With degree one less than the point count the clamped knots have no interior values, which makes
// the spline a Bézier curve: 4 points give degree 3 and knots 0, 0, 0, 0, 1, 1, 1, 1.
spline::HCurve bezierCurve(const std::vector<Point3D>& points)
{
    spline::HCurve curve;
    curve.degree = static_cast<int>(points.size()) - 1;
    curve.knots = spline::clampedUniformKnots(curve.degree, static_cast<int>(points.size()));
    curve.points = spline::toHomogeneous(points, {});
    return curve;
}

std::vector<Point3D> projected(const spline::HCurve& curve)
{
    std::vector<Point3D> points;
    std::vector<double> weights;
    spline::fromHomogeneous(curve.points, points, weights);
    return points;
}

} // namespace

void deCasteljauSplit(const std::vector<Point3D>& points, double t, std::vector<Point3D>& left,
                      std::vector<Point3D>& right)
{
    // Written as a negated range test because comparisons with NaN are false, so NaN is rejected
    // too.
    if (!(t >= 0.0 && t <= 1.0))
        throw std::invalid_argument("Bezier split parameter must lie in [0, 1]");
    // The outputs are emptied before points is read, so neither may be the same vector as points.
    left.clear();
    right.clear();
    if (points.empty())
        return;
    const std::size_t n = points.size();
    if (n == 1 || t == 0.0 || t == 1.0) {
        // A split at an end leaves one half collapsed onto that end point.
        const Point3D& end = t == 1.0 ? points.back() : points.front();
        left = t == 1.0 ? points : std::vector<Point3D>(n, end);
        right = t == 1.0 ? std::vector<Point3D>(n, end) : points;
        return;
    }
    // At least two points remain here, so n - 1 cannot wrap. Splits at t = 0 or 1 have already
    // returned and are not bound by the degree limit.
    if (n - 1 > static_cast<std::size_t>(spline::kMaxDegree))
        throw std::invalid_argument("Bezier polygon has too many points");
    spline::HCurve first;
    spline::HCurve second;
    spline::splitCurve(bezierCurve(points), t, first, second);
    left = projected(first);
    right = projected(second);
}

std::vector<double> generateClampedKnotVector(int n, int p) { return spline::clampedUniformKnots(p, n); }

std::vector<Point3D> samplePointsToControlPoints(const std::vector<Point3D>& samples)
{
    const int count = static_cast<int>(samples.size());
    orn::foundation::debugPrintf("🔧 Native: Converting %d sample points to control points\n", count);
    std::vector<Point3D> result;
    if (count < 7) {
        result = samples;
        orn::foundation::debugPrintf("🔧 Native: Short curve - using all %d points as control points\n", count);
    } else {
        // For 20 samples the step is 3: indices 0, 3, ..., 18 are taken, then 19 is appended,
        // giving 8 points.
        const int step = std::max(1, count / 6);
        for (int index = 0; index < count; index += step)
            result.push_back(samples[index]);
        const Point3D& last = samples.back();
        const Point3D& taken = result.back();
        // Compares coordinates rather than indices, so a last sample that was already taken, or
        // that coincides with the last one taken, is not doubled.
        if (taken.x() != last.x() || taken.y() != last.y() || taken.z() != last.z())
            result.push_back(last);
        orn::foundation::debugPrintf("🔧 Native: Long curve - sampled %d control points (step=%d)\n",
                                     static_cast<int>(result.size()), step);
    }
    if (result.size() < 2) {
        std::fprintf(stderr, "❌ Native: Insufficient control points generated: %d\n", static_cast<int>(result.size()));
        return {};
    }
    return result;
}

} // namespace orn_internal
