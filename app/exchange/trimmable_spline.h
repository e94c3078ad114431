#pragma once

#include <array>
#include <optional>
#include <vector>

// A B-spline curve in space as a file gives it (knots need not be clamped), rational through its
// weights (all 1 for a polynomial one), and the pieces a trim cuts from it. A piece is clamped:
// its knots begin and end degree + 1 times, so its first and last control points are its ends,
// and it keeps the parameters of the curve it was cut from.
struct TrimmableSpline {
    int degree = 1;
    std::vector<double> knots;
    std::vector<std::array<double, 3>> points;
    std::vector<double> weights;

    double start() const { return knots[static_cast<std::size_t>(degree)]; }
    double end() const { return knots[knots.size() - 1 - static_cast<std::size_t>(degree)]; }
    std::array<double, 3> at(double t) const;
};

// The part of the curve from t0 to t1 (start() <= t0 < t1 <= end()), exactly: each end's knot
// inserted until it stands degree + 1 times, an end within a rounding of a knot moved onto it.
TrimmableSpline spline_between(const TrimmableSpline& curve, double t0, double t1);

// The curve run from t0 to t1: forward between them when t0 < t1, and on a closed curve (its ends
// within `gap` of each other) on across its end to t1 when t1 <= t0; nothing for an open curve
// whose trim would run past its end. With `forward` false it runs backwards from t0 to t1, and the
// piece is turned to run that way, its parameters mirrored.
std::optional<TrimmableSpline> spline_trim(const TrimmableSpline& curve, double t0, double t1, bool forward, double gap);

// The parameter of the curve's point closest to p.
double closest_parameter(const TrimmableSpline& curve, const std::array<double, 3>& p);
