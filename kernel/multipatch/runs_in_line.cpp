#include "multipatch/runs_in_line.h"

#include "curves/bspline_curve.h"
#include "curves/curve.h"
#include "curves/nurbs_curve.h"
#include "foundation/rational_weights.h"
#include "foundation/spline_core.h"
#include "multipatch/network_topology.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tolvane::g2_system {

namespace {

namespace spline = orn::foundation::spline;

// One curve of a run, and whether the run goes along it from its start.
struct RunCurve {
    int id;
    bool forward;
};

// The curve clamped in homogeneous form; none for a kind that has no NURBS.
std::optional<spline::HCurve> homogeneous(const orn::geometry::Curve& curve)
{
    if (const auto* drawn = dynamic_cast<const orn::geometry::SplineCurve*>(&curve))
        return spline::clampedCurve(drawn->toHomogeneous());
    if (const auto* analytic = dynamic_cast<const orn::geometry::AnalyticCurve*>(&curve))
        return spline::clampedCurve(analytic->toNurbs()->toHomogeneous());
    return std::nullopt;
}

// Whether the node joins two curves alone, each once, that run on through it in line.
bool runsOn(const CurveNetwork& network, const CurveMap& curves, const CurveNetworkNode& node)
{
    const std::vector<int>& there = node.incident_curves;
    if (there.size() != 2 || there[0] == there[1])
        return false;
    std::vector<Eigen::Vector3d> leaving;
    for (const int id : there) {
        const orn::geometry::Curve& curve = *curves.at(id);
        if (!homogeneous(curve))
            return false;
        leaving.push_back(curve_end_geometry(curve, network.get_curve_endpoints(id).first == node.id).direction);
    }
    // Leaving the node along opposite ways: the turn is the angle between one and the other reversed.
    return std::atan2(leaving[0].cross(leaving[1]).norm(), -leaving[0].dot(leaving[1])) <=
           network_topology::kCornerInside;
}

// The one curve that runs on in line from the end `along` runs to, through a node of any count of
// curves; none where no curve does, or more than one.
std::optional<RunCurve> inLineBeyond(const CurveNetwork& network, const CurveMap& curves, const RunCurve& along)
{
    const auto [first, last] = network.get_curve_endpoints(along.id);
    const int node = along.forward ? last : first;
    const Eigen::Vector3d arriving = -curve_end_geometry(*curves.at(along.id), !along.forward).direction;
    std::optional<RunCurve> beyond;
    for (const int id : network.get_node(node).incident_curves) {
        const auto [start, end] = network.get_curve_endpoints(id);
        if (id == along.id || start == end)
            continue;
        const Eigen::Vector3d leaving = curve_end_geometry(*curves.at(id), start == node).direction;
        if (std::atan2(arriving.cross(leaving).norm(), arriving.dot(leaving)) > network_topology::kCornerInside)
            continue;
        if (beyond)
            return std::nullopt;
        beyond = RunCurve{id, start == node};
    }
    return beyond;
}

// Whether the run lies on a loop of curves running on in line through every node round it, a
// hole's rim drawn in arcs running on past the curves of the faces round it: such a loop, with
// nodes of its own where it runs on, is read as a rounded face (see find_faces), and joined, the
// rims of rings whose hole encloses 0.6 to 0.69 rad of an ellipsoid, drawn in six arcs past three
// bridges, were read as a hole's and the hole left open.
bool onALoopInLine(const CurveNetwork& network, const CurveMap& curves, const std::vector<RunCurve>& run)
{
    std::optional<RunCurve> along = run.back();
    for (unsigned step = 0; along && step < network.curve_count(); ++step) {
        along = inLineBeyond(network, curves, *along);
        if (along && along->id == run.front().id)
            return true;
    }
    return false;
}

// The run through curve `id`, in its direction, and whether it closes on itself.
std::pair<std::vector<RunCurve>, bool> runThrough(const CurveNetwork& network, const std::set<int>& running_on,
                                                  int id)
{
    std::vector<RunCurve> run{{id, true}};
    // From the curve's end onwards, then from its start backwards.
    for (const bool onwards : {true, false}) {
        RunCurve current{id, onwards};
        while (true) {
            const auto [first, last] = network.get_curve_endpoints(current.id);
            const int beyond = current.forward ? last : first;
            if (running_on.count(beyond) == 0)
                break;
            const std::vector<int>& there = network.get_node(beyond).incident_curves;
            const int next = there[0] == current.id ? there[1] : there[0];
            if (next == id)
                return {run, true};
            current = {next, network.get_curve_endpoints(next).first == beyond};
            if (onwards)
                run.push_back(current);
            else
                run.insert(run.begin(), {current.id, !current.forward});
        }
    }
    return {run, false};
}

// The most a run's tangent may turn along it, summed over its pieces, for it to be joined: a
// quarter turn. Along a longer run the faces beside it read its nodes: a face wrapped past a half
// turn round a cylinder is laid out on its development at the corners they give it; joined, faces
// wrapped 1.06 to 1.99 half turns round a cylinder were refused for a patch turning 0.032 rad off
// it, and faces round a torus, a sphere's zone and a steep cone were made where they are refused
// naming a side's turn within the surface.
constexpr double kMostRunTurn = std::numbers::pi / 2;

// How far the curve's tangent turns along it, over even steps of its parameter.
double tangentTurn(const orn::geometry::Curve& curve)
{
    constexpr int kSamples = 32;
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    double turn = 0.0;
    Eigen::Vector3d before = curve_end_geometry(curve, true).direction;
    for (int k = 1; k <= kSamples; ++k) {
        const Eigen::Vector3d tangent =
            k == kSamples ? Eigen::Vector3d(-curve_end_geometry(curve, false).direction)
                          : curve.evaluateDerivatives(interval.start + (interval.end - interval.start) * k / kSamples, 1)
                                .derivatives[0]
                                .asVector()
                                .normalized();
        turn += std::atan2(before.cross(tangent).norm(), before.dot(tangent));
        before = tangent;
    }
    return turn;
}

int runStart(const CurveNetwork& network, const std::vector<RunCurve>& run)
{
    const auto [first, last] = network.get_curve_endpoints(run.front().id);
    return run.front().forward ? first : last;
}

int runEnd(const CurveNetwork& network, const std::vector<RunCurve>& run)
{
    const auto [first, last] = network.get_curve_endpoints(run.back().id);
    return run.back().forward ? last : first;
}

// The piece over [0, 1], its parameter u taken by the Möbius map s = u / (c (1 − u) + u) whose c
// makes its end weights equal: the same curve. Joined as drawn, each piece's weights scaled to
// the one before's at their joint carry its end weights' ratio on to the next, and a run whose
// every piece ends 1e3 times heavier than it starts reaches 1e-150 over 50 pieces, past the weights
// a curve may take; evened, every piece starts and ends at the first's weight. Evening also undoes
// the speeds such a map gives each piece, which carried on across the joints made their spans
// compound as well.
spline::HCurve evenEndWeights(spline::HCurve piece)
{
    const double from = piece.knots.front(), to = piece.knots.back();
    const double first = piece.points.front().w(), last = piece.points.back().w();
    const double c = first > 0.0 && last > 0.0 ? std::pow(first / last, 1.0 / piece.degree) : 1.0;
    for (double& knot : piece.knots) {
        const double u = (knot - from) / (to - from);
        knot = u / (c * (1.0 - u) + u);
    }
    // By the blossom, multilinear in the knots: each homogeneous point takes the map's denominator
    // 1 + (c − 1) s at each of its knots.
    for (std::size_t i = 0; i < piece.points.size(); ++i)
        for (int j = 1; j <= piece.degree; ++j)
            piece.points[i] *= 1.0 + (c - 1.0) * piece.knots[i + static_cast<std::size_t>(j)];
    return piece;
}

// The speed of the clamped piece at its start or its end, by its own parameter.
double speedAt(const spline::HCurve& piece, bool at_start)
{
    const std::size_t p = static_cast<std::size_t>(piece.degree), n = piece.points.size() - 1;
    const spline::HPoint& end = at_start ? piece.points[0] : piece.points[n];
    const spline::HPoint& next = at_start ? piece.points[1] : piece.points[n - 1];
    const double span = at_start ? piece.knots[p + 1] - piece.knots[p] : piece.knots[n + p] - piece.knots[n];
    const Eigen::Vector3d chord = next.head<3>() / next.w() - end.head<3>() / end.w();
    return static_cast<double>(p) * next.w() / end.w() * chord.norm() / span;
}

// How far a piece's span may stray from its length, so that carrying the speed on across the joints
// cannot shrink the spans along a run of pieces each ending faster than it starts past the
// rounding of the knots (1e-147 of the first over 50 pieces at 1e3, where the knots repeated past
// the degree). Evened end weights leave such speeds to pieces drawn above their own degree: an arc
// raised to degree 6 still ends 100 times faster than it starts.
constexpr double kMostSpanStray = 1e2;

// The run's pieces laid end to end (see joined_runs_in_line); none where they cannot make a sound
// curve, its knots or weights out of range.
std::shared_ptr<const orn::geometry::Curve> joined(const CurveMap& curves, const std::vector<RunCurve>& run)
{
    std::vector<spline::HCurve> pieces;
    // Each piece's span in the joined curve: the first its length, each after it so that the
    // speed runs on across the joint, as it does along a curve drawn whole and cut, within
    // kMostSpanStray of its length; its length where either end rests.
    std::vector<double> spans;
    int degree = 0;
    for (std::size_t k = 0; k < run.size(); ++k) {
        const orn::geometry::Curve& curve = *curves.at(run[k].id);
        const spline::HCurve drawn = *homogeneous(curve);
        pieces.push_back(evenEndWeights(run[k].forward ? drawn : spline::reverseCurve(drawn)));
        degree = std::max(degree, drawn.degree);
        const double length = curve.getTotalLength();
        double span = length;
        if (k > 0) {
            const double arriving = speedAt(pieces[k - 1], false) / spans.back();
            const double leaving = speedAt(pieces[k], true);
            if (arriving > 0.0 && leaving > 0.0 && std::isfinite(leaving / arriving))
                span = std::clamp(leaving / arriving, length / kMostSpanStray, length * kMostSpanStray);
        }
        spans.push_back(span);
    }
    spline::HCurve whole;
    whole.degree = degree;
    double at = 0.0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        spline::HCurve piece = pieces[k].degree < degree ? spline::elevateDegree(pieces[k], degree - pieces[k].degree)
                                                         : pieces[k];
        const std::size_t count = piece.points.size();
        const double from = piece.knots[static_cast<std::size_t>(degree)];
        const double to = piece.knots[count];
        const double scale = spans[k] / (to - from);
        // The piece's weights scaled to the one before's at their shared end: the same curve.
        if (k > 0) {
            const double ratio = whole.points.back().w() / piece.points.front().w();
            for (spline::HPoint& point : piece.points)
                point *= ratio;
        }
        // The shared end is kept once, its knot the degree's multiplicity between the pieces.
        const std::size_t first_knot = k == 0 ? 0 : 1;
        const std::size_t last_knot = k + 1 == pieces.size() ? piece.knots.size() : count;
        for (std::size_t i = first_knot; i < last_knot; ++i)
            whole.knots.push_back(at + (piece.knots[i] - from) * scale);
        whole.points.insert(whole.points.end(), piece.points.begin() + (k == 0 ? 0 : 1), piece.points.end());
        at += spans[k];
    }
    std::vector<orn::foundation::Point3D> points;
    std::vector<double> weights;
    spline::fromHomogeneous(whole.points, points, weights);
    if (!spline::isValidKnotVector(degree, static_cast<int>(points.size()), whole.knots) ||
        !std::all_of(weights.begin(), weights.end(), orn::foundation::usableWeight))
        return nullptr;
    if (std::all_of(weights.begin(), weights.end(), [](double w) { return w == 1.0; }))
        return std::make_shared<const orn::geometry::BSplineCurve>(points, whole.knots, degree);
    return std::make_shared<const orn::geometry::NurbsCurve>(points, weights, whole.knots, degree);
}

} // namespace

std::set<int> curves_round_faces_past(const CurveNetwork& network, const CurveMap& curves, int most)
{
    std::set<int> round;
    const std::vector<int> nodes = network.get_node_ids();
    if (std::none_of(nodes.begin(), nodes.end(), [&](int id) { return network.get_node(id).incident_curves.size() == 2; }))
        return round;
    CurveNetwork traced = network;
    try {
        estimate_node_frames(traced, curves);
        for (const network_topology::Face& face : network_topology::find_faces(traced, curves))
            if (face.num_sides() > most)
                round.insert(face.curve_ids.begin(), face.curve_ids.end());
    } catch (const std::exception&) {
        return {};
    }
    return round;
}

CurveNetwork joined_runs_in_line(const CurveNetwork& network, CurveMap& curves, const std::optional<std::set<int>>& along)
{
    std::set<int> running_on;
    for (const int id : network.get_node_ids())
        if (runsOn(network, curves, network.get_node(id)))
            running_on.insert(id);
    // Every run of two curves or more, by its first curve in the added order, and the curve it joins
    // into.
    std::map<int, std::vector<RunCurve>> runs;
    std::map<int, std::shared_ptr<const orn::geometry::Curve>> joins;
    std::set<int> in_a_run;
    for (const int id : network.curves_in_added_order()) {
        if (in_a_run.count(id) != 0)
            continue;
        const auto [run, closes] = runThrough(network, running_on, id);
        for (const RunCurve& link : run)
            in_a_run.insert(link.id);
        double turn = 0.0;
        for (const RunCurve& link : run)
            turn += tangentTurn(*curves.at(link.id));
        const bool asked = !along || std::any_of(run.begin(), run.end(), [&](const RunCurve& c) { return along->count(c.id) != 0; });
        if (asked && !closes && run.size() > 1 && runStart(network, run) != runEnd(network, run) &&
            turn <= kMostRunTurn && !onALoopInLine(network, curves, run)) {
            if (auto curve = joined(curves, run)) {
                runs.emplace(id, run);
                joins.emplace(id, std::move(curve));
            }
        }
    }
    // The curves of those runs but the first, which the run stands for.
    std::set<int> left_out;
    for (const auto& [id, run] : runs)
        for (const RunCurve& link : run)
            if (link.id != id)
                left_out.insert(link.id);
    // How many curves, joined or not, join each pair of nodes.
    const auto ends = [&](int id) -> std::pair<int, int> {
        const auto found = runs.find(id);
        const auto [first, last] = network.get_curve_endpoints(id);
        const int from = found == runs.end() ? first : runStart(network, found->second);
        const int to = found == runs.end() ? last : runEnd(network, found->second);
        return {std::min(from, to), std::max(from, to)};
    };
    std::map<std::pair<int, int>, int> joining;
    for (const int id : network.curves_in_added_order())
        if (left_out.count(id) == 0)
            ++joining[ends(id)];
    for (auto run = runs.begin(); run != runs.end();) {
        if (joining[ends(run->first)] == 1) {
            ++run;
            continue;
        }
        for (const RunCurve& link : run->second)
            left_out.erase(link.id);
        run = runs.erase(run);
    }

    std::set<int> inside;
    for (const auto& [id, run] : runs)
        for (std::size_t k = 1; k < run.size(); ++k) {
            const auto [first, last] = network.get_curve_endpoints(run[k].id);
            inside.insert(run[k].forward ? first : last);
        }
    CurveNetwork read;
    for (const int id : network.get_node_ids()) {
        if (inside.count(id) != 0)
            continue;
        CurveNetworkNode node = network.get_node(id);
        node.incident_curves.clear();
        node.valence = 0;
        read.add_node(node);
    }
    for (const int id : network.curves_in_added_order()) {
        if (left_out.count(id) != 0)
            continue;
        const auto found = runs.find(id);
        if (found == runs.end()) {
            const auto [first, last] = network.get_curve_endpoints(id);
            read.add_curve(id, first, last);
            continue;
        }
        curves[id] = joins.at(id);
        read.add_curve(id, runStart(network, found->second), runEnd(network, found->second));
    }
    for (const int id : left_out)
        curves.erase(id);
    return read;
}

} // namespace tolvane::g2_system
