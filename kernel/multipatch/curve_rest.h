#pragma once

// Where a curve comes to rest: its speed there is rounding alone and its first derivative points
// anywhere, so the way it runs is read off its first derivative that does not vanish there.

#include <Eigen/Core>

#include <optional>

namespace orn::geometry {
class Curve;
}

namespace tolvane::g2_system {

// The least speed of `curve` not taken for a rest: a fraction of its size and distance from the
// origin over its parameter's span, and at most a fraction of its size over that span.
double restSpeed(const orn::geometry::Curve& curve);

// Which side of a parameter a one-sided reading takes: at a knot of full multiplicity each side
// is its own polynomial.
enum class RestSide { Before, After };

// The way a curve runs at a parameter, read off its first derivative of `order` (up to its
// degree, at most the third) that is more than rounding there, and that derivative; where every
// one read is rounding (a rest of a higher order), off its chord from there, `order` one past the
// highest read and the chord's way for the derivative.
struct RunningWay {
    Eigen::Vector3d tangent;
    int order;
    Eigen::Vector3d derivative;
};

// The way a curve resting beyond every derivative read leaves `knot` towards `knot + reach`: its
// chord from the knot, taken over a millionth of the reach at first and ten times as far until
// the point has moved a million times the rounding of its coordinates and of the reach's chord
// (a thousand times left a corner of 0.0014 rad in rounding 1e5 far out); none if it never does.
// At such a rest the curve moves so little that its chord leaves its tangent by next to nothing.
std::optional<Eigen::Vector3d> restingChord(const orn::geometry::Curve& curve, double knot, double reach);

// The way `curve` runs at `t` on `side` of it, the way its parameter runs. Where its first k − 1
// derivatives vanish at t its first derivative beside t runs as (t' − t)^(k−1) times the k-th:
// after t along that derivative, and before t along it for k odd and against it for k even, a
// turn back there; which way a derivative of even order points is read off the chord on that
// side, as beside a rest (its speed rounding, not nought) it points against the way the curve
// runs. None where every derivative read is rounding (or the curve cannot be evaluated).
std::optional<RunningWay> sideWay(const orn::geometry::Curve& curve, double t, RestSide side);

// The curvature vector of `curve` at `t`, where it rests at `way` of the second order on `side`
// of t: there it runs as c(t) + a u²/2 + b u³/6 + d u⁴/24 + ..., u = t' − t, a its second
// derivative; with b along a its lateral part is d's square to a, u⁴/24 = x²/(6 |a|²) in the
// distance x = |a| u²/2 it runs, so its curvature is d's part square to a over 3 |a|². None at a
// rest of another order, or where b has a part across a beyond a millionth of |a| over the span
// (the curve there bends without bound, as x^(3/2)).
std::optional<Eigen::Vector3d> restCurvature(const orn::geometry::Curve& curve, double t, RestSide side,
                                             const RunningWay& way);

// The unit tangent of `curve` at `t`, the way its parameter runs: where the curve rests there at
// a derivative of odd order it runs on along it either side; at one of even order it turns back
// there (or, at a knot, each side's piece runs its own way), and the tangent is the way it runs
// on past t (before t at its end).
std::optional<Eigen::Vector3d> runningTangent(const orn::geometry::Curve& curve, double t);

} // namespace tolvane::g2_system
