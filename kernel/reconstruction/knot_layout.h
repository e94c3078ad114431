#pragma once

// Knot vectors of the rebuilds: clamped over a range with the source's breaks kept, spread to a
// control-point count, sampled span by span, and cut where a fit's error says.

#include "fitting/fit_interfaces.h"

#include <utility>
#include <vector>

namespace orn::geometry::knot_layout {

// Knots closer than this are one value.
inline constexpr double kDistinctKnot = 1e-10;

// Clamped knots over `range` with every break strictly inside it as a knot of multiplicity
// degree - kind (between 1 and degree).
std::vector<double> withBreaks(int degree, const std::pair<double, double>& range, const DiscontinuityInfo& breaks);

// Adds the simple knots that bring the count to `target` control points, spread over the pieces
// between the present knot values in proportion to their length and evenly inside each.
void spreadToCount(std::vector<double>& knots, int degree, int target);

// The sorted knots listed once per value.
std::vector<double> distinct(const std::vector<double>& knots);

struct SpanSample {
    double parameter;
    int span;  // knot span of the spline core (knots[span] <= parameter < knots[span + 1])
    int piece; // index among the distinct knot intervals
};

// `perSpan` evenly spaced parameters from the start of every knot interval, and the end of the
// range; `between` shifts them half a step (midway between those of the same count) and adds one
// just inside both ends of every interval (share `kBesideKnot`), where a check finds what the
// unshifted samples of a fit do not see.
std::vector<SpanSample> sampleSpans(const std::vector<double>& knots, int degree, int perSpan, bool between);
inline constexpr double kBesideKnot = 1e-7;

// The knot span and interval of every one of the sorted `parameters` (inside the knots' range).
std::vector<SpanSample> locate(const std::vector<double>& knots, int degree, const std::vector<double>& parameters);

// How many pieces an interval whose error is `error` against `tolerance` needs, the error falling
// with the interval's length to the power `order` (1 when it is within the tolerance).
double neededPieces(double error, double tolerance, int order);
// The pieces an interval that misses its tolerance is cut into in one pass: the needed ones, 2 to 8.
int piecesFor(double error, double tolerance, int order);

// Cuts every listed interval into its number of pieces; false when one is shorter than
// `shortest` or no interval is listed. Where the interval holds some of the source's piece
// `joints` (sorted), the cuts go there, not evenly: each even cut moves to the joint nearest it,
// and an interval with no more joints than cuts is cut at all of them, so that the knots close
// in on the source's own, where a refit can follow it exactly. While some listed interval holds a
// joint, those without one wait: their error is most often what the others' misfit spreads.
bool cut(std::vector<double>& knots, const std::vector<std::pair<std::size_t, int>>& piecesByInterval, double shortest,
         const std::vector<double>& joints = {});

} // namespace orn::geometry::knot_layout
