#include "construction/normal_estimator.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace orn::geometry {

using foundation::Point3D;
using foundation::Vector3D;

std::vector<std::size_t> NormalEstimator::FindKNearestNeighbors(const Point3D& query, const std::vector<Point3D>& points,
                                                                int k)
{
    std::vector<std::pair<double, std::size_t>> byDistance;
    byDistance.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        byDistance.emplace_back(query.distanceTo(points[i]), i);
    }
    std::sort(byDistance.begin(), byDistance.end());
    std::vector<std::size_t> found;
    for (const auto& [d, i] : byDistance) {
        if (static_cast<int>(found.size()) >= k) {
            break;
        }
        if (d > 1e-10) {
            found.push_back(i);
        }
    }
    return found;
}

namespace {

// The neighbours lie along one curve where, seen in their plane of largest spread, the spread
// across their main direction that a parabola along it leaves is below a hundredth of their spread
// along it (a straight row leaves none to begin with). Neighbours across a surface leave about as
// much across as along.
constexpr double kLeastSpread = 1e-2;

// That share of the spread along.
double spreadAcross(const std::vector<Point3D>& points, const std::vector<std::size_t>& neighbours,
                   const Eigen::Vector3d& mean, const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>& spread)
{
    const Eigen::Vector3d along = spread.eigenvectors().col(2);
    const Eigen::Vector3d across = spread.eigenvectors().col(1);
    const auto count = static_cast<Eigen::Index>(neighbours.size());
    Eigen::MatrixXd rows(count, 3);
    Eigen::VectorXd offsets(count);
    for (Eigen::Index k = 0; k < count; ++k) {
        const Eigen::Vector3d d = points[neighbours[static_cast<std::size_t>(k)]].asVector() - mean;
        const double t = d.dot(along);
        rows.row(k) << 1.0, t, t * t;
        offsets(k) = d.dot(across);
    }
    const Eigen::VectorXd left = offsets - rows * rows.completeOrthogonalDecomposition().solve(offsets);
    return left.squaredNorm() / static_cast<double>(count) / spread.eigenvalues()(2);
}

// The normal at p of the quadratic height over the neighbours' plane of least spread that passes
// nearest them and p: that plane is the surface's tangent plane at the neighbours' mean, not at p,
// and tilts from p's by the surface's curvature times their offset from p, which on one side of a
// point at a cloud's rim, on a cap curving steeply down, reached 0.4 rad. The plane's own normal
// where the neighbours fix no quadratic, as those of two scan lines do (with two offsets across,
// the square across is a line of them): the quadratic's columns, each axis in units of the
// neighbours' spread along it, must keep a thousandth of their largest singular value.
Eigen::Vector3d quadraticNormal(const Point3D& p, const std::vector<Point3D>& points,
                                const std::vector<std::size_t>& neighbours,
                                const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>& spread)
{
    constexpr double kLeastSingularShare = 1e-3;
    const Eigen::Vector3d normal = spread.eigenvectors().col(0);
    const Eigen::Vector3d along = spread.eigenvectors().col(2);
    const Eigen::Vector3d across = spread.eigenvectors().col(1);
    const double alongUnit = std::sqrt(spread.eigenvalues()(2)), acrossUnit = std::sqrt(spread.eigenvalues()(1));
    const auto count = static_cast<Eigen::Index>(neighbours.size()) + 1;
    if (count < 6 || !(acrossUnit > 0.0))
        return normal;
    Eigen::MatrixXd rows(count, 6);
    Eigen::VectorXd heights(count);
    for (Eigen::Index k = 0; k < count; ++k) {
        const Eigen::Vector3d d = k + 1 < count
                                      ? Eigen::Vector3d(points[neighbours[static_cast<std::size_t>(k)]].asVector() - p.asVector())
                                      : Eigen::Vector3d::Zero();
        const double s = d.dot(along) / alongUnit, t = d.dot(across) / acrossUnit;
        rows.row(k) << 1.0, s, t, s * s, s * t, t * t;
        heights(k) = d.dot(normal);
    }
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(rows, Eigen::ComputeThinU | Eigen::ComputeThinV);
    const Eigen::VectorXd& singular = svd.singularValues();
    if (!(singular(5) > kLeastSingularShare * singular(0)))
        return normal;
    const Eigen::VectorXd c = svd.solve(heights);
    return (normal - c(1) / alongUnit * along - c(2) / acrossUnit * across).normalized();
}

} // namespace

Vector3D NormalEstimator::EstimateNormalAtPoint(const Point3D& p, const std::vector<Point3D>& points, int k)
{
    // Nearest neighbours can all lie along one line, as the points of one column of a grid on a
    // steep sheet do, or along one curve, as the points of one scan row over a curved sheet do:
    // they fix no plane across the row (their own plane stands across the sheet), so more are
    // taken until they spread across one. Where none do, as across a strip a few points wide
    // whose points line up here and there, the neighbours that spread across it most give the
    // plane: all the cloud's, which the last round takes, bend along the strip and stand across it.
    Vector3D widest(0, 0, 1);
    double widestShare = -1.0;
    for (int count = k;; count *= 2) {
        const std::vector<std::size_t> neighbours = FindKNearestNeighbors(p, points, count);
        if (neighbours.size() < 3) {
            return Vector3D(0, 0, 1);
        }
        Eigen::Vector3d mean = Eigen::Vector3d::Zero();
        for (std::size_t i : neighbours) {
            mean += points[i].asVector();
        }
        mean /= static_cast<double>(neighbours.size());
        Eigen::Matrix3d spread = Eigen::Matrix3d::Zero();
        for (std::size_t i : neighbours) {
            const Eigen::Vector3d d = points[i].asVector() - mean;
            spread += d * d.transpose();
        }
        const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(spread / static_cast<double>(neighbours.size()));
        if (solver.info() != Eigen::Success) {
            return Vector3D(0, 0, 1);
        }
        const double share = spreadAcross(points, neighbours, mean, solver);
        const Vector3D plane(Eigen::Vector3d(solver.eigenvectors().col(0).normalized()));
        if (share >= kLeastSpread) {
            // Only the nearest spread across the surface alike every way: more taken past a row
            // reach its neighbour rows alone, whose few offsets across fix no quadratic.
            if (count > k)
                return plane;
            return Vector3D(quadraticNormal(p, points, FindKNearestNeighbors(p, points, 2 * count), solver));
        }
        if (share > widestShare) {
            widestShare = share;
            widest = plane;
        }
        if (static_cast<int>(neighbours.size()) < count)
            return widest;
    }
}

std::vector<Vector3D> NormalEstimator::EstimateNormals(const std::vector<Point3D>& points, int k)
{
    const int n = static_cast<int>(points.size());
    if (n < 3) {
        return {};
    }
    const int neighbours = std::max(3, std::min(k, n - 1));
    std::vector<Vector3D> normals;
    normals.reserve(points.size());
    for (const Point3D& p : points) {
        normals.push_back(EstimateNormalAtPoint(p, points, neighbours));
    }
    return normals;
}

void NormalEstimator::OrientNormals(std::vector<Vector3D>& normals, const std::vector<Point3D>& points,
                                    const Point3D& referencePoint, const Vector3D& referenceDirection)
{
    if (normals.size() != points.size() || points.empty()) {
        return;
    }
    std::size_t seed = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].distanceTo(referencePoint) < points[seed].distanceTo(referencePoint)) {
            seed = i;
        }
    }
    if (normals[seed].dot(referenceDirection) < 0) {
        normals[seed] = normals[seed] * -1.0;
    }
    // Each point takes its sign from the reached neighbour its normal agrees with best (the walk
    // grows along the most nearly parallel pairs first), so that a normal estimated badly, across
    // a thin or lopsided neighbourhood, is reached last and turns no others. Neighbours count
    // both ways, and a cluster that none of the reached points has among its neighbours is
    // joined through its point nearest to them.
    const std::size_t n = points.size();
    std::vector<std::vector<std::size_t>> around(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j : FindKNearestNeighbors(points[i], points, 6)) {
            around[i].push_back(j);
            around[j].push_back(i);
        }
    }
    using Step = std::pair<double, std::pair<std::size_t, std::size_t>>; // disagreement, (from, to)
    std::priority_queue<Step, std::vector<Step>, std::greater<>> steps;
    std::vector<bool> visited(n, false);
    std::size_t reached = 0;
    const auto take = [&](std::size_t from, std::size_t to) {
        if (normals[to].dot(normals[from]) < 0) {
            normals[to] = normals[to] * -1.0;
        }
        visited[to] = true;
        ++reached;
        for (std::size_t j : around[to]) {
            if (!visited[j]) {
                steps.push({1.0 - std::abs(normals[to].dot(normals[j])), {to, j}});
            }
        }
    };
    take(seed, seed);
    while (reached < n) {
        if (steps.empty()) {
            std::pair<double, std::pair<std::size_t, std::size_t>> nearest{std::numeric_limits<double>::infinity(), {0, 0}};
            for (std::size_t i = 0; i < n; ++i) {
                for (std::size_t j = 0; visited[i] && j < n; ++j) {
                    if (!visited[j]) {
                        nearest = std::min(nearest, {points[i].distanceTo(points[j]), {i, j}});
                    }
                }
            }
            steps.push(nearest);
        }
        const auto [from, to] = steps.top().second;
        steps.pop();
        if (!visited[to]) {
            take(from, to);
        }
    }
}

} // namespace orn::geometry
