#include "multipatch/patch_check.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

namespace tolvane::g2_system::gregory_patch {

namespace {

// Polyline segments per side: fine enough that the chord error stays far below any spill that
// matters, which the check allows for anyway.
constexpr int kSegmentsPerSide = 48;

// One segment of a side's polyline with the ribbon's frame at its middle and how far the chord
// strays from the curve there.
struct BoundarySegment {
    Eigen::Vector3d from;
    Eigen::Vector3d to;
    Eigen::Vector3d inward;
    Eigen::Vector3d normal;
    double chord_error = 0.0;
};

std::vector<BoundarySegment> boundarySegments(const GregoryPatch& patch)
{
    std::vector<BoundarySegment> segments;
    for (int side = 0; side < patch.num_sides(); ++side) {
        const Ribbon& ribbon = patch.ribbon(side);
        for (int k = 0; k < kSegmentsPerSide; ++k) {
            const double s0 = static_cast<double>(k) / kSegmentsPerSide;
            const double s1 = static_cast<double>(k + 1) / kSegmentsPerSide;
            const RibbonFrame middle = ribbon.frame(0.5 * (s0 + s1));
            BoundarySegment segment{ribbon.position(s0), ribbon.position(s1), middle.cross_tangent, middle.normal, 0.0};
            segment.chord_error = (middle.position - 0.5 * (segment.from + segment.to)).norm();
            segments.push_back(segment);
        }
    }
    return segments;
}

// How far inside the boundary the point lies at its nearest segment (negative outside, beyond
// that segment's chord error), and the ribbon normal there. Where two segments are equally near
// (at a corner), the one that finds the point further inside speaks.
struct Nearest {
    double depth = -std::numeric_limits<double>::infinity();
    Eigen::Vector3d normal = Eigen::Vector3d::Zero();
};

Nearest nearestBoundary(const std::vector<BoundarySegment>& segments, const Eigen::Vector3d& p, double tie)
{
    Nearest nearest;
    double best = std::numeric_limits<double>::infinity();
    for (const BoundarySegment& segment : segments) {
        const Eigen::Vector3d along = segment.to - segment.from;
        const double length2 = along.squaredNorm();
        const double t = length2 > 0.0 ? std::clamp((p - segment.from).dot(along) / length2, 0.0, 1.0) : 0.0;
        const Eigen::Vector3d foot = segment.from + t * along;
        const double distance = (p - foot).norm();
        const double depth = (p - foot).dot(segment.inward) + segment.chord_error;
        if (distance < best - tie) {
            best = distance;
            nearest = {depth, segment.normal};
        } else if (distance <= best + tie && depth > nearest.depth) {
            best = std::min(best, distance);
            nearest = {depth, segment.normal};
        }
    }
    return nearest;
}

} // namespace

PatchCheck check_patch(const GregoryPatch& patch, int grid)
{
    const std::vector<BoundarySegment> segments = boundarySegments(patch);
    Eigen::AlignedBox3d box;
    for (const BoundarySegment& segment : segments)
        box.extend(segment.from);
    PatchCheck check;
    check.boundary_size = box.diagonal().norm();
    const double tie = 1e-9 * check.boundary_size;
    // The patch's own tessellation at the grid: its points, normals and triangles.
    std::vector<Eigen::Vector3d> points;
    std::vector<Eigen::Vector3d> normals;
    std::vector<std::array<int, 3>> triangles;
    tessellate_patch(patch, grid, grid, points, normals, triangles);
    std::vector<bool> folded(points.size(), false);
    const auto at = [&](int i, int j) { return static_cast<std::size_t>(j * grid + i); };
    for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i) {
            const std::size_t k = at(i, j);
            const Eigen::Vector3d& n = normals[k];
            const Nearest nearest = nearestBoundary(segments, points[k], tie);
            check.largest_spill = std::max(check.largest_spill, -nearest.depth);
            // A fold turns the normal over between neighbouring samples (a crease where the
            // Jacobian changes sign) or, next to the boundary, against the ribbon the patch is
            // tangent to there; a strongly curved face turns its normal far across its width,
            // never between neighbours.
            bool turned = !n.allFinite();
            if (i <= 1 || j <= 1 || i >= grid - 2 || j >= grid - 2)
                turned = turned || !(n.dot(nearest.normal) > 0.0);
            for (const auto& [di, dj] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int ni = i + di;
                const int nj = j + dj;
                if (ni >= 0 && nj >= 0 && ni < grid && nj < grid)
                    turned = turned || !(n.dot(normals[at(ni, nj)]) > 0.0);
            }
            folded[k] = turned;
        }
    // A triangle of the tessellation turned over against its vertices' normals marks them too.
    for (const auto& t : triangles) {
        const Eigen::Vector3d area = (points[t[1]] - points[t[0]]).cross(points[t[2]] - points[t[0]]);
        for (int k : t)
            if (!(area.dot(normals[static_cast<std::size_t>(k)]) > 0.0))
                for (int m : t)
                    folded[static_cast<std::size_t>(m)] = true;
    }
    check.samples = static_cast<int>(points.size());
    check.folded_samples = static_cast<int>(std::count(folded.begin(), folded.end(), true));
    return check;
}

std::optional<std::string> patch_fault(const PatchCheck& check, double tolerance)
{
    std::ostringstream text;
    text.precision(3);
    if (check.largest_spill > tolerance)
        text << "leaves its boundary by " << check.largest_spill;
    if (check.folded_samples > 0)
        text << (text.tellp() > 0 ? " and " : "") << "folds (its normal turns over) at " << check.folded_samples
             << " of " << check.samples << " samples";
    if (text.tellp() <= 0)
        return std::nullopt;
    return text.str();
}

} // namespace tolvane::g2_system::gregory_patch
