#include "multipatch/multi_patch_surface.h"

#include "curves/curve.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace tolvane::g2_system {

namespace {

// The ribbon of one side of a face: the curve run from corner k to corner k + 1, with the node
// normals and the nodes' normal curvatures across the curve at both ends.
Ribbon sideRibbon(const CurveNetwork& network, const CurveMap& curves, const network_topology::Face& face,
                  int side)
{
    const auto k = static_cast<std::size_t>(side);
    const auto& curve = curves.at(face.curve_ids[k]);
    const orn::geometry::ParameterInterval interval = curve->getParameterInterval();
    const bool forward = face.forward[k];
    const CurveNetworkNode& start = network.get_node(face.corner_nodes[k]);
    const CurveNetworkNode& end = network.get_node(face.corner_nodes[(k + 1) % face.curve_ids.size()]);
    const CurveEndGeometry leaving = curve_end_geometry(*curve, forward);
    const CurveEndGeometry arriving = curve_end_geometry(*curve, !forward);
    // The cross direction is normal × running tangent; its sign does not change the curvature.
    const double kappa_start = start.normal_curvature_towards(start.normal.cross(leaving.direction));
    const double kappa_end = end.normal_curvature_towards(end.normal.cross(arriving.direction));
    return Ribbon(curve, forward ? interval.start : interval.end, forward ? interval.end : interval.start,
                  start.normal, end.normal, kappa_start, kappa_end);
}

double angleBetween(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    return std::atan2(a.cross(b).norm(), a.dot(b));
}

} // namespace

MultiPatchSurface::MultiPatchSurface(CurveNetwork network, const CurveMap& curves) : network_(std::move(network))
{
    estimate_node_frames(network_, curves);
    faces_ = network_topology::find_faces(network_, curves);
    if (faces_.empty())
        throw std::runtime_error("No faces found in network");
    for (const network_topology::Face& face : faces_) {
        if (face.num_sides() < network_topology::kMinimumSides || face.num_sides() > network_topology::kMaximumSides)
            throw std::runtime_error("Face " + std::to_string(face.face_id) + " has " +
                                     std::to_string(face.num_sides()) + " sides; a patch takes " +
                                     std::to_string(network_topology::kMinimumSides) + " to " +
                                     std::to_string(network_topology::kMaximumSides));
        std::vector<Ribbon> ribbons;
        for (int side = 0; side < face.num_sides(); ++side)
            ribbons.push_back(sideRibbon(network_, curves, face, side));
        patches_.emplace_back(std::move(ribbons));
    }
}

const network_topology::Face& MultiPatchSurface::face(int face_id) const
{
    return faces_.at(static_cast<std::size_t>(face_id));
}

const gregory_patch::GregoryPatch& MultiPatchSurface::patch(int face_id) const
{
    if (face_id < 0 || face_id >= num_patches())
        throw std::out_of_range("Invalid face_id: " + std::to_string(face_id));
    return patches_[static_cast<std::size_t>(face_id)];
}

Eigen::Vector3d MultiPatchSurface::evaluate(int face_id, double u, double v) const
{
    return patch(face_id).evaluate(u, v);
}

std::vector<PatchBoundary> MultiPatchSurface::find_patch_boundaries() const
{
    std::map<int, std::vector<std::pair<int, int>>> uses; // curve → (face, side)
    for (const network_topology::Face& f : faces_)
        for (int side = 0; side < f.num_sides(); ++side)
            uses[f.curve_ids[static_cast<std::size_t>(side)]].emplace_back(f.face_id, side);
    std::vector<PatchBoundary> boundaries;
    for (const auto& [curve_id, sides] : uses)
        if (sides.size() == 2)
            boundaries.push_back({curve_id, sides[0].first, sides[0].second, sides[1].first, sides[1].second});
    return boundaries;
}

BoundaryMeasure MultiPatchSurface::measure_boundary(const PatchBoundary& boundary, int samples) const
{
    if (samples < 1)
        throw std::invalid_argument("a boundary needs at least one sample");
    const gregory_patch::GregoryPatch& a = patch(boundary.face_a);
    const gregory_patch::GregoryPatch& b = patch(boundary.face_b);
    const bool same_way = face(boundary.face_a).forward[static_cast<std::size_t>(boundary.side_a)] ==
                          face(boundary.face_b).forward[static_cast<std::size_t>(boundary.side_b)];
    // Domain step of the difference quotients: small against the patch, large against rounding.
    constexpr double step = 1e-4;
    auto sideJet = [&](const gregory_patch::GregoryPatch& p, int side, double s) {
        const Eigen::Vector2d along =
            (p.domain_corner((side + 1) % p.num_sides()) - p.domain_corner(side)).normalized();
        return p.jet(p.side_point(side, s), along, p.inward_normal(side), step);
    };
    BoundaryMeasure measure;
    for (int k = 0; k < samples; ++k) {
        const double s = (k + 0.5) / samples;
        const gregory_patch::PatchJet ja = sideJet(a, boundary.side_a, s);
        const gregory_patch::PatchJet jb = sideJet(b, boundary.side_b, same_way ? s : 1.0 - s);
        measure.max_gap = std::max(measure.max_gap, (ja.position - jb.position).norm());
        measure.max_normal_angle = std::max(measure.max_normal_angle, angleBetween(ja.normal(), jb.normal()));
        const Eigen::Vector3d along = ja.along_a.normalized();
        const Eigen::Vector3d across = ja.normal().cross(along);
        for (const Eigen::Vector3d& direction : {along, across, Eigen::Vector3d((along + across).normalized())})
            measure.max_curvature_jump = std::max(
                measure.max_curvature_jump, std::abs(ja.normal_curvature(direction) - jb.normal_curvature(direction)));
    }
    return measure;
}

MultiPatchTessellation MultiPatchSurface::tessellate(int resolution) const
{
    MultiPatchTessellation result;
    std::vector<Eigen::Vector3d> points;
    std::vector<Eigen::Vector3d> normals;
    std::vector<std::array<int, 3>> triangles;
    for (int face_id = 0; face_id < num_patches(); ++face_id) {
        gregory_patch::tessellate_patch(patch(face_id), resolution, resolution, points, normals, triangles);
        const int offset = static_cast<int>(result.vertices.size());
        result.vertices.insert(result.vertices.end(), points.begin(), points.end());
        result.normals.insert(result.normals.end(), normals.begin(), normals.end());
        for (const auto& t : triangles) {
            result.triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
            result.triangle_faces.push_back(face_id);
        }
    }
    return result;
}

} // namespace tolvane::g2_system
