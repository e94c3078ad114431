/*
 * Holds a rational spline surface as nested nets, knots and degrees, beside derived flat arrays
 * that evaluation reads through view_. refreshFlatNet rebuilds the arrays and the view after a
 * change to that data, while setControlPoint patches just the entries it touches. Operations on
 * structure (knots, degree, trimming, reversal, swapping) start from the nested nets: they pass
 * through toHomogeneous, let the spline core work and build a new surface with fromHomogeneous,
 * leaving this one as it was. The cached evaluable flag is asked first in both cases.
 */
#include "surfaces/nurbs_surface.h"

#include "surfaces/bspline_surface.h"
#include "surfaces/control_net.h"
#include "surfaces/surface_projection.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orn::geometry {

namespace spline = foundation::spline;

NurbsSurface::NurbsSurface(const std::vector<std::vector<Point3D>>& controlPoints_,
                           const std::vector<std::vector<double>>& weights_, const std::vector<double>& uKnots_,
                           const std::vector<double>& vKnots_, int uDegree_, int vDegree_)
    : controlPoints(controlPoints_), weights(weights_), uKnots(uKnots_), vKnots(vKnots_), uDegree(uDegree_),
      vDegree(vDegree_)
{
    refreshFlatNet();
}

// The flat copies and the view are made afresh from the copied data, so that they are this
// surface's own.
NurbsSurface::NurbsSurface(const NurbsSurface& other)
    : NurbsSurface(other.controlPoints, other.weights, other.uKnots, other.vKnots, other.uDegree, other.vDegree)
{
    // The delegated constructor builds the base class part with its defaults, so its state has to
    // be copied separately.
    SplineSurface::operator=(other);
}

NurbsSurface& NurbsSurface::operator=(const NurbsSurface& other)
{
    if (this != &other) {
        SplineSurface::operator=(other);
        controlPoints = other.controlPoints;
        weights = other.weights;
        uKnots = other.uKnots;
        vKnots = other.vKnots;
        uDegree = other.uDegree;
        vDegree = other.vDegree;
        // A memberwise copy of view_ would go on looking at the arrays of other, so the view and
        // the derived arrays are rebuilt from the data just copied.
        refreshFlatNet();
    }
    return *this;
}

NurbsSurface NurbsSurface::fromBSpline(const BSplineSurface& surface)
{
    const std::vector<std::vector<Point3D>> net = surface.getControlPoints();
    std::vector<std::vector<double>> unitWeights;
    unitWeights.reserve(net.size());
    for (const auto& row : net) {
        unitWeights.emplace_back(row.size(), 1.0);
    }
    return NurbsSurface(net, unitWeights, surface.getUKnotVector(), surface.getVKnotVector(), surface.getUDegree(),
                        surface.getVDegree());
}

NurbsSurface NurbsSurface::createBilinearPatch(const Point3D& p00, const Point3D& p01, const Point3D& p10,
                                               const Point3D& p11)
{
    // Rows run along u, so p01 is the corner at u = 0, v = 1. Degree 1 with 2 points needs 2 + 1 +
    // 1 = 4 knots, and the doubled end knots make the patch pass through its corners.
    return NurbsSurface({{p00, p01}, {p10, p11}}, {{1.0, 1.0}, {1.0, 1.0}}, {0.0, 0.0, 1.0, 1.0},
                        {0.0, 0.0, 1.0, 1.0}, 1, 1);
}

// Validity comes first, because it decides whether the arrays are filled or left empty.
// weightedPoint reads flatPoints and flatWeights, so both are filled before the loop. The view
// comes last, because the assignments may move the storage it looks at.
void NurbsSurface::refreshFlatNet()
{
    evaluable = checkValidity();
    flatPoints = evaluable ? flattenNet(controlPoints) : std::vector<Point3D>();
    flatWeights = evaluable ? flattenWeights(weights) : std::vector<double>();
    weightedPoints.resize(flatPoints.size());
    for (std::size_t k = 0; k < flatPoints.size(); ++k) {
        weightedPoints[k] = weightedPoint(k);
    }
    uReciprocals = evaluable ? spline::knotReciprocals(uDegree, uKnots) : std::vector<double>();
    vReciprocals = evaluable ? spline::knotReciprocals(vDegree, vKnots) : std::vector<double>();
    refreshView();
}

void NurbsSurface::refreshView()
{
    view_ = makeSurfaceView(uDegree, vDegree, uKnots, vKnots, getUControlPointCount(), getVControlPointCount(),
                            flatPoints, flatWeights);
    view_.weightedPoints = weightedPoints;
    view_.uReciprocals = uReciprocals;
    view_.vReciprocals = vReciprocals;
    spline::checkSurfaceView(view_);
}

spline::HPoint NurbsSurface::weightedPoint(std::size_t k) const
{
    const Point3D& p = flatPoints[k];
    const double w = flatWeights[k];
    return {p.x() * w, p.y() * w, p.z() * w, w};
}

std::unique_ptr<Surface> NurbsSurface::clone() const { return std::make_unique<NurbsSurface>(*this); }

bool NurbsSurface::checkValidity() const
{
    return isRectangularNet(controlPoints) && isMatchingWeightNet(weights, controlPoints) && uDegree >= 1 &&
           vDegree >= 1 && isValidKnotVectors();
}

Point3D NurbsSurface::evaluate(double u, double v) const
{
    if (!evaluable) {
        return Point3D::origin();
    }
    return spline::surfacePoint(view_, clampToKnotDomain(u, uKnots, uDegree), clampToKnotDomain(v, vKnots, vDegree));
}

SurfaceEvaluation NurbsSurface::evaluateDerivatives(double u, double v, int order) const
{
    if (!evaluable) {
        return SurfaceEvaluation();
    }
    return evaluateSplineView(view_, u, v, order);
}

void NurbsSurface::evaluateGrid(std::span<const double> us, std::span<const double> vs, bool withNormals,
                                  const SurfaceGridRow& row) const
{
    if (evaluable) {
        evaluateViewGrid(view_, us, vs, withNormals, row, true);
    } else {
        Surface::evaluateGrid(us, vs, withNormals, row);
    }
}

std::pair<double, double> NurbsSurface::getClosestParameter(const Point3D& point) const
{
    if (!evaluable) {
        throw std::runtime_error("NurbsSurface: no nearest point on an invalid surface");
    }
    return closestParameterOnSurface(*this, point);
}

std::unique_ptr<Surface> NurbsSurface::transform(const Transform3D& transform) const
{
    auto result = std::make_unique<NurbsSurface>(*this);
    result->applyTransformToGeometry(transform);
    return result;
}

void NurbsSurface::applyTransformToGeometry(const Transform3D& transform)
{
    // An affine map of the control points moves the whole rational surface exactly, with the
    // weights as they are. The flat and weighted points are copies, so they are formed again
    // afterwards.
    controlPoints = transformNet(controlPoints, transform);
    refreshFlatNet();
}

spline::HSurface NurbsSurface::toHomogeneous() const
{
    return toHomogeneousSurface(controlPoints, weights, uKnots, vKnots, uDegree, vDegree);
}

std::unique_ptr<NurbsSurface> NurbsSurface::fromHomogeneous(const HSurface& surface)
{
    std::vector<std::vector<Point3D>> net;
    std::vector<std::vector<double>> netWeights;
    fromHomogeneousSurface(surface, net, &netWeights);
    return std::make_unique<NurbsSurface>(net, netWeights, surface.uKnots, surface.vKnots, surface.uDegree,
                                          surface.vDegree);
}

// Applies one curve operation to the rows of the homogeneous net that run in the chosen direction
// and returns a new surface. The operation must give all rows the same knots and length, or the
// net would no longer be rectangular. It may capture by reference, as its work is finished when
// mapped returns.
std::unique_ptr<NurbsSurface> NurbsSurface::mapped(bool uDirection, const auto& curveOperation) const
{
    if (!evaluable) {
        return nullptr;
    }
    return fromHomogeneous(spline::mapSurfaceRows(toHomogeneous(), uDirection, curveOperation));
}

std::unique_ptr<Surface> NurbsSurface::trim(double uStart, double vStart, double uEnd, double vEnd) const
{
    if (!evaluable) {
        return nullptr;
    }
    const std::optional<HSurface> piece = trimHomogeneousSurface(toHomogeneous(), uStart, vStart, uEnd, vEnd);
    return piece ? fromHomogeneous(*piece) : nullptr;
}

std::unique_ptr<Surface> NurbsSurface::reverseU() const { return mapped(true, spline::reverseCurve); }

std::unique_ptr<Surface> NurbsSurface::reverseV() const { return mapped(false, spline::reverseCurve); }

std::unique_ptr<Surface> NurbsSurface::swapUV() const
{
    if (!evaluable) {
        return nullptr;
    }
    return fromHomogeneous(spline::transposeSurface(toHomogeneous()));
}

std::pair<std::array<double, 2>, std::array<int, 2>> NurbsSurface::getRecommendedNurbsParameters() const
{
    return {{1e-12, 1e-12}, {uDegree, vDegree}};
}

int NurbsSurface::getUControlPointCount() const { return static_cast<int>(controlPoints.size()); }

int NurbsSurface::getVControlPointCount() const
{
    // The first row speaks for all, which holds on a rectangular net; the test for empty keeps
    // front() from being called on no rows.
    return controlPoints.empty() ? 0 : static_cast<int>(controlPoints.front().size());
}

Point3D NurbsSurface::getControlPoint(int i, int j) const
{
    if (!isNetIndex(controlPoints, i, j)) {
        return Point3D::origin();
    }
    return controlPoints[i][j];
}

void NurbsSurface::setControlPoint(int i, int j, const Point3D& point)
{
    if (!isNetIndex(controlPoints, i, j)) {
        return;
    }
    controlPoints[i][j] = point;
    // On an invalid surface the flat arrays are empty and there is no entry to patch. Otherwise k
    // is the row-major place: in a net of 3 by 4, (2, 1) is 2 · 4 + 1 = 9. weightedPoint reads the
    // new flat point, so that is written first. Writing in place keeps the storage where view_
    // looks.
    if (evaluable) {
        const std::size_t k = static_cast<std::size_t>(i) * getVControlPointCount() + j;
        flatPoints[k] = point;
        weightedPoints[k] = weightedPoint(k);
    }
}

std::vector<std::vector<Point3D>> NurbsSurface::getControlPoints() const { return controlPoints; }

std::vector<double> NurbsSurface::evaluateUBasisFunctions(double u) const
{
    return basisValuesAt(uKnots, uDegree, getUControlPointCount(), u);
}

std::vector<double> NurbsSurface::evaluateVBasisFunctions(double v) const
{
    return basisValuesAt(vKnots, vDegree, getVControlPointCount(), v);
}

std::vector<std::vector<double>> NurbsSurface::evaluateUBasisDerivatives(double u, int order) const
{
    return basisDerivativesAt(uKnots, uDegree, getUControlPointCount(), u, order);
}

std::vector<std::vector<double>> NurbsSurface::evaluateVBasisDerivatives(double v, int order) const
{
    return basisDerivativesAt(vKnots, vDegree, getVControlPointCount(), v, order);
}

std::unique_ptr<SplineSurface> NurbsSurface::insertUKnot(double knot, int times) const
{
    if (!evaluable || !isInKnotDomain(knot, uKnots, uDegree, false)) {
        return nullptr;
    }
    // The knot has been tested already, so one outside the domain gives an empty pointer even with
    // nothing to insert; a knot inside with times below 1 gives a plain copy.
    if (times < 1) {
        return std::make_unique<NurbsSurface>(*this);
    }
    return mapped(true, [&](const spline::HCurve& c) { return spline::insertKnot(c, knot, times); });
}

std::unique_ptr<SplineSurface> NurbsSurface::insertVKnot(double knot, int times) const
{
    if (!evaluable || !isInKnotDomain(knot, vKnots, vDegree, false)) {
        return nullptr;
    }
    if (times < 1) {
        return std::make_unique<NurbsSurface>(*this);
    }
    // Works along v: a knot that goes in once lengthens every row of the net by one point, 3 by 4
    // becoming 3 by 5.
    return mapped(false, [&](const spline::HCurve& c) { return spline::insertKnot(c, knot, times); });
}

std::unique_ptr<SplineSurface> NurbsSurface::removeUKnot(double knot, double tolerance) const
{
    if (!evaluable) {
        return nullptr;
    }
    // Removal may fail within the tolerance, and rows shortened beside rows left alone would break
    // the rectangular net. So the surface is asked as a whole and not row by row through mapped.
    const std::optional<HSurface> reduced = removeSurfaceKnot(toHomogeneous(), true, knot, tolerance);
    return reduced ? fromHomogeneous(*reduced) : nullptr;
}

std::unique_ptr<SplineSurface> NurbsSurface::removeVKnot(double knot, double tolerance) const
{
    if (!evaluable) {
        return nullptr;
    }
    const std::optional<HSurface> reduced = removeSurfaceKnot(toHomogeneous(), false, knot, tolerance);
    return reduced ? fromHomogeneous(*reduced) : nullptr;
}

std::unique_ptr<SplineSurface> NurbsSurface::elevateUDegree(int times) const
{
    if (!evaluable || uDegree + times > spline::kMaxDegree) {
        return nullptr;
    }
    if (times < 1) {
        return std::make_unique<NurbsSurface>(*this);
    }
    return mapped(true, [&](const spline::HCurve& c) { return spline::elevateDegree(c, times); });
}

std::unique_ptr<SplineSurface> NurbsSurface::elevateVDegree(int times) const
{
    if (!evaluable || vDegree + times > spline::kMaxDegree) {
        return nullptr;
    }
    if (times < 1) {
        return std::make_unique<NurbsSurface>(*this);
    }
    return mapped(false, [&](const spline::HCurve& c) { return spline::elevateDegree(c, times); });
}

bool NurbsSurface::isRational() const
{
    // Weights are held against 1 and not against one another: a net whose weights are all 2 counts
    // as rational, and one that strays from 1 by 1e-13 does not.
    return std::any_of(weights.begin(), weights.end(), [](const auto& row) {
        return std::any_of(row.begin(), row.end(), [](double w) { return std::abs(w - 1.0) > 1e-12; });
    });
}

double NurbsSurface::getWeight(int i, int j) const
{
    // Tested against the weight net itself, row by row, as on an invalid surface it may differ in
    // size from the control net. The row index is tested before weights[i] is read.
    if (i < 0 || i >= static_cast<int>(weights.size()) || j < 0 || j >= static_cast<int>(weights[i].size())) {
        return 1.0;
    }
    return weights[i][j];
}

} // namespace orn::geometry
