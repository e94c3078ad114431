// Hard curve inputs of every kind, drawn from the rows of design/hard-inputs.md that apply to
// curves: lines, arcs of every range (tiny, over half a turn, full), ellipses up to 1:50, Bézier,
// B-spline and NURBS curves with interior knots of every multiplicity, odd parameter domains,
// weights from 1e-3 to 1e3, exact rational circles and ellipses, shifts out to the model limit,
// planar and twisted ones, and the special cases of the offset and blend rows (curvature radii
// smaller than an offset, curves that already meet).
//
// A case is plain numbers: a test turns it into a kernel curve through the flat interface
// (makeCurve) and computes its own truth from the same numbers (jet, distanceTo), never from the
// kernel. Every draw comes from a seed, so a failing case is named by its seed and index and
// comes back the same on the next run.
#pragma once

#include "support/hard_input_random.h"
#include "support/vec3.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::test_support {


enum class CurveKind { Line, Arc, Ellipse, Bezier, BSpline, Nurbs };

// One curve in plain numbers. Arc: centre + radius (cos θ x + sin θ y), y = normal × x, θ from
// startAngle to endAngle (a full circle when they differ by 2π). Ellipse: centre + radius cos θ x
// + minorRadius sin θ y, x the major axis. Spline kinds: degree, control points, the full clamped
// knot vector and (Nurbs) positive weights; a Bézier curve has no knots.
struct CurveCase {
    CurveKind kind = CurveKind::Line;
    std::string label; // what makes the case hard, for failure messages
    Vec3 start{}, end{}; // Line
    Vec3 centre{}, normal{0, 0, 1}, xAxis{1, 0, 0};
    double radius = 1.0, minorRadius = 1.0, startAngle = 0.0, endAngle = 0.0;
    int degree = 0;
    std::vector<Vec3> points;
    std::vector<double> knots;
    std::vector<double> weights;
    bool planar = true;  // lies in one plane (the plane of `normal` for analytic kinds)
    bool smooth = true;  // tangent-continuous everywhere (no interior knot of full multiplicity)
    bool closed = false; // ends meet
};

struct HardCurveOptions {
    bool planarOnly = false;   // every case in one plane (offsets, blends in a plane)
    bool smoothOnly = false;   // no corners (interior knots below full multiplicity)
    bool farShifts = true;     // shift whole cases out to 1e9 now and then
    bool analytic = true;      // lines, arcs and ellipses among the cases
    bool lines = true;         // straight lines among the analytic cases
};

// `count` cases from the seed, the kinds in turn so that every kind appears.
std::vector<CurveCase> hardCurves(std::uint64_t seed, int count, const HardCurveOptions& options = {});

// A curve that turns back along itself, so that its speed falls to zero inside a span, with its
// true length.
struct TurningBackCurve {
    CurveCase curve;
    double length = 0.0;
};
// Cases of two classes in turn, degrees 2 to 5, odd domains and far shifts now and then:
// - control points on one line in random order along it: the curve runs to and fro on the line,
//   stopping wherever its coordinate along the line turns; its length is that coordinate's total
//   variation, summed between the turning points found by bisection on the coordinate's own
//   derivative;
// - palindromes (control points, weights and knots that read the same both ways) in space: the
//   curve retraces its own path from the middle of its domain; its length is twice that of the
//   first half, where the speed is smooth, by Gauss–Legendre rules over every span.
std::vector<TurningBackCurve> turningBackCurves(std::uint64_t seed, int count);

// Rational Bézier curves of degree 2 to 4 with weights drawn apart by up to 1e4 either way: the
// curve crowds toward its heavy control points and crosses between them in slivers of its domain,
// where the speed is huge. Their length by Gauss–Legendre rules in the logistic parameter
// ln(t / (1 - t)), which opens every sliver out; shifted off the origin now and then.
std::vector<TurningBackCurve> heavilyWeightedCurves(std::uint64_t seed, int count);
// Spline curves of degree 2 to 4 and 2 to 5 spans with one control point 1e2 to 1e`mostSpread`
// heavier than the rest between two as much lighter: the curve waits at the heavy point, and a span that only
// it and its light neighbours govern barely moves while the speed there still carries the
// rounding of the whole net. Their length by the same rules, shifted off the origin now and then.
std::vector<TurningBackCurve> heavilyWeightedSplines(std::uint64_t seed, int count, double mostSpread);
// The length of a NURBS curve by those rules in the logistic parameter of each of its knot spans,
// each half of a span with its knots counted from its nearer end and its points from its
// heaviest one.
double logisticLength(const CurveCase& curve);

// A planar cubic B-spline of a size a user will have, on a random domain and shifted off the
// origin now and then: control points (ξ, a sin(ω ξ + φ)) at the knots' averages ξ (in span
// units), so that x runs at one unit per span and y follows the sine, whose curvature a ω² keeps
// the radius of curvature above minimumRadius.
struct LongWave {
    CurveCase curve;
    double minimumRadius = 0.0;
};
LongWave longWave(std::uint64_t seed, int controlPoints);

// Named constructions.
CurveCase lineCase(const Vec3& start, const Vec3& end);
CurveCase arcCase(const Vec3& centre, double radius, const Vec3& normal, const Vec3& xAxis, double startAngle,
                  double endAngle);
CurveCase ellipseCase(const Vec3& centre, double a, double b, const Vec3& normal, const Vec3& majorAxis,
                      double startAngle, double endAngle);
// The exact rational quadratic full ellipse (circle when a = b) in the plane of the axes, nine
// control points, knots on [0, 1] unless a domain is given.
CurveCase nurbsEllipseCase(const Vec3& centre, double a, double b, const Vec3& normal, const Vec3& majorAxis,
                           std::array<double, 2> domain = {0.0, 1.0});
// y = c x² over [-halfWidth, halfWidth] in the XY plane as a quadratic Bézier (radius 1 / 2c at 0).
CurveCase parabolaCase(double c, double halfWidth);
// The case moved by a translation (every kind).
CurveCase shifted(CurveCase curve, const Vec3& by);

// The kernel curve of the case through the flat interface: its handle (> 0) or the code.
int makeCurve(const CurveCase& curve);

// Point and first two derivatives at s in [0, 1] along the case's own natural parameter (the
// angle for arcs and ellipses, the knot range for splines, both mapped to [0, 1]); exact
// (closed forms, rational derivatives by the quotient rule), computed without the kernel. At an
// interior knot the span to the right is used.
struct CurveJet {
    Vec3 point{}, first{}, second{};
};
CurveJet jet(const CurveCase& curve, double s);
Vec3 pointAt(const CurveCase& curve, double s);

// The knots of the case mapped to [0, 1], ends included (just {0, 1} for non-spline kinds): the
// places where a per-span sampling must break.
std::vector<double> breaks(const CurveCase& curve);

// The distance from q to the curve: dense samples in every span, the nearest refined. `s` gets
// the foot's parameter when given.
double distanceTo(const CurveCase& curve, const Vec3& q, double* s = nullptr);

// {t, f(t)} for the least f on [a, b], where f has one valley, by golden sections.
std::pair<double, double> minimumOn(const std::function<double(double)>& f, double a, double b, int steps = 90);

// A curve s -> point(s), s in [0, 1], known by a function and its dense even samples: the
// distance from a point is that of the nearest sample, refined between its neighbours.
class SampledCurve {
public:
    SampledCurve(std::function<Vec3(double)> point, int samples);
    double distance(const Vec3& q) const;
    Vec3 at(double s) const { return point_(s); }

private:
    std::function<Vec3(double)> point_;
    std::vector<Vec3> samples_;
};

// The largest coordinate magnitude of the case's points: the scale that rounding works at.
double reach(const CurveCase& curve);
// The diagonal of the box of dense samples.
double size(const CurveCase& curve);

// The unit normal of the case's plane, turned to +z (then +y, +x) as the kernel turns plane
// normals; the zero vector when it is not planar or straight.
Vec3 orientedPlaneNormal(const CurveCase& curve);


} // namespace tolvane::test_support
