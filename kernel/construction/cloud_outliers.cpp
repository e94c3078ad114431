#include "construction/cloud_outliers.h"

#include "construction/nearest_places.h"

#include "foundation/bounding_box.h"
#include "foundation/model_size.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace orn::geometry {

using foundation::Point3D;

namespace {

// The neighbours a point is judged against: enough that their median distance off their quadratic
// (six columns) shows the noise, near enough that the sheet bends little over them.
constexpr std::size_t kNeighbours = 16;
// How many times the neighbours' median distance off their quadratic a supported point may stand
// off it, and the share of their reach across their plane it may stand off it in any case. Clouds
// of the sheet came to about half of both together: noise 1e-2 of the size on a grid of spacing
// 0.1 (a point 9 medians and 9e-2 of the reach off), clusters of 8 past their gaps, noisy
// cylinders and spheres, a steep saddle. A point lifted 30 noises off at noise 1e-3 of the size on
// that grid stands out of both, one lifted 3 noises off (within what a surface may stray) of
// neither.
constexpr double kManyTimes = 20.0;
constexpr double kLeastReachShare = 0.1;
// The quadratic's columns, each axis in units of the neighbours' spread along it, must keep this
// share of their largest singular value: along a line or two the neighbours fix none.
constexpr double kLeastSingularShare = 1e-3;

// Counted as they came, the sixteen nearest of a grid point given three times lay at six places,
// which the quadratic passed through exactly while bending 0.44 away from the point.
std::vector<std::size_t> nearestOf(std::size_t at, const std::vector<Point3D>& points, double rounding)
{
    return nearestPlaces(points[at], points, rounding, kNeighbours);
}

double median(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The point's offset from the quadratic through its neighbours, over the plane of least spread
// about their mean, and the neighbours' median offset from it; none where they fix no quadratic.
struct Judged {
    CloudOutlier point;
    double leverage; // how many times the neighbours' noise the quadratic's value at the point carries
};

std::optional<Judged> judged(std::size_t at, const std::vector<Point3D>& points, double rounding)
{
    const std::vector<std::size_t> nearest = nearestOf(at, points, rounding);
    if (nearest.size() < kNeighbours)
        return std::nullopt;
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    for (const std::size_t i : nearest)
        mean += points[i].asVector();
    mean /= static_cast<double>(nearest.size());
    Eigen::Matrix3d spread = Eigen::Matrix3d::Zero();
    for (const std::size_t i : nearest) {
        const Eigen::Vector3d d = points[i].asVector() - mean;
        spread += d * d.transpose();
    }
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> axes(spread / static_cast<double>(nearest.size()));
    const double alongUnit = std::sqrt(std::max(axes.eigenvalues()(2), 0.0));
    const double acrossUnit = std::sqrt(std::max(axes.eigenvalues()(1), 0.0));
    if (!(acrossUnit > kLeastSingularShare * alongUnit))
        return std::nullopt;
    const auto row = [&](const Point3D& q) {
        const Eigen::Vector3d d = q.asVector() - mean;
        const double s = d.dot(axes.eigenvectors().col(2)) / alongUnit;
        const double t = d.dot(axes.eigenvectors().col(1)) / acrossUnit;
        Eigen::Matrix<double, 1, 6> r;
        r << 1.0, s, t, s * s, s * t, t * t;
        return std::pair{r, d.dot(axes.eigenvectors().col(0))};
    };
    const auto count = static_cast<Eigen::Index>(nearest.size());
    Eigen::MatrixXd rows(count, 6);
    Eigen::VectorXd heights(count);
    std::vector<double> across;
    for (Eigen::Index k = 0; k < count; ++k) {
        const Point3D& q = points[nearest[static_cast<std::size_t>(k)]];
        const auto [r, h] = row(q);
        rows.row(k) = r;
        heights(k) = h;
        const Eigen::Vector3d d = q.asVector() - points[at].asVector();
        across.push_back((d - d.dot(axes.eigenvectors().col(0)) * axes.eigenvectors().col(0)).norm());
    }
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(rows, Eigen::ComputeThinU | Eigen::ComputeThinV);
    const Eigen::VectorXd& singular = svd.singularValues();
    if (!(singular(5) > kLeastSingularShare * singular(0)))
        return std::nullopt;
    const Eigen::VectorXd c = svd.solve(heights);
    std::vector<double> offsets;
    for (Eigen::Index k = 0; k < count; ++k)
        offsets.push_back(std::abs(heights(k) - rows.row(k).dot(c)));
    const auto [own, height] = row(points[at]);
    // The quadratic's value at the point carries the neighbours' noise, the more the further out
    // it reaches (its leverage there): the point's offset is counted against that.
    const double leverage = std::sqrt(1.0 + (singular.cwiseInverse().asDiagonal() * svd.matrixV().transpose() *
                                             own.transpose()).squaredNorm());
    return Judged{{at, std::abs(height - own.dot(c)), median(offsets), median(across)}, leverage};
}

double roundingOf(const std::vector<Point3D>& points)
{
    foundation::BoundingBox box;
    for (const Point3D& p : points)
        box.addPoint(p);
    return foundation::coordinateRounding(box);
}

} // namespace

std::vector<CloudOutlier> cloudOutliers(const std::vector<Point3D>& points)
{
    const double rounding = roundingOf(points);
    std::vector<CloudOutlier> found;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto point = judged(i, points, rounding);
        if (point && point->point.offFit > kManyTimes * point->leverage * point->point.spread &&
            point->point.offFit > kLeastReachShare * point->point.reach)
            found.push_back(point->point);
    }
    return found;
}

std::vector<std::optional<double>> neighboursNoise(const std::vector<Point3D>& points)
{
    const double rounding = roundingOf(points);
    std::vector<std::optional<double>> noise;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto point = judged(i, points, rounding);
        noise.push_back(point ? std::optional<double>(point->point.spread) : std::nullopt);
    }
    return noise;
}

} // namespace orn::geometry
