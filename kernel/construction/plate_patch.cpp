#include "construction/plate_patch.h"

#include "construction/bending_energy.h"
#include "foundation/spline_space.h"
#include "foundation/spline_core.h"

#include <Eigen/IterativeLinearSolvers>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace orn::geometry {

namespace {

namespace spline = foundation::spline;

using Vec = Eigen::Vector3d;
using Curves = std::array<std::shared_ptr<Curve>, 4>;

Vec startOf(const Curve& c) { return c.evaluate(c.getParameterInterval().start).asVector(); }
Vec endOf(const Curve& c) { return c.evaluate(c.getParameterInterval().end).asVector(); }

// The curve running from `from`, reversed when needed; null when neither end is there.
std::shared_ptr<Curve> runningFrom(const std::shared_ptr<Curve>& c, const Vec& from, double tolerance)
{
    if ((startOf(*c) - from).norm() <= tolerance) {
        return c;
    }
    if ((endOf(*c) - from).norm() <= tolerance) {
        return c->reverse();
    }
    return nullptr;
}

// Curves in the Coons order (v = 0, v = 1, u = 0, u = 1): the first curve is the edge v = 0; the
// sides are the curves leaving its two ends, and the last curve joins their far ends.
std::optional<std::vector<std::shared_ptr<Curve>>> arrange(const Curves& curves, double tolerance)
{
    const std::shared_ptr<Curve>& bottom = curves[0];
    for (int a = 1; a < 4; ++a) {
        for (int b = 1; b < 4; ++b) {
            if (a == b) {
                continue;
            }
            const int top = 6 - a - b;
            auto left = runningFrom(curves[a], startOf(*bottom), tolerance);
            auto right = runningFrom(curves[b], endOf(*bottom), tolerance);
            if (!left || !right) {
                continue;
            }
            auto upper = runningFrom(curves[top], endOf(*left), tolerance);
            if (upper && (endOf(*upper) - endOf(*right)).norm() <= tolerance) {
                return std::vector<std::shared_ptr<Curve>>{bottom, upper, left, right};
            }
        }
    }
    return std::nullopt;
}

// G[i][j] = ∫ N_i^(k) N_j^(k) over the space's domain for k = 0, 1, 2: Gauss–Legendre with four
// points per knot span, exact for products of cubic pieces.
std::array<Eigen::MatrixXd, 3> derivativeGrams(const SplineSpace& space)
{
    static constexpr std::array<double, 4> kNodes = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                                     0.8611363115940526};
    static constexpr std::array<double, 4> kWeights = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                                       0.3478548451374538};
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
            start.row(row) = net[i][j].transpose();
            for (int k = std::max(0, i - band); k <= std::min(nu - 1, i + band); ++k) {
                for (int l = std::max(0, j - band); l <= std::min(nv - 1, j + band); ++l) {
                    const double coefficient =
                        gu[2](i, k) * gv[0](j, l) + 2.0 * gu[1](i, k) * gv[1](j, l) + gu[0](i, k) * gv[2](j, l);
                    const int col = unknown[k * nv + l];
                    if (col >= 0) {
                        entries.emplace_back(row, col, coefficient);
                    } else {
                        rhs.row(row) -= coefficient * net[k][l].transpose();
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
                net[i][j] = x.row(unknown[i * nv + j]).transpose();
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

// The plate's distance from the Coons patch's boundary and its cross-derivative differences
// there (for the orders that keep them), at five points per knot span of a net of nu × nv.
PlateCoonsPatch::Quality measured(const BSplineSurface& surface, const CoonsPatch& coons,
                                  PlateCoonsPatch::ContinuityOrder order, int nu, int nv)
{
    PlateCoonsPatch::Quality q;
    for (int b = 0; b < 4; ++b) {
        const int samples = 5 * ((b < 2 ? nu : nv) - 3);
        for (int k = 0; k <= samples; ++k) {
            const double s = static_cast<double>(k) / samples;
            const double u = b == 2 ? 0.0 : b == 3 ? 1.0 : s;
            const double v = b == 0 ? 0.0 : b == 1 ? 1.0 : s;
            const SurfaceEvaluation mine = surface.evaluateDerivatives(u, v, 2);
            const SurfaceEvaluation want = coons.evaluateDerivatives(u, v, 2);
            const auto& across = b < 2 ? std::pair{mine.dv, want.dv} : std::pair{mine.du, want.du};
            const auto& second = b < 2 ? std::pair{mine.dvv, want.dvv} : std::pair{mine.duu, want.duu};
            q.positionError = std::max(q.positionError, mine.point.distanceTo(want.point));
            if (order >= PlateCoonsPatch::G1) {
                q.tangentError = std::max(q.tangentError, (across.first - across.second).magnitude());
            }
            if (order >= PlateCoonsPatch::G2) {
                q.boundaryCurvatureError[b] =
                    std::max(q.boundaryCurvatureError[b], (second.first - second.second).magnitude());
            }
        }
    }
    q.curvatureError = *std::max_element(q.boundaryCurvatureError.begin(), q.boundaryCurvatureError.end());
    return q;
}

} // namespace

std::unique_ptr<PlateCoonsPatch> PlateCoonsPatch::construct(const Curves& curves, ContinuityOrder order_,
                                                            double positionTolerance, bool fair, int maxIterations,
                                                            std::string& error)
{
    if (maxIterations < 0) {
        error = "The plate's iteration count must not be negative";
        return nullptr;
    }
    const auto arranged = arrange(curves, positionTolerance);
    if (!arranged) {
        error = "The four boundary curves do not meet at four corners within the position tolerance";
        return nullptr;
    }
    auto coons = std::make_shared<CoonsPatch>(*arranged, positionTolerance);
    if (!coons->isValid()) {
        error = "The boundary curves give no Coons patch: " + coons->getLastValidationError();
        return nullptr;
    }
    auto patch = std::unique_ptr<PlateCoonsPatch>(new PlateCoonsPatch());
    patch->coons = coons;
    patch->order = order_;
    const int fixedRows = std::clamp(static_cast<int>(order_), 0, 2);
    // Where no uniform net meets the boundary, the nets again with the Coons patch's own cubic
    // knots added (the boundary curves' merged knots, where they are polynomial): a side of many
    // spans is met exactly then.
    std::vector<std::pair<SplineSpace, SplineSpace>> spaces;
    for (int count = 8; count <= 64; count *= 2)
        spaces.emplace_back(SplineSpace::clampedUniform(3, count), SplineSpace::clampedUniform(3, count));
    if (coons->isBSplineFormExact()) {
        const std::unique_ptr<BSplineSurface> form = coons->toBSpline();
        if (form && form->getUDegree() == 3 && form->getVDegree() == 3)
            for (int count = 8; count <= 64; count *= 2) {
                const SplineSpace uniform = SplineSpace::clampedUniform(3, count);
                spaces.emplace_back(mergedCubicSpace(uniform.knots, form->getUKnotVector()),
                                    mergedCubicSpace(uniform.knots, form->getVKnotVector()));
            }
    }
    for (std::size_t k = 0;; ++k) {
        const auto& [uSpace, vSpace] = spaces[k];
        auto surface = plateOver(*coons, uSpace, vSpace, fixedRows, fair ? maxIterations : 0);
        Quality q = measured(*surface, *coons, order_, uSpace.size(), vSpace.size());
        if (q.positionError <= positionTolerance || k + 1 == spaces.size()) {
            q.bendingEnergy = bendingEnergy(*surface);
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
            return patch;
        }
    }
}

double PlateCoonsPatch::getMaxCurvatureDiscontinuity() const { return quality.curvatureError; }

bool PlateCoonsPatch::validateG2Continuity(double tolerance) const
{
    const auto failing = std::count_if(quality.boundaryCurvatureError.begin(), quality.boundaryCurvatureError.end(),
                                       [&](double e) { return e > tolerance; });
    return failing < 2;
}

} // namespace orn::geometry
