/*
 * Evaluates, edits and reshapes a tensor-product B-spline surface. The nested control net is kept
 * together with a row-major copy and knot reciprocals, and view_ refers to these arrays for
 * evaluation. In-place changes must therefore update the arrays first and call invalidateCache
 * last. Splitting, reversal, knot changes and degree elevation leave the surface alone: they
 * convert it to homogeneous form, work on that, and build a new surface through the validating
 * constructor. The free functions at the end evaluate single basis functions without a surface.
 */
#include "surfaces/bspline_surface.h"

#include "foundation/debug_output.h"
#include "foundation/nurbs_basis.h"
#include "surfaces/control_net.h"
#include "surfaces/surface_projection.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <stdexcept>

namespace orn::geometry {

namespace spline = foundation::spline;

namespace {

constexpr const char* kInvalidParameters = "Invalid B-spline surface parameters";

// The last argument excludes both ends of the domain, where a split would leave one piece without
// width.
bool strictlyInside(double t, const std::vector<double>& knots, int degree)
{
    return isInKnotDomain(t, knots, degree, true);
}

} // namespace

BSplineSurface::BSplineSurface(const std::vector<std::vector<Point3D>>& controlPoints_,
                               const std::vector<double>& uKnots_, const std::vector<double>& vKnots_, int uDegree_,
                               int vDegree_)
    : controlPoints(controlPoints_), uKnots(uKnots_), vKnots(vKnots_), uDegree(uDegree_), vDegree(vDegree_)
{
    // Checked first, so that the arrays below are derived only from a net and knots that fit each
    // other. invalidateCache comes last because the view it builds refers to those arrays.
    if (!checkValidity()) {
        throw std::invalid_argument(kInvalidParameters);
    }
    flatPoints = flattenNet(controlPoints);
    uReciprocals = spline::knotReciprocals(uDegree, uKnots);
    vReciprocals = spline::knotReciprocals(vDegree, vKnots);
    invalidateCache();
}

// The view, the revision and the cached box are left out of the list on purpose: a copied view
// would refer to the other surface's arrays and dangle once that surface is gone. Declaring the
// copy operations also suppresses the implicit moves, so std::move on a surface still copies it.
BSplineSurface::BSplineSurface(const BSplineSurface& other)
    : SplineSurface(other), controlPoints(other.controlPoints), uKnots(other.uKnots), vKnots(other.vKnots),
      uDegree(other.uDegree), vDegree(other.vDegree), flatPoints(other.flatPoints),
      uReciprocals(other.uReciprocals), vReciprocals(other.vReciprocals)
{
    invalidateCache();
}

BSplineSurface& BSplineSurface::operator=(const BSplineSurface& other)
{
    // Without this test a self-assignment would take a new revision and discard derived results
    // that still hold.
    if (this != &other) {
        SplineSurface::operator=(other);
        controlPoints = other.controlPoints;
        uKnots = other.uKnots;
        vKnots = other.vKnots;
        uDegree = other.uDegree;
        vDegree = other.vDegree;
        flatPoints = other.flatPoints;
        uReciprocals = other.uReciprocals;
        vReciprocals = other.vReciprocals;
        invalidateCache();
    }
    return *this;
}

BSplineSurface BSplineSurface::createClamped(const std::vector<std::vector<Point3D>>& controlPoints, int uDegree,
                                             int vDegree)
{
    if (controlPoints.empty() || controlPoints.front().empty()) {
        throw std::invalid_argument("Control points cannot be empty");
    }
    const int rows = static_cast<int>(controlPoints.size());
    const int cols = static_cast<int>(controlPoints.front().size());
    // Degree p needs at least p + 1 control points. Four rows at degree 3 just suffice and get the
    // 8 knots 0, 0, 0, 0, 1, 1, 1, 1. Only the first row's length is read here; rows of unequal
    // length are rejected by the constructor.
    if (uDegree < 1 || vDegree < 1 || rows <= uDegree || cols <= vDegree) {
        throw std::invalid_argument(kInvalidParameters);
    }
    return BSplineSurface(controlPoints, spline::clampedUniformKnots(uDegree, rows),
                          spline::clampedUniformKnots(vDegree, cols), uDegree, vDegree);
}

std::unique_ptr<Surface> BSplineSurface::clone() const { return std::make_unique<BSplineSurface>(*this); }

bool BSplineSurface::checkValidity() const
{
    // isValidKnotVectors checks the counts against the degrees, the order of the knots and the domain.
    return isRectangularNet(controlPoints) && uDegree >= 1 && vDegree >= 1 && isValidKnotVectors();
}

// The domain runs from knot p to knot size - p - 1, not from the first knot to the last, which
// differ when the knots are not clamped. With degree 2 and knots 0, 0, 0, 0.5, 1, 1, 1 these are
// knots 2 and 4, so u = 1.3 is evaluated at 1.
Point3D BSplineSurface::evaluate(double u, double v) const
{
    return spline::surfacePoint(view_, std::clamp(u, uKnots[uDegree], uKnots[uKnots.size() - uDegree - 1]),
                                std::clamp(v, vKnots[vDegree], vKnots[vKnots.size() - vDegree - 1]));
}

SurfaceEvaluation BSplineSurface::evaluateDerivatives(double u, double v, int order) const
{
    return evaluateSplineView(view(), u, v, order);
}

void BSplineSurface::evaluateGrid(std::span<const double> us, std::span<const double> vs, bool withNormals,
                                  const SurfaceGridRow& row) const
{
    evaluateViewGrid(view(), us, vs, withNormals, row, true);
}

std::pair<double, double> BSplineSurface::getClosestParameter(const Point3D& point) const
{
    return closestParameterOnSurface(*this, point);
}

std::unique_ptr<Surface> BSplineSurface::transform(const Transform3D& transform) const
{
    return std::make_unique<BSplineSurface>(transformNet(controlPoints, transform), uKnots, vKnots, uDegree, vDegree);
}

// The knots do not change, so their reciprocals still hold. flatPoints must be rebuilt along with
// the net, or evaluation would go on using the old positions.
void BSplineSurface::applyTransformToGeometry(const Transform3D& transform)
{
    controlPoints = transformNet(controlPoints, transform);
    flatPoints = flattenNet(controlPoints);
    invalidateCache();
}

spline::HSurface BSplineSurface::toHomogeneous() const
{
    return toHomogeneousSurface(controlPoints, {}, uKnots, vKnots, uDegree, vDegree);
}

// Building through the public constructor validates the result again, so an operation that yields
// unfit counts or knots throws std::invalid_argument here and does not return an empty pointer.
std::unique_ptr<BSplineSurface> BSplineSurface::fromHomogeneous(const HSurface& surface)
{
    Net net;
    fromHomogeneousSurface(surface, net, nullptr);
    return std::make_unique<BSplineSurface>(net, surface.uKnots, surface.vKnots, surface.uDegree, surface.vDegree);
}

// Applies one curve operation along u or v to the homogeneous net. The operation has to change the
// knots of every row alike, since a tensor-product surface has a single knot vector per direction.
// As a template defined in this source file, it can be instantiated only by the code here.
std::unique_ptr<BSplineSurface> BSplineSurface::mapped(bool uDirection, const auto& curveOperation) const
{
    return fromHomogeneous(spline::mapSurfaceRows(toHomogeneous(), uDirection, curveOperation));
}

std::unique_ptr<Surface> BSplineSurface::trim(double uStart, double vStart, double uEnd, double vEnd) const
{
    const std::optional<HSurface> piece = trimHomogeneousSurface(toHomogeneous(), uStart, vStart, uEnd, vEnd);
    return piece ? fromHomogeneous(*piece) : nullptr;
}

// Each half is extracted separately from the whole surface. On the domain [0, 1], u = 0.3 gives
// pieces over [0, 0.3] and [0.3, 1]; neither is rescaled to [0, 1], so a parameter means the same
// point on the piece as on the whole.
std::pair<std::unique_ptr<BSplineSurface>, std::unique_ptr<BSplineSurface>> BSplineSurface::splitU(double u) const
{
    if (!strictlyInside(u, uKnots, uDegree)) {
        return {};
    }
    const double uMin = uKnots[uDegree];
    const double uMax = uKnots[uKnots.size() - uDegree - 1];
    return {mapped(true, [&](const spline::HCurve& c) { return spline::extractCurve(c, uMin, u); }),
            mapped(true, [&](const spline::HCurve& c) { return spline::extractCurve(c, u, uMax); })};
}

std::pair<std::unique_ptr<BSplineSurface>, std::unique_ptr<BSplineSurface>> BSplineSurface::splitV(double v) const
{
    if (!strictlyInside(v, vKnots, vDegree)) {
        return {};
    }
    const double vMin = vKnots[vDegree];
    const double vMax = vKnots[vKnots.size() - vDegree - 1];
    return {mapped(false, [&](const spline::HCurve& c) { return spline::extractCurve(c, vMin, v); }),
            mapped(false, [&](const spline::HCurve& c) { return spline::extractCurve(c, v, vMax); })};
}

std::unique_ptr<Surface> BSplineSurface::reverseU() const { return mapped(true, spline::reverseCurve); }

std::unique_ptr<Surface> BSplineSurface::reverseV() const { return mapped(false, spline::reverseCurve); }

std::unique_ptr<Surface> BSplineSurface::swapUV() const { return fromHomogeneous(spline::transposeSurface(toHomogeneous())); }

std::shared_ptr<BSplineSurface> BSplineSurface::toNurbs(const std::array<double, 2>& /*tolerances*/,
                                                        const std::array<int, 2>& /*degrees*/) const
{
    return std::make_shared<BSplineSurface>(*this);
}

// Returns the surface's own degrees. toNurbs ignores both values, as it hands back a copy.
std::pair<std::array<double, 2>, std::array<int, 2>> BSplineSurface::getRecommendedNurbsParameters() const
{
    return {{1e-12, 1e-12}, {uDegree, vDegree}};
}

int BSplineSurface::getUControlPointCount() const { return static_cast<int>(controlPoints.size()); }

int BSplineSurface::getVControlPointCount() const
{
    return controlPoints.empty() ? 0 : static_cast<int>(controlPoints.front().size());
}

// An index outside the net gives the origin, which a caller cannot tell from a control point that
// lies there.
Point3D BSplineSurface::getControlPoint(int i, int j) const
{
    if (!isNetIndex(controlPoints, i, j)) {
        return Point3D::origin();
    }
    return controlPoints[i][j];
}

void BSplineSurface::setControlPoint(int i, int j, const Point3D& point)
{
    if (!isNetIndex(controlPoints, i, j)) {
        return;
    }
    controlPoints[i][j] = point;
    // The same point in the row-major copy: with 4 points per row, (2, 1) is element 2 * 4 + 1 =
    // 9. Both copies must be written, as getControlPoint reads the net and evaluation reads this
    // one. An index outside the net has already returned, leaving the revision unchanged.
    flatPoints[static_cast<std::size_t>(i) * getVControlPointCount() + j] = point;
    invalidateCache();
}

std::vector<std::vector<Point3D>> BSplineSurface::getControlPoints() const { return controlPoints; }

BoundingBox BSplineSurface::getBoundingBox() const
{
    // Computed on the first request after an edit and then kept. The cache members are mutable, so
    // this const method writes to the object.
    if (!cacheValid) {
        cachedBoundingBox = ParametricSurface::getBoundingBox();
        cacheValid = true;
    }
    return cachedBoundingBox;
}

// Must run after the arrays have their final contents, because validity is found from them and the
// view is made over them. The reciprocals are attached before checkSurfaceView, so that the check
// sees the complete view.
void BSplineSurface::invalidateCache()
{
    static std::atomic<std::uint64_t> lastRevision{0};
    // fetch_add returns the old count, so the first stamp is 1 and the initial 0 of revision_ is
    // never handed out. Relaxed order is enough: the stamps need only be distinct across threads
    // and do not publish other data.
    revision_ = lastRevision.fetch_add(1, std::memory_order_relaxed) + 1;
    cacheValid = false;
    cachedBoundingBox = BoundingBox();
    valid_ = checkValidity();
    view_ = makeSurfaceView(uDegree, vDegree, uKnots, vKnots, getUControlPointCount(), getVControlPointCount(),
                            flatPoints);
    view_.uReciprocals = uReciprocals;
    view_.vReciprocals = vReciprocals;
    spline::checkSurfaceView(view_);
}

std::vector<double> BSplineSurface::evaluateUBasisFunctions(double u) const
{
    return basisValuesAt(uKnots, uDegree, getUControlPointCount(), u);
}

std::vector<double> BSplineSurface::evaluateVBasisFunctions(double v) const
{
    return basisValuesAt(vKnots, vDegree, getVControlPointCount(), v);
}

// Entry [k][i] of the result is derivative k of the basis function of control row i.
std::vector<std::vector<double>> BSplineSurface::evaluateUBasisDerivatives(double u, int order) const
{
    return basisDerivativesAt(uKnots, uDegree, getUControlPointCount(), u, order);
}

std::vector<std::vector<double>> BSplineSurface::evaluateVBasisDerivatives(double v, int order) const
{
    return basisDerivativesAt(vKnots, vDegree, getVControlPointCount(), v, order);
}

std::unique_ptr<SplineSurface> BSplineSurface::insertUKnot(double knot, int times) const
{
    // This is the non-strict test, unlike the one for splitting and refining. It comes before the
    // count, so a knot outside the domain gives an empty pointer even when times is below 1.
    if (!isInKnotDomain(knot, uKnots, uDegree, false)) {
        return nullptr;
    }
    if (times < 1) {
        return std::make_unique<BSplineSurface>(*this);
    }
    return mapped(true, [&](const spline::HCurve& c) { return spline::insertKnot(c, knot, times); });
}

std::unique_ptr<SplineSurface> BSplineSurface::insertVKnot(double knot, int times) const
{
    if (!isInKnotDomain(knot, vKnots, vDegree, false)) {
        return nullptr;
    }
    if (times < 1) {
        return std::make_unique<BSplineSurface>(*this);
    }
    return mapped(false, [&](const spline::HCurve& c) { return spline::insertKnot(c, knot, times); });
}

// Repeated values pass the sorted test and ask for a knot more than once. A value at either end of
// the domain refuses the whole list, and nothing is inserted; an empty list passes both tests.
std::unique_ptr<BSplineSurface> BSplineSurface::refineUKnots(const std::vector<double>& knots) const
{
    if (!std::is_sorted(knots.begin(), knots.end()) ||
        !std::all_of(knots.begin(), knots.end(), [&](double t) { return strictlyInside(t, uKnots, uDegree); })) {
        return nullptr;
    }
    return fromHomogeneous(spline::refineSurfaceKnots(toHomogeneous(), true, knots));
}

std::unique_ptr<BSplineSurface> BSplineSurface::refineVKnots(const std::vector<double>& knots) const
{
    if (!std::is_sorted(knots.begin(), knots.end()) ||
        !std::all_of(knots.begin(), knots.end(), [&](double t) { return strictlyInside(t, vKnots, vDegree); })) {
        return nullptr;
    }
    return fromHomogeneous(spline::refineSurfaceKnots(toHomogeneous(), false, knots));
}

// The removal is tried on a homogeneous copy, so a refusal leaves this surface as it was.
std::unique_ptr<SplineSurface> BSplineSurface::removeUKnot(double knot, double tolerance) const
{
    const std::optional<HSurface> reduced = removeSurfaceKnot(toHomogeneous(), true, knot, tolerance);
    return reduced ? fromHomogeneous(*reduced) : nullptr;
}

std::unique_ptr<SplineSurface> BSplineSurface::removeVKnot(double knot, double tolerance) const
{
    const std::optional<HSurface> reduced = removeSurfaceKnot(toHomogeneous(), false, knot, tolerance);
    return reduced ? fromHomogeneous(*reduced) : nullptr;
}

// A resulting degree above kMaxDegree also gives an empty pointer, with no elevation up to the
// limit. The log line shows the number of knots before and after, not their values.
std::unique_ptr<SplineSurface> BSplineSurface::elevateUDegree(int times) const
{
    if (times < 1) {
        return std::make_unique<BSplineSurface>(*this);
    }
    if (!isValid() || uDegree + times > spline::kMaxDegree) {
        return nullptr;
    }
    auto result = mapped(true, [&](const spline::HCurve& c) { return spline::elevateDegree(c, times); });
    orn::foundation::debugLog() << "   U-knot vector: " << uKnots.size() << " → " << result->uKnots.size() << std::endl;
    return result;
}

std::unique_ptr<SplineSurface> BSplineSurface::elevateVDegree(int times) const
{
    if (times < 1) {
        return std::make_unique<BSplineSurface>(*this);
    }
    if (!isValid() || vDegree + times > spline::kMaxDegree) {
        return nullptr;
    }
    auto result = mapped(false, [&](const spline::HCurve& c) { return spline::elevateDegree(c, times); });
    orn::foundation::debugLog() << "   V-knot vector: " << vKnots.size() << " → " << result->vKnots.size() << std::endl;
    return result;
}

namespace {

// Basis function i of degree p over the clamped uniform knots for n control points, derivative
// `order`, at t clamped to [0, 1].
double uniformBasis(int i, int p, double t, int n, int order)
{
    // These limits also keep the index [order][i] below within the n functions of the table.
    if (p < 0 || n <= p || i < 0 || i >= n) {
        return 0.0;
    }
    if (p == 0) {
        if (order > 0) {
            return 0.0;
        }
        const std::vector<double> U = spline::clampedUniformKnots(0, n);
        // A function of degree 0 is 1 on its own knot span and 0 elsewhere, so the span index is
        // the function index. With n = 4 the knots are 0, 0.25, 0.5, 0.75, 1, and t = 0.6 falls in
        // span 2: function 2 gives 1, the others 0.
        return spline::findSpan(0, std::clamp(t, 0.0, 1.0), U) == i ? 1.0 : 0.0;
    }
    // The knot vector and the derivative table are built anew for this one number, which adds up
    // in a loop over i or t.
    return basisDerivativesAt(spline::clampedUniformKnots(p, n), p, n, t, order)[order][i];
}

} // namespace

double computeUniformBasisFunction(int i, int p, double t, int n) { return uniformBasis(i, p, t, n, 0); }

double computeUniformBasisDerivative(int i, int p, double t, int n) { return uniformBasis(i, p, t, n, 1); }

double computeUniformBasisSecondDerivative(int i, int p, double t, int n) { return uniformBasis(i, p, t, n, 2); }

double coxDeBoorBasis(int i, int p, double t, const std::vector<double>& knots)
{
    return foundation::nurbs::evaluateBasisFunction(i, p, t, knots);
}

// Takes the degree first and the index second, while the foundation function takes them the other
// way round.
double bernsteinBasis(int n, int i, double t)
{
    if (n < 0) {
        return 0.0;
    }
    return foundation::nurbs::evaluateBernsteinBasis(i, n, t);
}

double bernsteinBasisDerivative(int n, int i, double t, int order)
{
    switch (order) {
    case 0:
        return bernsteinBasis(n, i, t);
    case 1:
        // The derivative is n times the difference of two neighbours of degree n - 1. For n = 2, i
        // = 1, t = 0.25 that is 2 * (0.75 - 0.25) = 1, the slope of 2t(1 - t) there. A constant
        // has no slope, hence 0 for n = 0.
        return n > 0 ? n * (bernsteinBasis(n - 1, i - 1, t) - bernsteinBasis(n - 1, i, t)) : 0.0;
    case 2:
        // The same rule applied twice, with weights 1, -2, 1. For n = 4, i = 2, t = 0.5 it gives
        // 12 * (0.25 - 2 * 0.5 + 0.25) = -6. Below degree 2 the second derivative vanishes, and
        // the test keeps n - 2 from going negative.
        return n > 1 ? n * (n - 1) *
                           (bernsteinBasis(n - 2, i - 2, t) - 2.0 * bernsteinBasis(n - 2, i - 1, t) +
                            bernsteinBasis(n - 2, i, t))
                     : 0.0;
    default:
        return 0.0;
    }
}

} // namespace orn::geometry
