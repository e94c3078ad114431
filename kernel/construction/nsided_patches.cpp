#include "construction/nsided_patches.h"

#include "construction/coons_patch.h"
#include "curves/curve_factory.h"
#include "curves/nurbs_curve.h"
#include "surfaces/control_net.h"
#include "surfaces/nurbs_surface.h"

#include <stdexcept>

namespace orn::geometry {

namespace spline = foundation::spline;

std::shared_ptr<Surface> fanPatch(const Curve& boundary, const Point3D& centre)
{
    const std::unique_ptr<NurbsCurve> form = CurveFactory::exactNurbsForm(boundary);
    if (!form) {
        throw std::invalid_argument("A " + boundary.getTypeIdentifier() + " has no spline form for a fan patch");
    }
    const spline::HCurve curve = form->toHomogeneous();
    spline::HSurface surface;
    surface.uDegree = curve.degree;
    surface.uKnots = curve.knots;
    surface.vDegree = 1;
    surface.vKnots = {0.0, 0.0, 1.0, 1.0};
    for (const spline::HPoint& p : curve.points) {
        spline::HPoint apex;
        apex << centre.asVector() * p.w(), p.w();
        surface.net.push_back({p, apex});
    }
    ControlNet net;
    WeightNet weights;
    fromHomogeneousSurface(surface, net, &weights);
    return std::make_shared<NurbsSurface>(net, weights, surface.uKnots, surface.vKnots, surface.uDegree,
                                          surface.vDegree);
}

std::shared_ptr<Surface> loopCoonsPatch(const std::array<const Curve*, 4>& loop, double tolerance)
{
    // Edges v = 0 and v = 1 run in u, edges u = 0 and u = 1 in v: the loop's third and fourth
    // sides run back and are reversed.
    auto patch = std::make_shared<CoonsPatch>(
        std::vector<std::shared_ptr<Curve>>{loop[0]->clone(), loop[2]->reverse(), loop[3]->reverse(), loop[1]->clone()},
        tolerance);
    if (!patch->isValid()) {
        throw std::invalid_argument("The four curves do not close into a loop: " + patch->getLastValidationError());
    }
    return patch;
}

} // namespace orn::geometry
