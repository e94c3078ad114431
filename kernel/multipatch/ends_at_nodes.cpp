#include "multipatch/ends_at_nodes.h"

#include "curves/curve.h"
#include "curves/nurbs_curve.h"
#include "foundation/model_size.h"
#include "multipatch/network_topology.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::g2_system {

namespace {

// Where each control point stands along the curve, from 0 at its start to 1 at its end: the
// share of the control polygon's length up to it. The shift is then the curve's own blend of its
// stations, whose speed at an end is the first control leg's over the polygon's length, as the
// curve's own speed there is that leg's, whatever its weights and knots: the tangent turns there by
// about what the ends miss over the length, and a line stays a line. Shares of the arc length up
// to each Greville abscissa turned a line of degree 2 whose first leg was 1e-3 of it by 150 times
// that at its slow end; shares of the parameter turned a rational curve whose speed ran unevenly
// far more at its slow end, and the patches of a saddle's grid of lines beside it sagged 6.4e-4 of
// its size off it.
std::vector<double> stations(const orn::geometry::ParametricCurve& curve)
{
    const int count = curve.getControlPointCount();
    std::vector<double> at(static_cast<std::size_t>(count), 0.0);
    for (int i = 1; i < count; ++i)
        at[static_cast<std::size_t>(i)] =
            at[static_cast<std::size_t>(i - 1)] +
            (curve.getControlPoint(i).asVector() - curve.getControlPoint(i - 1).asVector()).norm();
    const double length = at.back();
    for (double& share : at)
        share /= length;
    return at;
}

// The curve with its ends moved by `at_start` and `at_end`. A rational curve's (or an unclamped
// one's) ends are blends of several control points, whose shares of the blended shift are read
// off the curve itself with its control points put at their stations.
std::shared_ptr<const orn::geometry::Curve> shifted(std::unique_ptr<orn::geometry::ParametricCurve> curve,
                                                    const Eigen::Vector3d& at_start, const Eigen::Vector3d& at_end)
{
    const std::vector<double> at = stations(*curve);
    const std::unique_ptr<orn::geometry::Curve> probe_copy = curve->clone();
    auto& probe = dynamic_cast<orn::geometry::ParametricCurve&>(*probe_copy);
    for (int i = 0; i < probe.getControlPointCount(); ++i)
        probe.setControlPoint(i, orn::foundation::Point3D(at[static_cast<std::size_t>(i)], 0.0, 0.0));
    const auto interval = curve->getParameterInterval();
    const double start_share = probe.evaluate(interval.start).x();
    const double end_share = probe.evaluate(interval.end).x();
    // Shift = first + station · rise: solved so that the ends move by exactly what they miss.
    const Eigen::Vector3d rise = (at_end - at_start) / (end_share - start_share);
    const Eigen::Vector3d first = at_start - start_share * rise;
    for (int i = 0; i < curve->getControlPointCount(); ++i)
        curve->setControlPoint(i, orn::foundation::Point3D(curve->getControlPoint(i).asVector() + first +
                                                           at[static_cast<std::size_t>(i)] * rise));
    return curve;
}

std::unique_ptr<orn::geometry::ParametricCurve> movable(const orn::geometry::Curve& curve)
{
    if (const auto* drawn = dynamic_cast<const orn::geometry::ParametricCurve*>(&curve);
        drawn != nullptr && drawn->getControlPointCount() >= 2) {
        std::unique_ptr<orn::geometry::Curve> copy = curve.clone();
        return std::unique_ptr<orn::geometry::ParametricCurve>(
            dynamic_cast<orn::geometry::ParametricCurve*>(copy.release()));
    }
    if (const auto* analytic = dynamic_cast<const orn::geometry::AnalyticCurve*>(&curve))
        return analytic->toNurbs();
    return nullptr;
}

} // namespace

void take_ends_to_nodes(const CurveNetwork& network, CurveMap& curves)
{
    std::vector<const orn::geometry::Curve*> geometry;
    for (const int id : network.get_curve_ids())
        if (const auto found = curves.find(id); found != curves.end() && found->second != nullptr)
            geometry.push_back(found->second.get());
    const double tolerance = network_topology::joint_tolerance(geometry);
    for (const int id : network.get_curve_ids()) {
        const auto found = curves.find(id);
        if (found == curves.end() || found->second == nullptr)
            continue;
        const auto [start, end] = network.get_curve_endpoints(id);
        const Eigen::Vector3d& from = network.get_node(start).position;
        const Eigen::Vector3d& to = network.get_node(end).position;
        // What the curve's ends miss their nodes by, start and end.
        const auto misses = [&](const orn::geometry::Curve& curve) {
            const auto interval = curve.getParameterInterval();
            return std::pair{Eigen::Vector3d(from - curve.evaluate(interval.start).asVector()),
                             Eigen::Vector3d(to - curve.evaluate(interval.end).asVector())};
        };
        const auto [at_start, at_end] = misses(*found->second);
        const double missed = std::max(at_start.norm(), at_end.norm());
        if (!(missed > orn::foundation::coordinateRounding(found->second->getBoundingBox())))
            continue;
        const int node = at_start.norm() >= at_end.norm() ? start : end;
        if (!(missed <= tolerance))
            throw std::runtime_error("curve " + std::to_string(id) + " misses node " + std::to_string(node) +
                                     network_topology::missed_joint(missed, tolerance));
        std::unique_ptr<orn::geometry::ParametricCurve> copy = movable(*found->second);
        if (copy == nullptr) {
            std::ostringstream reason;
            reason.precision(3);
            reason << "curve " << id << " misses node " << node << " by " << missed
                   << " and is of a kind whose end cannot be moved onto the node";
            throw std::runtime_error(reason.str());
        }
        // An analytic curve's NURBS is read at its own ends.
        const auto [from_start, from_end] = misses(*copy);
        found->second = shifted(std::move(copy), from_start, from_end);
    }
}

} // namespace tolvane::g2_system
