#include "construction/nsided_patches.h"

#include "construction/coons_patch.h"
#include "construction/length_run_curve.h"
#include "construction/nsided_loop.h"
#include "construction/unit_parameter_curve.h"
#include "curves/curve_factory.h"
#include "curves/curve_utilities.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "foundation/bounding_box.h"
#include "surfaces/control_net.h"
#include "surfaces/nurbs_surface.h"

#include <algorithm>
#include <limits>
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

// Even steps of the patch's parameters at which its normal is read, each way; the steps along
// which its sides follow their geometry are read besides.
constexpr int kFoldSteps = 100;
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
        for (const double fraction : followingFractions(back, kFoldSteps))
            backward.push_back(1.0 - fraction);
        return unitedFractions(followingFractions(along, kFoldSteps), backward);
    };
    return {merged(*loop[0], *loop[2]), merged(*loop[1], *loop[3])};
}

// How many of the patch's normals turn against their mean, of how many judged (the patch is
// unfolded where none does): du × dv at every pair of the loop's
// steps never turns against its mean (a coarser grid steps over the fold a crescent's Coons patch
// makes along its inner side, and even steps over one a side makes within a short span of its
// parameter). A normal whose du and dv run along one line, as at a collapsed corner (a quad's
// corner where the loop runs straight on, between two tangent sides), counts as neither side, and
// so does one where du or dv is what rounding leaves of a side at rest (a line drawn starting at
// rest at its corner: its du there is 1e-16 of its speed elsewhere, and points any way; 1e6 sizes
// out a side stopping at a triple knot left 2.6e-10 of it, what the coordinates' rounding over the
// size leaves of a speed). Each is judged against its own kind, not against the
// largest normal: sides pulled to their ends by weights of 1e4 run at 1e4 and 1e-4 of their mean
// speed, so a patch's normals span 1e8 in length and its derivatives 1e8 each way, and one folded
// wholly but for the strips its sides rush through would pass as vanishing everywhere it folds.
struct FoldCount {
    std::size_t against = 0;
    std::size_t judged = 0;
};

FoldCount foldsOf(const Surface& patch, const std::array<const Curve*, 4>& loop)
{
    const std::array<std::vector<double>, 2> steps = foldSteps(loop);
    const ParameterDomain d = patch.getParameterDomain();
    constexpr double kAlongOneLine = 1e-8;
    constexpr double kAtRest = 1e-10;
    constexpr double kRoundingUlps = 64;
    std::vector<SurfaceEvaluation> derivatives;
    double fastest_u = 0.0, fastest_v = 0.0;
    orn::foundation::BoundingBox box;
    for (const double u : steps[0]) {
        for (const double v : steps[1]) {
            derivatives.push_back(patch.evaluateDerivatives(d.uMin + d.uLength() * u, d.vMin + d.vLength() * v, 1));
            fastest_u = std::max(fastest_u, derivatives.back().du.asVector().norm());
            fastest_v = std::max(fastest_v, derivatives.back().dv.asVector().norm());
            box.addPoint(derivatives.back().point);
        }
    }
    const double size = box.diagonal().magnitude();
    std::vector<Eigen::Vector3d> normals;
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    for (const SurfaceEvaluation& e : derivatives) {
        const Eigen::Vector3d du = e.du.asVector(), dv = e.dv.asVector();
        const Eigen::Vector3d n = du.cross(dv);
        const double at_rest =
            kAtRest + kRoundingUlps * std::numeric_limits<double>::epsilon() * e.point.asVector().norm() / size;
        if (du.norm() <= at_rest * fastest_u || dv.norm() <= at_rest * fastest_v ||
            n.norm() <= kAlongOneLine * du.norm() * dv.norm())
            continue;
        normals.push_back(n);
        mean += n;
    }
    const auto against = std::count_if(normals.begin(), normals.end(), [&](const Eigen::Vector3d& n) {
        return n.dot(mean) < -1e-12 * n.norm() * mean.norm();
    });
    return {static_cast<std::size_t>(against), normals.size()};
}

struct Quad {
    std::shared_ptr<Surface> patch;
    FoldCount folds;
    bool unfolded() const { return folds.against == 0; }
};

Quad quadOn(const std::array<const Curve*, 4>& sides, double tolerance)
{
    Quad quad{loopCoonsPatch(sides, tolerance)};
    quad.folds = foldsOf(*quad.patch, sides);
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
                             ? std::to_string(quad.folds.against) + " of its " + std::to_string(quad.folds.judged) +
                                   " sampled normals face against the rest"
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
