#include "construction/plate_patch.h"

#include "construction/bending_energy.h"
#include "construction/length_run_curve.h"
#include "construction/unit_parameter_curve.h"
#include "curves/curve_intersection.h"
#include "foundation/golden_section.h"
#include "foundation/spline_space.h"
#include "foundation/spline_core.h"
#include "surfaces/knot_merging.h"

#include <Eigen/Eigenvalues>
#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace orn::geometry {

namespace {

namespace spline = foundation::spline;

using Vec = Eigen::Vector3d;
using Curves = std::array<std::shared_ptr<Curve>, 4>;

Vec startOf(const Curve& c) { return c.evaluate(c.getParameterInterval().start).asVector(); }
Vec endOf(const Curve& c) { return c.evaluate(c.getParameterInterval().end).asVector(); }

// The curve as given, or reversed.
std::shared_ptr<Curve> turned(const std::shared_ptr<Curve>& c, bool reversed) { return reversed ? c->reverse() : c; }

// Curves in the Coons order (v = 0, v = 1, u = 0, u = 1) and the widest of their four corner gaps.
struct Arrangement {
    std::vector<std::shared_ptr<Curve>> curves;
    double gap;
};

// The order and directions of the four curves whose widest corner gap is least: the first curve is
// the edge v = 0, the sides leave its two ends and the last joins their far ends. Every order and
// direction is tried, so that a refusal can name the gap the best of them leaves open.
Arrangement arrange(const Curves& curves)
{
    const std::shared_ptr<Curve>& bottom = curves[0];
    Arrangement best{{}, std::numeric_limits<double>::infinity()};
    for (int a = 1; a < 4; ++a) {
        for (int b = 1; b < 4; ++b) {
            if (a == b) {
                continue;
            }
            for (int directions = 0; directions < 8; ++directions) {
                auto left = turned(curves[a], (directions & 1) != 0);
                auto right = turned(curves[b], (directions & 2) != 0);
                auto upper = turned(curves[6 - a - b], (directions & 4) != 0);
                const double gap = std::max({(startOf(*left) - startOf(*bottom)).norm(),
                                             (startOf(*right) - endOf(*bottom)).norm(),
                                             (startOf(*upper) - endOf(*left)).norm(),
                                             (endOf(*upper) - endOf(*right)).norm()});
                if (gap < best.gap) {
                    best = {{bottom, upper, left, right}, gap};
                }
            }
        }
    }
    return best;
}

// Gauss–Legendre with four points on [-1, 1], exact for polynomials of degree 7.
constexpr std::array<double, 4> kNodes = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                          0.8611363115940526};
constexpr std::array<double, 4> kWeights = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                            0.3478548451374538};

// G[i][j] = ∫ N_i^(k) N_j^(k) over the space's domain for k = 0, 1, 2: Gauss–Legendre with four
// points per knot span, exact for products of cubic pieces.
std::array<Eigen::MatrixXd, 3> derivativeGrams(const SplineSpace& space)
{
    const int n = space.size();
    const int p = space.degree;
    std::array<Eigen::MatrixXd, 3> grams;
    for (auto& g : grams) {
        g = Eigen::MatrixXd::Zero(n, n);
    }
    std::vector<double> ders(3 * (p + 1));
    for (int span = p; span < n; ++span) {
        const double a = space.knots[span];
        const double b = space.knots[span + 1];
        if (!(b > a)) {
            continue;
        }
        for (int q = 0; q < 4; ++q) {
            const double t = 0.5 * (a + b) + 0.5 * (b - a) * kNodes[q];
            const double w = 0.5 * (b - a) * kWeights[q];
            spline::basisFunctionDerivatives(span, t, p, 2, space.knots, ders.data());
            for (int k = 0; k < 3; ++k) {
                for (int r = 0; r <= p; ++r) {
                    for (int c = 0; c <= p; ++c) {
                        grams[k](span - p + r, span - p + c) += w * ders[k * (p + 1) + r] * ders[k * (p + 1) + c];
                    }
                }
            }
        }
    }
    return grams;
}

// Preconditioned conjugate gradients on K X = B with X's three columns (the coordinates) moved by
// shared step lengths: every iterate is then X0 plus one polynomial in K applied to the initial
// residual, so an affine relation that the start and the exact answer both satisfy (a plane, a
// coordinate already at its optimum) holds after any number of steps, and each step lowers the
// energy ½ tr(XᵀKX) − tr(XᵀB). At most `maxIterations` steps; fewer once the residual vanishes.
Eigen::MatrixXd relax(const Eigen::SparseMatrix<double>& k, const Eigen::MatrixXd& b, Eigen::MatrixXd x,
                      int maxIterations)
{
    Eigen::IncompleteCholesky<double> preconditioner(k);
    if (preconditioner.info() != Eigen::Success) {
        throw std::runtime_error("The plate's fairing system is singular");
    }
    Eigen::MatrixXd r = b - k * x;
    const double stop = 1e-14 * std::max(r.norm(), b.norm());
    Eigen::MatrixXd z = preconditioner.solve(r);
    Eigen::MatrixXd d = z;
    double rz = r.cwiseProduct(z).sum();
    for (int step = 0; step < maxIterations && r.norm() > stop; ++step) {
        const Eigen::MatrixXd kd = k * d;
        const double curvature = d.cwiseProduct(kd).sum();
        if (!(curvature > 0.0)) {
            break;
        }
        const double alpha = rz / curvature;
        x += alpha * d;
        r -= alpha * kd;
        z = preconditioner.solve(r);
        const double next = r.cwiseProduct(z).sum();
        d = z + (next / rz) * d;
        rz = next;
    }
    return x;
}

Vec centroid(const std::vector<Vec>& points)
{
    Vec centre = Vec::Zero();
    for (const Vec& p : points)
        centre += p;
    return centre / static_cast<double>(points.size());
}

// The axes of the points' spread about `centre`, of least spread first: the first is the normal
// of their plane of least spread.
Eigen::Matrix3d spreadAxes(const std::vector<Vec>& points, const Vec& centre)
{
    Eigen::Matrix3d spread = Eigen::Matrix3d::Zero();
    for (const Vec& p : points)
        spread += (p - centre) * (p - centre).transpose();
    return Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(spread).eigenvectors();
}

// The control points not fixed move towards the minimum of the surface's own thin-plate energy
// ∫∫ |Suu|² + 2 |Suv|² + |Svv|² du dv, a quadratic form in the net (the same form for each
// coordinate): K = G2 ⊗ G0 + 2 G1 ⊗ G1 + G0 ⊗ G2 over the tensor space u ⊗ v. The walk starts
// from the net given, so a capped number of steps leaves a plate between it and the fairest one.
void fairNet(std::vector<std::vector<Vec>>& net, const std::vector<std::vector<bool>>& fixed,
             const SplineSpace& uSpace, const SplineSpace& vSpace, int maxIterations)
{
    const int nu = uSpace.size();
    const int nv = vSpace.size();
    std::vector<int> unknown(nu * nv, -1);
    int count = 0;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            if (!fixed[i][j]) {
                unknown[i * nv + j] = count++;
            }
        }
    }
    if (count == 0 || maxIterations == 0) {
        return;
    }
    // In the net's own principal axes about its centroid: a net far out, on knots graded finely,
    // would otherwise lose its plane to the rounding of its distance out times the system's spread
    // of scales, and a flat net's height, carried at the scale of its extent, to the rounding of
    // its width times that spread. Each column is solved at its own scale (only the step lengths
    // are shared, and they do not change under a rotation), so a coordinate the frame barely
    // spans keeps to its plane.
    std::vector<Vec> points;
    for (const auto& row : net) {
        points.insert(points.end(), row.begin(), row.end());
    }
    const Vec centre = centroid(points);
    const Eigen::Matrix3d axes = spreadAxes(points, centre);
    const auto local = [&](const Vec& p) { return Vec(axes.transpose() * (p - centre)); };
    const auto gu = derivativeGrams(uSpace);
    const auto gv = derivativeGrams(vSpace);
    const int band = 3;
    std::vector<Eigen::Triplet<double>> entries;
    Eigen::MatrixXd rhs = Eigen::MatrixXd::Zero(count, 3);
    Eigen::MatrixXd start(count, 3);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const int row = unknown[i * nv + j];
            if (row < 0) {
                continue;
            }
            start.row(row) = local(net[i][j]).transpose();
            for (int k = std::max(0, i - band); k <= std::min(nu - 1, i + band); ++k) {
                for (int l = std::max(0, j - band); l <= std::min(nv - 1, j + band); ++l) {
                    const double coefficient =
                        gu[2](i, k) * gv[0](j, l) + 2.0 * gu[1](i, k) * gv[1](j, l) + gu[0](i, k) * gv[2](j, l);
                    const int col = unknown[k * nv + l];
                    if (col >= 0) {
                        entries.emplace_back(row, col, coefficient);
                    } else {
                        rhs.row(row) -= coefficient * local(net[k][l]).transpose();
                    }
                }
            }
        }
    }
    Eigen::SparseMatrix<double> a(count, count);
    a.setFromTriplets(entries.begin(), entries.end());
    const Eigen::MatrixXd x = relax(a, rhs, start, maxIterations);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            if (unknown[i * nv + j] >= 0) {
                net[i][j] = centre + axes * x.row(unknown[i * nv + j]).transpose();
            }
        }
    }
}

// The clamped cubic space on [0, 1] whose interior knots are those of both (each at the larger
// of its two multiplicities).
SplineSpace mergedCubicSpace(const std::vector<double>& a, const std::vector<double>& b)
{
    std::map<double, int> interior;
    for (const std::vector<double>* knots : {&a, &b}) {
        std::map<double, int> own;
        for (const double k : *knots) {
            if (k > spline::kKnotEpsilon && k < 1.0 - spline::kKnotEpsilon) {
                auto near = interior.lower_bound(k - spline::kKnotEpsilon);
                const double at = near != interior.end() && near->first - k <= spline::kKnotEpsilon ? near->first : k;
                ++own[at];
            }
        }
        for (const auto& [k, m] : own) {
            interior[k] = std::max(interior[k], std::min(m, 3));
        }
    }
    SplineSpace space{3, std::vector<double>(4, 0.0)};
    for (const auto& [k, m] : interior) {
        space.knots.insert(space.knots.end(), static_cast<std::size_t>(m), k);
    }
    space.knots.insert(space.knots.end(), 4, 1.0);
    return space;
}

// How far a side's speed may change within one span of the net, as the change of its logarithm:
// a cubic piece follows a parameter whose speed changes by a factor of e across it, where a
// side pulled by a heavy weight runs hundreds of times faster beside its ends than in its middle
// over a sliver of its parameter, which even spans pass over and interpolate turning back.
constexpr double kSpanSpeedChange = 1.0;
// Halvings of a span at most, where a side's speed vanishes: 2^-16 of a span of the coarsest net
// follows a quadratic side's inner weight of 1e4.
constexpr int kDeepestGrading = 16;

// |d log |c'| / ds| of the side at s of its unit parameter; 0 where it stands still, whose
// speed has nothing to follow.
double speedChangeRate(const Curve& side, double s)
{
    const auto c = curveAtUnitParameter(side, s, 2);
    const double speed = c[1].squaredNorm();
    return speed > 0.0 ? std::abs(c[1].dot(c[2])) / speed : 0.0;
}

// How many times faster a side runs at its fastest than at its slowest, over 65 even steps of its
// unit parameter; infinite where it stands still.
double speedSpread(const Curve& side)
{
    double fastest = 0.0, slowest = std::numeric_limits<double>::infinity();
    for (int k = 0; k <= 64; ++k) {
        const double speed = curveAtUnitParameter(side, k / 64.0, 1)[1].norm();
        fastest = std::max(fastest, speed);
        slowest = std::min(slowest, speed);
    }
    return slowest > 0.0 ? fastest / slowest : std::numeric_limits<double>::infinity();
}

// Sides whose speeds spread this far: the Coons blend of such sides folds over frames whose
// patch of the same sides run evenly is sound (sides at speeds 10 apart blend soundly).
constexpr double kUnevenSpeedSpread = 100.0;

// The clamped uniform cubic knots of `count` controls, each span halved again and again while the
// speed of one of the sides running along that direction (those not already run by length, whose
// speed keeps within a factor of kEvenSpeedRatio of their length everywhere, and so within any
// span) changes over it by more than the net follows: the net is graded towards where a side
// speeds up, as geometrically as the speed.
std::vector<double> speedGradedKnots(int count, const std::vector<const Curve*>& followed)
{
    const std::vector<double> uniform = SplineSpace::clampedUniform(3, count).knots;
    std::vector<double> knots(uniform.begin(), uniform.begin() + 4);
    const auto fastest = [&](double s) {
        double rate = 0.0;
        for (const Curve* side : followed)
            rate = std::max(rate, speedChangeRate(*side, s));
        return rate;
    };
    const std::function<void(double, double, int)> halve = [&](double from, double to, int depth) {
        const double middle = 0.5 * (from + to);
        const double rate = std::max({fastest(from), fastest(middle), fastest(to)});
        if (!((to - from) * rate > kSpanSpeedChange) || depth == kDeepestGrading)
            return;
        halve(from, middle, depth + 1);
        knots.push_back(middle);
        halve(middle, to, depth + 1);
    };
    for (std::size_t k = 3; k + 4 < uniform.size(); ++k) {
        halve(uniform[k], uniform[k + 1], 0);
        knots.push_back(uniform[k + 1]);
    }
    knots.insert(knots.end(), 3, 1.0);
    return knots;
}

// The knots a cubic net needs to follow a spline side, in fractions of its parameter interval: each
// interior knot of the side as often as a cubic must be broken there to take the side's own
// continuity, three times where its tangent jumps, twice where its curvature does (a line running
// on into an arc), once where it is twice continuously differentiable. Broken more, the net would
// let the plate kink along the knot's line for no bending energy. Derivatives are read just either
// side of the knot and held to a millionth of the side's speed: over the unit parameter the speed
// is the side's length, the scale of its second derivative too.
std::vector<double> sideBreaks(const Curve& side)
{
    const auto* spline = dynamic_cast<const SplineCurve*>(&side);
    if (!spline)
        return {};
    const ParameterInterval interval = side.getParameterInterval();
    constexpr double kEitherSide = 1e-9;
    std::vector<double> breaks;
    double last = -1.0;
    for (const double knot : spline->getKnotVector()) {
        const double s = (knot - interval.start) / interval.length();
        if (!(s > kEitherSide && s < 1.0 - kEitherSide) || s - last <= spline::kKnotEpsilon)
            continue;
        last = s;
        const auto before = curveAtUnitParameter(side, s - kEitherSide, 2);
        const auto after = curveAtUnitParameter(side, s + kEitherSide, 2);
        const double speed = std::max(before[1].norm(), after[1].norm());
        int smooth = 0;
        while (smooth < 2 && (before[smooth + 1] - after[smooth + 1]).norm() <= 1e-6 * speed)
            ++smooth;
        breaks.insert(breaks.end(), static_cast<std::size_t>(3 - smooth), s);
    }
    return breaks;
}

// The bicubic plate over the Coons patch in the space u ⊗ v.
std::shared_ptr<BSplineSurface> plateOver(const CoonsPatch& coons, const SplineSpace& uSpace,
                                          const SplineSpace& vSpace, int fixedRows, int fairingSteps)
{
    std::vector<std::vector<Vec>> net;
    for (const auto& row :
         interpolateOnGrevilleGrid(uSpace, vSpace, [&](double u, double v) { return coons.evaluate(u, v); })) {
        net.emplace_back();
        for (const Point3D& p : row) {
            net.back().push_back(p.asVector());
        }
    }
    const int nu = uSpace.size();
    const int nv = vSpace.size();
    std::vector<std::vector<bool>> fixed(nu, std::vector<bool>(nv, false));
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const int depth = std::min({i, j, nu - 1 - i, nv - 1 - j});
            fixed[i][j] = depth <= fixedRows;
        }
    }
    fairNet(net, fixed, uSpace, vSpace, fairingSteps);
    std::vector<std::vector<Point3D>> points(nu);
    for (int i = 0; i < nu; ++i) {
        for (const Vec& p : net[i]) {
            points[i].emplace_back(p);
        }
    }
    return std::make_shared<BSplineSurface>(points, uSpace.knots, vSpace.knots, 3, 3);
}

// A surface along one of its edges (v = 0, v = 1, u = 0, u = 1 for b = 0 to 3), at s along it.
SurfaceEvaluation onEdge(const Surface& surface, int b, double s, int order)
{
    const double u = b == 2 ? 0.0 : b == 3 ? 1.0 : s;
    const double v = b == 0 ? 0.0 : b == 1 ? 1.0 : s;
    return surface.evaluateDerivatives(u, v, order);
}

// The parameter within `reach` of `seed` on [0, 1] where edge b of the surface comes nearest p:
// golden sections find the valley, and Newton steps on the foot's condition (p − S)·S' = 0 take it
// to the rounding, so that a point on the edge is not read off it by the sections' resolution.
// The parameter of the nearest place seen, so the distance there bounds the edge's from above.
double footOnEdge(const Surface& surface, int b, const Vec& p, double seed, double reach)
{
    const auto gap = [&](double t) { return (onEdge(surface, b, t, 0).point.asVector() - p).squaredNorm(); };
    auto [t, least] = foundation::goldenSectionMinimum(gap, std::max(0.0, seed - reach), std::min(1.0, seed + reach),
                                                       80, 1e-15);
    if (const double there = gap(seed); there < least)
        std::tie(t, least) = std::pair{seed, there};
    double step = t;
    for (int k = 0; k < 4; ++k) {
        const SurfaceEvaluation e = onEdge(surface, b, step, 2);
        const Vec d = (b < 2 ? e.du : e.dv).asVector(), dd = (b < 2 ? e.duu : e.dvv).asVector();
        const Vec off = e.point.asVector() - p;
        const double slope = off.dot(d), bend = d.squaredNorm() + off.dot(dd);
        if (!(bend > 0.0))
            break;
        step = std::clamp(step - slope / bend, 0.0, 1.0);
        if (const double there = gap(step); there < least)
            std::tie(t, least) = std::pair{step, there};
    }
    return t;
}

// Halvings at most of a step between the fractions an edge is first measured at, where the miss
// over it is not yet bounded: a miss that does not settle within 2^-24 of the side's parameter
// jumps there (its foot passing from one stretch of the side to another), and is read as sampled.
constexpr int kDeepestMissHalving = 24;

// The plate's distance from the Coons patch's boundary curves as point sets, both ways (each
// point of the plate's edge from the curve, and each of the curve's from the plate's edge), and
// its cross-derivative differences there (for the orders that keep them) against the Coons
// patch's at the foot of the plate's point. Each edge is first read at the net's knots, at even
// steps five to a span of the net and wherever else the side's curve needs them to be followed
// (its knots, and where it runs fast: a tooth run through in a short span of its parameter lies
// between any even samples). Where none of those misses by more than the tolerance, the miss over
// each step between them is bounded: by the largest of those at its ends and middle and how far
// the middle's stands off the chord of the ends' (what a miss bending steadily over the step adds
// to its larger end), the step halved while that passes the tolerance. Samples alone read a side
// that rushes only as closely as they happen to fall on its peaks, a few hundredths short; the
// bound holds between them whatever the side's speed. A plate that misses is read by the largest
// miss sampled, a real one. A side whose curve runs its parameter unevenly (a rational line) is
// met by a net that follows its points, not its parameter, which no cubic net of these counts
// does to a tight tolerance; the plate's edge interpolates the curve at its Greville points, so
// each foot lies within a few of their spans of its own parameter, a few of its widest where the
// net is graded.
PlateCoonsPatch::Quality measured(const BSplineSurface& surface, const CoonsPatch& coons,
                                  const std::vector<std::shared_ptr<Curve>>& sides,
                                  PlateCoonsPatch::ContinuityOrder order, const SplineSpace& uSpace,
                                  const SplineSpace& vSpace, double positionTolerance)
{
    PlateCoonsPatch::Quality q;
    std::array<double, 4> reach{};
    for (int b = 0; b < 4; ++b) {
        const SplineSpace& space = b < 2 ? uSpace : vSpace;
        double widest = 0.0;
        for (std::size_t k = 0; k + 1 < space.knots.size(); ++k)
            widest = std::max(widest, space.knots[k + 1] - space.knots[k]);
        reach[b] = 3.0 * widest;
    }
    const auto missAt = [&](int b, double s) {
        const SurfaceEvaluation mine = onEdge(surface, b, s, 2);
        const SurfaceEvaluation want = onEdge(coons, b, footOnEdge(coons, b, mine.point.asVector(), s, reach[b]), 2);
        const Vec onCurve = onEdge(coons, b, s, 0).point.asVector();
        const Point3D back = onEdge(surface, b, footOnEdge(surface, b, onCurve, s, reach[b]), 0).point;
        const auto& across = b < 2 ? std::pair{mine.dv, want.dv} : std::pair{mine.du, want.du};
        const auto& second = b < 2 ? std::pair{mine.dvv, want.dvv} : std::pair{mine.duu, want.duu};
        if (order >= PlateCoonsPatch::G1) {
            q.tangentError = std::max(q.tangentError, (across.first - across.second).magnitude());
        }
        if (order >= PlateCoonsPatch::G2) {
            q.boundaryCurvatureError[b] =
                std::max(q.boundaryCurvatureError[b], (second.first - second.second).magnitude());
        }
        const double miss = std::max(mine.point.distanceTo(want.point), back.distanceTo(Point3D(onCurve)));
        q.positionError = std::max(q.positionError, miss);
        return miss;
    };
    // Every edge is read before any step is bounded: a miss sampled on any edge leaves nothing to bound.
    std::array<std::vector<double>, 4> fractions, misses;
    for (int b = 0; b < 4; ++b) {
        const SplineSpace& space = b < 2 ? uSpace : vSpace;
        fractions[b] = unitedFractions(followingFractions(*sides[static_cast<std::size_t>(b)], 5 * (space.size() - 3)),
                                       space.knots);
        for (const double s : fractions[b])
            misses[b].push_back(missAt(b, s));
    }
    double bound = 0.0;
    const std::function<void(int, double, double, double, double, int)> bounded =
        [&](int b, double a, double missA, double c, double missC, int depth) {
            if (q.positionError > positionTolerance)
                return;
            const double middle = 0.5 * (a + c), missMiddle = missAt(b, middle);
            const double over = std::max({missA, missC, missMiddle}) + std::abs(missMiddle - 0.5 * (missA + missC));
            if (!(over > positionTolerance))
                bound = std::max(bound, over);
            else if (depth < kDeepestMissHalving) {
                bounded(b, a, missA, middle, missMiddle, depth + 1);
                bounded(b, middle, missMiddle, c, missC, depth + 1);
            }
        };
    for (int b = 0; b < 4; ++b)
        for (std::size_t k = 0; k + 1 < fractions[b].size(); ++k)
            bounded(b, fractions[b][k], misses[b][k], fractions[b][k + 1], misses[b][k + 1], 0);
    q.positionError = std::max(q.positionError, bound);
    q.curvatureError = *std::max_element(q.boundaryCurvatureError.begin(), q.boundaryCurvatureError.end());
    return q;
}

// The largest difference of two bicubic nets brought onto the knots of both: a bound on how far the
// surfaces part over every cell, each point of either the same convex blend of its cell's controls.
// Nothing where the knots do not come together into one net (the plate is then not shown to keep
// to the other, and is read as off it).
std::optional<double> netsApart(const BSplineSurface& a, const BSplineSurface& b)
{
    const SplineSpace u = mergedCubicSpace(a.getUKnotVector(), b.getUKnotVector());
    const SplineSpace v = mergedCubicSpace(a.getVKnotVector(), b.getVKnotVector());
    const auto onA = orn_internal::refineSurfaceToKnots(a, u.knots, v.knots);
    const auto onB = orn_internal::refineSurfaceToKnots(b, u.knots, v.knots);
    // A knot both share may be read a few ulps apart in each (a side's knot mapped onto [0, 1]).
    const auto alike = [](const std::vector<double>& x, const std::vector<double>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [](double p, double q) { return std::abs(p - q) <= spline::kKnotEpsilon; });
    };
    if (!onA || !onB || !alike(onA->getUKnotVector(), onB->getUKnotVector()) ||
        !alike(onA->getVKnotVector(), onB->getVKnotVector()))
        return std::nullopt;
    double apart = 0.0;
    for (int i = 0; i < onA->getUControlPointCount(); ++i)
        for (int j = 0; j < onA->getVControlPointCount(); ++j)
            apart = std::max(apart, onA->getControlPoint(i, j).distanceTo(onB->getControlPoint(i, j)));
    return apart;
}

// A surface's points and normals du × dv on a grid that follows its sides (even steps and wherever
// the side along each direction turns), with the largest normal and the diagonal of the points' box.
struct SideGrid {
    std::vector<double> us;
    std::vector<double> vs;
    std::vector<std::vector<Vec>> points;
    std::vector<std::vector<Vec>> normals;
    double largest = 0.0;
    double extent = 0.0;
};

SideGrid sideGrid(const Surface& surface, const std::vector<std::shared_ptr<Curve>>& sides)
{
    // A fold at a corner that turns back spans far more than a fortieth of the plate; a side's own
    // short turns are read where it turns.
    constexpr int kSteps = 40;
    SideGrid grid;
    grid.us = unitedFractions(followingFractions(*sides[0], kSteps), followingFractions(*sides[1], kSteps));
    grid.vs = unitedFractions(followingFractions(*sides[2], kSteps), followingFractions(*sides[3], kSteps));
    Vec least = Vec::Constant(std::numeric_limits<double>::infinity());
    Vec most = -least;
    for (const double u : grid.us) {
        grid.points.emplace_back();
        grid.normals.emplace_back();
        for (const double v : grid.vs) {
            const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 1);
            grid.points.back().push_back(e.point.asVector());
            grid.normals.back().push_back(e.du.asVector().cross(e.dv.asVector()));
            grid.largest = std::max(grid.largest, grid.normals.back().back().norm());
            least = least.cwiseMin(e.point.asVector());
            most = most.cwiseMax(e.point.asVector());
        }
    }
    grid.extent = (most - least).norm();
    return grid;
}

// The width of the first or last knot span of knots running 0 to 1.
double endSpan(const std::vector<double>& k, bool atEnd)
{
    if (atEnd)
        return k.back() - *std::find_if(k.rbegin(), k.rend(), [&](double t) { return t < k.back(); });
    return *std::find_if(k.begin(), k.end(), [&](double t) { return t > k.front(); }) - k.front();
}

// Where du × dv at a corner stands within what the fit's error leaves (its tangents lined up, a
// straight corner of the frame), its direction is that error alone: the corner faces as the plate
// does stepping in from it, the limit along the diagonal.
void readLinedUpCornersAsLimits(SideGrid& grid, const BSplineSurface& plate, double positionError)
{
    for (const std::size_t i : {std::size_t(0), grid.us.size() - 1})
        for (const std::size_t j : {std::size_t(0), grid.vs.size() - 1}) {
            const double u = grid.us[i], v = grid.vs[j];
            const SurfaceEvaluation e = plate.evaluateDerivatives(u, v, 2);
            Vec& n = grid.normals[i][j];
            if (!(n.norm() <= edgeFitCrossNoise(plate, positionError, u, v, e)))
                continue;
            const Vec limit = diagonalLimitNormal(e, u > 0.5, v > 0.5).asVector();
            if (limit.norm() > 0.0)
                n = n.norm() * limit;
        }
}

// Whether the surface spans no area: its normals stay at rounding's size, as where the frame's
// sides run along one another (four copies of one curve).
bool spansNoArea(const SideGrid& grid)
{
    constexpr double kNoArea = 1e-10;
    return !(grid.largest > kNoArea * grid.extent * grid.extent);
}

// Where the plate folds over itself: where du × dv changes sign from one grid point to the next.
// Each cell of the grid faces the way its points lie, the cross product of its diagonals; a fold
// running through the cell, or one the cell's corners straddle, leaves some corner's normal
// facing against it. A smooth sheet, however steep, turns little across a cell, its corners all
// facing the cell's way; so does a side of 15 waves climbing at slopes up to 5, whose normals
// turn past a right angle between neighbours but the cell between them halfway. A fold so
// sharp that neighbours point nearly opposite ways (more than 154 degrees apart) is one whatever
// the cell's way. A plate may also curl over gradually, turning over many cells with no cell
// against its corners, as a wave breaks: the whole plate is then held against the frame loop's
// area vector, ∫ n dA of every surface spanning the loop, and a normal facing against it is a
// fold. A sheet z = f over a plane faces it as 1 + ∇f · m, m the mean of ∇f over the plan: a sheet
// of any steepness faces it that nowhere falls against its mean slope by more than that slope's
// reciprocal, the monkey saddles (whose mean slope vanishes) and steep ramps among them, and one
// that does is refused, safely if wrongly. A normal standing square to it (the rim of a half
// cylinder) is no fold, so it must lie past square by more than a plate's rendering of it leaves.
// A vanishing normal or cell (a collapsed corner) counts as neither way, and a loop whose area
// cancels out gives no way to hold against.
std::optional<std::pair<double, double>> foldOf(const SideGrid& grid, const Vec& area)
{
    constexpr double kVanishing = 1e-8;
    constexpr double kTurnedBack = 0.9;
    constexpr double kPastSquare = 1e-3;
    const auto showing = [&](const Vec& a) { return a.norm() > kVanishing * grid.largest; };
    const auto opposite = [&](const Vec& a, const Vec& b) {
        return showing(a) && showing(b) && a.dot(b) < -kTurnedBack * a.norm() * b.norm();
    };
    const auto againstArea = [&](const Vec& a) {
        return showing(a) && a.dot(area) < -kPastSquare * a.norm() * area.norm();
    };
    const auto& n = grid.normals;
    const auto& p = grid.points;
    const auto againstCell = [&](std::size_t i, std::size_t j) {
        const Vec way = (p[i + 1][j + 1] - p[i][j]).cross(p[i][j + 1] - p[i + 1][j]);
        if (way.norm() <= kVanishing * (p[i + 1][j + 1] - p[i][j]).norm() * (p[i][j + 1] - p[i + 1][j]).norm())
            return false;
        for (const auto& [a, b] : {std::pair{i, j}, {i + 1, j}, {i, j + 1}, {i + 1, j + 1}})
            if (showing(n[a][b]) && n[a][b].dot(way) < 0.0)
                return true;
        return false;
    };
    for (std::size_t i = 0; i < grid.us.size(); ++i)
        for (std::size_t j = 0; j < grid.vs.size(); ++j)
            if ((i + 1 < grid.us.size() && opposite(n[i][j], n[i + 1][j])) ||
                (j + 1 < grid.vs.size() && opposite(n[i][j], n[i][j + 1])) ||
                (i + 1 < grid.us.size() && j + 1 < grid.vs.size() && againstCell(i, j)) || againstArea(n[i][j]))
                return std::pair{grid.us[i], grid.vs[j]};
    return std::nullopt;
}

// The frame loop's area vector ½∮ (p − c) × dp, run as the plate's parameters run round it
// (bottom and right forwards, top and left backwards), from the first corner c so that a frame far
// from the origin keeps its figures: Gauss–Legendre between the fractions that follow each side.
Vec areaVectorOf(const std::vector<std::shared_ptr<Curve>>& sides)
{
    constexpr int kSteps = 40;
    const Vec c = startOf(*sides[0]);
    Vec area = Vec::Zero();
    for (std::size_t b = 0; b < 4; ++b) {
        const double way = b == 0 || b == 3 ? 0.5 : -0.5;
        const std::vector<double> s = followingFractions(*sides[b], kSteps);
        for (std::size_t k = 0; k + 1 < s.size(); ++k)
            for (std::size_t q = 0; q < kNodes.size(); ++q) {
                const double half = 0.5 * (s[k + 1] - s[k]);
                const auto at = curveAtUnitParameter(*sides[b], s[k] + half * (1 + kNodes[q]), 1);
                area += way * half * kWeights[q] * (at[0] - c).cross(at[1]);
            }
    }
    return area;
}

// The first corner at which the frame turns back (a dart's reflex corner): the sides leaving it
// span a normal, du × dv of the Coons patch there, facing against the loop's area vector. The
// sides' speeds scale that normal only, so an uneven run turns back where the even one does; a
// straight corner, its sides lined up within a millionth, turns neither way.
std::optional<std::pair<double, double>> cornerTurningBack(const CoonsPatch& coons, const Vec& area)
{
    constexpr double kLinedUp = 1e-6;
    for (const double v : {0.0, 1.0})
        for (const double u : {0.0, 1.0}) {
            const SurfaceEvaluation e = coons.evaluateDerivatives(u, v, 1);
            const Vec n = e.du.asVector().cross(e.dv.asVector());
            if (n.norm() > kLinedUp * e.du.magnitude() * e.dv.magnitude() && n.dot(area) < 0.0)
                return std::pair{u, v};
        }
    return std::nullopt;
}

// The sharpest bend of a surface: the largest angle by which the normals of neighbouring cells of
// a 48 x 48 grid of its points turn, over the distance between the cells' centres. Cells' normals
// are their diagonals' cross products, so the surface's own derivatives are not asked for.
template <class Sheet> double sharpestBend(const Sheet& sheet)
{
    constexpr int kCells = 48;
    std::vector<std::vector<Vec>> at(kCells + 1);
    for (int i = 0; i <= kCells; ++i)
        for (int j = 0; j <= kCells; ++j)
            at[i].push_back(sheet.evaluate(double(i) / kCells, double(j) / kCells).asVector());
    std::vector<std::vector<Vec>> normal(kCells), centre(kCells);
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            normal[i].push_back((at[i + 1][j + 1] - at[i][j]).cross(at[i][j + 1] - at[i + 1][j]).normalized());
            centre[i].push_back(0.25 * (at[i][j] + at[i + 1][j] + at[i][j + 1] + at[i + 1][j + 1]));
        }
    double sharpest = 0.0;
    const auto turn = [&](int i, int j, int k, int l) {
        const double apart = (centre[i][j] - centre[k][l]).norm();
        const double angle = std::atan2(normal[i][j].cross(normal[k][l]).norm(), normal[i][j].dot(normal[k][l]));
        if (apart > 0.0 && std::isfinite(angle))
            sharpest = std::max(sharpest, angle / apart);
    };
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            if (i + 1 < kCells)
                turn(i, j, i + 1, j);
            if (j + 1 < kCells)
                turn(i, j, i, j + 1);
        }
    return sharpest;
}

// Whether the Coons patch of the sides folds over itself on the grid that follows them.
bool coonsFolds(const std::vector<std::shared_ptr<Curve>>& sides, double positionTolerance)
{
    const CoonsPatch coons(sides, positionTolerance);
    return coons.isValid() && foldOf(sideGrid(coons, sides), areaVectorOf(sides)).has_value();
}

// How many times more sharply a faired plate may bend than the Coons patch it was faired from:
// fairing evens out bending, so a plate bending far more has folded its net into a crease, the
// parametric energy's minimum where the cross-boundary speeds it holds are out of proportion.
constexpr double kCreaseOverCoons = 4.0;

// The hull of the Coons patch's points on the grid that follows its sides, as its supporting planes
// square to its normals at 17 x 17 even parameters: a thin-plate fairing does not keep to it (it
// is biharmonic inside, so it cannot lie flat over a plane half of a frame and bend over a
// cylinder half; it spreads the bend over the tangent line and dips under the plane), where the
// Coons patch's own rows do.
class CoonsHull {
public:
    CoonsHull(const CoonsPatch& coons, const SideGrid& grid) : origin(grid.points[0][0])
    {
        constexpr int kSteps = 16;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j) {
                const SurfaceEvaluation e =
                    coons.evaluateDerivatives(static_cast<double>(i) / kSteps, static_cast<double>(j) / kSteps, 1);
                const Vec normal = e.du.asVector().cross(e.dv.asVector());
                if (!(normal.norm() > 0.0) || alreadyFaced(normal.normalized()))
                    continue;
                Plane plane{normal.normalized(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
                for (const auto& row : grid.points)
                    for (const Vec& p : row) {
                        plane.lowest = std::min(plane.lowest, plane.direction.dot(p - origin));
                        plane.highest = std::max(plane.highest, plane.direction.dot(p - origin));
                    }
                planes.push_back(plane);
            }
    }

    // How far the surface's points on the grid stand past the hull, at the most.
    double past(const SideGrid& surface) const
    {
        double most = 0.0;
        for (const Plane& plane : planes)
            for (const auto& row : surface.points)
                for (const Vec& p : row) {
                    const double height = plane.direction.dot(p - origin);
                    most = std::max({most, height - plane.highest, plane.lowest - height});
                }
        return most;
    }

private:
    struct Plane {
        Vec direction;
        double lowest, highest;
    };

    // Whether a plane of the hull already faces the way of `direction` but for rounding: its
    // heights over the grid part from that one's by 1e-9 of the grid's extent at most, far below
    // the reach a plate is held to, and a patch that faces one way over wide stretches (a flat
    // frame's, over all of it) is read once per way, not once per normal.
    bool alreadyFaced(const Vec& direction) const
    {
        constexpr double kSameWay = 1e-9;
        return std::any_of(planes.begin(), planes.end(), [&](const Plane& plane) {
            return plane.direction.dot(direction) > 0.0 && plane.direction.cross(direction).norm() <= kSameWay;
        });
    }

    Vec origin;
    std::vector<Plane> planes;
};

// How far past the Coons patch's hull a faired plate may stand, beyond what the Coons patch's
// interpolant on its net does and the tolerance, as a fraction of the frame's size: fairing evens
// out a frame's waves inside it and may pass over the hull's planes a little (a frame of sides on a
// wave of 0.25 by up to 2e-4 of its size), not as a plate that dips 4.2e-3 of its size under the plane
// half of a frame running on round a tangent cylinder.
constexpr double kHullReachOfSize = 1e-3;

} // namespace

std::unique_ptr<PlateCoonsPatch> PlateCoonsPatch::construct(const Curves& curves, ContinuityOrder order_,
                                                            double positionTolerance, bool fair, int maxIterations,
                                                            std::string& error)
{
    if (maxIterations < 0) {
        error = "The plate's iteration count must not be negative";
        return nullptr;
    }
    const Arrangement arrangement = arrange(curves);
    if (!(arrangement.gap <= positionTolerance)) {
        std::ostringstream reason;
        reason << std::setprecision(3)
               << "The four boundary curves do not meet at four corners within the position tolerance: arranged "
                  "as near as they go, a corner is left open by "
               << arrangement.gap << " (at most " << positionTolerance << ")";
        error = reason.str();
        return nullptr;
    }
    // The plate of the sides as drawn, or with those run more than kUnevenSpeedSpread unevenly read
    // by their length (the same points, so the boundary is still the side drawn, joined to the
    // sides across from it at points equally far along them). `foldsForSpeeds` is set where the
    // plate is refused as folding for its sides' speeds.
    const auto attempt = [&](bool byLength, bool& foldsForSpeeds) -> std::unique_ptr<PlateCoonsPatch> {
        std::vector<std::shared_ptr<Curve>> arranged = arrangement.curves;
        std::array<bool, 4> runEvenly{};
        for (std::size_t k = 0; byLength && k < 4; ++k)
            if (speedSpread(*arranged[k]) > kUnevenSpeedSpread) {
                arranged[k] = runByLength(*arranged[k]);
                runEvenly[k] = true;
            }
        auto coons = std::make_shared<CoonsPatch>(arranged, positionTolerance);
        if (!coons->isValid()) {
            error = "The boundary curves give no Coons patch: " + coons->getLastValidationError();
            return nullptr;
        }
        const SideGrid coonsGrid = sideGrid(*coons, arranged);
        if (spansNoArea(coonsGrid)) {
            error = "The plate's frame spans no area: its sides run along one another";
            return nullptr;
        }
        auto patch = std::unique_ptr<PlateCoonsPatch>(new PlateCoonsPatch());
        patch->coons = coons;
        patch->order = order_;
        const int fixedRows = std::clamp(static_cast<int>(order_), 0, 2);
        const bool keepsCoons = !fair || maxIterations == 0;
        const Vec area = areaVectorOf(arranged);
        // Nets of 8 to 64 controls each way, graded where a side speeds up; where none meets the
        // boundary, the nets again with the Coons patch's own cubic knots added (the boundary curves'
        // merged knots, where they are polynomial): a side of many spans is met exactly then. Sides of
        // other forms (rational, or of another degree) give the nets their own knots instead, at the
        // multiplicity their continuity asks: a side whose curvature jumps at a knot is met there.
        const Curve &bottom = *arranged[0], &top = *arranged[1], &left = *arranged[2], &right = *arranged[3];
        const auto followed = [&](std::size_t a, std::size_t b) {
            std::vector<const Curve*> sides;
            for (const std::size_t k : {a, b})
                if (!runEvenly[k])
                    sides.push_back(arranged[k].get());
            return sides;
        };
        const auto netsWith = [&](const std::vector<double>& uKnots, const std::vector<double>& vKnots) {
            std::vector<std::pair<SplineSpace, SplineSpace>> nets;
            for (int count = 8; count <= 64; count *= 2)
                nets.emplace_back(mergedCubicSpace(speedGradedKnots(count, followed(0, 1)), uKnots),
                                  mergedCubicSpace(speedGradedKnots(count, followed(2, 3)), vKnots));
            return nets;
        };
        std::vector<std::pair<SplineSpace, SplineSpace>> spaces = netsWith({}, {});
        const auto addNetsWith = [&](const std::vector<double>& uKnots, const std::vector<double>& vKnots) {
            for (auto& net : netsWith(uKnots, vKnots))
                spaces.push_back(std::move(net));
        };
        std::unique_ptr<BSplineSurface> form = coons->isBSplineFormExact() ? coons->toBSpline() : nullptr;
        if (form && (form->getUDegree() != 3 || form->getVDegree() != 3))
            form.reset();
        if (form) {
            addNetsWith(form->getUKnotVector(), form->getVKnotVector());
        } else {
            const SplineSpace uBreaks = mergedCubicSpace(sideBreaks(bottom), sideBreaks(top));
            const SplineSpace vBreaks = mergedCubicSpace(sideBreaks(left), sideBreaks(right));
            if (uBreaks.size() > 4 || vBreaks.size() > 4)
                addNetsWith(uBreaks.knots, vBreaks.knots);
        }
        for (std::size_t k = 0;; ++k) {
            const auto& [uSpace, vSpace] = spaces[k];
            // Fairing moves only the controls the continuity order leaves free, never the edges' rows,
            // so the net's boundary is judged on the interpolant alone and only the net kept is faired.
            const auto interpolant = plateOver(*coons, uSpace, vSpace, fixedRows, 0);
            Quality q = measured(*interpolant, *coons, arranged, order_, uSpace, vSpace, positionTolerance);
            // An unfaired plate is its sides' Coons patch, so a net that meets the rim but smooths
            // over the creases a polyline side runs across the patch is not yet fine enough. Only
            // where the Coons patch has a bicubic form is it read at the same parameters: a side
            // whose parameter runs unevenly (a rational line) is met as the points it passes
            // through, and its Coons patch there by no net of these at its own parameters.
            const double offCoons = keepsCoons && form && q.positionError <= positionTolerance
                                        ? netsApart(*interpolant, *form).value_or(std::numeric_limits<double>::infinity())
                                        : 0.0;
            if ((q.positionError <= positionTolerance && offCoons <= positionTolerance) || k + 1 == spaces.size()) {
                auto surface = fair ? plateOver(*coons, uSpace, vSpace, fixedRows, maxIterations) : interpolant;
                if (fair)
                    q = measured(*surface, *coons, arranged, order_, uSpace, vSpace, positionTolerance);
                // Held to the same boundary, a plate with more rows kept misses it by as much.
                const auto foldIn = [&](SideGrid grid, const BSplineSurface& plate, double positionError) {
                    readLinedUpCornersAsLimits(grid, plate, positionError);
                    return foldOf(grid, area);
                };
                // A Coons patch all but flat sets no scale: bends within a few times its frame's size are a
                // plate's own, not a crease.
                const double span = std::max((coons->evaluate(0, 0) - coons->evaluate(1, 1)).norm(),
                                             (coons->evaluate(1, 0) - coons->evaluate(0, 1)).norm());
                const double coonsBend = std::max(sharpestBend(*coons), 1.0 / span);
                const auto creased = [&](const BSplineSurface& plate) {
                    return sharpestBend(plate) > kCreaseOverCoons * coonsBend;
                };
                const std::optional<CoonsHull> hull =
                    fair ? std::optional<CoonsHull>(std::in_place, *coons, coonsGrid) : std::nullopt;
                const double hullReach =
                    fair ? positionTolerance + kHullReachOfSize * coonsGrid.extent +
                               hull->past(sideGrid(*interpolant, arranged))
                         : 0.0;
                const auto strays = [&](const SideGrid& plate) { return hull->past(plate) > hullReach; };
                SideGrid plateGrid = sideGrid(*surface, arranged);
                auto fold = foldIn(plateGrid, *surface, q.positionError);
                bool crease = fair && creased(*surface);
                bool stray = fair && strays(plateGrid);
                // Faired freely beside a side that bends in towards a corner of a few degrees, the plate
                // can fold where one that keeps the Coons patch's rows next to its frame, or the Coons
                // patch's interpolant itself, does not: each still meets every continuity asked, and
                // its boundary is the same. So too where the fairing's minimum creases the plate, or
                // stands past the hull of the Coons patch.
                for (int rows = fixedRows + 1; fair && (fold || crease || stray) && rows <= 3; ++rows) {
                    auto held = plateOver(*coons, uSpace, vSpace, rows, rows <= 2 ? maxIterations : 0);
                    SideGrid heldGrid = sideGrid(*held, arranged);
                    if (const auto heldFold = foldIn(heldGrid, *held, q.positionError);
                        !heldFold && !creased(*held) && !strays(heldGrid)) {
                        fold.reset();
                        crease = false;
                        stray = false;
                        surface = std::move(held);
                        plateGrid = std::move(heldGrid);
                        q = measured(*surface, *coons, arranged, order_, uSpace, vSpace, positionTolerance);
                    }
                }
                q.bendingEnergy = bendingEnergy(*surface);
                if (fold) {
                    std::ostringstream text;
                    text.precision(3);
                    text << "The plate folds over itself at (u, v) = (" << fold->first << ", " << fold->second << "): ";
                    double spread = 1.0;
                    for (const auto& side : arranged)
                        spread = std::max(spread, speedSpread(*side));
                    if (const auto corner = cornerTurningBack(*coons, area))
                        text << "its frame turns back at its corner (u, v) = (" << corner->first << ", " << corner->second
                             << ")";
                    else if (spread > kUnevenSpeedSpread) {
                        text << "its sides run at speeds up to " << spread
                             << " apart, and a patch blended from sides run so unevenly folds";
                        foldsForSpeeds = true;
                    }
                    else
                        text << "its frame turns back at a corner or bends in too far for one patch across it";
                    error = text.str();
                    return nullptr;
                }
                if (crease) {
                    std::ostringstream text;
                    text.precision(3);
                    text << "The faired plate creases: it bends " << sharpestBend(*surface) / coonsBend
                         << " times as sharply as the Coons patch it was faired from (at most " << kCreaseOverCoons << ")";
                    error = text.str();
                    return nullptr;
                }
                if (stray) {
                    std::ostringstream text;
                    text.precision(3);
                    text << "The faired plate stands " << hull->past(plateGrid)
                         << " past the hull of the Coons patch it was faired from (at most " << hullReach << ")";
                    error = text.str();
                    return nullptr;
                }
                patch->quality = q;
                patch->surface = std::move(surface);
                if (q.positionError > positionTolerance) {
                    // Figures far below one, as a tolerance under the coordinates' rounding asks for,
                    // would print as zeros in fixed notation.
                    std::ostringstream text;
                    text.precision(3);
                    text << "The plate misses its boundary by " << q.positionError << ", more than the position tolerance "
                         << positionTolerance;
                    error = text.str();
                    return nullptr;
                }
                if (offCoons > positionTolerance) {
                    std::ostringstream text;
                    text.precision(3);
                    text << "The plate stands " << offCoons
                         << " off the Coons patch of its sides inside, more than the position tolerance "
                         << positionTolerance;
                    error = text.str();
                    return nullptr;
                }
                return patch;
            }
        }
    };
    // The Coons blend of a side run so unevenly folds where that of the same side run by length
    // (a rational line of weights far apart, whose parameter is a Moebius map of an even one) may
    // not. The sides as drawn are blended first, unless their Coons patch itself folds; where the
    // plate read by length folds too, or misses, the refusal of the sides as drawn stands.
    const bool uneven = std::any_of(arrangement.curves.begin(), arrangement.curves.end(),
                                    [](const auto& side) { return speedSpread(*side) > kUnevenSpeedSpread; });
    bool foldsForSpeeds = false;
    if (uneven && coonsFolds(arrangement.curves, positionTolerance))
        if (auto patch = attempt(true, foldsForSpeeds))
            return patch;
    if (auto patch = attempt(false, foldsForSpeeds); patch || !foldsForSpeeds || !uneven)
        return patch;
    const std::string asDrawn = error;
    if (auto patch = attempt(true, foldsForSpeeds))
        return patch;
    error = asDrawn;
    return nullptr;
}

double edgeFitCrossNoise(const BSplineSurface& plate, double positionError, double u, double v,
                         const SurfaceEvaluation& e)
{
    const auto off = [&](int degree, const std::vector<double>& knots, bool atEnd) {
        return 2.0 * degree * degree * positionError / endSpan(knots, atEnd);
    };
    // Tangents lined up but for the fit's miss part by far less than a thousandth (2e-6 of the
    // arcs' great circle at a miss of 1e-7); du × dv beyond that is the surface's own, whatever
    // a coarse net's bound allows.
    constexpr double kLinedUp = 1e-3;
    const double bound = off(plate.getUDegree(), plate.getUKnotVector(), u > 0.5) * e.dv.magnitude() +
                         e.du.magnitude() * off(plate.getVDegree(), plate.getVKnotVector(), v > 0.5);
    return std::min(bound, kLinedUp * e.du.magnitude() * e.dv.magnitude());
}

double PlateCoonsPatch::getMaxCurvatureDiscontinuity() const { return quality.curvatureError; }

bool PlateCoonsPatch::validateG2Continuity(double tolerance) const
{
    const auto failing = std::count_if(quality.boundaryCurvatureError.begin(), quality.boundaryCurvatureError.end(),
                                       [&](double e) { return e > tolerance; });
    return failing < 2;
}

namespace plate {

namespace {

constexpr std::array<int, 4> kNetCounts = {8, 16, 32, 64};
constexpr int kFrameSamples = 64; // per curve, for the plate's plane and rectangle
// The slope between two constraints beyond which a plate meets both only as a cliff: a wall
// within 3 degrees of standing upright. Two that lie within a span of the finest net of one place
// but at a height no steeper from each other than that (a point beside an edge, on the slope the
// plate leaves the edge by) are a height field's to meet, and the net is judged on them.
constexpr double kCliffSlope = 20.0;

// One linear condition on the heights of the net: Σ coefficient × height = target.
struct PlateRow {
    std::vector<std::pair<int, double>> entries;
    double target = 0.0;
};

// The non-zero basis products (derivatives of orders du, dv) of a bicubic net at (u, v).
std::vector<std::pair<int, double>> basisProducts(const SplineSpace& space, double u, double v, int du, int dv)
{
    const int n = space.size();
    const int su = spline::findSpan(3, std::clamp(u, 0.0, 1.0), space.knots);
    const int sv = spline::findSpan(3, std::clamp(v, 0.0, 1.0), space.knots);
    std::array<double, 12> bu{}, bv{};
    spline::basisFunctionDerivatives(su, std::clamp(u, 0.0, 1.0), 3, 2, space.knots, bu.data());
    spline::basisFunctionDerivatives(sv, std::clamp(v, 0.0, 1.0), 3, 2, space.knots, bv.data());
    std::vector<std::pair<int, double>> entries;
    for (int a = 0; a <= 3; ++a)
        for (int b = 0; b <= 3; ++b)
            entries.emplace_back((su - 3 + a) * n + (sv - 3 + b), bu[du * 4 + a] * bv[dv * 4 + b]);
    return entries;
}

std::vector<foundation::Point3D> curveSamples(const Curve& curve, int count)
{
    const ParameterInterval interval = curve.getParameterInterval();
    std::vector<foundation::Point3D> points;
    for (int k = 0; k < count; ++k)
        points.push_back(curve.evaluate(interval.start + interval.length() * k / (count - 1)));
    return points;
}

// A constraint as the plate's plane sees it: a curve as the polyline of its frame samples, with
// each vertex's parameter and how far the curve's middle strays from each span's, or a point as a
// lone vertex.
struct SampledConstraint {
    const Curve* curve = nullptr;
    std::vector<Vec> vertices;
    std::vector<double> parameters;
    std::vector<double> spanStray;
    double tolerance = 0.0;
};

SampledConstraint sampledCurve(const CurveConstraint& c)
{
    const ParameterInterval interval = c.curve->getParameterInterval();
    const int fine = 2 * kFrameSamples - 1;
    SampledConstraint s{c.curve.get(), {}, {}, {}, c.tolerance};
    std::vector<Vec> points;
    for (int k = 0; k < fine; ++k)
        points.push_back(c.curve->evaluate(interval.start + interval.length() * k / (fine - 1)).asVector());
    for (int k = 0; k < fine; k += 2) {
        s.vertices.push_back(points[k]);
        s.parameters.push_back(interval.start + interval.length() * k / (fine - 1));
    }
    for (int k = 1; k < fine; k += 2)
        s.spanStray.push_back((points[k] - 0.5 * (points[k - 1] + points[k + 1])).norm());
    return s;
}

// Of the closed chains the curve constraints make joined end to end (each end within the two
// curves' tolerances of the next curve's), walked from every curve taking the first that
// continues it, the one enclosing most: its vertices, those where one curve meets the next, and
// the normal of its area vector (half the sum of the cross products of consecutive chain vertices
// about their centroid). Over the plane it faces, a frame that a height field spans projects one
// to one however steeply it rises, where the plane of least spread of a saddle's frame that rises
// more than it is wide stands upright and lays its long sides one above the other. None where the
// curves close no loop, or where the largest encloses almost nothing for its length, as a loop
// doubling back on itself does.
struct FrameLoop {
    std::vector<Vec> vertices;
    std::vector<std::size_t> joins;
    Vec facing;
};

std::optional<FrameLoop> largestLoop(const std::vector<const SampledConstraint*>& constraints)
{
    std::vector<const SampledConstraint*> curves;
    for (const SampledConstraint* c : constraints)
        if (c->curve)
            curves.push_back(c);
    const auto joins = [](const Vec& p, const Vec& q, const SampledConstraint& a, const SampledConstraint& b) {
        return (p - q).norm() <= a.tolerance + b.tolerance;
    };
    std::optional<FrameLoop> largest;
    double largestArea = 0.0;
    for (std::size_t first = 0; first < curves.size(); ++first) {
        std::vector<bool> used(curves.size(), false);
        used[first] = true;
        std::vector<Vec> chain = curves[first]->vertices;
        std::vector<std::size_t> meetings = {0};
        const SampledConstraint* last = curves[first];
        while (!joins(chain.back(), chain.front(), *last, *curves[first])) {
            std::size_t next = 0;
            bool forward = false;
            for (; next < curves.size(); ++next) {
                if (used[next])
                    continue;
                forward = joins(curves[next]->vertices.front(), chain.back(), *last, *curves[next]);
                if (forward || joins(curves[next]->vertices.back(), chain.back(), *last, *curves[next]))
                    break;
            }
            if (next == curves.size())
                break;
            used[next] = true;
            last = curves[next];
            meetings.push_back(chain.size() - 1);
            const std::vector<Vec>& v = last->vertices;
            if (forward)
                chain.insert(chain.end(), v.begin() + 1, v.end());
            else
                chain.insert(chain.end(), v.rbegin() + 1, v.rend());
        }
        if (!joins(chain.back(), chain.front(), *last, *curves[first]) || chain.size() < 4)
            continue;
        chain.pop_back(); // the first vertex again
        const Vec centre = centroid(chain);
        Vec area = Vec::Zero();
        double length = 0.0;
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const Vec& p = chain[i];
            const Vec& q = chain[(i + 1) % chain.size()];
            area += 0.5 * (p - centre).cross(q - centre);
            length += (q - p).norm();
        }
        if (area.norm() > 1e-9 * length * length && area.norm() > largestArea) {
            largestArea = area.norm();
            largest = FrameLoop{chain, meetings, area.normalized()};
        }
    }
    return largest;
}

// The normal of the plane a plate through these constraints is a height field over first: the one
// their frame loop faces or, where they close none (points alone, open curves), their plane of
// least spread. `vertices` are all the constraints' vertices.
Vec baseNormal(const std::vector<const SampledConstraint*>& constraints, const std::vector<Vec>& vertices)
{
    if (const auto loop = largestLoop(constraints))
        return loop->facing;
    return spreadAxes(vertices, centroid(vertices)).col(0);
}

// The normal of the plane over which the frame loop's sharpest corner, where one curve meets the
// next, opens widest while the loop still turns once round, the nearest the facing one of those
// nearly as wide; none where no plane opens it wider than the facing one. The facing plane holds
// the most of the loop's area, so over a frame on a steep sheet it leans towards the side that
// climbs: the frame's sides, straight in the sheet's own plane, project bent by their climb, and
// the frame as a crescent whose horns hold sides of unlike slopes a hair apart, which the plate
// meets only on a net finer than its finest (a rectangle on z = 0.49 x² − 2.28 xy + 0.83 y², slopes
// up to 10, whose facing plane leans 81° off the sheet's, has horns of 6° and 16°, missed by
// 8.2e-5 for a tolerance of 2.7e-5). Over the plane of widest corners, the sheet's own for a
// rectangle on it, the frame projects much as it lies there.
std::optional<Vec> widestCornersNormal(const std::vector<const SampledConstraint*>& constraints)
{
    const auto loop = largestLoop(constraints);
    if (!loop || loop->joins.size() < 2)
        return std::nullopt;
    const std::vector<Vec>& v = loop->vertices;
    const std::size_t n = v.size();
    std::vector<std::pair<Vec, Vec>> corners;
    for (const std::size_t j : loop->joins)
        corners.emplace_back(v[(j + n - 1) % n] - v[j], v[(j + 1) % n] - v[j]);
    // The loop runs counter-clockwise about its facing normal: a corner's angle inside it, over
    // the plane of a normal near that one, is the turn from the way ahead to the way back, below
    // a half turn where the corner is convex.
    const auto inside = [](const Vec& back, const Vec& ahead, const Vec& normal) {
        const double turn = std::atan2(ahead.cross(back).dot(normal), ahead.dot(back));
        return turn < 0.0 ? turn + 2.0 * std::numbers::pi : turn;
    };
    // The smallest convex corner's angle over the plane; none once a side stands upright over it
    // or the loop no longer turns once round over it, as where it folds over itself.
    const auto sharpest = [&](const Vec& normal) -> std::optional<double> {
        const auto flat = [&](const Vec& d) { return Vec(d - d.dot(normal) * normal); };
        double turning = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const Vec back = flat(v[(i + n - 1) % n] - v[i]), ahead = flat(v[(i + 1) % n] - v[i]);
            turning += std::numbers::pi - inside(back, ahead, normal);
        }
        if (std::abs(turning - 2.0 * std::numbers::pi) > 1.0)
            return std::nullopt;
        double least = std::numbers::pi;
        for (const auto& [back, ahead] : corners) {
            const Vec b = flat(back), a = flat(ahead);
            if (!(b.norm() > 1e-6 * back.norm()) || !(a.norm() > 1e-6 * ahead.norm()))
                return std::nullopt;
            least = std::min(least, inside(b, a, normal));
        }
        return least;
    };
    // Corners open widest over planes far from the facing one at times, with other local best
    // planes between, and nearly as wide over several: the search starts from the one nearest
    // the facing plane among a spread of normals over the hemisphere whose corners open within
    // a few degrees of the widest found.
    const Vec pole = loop->facing, east = pole.unitOrthogonal(), north = pole.cross(east);
    const double start = sharpest(pole).value_or(0.0);
    constexpr int kSpread = 2048;
    constexpr double kNearlyAsWide = 0.05;
    std::vector<std::pair<Vec, double>> spread;
    double best = start;
    for (int k = 0; k < kSpread; ++k) {
        // Heights falling from the pole, so the first of those nearly as wide lies nearest it.
        const double height = 1.0 - (k + 0.5) / kSpread, around = k * std::numbers::pi * (3.0 - std::sqrt(5.0));
        const double across = std::sqrt(1.0 - height * height);
        const Vec seed = height * pole + across * (std::cos(around) * east + std::sin(around) * north);
        if (const auto there = sharpest(seed)) {
            spread.emplace_back(seed, *there);
            best = std::max(best, *there);
        }
    }
    Vec normal = pole;
    double widest = start;
    for (const auto& [seed, there] : spread)
        if (there > widest && there >= best - kNearlyAsWide) {
            normal = seed;
            widest = there;
            break;
        }
    for (double step = 0.25 / std::sqrt(static_cast<double>(kSpread)); step > 1e-15; step *= 0.5)
        for (bool moved = true; moved;) {
            moved = false;
            const Vec a = normal.unitOrthogonal(), b = normal.cross(a);
            for (int k = 0; k < 8 && !moved; ++k) {
                const double angle = k * std::numbers::pi / 4.0;
                const Vec turned = (normal + step * (std::cos(angle) * a + std::sin(angle) * b)).normalized();
                if (const auto there = sharpest(turned); there && *there > widest) {
                    widest = *there;
                    normal = turned;
                    moved = true;
                }
            }
        }
    if (!(widest > start))
        return std::nullopt;
    return normal;
}

// The direction in the plane of normal n of the longer side of the smallest rectangle holding the
// points: one side lies along an edge of their hull there. The plate spans that rectangle, and
// beyond its frame it is held by nothing; the direction of widest spread, which a square's or a
// disc's spread leaves to rounding, turns the rectangle off a square frame's sides and spans free
// corners that let a saddle through it bend away from the saddle.
Vec rectangleAxis(const std::vector<Vec>& points, const Vec& n)
{
    const Vec a = n.unitOrthogonal(), b = n.cross(a);
    std::vector<Eigen::Vector2d> flat;
    for (const Vec& p : points)
        flat.emplace_back(p.dot(a), p.dot(b));
    std::sort(flat.begin(), flat.end(),
              [](const auto& p, const auto& q) { return p.x() < q.x() || (p.x() == q.x() && p.y() < q.y()); });
    // The hull by the monotone chain: lower then upper, each turning left.
    const auto turn = [](const Eigen::Vector2d& o, const Eigen::Vector2d& p, const Eigen::Vector2d& q) {
        return (p.x() - o.x()) * (q.y() - o.y()) - (p.y() - o.y()) * (q.x() - o.x());
    };
    std::vector<Eigen::Vector2d> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t floor = hull.size();
        for (std::size_t k = 0; k < flat.size(); ++k) {
            const Eigen::Vector2d& p = pass == 0 ? flat[k] : flat[flat.size() - 1 - k];
            while (hull.size() >= floor + 2 && turn(hull[hull.size() - 2], hull.back(), p) <= 0.0)
                hull.pop_back();
            hull.push_back(p);
        }
        hull.pop_back();
    }
    Eigen::Vector2d best = Eigen::Vector2d::UnitX();
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < hull.size(); ++k) {
        const Eigen::Vector2d edge = hull[(k + 1) % hull.size()] - hull[k];
        if (!(edge.norm() > 0.0))
            continue;
        const Eigen::Vector2d along = edge.normalized(), across(-along.y(), along.x());
        double lowA = std::numeric_limits<double>::infinity(), highA = -lowA, lowC = lowA, highC = -lowA;
        for (const Eigen::Vector2d& p : hull) {
            lowA = std::min(lowA, p.dot(along));
            highA = std::max(highA, p.dot(along));
            lowC = std::min(lowC, p.dot(across));
            highC = std::max(highC, p.dot(across));
        }
        if ((highA - lowA) * (highC - lowC) < least) {
            least = (highA - lowA) * (highC - lowC);
            best = highA - lowA >= highC - lowC ? along : across;
        }
    }
    return (best.x() * a + best.y() * b).normalized();
}

// A place of a constraint: its model point and, on a curve, the parameter and the first derivative.
struct Place {
    Vec point;
    Vec tangent = Vec::Zero();
    double parameter = 0.0;
};

Place placeOn(const SampledConstraint& c, double parameter)
{
    if (!c.curve)
        return {c.vertices.front()};
    const ParameterInterval interval = c.curve->getParameterInterval();
    const double t = std::clamp(parameter, interval.start, interval.end);
    const CurveEvaluation e = c.curve->evaluateDerivatives(t, 1);
    return {e.point.asVector(), e.derivatives[0].asVector(), t};
}

// Two places of constraints that lie over one place of a plane, as the finest net sees it, at
// heights further apart than their tolerances.
struct Overlap {
    Vec first, second;
    // The slope the other constraints hold about the two, where the pair is judged a cliff against
    // it rather than standing upright.
    std::optional<double> heldSlope;

    // How far apart the two lie in the plane of normal n.
    double partedIn(const Vec& n) const
    {
        const Vec apart = first - second;
        return (apart - apart.dot(n) * n).norm();
    }
};

// The plane the constraints other than `k` and `j` hold about the place `at`, over the plane of
// normal m: their samples within `radius` of it there, fitted by least squares, as the slope of
// that plane and how far the samples spread off it. None where they do not hold the place on every
// side by at least `margin`: samples along a line beside it (an edge beside a point near it) leave
// the slope across them free. The spread is how far each sample stands off the plane the others
// fit without it, so that it measures how well the plane foretells a height it was not fitted to,
// as the pair's are not: three samples of a bending sheet fit their plane exactly, and their own
// residuals (nil) would read the sheet's bending between them as the pair's cliff. None where a
// sample is needed to fix the plane at all, which then foretells nothing.
struct HeldSlope {
    Eigen::Vector2d gradient;
    double spread;
};

std::optional<HeldSlope> slopeHeldAbout(const std::vector<SampledConstraint>& constraints, std::size_t k, std::size_t j,
                                        const Vec& at, const Vec& m, double radius, double margin)
{
    const Vec a = m.unitOrthogonal(), b = m.cross(a);
    std::vector<Eigen::Vector3d> near; // in the plane, then the height
    for (std::size_t c = 0; c < constraints.size(); ++c)
        if (c != k && c != j)
            for (const Vec& p : constraints[c].vertices) {
                const Vec d = p - at;
                const Eigen::Vector3d flat(d.dot(a), d.dot(b), d.dot(m));
                if (flat.head<2>().norm() <= radius)
                    near.push_back(flat);
            }
    constexpr int kDirections = 8;
    for (int d = 0; d < kDirections; ++d) {
        const double turn = 2.0 * std::numbers::pi * d / kDirections;
        const Eigen::Vector2d towards(std::cos(turn), std::sin(turn));
        if (std::none_of(near.begin(), near.end(), [&](const Eigen::Vector3d& p) { return p.head<2>().dot(towards) >= margin; }))
            return std::nullopt;
    }
    Eigen::MatrixXd design(static_cast<Eigen::Index>(near.size()), 3);
    Eigen::VectorXd heights(static_cast<Eigen::Index>(near.size()));
    for (std::size_t i = 0; i < near.size(); ++i) {
        design.row(static_cast<Eigen::Index>(i)) << 1.0, near[i].x(), near[i].y();
        heights[static_cast<Eigen::Index>(i)] = near[i].z();
    }
    const Eigen::Vector3d plane = design.colPivHouseholderQr().solve(heights);
    const Eigen::LDLT<Eigen::Matrix3d> normal((design.transpose() * design).eval());
    const Eigen::VectorXd residuals = design * plane - heights;
    double spread = 0.0;
    for (Eigen::Index i = 0; i < design.rows(); ++i) {
        const Eigen::Vector3d row = design.row(i).transpose();
        // The sample's own pull on the plane fitted through it: one where it alone fixes the plane.
        const double pull = row.dot(normal.solve(row));
        if (!(pull < 1.0 - 1e-9))
            return std::nullopt;
        spread = std::max(spread, std::abs(residuals[i]) / (1.0 - pull));
    }
    return HeldSlope{plane.tail<2>(), spread};
}

// The slope the constraints other than `k` and `j` hold about a pair of their places, where the
// plate climbing between the two would stand off the plane they hold by far more than they spread
// off it: over a span of its finest net (`reach`) it climbs the pair's slope in excess of theirs,
// and that height against ten times their spread and the pair's tolerance is a cliff. A pair on
// a sheet climbs the sheet's slope, which the plane of samples within four spans of it holds to
// within a twentieth of what they spread off it. None where the pair is no steeper so.
std::optional<double> slopeClimbedPast(const std::vector<SampledConstraint>& constraints, std::size_t k, std::size_t j,
                                       const Overlap& pair, const Vec& m, double reach, double tolerance)
{
    const auto held = slopeHeldAbout(constraints, k, j, 0.5 * (pair.first + pair.second), m, 4.0 * reach, reach);
    if (!held)
        return std::nullopt;
    const Vec a = m.unitOrthogonal(), b = m.cross(a);
    const Vec apart = pair.first - pair.second;
    const double excess = std::abs(apart.dot(m) - held->gradient.dot(Eigen::Vector2d(apart.dot(a), apart.dot(b)))) - tolerance;
    if (!(excess * reach > 10.0 * (held->spread + tolerance) * pair.partedIn(m)))
        return std::nullopt;
    return held->gradient.norm();
}

// Of the overlaps of constraint `k` with another over the plane of normal n that climb as a cliff
// between the places the plane of normal `m` parts (standing upright, or far steeper than the
// constraints about them hold), the one that plane parts least; none when it lies over no place
// another constraint holds so. Places parted across by less than `reach`, the span of the finest
// net, are one place to every net the plate builds: a rise between them past their tolerances is
// a step no net takes but by swinging over whole spans beside it, however few tolerances apart
// they lie (a point 1e-3 above a frame 3 tolerances inside its side stands the unit square's
// plate 26 off its frame). Polyline spans near enough in the plane are candidates, and their
// nearest places are then found on the curves themselves (Gauss–Newton in the curves'
// parameters), so that a polyline's cut corner is not read as a height.
std::optional<Overlap> overlapOver(const std::vector<SampledConstraint>& constraints, std::size_t k, const Vec& n,
                                   const Vec& m, double reach)
{
    const Vec a = n.unitOrthogonal(), b = n.cross(a);
    const auto flat = [&](const Vec& p) { return Eigen::Vector2d(p.dot(a), p.dot(b)); };
    const auto spans = [](const SampledConstraint& c) { return std::max<std::size_t>(c.vertices.size(), 2) - 1; };
    const auto vertex = [](const SampledConstraint& c, std::size_t i) { return std::min(i, c.vertices.size() - 1); };
    const auto parameterAt = [&](const SampledConstraint& c, std::size_t i, double s) {
        return c.curve ? c.parameters[i] + s * (c.parameters[vertex(c, i + 1)] - c.parameters[i]) : 0.0;
    };
    const auto flatVertices = [&](const SampledConstraint& c) {
        std::vector<Vec> f;
        for (const Vec& p : c.vertices)
            f.push_back(Vec(p.dot(a), p.dot(b), 0.0));
        return f;
    };
    std::optional<Overlap> least;
    const SampledConstraint& mine = constraints[k];
    const std::vector<Vec> mineFlat = flatVertices(mine);
    for (std::size_t j = 0; j < constraints.size(); ++j) {
        if (j == k)
            continue;
        const SampledConstraint& other = constraints[j];
        const std::vector<Vec> otherFlat = flatVertices(other);
        const double tolerance = mine.tolerance + other.tolerance;
        const double across = std::max(tolerance, reach);
        for (std::size_t i = 0; i < spans(mine); ++i)
            for (std::size_t l = 0; l < spans(other); ++l) {
                const CurveUtils::SegmentContact near = CurveUtils::closestOnSegments(
                    mineFlat[i], mineFlat[vertex(mine, i + 1)], otherFlat[l], otherFlat[vertex(other, l + 1)]);
                const double stray = (mine.curve ? mine.spanStray[i] : 0.0) + (other.curve ? other.spanStray[l] : 0.0);
                if (near.distance > across + 2.0 * stray)
                    continue;
                Place p = placeOn(mine, parameterAt(mine, i, near.s));
                Place q = placeOn(other, parameterAt(other, l, near.u));
                for (int step = 0; step < 30; ++step) {
                    Eigen::Matrix2d jacobian;
                    jacobian << flat(p.tangent), -flat(q.tangent);
                    const Eigen::Vector2d delta = jacobian.completeOrthogonalDecomposition().solve(flat(q.point) - flat(p.point));
                    if (!delta.allFinite() || delta.norm() <= 1e-15 * (1.0 + std::abs(p.parameter) + std::abs(q.parameter)))
                        break;
                    p = placeOn(mine, p.parameter + delta.x());
                    q = placeOn(other, q.parameter + delta.y());
                }
                const double gap = (flat(p.point) - flat(q.point)).norm();
                const double rise = std::abs((p.point - q.point).dot(n));
                Overlap found{p.point, q.point, std::nullopt};
                if (gap > across || rise <= tolerance || (least && found.partedIn(m) >= least->partedIn(m)))
                    continue;
                if (rise <= kCliffSlope * found.partedIn(m))
                    found.heldSlope = slopeClimbedPast(constraints, k, j, found, m, reach, tolerance);
                if (rise > kCliffSlope * found.partedIn(m) || found.heldSlope)
                    least = found;
            }
    }
    return least;
}

// A constraint over a place the others hold, at another height, tilts the plane by its own pull
// only: over the plane the others fix (the one they would build over) the two lie one above the
// other, and when the plate's plane (of normal n) parts them by less than a span of its finest
// net, the plate can meet both only as a cliff whose slope spreads over the whole rectangle. Two
// that lie one above the other over the plate's own plane, as the sides of a frame curled past
// a half turn do over the plane it faces, no plate meets at all. The reason, naming their height
// gap, for the first constraint found so; none when there is none. Others spread across their
// line by no more than `lineWidth` lie on it.
std::optional<std::string> contradiction(const std::vector<SampledConstraint>& sampled, const Vec& n,
                                         double finestSpan, double lineWidth)
{
    for (std::size_t k = 0; k < sampled.size(); ++k) {
        std::vector<const SampledConstraint*> rest;
        std::vector<Vec> others;
        for (std::size_t j = 0; j < sampled.size(); ++j)
            if (j != k) {
                rest.push_back(&sampled[j]);
                others.insert(others.end(), sampled[j].vertices.begin(), sampled[j].vertices.end());
            }
        std::vector<std::pair<Vec, const char*>> planes;
        if (others.size() >= 3) {
            const Vec othersWidth = spreadAxes(others, centroid(others)).col(1);
            const auto [narrowest, widest] = std::minmax_element(others.begin(), others.end(), [&](const Vec& p, const Vec& q) {
                return p.dot(othersWidth) < q.dot(othersWidth);
            });
            // Others on a line fix no plane.
            if ((*widest - *narrowest).dot(othersWidth) > lineWidth)
                planes.emplace_back(baseNormal(rest, others), "the plane the others fix");
        }
        planes.emplace_back(n, "the plate's plane");
        for (const auto& [over, name] : planes) {
            const auto overlap = overlapOver(sampled, k, over, n, finestSpan);
            if (!overlap || overlap->partedIn(n) >= finestSpan)
                continue;
            std::ostringstream text;
            text.precision(3);
            text << "The constraints contradict: two of them lie " << std::abs((overlap->first - overlap->second).dot(over))
                 << " apart in height over one place of " << name << ", and the plate's plane parts them by only "
                 << overlap->partedIn(n) << ", less than the span " << finestSpan
                 << " of its finest net";
            if (overlap->heldSlope)
                text << ", where the constraints about them hold a slope of " << *overlap->heldSlope;
            text << ": no plate meets both but as a cliff";
            return text.str();
        }
    }
    return std::nullopt;
}

// How far a point lies from the plate: from the nearest of the plate's points that Gauss–Newton
// steps reach from (u, v), the point's foot in the plate's plane. A tolerance is a distance from
// the point, which on a slope is shorter than the height over its foot; the figure is a distance
// to a point of the plate, so never below the true one.
double distanceFrom(const BSplineSurface& plate, const Vec& p, double u, double v)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (int step = 0; step < 4; ++step) {
        const SurfaceEvaluation e = plate.evaluateDerivatives(std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0), 1);
        const Vec off = p - e.point.asVector();
        nearest = std::min(nearest, off.norm());
        Eigen::Matrix<double, 3, 2> frame;
        frame << e.du.asVector(), e.dv.asVector();
        const Eigen::Vector2d delta = frame.colPivHouseholderQr().solve(off);
        if (!delta.allFinite())
            break;
        u = std::clamp(u, 0.0, 1.0) + delta.x();
        v = std::clamp(v, 0.0, 1.0) + delta.y();
    }
    return nearest;
}

// Point constraints closer across the plate's plane than a span of its finest net are met by every
// net only through what it climbs between them: met exactly, a pair rising past the sheet's slope
// over a hair stands the plate about that excess times the span over their parting off the sheet
// (a point 1.5 tolerances over another, 1e-6 aside, stood the plate 0.044 off the sheet it keeps
// to within 8.6e-5 without it; 1.1e-3 of a span aside, 8.7e-4; a hundredth of a span aside,
// 1.5e-4). So each such pair is met within its tolerances as the sheet the samples about it holds
// climbs between them, as nearly as their tolerances allow, a rule that fades with the parting.

// The sheet the samples about a place hold, in the flat coordinates: a quadric fitted to those
// within `radius`, as a bowl or a bending sheet leans differently on each side of a place, or a
// plane where they fix no quadric, each fitted only to twice the samples it needs, so that one
// sample does not set it. Its slope doubt is the standard error of its slope at `at`, the
// residuals' spread through the fit's leverage there: mostly the sheet's bending past a quadric
// over the radius, by which the held slope may be read off.
struct HeldSheet {
    Eigen::Vector2d at;
    double radius = 0.0;
    Eigen::VectorXd coefficients; // of 1, x, y (and x², xy, y²) in units of the radius about `at`
    double slopeDoubt = 0.0;

    double height(const Eigen::Vector2d& p) const
    {
        const Eigen::Vector2d d = (p - at) / radius;
        double h = coefficients[0] + coefficients[1] * d.x() + coefficients[2] * d.y();
        if (coefficients.size() == 6)
            h += coefficients[3] * d.x() * d.x() + coefficients[4] * d.x() * d.y() + coefficients[5] * d.y() * d.y();
        return h;
    }

    Eigen::Vector2d gradient(const Eigen::Vector2d& p) const
    {
        const Eigen::Vector2d d = (p - at) / radius;
        Eigen::Vector2d g(coefficients[1], coefficients[2]);
        if (coefficients.size() == 6)
            g += Eigen::Vector2d(2.0 * coefficients[3] * d.x() + coefficients[4] * d.y(),
                                 coefficients[4] * d.x() + 2.0 * coefficients[5] * d.y());
        return g / radius;
    }
};

// A constraint's sample in the flat coordinates, and the index of its constraint among the points
// (past the points' own for a curve).
struct FlatSample {
    Eigen::Vector3d point;
    std::size_t owner;
};

// The sheet held about `at` by the samples within `radius` of it (`samples` sorted by x), but for
// those of the points in `members` (sorted) and of points within `near` of it, whose heights are the
// ones in question: a quadric, or one over twice the radius where too few samples lie within it
// (a plane fitted over a bowl leans as the bowl does at the samples' centroid, not at `at`), or
// else a plane, over four times the radius where too few lie within it (else a pair in a sparse
// cloud holds no sheet and is met however steeply it climbs). None where the others fix no plane.
std::optional<HeldSheet> sheetHeldAbout(const std::vector<FlatSample>& samples, std::size_t pointCount,
                                        const std::vector<std::size_t>& members, const Eigen::Vector2d& at,
                                        double radius, double near)
{
    for (const auto& [terms, reach] : {std::pair{6, radius}, std::pair{6, 2.0 * radius}, std::pair{3, radius}, std::pair{3, 4.0 * radius}}) {
        std::vector<Eigen::Vector3d> around; // relative to `at`, in units of the reach
        const auto first = std::lower_bound(samples.begin(), samples.end(), at.x() - reach,
                                            [](const FlatSample& s, double x) { return s.point.x() < x; });
        for (auto s = first; s != samples.end() && s->point.x() <= at.x() + reach; ++s) {
            const double from = (s->point.head<2>() - at).norm();
            const bool inQuestion = s->owner < pointCount &&
                                    (from < near || std::binary_search(members.begin(), members.end(), s->owner));
            if (from <= reach && !inQuestion)
                around.emplace_back((s->point.x() - at.x()) / reach, (s->point.y() - at.y()) / reach, s->point.z());
        }
        if (around.size() < 2 * static_cast<std::size_t>(terms))
            continue;
        Eigen::MatrixXd design(static_cast<Eigen::Index>(around.size()), terms);
        Eigen::VectorXd heights(static_cast<Eigen::Index>(around.size()));
        for (std::size_t i = 0; i < around.size(); ++i) {
            const double x = around[i].x(), y = around[i].y();
            if (terms == 6)
                design.row(static_cast<Eigen::Index>(i)) << 1.0, x, y, x * x, x * y, y * y;
            else
                design.row(static_cast<Eigen::Index>(i)) << 1.0, x, y;
            heights[static_cast<Eigen::Index>(i)] = around[i].z();
        }
        const auto qr = design.colPivHouseholderQr();
        if (qr.rank() < terms)
            continue;
        HeldSheet sheet{at, reach, qr.solve(heights), 0.0};
        const Eigen::MatrixXd inverse = (design.transpose() * design).inverse();
        const double residual = std::sqrt((design * sheet.coefficients - heights).squaredNorm() /
                                          static_cast<double>(design.rows() - terms));
        sheet.slopeDoubt = residual * std::sqrt(std::max(inverse(1, 1), inverse(2, 2))) / reach;
        return sheet;
    }
    return std::nullopt;
}

// How far the slope of a held sheet may be read off, in standard errors of its fitted slope (the
// residuals' spread through the fit's own leverage): the sheet's bending past a quadric, not noise,
// leaves most of what the residuals show, and over the gentle and saddle clouds the sheet's rise
// between two of their own points within a span was read up to 25 standard errors off theirs.
constexpr double kSlopeDoubtPerStandardError = 30.0;

// The most point heights the plate frees within their tolerances to bend least between them.
constexpr std::size_t kMostFreedHeights = 64;

// Two point constraints within a span of the finest net, with what the sheet held about them
// climbs from the first to the second, the slope it holds and how far that slope may be read off.
struct ClosePair {
    std::size_t first, second;
    double parted;
    double sheetRise;
    double slope;
    double slopeDoubt;
};

// The heights over the plate's plane (axes e1, e2, normal e3, about `centre`) at which the plate
// meets its point constraints: their own, but for points within a span of the finest net of one
// another (where the samples about them hold a sheet), which it meets within their tolerances at
// heights that climb between each such pair as nearly as the sheet does, the climbs past it
// weighed by the inverse square of the pair's parting. A tolerance is a distance from the point:
// over a sheet of slope s it allows heights within t √(1 + s²) of the point's own. The reason,
// naming a pair, its climb past the sheet's slope and their tolerances, where that climb past
// what the tolerances allow would stand the plate off the sheet by more than ten times their
// tolerances and the sheet's own doubt: a cliff. `freedRoom` holds how far the plate may move each
// such point's height, and each point of a pair that does not climb as the sheet held about it does
// within a tenth of its tolerances (a climb the slope's doubt lets stand), for the plate to bend
// least between them; nil for every other point, met at its own height.
std::optional<std::string> heightsNearOneAnother(const std::vector<PointConstraint>& points,
                                                 const std::vector<SampledConstraint>& sampled, const Vec& centre,
                                                 const Vec& e1, const Vec& e2, const Vec& e3, double span,
                                                 std::vector<double>& heights, std::vector<double>& freedRoom)
{
    const auto flat = [&](const Vec& p) { return Eigen::Vector3d((p - centre).dot(e1), (p - centre).dot(e2), (p - centre).dot(e3)); };
    std::vector<Eigen::Vector3d> own;
    for (const PointConstraint& c : points)
        own.push_back(flat(c.position.asVector()));
    heights.clear();
    for (const Eigen::Vector3d& p : own)
        heights.push_back(p.z());

    std::vector<FlatSample> samples;
    const std::size_t curves = sampled.size() - points.size();
    for (std::size_t c = 0; c < sampled.size(); ++c)
        for (const Vec& p : sampled[c].vertices)
            samples.push_back({flat(p), c < curves ? points.size() + c : c - curves});
    std::sort(samples.begin(), samples.end(), [](const FlatSample& a, const FlatSample& b) { return a.point.x() < b.point.x(); });

    // Pairs within a span, swept along e1, each with the sheet held about its middle.
    std::vector<std::size_t> order(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return own[a].x() < own[b].x(); });
    const auto held = [&](const std::vector<std::size_t>& members, const Eigen::Vector2d& at) {
        auto sheet = sheetHeldAbout(samples, points.size(), members, at, 4.0 * span, span);
        if (sheet)
            sheet->slopeDoubt *= kSlopeDoubtPerStandardError;
        return sheet;
    };
    const auto climbPast = [&](const ClosePair& p) { return own[p.second].z() - own[p.first].z() - p.sheetRise; };
    std::vector<ClosePair> pairs;
    // The least steep sheet, its slope's doubt taken off, held about any pair each point is in
    // that does not climb as that sheet does within a tenth of its tolerances.
    std::vector<double> nearSlope(points.size(), std::numeric_limits<double>::infinity());
    std::vector<double> climbsPast(points.size(), 0.0); // in the pair's smaller tolerances, the most of any
    for (std::size_t a = 0; a < order.size(); ++a)
        for (std::size_t b = a + 1; b < order.size() && own[order[b]].x() - own[order[a]].x() < span; ++b) {
            const std::size_t i = order[a], j = order[b];
            const double parted = (own[j].head<2>() - own[i].head<2>()).norm();
            if (!(parted < span))
                continue;
            const Eigen::Vector2d middle = 0.5 * (own[i].head<2>() + own[j].head<2>());
            if (const auto sheet = held({}, middle)) {
                const ClosePair pair{i, j, parted, sheet->height(own[j].head<2>()) - sheet->height(own[i].head<2>()),
                                     sheet->gradient(middle).norm(), sheet->slopeDoubt};
                const double climb = std::abs(climbPast(pair)) / std::min(points[i].tolerance, points[j].tolerance);
                if (climb > 0.1)
                    for (const std::size_t k : {i, j}) {
                        nearSlope[k] = std::min(nearSlope[k], std::max(0.0, pair.slope - pair.slopeDoubt));
                        climbsPast[k] = std::max(climbsPast[k], climb);
                    }
                // A pair whose rise parts from the sheet's by no steeper a slope than the held slope's
                // doubt may be the sheet itself, and is met as its heights are.
                if (std::abs(climbPast(pair)) > parted * pair.slopeDoubt)
                    pairs.push_back(pair);
            }
        }

    // The points the pairs join, each group met on one sheet held about it, so that the heights
    // within a group climb as one quadric does, which every net meets; a group about which the
    // samples fix no sheet keeps its pairs' own.
    std::vector<std::size_t> root(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        root[i] = i;
    const auto rootOf = [&](std::size_t i) {
        while (root[i] != i) {
            root[i] = root[root[i]];
            i = root[i];
        }
        return i;
    };
    for (const ClosePair& p : pairs)
        root[rootOf(p.second)] = rootOf(p.first);
    std::map<std::size_t, std::vector<std::size_t>> groups;
    for (const ClosePair& p : pairs)
        for (const std::size_t i : {p.first, p.second})
            groups[rootOf(i)].push_back(i);
    std::map<std::size_t, HeldSheet> sheets;
    for (auto& [first, members] : groups) {
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
        Eigen::Vector2d middle = Eigen::Vector2d::Zero();
        for (const std::size_t i : members)
            middle += own[i].head<2>();
        if (const auto sheet = held(members, middle / static_cast<double>(members.size())))
            sheets.emplace(first, *sheet);
    }
    std::vector<double> room(points.size(), 0.0);
    std::vector<double> leastSlope(points.size(), std::numeric_limits<double>::infinity());
    std::vector<std::vector<std::size_t>> pairsOf(points.size());
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        ClosePair& p = pairs[k];
        if (const auto sheet = sheets.find(rootOf(p.first)); sheet != sheets.end()) {
            const HeldSheet& q = sheet->second;
            p.sheetRise = q.height(own[p.second].head<2>()) - q.height(own[p.first].head<2>());
            p.slope = q.gradient(0.5 * (own[p.first].head<2>() + own[p.second].head<2>())).norm();
            p.slopeDoubt = q.slopeDoubt;
        }
        // How far each point's height may move: its tolerance across the least steep sheet of its
        // pairs (a slope read off by its doubt taken at its least), a hundredth kept for the net's
        // own miss.
        for (const std::size_t i : {p.first, p.second}) {
            pairsOf[i].push_back(k);
            leastSlope[i] = std::min(leastSlope[i], std::max(0.0, p.slope - p.slopeDoubt));
        }
    }
    freedRoom.assign(points.size(), 0.0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!pairsOf[i].empty())
            room[i] = 0.99 * points[i].tolerance * std::sqrt(1.0 + leastSlope[i] * leastSlope[i]);
        if (std::isfinite(nearSlope[i]))
            freedRoom[i] = 0.99 * points[i].tolerance * std::sqrt(1.0 + std::pow(std::min(nearSlope[i], leastSlope[i]), 2));
        else
            freedRoom[i] = room[i];
    }
    // Each freed height costs the plate one more solve on every net: past the most, only the
    // points that climb farthest past their sheets are freed, the rest met at their heights.
    std::vector<std::size_t> freed;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (freedRoom[i] > 0.0)
            freed.push_back(i);
    if (freed.size() > kMostFreedHeights) {
        std::nth_element(freed.begin(), freed.begin() + kMostFreedHeights, freed.end(),
                         [&](std::size_t a, std::size_t b) { return climbsPast[a] > climbsPast[b]; });
        for (auto i = freed.begin() + kMostFreedHeights; i != freed.end(); ++i)
            freedRoom[*i] = 0.0;
    }

    // A pair no heights within the room bring to the sheet's climb: refused where that climb would
    // be a cliff.
    for (const ClosePair& p : pairs) {
        const double rise = own[p.second].z() - own[p.first].z();
        const double past = std::abs(rise - p.sheetRise) - room[p.first] - room[p.second] - p.parted * p.slopeDoubt;
        const double tolerances = points[p.first].tolerance + points[p.second].tolerance;
        if (past > std::max(1e-2 * tolerances, 10.0 * tolerances * p.parted / span)) {
            std::ostringstream text;
            text.precision(3);
            text << "The constraints contradict: two of them lie " << std::abs(rise) << " apart in height and " << p.parted
                 << " apart over the plate's plane, where the constraints about them hold a slope of " << p.slope
                 << ": they climb " << std::abs(rise - p.sheetRise) << " past that slope, more than their tolerances "
                 << points[p.first].tolerance << " and " << points[p.second].tolerance
                 << " allow, and no plate meets both but as a cliff";
            return text.str();
        }
    }

    // The heights of least weighed climb past the sheet within each point's room, by projected
    // Gauss–Seidel sweeps; a parting below a hundredth of a span weighs as that hundredth, so that
    // the sweeps settle a cluster as one.
    const auto weight = [&](const ClosePair& p) { return 1.0 / std::pow(std::max(p.parted, 1e-2 * span), 2); };
    double smallestTolerance = std::numeric_limits<double>::infinity();
    for (const PointConstraint& c : points)
        smallestTolerance = std::min(smallestTolerance, c.tolerance);
    constexpr int kSweeps = 500;
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        double moved = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (pairsOf[i].empty())
                continue;
            double sum = 0.0, weights = 0.0;
            for (const std::size_t k : pairsOf[i]) {
                const ClosePair& p = pairs[k];
                const double wanted = i == p.first ? heights[p.second] - p.sheetRise : heights[p.first] + p.sheetRise;
                sum += weight(p) * wanted;
                weights += weight(p);
            }
            const double next = std::clamp(sum / weights, own[i].z() - room[i], own[i].z() + room[i]);
            moved = std::max(moved, std::abs(next - heights[i]));
            heights[i] = next;
        }
        if (moved <= 1e-6 * smallestTolerance)
            break;
    }
    return std::nullopt;
}

// The shift d of a plate's freed heights within [lower, upper] that leaves the net h + R d of least
// bending ½ (h + R d)ᵀ K (h + R d), R holding the net's answer to each freed height alone: a small
// bound-constrained quadratic, settled by projected Gauss–Seidel sweeps (which converge on the box,
// its matrix RᵀKR being positive semi-definite and each step the least along its own axis).
Eigen::VectorXd leastBendingShift(const Eigen::MatrixXd& q, const Eigen::VectorXd& pull, const Eigen::VectorXd& lower,
                                  const Eigen::VectorXd& upper)
{
    Eigen::VectorXd shift = Eigen::VectorXd::Zero(q.rows()).cwiseMax(lower).cwiseMin(upper);
    const double reach = (upper - lower).lpNorm<Eigen::Infinity>();
    constexpr int kSweeps = 2000;
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        double moved = 0.0;
        for (Eigen::Index k = 0; k < q.rows(); ++k) {
            if (!(q(k, k) > 0.0))
                continue;
            const double slope = q.row(k).dot(shift) + pull[k];
            const double next = std::clamp(shift[k] - slope / q(k, k), lower[k], upper[k]);
            moved = std::max(moved, std::abs(next - shift[k]));
            shift[k] = next;
        }
        if (moved <= 1e-9 * reach)
            break;
    }
    return shift;
}

} // namespace

CurveConstraint::CurveConstraint(std::shared_ptr<Curve> curve_, ContinuityOrder continuity_)
    : curve(std::move(curve_)), continuity(continuity_)
{
}

PointConstraint::PointConstraint(const foundation::Point3D& position_) : position(position_) {}

void GeomPlateSurface::addCurveConstraint(const CurveConstraint& constraint)
{
    curve_constraints.push_back(constraint);
    built = false;
}

void GeomPlateSurface::addPointConstraint(const PointConstraint& constraint)
{
    point_constraints.push_back(constraint);
    built = false;
}

void GeomPlateSurface::clearConstraints()
{
    curve_constraints.clear();
    point_constraints.clear();
    built = false;
}

void GeomPlateSurface::setMaxIterations(int iterations)
{
    max_iterations = iterations;
    built = false;
}

void GeomPlateSurface::setTolerances(double position, double curvature)
{
    position_tolerance = position;
    curvature_tolerance = curvature;
}

std::pair<double, double> GeomPlateSurface::parameterOf(const foundation::Point3D& point) const
{
    const Vec d = point.asVector() - origin.asVector();
    return {d.dot(axisU.asVector()) / axisU.asVector().squaredNorm(),
            d.dot(axisV.asVector()) / axisV.asVector().squaredNorm()};
}

bool GeomPlateSurface::buildSurface()
{
    built = false;
    surface.reset();
    const auto refuse = [&](std::string why) {
        error = std::move(why);
        return false;
    };
    if (curve_constraints.empty() && point_constraints.empty())
        return refuse("No constraints provided");
    if (max_iterations < 1)
        return refuse("The plate's iteration count must be at least 1");
    if (std::any_of(curve_constraints.begin(), curve_constraints.end(), [](const auto& c) { return !c.curve; }))
        return refuse("A curve constraint has no curve");

    // The plane the frame faces (or of least spread through every sample), or the one that opens
    // its corners, and the rectangle the samples cover in it.
    std::vector<SampledConstraint> sampled;
    for (const auto& c : curve_constraints)
        sampled.push_back(sampledCurve(c));
    for (const auto& c : point_constraints)
        sampled.push_back({nullptr, {c.position.asVector()}, {}, {}, c.tolerance});
    std::vector<Vec> all;
    for (const auto& c : sampled)
        all.insert(all.end(), c.vertices.begin(), c.vertices.end());
    if (std::any_of(all.begin(), all.end(), [](const Vec& p) { return !p.allFinite(); }))
        return refuse("A constraint is not finite");
    std::vector<const SampledConstraint*> everything;
    for (const SampledConstraint& c : sampled)
        everything.push_back(&c);
    const Vec centre = centroid(all);
    // A plate over the plane of normal e3, or false with the reason.
    const auto over = [&](const Vec& e3) {
        const Vec e1 = rectangleAxis(all, e3);
        const Vec e2 = e3.cross(e1);
        Eigen::AlignedBox2d box;
        double reach = 0.0, farthest = 0.0;
        for (const Vec& p : all) {
            box.extend(Eigen::Vector2d((p - centre).dot(e1), (p - centre).dot(e2)));
            reach = std::max(reach, (p - centre).norm());
            farthest = std::max(farthest, p.cwiseAbs().maxCoeff());
        }
        // Constraints spread across a line by a share of their reach that no frame has, or by no more
        // than rounding leaves of coordinates this far out, lie on it; at any size, as a frame drawn
        // at 1e-4 is as wide for its reach as the same frame drawn at 1.
        const double lineWidth = std::max(1e-9 * reach, 64.0 * std::numeric_limits<double>::epsilon() * farthest);
        if (!(box.sizes().minCoeff() > lineWidth))
            return refuse("The constraints lie on one line: they leave the plate's plane free");
        // A curve bows past its frame samples in the plane by up to its spans' stray from their chords
        // there (a circle whose widest points fall between two samples leaves the rectangle by 1.2e-3
        // of its radius), and a place past the rectangle is held at its edge, missed by as much: twice
        // the largest such stray on every side keeps each curve inside.
        double stray = 0.0;
        for (const SampledConstraint& c : sampled)
            for (std::size_t i = 0; i + 1 < c.vertices.size(); ++i) {
                const Vec bow = c.curve->evaluate(0.5 * (c.parameters[i] + c.parameters[i + 1])).asVector() -
                                0.5 * (c.vertices[i] + c.vertices[i + 1]);
                stray = std::max(stray, (bow - bow.dot(e3) * e3).norm());
            }
        box.extend(box.min() - Eigen::Vector2d::Constant(2.0 * stray));
        box.extend(box.max() + Eigen::Vector2d::Constant(2.0 * stray));
        const Eigen::Vector2d extent = box.sizes();
        origin = foundation::Point3D(centre + box.min().x() * e1 + box.min().y() * e2);
        axisU = foundation::Vector3D(extent.x() * e1);
        axisV = foundation::Vector3D(extent.y() * e2);
        normal = foundation::Vector3D(e3);
        const double lx = extent.x(), ly = extent.y();
        const double scale = std::sqrt(lx * ly);
        const auto heightOf = [&](const foundation::Point3D& p) { return (p.asVector() - centre).dot(e3); };

        double smallestTolerance = std::numeric_limits<double>::infinity();
        for (const auto& c : curve_constraints)
            smallestTolerance = std::min(smallestTolerance, c.tolerance);
        for (const auto& c : point_constraints) {
            smallestTolerance = std::min(smallestTolerance, c.tolerance);
            if (c.has_normal) {
                const Vec m = c.normal.asVector().normalized();
                if (!m.allFinite() || std::abs(m.dot(e3)) < 1e-6)
                    return refuse("A point constraint's normal lies in the plate's plane: no height field has it");
            }
        }
        if (!(smallestTolerance > 0.0))
            return refuse("Constraint tolerances must be positive");

        const double finestSpan = std::min(lx, ly) / (kNetCounts.back() - 3);
        if (const auto why = contradiction(sampled, e3, finestSpan, lineWidth))
            return refuse(*why);
        std::vector<double> pointHeights, freedRoom;
        if (const auto why = heightsNearOneAnother(point_constraints, sampled, centre, e1, e2, e3, finestSpan, pointHeights,
                                                   freedRoom))
            return refuse(*why);

        double missed = std::numeric_limits<double>::infinity();
        for (const int count : kNetCounts) {
            const SplineSpace space = SplineSpace::clampedUniform(3, count);
            const int unknowns = count * count;
            // Height and slope rows, all in lengths: a slope row asks scale × ∂h/∂x (or y) of the
            // normal's tilt, so one residual test serves both.
            std::vector<PlateRow> rows;
            std::vector<std::size_t> freedRows, freedPoints;
            for (const auto& c : curve_constraints)
                for (const auto& p : curveSamples(*c.curve, 2 * count + 1)) {
                    const auto [u, v] = parameterOf(p);
                    rows.push_back({basisProducts(space, u, v, 0, 0), heightOf(p)});
                }
            for (std::size_t i = 0; i < point_constraints.size(); ++i) {
                const PointConstraint& c = point_constraints[i];
                const auto [u, v] = parameterOf(c.position);
                if (freedRoom[i] > 0.0) {
                    freedRows.push_back(rows.size());
                    freedPoints.push_back(i);
                }
                rows.push_back({basisProducts(space, u, v, 0, 0), pointHeights[i]});
                if (c.has_normal) {
                    const Vec m = c.normal.asVector().normalized();
                    for (int d = 0; d < 2; ++d) {
                        PlateRow slope{basisProducts(space, u, v, d == 0 ? 1 : 0, d == 0 ? 0 : 1), 0.0};
                        for (auto& entry : slope.entries)
                            entry.second *= scale / (d == 0 ? lx : ly);
                        slope.target = -scale * m.dot(d == 0 ? e1 : e2) / m.dot(e3);
                        rows.push_back(std::move(slope));
                    }
                }
            }
            std::vector<Eigen::Triplet<double>> entries;
            Eigen::VectorXd target(static_cast<Eigen::Index>(rows.size()));
            for (std::size_t r = 0; r < rows.size(); ++r) {
                for (const auto& [column, value] : rows[r].entries)
                    entries.emplace_back(static_cast<int>(r), column, value);
                target[static_cast<Eigen::Index>(r)] = rows[r].target;
            }
            Eigen::SparseMatrix<double> a(static_cast<Eigen::Index>(rows.size()), unknowns);
            a.setFromTriplets(entries.begin(), entries.end());

            // The bending energy in model lengths: h_xx = h_uu / lx², h_xy = h_uv / (lx ly), h_yy = h_vv / ly².
            const auto g = derivativeGrams(space);
            std::vector<Eigen::Triplet<double>> energy;
            for (int i = 0; i < count; ++i)
                for (int j = 0; j < count; ++j)
                    for (int k = std::max(0, i - 3); k <= std::min(count - 1, i + 3); ++k)
                        for (int l = std::max(0, j - 3); l <= std::min(count - 1, j + 3); ++l)
                            energy.emplace_back(i * count + j, k * count + l,
                                                g[2](i, k) * g[0](j, l) * ly / (lx * lx * lx) +
                                                    2.0 * g[1](i, k) * g[1](j, l) / (lx * ly) +
                                                    g[0](i, k) * g[2](j, l) * lx / (ly * ly * ly));
            Eigen::SparseMatrix<double> bending(unknowns, unknowns);
            bending.setFromTriplets(energy.begin(), energy.end());

            // The constrained minimum of ½ hᵀKh under A h = b: with M = K + ρ AᵀA (positive once the
            // constraints fix the plate's tilt, and with the same minimum, the added term vanishing on
            // the constraints), h = M⁻¹ Aᵀ z where A M⁻¹ Aᵀ z = b, solved for z by conjugate gradients,
            // each step one solve with M's factor. Redundant rows (a point on a curve) leave that
            // system singular but consistent, which the steps do not mind.
            const Eigen::SparseMatrix<double> transposed = a.transpose();
            const Eigen::SparseMatrix<double> normalRows = transposed * a;
            const double penalty = 10.0 * bending.diagonal().sum() / std::max(normalRows.diagonal().sum(), 1e-300);
            const Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> factor(bending + penalty * normalRows);
            if (factor.info() != Eigen::Success)
                return refuse("The plate's system cannot be solved");
            const auto schur = [&](const Eigen::VectorXd& p) -> Eigen::VectorXd {
                return a * factor.solve(transposed * p);
            };
            // The net of least bending meeting the rows' targets `wanted`, each within `within`.
            const auto plateFor = [&](const Eigen::VectorXd& wanted, double within) -> Eigen::VectorXd {
                Eigen::VectorXd z = Eigen::VectorXd::Zero(wanted.size());
                Eigen::VectorXd r = wanted;
                Eigen::VectorXd direction = r;
                double rr = r.squaredNorm();
                // Constraints that contradict each other (two normals at one point) leave the system
                // inconsistent, where the steps can run away: the step of least residual is kept, so
                // that a refusal names the miss of a plate the steps reached, not of a runaway one.
                Eigen::VectorXd nearest = z;
                double nearestMiss = rr;
                for (int step = 0; step < max_iterations && r.lpNorm<Eigen::Infinity>() > within; ++step) {
                    const Eigen::VectorXd sp = schur(direction);
                    const double curvature = direction.dot(sp);
                    if (!(curvature > 0.0))
                        break;
                    const double alpha = rr / curvature;
                    z += alpha * direction;
                    r -= alpha * sp;
                    const double next = r.squaredNorm();
                    direction = r + (next / rr) * direction;
                    rr = next;
                    if (next < nearestMiss) {
                        nearestMiss = next;
                        nearest = z;
                    }
                }
                return factor.solve(transposed * nearest);
            };
            const Eigen::VectorXd plain = plateFor(target, 1e-3 * smallestTolerance);

            struct Judged {
                std::shared_ptr<BSplineSurface> candidate;
                double worst = 0.0;
                bool met = true;
            };
            const auto judged = [&](const Eigen::VectorXd& heights) {
                Judged out;
                double& worst = out.worst;
                bool& met = out.met;
                const std::vector<double> greville = space.greville();
                std::vector<std::vector<foundation::Point3D>> net(count);
                for (int i = 0; i < count; ++i)
                    for (int j = 0; j < count; ++j)
                        net[i].emplace_back(origin.asVector() + greville[i] * axisU.asVector() +
                                            greville[j] * axisV.asVector() + heights[i * count + j] * e3);
                auto& candidate = out.candidate;
                candidate = std::make_shared<BSplineSurface>(net, space.knots, space.knots, 3, 3);

                // Each constraint against its own tolerance, curves at every sample and between them.
                const auto check = [&](double figure, double tolerance) {
                    worst = std::max(worst, figure);
                    met = met && figure <= tolerance;
                };
                for (const auto& c : curve_constraints) {
                    const auto missAt = [&](double t) {
                        const foundation::Point3D p = c.curve->evaluate(t);
                        const auto [u, v] = parameterOf(p);
                        return candidate->evaluate(u, v).distanceTo(p);
                    };
                    const ParameterInterval interval = c.curve->getParameterInterval();
                    const int spans = 4 * kNetCounts.back();
                    for (int k = 0; k < spans; ++k) {
                        const double from = interval.start + interval.length() * k / spans;
                        // A plate held at a curve's samples can stray from it between them by more than at
                        // any of them (a curve that leaves the frame and comes back once missed by 7 % more
                        // than its tolerance between its 257): the largest miss there too.
                        const double between = -foundation::goldenSectionMinimum([&](double t) { return -missAt(t); }, from,
                                                                                  from + interval.length() / spans, 30)
                                                    .second;
                        check(std::max(missAt(from), between), c.tolerance);
                    }
                    check(missAt(interval.end), c.tolerance);
                }
                for (const auto& c : point_constraints) {
                    const auto [u, v] = parameterOf(c.position);
                    check(distanceFrom(*candidate, c.position.asVector(), u, v), c.tolerance);
                    if (c.has_normal) {
                        const SurfaceEvaluation e = candidate->evaluateDerivatives(u, v, 1);
                        const Vec n = e.du.asVector().cross(e.dv.asVector()).normalized();
                        check(std::asin(std::min(1.0, n.cross(c.normal.asVector().normalized()).norm())), c.tolerance);
                    }
                }
                return out;
            };
            // The net through the heights set above, and where it meets every constraint the net of
            // least bending within the freed points' rooms, kept where it too meets them (its own
            // miss past the hundredth kept can part it from them).
            Judged best = judged(plain);
            if (best.met && !freedRows.empty()) {
                // The plate is linear in its targets: its answer to each freed height alone, and how
                // far each of those heights may move from the target it was met at.
                const auto freed = static_cast<Eigen::Index>(freedRows.size());
                Eigen::MatrixXd responses(unknowns, freed);
                Eigen::VectorXd lower(freed), upper(freed);
                const double widest = *std::max_element(freedRoom.begin(), freedRoom.end());
                for (Eigen::Index k = 0; k < freed; ++k) {
                    const auto row = static_cast<Eigen::Index>(freedRows[k]);
                    responses.col(k) = plateFor(Eigen::VectorXd::Unit(target.size(), row), 1e-3 * smallestTolerance / widest);
                    const std::size_t i = freedPoints[k];
                    const double own = heightOf(point_constraints[i].position);
                    lower[k] = own - freedRoom[i] - target[row];
                    upper[k] = own + freedRoom[i] - target[row];
                }
                const Eigen::MatrixXd bent = bending * responses;
                const Eigen::MatrixXd q = responses.transpose() * bent;
                const Eigen::VectorXd pull = bent.transpose() * plain;
                const Eigen::VectorXd shifted = plain + responses * leastBendingShift(q, pull, lower, upper);
                if (Judged least = judged(shifted); least.met)
                    best = std::move(least);
            }

            missed = best.worst;
            if (best.met) {
                surface = std::move(best.candidate);
                constraint_error = best.worst;
                built = true;
                error.clear();
                return true;
            }
        }
        std::ostringstream text;
        text.precision(6);
        text << "The plate misses its constraints by " << missed << ", more than their tolerance, on the finest net";
        return refuse(text.str());
    };
    if (over(baseNormal(everything, all)))
        return true;
    // A frame whose facing plane turns its corners into horns no net meets is met over the plane
    // that opens them; where no plane does, the reason given is the facing plane's.
    const std::string facingError = error;
    if (const auto wider = widestCornersNormal(everything); wider && over(*wider))
        return true;
    return refuse(facingError);
}

SurfaceEvaluation GeomPlateSurface::evaluateAt(double u, double v) const
{
    if (!built)
        return {};
    SurfaceEvaluation e = surface->evaluateDerivatives(std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0), 2);
    e.normal = foundation::Vector3D(e.du.asVector().cross(e.dv.asVector()).normalized());
    return e;
}

foundation::Point3D GeomPlateSurface::pointAt(double u, double v) const
{
    return built ? evaluateAt(u, v).point : foundation::Point3D(0.0, 0.0, 0.0);
}

foundation::Vector3D GeomPlateSurface::normalAt(double u, double v) const
{
    return built ? evaluateAt(u, v).normal : foundation::Vector3D(0.0, 0.0, 1.0);
}

void GeomPlateSurface::getUVBounds(double& uMin, double& uMax, double& vMin, double& vMax) const
{
    uMin = vMin = 0.0;
    uMax = vMax = 1.0;
}

double GeomPlateSurface::assessG2Continuity(const Curve& curve, int samples) const
{
    if (!built || samples < 2)
        return std::numeric_limits<double>::max();
    const ParameterInterval interval = curve.getParameterInterval();
    double worst = 0.0;
    for (int k = 0; k < samples; ++k) {
        const CurveEvaluation c = curve.evaluateDerivatives(interval.start + interval.length() * k / (samples - 1), 2);
        if (!c.valid)
            continue;
        const auto [u, v] = parameterOf(c.point);
        const SurfaceEvaluation s = surface->evaluateDerivatives(u, v, 2);
        const Vec su = s.du.asVector(), sv = s.dv.asVector();
        const Vec n = su.cross(sv).normalized();
        const Vec speed = c.derivatives[0].asVector();
        // The curve's direction in the plate's parameters: its tangent resolved on Su and Sv.
        Eigen::Matrix<double, 3, 2> frame;
        frame << su, sv;
        const Eigen::Vector2d d = frame.colPivHouseholderQr().solve(speed);
        const double first = (frame * d).squaredNorm();
        const double second = d.x() * d.x() * s.duu.asVector().dot(n) + 2.0 * d.x() * d.y() * s.duv.asVector().dot(n) +
                              d.y() * d.y() * s.dvv.asVector().dot(n);
        if (!(first > 0.0) || !(speed.squaredNorm() > 0.0))
            continue;
        worst = std::max(worst, std::abs(c.derivatives[1].asVector().dot(n) / speed.squaredNorm() - second / first));
    }
    return worst;
}

GeomPlateSurfaceBuilder::GeomPlateSurfaceBuilder() : surface(std::make_shared<GeomPlateSurface>()) {}

void GeomPlateSurfaceBuilder::addCurveConstraint(std::shared_ptr<Curve> curve, ContinuityOrder continuity)
{
    CurveConstraint constraint(std::move(curve), continuity);
    constraint.tolerance = tolerance;
    curve_constraints.push_back(std::move(constraint));
}

void GeomPlateSurfaceBuilder::addPointConstraint(const foundation::Point3D& position, const foundation::Vector3D* normal)
{
    PointConstraint constraint(position);
    constraint.tolerance = tolerance;
    if (normal != nullptr) {
        constraint.normal = *normal;
        constraint.has_normal = true;
    }
    point_constraints.push_back(constraint);
}

void GeomPlateSurfaceBuilder::addG1CurveConstraint(std::shared_ptr<Curve> curve, const foundation::Vector3D& tangent)
{
    addCurveConstraint(std::move(curve), ContinuityOrder::G1);
    curve_constraints.back().start_tangent = tangent;
    curve_constraints.back().end_tangent = tangent;
    curve_constraints.back().has_tangents = true;
}

void GeomPlateSurfaceBuilder::addG2CurveConstraint(std::shared_ptr<Curve> curve, double curvatureMagnitude)
{
    addCurveConstraint(std::move(curve), ContinuityOrder::G2);
    curve_constraints.back().start_curvature = foundation::Vector3D(0.0, 0.0, curvatureMagnitude);
    curve_constraints.back().end_curvature = curve_constraints.back().start_curvature;
    curve_constraints.back().has_curvatures = true;
}

void GeomPlateSurfaceBuilder::clearConstraints()
{
    curve_constraints.clear();
    point_constraints.clear();
}

void GeomPlateSurfaceBuilder::setTolerance(double tolerance_) { tolerance = tolerance_; }

bool GeomPlateSurfaceBuilder::performConstruction()
{
    surface->clearConstraints();
    for (const auto& c : curve_constraints)
        surface->addCurveConstraint(c);
    for (const auto& c : point_constraints)
        surface->addPointConstraint(c);
    surface->setTolerances(tolerance, 10.0 * tolerance);
    return surface->buildSurface();
}

} // namespace plate

} // namespace orn::geometry
