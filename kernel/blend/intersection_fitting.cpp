// Traced branches fitted by cubic B-splines and checked against the branch between their traced
// points, where a fit through the points alone can stray arbitrarily far.

#include "blend/intersection_solver.h"
#include "blend/surface_intersection.h"
#include "curves/curve_fitting.h"

#include <algorithm>
#include <limits>

namespace orn::geometry::blend {

using detail::Parameters;
using foundation::Point3D;

namespace {

// Rounds of checking and refining before a branch counts as not fittable; each round halves the
// traced intervals where the fit strayed.
constexpr int kFitRounds = 12;
// Consecutive points closer than this count once, as in the fit itself.
constexpr double kRepeatDistance = 1e-12;

Parameters parametersOf(const IntersectionPoint& p)
{
    return Parameters(p.u1, p.v1, p.u2, p.v2);
}

std::vector<IntersectionPoint> withoutRepeats(const std::vector<IntersectionPoint>& points)
{
    std::vector<IntersectionPoint> kept;
    for (const auto& p : points) {
        if (kept.empty() || p.point.distanceTo(kept.back().point) > kRepeatDistance)
            kept.push_back(p);
    }
    return kept;
}

// The parameters of the fitted curve at the points: their chord lengths spread over its interval.
std::vector<double> chordParameters(const std::vector<IntersectionPoint>& points, const BSplineCurve& curve)
{
    std::vector<double> parameters(points.size(), 0.0);
    for (std::size_t k = 1; k < points.size(); ++k)
        parameters[k] = parameters[k - 1] + points[k].point.distanceTo(points[k - 1].point);
    const auto interval = curve.getParameterInterval();
    const double total = parameters.back();
    for (auto& t : parameters)
        t = interval.start + (interval.end - interval.start) * (total > 0.0 ? t / total : 0.0);
    return parameters;
}

std::vector<Parameters> guessesBetween(const Surface& surface1, const Surface& surface2, const IntersectionPoint& a,
                                       const IntersectionPoint& b)
{
    return detail::guessesNearChord(surface1, surface2, parametersOf(a), a.point.asVector(), parametersOf(b),
                                    b.point.asVector(), 0.5);
}

// The branch's own point halfway between two traced neighbours: in the plane bisecting their chord.
std::optional<IntersectionPoint> pointBetween(const Surface& surface1, const Surface& surface2,
                                              const IntersectionPoint& a, const IntersectionPoint& b)
{
    const Eigen::Vector3d middle = 0.5 * (a.point.asVector() + b.point.asVector());
    const Eigen::Vector3d chord = b.point - a.point;
    for (Parameters x : guessesBetween(surface1, surface2, a, b)) {
        if (!detail::solveInPlane(surface1, surface2, x, middle, chord, SurfaceIntersectionGenerator::kPointTolerance))
            continue;
        const Point3D p1 = surface1.evaluate(x[0], x[1]);
        const Point3D p2 = surface2.evaluate(x[2], x[3]);
        const IntersectionPoint between(p1.midpoint(p2), x[0], x[1], x[2], x[3], p1.distanceTo(p2));
        // A point that fell onto another branch nearby is no point of this interval.
        if ((between.point.asVector() - middle).norm() <= chord.norm())
            return between;
    }
    return std::nullopt;
}

// Distance from the fitted curve at t to the branch, measured in the curve's normal plane there
// (so to a point lying on both surfaces); infinite when no such point is found near the guess.
double distanceToBranch(const Surface& surface1, const Surface& surface2, const BSplineCurve& curve, double t,
                        Parameters guess)
{
    const CurveEvaluation e = curve.evaluateDerivatives(t, 1);
    if (!e.valid)
        return std::numeric_limits<double>::infinity();
    if (!detail::solveInPlane(surface1, surface2, guess, e.point.asVector(), e.derivatives[0].asVector(),
                              SurfaceIntersectionGenerator::kPointTolerance))
        return std::numeric_limits<double>::infinity();
    return surface1.evaluate(guess[0], guess[1]).midpoint(surface2.evaluate(guess[2], guess[3])).distanceTo(e.point);
}

} // namespace

std::unique_ptr<BSplineCurve> SurfaceIntersectionGenerator::fitBSplineThroughPoints(
    const std::vector<IntersectionPoint>& points, double tolerance)
{
    if (points.size() < 2 || !(tolerance > 0.0))
        return nullptr;
    std::vector<Point3D> coordinates;
    for (const auto& p : withoutRepeats(points))
        coordinates.push_back(p.point);
    if (coordinates.size() < 2)
        return nullptr;
    const int degree = std::min(3, static_cast<int>(coordinates.size()) - 1);
    return CurveUtils::fitBSplineToPoints(coordinates, degree, tolerance, 0);
}

bool SurfaceIntersectionGenerator::fitBranch(const Surface& surface1, const Surface& surface2,
                                             IntersectionCurve& branch, double tolerance)
{
    std::vector<IntersectionPoint> points = withoutRepeats(branch.points);
    branch.curve.reset();
    for (int round = 0; round < kFitRounds; ++round) {
        // Half the tolerance at the points leaves room for the curve between them.
        auto curve = fitBSplineThroughPoints(points, 0.5 * tolerance);
        if (!curve || !curve->isValid())
            return false;
        const std::vector<double> parameters = chordParameters(points, *curve);
        std::vector<IntersectionPoint> refined;
        refined.reserve(2 * points.size());
        double largest = 0.0;
        bool within = true;
        for (std::size_t k = 0; k < points.size(); ++k) {
            refined.push_back(points[k]);
            largest = std::max(largest, curve->evaluate(parameters[k]).distanceTo(points[k].point));
            if (k + 1 == points.size())
                break;
            const double middle = 0.5 * (parameters[k] + parameters[k + 1]);
            double distance = std::numeric_limits<double>::infinity();
            for (const Parameters& guess : guessesBetween(surface1, surface2, points[k], points[k + 1]))
                distance = std::min(distance, distanceToBranch(surface1, surface2, *curve, middle, guess));
            if (distance <= tolerance) {
                largest = std::max(largest, distance);
                continue;
            }
            within = false;
            const auto between = pointBetween(surface1, surface2, points[k], points[k + 1]);
            if (!between)
                return false;
            refined.push_back(*between);
        }
        if (within) {
            branch.points = std::move(points);
            branch.curve = std::move(curve);
            branch.fit_error = largest;
            return true;
        }
        points = withoutRepeats(refined);
    }
    return false;
}

} // namespace orn::geometry::blend
