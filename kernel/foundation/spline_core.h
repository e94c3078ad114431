#pragma once

// The kernel's one spline core: span search, basis functions and their derivatives, point and
// derivative evaluation of curves and tensor-product surfaces (rational ones through homogeneous
// coordinates), knot insertion and refinement, knot removal, degree elevation and splitting.
// Every curve, surface, engine and interface function evaluates through these functions; a class
// documented with a basis helper of its own calls into them.
//
// Conventions:
// - A knot vector U has m = n + p + 1 entries for n control points of degree p; the domain is
//   [U[p], U[n]]. Parameters outside it are clamped to the end spans.
// - Evaluation allocates nothing: fixed-size stack buffers bound the degree by kMaxDegree and
//   the derivative order by kMaxDerivative.
// - Rational data travel as homogeneous points (w·x, w·y, w·z, w); a non-rational spline has w = 1.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <Eigen/Core>

#include <functional>
#include <span>
#include <vector>

namespace orn::foundation::spline {

inline constexpr int kMaxDegree = 31;
inline constexpr int kMaxDerivative = 3;
// Knots closer than this are one knot (multiplicity, span length, domain ends).
inline constexpr double kKnotEpsilon = 1e-12;

using HPoint = Eigen::Vector4d;
using Knots = std::span<const double>;

// ---- Basis functions -------------------------------------------------------------------------

// Span index s with U[s] <= t < U[s+1], n = U.size() - p - 1 control points; t at or beyond the
// domain end gives the last non-empty span n - 1, t at or before U[p] gives p.
int findSpan(int p, double t, Knots U);
// findSpan from a guess (a span remembered from an earlier search): the same answer, found without
// searching when the guess or a span beside it holds t, as one does for parameters in order.
int findSpanFrom(int guess, int p, double t, Knots U);

// The p + 1 non-zero basis values N[span-p .. span] at t (triangular recurrence).
void basisFunctions(int span, double t, int p, Knots U, double* N);
// The same values, to the last bit, with the divisions read from knotReciprocals(p, U) (or formed
// when reciprocals is empty), for callers that take the basis at many parameters.
void basisFunctions(int span, double t, int p, Knots U, std::span<const double> reciprocals, double* N);

// ders[k * (p + 1) + j] = k-th derivative of N[span-p+j] at t for k = 0..nd (rows above p are 0).
void basisFunctionDerivatives(int span, double t, int p, int nd, Knots U, double* ders);

// The reciprocals of the knot differences the basis recurrence divides by, which depend on the
// knots alone: for each span s = p..n-1, level j = 1..p and r < j, 1 / (U[s + r + 1] - U[s + r + 1 - j])
// at (s - p) · p(p + 1)/2 + j(j - 1)/2 + r. A spline that keeps them beside its knots spares its
// evaluations every division; the basis functions above form the same reciprocals, so the values
// are the same to the last bit with or without the table.
std::vector<double> knotReciprocals(int p, Knots U);

// What finds a span of knots spread evenly over the domain from a parameter's share of it,
// share(t) = (t - origin) · scale in spans, without a search (see evenSpans). A zero scale: the
// knots are not spread evenly enough.
struct EvenSpans {
    double origin = 0.0;
    double scale = 0.0;
    // n - p - 1: the share of the last span, which every share beyond it is held to.
    double lastShare = 0.0;
};
// EvenSpans for U when the share of every knot U[p + k] of the domain has k as its whole part (the
// knots strictly increasing, each from a quarter span below its even place to three quarters
// above), and the last span is two knots' widths (kKnotEpsilon) or wider; else a zero scale.
EvenSpans evenSpans(int p, Knots U);
// findSpan(p, t, U) for knots that evenSpans passed, from t's share: the same span for every t.
int findEvenSpan(const EvenSpans& even, int p, double t, Knots U);

// Multiplicity of the knot value t in U (0 when t is not a knot).
int knotMultiplicity(double t, Knots U);

// True when m = n + p + 1, U is non-decreasing, the degree lies in 1..kMaxDegree and no interior
// knot repeats more than p + 1 times.
bool isValidKnotVector(int p, int n, Knots U);

// p + 1 zeros, (n - p - 1) uniform interior knots, p + 1 ones.
std::vector<double> clampedUniformKnots(int p, int n);

// ---- Curves ----------------------------------------------------------------------------------

// A curve as plain data. weights empty: polynomial; else one weight per point.
struct CurveView {
    int degree = 0;
    Knots knots;
    std::span<const Point3D> points;
    std::span<const double> weights;
    // knotReciprocals(degree, knots), or empty (formed in each evaluation, to the same bits).
    std::span<const double> reciprocals;

    int count() const { return static_cast<int>(points.size()); }
    bool rational() const { return !weights.empty(); }
};

Eigen::Vector3d curvePoint(const CurveView& c, double t);
// out[k] = k-th derivative for k = 0..nd (nd <= kMaxDerivative); exact quotient rule for rational curves.
void curveDerivatives(const CurveView& c, double t, int nd, Eigen::Vector3d* out);

// Homogeneous control polygon: w·P and w; weights empty means all 1.
std::vector<HPoint> toHomogeneous(std::span<const Point3D> points, std::span<const double> weights);
// Back to points and weights (weights are written even when all 1).
void fromHomogeneous(std::span<const HPoint> hpoints, std::vector<Point3D>& points, std::vector<double>& weights);

// A curve in homogeneous form, the working type of the structural operations below.
struct HCurve {
    int degree = 0;
    std::vector<double> knots;
    std::vector<HPoint> points;
};

// Insert t r times (multiplicity never exceeds the degree). The shape is unchanged.
HCurve insertKnot(const HCurve& c, double t, int r);
// Insert every value of X (sorted, inside the domain). The shape is unchanged.
HCurve refineKnots(const HCurve& c, std::span<const double> X);
// Try to remove the interior knot t up to num times keeping every point within tol; returns how
// many times it was removed (0: not removable within tol) and writes the result to out.
int removeKnot(const HCurve& c, double t, int num, double tol, HCurve& out);
// Raise the degree by by (>= 1) of a curve with clamped ends. The shape is unchanged.
HCurve elevateDegree(const HCurve& c, int by);
// Split at t strictly inside the domain: left covers [U[p], t], right [t, U[n]], knot values kept.
void splitCurve(const HCurve& c, double t, HCurve& left, HCurve& right);
// The piece over [t0, t1] (t0 < t1 inside the domain), knot values kept.
HCurve extractCurve(const HCurve& c, double t0, double t1);
// Reverse direction: knots mirrored inside the same domain, points reversed.
HCurve reverseCurve(const HCurve& c);
// The same curve on a knot vector whose domain ends are knots of multiplicity p + 1, so that its
// end control points are its end points; knots outside the domain are dropped.
HCurve clampedCurve(const HCurve& c);
// Evaluate a homogeneous curve (the projected point).
Eigen::Vector3d hcurvePoint(const HCurve& c, double t);

// ---- Tensor-product surfaces -----------------------------------------------------------------

// A surface as plain data: control point (i, j), i the u index, j the v index, at
// points[i * vCount + j]; weights laid out the same way, empty for a polynomial surface.
struct SurfaceView {
    int uDegree = 0;
    int vDegree = 0;
    Knots uKnots;
    Knots vKnots;
    int uCount = 0;
    int vCount = 0;
    std::span<const Point3D> points;
    std::span<const double> weights;
    // knotReciprocals of the u and v knots, or empty (formed in each evaluation).
    std::span<const double> uReciprocals;
    std::span<const double> vReciprocals;
    // A rational net's homogeneous points (w·x, w·y, w·z, w), laid out as points, or empty (formed
    // term by term in each evaluation, the same products, so the same bits either way).
    std::span<const HPoint> weightedPoints;
    // Set by checkSurfaceView when the counts, knots and tables above fit together. Every
    // evaluation of an unmarked view makes that check itself; a spline that keeps its view beside
    // its arrays makes it once. Whoever changes a marked view's fields clears it.
    bool checked = false;
    // Set with checked: evenSpans of the u and v knots, so that a marked view whose knots are
    // spread evenly finds its spans from the parameters' shares of the domain.
    EvenSpans uEven;
    EvenSpans vEven;

    bool rational() const { return !weights.empty(); }
};

// Whether the view can be evaluated without reading outside its buffers; marks it when it can,
// with the even spans of its knots.
bool checkSurfaceView(SurfaceView& s);

Eigen::Vector3d surfacePoint(const SurfaceView& s, double u, double v);
// SKL[k][l] = d^(k+l) S / du^k dv^l for k + l <= nd (nd <= 2), exact for rational surfaces.
struct SurfaceDerivatives {
    Eigen::Vector3d d[kMaxDerivative + 1][kMaxDerivative + 1];
};
void surfaceDerivatives(const SurfaceView& s, double u, double v, int nd, SurfaceDerivatives& out);

// The point and its first and second partial derivatives, as surfaceDerivatives gives them with
// nd = 2 and to the last bit, in one pass over a polynomial net: the basis values and derivatives
// of both directions are formed once, and each control point is read once for the three sums down
// its column, which go straight into the sums along v (a rational net goes through
// surfaceDerivatives). For searches that need all of them at every step.
struct SurfaceSecondOrder {
    Eigen::Vector3d point;
    Eigen::Vector3d du;
    Eigen::Vector3d dv;
    Eigen::Vector3d duu;
    Eigen::Vector3d duv;
    Eigen::Vector3d dvv;
};
void surfaceSecondOrder(const SurfaceView& s, double u, double v, SurfaceSecondOrder& out);

// One row of a sample grid: row i of the points at (us[i], vs[j]), j = 0..vs.size() - 1, with the
// first partial derivatives when they were asked for (empty spans otherwise). The points are of the
// type the surfaces hand on, so that a row passes through their grids without a copy.
using SurfaceGridRow = std::function<void(std::size_t i, std::span<const Point3D> points,
                                          std::span<const Vector3D> du, std::span<const Vector3D> dv)>;

// Points, and first partial derivatives when withDerivatives, of a surface at every (us[i], vs[j]),
// handed over row by row (parameters outside the domain as surfacePoint takes them). The basis of
// each u and of each v is computed once; every grid row then contracts the control points of its
// u span into one row of homogeneous points, from which each sample takes q + 1 terms. The sums
// are grouped as in surfacePoint and surfaceDerivatives, so the values are theirs to the last bit.
void surfaceGrid(const SurfaceView& s, std::span<const double> us, std::span<const double> vs, bool withDerivatives,
                 const SurfaceGridRow& row);

// A surface in homogeneous form: net[i][j], i the u index.
struct HSurface {
    int uDegree = 0;
    int vDegree = 0;
    std::vector<double> uKnots;
    std::vector<double> vKnots;
    std::vector<std::vector<HPoint>> net;
};

// Apply a curve operation to every u-column (direction u) or every v-row (direction v) of the
// net; the operation must give every row the same knots (all operations above do).
HSurface mapSurfaceRows(const HSurface& s, bool uDirection, const auto& op);

HSurface transposeSurface(const HSurface& s);

// Insert every value of X (sorted, inside the domain) into the u (or v) knots of the net, in one
// pass over whole rows (columns) of it. The shape is unchanged.
HSurface refineSurfaceKnots(const HSurface& s, bool uDirection, std::span<const double> X);

} // namespace orn::foundation::spline

#include "foundation/spline_core_rows.inl"
