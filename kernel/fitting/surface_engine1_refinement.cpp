// Surface engine 1 to a target deviation: the knots go where the points stray, and the counts
// follow from them.

#include "fitting/surface_engine1.h"

#include "fitting/fitting_trace.h"
#include "fitting/net_normal_system.h"
#include "foundation/spline_core.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <tuple>

namespace orn::geometry {

namespace {

namespace spline = foundation::spline;

constexpr int kPasses = 60;
constexpr int kStalledPasses = 3;
constexpr double kLittleGain = 0.75; // a pass that leaves three quarters of the deviation gains little
// Below this many points to each control point a cut adds, scattered points leave some of them
// to the bending alone: the net is then as fine as the points support there.
constexpr int kPointsPerNewControlPoint = 2;
// A cut into points that scatter about a resolved surface lowers the sum of squares by about
// the scatter's variance for each control point it adds (the residual per remaining degree of
// freedom); one lowering it by less than this many times that fits the scatter, not the shape.
constexpr double kScatterGain = 2.0;
// Control points added by cuts that each fitted only the scatter, enough for that judgement to
// hold by itself (the ratio above then lies within a tenth of its mean for pure scatter), so that
// no further pass need confirm it on a still larger net.
constexpr int kScatterEvidence = 200;

// The knots with every interval halved whose largest deviation exceeds `above`, where one that
// exceeds `target` is cut only while its points still determine the control points the cut adds
// (one row of `across` control points each).
std::vector<double> halved(const std::vector<double>& knots, int degree, const std::vector<double>& largest, double above,
                           double target, const std::vector<int>& pointsIn, int across)
{
    std::vector<double> result = knots;
    for (std::size_t k = 0; k < largest.size(); ++k) {
        if (largest[k] > above && (largest[k] <= target || pointsIn[k] >= kPointsPerNewControlPoint * across)) {
            const auto start = static_cast<std::size_t>(degree) + k;
            result.push_back(0.5 * (knots[start] + knots[start + 1]));
        }
    }
    std::sort(result.begin(), result.end());
    return result;
}

// The knots inside the refinement are the halves of halves of [0, 1]: a knot vector of depth L has
// its inner knots, each simple, at multiples of 2^-L. Such knots are all among those of the uniform
// knots of depth L, whose net then spans every net met on the way: its normal system, assembled
// from the points once, gives theirs without a further pass over the points.
constexpr int kDeepestLevel = 24;
// Levels assembled beyond the depth asked, so that the next cuts find their knots already there.
constexpr int kSpareLevels = 4;
// The uniform net stays within this many times the control points of the net it serves (or
// within the small net below); beyond that the points are assembled on the net's own knots.
constexpr double kUniformNetShare = 8.0;
constexpr double kSmallUniformNet = 1024.0;

// The depth of clamped knots on [0, 1] with simple dyadic inner knots, or -1 for other knots.
int dyadicDepth(const std::vector<double>& knots, int degree)
{
    const auto p = static_cast<std::size_t>(degree);
    if (knots.size() < 2 * p + 2 || knots.front() != 0.0 || knots[p] != 0.0 || knots[knots.size() - p - 1] != 1.0 ||
        knots.back() != 1.0)
        return -1;
    int depth = 0;
    for (std::size_t k = p + 1; k + p + 1 < knots.size(); ++k) {
        if (!(knots[k] > knots[k - 1]))
            return -1;
        while (depth <= kDeepestLevel && std::ldexp(knots[k], depth) != std::floor(std::ldexp(knots[k], depth)))
            ++depth;
    }
    return depth <= kDeepestLevel && knots.back() > knots[knots.size() - p - 2] ? depth : -1;
}

std::vector<double> dyadicKnots(int depth, int degree)
{
    std::vector<double> knots(static_cast<std::size_t>(degree) + 1, 0.0);
    for (int k = 1; k < (1 << depth); ++k)
        knots.push_back(std::ldexp(static_cast<double>(k), -depth));
    knots.insert(knots.end(), static_cast<std::size_t>(degree) + 1, 1.0);
    return knots;
}

// The matrix T with T · (control points on `coarse`) = the same curve's control points on `fine`,
// which holds every knot of `coarse`: the fine knots it lacks inserted one at a time.
Eigen::MatrixXd insertionMatrix(const std::vector<double>& coarse, const std::vector<double>& fine, int degree)
{
    std::vector<double> knots = coarse;
    const auto count = static_cast<Eigen::Index>(coarse.size()) - degree - 1;
    Eigen::MatrixXd T = Eigen::MatrixXd::Identity(count, count);
    for (std::size_t k = static_cast<std::size_t>(degree) + 1; k + static_cast<std::size_t>(degree) + 1 < fine.size(); ++k) {
        const double t = fine[k];
        if (std::binary_search(knots.begin(), knots.end(), t))
            continue;
        const auto span = static_cast<Eigen::Index>(std::upper_bound(knots.begin(), knots.end(), t) - knots.begin()) - 1;
        Eigen::MatrixXd next(T.rows() + 1, T.cols());
        next.topRows(span - degree + 1) = T.topRows(span - degree + 1);
        for (Eigen::Index i = span - degree + 1; i <= span; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const double share = (t - knots[at]) / (knots[at + static_cast<std::size_t>(degree)] - knots[at]);
            next.row(i) = share * T.row(i) + (1.0 - share) * T.row(i - 1);
        }
        next.bottomRows(T.rows() - span) = T.bottomRows(T.rows() - span);
        knots.insert(knots.begin() + span + 1, t);
        T = std::move(next);
    }
    return T;
}

} // namespace

bool SurfaceEngine1::refine_to_target(const ParameterizationResult& projection, std::string& failure,
                                      std::optional<NetMeasure>& measured)
{
    const double target = options.target_deviation;
    const int pointCount = static_cast<int>(points.size());
    parameterization = projection;
    parameterization_computed = true;
    struct State {
        std::vector<double> uKnots, vKnots;
        std::vector<std::vector<foundation::Point3D>> net;
        std::vector<foundation::Point3D> flat;
        // The largest deviation in each knot interval along u and along v, and the points there.
        std::vector<double> alongU, alongV;
        std::vector<int> pointsU, pointsV;
        double largest = std::numeric_limits<double>::infinity();
        double squares = std::numeric_limits<double>::infinity();
    };
    const auto restore = [&](const State& state) {
        u_knots = state.uKnots;
        v_knots = state.vKnots;
        control_points = state.net;
        flat_points = state.flat;
        control_count_u = static_cast<int>(u_knots.size()) - degree_u - 1;
        control_count_v = static_cast<int>(v_knots.size()) - degree_v - 1;
    };
    // The uniform knots of some depth along each direction, the points' basis values on them and
    // the normal system of their net.
    struct Uniform {
        int depth = -1;
        std::vector<double> knots;
        DirectionBasis basis;
        int count() const { return static_cast<int>(knots.size()) - basis.degree - 1; }
    };
    Uniform uniformU;
    Uniform uniformV;
    std::unique_ptr<NetNormalSystem> uniformSystem;
    const auto holds = [&](const Uniform& uniform, int depth) { return uniformSystem && depth >= 0 && depth <= uniform.depth; };
    // The uniform net made to hold knots of depths (depthU, depthV) for a net of `count` control
    // points, with spare levels where it stays small; false where it would not stay small.
    const auto reachDepths = [&](int depthU, int depthV, int count) {
        if (holds(uniformU, depthU) && holds(uniformV, depthV))
            return true;
        if (depthU < 0 || depthV < 0)
            return false;
        const auto fits = [&](int lu, int lv) {
            return lu <= kDeepestLevel && lv <= kDeepestLevel &&
                   (std::ldexp(1.0, lu) + degree_u) * (std::ldexp(1.0, lv) + degree_v) <=
                       std::max(kUniformNetShare * count, kSmallUniformNet);
        };
        int lu = depthU;
        int lv = depthV;
        for (int spare = kSpareLevels; spare > 0; --spare) {
            if (fits(std::max(depthU + spare, uniformU.depth), std::max(depthV + spare, uniformV.depth))) {
                lu = std::max(depthU + spare, uniformU.depth);
                lv = std::max(depthV + spare, uniformV.depth);
                break;
            }
        }
        if (!fits(lu, lv))
            return false;
        for (auto [uniform, depth, alongU] : {std::tuple{&uniformU, lu, true}, std::tuple{&uniformV, lv, false}}) {
            if (uniform->depth != depth) {
                uniform->depth = depth;
                uniform->knots = dyadicKnots(depth, alongU ? degree_u : degree_v);
                uniform->basis = basis_along(alongU, uniform->knots);
            }
        }
        uniformSystem = std::make_unique<NetNormalSystem>(
            assemble(uniformU.basis, uniformV.basis, uniformU.count(), uniformV.count()));
        return true;
    };
    // The present net on the uniform knots: the same surface, for measuring it with the basis
    // values already known there.
    const auto onUniformKnots = [&](const Eigen::MatrixXd& alongU, const Eigen::MatrixXd& alongV) {
        std::vector<foundation::Point3D> net(static_cast<std::size_t>(alongU.rows() * alongV.rows()));
        Eigen::MatrixXd coordinate(control_count_u, control_count_v);
        for (int axis = 0; axis < 3; ++axis) {
            for (int j = 0; j < control_count_u; ++j) {
                for (int k = 0; k < control_count_v; ++k)
                    coordinate(j, k) = flat_points[static_cast<std::size_t>(j * control_count_v + k)].asVector()[axis];
            }
            const Eigen::MatrixXd refined = alongU * coordinate * alongV.transpose();
            for (Eigen::Index j = 0; j < refined.rows(); ++j) {
                for (Eigen::Index k = 0; k < refined.cols(); ++k) {
                    Eigen::Vector3d point = net[static_cast<std::size_t>(j * refined.cols() + k)].asVector();
                    point[axis] = refined(j, k);
                    net[static_cast<std::size_t>(j * refined.cols() + k)] = foundation::Point3D(point);
                }
            }
        }
        return net;
    };
    // The knot interval of `knots` holding each interval of the uniform knots, which hold these.
    const auto containing = [&](const Uniform& uniform, const std::vector<double>& knots) {
        const int degree = uniform.basis.degree;
        std::vector<int> result(static_cast<std::size_t>(uniform.count() - degree));
        for (std::size_t f = 0; f < result.size(); ++f) {
            const double start = uniform.knots[f + static_cast<std::size_t>(degree)];
            result[f] = static_cast<int>(std::upper_bound(knots.begin(), knots.end(), start) - knots.begin()) - 1 - degree;
        }
        return result;
    };
    const auto everyInterval = [](const std::vector<double>& knots, int degree) {
        std::vector<int> result(knots.size() - 2 * static_cast<std::size_t>(degree) - 1);
        std::iota(result.begin(), result.end(), 0);
        return result;
    };
    // A trial fit on other knots; an unsolvable one (control points the points do not reach)
    // counts as no candidate.
    const auto tryKnots = [&](std::vector<double> uKnots, std::vector<double> vKnots) {
        u_knots = std::move(uKnots);
        v_knots = std::move(vKnots);
        const int count = (static_cast<int>(u_knots.size()) - degree_u - 1) *
                          (static_cast<int>(v_knots.size()) - degree_v - 1);
        State state;
        if (count > pointCount)
            return state;
        NetMeasure found;
        if (reachDepths(dyadicDepth(u_knots, degree_u), dyadicDepth(v_knots, degree_v), count)) {
            const Eigen::MatrixXd alongU = insertionMatrix(u_knots, uniformU.knots, degree_u);
            const Eigen::MatrixXd alongV = insertionMatrix(v_knots, uniformV.knots, degree_v);
            NetNormalSystem system = uniformSystem->restricted(alongU, alongV);
            if (!solve_system(system))
                return state;
            found = measure(uniformU.basis, uniformV.basis, onUniformKnots(alongU, alongV), uniformV.count(),
                               containing(uniformU, u_knots), containing(uniformV, v_knots));
        } else {
            const DirectionBasis alongU = basis_along(true, u_knots);
            const DirectionBasis alongV = basis_along(false, v_knots);
            if (!solve_with_bases(alongU, alongV))
                return state;
            found = measure(alongU, alongV, flat_points, control_count_v, everyInterval(u_knots, degree_u),
                               everyInterval(v_knots, degree_v));
        }
        state.uKnots = u_knots;
        state.vKnots = v_knots;
        state.net = control_points;
        state.flat = flat_points;
        state.alongU = std::move(found.alongU);
        state.alongV = std::move(found.alongV);
        state.pointsU = std::move(found.pointsU);
        state.pointsV = std::move(found.pointsV);
        state.largest = found.largest;
        state.squares = found.squares;
        return state;
    };

    State best = tryKnots(generate_clamped_knot_vector(degree_u + 1, degree_u, pointCount),
                          generate_clamped_knot_vector(degree_v + 1, degree_v, pointCount));
    if (!std::isfinite(best.largest)) {
        failure = "The points do not determine a single patch of degrees " + std::to_string(degree_u) + ", " +
                  std::to_string(degree_v);
        return false;
    }
    // The net that came closest, for the refusal when none reaches the target.
    State closest = best;
    const auto countOf = [](const std::vector<double>& knots, int degree) { return static_cast<int>(knots.size()) - degree - 1; };
    const auto controlsOf = [&](const State& state) {
        return countOf(state.uKnots, degree_u) * countOf(state.vKnots, degree_v);
    };
    // The knots of `state` along one direction with the intervals halved whose largest deviation
    // exceeds `above`, as halved says.
    const auto cutKnots = [&](const State& state, bool alongU, double above) {
        const std::vector<double>& largest = alongU ? state.alongU : state.alongV;
        const std::vector<double>& knots = alongU ? state.uKnots : state.vKnots;
        const int degree = alongU ? degree_u : degree_v;
        const int across = alongU ? countOf(state.vKnots, degree_v) : countOf(state.uKnots, degree_u);
        return halved(knots, degree, largest, above, target, alongU ? state.pointsU : state.pointsV, across);
    };
    // A trial on knots that differ from those of `state`; no candidate where the cuts added none.
    const auto tryCut = [&](const State& state, std::vector<double> uKnots, std::vector<double> vKnots) {
        if (uKnots.size() == state.uKnots.size() && vKnots.size() == state.vKnots.size())
            return State{};
        return tryKnots(std::move(uKnots), std::move(vKnots));
    };
    // The largest deviation of a least-squares fit need not fall with every cut while the fit as
    // a whole still improves; only when neither falls is the pass of little gain.
    const auto gainsLittle = [&](const State& from, const State& to) {
        return to.largest > kLittleGain * from.largest && to.squares > kLittleGain * kLittleGain * from.squares;
    };
    // A cut that gains little may still be a net resolving a narrow shape slowly: what tells the
    // two apart is whether it lowers the squares by more than its added freedom lowers scatter by.
    const auto fitsScatter = [&](const State& from, const State& to) {
        const int added = controlsOf(to) - controlsOf(from);
        const int freedom = std::max(1, pointCount - controlsOf(to));
        return from.squares - to.squares <= kScatterGain * added * to.squares / freedom;
    };
    // After a few passes (or enough added control points) that gain only what scatter explains,
    // the net is as good as the points allow; where no cut is left that the points support, it
    // is as fine as they allow.
    int stalled = 0;
    // The net before the passes that fitted only the scatter: the surface the points show.
    State resolved;
    int pass = 0;
    bool supported = true;
    for (; pass < kPasses && best.largest > target && stalled < kStalledPasses; ++pass) {
        State cutU = tryCut(best, cutKnots(best, true, target), best.vKnots);
        State cutV = tryCut(best, best.uKnots, cutKnots(best, false, target));
        State* chosen = cutU.largest <= cutV.largest ? &cutU : &cutV;
        // Detail that a net still resolves nowhere (a wave along the diagonal of the parameters,
        // seen by one or two intervals) yields to no single cut: when they gain little, every
        // interval is halved instead, while the fit as a whole improves.
        State everywhere;
        if (gainsLittle(best, *chosen)) {
            everywhere = tryCut(best, cutKnots(best, true, -1.0), cutKnots(best, false, -1.0));
            if (everywhere.squares < chosen->squares)
                chosen = &everywhere;
        }
        if (!std::isfinite(chosen->largest)) {
            supported = false;
            break;
        }
        if (!fitsScatter(best, *chosen))
            stalled = 0;
        else if (stalled++ == 0)
            resolved = best;
        if (stalled > 0 && controlsOf(*chosen) - controlsOf(resolved) >= kScatterEvidence)
            stalled = kStalledPasses;
        best = std::move(*chosen);
        if (best.largest < closest.largest)
            closest = best;
    }
    if (best.largest <= target) {
        restore(best);
        measured = NetMeasure{best.largest, best.squares, std::move(best.alongU), std::move(best.alongV), std::move(best.pointsU),
                              std::move(best.pointsV)};
        return true;
    }
    const auto refuse = [&](const State& state, const std::string& reached, const std::string& why) {
        restore(state);
        failure = "Deviation " + figure(target) + " not reached: " + figure(state.largest) + reached + " with " +
                  std::to_string(control_count_u) + " x " + std::to_string(control_count_v) + " control points (" + why + ")";
    };
    if (stalled >= kStalledPasses)
        refuse(resolved, "", "finer nets lower it no more than fitting scatter in the points would");
    else if (!supported)
        refuse(closest, " at best", "the points determine no finer net where it deviates");
    else
        refuse(closest, " at best", "still falling after " + std::to_string(pass) + " refinements");
    return false;
}

} // namespace orn::geometry
