#include "curves/curve_intersection.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orn::geometry::CurveUtils {

using foundation::Point3D;

namespace {

// Analytic curves start from this many equal arcs, splines from each knot span in kSpanPieces
// (a span is one polynomial piece and cannot hide a whole wave in a quarter of it).
constexpr int kAnalyticPieces = 100;
constexpr int kSpanPieces = 4;
// An arc is halved while the curve's tangent turns by more than this along it (radians).
constexpr double kMaxTurn = 0.25;
constexpr int kMaxHalvings = 16;
// Halvings of a pair of arcs that may hold more than one meeting, or whose closest pair was not
// one; enough to separate crossings far below the tolerance's own resolution.
constexpr int kMaxPairHalvings = 40;

// A point of the curve with its first derivative.
struct CurveSample {
    double t = 0.0;
    Eigen::Vector3d point = Eigen::Vector3d::Zero();
    Eigen::Vector3d tangent = Eigen::Vector3d::Zero();
};

CurveSample sampleAt(const Curve& curve, double t)
{
    const CurveEvaluation e = curve.evaluateDerivatives(t, 1);
    if (!e.valid)
        return {t, curve.evaluate(t).asVector(), Eigen::Vector3d::Zero()};
    return {t, e.point.asVector(), e.derivatives[0].asVector()};
}

// The angle between two directions, measured as the chord between their unit vectors: the angle
// itself to within a fraction θ²/24 of it, and cheaper than the arc cosine.
double turning(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    const double na = a.norm();
    const double nb = b.norm();
    if (!(na > 0.0) || !(nb > 0.0))
        return 0.0;
    return (a / na - b / nb).norm();
}

// A stretch of the curve between two samples, with its middle sample: sag (twice the middle's
// distance from the chord's middle) bounds how far the curve strays from the chord, and turn how
// far its tangent strays from the chord's direction.
struct Arc {
    CurveSample start;
    CurveSample middle;
    CurveSample end;
    double sag = 0.0;
    double turn = 0.0;
    Eigen::AlignedBox3d box; // the chord's box widened by the sag

    double span() const { return end.t - start.t; }
};

Arc arcOf(const CurveSample& start, const CurveSample& middle, const CurveSample& end)
{
    Arc arc{start, middle, end, 0.0, 0.0, Eigen::AlignedBox3d()};
    arc.sag = 2.0 * (middle.point - 0.5 * (start.point + end.point)).norm();
    arc.turn = turning(start.tangent, middle.tangent) + turning(middle.tangent, end.tangent);
    arc.box.extend(start.point).extend(end.point);
    arc.box.min().array() -= arc.sag;
    arc.box.max().array() += arc.sag;
    return arc;
}

std::pair<Arc, Arc> halves(const Curve& curve, const Arc& arc)
{
    const CurveSample first = sampleAt(curve, 0.5 * (arc.start.t + arc.middle.t));
    const CurveSample second = sampleAt(curve, 0.5 * (arc.middle.t + arc.end.t));
    return {arcOf(arc.start, first, arc.middle), arcOf(arc.middle, second, arc.end)};
}

std::vector<double> startingParameters(const Curve& curve)
{
    const ParameterInterval interval = curve.getParameterInterval();
    const auto* spline = dynamic_cast<const SplineCurve*>(&curve);
    std::vector<double> breaks{interval.start};
    if (spline != nullptr)
        for (double knot : spline->getKnotVector())
            if (knot > breaks.back() && knot < interval.end)
                breaks.push_back(knot);
    breaks.push_back(interval.end);
    const int pieces = spline != nullptr ? kSpanPieces : kAnalyticPieces;
    std::vector<double> parameters;
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k)
        for (int i = 0; i < pieces; ++i)
            parameters.push_back(breaks[k] + (breaks[k + 1] - breaks[k]) * i / pieces);
    parameters.push_back(interval.end);
    return parameters;
}

// The arc from start to end halved until the tangent turns by at most kMaxTurn along each part.
void followTurning(const Curve& curve, const CurveSample& start, const CurveSample& end, int depth,
                   std::vector<Arc>& out)
{
    const CurveSample middle = sampleAt(curve, 0.5 * (start.t + end.t));
    const Arc arc = arcOf(start, middle, end);
    if (depth < kMaxHalvings && arc.turn > kMaxTurn) {
        followTurning(curve, start, middle, depth + 1, out);
        followTurning(curve, middle, end, depth + 1, out);
        return;
    }
    out.push_back(arc);
}

// The curve cut into arcs that follow its turning, so that no wave hides between two chord ends.
std::vector<Arc> arcsOf(const Curve& curve)
{
    const std::vector<double> starts = startingParameters(curve);
    std::vector<Arc> arcs;
    arcs.reserve(2 * starts.size());
    CurveSample start = sampleAt(curve, starts.front());
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        const CurveSample end = sampleAt(curve, starts[k + 1]);
        followTurning(curve, start, end, 0, arcs);
        start = end;
    }
    return arcs;
}

// A box hierarchy over consecutive arcs of one curve: node k holds arcs [first, last) and the
// union of their boxes; its children are built right after it.
class ArcTree {
public:
    explicit ArcTree(std::vector<Arc> arcs) : arcs_(std::move(arcs))
    {
        nodes_.reserve(2 * arcs_.size());
        if (!arcs_.empty())
            build(0, static_cast<int>(arcs_.size()));
    }

    struct Node {
        Eigen::AlignedBox3d box;
        int first = 0;
        int last = 0;
        int right = -1; // the second child; the first follows the node; -1 at a leaf
    };

    const std::vector<Arc>& arcs() const { return arcs_; }
    const std::vector<Node>& nodes() const { return nodes_; }

private:
    int build(int first, int last)
    {
        const int index = static_cast<int>(nodes_.size());
        nodes_.push_back({Eigen::AlignedBox3d(), first, last, -1});
        if (last - first == 1) {
            nodes_[index].box = arcs_[first].box;
            return index;
        }
        const int middle = first + (last - first) / 2;
        const int left = build(first, middle);
        const int right = build(middle, last);
        nodes_[index].right = right;
        nodes_[index].box = nodes_[left].box.merged(nodes_[right].box);
        return index;
    }

    std::vector<Arc> arcs_;
    std::vector<Node> nodes_;
};

bool boxesMeet(const Eigen::AlignedBox3d& a, const Eigen::AlignedBox3d& b, double reach)
{
    return (a.min().array() <= b.max().array() + reach).all() && (b.min().array() <= a.max().array() + reach).all();
}

struct ClosestPair {
    double s;
    double t;
    double distance;
};

// Newton's method on the gradient of |C1(s) - C2(t)|², kept inside both intervals; the best pair
// met on the way is returned.
ClosestPair refineClosestPair(const Curve& first, const Curve& second, double s, double t, int maxSteps = 50)
{
    const ParameterInterval i1 = first.getParameterInterval();
    const ParameterInterval i2 = second.getParameterInterval();
    ClosestPair best{s, t, std::numeric_limits<double>::infinity()};
    bool converged = false;
    for (int iteration = 0;; ++iteration) {
        const CurveEvaluation e1 = first.evaluateDerivatives(s, 2);
        const CurveEvaluation e2 = second.evaluateDerivatives(t, 2);
        if (!e1.valid || !e2.valid) {
            if (iteration == 0)
                best.distance = first.evaluate(s).distanceTo(second.evaluate(t));
            break;
        }
        const Eigen::Vector3d d = e1.point - e2.point;
        const double distance = d.norm();
        if (distance < best.distance)
            best = {s, t, distance};
        if (converged || best.distance == 0.0 || iteration >= maxSteps)
            break;
        const Eigen::Vector3d& a1 = e1.derivatives[0].asVector();
        const Eigen::Vector3d& a2 = e1.derivatives[1].asVector();
        const Eigen::Vector3d& b1 = e2.derivatives[0].asVector();
        const Eigen::Vector3d& b2 = e2.derivatives[1].asVector();
        Eigen::Matrix2d hessian;
        hessian << a1.dot(a1) + d.dot(a2), -a1.dot(b1), -a1.dot(b1), b1.dot(b1) - d.dot(b2);
        const Eigen::Vector2d gradient(d.dot(a1), -d.dot(b1));
        // Measured against its diagonal, the determinant is the squared sine of the angle between
        // the tangents, whatever the speeds of the two parameterisations; the step is solved in
        // closed form, since a pivoting factorisation reads the smaller pivot of two curves of very
        // different speeds (a domain of 1e5 against one of 1) as zero.
        const double determinant = hessian.determinant();
        Eigen::Vector2d step(hessian(0, 1) * gradient.y() - hessian(1, 1) * gradient.x(),
                             hessian(1, 0) * gradient.x() - hessian(0, 0) * gradient.y());
        step /= determinant;
        if (!step.allFinite() || std::abs(determinant) <= 1e-14 * std::abs(hessian(0, 0) * hessian(1, 1))) {
            // Tangent contact: fall back to projecting each point onto the other curve.
            step = Eigen::Vector2d(a1.squaredNorm() > 0.0 ? -d.dot(a1) / a1.squaredNorm() : 0.0,
                                   b1.squaredNorm() > 0.0 ? d.dot(b1) / b1.squaredNorm() : 0.0);
        }
        const double nextS = std::clamp(s + step.x(), i1.start, i1.end);
        const double nextT = std::clamp(t + step.y(), i2.start, i2.end);
        converged = std::abs(nextS - s) < 1e-15 * std::max(1.0, i1.length()) &&
                    std::abs(nextT - t) < 1e-15 * std::max(1.0, i2.length());
        s = nextS;
        t = nextT;
    }
    return best;
}

// Whether the arcs can meet only once: their tangents stay within each arc's turn of its chord,
// and the chords are further from parallel than both turns together, so no tangent of one is
// parallel to a tangent of the other (two meetings would need such a pair between them).
bool meetOnlyOnce(const Arc& a, const Arc& b)
{
    const Eigen::Vector3d da = a.end.point - a.start.point;
    const Eigen::Vector3d db = b.end.point - b.start.point;
    // The chords' angle from parallel, either way round, by the same chord measure.
    const double angle = std::min(turning(da, db), turning(da, -db));
    return angle > 1.5 * (a.turn + b.turn);
}

bool near(double t, const Arc& arc) { return t >= arc.start.t - arc.span() && t <= arc.end.t + arc.span(); }

bool within(double t, const Arc& arc) { return t >= arc.start.t && t <= arc.end.t; }

// What rounding leaves of a distance between two points as far out as this one.
double roundingAt(const Eigen::Vector3d& point)
{
    return 16.0 * std::numeric_limits<double>::epsilon() * point.cwiseAbs().maxCoeff();
}

// The stretch of parameter about t over which the curve's point moves by no more than its own
// rounding; none where the curve stands still.
double roundingSpan(const Curve& curve, double t)
{
    const CurveSample sample = sampleAt(curve, t);
    const double speed = sample.tangent.norm();
    return speed > 0.0 ? roundingAt(sample.point) / speed : 0.0;
}

// The point of the curve nearest to the given one over [from, to], by Newton's method on the
// squared distance from the guess; the best parameter met on the way.
ClosestPair footOn(const Curve& curve, const Eigen::Vector3d& point, double from, double to, double guess)
{
    constexpr int kMaxSteps = 30;
    ClosestPair best{0.0, guess, std::numeric_limits<double>::infinity()};
    double t = guess;
    for (int iteration = 0; iteration <= kMaxSteps; ++iteration) {
        const CurveEvaluation e = curve.evaluateDerivatives(t, 2);
        if (!e.valid)
            break;
        const Eigen::Vector3d d = e.point.asVector() - point;
        const double distance = d.norm();
        if (distance < best.distance)
            best = {0.0, t, distance};
        const Eigen::Vector3d& first = e.derivatives[0].asVector();
        const double slope = d.dot(first);
        const double bend = first.squaredNorm() + d.dot(e.derivatives[1].asVector());
        if (distance == 0.0 || !(bend > 0.0))
            break;
        const double next = std::clamp(t - slope / bend, from, to);
        if (std::abs(next - t) <= 1e-15 * std::max(1.0, std::abs(t)))
            break;
        t = next;
    }
    return best;
}

// A stretch of the first curve that runs within the tolerance of the second all along: its
// parameters on the first, and its closest pair.
struct Overlap {
    double from = 0.0;
    double to = 0.0;
    ClosestPair closest{};
    double secondLow = 0.0;  // the feet on the second curve reach from here
    double secondHigh = 0.0; // to here
    double footAtFrom = 0.0; // the feet on the second curve of its two ends
    double footAtTo = 0.0;
};

// The meetings of two curves in pairs of their arcs. A pair that may hold several meetings (nearly
// parallel arcs), or whose closest pair is no meeting, is halved and searched again until its
// arcs are straight within the tolerance.
class MeetingSearch {
public:
    MeetingSearch(const Curve& first, const Curve& second, double tolerance)
        : first_(first), second_(second), tolerance_(tolerance)
    {
    }

    void search(const Arc& a, const Arc& b, int depth)
    {
        if (!boxesMeet(a.box, b.box, tolerance_))
            return;
        const SegmentContact contact = closestOnSegments(a.start.point, a.end.point, b.start.point, b.end.point);
        if (contact.distance > tolerance_ + a.sag + b.sag)
            return;
        const bool straight = a.sag <= tolerance_ && b.sag <= tolerance_;
        const bool last = straight || depth >= kMaxPairHalvings;
        const bool once = meetOnlyOnce(a, b);
        // Nearly parallel arcs may lie along each other (a curve and its copy), or run a few
        // tolerances apart: halving them would cut the stretch into ever more pairs, since their
        // own sags stay above the gap down to the depth limit. The gap between them bends far less
        // than either arc, so it decides the pair whole: apart, along each other, or, once the arcs
        // are straight, along each other over the stretch where the gap is within the tolerance.
        if (!once) {
            const Gaps gaps = gapsAlong(a, b);
            if (apart(gaps) || keptAlong(gaps, last))
                return;
        }
        // Arcs that meet only once, around a meeting found from a neighbouring pair, hold no other.
        if (once && std::any_of(found_.rbegin(), found_.rend(), [&](const ClosestPair& known) {
                return within(known.s, a) && within(known.t, b);
            }))
            return;
        if (last || once) {
            const ClosestPair pair =
                refineClosestPair(first_, second_, a.start.t + contact.s * a.span(), b.start.t + contact.u * b.span());
            if (pair.distance < tolerance_) {
                found_.push_back(pair);
                if (near(pair.s, a) && near(pair.t, b))
                    return;
            }
            if (last)
                return;
        }
        // Nearly parallel arcs of very different lengths are evened out first: the gap is taken to
        // the second curve only near b, so the part of a longer arc beyond that keeps it undecided.
        const double lengthA = (a.end.point - a.start.point).norm();
        const double lengthB = (b.end.point - b.start.point).norm();
        if (!once && lengthA > 2.0 * lengthB) {
            const auto [a1, a2] = halves(first_, a);
            search(a1, b, depth + 1);
            search(a2, b, depth + 1);
            return;
        }
        if (!once && lengthB > 2.0 * lengthA) {
            const auto [b1, b2] = halves(second_, b);
            search(a, b1, depth + 1);
            search(a, b2, depth + 1);
            return;
        }
        const auto [a1, a2] = halves(first_, a);
        const auto [b1, b2] = halves(second_, b);
        search(a1, b1, depth + 1);
        search(a1, b2, depth + 1);
        search(a2, b1, depth + 1);
        search(a2, b2, depth + 1);
    }

    std::vector<ClosestPair>& found() { return found_; }
    std::vector<Overlap>& overlaps() { return overlaps_; }

private:
    // The gaps from the arc of the first curve to the second curve near the arc b (within one of
    // b's spans beyond either end), at the arc's ends, quarter points and middle: each from the
    // foot on the second curve to the point of the first.
    struct Gaps {
        double s[5];
        ClosestPair foot[5];
        Eigen::Vector3d gap[5];
    };

    Gaps gapsAlong(const Arc& a, const Arc& b) const
    {
        const ParameterInterval interval = second_.getParameterInterval();
        const double from = std::max(interval.start, b.start.t - b.span());
        const double to = std::min(interval.end, b.end.t + b.span());
        const double quarter = 0.25 * a.span();
        Gaps gaps{{a.start.t, a.start.t + quarter, a.middle.t, a.end.t - quarter, a.end.t}, {}, {}};
        for (int k = 0; k < 5; ++k) {
            const Eigen::Vector3d point = first_.evaluate(gaps.s[k]).asVector();
            const SegmentContact onChord = closestOnSegments(point, point, b.start.point, b.end.point);
            const double guess = std::clamp(b.start.t + onChord.u * b.span(), from, to);
            gaps.foot[k] = footOn(second_, point, from, to, guess);
            gaps.gap[k] = point - second_.evaluate(gaps.foot[k].t).asVector();
        }
        return gaps;
    }

    // Whether the gap stays beyond the tolerance all along the arc: on each half it strays from
    // the chord between its end gaps by less than four times the middle gap's distance from that
    // chord's middle (twice what a gap that bends evenly could reach, since the gap need not bend
    // evenly where the curves nearly touch).
    bool apart(const Gaps& gaps) const
    {
        if (!std::all_of(std::begin(gaps.foot), std::end(gaps.foot),
                         [](const ClosestPair& foot) { return std::isfinite(foot.distance); }))
            return false;
        for (int half = 0; half < 2; ++half) {
            const Eigen::Vector3d& start = gaps.gap[2 * half];
            const Eigen::Vector3d& end = gaps.gap[2 * half + 2];
            const double sag = 4.0 * (gaps.gap[2 * half + 1] - 0.5 * (start + end)).norm();
            const Eigen::Vector3d origin = Eigen::Vector3d::Zero();
            if (!(closestOnSegments(origin, origin, start, end).distance - sag > tolerance_))
                return false;
        }
        return true;
    }

    // Whether the arc lies within the tolerance of the second curve at all five points, or, on the
    // last halving, over a run of them around the closest; that stretch is then kept as an
    // overlap. The arc turns little, so between those points it has no room to part from the
    // second curve and come back.
    bool keptAlong(const Gaps& gaps, bool last)
    {
        const auto within = [&](int k) { return gaps.foot[k].distance <= tolerance_; };
        int first = 0;
        for (int k = 1; k < 5; ++k)
            if (gaps.foot[k].distance < gaps.foot[first].distance)
                first = k;
        if (!within(first))
            return false;
        int end = first + 1;
        while (first > 0 && within(first - 1))
            --first;
        while (end < 5 && within(end))
            ++end;
        if (!last && (first > 0 || end < 5))
            return false;
        Overlap overlap{gaps.s[first],
                        gaps.s[end - 1],
                        {0.0, 0.0, std::numeric_limits<double>::infinity()},
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(),
                        gaps.foot[first].t,
                        gaps.foot[end - 1].t};
        for (int k = first; k < end; ++k) {
            const ClosestPair& foot = gaps.foot[k];
            if (foot.distance < overlap.closest.distance)
                overlap.closest = {gaps.s[k], foot.t, foot.distance};
            overlap.secondLow = std::min(overlap.secondLow, foot.t);
            overlap.secondHigh = std::max(overlap.secondHigh, foot.t);
        }
        // Part of a straight arc within the tolerance may hold a crossing between its points; the
        // stretch is then given by the crossing.
        if (first > 0 || end < 5) {
            const ClosestPair refined = refineClosestPair(first_, second_, overlap.closest.s, overlap.closest.t);
            if (refined.distance < overlap.closest.distance && refined.s >= gaps.s[0] && refined.s <= gaps.s[4])
                overlap.closest = refined;
        }
        overlaps_.push_back(overlap);
        return true;
    }

    const Curve& first_;
    const Curve& second_;
    double tolerance_;
    std::vector<ClosestPair> found_;
    std::vector<Overlap> overlaps_;
};

// Calls visit(a, b) for every pair of arcs of the two trees whose boxes come within reach.
template <typename Visit>
void forEachNearPair(const ArcTree& first, const ArcTree& second, double reach, Visit&& visit)
{
    if (first.nodes().empty() || second.nodes().empty())
        return;
    std::vector<std::pair<int, int>> stack{{0, 0}};
    while (!stack.empty()) {
        const auto [i, j] = stack.back();
        stack.pop_back();
        const ArcTree::Node& a = first.nodes()[i];
        const ArcTree::Node& b = second.nodes()[j];
        if (!boxesMeet(a.box, b.box, reach))
            continue;
        const bool leafA = a.right < 0;
        const bool leafB = b.right < 0;
        if (leafA && leafB) {
            visit(first.arcs()[a.first], second.arcs()[b.first]);
        } else if (!leafA && (leafB || a.last - a.first >= b.last - b.first)) {
            stack.emplace_back(a.right, j);
            stack.emplace_back(i + 1, j);
        } else {
            stack.emplace_back(i, b.right);
            stack.emplace_back(i, j + 1);
        }
    }
}

// A curve's parameter interval; on a closed curve (its ends within the tolerance) distances and
// middles of parameters are taken the short way round its joint.
struct Domain {
    Domain(const Curve& curve, double tolerance)
    {
        const ParameterInterval interval = curve.getParameterInterval();
        start = interval.start;
        end = interval.end;
        closed = curve.evaluate(start).distanceTo(curve.evaluate(end)) <= tolerance;
    }

    double length() const { return end - start; }

    double gap(double x, double y) const
    {
        const double direct = std::abs(x - y);
        return closed ? std::min(direct, length() - direct) : direct;
    }

    double middle(double x, double y) const
    {
        const double middle = 0.5 * (x + y);
        if (!closed || std::abs(x - y) <= 0.5 * length())
            return middle;
        return middle + (middle < start + 0.5 * length() ? 0.5 : -0.5) * length();
    }

    double start = 0.0;
    double end = 0.0;
    bool closed = false;
};

// Whether the first curve stays within the tolerance of the second (and the rounding of points so
// far out) between the parameters from and to, at their quarter points and middle, with feet on
// the second curve guessed between those of the two ends. Where the curves run about the tolerance
// apart, rounding alone can put samples on either side of it and break one stretch into several.
bool staysWithin(const Curve& first, const Curve& second, double tolerance, double from, double to, double footFrom,
                 double footTo)
{
    const ParameterInterval interval = second.getParameterInterval();
    for (const double fraction : {0.25, 0.5, 0.75}) {
        const Eigen::Vector3d point = first.evaluate(from + fraction * (to - from)).asVector();
        const double guess = footFrom + fraction * (footTo - footFrom);
        const double ulps = 4.0 * std::numeric_limits<double>::epsilon() * point.cwiseAbs().maxCoeff();
        if (!(footOn(second, point, interval.start, interval.end, guess).distance <= tolerance + ulps))
            return false;
    }
    return true;
}

// The meetings as pairs, each overlap one: arcs of the first curve that lie along the second and
// follow on one another, or part from it by no more than rounding between, make one stretch,
// given by its closest pair (refined where that stays in the stretch); the pairs found inside a
// stretch or next to it in the same way, at feet on the second curve within reach of its own,
// belong to it.
std::vector<ClosestPair> pairsWithOverlapsWhole(const Curve& first, const Curve& second, double tolerance,
                                                const std::vector<ClosestPair>& found, std::vector<Overlap>& overlaps)
{
    const double reach = 1e-3 * second.getParameterInterval().length();
    const double reachFirst = 1e-3 * first.getParameterInterval().length();
    std::sort(overlaps.begin(), overlaps.end(), [](const Overlap& x, const Overlap& y) { return x.from < y.from; });
    std::vector<Overlap> stretches;
    for (const Overlap& overlap : overlaps) {
        if (stretches.empty() ||
            (overlap.from > stretches.back().to && !staysWithin(first, second, tolerance, stretches.back().to,
                                                                overlap.from, stretches.back().footAtTo,
                                                                overlap.footAtFrom))) {
            stretches.push_back(overlap);
            continue;
        }
        Overlap& stretch = stretches.back();
        if (overlap.to > stretch.to) {
            stretch.to = overlap.to;
            stretch.footAtTo = overlap.footAtTo;
        }
        stretch.secondLow = std::min(stretch.secondLow, overlap.secondLow);
        stretch.secondHigh = std::max(stretch.secondHigh, overlap.secondHigh);
        if (overlap.closest.distance < stretch.closest.distance)
            stretch.closest = overlap.closest;
    }
    std::vector<ClosestPair> pairs;
    for (const Overlap& stretch : stretches) {
        const ClosestPair refined = refineClosestPair(first, second, stretch.closest.s, stretch.closest.t);
        const bool inside = refined.s >= stretch.from && refined.s <= stretch.to;
        pairs.push_back(inside && refined.distance < stretch.closest.distance ? refined : stretch.closest);
    }
    for (const ClosestPair& pair : found) {
        const bool inStretch = std::any_of(stretches.begin(), stretches.end(), [&](const Overlap& stretch) {
            if (pair.t < stretch.secondLow - reach || pair.t > stretch.secondHigh + reach)
                return false;
            const bool nearer = pair.distance < stretch.closest.distance;
            if (pair.s < stretch.from)
                return !nearer && stretch.from - pair.s <= reachFirst &&
                       staysWithin(first, second, tolerance, pair.s, stretch.from, pair.t, stretch.footAtFrom);
            if (pair.s > stretch.to)
                return !nearer && pair.s - stretch.to <= reachFirst &&
                       staysWithin(first, second, tolerance, stretch.to, pair.s, stretch.footAtTo, pair.t);
            return true;
        });
        if (!inStretch)
            pairs.push_back(pair);
    }
    return pairs;
}

} // namespace

SegmentContact closestOnSegments(const Eigen::Vector3d& p0, const Eigen::Vector3d& p1, const Eigen::Vector3d& q0,
                                 const Eigen::Vector3d& q1)
{
    const Eigen::Vector3d d1 = p1 - p0;
    const Eigen::Vector3d d2 = q1 - q0;
    const Eigen::Vector3d r = p0 - q0;
    const double a = d1.squaredNorm();
    const double e = d2.squaredNorm();
    const double f = d2.dot(r);
    double s = 0.0;
    double u = 0.0;
    if (a <= 0.0 && e <= 0.0) {
        return {r.norm(), 0.0, 0.0};
    }
    if (a <= 0.0) {
        u = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = d1.dot(r);
        if (e <= 0.0) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = d1.dot(d2);
            const double denominator = a * e - b * b;
            s = denominator > 0.0 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
            u = (b * s + f) / e;
            if (u < 0.0) {
                u = 0.0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (u > 1.0) {
                u = 1.0;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    return {((p0 + s * d1) - (q0 + u * d2)).norm(), s, u};
}

std::vector<double> turningSamples(const Curve& curve)
{
    const std::vector<Arc> arcs = arcsOf(curve);
    std::vector<double> parameters;
    parameters.reserve(arcs.size() + 1);
    for (const Arc& arc : arcs)
        parameters.push_back(arc.start.t);
    if (!arcs.empty())
        parameters.push_back(arcs.back().end.t);
    return parameters;
}

double intersectionToleranceFloor(const Curve& first, const Curve& second)
{
    double farthest = 0.0;
    for (const Curve* curve : {&first, &second}) {
        const foundation::BoundingBox box = curve->getBoundingBox();
        if (!box.isEmpty())
            farthest = std::max({farthest, box.minPoint().asVector().cwiseAbs().maxCoeff(),
                                 box.maxPoint().asVector().cwiseAbs().maxCoeff()});
    }
    return 4.0 * std::numeric_limits<double>::epsilon() * farthest;
}

CurveIntersection closestPairNear(const Curve& first, const Curve& second, double s, double t, int maxSteps)
{
    const ClosestPair pair = refineClosestPair(first, second, s, t, maxSteps);
    return {pair.s, pair.t, first.evaluate(pair.s).midpoint(second.evaluate(pair.t)), pair.distance};
}

std::vector<CurveIntersection> findIntersections(const Curve& first, const Curve& second, double tolerance)
{
    std::vector<CurveIntersection> found;
    if (!(tolerance > 0.0)) {
        return found;
    }
    const ArcTree a(arcsOf(first));
    const ArcTree b(arcsOf(second));
    MeetingSearch search(first, second, tolerance);
    forEachNearPair(a, b, tolerance, [&](const Arc& x, const Arc& y) { search.search(x, y, 0); });
    std::vector<ClosestPair> pairs = pairsWithOverlapsWhole(first, second, tolerance, search.found(), search.overlaps());
    std::sort(pairs.begin(), pairs.end(), [](const ClosestPair& x, const ClosestPair& y) { return x.s < y.s; });
    // Pairs found from several arcs are one meeting when the curves stay within tolerance of each
    // other between them (a crossing found twice, or two points of one touching contact): the
    // closest pair is kept. Sorted along the first curve, a pair can only repeat a meeting kept
    // within reach before it, or, on a closed curve, one across its joint. The reach is 1e-3 of a
    // curve's domain, or the span of its points' rounding where that is wider (on a curve only a
    // few thousand units of rounding long, reads of one crossing lie further apart along it than
    // its coordinates can tell); two pairs are within reach by the lesser of their own, so that
    // a pair where the curve stands still cannot stretch it.
    const Domain along(first, tolerance);
    const Domain across(second, tolerance);
    const double reachFirst = 1e-3 * along.length();
    const double reachSecond = 1e-3 * across.length();
    const auto reachAlong = [&](const ClosestPair& x) { return std::max(reachFirst, roundingSpan(first, x.s)); };
    const auto reachAcross = [&](const ClosestPair& x) { return std::max(reachSecond, roundingSpan(second, x.t)); };
    const auto oneMeeting = [&](const ClosestPair& x, const ClosestPair& y) {
        if (along.gap(x.s, y.s) > std::min(reachAlong(x), reachAlong(y)) ||
            across.gap(x.t, y.t) > std::min(reachAcross(x), reachAcross(y)))
            return false;
        const Point3D p = first.evaluate(along.middle(x.s, y.s));
        // Far from the origin the points carry rounding of their own size.
        if (!(p.distanceTo(second.evaluate(across.middle(x.t, y.t))) < tolerance + roundingAt(p.asVector())))
            return false;
        // Within a short curve's rounding span the other curve may still leave it and come back
        // (crossings a few tens of units of rounding apart): the middle alone can be another
        // crossing, so each curve must stay with the other all the way between the two pairs.
        const bool wraps = along.gap(x.s, y.s) < std::abs(x.s - y.s) || across.gap(x.t, y.t) < std::abs(x.t - y.t);
        return wraps || (staysWithin(first, second, tolerance, x.s, y.s, x.t, y.t) &&
                         staysWithin(second, first, tolerance, x.t, y.t, x.s, y.s));
    };
    const auto keepCloser = [](ClosestPair& kept, const ClosestPair& pair) {
        if (pair.distance < kept.distance)
            kept = pair;
    };
    std::vector<ClosestPair> meetings;
    for (const ClosestPair& pair : pairs) {
        const double reachBack = reachAlong(pair);
        auto known = std::find_if(meetings.rbegin(), meetings.rend(), [&](const ClosestPair& kept) {
            return pair.s - kept.s > reachBack || oneMeeting(kept, pair);
        });
        if (known != meetings.rend() && pair.s - known->s <= reachBack)
            keepCloser(*known, pair);
        else
            meetings.push_back(pair);
    }
    if (along.closed) {
        for (std::size_t last = meetings.size(); last-- > 1;) {
            if (along.end - meetings[last].s > reachAlong(meetings[last]))
                break;
            for (std::size_t k = 0; k < last && meetings[k].s - along.start <= reachAlong(meetings[k]); ++k) {
                if (oneMeeting(meetings[k], meetings[last])) {
                    keepCloser(meetings[k], meetings[last]);
                    meetings.erase(meetings.begin() + static_cast<std::ptrdiff_t>(last));
                    break;
                }
            }
        }
        std::sort(meetings.begin(), meetings.end(),
                  [](const ClosestPair& x, const ClosestPair& y) { return x.s < y.s; });
    }
    found.reserve(meetings.size());
    for (const ClosestPair& pair : meetings) {
        found.push_back({pair.s, pair.t, first.evaluate(pair.s).midpoint(second.evaluate(pair.t)), pair.distance});
    }
    return found;
}

std::vector<std::pair<double, double>> findSelfIntersections(const Curve& curve, double tolerance)
{
    std::vector<std::pair<double, double>> found;
    if (!(tolerance > 0.0)) {
        return found;
    }
    const std::vector<Arc> arcs = arcsOf(curve);
    const std::size_t n = arcs.size();
    const double start = arcs.front().start.t;
    const double end = arcs.back().end.t;
    const double same = 1e-7 * (end - start);
    const bool closed = (arcs.front().start.point - arcs.back().end.point).norm() < tolerance;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 2; j < n; ++j) {
            if (closed && i == 0 && j == n - 1) {
                continue; // neighbours across the joint of a closed curve
            }
            const Arc& a = arcs[i];
            const Arc& b = arcs[j];
            if (!boxesMeet(a.box, b.box, tolerance)) {
                continue;
            }
            const SegmentContact contact =
                closestOnSegments(a.start.point, a.end.point, b.start.point, b.end.point);
            if (contact.distance > tolerance + a.sag + b.sag) {
                continue;
            }
            ClosestPair pair =
                refineClosestPair(curve, curve, a.start.t + contact.s * a.span(), b.start.t + contact.u * b.span());
            if (pair.s > pair.t) {
                std::swap(pair.s, pair.t);
            }
            // Within one arc's reach of each other, or of the joint, the two points are one
            // stretch of the curve.
            const double reach = std::max(a.span(), b.span());
            const bool sameStretch = pair.t - pair.s <= reach;
            const bool acrossJoint = closed && pair.s - start <= reach && end - pair.t <= reach;
            if (pair.distance >= tolerance || sameStretch || acrossJoint) {
                continue;
            }
            const auto known = [&](const std::pair<double, double>& seen) {
                return std::abs(seen.first - pair.s) <= same && std::abs(seen.second - pair.t) <= same;
            };
            if (std::none_of(found.begin(), found.end(), known)) {
                found.emplace_back(pair.s, pair.t);
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace orn::geometry::CurveUtils
