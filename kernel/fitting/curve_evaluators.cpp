/*
 * Puts two kinds of curve behind the same questions a fitter asks: parameter range, shape breaks,
 * and position with derivatives at t. One evaluator wraps an existing curve and forwards to it;
 * the other follows a surface along a fixed u or v and picks the matching partial derivatives.
 * Break lists are built on the first request and kept, so later calls hand out the same shared
 * object. For splines, knot breaks are tested against the actual shape on both sides before they
 * are kept.
 */
#include "fitting/curve_evaluators.h"

#include <Eigen/Dense>

#include <algorithm>
#include <stdexcept>

namespace orn::geometry {

using foundation::Point3D;
using foundation::Vector3D;

ExistingCurveEvaluator::ExistingCurveEvaluator(std::shared_ptr<const Curve> curve_) : curve(std::move(curve_))
{
    if (!curve) {
        throw std::invalid_argument("ExistingCurveEvaluator: null curve pointer");
    }
}

std::pair<double, double> ExistingCurveEvaluator::getParameterRange() const
{
    const auto interval = curve->getParameterInterval();
    return {interval.start, interval.end};
}

namespace {

// Check speed before reading the vectors: at speed zero they were never set, and Eigen does not
// zero them.
struct OneSide {
    Eigen::Vector3d tangent;
    Eigen::Vector3d curvature;
    double speed = 0.0;
};

// Unit tangent and curvature vector of the curve just beside t.
OneSide sideOf(const Curve& curve, double t)
{
    const CurveEvaluation e = curve.evaluateDerivatives(t, 2);
    const Eigen::Vector3d first = e.derivatives[0].asVector();
    const Eigen::Vector3d second = e.derivatives[1].asVector();
    OneSide side;
    side.speed = first.norm();
    if (!e.valid || !(side.speed > 0.0))
        return side;
    side.tangent = first / side.speed;
    // Removing the part of C'' along the tangent and dividing by speed squared makes the result
    // independent of the parameterisation. With C' = (2,0,0) and C'' = (3,4,0), the curvature
    // vector is (0,4,0) / 4 = (0,1,0).
    side.curvature = (second - second.dot(side.tangent) * side.tangent) / (side.speed * side.speed);
    return side;
}

// The kind of break the curve's shape has at the knot t: 0 where the tangent turns, 1 where the
// curvature jumps, -1 where the knot is only one of the parameterisation (a rational circle's
// double knots, say).
int shapeBreakKind(const Curve& curve, double t, double rangeLength)
{
    const double step = 1e-8 * rangeLength;
    const OneSide before = sideOf(curve, t - step);
    const OneSide after = sideOf(curve, t + step);
    // Without a speed there is no tangent to compare, so the knot counts as a turn.
    if (!(before.speed > 0.0) || !(after.speed > 0.0))
        return 0;
    // The cross product of unit tangents is the sine of the turning angle. It also vanishes for a
    // full reversal, so the dot product is needed to catch a cusp.
    if (before.tangent.cross(after.tangent).norm() > 1e-6 || before.tangent.dot(after.tangent) < 0.0)
        return 0;
    const double bending = std::max(before.curvature.norm(), after.curvature.norm());
    const double lengthScale = std::max(before.speed, after.speed) * rangeLength;
    // The relative part follows the size of the curvature; the second part keeps a floor for
    // nearly straight curves and scales as 1/length, like curvature itself. With bending 0.5 and
    // lengthScale 10, the limit is 5e-6 + 1e-10.
    const double allowed = 1e-5 * bending + 1e-9 / lengthScale;
    return (before.curvature - after.curvature).norm() > allowed ? 1 : -1;
}

} // namespace

std::shared_ptr<DiscontinuityInfo> ExistingCurveEvaluator::getDiscontinuityInfo()
{
    if (!discontinuityInfo) {
        discontinuityInfo = std::make_shared<DiscontinuityInfo>();
        const std::string type = curve->getTypeIdentifier();
        const auto* spline = dynamic_cast<const SplineCurve*>(curve.get());
        if (spline != nullptr && (type == "BSplineCurve" || type == "NurbsCurve")) {
            DiscontinuityInfo knotBreaks;
            extractKnotMultiplicities(spline->getKnotVector(), spline->getDegree(), knotBreaks);
            const auto [start, end] = getParameterRange();
            for (const auto& [t, kind] : knotBreaks.getAllDiscontinuities()) {
                const int shapeKind = shapeBreakKind(*curve, t, end - start);
                // A kind of -1 drops the knot. Otherwise the larger number wins: knot kind 0 with
                // shape kind 1 is stored as 1.
                if (shapeKind >= 0)
                    discontinuityInfo->addDiscontinuity(t, std::max(kind, shapeKind));
            }
        }
    }
    return discontinuityInfo;
}

std::vector<double> ExistingCurveEvaluator::getPieceJoints() const
{
    const auto* spline = dynamic_cast<const SplineCurve*>(curve.get());
    const std::string type = curve->getTypeIdentifier();
    if (spline == nullptr || (type != "BSplineCurve" && type != "NurbsCurve"))
        return {};
    const auto [start, end] = getParameterRange();
    // No shape test is made here, so a knot that getDiscontinuityInfo drops as smooth can still be
    // a joint.
    return interiorKnotValues(spline->getKnotVector(), start, end);
}

bool ExistingCurveEvaluator::evaluate(double t, Point3D& position, Vector3D* derivatives, int order,
                                      EvaluateCurveSide /*side*/) const
{
    position = curve->evaluate(t);
    if (derivatives != nullptr && order > 0) {
        const CurveEvaluation e = curve->evaluateDerivatives(t, std::min(order, 3));
        if (e.valid) {
            // Index 0 holds the first derivative, since the position has its own argument.
            for (int k = 0; k < order && k < 3; ++k) {
                derivatives[k] = e.derivatives[static_cast<std::size_t>(k)];
            }
        }
    }
    return true;
}

// The surface is held by plain pointer and not owned, so it must outlive this evaluator. With
// isoInV true, v stays fixed and t runs along u.
IsoEvaluator::IsoEvaluator(const FitSurfaceInterface* surface_, double isoParameter_, bool isoInV_)
    : surface(surface_), isoParameter(isoParameter_), isoInV(isoInV_)
{
    if (surface == nullptr) {
        throw std::invalid_argument("Surface cannot be null");
    }
    const ParameterBox box = surface->getParameterRange();
    // Writing the test as a negated "inside" also rejects NaN.
    if (isoInV && !(isoParameter >= box.v_min() && isoParameter <= box.v_max())) {
        throw std::out_of_range("V iso-parameter outside surface domain");
    }
    if (!isoInV && !(isoParameter >= box.u_min() && isoParameter <= box.u_max())) {
        throw std::out_of_range("U iso-parameter outside surface domain");
    }
}

std::pair<double, double> IsoEvaluator::getParameterRange() const
{
    const ParameterBox box = surface->getParameterRange();
    return isoInV ? std::pair{box.u_min(), box.u_max()} : std::pair{box.v_min(), box.v_max()};
}

std::shared_ptr<DiscontinuityInfo> IsoEvaluator::getDiscontinuityInfo()
{
    if (!discontinuityInfo) {
        discontinuityInfo = std::make_shared<DiscontinuityInfo>();
        // Breaks are taken from the direction that t runs in, not from the fixed one.
        discontinuityInfo->merge(isoInV ? surface->getDiscontinuityInfoU() : surface->getDiscontinuityInfoV());
        const bool collapsedOrClosed = isoInV ? surface->isSingularU(isoParameter) || surface->isClosedU()
                                              : surface->isSingularV(isoParameter) || surface->isClosedV();
        if (collapsedOrClosed) {
            const auto [start, end] = getParameterRange();
            discontinuityInfo->addDiscontinuity(start, 0);
            discontinuityInfo->addDiscontinuity(end, 0);
        }
    }
    return discontinuityInfo;
}

bool IsoEvaluator::evaluate(double t, Point3D& position, Vector3D* derivatives, int order,
                            EvaluateCurveSide /*side*/) const
{
    const double u = isoInV ? t : isoParameter;
    const double v = isoInV ? isoParameter : t;
    const ParameterBox box = surface->getParameterRange();
    // A t outside the range is refused rather than clamped, and position is left untouched.
    if (!(u >= box.u_min() && u <= box.u_max() && v >= box.v_min() && v <= box.v_max())) {
        return false;
    }
    const int curveOrders = derivatives != nullptr && order > 0 ? std::min(2, order) : 0;
    // Surface elements: 0 ∂S/∂u, 1 ∂S/∂v, 2 ∂²S/∂u², 3 ∂²S/∂v².
    Vector3D local[6];
    const int first = isoInV ? 0 : 1;
    // The count must cover the elements up to the highest one used, including unused ones between.
    // Fixed v needs 1 for first order and 3 for second (elements 0 and 2); fixed u needs 2 and 4
    // (elements 1 and 3).
    const int needed = curveOrders == 0 ? 0 : (curveOrders == 1 ? first + 1 : first + 3);
    if (!surface->evaluate(u, v, position, curveOrders == 0 ? nullptr : local, needed, EvaluateSurfaceQuadrant::ANY)) {
        return false;
    }
    if (curveOrders > 0) {
        derivatives[0] = local[first];
        if (curveOrders == 2) {
            derivatives[1] = local[first + 2];
        }
        // Orders above two are not computed but set to zero: order 4 clears derivatives[2] and
        // derivatives[3].
        for (int k = curveOrders; k < order; ++k) {
            derivatives[k] = Vector3D();
        }
    }
    return true;
}

} // namespace orn::geometry
