#include "construction/nsided_loop.h"

#include "construction/one_way_stretch.h"
#include "construction/unit_parameter_curve.h"
#include "curves/curve_intersection.h"
#include "foundation/gauss_kronrod.h"
#include "surfaces/area_presence.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace orn::geometry {

namespace {

// Polyline points per curve: a side bending inward shows as a turn between them.
constexpr int kSamplesPerCurve = 64;
// Grid of the search for an inside point when the area's centre lies outside.
constexpr int kInsideSearchGrid = 96;
// How many times the distance of two points of the loop it must run away from them and back
// before they count as its meeting itself rather than the two sides of a corner (sharper than
// 0.6 degrees is no corner).
constexpr double kContactReach = 100.0;
// A loop spanning less area than this share of its points' mean square distance from their mean
// spans none to see it along.
constexpr double kLeastSpannedArea = 1e-6;

// Below this share of its length, a side shorter than rounding stands off the ray from the centre
// through its farthest point by no more than its points' rounding (fanFault).
constexpr double kEdgeOnShareOfLength = 0.25;

// Halvings, of both stretches together, after which two stretches of curves are read at their
// chords: 24 each, as deep as a curve's polyline is ever halved (unit_parameter_curve.cpp).
constexpr int kDeepestStretchHalving = 48;
// Points read along a stretch between the two places where it crosses itself, to see how far the
// loop it closes there strays.
constexpr int kLoopSamples = 16;
// How far, as a share of the contact, two curves may stray from their chords before the chords'
// nearest points stand for the curves'.
constexpr double kStraightShare = 1e-3;
// How far a curve with no control polygon may stray from its chord, as a multiple of the most it
// does at the chord's quarter points and middle (a parabola strays most at the middle, as far as
// there, and so does an arc of a circle).
constexpr double kDepartureAllowance = 1.5;
// How many units of rounding of the points' coordinates a departure from the chord may be and
// still be only their rounding: a curve's point sums a few rounded terms, and 300 out a straight
// side's read up to 5.
constexpr double kRoundingUnits = 16.0;

// A stretch of a curve between two of its parameters, with its ends' points and how far the curve
// strays from the chord between them.
struct Stretch {
    const Curve* curve = nullptr;
    double t0 = 0.0;
    double t1 = 0.0;
    Eigen::Vector3d p0;
    Eigen::Vector3d p1;
    double departure = 0.0;
};

// Two points of the curves' chords within the contact of each other, and the curves' parameters
// there; and whether the chords pass each other within the contact (seen along the loop's normal
// they cross, and there they stand within it of each other).
struct Meeting {
    Eigen::Vector3d first;
    Eigen::Vector3d second;
    double first_parameter = 0.0;
    double second_parameter = 0.0;
    bool passing = false;
};

// What a search for two stretches' meeting holds to: the contact allowed, the normal of the plane
// the loop is seen in (none for a loop that spans no area), whether the stretches follow one
// another along the loop (the first ending where the second starts), and which meetings count.
struct MeetingSearch {
    double contact = 0.0;
    Eigen::Vector3d normal = Eigen::Vector3d::Zero();
    bool following = false;
    std::function<bool(const Meeting&)> counts;
};

// How far the stretch may stray from its chord: the stretch lies in the hull of its control
// polygon, and no point of the hull lies farther from the chord than its farthest corner. A reading
// at a few points is no bound: a spike out and back between them reads none. None for a curve
// with no polygon.
std::optional<double> hullDeparture(const Curve& curve, double t0, double t1, const Eigen::Vector3d& p0,
                                    const Eigen::Vector3d& p1, double& magnitude)
{
    const std::optional<std::vector<Eigen::Vector3d>> polygon = stretchPolygon(curve, t0, t1);
    if (!polygon)
        return std::nullopt;
    double most = 0.0;
    for (const Eigen::Vector3d& corner : *polygon) {
        most = std::max(most, CurveUtils::closestOnSegments(corner, corner, p0, p1).distance);
        magnitude = std::max(magnitude, corner.lpNorm<Eigen::Infinity>());
    }
    return most;
}

Stretch stretchOf(const Curve& curve, double t0, const Eigen::Vector3d& p0, double t1, const Eigen::Vector3d& p1)
{
    double magnitude = std::max(p0.lpNorm<Eigen::Infinity>(), p1.lpNorm<Eigen::Infinity>());
    const std::optional<double> bound = hullDeparture(curve, t0, t1, p0, p1, magnitude);
    double most = bound.value_or(0.0);
    if (!bound)
        for (const double along : {0.25, 0.5, 0.75}) {
            const Eigen::Vector3d c = curve.evaluate(t0 + along * (t1 - t0)).asVector();
            most = std::max(most, CurveUtils::closestOnSegments(c, c, p0, p1).distance);
            magnitude = std::max(magnitude, c.lpNorm<Eigen::Infinity>());
        }
    // Far from the origin a straight stretch still reads a departure, the rounding of the points
    // it is read from; halving never shrinks that below a thousandth of a contact a million
    // sizes out, and the search would go on to its deepest level.
    if (most <= kRoundingUnits * std::numeric_limits<double>::epsilon() * magnitude)
        most = 0.0;
    return {&curve, t0, t1, p0, p1, bound ? most : kDepartureAllowance * most};
}

// Whether the chords of the stretches, seen along the normal, cross where they stand within the
// contact of each other.
bool chordsPass(const Stretch& a, const Stretch& b, const Eigen::Vector3d& normal, double contact)
{
    if (normal == Eigen::Vector3d::Zero())
        return false;
    const Eigen::Vector3d e1 = normal.unitOrthogonal();
    const Eigen::Vector3d e2 = normal.cross(e1);
    const auto seen = [&](const Eigen::Vector3d& v) { return Eigen::Vector2d(v.dot(e1), v.dot(e2)); };
    const Eigen::Vector2d da = seen(a.p1 - a.p0);
    const Eigen::Vector2d db = seen(b.p1 - b.p0);
    const Eigen::Vector2d w = seen(b.p0 - a.p0);
    const double across = da.x() * db.y() - da.y() * db.x();
    if (across == 0.0)
        return false;
    const double s = (w.x() * db.y() - w.y() * db.x()) / across;
    const double u = (w.x() * da.y() - w.y() * da.x()) / across;
    if (!(s >= 0.0 && s <= 1.0 && u >= 0.0 && u <= 1.0))
        return false;
    return ((a.p0 + s * (a.p1 - a.p0)) - (b.p0 + u * (b.p1 - b.p0))).norm() <= contact;
}

// Whether a parameter lies strictly between the stretch's ends. Far from zero a short span of
// knots holds few parameters: samples of a side a billionth of its span apart read the same
// parameter there, and their stretch is a point of the curve, which no halving parts (its halves
// are itself) and which crosses nothing.
bool holdsParametersWithin(const Stretch& stretch)
{
    const double middle = 0.5 * (stretch.t0 + stretch.t1);
    return std::min(stretch.t0, stretch.t1) < middle && middle < std::max(stretch.t0, stretch.t1);
}

// Whether every point of the stretch lies within `contact` of every other: its chord and its
// departure to either side together reach no farther. Such a stretch holds no crossing that
// counts, whose loop must stray farther than the contact from it, however it kinks. A curve that
// stands still reads its points' rounding as kinks that no halving straightens: each stretch of
// it was halved as deep as the search goes, thousands of halves, and millions for a stretch a
// tiny share of its parameter long.
bool spansWithin(const Stretch& stretch, double contact)
{
    return (stretch.p1 - stretch.p0).norm() + 2.0 * stretch.departure <= contact;
}

Stretch halfOf(const Stretch& whole, bool second)
{
    const double middle = 0.5 * (whole.t0 + whole.t1);
    const Eigen::Vector3d pm = whole.curve->evaluate(middle).asVector();
    return second ? stretchOf(*whole.curve, middle, pm, whole.t1, whole.p1)
                  : stretchOf(*whole.curve, whole.t0, whole.p0, middle, pm);
}

// Two points within `contact` of each other on the chords of the stretches, once those follow
// their curves to a thousandth of it, if any: the stretch that strays farther from its chord is
// halved, the nearer half searched first, while the chords come within the contact and the
// curves' departures of each other, and the search counts them. Stretches following one another
// meet where they join, and their sides close in on each other beside it: of them only chords
// that cross, or pass each other, count, and none of halves still `touching` at the join.
std::optional<Meeting> pointsWithin(const Stretch& a, const Stretch& b, const MeetingSearch& search, bool touching,
                                    int depth)
{
    const double contact = search.contact;
    const CurveUtils::SegmentContact nearest = CurveUtils::closestOnSegments(a.p0, a.p1, b.p0, b.p1);
    if (nearest.distance > contact + a.departure + b.departure)
        return std::nullopt;
    if (a.departure + b.departure <= kStraightShare * contact || depth == kDeepestStretchHalving) {
        if (nearest.distance > contact || touching)
            return std::nullopt;
        const bool crossing = nearest.s > 0.0 && nearest.s < 1.0 && nearest.u > 0.0 && nearest.u < 1.0;
        const Meeting meeting{a.p0 + nearest.s * (a.p1 - a.p0), b.p0 + nearest.u * (b.p1 - b.p0),
                              a.t0 + nearest.s * (a.t1 - a.t0), b.t0 + nearest.u * (b.t1 - b.t0),
                              chordsPass(a, b, search.normal, contact)};
        if (search.following && !crossing && !meeting.passing)
            return std::nullopt;
        return search.counts(meeting) ? std::optional<Meeting>(meeting) : std::nullopt;
    }
    const bool halveA = a.departure >= b.departure;
    const Stretch& whole = halveA ? a : b;
    // Of following stretches, the half of `a` at its end, or of `b` at its start, still holds the
    // point where they meet.
    struct Half {
        Stretch stretch;
        bool touching;
    };
    std::array<Half, 2> halves{Half{halfOf(whole, false), touching && !halveA},
                               Half{halfOf(whole, true), touching && halveA}};
    const Stretch& other = halveA ? b : a;
    const auto gap = [&](const Half& half) {
        return CurveUtils::closestOnSegments(half.stretch.p0, half.stretch.p1, other.p0, other.p1).distance;
    };
    if (gap(halves[1]) < gap(halves[0]))
        std::swap(halves[0], halves[1]);
    for (const Half& half : halves) {
        const auto found = halveA ? pointsWithin(half.stretch, b, search, half.touching, depth + 1)
                                  : pointsWithin(a, half.stretch, search, half.touching, depth + 1);
        if (found)
            return found;
    }
    return std::nullopt;
}

// Whether the curve between parameters `from` and `to` strays farther than `reach` from `point`.
bool curveStrays(const Curve& curve, double from, double to, const Eigen::Vector3d& point, double reach)
{
    for (int k = 1; k <= kLoopSamples; ++k) {
        const double t = from + (to - from) * k / static_cast<double>(kLoopSamples);
        if ((curve.evaluate(t).asVector() - point).norm() > reach)
            return true;
    }
    return false;
}

// Of stretches following one another, whether the loop strays farther than `reach` from the
// meeting's first point between it and its second, through the point where they join: the
// polyline holds no point between to show a little loop there.
bool loopStraysThroughTheJoin(const Stretch& before, const Stretch& after, const Meeting& meeting, double reach)
{
    return curveStrays(*before.curve, meeting.first_parameter, before.t1, meeting.first, reach) ||
           curveStrays(*after.curve, after.t0, meeting.second_parameter, meeting.first, reach);
}

// How far the loop must stray between the meeting's points for them to count as its meeting
// itself. Beside a corner or a cusp the loop's two sides close in only as far as the loop, running
// through the tip between them, stays near: a sharp corner's sides are apart by a share of their
// distance from it, so the loop must stray farther than a hundred times their gap. Sides that
// pass each other within the contact, out of the plane or in it, close into a crossing as the gap
// closes, the loop between staying as it is, however thin: it need stray only farther than the
// contact.
double contactReach(const Meeting& meeting, double contact)
{
    return meeting.passing ? contact : std::max(contact, kContactReach * (meeting.first - meeting.second).norm());
}

// Where a stretch crosses itself, its loop straying from the crossing by more than contactReach
// (nearer, it is the two sides of a cusp). A stretch that runs one way cannot cross itself; any
// other is halved, and its halves searched against each other as stretches following one another,
// where only chords that cross or pass each other count, and each against itself, as deep as two
// stretches are halved between them.
std::optional<Meeting> selfCrossing(const Stretch& whole, double contact, const Eigen::Vector3d& normal, int depth)
{
    if (!holdsParametersWithin(whole) || spansWithin(whole, contact) || runsOneWay(*whole.curve, whole.t0, whole.t1) ||
        2 * depth >= kDeepestStretchHalving)
        return std::nullopt;
    const std::array<Stretch, 2> halves{halfOf(whole, false), halfOf(whole, true)};
    const MeetingSearch search{contact, normal, true, [&](const Meeting& across) {
                                   return curveStrays(*whole.curve, across.first_parameter, across.second_parameter,
                                                      across.first, contactReach(across, contact));
                               }};
    if (const auto across = pointsWithin(halves[0], halves[1], search, true, 2 * (depth + 1)))
        return across;
    for (const Stretch& half : halves)
        if (const auto found = selfCrossing(half, contact, normal, depth + 1))
            return found;
    return std::nullopt;
}

// The normal of the area the closed polyline spans (half the sum of its chords' moments about its
// mean point), or none where it spans too little to see the loop along.
Eigen::Vector3d spannedNormal(const std::vector<Eigen::Vector3d>& points)
{
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    for (const Eigen::Vector3d& p : points)
        mean += p;
    mean /= static_cast<double>(points.size());
    Eigen::Vector3d area = Eigen::Vector3d::Zero();
    double spread = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        area += 0.5 * (points[i] - mean).cross(points[(i + 1) % points.size()] - mean);
        spread += (points[i] - mean).squaredNorm();
    }
    if (!(area.norm() > kLeastSpannedArea * spread / static_cast<double>(points.size())))
        return Eigen::Vector3d::Zero();
    return area.normalized();
}

// A node of a quadrature rule along the loop: the curve's point and velocity there, and the
// node's weight in the curve's parameter.
struct LoopNode {
    Eigen::Vector3d point;
    Eigen::Vector3d velocity;
    double weight = 0.0;
};

// The 15 Kronrod nodes over each step of each side's polyline. The steps hold every knot of a
// spline among their ends, so the rule meets a smooth piece of the curve in each, read to
// rounding however the steps fall.
std::vector<LoopNode> loopNodes(const std::vector<SidePolyline>& traced)
{
    using foundation::gauss_kronrod_detail::kKronrodWeights;
    using foundation::gauss_kronrod_detail::kNodes;
    std::vector<LoopNode> nodes;
    for (const SidePolyline& side : traced)
        for (std::size_t i = 0; i + 1 < side.parameters.size(); ++i) {
            const double centre = 0.5 * (side.parameters[i] + side.parameters[i + 1]);
            const double half = 0.5 * (side.parameters[i + 1] - side.parameters[i]);
            for (std::size_t k = 0; k < kNodes.size(); ++k)
                for (const double sign : {-1.0, 1.0}) {
                    if (k + 1 == kNodes.size() && sign > 0.0)
                        continue;
                    const double t = centre + sign * half * kNodes[k];
                    const CurveEvaluation e = side.curve->evaluateDerivatives(t, 1);
                    if (!e.valid)
                        throw std::invalid_argument("A " + side.curve->getTypeIdentifier() +
                                                    " of the loop gives no tangent at parameter " + std::to_string(t));
                    nodes.push_back({e.point.asVector(), e.derivatives[0].asVector(), half * kKronrodWeights[k]});
                }
        }
    return nodes;
}

double cross2(const Eigen::Vector2d& a, const Eigen::Vector2d& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

double segmentDistance(const Eigen::Vector2d& p, const Eigen::Vector2d& a, const Eigen::Vector2d& b)
{
    const Eigen::Vector2d ab = b - a;
    const double length2 = ab.squaredNorm();
    const double t = length2 > 0.0 ? std::clamp((p - a).dot(ab) / length2, 0.0, 1.0) : 0.0;
    return (p - (a + t * ab)).norm();
}

} // namespace

std::string LoopContact::describe() const
{
    std::ostringstream text;
    // Enough digits to place the point within the tolerance of a small loop far out.
    text.precision(12);
    text << "curve " << first_side << " meets curve " << second_side << " at (" << point.x() << ", " << point.y()
         << ", " << point.z() << ")";
    return text.str();
}

SidePolyline curvePolyline(const Curve& curve, bool forward)
{
    const ParameterInterval interval = curve.getParameterInterval();
    std::vector<double> fractions = followingFractions(curve, kSamplesPerCurve);
    if (!forward)
        std::reverse(fractions.begin(), fractions.end());
    SidePolyline side;
    side.curve = &curve;
    for (const double along : fractions) {
        side.parameters.push_back(interval.start + interval.length() * along);
        side.points.push_back(curve.evaluate(side.parameters.back()).asVector());
    }
    return side;
}

std::optional<LoopContact> loopSelfContact(const std::vector<SidePolyline>& sides, double contact)
{
    // The closed polyline, each side's last point left to the next's first, and the stretch of
    // its curve that each segment follows.
    std::vector<Eigen::Vector3d> points;
    std::vector<Stretch> stretches;
    std::vector<int> side_of;
    for (std::size_t k = 0; k < sides.size(); ++k) {
        const SidePolyline& side = sides[k];
        for (std::size_t i = 0; i + 1 < side.points.size(); ++i) {
            points.push_back(side.points[i]);
            stretches.push_back(stretchOf(*side.curve, side.parameters[i], side.points[i], side.parameters[i + 1],
                                          side.points[i + 1]));
            side_of.push_back(static_cast<int>(k));
        }
    }
    const std::size_t m = points.size();
    if (m < 4)
        return std::nullopt;
    // No two points of the loop lie further apart than its box's diagonal: a reach that long
    // holds the whole loop, which then needs no walk (a walk per pair would cost the cube of the
    // points where the contact allowed is as large as the loop).
    Eigen::Vector3d least = points.front();
    Eigen::Vector3d most = points.front();
    for (const Eigen::Vector3d& p : points) {
        least = least.cwiseMin(p);
        most = most.cwiseMax(p);
    }
    const double diagonal = (most - least).norm();
    const Eigen::Vector3d normal = spannedNormal(points);
    // Whether the loop's points from `first` to `last` (cyclically) all stay within `reach` of p.
    const auto staysNear = [&](const Eigen::Vector3d& p, double reach, std::size_t first, std::size_t last) {
        for (std::size_t k = first;; k = (k + 1) % m) {
            if ((points[k] - p).norm() > reach)
                return false;
            if (k == last)
                return true;
        }
    };
    for (std::size_t i = 0; i < m; ++i) {
        const Stretch& first = stretches[i];
        if (const auto crossing = selfCrossing(first, contact, normal, 0))
            return LoopContact{side_of[i], side_of[i], 0.5 * (crossing->first + crossing->second)};
        const double reachOut = contact + first.departure;
        const Eigen::Vector3d low = first.p0.cwiseMin(first.p1).array() - reachOut;
        const Eigen::Vector3d high = first.p0.cwiseMax(first.p1).array() + reachOut;
        for (std::size_t j = i + 1; j < m; ++j) {
            const Stretch& second = stretches[j];
            const Eigen::Vector3d lowest = second.p0.cwiseMin(second.p1).array() - second.departure;
            const Eigen::Vector3d highest = second.p0.cwiseMax(second.p1).array() + second.departure;
            if ((highest.array() < low.array()).any() || (lowest.array() > high.array()).any())
                continue;
            // The last segment runs on into the first: the meeting is read from the one before,
            // along the loop, to the one after.
            const bool wraps = i == 0 && j == m - 1;
            const bool following = wraps || j == i + 1;
            const std::size_t before = wraps ? j : i;
            const std::size_t after = wraps ? i : j;
            // Where the loop meets itself it runs away and back, both ways round.
            const auto runsAway = [&](const Meeting& close) {
                const double reach = contactReach(close, contact);
                if (reach >= diagonal || staysNear(close.first, reach, (after + 1) % m, before))
                    return false;
                return following ? loopStraysThroughTheJoin(stretches[before], stretches[after], close, reach)
                                 : !staysNear(close.first, reach, before + 1, after);
            };
            // Of stretches apart along the loop the first meeting found, the nearer halves first,
            // is judged; following ones meet where they join and close in beside it, and the
            // search goes on past those sides to where the loop runs away.
            const MeetingSearch search{contact, normal, following, [&](const Meeting& close) {
                                           return !following || runsAway(close);
                                       }};
            const auto close = pointsWithin(stretches[before], stretches[after], search, following, 0);
            if (close && (following || runsAway(*close)))
                return LoopContact{side_of[i], side_of[j], 0.5 * (close->first + close->second)};
        }
    }
    return std::nullopt;
}

HoleLoop::HoleLoop(const std::vector<const Curve*>& loop, double tolerance)
{
    const std::size_t n = loop.size();
    std::vector<SidePolyline> traced;
    for (const Curve* curve : loop)
        traced.push_back(curvePolyline(*curve, true));
    for (std::size_t k = 0; k < n; ++k) {
        const double gap = (traced[k].points.back() - traced[(k + 1) % n].points.front()).norm();
        if (gap > tolerance) {
            std::ostringstream text;
            text.precision(3);
            text << "The curves do not close into a loop: curve " << k << " ends " << gap << " from the start of curve "
                 << (k + 1) % n;
            throw std::invalid_argument(text.str());
        }
    }
    if (const auto touch = loopSelfContact(traced, tolerance))
        throw std::invalid_argument("The loop meets itself: " + touch->describe());
    std::vector<std::vector<Eigen::Vector3d>> points;
    for (const SidePolyline& side : traced)
        points.push_back(side.points);
    // The loop's mean, spread, spanned area and centre are integrals over its curves, read to
    // rounding by a 15-point rule over each step of their polylines: a sum over the polylines'
    // points would weigh each stretch of a side by how densely it is traced there, which follows
    // its parameter and knot spans, and the same curve split at a further knot, or drawn fast at
    // one end, would stand elsewhere.
    const std::vector<LoopNode> nodes = loopNodes(traced);
    // The loop is seen along the normal of the area it spans (half the integral of its points'
    // moments about their mean), the plane's own for a flat loop. The plane that fits it best
    // stands across a loop that bends far out of every plane, as a long sliver of a sphere does,
    // and shows it as a thin crescent turning back on itself; it only lays out the axes, and
    // stands in for a loop that spans no area.
    // Summed from the loop's first point: summed as they stand, the points of a small loop far
    // out would lose their differences to the rounding of their distance out, thousands of times.
    const Eigen::Vector3d first = points.front().front();
    double length = 0.0;
    Eigen::Vector3d moment = Eigen::Vector3d::Zero();
    for (const LoopNode& node : nodes) {
        length += node.weight * node.velocity.norm();
        moment += node.weight * node.velocity.norm() * (node.point - first);
    }
    if (!(length > 0.0))
        throw std::invalid_argument("The curves of the loop have no length");
    origin_ = first + moment / length;
    double magnitude = 0.0;
    for (const auto& side : points)
        for (const Eigen::Vector3d& p : side)
            magnitude = std::max(magnitude, p.lpNorm<Eigen::Infinity>());
    rounding_ = kRoundingUnits * std::numeric_limits<double>::epsilon() * magnitude;
    Eigen::Matrix3d spread = Eigen::Matrix3d::Zero();
    Eigen::Vector3d area = Eigen::Vector3d::Zero();
    for (const LoopNode& node : nodes) {
        const Eigen::Vector3d offset = node.point - origin_;
        spread += node.weight * node.velocity.norm() * offset * offset.transpose();
        area += 0.5 * node.weight * offset.cross(node.velocity);
    }
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(spread);
    e1_ = solver.eigenvectors().col(2);
    e2_ = solver.eigenvectors().col(1);
    const Eigen::Vector3d normal = area.normalized();
    const Eigen::Vector3d across = e1_ - e1_.dot(normal) * normal;
    if (area.norm() > kLeastSpannedArea * spread.trace() / length && across.norm() > 0.5) {
        e1_ = across.normalized();
        e2_ = normal.cross(e1_);
    }
    // The centre of the area the loop spans seen along the plane's normal, by Green's theorem:
    // (1 / 3A) times the integral of q (q x q'), where A is half the integral of q x q' and q a
    // point's offset in the plane.
    const Eigen::Vector3d seenAlong = e1_.cross(e2_);
    double swept = 0.0;
    Eigen::Vector3d sweptMoment = Eigen::Vector3d::Zero();
    for (const LoopNode& node : nodes) {
        const Eigen::Vector3d offset = node.point - origin_;
        const double sweep = node.weight * seenAlong.dot(offset.cross(node.velocity));
        swept += sweep;
        sweptMoment += sweep * (offset - seenAlong.dot(offset) * seenAlong);
    }
    areaCentre_ = origin_ + (2.0 / 3.0) * sweptMoment / swept;
    for (const auto& side : points) {
        sides_.emplace_back();
        for (const Eigen::Vector3d& p : side)
            sides_.back().push_back(planar(p));
    }
    if (signedArea() < 0.0) {
        e2_ = -e2_;
        for (auto& side : sides_)
            for (Eigen::Vector2d& p : side)
                p.y() = -p.y();
    }
    // A corner turns as the curves' tangents do there: the chords of a curved side's first and
    // last steps turn with it by half a step each, so that a corner reflex by less reads convex.
    // Where a curve all but stands still at its end (its speed there would carry it under a tenth
    // of its end step), or turns back into it, its chord is its direction: a cubic whose first
    // control point stands 1e-9 off its start heads along that lead for 1e-9 only, and read
    // along it a convex corner of 166 degrees read reflex and a dent of 203 convex.
    const auto heading = [&](std::size_t k, bool atEnd) -> Eigen::Vector2d {
        const auto& side = sides_[k];
        const auto& parameters = traced[k].parameters;
        const Eigen::Vector2d chord = atEnd ? Eigen::Vector2d(side.back() - side[side.size() - 2])
                                            : Eigen::Vector2d(side[1] - side.front());
        const double step = atEnd ? parameters.back() - parameters[parameters.size() - 2] : parameters[1] - parameters.front();
        const CurveEvaluation e = loop[k]->evaluateDerivatives(atEnd ? parameters.back() : parameters.front(), 1);
        if (!e.valid)
            return chord;
        const Eigen::Vector2d tangent(e.derivatives[0].asVector().dot(e1_), e.derivatives[0].asVector().dot(e2_));
        return tangent.dot(chord) > 0.0 && tangent.norm() * std::abs(step) > 0.1 * chord.norm() ? tangent : chord;
    };
    for (std::size_t k = 0; k < n; ++k) {
        const Eigen::Vector2d arriving = heading((k + n - 1) % n, true);
        const Eigen::Vector2d leaving = heading(k, false);
        if (cross2(arriving, leaving) < -1e-9 * arriving.norm() * leaving.norm())
            reflex_.push_back(static_cast<int>(k));
    }
}

Eigen::Vector2d HoleLoop::planar(const Eigen::Vector3d& point) const
{
    return {(point - origin_).dot(e1_), (point - origin_).dot(e2_)};
}

std::vector<Eigen::Vector2d> HoleLoop::polygon() const
{
    std::vector<Eigen::Vector2d> points;
    for (const auto& side : sides_)
        points.insert(points.end(), side.begin(), side.end() - 1);
    return points;
}

double HoleLoop::signedArea() const
{
    const std::vector<Eigen::Vector2d> points = polygon();
    double twice = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i)
        twice += cross2(points[i], points[(i + 1) % points.size()]);
    return 0.5 * twice;
}

bool HoleLoop::contains(const Eigen::Vector3d& point) const
{
    const Eigen::Vector2d p = planar(point);
    const std::vector<Eigen::Vector2d> points = polygon();
    bool inside = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Eigen::Vector2d& a = points[i];
        const Eigen::Vector2d& b = points[(i + 1) % points.size()];
        if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
            inside = !inside;
    }
    return inside;
}

Eigen::Vector3d HoleLoop::interiorCentre() const
{
    if (contains(areaCentre_))
        return areaCentre_;
    const std::vector<Eigen::Vector2d> points = polygon();
    const auto lifted = [&](const Eigen::Vector2d& p) { return Eigen::Vector3d(origin_ + p.x() * e1_ + p.y() * e2_); };
    Eigen::AlignedBox2d box;
    for (const auto& side : sides_)
        for (const Eigen::Vector2d& p : side)
            box.extend(p);
    double deepest = -1.0;
    Eigen::Vector2d best = planar(areaCentre_);
    for (int i = 0; i < kInsideSearchGrid; ++i)
        for (int j = 0; j < kInsideSearchGrid; ++j) {
            const Eigen::Vector2d p = box.min() + Eigen::Vector2d((i + 0.5) / kInsideSearchGrid * box.sizes().x(),
                                                                  (j + 0.5) / kInsideSearchGrid * box.sizes().y());
            if (!contains(lifted(p)))
                continue;
            double distance = std::numeric_limits<double>::infinity();
            for (std::size_t k = 0; k < points.size(); ++k)
                distance = std::min(distance, segmentDistance(p, points[k], points[(k + 1) % points.size()]));
            if (distance > deepest) {
                deepest = distance;
                best = p;
            }
        }
    return lifted(best);
}

int HoleLoop::nearestReflexCorner(int corner) const
{
    const int n = static_cast<int>(sides_.size());
    const auto along = [&](int other) {
        const int d = std::abs(other - corner);
        return std::min(d, n - d);
    };
    return *std::min_element(reflex_.begin(), reflex_.end(), [&](int a, int b) { return along(a) < along(b); });
}

std::optional<std::string> HoleLoop::fanFault(const Eigen::Vector3d& centre) const
{
    if (!contains(centre))
        return "the centre lies outside the hole";
    const Eigen::Vector2d c = planar(centre);
    const int n = static_cast<int>(sides_.size());
    for (int k = 0; k < n; ++k) {
        const auto& side = sides_[static_cast<std::size_t>(k)];
        // The step is judged from the last point where the loop was seen to turn forward: a step
        // whose turn stays within the rounding of its ends, short (a curve at rest, a span of 1e-14)
        // or long (a straight side whose line passes a few roundings from the centre turns by that
        // height times the step), is neither forward nor back, and the following points are judged
        // from the same anchor until the turn summed from there shows one way or the other.
        std::size_t from = 0;
        for (std::size_t i = 1; i < side.size(); ++i) {
            const Eigen::Vector2d a = side[from] - c;
            const Eigen::Vector2d b = side[i] - c;
            const double turn = cross2(a, b);
            const double rounding = 2.0 * rounding_ * (a.norm() + b.norm());
            if (turn > rounding) {
                from = i;
                continue;
            }
            if (turn >= -rounding)
                continue;
            // Seen from the centre the loop turns back here: name the reflex corner nearest
            // along the loop, or the curve itself where it bends inward between convex corners.
            std::ostringstream text;
            text << "the fan of curve " << k << " turns over: seen from the centre the loop turns back ";
            if (reflex_.empty()) {
                text << "along curve " << k << ", which bends inward";
                return text.str();
            }
            const int nearest = nearestReflexCorner(2 * i >= side.size() ? (k + 1) % n : k);
            text << "at its reflex corner at the start of curve " << nearest;
            return text.str();
        }
        // A fan narrower than the share of its reach below which a stored surface has no area, or
        // than rounding, spans none: the side is seen edge-on from the centre. A side shorter than
        // rounding is a curve only where its ends are told apart (a line's ends are given, and 8
        // epsilons apart will do), and then its own points tell which way it runs: seen edge-on,
        // they stand off the ray by their rounding, a few epsilons; seen across, by half its
        // length or more, whichever of them lies farthest.
        const auto farthest = std::max_element(side.begin(), side.end(), [&](const Eigen::Vector2d& p, const Eigen::Vector2d& q) {
            return (p - c).squaredNorm() < (q - c).squaredNorm();
        });
        const Eigen::Vector2d reach = *farthest - c;
        double width = 0.0;
        Eigen::AlignedBox2d extent;
        for (const Eigen::Vector2d& p : side) {
            width = std::max(width, std::abs(cross2(reach, p - c)) / reach.norm());
            extent.extend(p);
        }
        const double lostToRounding = std::min(2.0 * rounding_, kEdgeOnShareOfLength * extent.diagonal().norm());
        if (width <= std::max(kNoAreaRatio * reach.norm(), lostToRounding)) {
            std::ostringstream text;
            text << "the fan of curve " << k << " is seen edge-on from the centre: it stands " << width
                 << " wide over its reach of " << reach.norm();
            return text.str();
        }
    }
    return std::nullopt;
}

} // namespace orn::geometry
