#include "curves/curves_diameter.h"

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

namespace orn::geometry {

namespace {

// Enough samples that a curve's bulge between its ends counts; the ends are among them.
constexpr int kSamplesPerCurve = 32;

// Up to this many points every pair is measured; a dense network's tens of thousands of samples
// would take seconds so, and be read again at every check of its joints.
constexpr std::size_t kPairedPoints = 2048;
// Directions spread evenly over a half sphere (a Fibonacci lattice), whose extreme points stand in
// for the set beyond kPairedPoints: every direction lies within about 0.1 rad of one of them, so
// the diameter of the extremes keeps at least cos 0.1, 0.995, of the whole set's.
constexpr int kDirections = 256;

double pairedDiameter(std::span<const foundation::Point3D> points)
{
    double largest = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j)
            largest = std::max(largest, points[i].distanceTo(points[j]));
    }
    return largest;
}

} // namespace

double diameter(std::span<const foundation::Point3D> points)
{
    if (points.size() <= kPairedPoints)
        return pairedDiameter(points);
    const double golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
    std::vector<foundation::Point3D> extremes;
    for (int k = 0; k < kDirections; ++k) {
        const double z = 1.0 - (k + 0.5) / kDirections, r = std::sqrt(1.0 - z * z);
        const Eigen::Vector3d way(r * std::cos(golden * k), r * std::sin(golden * k), z);
        std::size_t low = 0, high = 0;
        double least = points[0].asVector().dot(way), most = least;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const double along = points[i].asVector().dot(way);
            if (along < least)
                std::tie(low, least) = std::pair{i, along};
            if (along > most)
                std::tie(high, most) = std::pair{i, along};
        }
        extremes.push_back(points[low]);
        extremes.push_back(points[high]);
    }
    return pairedDiameter(extremes);
}

double curvesDiameter(const std::vector<const Curve*>& curves)
{
    std::vector<foundation::Point3D> points;
    for (const Curve* curve : curves) {
        if (!curve)
            continue;
        const ParameterInterval interval = curve->getParameterInterval();
        const double step = interval.length() / (kSamplesPerCurve - 1);
        for (int i = 0; i + 1 < kSamplesPerCurve; ++i)
            points.push_back(curve->evaluate(interval.start + i * step));
        points.push_back(curve->evaluate(interval.end));
    }
    return diameter(points);
}

double curvesDiameter(const std::vector<std::shared_ptr<Curve>>& curves)
{
    std::vector<const Curve*> plain;
    for (const auto& curve : curves)
        plain.push_back(curve.get());
    return curvesDiameter(plain);
}

} // namespace orn::geometry
