// Extension of a B-spline surface across one of its four boundaries.

#include "curves/bspline_curve.h"
#include "foundation/debug_output.h"
#include "io/geometry_saver.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/control_net.h"

#include <cmath>
#include <optional>

namespace orn::geometry {

namespace spline = foundation::spline;

namespace {

// The curves to extend as the columns net[*][j], with their common knots and degree; the other
// direction's knots and degree complete the surface.
struct CurveFamily {
    ControlNet net;
    std::vector<double> knots;
    int degree = 0;
    std::vector<double> otherKnots;
    int otherDegree = 0;
};

ControlNet transposed(const ControlNet& net)
{
    ControlNet result(net.front().size(), std::vector<Point3D>(net.size()));
    for (std::size_t i = 0; i < net.size(); ++i) {
        for (std::size_t j = 0; j < net[i].size(); ++j) {
            result[j][i] = net[i][j];
        }
    }
    return result;
}

CurveFamily familyOf(const BSplineSurface& s, bool uDirection)
{
    if (uDirection) {
        return {s.getControlPoints(), s.getUKnotVector(), s.getUDegree(), s.getVKnotVector(), s.getVDegree()};
    }
    return {transposed(s.getControlPoints()), s.getVKnotVector(), s.getVDegree(), s.getUKnotVector(), s.getUDegree()};
}

std::unique_ptr<BSplineSurface> surfaceOf(const CurveFamily& f, bool uDirection)
{
    if (uDirection) {
        return std::make_unique<BSplineSurface>(f.net, f.knots, f.otherKnots, f.degree, f.otherDegree);
    }
    return std::make_unique<BSplineSurface>(transposed(f.net), f.otherKnots, f.knots, f.otherDegree, f.degree);
}

double boundaryParameter(const CurveFamily& f, bool atStart)
{
    return atStart ? f.knots[f.degree] : f.knots[f.knots.size() - f.degree - 1];
}

bool beyond(double x, double boundary, bool atStart)
{
    return atStart ? x < boundary - spline::kKnotEpsilon : x > boundary + spline::kKnotEpsilon;
}

// Each curve extended on its own (linear: continuity 0, natural: 1). The curve extension gives
// each segment a parameter length of its own (and may smooth the junction by knot removal). With
// the boundary knot brought back to full multiplicity by exact insertion, each segment hangs on
// the curve only through that knot, so an affine change of the knots beyond it moves none of its
// points: every segment is rescaled to the mean length and all curves share one knot vector.
std::optional<CurveFamily> extendCurveWise(const CurveFamily& f, double distance, bool atStart, int continuity)
{
    const double boundary = boundaryParameter(f, atStart);
    const std::size_t count = f.net.front().size();
    std::vector<std::vector<Point3D>> points(count);
    std::vector<std::vector<double>> knots(count);
    std::vector<double> lengths(count);
    int degree = 0;
    for (std::size_t j = 0; j < count; ++j) {
        std::vector<Point3D> column;
        for (const auto& row : f.net) {
            column.push_back(row[j]);
        }
        const std::unique_ptr<Curve> extended = BSplineCurve(column, f.knots, f.degree).extend(distance, atStart, continuity);
        const auto* curve = dynamic_cast<const BSplineCurve*>(extended.get());
        if (curve == nullptr) {
            return std::nullopt;
        }
        degree = curve->getDegree();
        spline::HCurve h{degree, curve->getKnotVector(), spline::toHomogeneous(curve->getControlPoints(), {})};
        h = spline::insertKnot(h, boundary, degree - spline::knotMultiplicity(boundary, h.knots));
        std::vector<double> unitWeights;
        spline::fromHomogeneous(h.points, points[j], unitWeights);
        knots[j] = h.knots;
        lengths[j] = atStart ? boundary - knots[j].front() : knots[j].back() - boundary;
        if (!(lengths[j] > 0.0) || points[j].size() != points[0].size() || knots[j].size() != knots[0].size()) {
            return std::nullopt;
        }
    }
    double meanLength = 0.0;
    for (double length : lengths) {
        meanLength += length / static_cast<double>(count);
    }
    for (std::size_t j = 0; j < count; ++j) {
        for (double& x : knots[j]) {
            if (beyond(x, boundary, atStart)) {
                x = boundary + (x - boundary) * meanLength / lengths[j];
            }
        }
        for (std::size_t k = 0; k < knots[j].size(); ++k) {
            if (std::abs(knots[j][k] - knots[0][k]) > 1e-9 * (1.0 + std::abs(meanLength))) {
                return std::nullopt;
            }
        }
    }
    CurveFamily result = f;
    result.degree = degree;
    result.knots = knots[0];
    result.net.assign(points[0].size(), std::vector<Point3D>(count));
    for (std::size_t j = 0; j < count; ++j) {
        for (std::size_t k = 0; k < points[j].size(); ++k) {
            result.net[k][j] = points[j][k];
        }
    }
    return result;
}

// The surface continued by its point reflection through the boundary: beyond the boundary b,
// E(b + s) = 2·S(b) − S(b − s). The continuation is tangent-continuous with the same parameter
// speed; its parameter length is the distance over the mean cross-boundary speed, and it cannot
// reach further than the surface itself.
std::optional<CurveFamily> extendReflected(const CurveFamily& f, double distance, bool atStart)
{
    const int p = f.degree;
    const double first = f.knots[p];
    const double last = f.knots[f.knots.size() - p - 1];
    const double boundary = atStart ? first : last;
    if (spline::knotMultiplicity(boundary, f.knots) < p + 1) {
        return std::nullopt; // an unclamped boundary has no boundary row to reflect through
    }
    const std::unique_ptr<BSplineSurface> surface = surfaceOf(f, true);
    const double w0 = f.otherKnots[f.otherDegree];
    const double w1 = f.otherKnots[f.otherKnots.size() - f.otherDegree - 1];
    const int samples = std::max(5, static_cast<int>(f.net.front().size()));
    double meanSpeed = 0.0;
    for (int k = 0; k < samples; ++k) {
        const double w = w0 + (w1 - w0) * k / (samples - 1);
        meanSpeed += surface->evaluateDerivatives(boundary, w, 1).du.magnitude() / samples;
    }
    const double length = meanSpeed > 0.0 ? distance / meanSpeed : 0.0;
    if (!(length > 0.0) || length > last - first) {
        return std::nullopt;
    }

    const spline::HSurface h = toHomogeneousSurface(f.net, {}, f.knots, f.otherKnots, p, f.otherDegree);
    const double shift = atStart ? -length : length;
    spline::HSurface piece = spline::mapSurfaceRows(h, true, [&](const spline::HCurve& c) {
        spline::HCurve mirrored = atStart ? spline::reverseCurve(spline::extractCurve(c, first, first + length))
                                          : spline::reverseCurve(spline::extractCurve(c, last - length, last));
        for (double& knot : mirrored.knots) {
            knot += shift;
        }
        return mirrored;
    });
    const std::vector<spline::HPoint>& boundaryRow = atStart ? h.net.front() : h.net.back();
    for (auto& row : piece.net) {
        for (std::size_t j = 0; j < row.size(); ++j) {
            row[j].head<3>() = 2.0 * boundaryRow[j].head<3>() - row[j].head<3>();
        }
    }

    // Join at the boundary with multiplicity p; the piece's boundary row is the surface's.
    spline::HSurface joined = h;
    if (atStart) {
        joined.uKnots.assign(piece.uKnots.begin(), piece.uKnots.end() - 1);
        joined.uKnots.insert(joined.uKnots.end(), h.uKnots.begin() + p + 1, h.uKnots.end());
        joined.net.assign(piece.net.begin(), piece.net.end() - 1);
        joined.net.insert(joined.net.end(), h.net.begin(), h.net.end());
    } else {
        joined.uKnots.pop_back();
        joined.uKnots.insert(joined.uKnots.end(), piece.uKnots.begin() + p + 1, piece.uKnots.end());
        joined.net.insert(joined.net.end(), piece.net.begin() + 1, piece.net.end());
    }
    CurveFamily result = f;
    result.knots = joined.uKnots;
    fromHomogeneousSurface(joined, result.net, nullptr);
    return result;
}

} // namespace

std::unique_ptr<BSplineSurface> BSplineSurface::extend(double distance, int boundary, int type) const
{
    if (!(distance > 0.0) || boundary < 0 || boundary > 3 || type < 0 || type > 2 || !isValid()) {
        return nullptr;
    }
    try {
        return createExtensionSegment(distance, boundary, type);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<BSplineSurface> BSplineSurface::createExtensionSegment(double distance, int boundary, int type) const
{
    return type == 2 ? createReflectedExtension(distance, boundary) : createCurveWiseExtension(distance, boundary, type);
}

std::unique_ptr<BSplineSurface> BSplineSurface::createCurveWiseExtension(double distance, int boundary, int type) const
{
    const bool uDirection = boundary < 2;
    const std::optional<CurveFamily> extended =
        extendCurveWise(familyOf(*this, uDirection), distance, boundary % 2 == 0, type == 0 ? 0 : 1);
    if (!extended) {
        return nullptr;
    }
    std::unique_ptr<BSplineSurface> result = surfaceOf(*extended, uDirection);
    if (boundary == 1 && type == 1 && foundation::debugOutputEnabled()) {
        utils::GeometrySaver::saveBSplineSurface(*result, "debug_extended_surface_G1_UMax.torvex",
                                                 "Extended Surface G1 U-max", "Surface Extension Debug");
    }
    return result;
}

std::unique_ptr<BSplineSurface> BSplineSurface::createReflectedExtension(double distance, int boundary) const
{
    const bool uDirection = boundary < 2;
    const std::optional<CurveFamily> extended =
        extendReflected(familyOf(*this, uDirection), distance, boundary % 2 == 0);
    return extended ? surfaceOf(*extended, uDirection) : nullptr;
}

} // namespace orn::geometry
