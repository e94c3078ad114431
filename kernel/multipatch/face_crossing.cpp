#include "multipatch/face_crossing.h"

#include "curves/curve.h"
#include "multipatch/box_sweep.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace tolvane::g2_system {

namespace {

// Cells each way a patch is read by; each cell's middles of its sides and its centre are read too,
// to tell how far its two triangles may stand off the patch.
constexpr int kCells = 6;
// Chords a face's curve is read by when telling how far a point lies from it.
constexpr int kCurveChords = 64;

struct SampleTriangle {
    std::array<Eigen::Vector3d, 3> corners;
    std::array<Eigen::Vector2d, 3> params; // the patch's (u, v) at each corner
    std::array<bool, 3> corner_on_rim; // whether corner k lies on the patch's boundary
    std::array<bool, 3> on_rim;        // whether side k, from corner k to k + 1, runs along it
    double reach;                      // how far the patch may stand from the triangle, with the tolerance
    int face;
    const gregory_patch::GregoryPatch* patch;
};

void sampleTriangles(const gregory_patch::GregoryPatch& patch, int face, double tolerance,
                     std::vector<SampleTriangle>& triangles)
{
    constexpr int n = 2 * kCells + 1;
    std::vector<Eigen::Vector3d> points(n * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            points[j * n + i] = patch.evaluate(double(i) / (n - 1), double(j) / (n - 1));
    const auto at = [&](int i, int j) -> const Eigen::Vector3d& { return points[j * n + i]; };
    for (int j = 0; j + 2 < n; j += 2)
        for (int i = 0; i + 2 < n; i += 2) {
            const Eigen::Vector3d &p00 = at(i, j), &p10 = at(i + 2, j), &p11 = at(i + 2, j + 2), &p01 = at(i, j + 2);
            const double sag = std::max({(at(i + 1, j) - 0.5 * (p00 + p10)).norm(),
                                         (at(i + 2, j + 1) - 0.5 * (p10 + p11)).norm(),
                                         (at(i + 1, j + 2) - 0.5 * (p11 + p01)).norm(),
                                         (at(i, j + 1) - 0.5 * (p01 + p00)).norm(),
                                         (at(i + 1, j + 1) - 0.25 * (p00 + p10 + p11 + p01)).norm()});
            // Twice the middles' sag, for a cell that bends unevenly across it.
            const double reach = 2 * sag + tolerance;
            const bool first = j == 0, right = i + 2 == n - 1, last = j + 2 == n - 1, left = i == 0;
            const bool c00 = first || left, c10 = first || right, c11 = last || right, c01 = last || left;
            const auto param = [n](int i, int j) { return Eigen::Vector2d(double(i) / (n - 1), double(j) / (n - 1)); };
            triangles.push_back({{p00, p10, p11},
                                 {param(i, j), param(i + 2, j), param(i + 2, j + 2)},
                                 {c00, c10, c11},
                                 {first, right, false},
                                 reach,
                                 face,
                                 &patch});
            triangles.push_back({{p00, p11, p01},
                                 {param(i, j), param(i + 2, j + 2), param(i, j + 2)},
                                 {c00, c11, c01},
                                 {false, last, left},
                                 reach,
                                 face,
                                 &patch});
        }
}

double longestSide(const SampleTriangle& t)
{
    return std::max({(t.corners[1] - t.corners[0]).norm(), (t.corners[2] - t.corners[1]).norm(),
                     (t.corners[0] - t.corners[2]).norm()});
}

double distanceToSegment(const Eigen::Vector3d& p, const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    const Eigen::Vector3d along = b - a;
    const double share =
        along.squaredNorm() > 0.0 ? std::clamp((p - a).dot(along) / along.squaredNorm(), 0.0, 1.0) : 0.0;
    return (a + share * along - p).norm();
}

bool onTheRim(const SampleTriangle& t, const Eigen::Vector3d& p, double reach)
{
    for (int k = 0; k < 3; ++k)
        if ((t.on_rim[k] && distanceToSegment(p, t.corners[k], t.corners[(k + 1) % 3]) <= reach) ||
            (t.corner_on_rim[k] && (t.corners[k] - p).norm() <= reach))
            return true;
    return false;
}

// Steps of the search for a point's foot on a patch.
constexpr int kFootSteps = 16;

struct Standing {
    double off;           // along the patch's normal at the foot
    Eigen::Vector3d foot; // the patch's nearest point
    bool on_rim;          // whether the foot lies on the patch's boundary
};

// How far `p` stands off the patch `t` samples, along its normal: read at the foot of `p` on the
// patch, searched for from the triangle's nearest point, not off the triangle's plane, whose
// sag, either way, swallowed a bowl dipping 650 times the tolerance through a square. None where
// the patch's nearest point leaves `p` aside rather than below or above it (beyond its boundary).
std::optional<Standing> standing(const SampleTriangle& t, const Eigen::Vector3d& p, double tolerance)
{
    const gregory_patch::GregoryPatch& patch = *t.patch;
    const Eigen::Vector3d target = p - patch.origin();
    // The triangle's barycentric coordinates of p's projection onto its plane give the start.
    const Eigen::Vector3d e1 = t.corners[1] - t.corners[0], e2 = t.corners[2] - t.corners[0], d = p - t.corners[0];
    Eigen::Matrix2d gram;
    gram << e1.dot(e1), e1.dot(e2), e1.dot(e2), e2.dot(e2);
    const Eigen::Vector2d weights = gram.ldlt().solve(Eigen::Vector2d(e1.dot(d), e2.dot(d)));
    Eigen::Vector2d uv =
        t.params[0] + weights.x() * (t.params[1] - t.params[0]) + weights.y() * (t.params[2] - t.params[0]);
    const auto inside = [](const Eigen::Vector2d& q) { return q.cwiseMax(0.0).cwiseMin(1.0).eval(); };
    uv = inside(uv);
    const double h = patch.derivative_step();
    const auto quotient = [&](const Eigen::Vector2d& at, const Eigen::Vector2d& along) {
        const Eigen::Vector2d ahead = inside(at + h * along), behind = inside(at - h * along);
        const Eigen::Vector3d rise =
            patch.evaluate_from_origin(ahead.x(), ahead.y()) - patch.evaluate_from_origin(behind.x(), behind.y());
        return (rise / (ahead - behind).norm()).eval();
    };
    for (int step = 0; step < kFootSteps; ++step) {
        Eigen::Matrix<double, 3, 2> slopes;
        slopes << quotient(uv, Eigen::Vector2d::UnitX()), quotient(uv, Eigen::Vector2d::UnitY());
        const Eigen::Vector3d miss = target - patch.evaluate_from_origin(uv.x(), uv.y());
        const Eigen::Vector2d move = (slopes.transpose() * slopes).ldlt().solve(slopes.transpose() * miss);
        if (!move.allFinite())
            return std::nullopt;
        const Eigen::Vector2d next = inside(uv + move);
        const bool settled = (slopes * (next - uv)).norm() <= 1e-3 * tolerance;
        uv = next;
        if (settled)
            break;
    }
    const Eigen::Vector3d miss = target - patch.evaluate_from_origin(uv.x(), uv.y());
    const Eigen::Vector3d normal = patch.evaluate_normal(uv.x(), uv.y());
    if (!normal.allFinite() || (miss - miss.dot(normal) * normal).norm() > tolerance)
        return std::nullopt;
    // Within a step of the boundary the search settles on it only as the rounding lets it.
    const bool on_rim = uv.minCoeff() <= h || uv.maxCoeff() >= 1.0 - h;
    return Standing{miss.dot(normal), patch.origin() + patch.evaluate_from_origin(uv.x(), uv.y()), on_rim};
}

struct Contact {
    Eigen::Vector3d at;
    double angle; // between the triangles' planes
};

// Where the triangles meet, corners within `tolerance` of the other's plane read as on it: a
// point of the span of the line both planes hold that both cut from it, and how far each one's
// corners stand off the other's plane. Faces crossing where the samples' grids run along the
// crossing meet so only at the triangles' sides. Where the point lies within a side's length of
// both patches' boundaries it is none: faces touching only along their boundaries, as a band slit
// along a ruling does, are apart as drawn, and their chords cross each other by their sag there.
std::optional<Contact> contact(const SampleTriangle& a, const SampleTriangle& b, double tolerance)
{
    // Read from a corner of a, so that far out the differences keep their digits.
    const Eigen::Vector3d origin = a.corners[0];
    std::array<Eigen::Vector3d, 3> pa, pb;
    for (int k = 0; k < 3; ++k) {
        pa[k] = a.corners[k] - origin;
        pb[k] = b.corners[k] - origin;
    }
    const auto normal = [](const std::array<Eigen::Vector3d, 3>& p) { return (p[1] - p[0]).cross(p[2] - p[0]); };
    const Eigen::Vector3d na = normal(pa), nb = normal(pb);
    if (!(na.norm() > 0.0) || !(nb.norm() > 0.0))
        return std::nullopt;
    const Eigen::Vector3d ua = na.normalized(), ub = nb.normalized();
    const Eigen::Vector3d along = ua.cross(ub);
    if (!(along.norm() > 0.0))
        return std::nullopt;
    // Each corner's standing off the other's plane, those within the tolerance read as on it.
    const auto standings = [&](const std::array<Eigen::Vector3d, 3>& p, const Eigen::Vector3d& unit,
                               const Eigen::Vector3d& on) {
        std::array<double, 3> off;
        for (int k = 0; k < 3; ++k) {
            off[k] = unit.dot(p[k] - on);
            if (std::abs(off[k]) <= tolerance)
                off[k] = 0.0;
        }
        return off;
    };
    // The span the triangle cuts from the line, by its ends' places along it; none where it
    // keeps to one side or lies on the plane all over.
    const auto span = [&](const std::array<Eigen::Vector3d, 3>& p,
                          const std::array<double, 3>& off) -> std::optional<std::pair<double, double>> {
        const bool above = std::any_of(off.begin(), off.end(), [](double d) { return d > 0.0; });
        const bool below = std::any_of(off.begin(), off.end(), [](double d) { return d < 0.0; });
        const bool on = std::any_of(off.begin(), off.end(), [](double d) { return d == 0.0; });
        if (!(above || below) || !(on || (above && below)))
            return std::nullopt;
        double low = std::numeric_limits<double>::infinity(), high = -low;
        const auto take = [&](const Eigen::Vector3d& q) {
            low = std::min(low, along.dot(q));
            high = std::max(high, along.dot(q));
        };
        for (int k = 0; k < 3; ++k) {
            const int l = (k + 1) % 3;
            if (off[k] == 0.0)
                take(p[k]);
            else if (off[k] * off[l] < 0.0)
                take(p[k] + off[k] / (off[k] - off[l]) * (p[l] - p[k]));
        }
        return std::make_pair(low, high);
    };
    const std::array<double, 3> a_off = standings(pa, ub, pb[0]), b_off = standings(pb, ua, pa[0]);
    const auto of_a = span(pa, a_off);
    const auto of_b = span(pb, b_off);
    if (!of_a || !of_b)
        return std::nullopt;
    const double from = std::max(of_a->first, of_b->first), to = std::min(of_a->second, of_b->second);
    if (!(to >= from))
        return std::nullopt;
    // The point of the line at the middle of the span, from the planes' nearest common point to pa[0].
    Eigen::Matrix3d planes;
    planes << ua.transpose(), ub.transpose(), along.normalized().transpose();
    const Eigen::Vector3d foot = planes.inverse() * Eigen::Vector3d(0.0, ub.dot(pb[0]), 0.0);
    const Eigen::Vector3d at = origin + foot + (0.5 * (from + to) - along.dot(foot)) / along.squaredNorm() * along;
    if (onTheRim(a, at, longestSide(a)) && onTheRim(b, at, longestSide(b)))
        return std::nullopt;
    return Contact{at, std::asin(std::min(1.0, along.norm()))};
}

std::string place(const Eigen::Vector3d& p)
{
    std::ostringstream text;
    text.precision(6);
    text << "(" << p.x() << ", " << p.y() << ", " << p.z() << ")";
    return text.str();
}

} // namespace

std::optional<std::string> faces_crossing(const std::vector<gregory_patch::GregoryPatch>& patches,
                                          const std::vector<int>& patch_faces,
                                          const std::vector<network_topology::Face>& faces,
                                          const CurveNetwork& network, const CurveMap& curves, double tolerance)
{
    std::vector<SampleTriangle> triangles;
    for (std::size_t k = 0; k < patches.size(); ++k)
        sampleTriangles(patches[k], patch_faces[k], tolerance, triangles);
    std::vector<Eigen::AlignedBox3d> boxes;
    boxes.reserve(triangles.size());
    for (const SampleTriangle& t : triangles) {
        Eigen::AlignedBox3d box(t.corners[0]);
        box.extend(t.corners[1]).extend(t.corners[2]);
        const Eigen::Vector3d margin = Eigen::Vector3d::Constant(t.reach);
        boxes.emplace_back(box.min() - margin, box.max() + margin);
    }
    // The curves' chords, read once for any pair of faces that shares them.
    std::map<int, std::vector<Eigen::Vector3d>> chords;
    const auto points_of = [&](int id) -> const std::vector<Eigen::Vector3d>& {
        auto [entry, added] = chords.try_emplace(id);
        if (added) {
            const orn::geometry::Curve& curve = *curves.at(id);
            const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
            for (int k = 0; k <= kCurveChords; ++k)
                entry->second.push_back(
                    curve.evaluate(interval.start + (interval.end - interval.start) * k / kCurveChords).asVector());
        }
        return entry->second;
    };
    // How far `p` lies from what faces `f` and `g` both bound: their common nodes and curves.
    const auto from_shared = [&](int f, int g, const Eigen::Vector3d& p) {
        const network_topology::Face& first = faces.at(static_cast<std::size_t>(f));
        const network_topology::Face& second = faces.at(static_cast<std::size_t>(g));
        double nearest = std::numeric_limits<double>::infinity();
        const std::set<int> nodes(second.corner_nodes.begin(), second.corner_nodes.end());
        for (int node : first.corner_nodes)
            if (nodes.count(node) != 0)
                nearest = std::min(nearest, (network.get_node(node).position - p).norm());
        const std::set<int> sides(second.curve_ids.begin(), second.curve_ids.end());
        for (int id : first.curve_ids)
            if (sides.count(id) != 0) {
                const std::vector<Eigen::Vector3d>& points = points_of(id);
                for (std::size_t k = 0; k + 1 < points.size(); ++k)
                    nearest = std::min(nearest, distanceToSegment(p, points[k], points[k + 1]));
            }
        return nearest;
    };
    // The contacts away from what both faces bound, and for each triangle met the sides of its
    // patch the other face's triangles meeting it stand on beyond the tolerance.
    struct Met {
        std::size_t a, b;
        Contact contact;
    };
    std::vector<Met> contacts;
    std::map<std::pair<std::size_t, int>, std::pair<bool, bool>> sides_met; // (triangle, other face): above, below
    std::map<int, int> faces_of_curve;
    for (const network_topology::Face& face : faces)
        for (int id : face.curve_ids)
            ++faces_of_curve[id];
    // Whether the nearest of the face's curves to `p` bounds another face too: the surface goes on
    // across it.
    const auto goes_on = [&](int face, const Eigen::Vector3d& p) {
        double nearest = std::numeric_limits<double>::infinity();
        int nearest_curve = -1;
        for (int id : faces.at(static_cast<std::size_t>(face)).curve_ids) {
            const std::vector<Eigen::Vector3d>& points = points_of(id);
            for (std::size_t k = 0; k + 1 < points.size(); ++k)
                if (const double d = distanceToSegment(p, points[k], points[k + 1]); d < nearest) {
                    nearest = d;
                    nearest_curve = id;
                }
        }
        return nearest_curve >= 0 && faces_of_curve.at(nearest_curve) > 1;
    };
    // A point whose foot lies on the patch's boundary is read on a side only where the surface
    // goes on across it: a square standing on a grid's face has the grid beneath it on both sides
    // of its lower side, which ends it, while one standing through the grid along a curve two of
    // its faces share passes from one side of that surface to the other.
    const auto stand = [&](std::size_t t, const SampleTriangle& other) {
        std::pair<bool, bool>& met = sides_met[{t, other.face}];
        for (const Eigen::Vector3d& corner : other.corners)
            if (const auto s = standing(triangles[t], corner, tolerance);
                s && (!s->on_rim || goes_on(triangles[t].face, s->foot))) {
                met.first = met.first || s->off > tolerance;
                met.second = met.second || s->off < -tolerance;
            }
    };
    for (const auto& [i, j] : overlappingBoxes(boxes)) {
        const SampleTriangle& a = triangles[i];
        const SampleTriangle& b = triangles[j];
        if (a.face == b.face)
            continue;
        const auto met = contact(a, b, tolerance);
        // Beside a curve or node both faces bound their triangles meet at angles the seams' own
        // checks judge: only a contact further off than the triangles reach is read.
        if (!met || from_shared(a.face, b.face, met->at) <= longestSide(a) + longestSide(b))
            continue;
        stand(i, b);
        stand(j, a);
        contacts.push_back({i, j, *met});
    }
    // Crossing, one face passes from one side of the other's surface to its other side, as read
    // at the feet of its points on that surface, which its sag cannot hide. Touching, each stays
    // on its side (a bowl resting on a grid at its lowest point). Standing through a curve two
    // faces of the grid share, the upright is on both sides of each, though each keeps to one
    // side of the upright; a bowl dipping through a square is on both sides of it, though the
    // square's samples all lie outside the bowl.
    const auto through = [&](std::size_t t, int other) {
        const std::pair<bool, bool>& met = sides_met.at({t, other});
        return met.first && met.second;
    };
    for (const Met& met : contacts) {
        const SampleTriangle& a = triangles[met.a];
        const SampleTriangle& b = triangles[met.b];
        if (!through(met.a, b.face) && !through(met.b, a.face))
            continue;
        std::ostringstream text;
        text.precision(3);
        text << "the surfaces of faces " << a.face << " and " << b.face << " cross through each other near "
             << place(met.contact.at) << ", at " << met.contact.angle
             << " rad to each other, further than the network's tolerance of " << tolerance
             << " from any curve of both: a surface crossing itself bounds nothing (keep the faces apart, or join "
             << "them along a curve where they cross)";
        return text.str();
    }
    return std::nullopt;
}

} // namespace tolvane::g2_system
