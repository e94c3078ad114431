#pragma once

// Shared plumbing of the control-net surfaces (B-spline, NURBS, Bézier): nets as the spline core
// lays them out, homogeneous conversion, basis-function tables and derivative records.

#include "foundation/spline_core.h"
#include "surfaces/surface.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace orn::geometry {

using ControlNet = std::vector<std::vector<Point3D>>;
using WeightNet = std::vector<std::vector<double>>;

// True when the net has at least one row, and every row the (non-zero) length of the first.
bool isRectangularNet(const ControlNet& net);
// Weights of the net's shape, every one positive.
bool isMatchingWeightNet(const WeightNet& weights, const ControlNet& net);

// True when (i, j) names a point of the net (row i may be of any length).
bool isNetIndex(const ControlNet& net, int i, int j);

// Row-major copies (entry i·cols + j), the layout of spline::SurfaceView.
std::vector<Point3D> flattenNet(const ControlNet& net);
std::vector<double> flattenWeights(const WeightNet& weights);

ControlNet transformNet(const ControlNet& net, const Transform3D& transform);

// The spline core's view of flat row-major data (valid while the referenced vectors live).
foundation::spline::SurfaceView makeSurfaceView(int uDegree, int vDegree, const std::vector<double>& uKnots,
                                               const std::vector<double>& vKnots, int uCount, int vCount,
                                               const std::vector<Point3D>& points,
                                               const std::vector<double>& weights = {});

// Homogeneous form of a net; empty weights mean all 1.
foundation::spline::HSurface toHomogeneousSurface(const ControlNet& net, const WeightNet& weights,
                                                 const std::vector<double>& uKnots,
                                                 const std::vector<double>& vKnots, int uDegree, int vDegree);
// Back to points; weights written when requested.
void fromHomogeneousSurface(const foundation::spline::HSurface& surface, ControlNet& net, WeightNet* weights);

// t limited to [knots[degree], knots[size − degree − 1]]; inline, as every point evaluation asks it.
inline double clampToKnotDomain(double t, const std::vector<double>& knots, int degree)
{
    return std::clamp(t, knots[degree], knots[knots.size() - degree - 1]);
}
// t inside that domain, ends included or (strict) excluded.
bool isInKnotDomain(double t, const std::vector<double>& knots, int degree, bool strict);

// The count basis values at t (zero outside the active ones); t is clamped into the domain.
std::vector<double> basisValuesAt(const std::vector<double>& knots, int degree, int count, double t);
// result[k][i] = k-th derivative of basis function i at t, k = 0..order.
std::vector<std::vector<double>> basisDerivativesAt(const std::vector<double>& knots, int degree, int count,
                                                    double t, int order);

// Evaluation record from the spline core's derivative table, filled up to order nd (0..2).
// The normal is (du × dv) normalised, (0, 0, 1) where that product vanishes.
SurfaceEvaluation evaluationFromDerivatives(const foundation::spline::SurfaceDerivatives& d, int nd);

// Point and derivatives of a spline view at (u, v) clamped into its domain; order above 2 is
// taken as 2 and order 0 or below gives the point alone.
SurfaceEvaluation evaluateSplineView(const foundation::spline::SurfaceView& view, double u, double v, int order);

// Surface::evaluateGrid of a control-net surface through the spline core's grid evaluation, with
// the parameters first clamped into the domain when the surface's evaluate clamps them.
void evaluateViewGrid(const foundation::spline::SurfaceView& view, std::span<const double> us,
                      std::span<const double> vs, bool withNormals, const SurfaceGridRow& row,
                      bool clampToDomain);

// The piece of a homogeneous surface over the rectangle clamped to its domain, knot values
// kept; nullopt when the clamped rectangle is empty.
std::optional<foundation::spline::HSurface> trimHomogeneousSurface(const foundation::spline::HSurface& surface,
                                                                   double uStart, double vStart, double uEnd,
                                                                   double vEnd);

// One removal of the knot t from every u-column (uDirection) or v-row, each within tolerance;
// nullopt when some curve cannot lose it.
std::optional<foundation::spline::HSurface> removeSurfaceKnot(const foundation::spline::HSurface& surface,
                                                              bool uDirection, double t, double tolerance);

} // namespace orn::geometry
