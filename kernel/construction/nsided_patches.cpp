#include "construction/nsided_patches.h"

#include "construction/coons_patch.h"
#include "construction/length_run_curve.h"
#include "construction/nsided_loop.h"
#include "construction/patch_folds.h"
#include "construction/unit_parameter_curve.h"
#include "curves/curve_factory.h"
#include "curves/curve_utilities.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "surfaces/control_net.h"
#include "surfaces/nurbs_surface.h"

#include <algorithm>
#include <optional>
#include <string>
#include <stdexcept>
#include <utility>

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
        throw std::invalid_argument("The four curves give no corner quad: " + patch->getLastValidationError());
    }
    return patch;
}

namespace {

// How near, as a share of a side's parameter interval, its middle by length is found.
constexpr double kMiddleRounding = 1e-12;

// Fractions of u and of v at which the Coons patch of the loop (as loopCoonsPatch lays it out) is
// read: even steps, and those at which each side follows its geometry (curve 0 along v = 0, curve
// 2 back along v = 1; curve 1 along u = 1, curve 3 back along u = 0), so that a side's turn over a
// short stretch of its parameter, as a spline's short span or a heavy weight gives, is read too.
std::array<std::vector<double>, 2> foldSteps(const std::array<const Curve*, 4>& loop)
{
    const auto merged = [](const Curve& along, const Curve& back) {
        std::vector<double> backward;
        for (const double fraction : followingFractions(back, kFoldEvenSteps))
            backward.push_back(1.0 - fraction);
        return unitedFractions(followingFractions(along, kFoldEvenSteps), backward);
    };
    return {merged(*loop[0], *loop[2]), merged(*loop[1], *loop[3])};
}

struct Quad {
    std::shared_ptr<Surface> patch;
    FoldCount folds;
    bool unfolded() const { return folds.unfolded(); }
};

Quad quadOn(const std::array<const Curve*, 4>& sides, double tolerance)
{
    Quad quad{loopCoonsPatch(sides, tolerance)};
    quad.folds = foldsOf(*quad.patch, foldSteps(sides));
    return quad;
}

// The Coons patch of the four sides run by length. A side run by length is smooth only piece by
// piece in its new parameter, so the patch's derivatives jump across the rulings from its breaks.
Quad lengthRunQuad(const std::array<const Curve*, 4>& sides, double tolerance)
{
    std::array<std::unique_ptr<Curve>, 4> run;
    std::array<const Curve*, 4> runSides{};
    for (std::size_t k = 0; k < 4; ++k) {
        run[k] = runByLength(*sides[k]);
        runSides[k] = run[k].get();
    }
    return quadOn(runSides, tolerance);
}

} // namespace

std::vector<std::shared_ptr<Surface>> cornerQuadPatches(const std::vector<const Curve*>& loop, const Point3D& centre,
                                                        double tolerance)
{
    const HoleLoop hole(loop, tolerance);
    const std::size_t n = loop.size();
    std::vector<std::unique_ptr<Curve>> firstHalves;
    std::vector<std::unique_ptr<Curve>> secondHalves;
    std::vector<Point3D> middles;
    for (const Curve* c : loop) {
        // The side's middle by its length, not by its parameter: a side drawn fast at one end and
        // slow at the other has its parameter's middle near the slow end, and the quads on
        // either side of it would be a sliver and the rest.
        const ParameterInterval interval = c->getParameterInterval();
        const double middle = CurveUtils::parameterByArcLength(
            *c, 0.5 * c->getArcLength(interval.start, interval.end), kMiddleRounding * interval.length());
        firstHalves.push_back(c->trim(interval.start, middle));
        secondHalves.push_back(c->trim(middle, interval.end));
        if (!firstHalves.back() || !secondHalves.back()) {
            throw std::invalid_argument("A " + c->getTypeIdentifier() + " cannot be split at its middle");
        }
        middles.push_back(c->evaluate(middle));
    }
    std::vector<std::shared_ptr<Surface>> quads;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t before = (k + n - 1) % n;
        const LineCurve toCentre(middles[k], centre);
        const LineCurve fromCentre(centre, middles[before]);
        const std::array<const Curve*, 4> sides{firstHalves[k].get(), &toCentre, &fromCentre,
                                                secondHalves[before].get()};
        Quad quad = quadOn(sides, tolerance);
        if (!quad.unfolded()) {
            // Halves that come to rest at a side's middle (a line drawn stopping halfway) drag the
            // rulings from their resting ends back over the quad; run by length they do not.
            Quad even = lengthRunQuad(sides, tolerance);
            if (even.unfolded())
                quad = std::move(even);
        }
        quads.push_back(quad.patch);
        if (!quad.unfolded()) {
            // A centre inside a hole that turns back at a reflex corner still folds the quads
            // there: the shape is the reason then, not the centre. Inside a hole without one the
            // fold is told by its figure alone: a convex hole folds a quad too, where rounding
            // turns the derivatives of a side at rest.
            std::string reason = "the centre lies outside the hole";
            if (hole.contains(centre.asVector()))
                reason = hole.reflexCorners().empty()
                             ? quad.folds.told()
                             : "the loop turns back at its reflex corner at the start of curve " +
                                   std::to_string(hole.nearestReflexCorner(static_cast<int>(k)));
            throw std::invalid_argument("The corner quad at the start of curve " + std::to_string(k) +
                                        " folds over itself: " + reason);
        }
    }
    // Each quad spans the loop from one side's middle to the next as seen from the centre, so the
    // quads cover the hole once exactly where the fans from there do. Where a side turns back seen
    // from the centre (a crescent's inner arc bending inward between its convex tips) the quads lie
    // over one another and past the loop, each of them unfolded in itself.
    if (const std::optional<std::string> fault = hole.fanFault(centre.asVector()))
        throw std::invalid_argument("The corner quads would not tile the hole once: " + *fault);
    return quads;
}

std::vector<std::shared_ptr<Surface>> quadDominantPatches(const std::vector<const Curve*>& loop,
                                                          const Point3D& centre, double tolerance)
{
    if (loop.size() != 4)
        return cornerQuadPatches(loop, centre, tolerance);
    // A loop meeting itself is no hole for the Coons patch either.
    const HoleLoop hole(loop, tolerance);
    const std::array<const Curve*, 4> sides{loop[0], loop[1], loop[2], loop[3]};
    const Quad own = quadOn(sides, tolerance);
    if (own.unfolded())
        return {own.patch};
    try {
        return cornerQuadPatches(loop, centre, tolerance);
    } catch (const std::invalid_argument&) {
        // The Coons patch joins opposite sides at equal parameters, so a side drawn slow over one
        // stretch drags the rulings into a fold over a hole (a U no centre sees whole) that the
        // patch spans once on the sides run by length.
        const Quad even = lengthRunQuad(sides, tolerance);
        if (even.unfolded())
            return {even.patch};
        throw;
    }
}

} // namespace orn::geometry
