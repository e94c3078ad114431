#include "fitting/curve_evaluators.h"

#include "interface/registry.h"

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

ExistingCurveEvaluator::ExistingCurveEvaluator(int handle) : curve(getCurveFromHandle(handle))
{
    if (!curve) {
        throw std::invalid_argument("ExistingCurveEvaluator: invalid curve handle " + std::to_string(handle));
    }
}

std::shared_ptr<const Curve> ExistingCurveEvaluator::getCurveFromHandle(int handle)
{
    return orn_internal::getCurveShared<Curve>(handle);
}

std::pair<double, double> ExistingCurveEvaluator::getParameterRange() const
{
    const auto interval = curve->getParameterInterval();
    return {interval.start, interval.end};
}

std::shared_ptr<DiscontinuityInfo> ExistingCurveEvaluator::getDiscontinuityInfo()
{
    if (!discontinuityInfo) {
        discontinuityInfo = std::make_shared<DiscontinuityInfo>();
        const std::string type = curve->getTypeIdentifier();
        const auto* spline = dynamic_cast<const SplineCurve*>(curve.get());
        if (spline != nullptr && (type == "BSplineCurve" || type == "NurbsCurve")) {
            extractKnotMultiplicities(spline->getKnotVector(), spline->getDegree(), *discontinuityInfo);
        }
    }
    return discontinuityInfo;
}

bool ExistingCurveEvaluator::evaluate(double t, Point3D& position, Vector3D* derivatives, int order,
                                      EvaluateCurveSide /*side*/) const
{
    position = curve->evaluate(t);
    if (derivatives != nullptr && order > 0) {
        const CurveEvaluation e = curve->evaluateDerivatives(t, std::min(order, 3));
        if (e.valid) {
            for (int k = 0; k < order && k < 3; ++k) {
                derivatives[k] = e.derivatives[static_cast<std::size_t>(k)];
            }
        }
    }
    return true;
}

IsoEvaluator::IsoEvaluator(const FitSurfaceInterface* surface_, double isoParameter_, bool isoInV_)
    : surface(surface_), isoParameter(isoParameter_), isoInV(isoInV_)
{
    if (surface == nullptr) {
        throw std::invalid_argument("Surface cannot be null");
    }
    const ParameterBox box = surface->getParameterRange();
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
    if (!(u >= box.u_min() && u <= box.u_max() && v >= box.v_min() && v <= box.v_max())) {
        return false;
    }
    const int curveOrders = derivatives != nullptr && order > 0 ? std::min(2, order) : 0;
    // Surface elements: 0 ∂S/∂u, 1 ∂S/∂v, 2 ∂²S/∂u², 3 ∂²S/∂v².
    Vector3D local[6];
    const int first = isoInV ? 0 : 1;
    const int needed = curveOrders == 0 ? 0 : (curveOrders == 1 ? first + 1 : first + 3);
    if (!surface->evaluate(u, v, position, curveOrders == 0 ? nullptr : local, needed, EvaluateSurfaceQuadrant::ANY)) {
        return false;
    }
    if (curveOrders > 0) {
        derivatives[0] = local[first];
        if (curveOrders == 2) {
            derivatives[1] = local[first + 2];
        }
        for (int k = curveOrders; k < order; ++k) {
            derivatives[k] = Vector3D();
        }
    }
    return true;
}

} // namespace orn::geometry
