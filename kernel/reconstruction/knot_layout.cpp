/*
 * Builds, samples and refines clamped knot vectors held as plain sorted vectors, with no state
 * kept between calls. The functions chain: withBreaks lays the knots out, spreadToCount fills them
 * up, sampleSpans or locate give the parameters for a fit or its check, and piecesFor turns an
 * error into the piece count that cut takes. They share the interval numbering of distinct, so an
 * interval index holds only for the knots it was computed from and is stale once cut has added
 * some.
 */
#include "reconstruction/knot_layout.h"

#include "foundation/spline_core.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace orn::geometry::knot_layout {

namespace {

constexpr int kMostPiecesPerPass = 8; // the error estimate holds only once an interval resolves the shape

} // namespace

std::vector<double> withBreaks(int degree, const std::pair<double, double>& range, const DiscontinuityInfo& breaks)
{
    const auto [start, end] = range;
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), start);
    // A break within kDistinctKnot of either end is left out, since the end already carries degree
    // + 1 knots. With degree 3, kind 0 gives 3 knots, kind 1 gives 2, and kind 3 gives 0, which
    // the clamp lifts to 1.
    for (const auto& [parameter, kind] : breaks.getAllDiscontinuities()) {
        if (parameter > start + kDistinctKnot && parameter < end - kDistinctKnot)
            knots.insert(knots.end(), static_cast<std::size_t>(std::clamp(degree - kind, 1, degree)), parameter);
    }
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), end);
    std::sort(knots.begin(), knots.end());
    return knots;
}

std::vector<double> distinct(const std::vector<double>& knots)
{
    std::vector<double> values;
    // Each knot is measured against the last value kept, not against its neighbour, so a run of
    // tiny steps is not swallowed whole: of 0, 0.6e-10 and 1.2e-10 the first and the last are
    // kept.
    for (const double knot : knots) {
        if (values.empty() || knot - values.back() > kDistinctKnot)
            values.push_back(knot);
    }
    return values;
}

void spreadToCount(std::vector<double>& knots, int degree, int target)
{
    // A vector of n knots carries n - degree - 1 control points, so each added knot brings one
    // more. Knots that already reach the target stay as they are; none is removed.
    const int missing = target - (static_cast<int>(knots.size()) - degree - 1);
    if (missing <= 0)
        return;
    const std::vector<double> pieces = distinct(knots);
    const double length = pieces.back() - pieces.front();
    const std::size_t pieceCount = pieces.size() - 1;
    std::vector<int> counts(pieceCount);
    std::vector<std::pair<double, std::size_t>> remainders;
    int given = 0;
    for (std::size_t k = 0; k < pieceCount; ++k) {
        const double share = missing * (pieces[k + 1] - pieces[k]) / length;
        counts[k] = static_cast<int>(std::floor(share));
        given += counts[k];
        remainders.emplace_back(share - counts[k], k);
    }
    // Rounding the shares down leaves some knots over, which go to the largest remainders. For
    // values 0, 1, 4 and 3 missing knots the shares 0.75 and 2.25 become 0 and 2, the leftover
    // goes to the first interval, and the new knots are 0.5, 2 and 3.
    std::sort(remainders.begin(), remainders.end(), std::greater<>());
    for (std::size_t k = 0; given < missing; ++k, ++given)
        ++counts[remainders[k % pieceCount].second];
    for (std::size_t k = 0; k < pieceCount; ++k) {
        for (int i = 1; i <= counts[k]; ++i)
            knots.push_back(pieces[k] + (pieces[k + 1] - pieces[k]) * i / (counts[k] + 1));
    }
    std::sort(knots.begin(), knots.end());
}

std::vector<SpanSample> sampleSpans(const std::vector<double>& knots, int degree, int perSpan, bool between)
{
    const std::vector<double> pieces = distinct(knots);
    std::vector<SpanSample> samples;
    int span = degree;
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
        const double length = pieces[k + 1] - pieces[k];
        const int piece = static_cast<int>(k);
        // The span is looked up at the midpoint, where rounding cannot put it on the wrong side of
        // a knot, and then serves every sample of the interval.
        span = foundation::spline::findSpanFrom(span, degree, pieces[k] + 0.5 * length, knots);
        if (between)
            samples.push_back({pieces[k] + length * kBesideKnot, span, piece});
        for (int j = 0; j < perSpan; ++j)
            samples.push_back({pieces[k] + length * (j + (between ? 0.5 : 0.0)) / perSpan, span, piece});
        if (between)
            samples.push_back({pieces[k + 1] - length * kBesideKnot, span, piece});
    }
    // The end of the range lies in no half-open span, so it takes the span and piece of the last
    // interval.
    samples.push_back({pieces.back(), span, static_cast<int>(pieces.size()) - 2});
    return samples;
}

std::vector<SpanSample> locate(const std::vector<double>& knots, int degree, const std::vector<double>& parameters)
{
    const std::vector<double> pieces = distinct(knots);
    std::vector<SpanSample> located;
    located.reserve(parameters.size());
    std::size_t piece = 0;
    int span = degree;
    for (const double t : parameters) {
        // The index only moves forward, which is why the parameters must be sorted. A parameter on
        // an inner knot counts to the interval on its right, while the bound keeps the end of the
        // range in the last interval.
        while (piece + 2 < pieces.size() && t >= pieces[piece + 1])
            ++piece;
        span = foundation::spline::findSpanFrom(span, degree, t, knots);
        located.push_back({t, span, static_cast<int>(piece)});
    }
    return located;
}

double neededPieces(double error, double tolerance, int order)
{
    // An error 100 times the tolerance with order 4 gives 100^(1/4) = 3.16, hence 4 pieces.
    return error > tolerance ? std::ceil(std::pow(error / tolerance, 1.0 / order)) : 1.0;
}

int piecesFor(double error, double tolerance, int order)
{
    // The clamp acts on the double, before the conversion, since a huge error ratio can give a
    // count that no int holds.
    return static_cast<int>(std::clamp(neededPieces(error, tolerance, order), 2.0, double(kMostPiecesPerPass)));
}

bool cut(std::vector<double>& knots, const std::vector<std::pair<std::size_t, int>>& piecesByInterval, double shortest,
         const std::vector<double>& joints)
{
    if (piecesByInterval.empty())
        return false;
    const std::vector<double> pieces = distinct(knots);
    const auto jointsIn = [&](std::size_t interval) {
        const auto first = std::upper_bound(joints.begin(), joints.end(), pieces[interval] + kDistinctKnot);
        return std::make_pair(first, std::lower_bound(first, joints.end(), pieces[interval + 1] - kDistinctKnot));
    };
    const bool anyJoint = std::any_of(piecesByInterval.begin(), piecesByInterval.end(), [&](const auto& listed) {
        const auto [first, last] = jointsIn(listed.first);
        return first != last;
    });
    std::vector<double> added;
    for (const auto& [interval, count] : piecesByInterval) {
        const double start = pieces[interval];
        const double length = pieces[interval + 1] - start;
        // The new knots are gathered apart, so this exit leaves the knots untouched even after
        // earlier intervals were handled. The test comes before the wait for joints, so a short
        // interval stops the pass even if it would only have waited.
        if (length < shortest)
            return false;
        const auto [first, last] = jointsIn(interval);
        if (anyJoint && first == last)
            continue;
        if (last - first >= 1 && last - first < count) {
            added.insert(added.end(), first, last);
            continue;
        }
        for (int i = 1; i < count; ++i) {
            const double even = start + length * i / count;
            if (first == last) {
                added.push_back(even);
                continue;
            }
            // Even cuts rise, so their nearest joints never step back and comparing with the last
            // one added is enough to avoid a double. With 3 pieces of 0 to 1 and joints 0.1, 0.5
            // and 0.9, the cuts 1/3 and 2/3 both move to 0.5, which is added once.
            const auto above = std::lower_bound(first, last, even);
            const auto nearest = above == last || (above != first && even - *(above - 1) < *above - even) ? above - 1
                                                                                                          : above;
            if (added.empty() || added.back() != *nearest)
                added.push_back(*nearest);
        }
    }
    std::sort(added.begin(), added.end());
    const std::size_t middle = knots.size();
    knots.insert(knots.end(), added.begin(), added.end());
    std::inplace_merge(knots.begin(), knots.begin() + static_cast<long>(middle), knots.end());
    return true;
}

} // namespace orn::geometry::knot_layout
