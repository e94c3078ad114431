#include "multipatch/curve_contact.h"

#include "curves/curve.h"
#include "foundation/golden_section.h"
#include "foundation/model_size.h"
#include "multipatch/box_sweep.h"
#include "multipatch/network_topology.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace tolvane::g2_system::network_topology {

namespace {

// Chords each curve is read by when looking for contacts; a chord stands for its span of the
// curve to within its sag.
constexpr int kContactChords = 32;
// Steps of the search for the closest points of a curve, and of two curves, from a chord's.
constexpr int kClosestSteps = 12;

struct Chord {
    std::size_t curve; // index into the sampled curves
    double t0;
    double t1;
    Eigen::Vector3d a;
    Eigen::Vector3d b;
    double reach; // how far the curve's span may stand from the chord, with the tolerance
};

struct SampledCurve {
    int id;
    int start;
    int end;
    const orn::geometry::Curve* curve;
};

Eigen::Vector3d pointAt(const orn::geometry::Curve& curve, double t) { return curve.evaluate(t).asVector(); }

// The parameter of the point of `curve` nearest `p`, by Gauss–Newton steps from `t`, kept inside
// the curve: near a contact the gap is next to nothing and the steps converge fast.
double closestParameter(const orn::geometry::Curve& curve, const Eigen::Vector3d& p, double t)
{
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    for (int step = 0; step < kClosestSteps; ++step) {
        const orn::geometry::CurveEvaluation evaluation = curve.evaluateDerivatives(t, 1);
        if (!evaluation.valid)
            break;
        const Eigen::Vector3d velocity = evaluation.derivatives[0].asVector();
        const double speed = velocity.squaredNorm();
        if (!(speed > 0.0))
            break;
        t = std::clamp(t - (evaluation.point.asVector() - p).dot(velocity) / speed, interval.start, interval.end);
    }
    return t;
}

// Golden sections of a chord's span searched for the point nearest the other curve.
constexpr int kGoldenSteps = 48;

// The parameters of the closest points of `first` over the span of `chord` and of `second`, from
// `v` on `second`: the first's point minimising its gap to the second by golden sections, each
// point projected onto the second. Projecting each curve onto the other in turn stalls where
// they touch tangentially, the gap growing with the square of the way along them: two unit
// circles touching so read 1e-3 apart from their chords' closest points.
std::pair<double, double> closestAcross(const orn::geometry::Curve& first, const Chord& chord,
                                        const orn::geometry::Curve& second, double v)
{
    const auto gap = [&](double t) {
        v = closestParameter(second, pointAt(first, t), v);
        return (pointAt(first, t) - pointAt(second, v)).norm();
    };
    const double t = orn::foundation::goldenSectionMinimum(gap, chord.t0, chord.t1, kGoldenSteps).first;
    gap(t);
    return {t, v};
}

// The shares along the segments p0 p1 and q0 q1 of their closest points.
std::pair<double, double> closestShares(const Eigen::Vector3d& p0, const Eigen::Vector3d& p1, const Eigen::Vector3d& q0,
                                        const Eigen::Vector3d& q1)
{
    const Eigen::Vector3d d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const double a = d1.squaredNorm(), e = d2.squaredNorm(), f = d2.dot(r);
    if (!(a > 0.0) && !(e > 0.0))
        return {0.0, 0.0};
    if (!(a > 0.0))
        return {0.0, std::clamp(f / e, 0.0, 1.0)};
    const double c = d1.dot(r);
    if (!(e > 0.0))
        return {std::clamp(-c / a, 0.0, 1.0), 0.0};
    const double b = d1.dot(d2), denominator = a * e - b * b;
    double s = denominator > 0.0 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
    double t = (b * s + f) / e;
    if (t < 0.0 || t > 1.0) {
        t = std::clamp(t, 0.0, 1.0);
        s = std::clamp((b * t - c) / a, 0.0, 1.0);
    }
    return {s, t};
}

double shareOfChord(const Eigen::Vector3d& p, const Chord& chord)
{
    const Eigen::Vector3d along = chord.b - chord.a;
    return along.squaredNorm() > 0.0 ? std::clamp((p - chord.a).dot(along) / along.squaredNorm(), 0.0, 1.0) : 0.0;
}

std::string place(const Eigen::Vector3d& p)
{
    std::ostringstream text;
    text.precision(6);
    text << "(" << p.x() << ", " << p.y() << ", " << p.z() << ")";
    return text.str();
}

std::string within(double gap, double tolerance)
{
    std::ostringstream text;
    text.precision(3);
    text << gap << ", within the network's tolerance of " << tolerance;
    return text.str();
}

} // namespace

std::optional<std::string> contact_without_node(const CurveNetwork& network, const CurveMap& curves,
                                                const std::vector<Face>& faces)
{
    // The faces each curve bounds, and the corners of each: within one face its own outline is
    // read by the checks made on the face.
    std::map<int, std::set<int>> faces_of_curve, faces_of_node;
    for (const Face& face : faces) {
        for (int id : face.curve_ids)
            faces_of_curve[id].insert(face.face_id);
        for (int node : face.corner_nodes)
            faces_of_node[node].insert(face.face_id);
    }
    const auto share_a_face = [](const std::set<int>& a, const std::set<int>& b) {
        return std::any_of(a.begin(), a.end(), [&](int f) { return b.count(f) != 0; });
    };
    std::vector<const orn::geometry::Curve*> geometry;
    for (int id : network.get_curve_ids())
        geometry.push_back(curves.at(id).get());
    const double tolerance = joint_tolerance(geometry);
    // How closely one drawing of a seam drawn twice lies on the other: to the rounding of their
    // points alone. Copies read apart by more, though within the tolerance, are two curves the
    // kernel cannot tell apart and cannot tell one, as two rims drawn half a tolerance apart are.
    orn::foundation::BoundingBox box;
    for (const orn::geometry::Curve* curve : geometry)
        box.addBoundingBox(curve->getBoundingBox());
    const double coincident = orn::foundation::coordinateRounding(box);
    std::vector<SampledCurve> sampled;
    std::vector<Chord> chords;
    for (int id : network.get_curve_ids()) {
        const auto [start, end] = network.get_curve_endpoints(id);
        const orn::geometry::Curve& curve = *curves.at(id);
        sampled.push_back({id, start, end, &curve});
        const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
        const double span = (interval.end - interval.start) / kContactChords;
        for (int j = 0; j < kContactChords; ++j) {
            const double t0 = interval.start + j * span, t1 = t0 + span;
            const Eigen::Vector3d a = pointAt(curve, t0), b = pointAt(curve, t1);
            // Twice the middle's sag, for a span that bends unevenly along it.
            const double sag = 2 * (pointAt(curve, t0 + 0.5 * span) - 0.5 * (a + b)).norm();
            chords.push_back({sampled.size() - 1, t0, t1, a, b, sag + tolerance});
        }
    }
    if (chords.empty())
        return std::nullopt;
    // Chords' boxes, with the nodes' points after them.
    std::vector<Eigen::AlignedBox3d> boxes;
    for (const Chord& chord : chords) {
        const Eigen::Vector3d margin = Eigen::Vector3d::Constant(chord.reach);
        boxes.emplace_back(chord.a.cwiseMin(chord.b) - margin, chord.a.cwiseMax(chord.b) + margin);
    }
    const std::vector<int> node_ids = network.get_node_ids();
    for (int node_id : node_ids)
        boxes.emplace_back(network.get_node(node_id).position, network.get_node(node_id).position);
    const auto overlapping = overlappingBoxes(boxes);
    const auto share_node = [&](const SampledCurve& p, const SampledCurve& q) {
        return p.start == q.start || p.start == q.end || p.end == q.start || p.end == q.end;
    };
    const auto ends_at = [](const SampledCurve& c, int node) { return c.start == node || c.end == node; };
    const auto near_an_end = [&](const SampledCurve& c, const Eigen::Vector3d& p) {
        const orn::geometry::ParameterInterval interval = c.curve->getParameterInterval();
        return (pointAt(*c.curve, interval.start) - p).norm() <= tolerance ||
               (pointAt(*c.curve, interval.end) - p).norm() <= tolerance;
    };
    // Whether `c` and `d` each end near `p` at nodes lying on each other to the rounding, parts
    // touching at a node of each placed as one (discs tangent there), or at corners of one face,
    // which holds them apart as drawn (a row of cells thinner than the tolerance). Nodes of
    // neither, apart by more though within the tolerance, are two the kernel cannot tell apart
    // and cannot tell one.
    const auto ends_meet_near = [&](const SampledCurve& c, const SampledCurve& d, const Eigen::Vector3d& p) {
        const orn::geometry::ParameterInterval of_c = c.curve->getParameterInterval();
        const orn::geometry::ParameterInterval of_d = d.curve->getParameterInterval();
        for (const auto& [c_node, c_at] : {std::pair{c.start, of_c.start}, std::pair{c.end, of_c.end}})
            for (const auto& [d_node, d_at] : {std::pair{d.start, of_d.start}, std::pair{d.end, of_d.end}})
                if ((pointAt(*c.curve, c_at) - p).norm() <= tolerance &&
                    (pointAt(*d.curve, d_at) - p).norm() <= tolerance &&
                    ((network.get_node(c_node).position - network.get_node(d_node).position).norm() <= coincident ||
                     share_a_face(faces_of_node[c_node], faces_of_node[d_node])))
                    return true;
        return false;
    };
    // The curves of the faces each curve bounds, itself among them, and the curves ending at each node.
    std::map<int, std::size_t> index_of;
    for (std::size_t k = 0; k < sampled.size(); ++k)
        index_of[sampled[k].id] = k;
    const auto face_curves_of = [&](const SampledCurve& c) {
        std::set<std::size_t> held{index_of.at(c.id)};
        for (const Face& face : faces)
            if (faces_of_curve[c.id].count(face.face_id) != 0)
                for (int id : face.curve_ids)
                    held.insert(index_of.at(id));
        return held;
    };
    std::vector<std::vector<std::size_t>> chords_of(sampled.size());
    for (std::size_t k = 0; k < chords.size(); ++k)
        chords_of[chords[k].curve].push_back(k);
    // Whether `p` lies on one of `held` within the rounding, from the nearest of their chords.
    const auto on_one_of = [&](const std::set<std::size_t>& held, const Eigen::Vector3d& p) {
        double nearest = std::numeric_limits<double>::infinity();
        const Chord* from = nullptr;
        for (std::size_t c : held)
            for (std::size_t k : chords_of[c]) {
                const Chord& chord = chords[k];
                const double gap = (chord.a + shareOfChord(p, chord) * (chord.b - chord.a) - p).norm();
                if (gap < nearest) {
                    nearest = gap;
                    from = &chord;
                }
            }
        if (from == nullptr)
            return false;
        const orn::geometry::Curve& curve = *sampled[from->curve].curve;
        const double t = closestParameter(curve, p, from->t0 + shareOfChord(p, *from) * (from->t1 - from->t0));
        return (pointAt(curve, t) - p).norm() <= coincident;
    };
    // Whether every point of `c` lies on the curves of a face `other` bounds to the rounding, its
    // ends on their ends: the same seam drawn twice, once whole and once split into a chain of curves, or alike,
    // as a band slit along a ruling is where each side has nodes of its own.
    const auto runs_along = [&](const SampledCurve& c, const SampledCurve& other) {
        const std::set<std::size_t> held = face_curves_of(other);
        const orn::geometry::ParameterInterval interval = c.curve->getParameterInterval();
        for (const double t : {interval.start, interval.end})
            if (std::none_of(held.begin(), held.end(),
                             [&](std::size_t k) { return near_an_end(sampled[k], pointAt(*c.curve, t)); }))
                return false;
        for (int k = 0; k <= kContactChords; ++k)
            if (!on_one_of(held, pointAt(*c.curve, interval.start + (interval.end - interval.start) * k / kContactChords)))
                return false;
        return true;
    };

    // Curves sharing no node: the closest points of their chords, then of the curves themselves by
    // projecting each onto the other in turn.
    for (const auto& [i, j] : overlapping) {
        if (j >= chords.size())
            continue;
        const Chord& p = chords[i];
        const Chord& q = chords[j];
        const SampledCurve& first = sampled[p.curve];
        const SampledCurve& second = sampled[q.curve];
        if (p.curve == q.curve || share_node(first, second) ||
            share_a_face(faces_of_curve[first.id], faces_of_curve[second.id]))
            continue;
        const auto [s, u] = closestShares(p.a, p.b, q.a, q.b);
        if (!(((p.a + s * (p.b - p.a)) - (q.a + u * (q.b - q.a))).norm() <= p.reach + q.reach))
            continue;
        const auto [t, v] = closestAcross(*first.curve, p, *second.curve, q.t0 + u * (q.t1 - q.t0));
        const Eigen::Vector3d on_first = pointAt(*first.curve, t);
        const Eigen::Vector3d on_second = pointAt(*second.curve, v);
        const double gap = (on_first - on_second).norm();
        // Parts touching where both have nodes of their own in one place, at a point or along a
        // seam of each, are apart as drawn (a band slit along a ruling, a bowl resting on a grid's node).
        const Eigen::Vector3d middle = 0.5 * (on_first + on_second);
        if (gap <= tolerance && !ends_meet_near(first, second, middle) &&
            !runs_along(first, second) && !runs_along(second, first))
            return "curves " + std::to_string(first.id) + " and " + std::to_string(second.id) + " touch near " +
                   place(middle) + " with no node in common: they pass " + within(gap, tolerance) +
                   " (end them at a shared node there, or keep them apart)";
    }

    // A node on a curve that does not end at it, but for a node splitting one drawing of a seam
    // drawn twice.
    for (const auto& [k, n] : overlapping) {
        if (k >= chords.size() || n < chords.size())
            continue;
        const int node_id = node_ids[n - chords.size()];
        const Eigen::Vector3d& position = network.get_node(node_id).position;
        const Chord& chord = chords[k];
        const SampledCurve& curve = sampled[chord.curve];
        if (ends_at(curve, node_id) || near_an_end(curve, position) ||
            share_a_face(faces_of_node[node_id], faces_of_curve[curve.id]))
            continue;
        const double share = shareOfChord(position, chord);
        if (!((chord.a + share * (chord.b - chord.a) - position).norm() <= chord.reach))
            continue;
        const double t = closestParameter(*curve.curve, position, chord.t0 + share * (chord.t1 - chord.t0));
        const double gap = (pointAt(*curve.curve, t) - position).norm();
        const bool splits_a_seam = std::any_of(sampled.begin(), sampled.end(), [&](const SampledCurve& other) {
            return ends_at(other, node_id) && runs_along(curve, other);
        });
        if (gap <= tolerance && !splits_a_seam)
            return "node " + std::to_string(node_id) + " at " + place(position) + " lies on curve " +
                   std::to_string(curve.id) + ", which does not end there: it passes " + within(gap, tolerance) +
                   " (split the curve at the node)";
    }
    return std::nullopt;
}

} // namespace tolvane::g2_system::network_topology
