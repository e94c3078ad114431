#include "curves/knot_reduction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>
#include <vector>

namespace orn::geometry {

namespace spline = foundation::spline;

double homogeneousDistanceBound(const spline::HCurve& from, const spline::HCurve& to)
{
    constexpr double kInfinite = std::numeric_limits<double>::infinity();
    if (from.points.size() != to.points.size() || from.knots != to.knots)
        return kInfinite;
    // With A, W the numerator and weight of a curve, C_to - C_from = (dA - C_from dW) / W_to,
    // and each factor is bounded by the hull of its control values.
    double move = 0.0;
    double weightChange = 0.0;
    double reach = 0.0;
    double lightest = kInfinite;
    for (std::size_t i = 0; i < from.points.size(); ++i) {
        const spline::HPoint& a = from.points[i];
        const spline::HPoint& b = to.points[i];
        if (!(a.w() > 0.0) || !(b.w() > 0.0))
            return kInfinite;
        move = std::max(move, (b - a).head<3>().norm());
        weightChange = std::max(weightChange, std::abs(b.w() - a.w()));
        reach = std::max(reach, (a.head<3>() / a.w()).norm());
        lightest = std::min(lightest, b.w());
    }
    const double bound = (move + reach * weightChange) / lightest;
    return std::isfinite(bound) ? bound : kInfinite;
}

namespace {

// How much of the tolerance the removals taken so far have used, per knot span of the input: a
// range add and a range maximum over a segment tree.
class SpanBudget {
public:
    explicit SpanBudget(const std::vector<double>& knots) : breaks(knots)
    {
        breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
        spans = std::max<int>(1, static_cast<int>(breaks.size()) - 1);
        largest.assign(4 * static_cast<std::size_t>(spans), 0.0);
        pending.assign(largest.size(), 0.0);
    }

    // The most used over the spans that [from, to] overlaps.
    double usedOver(double from, double to) const
    {
        const auto [first, last] = spanRange(from, to);
        return first > last ? 0.0 : maxOver(1, 0, spans - 1, first, last);
    }

    void take(double from, double to, double amount)
    {
        const auto [first, last] = spanRange(from, to);
        if (first <= last)
            add(1, 0, spans - 1, first, last, amount);
    }

    double usedAnywhere() const { return largest[1]; }

private:
    std::vector<double> breaks;
    int spans = 1;
    std::vector<double> largest;
    std::vector<double> pending;

    std::pair<int, int> spanRange(double from, double to) const
    {
        const int first = static_cast<int>(std::upper_bound(breaks.begin(), breaks.end(), from) - breaks.begin()) - 1;
        const int last = static_cast<int>(std::lower_bound(breaks.begin(), breaks.end(), to) - breaks.begin()) - 1;
        return {std::max(first, 0), std::min(last, spans - 1)};
    }

    double maxOver(int node, int lo, int hi, int first, int last) const
    {
        if (first <= lo && hi <= last)
            return largest[static_cast<std::size_t>(node)];
        const int mid = (lo + hi) / 2;
        double result = 0.0;
        if (first <= mid)
            result = std::max(result, maxOver(2 * node, lo, mid, first, last));
        if (last > mid)
            result = std::max(result, maxOver(2 * node + 1, mid + 1, hi, first, last));
        return result + pending[static_cast<std::size_t>(node)];
    }

    void add(int node, int lo, int hi, int first, int last, double amount)
    {
        const auto at = static_cast<std::size_t>(node);
        if (first <= lo && hi <= last) {
            largest[at] += amount;
            pending[at] += amount;
            return;
        }
        const int mid = (lo + hi) / 2;
        if (first <= mid)
            add(2 * node, lo, mid, first, last, amount);
        if (last > mid)
            add(2 * node + 1, mid + 1, hi, first, last, amount);
        largest[at] = std::max(largest[2 * at], largest[2 * at + 1]) + pending[at];
    }
};

// The curve as two linked lists, knots and control points, so that a removal rewrites a window
// and unlinks one entry of each without moving the rest. Each knot holds the control point of
// its own index (none for the last p + 1 knots).
class LinkedCurve {
public:
    explicit LinkedCurve(const spline::HCurve& curve) : degree(curve.degree)
    {
        const int knotCount = static_cast<int>(curve.knots.size());
        const int pointCount = static_cast<int>(curve.points.size());
        knots.resize(static_cast<std::size_t>(knotCount));
        for (int k = 0; k < knotCount; ++k)
            knots[static_cast<std::size_t>(k)] = {curve.knots[static_cast<std::size_t>(k)], k - 1,
                                                  k + 1 < knotCount ? k + 1 : -1, k < pointCount ? k : -1};
        points.resize(static_cast<std::size_t>(pointCount));
        for (int i = 0; i < pointCount; ++i)
            points[static_cast<std::size_t>(i)] = {curve.points[static_cast<std::size_t>(i)], i - 1,
                                                   i + 1 < pointCount ? i + 1 : -1};
    }

    int knotCount() const { return static_cast<int>(knots.size()); }
    double value(int knot) const { return knots[static_cast<std::size_t>(knot)].value; }
    bool linked(int knot) const { return !knots[static_cast<std::size_t>(knot)].unlinked; }
    int nextKnot(int knot) const { return knots[static_cast<std::size_t>(knot)].next; }
    int previousKnot(int knot) const { return knots[static_cast<std::size_t>(knot)].prev; }

    // The curve around `knot`: from 2p + 1 knots before it (or the first) to p + 1 control points
    // after it (or the last), with the knots of those points; `at` is the knot's index in it.
    struct Window {
        spline::HCurve curve;
        std::vector<int> knotIds;
        std::vector<int> pointIds;
        int at = 0;
    };

    // Written into `w`, whose storage a caller reuses from one window to the next.
    void window(int knot, Window& w) const
    {
        w.knotIds.clear();
        w.pointIds.clear();
        w.curve.knots.clear();
        w.curve.points.clear();
        w.at = 0;
        int first = knot;
        for (int step = 0; step < 2 * degree + 1 && previousKnot(first) >= 0; ++step, ++w.at)
            first = previousKnot(first);
        for (int point = knots[static_cast<std::size_t>(first)].point;
             point >= 0 && static_cast<int>(w.pointIds.size()) < w.at + degree + 2;
             point = points[static_cast<std::size_t>(point)].next)
            w.pointIds.push_back(point);
        for (int k = first; k >= 0 && w.knotIds.size() < w.pointIds.size() + static_cast<std::size_t>(degree) + 1;
             k = nextKnot(k))
            w.knotIds.push_back(k);
        w.curve.degree = degree;
        for (const int k : w.knotIds)
            w.curve.knots.push_back(value(k));
        for (const int i : w.pointIds)
            w.curve.points.push_back(points[static_cast<std::size_t>(i)].value);
    }

    // Takes the window's knot out: `reduced` is the window without it (one knot and one control
    // point fewer).
    void remove(const Window& w, const spline::HCurve& reduced)
    {
        const std::size_t count = w.pointIds.size();
        for (std::size_t i = 0; i + 1 < count; ++i)
            points[static_cast<std::size_t>(w.pointIds[i])].value = reduced.points[i];
        unlinkPoint(w.pointIds[count - 1]);
        // The knots after the removed one up to the window's last point now hold the point before.
        for (std::size_t k = static_cast<std::size_t>(w.at) + 1; k < count; ++k)
            knots[static_cast<std::size_t>(w.knotIds[k])].point = w.pointIds[k - 1];
        unlinkKnot(w.knotIds[static_cast<std::size_t>(w.at)]);
    }

    spline::HCurve curve() const
    {
        spline::HCurve result;
        result.degree = degree;
        for (int k = 0; k >= 0; k = nextKnot(k))
            result.knots.push_back(value(k));
        for (int i = 0; i >= 0; i = points[static_cast<std::size_t>(i)].next)
            result.points.push_back(points[static_cast<std::size_t>(i)].value);
        return result;
    }

private:
    struct KnotEntry {
        double value = 0.0;
        int prev = -1;
        int next = -1;
        int point = -1;
        bool unlinked = false;
    };
    struct PointEntry {
        spline::HPoint value;
        int prev = -1;
        int next = -1;
    };

    int degree;
    std::vector<KnotEntry> knots;
    std::vector<PointEntry> points;

    // Neither list ever loses its first entry: knot removals are interior, and the point unlinked
    // is the last of a window of more than one.
    void unlinkKnot(int k)
    {
        KnotEntry& entry = knots[static_cast<std::size_t>(k)];
        knots[static_cast<std::size_t>(entry.prev)].next = entry.next;
        if (entry.next >= 0)
            knots[static_cast<std::size_t>(entry.next)].prev = entry.prev;
        entry.unlinked = true;
    }

    void unlinkPoint(int i)
    {
        PointEntry& entry = points[static_cast<std::size_t>(i)];
        points[static_cast<std::size_t>(entry.prev)].next = entry.next;
        if (entry.next >= 0)
            points[static_cast<std::size_t>(entry.next)].prev = entry.prev;
    }
};

struct Removal {
    bool possible = false;
    double bound = 0.0;
    double from = 0.0;
    double to = 0.0;
    spline::HCurve reduced;
};

// Removing the window's knot once, and its bound: with the knot put back, the window shares its
// knots with the curve before, and only the control points of [from, to] moved. Written into
// `removal`, whose storage a caller reuses.
void weighRemoval(const LinkedCurve::Window& w, Removal& removal)
{
    removal.possible = false;
    const spline::HCurve& before = w.curve;
    const double knot = before.knots[static_cast<std::size_t>(w.at)];
    if (spline::removeKnot(before, knot, 1, std::numeric_limits<double>::infinity(), removal.reduced) != 1)
        return;
    const spline::HCurve back = spline::insertKnot(removal.reduced, knot, 1);
    removal.bound = homogeneousDistanceBound(before, back);
    if (!std::isfinite(removal.bound))
        return;
    int first = -1;
    int last = -1;
    for (std::size_t i = 0; i < before.points.size(); ++i) {
        if (before.points[i] != back.points[i]) {
            first = first < 0 ? static_cast<int>(i) : first;
            last = static_cast<int>(i);
        }
    }
    removal.possible = true;
    removal.from = removal.to = knot;
    if (first >= 0) {
        removal.from = before.knots[static_cast<std::size_t>(first)];
        removal.to = before.knots[static_cast<std::size_t>(last + before.degree + 1)];
    }
}

} // namespace

KnotReduction removeKnotsWithin(const spline::HCurve& input, double tolerance)
{
    KnotReduction result;
    const int p = input.degree;
    const int n = static_cast<int>(input.points.size());
    if (p < 1 || n <= p + 1 || static_cast<int>(input.knots.size()) != n + p + 1) {
        result.curve = input;
        return result;
    }
    const double start = input.knots[static_cast<std::size_t>(p)];
    const double end = input.knots[static_cast<std::size_t>(n)];
    LinkedCurve curve(input);
    SpanBudget budget(input.knots);

    // A knot is a candidate as the last of its run of equal values strictly inside the domain;
    // its entry in the queue is current while its stamp is.
    std::vector<std::uint32_t> stamps(static_cast<std::size_t>(curve.knotCount()), 0);
    struct Entry {
        double bound;
        int knot;
        std::uint32_t stamp;
        bool operator>(const Entry& other) const { return bound > other.bound; }
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    LinkedCurve::Window w;
    Removal removal;
    const auto weigh = [&](int knot) {
        ++stamps[static_cast<std::size_t>(knot)];
        const double t = curve.value(knot);
        const int next = curve.nextKnot(knot);
        if (!(t > start + spline::kKnotEpsilon && t < end - spline::kKnotEpsilon) || next < 0 ||
            std::abs(curve.value(next) - t) < spline::kKnotEpsilon)
            return;
        curve.window(knot, w);
        weighRemoval(w, removal);
        if (removal.possible && removal.bound <= tolerance)
            queue.push({removal.bound, knot, stamps[static_cast<std::size_t>(knot)]});
    };
    for (int k = 0; k >= 0; k = curve.nextKnot(k))
        weigh(k);

    while (!queue.empty()) {
        const Entry entry = queue.top();
        queue.pop();
        if (!curve.linked(entry.knot) || entry.stamp != stamps[static_cast<std::size_t>(entry.knot)])
            continue;
        curve.window(entry.knot, w);
        weighRemoval(w, removal);
        if (!removal.possible || budget.usedOver(removal.from, removal.to) + removal.bound > tolerance)
            continue;
        budget.take(removal.from, removal.to, removal.bound);
        // The knots whose windows held the removed one are weighed again: from 2p + 2 before it
        // to 2p + 1 after.
        int around = curve.previousKnot(entry.knot);
        curve.remove(w, removal.reduced);
        ++result.removed;
        for (int step = 0; step < 2 * p + 1 && curve.previousKnot(around) >= 0; ++step)
            around = curve.previousKnot(around);
        for (int step = 0; step < 4 * p + 4 && around >= 0; ++step, around = curve.nextKnot(around))
            weigh(around);
    }
    result.curve = curve.curve();
    result.deviationBound = budget.usedAnywhere();
    return result;
}

} // namespace orn::geometry
