#include "construction/advanced_gordon_surface.h"

#include "construction/gordon_validation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <utility>

namespace orn::geometry {

namespace {

constexpr double kReach = 0.2;
constexpr double kAlongStep = 1e-4;
// Where a G2 request's curvature is judged along its boundary, less one.
constexpr int kCurvatureSamples = 200;
// The fewest points a G2 request's curvature and tangent plane are read at within the reach of
// another boundary's correction from their corner, where that correction bends and turns the
// surface on the scale of its own reach.
constexpr int kPointsPerReach = 40;
// The steps inward, as shares of the request's reach, of the two bands of six points over which a
// G2 request's curvature is read beside its boundary as well as at it. A crease on a band's last
// point leaves its six points on one line, so the wider band holds the narrower's end inside it.
constexpr std::array<double, 2> kBandSteps = {0.01, 0.025};

bool runsInV(BoundaryType b) { return b == BoundaryType::UMin || b == BoundaryType::UMax; }

// Distance of (u, v) from the boundary, and the sign of d(distance)/d(parameter across).
std::pair<double, double> distanceFrom(BoundaryType b, double u, double v)
{
    switch (b) {
    case BoundaryType::UMin:
        return {u, 1.0};
    case BoundaryType::UMax:
        return {1.0 - u, -1.0};
    case BoundaryType::VMin:
        return {v, 1.0};
    case BoundaryType::VMax:
        return {1.0 - v, -1.0};
    }
    return {v, 1.0};
}

// G(d) = ½ d² (1 − d / r)³ and its first two derivatives: G(0) = G'(0) = 0, G''(0) = 1, and G,
// G', G'' vanish at d = r and beyond. Added along the normal with the factor β, it changes the
// second cross derivative at the boundary by β and keeps the boundary and its tangent plane.
std::array<double, 3> curvatureBlend(double d, double r)
{
    if (!(d < r)) {
        return {0.0, 0.0, 0.0};
    }
    d = std::max(d, 0.0);
    const double a = 1.0 - d / r;
    return {0.5 * d * d * a * a * a, d * a * a * a - 1.5 * d * d * a * a / r,
            a * a * a - 6.0 * d * a * a / r + 3.0 * d * d * a / (r * r)};
}

// The surface's normal curvature across the boundary at the evaluated point: the second cross
// derivative along the normal over the squared cross derivative.
double curvatureAcross(BoundaryType b, const SurfaceEvaluation& e)
{
    const Eigen::Vector3d cross = runsInV(b) ? e.du.asVector() : e.dv.asVector();
    const Eigen::Vector3d second = runsInV(b) ? e.duu.asVector() : e.dvv.asVector();
    const double squared = cross.squaredNorm();
    return squared > 0.0 ? second.dot(e.normal.asVector()) / squared : 0.0;
}

} // namespace

double normalCurvatureAcross(const Surface& surface, BoundaryType b, double t)
{
    const auto [u, v] = boundaryPoint(b, t);
    SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 2);
    const Eigen::Vector3d n = e.du.asVector().cross(e.dv.asVector());
    if (!e.valid || !(n.norm() > 0.0))
        return 0.0;
    e.normal = Vector3D(n.normalized());
    return curvatureAcross(b, e);
}

std::pair<double, double> boundaryPoint(BoundaryType b, double t)
{
    switch (b) {
    case BoundaryType::UMin:
        return {0.0, t};
    case BoundaryType::UMax:
        return {1.0, t};
    case BoundaryType::VMin:
        return {t, 0.0};
    case BoundaryType::VMax:
        return {t, 1.0};
    }
    return {t, 0.0};
}

void BoundaryContinuitySystem::addConstraint(const BoundaryContinuityConstraint& constraint)
{
    removeConstraint(constraint.boundary, constraint.level);
    constraints.push_back(constraint);
}

void BoundaryContinuitySystem::removeConstraint(BoundaryType boundary, ContinuityLevel level)
{
    std::erase_if(constraints, [&](const auto& c) { return c.boundary == boundary && c.level == level; });
}

double BoundaryContinuityConstraint::targetCurvatureAt(double t) const { return targetCurvatureOnSpanOf(t, t); }

double BoundaryContinuityConstraint::targetCurvatureOnSpanOf(double t, double on) const
{
    const auto& p = curvature_profile;
    if (p.empty()) {
        return target_curvature;
    }
    // The span starting at or before `on`; at the profile's last record the span ending there, so
    // that at either end of the boundary the span is the one reaching inward.
    auto after = std::upper_bound(p.begin(), p.end(), on, [](double at, const auto& entry) { return at < entry.first; });
    if (after == p.end() && on == p.back().first) {
        after = std::lower_bound(p.begin(), p.end(), on, [](const auto& entry, double at) { return entry.first < at; });
    }
    if (after == p.begin()) {
        return p.front().second;
    }
    if (after == p.end()) {
        return p.back().second;
    }
    const auto& [t0, k0] = *(after - 1);
    const auto& [t1, k1] = *after;
    return k0 + (k1 - k0) * (t - t0) / (t1 - t0);
}

double BoundaryContinuityConstraint::allowedCurvatureMiss(double asked) const
{
    return tolerance * std::max(1.0, std::abs(asked)) + weight * profile_slack;
}

double BoundaryContinuitySystem::blendWeight(BoundaryType boundary, double u, double v)
{
    const double distance = boundary == BoundaryType::UMin   ? u
                            : boundary == BoundaryType::UMax ? 1.0 - u
                            : boundary == BoundaryType::VMin ? v
                                                             : 1.0 - v;
    if (!(distance < kReach)) {
        return 0.0;
    }
    const double s = std::max(distance, 0.0) / kReach;
    return std::clamp(1.0 - s * s * s * (10.0 - 15.0 * s + 6.0 * s * s), 0.0, 1.0);
}

Vector3D BoundaryContinuitySystem::computeConstraintViolation(const BasicGordonSurface& surface,
                                                              const BoundaryContinuityConstraint& c, double t) const
{
    const auto [u, v] = boundaryPoint(c.boundary, t);
    if (c.level == ContinuityLevel::G1) {
        const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 1);
        const Vector3D along = runsInV(c.boundary) ? e.dv : e.du;
        return Vector3D(along.normalized().asVector() - c.target_tangent.normalized().asVector());
    }
    if (c.level == ContinuityLevel::G2) {
        const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 1);
        const double asked = c.targetCurvatureAt(t);
        return Vector3D((reachedCurvature(surface, c.boundary, t, asked) - asked) * e.normal.asVector());
    }
    return Vector3D::zero();
}

Eigen::Vector3d BoundaryContinuitySystem::networkTangentGap(const BasicGordonSurface& surface,
                                                            const BoundaryContinuityConstraint& c, double t)
{
    const auto [u, v] = boundaryPoint(c.boundary, t);
    const SurfaceEvaluation e = surface.evaluateNetwork(u, v, 1);
    const Vector3D along = runsInV(c.boundary) ? e.dv : e.du;
    return along.normalized().asVector() - c.target_tangent.normalized().asVector();
}

double BoundaryContinuitySystem::reachOf(const BasicGordonSurface& surface, BoundaryType boundary)
{
    // The correction ends before the nearest curve of the family along the boundary that does not
    // lie on it, keeping that curve.
    const auto [edgeU, edgeV] = boundaryPoint(boundary, 0.0);
    const double edge = runsInV(boundary) ? edgeU : edgeV;
    double reach = kReach;
    for (double t : runsInV(boundary) ? surface.getVCurveParameters() : surface.getUCurveParameters()) {
        if (t != edge) {
            reach = std::min(reach, std::abs(t - edge));
        }
    }
    return reach;
}

std::vector<double> BoundaryContinuitySystem::crossingStations(const BasicGordonSurface& surface, BoundaryType boundary)
{
    std::vector<double> stations{0.0, 1.0};
    for (const double t : runsInV(boundary) ? surface.getUCurveParameters() : surface.getVCurveParameters()) {
        if (t > 0.0 && t < 1.0)
            stations.push_back(t);
    }
    std::sort(stations.begin(), stations.end());
    return stations;
}

Eigen::Vector3d BoundaryContinuitySystem::curvatureRibbon(const BasicGordonSurface& surface,
                                                          const BoundaryContinuityConstraint& c, double t, double on)
{
    // β(t) N(t) at the network's boundary point, less the piecewise-linear interpolant of its
    // values at the corners and where the other family's curves cross the boundary (each fixes
    // the second cross derivative there), so that it vanishes on every curve of the network.
    // β reads the target and the interpolant as they run on their spans holding `on`, so
    // that differences about `on` follow those spans and not a kink of the reading beside it.
    const auto gapAt = [&](double s, double reading) {
        const auto [u, v] = boundaryPoint(c.boundary, s);
        const SurfaceEvaluation e = surface.evaluateNetwork(u, v, 2);
        const Eigen::Vector3d cross = runsInV(c.boundary) ? e.du.asVector() : e.dv.asVector();
        const Eigen::Vector3d second = runsInV(c.boundary) ? e.duu.asVector() : e.dvv.asVector();
        const Eigen::Vector3d n = e.normal.asVector();
        return std::pair<double, Eigen::Vector3d>(reading * cross.squaredNorm() - second.dot(n), n);
    };
    const auto raw = [&](double s) {
        const auto [beta, n] = gapAt(s, c.targetCurvatureAt(s));
        return Eigen::Vector3d(beta * n);
    };
    const std::vector<double> stations = crossingStations(surface, c.boundary);
    const auto after = std::upper_bound(stations.begin() + 1, stations.end() - 1, on);
    const double a = *(after - 1);
    const double b = *after;
    const double share = (t - a) / (b - a);
    const auto [beta, n] = gapAt(t, c.targetCurvatureOnSpanOf(t, on));
    const Eigen::Vector3d ribbon = beta * n - (1.0 - share) * raw(a) - share * raw(b);
    // The interpolant is the crossings' gap, not this point's: where it has the other sign it would
    // push the curvature past the asked one, away from the network's, and where it outweighs β it
    // would turn the curvature away from the asked one. Kept between none of β and all of it, the
    // curvature stays between the network's and the asked, and the correction is nil wherever the
    // network already bends as asked.
    const double along = ribbon.dot(n);
    const double kept = std::clamp(along, std::min(0.0, beta), std::max(0.0, beta));
    return ribbon + (kept - along) * n;
}

BoundaryContinuitySystem::Correction BoundaryContinuitySystem::correctionAt(const BasicGordonSurface& surface,
                                                                           double u, double v, int order,
                                                                           bool tangentOnly) const
{
    Correction sum;
    for (const auto& c : constraints) {
        if (!c.active || c.level == ContinuityLevel::G0) {
            continue;
        }
        const double t = runsInV(c.boundary) ? v : u;
        if (c.level == ContinuityLevel::G1) {
            const double w = blendWeight(c.boundary, u, v);
            if (w > 1e-6) {
                sum.value += w * c.weight * -0.5 * networkTangentGap(surface, c, t);
            }
            continue;
        }
        if (tangentOnly) {
            continue;
        }
        const auto [distance, sign] = distanceFrom(c.boundary, u, v);
        const std::array<double, 3> g = curvatureBlend(distance, reachOf(surface, c.boundary));
        if (g[0] == 0.0 && g[1] == 0.0 && g[2] == 0.0) {
            continue;
        }
        // The ribbon and its derivatives along the boundary: central differences about a centre
        // kept inside it, both moved back to t to first order, over the ribbon as it runs on the
        // reading's span at t (a kink of the reading within the steps would otherwise read as a
        // second derivative of the kink over the step). Beside a corner the second derivative
        // enters the curvature across the other boundary there.
        const auto ribbon = [&](double s) { return Eigen::Vector3d(c.weight * curvatureRibbon(surface, c, s, t)); };
        const Eigen::Vector3d r = ribbon(t);
        Eigen::Vector3d r1 = Eigen::Vector3d::Zero();
        Eigen::Vector3d r2 = Eigen::Vector3d::Zero();
        if (order >= 1) {
            const double m = std::clamp(t, kAlongStep, 1.0 - kAlongStep);
            const Eigen::Vector3d before = ribbon(m - kAlongStep);
            const Eigen::Vector3d centre = m == t ? r : ribbon(m);
            const Eigen::Vector3d after = ribbon(m + kAlongStep);
            r2 = (after - 2.0 * centre + before) / (kAlongStep * kAlongStep);
            r1 = (after - before) / (2.0 * kAlongStep) + (t - m) * r2;
            if (m != t) {
                // The third derivative from one step further inward, away from t.
                const bool fromStart = m > t;
                const Eigen::Vector3d further = ribbon(fromStart ? m + 2.0 * kAlongStep : m - 2.0 * kAlongStep);
                const Eigen::Vector3d r3 = fromStart ? Eigen::Vector3d(further - 3.0 * after + 3.0 * centre - before)
                                                     : Eigen::Vector3d(after - 3.0 * centre + 3.0 * before - further);
                r2 += (t - m) / (kAlongStep * kAlongStep * kAlongStep) * r3;
            }
        }
        // D = G(distance) r(t); each derivative across carries the sign of d(distance)/d(parameter).
        sum.value += g[0] * r;
        Eigen::Vector3d& across1 = runsInV(c.boundary) ? sum.du : sum.dv;
        Eigen::Vector3d& along1 = runsInV(c.boundary) ? sum.dv : sum.du;
        Eigen::Vector3d& across2 = runsInV(c.boundary) ? sum.duu : sum.dvv;
        Eigen::Vector3d& along2 = runsInV(c.boundary) ? sum.dvv : sum.duu;
        across1 += sign * g[1] * r;
        along1 += g[0] * r1;
        across2 += g[2] * r;
        along2 += g[0] * r2;
        sum.duv += sign * g[1] * r1;
    }
    return sum;
}

bool BoundaryContinuitySystem::validateConstraints(const BasicGordonSurface& surface) const
{
    for (const auto& c : constraints) {
        if (c.active && c.level == ContinuityLevel::G2) {
            if (!curvatureMiss(surface, c, kCurvatureSamples).met() ||
                tangentPlaneTurn(surface, c.boundary, kCurvatureSamples).angle > kTangentPlaneTolerance)
                return false;
            continue;
        }
        for (int i = 0; c.active && i <= 10; ++i) {
            if (computeConstraintViolation(surface, c, i / 10.0).magnitude() > c.tolerance) {
                return false;
            }
        }
    }
    return true;
}

double BoundaryContinuitySystem::bandCurvatureAcross(const BasicGordonSurface& surface, BoundaryType b, double t,
                                                     double share) const
{
    // The network's own derivatives are exact; the corrections' displacement is read by the
    // quintic through six points stepping inward, exact for each request's own blend across its
    // boundary, so that a kink or ridge another request's correction puts just beside the boundary
    // shows as the surface bends there rather than only at the boundary's points.
    constexpr std::array<double, 6> first = {-137.0, 300.0, -300.0, 200.0, -75.0, 12.0};
    constexpr std::array<double, 6> second = {45.0, -154.0, 214.0, -156.0, 61.0, -10.0};
    const auto [u, v] = boundaryPoint(b, t);
    const double sign = distanceFrom(b, u, v).second;
    const double h = share * reachOf(surface, b);
    Eigen::Vector3d d1 = Eigen::Vector3d::Zero();
    Eigen::Vector3d d2 = Eigen::Vector3d::Zero();
    for (int k = 0; k < 6; ++k) {
        const double step = sign * k * h;
        const Eigen::Vector3d d = runsInV(b) ? correctionAt(surface, u + step, v, 0).value : correctionAt(surface, u, v + step, 0).value;
        d1 += first[k] * d;
        d2 += second[k] * d;
    }
    const SurfaceEvaluation network = surface.evaluateNetwork(u, v, 2);
    const Eigen::Vector3d cross = (runsInV(b) ? network.du.asVector() : network.dv.asVector()) + sign * d1 / (60.0 * h);
    const Eigen::Vector3d secondAcross = (runsInV(b) ? network.duu.asVector() : network.dvv.asVector()) + d2 / (12.0 * h * h);
    const SurfaceEvaluation corrected = surface.evaluateDerivatives(u, v, 1);
    const Eigen::Vector3d along = runsInV(b) ? corrected.dv.asVector() : corrected.du.asVector();
    const Eigen::Vector3d n = runsInV(b) ? cross.cross(along) : along.cross(cross);
    const double squared = cross.squaredNorm();
    return squared > 0.0 && n.norm() > 0.0 ? secondAcross.dot(n.normalized()) / squared : 0.0;
}

double BoundaryContinuitySystem::reachedCurvature(const BasicGordonSurface& surface, BoundaryType b, double t,
                                                  double asked, double* nearest) const
{
    const auto [u, v] = boundaryPoint(b, t);
    double farthest = curvatureAcross(b, surface.evaluateDerivatives(u, v, 2));
    double closest = farthest;
    for (const double share : kBandSteps) {
        const double beside = bandCurvatureAcross(surface, b, t, share);
        if (std::abs(beside - asked) > std::abs(farthest - asked))
            farthest = beside;
        if (std::abs(beside - asked) < std::abs(closest - asked))
            closest = beside;
    }
    if (nearest != nullptr)
        *nearest = closest;
    return farthest;
}

std::vector<double> BoundaryContinuitySystem::readingFractions(const BasicGordonSurface& surface, BoundaryType b,
                                                               int samples) const
{
    std::vector<double> at;
    for (int i = 0; i <= samples; ++i)
        at.push_back(static_cast<double>(i) / samples);
    const std::pair<BoundaryType, double> neighbours[2] = {
        {runsInV(b) ? BoundaryType::VMin : BoundaryType::UMin, 0.0}, {runsInV(b) ? BoundaryType::VMax : BoundaryType::UMax, 1.0}};
    for (const auto& [neighbour, corner] : neighbours) {
        const BoundaryType across = neighbour;
        const bool corrects = std::any_of(constraints.begin(), constraints.end(), [&](const auto& c) {
            return c.active && c.level == ContinuityLevel::G2 && c.boundary == across;
        });
        const double reach = reachOf(surface, neighbour);
        if (!corrects || !(reach * samples < kPointsPerReach))
            continue;
        for (int i = 1; i < kPointsPerReach; ++i)
            at.push_back(std::abs(corner - reach * i / kPointsPerReach));
    }
    std::sort(at.begin(), at.end());
    return at;
}

BoundaryContinuitySystem::TangentPlaneTurn BoundaryContinuitySystem::tangentPlaneTurn(const BasicGordonSurface& surface,
                                                                                      BoundaryType b, int samples) const
{
    TangentPlaneTurn worst;
    for (const double t : readingFractions(surface, b, samples)) {
        const auto [u, v] = boundaryPoint(b, t);
        const Eigen::Vector3d made = surface.evaluateDerivatives(u, v, 1).normal.asVector();
        const Eigen::Vector3d network = surface.evaluateNetwork(u, v, 1).normal.asVector();
        const double angle = std::atan2(made.cross(network).norm(), std::abs(made.dot(network)));
        if (angle > worst.angle)
            worst = {angle, t};
    }
    return worst;
}

BoundaryContinuitySystem::CurvatureMiss BoundaryContinuitySystem::curvatureMiss(const BasicGordonSurface& surface,
                                                                                const BoundaryContinuityConstraint& c,
                                                                                int samples) const
{
    struct Reading {
        double t, network, asked, reached, nearest;
    };
    std::vector<Reading> readings;
    double largest = 1.0;
    CurvatureMiss worst;
    for (const double t : readingFractions(surface, c.boundary, samples)) {
        const auto [u, v] = boundaryPoint(c.boundary, t);
        const SurfaceEvaluation e = surface.evaluateNetwork(u, v, 2);
        const double network = curvatureAcross(c.boundary, e);
        const double asked = network + c.weight * (c.targetCurvatureAt(t) - network);
        const double length = (runsInV(c.boundary) ? e.du : e.dv).magnitude();
        double nearest = 0.0;
        const double reached = reachedCurvature(surface, c.boundary, t, asked, &nearest);
        if (std::abs(reached - asked) > worst.miss)
            worst = {std::abs(reached - asked), t, reached, asked, c.allowedCurvatureMiss(asked)};
        readings.push_back({t, network, asked, reached, nearest});
        largest = std::max({largest, std::abs(network), std::abs(asked), length > 0.0 ? 1.0 / length : 0.0});
    }
    // Bending past is judged against the tolerance of the boundary's largest curvature or of its
    // size, one over the network's length across it, whichever is larger (so that one shape has
    // one verdict at every size), and the readings' spread is their rounding's measure, while a
    // bend past that every reading shows is the surface's.
    CurvatureMiss past;
    double pastExcess = 0.0;
    for (const Reading& r : readings) {
        const double allowed = c.tolerance * largest + std::abs(r.reached - r.nearest);
        const double excess = std::max(std::min(r.network, r.asked) - r.nearest, r.nearest - std::max(r.network, r.asked)) - allowed;
        if (excess > pastExcess) {
            pastExcess = excess;
            past = {std::abs(r.nearest - r.asked), r.t, r.nearest, r.asked, allowed};
        }
    }
    return worst.met() && !past.met() ? past : worst;
}

double BoundaryContinuitySystem::computeMaxConstraintViolation(const BasicGordonSurface& surface) const
{
    double worst = 0.0;
    for (const auto& c : constraints) {
        for (int i = 0; c.active && i <= 20; ++i) {
            worst = std::max(worst, computeConstraintViolation(surface, c, i / 20.0).magnitude());
        }
    }
    return worst;
}

AdvancedGordonSurface::AdvancedGordonSurface(const std::vector<std::shared_ptr<Curve>>& uCurves,
                                             const std::vector<std::shared_ptr<Curve>>& vCurves, double tolerance,
                                             const std::vector<double>& uCurveParameters,
                                             const std::vector<double>& vCurveParameters)
    : BasicGordonSurface(uCurves, vCurves, tolerance, uCurveParameters, vCurveParameters)
{
}

std::unique_ptr<Surface> AdvancedGordonSurface::clone() const { return std::make_unique<AdvancedGordonSurface>(*this); }

void AdvancedGordonSurface::evaluateGrid(std::span<const double> us, std::span<const double> vs, bool withNormals,
                                         const SurfaceGridRow& row) const
{
    if (system.getConstraints().empty()) {
        BasicGordonSurface::evaluateGrid(us, vs, withNormals, row);
    } else {
        Surface::evaluateGrid(us, vs, withNormals, row);
    }
}

Point3D AdvancedGordonSurface::evaluate(double u, double v) const
{
    return BasicGordonSurface::evaluate(u, v) + Vector3D(system.correctionAt(*this, u, v, 0).value);
}

SurfaceEvaluation AdvancedGordonSurface::evaluateDerivatives(double u, double v, int order) const
{
    SurfaceEvaluation e = evaluateNetwork(u, v, order);
    if (system.getConstraints().empty()) {
        return e;
    }
    const auto c = system.correctionAt(*this, u, v, order);
    e.point = e.point + Vector3D(c.value);
    // The tangent corrections' derivatives: centred differences about the nearest parameters at
    // least one step inside the domain. The curvature corrections' come with them.
    const auto g1 = [&](double a, double b) { return system.correctionAt(*this, a, b, 0, true).value; };
    const double h = 1e-5;
    const double uc = std::clamp(u, h, 1.0 - h);
    const double vc = std::clamp(v, h, 1.0 - h);
    if (order >= 1) {
        e.du = e.du + Vector3D(c.du + (g1(uc + h, v) - g1(uc - h, v)) / (2 * h));
        e.dv = e.dv + Vector3D(c.dv + (g1(u, vc + h) - g1(u, vc - h)) / (2 * h));
        const Vector3D n = e.du.cross(e.dv);
        e.normal = n.magnitude() > 1e-12 ? Vector3D(n.asVector().normalized()) : n;
    }
    if (order >= 2) {
        // A wider step keeps the rounding of second differences small.
        const double k = 1e-4;
        const double uk = std::clamp(u, k, 1.0 - k);
        const double vk = std::clamp(v, k, 1.0 - k);
        e.duu = e.duu + Vector3D(c.duu + (g1(uk + k, v) - 2 * g1(uk, v) + g1(uk - k, v)) / (k * k));
        e.dvv = e.dvv + Vector3D(c.dvv + (g1(u, vk + k) - 2 * g1(u, vk) + g1(u, vk - k)) / (k * k));
        e.duv = e.duv + Vector3D(c.duv + (g1(uk + k, vk + k) - g1(uk + k, vk - k) - g1(uk - k, vk + k) +
                                          g1(uk - k, vk - k)) /
                                             (4 * k * k));
    }
    return e;
}

void AdvancedGordonSurface::addG1Constraint(BoundaryType boundary, const Vector3D& tangent, double weight)
{
    system.addConstraint(BoundaryContinuityConstraint(boundary, tangent, weight, 1e-6));
}

void AdvancedGordonSurface::addG2Constraint(BoundaryType boundary, double curvature, double weight)
{
    system.addConstraint(BoundaryContinuityConstraint(boundary, curvature, weight, 1e-6));
}

void AdvancedGordonSurface::removeBoundaryConstraints(BoundaryType boundary)
{
    for (auto level : {ContinuityLevel::G0, ContinuityLevel::G1, ContinuityLevel::G2}) {
        system.removeConstraint(boundary, level);
    }
}

bool AdvancedGordonSurface::requestsHold(BoundaryType boundary, ContinuityLevel level, int samples,
                                         double tolerance) const
{
    const int n = std::max(samples, 1);
    for (const auto& c : system.getConstraints()) {
        if (!c.active || c.boundary != boundary || c.level != level) {
            continue;
        }
        for (int i = 0; i <= n; ++i) {
            if (system.computeConstraintViolation(*this, c, static_cast<double>(i) / n).magnitude() > tolerance) {
                return false;
            }
        }
    }
    return true;
}

std::string AdvancedGordonSurface::curvatureRequestShortfall(BoundaryType boundary) const
{
    const double moved = BasicGordonSurfaceValidator::testCurvePassageExtensive(*this);
    for (const auto& c : system.getConstraints()) {
        if (!c.active || c.boundary != boundary || c.level != ContinuityLevel::G2)
            continue;
        const auto miss = system.curvatureMiss(*this, c, kCurvatureSamples);
        const bool met = miss.met();
        const auto turn = system.tangentPlaneTurn(*this, boundary, kCurvatureSamples);
        std::ostringstream text;
        // Digits enough that a miss just past its allowance reads past it.
        text.precision(9);
        if (met && turn.angle > kTangentPlaneTolerance) {
            // The curvature across means nothing where the tangent plane is not the neighbour's.
            text << "The curvature request on boundary " << static_cast<int>(boundary)
                 << " is not met: another boundary's correction turns its tangent plane by " << turn.angle
                 << " rad at t = " << turn.at << " (allowed " << kTangentPlaneTolerance << "), from the corner at t = "
                 << (turn.at < 0.5 ? 0 : 1) << " where that correction leaves it with a slope along their shared corner";
            return text.str();
        }
        if (met && moved <= getTolerance())
            return {};
        text << "The curvature request on boundary " << static_cast<int>(boundary)
             << (met ? " is met but moves the network" : " is not met")
             << ": the normal curvature across it reaches " << miss.reached << " against the " << miss.asked
             << " asked at t = " << miss.at << " (the network's curves that cross the boundary fix it where they"
             << " cross; allowed " << miss.allowed
             << "), and the network's curves stay within " << moved << " (tolerance " << getTolerance() << ")";
        return text.str();
    }
    return {};
}

bool AdvancedGordonSurface::testG1Continuity(BoundaryType boundary, int samples, double tolerance) const
{
    return requestsHold(boundary, ContinuityLevel::G1, samples, tolerance);
}

bool AdvancedGordonSurface::testG2Continuity(BoundaryType boundary, int samples, double tolerance) const
{
    return requestsHold(boundary, ContinuityLevel::G2, samples, tolerance);
}

AdvancedGordonSurface::SurfaceQualityMetrics AdvancedGordonSurface::computeQualityMetrics() const
{
    SurfaceQualityMetrics m;
    m.max_constraint_violation = getMaxConstraintViolation();
    double sum = 0.0;
    int count = 0;
    for (const auto& c : system.getConstraints()) {
        for (int i = 0; c.active && i <= 10; ++i) {
            sum += system.computeConstraintViolation(*this, c, i / 10.0).magnitude();
            ++count;
        }
    }
    m.average_constraint_violation = count > 0 ? sum / count : 0.0;
    m.constraints_met = validateBoundaryConstraints();
    for (auto b : {BoundaryType::UMin, BoundaryType::UMax, BoundaryType::VMin, BoundaryType::VMax}) {
        m.g1_continuous = m.g1_continuous && testG1Continuity(b, 10, 1e-6);
        m.g2_continuous = m.g2_continuous && testG2Continuity(b, 10, 1e-6);
    }
    return m;
}

} // namespace orn::geometry
