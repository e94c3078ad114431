/*
 * Keeps the network's nodes and curves in maps by id and answers curvature queries at a node.
 * Nodes go in first, since adding a curve writes its id and valence into the nodes at its ends.
 * Directional queries turn a direction into an angle in the node's tangent plane, then apply the
 * curvature form at that angle.
 */
#include "multipatch/curve_network.h"

#include <Eigen/Geometry>

#include <cmath>
#include <stdexcept>
#include <string>

namespace tolvane::g2_system {

namespace {

template <typename Map>
std::vector<int> keysOf(const Map& map)
{
    std::vector<int> keys;
    keys.reserve(map.size());
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

} // namespace

double VertexCurvatureData::normal_curvature_at_angle(double theta) const
{
    const double c = std::cos(theta - lambda);
    const double s = std::sin(theta - lambda);
    return kappa1 * c * c + kappa2 * s * s;
}

double VertexCurvatureData::twist_at_angle(double theta) const
{
    // With t = (cos, sin) in the principal axes, n × t is (−sin, cos), which gives this product.
    // It vanishes along a principal direction and where κ1 = κ2; κ1 = 2, κ2 = 0 at 45° gives −1.
    return -(kappa1 - kappa2) * std::sin(theta - lambda) * std::cos(theta - lambda);
}

double CurveNetworkNode::normal_curvature_towards(const Eigen::Vector3d& direction) const
{
    const Eigen::Vector3d second_axis = normal.cross(reference_direction);
    // Only the ratio of the two dots counts, so `direction` need not be unit and its part along
    // the normal drops out; `normal` must be unit, or the angle is skewed. A zero direction reads
    // as angle 0.
    return curvature.normal_curvature_at_angle(
        std::atan2(direction.dot(second_axis), direction.dot(reference_direction)));
}

double CurveNetworkNode::twist_towards(const Eigen::Vector3d& direction) const
{
    const Eigen::Vector3d second_axis = normal.cross(reference_direction);
    return curvature.twist_at_angle(std::atan2(direction.dot(second_axis), direction.dot(reference_direction)));
}

void CurveNetwork::add_node(const CurveNetworkNode& node)
{
    // The node's own incident_curves and valence are stored with it, so replacing a node after its
    // curves were added loses the ends recorded there.
    nodes_[node.id] = node;
}

void CurveNetwork::add_curve(int curve_id, int start_node, int end_node)
{
    if (curves_.count(curve_id) != 0)
        throw std::invalid_argument("curve " + std::to_string(curve_id) + " is listed twice");
    // Both ends are looked up before anything is written, so an unknown node throws with the
    // network unchanged. For a closed curve both references are one node, whose valence rises by
    // two.
    CurveNetworkNode& start = get_node(start_node);
    CurveNetworkNode& end = get_node(end_node);
    curves_[curve_id] = {start_node, end_node};
    added_order_.push_back(curve_id);
    start.incident_curves.push_back(curve_id);
    ++start.valence;
    end.incident_curves.push_back(curve_id);
    ++end.valence;
}

const CurveNetworkNode& CurveNetwork::get_node(int id) const
{
    return nodes_.at(id);
}

CurveNetworkNode& CurveNetwork::get_node(int id)
{
    return nodes_.at(id);
}

std::pair<int, int> CurveNetwork::get_curve_endpoints(int curve_id) const
{
    return curves_.at(curve_id);
}

std::vector<int> CurveNetwork::get_curve_ids() const
{
    // Ascending by id, the map's order, whatever order the curves were added in.
    return keysOf(curves_);
}

std::vector<int> CurveNetwork::get_node_ids() const
{
    return keysOf(nodes_);
}

} // namespace tolvane::g2_system
