/*
 * Gives the refits one way to sample kernel surfaces and to ask where they break, repeat or
 * collapse. The shared base works through source(), the surface held by the concrete evaluator,
 * and caches the breaks it finds there. Sampling runs through evaluateThrough(), whose strict flag
 * separates the evaluator for existing surfaces, which reports invalid derivatives as a failure,
 * from the analytic and B-spline ones, which still deliver the point.
 */
#include "fitting/surface_evaluators.h"

#include "surfaces/cylinder_surface.h"
#include "surfaces/parametric_surface.h"
#include "surfaces/sphere_surface.h"

#include <cmath>
#include <stdexcept>

namespace orn::geometry {

using foundation::Point3D;
using foundation::Vector3D;

namespace {

ParameterBox boxOf(const Surface& surface)
{
    const ParameterDomain d = surface.getParameterDomain();
    return {d.uMin, d.uMax, d.vMin, d.vMax};
}

// The iso curve along u at a pole of a sphere (v at either end of its range) is a point.
bool sphereSingularAt(const Surface& surface, double parameter, double tolerance)
{
    if (dynamic_cast<const SphereSurface*>(&surface) == nullptr) {
        return false;
    }
    const ParameterBox box = boxOf(surface);
    // With v ending at 2 and a tolerance of 1e-4, the parameter 1.99995 counts as the pole and
    // 1.999 does not.
    return std::abs(parameter - box.v_min()) < tolerance || std::abs(parameter - box.v_max()) < tolerance;
}

// Decided by the concrete type alone; the parameter range is not consulted.
bool periodicAnalytic(const Surface& surface)
{
    return dynamic_cast<const SphereSurface*>(&surface) != nullptr ||
           dynamic_cast<const CylinderSurface*>(&surface) != nullptr;
}

// Copies the derivatives of a valid evaluation into the caller's array as far as `order` reaches.
void copyDerivatives(const SurfaceEvaluation& e, Vector3D* derivatives, int order)
{
    // Here order counts array elements, not the degree of differentiation: order 3 writes du, dv
    // and duu. The caller's array must have room for that many.
    const Vector3D values[5] = {e.du, e.dv, e.duu, e.dvv, e.duv};
    for (int k = 0; k < order && k < 5; ++k) {
        derivatives[k] = values[k];
    }
}

// Point and derivatives through the surface's own evaluation. With `strict` the surface's
// evaluation record decides: one that is not valid fails, and the elements beyond the five are
// zeroed. Otherwise the point always comes back and the array is left as it was when the
// derivatives cannot be had.
bool evaluateThrough(const Surface& surface, double u, double v, Point3D& position, Vector3D* derivatives, int order,
                     bool strict)
{
    // A null array or an order of 0 or less asks for the point only.
    const bool wanted = derivatives != nullptr && order > 0;
    if (strict) {
        const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, wanted ? order : 0);
        if (!e.valid) {
            // Returns before anything is written, so the caller's position and array keep their
            // old contents.
            return false;
        }
        position = e.point;
        if (wanted) {
            copyDerivatives(e, derivatives, order);
            // With order 7 the elements 5 and 6 become zero vectors, so the caller never reads
            // stale values there.
            for (int k = 5; k < order; ++k) {
                derivatives[k] = Vector3D();
            }
        }
        return true;
    }
    position = surface.evaluate(u, v);
    if (wanted) {
        // The five values that can be copied reach no further than second derivatives, so 2 is
        // enough however long the array is. An invalid record is not reported: the result is still
        // true.
        const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, std::min(order, 2));
        if (e.valid) {
            copyDerivatives(e, derivatives, order);
        }
    }
    return true;
}

} // namespace

// ---- Shared -------------------------------------------------------------------------------------

ParameterBox SurfaceSourceEvaluator::getParameterRange() const { return boxOf(source()); }

void SurfaceSourceEvaluator::extract() const
{
    // Both directions are filled in one go under a single flag, whichever getter asks first. The
    // flag is set last, so an exception on the way leaves the lists to be cleared and built again
    // at the next request.
    discontinuityInfoU.clear();
    discontinuityInfoV.clear();
    if (const auto* spline = dynamic_cast<const SplineSurface*>(&source())) {
        extractKnotMultiplicities(spline->getUKnotVector(), spline->getUDegree(), discontinuityInfoU);
        extractKnotMultiplicities(spline->getVKnotVector(), spline->getVDegree(), discontinuityInfoV);
    } else if (dynamic_cast<const SphereSurface*>(&source()) != nullptr) {
        // The poles lie at the two ends of v, so a sphere gets no breaks in u. A surface that is
        // neither a spline nor a sphere leaves both lists empty.
        const ParameterBox box = getParameterRange();
        discontinuityInfoV.addDiscontinuity(box.v_min(), 0);
        discontinuityInfoV.addDiscontinuity(box.v_max(), 0);
    }
    discontinuitiesExtracted = true;
}

const DiscontinuityInfo& SurfaceSourceEvaluator::getDiscontinuityInfoU() const
{
    if (!discontinuitiesExtracted) {
        extract();
    }
    // The reference points to a member that is not rebuilt once extracted, so it stays usable as
    // long as the evaluator lives.
    return discontinuityInfoU;
}

const DiscontinuityInfo& SurfaceSourceEvaluator::getDiscontinuityInfoV() const
{
    if (!discontinuitiesExtracted) {
        extract();
    }
    return discontinuityInfoV;
}

std::vector<double> SurfaceSourceEvaluator::getPieceJointsU() const
{
    const auto* spline = dynamic_cast<const SplineSurface*>(&source());
    const ParameterBox box = getParameterRange();
    return spline != nullptr ? interiorKnotValues(spline->getUKnotVector(), box.u_min(), box.u_max()) : std::vector<double>();
}

std::vector<double> SurfaceSourceEvaluator::getPieceJointsV() const
{
    const auto* spline = dynamic_cast<const SplineSurface*>(&source());
    const ParameterBox box = getParameterRange();
    return spline != nullptr ? interiorKnotValues(spline->getVKnotVector(), box.v_min(), box.v_max()) : std::vector<double>();
}

// ---- Existing surfaces -----------------------------------------------------------------------

ExistingSurfaceEvaluator::ExistingSurfaceEvaluator(std::shared_ptr<const Surface> surface_) : surface(std::move(surface_))
{
    // The other methods dereference surface without a check, so null has to be stopped here.
    if (!surface) {
        throw std::invalid_argument("Surface cannot be null");
    }
}

// This tolerance is much wider than the 1e-10 of the analytic evaluator: a v that is 1e-6 from a
// sphere's pole is singular here but not there.
bool ExistingSurfaceEvaluator::isSingularU(double parameter) const { return sphereSingularAt(*surface, parameter, 1e-4); }

bool ExistingSurfaceEvaluator::isPeriodicU() const
{
    // A spline answers for itself; the type check below serves the remaining surfaces.
    if (const auto* spline = dynamic_cast<const SplineSurface*>(surface.get())) {
        return spline->isPeriodicU();
    }
    return periodicAnalytic(*surface);
}

bool ExistingSurfaceEvaluator::isPeriodicV() const
{
    // Only a spline can report a period in v; a sphere or cylinder is periodic in u alone.
    const auto* spline = dynamic_cast<const SplineSurface*>(surface.get());
    return spline != nullptr && spline->isPeriodicV();
}

bool ExistingSurfaceEvaluator::evaluate(double u, double v, Point3D& position, Vector3D* derivatives, int order,
                                        EvaluateSurfaceQuadrant /*quadrant*/) const
{
    // The quadrant is ignored, and strict mode makes the return value worth checking even when
    // only the point is wanted.
    return evaluateThrough(*surface, u, v, position, derivatives, order, true);
}

// ---- Analytic surfaces -----------------------------------------------------------------------

AnalyticSurfaceEvaluator::AnalyticSurfaceEvaluator(std::shared_ptr<const AnalyticSurface> surface_)
    : surface(std::move(surface_))
{
    if (!surface) {
        throw std::invalid_argument("Analytic surface cannot be null");
    }
}

bool AnalyticSurfaceEvaluator::isSingularU(double parameter) const { return sphereSingularAt(*surface, parameter, 1e-10); }

bool AnalyticSurfaceEvaluator::isPeriodicU() const { return periodicAnalytic(*surface); }

bool AnalyticSurfaceEvaluator::evaluate(double u, double v, Point3D& position, Vector3D* derivatives, int order,
                                        EvaluateSurfaceQuadrant /*quadrant*/) const
{
    // Without strict mode the call returns true even if the derivatives were not written, so a
    // caller that needs to notice this must preset the array.
    return evaluateThrough(*surface, u, v, position, derivatives, order, false);
}

// ---- B-spline surfaces -----------------------------------------------------------------------

BSplineSurfaceEvaluator::BSplineSurfaceEvaluator(std::shared_ptr<const BSplineSurface> surface_)
    : surface(std::move(surface_))
{
    if (!surface) {
        throw std::invalid_argument("B-spline surface cannot be null");
    }
}

bool BSplineSurfaceEvaluator::evaluate(double u, double v, Point3D& position, Vector3D* derivatives, int order,
                                       EvaluateSurfaceQuadrant /*quadrant*/) const
{
    // Uses the same lenient mode as the analytic evaluator: the point comes from the surface's
    // evaluate() and the derivatives from a separate call.
    return evaluateThrough(*surface, u, v, position, derivatives, order, false);
}

} // namespace orn::geometry
