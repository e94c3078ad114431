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

} // namespace

std::optional<Neck> narrowest_neck(const network_topology::Face& face, const CurveMap& curves,
                                   const CurveRibbons& ribbons)
{
    const std::vector<Ribbon> sides = side_ribbons(curves, ribbons, face);
    const int n = face.num_sides();
    double size = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            size = std::max(size, (sides[static_cast<std::size_t>(i)].position(0.0) -
                                   sides[static_cast<std::size_t>(j)].position(0.0))
                                      .norm());
    std::optional<Neck> narrowest;
    for (const int corner : reflex_corners(sides)) {
        const Eigen::Vector3d tip = sides[static_cast<std::size_t>(corner)].position(0.0);
        const orn::foundation::Point3D at(tip.x(), tip.y(), tip.z());
        // Side k runs from corner k to corner k + 1: the two sides meeting the tip are its own.
        for (int side = 0; side < n; ++side) {
            if (side == corner || (side + 1) % n == corner)
                continue;
            const orn::geometry::Curve& curve = *curves.at(face.curve_ids[static_cast<std::size_t>(side)]);
            const double width = (curve.evaluate(curve.getClosestParameter(at)).asVector() - tip).norm();
            if (!narrowest || width < narrowest->width)
                narrowest = Neck{face.corner_nodes[static_cast<std::size_t>(corner)],
                                 face.curve_ids[static_cast<std::size_t>(side)], width, size};
        }
    }
    return narrowest;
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
