#pragma once

// The input model of a G2 multi-patch surface: nodes where curves meet and the curves between
// them, each curve known by its id and the ids of its two end nodes. The geometry of a curve is
// held beside the network (the curve registry's objects); a node carries what the later stages
// estimate from that geometry: the surface normal and the second fundamental form at the node.

#include <Eigen/Core>

#include <map>
#include <utility>
#include <vector>

namespace tolvane::g2_system {

// Principal curvatures κ1 ≥ κ2 at a node and the angle λ of the first principal direction,
// measured in the node's tangent plane from its `reference_direction` towards normal × reference.
struct VertexCurvatureData {
    double kappa1 = 0.0;
    double kappa2 = 0.0;
    double lambda = 0.0;

    // Euler's formula: κ1 cos²(θ − λ) + κ2 sin²(θ − λ).
    double normal_curvature_at_angle(double theta) const;
    // The form's value on the direction at θ and the one a right angle on, II(t, n × t): how fast
    // the normal turns about a curve leaving that way (its geodesic torsion).
    double twist_at_angle(double theta) const;
};

struct CurveNetworkNode {
    int id = -1;
    Eigen::Vector3d position = Eigen::Vector3d::Zero();
    Eigen::Vector3d normal = Eigen::Vector3d::Zero();
    // Unit tangent the curvature angles are measured from (perpendicular to `normal`).
    Eigen::Vector3d reference_direction = Eigen::Vector3d::Zero();
    // One entry per curve end at the node: a closed curve is listed twice.
    std::vector<int> incident_curves;
    int valence = 0;
    VertexCurvatureData curvature;
    // Whether the node's curves leave along three directions or more, which measure its whole
    // form, or along two and a neighbour's ribbon gave the entry they leave open (see
    // complete_forms_along_spokes); elsewhere its twist is taken from the curves' mean turns.
    bool form_measured = false;

    // Normal curvature of the surface at the node in the tangent direction `direction`.
    double normal_curvature_towards(const Eigen::Vector3d& direction) const;
    double twist_towards(const Eigen::Vector3d& direction) const;
};

class CurveNetwork {
public:
    // Stores the node under its id, replacing one stored there.
    void add_node(const CurveNetworkNode& node);
    // Stores the curve's end nodes under its id and records the curve end at both nodes, which
    // must already be stored (std::out_of_range otherwise); std::invalid_argument for an id the
    // network already holds.
    void add_curve(int curve_id, int start_node, int end_node);

    // std::out_of_range for an id the network does not hold.
    const CurveNetworkNode& get_node(int id) const;
    CurveNetworkNode& get_node(int id);
    std::pair<int, int> get_curve_endpoints(int curve_id) const;

    std::vector<int> get_curve_ids() const;
    // The curve ids in the order add_curve took them: the order of every node's incident curves,
    // which the frame estimates sum over, so a network rebuilt in this order estimates the same.
    const std::vector<int>& curves_in_added_order() const { return added_order_; }
    std::vector<int> get_node_ids() const;
    unsigned curve_count() const { return static_cast<unsigned>(curves_.size()); }
    unsigned node_count() const { return static_cast<unsigned>(nodes_.size()); }

private:
    std::map<int, CurveNetworkNode> nodes_;
    std::map<int, std::pair<int, int>> curves_;
    std::vector<int> added_order_;
};

} // namespace tolvane::g2_system
