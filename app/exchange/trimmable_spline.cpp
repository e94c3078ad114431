/*
 * Cuts exact pieces out of a possibly rational B-spline curve and finds the parameter nearest to a
 * given point. Knot insertion does the cutting: a trim end is repeated in the knot vector until
 * the control points split there, and the run between the two ends is copied out. A trim that runs
 * on across the end of a closed curve is assembled from two such pieces, and a backward trim is a
 * forward one turned round. Insertion and evaluation blend homogeneous points, with the weight
 * multiplied into the coordinates, so rational curves need no separate path.
 */
#include "exchange/trimmable_spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Homogeneous = std::array<double, 4>;

// Multiplies each point by its weight and carries the weight as fourth coordinate, because linear
// blends are exact for a rational curve only in this form.
std::vector<Homogeneous> lifted(const TrimmableSpline& curve)
{
    std::vector<Homogeneous> h;
    h.reserve(curve.points.size());
    for (std::size_t k = 0; k < curve.points.size(); ++k) {
        const double w = curve.weights[k];
        h.push_back({w * curve.points[k][0], w * curve.points[k][1], w * curve.points[k][2], w});
    }
    return h;
}

// Undoes the lifting by dividing by the fourth coordinate, so no weight in h may be zero.
void lower(TrimmableSpline& curve, const std::vector<Homogeneous>& h)
{
    curve.points.clear();
    curve.weights.clear();
    for (const Homogeneous& p : h) {
        curve.points.push_back({p[0] / p[3], p[1] / p[3], p[2] / p[3]});
        curve.weights.push_back(p[3]);
    }
}

// Boehm's insertion of t once into the knots and homogeneous points of a curve of degree p.
void insert_knot(int p, std::vector<double>& knots, std::vector<Homogeneous>& h, double t)
{
    const auto degree = static_cast<std::size_t>(p);
    // The last knot at or before t; its multiplicity there.
    const std::size_t k = static_cast<std::size_t>(std::upper_bound(knots.begin(), knots.end(), t) - knots.begin()) - 1;
    // The count compares exactly, so t has to equal a stored knot bit for bit to be seen as a
    // repetition.
    const auto s = static_cast<std::size_t>(std::count(knots.begin(), knots.end(), t));
    std::vector<Homogeneous> inserted;
    inserted.reserve(h.size() + 1);
    for (std::size_t i = 0; i < h.size() + 1; ++i) {
        if (i + degree <= k) {
            inserted.push_back(h[i]);
        } else if (i + s <= k) {
            // Here knots[i] < t < knots[i + degree], so the divisor is positive. With degree 1,
            // knots 0 0 1 1 and t = 0.25, the new point is 0.25 of the second point plus 0.75 of
            // the first.
            const double alpha = (t - knots[i]) / (knots[i + degree] - knots[i]);
            Homogeneous q;
            for (int c = 0; c < 4; ++c) {
                q[c] = alpha * h[i][c] + (1.0 - alpha) * h[i - 1][c];
            }
            inserted.push_back(q);
        } else {
            // Once t already stands degree times, no point is blended and this branch repeats the
            // point at t, which gives each side of the cut its own end point.
            inserted.push_back(h[i - 1]);
        }
    }
    knots.insert(knots.begin() + static_cast<long>(k) + 1, t);
    h = std::move(inserted);
}

void insert_fully(int p, std::vector<double>& knots, std::vector<Homogeneous>& h, double t)
{
    while (std::count(knots.begin(), knots.end(), t) < p + 1) {
        insert_knot(p, knots, h, t);
    }
}

double distance2(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}

// Mirrors each knot about the middle of the range, keeping the range and the ascending order:
// knots 2 2 3 5 5 become 2 2 4 5 5. A point at t is afterwards found at sum - t.
TrimmableSpline reversed(TrimmableSpline piece)
{
    const double sum = piece.knots.front() + piece.knots.back();
    std::reverse(piece.knots.begin(), piece.knots.end());
    for (double& knot : piece.knots) {
        knot = sum - knot;
    }
    std::reverse(piece.points.begin(), piece.points.end());
    std::reverse(piece.weights.begin(), piece.weights.end());
    return piece;
}

// `second` after `first`, its parameters shifted to follow on; both clamped, meeting at a point.
TrimmableSpline joined(TrimmableSpline first, const TrimmableSpline& second)
{
    const double shift = first.end() - second.start();
    const auto p = static_cast<std::size_t>(first.degree);
    // The joint keeps degree copies of its knot and a single copy of the shared point, so the knot
    // count stays at points + degree + 1.
    first.knots.pop_back();
    for (std::size_t k = p + 1; k < second.knots.size(); ++k) {
        first.knots.push_back(second.knots[k] + shift);
    }
    first.points.insert(first.points.end(), second.points.begin() + 1, second.points.end());
    first.weights.insert(first.weights.end(), second.weights.begin() + 1, second.weights.end());
    return first;
}

// The knot within a rounding of t, else t: a cut beside a knot would leave a span of a rounding's
// length, whose two ends count as one knot, standing more than degree + 1 times.
double at_knot(const std::vector<double>& knots, double t)
{
    for (const double knot : knots) {
        if (std::abs(knot - t) <= 1e-12 * std::max(1.0, std::abs(t))) {
            return knot;
        }
    }
    return t;
}

} // namespace

std::array<double, 3> TrimmableSpline::at(double t) const
{
    const auto p = static_cast<std::size_t>(degree);
    t = std::clamp(t, start(), end());
    const auto after = static_cast<std::size_t>(std::upper_bound(knots.begin(), knots.end(), t) - knots.begin());
    // At the curve's end upper_bound steps past the last span, so the index is held to spans that
    // have degree + 1 control points behind them.
    const std::size_t span = std::clamp(after == 0 ? p : after - 1, p, points.size() - 1);
    std::vector<Homogeneous> d;
    for (std::size_t k = span - p; k <= span; ++k) {
        const double w = weights[k];
        d.push_back({w * points[k][0], w * points[k][1], w * points[k][2], w});
    }
    for (std::size_t r = 1; r <= p; ++r) {
        // Runs downwards because d[j - 1] must still hold the previous round's value when d[j] is
        // overwritten.
        for (std::size_t j = p; j >= r; --j) {
            const double left = knots[span - p + j];
            const double right = knots[span + 1 + j - r];
            const double alpha = right > left ? (t - left) / (right - left) : 0.0;
            for (int c = 0; c < 4; ++c) {
                d[j][c] = (1.0 - alpha) * d[j - 1][c] + alpha * d[j][c];
            }
        }
    }
    return {d[p][0] / d[p][3], d[p][1] / d[p][3], d[p][2] / d[p][3]};
}

TrimmableSpline spline_between(const TrimmableSpline& curve, double t0, double t1)
{
    // Snapping comes first because the insertion and the searches below match knots by exact
    // equality.
    t0 = at_knot(curve.knots, t0);
    t1 = at_knot(curve.knots, t1);
    std::vector<double> knots = curve.knots;
    std::vector<Homogeneous> h = lifted(curve);
    insert_fully(curve.degree, knots, h, t0);
    insert_fully(curve.degree, knots, h, t1);
    // The first copy of each end's knot also indexes the first control point belonging to that
    // side of the cut. For degree 1 with knots 0 0 0.25 0.25 1 1, cutting 0.25 to 1 gives first =
    // 2 and last = 4: two points and the four knots 0.25 0.25 1 1.
    const auto first = static_cast<std::size_t>(std::lower_bound(knots.begin(), knots.end(), t0) - knots.begin());
    const auto last = static_cast<std::size_t>(std::lower_bound(knots.begin(), knots.end(), t1) - knots.begin());
    const auto p = static_cast<std::size_t>(curve.degree);
    TrimmableSpline piece;
    piece.degree = curve.degree;
    piece.knots.assign(knots.begin() + static_cast<long>(first), knots.begin() + static_cast<long>(last + p + 1));
    lower(piece, std::vector<Homogeneous>(h.begin() + static_cast<long>(first), h.begin() + static_cast<long>(last)));
    return piece;
}

std::optional<TrimmableSpline> spline_trim(const TrimmableSpline& curve, double t0, double t1, bool forward, double gap)
{
    if (!forward) {
        // The recursion passes the ends swapped, so the clamping and the closed-curve handling
        // exist only in the forward case.
        std::optional<TrimmableSpline> backwards = spline_trim(curve, t1, t0, true, gap);
        if (backwards) {
            backwards = reversed(std::move(*backwards));
        }
        return backwards;
    }
    // Ends that snap to the same knot become equal and are then treated as a full turn, which an
    // open curve refuses.
    t0 = at_knot(curve.knots, std::clamp(t0, curve.start(), curve.end()));
    t1 = at_knot(curve.knots, std::clamp(t1, curve.start(), curve.end()));
    if (t0 < t1) {
        return spline_between(curve, t0, t1);
    }
    const bool closed = distance2(curve.at(curve.start()), curve.at(curve.end())) <= gap * gap;
    if (!closed) {
        return std::nullopt;
    }
    if (t0 == curve.start() || t0 == curve.end()) {
        return spline_between(curve, curve.start(), curve.end());
    }
    // On a closed curve over 0 to 4, a trim from 3 to 1 joins 3 to 4 with 0 to 1 shifted by 4, so
    // the result runs from 3 to 5. When t1 is the start, the first piece is already the whole
    // answer and a second would have no length.
    TrimmableSpline around = spline_between(curve, t0, curve.end());
    if (t1 > curve.start()) {
        around = joined(std::move(around), spline_between(curve, curve.start(), t1));
    }
    return around;
}

double closest_parameter(const TrimmableSpline& curve, const std::array<double, 3>& p)
{
    // The nearest of dense samples, then golden-section search between its neighbours.
    constexpr int kSamples = 64;
    // Sampling grows with the number of knot spans: a cubic with 7 points has 4 spans and gets 256
    // steps. Repeated knots count as spans too.
    const std::size_t spans = curve.points.size() - static_cast<std::size_t>(curve.degree);
    const int count = kSamples * static_cast<int>(spans);
    const double a = curve.start();
    const double b = curve.end();
    double best = a;
    double best_distance = std::numeric_limits<double>::infinity();
    for (int k = 0; k <= count; ++k) {
        const double t = a + (b - a) * k / count;
        const double d = distance2(curve.at(t), p);
        if (d < best_distance) {
            best_distance = d;
            best = t;
        }
    }
    // The bracket reaches one sample step to either side but stops at the curve's ends, so the
    // search does not cross the seam of a closed curve.
    double low = std::max(a, best - (b - a) / count);
    double high = std::min(b, best + (b - a) / count);
    const double ratio = 0.5 * (std::sqrt(5.0) - 1.0);
    // Each pass keeps about 0.618 of the bracket. The pass limit ends the loop even if rounding
    // stops the bracket from shrinking to the threshold.
    for (int iteration = 0; iteration < 80 && high - low > 1e-15 * std::max(1.0, std::abs(high)); ++iteration) {
        const double left = high - ratio * (high - low);
        const double right = low + ratio * (high - low);
        if (distance2(curve.at(left), p) < distance2(curve.at(right), p)) {
            high = right;
        } else {
            low = left;
        }
    }
    return 0.5 * (low + high);
}
