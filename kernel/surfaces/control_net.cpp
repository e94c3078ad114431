/*
 * Control nets are held as rows, net[i][j] with i along u and j along v, and the functions here
 * check them, flatten them row by row and convert them to and from homogeneous surfaces.
 * Evaluation works on a view of the flat arrays: parameters are clamped to the knot domain, the
 * derivatives computed and then packed into a SurfaceEvaluation. Trimming and knot removal work on
 * the homogeneous form instead, treating the net as a family of curves in one direction at a time.
 */
#include "surfaces/control_net.h"

#include "foundation/rational_weights.h"

#include <algorithm>

namespace orn::geometry {

namespace spline = foundation::spline;

bool isRectangularNet(const ControlNet& net)
{
    if (net.empty() || net.front().empty()) {
        return false;
    }
    const std::size_t cols = net.front().size();
    return std::all_of(net.begin(), net.end(), [cols](const auto& row) { return row.size() == cols; });
}

// An empty weight net, which toHomogeneousSurface accepts as "no weights", does not match a
// non-empty net here, so a caller that allows it has to test for it first.
bool isMatchingWeightNet(const WeightNet& weights, const ControlNet& net)
{
    if (weights.size() != net.size()) {
        return false;
    }
    for (std::size_t i = 0; i < net.size(); ++i) {
        if (weights[i].size() != net[i].size() ||
            !std::all_of(weights[i].begin(), weights[i].end(), foundation::usableWeight)) {
            return false;
        }
    }
    return true;
}

bool isNetIndex(const ControlNet& net, int i, int j)
{
    // The order of the tests matters: net[i] is read only once i is known to be in range. The
    // column is checked against that row's own length, so the net need not be rectangular.
    return i >= 0 && i < static_cast<int>(net.size()) && j >= 0 && j < static_cast<int>(net[i].size());
}

// The v index runs fastest: in a net of 2 rows by 3 columns, net[1][2] lands at 1·3 + 2 = 5.
// flattenWeights uses the same order, which keeps each weight at the index of its point.
std::vector<Point3D> flattenNet(const ControlNet& net)
{
    std::vector<Point3D> flat;
    for (const auto& row : net) {
        flat.insert(flat.end(), row.begin(), row.end());
    }
    return flat;
}

std::vector<double> flattenWeights(const WeightNet& weights)
{
    std::vector<double> flat;
    for (const auto& row : weights) {
        flat.insert(flat.end(), row.begin(), row.end());
    }
    return flat;
}

ControlNet transformNet(const ControlNet& net, const Transform3D& transform)
{
    ControlNet result = net;
    for (auto& row : result) {
        for (Point3D& p : row) {
            p = transform.transform(p);
        }
    }
    return result;
}

// Nothing is checked here; degrees, knots, counts and array sizes must already agree, since the
// evaluators below index the knots by degree without testing.
spline::SurfaceView makeSurfaceView(int uDegree, int vDegree, const std::vector<double>& uKnots,
                                   const std::vector<double>& vKnots, int uCount, int vCount,
                                   const std::vector<Point3D>& points, const std::vector<double>& weights)
{
    spline::SurfaceView view;
    view.uDegree = uDegree;
    view.vDegree = vDegree;
    view.uKnots = uKnots;
    view.vKnots = vKnots;
    view.uCount = uCount;
    view.vCount = vCount;
    view.points = points;
    view.weights = weights;
    return view;
}

spline::HSurface toHomogeneousSurface(const ControlNet& net, const WeightNet& weights, const std::vector<double>& uKnots,
                                      const std::vector<double>& vKnots, int uDegree, int vDegree)
{
    spline::HSurface h;
    h.uDegree = uDegree;
    h.vDegree = vDegree;
    h.uKnots = uKnots;
    h.vKnots = vKnots;
    h.net.reserve(net.size());
    for (std::size_t i = 0; i < net.size(); ++i) {
        // The choice is made for the whole net: a non-empty weight net must have a row for every
        // row of points.
        h.net.push_back(spline::toHomogeneous(net[i], weights.empty() ? std::span<const double>() : weights[i]));
    }
    return h;
}

// Earlier contents of both outputs are replaced. With a null weights pointer the weights are
// dropped, so only a caller that knows the surface is not rational keeps its full shape that way.
void fromHomogeneousSurface(const spline::HSurface& surface, ControlNet& net, WeightNet* weights)
{
    net.assign(surface.net.size(), {});
    if (weights != nullptr) {
        weights->assign(surface.net.size(), {});
    }
    std::vector<double> rowWeights;
    for (std::size_t i = 0; i < surface.net.size(); ++i) {
        spline::fromHomogeneous(surface.net[i], net[i], rowWeights);
        if (weights != nullptr) {
            (*weights)[i] = rowWeights;
        }
    }
}

bool isInKnotDomain(double t, const std::vector<double>& knots, int degree, bool strict)
{
    // The domain leaves out the first and last `degree` knots: for degree 2 and knots 0, 1, 2, 3,
    // 4, 5 it runs from knots[2] = 2 to knots[3] = 3. The vector must be long enough for both
    // indices.
    const double first = knots[degree];
    const double last = knots[knots.size() - degree - 1];
    return strict ? (t > first && t < last) : (t >= first && t <= last);
}


// Entry [k][i] of the result is the k-th derivative of basis function i at t. A negative order
// counts as 0, and a knot vector that does not fit degree and count yields all zeros in the usual
// shape instead of an error.
std::vector<std::vector<double>> basisDerivativesAt(const std::vector<double>& knots, int degree, int count, double t,
                                                    int order)
{
    order = std::max(order, 0);
    std::vector<std::vector<double>> result(order + 1, std::vector<double>(std::max(count, 0), 0.0));
    if (!spline::isValidKnotVector(degree, count, knots)) {
        return result;
    }
    t = clampToKnotDomain(t, knots, degree);
    const int span = spline::findSpan(degree, t, knots);
    std::vector<double> ders(static_cast<std::size_t>(order + 1) * (degree + 1));
    spline::basisFunctionDerivatives(span, t, degree, order, knots, ders.data());
    for (int k = 0; k <= order; ++k) {
        for (int j = 0; j <= degree; ++j) {
            // Only degree + 1 functions are nonzero on a span, and ders packs them row by row. For
            // degree 2 and span 4 they are functions 2, 3 and 4, so ders[1·3 + 0] is the first
            // derivative of function 2.
            result[k][span - degree + j] = ders[k * (degree + 1) + j];
        }
    }
    return result;
}

std::vector<double> basisValuesAt(const std::vector<double>& knots, int degree, int count, double t)
{
    return basisDerivativesAt(knots, degree, count, t, 0).front();
}

// d.d[i][j] is the derivative taken i times in u and j times in v, and must be filled up to total
// order nd.
SurfaceEvaluation evaluationFromDerivatives(const spline::SurfaceDerivatives& d, int nd)
{
    SurfaceEvaluation e;
    e.point = Point3D(d.d[0][0]);
    if (nd >= 1) {
        e.du = Vector3D(d.d[1][0]);
        e.dv = Vector3D(d.d[0][1]);
        // One square root: normalized() divides by the same norm, so the same bits.
        const Eigen::Vector3d n = d.d[1][0].cross(d.d[0][1]);
        const double length = n.norm();
        // Where the tangents vanish or are parallel the normal falls back to the z direction, not
        // to zero, so a caller cannot recognise a pole by a zero normal here.
        e.normal = length > 1e-12 ? Vector3D(n / length) : Vector3D::unitZ();
    }
    if (nd >= 2) {
        e.duu = Vector3D(d.d[2][0]);
        e.dvv = Vector3D(d.d[0][2]);
        e.duv = Vector3D(d.d[1][1]);
    }
    e.valid = true;
    return e;
}

SurfaceEvaluation evaluateSplineView(const spline::SurfaceView& view, double u, double v, int order)
{
    // SurfaceEvaluation is filled up to second derivatives, so an order of 5 is treated as 2 and a
    // negative one as 0.
    const int nd = std::clamp(order, 0, 2);
    u = std::clamp(u, view.uKnots[view.uDegree], view.uKnots[view.uKnots.size() - view.uDegree - 1]);
    v = std::clamp(v, view.vKnots[view.vDegree], view.vKnots[view.vKnots.size() - view.vDegree - 1]);
    spline::SurfaceDerivatives d;
    spline::surfaceDerivatives(view, u, v, nd, d);
    return evaluationFromDerivatives(d, nd);
}

void evaluateViewGrid(const spline::SurfaceView& view, std::span<const double> us, std::span<const double> vs,
                      bool withNormals, const SurfaceGridRow& row, bool clampToDomain)
{
    // Declared outside the block because us and vs are pointed at them below and are read until
    // the grid is finished.
    std::vector<double> uClamped;
    std::vector<double> vClamped;
    if (clampToDomain) {
        const auto clampAll = [](std::span<const double> ts, spline::Knots knots, int degree) {
            std::vector<double> clamped(ts.size());
            std::transform(ts.begin(), ts.end(), clamped.begin(), [&](double t) {
                return std::clamp(t, knots[degree], knots[knots.size() - degree - 1]);
            });
            return clamped;
        };
        uClamped = clampAll(us, view.uKnots, view.uDegree);
        vClamped = clampAll(vs, view.vKnots, view.vDegree);
        us = uClamped;
        vs = vClamped;
    }
    const double uEnd = view.uKnots[view.uKnots.size() - view.uDegree - 1];
    const double vEnd = view.vKnots[view.vKnots.size() - view.vDegree - 1];
    // Without normals this stays empty, so the loop below does nothing and the callback gets no
    // normals. The buffer is overwritten for every row, so a callback must copy what it wants to
    // keep.
    std::vector<Vector3D> normals(withNormals ? vs.size() : 0);
    spline::surfaceGrid(view, us, vs, withNormals,
                        [&](std::size_t i, std::span<const Point3D> points, std::span<const Vector3D> du,
                            std::span<const Vector3D> dv) {
                            for (std::size_t j = 0; j < normals.size(); ++j) {
                                normals[j] = unitNormal(du[j], dv[j]);
                                // A zero normal marks a point where the first derivatives span no
                                // plane. Only there is the costlier second-order evaluation done,
                                // and the flags say whether the point sits at the upper end of u
                                // or v.
                                if (normals[j].asVector() == Eigen::Vector3d::Zero()) {
                                    normals[j] = poleLimitNormal(evaluateSplineView(view, us[i], vs[j], 2),
                                                                 us[i] >= uEnd, vs[j] >= vEnd);
                                }
                            }
                            row(i, points, normals);
                        });
}

std::optional<spline::HSurface> trimHomogeneousSurface(const spline::HSurface& surface, double uStart, double vStart,
                                                       double uEnd, double vEnd)
{
    uStart = clampToKnotDomain(uStart, surface.uKnots, surface.uDegree);
    uEnd = clampToKnotDomain(uEnd, surface.uKnots, surface.uDegree);
    vStart = clampToKnotDomain(vStart, surface.vKnots, surface.vDegree);
    vEnd = clampToKnotDomain(vEnd, surface.vKnots, surface.vDegree);
    // Clamping comes first, so a rectangle wholly outside collapses: on a domain of [0, 1], 1.2 to
    // 1.5 becomes 1 to 1 and gives nullopt, as does a reversed range. The negated form also
    // rejects unordered values.
    if (!(uStart < uEnd) || !(vStart < vEnd)) {
        return std::nullopt;
    }
    const spline::HSurface inU = spline::mapSurfaceRows(
        surface, true, [&](const spline::HCurve& c) { return spline::extractCurve(c, uStart, uEnd); });
    return spline::mapSurfaceRows(inU, false,
                                  [&](const spline::HCurve& c) { return spline::extractCurve(c, vStart, vEnd); });
}

std::optional<spline::HSurface> removeSurfaceKnot(const spline::HSurface& surface, bool uDirection, double t,
                                                  double tolerance)
{
    // Every curve must lose the knot, or the net would no longer share one knot vector.
    bool removable = true;
    spline::HSurface result = spline::mapSurfaceRows(surface, uDirection, [&](const spline::HCurve& curve) {
        spline::HCurve reduced;
        // removeKnot reports how many removals it made, and one was asked for. A single failing
        // curve rejects the whole surface, though the remaining curves are still visited before
        // the result is discarded.
        if (spline::removeKnot(curve, t, 1, tolerance, reduced) != 1) {
            // Keep the shape of a removal so that the (discarded) net stays rectangular.
            removable = false;
            reduced.points.resize(curve.points.size() - 1);
        }
        return reduced;
    });
    if (!removable) {
        return std::nullopt;
    }
    return result;
}

} // namespace orn::geometry
