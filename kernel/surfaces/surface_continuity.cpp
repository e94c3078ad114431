// Continuity of two surfaces across a common boundary edge.

#include "surfaces/surface.h"
#include "surfaces/surface_curvature.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace orn::geometry {

namespace {

constexpr int kEdgeSamples = 9;       // compared points along a matched edge, ends included
constexpr int kProjectionSamples = 32; // coarse search before Newton on the other edge
constexpr int kNewtonSteps = 20;

// One boundary of a surface: the fixed parameter (u when alongV) and the range of the other.
struct Edge {
    const Surface* surface;
    bool alongV;      // true: u is fixed and v runs
    double fixed;
    double start;
    double end;
    double inwardSign; // the surface lies on the side of +inwardSign · (du or dv)

    std::pair<double, double> uv(double s) const
    {
        const double t = start + (end - start) * s;
        return alongV ? std::pair{fixed, t} : std::pair{t, fixed};
    }
    SurfaceEvaluation evaluate(double s, int order) const
    {
        const auto [u, v] = uv(s);
        return surface->evaluateDerivatives(u, v, order);
    }
    Eigen::Vector3d point(double s) const
    {
        const auto [u, v] = uv(s);
        return surface->evaluate(u, v).asVector();
    }
    // Derivative of the edge curve with respect to s.
    Eigen::Vector3d tangent(const SurfaceEvaluation& e) const
    {
        return (alongV ? e.dv.asVector() : e.du.asVector()) * (end - start);
    }
    Eigen::Vector3d inward(const SurfaceEvaluation& e) const
    {
        return (alongV ? e.du.asVector() : e.dv.asVector()) * inwardSign;
    }
};

std::array<Edge, 4> boundaryEdges(const Surface& s)
{
    const ParameterDomain d = s.getParameterDomain();
    return {Edge{&s, true, d.uMin, d.vMin, d.vMax, 1.0}, Edge{&s, true, d.uMax, d.vMin, d.vMax, -1.0},
            Edge{&s, false, d.vMin, d.uMin, d.uMax, 1.0}, Edge{&s, false, d.vMax, d.uMin, d.uMax, -1.0}};
}

// Edge parameter of the point of `edge` nearest to p, searched near `guess`.
double projectOntoEdge(const Edge& edge, const Eigen::Vector3d& p, double guess)
{
    double best = guess;
    double bestDistance = (edge.point(guess) - p).squaredNorm();
    for (int k = 0; k <= kProjectionSamples; ++k) {
        const double s = static_cast<double>(k) / kProjectionSamples;
        const double distance = (edge.point(s) - p).squaredNorm();
        if (distance < bestDistance) {
            best = s;
            bestDistance = distance;
        }
    }
    double s = best;
    for (int step = 0; step < kNewtonSteps; ++step) {
        const SurfaceEvaluation e = edge.evaluate(s, 2);
        if (!e.valid) {
            break;
        }
        const double scale = edge.end - edge.start;
        const Eigen::Vector3d d1 = edge.tangent(e);
        const Eigen::Vector3d d2 = (edge.alongV ? e.dvv.asVector() : e.duu.asVector()) * scale * scale;
        const Eigen::Vector3d r = e.point.asVector() - p;
        const double f = r.dot(d1);
        const double df = d1.squaredNorm() + r.dot(d2);
        if (df <= 0.0) {
            break;
        }
        const double next = std::clamp(s - f / df, 0.0, 1.0);
        if (std::abs(next - s) < 1e-14) {
            break;
        }
        s = next;
    }
    return s;
}

// Matched sample parameters: the edge parameter on a and on b for each compared point.
using EdgeMatch = std::vector<std::pair<double, double>>;

std::optional<EdgeMatch> matchEdges(const Edge& a, const Edge& b, double tolerance)
{
    const Eigen::Vector3d a0 = a.point(0.0);
    const Eigen::Vector3d a1 = a.point(1.0);
    if ((a0 - a1).norm() <= tolerance && (a0 - a.point(0.5)).norm() <= tolerance) {
        return std::nullopt; // a collapsed edge (a pole) is no common boundary
    }
    const Eigen::Vector3d b0 = b.point(0.0);
    const Eigen::Vector3d b1 = b.point(1.0);
    bool reversed = false;
    if ((a0 - b0).norm() <= tolerance && (a1 - b1).norm() <= tolerance) {
        reversed = false;
    } else if ((a0 - b1).norm() <= tolerance && (a1 - b0).norm() <= tolerance) {
        reversed = true;
    } else {
        return std::nullopt;
    }
    EdgeMatch match;
    for (int k = 0; k < kEdgeSamples; ++k) {
        const double s = static_cast<double>(k) / (kEdgeSamples - 1);
        const Eigen::Vector3d p = a.point(s);
        const double t = projectOntoEdge(b, p, reversed ? 1.0 - s : s);
        if ((b.point(t) - p).norm() > tolerance) {
            return std::nullopt;
        }
        match.emplace_back(s, t);
    }
    return match;
}

// Highest order (0, 1, 2) of continuity reached at every sample of a positionally matched edge.
int matchedOrder(const Edge& a, const Edge& b, const EdgeMatch& match, const ToleranceContext& tol)
{
    int order = 2;
    for (const auto& [s, t] : match) {
        const SurfaceEvaluation ea = a.evaluate(s, 2);
        const SurfaceEvaluation eb = b.evaluate(t, 2);
        if (!ea.valid || !eb.valid) {
            return 0;
        }
        const Eigen::Vector3d na = ea.du.asVector().cross(ea.dv.asVector());
        const Eigen::Vector3d nb = eb.du.asVector().cross(eb.dv.asVector());
        if (na.norm() <= 1e-14 || nb.norm() <= 1e-14) {
            continue; // no normal at this sample (a pole on the edge): nothing to compare
        }
        const Eigen::Vector3d ua = na.normalized();
        const Eigen::Vector3d ub = nb.normalized();
        const double angle = std::atan2(ua.cross(ub).norm(), std::abs(ua.dot(ub)));
        // The two surfaces must continue each other, not fold back onto the same side.
        const Eigen::Vector3d edgeTangent = a.tangent(ea).normalized();
        const Eigen::Vector3d crossA = a.inward(ea) - a.inward(ea).dot(edgeTangent) * edgeTangent;
        const Eigen::Vector3d crossB = b.inward(eb) - b.inward(eb).dot(edgeTangent) * edgeTangent;
        if (angle > tol.angularTolerance() || crossA.dot(crossB) >= 0.0) {
            return 0;
        }
        const std::optional<double> ka = normalCurvature(ea, Vector3D(crossA));
        std::optional<double> kb = normalCurvature(eb, Vector3D(crossB));
        if (!ka || !kb) {
            order = std::min(order, 1);
            continue;
        }
        const double kbAligned = ua.dot(ub) < 0.0 ? -*kb : *kb;
        const double scale = 1.0 + std::max(std::abs(*ka), std::abs(kbAligned));
        if (std::abs(*ka - kbAligned) > tol.curveTolerance() * scale) {
            order = std::min(order, 1);
        }
    }
    return order;
}

int continuityOrder(const Surface& first, const Surface& second, const ToleranceContext& tol)
{
    int best = -1;
    for (const Edge& a : boundaryEdges(first)) {
        for (const Edge& b : boundaryEdges(second)) {
            if (const std::optional<EdgeMatch> match = matchEdges(a, b, tol.geometricTolerance())) {
                best = std::max(best, matchedOrder(a, b, *match, tol));
            }
        }
    }
    return best;
}

} // namespace

bool Surface::isG0ContinuousWith(const Surface& other, const ToleranceContext& tol) const
{
    return continuityOrder(*this, other, tol) >= 0;
}

bool Surface::isG1ContinuousWith(const Surface& other, const ToleranceContext& tol) const
{
    return continuityOrder(*this, other, tol) >= 1;
}

bool Surface::isG2ContinuousWith(const Surface& other, const ToleranceContext& tol) const
{
    return continuityOrder(*this, other, tol) >= 2;
}

} // namespace orn::geometry
