// The automatic projection choice of surface engine 1 and the measures of a point set it uses.

#include "fitting/surface_engine1.h"

#include "fitting/fitting_trace.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace orn::geometry {

using foundation::Point3D;

namespace {

// Mean and population standard deviation of the distances of all pairs farther apart than
// `minimum`; count 0 when there are none.
struct PairStatistics {
    double mean = 0.0;
    double deviation = 0.0;
    std::size_t count = 0;
};

PairStatistics pairDistances(const std::vector<Point3D>& points, double minimum)
{
    PairStatistics s;
    double sum = 0.0;
    double squares = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const double d = points[i].distanceTo(points[j]);
            if (d > minimum) {
                sum += d;
                squares += d * d;
                ++s.count;
            }
        }
    }
    if (s.count > 0) {
        s.mean = sum / static_cast<double>(s.count);
        s.deviation = std::sqrt(std::max(0.0, squares / static_cast<double>(s.count) - s.mean * s.mean));
    }
    return s;
}

// The value at `rank` (0 the least, 1 the largest) of `values` (reordered, not empty).
double valueAtRank(std::vector<double>& values, double rank)
{
    const auto k = static_cast<std::size_t>(rank * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

// The width of the middle `share` of `values` (reordered).
double middleWidth(std::vector<double>& values, double share)
{
    return values.empty() ? 0.0 : valueAtRank(values, 0.5 + share / 2) - valueAtRank(values, 0.5 - share / 2);
}

// Directions in the plane tried for its thinnest spread: 15 degrees apart, near enough to the
// thinnest that a bulk thinner in the plane than across it is seen.
constexpr int kPlaneDirections = 12;

// The share of the points whose parameters are judged as the bulk: the middle nine tenths, so
// that a cloud crowded into a corner of its square still spreads its bulk across most of it.
constexpr double kParameterBulk = 0.9;

// A point farther from the fit than this share of the points' diagonal, and than this multiple of
// the distance within which three quarters of the points lie, is one the rest do not follow: a
// gross outlier near enough to keep the net within the points' reach, bending it towards itself.
constexpr double kFarShareOfDiagonal = 0.1;
constexpr double kFarOverBulk = 10.0;
// Such a point counts only where it lies more than this many times as far from the fit as any
// other point about it in the parameters: the fit bends towards a lone outlier, its neighbours
// following part of the way, while a feature finer than the net (a narrow bump, a ridge) leaves
// its points off the fit each nearly as far as the next. "About it" is the block of 3 x 3 bins of
// the parameter square around it, the bins holding this many points on average.
constexpr double kAloneOverNeighbours = 2.0;
constexpr double kPointsPerBin = 4.0;
// The fit weighed down at its far points, judged where the plain fit leaves half of the points
// farther than this share of the diagonal: after this many reweightings, each weighing a point by
// Tukey's biweight of its distance over this multiple of the median distance.
constexpr double kPulledMedianShare = 0.01;
constexpr int kReweightings = 10;
constexpr double kWeighedDownBeyondMedian = 7.0;

} // namespace

SurfaceEngine1::BulkSpread SurfaceEngine1::bulk_spread(const ParameterizationResult& projection) const
{
    const Eigen::Vector3d origin = projection.origin.asVector();
    const Eigen::Vector3d u = projection.axes[0].asVector();
    const Eigen::Vector3d v = projection.axes[1].asVector();
    const Eigen::Vector3d normal = projection.normal.asVector();
    std::vector<double> offsets(points.size());
    const auto widthAlong = [&](const Eigen::Vector3d& direction) {
        for (std::size_t i = 0; i < points.size(); ++i)
            offsets[i] = (points[i].asVector() - origin).dot(direction);
        return middleWidth(offsets, 0.5);
    };
    BulkSpread spread;
    spread.along_normal = widthAlong(normal);
    spread.across_plane = HUGE_VAL;
    for (int k = 0; k < kPlaneDirections; ++k) {
        const double angle = std::numbers::pi * k / kPlaneDirections;
        spread.across_plane = std::min(spread.across_plane, widthAlong(std::cos(angle) * u + std::sin(angle) * v));
    }
    return spread;
}

SurfaceEngine1::ParameterSpread SurfaceEngine1::parameter_spread() const
{
    const auto& uv = parameterization.parameters;
    std::vector<double> along(uv.size());
    const auto widthAlong = [&](bool u) {
        std::transform(uv.begin(), uv.end(), along.begin(), [&](const auto& p) { return u ? p.first : p.second; });
        return middleWidth(along, kParameterBulk);
    };
    return {widthAlong(true), widthAlong(false)};
}

SurfaceEngine1::FarPoints SurfaceEngine1::far_points(const std::vector<double>& distances) const
{
    FarPoints far;
    const auto& uv = parameterization.parameters;
    if (distances.empty() || uv.size() != distances.size() || !point_box)
        return far;
    far.diagonal = point_box->diagonal().norm();
    std::vector<double> ordered = distances;
    const auto quarter = ordered.begin() + static_cast<std::ptrdiff_t>(3 * (ordered.size() - 1) / 4);
    std::nth_element(ordered.begin(), quarter, ordered.end());
    far.bulk = *quarter;
    const double beyond = std::max(kFarShareOfDiagonal * far.diagonal, kFarOverBulk * far.bulk);
    const int bins = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(uv.size()) / kPointsPerBin)));
    const auto binOf = [&](double t) { return std::clamp(static_cast<int>(t * bins), 0, bins - 1); };
    // The farthest point of each bin and the distance of the next.
    struct Farthest {
        std::size_t point = 0;
        double first = -1.0;
        double second = -1.0;
    };
    std::vector<Farthest> farthest(static_cast<std::size_t>(bins * bins));
    for (std::size_t i = 0; i < uv.size(); ++i) {
        Farthest& bin = farthest[static_cast<std::size_t>(binOf(uv[i].first) * bins + binOf(uv[i].second))];
        if (distances[i] > bin.first) {
            bin.second = bin.first;
            bin.first = distances[i];
            bin.point = i;
        } else {
            bin.second = std::max(bin.second, distances[i]);
        }
    }
    for (std::size_t i = 0; i < uv.size(); ++i) {
        if (!(distances[i] > beyond))
            continue;
        const int bu = binOf(uv[i].first);
        const int bv = binOf(uv[i].second);
        double neighbours = 0.0;
        for (int a = std::max(0, bu - 1); a <= std::min(bins - 1, bu + 1); ++a) {
            for (int b = std::max(0, bv - 1); b <= std::min(bins - 1, bv + 1); ++b) {
                const Farthest& bin = farthest[static_cast<std::size_t>(a * bins + b)];
                neighbours = std::max(neighbours, bin.point == i ? bin.second : bin.first);
            }
        }
        if (distances[i] > kAloneOverNeighbours * neighbours) {
            ++far.count;
            far.farthest = std::max(far.farthest, distances[i]);
        }
    }
    return far;
}

SurfaceEngine1::PulledFit SurfaceEngine1::pulled_fit(const std::vector<double>& distances)
{
    PulledFit pulled;
    if (distances.empty() || !point_box)
        return pulled;
    pulled.diagonal = point_box->diagonal().norm();
    std::vector<double> ordered = distances;
    pulled.plain_median = valueAtRank(ordered, 0.5);
    pulled.robust_median = pulled.plain_median;
    if (!(pulled.plain_median > kPulledMedianShare * pulled.diagonal))
        return pulled;
    const DirectionBasis alongU = basis_along(true, u_knots);
    const DirectionBasis alongV = basis_along(false, v_knots);
    const auto plainGrid = control_points;
    const auto plainNet = flat_points;
    const double plainCondition = condition_number;
    std::vector<double> robust = distances;
    std::vector<double> weights(points.size());
    for (int step = 0; step < kReweightings; ++step) {
        const double scale = kWeighedDownBeyondMedian * pulled.robust_median;
        if (!(scale > 0.0))
            break;
        pulled.weighed_down = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double t = robust[i] / scale;
            weights[i] = t < 1.0 ? (1.0 - t * t) * (1.0 - t * t) : 0.0;
            pulled.weighed_down += t < 1.0 ? 0 : 1;
        }
        if (!solve_with_bases(alongU, alongV, weights))
            break;
        robust = deviations(alongU, alongV);
        ordered = robust;
        pulled.robust_median = valueAtRank(ordered, 0.5);
    }
    control_points = plainGrid;
    flat_points = plainNet;
    condition_number = plainCondition;
    return pulled;
}

SurfaceParameterizationMethod SurfaceEngine1::select_optimal_method(const std::vector<Point3D>& list) const
{
    using Method = SurfaceParameterizationMethod;
    const int n = static_cast<int>(list.size());
    if (n < 4) {
        return Method::LEAST_SQUARES_PLANE;
    }
    const bool good = check_point_distribution_advanced(list);
    const bool nonCoplanar = check_non_coplanarity(list, 1e-6);
    const double aspect = compute_bounding_box_aspect_ratio(list);
    const double density = compute_point_density_variation(list);
    const bool boundary = estimate_boundary_structure(list);
    trace("🎯 DEBUG Universal Selection Analysis: points ", n, ", good distribution ", good, ", non-coplanar ",
          nonCoplanar, ", aspect ", aspect, ", density variation ", density, ", clear boundary ", boundary);
    if (n < 9 || !nonCoplanar) {
        return Method::LEAST_SQUARES_PLANE;
    }
    if (aspect > 5.0 || density > 0.8) {
        return Method::PCA_PROJECTION;
    }
    if (boundary && n >= 12 && n <= 100) {
        return Method::CONVEX_HULL_PROJECTION;
    }
    if (!good) {
        return Method::PCA_PROJECTION;
    }
    if (n > 100) {
        return Method::LEAST_SQUARES_PLANE;
    }
    if (n >= 16 && n <= 64) {
        return Method::CONVEX_HULL_PROJECTION;
    }
    return Method::LEAST_SQUARES_PLANE;
}

bool SurfaceEngine1::check_point_distribution_advanced(const std::vector<Point3D>& list) const
{
    if (list.size() < 4) {
        return false;
    }
    const PairStatistics s = pairDistances(list, -1.0);
    if (s.count == 0) {
        return false;
    }
    const double cv = s.mean > 1e-12 ? s.deviation / s.mean : 10.0;
    return cv < 2.0;
}

bool SurfaceEngine1::check_non_coplanarity(const std::vector<Point3D>& list, double tolerance) const
{
    if (list.size() < 4) {
        return true;
    }
    const Eigen::Vector3d p0 = list[0].asVector();
    Eigen::Vector3d n = (list[1].asVector() - p0).cross(list[2].asVector() - p0);
    if (n.norm() < 1e-12) {
        n = (list[2].asVector() - p0).cross(list[3].asVector() - p0);
        if (n.norm() < 1e-12) {
            return false;
        }
    }
    n.normalize();
    double largest = 0.0;
    for (std::size_t i = 3; i < list.size(); ++i) {
        largest = std::max(largest, std::abs((list[i].asVector() - p0).dot(n)));
    }
    return largest > tolerance;
}

double SurfaceEngine1::compute_bounding_box_aspect_ratio(const std::vector<Point3D>& list) const
{
    if (list.empty()) {
        return 1.0;
    }
    Eigen::Vector3d low = list.front().asVector();
    Eigen::Vector3d high = low;
    for (const auto& p : list) {
        low = low.cwiseMin(p.asVector());
        high = high.cwiseMax(p.asVector());
    }
    const Eigen::Vector3d extent = high - low;
    const double smallest = extent.minCoeff();
    return smallest > 1e-12 ? extent.maxCoeff() / smallest : 100.0;
}

double SurfaceEngine1::compute_point_density_variation(const std::vector<Point3D>& list) const
{
    if (list.size() < 3) {
        return 0.0;
    }
    const PairStatistics s = pairDistances(list, 1e-12);
    return s.count > 0 && s.mean > 1e-12 ? s.deviation / s.mean : 0.0;
}

bool SurfaceEngine1::estimate_boundary_structure(const std::vector<Point3D>& list) const
{
    if (list.size() < 6) {
        return false;
    }
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    for (const auto& p : list) {
        centre += p.asVector();
    }
    centre /= static_cast<double>(list.size());
    Eigen::Matrix3d covariance = Eigen::Matrix3d::Zero();
    for (const auto& p : list) {
        const Eigen::Vector3d d = p.asVector() - centre;
        covariance += d * d.transpose();
    }
    covariance /= static_cast<double>(list.size()) - 1.0;
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(covariance);
    if (solver.info() != Eigen::Success) {
        return false;
    }
    std::vector<Point2> projected;
    for (const auto& p : list) {
        const Eigen::Vector3d d = p.asVector() - centre;
        projected.emplace_back(d.dot(solver.eigenvectors().col(2)), d.dot(solver.eigenvectors().col(1)));
    }
    const auto hull = compute_2d_convex_hull(projected);
    const double share = static_cast<double>(hull.size()) / static_cast<double>(list.size());
    return hull.size() >= 4 && share >= 0.2 && share <= 0.7;
}

double SurfaceEngine1::assess_parameterization_quality(const ParameterizationResult& r) const
{
    if (!r.is_valid()) {
        return 0.0;
    }
    double score = 0.4 * r.quality;
    const auto variation = [&](bool first) {
        double mean = 0.0;
        for (const auto& uv : r.parameters) {
            mean += first ? uv.first : uv.second;
        }
        mean /= static_cast<double>(r.parameters.size());
        double variance = 0.0;
        for (const auto& uv : r.parameters) {
            const double d = (first ? uv.first : uv.second) - mean;
            variance += d * d;
        }
        variance /= static_cast<double>(r.parameters.size());
        return mean > 1e-12 ? std::sqrt(variance) / mean : 0.0;
    };
    score += 0.3 * (1.0 - std::min(1.0, (variation(true) + variation(false)) / 2.0));
    score += 0.2 * (check_point_distribution_advanced(points) ? 1.0 : 0.5);
    score += 0.1 * (check_non_coplanarity(points, 1e-6) ? 1.0 : 0.3);
    return std::clamp(score, 0.0, 1.0);
}

} // namespace orn::geometry
