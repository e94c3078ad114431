// Seed points of an intersection: close sample pairs of the two surfaces pulled onto both, and the
// sign-change search of a surface against a plane.

#include "blend/intersection_solver.h"
#include "blend/surface_intersection.h"
#include "surfaces/kd_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace orn::geometry::blend {

using detail::Parameters;
using foundation::Point3D;

namespace {

struct SampleGrid {
    std::vector<spatial::SpatialPoint> samples;
    // Largest distance between neighbouring samples: the scale below which the grid can miss
    // nothing that passes between its samples.
    double spacing = 0.0;
};

SampleGrid sampleSurface(const Surface& surface, int n)
{
    const ParameterDomain d = surface.getParameterDomain();
    SampleGrid grid;
    std::vector<Point3D> points(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i) {
        const double u = d.uMin + d.uLength() * i / (n - 1);
        for (int j = 0; j < n; ++j) {
            const double v = d.vMin + d.vLength() * j / (n - 1);
            const Point3D p = surface.evaluate(u, v);
            points[static_cast<std::size_t>(i) * n + j] = p;
            if (p.asVector().allFinite())
                grid.samples.emplace_back(p, u, v, i * n + j);
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const Point3D& p = points[static_cast<std::size_t>(i) * n + j];
            if (i + 1 < n)
                grid.spacing = std::max(grid.spacing, p.distanceTo(points[static_cast<std::size_t>(i + 1) * n + j]));
            if (j + 1 < n)
                grid.spacing = std::max(grid.spacing, p.distanceTo(points[static_cast<std::size_t>(i) * n + j + 1]));
        }
    }
    return grid;
}

// Indexes of accepted seeds by cell of a cubic grid in space, so that a new seed is compared only
// with those in the cells around it. With no cell size every seed is its own.
class AcceptedSeeds {
public:
    explicit AcceptedSeeds(double cellSize) : size(cellSize) {}

    void add(const Point3D& p, std::size_t index)
    {
        if (size > 0.0)
            cells[key(cellOf(p))].push_back(index);
    }

    // The seeds in the 27 cells around p: every one closer than the cell size, and some farther.
    std::vector<std::size_t> around(const Point3D& p) const
    {
        std::vector<std::size_t> found;
        if (!(size > 0.0))
            return found;
        const Eigen::Array3i centre = cellOf(p);
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j) {
                for (int k = -1; k <= 1; ++k) {
                    const auto cell = cells.find(key(centre + Eigen::Array3i(i, j, k)));
                    if (cell != cells.end())
                        found.insert(found.end(), cell->second.begin(), cell->second.end());
                }
            }
        }
        return found;
    }

private:
    Eigen::Array3i cellOf(const Point3D& p) const
    {
        // Cells far out wrap onto others; the distance test sorts them out.
        const Eigen::Array3d scaled = (p.asVector().array() / size).floor();
        return scaled.unaryExpr([](double c) { return static_cast<int>(std::fmod(c, 1 << 20)); }).cast<int>();
    }
    static std::uint64_t key(const Eigen::Array3i& c)
    {
        const auto part = [](int v) { return static_cast<std::uint64_t>(v + (1 << 20)) & 0x1FFFFF; };
        return (part(c[0]) << 42) | (part(c[1]) << 21) | part(c[2]);
    }

    double size;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells;
};

} // namespace

IntersectionPoint SurfaceIntersectionGenerator::refineIntersectionPoint(const Surface& surface1,
                                                                        const Surface& surface2,
                                                                        const IntersectionPoint& start)
{
    IntersectionPoint result = start;
    result.valid = false;
    Parameters x(start.u1, start.v1, start.u2, start.v2);
    if (!x.allFinite())
        return result;
    detail::confineParameters(surface1, surface2, x);
    double gap = 0.0;
    if (!detail::solveOnBothSurfaces(surface1, surface2, x, {}, kPointTolerance, gap))
        return result;
    const Point3D p1 = surface1.evaluate(x[0], x[1]);
    const Point3D p2 = surface2.evaluate(x[2], x[3]);
    return IntersectionPoint(p1.midpoint(p2), x[0], x[1], x[2], x[3], p1.distanceTo(p2));
}

std::vector<IntersectionPoint> SurfaceIntersectionGenerator::findIntersectionPoints(const Surface& surface1,
                                                                                    const Surface& surface2,
                                                                                    int resolution)
{
    const SampleGrid grid1 = sampleSurface(surface1, resolution);
    const SampleGrid grid2 = sampleSurface(surface2, resolution);
    if (grid1.samples.empty() || grid2.samples.empty())
        return {};
    const spatial::KDTree3D tree(grid2.samples);
    // A crossing lies within half a cell of a sample of each grid, so the two samples nearest to it
    // are at most one spacing of each grid apart.
    const double searchRadius = grid1.spacing + grid2.spacing;
    const double duplicateDistance = 0.25 * std::min(grid1.spacing, grid2.spacing);
    const double sameBranch = 1e-3 * duplicateDistance;

    // A seed close to an accepted one is dropped only when it lies on the same branch: within a
    // grid cell of it in both parameter domains, and found again from it (the branch through the
    // accepted seed, pulled into the plane through the new one across the branch). Distinct
    // branches closer than the grid spacing keep their own seeds.
    const ParameterDomain d1 = surface1.getParameterDomain();
    const ParameterDomain d2 = surface2.getParameterDomain();
    const Eigen::Array4d cell =
        Eigen::Array4d(d1.uLength(), d1.vLength(), d2.uLength(), d2.vLength()) / (resolution - 1);

    const auto sameBranchAs = [&](const IntersectionPoint& p, const IntersectionPoint& refined) {
        if (p.point.distanceTo(refined.point) >= duplicateDistance)
            return false;
        Parameters other(p.u1, p.v1, p.u2, p.v2);
        const Parameters x(refined.u1, refined.v1, refined.u2, refined.v2);
        if (!(detail::parameterDifference(surface1, surface2, other, x).array().abs() <= cell).all())
            return false;
        const Eigen::Vector3d across = detail::intersectionTangent(surface1, surface2, other);
        if (across.isZero())
            return true;
        // Well off the branch's direction at the accepted seed: not on it this close by.
        const Eigen::Vector3d offset = refined.point - p.point;
        if ((offset - offset.dot(across) * across).norm() > 0.5 * offset.norm())
            return false;
        return detail::solveInPlane(surface1, surface2, other, refined.point.asVector(), across, kPointTolerance) &&
               surface1.evaluate(other[0], other[1]).distanceTo(refined.point) < sameBranch;
    };

    std::vector<IntersectionPoint> accepted;
    AcceptedSeeds nearby(duplicateDistance);
    for (const auto& sample : grid1.samples) {
        const auto near = tree.radiusSearch(sample.point, searchRadius);
        if (near.empty())
            continue;
        const auto& closest = near.front();
        const IntersectionPoint seed(sample.point.midpoint(closest.point), sample.u, sample.v, closest.u, closest.v,
                                     closest.distance);
        const IntersectionPoint refined = refineIntersectionPoint(surface1, surface2, seed);
        if (!refined.valid)
            continue;
        const auto candidates = nearby.around(refined.point);
        const bool duplicate = std::any_of(candidates.begin(), candidates.end(),
                                           [&](std::size_t k) { return sameBranchAs(accepted[k], refined); });
        if (!duplicate) {
            nearby.add(refined.point, accepted.size());
            accepted.push_back(refined);
        }
    }
    return accepted;
}

std::vector<IntersectionPoint> SurfaceIntersectionGenerator::findPlaneIntersectionPointsFast(
    const Surface& surface, const Point3D& origin, const foundation::Vector3D& normal, int isoCount)
{
    std::vector<IntersectionPoint> points;
    const double length = normal.magnitude();
    if (isoCount < 2 || !(length > 0.0) || !std::isfinite(length))
        return points;
    const Eigen::Vector3d unit = normal.asVector() / length;
    const ParameterDomain d = surface.getParameterDomain();
    constexpr int kSamples = 50;
    auto signedDistance = [&](double u, double v) { return unit.dot(surface.evaluate(u, v) - origin); };

    // Root of the signed distance along one iso-line between parameters a and b (a sign change).
    auto bisect = [&](auto at, double a, double b) -> std::optional<IntersectionPoint> {
        double fa = signedDistance(at(a)[0], at(a)[1]);
        for (int k = 0; k < 80; ++k) {
            const double m = 0.5 * (a + b);
            const auto uv = at(m);
            const double f = signedDistance(uv[0], uv[1]);
            if (std::abs(f) < kPointTolerance)
                return IntersectionPoint(surface.evaluate(uv[0], uv[1]), uv[0], uv[1], 0.0, 0.0, std::abs(f));
            if ((f > 0.0) == (fa > 0.0)) {
                a = m;
                fa = f;
            } else {
                b = m;
            }
        }
        return std::nullopt;
    };

    for (int direction = 0; direction < 2; ++direction) {
        for (int i = 0; i < isoCount; ++i) {
            const double fixed = direction == 0 ? d.vMin + d.vLength() * i / (isoCount - 1)
                                                : d.uMin + d.uLength() * i / (isoCount - 1);
            const double low = direction == 0 ? d.uMin : d.vMin;
            const double span = direction == 0 ? d.uLength() : d.vLength();
            auto at = [&](double s) {
                return direction == 0 ? std::array<double, 2>{s, fixed} : std::array<double, 2>{fixed, s};
            };
            double previous = signedDistance(at(low)[0], at(low)[1]);
            for (int k = 1; k < kSamples; ++k) {
                const double s = low + span * k / (kSamples - 1);
                const double current = signedDistance(at(s)[0], at(s)[1]);
                if ((previous > 0.0) != (current > 0.0)) {
                    if (auto root = bisect(at, s - span / (kSamples - 1), s))
                        points.push_back(*root);
                }
                previous = current;
            }
        }
    }
    return points;
}

} // namespace orn::geometry::blend
