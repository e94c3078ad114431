#include "construction/plate_patch.h"

#include "construction/bending_energy.h"
#include "construction/spline_space.h"

#include <Eigen/SparseCholesky>

#include <algorithm>
#include <optional>

namespace orn::geometry {

namespace {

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

// Thin-plate energy of a control net with some points fixed: the free points solve the normal
// equations of the second-difference stencils (one sparse symmetric system per coordinate).
void fairNet(std::vector<std::vector<Vec>>& net, const std::vector<std::vector<bool>>& fixed)
{
    const int n = static_cast<int>(net.size());
    const int m = static_cast<int>(net[0].size());
    std::vector<int> unknown(n * m, -1);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            if (!fixed[i][j]) {
                unknown[i * m + j] = count++;
            }
        }
    }
    if (count == 0) {
        return;
    }
    // Each stencil is a list of (i, j, coefficient) with its weight in the energy.
    std::vector<std::pair<std::vector<std::tuple<int, int, double>>, double>> stencils;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            if (i > 0 && i + 1 < n) {
                stencils.push_back({{{i - 1, j, 1.0}, {i, j, -2.0}, {i + 1, j, 1.0}}, 1.0});
            }
            if (j > 0 && j + 1 < m) {
                stencils.push_back({{{i, j - 1, 1.0}, {i, j, -2.0}, {i, j + 1, 1.0}}, 1.0});
            }
            if (i + 1 < n && j + 1 < m) {
                stencils.push_back({{{i, j, 1.0}, {i + 1, j, -1.0}, {i, j + 1, -1.0}, {i + 1, j + 1, 1.0}}, 2.0});
            }
        }
    }
    std::vector<Eigen::Triplet<double>> entries;
    Eigen::MatrixXd rhs = Eigen::MatrixXd::Zero(count, 3);
    for (const auto& [terms, weight] : stencils) {
        Vec known = Vec::Zero();
        for (const auto& [i, j, c] : terms) {
            if (unknown[i * m + j] < 0) {
                known += c * net[i][j];
            }
        }
        for (const auto& [i, j, c] : terms) {
            const int row = unknown[i * m + j];
            if (row < 0) {
                continue;
            }
            rhs.row(row) -= weight * c * known.transpose();
            for (const auto& [k, l, d] : terms) {
                const int col = unknown[k * m + l];
                if (col >= 0) {
                    entries.emplace_back(row, col, weight * c * d);
                }
            }
        }
    }
    Eigen::SparseMatrix<double> a(count, count);
    a.setFromTriplets(entries.begin(), entries.end());
    const Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(a);
    if (solver.info() != Eigen::Success) {
        throw std::runtime_error("The plate's fairing system is singular");
    }
    const Eigen::MatrixXd x = solver.solve(rhs);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            if (unknown[i * m + j] >= 0) {
                net[i][j] = x.row(unknown[i * m + j]).transpose();
            }
        }
    }
}

// The bicubic plate with `count` control points each way over the Coons patch.
std::shared_ptr<BSplineSurface> plateOver(const CoonsPatch& coons, int count, int fixedRows, bool fair)
{
    const SplineSpace space = SplineSpace::clampedUniform(3, count);
    std::vector<std::vector<Vec>> net;
    for (const auto& row : interpolateOnGrevilleGrid(space, space, [&](double u, double v) { return coons.evaluate(u, v); })) {
        net.emplace_back();
        for (const Point3D& p : row) {
            net.back().push_back(p.asVector());
        }
    }
    std::vector<std::vector<bool>> fixed(count, std::vector<bool>(count, false));
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            const int depth = std::min({i, j, count - 1 - i, count - 1 - j});
            fixed[i][j] = depth <= fixedRows;
        }
    }
    if (fair) {
        fairNet(net, fixed);
    }
    std::vector<std::vector<Point3D>> points(count);
    for (int i = 0; i < count; ++i) {
        for (const Vec& p : net[i]) {
            points[i].emplace_back(p);
        }
    }
    return std::make_shared<BSplineSurface>(points, space.knots, space.knots, 3, 3);
}

} // namespace

std::unique_ptr<PlateCoonsPatch> PlateCoonsPatch::construct(const Curves& curves, ContinuityOrder order_,
                                                            double positionTolerance, bool fair, std::string& error)
{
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
    for (int count = 8;; count *= 2) {
        auto surface = plateOver(*coons, count, fixedRows, fair);
        Quality q;
        for (int b = 0; b < 4; ++b) {
            const int samples = 5 * (count - 3);
            for (int k = 0; k <= samples; ++k) {
                const double s = static_cast<double>(k) / samples;
                const double u = b == 2 ? 0.0 : b == 3 ? 1.0 : s;
                const double v = b == 0 ? 0.0 : b == 1 ? 1.0 : s;
                const SurfaceEvaluation mine = surface->evaluateDerivatives(u, v, 2);
                const SurfaceEvaluation want = coons->evaluateDerivatives(u, v, 2);
                const auto& across = b < 2 ? std::pair{mine.dv, want.dv} : std::pair{mine.du, want.du};
                const auto& second = b < 2 ? std::pair{mine.dvv, want.dvv} : std::pair{mine.duu, want.duu};
                q.positionError = std::max(q.positionError, mine.point.distanceTo(want.point));
                if (order_ >= G1) {
                    q.tangentError = std::max(q.tangentError, (across.first - across.second).magnitude());
                }
                if (order_ >= G2) {
                    q.boundaryCurvatureError[b] =
                        std::max(q.boundaryCurvatureError[b], (second.first - second.second).magnitude());
                }
            }
        }
        q.curvatureError = *std::max_element(q.boundaryCurvatureError.begin(), q.boundaryCurvatureError.end());
        if (q.positionError <= positionTolerance || count == 64) {
            q.bendingEnergy = bendingEnergy(*surface);
            patch->quality = q;
            patch->surface = std::move(surface);
            if (q.positionError > positionTolerance) {
                error = "The plate misses its boundary by " + std::to_string(q.positionError) +
                        ", more than the position tolerance";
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
