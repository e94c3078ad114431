#include "fitting/hermite_end_modification.h"

#include "fitting/fitting_trace.h"
#include "foundation/spline_core.h"

#include <stdexcept>

namespace orn::geometry {

namespace spline = foundation::spline;
using foundation::Point3D;
using foundation::Vector3D;

namespace {

// More control points by inserting knots evenly over the domain (the shape is unchanged).
BSplineCurve withControlPoints(const BSplineCurve& curve, int needed)
{
    const int count = curve.getControlPointCount();
    if (count >= needed) {
        return curve;
    }
    spline::HCurve h = curve.toHomogeneous();
    const double a = h.knots.front();
    const double b = h.knots.back();
    const int k = needed - count;
    for (int i = 0; i < k; ++i) {
        h = spline::insertKnot(h, a + (b - a) * (i + 1) / (k + 1), 1);
    }
    std::vector<Point3D> points;
    std::vector<double> weights;
    spline::fromHomogeneous(h.points, points, weights);
    if (static_cast<int>(points.size()) < needed) {
        throw std::runtime_error("Knot insertion could not add the control points the end conditions need");
    }
    return BSplineCurve(points, h.knots, h.degree);
}

// P1 (and P2 for G2) of a clamped start from the end-derivative formulas with the curve's own
// first knot spans: C'(a) = p (P1 - P0) / d1 and C''(a) = p (p - 1) / d1 ((P2 - P1) / d2 -
// (P1 - P0) / d1), with d1 = u[p+1] - a and d2 = u[p+2] - a.
void placeStartControlPoints(std::vector<Point3D>& P, const std::vector<double>& knots, int p, int continuity,
                             const Eigen::Vector3d& tangent, const Eigen::Vector3d& secondDerivative)
{
    const auto knot = [&](int i) { return knots[static_cast<std::size_t>(i)]; };
    const double d1 = knot(p + 1) - knot(p);
    P[1] = Point3D(P[0].asVector() + tangent * d1 / p);
    if (continuity == 2) {
        const double d2 = knot(p + 2) - knot(p);
        P[2] = Point3D(P[1].asVector() + d2 * (secondDerivative * d1 / (p * (p - 1)) + tangent / p));
    }
}

Vector3D sized(const Vector3D& v, double length)
{
    const double norm = v.asVector().norm();
    return norm < 1e-10 ? v : Vector3D(v.asVector() / norm * length);
}

} // namespace

std::unique_ptr<BSplineCurve> modifyCurveEnds(const BSplineCurve& curve, const HermiteEndConditions& c)
{
    if (c.continuity != 1 && c.continuity != 2) {
        throw std::invalid_argument("Invalid continuity level: " + std::to_string(c.continuity));
    }
    const bool start = c.end == HermiteEnd::START_ONLY || c.end == HermiteEnd::BOTH_ENDS;
    const bool finish = c.end == HermiteEnd::END_ONLY || c.end == HermiteEnd::BOTH_ENDS;
    const int minimumDegree = c.continuity == 1 ? 2 : 3;
    // Each end moves `continuity` control points beside its own; the other end's stay untouched.
    const int minimumPoints = start && finish ? 2 * (c.continuity + 1) : c.continuity + 2;

    BSplineCurve work = withControlPoints(curve, minimumPoints);
    if (work.getDegree() < minimumDegree) {
        std::unique_ptr<SplineCurve> raised = work.elevateDegree(minimumDegree - work.getDegree());
        auto* bspline = dynamic_cast<BSplineCurve*>(raised.get());
        if (bspline == nullptr) {
            throw std::runtime_error("Degree elevation failed");
        }
        work = *bspline;
    }

    std::vector<Point3D> P = work.getControlPoints();
    const int n = static_cast<int>(P.size());
    const int p = work.getDegree();
    const double chord = n < 2 ? 1.0 : P.front().distanceTo(P.back());
    Vector3D t0 = c.start_tangent;
    Vector3D k0 = c.start_curvature;
    Vector3D t1 = c.end_tangent;
    Vector3D k1 = c.end_curvature;
    if (c.scale >= 0.0) {
        const double tangentLength = chord * c.scale;
        t0 = sized(t0, tangentLength);
        t1 = sized(t1, tangentLength);
        k0 = sized(k0, 0.1 * tangentLength);
        k1 = sized(k1, 0.1 * tangentLength);
    }
    trace("   🎯 Applying Hermite constraints (degree=", p, ", CPs=", n, ")");
    const std::vector<double>& knots = work.getKnotVector();
    if (start) {
        placeStartControlPoints(P, knots, p, c.continuity, t0.asVector(), k0.asVector());
    }
    if (finish) {
        // The end is the start of the reversed curve, whose tangent points the other way.
        std::vector<Point3D> reversed(P.rbegin(), P.rend());
        std::vector<double> mirrored;
        for (auto k = knots.rbegin(); k != knots.rend(); ++k) {
            mirrored.push_back(knots.front() + knots.back() - *k);
        }
        placeStartControlPoints(reversed, mirrored, p, c.continuity, -t1.asVector(), k1.asVector());
        P.assign(reversed.rbegin(), reversed.rend());
    }
    return std::make_unique<BSplineCurve>(P, work.getKnotVector(), p);
}

} // namespace orn::geometry
