#include "surfaces/surface_projection.h"

#include "surfaces/surface_patch_tree.h"

#include <Eigen/Dense>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

namespace orn::geometry {

namespace {

constexpr int kMaxNewtonSteps = 60;
// A step shorter in each parameter than this fraction of the domain's extent that way ends the
// search.
constexpr double kRelativeStep = 1e-14;
// The share of a parameter's largest magnitude over the domain below which no step is taken: half
// the doubles' spacing there, so that a step of one double is still tried, as it may bring the
// point nearer (on a rim, where the distance falls outwards).
constexpr double kRoundingSteps = 0.5 * std::numeric_limits<double>::epsilon();
// A full Newton step shorter than this fraction of the extent ends the search after it.
constexpr double kQuadraticStep = 1e-8;
// A full Newton step after which the error that it and the full step before it foretell is below
// this fraction of the extent ends the search too.
constexpr double kForetoldError = 1e-11;
// Surfaces whose index is kept; the least recently used one is dropped beyond.
constexpr std::size_t kCachedSurfaces = 64;
// A foot where one parameter's speed is below this share of the other's lies by a collapsing line.
constexpr double kCollapsing = 0.1;
// The cosine between the offset to a foot and a surface tangent below which the foot is stationary.
constexpr double kStationary = 1e-6;
// How often a spline patch over which the distance is not shown convex is quartered at most.
constexpr int kMaxQuarterings = 3;
// The share of the squared distance by which a quartered search's foot must be nearer to be taken.
constexpr double kClearlyNearer = 1e-9;

struct ParameterBounds {
    Eigen::Vector2d lower;
    Eigen::Vector2d upper;
};

struct Descent {
    Eigen::Vector2d uv;
    double squaredDistance = std::numeric_limits<double>::infinity();
    Eigen::Vector3d point = Eigen::Vector3d::Zero(); // the surface at uv, once squaredDistance is finite
};

// A step's scales in each parameter: the exits of the search are measured in the extent's share,
// and a step no longer than the least one, which the rounding of the parameter may raise above
// that share far from zero, is not taken.
struct StepTolerance {
    Eigen::Vector2d extent;
    Eigen::Vector2d least;
};

struct Step {
    Eigen::Vector2d delta = Eigen::Vector2d::Zero();
    // From the full Hessian: near the minimum each such step squares the error.
    bool exact = false;
};

// The Newton step on the coordinates not held at a bound; the Gauss–Newton matrix where the full
// Hessian is not positive there (away from a minimum, or a point beyond a strongly bent surface).
Step newtonStep(const Eigen::Matrix2d& hessian, const Eigen::Matrix2d& gaussNewton, const Eigen::Vector2d& gradient,
                const std::array<bool, 2>& held)
{
    Step step;
    if (!held[0] && !held[1]) {
        step.exact = hessian(0, 0) > 0.0 && hessian.determinant() > 0.0;
        if (step.exact) {
            step.delta = hessian.inverse() * -gradient;
            return step;
        }
        const Eigen::Matrix2d damped =
            gaussNewton + (1e-12 * gaussNewton.trace() + 1e-300) * Eigen::Matrix2d::Identity();
        step.delta = damped.ldlt().solve(-gradient);
        return step;
    }
    const int k = held[0] ? 1 : 0;
    step.exact = hessian(k, k) > 0.0;
    const double curvature = step.exact ? hessian(k, k) : gaussNewton(k, k);
    if (curvature > 0.0)
        step.delta[k] = -gradient[k] / curvature;
    return step;
}

// Whether uv lies on a bound of the rectangle.
bool onBound(const Eigen::Vector2d& uv, const ParameterBounds& bounds)
{
    return (uv.array() <= bounds.lower.array()).any() || (uv.array() >= bounds.upper.array()).any();
}

// Where the surface is read for uv of the rectangle: on a far rim inside the domain one double
// inside it. On a knot where the surface kinks the spline is evaluated from the span beyond, whose
// slope is not the rectangle's: a search started or held there would be kept on the rim by the
// next span's slope while its own falls inwards, and take the rim's corner for its foot.
Eigen::Vector2d readAt(const SurfacePatchTree& tree, const ParameterBounds& bounds, Eigen::Vector2d uv)
{
    const ParameterDomain& d = tree.domain();
    const Eigen::Vector2d domainUpper(d.uMax, d.vMax);
    for (int k = 0; k < 2; ++k)
        if (uv[k] >= bounds.upper[k] && bounds.upper[k] < domainUpper[k])
            uv[k] = std::nextafter(bounds.upper[k], bounds.lower[k]);
    return uv;
}

// Minimises the distance from target over the bounded rectangle, starting at start. Steps are
// measured in each parameter by its own extent, so that the search ends alike however the
// parameters are scaled.
Descent descend(const SurfacePatchTree& tree, const Eigen::Vector3d& target, const ParameterBounds& bounds,
                Eigen::Vector2d start, const StepTolerance& stepTolerance)
{
    const auto jetAt = [&](const Eigen::Vector2d& uv) {
        const Eigen::Vector2d read = readAt(tree, bounds, uv);
        return tree.evaluate(read.x(), read.y());
    };
    Descent best{start.cwiseMax(bounds.lower).cwiseMin(bounds.upper)};
    SurfaceJet jet = jetAt(best.uv);
    if (!jet.valid)
        return best;
    Eigen::Vector3d offset = jet.point - target;
    best.squaredDistance = offset.squaredNorm();
    best.point = jet.point;
    double lastNewtonStep = 0.0; // the free full Newton step that led here, in extent shares, 0 if another
    for (int iteration = 0; iteration < kMaxNewtonSteps; ++iteration) {
        const Eigen::Vector2d gradient(offset.dot(jet.du), offset.dot(jet.dv));
        Eigen::Matrix2d gaussNewton;
        gaussNewton << jet.du.dot(jet.du), jet.du.dot(jet.dv), jet.du.dot(jet.dv), jet.dv.dot(jet.dv);
        Eigen::Matrix2d hessian = gaussNewton;
        hessian(0, 0) += offset.dot(jet.duu);
        hessian(0, 1) += offset.dot(jet.duv);
        hessian(1, 0) += offset.dot(jet.duv);
        hessian(1, 1) += offset.dot(jet.dvv);
        // A coordinate at a bound where the distance falls outwards stays there: the search goes on
        // along that edge curve, and ends at the corner when both are held.
        std::array<bool, 2> held{};
        for (int k = 0; k < 2; ++k)
            held[k] = (best.uv[k] <= bounds.lower[k] && gradient[k] > 0.0) ||
                      (best.uv[k] >= bounds.upper[k] && gradient[k] < 0.0);
        if (held[0] && held[1])
            break;
        Step step = newtonStep(hessian, gaussNewton, gradient, held);
        if (!(step.delta.dot(gradient) < 0.0)) {
            // Not downhill: the steepest descent scaled by the first fundamental form.
            step.exact = false;
            for (int k = 0; k < 2; ++k)
                step.delta[k] = held[k] ? 0.0 : -gradient[k] / std::max(gaussNewton(k, k), 1e-300);
            if (!(step.delta.dot(gradient) < 0.0))
                break;
        }
        bool improved = false;
        bool converged = false;
        for (double fraction = 1.0; fraction > 1e-12 && !improved && !converged; fraction *= 0.5) {
            const Eigen::Vector2d wanted = best.uv + fraction * step.delta;
            const Eigen::Vector2d next = wanted.cwiseMax(bounds.lower).cwiseMin(bounds.upper);
            // A step no longer than the least is not taken, as the distance changes below its
            // rounding, and the foot stays where its point was evaluated.
            const Eigen::Vector2d change = (next - best.uv).cwiseAbs();
            converged = (change.array() <= stepTolerance.least.array()).all();
            if (converged)
                break;
            // A short full Newton step ends the search whatever it finds: if it brings the point
            // no nearer, it is lost in rounding, and if it does, it leaves an error of the order
            // of its square. Only its point is needed then. After a free full Newton step the
            // factor on that square is known too, this step's length over the square of the last
            // one's, and a free step that leaves an error below kForetoldError by it ends the
            // search as well. Free steps start and end off the bounds: at a bound the next step
            // may hold a coordinate, which no forecast from the free steps foresees.
            const double moved = change.cwiseQuotient(stepTolerance.extent).maxCoeff();
            const bool fullNewtonStep = step.exact && fraction == 1.0 && next == wanted;
            const bool freeNewtonStep = fullNewtonStep && !onBound(best.uv, bounds) && !onBound(next, bounds);
            const bool shortNewtonStep =
                fullNewtonStep &&
                (moved <= kQuadraticStep / kRelativeStep ||
                 (freeNewtonStep &&
                  moved * moved * moved <= kForetoldError / kRelativeStep * lastNewtonStep * lastNewtonStep));
            if (shortNewtonStep) {
                const Eigen::Vector2d read = readAt(tree, bounds, next);
                const Eigen::Vector3d nextPoint = tree.point(read.x(), read.y());
                if (!nextPoint.allFinite())
                    continue;
                const double squaredDistance = (nextPoint - target).squaredNorm();
                if (squaredDistance < best.squaredDistance)
                    best = {next, squaredDistance, nextPoint};
                converged = true;
                break;
            }
            const SurfaceJet nextJet = jetAt(next);
            if (!nextJet.valid)
                continue;
            const double squaredDistance = (nextJet.point - target).squaredNorm();
            if (squaredDistance < best.squaredDistance) {
                best = {next, squaredDistance, nextJet.point};
                jet = nextJet;
                offset = jet.point - target;
                improved = true;
                lastNewtonStep = freeNewtonStep ? moved : 0.0;
            }
        }
        if (!improved || converged)
            break;
    }
    return best;
}

// Per parameter: kRelativeStep of the domain's extent that way, and for the least step no less
// than half the doubles' spacing where the parameter is largest.
StepTolerance stepToleranceOf(const ParameterDomain& d)
{
    const Eigen::Vector2d extent =
        (kRelativeStep * Eigen::Vector2d(d.uLength(), d.vLength())).cwiseMax(std::numeric_limits<double>::min());
    const Eigen::Vector2d largest(std::max(std::abs(d.uMin), std::abs(d.uMax)),
                                  std::max(std::abs(d.vMin), std::abs(d.vMax)));
    return {extent, extent.cwiseMax(kRoundingSteps * largest)};
}

ParameterBounds wholeDomain(const SurfacePatchTree& tree)
{
    const ParameterDomain& d = tree.domain();
    const double infinity = std::numeric_limits<double>::infinity();
    return {{tree.periodicU() ? -infinity : d.uMin, tree.periodicV() ? -infinity : d.vMin},
            {tree.periodicU() ? infinity : d.uMax, tree.periodicV() ? infinity : d.vMax}};
}

SurfaceFoot footAt(const SurfacePatchTree& tree, const Descent& descent)
{
    SurfaceFoot foot;
    const ParameterDomain& d = tree.domain();
    foot.u = d.uMin;
    foot.v = d.vMin;
    if (!std::isfinite(descent.squaredDistance))
        return foot;
    const Eigen::Vector2d uv = tree.wrapped(descent.uv);
    foot.u = uv.x();
    foot.v = uv.y();
    foot.point = Point3D(descent.point);
    foot.distance = std::sqrt(descent.squaredDistance);
    foot.found = true;
    return foot;
}

// Whether uv lies on a bound of the patch that is not a bound of the domain.
bool onInnerBound(const SurfacePatchTree& tree, const SurfacePatchTree::Patch& patch, const Eigen::Vector2d& uv)
{
    const ParameterDomain& d = tree.domain();
    const auto inner = [](double t, double low, double high, double domainLow, double domainHigh, bool periodic) {
        return (t <= low && (periodic || low > domainLow)) || (t >= high && (periodic || high < domainHigh));
    };
    return inner(uv.x(), patch.uMin, patch.uMax, d.uMin, d.uMax, tree.periodicU()) ||
           inner(uv.y(), patch.vMin, patch.vMax, d.vMin, d.vMax, tree.periodicV());
}

// The sample of the patch nearest to target, and its squared distance.
struct NearestSample {
    int index = 0;
    double squaredDistance = 0.0;
};

NearestSample nearestSample(const SurfacePatchTree::Patch& patch, const Eigen::Vector3d& target)
{
    NearestSample nearest{0, (patch.samples[0] - target).squaredNorm()};
    for (int k = 1; k < 9; ++k) {
        const double squaredDistance = (patch.samples[k] - target).squaredNorm();
        if (squaredDistance < nearest.squaredDistance)
            nearest = {k, squaredDistance};
    }
    return nearest;
}

bool contains(const SurfacePatchTree::Patch& patch, const Eigen::Vector2d& uv)
{
    return uv.x() >= patch.uMin && uv.x() <= patch.uMax && uv.y() >= patch.vMin && uv.y() <= patch.vMax;
}

// Sample k of the patch moved by one Gauss–Newton step on its tangents towards target; none where
// no tangents are known.
std::optional<Eigen::Vector2d> tangentStep(const SurfacePatchTree::Patch& patch, const Eigen::Vector3d& target, int k)
{
    const Eigen::Vector3d& du = patch.sampleDu[k];
    const Eigen::Vector3d& dv = patch.sampleDv[k];
    Eigen::Matrix2d metric;
    metric << du.dot(du), du.dot(dv), du.dot(dv), dv.dot(dv);
    const double determinant = metric.determinant();
    if (!(determinant > 1e-12 * metric(0, 0) * metric(1, 1)))
        return std::nullopt;
    const Eigen::Vector3d away = target - patch.samples[k];
    return Eigen::Vector2d(patch.sampleParameters[k] + metric.inverse() * Eigen::Vector2d(du.dot(away), dv.dot(away)));
}

// Where a search in the patch starts, given the tangent step from its nearest sample k: the step,
// which saves the search its first step, where it stays in the patch; else the sample itself, from
// which the search finds its own way to the patch's edges.
Eigen::Vector2d startFrom(const SurfacePatchTree::Patch& patch, const std::optional<Eigen::Vector2d>& step, int k)
{
    return step && contains(patch, *step) ? *step : patch.sampleParameters[k];
}

// startFrom the tangent step from sample k.
Eigen::Vector2d searchStart(const SurfacePatchTree::Patch& patch, const Eigen::Vector3d& target, int k)
{
    return startFrom(patch, tangentStep(patch, target, k), k);
}

bool onPatchBound(const SurfacePatchTree::Patch& patch, const Eigen::Vector2d& uv)
{
    return uv.x() <= patch.uMin || uv.x() >= patch.uMax || uv.y() <= patch.vMin || uv.y() >= patch.vMax;
}

// The samples (3 × 3, row by row in u) nearer to target than their neighbours in the grid, and
// the centre, apart from the nearest sample.
std::vector<int> otherStarts(const SurfacePatchTree::Patch& patch, const Eigen::Vector3d& target, int nearest)
{
    const auto distance = [&](int a, int b) { return (patch.samples[3 * a + b] - target).squaredNorm(); };
    std::vector<int> starts;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            bool least = true;
            for (int c = std::max(0, a - 1); c <= std::min(2, a + 1); ++c)
                for (int e = std::max(0, b - 1); e <= std::min(2, b + 1); ++e)
                    least = least && distance(c, e) >= distance(a, b);
            if ((least || 3 * a + b == 4) && 3 * a + b != nearest)
                starts.push_back(3 * a + b);
        }
    return starts;
}

// A patch the walk for the nearest sample reached, with the bound on its squared distance and its
// sample nearest to the point.
struct Candidate {
    const SurfacePatchTree::Patch* patch;
    double bound;
    int nearest;
};

// Nearest bound first, equal bounds in the order the walk met them: the few candidates of a query
// by insertion, as std::sort orders so few, without the calls it makes to move them.
void sortByBound(std::vector<Candidate>& candidates)
{
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        const Candidate candidate = candidates[i];
        std::size_t j = i;
        for (; j > 0 && candidate.bound < candidates[j - 1].bound; --j)
            candidates[j] = candidates[j - 1];
        candidates[j] = candidate;
    }
}

// Minimises the distance over one patch by Newton's method from start (by its sample nearest). A search that
// ends held at the rim of a patch with uneven weights may have left the patch's own minimum behind
// a rise: it starts again from each sample nearer than its neighbours, and from the centre.
Descent searchPatch(const SurfacePatchTree& tree, const Eigen::Vector3d& target, const SurfacePatchTree::Patch& patch,
                    int nearest, const Eigen::Vector2d& start, const StepTolerance& stepTolerance)
{
    const ParameterBounds bounds{{patch.uMin, patch.vMin}, {patch.uMax, patch.vMax}};
    Descent found = descend(tree, target, bounds, start, stepTolerance);
    if (!patch.unevenWeights || patch.distanceConvex(target) || !onPatchBound(patch, found.uv))
        return found;
    for (const int k : otherStarts(patch, target, nearest)) {
        const Descent again = descend(tree, target, bounds, patch.sampleParameters[k], stepTolerance);
        if (again.squaredDistance < found.squaredDistance)
            found = again;
    }
    return found;
}

// searchPatch from the start by the nearest sample.
Descent searchNear(const SurfacePatchTree& tree, const Eigen::Vector3d& target, const SurfacePatchTree::Patch& patch,
                   int nearest, const StepTolerance& stepTolerance)
{
    return searchPatch(tree, target, patch, nearest, searchStart(patch, target, nearest), stepTolerance);
}

// The least distance over a spline piece on which the distance may have several minima: its
// quarters that may hold a point nearer than limit (a squared distance), nearest bound first, are
// searched by one Newton's method each where the distance is convex over them, else split again,
// down to kMaxQuarterings.
Descent searchQuarters(const SurfacePatchTree& tree, const Eigen::Vector3d& target, const SurfacePatchTree::Piece& piece,
                       double limit, int depth, const StepTolerance& stepTolerance)
{
    std::array<SurfacePatchTree::Piece, 4> quarters = tree.quarters(piece);
    std::array<double, 4> bounds{};
    std::array<int, 4> order{0, 1, 2, 3};
    for (int k = 0; k < 4; ++k)
        bounds[k] = quarters[k].patch.squaredDistanceBound(target);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return bounds[a] < bounds[b]; });
    Descent best;
    for (const int k : order) {
        if (bounds[k] >= std::min(limit, best.squaredDistance))
            break;
        SurfacePatchTree::Piece& quarter = quarters[k];
        tree.sample(quarter);
        const Descent found = depth + 1 >= kMaxQuarterings || !SurfacePatchTree::halvable(quarter.patch) ||
                                      quarter.patch.distanceConvex(target)
                                  ? searchNear(tree, target, quarter.patch, nearestSample(quarter.patch, target).index,
                                               stepTolerance)
                                  : searchQuarters(tree, target, quarter, std::min(limit, best.squaredDistance),
                                                   depth + 1, stepTolerance);
        if (found.squaredDistance < best.squaredDistance)
            best = found;
    }
    return best;
}

// t held to [low, high] and taken one double inside high where it reaches it, which is t held
// to [low, nextafter(high, low)]; the library is asked only on the rim, where few feet lie.
double heldInside(double t, double low, double high)
{
    return t >= high ? std::nextafter(high, low) : std::max(t, low);
}

// The whole number nearest to t in [0, 2], halves rounded up as lround does: t less its whole
// part is exact there, so the test on it is too.
int nearestWhole(double t)
{
    const int whole = static_cast<int>(t);
    return t - whole >= 0.5 ? whole + 1 : whole;
}

// Whether no point of the patch lies nearer to target than the square root of squaredDistance,
// shown without a search by the convexity of the distance over the patch: from the patch's sample
// nearest to uv (the best foot so far), which costs no evaluation, and failing that from the
// patch's parameter nearest to uv, where a patch beside that foot comes nearest to the point and
// its slope points away from it. That parameter is taken one double inside the far rims, whose
// derivatives on a knot where the surface kinks are those of the span beyond.
bool provenFarther(const SurfacePatchTree& tree, const Eigen::Vector3d& target, const SurfacePatchTree::Patch& patch,
                   const Eigen::Vector2d& uv, double squaredDistance)
{
    if (!(patch.jacobianFloor > 0.0))
        return false;
    const double convexity = patch.convexity(target);
    if (!(convexity > 0.0))
        return false;
    const Eigen::Vector2d lower(patch.uMin, patch.vMin);
    const Eigen::Vector2d upper(patch.uMax, patch.vMax);
    const Eigen::Vector2d anchor(heldInside(uv.x(), patch.uMin, patch.uMax),
                                 heldInside(uv.y(), patch.vMin, patch.vMax));
    const Eigen::Vector2d grid = 2.0 * (anchor - lower).cwiseQuotient(upper - lower);
    const int k = 3 * nearestWhole(grid.x()) + nearestWhole(grid.y());
    if (patch.convexSquaredDistanceFloor(target, convexity, patch.sampleParameters[k], patch.samples[k],
                                         patch.sampleDu[k], patch.sampleDv[k]) >= squaredDistance)
        return true;
    const SurfaceJet jet = tree.evaluate(anchor.x(), anchor.y(), 1);
    return jet.valid &&
           patch.convexSquaredDistanceFloor(target, convexity, anchor, jet.point, jet.du, jet.dv) >= squaredDistance;
}

SurfaceFoot closestOn(const SurfacePatchTree& tree, const Point3D& point, std::vector<Candidate>& candidates)
{
    const Eigen::Vector3d target = point.asVector();
    const StepTolerance stepTolerance = stepToleranceOf(tree.domain());
    // A rational patch over which the distance is not shown convex is searched through its
    // quarters too, beside the search from its nearest sample, whose foot bounds the quarters'
    // walk. Polynomial patches, whose flatness keeps their normals within a narrow cone, are left
    // to the one search: showing them convex point by point would cost most queries ten times.
    const auto solveIn = [&](const SurfacePatchTree::Patch& patch, int nearest, const Eigen::Vector2d& start,
                             double limit) {
        Descent found = searchPatch(tree, target, patch, nearest, start, stepTolerance);
        const foundation::spline::HSurface* net = patch.net;
        if (net == nullptr || !patch.unevenWeights || !SurfacePatchTree::halvable(patch) ||
            patch.distanceConvex(target))
            return found;
        const Descent split = searchQuarters(tree, target, {patch, *net}, std::min(limit, found.squaredDistance), 0,
                                             stepTolerance);
        // Only a clearly nearer foot replaces the search's own: on a closed surface the quarters
        // may reach the same point across the seam, and a foot that jumps there on a rounding
        // difference breaks callers that follow a foot from one query to the next.
        return split.squaredDistance < found.squaredDistance * (1.0 - kClearlyNearer) ? split : found;
    };
    // The patch of the nearest sample first (found without evaluating): its foot is usually the
    // answer, and its distance keeps most other patches from being searched.
    const SurfacePatchTree::Patch* first = nullptr;
    int firstNearest = 0;
    double firstSample = std::numeric_limits<double>::infinity();
    candidates.clear();
    tree.visitNear(target, firstSample, [&](const SurfacePatchTree::Patch& patch) {
        const double bound = patch.squaredDistanceBound(target);
        if (bound >= firstSample)
            return firstSample;
        const NearestSample sample = nearestSample(patch, target);
        candidates.push_back({&patch, bound, sample.index});
        if (sample.squaredDistance < firstSample) {
            first = &patch;
            firstNearest = sample.index;
            firstSample = sample.squaredDistance;
        }
        return firstSample;
    });
    if (first == nullptr)
        return footAt(tree, {Eigen::Vector2d(tree.domain().uMin, tree.domain().vMin)});
    // The nearest sample's tangent step lands near the foot: where it leaves the sample's patch for
    // another the walk reached, the search starts there instead, in the patch that holds the foot.
    const std::optional<Eigen::Vector2d> estimate = tangentStep(*first, target, firstNearest);
    Eigen::Vector2d start = startFrom(*first, estimate, firstNearest);
    if (estimate && !contains(*first, *estimate)) {
        const auto holder = std::find_if(candidates.begin(), candidates.end(),
                                         [&](const Candidate& c) { return contains(*c.patch, *estimate); });
        if (holder != candidates.end()) {
            first = holder->patch;
            firstNearest = holder->nearest;
            start = *estimate;
        }
    }
    Descent best = solveIn(*first, firstNearest, start, firstSample);
    const SurfacePatchTree::Patch* bestPatch = first;
    const auto tryPatch = [&](const SurfacePatchTree::Patch& patch, int nearest) {
        if (&patch == first || provenFarther(tree, target, patch, best.uv, best.squaredDistance))
            return;
        const Descent local = solveIn(patch, nearest, searchStart(patch, target, nearest), best.squaredDistance);
        if (local.squaredDistance < best.squaredDistance) {
            best = local;
            bestPatch = &patch;
        }
    };
    if (best.squaredDistance <= firstSample) {
        // The walk above never bounded the distance below the nearest sample's, so it reached
        // every patch that may hold a nearer point than this foot: those are searched, nearest
        // bound first, without walking the tree again.
        sortByBound(candidates);
        for (const Candidate& candidate : candidates) {
            if (candidate.bound >= best.squaredDistance)
                break;
            tryPatch(*candidate.patch, candidate.nearest);
        }
    } else {
        tree.visitNear(target, best.squaredDistance, [&](const SurfacePatchTree::Patch& patch) {
            if (patch.squaredDistanceBound(target) < best.squaredDistance)
                tryPatch(patch, nearestSample(patch, target).index);
            return best.squaredDistance;
        });
    }
    if (!std::isfinite(best.squaredDistance) || !onInnerBound(tree, *bestPatch, best.uv))
        return footAt(tree, best);
    // A foot held on the edge between two patches may lie beyond it: free it of the patch bounds.
    const Descent polished = descend(tree, target, wholeDomain(tree), best.uv, stepTolerance);
    return footAt(tree, polished.squaredDistance <= best.squaredDistance ? polished : best);
}

SurfaceFoot closestOn(const SurfacePatchTree& tree, const Point3D& point)
{
    thread_local std::vector<Candidate> candidates; // reused from call to call, sparing an allocation each
    return closestOn(tree, point, candidates);
}

struct CacheEntry {
    const Surface* surface = nullptr;
    std::shared_ptr<const SurfacePatchTree> tree;
    unsigned long lastUse = 0;
};

// Whether the cache exists: surfaces destroyed at exit after it (those of the registries, made
// before it) have no index left to forget. Constant-initialised, so it outlives every cache.
constinit std::atomic<bool> g_cacheAlive{false};

struct TreeCache {
    TreeCache() { g_cacheAlive = true; }
    ~TreeCache() { g_cacheAlive = false; }
    TreeCache(const TreeCache&) = delete;
    TreeCache& operator=(const TreeCache&) = delete;

    std::mutex mutex;
    std::vector<CacheEntry> entries;
    unsigned long clock = 0;
};

TreeCache& treeCache()
{
    static TreeCache cache;
    return cache;
}

// The index a thread asked for last, held weakly: it keeps no index the cache has dropped, and is
// taken only for a surface it still describes.
struct LastIndex {
    const Surface* surface = nullptr;
    std::weak_ptr<const SurfacePatchTree> tree;
};

thread_local LastIndex t_lastIndex;

std::shared_ptr<const SurfacePatchTree> cachedSurfacePatchTree(const Surface& surface)
{
    TreeCache& cache = treeCache();
    {
        const std::lock_guard<std::mutex> lock(cache.mutex);
        const auto found = std::find_if(cache.entries.begin(), cache.entries.end(),
                                        [&](const CacheEntry& e) { return e.surface == &surface; });
        if (found != cache.entries.end() && found->tree->describes(surface)) {
            found->lastUse = ++cache.clock;
            return found->tree;
        }
    }
    // Built outside the lock, so that queries on other surfaces go on meanwhile. Not made in one
    // block with its count: a thread's weak hold on a dropped index then keeps only the count.
    auto tree = std::shared_ptr<const SurfacePatchTree>(new SurfacePatchTree(surface));
    std::shared_ptr<const SurfacePatchTree> dropped; // released after the lock
    const std::lock_guard<std::mutex> lock(cache.mutex);
    const auto found = std::find_if(cache.entries.begin(), cache.entries.end(),
                                    [&](const CacheEntry& e) { return e.surface == &surface; });
    if (found != cache.entries.end()) {
        dropped = std::exchange(found->tree, tree);
        found->lastUse = ++cache.clock;
        return tree;
    }
    if (cache.entries.size() >= kCachedSurfaces) {
        const auto oldest = std::min_element(cache.entries.begin(), cache.entries.end(),
                                             [](const CacheEntry& a, const CacheEntry& b) { return a.lastUse < b.lastUse; });
        dropped = std::move(oldest->tree);
        cache.entries.erase(oldest);
    }
    cache.entries.push_back({&surface, tree, ++cache.clock});
    return tree;
}

} // namespace

std::shared_ptr<const SurfacePatchTree> surfacePatchTree(const Surface& surface)
{
    // Queries one call per point ask for the same index over and over: the thread's last one is
    // taken without the cache's lock (and without marking it used there, which only its next
    // look-up through the cache does).
    if (t_lastIndex.surface == &surface)
        if (auto tree = t_lastIndex.tree.lock(); tree != nullptr && tree->describes(surface))
            return tree;
    auto tree = cachedSurfacePatchTree(surface);
    t_lastIndex = {&surface, tree};
    return tree;
}

void forgetSurfacePatchTree(const Surface& surface)
{
    if (!g_cacheAlive)
        return;
    TreeCache& cache = treeCache();
    std::shared_ptr<const SurfacePatchTree> dropped; // released after the lock
    const std::lock_guard<std::mutex> lock(cache.mutex);
    const auto found = std::find_if(cache.entries.begin(), cache.entries.end(),
                                    [&](const CacheEntry& e) { return e.surface == &surface; });
    if (found != cache.entries.end()) {
        dropped = std::move(found->tree);
        cache.entries.erase(found);
    }
}

SurfaceFoot closestPointOnSurface(const Surface& surface, const Point3D& point)
{
    return closestOn(*surfacePatchTree(surface), point);
}

std::vector<SurfaceFoot> closestPointsOnSurface(const Surface& surface, std::span<const Point3D> points)
{
    const auto tree = surfacePatchTree(surface);
    std::vector<SurfaceFoot> feet;
    feet.reserve(points.size());
    std::vector<Candidate> candidates; // reused from point to point
    for (const Point3D& point : points)
        feet.push_back(closestOn(*tree, point, candidates));
    return feet;
}

std::pair<double, double> closestParameterOnSurface(const Surface& surface, const Point3D& point)
{
    const SurfaceFoot foot = closestPointOnSurface(surface, point);
    return {foot.u, foot.v};
}

namespace {

std::pair<double, double> refineOn(const SurfacePatchTree& tree, const Point3D& point, std::pair<double, double> start)
{
    const StepTolerance stepTolerance = stepToleranceOf(tree.domain());
    const Descent descent =
        descend(tree, point.asVector(), wholeDomain(tree), Eigen::Vector2d(start.first, start.second), stepTolerance);
    if (!std::isfinite(descent.squaredDistance))
        return start;
    const SurfaceFoot foot = footAt(tree, descent);
    // Near a parameter line that collapses to a point (a sphere's pole) one parameter hardly
    // moves the point, and a descent from a start across it stops short: there the global foot is
    // asked too, and the nearer one kept.
    const SurfaceJet jet = tree.evaluate(foot.u, foot.v);
    const double du = jet.du.norm();
    const double dv = jet.dv.norm();
    // A foot that is no stationary point of the distance (the offset still runs along the
    // surface) was not reached either.
    const Eigen::Vector3d away = point.asVector() - jet.point;
    const bool stationary = std::abs(away.dot(jet.du)) <= kStationary * away.norm() * du + 1e-300 &&
                            std::abs(away.dot(jet.dv)) <= kStationary * away.norm() * dv + 1e-300;
    // The global foot replaces it only where nearer by more than the descent's last step may leave
    // it short and the coordinates' rounding: on a surface closed round on itself a point of its
    // seam has two parameters, and a jump to the other one on a rounding difference breaks callers
    // that follow a foot along a curve.
    if (jet.valid && (std::min(du, dv) < kCollapsing * std::max(du, dv) || !stationary)) {
        const SurfaceFoot global = closestOn(tree, point);
        const double shortBy = std::max(stepTolerance.least.x() * du, stepTolerance.least.y() * dv) +
                               8.0 * std::numeric_limits<double>::epsilon() * point.asVector().norm();
        if (global.found && global.distance < foot.distance - shortBy)
            return {global.u, global.v};
    }
    return {foot.u, foot.v};
}

} // namespace

std::pair<double, double> refineClosestParameter(const Surface& surface, const Point3D& point,
                                                 std::pair<double, double> start)
{
    return refineOn(*surfacePatchTree(surface), point, start);
}

std::vector<std::pair<double, double>> refineClosestParameters(const Surface& surface, std::span<const Point3D> points,
                                                               std::span<const std::pair<double, double>> starts)
{
    if (starts.size() != points.size())
        throw std::invalid_argument("One start is needed for each point");
    const auto tree = surfacePatchTree(surface);
    std::vector<std::pair<double, double>> parameters;
    parameters.reserve(points.size());
    for (std::size_t k = 0; k < points.size(); ++k)
        parameters.push_back(refineOn(*tree, points[k], starts[k]));
    return parameters;
}

} // namespace orn::geometry
