#include "multipatch/face_neck.h"

#include "curves/curve.h"
#include "multipatch/convex_split.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <sstream>
#include <vector>

namespace tolvane::g2_system {

namespace {

// A neck under this part of its face's size is named when the face is refused: the shortest
// side (1:1000) whose pieces the cuts are shown to hold.
constexpr double kNarrowNeck = 1e-3;

// A neck pinches the face where the boundary runs round from the tip to the side across at least
// this many times the neck's width: across a short side (a curve bridging two nodes a few
// tolerances apart) the tip stands as near the next side but one, and the face is drawn so.
constexpr double kAround = 10.0;

// The length of the corners' polygon from `corner` round to the nearer end of `side`, the
// shorter way: no longer than the boundary between them.
double around(const std::vector<Ribbon>& sides, int corner, int side)
{
    const int n = static_cast<int>(sides.size());
    const auto at = [&](int k) { return sides[static_cast<std::size_t>(((k % n) + n) % n)].position(0.0); };
    double forward = 0.0, backward = 0.0;
    for (int k = corner; k % n != side % n; ++k)
        forward += (at(k + 1) - at(k)).norm();
    for (int k = corner; ((k % n) + n) % n != (side + 1) % n; --k)
        backward += (at(k - 1) - at(k)).norm();
    return std::min(forward, backward);
}

} // namespace

std::optional<Neck> narrowest_neck(const network_topology::Face& face, const CurveMap& curves,
                                   const CurveRibbons& ribbons, bool pinches_only)
{
    const std::vector<Ribbon> sides = side_ribbons(curves, ribbons, face);
    const int n = face.num_sides();
    double size = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            size = std::max(size, (sides[static_cast<std::size_t>(i)].position(0.0) -
                                   sides[static_cast<std::size_t>(j)].position(0.0))
                                      .norm());
    const auto reflex = reflex_corners(sides);
    std::optional<Neck> narrowest;
    for (const int corner : reflex) {
        const Eigen::Vector3d tip = sides[static_cast<std::size_t>(corner)].position(0.0);
        const orn::foundation::Point3D at(tip.x(), tip.y(), tip.z());
        // Side k runs from corner k to corner k + 1: the two sides meeting the tip are its own.
        for (int side = 0; side < n; ++side) {
            if (side == corner || (side + 1) % n == corner)
                continue;
            const orn::geometry::Curve& curve = *curves.at(face.curve_ids[static_cast<std::size_t>(side)]);
            const double width = (curve.evaluate(curve.getClosestParameter(at)).asVector() - tip).norm();
            if (pinches_only && !(kAround * width < around(sides, corner, side)))
                continue;
            if (!narrowest || width < narrowest->width)
                narrowest = Neck{face.corner_nodes[static_cast<std::size_t>(corner)],
                                 face.curve_ids[static_cast<std::size_t>(side)], width, size};
        }
    }
    if (!narrowest)
        return narrowest;
    // The corner across the neck, named with the tip where it stands no further off than the side.
    // A pinch meets a reflex corner across, as the two halves of a node split apart do; a convex
    // corner across is a drawn bend, an L strip's outer corner.
    const auto tip_corner = static_cast<std::size_t>(
        std::find(face.corner_nodes.begin(), face.corner_nodes.end(), narrowest->node) - face.corner_nodes.begin());
    const Eigen::Vector3d tip = sides[tip_corner].position(0.0);
    for (int corner = 0; corner < n; ++corner) {
        const auto at = static_cast<std::size_t>(corner);
        if (at != tip_corner && at != (tip_corner + 1) % n && (at + 1) % n != tip_corner &&
            (!pinches_only || std::find(reflex.begin(), reflex.end(), corner) != reflex.end()) &&
            (sides[at].position(0.0) - tip).norm() <= 1.5 * narrowest->width &&
            (narrowest->across_node < 0 || (sides[at].position(0.0) - tip).norm() < narrowest->across_gap)) {
            narrowest->across_node = face.corner_nodes[at];
            narrowest->across_gap = (sides[at].position(0.0) - tip).norm();
        }
    }
    return narrowest;
}

std::optional<std::string> pinched_boundary(const network_topology::Face& face, const CurveMap& curves,
                                            const CurveRibbons& ribbons, double tolerance)
{
    std::optional<Neck> neck;
    try {
        neck = narrowest_neck(face, curves, ribbons, true);
    } catch (const std::exception&) {
        return std::nullopt; // a face whose sides cannot be read is refused for that alone
    }
    // A tip near a side with no node across is a drawn notch, which the cuts carry.
    if (!neck || neck->across_node < 0 || !(neck->width < kNarrowNeck * neck->size))
        return std::nullopt;
    std::ostringstream reason;
    reason.precision(3);
    reason << "nodes " << neck->node << " and " << neck->across_node << " stand " << neck->across_gap << " apart ("
           << neck->across_gap / tolerance << " times the network's tolerance of " << tolerance
           << ") with no curve between them, the boundary passing " << neck->width << " from node " << neck->node
           << ", " << neck->width / neck->size << " of the face's size";
    return reason.str();
}

std::string narrow_neck_note(const network_topology::Face& face, const CurveMap& curves,
                             const CurveRibbons& ribbons)
{
    std::optional<Neck> neck;
    try {
        neck = narrowest_neck(face, curves, ribbons);
    } catch (const std::exception&) {
        return {}; // a face whose sides cannot be read is refused for that alone
    }
    if (!neck || !(neck->width < kNarrowNeck * neck->size))
        return {};
    std::ostringstream note;
    note.precision(3);
    note << "; node " << neck->node << ", where it turns back, stands " << neck->width << " from curve "
         << neck->curve_id << " across it (" << neck->width / neck->size << " of its size)";
    return note.str();
}

} // namespace tolvane::g2_system
