#include "multipatch/multi_patch_surface.h"

#include "curves/curve.h"
#include "multipatch/convex_split.h"
#include "multipatch/curve_contact.h"
#include "multipatch/ends_at_nodes.h"
#include "multipatch/face_crossing.h"
#include "multipatch/face_neck.h"
#include "multipatch/idle_knots.h"
#include "multipatch/patch_mesh.h"
#include "multipatch/patch_check.h"
#include "multipatch/runs_in_line.h"

#include <Eigen/Eigenvalues>
#include <Eigen/Geometry>

#include "foundation/bounding_box.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

namespace tolvane::g2_system {

namespace {

// Below this share of a crossing curve's leaving direction across a curve (the cosine of its
// angle to the cross direction) it leaves too far aslant to show how the surface crosses: seen
// along the curve, the crossing curves at a many-sided panel's wide corners bent its patch
// unevenly.
constexpr double kLeastCrossingShare = 0.9;

// The shares of a node's largest principal curvature that the surface's curvature along a
// crossing direction, and along a curve, may reach before the surface no longer counts as swept
// along it (see swept): a section seen along a curve is read only where the curve is as good as
// a line on the surface, since on a panel that bends a little along its sides the crossing
// curves' views bent its patch unevenly.
constexpr double kSweptShare = 0.02;
constexpr double kSweptSectionShare = 1e-3;
// The turn (radians) of a node's largest curvature over a curve's chord below which the surface
// is flat to what the node curvatures hold, and only crossing curves nearly square to the curve
// give its crossing direction.
constexpr double kLeastAslantTurn = 1e-6;
double chordLength(const orn::geometry::Curve& curve)
{
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    return (curve.evaluate(interval.end).asVector() - curve.evaluate(interval.start).asVector()).norm();
}

// Curves bend readably at a node by more than this many ulps of the coordinates round it over the
// square of its shortest curve, as curve_end_geometry reads a curve's bend.
constexpr double kBendReadable = 1024.0;

// The curvature the rounding of the coordinates round the node can read: they stand up to the
// network's extent `extent` beyond the node's place, so at the origin too they hold it only to a
// rounding of their size.
double bendRounding(const CurveMap& curves, const CurveNetworkNode& node, double extent)
{
    double shortest = std::numeric_limits<double>::infinity();
    for (const int id : node.incident_curves)
        if (const double chord = chordLength(*curves.at(id)); chord > 0.0)
            shortest = std::min(shortest, chord);
    if (!std::isfinite(shortest))
        return 0.0;
    return kBendReadable * std::numeric_limits<double>::epsilon() * (node.position.norm() + extent) / (shortest * shortest);
}

// The diagonal of the box of the network's nodes.
double networkExtent(const CurveNetwork& network)
{
    Eigen::AlignedBox3d box;
    for (const int id : network.get_node_ids())
        box.extend(network.get_node(id).position);
    return box.isEmpty() ? 0.0 : box.diagonal().norm();
}

// Whether the node bends by no more than the curvature `flat` any way.
bool bendsWithin(const CurveNetworkNode& node, double flat)
{
    return !(std::max(std::abs(node.curvature.kappa1), std::abs(node.curvature.kappa2)) > flat);
}

// Points along each of a node's curves at which it is seen to keep to the node's tangent plane.
constexpr int kPlaneSamples = 8;

// Whether the node's curves keep to its tangent plane within the sag that the curvature `flat` (see
// bendRounding) makes over each one's chord: round a flat point, a plane's and no other sheet's.
bool curvesKeepToTheTangentPlane(const CurveMap& curves, const CurveNetworkNode& node, double flat)
{
    for (const int id : node.incident_curves) {
        const orn::geometry::Curve& curve = *curves.at(id);
        const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
        const double chord = chordLength(curve);
        for (int k = 1; k <= kPlaneSamples; ++k) {
            const double t = interval.start + (interval.end - interval.start) * k / kPlaneSamples;
            if (!(std::abs(node.normal.dot(curve.evaluate(t).asVector() - node.position)) <= flat * chord * chord))
                return false;
        }
    }
    return true;
}

// How nearly the surface at the node is swept along the unit tangent direction (a cylinder or a
// cone along its lines), from 1 where it does not bend along it to 0 where it bends by more than
// `share` of its largest principal curvature, smoothly; 0 where it does not bend at all, and at a
// `flat_point` of a sheet that bends beyond second order round it. There the principal curvatures
// are rounding that changes with where the network stands, and their ratio flipped a monkey
// saddle's crossing weights between 1.6e-7 and 1. On a plane they are rounding too, but every
// weight keeps the patch on it; they are left as they read: taken as 1 at every node, quadrilaterals
// with a side of 3e-3 a million sizes out stood 2.6e-8 of the size off their plane, and taken as 0,
// the cut patches of a thin lens there met 0.09 apart in normal curvature.
double swept(const CurveNetworkNode& node, const Eigen::Vector3d& direction, double share, bool flat_point)
{
    const double most = std::pow(std::max(std::abs(node.curvature.kappa1), std::abs(node.curvature.kappa2)), 4);
    const double along = std::pow(node.normal_curvature_towards(direction) / share, 4);
    return most > 0.0 && !flat_point ? most / (most + along) : 0.0;
}

// Whether a side runs on in line into the next at a corner: a curve split at a node.
constexpr double kSplitInLine = 1e-6;

// The curve `id` leaving its start (or its end) and the curves it runs on into in line beyond,
// through nodes of no other curve (or, `past_crossings`, through nodes that other curves cross,
// the T-nodes of finer faces beside it), each with whether it is run from its start: a curve split
// at such nodes, read on as it runs whole.
std::vector<std::pair<int, bool>> runningOn(const CurveNetwork& network, const CurveMap& curves, int id,
                                            bool from_start, bool past_crossings = false)
{
    std::vector<std::pair<int, bool>> run{{id, from_start}};
    int current = id;
    bool at_start = from_start;
    while (true) {
        const auto [first, last] = network.get_curve_endpoints(current);
        const int beyond = at_start ? last : first;
        const std::vector<int>& there = network.get_node(beyond).incident_curves;
        if (there.size() != 2 && !past_crossings)
            break;
        const Eigen::Vector3d arriving = curve_end_geometry(*curves.at(current), !at_start).direction;
        std::optional<std::pair<int, bool>> onward;
        for (const int next : there) {
            const auto [next_first, next_last] = network.get_curve_endpoints(next);
            if (next == current || next_first == next_last)
                continue;
            const bool next_from_start = next_first == beyond;
            const Eigen::Vector3d leaving = curve_end_geometry(*curves.at(next), next_from_start).direction;
            if (arriving.cross(leaving).norm() < kSplitInLine && arriving.dot(leaving) < 0.0)
                onward = {next, next_from_start};
        }
        // Past crossings a run can close on a loop that does not hold `id` (a disc touching the
        // side at a node): it ends where it would take a curve again.
        if (!onward || std::any_of(run.begin(), run.end(), [&](const auto& taken) { return taken.first == onward->first; }))
            break;
        run.push_back(*onward);
        current = onward->first;
        at_start = onward->second;
    }
    return run;
}

// What the curves crossing curve `id` at one end say of the surface there: the direction the
// nearest to square of them leaves by, on the side of normal × tangent, its length how nearly the
// surface is swept along it (zero where none crosses), and the bends of their sections on that
// side and the other. Seen along the curve, a crossing curve is the section of a surface swept
// along the curve, which does not bend along it; on one that does (a sphere) the view of a
// crossing curve leaving aslant is no section, and the bends fade out as the surface bends along
// the curve (swept), once the caller has seen whether the curve's other end shows the same section
// (SectionBend::fade). Along a line on a cone, seen from the apex `apex` the crossing curves are its
// sections. Also the circle that the crossing curve whose direction is taken osculates there.
void setCrossings(const CurveNetwork& network, const CurveMap& curves, int id, bool at_start, double extent,
                  const std::optional<Eigen::Vector3d>& apex, Eigen::Vector3d& crossing,
                  std::array<SectionBend, 2>& bends, std::optional<CrossingCircle>& circle)
{
    const auto [start_node, end_node] = network.get_curve_endpoints(id);
    const CurveNetworkNode& node = network.get_node(at_start ? start_node : end_node);
    const Eigen::Vector3d leaving = curve_end_geometry(*curves.at(id), at_start).direction;
    const Eigen::Vector3d tangent = at_start ? leaving : Eigen::Vector3d(-leaving);
    const Eigen::Vector3d square = node.normal - node.normal.dot(tangent) * tangent;
    if (!(square.norm() > 0.0))
        return;
    const Eigen::Vector3d normal = square.normalized();
    const Eigen::Vector3d across = normal.cross(tangent);
    const double flat = bendRounding(curves, node, extent);
    const bool flat_point = bendsWithin(node, flat) && !curvesKeepToTheTangentPlane(curves, node, flat);
    // A line bends along itself on no surface, so the curves crossing it show its sections however
    // the node's form reads; at a flat point that form is rounding, which swept() takes as no
    // sweep: the sections across the lines of z = 0.01 sin 40y through its inflexions were then
    // their tangent planes, and the cells beside them stood 0.0625 rad off it.
    const double swept_along =
        flat_point && is_line(*curves.at(id)) ? 1.0 : swept(node, tangent, kSweptSectionShare, flat_point);
    std::array<double, 2> best{kLeastCrossingShare, kLeastCrossingShare};
    // The crossing direction from the nearest to square of all the crossing curves: a surface
    // swept along one that leaves aslant carries its normal as tangent × it all the same, where
    // it bends readably over the curve (on a plane the node curvatures are rounding, and the
    // turn that carries a crossing direction nearly along the curve is read from that).
    const double bend = std::max(std::abs(node.curvature.kappa1), std::abs(node.curvature.kappa2));
    const double chord = chordLength(*curves.at(id));
    double squarest = bend * chord > kLeastAslantTurn ? 0.0 : 1.0;
    // The crossing curve whose direction is taken, and whether it leaves the node at its start.
    std::optional<std::pair<int, bool>> circled;
    for (const int other : node.incident_curves) {
        const auto [other_start, other_end] = network.get_curve_endpoints(other);
        if (other == id || other_start == other_end)
            continue;
        const bool from_start = other_start == node.id;
        const Eigen::Vector3d direction = curve_end_geometry(*curves.at(other), from_start).direction;
        const double share = direction.dot(across);
        const std::size_t side = share > 0.0 ? 0 : 1;
        if (std::abs(share) > squarest && best[0] == kLeastCrossingShare && best[1] == kLeastCrossingShare) {
            squarest = std::abs(share);
            crossing = (side == 0 ? 1.0 : -1.0) * swept(node, direction, kSweptShare, flat_point) * direction;
            circled = {other, from_start};
        }
        if (std::abs(share) <= best[side])
            continue;
        best[side] = std::abs(share);
        bends[side] = SectionBend::of_crossing(*curves.at(other), from_start, side == 0 ? across : Eigen::Vector3d(-across),
                                               normal, apex);
        bends[side].hold_against(*curves.at(other), from_start, tangent, node.normal_curvature_towards(tangent),
                                 node.twist_towards(tangent));
        bends[side].fade = swept_along;
        // A crossing curve split in line beyond its far end shows the section only part of the way
        // across the face, its bend past that run on at its last slope: so held alike along the
        // parallels of a catenoid's band split across its neck, the patches stood 0.015 rad off
        // it, where faded 8.1e-3.
        if (runningOn(network, curves, other, from_start).size() > 1)
            bends[side].shows_section = false;
        if (side == 0 || best[0] == kLeastCrossingShare) {
            crossing = (side == 0 ? 1.0 : -1.0) * swept(node, direction, kSweptShare, flat_point) * direction;
            circled = {other, from_start};
        }
    }
    if (circled)
        circle = CrossingCircle::of_crossing(*curves.at(circled->first), circled->second);
}

// The apex of the cone that a straight curve whose ends' curvatures across are given lies on (see
// Ribbon::apex_distance); none for a curve that turns, or where none is placed.
std::optional<Eigen::Vector3d> lineApex(const orn::geometry::Curve& curve, double kappa_start, double kappa_end)
{
    if (!is_line(curve))
        return std::nullopt;
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const Eigen::Vector3d start = curve.evaluate(interval.start).asVector();
    const Eigen::Vector3d chord = curve.evaluate(interval.end).asVector() - start;
    const Eigen::Vector3d along = chord.normalized();
    const std::optional<double> distance = Ribbon::apex_distance(kappa_start, kappa_end, chord.norm());
    if (!distance)
        return std::nullopt;
    return start - *distance * along;
}

// How the sections across a side split in line bend at a node splitting it (the start of curve
// `id` where `at_start`), on a side of it no curve crosses: as the curves crossing the side's true
// ends say there, blended at the node's share of the side's length from the end behind it, as the
// whole side's ribbon blends them along it. Left as they were at the side's own ends, and on the
// side of a curve crossing there (a T-node's finer faces). Unread there, the pieces' sections fade
// into their circles towards the node, where a whole side's keep the crossing curves' bends, and
// an elliptic cylinder's grid split at every middle, each face of eight sides, was not made as it
// is whole; at a T-node 0.05 past a plane's tangent join into a cylinder, the coarse face's
// sections kept bending as the cylinder across the join, 0.031 off the whole side's at 0.3 across,
// and its patch stood 0.05 rad off where with the side whole it keeps 4e-3. Only along lines, whose
// sections the crossing curves show (see Ribbon); the crossing direction at the node is left as it
// was.
void bendsThroughSplit(const CurveNetwork& network, const CurveMap& curves, int id, bool at_start, double extent,
                       const std::optional<Eigen::Vector3d>& apex, std::array<SectionBend, 2>& bends)
{
    const auto [start_node, end_node] = network.get_curve_endpoints(id);
    const bool crossed = network.get_node(at_start ? start_node : end_node).incident_curves.size() > 2;
    const auto behind = runningOn(network, curves, id, !at_start, crossed);
    if (behind.size() < 2 || !is_line(*curves.at(id)))
        return;
    const auto ahead = runningOn(network, curves, id, at_start, crossed);
    const auto length = [&](const std::vector<std::pair<int, bool>>& run, std::size_t from) {
        double total = 0.0;
        for (std::size_t k = from; k < run.size(); ++k)
            total += curves.at(run[k].first)->getTotalLength();
        return total;
    };
    const double before = length(behind, 1);
    const double share = before / (before + length(ahead, 0));
    // How the crossing curves bend at the far end of a run, on the sides of curve `id`'s own
    // running direction.
    const auto atTheEnd = [&](const std::vector<std::pair<int, bool>>& run) {
        const auto [piece, piece_from_start] = run.back();
        Eigen::Vector3d crossing = Eigen::Vector3d::Zero();
        std::array<SectionBend, 2> end_bends{};
        std::optional<CrossingCircle> circle;
        setCrossings(network, curves, piece, !piece_from_start, extent, apex, crossing, end_bends, circle);
        for (SectionBend& bend : end_bends)
            bend.fade_unless_seen();
        if (piece_from_start != run.front().second)
            std::swap(end_bends[0], end_bends[1]);
        return end_bends;
    };
    const std::array<SectionBend, 2> from_bends = atTheEnd(behind);
    const std::array<SectionBend, 2> to_bends = atTheEnd(ahead);
    for (std::size_t side = 0; side < 2; ++side)
        if (!crossed || bends[side].empty())
            bends[side] = SectionBend::blend(from_bends[side], to_bends[side], share);
}

// How far (the sine) a node's tangent plane may leave the way from the node to the apex a line
// nearby places for the node to show the curve it ends on a cone through that apex. The drawn
// conics of z = y² / x leave the cone's tangents at their ends, and the planes their nodes span
// pass the apex up to 1.19e-2 off at 1:10 (4.89e-2 at 1:20, see kApexBesideTangentPlane).
constexpr double kApexInTangentPlane = 2e-2;
// How far a node's tangent plane may pass such an apex, the plane at the curve's other end holding
// it, for the curve to be neither read on a cone nor off one. The rims of z = y² / x at 1:15 and
// 1:20 pass it at their ends nearest the apex at the sines 3.14e-2 and 4.89e-2 (their far ends'
// hold it to 7.1e-3), and z = y² (1 / x + 0.1 sin 6x) at 2.25e-2: their end normals blended,
// they stood 0.52 to 0.78 rad off the sheet. The curves of fans on a hyperboloid whose one end
// holds a line's apex pass it at the other at 0.134 and more, and are made on it.
constexpr double kApexBesideTangentPlane = 0.1;
// How near the curve's nearer end such an apex lies, of the distance between its ends, for the
// curve to run towards it as a cone's rim that its blended end normals miss: those rims' apexes
// lie 0.075 to 0.156 of it off, where the normal turns fastest. Fans on saddles whose spokes place
// an apex and pass it at 3.4e-2 to 6.5e-2 lie 1 to 48 off, and are made on their sheets.
constexpr double kApexNearCurve = 0.5;

// The apex of the cone a curve that turns lies on, where the network shows one: a line among the
// curves at its ends or one curve from them, whose ends' curvatures across place an apex on it
// (see Ribbon::apex_distance), that lies in the tangent planes at both the curve's ends, neither
// of them on the line. Every tangent plane of a cone holds its apex, and along any curve on it
// the normal is square to the way to the apex: a cone's conics beside a lone ruling, whose
// crossing curves are conics too, had their end normals blended between them, and stood 0.30 rad
// off the cone along the rims z = 0.0064 / x of z = y² / x from x = 1 to 0.1, whose normal turns
// about them from 0.16 to 0.93 rad, most of it near the apex. A node on the line holds every
// point of it in its plane and shows nothing: the tangents of a helix, no cone, so passed a
// ruling's apex within 1.75e-2 at the other node, and were made 0.0918 rad off the sheet where
// they keep to 0.0736. So does a node on the line's run beyond its ends, where a curve ends on a
// straight side drawn in pieces: a fan of three at a node of z = 0.8 x y's line x constant, a
// curve of it ending on the far side's line, had its one end hold the apex a piece of that line
// placed (to 9.7e-14) and was refused as passing it at the sine 0.0766 at the other, where no
// cone is; on a hyperboloid's ruling such a fan's curve was read on a cone. Where no line's apex
// is held at both ends but one, near the curve, is at one end and passed within
// kApexBesideTangentPlane at the other, the network is refused, naming that sine.
struct ConeApex {
    int line;
    Eigen::Vector3d apex;
};
// The sine below which a node's offset from a point of a line runs along it: the node lies on the
// line's run.
constexpr double kOnLineSine = 1e-9;
// The sine by which a node's tangent plane passes an apex.
double apexSine(const CurveNetwork& network, int node_id, const Eigen::Vector3d& apex)
{
    const CurveNetworkNode& node = network.get_node(node_id);
    const Eigen::Vector3d way = apex - node.position;
    return way.norm() > 0.0 ? std::abs(node.normal.dot(way)) / way.norm() : std::numeric_limits<double>::infinity();
}
std::optional<ConeApex> witnessedApex(const CurveNetwork& network, const CurveMap& curves, int id)
{
    if (is_line(*curves.at(id)))
        return std::nullopt;
    const auto [start_node, end_node] = network.get_curve_endpoints(id);
    std::set<int> near{start_node, end_node};
    for (const int end : {start_node, end_node})
        for (const int other : network.get_node(end).incident_curves) {
            const auto [first, second] = network.get_curve_endpoints(other);
            near.insert(first);
            near.insert(second);
        }
    std::optional<std::string> undecided;
    std::set<int> seen;
    for (const int node_id : near)
        for (const int line : network.get_node(node_id).incident_curves) {
            const auto [from, to] = network.get_curve_endpoints(line);
            const auto onCurve = [&, start = start_node, end = end_node](int node) { return node == start || node == end; };
            if (line == id || !seen.insert(line).second || near.count(from) == 0 || near.count(to) == 0 ||
                onCurve(from) || onCurve(to) || !is_line(*curves.at(line)))
                continue;
            const CurveNetworkNode& a = network.get_node(from);
            const CurveNetworkNode& b = network.get_node(to);
            const Eigen::Vector3d chord = b.position - a.position;
            const Eigen::Vector3d along = chord.normalized();
            const auto onRun = [&](int node) {
                const Eigen::Vector3d offset = network.get_node(node).position - a.position;
                return offset.cross(along).norm() <= kOnLineSine * offset.norm();
            };
            if (onRun(start_node) || onRun(end_node))
                continue;
            const std::optional<double> distance =
                Ribbon::apex_distance(a.normal_curvature_towards(a.normal.cross(along)),
                                      b.normal_curvature_towards(b.normal.cross(along)), chord.norm(), true);
            if (!distance)
                continue;
            const Eigen::Vector3d apex = a.position - *distance * along;
            const double start_sine = apexSine(network, start_node, apex);
            const double end_sine = apexSine(network, end_node, apex);
            if (start_sine <= kApexInTangentPlane && end_sine <= kApexInTangentPlane)
                return ConeApex{line, apex};
            const bool start_holds = start_sine <= kApexInTangentPlane;
            const double passing = start_holds ? end_sine : start_sine;
            const Eigen::Vector3d& start_point = network.get_node(start_node).position;
            const Eigen::Vector3d& end_point = network.get_node(end_node).position;
            const bool near_curve = std::min((apex - start_point).norm(), (apex - end_point).norm()) <=
                                    kApexNearCurve * (end_point - start_point).norm();
            if (!undecided && (start_holds || end_sine <= kApexInTangentPlane) && passing <= kApexBesideTangentPlane &&
                near_curve) {
                std::ostringstream text;
                text << std::setprecision(3) << "curve " << id << " is read neither on a cone nor off one: the tangent plane at node "
                     << (start_holds ? end_node : start_node) << " passes the apex line " << line << "'s ends place at the sine "
                     << passing << " (a cone's within " << kApexInTangentPlane << ", none's beyond " << kApexBesideTangentPlane
                     << "), the plane at node " << (start_holds ? start_node : end_node) << " holding it to "
                     << (start_holds ? start_sine : end_sine);
                undecided = text.str();
            }
        }
    if (undecided)
        throw std::runtime_error(*undecided);
    return std::nullopt;
}

// The apexes of the cones the network shows its curves on: each curve's own witness (see
// witnessedApex), then carried from curve to curve across the nodes they share, to a curve that
// turns whose tangent planes at both ends hold the apex its neighbour is on, as a cone's do. The
// outer rows of z = y² / x drawn as four rows beside its ruling are two curves from it and see no
// line; their end normals blended left the cone by up to 0.3 rad along them.
std::map<int, ConeApex> coneApexes(const CurveNetwork& network, const CurveMap& curves)
{
    std::map<int, ConeApex> cones;
    for (const auto& entry : curves)
        if (const std::optional<ConeApex> cone = witnessedApex(network, curves, entry.first))
            cones.emplace(entry.first, *cone);
    // The apex of a neighbour across one of curve `id`'s ends that both its ends' planes hold.
    const auto carried = [&](int id) -> std::optional<ConeApex> {
        const auto [start_node, end_node] = network.get_curve_endpoints(id);
        for (const int end : {start_node, end_node})
            for (const int beside : network.get_node(end).incident_curves)
                if (const auto found = cones.find(beside);
                    found != cones.end() && apexSine(network, start_node, found->second.apex) <= kApexInTangentPlane &&
                    apexSine(network, end_node, found->second.apex) <= kApexInTangentPlane)
                    return found->second;
        return std::nullopt;
    };
    for (bool grown = true; grown;) {
        grown = false;
        for (const auto& entry : curves)
            if (cones.count(entry.first) == 0 && !is_line(*entry.second))
                if (const std::optional<ConeApex> cone = carried(entry.first)) {
                    cones.emplace(entry.first, *cone);
                    grown = true;
                }
    }
    return cones;
}

// Whether a curve one curve from the line `id` shows it a cone's ruling (see witnessedApex).
bool witnessesCone(const CurveNetwork& network, const CurveMap& curves, int id)
{
    const auto [start_node, end_node] = network.get_curve_endpoints(id);
    for (const int end : {start_node, end_node})
        for (const int crossing : network.get_node(end).incident_curves) {
            const auto [first, second] = network.get_curve_endpoints(crossing);
            for (const int beside : network.get_node(first == end ? second : first).incident_curves)
                if (const auto cone = witnessedApex(network, curves, beside); cone && cone->line == id)
                    return true;
        }
    return false;
}

// The crossing direction at a curve's end (its start where `at_start`) on a cone through `apex`:
// the way to the apex in the node's tangent plane, on the side of normal × tangent, carrying the
// normal whole.
Eigen::Vector3d apexCrossing(const CurveNetwork& network, const orn::geometry::Curve& curve, int node_id, bool at_start,
                             const Eigen::Vector3d& apex)
{
    const CurveNetworkNode& node = network.get_node(node_id);
    const Eigen::Vector3d leaving = curve_end_geometry(curve, at_start).direction;
    const Eigen::Vector3d tangent = at_start ? leaving : Eigen::Vector3d(-leaving);
    const Eigen::Vector3d way = apex - node.position;
    const Eigen::Vector3d in_plane = (way - way.dot(node.normal) * node.normal).normalized();
    return in_plane.dot(node.normal.cross(tangent)) >= 0.0 ? in_plane : Eigen::Vector3d(-in_plane);
}

// The ribbon of a curve from the node frames: the node normals at its ends and the nodes' normal
// curvatures across it (the cross direction's sign does not change the curvature), and what the
// curves crossing it at its ends say of the surface.
CurveRibbon nodeRibbon(const CurveNetwork& network, const CurveMap& curves, int id, double extent,
                       const std::map<int, ConeApex>& cones)
{
    const std::shared_ptr<const orn::geometry::Curve>& curve = curves.at(id);
    const auto [start_node, end_node] = network.get_curve_endpoints(id);
    const CurveNetworkNode& start = network.get_node(start_node);
    const CurveNetworkNode& end = network.get_node(end_node);
    CurveRibbon ribbon;
    ribbon.normal_start = start.normal;
    ribbon.normal_end = end.normal;
    const Eigen::Vector3d leaving_start = curve_end_geometry(*curve, true).direction;
    const Eigen::Vector3d leaving_end = curve_end_geometry(*curve, false).direction;
    ribbon.kappa_start = start.normal_curvature_towards(start.normal.cross(leaving_start));
    ribbon.kappa_end = end.normal_curvature_towards(end.normal.cross(leaving_end));
    ribbon.twist_start = start.twist_towards(leaving_start);
    ribbon.twist_end = end.twist_towards(leaving_end);
    ribbon.form_measured_start = start.form_measured;
    ribbon.form_measured_end = end.form_measured;
    ribbon.others_meet_start = start.incident_curves.size() > 2;
    ribbon.others_meet_end = end.incident_curves.size() > 2;
    if (const std::optional<int> onwards = node_on_line_onwards(network, curves, id)) {
        const CurveNetworkNode& node = network.get_node(*onwards);
        ribbon.line_onwards = LineNode{node.position, node.normal,
                                       node.normal_curvature_towards(node.normal.cross(leaving_start))};
    }
    ribbon.ruling_through_apex = is_line(*curve) && (ruling_meets_apex(network, curves, start_node, end_node,
                                                                       ribbon.kappa_start, ribbon.kappa_end) ||
                                                     witnessesCone(network, curves, id));
    const std::optional<Eigen::Vector3d> apex = lineApex(*curve, ribbon.kappa_start, ribbon.kappa_end);
    setCrossings(network, curves, id, true, extent, apex, ribbon.crossing_start, ribbon.bend_start, ribbon.circle_start);
    setCrossings(network, curves, id, false, extent, apex, ribbon.crossing_end, ribbon.bend_end, ribbon.circle_end);
    for (std::size_t side = 0; side < 2; ++side) {
        SectionBend::hold_alike(*curve, start.normal, ribbon.kappa_start, ribbon.bend_start[side], end.normal,
                                ribbon.kappa_end, ribbon.bend_end[side]);
        ribbon.bend_start[side].fade_unless_seen();
        ribbon.bend_end[side].fade_unless_seen();
    }
    bendsThroughSplit(network, curves, id, true, extent, apex, ribbon.bend_start);
    bendsThroughSplit(network, curves, id, false, extent, apex, ribbon.bend_end);
    if (const auto found = cones.find(id); found != cones.end()) {
        const ConeApex* cone = &found->second;
        ribbon.crossing_start = apexCrossing(network, *curve, start_node, true, cone->apex);
        ribbon.crossing_end = apexCrossing(network, *curve, end_node, false, cone->apex);
        ribbon.cone_apex = cone->apex;
    }
    return ribbon;
}

CurveRibbons nodeRibbons(const CurveNetwork& network, const CurveMap& curves)
{
    CurveRibbons ribbons;
    const double extent = networkExtent(network);
    const std::map<int, ConeApex> cones = coneApexes(network, curves);
    for (const auto& entry : curves)
        ribbons[entry.first] = nodeRibbon(network, curves, entry.first, extent, cones);
    return ribbons;
}

// The curves' ribbons read off the quadrics their points fit near each of them (see local_quadric),
// or where some curve finds none, off the one height of higher degree they all fit (see
// fitted_height), from the nodes' forms their points fill in (see fit_open_forms_to_points);
// `network` and `ribbons` are left as they were where neither is found. Whether either was.
bool readNearSheet(CurveNetwork& network, const CurveMap& curves, const std::vector<int>& curve_ids,
                   CurveRibbons& ribbons)
{
    CurveNetwork fitted = network;
    if (!fit_open_forms_to_points(fitted, curves, curve_ids))
        return false;
    const std::vector<Eigen::Vector3d> points = curve_points(curves, curve_ids);
    std::vector<std::vector<Eigen::Vector3d>> near;
    std::vector<std::array<StripPoint, 2>> ends;
    std::vector<std::shared_ptr<const gregory_patch::HeldSurface>> surfaces;
    for (int id : curve_ids) {
        const auto [start, end] = fitted.get_curve_endpoints(id);
        const CurveNetworkNode& from = fitted.get_node(start);
        const CurveNetworkNode& to = fitted.get_node(end);
        near.push_back(curve_points(curves, {id}));
        ends.push_back({StripPoint{from.position, from.normal}, StripPoint{to.position, to.normal}});
        if (const auto local = gregory_patch::local_quadric(points, near.back(), ends.back()))
            surfaces.push_back(std::make_shared<const gregory_patch::HeldSurface>(*local));
    }
    // About a flat point or across an inflexion no quadric near some side keeps to it: the sheet
    // bends as no quadric does over the face, and one height of higher degree over it may.
    if (surfaces.size() < curve_ids.size()) {
        const auto height = gregory_patch::fitted_height(points, near, ends);
        if (!height)
            return false;
        surfaces.assign(curve_ids.size(), std::make_shared<const gregory_patch::HeldSurface>(*height));
    }
    network = std::move(fitted);
    const double extent = networkExtent(network);
    const std::map<int, ConeApex> cones = coneApexes(network, curves);
    for (std::size_t k = 0; k < curve_ids.size(); ++k) {
        const int id = curve_ids[k];
        CurveRibbon ribbon = nodeRibbon(network, curves, id, extent, cones);
        ribbon.arc_table = ribbons.at(id).arc_table;
        ribbon.surface = surfaces[k];
        ribbons.at(id) = std::move(ribbon);
    }
    return true;
}

// How near (of the face's size) two sides must come for their ribbons to be set against each other
// across the gap, and how far (rad) their normals may part there once one is carried across by its
// own form. So near, a smooth sheet's normal at the far side is the near side's turned by its second
// form over the gap, to within the gap squared times the form's change: a waist on a torus bowed in
// to 1:15, blended between its corners, had its sides' ribbons 0.11 rad off the torus each, turned
// opposite ways, and its patch was made 0.204 rad off it as sound.
constexpr double kFacingSidesNear = 0.05;
constexpr double kFacingSidesPart = 1e-2;

// The normal at `to` that the ribbon's frame carries across to it, turned by the frame's second form
// (its curvature across and twist) over the step in its tangent plane; the curvature along the curve
// is left out, the step to the nearest point of another side running across it.
Eigen::Vector3d carriedNormal(const RibbonFrame& frame, const Eigen::Vector3d& to)
{
    const Eigen::Vector3d step = to - frame.position;
    const double along = step.dot(frame.tangent), across = step.dot(frame.cross_tangent);
    const double twist = std::isnan(frame.twist) ? 0.0 : frame.twist;
    const Eigen::Vector3d turn =
        (twist * across) * frame.tangent + (twist * along + frame.cross_curvature * across) * frame.cross_tangent;
    return (frame.normal - turn).normalized();
}

// Where two sides of a face kept on its corners' blends come within kFacingSidesNear of its size,
// whether their ribbons' normals, each carried across the gap by its own form, part by more than
// kFacingSidesPart: the reason naming the sides, the gap and the parting, or none.
std::optional<std::string> facingSidesParting(const network_topology::Face& face, const std::vector<Ribbon>& sides)
{
    // A face whose ribbons face against their mean somewhere wraps round, its sides coming near
    // each other round the sheet, and is laid out by its development, which names the sides' turns
    // it cannot follow: faces 1.99 half turns round a torus's hole, whose rims come within 2e-5 of
    // each other, are refused so.
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    for (const Ribbon& side : sides)
        mean += side.frame(0.0).normal;
    if (std::any_of(sides.begin(), sides.end(), [&](const Ribbon& side) { return side.frame(0.0).normal.dot(mean) < 0.0; }))
        return std::nullopt;
    constexpr int kSamples = 65;
    std::vector<std::vector<RibbonFrame>> frames(sides.size());
    std::vector<std::vector<double>> run(sides.size()); // the length along each side to its samples
    Eigen::AlignedBox3d box;
    for (std::size_t i = 0; i < sides.size(); ++i)
        for (int k = 0; k < kSamples; ++k) {
            frames[i].push_back(sides[i].frame(static_cast<double>(k) / (kSamples - 1)));
            box.extend(frames[i].back().position);
            run[i].push_back(k == 0 ? 0.0 : run[i].back() + (frames[i][k].position - frames[i][k - 1].position).norm());
        }
    const double near = kFacingSidesNear * box.diagonal().norm();
    double worst = 0.0, worst_gap = 0.0;
    std::size_t worst_i = 0, worst_j = 0;
    // Sides in turn round the face meet at a corner and come near each other only beside it, where a
    // first-order carry across the gap between them misses by its square: a triangle of cubics on
    // a bicubic sheet, its sides 2 long, parted so by 0.0151 rad across 0.136 beside a corner.
    const auto inTurn = [&](std::size_t i, std::size_t j) { return j == i + 1 || (i == 0 && j + 1 == sides.size()); };
    // One side faces itself where it runs back along itself, its two arms coming nearer than twice
    // as far as along it between them (a half circle comes no nearer than 2/π of that): a slot
    // whose rim is one half ellipse, 0.04 wide on a bicubic sheet, was made 0.760 rad off it.
    constexpr double kArmsApartAlong = 2.0;
    const auto faces = [&](std::size_t i, std::size_t j, std::size_t ka, std::size_t kb, double d) {
        return i != j || std::abs(run[i][kb] - run[i][ka]) > kArmsApartAlong * d;
    };
    const auto parting = [](const RibbonFrame& from, const RibbonFrame& to) {
        return std::acos(std::min(1.0, std::abs(carriedNormal(from, to.position).dot(to.normal))));
    };
    for (std::size_t i = 0; i < sides.size(); ++i)
        for (std::size_t j = i; j < sides.size(); ++j) {
            if (inTurn(i, j))
                continue;
            // Sides a short one parts come near only beside it, where they meet its corners'
            // normals: the gap must stand clear of both their ends.
            for (std::size_t ka = 1; ka + 1 < kSamples; ++ka) {
                const RibbonFrame& a = frames[i][ka];
                std::size_t nearest = 0;
                double gap = near;
                for (std::size_t kb = 0; kb < kSamples; ++kb)
                    if (const double d = (frames[j][kb].position - a.position).norm(); d < gap && faces(i, j, ka, kb, d)) {
                        gap = d;
                        nearest = kb;
                    }
                if (nearest == 0 || nearest + 1 == kSamples)
                    continue;
                const RibbonFrame& b = frames[j][nearest];
                const double part = std::min(parting(a, b), parting(b, a));
                if (part > worst) {
                    worst = part;
                    worst_gap = gap;
                    worst_i = i;
                    worst_j = j;
                }
            }
        }
    if (!(worst > kFacingSidesPart))
        return std::nullopt;
    std::ostringstream reason;
    reason << "the ribbons of face " << face.face_id;
    if (worst_i == worst_j)
        reason << " along the two arms of curve " << face.curve_ids.at(worst_i);
    else
        reason << " along curves " << face.curve_ids.at(worst_i) << " and " << face.curve_ids.at(worst_j);
    reason << ", blended between its corners, part by " << worst << " rad across the " << worst_gap
           << " between them (each carried across by its own form), more than " << kFacingSidesPart
           << ": no sheet through its sides is read so near them";
    return reason.str();
}

// How far (of their box's size) the points of the curves of the faces beside a curve may lie off
// the quadric they fit near it for its ribbon to be read off that quadric, and the most the
// quadric may turn the normal over the curve's length off what the nodes at its ends measure of
// the surface (the normal curvatures along their curves, and where their curves measure the form
// whole, its twist and curvature across the curve), as the lone face's local quadric keeps to its
// corners' normals. On a sheet that is no quadric the blend between dense nodes keeps closer to
// it than a quadric fitted across two faces: on a 30 × 30 grid on a torus, whose faces' points
// stood 3.7e-5 to 0.058 of a side's length off the quadrics they fit, the patches so read were
// made 5.5e-4 rad off it, beyond the 1e-4 they keep to blended; near its inner equator the
// quadrics parted from the curvature along the crossing curves by 0.052 over a side's length. On
// a quadric the points lie on it within 1e-14.
constexpr double kBetweenFacesFit = 1e-6;
constexpr double kBetweenFacesFormTurn = 5e-3;

// Whether the surface keeps, at a node, to the normal curvatures along the node's curves, and
// where they measure the node's form whole, to the curvature across the curve `ribbon` and its
// twist there (`end` 0 or 1), each within kBetweenFacesFormTurn over the curve's length.
bool keepsToNode(const CurveNetwork& network, const CurveMap& curves, const CurveNetworkNode& node, const Ribbon& ribbon,
                 double end, const gregory_patch::HeldSurface& surface)
{
    const double most = kBetweenFacesFormTurn / ribbon.length();
    const Eigen::Vector3d normal = surface.normal(node.position).normalized();
    for (const int id : node.incident_curves) {
        const auto [start, finish] = network.get_curve_endpoints(id);
        for (const bool at_start : {true, false}) {
            if ((at_start ? start : finish) != node.id)
                continue;
            const Eigen::Vector3d leaving = curve_end_geometry(*curves.at(id), at_start).direction;
            const Eigen::Vector3d along = (leaving - leaving.dot(normal) * normal).normalized();
            if (!(std::abs(surface.form(node.position, along, along) - node.normal_curvature_towards(leaving)) <= most))
                return false;
        }
    }
    if (!node.form_measured)
        return true;
    const RibbonFrame own = ribbon.frame(end);
    const Eigen::Vector3d across = normal.cross(own.tangent).normalized();
    return std::abs(surface.form(node.position, across, across) - own.cross_curvature) <= most &&
           (std::isnan(own.twist) || std::abs(surface.form(node.position, own.tangent, across) - own.twist) <= most);
}

// The ribbons of the curves of faces that share sides read off the quadric the points of the
// curves of the faces on either side fit near each of them (see local_quadric), where the ribbon
// blends its ends' normals, twists and curvatures across along a curve that turns (see
// Ribbon::blends_ends), those points lie on the quadric and it keeps to what the nodes at the
// curve's ends measure (see keepsToNode). Between nodes whose forms two curves measure along their
// directions only (a grid's) the twists and curvatures across are blended, and across the saddle
// z = 0.8 (x² − y²) from −1.5 to 1.5 in 3 × 3 cells they stood 0.116 rad off its normal halfway
// between nodes on it. Both faces beside a curve read its one ribbon, so they still meet.
void readBetweenFaces(const CurveNetwork& network, const CurveMap& curves,
                      const std::vector<network_topology::Face>& faces, CurveRibbons& ribbons)
{
    std::map<int, std::vector<const network_topology::Face*>> beside;
    for (const network_topology::Face& face : faces)
        for (int id : face.curve_ids)
            beside[id].push_back(&face);
    const auto shares = [&](const network_topology::Face* face) {
        return std::any_of(face->curve_ids.begin(), face->curve_ids.end(), [&](int id) { return beside.at(id).size() > 1; });
    };
    std::map<int, std::shared_ptr<const gregory_patch::HeldSurface>> read;
    for (const auto& [id, both] : beside) {
        const CurveRibbon& ribbon = ribbons.at(id);
        if (both.size() > 2 || !std::any_of(both.begin(), both.end(), shares) || ribbon.surface)
            continue;
        const std::shared_ptr<const orn::geometry::Curve>& curve = curves.at(id);
        const orn::geometry::ParameterInterval interval = curve->getParameterInterval();
        const Ribbon own(curve, interval.start, interval.end, ribbon);
        if (!own.blends_ends())
            continue;
        std::vector<int> around;
        for (const network_topology::Face* face : both)
            for (int other : face->curve_ids)
                if (std::find(around.begin(), around.end(), other) == around.end())
                    around.push_back(other);
        const auto [start, end] = network.get_curve_endpoints(id);
        const CurveNetworkNode& from = network.get_node(start);
        const CurveNetworkNode& to = network.get_node(end);
        const std::vector<Eigen::Vector3d> points = curve_points(curves, around);
        const auto local = gregory_patch::local_quadric(
            points, curve_points(curves, {id}), {StripPoint{from.position, from.normal}, StripPoint{to.position, to.normal}});
        if (!local || !keepsToNode(network, curves, from, own, 0.0, *local) ||
            !keepsToNode(network, curves, to, own, 1.0, *local) ||
            !std::all_of(points.begin(), points.end(), [&](const Eigen::Vector3d& p) {
                return local->step_along(p, local->normal(p).normalized()).norm() <= kBetweenFacesFit * local->scale;
            }))
            continue;
        read.emplace(id, std::make_shared<const gregory_patch::HeldSurface>(*local));
    }
    // A node whose form its curves leave open gives the twist and curvature across it guesses to
    // every ribbon blended from it, and a ribbon read off a quadric there parts from them at the
    // corner: along a side of a stack of two faces on a cylinder, split at a node bent 2° out of
    // line, the quadric's ribbons between lines blended from their nodes made the faces 3.5e-3 rad
    // off it, the form jumping 0.052 across the side, where blended they kept to 6e-4. So curves
    // are read only where every curve at such a node is read off a surface too.
    const auto open_beside = [&](int node_id) {
        const CurveNetworkNode& node = network.get_node(node_id);
        return !node.form_measured && std::any_of(node.incident_curves.begin(), node.incident_curves.end(), [&](int id) {
                   return read.count(id) == 0 && !ribbons.at(id).surface;
               });
    };
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (auto at = read.begin(); at != read.end();) {
            const auto [start, end] = network.get_curve_endpoints(at->first);
            if (open_beside(start) || open_beside(end)) {
                at = read.erase(at);
                dropped = true;
            } else {
                ++at;
            }
        }
    }
    for (auto& [id, surface] : read)
        ribbons.at(id).surface = std::move(surface);
}

// Samples of the check that a patch is its face, each way: its 12 × 12 cells, each bounded (a
// multiple of six, so that a many-sided patch's square bends only along the cells' sides).
constexpr int kPatchCheckGrid = 25;
// Spill allowed beyond the boundary, relative to the face's size, and never less than
// kSpillRoundingUlps of where the face lies: far out the curves a designer draws round there,
// and a sliver 1e-4 of its neighbours' size, 1e5 to 1e7 of theirs out, stood 2 to 5 ulps of its
// place over a boundary that its size alone held to a fifth of that.
constexpr double kSpillTolerance = 1e-6;
constexpr double kSpillRoundingUlps = 64;
// Cuts across a face's pieces whose patches fold, at most, for each of its sides: each halves a
// piece. Each cut across a horn leaves a thinner piece by its tip that may fold again: a crescent
// whose two tips are of 2 degrees took up to 15 cuts, most crescents 1 to 7; a pentagon whose sides
// all bend in has a horn at every corner.
constexpr int kMostCutsPerSide = 8;

// Every seam, a network curve or a cut across a face, is measured at this many points once the
// patches are made, and held to G2: its points within the network's own joint tolerance, its
// normals within network_topology::kSeamTurn and its normal curvatures within kSeamCurvatureJump over the size of
// the connected piece of the network the seam is on, beyond what the rounding of the points can
// read (see measure_boundary). A piece apart from the rest is held to its own size, as it is
// alone: a piece a thousandth of the network beside it was refused for a jump that at its own
// size is nothing. Within a piece the smaller patches' sizes are no scale: read at the larger
// patch's size on each seam, a torus of 5 × 3 faces 1e-4 wide was made 1.46 rad off its sheet,
// where at its piece's size it missed G2 by 0.0248 and was refused. These are what the seams of
// every face a test makes are held to (1e-4 rad; 2e-3 over the face's
// drawn size, a few times less than its box's diagonal); every surface those tests make measures
// within a sixth of them, and pieces that meet creased, by a hundredth of a radian, or with
// curvatures a hundred times the size's apart, are far beyond them.
constexpr int kSeamSamples = 8;
constexpr double kSeamCurvatureJump = 2e-2;

// The diagonal of the curves' box, the network's size.
double networkSize(const CurveMap& curves)
{
    orn::foundation::BoundingBox box;
    for (const auto& entry : curves)
        box.addBoundingBox(entry.second->getBoundingBox());
    return box.diagonal().magnitude();
}

// The size each node's curvatures are judged by, by node: the diagonal of the box round the curves
// of the connected piece of the network the node is on, as the seams of that piece are (see
// checkSeams). A piece apart from the rest is alone: a grid 0.3 wide across the tangent join of two
// cylinders, its jump 0.015 of its own size, was refused for 0.135 of the whole network's beside a
// grid 1.2 wide on the upper sheet.
std::map<int, double> pieceSizes(const CurveNetwork& network, const CurveMap& curves)
{
    std::map<int, int> root;
    for (int id : network.get_node_ids())
        root[id] = id;
    const auto find = [&](int node) {
        while (root.at(node) != node)
            node = root[node] = root.at(root.at(node));
        return node;
    };
    for (int id : network.get_curve_ids()) {
        const auto [start, end] = network.get_curve_endpoints(id);
        const int a = find(start);
        const int b = find(end);
        root[std::max(a, b)] = std::min(a, b);
    }
    std::map<int, orn::foundation::BoundingBox> boxes;
    for (int id : network.get_curve_ids())
        boxes[find(network.get_curve_endpoints(id).first)].addBoundingBox(curves.at(id)->getBoundingBox());
    std::map<int, double> sizes;
    for (int id : network.get_node_ids()) {
        const auto box = boxes.find(find(id));
        sizes[id] = box == boxes.end() ? 0.0 : box->second.diagonal().magnitude();
    }
    return sizes;
}

// Why the patch is not its face (it spills over its boundary, folds, tears by more than
// `gap_tolerance` inside or, where the face lies on `held`, leaves it: the figure), or none;
// std::runtime_error naming the face when the patch cannot be evaluated.
std::optional<std::string> patchFault(const gregory_patch::GregoryPatch& patch, const std::string& face,
                                      const std::optional<gregory_patch::HeldSurface>& held, double gap_tolerance)
{
    gregory_patch::PatchCheck check;
    try {
        check = gregory_patch::check_patch(patch, kPatchCheckGrid, held);
    } catch (const std::exception& error) {
        throw std::runtime_error(face + " cannot be evaluated: " + error.what());
    }
    return gregory_patch::patch_fault(
        check, std::max(kSpillTolerance * check.boundary_size,
                        kSpillRoundingUlps * std::numeric_limits<double>::epsilon() * patch.origin().norm()),
        gap_tolerance);
}

// Whether every side of a face runs in one plane with its ribbon that plane's: across it the
// patches keep to the plane whatever their pieces.
constexpr double kFaceFlatTo = 1e-9;

bool inOnePlane(const std::vector<Ribbon>& sides)
{
    const Eigen::Vector3d normal = sides.front().frame(0.0).normal;
    for (const Ribbon& side : sides)
        for (const double s : {0.0, 0.5, 1.0}) {
            const RibbonFrame frame = side.frame(s);
            if (!(frame.normal.cross(normal).norm() < kFaceFlatTo &&
                  std::abs(frame.cross_curvature) * side.length() < kFaceFlatTo))
                return false;
        }
    return true;
}

// Whether the node's curves leave along lines far enough apart that its normal is its own, fixed
// by them at least as closely as a ribbon may turn onto it, rather than carried from a neighbour
// along a side it splits. Lines bent by 1e-4 at the nodes splitting them leave 6.7e-5 to 1e-4 apart,
// and ribbons turned onto the normal those fix stood 8.8e-3 rad off the sheet they were drawn on.
bool spansAPlane(const CurveNetwork& network, const CurveMap& curves, int node_id)
{
    std::vector<Eigen::Vector3d> leaving;
    for (int id : network.get_node(node_id).incident_curves) {
        const auto [start, end] = network.get_curve_endpoints(id);
        for (const bool at_start : {true, false})
            if ((at_start ? start : end) == node_id)
                leaving.push_back(curve_end_geometry(*curves.at(id), at_start).direction);
    }
    for (const Eigen::Vector3d& one : leaving)
        for (const Eigen::Vector3d& other : leaving)
            if (one.cross(other).norm() > kMostTurnOntoNodes)
                return true;
    return false;
}

// The corners of a face at which its sides do not run on in line.
int trueCorners(const std::vector<Ribbon>& sides)
{
    int corners = 0;
    for (std::size_t k = 0; k < sides.size(); ++k) {
        const Eigen::Vector3d in = sides[(k + sides.size() - 1) % sides.size()].frame(1.0).tangent;
        const Eigen::Vector3d out = sides[k].frame(0.0).tangent;
        corners += in.cross(out).norm() < kSplitInLine && in.dot(out) > 0.0 ? 0 : 1;
    }
    return corners;
}

double jointTolerance(const CurveMap& curves)
{
    std::vector<const orn::geometry::Curve*> geometry;
    for (const auto& entry : curves)
        geometry.push_back(entry.second.get());
    return network_topology::joint_tolerance(geometry);
}

std::string describe(const network_topology::Face& face)
{
    std::string name = "face " + std::to_string(face.face_id) + " (curves";
    for (int id : face.curve_ids)
        name += " " + std::to_string(id);
    return name + ")";
}

// The network's curves as the surface reads them, each its own copy: a knot that leaves a curve
// where it was must not change what is made over it (see without_idle_end_knots).
CurveMap ownCopies(const CurveMap& curves)
{
    CurveMap copies;
    for (const auto& [id, curve] : curves)
        copies.emplace(id, curve ? without_idle_end_knots(*curve) : nullptr);
    return copies;
}

double angleBetween(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    return std::atan2(a.cross(b).norm(), a.dot(b));
}

// Whether `direction` runs along one of the node's own curves, as a half of one does, rather than
// the way a cut across a face leaves it.
bool alongTheNodesCurves(const CurveNetwork& network, const CurveMap& curves, int node_id,
                         const Eigen::Vector3d& direction)
{
    for (int id : network.get_node(node_id).incident_curves) {
        const auto [start, end] = network.get_curve_endpoints(id);
        for (const bool at_start : {true, false})
            if ((at_start ? start : end) == node_id &&
                curve_end_geometry(*curves.at(id), at_start).direction.cross(direction).norm() < kSplitInLine)
                return true;
    }
    return false;
}

// The normal of the plane a patch's corner at one end of its side lies in, spanned by the
// tangents there of that side and of the side it meets: a patch through its sides has this
// tangent plane at the corner whatever its ribbons. Read only at a node of the network between
// two of its curves: none at a corner a cut makes, whose tangent is the cut's own making, nor
// where the two sides run on nearly in line, a side split at a node, whose plane the ribbons
// give (see spansAPlane).
std::optional<Eigen::Vector3d> curvesCornerPlane(const CurveNetwork& network, const CurveMap& curves,
                                                 const gregory_patch::GregoryPatch& patch,
                                                 const network_topology::Face& piece, int side, bool at_end)
{
    const int n = patch.num_sides();
    const int node = piece.corner_nodes[static_cast<std::size_t>((side + (at_end ? 1 : 0)) % n)];
    const Eigen::Vector3d own = patch.ribbon(side).frame(at_end ? 1.0 : 0.0).tangent;
    const Eigen::Vector3d met = patch.ribbon((side + (at_end ? 1 : n - 1)) % n).frame(at_end ? 0.0 : 1.0).tangent;
    if (node < 0 || !alongTheNodesCurves(network, curves, node, own) || !alongTheNodesCurves(network, curves, node, met))
        return std::nullopt;
    const Eigen::Vector3d normal = own.cross(met);
    if (!(normal.norm() > kMostTurnOntoNodes))
        return std::nullopt;
    return normal.normalized();
}

// The rounding of a patch's points from its origin (see GregoryPatch::origin) relative to the
// side's length: a piece a cut made small holds few digits of its shape there, and a quotient at
// a fixed step reads that rounding r as r / step. Read from the model's origin, a piece 4e6 of
// its sizes out read a turn of 1e-4 at a step of 1e-4.
double sideRounding(const gregory_patch::GregoryPatch& patch, int side)
{
    const Ribbon& ribbon = patch.ribbon(side);
    return std::numeric_limits<double>::epsilon() * (ribbon.position(0.5) - patch.origin()).norm() / ribbon.length();
}

// Domain step of the difference quotients along a side: small against the patch, large against
// the rounding of its points. At the cube root of r the rounding read stays below r^(2/3) and the
// extrapolated quotients' own error, falling as step⁴, below r^(4/3).
double quotientStep(const gregory_patch::GregoryPatch& patch, int side)
{
    constexpr double kLeastStep = 1e-4;
    return std::max(kLeastStep, std::cbrt(sideRounding(patch, side)));
}

// Domain step of the quotients that read only the normals at a seam's ends, from points one to
// three steps off the corner (see GregoryPatch::corner_tangents): the rounding reaches them as
// r / step, at its square root as √r, and their own error falls as step³, so that they read the
// limit at the corner rather than the patch some way into it.
double cornerStep(const gregory_patch::GregoryPatch& patch, int side)
{
    constexpr double kLeastStep = 1e-6;
    return std::max(kLeastStep, std::sqrt(sideRounding(patch, side)));
}

// Where beside an end whose corner spans no normal a seam's normals are read as along it, in the
// seam's length: the limit along the seam. The blends' derivatives grow without bound towards
// their corners, and the quotients there at no more than kNearEndStep of the way to the end: at a
// quarter of it, caller's ribbons on grids read 1.5e-4 to 1.4e-3 rad apart where the patches' own
// normals parted by 3.8e-5 and fell as the square of the way. Not the curvatures: read there the
// patches of sound fans on saddles stood 0.05 to 0.28 over the size apart.
constexpr double kNearEnd = 1e-3;
constexpr double kNearEndStep = 1e-2;
// Bisections that place a knot along a ribbon: to a trillionth of its length, far within the
// reach of kNearEnd either side of it.
constexpr int kKnotBisections = 40;

// The fraction of the ribbon's length at which its curve reaches the parameter t, between its
// ends' parameters.
double fractionAt(const Ribbon& ribbon, double t)
{
    const bool rising = ribbon.curve_parameter(1.0) > ribbon.curve_parameter(0.0);
    double low = 0.0, high = 1.0;
    for (int k = 0; k < kKnotBisections; ++k) {
        const double middle = 0.5 * (low + high);
        ((ribbon.curve_parameter(middle) < t) == rising ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

// The fractions of the ribbon's length, ascending, at which its curve is joined at a knot
// repeated at least degree - 1 times: there the curve is at most C1, its tangent may turn and its
// curvature jump, and each patch follows the pieces either side on their own, where the samples
// between a seam's ends need not fall (an arc split at its middle has its knot between the
// middle two of 8).
std::vector<double> joinsAlong(const Ribbon& ribbon, const orn::geometry::Curve& curve)
{
    std::vector<double> joins;
    const auto* spline = dynamic_cast<const orn::geometry::SplineCurve*>(&curve);
    if (spline == nullptr)
        return joins;
    const std::vector<double> knots = spline->getKnotVector();
    const double low = std::min(ribbon.curve_parameter(0.0), ribbon.curve_parameter(1.0));
    const double high = std::max(ribbon.curve_parameter(0.0), ribbon.curve_parameter(1.0));
    for (auto first = knots.begin(); first != knots.end();) {
        const auto last = std::upper_bound(first, knots.end(), *first);
        if (*first > low && *first < high && last - first >= spline->getDegree() - 1)
            joins.push_back(fractionAt(ribbon, *first));
        first = last;
    }
    std::sort(joins.begin(), joins.end());
    return joins;
}

// The least sine between a corner's two sides in the model below which they run on in line or
// turn back on each other (a domain corner the blend runs straight through, a cusp, a collapsed
// side): their cross product is no normal there, but what differences of its rounding read.
constexpr double kLeastCornerSine = 1e-4;

// The step, at most `step`, at which a jet's stencil from the point of `side` at s (see
// GregoryPatch::jet: one step either way along the side, three into the piece) stays within a
// quarter of the way to the piece's other sides. Beyond them the blend runs on past its own
// boundary and is not the surface: at a step of 1e-4 the stencil beside the tip of a triangle
// 1e-3 rad wide at a node reached some five times its width across, and read normal curvatures
// 1.57 over the size off its neighbours', whose ribbon the patch keeps on the side. Within the
// piece the blend's derivatives grow as its width shrinks, and the extrapolated quotients' error
// falls as the cube of the step over that width: stepping within half the way read that seam
// 0.0244 apart, within a quarter 0.0022.
double stepWithinPiece(const gregory_patch::GregoryPatch& patch, int side, double s, double step)
{
    const int n = patch.num_sides();
    const Eigen::Vector2d point = patch.side_point(side, s);
    const Eigen::Vector2d along =
        (patch.domain_corner((side + 1) % n) - patch.domain_corner(side)).normalized();
    const Eigen::Vector2d inward = patch.inward_normal(side);
    // The corners of the stencil's hull, in steps.
    const std::array<Eigen::Vector2d, 5> hull = {-along, along, -along + 2 * inward, along + 2 * inward,
                                                 3 * inward};
    double within = step;
    for (int k = 0; k < n; ++k) {
        if (k == side)
            continue;
        const Eigen::Vector2d normal = patch.inward_normal(k);
        const double room = (point - patch.domain_corner(k)).dot(normal);
        // No sample lies at a corner: a side whose line passes through the point is one the
        // point's own runs straight on into, along the stencil's steps but for rounding.
        if (!(room > 0.0))
            continue;
        for (const Eigen::Vector2d& corner : hull)
            if (const double closing = -corner.dot(normal); closing > 0.0)
                within = std::min(within, 0.25 * room / closing);
    }
    return within;
}

// A patch's point is a blend of its strips' points, each a sum of a few terms far from the origin:
// it is rounded by a few units in the last place of where it lies, not one.
constexpr double kPointRoundingUlps = 8;

// The weights' sums of the extrapolated first quotients along and across in a jet (see
// GregoryPatch::jet) and along both sides at a corner (see GregoryPatch::corner_tangents).
struct FirstWeights {
    double along;
    double across;
};
constexpr FirstWeights kJetWeights{3, 12};
constexpr FirstWeights kCornerWeights{24, 24};

// The most the rounding of a patch's points can read as a turn of its normal and as its normal
// curvature in a jet at `step`: a point rounded by δ, kPointRoundingUlps of where it lies from
// the patch's origin and of the side's length, reaches the extrapolated first quotients along and
// across as up to w_T δ / step and w_F δ / step (see FirstWeights), which turn the normal T × F by
// (w_T δ |F| + w_F δ |T|) / (step |T × F|), and the second quotients as up to 68δ / step², which
// reach the normal curvature along a model direction (w_a T + w_b F, of unit length) as
// 68δ (|w_a| + |w_b|)² / step².
class RoundingRead {
public:
    RoundingRead(const gregory_patch::GregoryPatch& patch, const gregory_patch::PatchJet& jet, double step,
                 double length, FirstWeights weights = kJetWeights)
        : jet_(jet), step_(step),
          rounding_(kPointRoundingUlps * std::numeric_limits<double>::epsilon() *
                    ((jet.position - patch.origin()).norm() + length)),
          weights_(weights)
    {
    }

    double turn() const
    {
        return rounding_ * (weights_.along * jet_.along_b.norm() + weights_.across * jet_.along_a.norm()) /
               (step_ * jet_.along_a.cross(jet_.along_b).norm());
    }

    double curvature(const Eigen::Vector3d& direction) const
    {
        Eigen::Matrix<double, 3, 2> basis;
        basis << jet_.along_a, jet_.along_b;
        const Eigen::Vector2d w = basis.colPivHouseholderQr().solve(direction);
        const double reach = w.cwiseAbs().sum();
        return 68 * rounding_ * reach * reach / (step_ * step_);
    }

private:
    const gregory_patch::PatchJet& jet_;
    double step_;
    double rounding_;
    FirstWeights weights_;
};

// Whether the jet's two derivatives span a plane (see kLeastCornerSine).
bool spansNormal(const gregory_patch::PatchJet& jet)
{
    return jet.along_a.cross(jet.along_b).norm() > kLeastCornerSine * jet.along_a.norm() * jet.along_b.norm();
}

// Whether the quadric's second-degree part is a multiple of the identity to 1e-3 of it: a sphere,
// or a quadric a sphere fits but for the rounding of points far out. Faces of few sides on a
// sphere keep their plain blend (see GregoryPatch), and so they must wherever the network stands:
// a cap of eight meridians in two rows on a sphere 1e7 of its size out, its faces found on no
// sphere there, was blended across the quadric their sides fit and made 8.9e-6 of its size off
// the cap made at the origin.
bool nearlySphere(const gregory_patch::HeldSurface& quadric)
{
    const Eigen::Vector3d eigenvalues = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(quadric.a).eigenvalues();
    return eigenvalues.minCoeff() * eigenvalues.maxCoeff() > 0.0 &&
           eigenvalues.maxCoeff() - eigenvalues.minCoeff() <= 1e-3 * eigenvalues.cwiseAbs().maxCoeff();
}

// The quadric every curve of the network lies on, where a face shares a side with another, on no
// sphere, and none of its ribbons faces against it; none elsewhere. Its ribbons are read off it
// where some ribbon leaves it by more than a hold takes: between nodes of three curves the
// ribbons blend the ends' normals and guess their twists, and a face in a ring of quads whose
// every curve lies on a hyperboloid's waist, a hyperbolic cylinder, an elliptic cylinder or a cone
// near its apex stood 0.027 to 0.2 rad off the quadric along its sides and was blended across a
// height fitted to them, made 0.12 to 0.75 rad off as if sound. So did rings of quads alone about
// a triangle or a quad over the waist, with no face of five sides to read the quadric for them:
// 0.495 and 0.233 rad off, bending 169 and 35.9 over the size. Every ribbon read off the one
// quadric, the faces still agree across the sides they share, and each is blended across the
// quadric its own sides fit. Where every ribbon keeps to it, the faces are blended so too, their
// ribbons their own: coarse quads whose ribbons kept within a hold of it, blended across no
// quadric, strayed further inside (four round a cone from ρ 0.05 to 0.55 were refused, meeting
// with normal curvatures 0.317 over the size apart; six from 0.1 to 0.6 stood 0.201 rad off it,
// five round an ellipsoid 0.4:0.5:2 0.0587, a ring round seven sides on a steep bowl 0.0872);
// but not where it is nearly a sphere.
struct NetworkQuadric {
    gregory_patch::HeldSurface surface;
    bool read_off;  // whether the network's ribbons are read off it
};
std::optional<NetworkQuadric> networkQuadric(const std::vector<network_topology::Face>& faces, const CurveMap& curves,
                                             const CurveRibbons& ribbons, const std::map<int, int>& sides_along)
{
    std::vector<Ribbon> every_curve;
    bool blended = false;
    std::set<int> seen;
    for (const network_topology::Face& face : faces) {
        std::vector<Ribbon> sides;
        try {
            sides = side_ribbons(curves, ribbons, face);
        } catch (const std::runtime_error&) {
            return std::nullopt;
        }
        bool shares = false;
        for (std::size_t k = 0; k < sides.size(); ++k) {
            const int id = face.curve_ids[k];
            shares = shares || sides_along.at(id) > 1;
            if (seen.insert(id).second)
                every_curve.push_back(sides[k]);
        }
        blended = blended || (shares && !gregory_patch::boundary_sphere(sides) && !gregory_patch::drawn_sphere(sides));
    }
    if (!blended)
        return std::nullopt;
    const auto quadric = gregory_patch::facing_quadric(every_curve);
    if (!quadric)
        return std::nullopt;
    const bool read_off = !gregory_patch::keep_to(every_curve, *quadric);
    if (!read_off && nearlySphere(*quadric))
        return std::nullopt;
    return NetworkQuadric{*quadric, read_off};
}

// The longest semi-axis of an ellipsoid; NaN for a quadric with no real points.
double longestAxis(const gregory_patch::HeldSurface& ellipsoid)
{
    const Eigen::Vector3d centre = -ellipsoid.a.ldlt().solve(ellipsoid.b);
    const double reach = -ellipsoid.b.dot(centre) - ellipsoid.c;
    const Eigen::Vector3d eigenvalues = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(ellipsoid.a).eigenvalues();
    const double flattest = std::abs(eigenvalues(0)) < std::abs(eigenvalues(2)) ? eigenvalues(0) : eigenvalues(2);
    return ellipsoid.scale * std::sqrt(reach / flattest);
}

// The ellipsoid the points of every curve of a closed network pin, square to every node's normal
// (see network_ellipsoid), on no sphere; none elsewhere. Where they fit no quadric within 1e-5 of
// their size, the faces find none to be blended across, and blended plainly from ribbons
// estimated between their nodes they bulged far off it: the prisms' nets round 1 : 1 : 0.4
// dimpled by 3e-4 and on the triaxial superellipsoid of power 2.005, fitting it to 2.1e-5 and
// 1.2e-4, were made 0.127 and 0.047 of the size and 0.494 and 0.363 rad off as sound. The curves
// stand off it by no more than that fit, so a patch that is the sheet keeps near it, and it is
// what the patches are measured against. Near a sphere the plain blend keeps to the sheet. A
// closed network reaches round its ellipsoid, as no semi-axis of it longer than the network's box
// shows; an open one may pin one standing for another sheet near it only. Taken so, a fan of
// spokes on a cylinder pinned one 50 times as long as it is wide, and held to it a triangle of a
// sound fan was refused turning 0.0155 rad off it; the outside of a torus, 9 × 2 faces round it,
// pinned one to 3.9e-5, and its seams so made turned by 2.5e-4 rad at its nodes, where the
// ribbons read off it leave the curves' own frames.
std::optional<gregory_patch::HeldSurface> pinnedEllipsoid(const CurveNetwork& network, const CurveMap& curves)
{
    const auto fit = network_topology::network_ellipsoid(network, curves);
    if (!fit || nearlySphere(fit->surface) || !(longestAxis(fit->surface) <= networkSize(curves)))
        return std::nullopt;
    gregory_patch::HeldSurface sheet = fit->surface;
    sheet.kind = "ellipsoid its curves are pinned to";
    return sheet;
}

// The caller's ribbons facing as the network's node normals do. A ribbon whose normal faces
// against the node normals at both ends is the same ribbon drawn the other way: its normals and
// its curvatures across are turned over (what a caller gives; the crossings come from the
// network). One facing with the node normal at one end and against it at the other cannot be
// told, and is refused naming its curve.
CurveRibbons ribbonsFacingTheNetwork(const CurveNetwork& network, const CurveRibbons& ribbons)
{
    CurveRibbons facing = ribbons;
    for (const int id : network.get_curve_ids()) {
        const auto given = facing.find(id);
        if (given == facing.end())
            continue;
        CurveRibbon& ribbon = given->second;
        const auto [start, end] = network.get_curve_endpoints(id);
        const bool against_start = ribbon.normal_start.dot(network.get_node(start).normal) < 0.0;
        const bool against_end = ribbon.normal_end.dot(network.get_node(end).normal) < 0.0;
        if (against_start != against_end)
            throw std::runtime_error("the ribbon given for curve " + std::to_string(id) + " faces with the node " +
                                     std::to_string(against_start ? end : start) + "'s normal and against the node " +
                                     std::to_string(against_start ? start : end) + "'s");
        if (against_start) {
            ribbon.normal_start = -ribbon.normal_start;
            ribbon.normal_end = -ribbon.normal_end;
            ribbon.kappa_start = -ribbon.kappa_start;
            ribbon.kappa_end = -ribbon.kappa_end;
        }
    }
    return facing;
}

// The ribbons the network's node frames give, the forms some nodes' curves leave open read off
// their neighbours' ribbons.
// The most sides, counted at every node, of a face whose runs in line are read in their pieces,
// the face cut between its corners where it has more than a patch takes: so 12- to 40-gons and
// faces split in three to five a side are made (a wavy sheet's quad split in fourths within 0.08
// rad, joined 0.103; catenoid, helicoid and quartic bowl faces so too, and a plane's quad within
// 1e-10 of its size). Past it, the pieces of sides drawn in 20 to 60 curves grew too short to cut
// between: a sphere's quad of 80 sides and a cylinder's of 240 folded, and a saddle's and a
// torus's 2 × 2 grids of 120 and 100 were refused; their runs are joined.
constexpr int kMostSidesCut = 40;

CurveRibbons estimatedRibbons(CurveNetwork& network, const CurveMap& curves)
{
    const CurveRibbons ribbons = nodeRibbons(network, curves);
    return complete_forms_along_spokes(network, curves, ribbons) ? nodeRibbons(network, curves) : ribbons;
}

} // namespace

MultiPatchSurface::MultiPatchSurface(CurveNetwork network, const CurveMap& curves)
    : network_(std::move(network)), curves_(ownCopies(curves))
{
    try {
        take_ends_to_nodes(network_, curves_);
        network_ = joined_runs_in_line(network_, curves_, curves_round_faces_past(network_, curves_, kMostSidesCut));
        estimate_node_frames(network_, curves_);
        require_one_curvature_along_each_tangent(network_, curves_, pieceSizes(network_, curves_), kSeamCurvatureJump);
        build(estimatedRibbons(network_, curves_));
    } catch (const std::exception& error) {
        error_message_ = error.what();
    }
}

MultiPatchSurface::MultiPatchSurface(CurveNetwork network, const CurveMap& curves, const CurveRibbons& ribbons)
    : network_(std::move(network)), curves_(ownCopies(curves)), given_ribbons_(ribbons)
{
    std::string missing;
    for (const auto& entry : curves)
        if (ribbons.count(entry.first) == 0)
            missing += std::to_string(entry.first) + " ";
    if (!missing.empty()) {
        error_message_ = "Missing ribbons for curves: " + missing;
        return;
    }
    try {
        // The caller's ribbons are carried on the network's own estimates (see build).
        take_ends_to_nodes(network_, curves_);
        estimate_node_frames(network_, curves_);
        require_one_curvature_along_each_tangent(network_, curves_, pieceSizes(network_, curves_), kSeamCurvatureJump);
        build(estimatedRibbons(network_, curves_));
    } catch (const std::exception& error) {
        error_message_ = error.what();
    }
}

// The most corners (see trueCorners) of a lone face not cut whose patch is held to the quadric
// it is blended across.
constexpr int kMostCornersHeldAcross = 4;

void MultiPatchSurface::build(const CurveRibbons& ribbons)
{
    faces_ = network_topology::find_faces(network_, curves_);
    if (faces_.empty())
        throw std::runtime_error("No faces found in network");
    // The interior curves that split non-convex faces live beside the network's own curves, held
    // by the ribbons of the pieces on their two sides.
    CurveMap curves = curves_;
    CurveRibbons all_ribbons = ribbons;
    // The ribbons of every piece along a curve read one arc-length table.
    for (auto& [id, ribbon] : all_ribbons)
        if (const auto curve = curves.find(id); curve != curves.end())
            ribbon.arc_table = ArcTable::whole(curve->second);
    // Sides halved so far, each with the id of its first half: a face made later takes the
    // halves of every side it shares with a face made before it.
    std::map<int, int> halved_sides;
    // How many sides of faces each network curve is, and each half of one: a curve of two or more
    // lies between faces.
    std::map<int, int> sides_along;
    for (const network_topology::Face& face : faces_)
        for (int id : face.curve_ids)
            ++sides_along[id];
    // Per face, the cuts made across its pieces and the first figure one of them missed.
    std::vector<int> cuts(faces_.size(), 0);
    std::vector<std::optional<std::string>> first_faults(faces_.size());
    // Per face, the sphere or quadric its sides lie on, where they lie on one, which its pieces
    // are held to.
    std::vector<std::optional<gregory_patch::HeldSurface>> held(faces_.size());
    // Per lone face, and per face of a network read off one quadric, the quadric its patches are
    // blended across.
    std::vector<std::optional<gregory_patch::HeldSurface>> across(faces_.size());
    // Per face, whether its cuts read their ribbons off the quadric it is blended across.
    std::vector<bool> cut_across(faces_.size(), false);
    // Per face, whether its patch, blended across its sides' quadric though the network's
    // ribbons keep to it, is made plainly instead where it is at fault so.
    std::vector<bool> plain_where_faulty(faces_.size(), false);
    const auto sidesRefusal = [](const network_topology::Face& face, const std::string& note) {
        return std::runtime_error("Face " + std::to_string(face.face_id) + " has " + std::to_string(face.num_sides()) +
                                  " sides; a patch takes " + std::to_string(network_topology::kMinimumSides) + " to " +
                                  std::to_string(network_topology::kMaximumSides) + note);
    };
    // A face cut at its reflex corners whose sides' points fit one quadric, though their ribbons
    // leave it by more than a hold takes, has the ribbons of its sides (and of the cuts across it)
    // read off that quadric where no other face shares a side with it: along a lone face's
    // sides, from nodes of two curves, the ribbons blend the ends' normals and guess their twists,
    // and stood 0.017 to 0.13 rad off triaxial ellipsoids, hyperboloids and saddles whose sides
    // fit them to 4e-8 of their size and closer; the patches, unheld, were made 0.02 to 0.27 rad
    // off as if sound. So too where the sides fit a quadric only to 2e-5 to 8.4e-5 of their size but
    // pin it (see fitted_quadric): on a saddle with a faint cubic term, or bumped off it along
    // some sides, the estimate stood 0.04 to 0.13 rad off the saddle along them, and L and star
    // faces were made up to 0.27 rad off it as sound.
    // A lone face not cut whose ribbons so leave the quadric its sides fit reads its ribbons off
    // it too, that the patch, blended across the ribbons' sheet from five sides up, is blended
    // across that quadric: a square bent out by 10° on the paraboloid z = 0.4 (x² + y²) was made
    // 0.121 rad off it. Its patch of five corners or more is not held to the quadric, one surface
    // of many through its curves: a pentagon on the steep saddle z = 1.6 (x² − y²), made off it
    // by 0.0632 rad, would then be refused.
    // The patches of a lone face not cut, on a quadric but for a sphere, are blended across it
    // whatever their count of sides, its ribbons read off it or keeping to it: four sides and
    // three were blended across no sheet, and squares whose ribbons kept to the hyperboloid
    // x² + y² = 1 + 0.6 z², the steep saddle, an elliptic cone near its apex and a hyperboloid's
    // waist to 2e-7 rad were made 0.0132 to 0.136 rad off them as sound, where the quadric bends
    // inside them. A lone face's ribbons that keep to the quadric stay its own: read off it, the
    // strips of a band a whole turn round a cylinder, swept along its rulings, stood 0.142 rad
    // off it. The pieces of a lone face cut at its reflex corners are blended across the quadric
    // where its ribbons are read off it (a T on the steep saddle stood 8.8e-3 rad off, now
    // 3.8e-3), but not where they keep to it: a step of eight sides on the spheroid 1:1.01, so
    // blended, turned 0.0348 rad off it and was refused, where its lifted pieces keep to 6.7e-3.
    // Nor where its sides only pin the quadric, standing off it by more than 1e-5 of their size:
    // blended across it, a piece takes its curves' heights over it, whose slopes part at a node
    // where the cut meets the outline nearly in line, and a T on a saddle with a cubic term 3e-4
    // turned its normal there 2.4e-4 rad from the corner of the piece beside it (1.3e-6 lifted).
    // A lone face of three or four corners not cut is held to the quadric it is blended across, as
    // a cut face is, and cut further where it leaves it: squares near an elliptic cone's
    // apex, across a steeper saddle and toward a flat spheroid's rim were made 0.0257 to 0.871 rad
    // off them as sound, and are now refused naming the turn; triangles toward a triaxial
    // ellipsoid's rim, made 0.113 rad off it, are cut and made on it to 6.5e-4. Its sides that run
    // on in line through a node count as one, as its patch blends them: a face of eleven sides,
    // four of them corners, 1.5 half turns round an elliptic cylinder of 1 : 3 was made 0.021
    // rad off it as sound, and is now cut and refused naming a side's turn within the cylinder.
    const auto everySideBounds = [&](const network_topology::Face& of, int faces) {
        return std::all_of(of.curve_ids.begin(), of.curve_ids.end(), [&](int id) {
            const auto along = sides_along.find(id);
            return along != sides_along.end() && along->second == faces;
        });
    };
    const auto boundsItAlone = [&](const network_topology::Face& of) { return everySideBounds(of, 1); };
    const auto sharesEverySide = [&](const network_topology::Face& of) { return everySideBounds(of, 2); };
    // Ribbons the caller gives are the designer's tangent planes, carried on the estimates as
    // their differences from them (see CurveRibbon::given), so that they are read off a quadric
    // only as far as the estimates are: blended between their ends instead, the sheet's own
    // ribbons given at the ends of a ring on a hyperboloid's waist stood 0.427 rad off it, and of
    // a lone square on a saddle 0.158 rad; read off the quadric where they kept to it at their
    // ends, normals turned 0.05 rad about every curve were blended still and parted from those by
    // 0.14 to 0.48 rad. A lone face whose given ribbons leave the quadric its sides fit follows
    // them, neither blended across it nor held to it; one whose given ribbons keep to it is, as
    // where its ribbons are estimated.
    const bool given = given_ribbons_.has_value();
    const auto takeSurface = [&](const network_topology::Face& of, const std::optional<gregory_patch::HeldSurface>& surface)
        -> std::optional<gregory_patch::HeldSurface> {
        if (!surface)
            return surface;
        const auto shared = std::make_shared<const gregory_patch::HeldSurface>(*surface);
        for (int id : of.curve_ids)
            all_ribbons.at(id).surface = shared;
        if (given && !gregory_patch::keep_to(side_ribbons(curves, all_ribbons, of), *surface))
            return std::nullopt;
        return surface;
    };
    // Faces that share sides agree on them where every ribbon of the network, estimated between
    // its nodes, reads one quadric.
    const auto network_quadric = networkQuadric(faces_, curves, all_ribbons, sides_along);
    const bool closed = std::all_of(sides_along.begin(), sides_along.end(),
                                    [](const std::pair<const int, int>& along) { return along.second == 2; });
    const auto pinned_sheet = network_quadric || !closed ? std::nullopt : pinnedEllipsoid(network_, curves_);
    // Read off the ellipsoid its curves only pin, running on the sheet drawn, every curve's ribbon
    // stood at a node on the ellipsoid's normal squared to its own tangent, and the patches there
    // parted by up to 1.9e-3 rad: a prism's net round 1 : 1 : 1.001 dimpled by 3e-4 by 5.3e-4, the
    // cube's rippled by 1e-3 by 1.9e-3. Turned onto their nodes' normals as off the network's
    // quadric, they part by 4.3e-5 and 2.1e-5.
    const std::optional<gregory_patch::HeldSurface> read_off =
        network_quadric && network_quadric->read_off ? std::optional(network_quadric->surface) : pinned_sheet;
    if (read_off) {
        const auto shared = std::make_shared<const gregory_patch::HeldSurface>(*read_off);
        for (auto& [id, ribbon] : all_ribbons) {
            ribbon.surface = shared;
            const auto [start, end] = network_.get_curve_endpoints(id);
            ribbon.turns_onto_nodes = spansAPlane(network_, curves, start) && spansAPlane(network_, curves, end);
        }
    }
    readBetweenFaces(network_, curves_, faces_, all_ribbons);
    if (given)
        for (const auto& [id, ribbon] : ribbonsFacingTheNetwork(network_, *given_ribbons_))
            if (const auto estimated = all_ribbons.find(id); estimated != all_ribbons.end())
                estimated->second.given = ribbon.own_ends();
    // Every face's own outline first, then contacts between curves its outline does not show,
    // before any face is built.
    const double joint = jointTolerance(curves_);
    for (const network_topology::Face& face : faces_) {
        if (face.num_sides() < network_topology::kMinimumSides)
            throw sidesRefusal(face, "");
        if (const auto crossing = network_topology::boundary_crossing(face, curves_))
            throw std::runtime_error("the boundary of " + describe(face) + " crosses itself: " + *crossing +
                                     ", so it closes no face");
        if (const auto node = network_topology::touching_node(face))
            throw std::runtime_error("the boundary of " + describe(face) + " meets itself at node " +
                                     std::to_string(*node) + ", where no patch may stand two corners");
        if (const auto pinch = pinched_boundary(face, curves_, all_ribbons, joint))
            throw std::runtime_error("the boundary of face " + std::to_string(face.face_id) +
                                     " nearly meets itself: " + *pinch +
                                     "; a face pinched under a thousandth of its size is not built (join the two nodes, or draw a "
                                     "curve across)");
    }
    if (const auto contact = network_topology::contact_without_node(network_, curves_, faces_))
        throw std::runtime_error(*contact);
    for (const network_topology::Face& face : faces_) {
        network_topology::Face with_shared_halves = face;
        for (const auto& [id, first_half] : halved_sides)
            with_halves(with_shared_halves, id, first_half);
        // A face that lies on a sphere has its pieces held to it, and cut further where they leave
        // it: the pieces its reflex corners cut it into leave the sphere as the face grows (an L
        // most of a hemisphere across by 0.0179 rad, a T 0.0339, a four-pointed star 0.0242, so
        // cut 2.7e-6, 1.5e-3 and 1.8e-6), and a cap of five arcs bulging out past its corners
        // was made 0.145 rad off the sphere's normal as if sound. A face cut at its reflex
        // corners has its sphere found from the sides' points alone, as ribbons estimated along
        // small circles keep its normal to some 1e-3 rad only: a notched cap so was made 0.0655
        // rad off it, unmeasured; or, on no sphere, the quadric they fit: faces on spheroids fit
        // no sphere even at 1:1.0001, and were made up to 0.0286 rad off them, unmeasured.
        bool measured_whole = false;
        std::optional<std::string> facing_refusal;
        try {
            const std::vector<Ribbon> sides = side_ribbons(curves, all_ribbons, with_shared_halves);
            const auto f = static_cast<std::size_t>(face.face_id);
            // A face whose count comes with sides split in line is cut for it off the plane too,
            // its pieces held to the sphere or quadric its sides lie on, or refused naming the
            // count where they lie on none: kept whole, quads, triangles and pentagons of 12 to 18
            // corners on spheres, cylinders and saddles were refused so, and cut they hold within
            // 2.5e-4 of the size and 5e-3 rad. 2 × 2 cells of the sphere whose rims are split at
            // five nodes aslant (14 sides), whose form once read 1.74 times the size apart across a
            // rim at its nodes, meet within 4.3e-4 of it read beside them.
            const bool cut = !reflex_corners(sides).empty() ||
                             with_shared_halves.num_sides() > network_topology::kMaximumSides;
            if (cut) {
                held[f] = gregory_patch::drawn_surface(sides);
                if (!held[f] && boundsItAlone(with_shared_halves)) {
                    held[f] = takeSurface(with_shared_halves, gregory_patch::fitted_quadric(sides));
                    if (held[f] && gregory_patch::close_quadric(sides))
                        across[f] = held[f];
                }
            } else if (const auto sphere = gregory_patch::boundary_sphere(sides)) {
                held[f] = gregory_patch::held_sphere(*sphere);
            } else if (boundsItAlone(with_shared_halves) && !gregory_patch::drawn_sphere(sides)) {
                // Where four lines bound it, whose points every quadric of a pencil holds, across
                // the member their ribbons pick, as its cuts read theirs: blended across no sheet,
                // a quad of rulings 2.4 across on a tilted saddle at 1e-4 was made 0.076 rad off it.
                // Where the ribbons estimated from its corners pick no member, the pencil's
                // paraboloid stands for the sheet and its ribbons are read off it: blended across
                // nothing, a quad of rulings 17° apart in the plan was made 0.922 rad off as sound,
                // and triangles of two rulings of hyperboloids and the hyperbola across them, whose
                // pencil holds two paraboloids, 0.083 to 0.442 rad off the hyperboloid and 0.102 to
                // 0.361 off the pencil's member nearest them (of three measured). Given
                // ribbons' curvatures pick the member first: read off their normals alone, which
                // every member shares at the corners, quads given a hyperboloid's own were held to
                // the paraboloid and made 0.0418 rad off the hyperboloid. Where the given normals
                // leave the member so picked, the face follows them, its ribbons' estimates read off
                // that member still and not off the pencil's paraboloid or another fit: a triangle
                // given a hyperboloid's ribbons turned by 0.04 rad, read off the paraboloid, was made
                // 0.0575 rad off the hyperboloid along its sides (0.04 read off the hyperboloid).
                const auto member = gregory_patch::given_pencil_member(sides);
                across[f] = takeSurface(with_shared_halves, member);
                if (!across[f])
                    across[f] = gregory_patch::ruled_quadric(sides);
                if (!across[f] && !member)
                    across[f] = takeSurface(with_shared_halves, gregory_patch::pencil_paraboloid(sides));
                if (!across[f] && !member)
                    across[f] = takeSurface(with_shared_halves, gregory_patch::fitted_quadric(sides));
                if (trueCorners(sides) <= kMostCornersHeldAcross)
                    held[f] = across[f];
            } else if (network_quadric &&
                       (network_quadric->read_off || with_shared_halves.num_sides() > 3 ||
                        sharesEverySide(with_shared_halves) || network_quadric->surface.ellipsoid()) &&
                       !gregory_patch::drawn_sphere(sides)) {
                // A face sharing sides in a network on one quadric is blended across the
                // quadric its own sides fit, as a lone face is: quads and triangles were blended
                // across no sheet, and a ring of quads about eleven sides over a hyperboloid's
                // waist stood 0.0949 rad off it while the face inside kept 8.3e-7. Not across the
                // network's: fitted to sides drawn a little off their sheet, it leaves the sheet's
                // normal inside the quads by some 20 times the share (seven sides moved 1e-7 and
                // 1e-5 off an elliptic cylinder were made 2e-6 and 2e-4 rad off it), more than
                // twice what the sides' own tilt does. Blended across, a patch still takes its
                // ribbons' strips to second order along its sides, so neighbours meet as before.
                // Given ribbons that leave it are followed, as a lone face's are. Its cuts read
                // their ribbons off it, as a face blended across the quadric it finds does: laid
                // from the corners' forms, the cut across seven sides on a steep bowl in a ring of
                // quads left its pieces 0.0406 rad off the bowl, bending 6.49 over the size off it.
                // Where the network's ribbons keep to its quadric, triangles with a side of their
                // own keep their plain blend: fans of them on saddles, a helicoid and a cubic
                // sheet, so blended, met across their spokes with normal curvatures 0.0292 over
                // the size apart (the seams take 0.02) or a form jump of 0.0887 (0.05), or stood
                // 4.3e-3 rad off the sheet where the plain blend keeps 2.8e-3. Nor is it the quadric a triangle's three sides fit
                // that misleads it: blended across the network's own, thin fans on a saddle and a
                // bowl whose spokes stand 0.06 and 0.12 rad apart still read the form across their
                // spokes near the node 0.0117 to 0.181 over the size off the sheet's (the plain
                // blend keeps within 5e-3), and six triangles on the cubic sheet stood 4.3e-3 rad
                // off it still. A face there whose patch so blended is at fault is made plainly
                // before it is cut: quads in bands round a cylinder whose rim is cut steeply across
                // its lines folded so, and the pieces their cuts made met with normal curvatures
                // 0.0485 over the size apart along them (one band of them still 0.0218, where the
                // seams take 0.02). A triangle every side of which is shared is blended across and
                // held as a quad is: so blended plainly, octahedra and bipyramids of 5 sides on the
                // ellipsoid 1 : 1 : 0.25, and an ellipsoid's octants, were made 0.13 to 1.12 rad
                // off it as sound, their ribbons' strips leaving it at once across the rim where its
                // curvature across them changes along it. Blended across, drawn evenly, they keep
                // to it within 1.4e-7 rad; drawn at uneven speed, some turn 0.03 to 0.25 rad off it
                // beside a corner on the rim and are refused naming a turn. So is a triangle on
                // an ellipsoid with a side of its own: the octants of a hemisphere of 1 : 1 : 8,
                // their rim open, so blended plainly, spilled and were cut, and were made 0.146 of
                // the size and 1.54 rad off it as sound; unheld, nothing set their patches against
                // the ellipsoid, and the seams only set each against its neighbour.
                // Sides that leave a family of quadrics open (a cap whose rim runs beside the
                // ellipsoid's widest section, nearly in one plane) take the network's, which every
                // curve pins: left on none, the caps of prisms' nets of six and eight sides with
                // rims 0.0096 and 0.05 off an ellipsoid's equator, each wrapping nearly half of
                // it, were blended plainly and sagged 0.068 and 0.935 of the size and 0.145 and
                // 0.80 rad off it, and with nothing to hold them to the patch check let them by;
                // held, they are refused naming that patch's turn off it, 0.186 and 0.824 rad.
                auto quadric = gregory_patch::drawn_quadric(sides);
                if (!quadric)
                    quadric = gregory_patch::open_quadric_member(sides, network_quadric->surface);
                if (quadric && (!given || gregory_patch::keep_to(sides, *quadric))) {
                    across[f] = quadric;
                    cut_across[f] = true;
                    plain_where_faulty[f] = !network_quadric->read_off;
                    // Where the network's ribbons are read off the quadric, or every side of the
                    // face is shared, it is held to it as a lone face of few sides is, and cut
                    // further where it leaves it: unheld, the side faces of a cube's net on
                    // ellipsoids 3.5 : 1 : 1 to 1 : 1 : 0.01, wrapping the rim where the normal
                    // turns by up to 164° though their corners' normals stand within a right angle
                    // of their mean, were made 0.0169 to 0.159 of the size and 0.197 to 1.35 rad
                    // off as sound. Quads of bands round a cylinder beside a hole or a steeply cut
                    // rim, their blend across it folding, are made plainly instead: held, their
                    // cuts folded too, and were refused.
                    // In a closed network round an ellipsoid faces of more sides are held too: the
                    // caps of prisms' nets of five to eight sides over the tips of the ellipsoids
                    // 1 : 1 : 4 and 1 : 1 : 10, unheld, were made 0.023 to 0.175 of the size and
                    // 0.32 to 0.72 rad off as sound; held, they are cut where they wrap round and
                    // refused naming a side's turn, and the prism of six sides round 1 : 2 : 4 is
                    // made on it to 9e-15. Held in a ring of quads on a sphere, a face of nine
                    // sides past 120°, made 0.0085 rad off, was refused naming no figure.
                    if ((network_quadric->read_off || sharesEverySide(with_shared_halves) ||
                         network_quadric->surface.ellipsoid()) &&
                        (with_shared_halves.num_sides() <= kMostCornersHeldAcross ||
                         (closed && network_quadric->surface.ellipsoid())))
                        held[f] = across[f];
                }
            }
            // A face of a closed network whose curves only pin an ellipsoid is blended across it,
            // its ribbons read off it, and held to it: cut where it leaves it, or refused naming
            // the turn.
            if (!held[f] && !across[f] && pinned_sheet) {
                held[f] = pinned_sheet;
                across[f] = pinned_sheet;
                cut_across[f] = true;
            }
            // A lone face on no quadric reads the forms its corners leave open off its sides' points
            // (see fit_open_forms_to_points), and its ribbons off the quadric those points fit near
            // each side (see local_quadric): blended between its corners, the ribbons stood 0.05 to
            // 0.3 rad off sheets whose sides fit a quadric only to 1e-5 to 1e-3 of their size, and
            // L faces on a saddle with a cubic term 1e-3 were made 0.985 rad off it. Where a side
            // finds no such quadric, off the one height of higher degree its sides' points fit (see
            // fitted_height); where neither is found (beside a circle of a catenoid's neck, on a
            // short wave) the face keeps its blends: the corners' forms alone took it further off.
            const bool on_no_surface =
                !held[f] && !across[f] && std::none_of(face.curve_ids.begin(), face.curve_ids.end(), [&](int id) {
                    return all_ribbons.at(id).surface != nullptr;
                });
            if (!given && on_no_surface && boundsItAlone(with_shared_halves) && !inOnePlane(sides) &&
                !readNearSheet(network_, curves_, face.curve_ids, all_ribbons))
                facing_refusal = facingSidesParting(face, side_ribbons(curves, all_ribbons, with_shared_halves));
            measured_whole = (cut && held[f].has_value()) || inOnePlane(sides);
        } catch (const std::runtime_error&) {
            // A side without a ribbon is refused naming it below.
        }
        // The count is judged on the pieces where they are measured against the face's plane,
        // sphere or quadric: a cross or a star of twelve sides or more is cut at its reflex corners into
        // pieces of four to six, and a face of more sides than a patch takes that turns one way
        // throughout (a polygon of 12 to 40 sides, a quad whose every side nodes split in four) is
        // cut between its corners, so it is held to its sides' surface as a face cut at
        // its reflex corners is. Elsewhere nothing measures the pieces' interiors, and on a saddle
        // or a cubic sheet crosses, stars and a notched polygon of 12 to 19 sides were made 0.136
        // to 0.316 rad off the sheet as if sound, so such a face is refused naming its count.
        if (with_shared_halves.num_sides() > network_topology::kMaximumSides && !measured_whole)
            throw sidesRefusal(with_shared_halves, "");
        if (facing_refusal)
            throw std::runtime_error(*facing_refusal);
        // A face pinched to a neck narrower than its pieces can hold is refused naming the neck too.
        const auto refusal = [&](const network_topology::Face& of, const std::string& reason) {
            return std::runtime_error(reason + narrow_neck_note(of, curves_, ribbons));
        };
        // A piece whose patch spills or folds though it turns one way throughout (sharp corners,
        // a thin crescent, a wavy side) is cut across between two of its corners, or, where no
        // such cut leaves its corners as blunt as the piece's own, from a point of a side, until
        // every patch is its piece; when a piece has no cut left, or its face's cuts run out, the
        // first figure its face missed is the reason. A piece of a face made before joins them
        // when a cut here halves a side of it and its patch then folds.
        std::vector<network_topology::Face> pending;
        std::vector<HalvedSide> split_halvings;
        std::set<int> shared;
        for (const auto& [id, along] : sides_along)
            if (along > 1)
                shared.insert(id);
        try {
            pending = convex_split(with_shared_halves, network_, curves, all_ribbons, shared, split_halvings);
        } catch (const std::runtime_error& error) {
            throw refusal(face, error.what());
        }
        // A face so measured keeps the count's refusal where a piece keeps too many sides.
        for (const network_topology::Face& piece : pending)
            if (piece.num_sides() > network_topology::kMaximumSides)
                throw sidesRefusal(face, pending.size() == 1 ? std::string()
                                                             : ", and a piece its reflex corners cut it into keeps " +
                                                                   std::to_string(piece.num_sides()));
        std::reverse(pending.begin(), pending.end());
        // Made pieces along a halved curve take its halves: those of the face being made go back
        // to be made again; those of another face, across a shared side, are made again in place,
        // the new corner running straight on, or go back to be cut too where their patch then
        // folds (a quad whose side on a hole bends in, halved by its neighbour's cut).
        const auto madeTakeHalves = [&](int halved, int first_half, int face_id) {
            halved_sides.emplace(halved, first_half);
            sides_along[first_half] = sides_along[first_half + 1] = sides_along[halved];
            for (std::size_t k = pieces_.size(); k-- > 0;) {
                if (!with_halves(pieces_[k], halved, first_half))
                    continue;
                if (pieces_[k].face_id != face_id) {
                    gregory_patch::GregoryPatch remade(side_ribbons(curves, all_ribbons, pieces_[k]));
                    const network_topology::Face& neighbour = faces_.at(static_cast<std::size_t>(pieces_[k].face_id));
                    if (!patchFault(remade, describe(neighbour), held[static_cast<std::size_t>(neighbour.face_id)],
                                    joint)) {
                        patches_[k] = std::move(remade);
                        continue;
                    }
                }
                pending.insert(pending.begin(), std::move(pieces_[k]));
                pieces_.erase(pieces_.begin() + static_cast<long>(k));
                patches_.erase(patches_.begin() + static_cast<long>(k));
            }
        };
        // A cut from a reflex corner ending inside a curve between faces leaves the face across it
        // a corner running straight on: a lens ringed by a band was made so, its patches leaving
        // the sphere's normal by up to 0.89 rad, which no check here noticed.
        for (const HalvedSide& halving : split_halvings) {
            if (sides_along[halving.curve_id] > 1)
                throw refusal(face, describe(face) + " turns back at a node, and the cut from there that stays inside "
                                                     "it ends inside curve " +
                                        std::to_string(halving.curve_id) + ", which it shares with another face");
            madeTakeHalves(halving.curve_id, halving.first_half, face.face_id);
        }
        // A piece's patch, or the refusal of its face where the piece has none.
        const auto patchOf = [&](const network_topology::Face& piece) {
            const network_topology::Face& owner = faces_.at(static_cast<std::size_t>(piece.face_id));
            std::vector<Ribbon> sides;
            try {
                sides = side_ribbons(curves, all_ribbons, piece);
            } catch (const std::runtime_error& error) {
                throw refusal(owner, "a piece of " + describe(owner) + " cannot be evaluated: " + error.what());
            }
            try {
                return gregory_patch::GregoryPatch(std::move(sides), across[static_cast<std::size_t>(piece.face_id)]);
            } catch (const std::runtime_error& error) {
                throw refusal(owner, "the patch of " + describe(owner) + " cannot be made: it " + error.what());
            }
        };
        while (!pending.empty()) {
            network_topology::Face piece = std::move(pending.back());
            pending.pop_back();
            const auto f = static_cast<std::size_t>(piece.face_id);
            const network_topology::Face& owner = faces_.at(f);
            gregory_patch::GregoryPatch patch = patchOf(piece);
            const auto fault = patchFault(patch, describe(owner), held[f], joint);
            if (!fault) {
                patches_.push_back(std::move(patch));
                pieces_.push_back(std::move(piece));
                continue;
            }
            const auto ofTheFace = [&](const network_topology::Face& other) { return other.face_id == piece.face_id; };
            if (plain_where_faulty[f] && cuts[f] == 0 && std::none_of(pending.begin(), pending.end(), ofTheFace) &&
                std::none_of(pieces_.begin(), pieces_.end(), ofTheFace)) {
                plain_where_faulty[f] = false;
                across[f].reset();
                cut_across[f] = false;
                pending.push_back(std::move(piece));
                continue;
            }
            first_faults[f] = first_faults[f] ? first_faults[f] : fault;
            // A face that, given no quadric, is blended across the one its sides fit is cut across
            // it: the cut's ribbon is read off it (see split_between_corners), and the pieces are
            // blended across it, as the whole face was. Laid from the corners' forms, the cut
            // across eight sides on a tilted bowl in a ring of quads stood 0.168 rad off it, and
            // the pieces, whose sides then fit no quadric, were blended across a fitted height and
            // made 0.27 rad off it as sound (on the trough z = 0.3 x + 1.5 x², 0.188 and 0.324,
            // where no side is read as a ruling). A lone face given its quadric keeps the cuts
            // laid from its corners, which hold it to the quadric or refuse it.
            if (!held[f] && !across[f] && patch.drawn_across()) {
                across[f] = patch.drawn_across();
                cut_across[f] = true;
            }
            const std::optional<gregory_patch::HeldSurface> cut_on = cut_across[f] ? across[f] : std::nullopt;
            if (cuts[f] == kMostCutsPerSide * owner.num_sides())
                throw refusal(owner, "the patch of " + describe(owner) + " " + *first_faults[f]);
            ++cuts[f];
            // The piece and every piece pending or made along the halved curve take its halves;
            // the piece's new corner between them.
            const auto takeHalves = [&](int halved) {
                const int first_half = curves.rbegin()->first - 1;
                const auto corner = with_halves(piece, halved, first_half);
                for (network_topology::Face& other : pending)
                    with_halves(other, halved, first_half);
                madeTakeHalves(halved, first_half, owner.face_id);
                return *corner;
            };
            // A cut whose own sides have no ribbon cannot mend the piece: the face is refused with
            // the figure its patch missed.
            const auto cutOrRefuse = [&](const auto& cut) {
                try {
                    return cut();
                } catch (const std::runtime_error& error) {
                    throw refusal(owner, "the patch of " + describe(owner) + " " + *first_faults[f] +
                                             ", and no cut across it can be made: " + error.what());
                }
            };
            // Cut between two corners, or without such a cut (or before it, where a side bends in
            // deeply: every cut between corners leaves the sharp corners at its ends in one piece
            // whose sides all bend in) a side bending into the piece is halved where it bends in
            // most, and the piece cut from there, as from a reflex corner.
            const auto bulge = deepest_bulge(piece, curves, all_ribbons);
            auto halves = bulge && bulge->deep ? std::nullopt
                                               : cutOrRefuse([&] { return split_between_corners(owner, piece, network_, curves, all_ribbons, cut_on); });
            if (bulge && !halves) {
                const auto side = std::find(piece.curve_ids.begin(), piece.curve_ids.end(), bulge->point.curve_id);
                if (const auto halved = halve_side(piece, static_cast<int>(side - piece.curve_ids.begin()),
                                                   bulge->point.parameter, curves, all_ribbons))
                    halves = cutOrRefuse([&] { return split_from_corner(owner, piece, takeHalves(*halved), network_, curves, all_ribbons, cut_on); });
            }
            // Without such a cut a side is halved where a cut from there meets it square and
            // leaves the best corners (a sliver cut across from its blunt corner, a horn's wide
            // corner cut onto its far side), and the piece cut from there.
            const auto cut = halves ? std::nullopt : best_side_cut(piece, curves, all_ribbons);
            if (cut) {
                std::optional<int> corner;
                for (const SidePoint& at : cut->halvings) {
                    const auto side = std::find(piece.curve_ids.begin(), piece.curve_ids.end(), at.curve_id);
                    const auto halved = halve_side(piece, static_cast<int>(side - piece.curve_ids.begin()),
                                                   at.parameter, curves, all_ribbons);
                    corner = halved ? std::optional<int>(takeHalves(*halved)) : std::nullopt;
                    if (!corner)
                        break;
                }
                if (corner)
                    halves = cutOrRefuse([&] { return split_from_corner(owner, piece, *corner, network_, curves, all_ribbons, cut_on); });
            }
            // Where no cut from any such point stays inside (a thin crescent's horn, whose inner
            // side bulges across every chord from there), the longest side is halved, and the
            // longest side left too, so that the cut can run across the horn between the two
            // middles.
            std::optional<int> from;
            while (!halves && piece.num_sides() < network_topology::kMaximumSides) {
                const auto halved = halve_longest_side(piece, curves, all_ribbons);
                if (!halved)
                    break;
                const int corner = takeHalves(*halved);
                // The corner between the first halves moves on where a side before it is halved.
                if (from && *from >= corner)
                    ++*from;
                from = from ? from : corner;
                halves = cutOrRefuse([&] { return split_from_corner(owner, piece, *from, network_, curves, all_ribbons, cut_on); });
            }
            if (!halves)
                throw refusal(owner, "the patch of " + describe(owner) + " " + *first_faults[f]);
            // A piece that has no patch refuses its face as soon as it is cut, whatever becomes of
            // the pieces cut before it: pending behind the other half of an eleven-sided face 1.5
            // half turns round an elliptic cylinder of 1 : 3, a piece that still wraps round, its
            // cut turning within the cylinder, was never reached while that half was cut into ever
            // thinner triangles until the face's cuts ran out.
            for (const network_topology::Face* half : {&halves->first, &halves->second})
                patchOf(*half);
            pending.push_back(std::move(halves->second));
            pending.push_back(std::move(halves->first));
        }
    }
    groupByFace();
    checkSeams();
    std::vector<int> patch_faces;
    for (const network_topology::Face& piece : pieces_)
        patch_faces.push_back(piece.face_id);
    if (const auto crossing = faces_crossing(patches_, patch_faces, faces_, network_, curves_, jointTolerance(curves_)))
        throw std::runtime_error(*crossing);
}

std::vector<std::size_t> MultiPatchSurface::connectedFaces(const std::vector<PatchBoundary>& seams) const
{
    std::vector<std::size_t> root(faces_.size());
    std::iota(root.begin(), root.end(), std::size_t{0});
    const auto find = [&](std::size_t f) {
        while (root[f] != f)
            f = root[f] = root[root[f]];
        return f;
    };
    for (const PatchBoundary& seam : seams) {
        const std::size_t a = find(static_cast<std::size_t>(piece(seam.face_a).face_id));
        const std::size_t b = find(static_cast<std::size_t>(piece(seam.face_b).face_id));
        root[std::max(a, b)] = std::min(a, b);
    }
    for (std::size_t f = 0; f < root.size(); ++f)
        root[f] = find(f);
    return root;
}

void MultiPatchSurface::checkSeams() const
{
    const double gap_tolerance = jointTolerance(curves_);
    const std::vector<PatchBoundary> seams = find_patch_boundaries();
    const std::vector<std::size_t> component = connectedFaces(seams);
    std::vector<orn::foundation::BoundingBox> boxes(component.size());
    for (const network_topology::Face& face : faces_)
        for (const int id : face.curve_ids)
            boxes[component[static_cast<std::size_t>(face.face_id)]].addBoundingBox(curves_.at(id)->getBoundingBox());
    std::vector<double> sizes;
    for (const auto& box : boxes)
        sizes.push_back(box.diagonal().magnitude());
    const auto missed = [&](const PatchBoundary& seam, const std::string& what, double figure, double tolerance,
                            double at, const std::string& why) {
        const network_topology::Face& a = faces_.at(static_cast<std::size_t>(piece(seam.face_a).face_id));
        const network_topology::Face& b = faces_.at(static_cast<std::size_t>(piece(seam.face_b).face_id));
        const std::string curve =
            curves_.count(seam.curve_id) != 0 ? "curve " + std::to_string(seam.curve_id) : "a cut across " + describe(a);
        std::ostringstream text;
        text.precision(3);
        text << "the patches of " << describe(a);
        if (b.face_id != a.face_id)
            text << " and " << describe(b);
        text << " meet with " << what << " " << figure << " apart along " << curve << " (at " << at
             << " of its length), more than the seams' tolerance of " << tolerance << ": " << why;
        return std::runtime_error(text.str());
    };
    const std::string not_g2 = "the surface is not G2 there";
    // Where the curves at a node keep to no one tangent plane, the patches' corners there part
    // as their planes do, whatever their ribbons, and the samples between a seam's ends do not
    // reach them: a prism's net whose sides were drawn as conics through points of an ellipsoid
    // bumped by 3e-3 of its size, its tangents within 1e-4 rad of the node's plane (a tenth of a
    // tangent plane's tolerance), was made with its corners parting by 3.5e-4 rad though its
    // seams' normals between them met within 2.1e-8; drawn by degree 5 on superellipsoids of
    // power 2.002 and 2.003, by 6.6e-4 and 9.2e-4.
    for (const PatchBoundary& seam : seams) {
        const bool same_way = piece(seam.face_a).forward[static_cast<std::size_t>(seam.side_a)] ==
                              piece(seam.face_b).forward[static_cast<std::size_t>(seam.side_b)];
        for (const bool at_end : {false, true}) {
            const auto plane_a =
                curvesCornerPlane(network_, curves_, patch(seam.face_a), piece(seam.face_a), seam.side_a, at_end);
            const auto plane_b = curvesCornerPlane(network_, curves_, patch(seam.face_b), piece(seam.face_b),
                                                   seam.side_b, same_way ? at_end : !at_end);
            if (!plane_a || !plane_b)
                continue;
            const double parting = std::atan2(plane_a->cross(*plane_b).norm(), std::abs(plane_a->dot(*plane_b)));
            if (parting > network_topology::kSeamTurn)
                throw missed(seam, "corners' tangent planes (rad)", parting, network_topology::kSeamTurn, at_end ? 1.0 : 0.0,
                             "the curves there keep to no one tangent plane, so no surface through them meets G1 there");
        }
    }
    for (const PatchBoundary& seam : seams) {
        const BoundaryMeasure m = measure_boundary(seam, kSeamSamples);
        const double size = sizes[component[static_cast<std::size_t>(piece(seam.face_a).face_id)]];
        if (!(m.max_gap <= gap_tolerance))
            throw missed(seam, "points", m.max_gap, gap_tolerance, 0.5, not_g2);
        if (!(m.normal_angle_beyond_rounding <= network_topology::kSeamTurn))
            throw missed(seam, "normals (rad)", m.normal_angle_beyond_rounding, network_topology::kSeamTurn, m.normal_angle_at, not_g2);
        if (!(m.curvature_jump_beyond_rounding * size <= kSeamCurvatureJump))
            throw missed(seam, "normal curvatures (times the size of the network's piece)",
                         m.curvature_jump_beyond_rounding * size, kSeamCurvatureJump, m.curvature_jump_at, not_g2);
    }
}

void MultiPatchSurface::groupByFace()
{
    // A face made before may have been cut again after faces made later, so its last pieces stand
    // after theirs: each face's patches are put together, in the order they were made.
    std::vector<std::size_t> order(pieces_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pieces_[a].face_id < pieces_[b].face_id; });
    std::vector<network_topology::Face> pieces;
    std::vector<gregory_patch::GregoryPatch> patches;
    for (const std::size_t k : order) {
        pieces.push_back(std::move(pieces_[k]));
        patches.push_back(std::move(patches_[k]));
    }
    pieces_ = std::move(pieces);
    patches_ = std::move(patches);
    first_patch_.assign(faces_.size() + 1, 0);
    for (const network_topology::Face& piece : pieces_)
        ++first_patch_[static_cast<std::size_t>(piece.face_id) + 1];
    std::partial_sum(first_patch_.begin(), first_patch_.end(), first_patch_.begin());
}

const network_topology::Face& MultiPatchSurface::face(int face_id) const
{
    return faces_.at(static_cast<std::size_t>(face_id));
}

const gregory_patch::GregoryPatch& MultiPatchSurface::patch(int patch_id) const
{
    if (patch_id < 0 || patch_id >= num_patches())
        throw std::out_of_range("Invalid patch: " + std::to_string(patch_id));
    return patches_[static_cast<std::size_t>(patch_id)];
}

const network_topology::Face& MultiPatchSurface::piece(int patch_id) const
{
    patch(patch_id);
    return pieces_[static_cast<std::size_t>(patch_id)];
}

std::pair<int, int> MultiPatchSurface::face_patches(int face_id) const
{
    if (face_id < 0 || face_id >= num_faces())
        throw std::out_of_range("Invalid face_id: " + std::to_string(face_id));
    const auto k = static_cast<std::size_t>(face_id);
    return {first_patch_[k], first_patch_[k + 1] - first_patch_[k]};
}

std::pair<int, double> MultiPatchSurface::patch_at(int face_id, double u) const
{
    const auto [first, count] = face_patches(face_id);
    const double scaled = std::clamp(u, 0.0, 1.0) * count;
    const int strip = std::min(count - 1, static_cast<int>(scaled));
    return {first + strip, scaled - strip};
}

Eigen::Vector3d MultiPatchSurface::evaluate(int face_id, double u, double v) const
{
    const auto [patch_id, local_u] = patch_at(face_id, u);
    return patch(patch_id).evaluate(local_u, v);
}

Eigen::Vector3d MultiPatchSurface::evaluate_normal(int face_id, double u, double v) const
{
    const auto [patch_id, local_u] = patch_at(face_id, u);
    return patch(patch_id).evaluate_normal(local_u, v);
}

std::vector<PatchBoundary> MultiPatchSurface::find_patch_boundaries() const
{
    std::map<int, std::vector<std::pair<int, int>>> uses; // curve → (face, side)
    for (int p = 0; p < num_patches(); ++p)
        for (int side = 0; side < piece(p).num_sides(); ++side)
            uses[piece(p).curve_ids[static_cast<std::size_t>(side)]].emplace_back(p, side);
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
    const bool same_way = piece(boundary.face_a).forward[static_cast<std::size_t>(boundary.side_a)] ==
                          piece(boundary.face_b).forward[static_cast<std::size_t>(boundary.side_b)];
    const double step = std::max(quotientStep(a, boundary.side_a), quotientStep(b, boundary.side_b));
    const double corner_step = std::max(cornerStep(a, boundary.side_a), cornerStep(b, boundary.side_b));
    const double length = std::max(a.ribbon(boundary.side_a).length(), b.ribbon(boundary.side_b).length());
    auto sideJet = [&](const gregory_patch::GregoryPatch& p, int side, double s, double at_step) {
        const Eigen::Vector2d along =
            (p.domain_corner((side + 1) % p.num_sides()) - p.domain_corner(side)).normalized();
        return p.jet(p.side_point(side, s), along, p.inward_normal(side), at_step);
    };
    // The point at the corner where the side starts or ends and the derivatives there along it
    // and along the corner's other side, in the order of the side's own jets (along it, then into
    // the domain), so that the normals face the same way.
    auto cornerJet = [&](const gregory_patch::GregoryPatch& p, int side, bool at_start) {
        const int n = p.num_sides();
        const Eigen::Vector2d here = p.domain_corner(at_start ? side : (side + 1) % n);
        const Eigen::Vector2d along_side = (p.domain_corner(at_start ? (side + 1) % n : side) - here).normalized();
        const Eigen::Vector2d along_other =
            (p.domain_corner(at_start ? (side + n - 1) % n : (side + 2) % n) - here).normalized();
        gregory_patch::PatchJet jet;
        jet.position = p.evaluate_domain(here);
        std::tie(jet.along_a, jet.along_b) = at_start ? p.corner_tangents(here, along_side, along_other, corner_step)
                                                      : p.corner_tangents(here, along_other, along_side, corner_step);
        return jet;
    };
    BoundaryMeasure measure;
    const auto compare = [&](double s, const gregory_patch::PatchJet& ja, const gregory_patch::PatchJet& jb,
                             const RoundingRead& read_a, const RoundingRead& read_b,
                             const Eigen::Vector3d& along_seam, bool curvatures) {
        measure.max_gap = std::max(measure.max_gap, (ja.position - jb.position).norm());
        const double angle = angleBetween(ja.normal(), jb.normal());
        measure.max_normal_angle = std::max(measure.max_normal_angle, angle);
        const double angle_beyond = angle - read_a.turn() - read_b.turn();
        if (angle_beyond > measure.normal_angle_beyond_rounding) {
            measure.normal_angle_beyond_rounding = angle_beyond;
            measure.normal_angle_at = s;
        }
        if (!curvatures)
            return;
        const Eigen::Vector3d along = along_seam.normalized();
        const Eigen::Vector3d across = ja.normal().cross(along);
        for (const Eigen::Vector3d& direction : {along, across, Eigen::Vector3d((along + across).normalized())}) {
            const double jump = std::abs(ja.normal_curvature(direction) - jb.normal_curvature(direction));
            measure.max_curvature_jump = std::max(measure.max_curvature_jump, jump);
            const double jump_beyond = jump - read_a.curvature(direction) - read_b.curvature(direction);
            if (jump_beyond > measure.curvature_jump_beyond_rounding) {
                measure.curvature_jump_beyond_rounding = jump_beyond;
                measure.curvature_jump_at = s;
            }
        }
    };
    const auto alongSide = [&](double s, double most_step, bool curvatures) {
        const double s_b = same_way ? s : 1.0 - s;
        const double within = std::min(stepWithinPiece(a, boundary.side_a, s, most_step),
                                       stepWithinPiece(b, boundary.side_b, s_b, most_step));
        const gregory_patch::PatchJet ja = sideJet(a, boundary.side_a, s, within);
        const gregory_patch::PatchJet jb = sideJet(b, boundary.side_b, s_b, within);
        compare(s, ja, jb, RoundingRead(a, ja, within, length), RoundingRead(b, jb, within, length), ja.along_a,
                curvatures);
    };
    // The corner's point and, where both patches' sides there span one, its normal: the limit of
    // the patches' own at the corner; elsewhere the normals beside it (see kNearEnd). Not its
    // curvatures: the blends' second derivatives are singular at their corners, and read there a
    // flat grid's patches 103 over the size apart.
    const auto atEnd = [&](bool at_start) {
        const bool b_at_start = same_way == at_start;
        const gregory_patch::PatchJet ja = cornerJet(a, boundary.side_a, at_start);
        const gregory_patch::PatchJet jb = cornerJet(b, boundary.side_b, b_at_start);
        measure.max_gap = std::max(measure.max_gap, (ja.position - jb.position).norm());
        if (spansNormal(ja) && spansNormal(jb))
            compare(at_start ? 0.0 : 1.0, ja, jb, RoundingRead(a, ja, corner_step, length, kCornerWeights),
                    RoundingRead(b, jb, corner_step, length, kCornerWeights), ja.along_a, false);
        else
            alongSide(at_start ? kNearEnd : 1.0 - kNearEnd, std::min(step, kNearEndStep * kNearEnd), false);
    };
    for (int k = 0; k < samples; ++k)
        alongSide((k + 0.5) / samples, step, true);
    for (const bool at_start : {true, false})
        atEnd(at_start);
    // Each side of a knot where the curve may kink, as beside an end, and its curvatures too: no
    // corner of the blends lies there. Not nearer: within a ten-thousandth of the length of a kink
    // the blends' forms part growing towards it, as at a corner, with no limit to read (an
    // ellipsoid's equator arc kinking by 9.7e-5 rad, its patches' normals meeting within 1e-7
    // rad: 6e-5 over the size apart at a thousandth of the length, up to 6.9e-3 at 1e-4, 3e-2 at 3e-5,
    // 0.33 at 1e-5).
    const auto curve = curves_.find(boundary.curve_id);
    const std::vector<double> joins =
        curve == curves_.end() ? std::vector<double>{} : joinsAlong(a.ribbon(boundary.side_a), *curve->second);
    for (std::size_t k = 0; k < joins.size(); ++k) {
        const double room = std::min(joins[k] - (k == 0 ? 0.0 : joins[k - 1]),
                                     (k + 1 == joins.size() ? 1.0 : joins[k + 1]) - joins[k]);
        const double beside = std::min(kNearEnd, 0.25 * room);
        for (const double s : {joins[k] - beside, joins[k] + beside})
            alongSide(s, std::min(step, kNearEndStep * beside), true);
    }
    return measure;
}

bool MultiPatchSurface::verify_boundary_continuity(const PatchBoundary& boundary, double tolerance, int samples) const
{
    const BoundaryMeasure m = measure_boundary(boundary, samples);
    return m.max_gap <= tolerance && m.max_normal_angle <= tolerance && m.max_curvature_jump <= tolerance;
}

bool MultiPatchSurface::verify_inter_patch_continuity(double tolerance, int samples) const
{
    const auto boundaries = find_patch_boundaries();
    return std::all_of(boundaries.begin(), boundaries.end(),
                       [&](const PatchBoundary& b) { return verify_boundary_continuity(b, tolerance, samples); });
}

double compute_surface_area(const MultiPatchSurface& surface, int resolution)
{
    if (resolution < 1 || !surface.is_valid())
        return 0.0;
    double area = 0.0;
    for (int patch_id = 0; patch_id < surface.num_patches(); ++patch_id) {
        const auto at = [&](int i, int j) {
            return surface.patch(patch_id).evaluate(static_cast<double>(i) / resolution,
                                                    static_cast<double>(j) / resolution);
        };
        for (int i = 0; i < resolution; ++i) {
            for (int j = 0; j < resolution; ++j) {
                const Eigen::Vector3d aa = at(i, j), ba = at(i + 1, j), ab = at(i, j + 1), bb = at(i + 1, j + 1);
                area += 0.5 * (ba - aa).cross(ab - aa).norm() + 0.5 * (bb - ba).cross(bb - ab).norm();
            }
        }
    }
    return area;
}

MultiPatchTessellation MultiPatchSurface::tessellate(int resolution) const
{
    MultiPatchTessellation result;
    std::vector<Eigen::Vector3d> points;
    std::vector<Eigen::Vector3d> normals;
    std::vector<std::array<int, 3>> triangles;
    for (int patch_id = 0; patch_id < num_patches(); ++patch_id) {
        gregory_patch::tessellate_patch(patch(patch_id), resolution, resolution, points, normals, triangles);
        const int offset = static_cast<int>(result.vertices.size());
        result.vertices.insert(result.vertices.end(), points.begin(), points.end());
        result.normals.insert(result.normals.end(), normals.begin(), normals.end());
        for (const auto& t : triangles) {
            result.triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
            result.triangle_faces.push_back(piece(patch_id).face_id);
        }
    }
    return result;
}

} // namespace tolvane::g2_system
