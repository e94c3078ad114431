/*
 * Builds a surface over four boundary curves by bilinear blending, corrects it where tangent or
 * curvature requests act, and converts the result to B-spline surfaces. An evaluation passes the
 * validity check, takes the plain blend, adds the correction held by blend() and forms the normal
 * last. form() interpolates such evaluations once, measures how well the requests are met, and
 * serves the conversions and the measured figures. Both results are cached, so a change of curves,
 * requests or continuity must be followed by invalidateCache(). Sides 0 and 1 are v = 0 and v = 1
 * and run in u; sides 2 and 3 are u = 0 and u = 1 and run in v.
 */
#include "construction/coons_patch.h"

#include "construction/sides_along.h"

#include "construction/bending_energy.h"
#include "construction/coons_constraint_blend.h"
#include "construction/sides_along.h"
#include "foundation/spline_space.h"
#include "construction/unit_parameter_curve.h"
#include "curves/curve_factory.h"
#include "curves/nurbs_curve.h"
#include "foundation/spline_core.h"
#include "surfaces/surface_projection.h"


#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace orn::geometry {

namespace spline = foundation::spline;

namespace {

using Vec = Eigen::Vector3d;

// A boundary request acts only when it is enabled with a positive weight.
template <typename Request>
bool takesPart(const Request& r)
{
    // A NaN weight fails the comparison, so such a request counts as absent.
    return r.enabled && r.weight > 0.0;
}

// The space holding both curves (their exact polynomial forms mapped onto [0, 1]) and the linear
// functions; false when either curve is not a polynomial spline.
bool commonPolynomialSpace(const Curve& a, const Curve& b, SplineSpace& space)
{
    std::vector<std::unique_ptr<NurbsCurve>> forms;
    for (const Curve* c : {&a, &b}) {
        auto form = CurveFactory::exactNurbsForm(*c);
        if (!form) {
            return false;
        }
        // Equal weights cancel out of a rational curve, which is then a plain polynomial spline;
        // the comparison is relative to the first weight, so a common scale does not matter.
        const std::vector<double> w = form->getWeights();
        if (std::any_of(w.begin(), w.end(), [&](double x) { return std::abs(x - w[0]) > 1e-14 * std::abs(w[0]); })) {
            return false;
        }
        forms.push_back(std::move(form));
    }
    // Starting at 1 keeps the linear functions in the space: the patch multiplies the other pair
    // of sides by 1 - u and u, and an exact form must hold those factors too.
    int degree = 1;
    for (const auto& f : forms) {
        degree = std::max(degree, f->getDegree());
    }
    if (degree > spline::kMaxDegree) {
        return false;
    }
    // Interior knot → multiplicity needed once the curve is raised to the common degree.
    std::map<double, int> interior;
    for (const auto& f : forms) {
        const std::vector<double> k = f->getKnotVector();
        const int p = f->getDegree();
        // The curve's domain runs from knot p to knot size - p - 1; these two values carry its
        // knots onto [0, 1], so that curves with different domains can share one knot vector.
        const double k0 = k[p];
        const double k1 = k[k.size() - p - 1];
        // Takes the interior knots in groups: i is the first of a run of knots equal within the
        // epsilon and j the one after it, so j - i is the multiplicity.
        for (std::size_t i = p + 1; i + p + 1 < k.size();) {
            std::size_t j = i;
            while (j + p + 1 < k.size() && k[j] - k[i] <= spline::kKnotEpsilon) {
                ++j;
            }
            double t = (k[i] - k0) / (k1 - k0);
            // Knots of the two curves that differ only by rounding must land on one map key;
            // otherwise the space would get two knots 1e-12 apart and a span of almost no width.
            auto near = interior.lower_bound(t - 1e-12);
            if (near != interior.end() && std::abs(near->first - t) <= 1e-12) {
                t = near->first;
            }
            // Raising the degree keeps the smoothness at a knot only if its multiplicity grows by
            // the same amount: a simple knot of a quadratic is C1, and in a cubic space it needs 1
            // + 3 - 2 = 2 to stay so. The cap at the degree leaves the space continuous there.
            const int m = std::min(static_cast<int>(j - i) + degree - p, degree);
            // Where both curves have the knot the larger multiplicity wins, since the space must
            // hold the less smooth of the two.
            interior[t] = std::max(interior[t], m);
            i = j;
        }
    }
    space.degree = degree;
    space.knots.assign(degree + 1, 0.0);
    // The map is sorted, so the knots come out in order. A cubic without interior knots beside a
    // quadratic with a simple knot at 0.5 gives 0 0 0 0, 0.5 0.5, 1 1 1 1.
    for (const auto& [t, m] : interior) {
        space.knots.insert(space.knots.end(), m, t);
    }
    space.knots.insert(space.knots.end(), degree + 1, 1.0);
    return true;
}


// From the sine and cosine together: the arc cosine alone loses angles below about 1e-8.
double angleBetweenLines(const Vec& a, const Vec& b)
{
    const Vec x = a.normalized(), y = b.normalized();
    // The absolute value makes opposite directions count as equal, so the result lies between 0
    // and a right angle, in radians.
    return std::atan2(x.cross(y).norm(), std::abs(x.dot(y)));
}

// The requests in a new side order: side k takes those of side from[k].
CoonsPatch::BoundaryConstraints permuted(const CoonsPatch::BoundaryConstraints& c, std::array<int, 4> from)
{
    CoonsPatch::BoundaryConstraints result;
    for (int k = 0; k < 4; ++k) {
        // Tangent and curvature requests move together, so a side keeps both of its requests when
        // it changes its number.
        result.g1Constraints[k] = c.g1Constraints[from[k]];
        result.g2Constraints[k] = c.g2Constraints[from[k]];
    }
    return result;
}

// The requests carried along with the patch: their directions and their neighbours transformed
// (the principal curvature values hold for rigid motions).
CoonsPatch::BoundaryConstraints moved(const CoonsPatch::BoundaryConstraints& c, const Transform3D& t)
{
    CoonsPatch::BoundaryConstraints result = c;
    // Keyed by the original neighbour, so a surface that borders several sides, or serves both
    // kinds of request, is transformed once and its image stays shared among them.
    std::map<const Surface*, std::shared_ptr<const Surface>> neighbours;
    const auto move = [&](std::shared_ptr<const Surface>& neighbour) {
        if (neighbour) {
            auto& image = neighbours[neighbour.get()];
            if (!image) {
                image = std::shared_ptr<const Surface>(neighbour->transform(t));
            }
            neighbour = image;
        }
    };
    for (int k = 0; k < 4; ++k) {
        result.g1Constraints[k].tangentDirection = t.transform(c.g1Constraints[k].tangentDirection);
        move(result.g1Constraints[k].adjacentSurface);
        for (auto& d : result.g2Constraints[k].curvatureDirections) {
            d = t.transform(d);
        }
        move(result.g2Constraints[k].adjacentSurface);
    }
    return result;
}

// A cubic space of uniform spans whose end spans are split again and again towards 0 and 1: a
// constrained patch turns fastest at its corners, where its correction's twists blend.
SplineSpace cornerGradedCubicSpace(int spans, int grading)
{
    const double h = 1.0 / spans;
    std::vector<double> interior;
    for (int k = 1; k < spans; ++k) {
        interior.push_back(k * h);
    }
    // With 4 spans and a grading of 2, h is 0.25: the uniform knots 0.25, 0.5, 0.75 are joined by
    // 0.125 and 0.0625 near 0 and by 0.875 and 0.9375 near 1.
    for (int k = 1; k <= grading; ++k) {
        interior.push_back(h * std::ldexp(1.0, -k));
        interior.push_back(1.0 - h * std::ldexp(1.0, -k));
    }
    // The graded knots were appended after the uniform ones, and a knot vector must not decrease.
    std::sort(interior.begin(), interior.end());
    // Four equal knots at each end clamp the cubic, so that its surface passes through the patch's
    // rim at the corners.
    SplineSpace space{3, std::vector<double>(4, 0.0)};
    space.knots.insert(space.knots.end(), interior.begin(), interior.end());
    space.knots.insert(space.knots.end(), 4, 1.0);
    return space;
}

// Where a side's requests are measured: 19 points evenly along it, and three more towards each
// corner halving the distance, down to 1/160 of the side: a request the corners contradict is
// faded towards them only, so its miss grows up to the corner's own.
std::vector<double> measuredShares()
{
    std::vector<double> shares;
    for (int k = 1; k < 20; ++k) {
        shares.push_back(k / 20.0);
    }
    for (int k = 1; k <= 3; ++k) {
        shares.push_back(std::ldexp(1.0 / 20.0, -k));
        shares.push_back(1.0 - std::ldexp(1.0 / 20.0, -k));
    }
    return shares;
}

} // namespace

// A wrong number of curves does not throw: the object is built with an error text, and isValid()
// tells. The subdivision level is forced into 1 to 10, so 0 becomes 1 and 50 becomes 10.
CoonsPatch::CoonsPatch(const std::vector<std::shared_ptr<Curve>>& curves, double tolerance, ContinuityType continuity_,
                       int subdivisionLevel_)
    : BoundarySurface(curves, tolerance), continuity(continuity_), subdivisionLevel(std::clamp(subdivisionLevel_, 1, 10))
{
    if (curves.size() != 4) {
        setValidationError("CoonsPatch requires exactly 4 boundary curves");
    }
}

// The cached correction is left out on purpose: it holds a callback bound to the patch it was
// built for, and would go on evaluating the other object. The copy builds its own correction and
// form when first asked.
CoonsPatch::CoonsPatch(const CoonsPatch& other)
    : BoundarySurface(other), continuity(other.continuity), subdivisionLevel(other.subdivisionLevel),
      constraints(other.constraints)
{
    invalidateValidationCache();
}

CoonsPatch& CoonsPatch::operator=(const CoonsPatch& other)
{
    if (this != &other) {
        BoundarySurface::operator=(other);
        continuity = other.continuity;
        subdivisionLevel = other.subdivisionLevel;
        constraints = other.constraints;
        // The old form and correction were made from the previous curves and requests, and the
        // correction keeps its own copy of the requests, so neither may outlive the assignment.
        invalidateCache();
    }
    return *this;
}

std::unique_ptr<CoonsPatch> CoonsPatch::create(std::shared_ptr<Curve> c0, std::shared_ptr<Curve> c1,
                                               std::shared_ptr<Curve> c2, std::shared_ptr<Curve> c3, double tolerance,
                                               ContinuityType continuity, int subdivisionLevel)
{
    auto patch = std::make_unique<CoonsPatch>(std::vector<std::shared_ptr<Curve>>{c0, c1, c2, c3}, tolerance, continuity,
                                              subdivisionLevel);
    // The move is needed because the conditional expression would otherwise try to copy the
    // pointer. With a null result the error text goes too; construct the patch directly to read
    // it.
    return patch->isValid() ? std::move(patch) : nullptr;
}

namespace {

// One curve in its slot of the loop, reversed or not, with its ends in that direction.
struct Placement {
    // Index into the caller's list; the slot is given by the position in the array of placements.
    int curve = 0;
    bool reversed = false;
};

} // namespace

std::unique_ptr<CoonsPatch> CoonsPatch::createWithAutoOrdering(const std::vector<std::shared_ptr<Curve>>& curves,
                                                               double tolerance)
{
    // The negated comparison also refuses a NaN tolerance, while a tolerance of zero is accepted
    // and asks for corners that coincide exactly.
    if (curves.size() != 4 || std::any_of(curves.begin(), curves.end(), [](const auto& c) { return c == nullptr; }) ||
        !(tolerance >= 0.0) || !std::isfinite(tolerance)) {
        return nullptr;
    }
    // Each curve's two end points are evaluated once, since the search below compares them in 24
    // orders times 16 reversals, 384 arrangements.
    std::array<std::array<Vec, 2>, 4> ends;
    for (std::size_t k = 0; k < 4; ++k) {
        ends[k] = {curveAtUnitParameter(*curves[k], 0.0, 0)[0], curveAtUnitParameter(*curves[k], 1.0, 0)[0]};
    }
    // The order must start sorted, because next_permutation stops once it comes back round to the
    // sorted sequence.
    std::array<int, 4> order = {0, 1, 2, 3};
    std::array<Placement, 4> best{};
    double bestGap = std::numeric_limits<double>::infinity();
    // Slot 0 is the side v = 0, 1 the side v = 1 (both running in u), 2 and 3 the sides u = 0 and
    // u = 1 (both running in v); the first arrangement tried is the one given.
    do {
        for (int flips = 0; flips < 16; ++flips) {
            std::array<Placement, 4> slots;
            std::array<std::array<Vec, 2>, 4> e;
            for (int s = 0; s < 4; ++s) {
                // Bit s of flips reverses the curve in slot s: flips = 5, binary 0101, reverses
                // those in slots 0 and 2.
                slots[s] = {order[s], ((flips >> s) & 1) != 0};
                const auto& own = ends[std::size_t(order[s])];
                e[s] = slots[s].reversed ? std::array<Vec, 2>{own[1], own[0]} : own;
            }
            // The worst of the four corners, paired as in cornerGaps(): (0,0) joins the starts of
            // slots 0 and 2, (1,0) the end of 0 to the start of 3, (0,1) the start of 1 to the end
            // of 2, (1,1) the ends of 1 and 3.
            const double gap = std::max({(e[0][0] - e[2][0]).norm(), (e[0][1] - e[3][0]).norm(),
                                         (e[1][0] - e[2][1]).norm(), (e[1][1] - e[3][1]).norm()});
            // Strictly smaller, so among equally good arrangements the earliest stays. A closed
            // loop fits in several mirrored or turned ways, and curves already in order are thus
            // neither moved nor reversed.
            if (gap < bestGap) {
                bestGap = gap;
                best = slots;
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
    if (!(bestGap <= tolerance)) {
        return nullptr;
    }
    std::vector<std::shared_ptr<Curve>> loop;
    for (const Placement& p : best) {
        const auto& curve = curves[std::size_t(p.curve)];
        // Only a reversed curve is a new object; the others stay shared with the caller.
        loop.push_back(p.reversed ? std::shared_ptr<Curve>(curve->reverse()) : curve);
    }
    auto patch = std::make_unique<CoonsPatch>(loop, tolerance, G0, 4);
    return patch->isValid() ? std::move(patch) : nullptr;
}

// Gives a new patch on the same curve objects with another subdivision level, which the
// constructor clamps. The level affects the B-spline forms only; the points of the patch itself
// stay the same.
std::unique_ptr<CoonsPatch> CoonsPatch::refine(int level) const
{
    auto patch = std::make_unique<CoonsPatch>(getBoundaryCurves(), getTolerance(), continuity, level);
    patch->constraints = constraints;
    return patch;
}

// Moves no curve: it only sets the tolerance the corners are judged by and checks the loop again.
// The new tolerance stays in place even when the answer is false.
bool CoonsPatch::optimizeCornerConnectivity(double tolerance)
{
    if (!(tolerance > 0.0) || !std::isfinite(tolerance)) {
        return false;
    }
    setTolerance(tolerance);
    // The caches go before the loop is checked again, so that the verdict rests on the new
    // tolerance and not on a remembered one.
    invalidateCache();
    revalidateBoundaryLoop();
    return isValid();
}

std::unique_ptr<CoonsPatch> CoonsPatch::createWithConstraints(std::shared_ptr<Curve> c0, std::shared_ptr<Curve> c1,
                                                              std::shared_ptr<Curve> c2, std::shared_ptr<Curve> c3,
                                                              const BoundaryConstraints& constraints_,
                                                              double tolerance, ContinuityType continuity,
                                                              int subdivisionLevel)
{
    // The requests play no part in the validity check in create(), so they can be attached
    // afterwards; a null from there is passed on.
    auto patch = create(std::move(c0), std::move(c1), std::move(c2), std::move(c3), tolerance, continuity, subdivisionLevel);
    if (patch) {
        patch->constraints = constraints_;
        patch->invalidateCache();
    }
    return patch;
}

FoldCount CoonsPatch::folds() const
{
    // Inside the rim only: on it du x dv is a side's tangent times the cross derivative, and at a
    // corner where two sides run on in line it faces the way their tangents kink out of the sheet
    // (2e-7 rad beside a cylinder's pieces 1e-4 in size, a thousand sizes out: at right angles to
    // the rest, 1.8e-4 past), not a fold, which reaches inside.
    const auto along = [this](int first, int second) {
        // Opposite sides run in the same parameter, so the steps of both are united: sides 0 and 1
        // give the u steps, sides 2 and 3 the v steps. Dropping the first and last step leaves out
        // the rim.
        std::vector<double> steps = unitedFractions(followingFractions(side(first), kFoldEvenSteps),
                                                    followingFractions(side(second), kFoldEvenSteps));
        return std::vector<double>(steps.begin() + 1, steps.end() - 1);
    };
    return foldsOf(*this, {along(0, 1), along(2, 3)});
}

std::unique_ptr<Surface> CoonsPatch::clone() const { return std::make_unique<CoonsPatch>(*this); }

// Does no range or null check; callers must know that the patch has its four curves.
const Curve& CoonsPatch::side(int index) const { return *getBoundaryCurves()[index]; }

// The corner check runs anew at each call, after the base class's own verdict.
bool CoonsPatch::isValid() const { return BoundarySurface::isValid() && validateCornerConnectivity(); }

// Gaps in the order (0,0), (1,0), (0,1), (1,1), which the corner names in
// validateCornerConnectivity() follow; change both together.
std::array<double, 4> CoonsPatch::cornerGaps() const
{
    const auto at = [this](int c, double s) { return curveAtUnitParameter(side(c), s, 0)[0]; };
    return {(at(0, 0) - at(2, 0)).norm(), (at(0, 1) - at(3, 0)).norm(), (at(1, 0) - at(2, 1)).norm(),
            (at(1, 1) - at(3, 1)).norm()};
}

bool CoonsPatch::validateCornerConnectivity() const
{
    const auto& curves = getBoundaryCurves();
    // This must come before cornerGaps(), which dereferences all four curves.
    if (curves.size() != 4 || std::any_of(curves.begin(), curves.end(), [](const auto& c) { return c == nullptr; })) {
        return false;
    }
    static const char* const kCorners[] = {"(0,0)", "(1,0)", "(0,1)", "(1,1)"};
    const std::array<double, 4> gaps = cornerGaps();
    for (int k = 0; k < 4; ++k) {
        // Written as a negation so that a NaN distance fails as well. The first corner that fails
        // is the one reported.
        if (!(gaps[k] <= getTolerance())) {
            std::ostringstream text;
            text << "Corner " << kCorners[k] << " mismatch. Distance: " << gaps[k];
            setValidationError(text.str());
            return false;
        }
    }
    return true;
}

// The checks go from cheap and basic to geometric, since each relies on the ones before: curves
// are counted, then tested for null, and only then evaluated and compared. The first failure sets
// the error text.
bool CoonsPatch::validateBoundaryLoop() const
{
    const auto& curves = getBoundaryCurves();
    if (curves.size() != 4) {
        setValidationError("CoonsPatch requires exactly 4 boundary curves");
        return false;
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (curves[i] == nullptr || !curves[i]->isValid()) {
            setValidationError("Boundary curve " + std::to_string(i) + " is missing or invalid");
            return false;
        }
    }
    if (!validateCornerConnectivity())
        return false;
    // Closed corners are not enough: a frame whose sides run along one another leaves no area for
    // the patch to span.
    if (const auto along = sidesRunningAlong({curves[0].get(), curves[1].get(), curves[2].get(), curves[3].get()},
                                             getTolerance())) {
        setValidationError("The frame spans no area: " + along->describe());
        return false;
    }
    return true;
}

Point3D CoonsPatch::evaluate(double u, double v) const { return evaluateDerivatives(u, v, 0).point; }

SurfaceEvaluation CoonsPatch::evaluateDerivatives(double u, double v, int order) const
{
    if (!isValid()) {
        throw std::logic_error("An invalid Coons patch cannot be evaluated: " + getLastValidationError());
    }
    // Parameters outside the unit square are taken to the nearest point of the rim, so u = 1.2
    // evaluates at u = 1; nothing is extrapolated.
    u = std::clamp(u, 0.0, 1.0);
    v = std::clamp(v, 0.0, 1.0);
    const int nd = std::clamp(order, 0, 2);
    SurfaceEvaluation e = plainDerivatives(u, v, nd);
    if (const auto correction = blend()) {
        correction->addTo(e, u, v, nd);
    }
    // The normal comes after the correction, which changes du and dv and does not update the
    // normal itself. At order 0 no normal is computed.
    if (nd >= 1) {
        // Judged against |du| |dv|, not a length squared: a frame 1e-7 across has |du x dv| near 1e-14.
        e.normal = unitNormal(e.du, e.dv);
    }
    return e;
}

// The correction is built on this function and not on evaluateDerivatives(), which would call
// blend() again, lock its mutex a second time and count the correction within itself. Validity and
// parameter range are the caller's business.
SurfaceEvaluation CoonsPatch::plainDerivatives(double u, double v, int nd) const
{
    const auto c0 = curveAtUnitParameter(side(0), u, nd);
    const auto c1 = curveAtUnitParameter(side(1), u, nd);
    const auto c2 = curveAtUnitParameter(side(2), v, nd);
    const auto c3 = curveAtUnitParameter(side(3), v, nd);
    // The corners come from sides 0 and 1. Where a corner has a gap within tolerance, the patch
    // therefore follows sides 2 and 3 exactly and misses sides 0 and 1 by the gap, fading along
    // them: at (0,0) the point is c2(0).
    const Vec p00 = curveAtUnitParameter(side(0), 0.0, 0)[0];
    const Vec p10 = curveAtUnitParameter(side(0), 1.0, 0)[0];
    const Vec p01 = curveAtUnitParameter(side(1), 0.0, 0)[0];
    const Vec p11 = curveAtUnitParameter(side(1), 1.0, 0)[0];
    SurfaceEvaluation e;
    // The sum of two ruled surfaces, one between each pair of sides, counts the corners twice, so
    // their bilinear blend is taken off. In the middle of a unit square the two ruled parts give
    // (0.5, 0.5) each, the corners (0.5, 0.5), and the point is (0.5, 0.5).
    e.point = Point3D((1 - v) * c0[0] + v * c1[0] + (1 - u) * c2[0] + u * c3[0] -
                      ((1 - u) * (1 - v) * p00 + u * (1 - v) * p10 + (1 - u) * v * p01 + u * v * p11));
    if (nd >= 1) {
        e.du = Vec((1 - v) * c0[1] + v * c1[1] + c3[0] - c2[0] - ((1 - v) * (p10 - p00) + v * (p11 - p01)));
        e.dv = Vec(c1[0] - c0[0] + (1 - u) * c2[1] + u * c3[1] - ((1 - u) * (p01 - p00) + u * (p11 - p10)));
    }
    if (nd >= 2) {
        // Sides 2 and 3 and the corner term are linear in u, so they drop out of the second u
        // derivative; the same holds for sides 0 and 1 in v.
        e.duu = Vec((1 - v) * c0[2] + v * c1[2]);
        e.dvv = Vec((1 - u) * c2[2] + u * c3[2]);
        e.duv = Vec(c1[1] - c0[1] + c3[1] - c2[1] - (p11 - p10 - p01 + p00));
    }
    e.valid = true;
    return e;
}

std::pair<double, double> CoonsPatch::getClosestParameter(const Point3D& point) const
{
    return closestParameterOnSurface(*this, point);
}

// The common end of the operations that return a changed patch: tolerance, continuity and level
// are kept, and the caches start empty. Validity is not checked here, so a result may be invalid
// and say so through isValid().
std::unique_ptr<CoonsPatch> CoonsPatch::rebuilt(const std::vector<std::shared_ptr<Curve>>& curves,
                                                const BoundaryConstraints& requests) const
{
    auto patch = std::make_unique<CoonsPatch>(curves, getTolerance(), continuity, subdivisionLevel);
    patch->constraints = requests;
    return patch;
}

// The curves may be shared with others, who keep theirs: a moved patch takes moved copies.
std::vector<std::shared_ptr<Curve>> CoonsPatch::movedCurves(const Transform3D& t) const
{
    std::vector<std::shared_ptr<Curve>> curves;
    for (const auto& c : getBoundaryCurves()) {
        // A missing curve stays missing, which keeps the other curves in their slots.
        curves.push_back(c ? std::shared_ptr<Curve>(c->transform(t)) : nullptr);
    }
    return curves;
}

std::unique_ptr<Surface> CoonsPatch::transform(const Transform3D& t) const
{
    return rebuilt(movedCurves(t), moved(constraints, t));
}

std::unique_ptr<Surface> CoonsPatch::trim(double, double, double, double) const { return nullptr; }

std::unique_ptr<Surface> CoonsPatch::reverseU() const
{
    const auto& c = getBoundaryCurves();
    // With u running backwards, the sides that run in u are reversed, while those at u = 0 and u =
    // 1 keep their direction and trade places, their requests with them. The normal du x dv turns
    // over.
    return rebuilt({c[0]->reverse(), c[1]->reverse(), c[3], c[2]}, permuted(constraints, {0, 1, 3, 2}));
}

std::unique_ptr<Surface> CoonsPatch::reverseV() const
{
    const auto& c = getBoundaryCurves();
    return rebuilt({c[1], c[0], c[2]->reverse(), c[3]->reverse()}, permuted(constraints, {1, 0, 2, 3}));
}

std::unique_ptr<Surface> CoonsPatch::swapUV() const
{
    const auto& c = getBoundaryCurves();
    // The pairs of sides change places but no curve is reversed, since each still runs from the
    // corner (0,0) or away from the same end as before. Here too the normal turns over.
    return rebuilt({c[2], c[3], c[0], c[1]}, permuted(constraints, {2, 3, 0, 1}));
}

void CoonsPatch::applyTransformToGeometry(const Transform3D& t)
{
    // Unlike transform(), this changes the patch in place. Curves and requests must move together,
    // or the requests would refer to neighbours left at the old position.
    setBoundaryCurves(movedCurves(t));
    constraints = moved(constraints, t);
    invalidateCache();
}

double CoonsPatch::getMaximumCornerGap() const
{
    if (!isValid()) {
        // The largest double stands for an invalid patch and is not a distance; for a valid one
        // the result is at most the tolerance.
        return std::numeric_limits<double>::max();
    }
    const std::array<double, 4> gaps = cornerGaps();
    return *std::max_element(gaps.begin(), gaps.end());
}

double CoonsPatch::computeFairnessMetric() const { return bendingEnergy(*this); }

std::vector<Point3D> CoonsPatch::getCoonsPatchCorners() const
{
    if (getBoundaryCurves().size() != 4) {
        return {};
    }
    // The corners come row by row, not in order around the rim: for a closed outline the last two
    // must be swapped. An invalid patch with four curves throws here.
    return {evaluate(0, 0), evaluate(1, 0), evaluate(0, 1), evaluate(1, 1)};
}

void CoonsPatch::setG1Constraint(int boundary, const G1Constraint& constraint)
{
    if (boundary >= 0 && boundary < 4) {
        // A request is stored whatever the continuity, but takes effect only when that is G1 or
        // G2. A boundary outside 0 to 3 is ignored without notice.
        constraints.g1Constraints[boundary] = constraint;
        invalidateCache();
    }
}

void CoonsPatch::setG2Constraint(int boundary, const G2Constraint& constraint)
{
    if (boundary >= 0 && boundary < 4) {
        // Curvature requests act only under G2 continuity; under G1 they are stored and neither
        // blended in nor measured.
        constraints.g2Constraints[boundary] = constraint;
        invalidateCache();
    }
}

void CoonsPatch::enableAutoConstraintExtraction(int boundary, int neighbourHandle,
                                                std::shared_ptr<const Surface> neighbour, bool g1, bool g2)
{
    if (boundary < 0 || boundary > 3 || !neighbour) {
        return;
    }
    // Generic because the tangent and curvature records are different types with the same fields.
    // The weight is left alone, and a request still needs a positive one to take part.
    const auto mark = [&](auto& record) {
        record.autoExtract = true;
        record.adjacentSurfaceHandle = neighbourHandle;
        record.adjacentSurface = neighbour;
        record.enabled = true;
    };
    if (g1) {
        mark(constraints.g1Constraints[boundary]);
    }
    if (g2) {
        mark(constraints.g2Constraints[boundary]);
    }
    invalidateCache();
}

void CoonsPatch::invalidateCache()
{
    cachedForm.reset();
    {
        // The inner scope releases the lock before the base class is called. Clearing the flag
        // matters as much as clearing the pointer: with the flag set, blend() would take the empty
        // pointer to mean that no correction is needed.
        const std::lock_guard<std::mutex> lock(blendMutex);
        cachedBlend.reset();
        blendBuilt = false;
    }
    invalidateValidationCache();
}

// Null means that the plain patch is the whole surface. The shared pointer keeps the correction
// alive for an evaluation under way even if the cache is cleared meanwhile.
std::shared_ptr<const CoonsConstraintBlend> CoonsPatch::blend() const
{
    const std::lock_guard<std::mutex> lock(blendMutex);
    if (!blendBuilt) {
        // The flag is separate from the pointer so that the finding that nothing asks for a change
        // is remembered too, and not worked out again at every evaluation.
        blendBuilt = true;
        if (continuity == G1 || continuity == G2) {
            auto built = std::make_shared<const CoonsConstraintBlend>(
                [this](double u, double v, int nd) { return plainDerivatives(u, v, nd); }, constraints,
                continuity == G2 ? 2 : 1);
            if (built->active()) {
                cachedBlend = std::move(built);
            }
        }
    }
    return cachedBlend;
}

// The reference holds until invalidateCache(). A failed build is stored as an empty form, so
// callers must test its surface for null, and the build is not tried again until the cache is
// cleared.
const CoonsPatch::Form& CoonsPatch::form() const
{
    if (!cachedForm) {
        Form built;
        try {
            built = buildForm();
        } catch (const std::exception&) {
            built = Form{};
        }
        cachedForm = std::make_shared<const Form>(std::move(built));
    }
    return *cachedForm;
}

CoonsPatch::Form CoonsPatch::buildForm() const
{
    Form result;
    if (!isValid()) {
        return result;
    }
    SplineSpace uSpace;
    SplineSpace vSpace;
    // Exactness needs the plain patch, since the correction's corner twists are rational. Then the
    // patch is polynomial in each direction, lies in the product of the two spaces, and
    // interpolation in them gives it back up to rounding.
    result.exact = blend() == nullptr && commonPolynomialSpace(side(0), side(1), uSpace) &&
                   commonPolynomialSpace(side(2), side(3), vSpace);
    if (result.exact) {
        // The smallest exact space may leave no control row between opposite sides (two straight
        // sides give a single span): a containing space keeps the form exact and the net editable.
        uSpace = uSpace.containing(3, subdivisionLevel + 3);
        vSpace = vSpace.containing(3, subdivisionLevel + 3);
        result.surface = interpolant(uSpace, vSpace, result.deviation);
    } else {
        const SplineSpace bicubic = SplineSpace::clampedUniform(3, subdivisionLevel + 3);
        result.surface = interpolant(bicubic, bicubic, result.deviation);
    }
    if (continuity == G2) {
        // The errors are measured on the patch itself, not on its B-spline form. Points where
        // either curvature is undefined are passed over, so an error of 0 can also mean that
        // nothing was measured.
        for (int b = 0; b < 4; ++b) {
            if (!takesPart(constraints.g2Constraints[b])) {
                continue;
            }
            for (const double s : measuredShares()) {
                if (const auto gap = curvatureGap(b, s)) {
                    result.g2CurvatureErrors[b] = std::max(result.g2CurvatureErrors[b], std::abs(*gap));
                }
            }
        }
    }
    if (continuity == G1 || continuity == G2) {
        // Measure what the patch achieves along each constrained boundary.
        for (int b = 0; b < 4; ++b) {
            const G1Constraint& g = constraints.g1Constraints[b];
            // A request with neither a neighbour nor a direction has nothing to be measured
            // against.
            if (!takesPart(g) || (!g.adjacentSurface && g.tangentDirection.magnitude() == 0.0)) {
                continue;
            }
            for (const double s : measuredShares()) {
                // Turns a share of side b into patch parameters: s = 0.25 lies at (0.25, 0) on
                // side 0 and at (1, 0.25) on side 3.
                const double u = b == 2 ? 0.0 : b == 3 ? 1.0 : s;
                const double v = b == 0 ? 0.0 : b == 1 ? 1.0 : s;
                const SurfaceEvaluation e = evaluateDerivatives(u, v, 1);
                double angle = 0.0;
                // Against a neighbour the normals are compared, as tangent planes are to agree,
                // whichever way either surface faces. Against a direction it is the derivative
                // across the side that has to line up.
                if (g.adjacentSurface) {
                    const auto [a, c] = g.adjacentSurface->getClosestParameter(e.point);
                    angle = angleBetweenLines(e.normal.asVector(), g.adjacentSurface->getNormal(a, c).asVector());
                } else {
                    const Vec cross = b < 2 ? e.dv.asVector() : e.du.asVector();
                    angle = angleBetweenLines(cross, g.tangentDirection.asVector());
                }
                result.g1Angles[b] = std::max(result.g1Angles[b], angle);
            }
        }
    }
    return result;
}

// Interpolates the corrected patch on the Greville points of the two spaces, one per control
// point, then compares the two surfaces on an even grid of 2 nu + 1 by 2 nv + 1 points, rim
// included. The deviation is the largest distance found at those points.
std::shared_ptr<BSplineSurface> CoonsPatch::interpolant(const SplineSpace& uSpace, const SplineSpace& vSpace,
                                                        double& deviation) const
{
    auto surface = std::make_shared<BSplineSurface>(
        interpolateOnGrevilleGrid(uSpace, vSpace, [this](double u, double v) { return evaluate(u, v); }), uSpace.knots,
        vSpace.knots, uSpace.degree, vSpace.degree);
    const int nu = uSpace.size();
    const int nv = vSpace.size();
    deviation = 0.0;
    for (int i = 0; i <= 2 * nu; ++i) {
        for (int j = 0; j <= 2 * nv; ++j) {
            const double u = static_cast<double>(i) / (2 * nu);
            const double v = static_cast<double>(j) / (2 * nv);
            deviation = std::max(deviation, surface->evaluate(u, v).distanceTo(evaluate(u, v)));
        }
    }
    return surface;
}

// The largest angle between the normals of the patch and of a form at 65 points per side, corners
// included. Unlike angleBetweenLines() it keeps the sign of the dot product, so a form facing the
// other way counts as a half turn.
double CoonsPatch::sideNormalAngle(const BSplineSurface& form) const
{
    constexpr int kSamples = 64;
    double worst = 0.0;
    for (int b = 0; b < 4; ++b) {
        for (int k = 0; k <= kSamples; ++k) {
            const double s = static_cast<double>(k) / kSamples;
            const double u = b == 2 ? 0.0 : b == 3 ? 1.0 : s;
            const double v = b == 0 ? 0.0 : b == 1 ? 1.0 : s;
            const Vec own = evaluateDerivatives(u, v, 1).normal.asVector();
            const Vec other = form.evaluateDerivatives(u, v, 1).normal.asVector();
            // Without a normal on either surface there is no angle, so such points are left out.
            if (own.norm() > 0.0 && other.norm() > 0.0) {
                worst = std::max(worst, std::atan2(own.cross(other).norm(), own.dot(other)));
            }
        }
    }
    return worst;
}

std::unique_ptr<BSplineSurface> CoonsPatch::toBSplineWithin(double tolerance, double angleTolerance,
                                                            double& deviation, double& angle) const
{
    constexpr int kFinestSpans = 64;
    constexpr int kCornerGrading = 8;
    const Form& own = form();
    // Infinity is what the caller sees when there is no form at all, so neither figure can pass
    // for a good fit.
    deviation = std::numeric_limits<double>::infinity();
    angle = std::numeric_limits<double>::infinity();
    if (!own.surface) {
        return nullptr;
    }
    deviation = own.deviation;
    angle = own.exact ? 0.0 : sideNormalAngle(*own.surface);
    // An exact form is taken whatever the tolerances, as a finer one could not come closer. The
    // caller gets a copy, which it may edit without touching the cached form.
    if (own.exact || (deviation <= tolerance && angle <= angleTolerance)) {
        return std::make_unique<BSplineSurface>(*own.surface);
    }
    for (int spans = subdivisionLevel; spans < kFinestSpans;) {
        spans = std::min(kFinestSpans, spans * 3 / 2);
        // The same space serves both directions. With 6 spans the end spans are halved 8 times,
        // down to 1/6 / 256 = 1/1536 of the side.
        const SplineSpace space = cornerGradedCubicSpace(spans, kCornerGrading);
        const auto finer = interpolant(space, space, deviation);
        angle = sideNormalAngle(*finer);
        if (deviation <= tolerance && angle <= angleTolerance) {
            return std::make_unique<BSplineSurface>(*finer);
        }
    }
    // Null still leaves the deviation and angle of the last form tried, from which the caller can
    // tell how far off it was.
    return nullptr;
}

// The patch's normal curvature across side b at share s less the wanted one, both signed along the
// patch's normal; positive where the patch bends more towards its normal. Empty where either
// curvature is undefined.
std::optional<double> CoonsPatch::curvatureGap(int b, double s) const
{
    const G2Constraint& g = constraints.g2Constraints[b];
    const double u = b == 2 ? 0.0 : b == 3 ? 1.0 : s;
    const double v = b == 0 ? 0.0 : b == 1 ? 1.0 : s;
    const SurfaceEvaluation e = evaluateDerivatives(u, v, 2);
    // The curvature is compared in the direction leading away from the side: dv on sides 0 and 1,
    // du on sides 2 and 3.
    const Vec cross = b < 2 ? e.dv.asVector() : e.du.asVector();
    const Vec n = e.normal.asVector();
    const auto own = normalCurvatureAlong(e, cross);
    if (!own) {
        return std::nullopt;
    }
    // The neighbour's (or the requested principal curvatures') normal curvature in the same
    // direction, signed along the patch's normal.
    std::optional<double> wanted;
    if (g.adjacentSurface) {
        const auto [a, c] = g.adjacentSurface->getClosestParameter(e.point);
        const SurfaceEvaluation m = g.adjacentSurface->evaluateDerivatives(a, c, 2);
        wanted = normalCurvatureAlong(m, cross);
        // The neighbour's curvature is signed along its own normal; the dot product is about -1
        // where the two face opposite ways. A neighbour with 0.5 then asks for -0.5, and a patch
        // with -0.5 has a gap of 0.
        if (wanted) {
            *wanted *= m.normal.asVector().dot(n);
        }
    } else {
        wanted = requestedCurvature(g, (cross - cross.dot(n) * n).normalized(), n);
    }
    if (!wanted) {
        return std::nullopt;
    }
    return *own - *wanted;
}

double CoonsPatch::getMeasuredG2CurvatureError(int boundary) const
{
    if (boundary < 0 || boundary > 3) {
        return 0.0;
    }
    // The first call builds the whole form. The answer is also 0 for a side without an acting
    // curvature request and for continuity below G2.
    return form().g2CurvatureErrors[boundary];
}

std::unique_ptr<BSplineSurface> CoonsPatch::toBSpline() const
{
    const Form& f = form();
    if (!f.surface) {
        return nullptr;
    }
    // Each call returns a separate copy that the caller owns; null if the form could not be built.
    return std::make_unique<BSplineSurface>(*f.surface);
}

std::shared_ptr<BSplineSurface> CoonsPatch::toNurbs(const std::array<double, 2>&, const std::array<int, 2>&) const
{
    return toBSpline();
}

// Unlike its neighbours this does not build the form: it reads 0 until another call, such as
// toBSpline(), has done so, and again after the cache is cleared.
double CoonsPatch::getBSplineDeviation() const { return cachedForm ? cachedForm->deviation : 0.0; }

bool CoonsPatch::isBSplineFormExact() const { return form().exact; }

double CoonsPatch::getMeasuredG1Angle(int boundary) const
{
    if (boundary < 0 || boundary > 3) {
        return 0.0;
    }
    // In radians, the largest found along the side; also 0 where no tangent request was measured.
    return form().g1Angles[boundary];
}

} // namespace orn::geometry
