#include "construction/coons_constraint_blend.h"

#include "surfaces/surface_projection.h"

#include <Eigen/Cholesky>

#include <algorithm>
#include <cmath>

namespace orn::geometry {

namespace {

using Vec = Eigen::Vector3d;
using Scalar3 = std::array<double, 3>;

constexpr int kSeedSpans = 32;
constexpr double kStep = 2e-4;
// Of the way from a corner's foot to the next seed: far past rounding, and short enough that the
// neighbour's span there reads as its limit at the corner (to about 1e-11 of a seed's spacing).
constexpr double kOneSidedShare = 1e-9;
// Of the way between two seeds: how much nearer the foot refined from the second must be to be
// taken, far past rounding and far below the gap to a foot on the wrong span.
constexpr double kClearlyNearer = 1e-6;
// The share of a side over which a corner's contradicting request is faded out.
constexpr double kCornerReach = 0.25;
// Gauss-Newton steps finding where along a side its neighbour ends: from within a few tolerances
// of the side's end, each squares the error.
constexpr int kReachSteps = 6;
// Of a domain's width: how near its edge a foot is on the rim, far past the hair a corner's foot
// is moved inward and far below a shortfall worth carrying the neighbour on over.
constexpr double kOnRim = 1e-7;

template <typename Request>
bool takesPart(const Request& r)
{
    return r.enabled && r.weight > 0.0;
}

// Sides 0 and 1 are v = 0 and v = 1 (running in u), sides 2 and 3 are u = 0 and u = 1.
std::pair<double, double> sidePoint(int side, double s)
{
    switch (side) {
    case 0: return {s, 0.0};
    case 1: return {s, 1.0};
    case 2: return {0.0, s};
    default: return {1.0, s};
    }
}

// Value and first two derivatives at t of the Hermite function of the given order (1 cubic, 2
// quintic) that carries the k-th derivative at end `end` (0 or 1): zero at both ends, its k-th
// derivative 1 at that end and all its other derivatives up to the order zero at both ends.
Scalar3 hermite(int order, int end, int k, double t)
{
    static constexpr std::array<double, 6> kCubic1 = {0, 1, -2, 1, 0, 0};
    static constexpr std::array<double, 6> kQuintic1 = {0, 1, 0, -6, 8, -3};
    static constexpr std::array<double, 6> kQuintic2 = {0, 0, 0.5, -1.5, 1.5, -0.5};
    const auto& c = order == 1 ? kCubic1 : k == 1 ? kQuintic1 : kQuintic2;
    const double x = end == 0 ? t : 1.0 - t;
    double p = 0, dp = 0, ddp = 0;
    for (int i = 5; i >= 0; --i) {
        ddp = ddp * x + 2 * dp;
        dp = dp * x + p;
        p = p * x + c[i];
    }
    if (end == 0) {
        return {p, dp, ddp};
    }
    // Mirrored: f(t) = σ p(1 − t), σ = −1 for a first derivative so that f'(1) = 1.
    const double sigma = k == 1 ? -1.0 : 1.0;
    return {sigma * p, -sigma * dp, sigma * ddp};
}

// A vector function of (u, v) with its derivatives up to order 2.
struct Jet {
    Vec f = Vec::Zero(), fu = Vec::Zero(), fv = Vec::Zero(), fuu = Vec::Zero(), fuv = Vec::Zero(),
        fvv = Vec::Zero();
};

// a(t) r(s) with t, s the two parameters (tInV: t is v and s is u).
void addProduct(Jet& j, const Scalar3& a, const std::array<Vec, 3>& r, bool tInV)
{
    j.f += a[0] * r[0];
    j.fuv += a[1] * r[1];
    if (tInV) {
        j.fu += a[0] * r[1];
        j.fv += a[1] * r[0];
        j.fuu += a[0] * r[2];
        j.fvv += a[2] * r[0];
    } else {
        j.fv += a[0] * r[1];
        j.fu += a[1] * r[0];
        j.fvv += a[0] * r[2];
        j.fuu += a[2] * r[0];
    }
}

// g = a² / (a² + b²) with a = |u − i|, b = |v − j|, and its derivatives in (u, v):
// {g, gu, gv, guu, guv, gvv}; ½ with zero derivatives at the corner itself.
std::array<double, 6> gregoryWeight(int i, int j, double u, double v)
{
    const double a = i == 0 ? u : 1.0 - u;
    const double b = j == 0 ? v : 1.0 - v;
    const double sa = i == 0 ? 1.0 : -1.0;
    const double sb = j == 0 ? 1.0 : -1.0;
    const double q = a * a + b * b;
    if (q <= 0.0) {
        return {0.5, 0, 0, 0, 0, 0};
    }
    const double q2 = q * q, q3 = q2 * q;
    const double ga = 2 * a * b * b / q2;
    const double gb = -2 * a * a * b / q2;
    const double gaa = 2 * b * b * (b * b - 3 * a * a) / q3;
    const double gbb = -2 * a * a * (a * a - 3 * b * b) / q3;
    const double gab = 4 * a * b * (a * a - b * b) / q3;
    return {a * a / q, sa * ga, sb * gb, gaa, sa * sb * gab, gbb};
}

// Whether parameters lie on the rim a surface ends at in u (alongU) or in v, within kOnRim of its
// domain's width, the rim across a periodic direction being a seam the surface runs on through.
bool endsAt(const Surface& surface, const std::pair<double, double>& at, bool alongU)
{
    const auto d = surface.getParameterDomain();
    const auto near = [](double t, double low, double high) {
        const double hair = kOnRim * (high - low);
        return t <= low + hair || t >= high - hair;
    };
    return alongU ? !surface.isPeriodicU() && near(at.first, d.uMin, d.uMax)
                  : !surface.isPeriodicV() && near(at.second, d.vMin, d.vMax);
}

// How much of what a corner cannot hold a ribbon keeps at share x of its side from that corner:
// 0 at the corner, 1 from kCornerReach on, with first and second derivatives vanishing at both
// ends so that the patch stays C2 inside. Only the corner's end value is faded, so a correction
// the same all along a side is met along it but near corners whose curves contradict it.
double cornerFade(double x)
{
    const double t = std::clamp(x / kCornerReach, 0.0, 1.0);
    return t * t * t * (10.0 + t * (6.0 * t - 15.0));
}

} // namespace

std::optional<double> normalCurvatureAlong(const SurfaceEvaluation& m, const Vec& direction)
{
    const Vec su = m.du.asVector(), sv = m.dv.asVector(), n = m.normal.asVector();
    if (!m.valid || n.norm() == 0.0) {
        return std::nullopt;
    }
    const Vec d = direction - direction.dot(n) * n;
    if (d.norm() == 0.0) {
        return std::nullopt;
    }
    // d in the tangent basis: d = α Su + β Sv.
    Eigen::Matrix2d gram;
    gram << su.dot(su), su.dot(sv), su.dot(sv), sv.dot(sv);
    const Eigen::Vector2d ab = gram.ldlt().solve(Eigen::Vector2d(su.dot(d), sv.dot(d)));
    const double first = ab.transpose() * gram * ab;
    const double second = ab[0] * ab[0] * m.duu.asVector().dot(n) + 2 * ab[0] * ab[1] * m.duv.asVector().dot(n) +
                          ab[1] * ab[1] * m.dvv.asVector().dot(n);
    if (!(first > 0.0)) {
        return std::nullopt;
    }
    return second / first;
}

std::optional<double> requestedCurvature(const CoonsPatch::G2Constraint& request, const Vec& direction,
                                         const Vec& normal)
{
    const Vec d1 = request.curvatureDirections[0].asVector();
    const Vec d1t = d1 - d1.dot(normal) * normal;
    if (d1t.norm() == 0.0) {
        return std::nullopt;
    }
    const double c = direction.dot(d1t.normalized());
    return request.curvatureValues[0] * c * c + request.curvatureValues[1] * (1.0 - c * c);
}

SurfaceEvaluation CoonsConstraintBlend::Foot::at(const Point3D& point, double s) const
{
    // Past the neighbour's end it runs on as the parabolas through its last three evaluations
    // along the side: the nearest point there, on its rim, would keep the rim's normal and
    // curvature while the side runs on, and the ribbon would turn within a hair of the corner, a
    // turn the differences along the side read as the corner's twist. A neighbour stopping
    // within the tolerance of a corner so gives it what it gives beside the side.
    const bool before = s < reached[0], after = s > reached[1];
    if (!(before || after) || !(reached[1] - reached[0] > 2.0 * kStep)) {
        return nearest(point, s);
    }
    const auto& [f0, f1, f2] = ends[after ? 1 : 0];
    const double x = std::abs(s - reached[after ? 1 : 0]) / kStep;
    const auto on = [x](const auto& a, const auto& b, const auto& c) {
        return a.asVector() + x * (a.asVector() - b.asVector()) +
               0.5 * x * (x + 1.0) * (a.asVector() - 2.0 * b.asVector() + c.asVector());
    };
    SurfaceEvaluation e = f0;
    e.point = Point3D(on(f0.point, f1.point, f2.point));
    e.du = Vector3D(on(f0.du, f1.du, f2.du));
    e.dv = Vector3D(on(f0.dv, f1.dv, f2.dv));
    e.duu = Vector3D(on(f0.duu, f1.duu, f2.duu));
    e.duv = Vector3D(on(f0.duv, f1.duv, f2.duv));
    e.dvv = Vector3D(on(f0.dvv, f1.dvv, f2.dvv));
    e.normal = Vector3D(on(f0.normal, f1.normal, f2.normal).normalized());
    e.valid = f0.valid && f1.valid && f2.valid;
    return e;
}

SurfaceEvaluation CoonsConstraintBlend::Foot::nearest(const Point3D& point, double s) const
{
    const auto [a, c] = nearestParameters(point, s);
    return surface->evaluateDerivatives(a, c, 2);
}

std::pair<double, double> CoonsConstraintBlend::Foot::nearestParameters(const Point3D& point, double s) const
{
    // Refined from the seeds either side of s, the nearer foot reached kept: a seed on a knot where
    // the neighbour kinks (the side's end, the neighbour folding away past it) is read in the span
    // beyond, and a search from it alone may settle on that span's own nearest point. A corner is
    // refined first from the next seed inward, its own seed's foot taken only where nearer.
    const bool corner = s <= 0.0 || s >= 1.0;
    const double x = std::clamp(s, 0.0, 1.0) * kSeedSpans;
    const auto nearest = static_cast<std::size_t>(std::lround(x));
    const double onSeed = static_cast<double>(nearest);
    const std::size_t beyond = corner       ? (s <= 0.0 ? 1 : kSeedSpans - 1)
                               : x > onSeed ? nearest + 1
                               : x < onSeed ? nearest - 1
                                            : nearest;
    const auto [first, second] = corner ? std::pair{beyond, nearest} : std::pair{nearest, beyond};
    std::pair<double, double> foot = refineClosestParameter(*surface, point, seeds[first]);
    // A foot between the two seeds' parameters (to a hair of their spacing) continues the side's
    // feet, and the second search is spared.
    const auto& p = seeds[first];
    const auto& q = seeds[second];
    const double hair = kOneSidedShare * std::max(std::abs(p.first - q.first), std::abs(p.second - q.second));
    const auto within = [&](double t, double a, double b) {
        return t >= std::min(a, b) - hair && t <= std::max(a, b) + hair;
    };
    if (second != first && !(within(foot.first, p.first, q.first) && within(foot.second, p.second, q.second))) {
        const auto other = refineClosestParameter(*surface, point, seeds[second]);
        const auto at = [&](const std::pair<double, double>& ac) {
            return surface->evaluate(ac.first, ac.second).asVector();
        };
        const auto distance = [&](const std::pair<double, double>& ac) { return (at(ac) - point.asVector()).norm(); };
        const double way = (at(seeds[first]) - at(seeds[second])).norm();
        if (distance(other) < distance(foot) - kClearlyNearer * way)
            foot = other;
    }
    auto [a, c] = foot;
    // A corner's foot may sit on a knot of the neighbour where its curvature jumps (a corner on a
    // tangent join), and which span the neighbour then evaluates in depends on which way its
    // parameters run. The side needs the limit from the span it runs into, so the foot is moved
    // a hair towards the side's next seed.
    if (corner) {
        const auto& inward = seeds[beyond];
        a += kOneSidedShare * (inward.first - a);
        c += kOneSidedShare * (inward.second - c);
    }
    return {a, c};
}

CoonsConstraintBlend::Foot CoonsConstraintBlend::footOn(std::shared_ptr<const Surface> surface, int side) const
{
    Foot foot{std::move(surface), {}};
    for (int i = 0; i <= kSeedSpans; ++i) {
        const auto [u, v] = sidePoint(side, static_cast<double>(i) / kSeedSpans);
        foot.seeds.push_back(foot.surface->getClosestParameter(plain(u, v, 0).point));
    }
    // A corner's seed is continued from the next one inward: on a neighbour closed round through
    // the corner its nearest point has two parameters, and the side runs into the span of the one
    // reached from inside.
    for (const auto& [end, inward] : {std::pair{0, 1}, std::pair{kSeedSpans, kSeedSpans - 1}}) {
        const auto [u, v] = sidePoint(side, static_cast<double>(end) / kSeedSpans);
        foot.seeds[end] = refineClosestParameter(*foot.surface, plain(u, v, 0).point, foot.seeds[inward]);
    }
    // A neighbour stops short of a corner only where the corner's foot is on the rim it ends at
    // along the side (the side itself runs along its rim across): one folding back or closed round
    // through the corner has it on a knot inside, and runs on past it.
    const auto domain = foot.surface->getParameterDomain();
    for (int end = 0; end < 2; ++end) {
        const auto& [atEnd, inward] = end == 0 ? std::pair{foot.seeds[0], foot.seeds[1]}
                                               : std::pair{foot.seeds[kSeedSpans], foot.seeds[kSeedSpans - 1]};
        const bool alongU = std::abs(atEnd.first - inward.first) * domain.vLength() >
                            std::abs(atEnd.second - inward.second) * domain.uLength();
        const auto [u, v] = sidePoint(side, end);
        if (!endsAt(*foot.surface, foot.nearestParameters(plain(u, v, 0).point, end), alongU)) {
            continue;
        }
        foot.reached[end] = reachedAlong(foot, side, end, alongU);
        const double step = end == 0 ? kStep : -kStep;
        for (int k = 0; k < 3; ++k) {
            const double s = std::clamp(foot.reached[end] + k * step, 0.0, 1.0);
            const auto [a, c] = sidePoint(side, s);
            foot.ends[end][k] = foot.nearest(plain(a, c, 0).point, s);
        }
    }
    return foot;
}

double CoonsConstraintBlend::facingOf(const Foot& foot, int side) const
{
    // Summed unnormalised, so that the plain patch's normal counts as far as it is well conditioned
    // (not at a straight corner, where it is rounding).
    double facing = 0.0;
    for (int i = 0; i <= kSeedSpans; ++i) {
        const double s = static_cast<double>(i) / kSeedSpans;
        const auto [u, v] = sidePoint(side, s);
        const SurfaceEvaluation e = plain(u, v, 1);
        facing += foot.at(e.point, s).normal.asVector().dot(e.du.asVector().cross(e.dv.asVector()));
    }
    return facing < 0.0 ? -1.0 : 1.0;
}

double CoonsConstraintBlend::reachedAlong(const Foot& foot, int side, double end, bool alongU) const
{
    // The nearest point of the side's end is on the neighbour's rim, but slides along it off the
    // side as the neighbour bends there (by 2.4e-7 of its parameter on the steep saddle 1e-7 of
    // the size short), and so does the side's point nearest it: the neighbour read there turns by
    // about the shortfall, a turn the differences along the side divide by their step squared.
    // Where the side meets the rim is read instead from the feet of its points inside, on the
    // parabola through three of them: first beyond the side's point nearest that end's foot (by
    // Gauss-Newton steps) by more than it can miss, then a step from what that finds. At the side's
    // point there the neighbour's nearest point is its corner, to what the parabola misses.
    const auto [u, v] = sidePoint(side, end);
    const auto endFoot = foot.nearestParameters(plain(u, v, 0).point, end);
    const auto alongOf = [alongU](const std::pair<double, double>& p) { return alongU ? p.first : p.second; };
    const auto domain = foot.surface->getParameterDomain();
    const double low = alongU ? domain.uMin : domain.vMin, high = alongU ? domain.uMax : domain.vMax;
    const double rim = alongOf(endFoot) - low < high - alongOf(endFoot) ? low : high;
    const Point3D target = foot.surface->evaluate(endFoot.first, endFoot.second);
    double s = end;
    for (int step = 0; step < kReachSteps; ++step) {
        const auto [a, c] = sidePoint(side, s);
        const SurfaceEvaluation e = plain(a, c, 1);
        const Vec along = side < 2 ? e.du.asVector() : e.dv.asVector();
        if (!(along.squaredNorm() > 0.0))
            break;
        s = std::clamp(s - (e.point.asVector() - target.asVector()).dot(along) / along.squaredNorm(), 0.0, 1.0);
    }
    const double inward = end == 0 ? 1.0 : -1.0;
    double margin = kStep + 4.0 * std::abs(end - s);
    for (int pass = 0; pass < 2; ++pass, margin = kStep) {
        const double first = s + inward * margin;
        std::array<double, 3> feet{};
        for (int k = 0; k < 3; ++k) {
            const double t = first + inward * k * kStep;
            const auto [a, c] = sidePoint(side, t);
            feet[k] = alongOf(foot.nearestParameters(plain(a, c, 0).point, t));
        }
        // Through the feet at x = 0, 1 and 2 steps inward of `first`.
        const double d1 = feet[1] - feet[0], d2 = feet[2] - 2.0 * feet[1] + feet[0];
        double x = -margin / kStep;
        for (int step = 0; step < kReachSteps; ++step) {
            const double slope = d1 + (x - 0.5) * d2;
            if (!(std::abs(slope) > 0.0))
                break;
            x -= (feet[0] + x * d1 + 0.5 * x * (x - 1.0) * d2 - rim) / slope;
        }
        // No nearer the end than the hair its own foot is read inward by: a neighbour running on
        // to the end is carried on over that hair from its feet inside, as the corner's is read.
        const double hair = kOneSidedShare / kSeedSpans;
        s = std::clamp(first + inward * x * kStep, hair, 1.0 - hair);
    }
    return s;
}

CoonsConstraintBlend::CoonsConstraintBlend(PlainPatch plain_, const CoonsPatch::BoundaryConstraints& constraints_,
                                           int order_)
    : plain(std::move(plain_)), constraints(constraints_), order(std::clamp(order_, 1, 2))
{
    for (int b = 0; b < 4; ++b) {
        Side& side = sides[b];
        const auto& g1 = constraints.g1Constraints[b];
        const auto& g2 = constraints.g2Constraints[b];
        const bool curvature = order == 2 && takesPart(g2);
        if (takesPart(g1) && (g1.adjacentSurface || g1.tangentDirection.magnitude() > 0.0)) {
            side.tangentWeight = std::min(g1.weight, 1.0);
            if (g1.adjacentSurface) {
                side.tangentNeighbour = footOn(g1.adjacentSurface, b);
                side.neighbourFacing = facingOf(*side.tangentNeighbour, b);
            } else {
                side.tangent = g1.tangentDirection.asVector().normalized();
            }
        } else if (curvature && g2.adjacentSurface) {
            // A curvature match with a neighbour implies its tangent plane.
            side.tangentWeight = std::min(g2.weight, 1.0);
            side.tangentNeighbour = footOn(g2.adjacentSurface, b);
            side.neighbourFacing = facingOf(*side.tangentNeighbour, b);
        }
        if (curvature) {
            side.curvature = true;
            if (g2.adjacentSurface) {
                side.curvatureNeighbour = footOn(g2.adjacentSurface, b);
            }
        }
        side.active = side.tangentWeight > 0.0 || side.curvature;
        if (side.active) {
            side.endValues = {rawRibbon(b, 0.0), rawRibbon(b, 1.0)};
            anySide = true;
        }
    }
    if (!anySide) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const RibbonJet uSide = ribbon(2 + i, j, 2);
            const RibbonJet vSide = ribbon(j, i, 2);
            for (int k = 1; k <= order; ++k) {
                for (int l = 1; l <= order; ++l) {
                    cornerA[i][j][k - 1][l - 1] = uSide[k - 1][l];
                    cornerB[i][j][k - 1][l - 1] = vSide[l - 1][k];
                }
            }
        }
    }
}

std::array<Vec, 2> CoonsConstraintBlend::rawRibbon(int b, double s) const
{
    std::array<Vec, 2> r{Vec::Zero(), Vec::Zero()};
    const Side& side = sides[b];
    const auto [u, v] = sidePoint(b, s);
    const SurfaceEvaluation e = plain(u, v, order);
    const bool alongU = b < 2;
    const Vec along = alongU ? e.du.asVector() : e.dv.asVector();
    const Vec cross = alongU ? e.dv.asVector() : e.du.asVector();
    Vec heldNormal = Vec::Zero();
    if (side.tangentNeighbour) {
        const Vec n = side.tangentNeighbour->at(e.point, s).normal.asVector();
        if (n.norm() > 0.0) {
            r[0] = -side.tangentWeight * cross.dot(n) * n;
            heldNormal = side.neighbourFacing * n.normalized();
        }
    } else if (side.tangentWeight > 0.0) {
        // The requested direction points into the patch; the cross derivative at the far sides
        // (v = 1, u = 1) points out of it.
        const double inward = (b == 0 || b == 2) ? 1.0 : -1.0;
        r[0] = side.tangentWeight * (inward * cross.norm() * side.tangent - cross);
    }
    if (!side.curvature) {
        return r;
    }
    const Vec w = cross + r[0];
    // The patch's own normal du x dv along the side, as long as the sine between the side and
    // the cross derivative: at a straight corner the two run in line and their product is
    // rounding, not the normal the side comes to there. A side held to its neighbour's tangent
    // plane leans on the neighbour's normal as far as it is held, and wholly where its own
    // vanishes, so that the normal runs on through the weights and up to the corners.
    const double lengths = along.norm() * w.norm();
    const Vec own = lengths > 0.0 ? Vec((alongU ? 1.0 : -1.0) * along.cross(w) / lengths) : Vec::Zero();
    const double held = heldNormal.norm() > 0.0 ? side.tangentWeight : 0.0;
    Vec n = (1.0 - held) * own + held * heldNormal;
    if (n.norm() == 0.0) {
        return r;
    }
    n.normalize();
    std::optional<double> wanted;
    if (side.curvatureNeighbour) {
        const SurfaceEvaluation m = side.curvatureNeighbour->at(e.point, s);
        wanted = normalCurvatureAlong(m, w);
        if (wanted) {
            *wanted *= m.normal.asVector().dot(n);
        }
    } else {
        wanted = requestedCurvature(constraints.g2Constraints[b], w.normalized(), n);
    }
    if (wanted) {
        const Vec second = alongU ? e.dvv.asVector() : e.duu.asVector();
        const double weight = std::min(constraints.g2Constraints[b].weight, 1.0);
        r[1] = weight * (*wanted * w.squaredNorm() - second.dot(n)) * n;
    }
    return r;
}

std::array<Vec, 2> CoonsConstraintBlend::ribbonValue(int b, double s) const
{
    std::array<Vec, 2> r = rawRibbon(b, s);
    const double fromStart = cornerFade(s), fromEnd = cornerFade(1.0 - s);
    for (int k = 0; k < 2; ++k) {
        r[k] -= (1.0 - fromStart) * sides[b].endValues[0][k] + (1.0 - fromEnd) * sides[b].endValues[1][k];
    }
    return r;
}

CoonsConstraintBlend::RibbonJet CoonsConstraintBlend::ribbon(int b, double s, int nd) const
{
    RibbonJet jet{};
    for (auto& k : jet) {
        k.fill(Vec::Zero());
    }
    if (!sides[b].active) {
        return jet;
    }
    const std::array<Vec, 2> here = ribbonValue(b, s);
    for (int k = 0; k < order; ++k) {
        jet[k][0] = here[k];
    }
    if (nd > 0) {
        // Central differences about a centre kept inside the side, moved back to s to first order.
        const double c = std::clamp(s, kStep, 1.0 - kStep);
        const std::array<Vec, 2> before = ribbonValue(b, c - kStep);
        const std::array<Vec, 2> centre = c == s ? here : ribbonValue(b, c);
        const std::array<Vec, 2> after = ribbonValue(b, c + kStep);
        for (int k = 0; k < order; ++k) {
            const Vec second = (after[k] - 2.0 * centre[k] + before[k]) / (kStep * kStep);
            jet[k][1] = (after[k] - before[k]) / (2.0 * kStep) + (s - c) * second;
            jet[k][2] = second;
        }
    }
    return jet;
}

void CoonsConstraintBlend::addTo(SurfaceEvaluation& e, double u, double v, int nd) const
{
    Jet sum;
    for (int end = 0; end < 2; ++end) {
        const RibbonJet vSide = ribbon(end, u, nd);
        const RibbonJet uSide = ribbon(2 + end, v, nd);
        for (int k = 1; k <= order; ++k) {
            addProduct(sum, hermite(order, end, k, v), vSide[k - 1], true);
            addProduct(sum, hermite(order, end, k, u), uSide[k - 1], false);
        }
    }
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const std::array<double, 6> g = gregoryWeight(i, j, u, v);
            for (int k = 1; k <= order; ++k) {
                for (int l = 1; l <= order; ++l) {
                    const Vec& a = cornerA[i][j][k - 1][l - 1];
                    const Vec& b = cornerB[i][j][k - 1][l - 1];
                    // τ = B + g (A − B); h = hk(u) hl(v).
                    const Vec diff = a - b;
                    const Vec tau = b + g[0] * diff;
                    const Scalar3 hu = hermite(order, i, k, u);
                    const Scalar3 hv = hermite(order, j, l, v);
                    const double h = hu[0] * hv[0], hU = hu[1] * hv[0], hV = hu[0] * hv[1];
                    const double hUU = hu[2] * hv[0], hUV = hu[1] * hv[1], hVV = hu[0] * hv[2];
                    sum.f -= h * tau;
                    sum.fu -= hU * tau + h * g[1] * diff;
                    sum.fv -= hV * tau + h * g[2] * diff;
                    sum.fuu -= hUU * tau + (2 * hU * g[1] + h * g[3]) * diff;
                    sum.fuv -= hUV * tau + (hU * g[2] + hV * g[1] + h * g[4]) * diff;
                    sum.fvv -= hVV * tau + (2 * hV * g[2] + h * g[5]) * diff;
                }
            }
        }
    }
    e.point = Point3D(e.point.asVector() + sum.f);
    if (nd >= 1) {
        e.du = Vector3D(e.du.asVector() + sum.fu);
        e.dv = Vector3D(e.dv.asVector() + sum.fv);
    }
    if (nd >= 2) {
        e.duu = Vector3D(e.duu.asVector() + sum.fuu);
        e.duv = Vector3D(e.duv.asVector() + sum.fuv);
        e.dvv = Vector3D(e.dvv.asVector() + sum.fvv);
    }
}

} // namespace orn::geometry
