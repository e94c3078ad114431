/*
 * Stores one Bézier patch as a net of points and evaluates it as a clamped spline with a single
 * span. The net exists twice: controlPoints for editing and for building new patches, flatPoints
 * with the knots for evaluation through view(), so a change to one must reach the other. Trimming,
 * reversal, subdivision and degree elevation lift the net to homogeneous form, apply a curve
 * operation to its rows in one direction and build a new patch from the result. Those operations
 * leave the original patch unchanged.
 */
#include "surfaces/bezier_surface.h"

#include "surfaces/control_net.h"
#include "surfaces/surface_projection.h"

#include <algorithm>
#include <stdexcept>

namespace orn::geometry {

namespace spline = foundation::spline;

namespace {

// A Bézier patch is the single-span clamped spline over these knots.
std::vector<double> bezierKnots(int degree)
{
    // A clamped span repeats each end knot degree + 1 times: degree 2 gives 0, 0, 0, 1, 1, 1.
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    knots.insert(knots.end(), degree + 1, 1.0);
    return knots;
}

spline::HSurface homogeneousPatch(const ControlNet& net)
{
    // Degrees are one less than the point counts. Reading the first row needs a non-empty net,
    // which the constructor has ensured.
    const int p = static_cast<int>(net.size()) - 1;
    const int q = static_cast<int>(net.front().size()) - 1;
    return toHomogeneousSurface(net, {}, bezierKnots(p), bezierKnots(q), p, q);
}

// The patch's net after a curve operation that keeps it a single span over [0, 1].
std::unique_ptr<BezierSurface> patchFrom(const spline::HSurface& surface)
{
    ControlNet net;
    fromHomogeneousSurface(surface, net, nullptr);
    // Only the points are passed on, and the constructor takes the degrees from their count. A
    // result with more than one span would therefore be misread: a quadratic of two spans has 4
    // points and would come back as a single cubic.
    return std::make_unique<BezierSurface>(net);
}

// The piece of a single-span curve over [t0, t1], reparameterised to [0, 1].
spline::HCurve subPatchCurve(const spline::HCurve& c, double t0, double t1)
{
    spline::HCurve piece = spline::extractCurve(c, t0, t1);
    // Within one clamped span the basis depends only on the relative position in it, so replacing
    // the knots rescales the parameter and leaves the shape alone. For the piece over [0.25,
    // 0.75], the new parameter 0.5 is the old 0.5 and the new 0 is the old 0.25.
    piece.knots = bezierKnots(piece.degree);
    return piece;
}

} // namespace

BezierSurface::BezierSurface(const std::vector<std::vector<Point3D>>& controlPoints_) : controlPoints(controlPoints_)
{
    // The degrees are set before isValid(), which reads them. An empty net gives -1 for both and a
    // single row gives a u degree of 0; either fails the minimum of 1.
    uDegree = static_cast<int>(controlPoints.size()) - 1;
    vDegree = controlPoints.empty() ? -1 : static_cast<int>(controlPoints.front().size()) - 1;
    if (!isValid()) {
        throw std::invalid_argument("Invalid Bezier surface control points");
    }
    refreshSplineForm();
}

// Rebuilds all that evaluation reads. The degrees and controlPoints must be set and valid first.
void BezierSurface::refreshSplineForm()
{
    uKnots = bezierKnots(uDegree);
    vKnots = bezierKnots(vDegree);
    flatPoints = flattenNet(controlPoints);
}

std::unique_ptr<Surface> BezierSurface::clone() const { return std::make_unique<BezierSurface>(*this); }

bool BezierSurface::isValid() const
{
    return isRectangularNet(controlPoints) && uDegree >= 1 && vDegree >= 1 && uDegree <= spline::kMaxDegree &&
           vDegree <= spline::kMaxDegree;
}

spline::SurfaceView BezierSurface::view() const
{
    return makeSurfaceView(uDegree, vDegree, uKnots, vKnots, uDegree + 1, vDegree + 1, flatPoints);
}

Point3D BezierSurface::evaluate(double u, double v) const { return spline::surfacePoint(view(), u, v); }

SurfaceEvaluation BezierSurface::evaluateDerivatives(double u, double v, int order) const
{
    // Not clamped: the single span's polynomial extends beyond the unit square.
    const int nd = std::clamp(order, 0, 2);
    spline::SurfaceDerivatives d;
    spline::surfaceDerivatives(view(), u, v, nd, d);
    return evaluationFromDerivatives(d, nd);
}

void BezierSurface::evaluateGrid(std::span<const double> us, std::span<const double> vs, bool withNormals,
                                  const SurfaceGridRow& row) const
{
    evaluateViewGrid(view(), us, vs, withNormals, row, false);
}

std::pair<double, double> BezierSurface::getClosestParameter(const Point3D& point) const
{
    return closestParameterOnSurface(*this, point);
}

std::unique_ptr<Surface> BezierSurface::transform(const Transform3D& transform) const
{
    // Under an affine transform, moving the control points moves the whole patch the same way,
    // because the basis functions sum to one.
    return std::make_unique<BezierSurface>(transformNet(controlPoints, transform));
}

void BezierSurface::applyTransformToGeometry(const Transform3D& transform)
{
    controlPoints = transformNet(controlPoints, transform);
    // Evaluation reads flatPoints, so without this the patch would still evaluate at its old
    // place. The knots depend on the degrees alone and stay as they are.
    flatPoints = flattenNet(controlPoints);
}

std::unique_ptr<Surface> BezierSurface::trim(double uStart, double vStart, double uEnd, double vEnd) const
{
    uStart = std::max(uStart, 0.0);
    vStart = std::max(vStart, 0.0);
    uEnd = std::min(uEnd, 1.0);
    vEnd = std::min(vEnd, 1.0);
    // A rectangle outside the unit square ends up reversed by the clamping: u from 1.2 to 1.5
    // becomes 1.2 to 1.0. A NaN bound survives the clamping, since it is the first argument of max
    // and min, and fails here too.
    if (!(uStart < uEnd) || !(vStart < vEnd)) {
        return nullptr;
    }
    // The u cut comes first and its result is the input of the v cut; the flag selects the
    // direction whose curves are mapped.
    const spline::HSurface inU = spline::mapSurfaceRows(
        homogeneousPatch(controlPoints), true, [&](const spline::HCurve& c) { return subPatchCurve(c, uStart, uEnd); });
    return patchFrom(
        spline::mapSurfaceRows(inU, false, [&](const spline::HCurve& c) { return subPatchCurve(c, vStart, vEnd); }));
}

std::unique_ptr<Surface> BezierSurface::reverseU() const
{
    return patchFrom(spline::mapSurfaceRows(homogeneousPatch(controlPoints), true, spline::reverseCurve));
}

std::unique_ptr<Surface> BezierSurface::reverseV() const
{
    return patchFrom(spline::mapSurfaceRows(homogeneousPatch(controlPoints), false, spline::reverseCurve));
}

std::unique_ptr<Surface> BezierSurface::swapUV() const
{
    // The new patch at (u, v) is the old one at (v, u), so a 3 × 2 net becomes 2 × 3 and the
    // degrees change places.
    return patchFrom(spline::transposeSurface(homogeneousPatch(controlPoints)));
}

std::pair<std::unique_ptr<BezierSurface>, std::unique_ptr<BezierSurface>> BezierSurface::subdivideU(double u) const
{
    // At 0 or 1 one of the pieces would have no width, so the pair comes back with both pointers
    // empty, as it does for NaN.
    if (!(u > 0.0 && u < 1.0)) {
        return {};
    }
    const spline::HSurface h = homogeneousPatch(controlPoints);
    return {patchFrom(spline::mapSurfaceRows(h, true, [&](const spline::HCurve& c) { return subPatchCurve(c, 0.0, u); })),
            patchFrom(spline::mapSurfaceRows(h, true, [&](const spline::HCurve& c) { return subPatchCurve(c, u, 1.0); }))};
}

std::pair<std::unique_ptr<BezierSurface>, std::unique_ptr<BezierSurface>> BezierSurface::subdivideV(double v) const
{
    if (!(v > 0.0 && v < 1.0)) {
        return {};
    }
    const spline::HSurface h = homogeneousPatch(controlPoints);
    return {patchFrom(spline::mapSurfaceRows(h, false, [&](const spline::HCurve& c) { return subPatchCurve(c, 0.0, v); })),
            patchFrom(spline::mapSurfaceRows(h, false, [&](const spline::HCurve& c) { return subPatchCurve(c, v, 1.0); }))};
}

std::unique_ptr<BezierSurface> BezierSurface::elevateUDegree(int times) const
{
    if (times < 1) {
        return std::make_unique<BezierSurface>(*this);
    }
    // Tested ahead of the work, so too high a degree gives an empty pointer and not the
    // constructor's exception.
    if (uDegree + times > spline::kMaxDegree) {
        return nullptr;
    }
    // Elevation keeps the single span that patchFrom relies on: 3 rows of degree 2 raised by 2
    // become 5 rows of degree 4 with the same shape.
    return patchFrom(spline::mapSurfaceRows(homogeneousPatch(controlPoints), true,
                                            [&](const spline::HCurve& c) { return spline::elevateDegree(c, times); }));
}

std::unique_ptr<BezierSurface> BezierSurface::elevateVDegree(int times) const
{
    if (times < 1) {
        return std::make_unique<BezierSurface>(*this);
    }
    if (vDegree + times > spline::kMaxDegree) {
        return nullptr;
    }
    return patchFrom(spline::mapSurfaceRows(homogeneousPatch(controlPoints), false,
                                            [&](const spline::HCurve& c) { return spline::elevateDegree(c, times); }));
}

std::pair<std::array<double, 2>, std::array<int, 2>> BezierSurface::getRecommendedNurbsParameters() const
{
    // A Bézier patch is already a special case of a NURBS surface, so its own degrees are enough
    // to represent it.
    return {{1e-12, 1e-12}, {uDegree, vDegree}};
}

int BezierSurface::getUControlPointCount() const { return static_cast<int>(controlPoints.size()); }

int BezierSurface::getVControlPointCount() const
{
    return controlPoints.empty() ? 0 : static_cast<int>(controlPoints.front().size());
}

Point3D BezierSurface::getControlPoint(int i, int j) const
{
    if (!isNetIndex(controlPoints, i, j)) {
        // An index outside the net gives the origin, which looks the same as a control point lying
        // there; callers who need to tell them apart must check the counts.
        return Point3D::origin();
    }
    return controlPoints[i][j];
}

void BezierSurface::setControlPoint(int i, int j, const Point3D& point)
{
    if (!isNetIndex(controlPoints, i, j)) {
        return;
    }
    controlPoints[i][j] = point;
    // Both copies are written together. The flat copy is stored row by row: in a 3 × 4 net, point
    // (2, 1) is at 2 · 4 + 1 = 9.
    flatPoints[static_cast<std::size_t>(i) * getVControlPointCount() + j] = point;
}

} // namespace orn::geometry
