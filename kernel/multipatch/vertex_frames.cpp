#include "multipatch/vertex_frames.h"

#include "curves/curve.h"
#include "multipatch/curve_rest.h"
#include "multipatch/network_topology.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <queue>
#include <numbers>
#include <numeric>
#include <set>
#include <tuple>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvane::g2_system {

namespace {

// Angle (radians) a curve's tangent may leave its node's tangent plane by: curves of a smooth
// surface sampled or fitted by a designer hold their node's plane to far better than this.
constexpr double kTangentPlaneTolerance = 1e-3;

// Calls `visit(curve_id, at_start)` for every curve end at the node, in the order of its incident
// curves, a closed curve's start before its end.
void forEachEndAtNode(const CurveNetwork& network, int node_id, const std::function<void(int, bool)>& visit)
{
    std::set<int> seen;
    for (int curve_id : network.get_node(node_id).incident_curves) {
        if (!seen.insert(curve_id).second)
            continue; // a closed curve is listed twice; both of its ends are taken below
        const auto [start, end] = network.get_curve_endpoints(curve_id);
        if (start == node_id)
            visit(curve_id, true);
        if (end == node_id)
            visit(curve_id, false);
    }
}

std::vector<CurveEndGeometry> endsAtNode(const CurveNetwork& network, const CurveMap& curves, int node_id)
{
    std::vector<CurveEndGeometry> ends;
    forEachEndAtNode(network, node_id,
                     [&](int curve_id, bool at_start) { ends.push_back(curve_end_geometry(*curves.at(curve_id), at_start)); });
    return ends;
}

// The normal from the node's own curves; empty where they all run along one line (a node
// splitting a side, or where two sides meet tangentially), which leaves the tangent plane to the
// neighbours: the curves' bending there does not say which way the surface bends.
std::optional<Eigen::Vector3d> estimateNormal(const std::vector<CurveEndGeometry>& ends)
{
    Eigen::Matrix3d spread = Eigen::Matrix3d::Zero();
    for (const CurveEndGeometry& end : ends)
        spread += end.direction * end.direction.transpose();
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(spread);
    // Eigenvalues ascend; two near-zero ones mean every tangent lies on one line.
    if (solver.eigenvalues()(1) > 1e-8 * solver.eigenvalues()(2))
        return solver.eigenvectors().col(0);
    return std::nullopt;
}

// Rounding of the points of a network's curves, relative to where they lie, within which curves
// count as lying on one plane; the steps of each curve's parameter it is sampled at there; and
// the tilt (radians) of a node's normal too small to matter, lifting the far side of its
// neighbourhood by far less than any patch is held to (1e-9 of its size).
constexpr double kFlatRounding = 64 * std::numeric_limits<double>::epsilon();
constexpr int kFlatSteps = 8;
constexpr double kNegligibleTilt = 1e-12;
// The curves a node's neighbourhood may take: the faces round a node have a few dozen at most,
// and a bound keeps the frames of a large flat network growing with its size, not its square.
constexpr std::size_t kMostNeighbourhoodCurves = 48;

using CurveSamples = std::map<int, std::vector<Eigen::Vector3d>>;

CurveSamples flatnessSamples(const CurveMap& curves)
{
    CurveSamples samples;
    for (const auto& [id, curve] : curves) {
        const orn::geometry::ParameterInterval interval = curve->getParameterInterval();
        for (int k = 0; k <= kFlatSteps; ++k)
            samples[id].push_back(
                curve->evaluate(interval.start + (interval.end - interval.start) * k / kFlatSteps).asVector());
    }
    return samples;
}

// The node's normal from its tangents, or where they read it worse than the points round the
// node do, the normal of the plane that holds those points. Far from the origin a short curve's
// tangent holds its direction only to eps |p| over its length (or over the reach of its first
// control point), and a normal crossed from two tangents at a sharp or nearly straight corner
// only to that over the sine of the angle between them: 1.8e-7 rad at a corner of 10 degrees a
// million sizes out, which the ribbons carry across the face as a tilt of the patch off its
// plane, times their reach. The plane is fitted to the curves round the node, ring after ring of
// neighbours out to the widest that one plane holds to the rounding of their points, about the
// reach of the faces round the node; a plane holding the node's curves holds their tangents
// there too, so it is the tangent plane. The tangents' normal stays wherever its own plane holds
// those points as well, or tilts from theirs by a negligible angle, as near the origin.
Eigen::Vector3d flatNeighbourhoodNormal(const CurveNetwork& network, const CurveSamples& samples, int node_id,
                                        const Eigen::Vector3d& from_tangents)
{
    // Offsets from the node, so that the differences formed far from the origin are exact.
    const Eigen::Vector3d& at = network.get_node(node_id).position;
    std::vector<Eigen::Vector3d> offsets;
    double farthest = at.norm();
    std::set<int> reached{node_id};
    std::set<int> taken;
    std::vector<int> ring{node_id};
    Eigen::Vector3d chosen = from_tangents;
    while (!ring.empty()) {
        std::vector<int> next;
        for (int id : ring)
            for (int curve_id : network.get_node(id).incident_curves) {
                if (!taken.insert(curve_id).second)
                    continue;
                for (const Eigen::Vector3d& point : samples.at(curve_id)) {
                    farthest = std::max(farthest, point.norm());
                    offsets.push_back(point - at);
                }
                const auto [start, end] = network.get_curve_endpoints(curve_id);
                for (int other : {start, end})
                    if (reached.insert(other).second)
                        next.push_back(other);
            }
        ring = std::move(next);
        Eigen::Vector3d centre = Eigen::Vector3d::Zero();
        for (const Eigen::Vector3d& offset : offsets)
            centre += offset;
        centre /= static_cast<double>(offsets.size());
        Eigen::Matrix3d spread = Eigen::Matrix3d::Zero();
        double extent = 0.0;
        for (const Eigen::Vector3d& offset : offsets) {
            spread += (offset - centre) * (offset - centre).transpose();
            extent = std::max(extent, (offset - centre).norm());
        }
        // How far the points stand off the plane through their centre across `normal`.
        const auto off = [&](const Eigen::Vector3d& normal) {
            double most = 0.0;
            for (const Eigen::Vector3d& offset : offsets)
                most = std::max(most, std::abs((offset - centre).dot(normal)));
            return most;
        };
        const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(spread);
        const Eigen::Vector3d fitted = solver.eigenvectors().col(0);
        const double rounding = kFlatRounding * farthest;
        if (off(fitted) > rounding)
            break;
        if (solver.eigenvalues()(1) > 1e-8 * solver.eigenvalues()(2))
            chosen = off(from_tangents) <= std::max(rounding, kNegligibleTilt * extent)
                         ? from_tangents
                         : Eigen::Vector3d(fitted.dot(from_tangents) < 0 ? -fitted : fitted);
        if (taken.size() >= kMostNeighbourhoodCurves)
            break;
    }
    return chosen;
}

// The nodes of each part of the network its curves join, whatever they touch in space.
std::vector<std::set<int>> connectedParts(const CurveNetwork& network)
{
    std::vector<std::set<int>> parts;
    std::set<int> reached;
    for (int root : network.get_node_ids()) {
        if (!reached.insert(root).second)
            continue;
        std::set<int> part{root};
        std::vector<int> open{root};
        while (!open.empty()) {
            const int id = open.back();
            open.pop_back();
            for (int curve_id : network.get_node(id).incident_curves) {
                const auto [start, end] = network.get_curve_endpoints(curve_id);
                for (int other : {start, end})
                    if (reached.insert(other).second) {
                        part.insert(other);
                        open.push_back(other);
                    }
            }
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

// Where no node of a part of the network has curves spanning a plane (a loop whose every side
// meets the next tangentially, as a disc of arcs), no neighbour can lend that part a tangent
// plane, whatever other parts hold, and the curves' own planes are the surface's: the normal of
// their osculating plane at the node, empty where they run straight on. Each end's plane is read
// on its own, their normals turned to agree: summed first, the bends of two discs tangent at a
// shared node, pointing to either centre, cancelled, and the normal of the rounding left was taken
// 0.426 rad off the discs' plane. Ends bending in planes further apart than kTangentPlaneTolerance
// leave no plane the node's normal is fixed by: their sum, the bisector, bent discs whose planes
// were turned 0.1 rad about their shared tangent 0.027 rad off both, so std::runtime_error naming
// the angle.
std::optional<Eigen::Vector3d> osculatingNormal(int node, const std::vector<CurveEndGeometry>& ends)
{
    std::vector<Eigen::Vector3d> binormals;
    for (const CurveEndGeometry& end : ends)
        binormals.push_back(end.direction.cross(end.curvature_vector));
    // The first end's plane sets the way, as long as it bends; else the most bent end's.
    Eigen::Vector3d way = binormals.front();
    if (way.norm() < 1e-12)
        way = *std::max_element(binormals.begin(), binormals.end(),
                                [](const Eigen::Vector3d& a, const Eigen::Vector3d& b) { return a.norm() < b.norm(); });
    Eigen::Vector3d binormal = Eigen::Vector3d::Zero();
    double parting = 0.0;
    for (const Eigen::Vector3d& b : binormals) {
        const Eigen::Vector3d lined_up = b.dot(way) < 0.0 ? -b : b;
        binormal += lined_up;
        if (b.norm() >= 1e-12)
            parting = std::max(parting, std::atan2(lined_up.cross(way).norm(), lined_up.dot(way)));
    }
    if (binormal.norm() < 1e-12)
        return std::nullopt;
    if (parting > kTangentPlaneTolerance) {
        std::ostringstream text;
        text.precision(3);
        text << "the curves at node " << node << " meet tangentially, bending in planes " << parting
             << " rad apart, more than " << kTangentPlaneTolerance
             << ": no one tangent plane there follows both, so no G1 surface passes through them";
        throw std::runtime_error(text.str());
    }
    return binormal.normalized();
}

// The normal at one end of a curve carried to its other end: at each of many steps the carried
// normal loses its part along the curve's tangent there. Comparing neighbours' normals directly
// fails where the curve turns them by a right angle or more between its ends.
Eigen::Vector3d carriedAlong(const orn::geometry::Curve& curve, bool from_start, Eigen::Vector3d normal)
{
    constexpr int kSteps = 64;
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const double rest = restSpeed(curve);
    for (int k = 1; k <= kSteps; ++k) {
        const double fraction = static_cast<double>(k) / kSteps;
        const double t = from_start ? interval.start + fraction * (interval.end - interval.start)
                                    : interval.end - fraction * (interval.end - interval.start);
        const orn::geometry::CurveEvaluation evaluation = curve.evaluateDerivatives(t, 1);
        const Eigen::Vector3d tangent = evaluation.derivatives[0].asVector();
        if (evaluation.valid && tangent.norm() > rest) {
            const Eigen::Vector3d unit = tangent.normalized();
            normal -= normal.dot(unit) * unit;
        }
        normal.normalize();
    }
    return normal;
}

// A normal carried along a curve arrives at its neighbour's turned over (against it by more than
// kTurnedOver) where the cycle the curve closes reverses the surface's sides, as round a band
// with a half twist, or where the surface turns about the curve by more than a right angle, as it
// does about a steeply cut rim of a cylinder or a ruling of a twisted hyperboloid. The faces, not
// the curve, tell the two apart: joined crosswise across the curves it arrives turned over on, a
// one-sided band traces more loops (its own faces) than with its nodes oriented, while a surface
// with two sides traces its own faces with its nodes oriented and merges them into longer walks
// joined crosswise.
constexpr double kTurnedOver = -0.3;
// A comparison along a curve whose carried normal arrives within this cosine of across its
// neighbour's says little of which way the neighbour faces: the surface may turn about the
// curve by more than a right angle as easily as by less, and the carried normal, which ignores
// that turn, reads the lesser of the two. Along a ruling of the hyperboloid x² + y² − z² = 1 from
// z = −h to h the normal turns by 2 atan(√2 h) with nothing to show it on the line, 137° at h 1.8
// and 153° at h 3: read within the cosine of a right angle's half (0.7071) as decisive, the far
// rim was taken turned over by 43° and 27°, never weighed by the faces, and each loop zigzagged
// up and down the rungs. Within the cosine of an eighth of a half turn, the faces decide turns
// of 22.5° to 157.5°.
constexpr double kDoubtful = 0.9239;

// How the normal of `from`, carried along the curve, agrees with that of the curve's other node.
double carriedAgreement(const CurveNetwork& network, const CurveMap& curves, int curve_id, int from)
{
    const auto [start, end] = network.get_curve_endpoints(curve_id);
    const int to = start == from ? end : start;
    return network.get_node(to).normal.dot(
        carriedAlong(*curves.at(curve_id), start == from, network.get_node(from).normal));
}

// Whether some cycle of curves crosses an odd count of those in `twisted`, their sides joined
// crosswise: where none does, turning nodes over joins the same sides, and the network still has
// two sides.
bool crossesOddly(const CurveNetwork& network, const std::set<int>& twisted)
{
    std::map<int, bool> side;
    for (int root : network.get_node_ids()) {
        if (!side.emplace(root, false).second)
            continue;
        for (std::deque<int> reached{root}; !reached.empty(); reached.pop_front()) {
            const int id = reached.front();
            for (int curve_id : network.get_node(id).incident_curves) {
                const auto [start, end] = network.get_curve_endpoints(curve_id);
                const int other = start == id ? end : start;
                const bool across = side.at(id) != twisted.contains(curve_id);
                const auto [found, added] = side.emplace(other, across);
                if (added)
                    reached.push_back(other);
                else if (found->second != across)
                    return true;
            }
        }
    }
    return false;
}

// From `chosen`, toggles in or out the ids of one of `moves` at a time, whichever traces the most
// loops by `traced`, while that traces more.
std::set<int> mostLoopsClimbed(std::set<int> chosen, const std::vector<std::vector<int>>& moves,
                               const std::function<int(const std::set<int>&)>& traced)
{
    const auto toggle = [&](const std::vector<int>& move) {
        for (int id : move)
            if (!chosen.insert(id).second)
                chosen.erase(id);
    };
    for (int most = traced(chosen);;) {
        const std::vector<int>* best = nullptr;
        int best_traced = most;
        for (const std::vector<int>& move : moves) {
            toggle(move);
            if (const int now = traced(chosen); now > best_traced) {
                best = &move;
                best_traced = now;
            }
            toggle(move);
        }
        if (!best)
            return chosen;
        toggle(*best);
        most = best_traced;
    }
}

// Up to this many nodes in doubt, every turning of them is traced for the most loops two sides
// reach: three quads round a band of a full twist are a prism's curves, which trace the drawn
// faces and both rims, five loops, only with the nodes of a rim turned apart from their
// neighbours', where their nodes as turnDoubtfulBranches left them trace three and no node, nor
// pair joined by a curve, turned alone traces more.
constexpr std::size_t kTurnedEveryWay = 12;

// The most loops `traced` reads over every set of `nodes` turned over, the first always left as
// it is, since turning every node over traces the same loops.
int mostLoopsAnyTurning(const std::vector<int>& nodes, const std::function<int(const std::set<int>&)>& traced)
{
    int most = 0;
    const std::size_t turnings = nodes.empty() ? 1 : std::size_t{1} << (nodes.size() - 1);
    for (std::size_t bits = 0; bits < turnings; ++bits) {
        std::set<int> turned;
        for (std::size_t k = 0; k + 1 < nodes.size(); ++k)
            if (bits >> k & 1)
                turned.insert(nodes[k + 1]);
        most = std::max(most, traced(turned));
    }
    return most;
}

// The half twist of a one-sided band shows in the faces: joined crosswise across some curves
// whose comparisons are doubtful or read turned over, it traces more loops (its own faces and its
// one rim) than any orientation of its nodes, and no turning of nodes joins the same sides. The
// sides are joined crosswise where the carried normal reads below kTurnedOver, and where it reads
// against at all: turning a node over turns every comparison at it, so the latter joins the same
// sides, and the doubtful comparisons are the same, however turnDoubtfulBranches took the nodes,
// and the twist is found even where turning them spread it over several curves, each read less
// turned over: a band of five quads 1.6 wide, seven of its ten nodes taken by doubtful
// comparisons and three of those turned over, read it at −0.466, −0.911 and −0.238, where joining
// the first two alone crosswise traced no more loops than its nodes oriented. From either set, the doubtful curves join or part crosswise while that
// traces more: across a band of three quads 1.4 wide it reads turned over at four curves of nine,
// and joined there crosswise traces two loops where its nodes oriented trace three, round a torus.
// The loops so traced are weighed against the most any turning of the nodes in doubt traces, not
// the nodes as turnDoubtfulBranches left them: a band of three quads with a full twist, two-sided,
// traced three loops so and four joined crosswise at three curves, where two sides trace its
// drawn faces and both rims, five. A Möbius band of three quads or more round lies on no
// sphere, so two sides trace at most its faces, one fewer than joined crosswise.
void requireOneSide(const CurveNetwork& network, const CurveMap& curves)
{
    std::map<int, double> agreement;
    std::set<int> turned;
    std::set<int> against;
    std::vector<std::vector<int>> curveMoves;
    for (int curve_id : network.get_curve_ids()) {
        const double a = carriedAgreement(network, curves, curve_id, network.get_curve_endpoints(curve_id).first);
        agreement[curve_id] = a;
        if (a < kTurnedOver)
            turned.insert(curve_id);
        if (a < 0)
            against.insert(curve_id);
        if (std::abs(a) < kDoubtful)
            curveMoves.push_back({curve_id});
    }
    if (against.empty() && curveMoves.empty())
        return;
    const network_topology::LoopCount loops(network, curves);
    const auto twistedLoops = [&](const std::set<int>& twisted) { return loops({}, twisted); };
    const auto turnedLoops = [&](const std::set<int>& turned_nodes) { return loops(turned_nodes, {}); };
    std::optional<int> two_sided;
    const auto mostLoopsTwoSided = [&] {
        if (!two_sided) {
            std::set<int> in_doubt;
            std::vector<std::vector<int>> moves;
            for (int curve_id : network.get_curve_ids())
                if (against.contains(curve_id) || std::abs(agreement.at(curve_id)) < kDoubtful) {
                    const auto [start_node, end_node] = network.get_curve_endpoints(curve_id);
                    in_doubt.insert({start_node, end_node});
                    moves.push_back({start_node, end_node});
                }
            for (int node_id : in_doubt)
                moves.push_back({node_id});
            two_sided = in_doubt.size() <= kTurnedEveryWay
                            ? mostLoopsAnyTurning(std::vector<int>(in_doubt.begin(), in_doubt.end()), turnedLoops)
                            : turnedLoops(mostLoopsClimbed({}, moves, turnedLoops));
        }
        return *two_sided;
    };
    for (const std::set<int>& start : {turned, against}) {
        const std::set<int> twisted = mostLoopsClimbed(start, curveMoves, twistedLoops);
        const int traced = loops({}, twisted);
        if (traced <= loops({}, {}) || !crossesOddly(network, twisted) || traced <= mostLoopsTwoSided())
            continue;
        const int most_turned = *std::min_element(twisted.begin(), twisted.end(), [&](int a, int b) {
            return agreement.at(a) < agreement.at(b);
        });
        const auto [start_node, end_node] = network.get_curve_endpoints(most_turned);
        std::ostringstream reason;
        reason << "the network has no two sides: the surface's normal carried round the curves arrives turned over "
                  "at curve " << most_turned << " (from node " << start_node << " to node " << end_node
               << ", meeting its neighbour's at a cosine of " << agreement.at(most_turned)
               << "), as round a band with a half twist: with its sides joined crosswise at " << twisted.size()
               << " curves it traces " << traced << " loops, where with its nodes facing one way it traces "
               << mostLoopsTwoSided() << " at most, so its patches cannot all face one way";
        throw std::runtime_error(reason.str());
    }
}

// The nodes a tree grew from `child` on, itself included.
std::vector<int> grownFrom(const std::map<int, std::vector<int>>& children, int child)
{
    std::vector<int> reached{child};
    for (std::size_t k = 0; k < reached.size(); ++k)
        if (const auto found = children.find(reached[k]); found != children.end())
            reached.insert(reached.end(), found->second.begin(), found->second.end());
    return reached;
}

// A branch turned over to leave fewer corners of its faces turning back may leave them this much
// further from balancing their turning against the curvature they enclose (radians): a wavy
// sheet's corner balances within 0.5 either way, the wide corner of an L turned convex misses by
// 2.2 more than as drawn.
constexpr double kBalanceGiven = 1.0;

// Where the tree took a node by a doubtful comparison, the nodes it grew from there turn over
// together if that traces more loops: along the rulings of a twisted band the normal turns by
// more than a right angle and the tree flips the whole far rim, whose faces trace only with the
// rim turned back. Where the loops traced tie, as they always do for a node of two curves, the
// branch turns over if that reads more of the loops as faces, or as many and leaves fewer of
// their corners turning back, and the faces still balance their turning
// (network_topology::FaceTurning): along the rulings of a lone quad across a helicoid's axis the
// normal turns by 127°, and with its far ruling's nodes taken the way their comparisons say, no
// loop read as a face; at the corners of a wavy sheet, where the sheet turns about its rims by
// more than a right angle within the corner cell, the node
// takes its neighbours' way only turned back, its face then turning by 4.4 rad where the cell,
// enclosing a curvature of −2.3, turns by 8.5, and both ways balance; the wide corner of an L,
// which does turn back, no longer balances turned convex. Nor may the branch leave fewer loops
// reading as faces: a loop no longer read as one has no corners to count and no balance to miss,
// so a U on a saddle, its far side taken by a doubtful comparison and turned over, traced no face
// at all (its corners turning it by 1.28 rad where the U's turn it by 5.97) and scored better
// than as drawn, with its two corners turning back and balancing to 0.046. Of the branches that
// would each do better, the one doing best turns, and then the rest are weighed again: on z = x y
// over [−1, 2] × [−2.5, 2.5], every ruling turning the normal by 57° to 121°, turning the first
// such branch, a lone node, read the quad as a face turning back at that node, and no one branch
// then left fewer corners turning back, where turning another two nodes instead reads it with
// none.
void turnDoubtfulBranches(CurveNetwork& network, const CurveMap& curves, const std::map<int, std::vector<int>>& children,
                          const std::vector<int>& doubtful)
{
    if (doubtful.empty())
        return;
    const network_topology::LoopCount loops(network, curves);
    const network_topology::FaceTurning face_turning(network, curves);
    std::set<int> turned;
    const auto flip = [&](const std::vector<int>& nodes) {
        for (int id : nodes)
            if (!turned.insert(id).second)
                turned.erase(id);
    };
    // The loops traced with the nodes in `turned` turned over, and the faces among them.
    struct Traced {
        int loops;
        network_topology::FaceTurning::Balance balance;
    };
    const auto trace = [&] { return Traced{loops(turned, {}), face_turning(turned)}; };
    const auto read = [](const Traced& t) { return std::make_tuple(t.balance.faces, -t.balance.turning_back); };
    const auto gains = [&](const Traced& now, const Traced& was) {
        return now.loops > was.loops || (now.loops == was.loops && read(now) > read(was) &&
                                         now.balance.unbalanced < was.balance.unbalanced + kBalanceGiven);
    };
    const auto rank = [](const Traced& t) {
        return std::make_tuple(t.loops, t.balance.faces, -t.balance.turning_back, -t.balance.unbalanced);
    };
    std::vector<std::vector<int>> branches;
    for (int child : doubtful)
        branches.push_back(grownFrom(children, child));
    for (Traced traced = trace();;) {
        const std::vector<int>* best = nullptr;
        Traced best_traced = traced;
        for (const std::vector<int>& branch : branches) {
            flip(branch);
            const Traced now = trace();
            flip(branch);
            if (gains(now, traced) && (best == nullptr || rank(now) > rank(best_traced))) {
                best = &branch;
                best_traced = now;
            }
        }
        if (best == nullptr)
            break;
        flip(*best);
        traced = best_traced;
    }
    for (int id : turned)
        network.get_node(id).normal = -network.get_node(id).normal;
}

// Flips normals so that neighbours along every curve agree (a neighbour's normal points the way
// the node's normal arrives when carried along the curve), then the whole network so that the
// normals point away from the nodes' centroid. The carried normal ignores how the surface twists
// about the curve, so where it arrives nearly across the neighbour's normal the comparison says
// little: each component is grown along the curve whose comparison is the most decisive of those
// leaving the nodes already oriented (a tree of the most decisive comparisons), and where it took
// a node by a doubtful one, the faces traced decide which way the branch grown from it faces.
void orientNormals(CurveNetwork& network, const CurveMap& curves)
{
    std::set<int> oriented;
    std::map<int, std::vector<int>> children;
    std::vector<int> doubtful;
    for (int root : network.get_node_ids()) {
        if (!oriented.insert(root).second)
            continue;
        // (how decisive, the neighbour, whether to flip it, the oriented node it is compared
        // with) for every curve leaving the tree.
        std::priority_queue<std::tuple<double, int, bool, int>> leaving;
        const auto offer = [&](int id) {
            for (int curve_id : network.get_node(id).incident_curves) {
                const auto [start, end] = network.get_curve_endpoints(curve_id);
                const int other = start == id ? end : start;
                if (oriented.count(other) != 0)
                    continue;
                const double agreement = carriedAgreement(network, curves, curve_id, id);
                leaving.emplace(std::abs(agreement), other, agreement < 0, id);
            }
        };
        offer(root);
        while (!leaving.empty()) {
            const auto [decisive, other, flip, from] = leaving.top();
            leaving.pop();
            if (!oriented.insert(other).second)
                continue;
            if (flip)
                network.get_node(other).normal = -network.get_node(other).normal;
            children[from].push_back(other);
            if (decisive < kDoubtful)
                doubtful.push_back(other);
            offer(other);
        }
    }
    turnDoubtfulBranches(network, curves, children, doubtful);
    requireOneSide(network, curves);
    Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
    for (int id : network.get_node_ids())
        centroid += network.get_node(id).position;
    centroid /= static_cast<double>(network.node_count());
    double outward = 0.0;
    for (int id : network.get_node_ids())
        outward += (network.get_node(id).position - centroid).dot(network.get_node(id).normal);
    if (outward < 0)
        for (int id : network.get_node_ids())
            network.get_node(id).normal = -network.get_node(id).normal;
}

// Nodes without a normal of their own take one carried along a curve from a neighbour that has
// one, in turn until none is left; std::runtime_error naming a node no neighbour can reach.
void carryNormalsToUndecidedNodes(CurveNetwork& network, const CurveMap& curves, std::set<int> undecided)
{
    while (!undecided.empty()) {
        bool progressed = false;
        for (auto it = undecided.begin(); it != undecided.end();) {
            const CurveNetworkNode& node = network.get_node(*it);
            std::optional<Eigen::Vector3d> carried;
            for (int curve_id : node.incident_curves) {
                const auto [start, end] = network.get_curve_endpoints(curve_id);
                const int other = start == node.id ? end : start;
                if (other != node.id && !undecided.contains(other)) {
                    carried = carriedAlong(*curves.at(curve_id), start == other, network.get_node(other).normal);
                    break;
                }
            }
            if (carried) {
                network.get_node(*it).normal = *carried;
                it = undecided.erase(it);
                progressed = true;
            } else {
                ++it;
            }
        }
        if (!progressed)
            throw std::runtime_error("the curves at node " + std::to_string(*undecided.begin()) +
                                     " span no tangent plane");
    }
}

// A G1 surface through the curves has one tangent plane at each node, holding every curve's
// tangent there; where none does (a polyhedron's corner of straight edges) no such surface
// exists. std::runtime_error naming every such node and the largest angle a tangent leaves the
// best plane by.
void requireTangentPlanes(const CurveNetwork& network, const std::map<int, std::vector<CurveEndGeometry>>& ends)
{
    std::string nodes;
    double worst = 0.0;
    for (const auto& [id, node_ends] : ends) {
        double leaving = 0.0;
        for (const CurveEndGeometry& end : node_ends)
            leaving = std::max(leaving, std::asin(std::min(1.0, std::abs(end.direction.dot(network.get_node(id).normal)))));
        if (leaving > kTangentPlaneTolerance) {
            nodes += (nodes.empty() ? "" : " ") + std::to_string(id);
            worst = std::max(worst, leaving);
        }
    }
    if (!nodes.empty()) {
        std::ostringstream text;
        text.precision(3);
        text << "no tangent plane holds the curves at nodes " << nodes << " (a tangent leaves the best plane by up to "
             << worst << " rad), so no G1 surface passes through them";
        throw std::runtime_error(text.str());
    }
}

// Along a line on a surface the normal turns about it at the surface's twist across the line
// (its geodesic torsion, the form's value on the line and the way across it), and over the line's
// length by the angle between the normals at its ends. On a cylinder or a cone, and on any surface
// swept along straight lines, the normal keeps still along them and the mean turn is the turn at
// every point; along a curve that turns, the normal turns by the curve's own turn as well, which
// the frame carried without turning about it takes out, but its mean over the curve is not its
// value at the node. A turn the normals' rounding can account for (kTurnReadable times eps
// |p| / L, as for the curves' bends) is none.
constexpr double kTurnReadable = 1024.0;
// The sine of the angle to its chord below which a curve's end directions count as a line's.
constexpr double kStraightSine = 1e-9;
// The share of a neighbouring line's distance from a straight side's farther end within which it
// passes the apex the side's ends place, to show the side a ruling through it (see
// ruling_meets_apex): a cone's rulings meet there to what the node curvatures hold, the parallel
// lines of z = x y² beside y = 0 pass it as far off as they stand from the side.
constexpr double kRulingMeetShare = 0.1;
// The sine up to which a curve's end directions may leave its chord where its points keep to the
// chord as a line's (see runsStraight).
constexpr double kRoundedStraightSine = 1e-6;

// The turn (radians) within the surface over its length below which a curve keeps its bearing
// to the surface's principal directions: the twist along a curve at the bearing φ to them is
// (κ2 − κ1) sin φ cos φ, so over a turn θ its mean leaves its value at the node by up to
// |κ2 − κ1| θ / 2, at this turn a two-hundredth of the principal curvatures' difference. A
// hole's quarter circle on a cylinder turns by a right angle, and its mean twist, nearly none, is
// not its twist at either end (half the difference, one way at one end, the other at the other).
constexpr double kSteadyTurn = 1e-2;

// The side through the node `id` leaving it along `first_curve`, followed through the in-line
// nodes that split it: each curve with its node nearer `id`, and the first node that does not split
// it, where the side runs on to one.
struct SideRun {
    std::vector<std::pair<int, int>> curves;
    std::optional<int> far;
};

SideRun sideRun(const CurveNetwork& network, const std::set<int>& in_line, int id, int first_curve)
{
    SideRun run;
    int curve_id = first_curve;
    int from = id;
    for (std::size_t step = 0; step < network.get_node_ids().size(); ++step) {
        const auto [start, end] = network.get_curve_endpoints(curve_id);
        const int next = start == from ? end : start;
        if (next == id)
            break;
        run.curves.emplace_back(curve_id, from);
        if (in_line.count(next) == 0) {
            run.far = next;
            break;
        }
        const std::vector<int>& onward = network.get_node(next).incident_curves;
        std::set<int> others(onward.begin(), onward.end());
        others.erase(curve_id);
        if (others.size() != 1)
            break;
        from = next;
        curve_id = *others.begin();
    }
    return run;
}

// A curve's twist leaving a node: the turn of the normal about the curve beyond a frame carried
// without turning, from this node's normal to the far node's, over the curve's length (along a
// line, read as a ruling's, see rulingTwist); whether the curve is a line, and whether it keeps
// its bearing within the surface (its geodesic curvature at the node over its length turns it by
// less than kSteadyTurn). Empty along a curve that closes on the node. Where the curve runs on
// through nodes of `in_line` (nodes splitting a side in line), it is read over the whole side to
// the node that ends it, as the side whole reads it: an in-line node's normal is a neighbour's
// carried without turning until the forms are known, so the corner of a cylinder's quad read no
// twist along its side cut in three, and its patch stood 0.079 rad off the cylinder. A node where
// the side bends has a normal of its own, and the twist is read to it.
struct EndTwist {
    double twist = 0.0;
    bool line = false;
    bool steady = false;
    double arc = 0.0;  // the length the mean turn is read over
};

// A short curve's second derivative over a short end span of a long domain reads its points'
// rounding amplified by the degree and the span, beyond any bound the whole interval sets (a line
// 1e-4 long as a quintic over [0, 1e5] with an end span of 2.5 % read a curvature of 3e-3, which
// bent a flat grid's patches 5e-6 of its size off its plane): a curve every point of which lies on
// its chord to the rounding of its place is straight, whatever its parameter does.
constexpr int kStraightSamples = 16;

bool straightToRounding(const orn::geometry::Curve& curve, const orn::geometry::ParameterInterval& interval,
                        double rounding)
{
    const Eigen::Vector3d a = curve.evaluate(interval.start).asVector();
    const Eigen::Vector3d chord = curve.evaluate(interval.end).asVector() - a;
    if (chord.norm() <= 0.0)
        return false;
    const Eigen::Vector3d along = chord.normalized();
    for (int k = 1; k < kStraightSamples; ++k) {
        const Eigen::Vector3d q =
            curve.evaluate(interval.start + (interval.end - interval.start) * k / kStraightSamples).asVector() - a;
        if ((q - q.dot(along) * along).norm() > rounding)
            return false;
    }
    return true;
}

// Whether the curve is a line along `chord`: both its end directions along it to the sine
// `straight`, or, where its drawing rounds them further (a line raised in degree over many uneven
// spans leaves its chord at an end by up to 2.3e-7), to kRoundedStraightSine with its points on
// the chord to `straight` times its length. Held to its end directions alone, a hyperboloid's line
// so drawn took the mean turn for its twists, and the curvature across it missed the
// hyperboloid's by 0.057 of the size; a side bent 1e-7 of its length out keeps its bend.
bool runsStraight(const orn::geometry::Curve& curve, const Eigen::Vector3d& chord, double straight)
{
    const Eigen::Vector3d along = chord.normalized();
    const double leaving = std::max(curve_end_geometry(curve, true).direction.cross(along).norm(),
                                    curve_end_geometry(curve, false).direction.cross(along).norm());
    if (leaving < straight)
        return true;
    return leaving < kRoundedStraightSine && straightToRounding(curve, curve.getParameterInterval(), straight * chord.norm());
}

// The share of the turn of the normals between a curve's ends up to which its end directions may
// leave its chord for the curve to count as a line of the ruled surface the normals turn about:
// the ruled law (see rulingTwist and Ribbon::ruling_cross_curvature) moves with the curve's bow
// by about the tangent's lean over the normal's turn, continuously, so a line drawn bowing 1e-7
// to 1e-5 of its length off its chord keeps it. Held to the chord's rounding instead, the same
// hyperboloid grid jumped from 5.6e-6 rad off to 0.031 at any bow.
constexpr double kRulingBowShare = 1e-3;

// The sine to which a curve between two nodes keeps to its chord for the law along a ruling.
double rulingLineSine(const CurveNetworkNode& here, const CurveNetworkNode& there, double straight)
{
    return std::max(straight, kRulingBowShare * here.normal.cross(there.normal).norm());
}

// Whether the curve is a line along `chord` to the sine `straight`, its points as well as its ends.
bool runsAlongRuling(const orn::geometry::Curve& curve, const Eigen::Vector3d& chord, double straight)
{
    return runsStraight(curve, chord, straight) &&
           straightToRounding(curve, curve.getParameterInterval(), std::max(straight, kStraightSine) * chord.norm());
}

// The node and the distance at which a line leaving the node along the unit `direction` ends, if
// one does; a line of the ruled surface the normals turn about (see rulingLineSine) where
// `ruling`.
std::optional<std::pair<int, double>> lineOnwards(const CurveNetwork& network, const CurveMap& curves, int node_id,
                                                  const Eigen::Vector3d& direction, double straight, bool ruling = false)
{
    const CurveNetworkNode& node = network.get_node(node_id);
    for (int curve_id : node.incident_curves) {
        const auto [start, end] = network.get_curve_endpoints(curve_id);
        if (start == end)
            continue;
        const int other = start == node_id ? end : start;
        const Eigen::Vector3d chord = network.get_node(other).position - node.position;
        const double sine = ruling ? rulingLineSine(node, network.get_node(other), straight) : straight;
        if (chord.norm() > 0.0 && chord.dot(direction) > 0.0 && chord.normalized().cross(direction).norm() < sine &&
            (ruling ? runsAlongRuling(*curves.at(curve_id), chord, sine) : runsStraight(*curves.at(curve_id), chord, sine)))
            return std::pair{other, chord.norm()};
    }
    return std::nullopt;
}

// As lineOnwards along a ruling, but followed on through the nodes of `in_line` that split the
// line to the first that does not: an in-line node's normal is a neighbour's carried, not the
// surface's, so a third node read there gave the twist along a ruling of z = x y the normal's
// error over half the side.
std::optional<std::pair<int, double>> rulingOnwardsThrough(const CurveNetwork& network, const CurveMap& curves,
                                                           const std::set<int>& in_line, int node_id,
                                                           const Eigen::Vector3d& direction, double straight)
{
    auto onwards = lineOnwards(network, curves, node_id, direction, straight, true);
    for (std::size_t step = 0; onwards && in_line.count(onwards->first) != 0 && step < network.node_count(); ++step) {
        const auto next = lineOnwards(network, curves, onwards->first, direction, straight, true);
        if (!next)
            break;
        onwards = std::pair{next->first, onwards->second + next->second};
    }
    return onwards;
}

// Along a line of a ruled surface (either family of a hyperbolic paraboloid's or a hyperboloid's
// lines, a cone's or a cylinder's) the normal is, up to its length, a linear function A + s B of
// the arc length, both square to the line, and turns about it at the rate (A × B) / |A|² at s = 0:
// fastest at the line's striction point, so that the turn's mean over a stretch is not its rate at
// either end (on z = x y, 1 at the saddle's centre and 0.785 over the unit stretch from there).
// With A along the node's normal, the normals at two more nodes on the line, turned from it by
// φ1 and φ2 at arc lengths s1 and s2, give B and so the rate, sin φ1 sin φ2 (s2 − s1) /
// (s1 s2 sin(φ2 − φ1)). Where the line's far node is the only other and the line bounds no quad
// (see spannedNormals), the rate is the one the plain blend of its two end normals gives,
// sin φ1 / s1, true where the striction point lies halfway. The angles fix B only up to a half
// turn of each far normal: where A + s B, so fitted, faces against a far node's normal, no ruled
// surface has the three, and none is given. Along the line x = 0 of z = x³ − 3 x y² the normal
// turns as y², alike either side of its flat point, and the fit read there a twist of 1e16 where
// the surface has none. Far normals whose turns differ by no more than the normals' rounding
// (`readable`) turn alike, as on no ruled surface with a turn to them: on z = x y² / (1 + y²)
// two turns of 0.0725 rad either side of its flat line differed by 4.3e-16, and the fit read a
// twist of 3e13 as a ruling's.
std::optional<double> rulingTwist(double turn, double length, const std::optional<std::pair<double, double>>& another,
                                  double readable)
{
    if (!another)
        return std::sin(turn) / length;
    const auto [turn_2, length_2] = *another;
    const double crossing = std::sin(turn_2 - turn);
    if (!(std::abs(turn_2 - turn) > readable))
        return std::nullopt;
    const double twist = std::sin(turn) * std::sin(turn_2) * (length_2 - length) / (length * length_2 * crossing);
    if (!(twist * length * std::sin(turn) > 0.0 && twist * length_2 * std::sin(turn_2) > 0.0))
        return std::nullopt;
    return twist;
}

// Along a line of a ruled surface (see rulingTwist) whose far node's form is measured whole, the
// surface's twist along the line there, τ1, fixes B as a third node would: the normal A + s B,
// turned by φ at the length L, turns at γ / ((1 + β s)² + γ² s²), which is sin² φ / (γ L²) at L,
// so the rate here is γ = sin² φ / (τ1 L²). The plain blend's rate, sin φ / L, is true only where
// the striction point lies halfway: along a helicoid's ruling from its axis, where it lies, the
// normal turns at 2 over the pitch there and at 1.22 of it 0.4 out, and the blend's 1.56 left the
// ribbons of a fan of three ending on the axis by 0.022 rad. A twist there turning the other way
// than φ, or none the rounding can read, places no ruled surface.
std::optional<double> farFormRulingTwist(const CurveNetworkNode& there, const Eigen::Vector3d& along, double turn,
                                         double length, double readable)
{
    if (!there.form_measured)
        return std::nullopt;
    const double far_twist = there.twist_towards(along);
    if (!(std::abs(far_twist) * length > readable && far_twist * std::sin(turn) > 0.0))
        return std::nullopt;
    return std::sin(turn) * std::sin(turn) / (far_twist * length * length);
}

// The least sine of the angle between a crossing curve and the line it crosses for the quad they
// span to be read (see spannedNormals).
constexpr double kLeastQuadSine = 1e-6;
// Bisection steps for the point halfway along a curve's length: to the last bits of its parameter.
constexpr int kHalfwaySteps = 60;

// The point halfway along the curve's length, whichever way it runs.
Eigen::Vector3d halfwayAlong(const orn::geometry::Curve& curve)
{
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const double half = 0.5 * curve.getTotalLength();
    double low = interval.start;
    double high = interval.end;
    for (int step = 0; step < kHalfwaySteps; ++step) {
        const double middle = 0.5 * (low + high);
        (curve.getArcLength(interval.start, middle) < half ? low : high) = middle;
    }
    return curve.evaluate(0.5 * (low + high)).asVector();
}

// Where a line's far node is the only other on it, a face it bounds as one side of a quad (the
// curves crossing its ends, and the face's far side joining their far ends) is read as the
// surface the four curves span, the bilinearly blended patch between them. Along the line its
// derivative across is, halfway, the crossing curves' derivatives at the line's ends (their
// tangents times their lengths) averaged, plus how far the far side's halfway point stands off
// the mean of its ends; its normal there, on the side of the ends' normals, stands in for a third
// node. Between lines this is the bilinear patch, the hyperbolic paraboloid that holds every quad
// of a grid of its lines; read as the plain blend's rate instead, whose striction point lies
// halfway, the twist at a corner of a single quad of z = h x y was off by the factor √(1 + h²),
// and the quad stood off the saddle by up to 4.8e-2 of its size. Curves of any shape count, so
// that a side bent slightly gives nearly the lines' twist: read only between lines, a quad one
// side of which was an arc of sagitta 1e-7 to 1e-4 of its length stood off its saddle by 6.5e-3 to
// 2.3e-2 of its size. Only the line's own quads count: a curve of another face meeting the
// crossing curves, taken as the far side, spans no face of this line's surface (beside a square
// whose side met them, a quad stood off its saddle by up to 7.2e-2). One normal for each quad, on
// either side of the line; none where the line bounds no such quad.
std::vector<Eigen::Vector3d> spannedNormals(const CurveNetwork& network, const CurveMap& curves, int node_id,
                                            int far_id, double straight)
{
    const CurveNetworkNode& here = network.get_node(node_id);
    const CurveNetworkNode& there = network.get_node(far_id);
    const Eigen::Vector3d along = (there.position - here.position).normalized();
    // The far nodes of the curves leaving a node across the line, and their derivatives there in
    // the parameter running over [0, 1] in proportion to their length (a line's is its chord).
    const auto curves_leaving = [&](int id) {
        std::vector<std::pair<int, Eigen::Vector3d>> legs;
        const CurveNetworkNode& node = network.get_node(id);
        for (int curve_id : node.incident_curves) {
            const auto [start, end] = network.get_curve_endpoints(curve_id);
            const int other = start == id ? end : start;
            const orn::geometry::Curve& curve = *curves.at(curve_id);
            const Eigen::Vector3d chord = network.get_node(other).position - node.position;
            if (start == end || other == node_id || other == far_id || !(chord.norm() > 0.0))
                continue;
            const Eigen::Vector3d leg = runsStraight(curve, chord, straight)
                                            ? chord
                                            : Eigen::Vector3d(curve.getTotalLength() * curve_end_geometry(curve, start == id).direction);
            if (leg.normalized().cross(along).norm() > kLeastQuadSine)
                legs.emplace_back(other, leg);
        }
        return legs;
    };
    const auto from_there = curves_leaving(far_id);
    std::vector<Eigen::Vector3d> normals;
    if (from_there.empty())
        return normals;
    const auto leg_there = [&](int reached) -> std::optional<Eigen::Vector3d> {
        for (const auto& [far_end, leg] : from_there)
            if (far_end == reached)
                return leg;
        return std::nullopt;
    };
    for (const auto& [corner_here, leg_here] : curves_leaving(node_id)) {
        const CurveNetworkNode& corner = network.get_node(corner_here);
        for (int curve_id : corner.incident_curves) {
            const auto [start, end] = network.get_curve_endpoints(curve_id);
            const int next = start == corner_here ? end : start;
            const Eigen::Vector3d chord = network.get_node(next).position - corner.position;
            if (start == end || next == node_id || next == far_id || !(chord.norm() > 0.0))
                continue;
            // A far side of lines runs straight on through the nodes splitting it (T nodes of
            // lines ending on it) to a crossing curve's far end, and stands off the mean of its
            // ends nowhere; a bent one joins the far ends itself.
            int reached = next;
            Eigen::Vector3d bulge = Eigen::Vector3d::Zero();
            const orn::geometry::Curve& side_curve = *curves.at(curve_id);
            if (!runsStraight(side_curve, chord, straight)) {
                if (!leg_there(reached))
                    continue;
                bulge = halfwayAlong(side_curve) - 0.5 * (corner.position + network.get_node(reached).position);
            }
            const Eigen::Vector3d side = chord.normalized();
            for (unsigned steps = 0; !leg_there(reached); ++steps) {
                const auto onwards = lineOnwards(network, curves, reached, side, straight);
                if (!onwards || steps > network.node_count()) {
                    reached = -1;
                    break;
                }
                reached = onwards->first;
            }
            if (reached < 0)
                continue;
            const Eigen::Vector3d halfway = along.cross(leg_here + *leg_there(reached) + 2.0 * bulge);
            if (halfway.norm() > kLeastQuadSine * (there.position - here.position).norm())
                normals.push_back((halfway.dot(here.normal + there.normal) < 0.0 ? -1.0 : 1.0) * halfway.normalized());
        }
    }
    return normals;
}

// The turn the rounding of the normals of two nodes `length` apart can account for.
double readableTurn(const CurveNetworkNode& here, const CurveNetworkNode& there, double length)
{
    return kTurnReadable * std::numeric_limits<double>::epsilon() * std::max(here.position.norm(), there.position.norm()) /
           length;
}

// Far from the origin a line's end directions hold its chord's only to what its points resolve.
double lineSine(double readable_turn)
{
    return std::max(kStraightSine, readable_turn);
}

std::optional<EndTwist> endTwist(const CurveNetwork& network, const CurveMap& curves, const std::set<int>& in_line,
                                 int node_id, int curve_id)
{
    const auto [start, end] = network.get_curve_endpoints(curve_id);
    if (start == end)
        return std::nullopt;
    SideRun side = sideRun(network, in_line, node_id, curve_id);
    if (!side.far)
        side = {{{curve_id, node_id}}, start == node_id ? end : start};
    const CurveNetworkNode& here = network.get_node(node_id);
    const CurveNetworkNode& there = network.get_node(*side.far);
    Eigen::Vector3d carried = here.normal;
    double arc = 0.0;
    for (const auto& [piece, from] : side.curves) {
        carried = carriedAlong(*curves.at(piece), network.get_curve_endpoints(piece).first == from, carried);
        arc += curves.at(piece)->getTotalLength();
    }
    const auto [last, last_from] = side.curves.back();
    const Eigen::Vector3d arriving =
        -curve_end_geometry(*curves.at(last), network.get_curve_endpoints(last).first != last_from).direction;
    const CurveEndGeometry leaving = curve_end_geometry(*curves.at(curve_id), start == node_id);
    const Eigen::Vector3d chord = there.position - here.position;
    const double length = chord.norm();
    if (!(length > 0.0))
        return std::nullopt;
    const double readable = readableTurn(here, there, length);
    const double straight = lineSine(readable);
    EndTwist result;
    result.line = std::all_of(side.curves.begin(), side.curves.end(), [&](const std::pair<int, int>& piece) {
        return runsAlongRuling(*curves.at(piece.first), chord, rulingLineSine(here, there, straight));
    });
    result.steady = std::abs(leaving.curvature_vector.dot(here.normal.cross(leaving.direction))) * arc < kSteadyTurn;
    const auto turnTo = [&](const Eigen::Vector3d& normal) {
        return std::atan2(carried.cross(normal).dot(arriving), carried.dot(normal));
    };
    double turn = turnTo(there.normal);
    if (std::abs(turn) <= readable)
        turn = 0.0;
    result.twist = turn / arc;
    result.arc = arc;
    if (result.line) {
        // A third node on the line: the far end of the line running on behind this node, else of
        // the one running on beyond the far node.
        const Eigen::Vector3d along = chord / length;
        std::optional<std::pair<double, double>> another;
        if (const auto behind = rulingOnwardsThrough(network, curves, in_line, node_id, -along, straight))
            another = std::pair{turnTo(network.get_node(behind->first).normal), -behind->second};
        else if (const auto beyond = rulingOnwardsThrough(network, curves, in_line, there.id, along, straight))
            another = std::pair{turnTo(network.get_node(beyond->first).normal), length + beyond->second};
        if (turn == 0.0) {
            // Along a ruling whose normal holds between two of its points, A + s B keeps one
            // direction and the normal holds all along it (a cylinder's or a cone's line); a third
            // node whose normal turns puts the line on no ruled surface. Along the line x = 0 of
            // z = x y (x − y) the nodes y = −0.2 and 0.2 share a normal that y = 0.6 turns from,
            // and the stretch between them, read as a ruling, gave y = 0.2 no twist where the
            // sheet's is 0.4.
            if (another && std::abs(another->first) > readable)
                result.line = false;
            return result;
        }
        if (another) {
            // A line whose three nodes' normals no ruled surface has is no ruling of the surface:
            // its mean twist is read as any curve's.
            const std::optional<double> twist = rulingTwist(turn, length, another, readable);
            result.line = twist.has_value();
            result.twist = twist.value_or(result.twist);
            return result;
        }
        // Where the line bounds a skew quad either side, the twist is the mean of the two quads'
        // (different saddles where the lines lie on a hyperboloid), summed in one order whatever
        // the order the curves are listed in.
        std::vector<double> twists;
        for (const Eigen::Vector3d& spanned : spannedNormals(network, curves, node_id, there.id, straight))
            if (const std::optional<double> twist = rulingTwist(turn, length, std::pair{turnTo(spanned), 0.5 * length}, readable))
                twists.push_back(*twist);
        std::sort(twists.begin(), twists.end());
        result.twist = !twists.empty() ? std::accumulate(twists.begin(), twists.end(), 0.0) / static_cast<double>(twists.size())
                                       : farFormRulingTwist(there, along, turn, length, readable)
                                             .value_or(*rulingTwist(turn, length, std::nullopt, readable));
    }
    return result;
}

// The mean twists of the curves leaving the node, in the order of endsAtNode.
std::vector<std::optional<EndTwist>> endTwists(const CurveNetwork& network, const CurveMap& curves,
                                              const std::set<int>& in_line, int node_id)
{
    std::vector<std::optional<EndTwist>> twists;
    forEachEndAtNode(network, node_id, [&](int curve_id, bool) {
        twists.push_back(endTwist(network, curves, in_line, node_id, curve_id));
    });
    return twists;
}

// The sine of the angle within which curve ends leave a node along one line, measuring the node's
// form in one direction.
constexpr double kLeastLineSpread = 1e-4;

// The row of Euler's formula for a direction at θ from the reference: the form's (a, b, c) weights.
Eigen::RowVector3d eulerRow(double theta)
{
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    return {c * c, 2 * c * s, s * s};
}

// The angle of a tangent direction from `reference` towards `second` in the node's plane.
double angleIn(const Eigen::Vector3d& direction, const Eigen::Vector3d& reference, const Eigen::Vector3d& second)
{
    return std::atan2(direction.dot(second), direction.dot(reference));
}

// The node's principal curvatures and their direction from `form`, its second form in the frame of
// its reference direction and the normal's cross product with it.
void setPrincipalForm(CurveNetworkNode& node, const Eigen::Matrix2d& form)
{
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> principal(form);
    node.curvature.kappa1 = principal.eigenvalues()(1);
    node.curvature.kappa2 = principal.eigenvalues()(0);
    node.curvature.lambda = std::atan2(principal.eigenvectors()(1, 1), principal.eigenvectors()(0, 1));
}

// How far (each miss a curvature times the curve's length) the one Hessian a curve's ribbon fits
// to its far node's measured form may miss for it to give a node of two lines its form's open
// entry (see complete_forms_along_spokes). The spokes of a fan on an elliptic paraboloid close to
// 2e-10; along a spheroid's meridians and round a bowl with a cubic term the fit is not kept.
constexpr double kMostSpokeClosing = 1e-6;

// A curve's mean twist leaving a node is its twist there only to first order, off it by half the
// twist's change over the curve; the two curves of a side running on through the node read it
// either side, and their means, weighted each by the other's length, cancel that change as a
// central difference does. Where the two means agree within kSteadyTurn of the larger the twist
// keeps along the side, and the side reads it whole at the node (not where it reads none: on a
// plane so read, a ring's patches left it by 1.17e-7 rad where they keep to 2.6e-8); a spoke
// ending there reads it
// from one side only: on a helicoid, where a fan's spoke from the axis turns at 1.90 of the pitch
// there and at 1.13 at its far end on a helix of the far side, its mean 1.59 beside the helix's
// 1.22 either side left the node's twist along the spoke at 1.28, and the ribbons of the spoke
// 0.042 rad off the helicoid between the nodes. Where the means differ, the side's twist changes
// along it and its centred mean is not known to be nearer than the spoke's: round a hole on an
// ellipsoid 1 : 2 : 3 a ring's arcs so read took its node forms past the curvature that tells a
// hole from a rounded face. For each end, the centred twist of the side through the node it lies
// on, where it keeps, or NaN.
std::vector<double> centredTwists(const std::vector<CurveEndGeometry>& ends,
                                  const std::vector<std::optional<EndTwist>>& twists)
{
    std::vector<double> centred(ends.size(), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t k = 0; k < ends.size(); ++k)
        for (std::size_t j = k + 1; j < ends.size(); ++j) {
            const std::optional<EndTwist>& one = twists[k];
            const std::optional<EndTwist>& other = twists[j];
            if (!one || !other || !(ends[k].direction.dot(ends[j].direction) < 0.0) ||
                !(ends[k].direction.cross(ends[j].direction).norm() < kLeastLineSpread) || !(one->arc + other->arc > 0.0) ||
                !(std::abs(one->twist - other->twist) < kSteadyTurn * std::max(std::abs(one->twist), std::abs(other->twist))))
                continue;
            centred[k] = centred[j] = (other->arc * one->twist + one->arc * other->twist) / (one->arc + other->arc);
        }
    return centred;
}

// `twists` gives the ends' mean twists, read only where the node's curves leave the twist open.
void estimateCurvature(CurveNetworkNode& node, const std::vector<CurveEndGeometry>& ends,
                       const std::function<std::vector<std::optional<EndTwist>>()>& twists_of)
{
    const Eigen::Vector3d& n = node.normal;
    Eigen::Vector3d first = ends.front().direction - ends.front().direction.dot(n) * n;
    if (first.norm() < 1e-12)
        first = n.unitOrthogonal();
    node.reference_direction = first.normalized();
    const Eigen::Vector3d second = n.cross(node.reference_direction);

    const auto count = static_cast<Eigen::Index>(ends.size());
    Eigen::MatrixXd rows(count, 3);
    // The form's value on each end's direction and the way across it, n × direction.
    Eigen::MatrixXd twist_rows(count, 3);
    Eigen::VectorXd samples(count);
    for (Eigen::Index k = 0; k < count; ++k) {
        const CurveEndGeometry& end = ends[static_cast<std::size_t>(k)];
        const double theta = angleIn(end.direction, node.reference_direction, second);
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        rows.row(k) = eulerRow(theta);
        twist_rows.row(k) << -c * s, c * c - s * s, c * s;
        samples(k) = end.curvature_vector.dot(n);
    }
    // Two curves that leave along nearly one line (a smooth side running through the node, with or
    // without other curves beside it) measure the form in one direction only: their rows differ
    // by about the angle between them, and solving for the form's other parts would divide the
    // samples' rounding by it, a twist of the size of the sides' own curvature where a plane has
    // none. As for the normal, directions within kLeastLineSpread of one line count as that line.
    const double mean = samples.mean();
    Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> fit(rows.rows(), rows.cols());
    fit.setThreshold(kLeastLineSpread);
    fit.compute(rows);
    Eigen::Vector3d correction = fit.solve((samples.array() - mean).matrix());
    bool centred_through = false;
    // Curves along two lines measure the form in two directions and leave its twist open, which
    // the least-norm fit fills with what the sides' own curvature leaves, a twist of the size of
    // the curvature where the lines meet aslant. The normals' turn about the curves gives it:
    // the lines' where the node has any, the surface's own twist along them on a cylinder or a
    // cone, else the mean of the curves that keep their bearing within the surface where any do
    // (a helix beside a hole's circle running on through the node), else the centred twist of a
    // side running on through the node beside a spoke, where it keeps along the side (see
    // centredTwists), which measures the form as well as a third direction would, else every
    // curve's mean.
    if (fit.rank() == 2) {
        const std::vector<std::optional<EndTwist>> twists = twists_of();
        const Eigen::Vector3d open =
            Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(rows.transpose() * rows).eigenvectors().col(0);
        const auto any = [&](bool EndTwist::*kind) {
            return std::any_of(twists.begin(), twists.end(),
                               [&](const std::optional<EndTwist>& t) { return t && (*t).*kind; });
        };
        const bool any_line = any(&EndTwist::line);
        const bool any_steady = any(&EndTwist::steady);
        const std::vector<double> centred = centredTwists(ends, twists);
        const bool spoke = std::any_of(centred.begin(), centred.end(), [](double t) { return std::isnan(t); });
        const bool through = !any_line && !any_steady && spoke &&
                             std::any_of(centred.begin(), centred.end(), [](double t) { return !std::isnan(t); });
        double moved = 0.0;
        double weight = 0.0;
        for (Eigen::Index k = 0; k < count; ++k) {
            const std::optional<EndTwist>& twist = twists[static_cast<std::size_t>(k)];
            const double centred_twist = centred[static_cast<std::size_t>(k)];
            if (!twist || (any_line ? !twist->line : any_steady ? !twist->steady : through && std::isnan(centred_twist)))
                continue;
            const Eigen::Vector3d across = twist_rows.row(k).transpose();
            const double share = across.dot(open);
            moved += share * ((through ? centred_twist : twist->twist) - across.dot(correction));
            weight += share * share;
        }
        if (weight > 0.0)
            correction += moved / weight * open;
        centred_through = through && weight > 0.0;
    }
    Eigen::Matrix2d form;
    form << mean + correction(0), correction(1), correction(1), mean + correction(2);
    setPrincipalForm(node, form);
    node.form_measured = fit.rank() == 3 || centred_through;
}

// A node whose curves all run along one line takes its normal carried along the side from a
// neighbour (see carryNormalsToUndecidedNodes), by a frame that does not turn about the side: the
// surface's normal where it does not twist along the side (a line of curvature), but off it by
// the twist's integral elsewhere. Round a cylinder whose rim a tilted plane cuts, the rim runs
// aslant its lines and the cylinder twists along it by the tilt, so the node splitting the rim
// took a normal 0.12 rad off the cylinder's, which the ribbons either side carried between the
// nodes. Once the nodes that measure their tangent planes have their forms, each such node's
// normal is carried along the side again, from the nodes that end the side on either side of it,
// turning about the side at the twist of the far node's form carried along by the least turn of
// its normal onto the normal there (a cylinder's own form, turned about its axis, anywhere on it;
// a sphere's or a plane's has no twist, as before), by Heun's steps; the two blended by
// their distances along the side, the nearer the more, and taken where the two ends' forms so
// carried agree at the node (see formsAgreeAt), or else turning at the ends' own twists evened
// along the side (see turnInLineNormals).
// A normal turned so by less than kLeastInLineTurn (radians) keeps the untwisted one: far out the
// forms read their points' rounding as a twist, which turned the nodes splitting a cylinder's
// horizontal rims 2e2 sizes out by 7e-6 rad, where the cylinder does not twist at all.
constexpr int kTwistCarrySteps = 256;
constexpr double kLeastInLineTurn = 1e-4;

// The form of `node` as a tensor of model space.
Eigen::Matrix3d formTensor(const CurveNetworkNode& node)
{
    const Eigen::Vector3d second = node.normal.cross(node.reference_direction);
    const Eigen::Vector3d first =
        std::cos(node.curvature.lambda) * node.reference_direction + std::sin(node.curvature.lambda) * second;
    const Eigen::Vector3d other = node.normal.cross(first);
    return node.curvature.kappa1 * first * first.transpose() + node.curvature.kappa2 * other * other.transpose();
}

// The surface's twist along a run, at a normal and the run's tangent there, `travelled` along it.
using RunTwist = std::function<double(const Eigen::Vector3d&, const Eigen::Vector3d&, double)>;

// The twist of `form` (the normal `form_normal`'s) carried by the least turn of that normal onto
// the normal there.
RunTwist carriedFormTwist(const Eigen::Vector3d& form_normal, const Eigen::Matrix3d& form)
{
    return [form_normal, form](const Eigen::Vector3d& n, const Eigen::Vector3d& tangent, double) {
        const Eigen::Matrix3d turn = Eigen::Quaterniond::FromTwoVectors(form_normal, n).toRotationMatrix();
        return tangent.dot(turn * form * turn.transpose() * n.cross(tangent));
    };
}

// The normal `normal` carried along the curve from its start (or end) to its other end, turning
// about the curve at `twist`; adds the curve's length to `travelled`.
Eigen::Vector3d twistCarriedAlong(const orn::geometry::Curve& curve, bool from_start, Eigen::Vector3d normal,
                                  const RunTwist& twist, double& travelled)
{
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const double rest = restSpeed(curve);
    const auto at = [&](int k) {
        const double fraction = static_cast<double>(k) / kTwistCarrySteps;
        const double t = from_start ? interval.start + fraction * (interval.end - interval.start)
                                    : interval.end - fraction * (interval.end - interval.start);
        const orn::geometry::CurveEvaluation evaluation = curve.evaluateDerivatives(t, 1);
        const Eigen::Vector3d velocity = (from_start ? 1.0 : -1.0) * evaluation.derivatives[0].asVector();
        return std::pair{evaluation.point.asVector(),
                         Eigen::Vector3d(evaluation.valid && velocity.norm() > rest ? Eigen::Vector3d(velocity.normalized())
                                                                                   : Eigen::Vector3d::Zero())};
    };
    // Turned with the tangent from `from` onto `tangent` by the least turn, then about it by `angle`.
    const auto onto = [](const Eigen::Vector3d& n, const Eigen::Vector3d& from, const Eigen::Vector3d& tangent,
                         double angle) {
        const Eigen::Vector3d least = Eigen::Quaterniond::FromTwoVectors(from, tangent) * n;
        const Eigen::Vector3d square = (least - least.dot(tangent) * tangent).normalized();
        return Eigen::Vector3d(std::cos(angle) * square + std::sin(angle) * tangent.cross(square));
    };
    auto [point, tangent] = at(0);
    for (int k = 1; k <= kTwistCarrySteps; ++k) {
        const auto [next_point, next_tangent] = at(k);
        const double step = (next_point - point).norm();
        if (tangent.norm() > 0.0 && next_tangent.norm() > 0.0) {
            const double slope = twist(normal, tangent, travelled);
            const double next_slope =
                twist(onto(normal, tangent, next_tangent, step * slope), next_tangent, travelled + step);
            normal = onto(normal, tangent, next_tangent, 0.5 * step * (slope + next_slope));
        }
        travelled += step;
        point = next_point;
        tangent = next_tangent;
    }
    return normal;
}

// Whether the forms of `one` and `other`, each turned by the least turn of its normal onto
// `normal`, agree there to kMostCarriedFormChange of their largest curvature: a cylinder's, turned
// about its axis, or a sphere's or a plane's anywhere. Along a cone's circle the least turn of the
// normal is not the turn about the cone's axis, and the forms so carried from either side twist
// the opposite ways (where the ends stand half a turn apart, their forms carried onto each other
// agree); taken, the patches round a flat cone stood off it by 9e-2 of its size.
constexpr double kMostCarriedFormChange = 1e-2;

bool formsAgreeAt(const CurveNetworkNode& one, const CurveNetworkNode& other, const Eigen::Vector3d& normal)
{
    const auto carried = [&](const CurveNetworkNode& node) {
        const Eigen::Matrix3d turn = Eigen::Quaterniond::FromTwoVectors(node.normal, normal).toRotationMatrix();
        return Eigen::Matrix3d(turn * formTensor(node) * turn.transpose());
    };
    const double largest = std::max({std::abs(one.curvature.kappa1), std::abs(one.curvature.kappa2),
                                     std::abs(other.curvature.kappa1), std::abs(other.curvature.kappa2)});
    return (carried(one) - carried(other)).norm() <= kMostCarriedFormChange * largest;
}

// The circle that the curve crossing curve `curve_id` at its end `far` squarest osculates there;
// none where no curve crosses it there, or the one that does does not turn.
std::optional<CrossingCircle> crossingCircleAt(const CurveNetwork& network, const CurveMap& curves, int far, int curve_id)
{
    const Eigen::Vector3d leaving =
        curve_end_geometry(*curves.at(curve_id), network.get_curve_endpoints(curve_id).first == far).direction;
    std::optional<std::pair<int, bool>> squarest;
    double sine = 0.0;
    for (const int other : network.get_node(far).incident_curves) {
        const auto [start, end] = network.get_curve_endpoints(other);
        if (other == curve_id || start == end)
            continue;
        const double across = curve_end_geometry(*curves.at(other), start == far).direction.cross(leaving).norm();
        if (across > sine) {
            sine = across;
            squarest = {other, start == far};
        }
    }
    if (!squarest)
        return std::nullopt;
    return CrossingCircle::of_crossing(*curves.at(squarest->first), squarest->second);
}

// The distance from the axis, nearest `radius`, of the points of the run's curves at `height`
// along it; none where they do not reach that height. A curve may pass a height more than once
// (a torus's tube circle at R ± √(r² − h²)), and only the crossing nearest the node's own
// distance is the one a surface of revolution would keep.
std::optional<double> nearestRadiusAtHeight(const CurveMap& curves, const SideRun& run, const RevolutionAxis& axis,
                                            double height, double radius)
{
    constexpr int kSamples = 64;
    constexpr int kHalvings = 48;
    std::optional<double> nearest;
    for (const auto& [curve_id, from] : run.curves) {
        const orn::geometry::Curve& curve = *curves.at(curve_id);
        const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
        const auto above = [&](double t) {
            return axis.direction.dot(curve.evaluate(t).asVector() - axis.point) - height;
        };
        double low = interval.start;
        for (int k = 1; k <= kSamples; ++k) {
            const double sample = interval.start + (interval.end - interval.start) * k / kSamples;
            double high = sample;
            if ((above(low) > 0.0) != (above(high) > 0.0)) {
                const bool rising = above(high) > 0.0;
                for (int h = 0; h < kHalvings; ++h) {
                    const double middle = 0.5 * (low + high);
                    ((above(middle) > 0.0) == rising ? high : low) = middle;
                }
                const double crossing = axis.radial(curve.evaluate(0.5 * (low + high)).asVector()).norm();
                if (!nearest || std::abs(crossing - radius) < std::abs(*nearest - radius))
                    nearest = crossing;
            }
            low = sample;
        }
    }
    return nearest;
}

// How nearly (a share of the node's distance from the axis) the sides across the faces from a
// split meridian pass the node's height at its distance from the axis: drawn on spheres, spheroids,
// vases, catenoids, cones and cylinders they keep to 1.1e-9, on cylinders pinched about the split
// nodes by 0.04 to 0.15 they stand 0.029 to 0.35 off.
constexpr double kAcrossRadius = 1e-6;

// Whether the sides across the faces from the side through `id`, each from the far end of a curve
// crossing it at `from` to a node a curve joins to `to`, pass the node's height at its distance
// from the axis, as every curve on a surface of revolution does. The node's own curves, its
// normal and its ends' crossing circles agree with a surface of revolution wherever the sheet is
// symmetric about the meridian's plane, and the axis then reads the curvature across off the
// node's distance alone: on a cylinder pinched between its crossing circles, its sections there
// not circles, 0.87 at the middle node where the sheet bends by 1.32 (blended from the ends, as
// where no axis holds, its faces keep as near the sheet as whole).
bool acrossKeepsRadius(const CurveNetwork& network, const CurveMap& curves, const std::set<int>& in_line,
                       const RevolutionAxis& axis, int id, int from, int from_curve, int to)
{
    const Eigen::Vector3d& p = network.get_node(id).position;
    const double height = axis.direction.dot(p - axis.point);
    const double rho = axis.radial(p).norm();
    const auto joins_to = [&](int node) {
        for (int curve_id : network.get_node(node).incident_curves) {
            const auto [start, end] = network.get_curve_endpoints(curve_id);
            if ((start == node && end == to) || (end == node && start == to))
                return true;
        }
        return false;
    };
    for (int crossing : network.get_node(from).incident_curves) {
        const auto [start, end] = network.get_curve_endpoints(crossing);
        const int other = start == from ? end : start;
        // A crossing curve running to another node that splits a side is that side's own
        // continuation, no side across the faces: 1e5 far out, the torus band's split rim, read
        // so, reached the node's height at its far end 2.5 from the axis where the node stood 0.5,
        // rounding putting that end on the node's side, and the band was made 1.46 rad off.
        if (crossing == from_curve || other == from || in_line.count(other) != 0)
            continue;
        for (int first_curve : network.get_node(other).incident_curves) {
            if (first_curve == crossing)
                continue;
            const SideRun run = sideRun(network, in_line, other, first_curve);
            if (!run.far || !joins_to(*run.far))
                continue;
            const std::optional<double> radius = nearestRadiusAtHeight(curves, run, axis, height, rho);
            if (radius && !(std::abs(*radius - rho) <= kAcrossRadius * rho))
                return false;
        }
    }
    return true;
}

// The axis of the surface of revolution whose meridian the side through the in-line node `id`
// runs along, to its ends `from` and `to` (reached along curves `from_curve` and `to_curve`):
// where the curves crossing it there osculate circles round one axis, and the node and both ends
// lie in one plane with it, their normals in that plane and the ends bending across as it says
// (see Ribbon's reading of the curvature across a meridian); none elsewhere.
std::optional<RevolutionAxis> meridianAxis(const CurveNetwork& network, const CurveMap& curves,
                                           const std::set<int>& in_line, int id, int from, int from_curve, int to,
                                           int to_curve)
{
    const auto first = crossingCircleAt(network, curves, from, from_curve);
    const auto second = crossingCircleAt(network, curves, to, to_curve);
    const CurveNetworkNode& node = network.get_node(id);
    const auto axis = first && second ? RevolutionAxis::round_both(*first, *second, node.position) : std::nullopt;
    if (!axis || !axis->on_meridian(node.position, node.position, node.normal, axis->curvature_across(node.position, node.normal)))
        return std::nullopt;
    for (const auto& [end, curve_id] : {std::pair{from, from_curve}, std::pair{to, to_curve}}) {
        const CurveNetworkNode& far = network.get_node(end);
        const Eigen::Vector3d leaving =
            curve_end_geometry(*curves.at(curve_id), network.get_curve_endpoints(curve_id).first == end).direction;
        if (!axis->on_meridian(node.position, far.position, far.normal,
                               far.normal_curvature_towards(far.normal.cross(leaving))))
            return std::nullopt;
    }
    if (!acrossKeepsRadius(network, curves, in_line, *axis, id, from, from_curve, to) ||
        !acrossKeepsRadius(network, curves, in_line, *axis, id, to, to_curve, from))
        return std::nullopt;
    return axis;
}

// A node whose curves all run along one line (a node splitting a side) measures its form along
// that line only, and the fit leaves it the same across, a sphere's where the surface may bend
// otherwise: in mid-rim of a band round a cylinder the rim's curvature was read across it too, and
// the patches either side stood off the cylinder by up to a quarter of its radius. The form's
// other parts are read instead where the side, followed through the nodes that split it, ends at
// nodes that measure them (a rim split between two rulings takes the rulings' ends', however many
// nodes split it: read only from the next node, the middle node of a rim split in four took the
// circle's curvature across, and the face round a cylinder stood off it by 4.5e-3 to 6.4e-2 of its
// size): the ends' forms carried by the least turn of their normals onto the node's, blended by
// their distances along the side, the nearer the more, where the two so carried agree at the node
// (see formsAgreeAt: a cylinder's, turned about its axis, however the side runs aslant it, or a
// sphere's), else the ends' curvatures across and twists along the side, each read in the frame
// of the side's curve there, taken as running evenly along it (a cone's spiral). The curve's own
// curvature along stays. Taken as the ends' mean curvature across and no twist, the nodes
// splitting a cylinder's rim cut by z = 0.4 x took principal directions 0.02 rad off its axis,
// and the patches' normals along the split rims stood 4.5e-3 to 9.6e-3 rad off the cylinder's.
// A node whose side runs on to no such node keeps the fit's.
void readCurvatureAcross(CurveNetwork& network, const CurveMap& curves, const std::set<int>& in_line, int id)
{
    CurveNetworkNode& node = network.get_node(id);
    const Eigen::Vector3d& along = node.reference_direction;
    const Eigen::Vector3d across = node.normal.cross(along);
    struct EndRead {
        int far;
        int curve;
        Eigen::Matrix3d carried;
        double across;
        double twist;
        double travelled;
    };
    std::vector<EndRead> reads;
    std::set<int> seen;
    for (int first_curve : node.incident_curves) {
        if (!seen.insert(first_curve).second)
            continue;
        // Along the side through the nodes that split it, each of them left by its other curve.
        const SideRun run = sideRun(network, in_line, id, first_curve);
        if (!run.far)
            continue;
        double travelled = 0.0;
        for (const auto& [curve_id, from] : run.curves) {
            const orn::geometry::ParameterInterval interval = curves.at(curve_id)->getParameterInterval();
            travelled += curves.at(curve_id)->getArcLength(interval.start, interval.end);
        }
        const int curve_id = run.curves.back().first;
        const CurveNetworkNode& other = network.get_node(*run.far);
        const Eigen::Vector3d leaving =
            curve_end_geometry(*curves.at(curve_id), *run.far == network.get_curve_endpoints(curve_id).first).direction;
        const Eigen::Matrix3d turn = Eigen::Quaterniond::FromTwoVectors(other.normal, node.normal).toRotationMatrix();
        reads.push_back({*run.far, curve_id, turn * formTensor(other) * turn.transpose(),
                         other.normal_curvature_towards(other.normal.cross(leaving)), other.twist_towards(leaving),
                         travelled});
    }
    if (reads.empty())
        return;
    const bool carried = reads.size() == 2 &&
                         formsAgreeAt(network.get_node(reads[0].far), network.get_node(reads[1].far), node.normal);
    double total = 0.0;
    for (const EndRead& read : reads)
        total += read.travelled;
    double curvature_across = 0.0;
    double twist = 0.0;
    double weight = 0.0;
    for (const EndRead& read : reads) {
        const double share = reads.size() == 1 || total <= 0.0 ? 1.0 : total - read.travelled;
        curvature_across += share * (carried ? across.dot(read.carried * across) : read.across);
        twist += share * (carried ? along.dot(read.carried * across) : read.twist);
        weight += share;
    }
    curvature_across /= weight;
    // Along a meridian of a surface of revolution, crossed at the side's true ends by circles round
    // its axis, the curvature across is the axis's (Meunier), as the whole side's ribbon reads it,
    // the ends' differences from it blended by their distances along the side. Blended themselves,
    // or carried where they agree (as two ends mirrored about the node do), the ends' curvatures
    // across gave the middle of a torus's tube circle, split in two between its parallels at
    // ±120°, the curvature across of those parallels (0.5) where the torus's is 2, and the faces
    // either side stood 0.13 of the size and 1.46 rad off it. Elsewhere, between ends bending
    // unlike each other, the curvature across runs as the whole side's ribbon would carry it (by
    // its radius along a cone's line): blended by itself, the middle of a cone's ruling split near
    // its apex took a curvature across 1.5 times the cone's.
    const bool two_ends = reads.size() == 2 && total > 0.0;
    if (const auto axis = two_ends ? meridianAxis(network, curves, in_line, id, reads[0].far, reads[0].curve, reads[1].far,
                                                  reads[1].curve)
                                   : std::nullopt) {
        curvature_across = axis->curvature_across(node.position, node.normal);
        for (const EndRead& read : reads) {
            const CurveNetworkNode& far = network.get_node(read.far);
            curvature_across +=
                (total - read.travelled) / total * (read.across - axis->curvature_across(far.position, far.normal));
        }
    } else if (two_ends && !carried) {
        const Eigen::Vector3d from = network.get_node(reads[0].far).position;
        const Eigen::Vector3d to = network.get_node(reads[1].far).position;
        const Eigen::Vector3d chord = to - from;
        const Eigen::Vector3d offset = node.position - from;
        const double sag = chord.norm() > 0.0 ? (offset - offset.dot(chord) / chord.squaredNorm() * chord).norm() / total
                                              : 1.0;
        const double straightness = Ribbon::straightness_of(sag);
        const bool keeps = straightness > 0.0 &&
                           ruling_meets_apex(network, curves, reads[0].far, reads[1].far, reads[0].across,
                                             reads[1].across) &&
                           Ribbon::keeps_normal(network.get_node(reads[0].far).normal,
                                                network.get_node(reads[1].far).normal, reads[0].across,
                                                reads[1].across, total);
        curvature_across = Ribbon::cross_curvature_between(reads[0].across, reads[1].across, reads[0].travelled / total,
                                                           straightness, keeps);
    }
    // The reference direction runs along the line, where the fit's form is the curves' own.
    Eigen::Matrix2d form;
    form << node.normal_curvature_towards(along), twist / weight, twist / weight, curvature_across;
    setPrincipalForm(node, form);
}

// A side's normal carried from the node `far` ending it to the in-line node, along `run`'s curves
// from the far one in, turning at `twist`, and how far it travelled.
std::pair<Eigen::Vector3d, double> carriedAlongRun(const CurveNetwork& network, const CurveMap& curves, const SideRun& run,
                                                   const RunTwist& twist)
{
    Eigen::Vector3d normal = network.get_node(*run.far).normal;
    double travelled = 0.0;
    for (auto it = run.curves.rbegin(); it != run.curves.rend(); ++it) {
        const auto [start, end] = network.get_curve_endpoints(it->first);
        normal = twistCarriedAlong(*curves.at(it->first), start != it->second, normal, twist, travelled);
    }
    return {normal, travelled};
}

// The twist of the node's own form along the run's curve at its far node.
double farTwist(const CurveNetwork& network, const CurveMap& curves, const SideRun& run)
{
    const CurveNetworkNode& far = network.get_node(*run.far);
    const int curve_id = run.curves.back().first;
    const Eigen::Vector3d tangent =
        curve_end_geometry(*curves.at(curve_id), network.get_curve_endpoints(curve_id).first == *run.far).direction;
    return carriedFormTwist(far.normal, formTensor(far))(far.normal, tangent, 0.0);
}

// The normals carried in from both ends blended by their distances along the side, the nearer
// the more, each turned the way of the node's normal.
Eigen::Vector3d blendedCarried(const std::vector<std::pair<Eigen::Vector3d, double>>& carried,
                               const Eigen::Vector3d& untwisted)
{
    double total = 0.0;
    for (const auto& [normal, travelled] : carried)
        total += travelled;
    Eigen::Vector3d blend = Eigen::Vector3d::Zero();
    for (const auto& [normal, travelled] : carried)
        blend += (total > 0.0 ? total - travelled : 1.0) * (normal.dot(untwisted) < 0.0 ? -normal : normal);
    return blend;
}

// Where the ends' forms carried to the node do not agree (a cone's, see formsAgreeAt), the twist
// along the side is taken instead as running evenly, by arc length, from the twist of one end's
// own form along the side to the other's: a cone's spiral split in two took the normal carried
// without any twist, 0.09 rad off the cone's at slope 0.8, the twist's integral. The ends' twists
// bound no higher change of it, so this holds to the twist's second difference over the side.
// Ends that twist along the side by less than kLeastInLineTurn over its length leave it untwisted
// (a cone's circle, whose carried frame met the untwisted normal only to 9e-3 rad round a face
// wrapped over more than a half turn, where that face's side turn is refused).
// Whether any node's normal turned.
bool turnInLineNormals(CurveNetwork& network, const CurveMap& curves, const std::set<int>& in_line)
{
    std::map<int, Eigen::Vector3d> turned;
    for (const int id : in_line) {
        std::vector<SideRun> runs;
        std::set<int> seen;
        for (const int first_curve : network.get_node(id).incident_curves) {
            if (!seen.insert(first_curve).second)
                continue;
            SideRun run = sideRun(network, in_line, id, first_curve);
            if (run.far)
                runs.push_back(std::move(run));
        }
        if (runs.size() != 2)
            continue;
        std::vector<std::pair<Eigen::Vector3d, double>> carried;
        for (const SideRun& run : runs) {
            const CurveNetworkNode& source = network.get_node(*run.far);
            carried.push_back(carriedAlongRun(network, curves, run, carriedFormTwist(source.normal, formTensor(source))));
        }
        const Eigen::Vector3d& untwisted = network.get_node(id).normal;
        Eigen::Vector3d blend = blendedCarried(carried, untwisted);
        if (blend.norm() == 0.0)
            continue;
        if (!formsAgreeAt(network.get_node(*runs[0].far), network.get_node(*runs[1].far), blend.normalized())) {
            const double length = carried[0].second + carried[1].second;
            const double ends[2] = {farTwist(network, curves, runs[0]), farTwist(network, curves, runs[1])};
            if (std::max(std::abs(ends[0]), std::abs(ends[1])) * length <= kLeastInLineTurn)
                continue;
            for (int k = 0; k < 2; ++k) {
                const double from = ends[k];
                const double to = ends[1 - k];
                const RunTwist even = [from, to, length](const Eigen::Vector3d&, const Eigen::Vector3d&, double at) {
                    return length > 0.0 ? from + (to - from) * at / length : from;
                };
                carried[k] = carriedAlongRun(network, curves, runs[k], even);
            }
            blend = blendedCarried(carried, untwisted);
        }
        if (blend.norm() > 0.0 && blend.normalized().cross(untwisted).norm() > kLeastInLineTurn)
            turned[id] = blend.normalized();
    }
    for (const auto& [id, normal] : turned)
        network.get_node(id).normal = normal;
    return !turned.empty();
}

// A control-point curve's second derivative at an end is a difference of its first control points
// over the square of its end leg (from the end to the next control point), so their rounding,
// eps |p| each, reads as a curvature of up to a few times eps |p| / leg²: far out, over an end span
// a ten-thousandth of a curve drawn in many uneven spans, the ends of one wavy sheet's grid line
// read curvatures 4 % apart, where the reach of its whole interval (see curve_end_geometry)
// allowed 1e-3 of that.
constexpr double kLegRoundingReach = 4.0;

double endLegRounding(const orn::geometry::Curve& curve, bool at_start, double place)
{
    const auto* drawn = dynamic_cast<const orn::geometry::ParametricCurve*>(&curve);
    if (drawn == nullptr || drawn->getControlPointCount() < 3)
        return 0.0;
    const int last = drawn->getControlPointCount() - 1;
    const double leg = (drawn->getControlPoint(at_start ? 1 : last - 1).asVector() -
                        drawn->getControlPoint(at_start ? 0 : last).asVector())
                           .norm();
    return leg > 0.0 ? kLegRoundingReach * std::numeric_limits<double>::epsilon() * place / (leg * leg) : 0.0;
}

// The rows of Euler's formula for the ends' directions at the node and their bending across its
// normal, the form's samples.
std::pair<Eigen::MatrixXd, Eigen::VectorXd> formSamples(const std::vector<CurveEndGeometry>& ends,
                                                        const Eigen::Vector3d& n)
{
    const Eigen::Vector3d reference = (ends.front().direction - ends.front().direction.dot(n) * n).normalized();
    const Eigen::Vector3d second = n.cross(reference);
    const auto count = static_cast<Eigen::Index>(ends.size());
    Eigen::MatrixXd rows(count, 3);
    Eigen::VectorXd samples(count);
    for (Eigen::Index k = 0; k < count; ++k) {
        const CurveEndGeometry& end = ends[static_cast<std::size_t>(k)];
        rows.row(k) = eulerRow(angleIn(end.direction, reference, second));
        samples(k) = end.curvature_vector.dot(n);
    }
    return {rows, samples};
}

// Where more than three curve ends leave a node along at least three lines, their bending across
// the node's normal over-determines the one second form a C² surface has there: how far the form
// fitted by least squares misses each end (a curvature). Empty where the ends measure the form at
// most once in each part.
std::optional<Eigen::VectorXd> formMisses(const std::vector<CurveEndGeometry>& ends, const Eigen::Vector3d& n)
{
    if (ends.size() <= 3)
        return std::nullopt;
    const auto [rows, samples] = formSamples(ends, n);
    Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> fit(rows.rows(), rows.cols());
    fit.setThreshold(kLeastLineSpread);
    fit.compute(rows);
    if (fit.rank() < 3)
        return std::nullopt;
    return Eigen::VectorXd(samples - rows * fit.solve(samples));
}

// How far the form nearest the ends, the one whose largest miss is least, misses each, where
// formMisses measures the least-squares form's. That form shares a jump among the ends by their
// spread, so where two ends bend off it misses the nearer ones by more than another form would.
// The rows of Euler's formula span {1, cos 2θ, sin 2θ}, so a form misses four ends by one level,
// alternating as the weights that make their rows vanish, and the nearest form is one of those
// levelled through some four ends: each is tried and the one whose largest miss over every end is
// least kept (n⁴ / 24 fours of n ends, 126 of nine).
std::optional<Eigen::VectorXd> nearestFormMisses(const std::vector<CurveEndGeometry>& ends, const Eigen::Vector3d& n)
{
    std::optional<Eigen::VectorXd> best = formMisses(ends, n);
    if (!best)
        return best;
    const std::pair<Eigen::MatrixXd, Eigen::VectorXd> sampled = formSamples(ends, n);
    const Eigen::MatrixXd& rows = sampled.first;
    const Eigen::VectorXd& samples = sampled.second;
    const auto count = static_cast<int>(ends.size());
    double least = best->cwiseAbs().maxCoeff();
    const auto levelled = [&](const std::array<int, 4>& four) {
        Eigen::Matrix<double, 4, 3> picked;
        Eigen::Vector4d values;
        for (int j = 0; j < 4; ++j) {
            picked.row(j) = rows.row(four[static_cast<std::size_t>(j)]);
            values(j) = samples(four[static_cast<std::size_t>(j)]);
        }
        // The weights that make the four rows vanish, the signed 3 × 3 minors of the rows.
        Eigen::Vector4d weights;
        for (int j = 0; j < 4; ++j) {
            Eigen::Matrix3d minor;
            for (int i = 0, row = 0; i < 4; ++i)
                if (i != j)
                    minor.row(row++) = picked.row(i);
            weights(j) = (j % 2 == 0 ? 1.0 : -1.0) * minor.determinant();
        }
        const double total = weights.cwiseAbs().sum();
        if (!(total > std::numeric_limits<double>::epsilon()))
            return;
        const double level = weights.dot(values) / total;
        const Eigen::Vector4d target = values - level * weights.cwiseSign();
        const Eigen::VectorXd misses = samples - rows * picked.colPivHouseholderQr().solve(target);
        const double most = misses.cwiseAbs().maxCoeff();
        if (most < least) {
            least = most;
            best = misses;
        }
    };
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b)
            for (int c = b + 1; c < count; ++c)
                for (int d = c + 1; d < count; ++d)
                    levelled({a, b, c, d});
    return best;
}

// The share of the seams' tolerance within which a node's other ends agree on one form, beyond
// what their own errors part them by, for the one end left out to carry the whole of their
// disagreement: beside one spoke bending more, the rest of a fan drawn on a surface agree to 1e-10
// of the size near the origin and 4.1e-5 far out; leaning on a close pair, the others with the
// bending spoke among them agreed to 1.1e-4 where it jumped by 0.054.
constexpr double kAgreeing = 2.5e-3;

// The share of how well a node's other ends agree leaving out any other end within which they
// agree leaving out one, for that one to stand out as the end that bends off the rest: of the
// fans with one spoke bending by more than the tolerance whose others did not agree to kAgreeing,
// leaving it out left them agreeing to 3.6e-3 to 0.11 of that; with two spokes bending, leaving
// out either left them agreeing to 0.5 to 1 of what leaving out the other did.
constexpr double kStandingOut = 0.25;

// How far each end misses the form its node's other ends fix, where they fix it (along at least
// three lines), how much of their errors the prediction carries, how far the least-squares form
// of the others misses them in turn, and how much of their errors that miss may carry.
struct LeftOutMiss {
    double miss = 0.0;
    double carried = 0.0;
    double others_miss = 0.0;
    double others_carried = 0.0;
};

std::vector<std::optional<LeftOutMiss>> leftOutMisses(const std::vector<CurveEndGeometry>& ends,
                                                      const Eigen::Vector3d& n)
{
    std::vector<std::optional<LeftOutMiss>> misses(ends.size());
    if (ends.size() <= 3)
        return misses;
    const auto [rows, samples] = formSamples(ends, n);
    const auto count = static_cast<Eigen::Index>(ends.size());
    for (Eigen::Index k = 0; k < count; ++k) {
        Eigen::MatrixXd others(count - 1, 3);
        Eigen::VectorXd their(count - 1);
        for (Eigen::Index j = 0, row = 0; j < count; ++j)
            if (j != k) {
                others.row(row) = rows.row(j);
                their(row++) = samples(j);
            }
        Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> fit(others.rows(), others.cols());
        fit.setThreshold(kLeastLineSpread);
        fit.compute(others);
        if (fit.rank() < 3)
            continue;
        const Eigen::Vector3d form = fit.solve(their);
        const Eigen::MatrixXd inverse = fit.pseudoInverse();
        const Eigen::MatrixXd kept = Eigen::MatrixXd::Identity(count - 1, count - 1) - others * inverse;
        misses[static_cast<std::size_t>(k)] =
            LeftOutMiss{samples(k) - rows.row(k).dot(form), (rows.row(k) * inverse).cwiseAbs().sum(),
                        (their - others * form).cwiseAbs().maxCoeff(), kept.cwiseAbs().rowwise().sum().maxCoeff()};
    }
    return misses;
}

} // namespace

// Far from the origin a short curve's second derivative is mostly its points' rounding, read as a
// curvature of up to a hundred times eps |p| / L² (a straight side 2.6e-5 long, 9e3 out, read
// 0.3). One bending by less than kBendReadable times that sags by a few hundred ulps of its place
// at most, which the doubles there cannot tell from straight.
constexpr double kBendReadable = 1024.0;

CurveEndGeometry curve_end_geometry(const orn::geometry::Curve& curve, bool at_start)
{
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const double t = at_start ? interval.start : interval.end;
    const std::optional<RunningWay> way = sideWay(curve, t, at_start ? RestSide::After : RestSide::Before);
    if (!way)
        throw std::runtime_error("a network curve has no tangent at its end");
    CurveEndGeometry result;
    result.direction = at_start ? way->tangent : Eigen::Vector3d(-way->tangent);
    const orn::geometry::CurveEvaluation evaluation = curve.evaluateDerivatives(t, 2);
    const bool straight = straightToRounding(
        curve, interval, kBendReadable * std::numeric_limits<double>::epsilon() * evaluation.point.asVector().norm());
    const double span = interval.end - interval.start;
    if (way->order > 1) {
        // At rest its curvature is that of its derivatives of twice the order, the fourth beside
        // the second's rest; a straight curve's is nought all the same.
        if (straight) {
            result.curvature_vector.setZero();
            return result;
        }
        const std::optional<Eigen::Vector3d> bend =
            restCurvature(curve, t, at_start ? RestSide::After : RestSide::Before, *way);
        if (!bend) {
            std::ostringstream text;
            text << "a network curve rests at its end (its speed there "
                 << evaluation.derivatives[0].asVector().norm() * std::abs(span) /
                        curve.getBoundingBox().diagonal().magnitude()
                 << " of its size over its span, its derivative of order " << way->order
                 << " the first not to vanish) and is not straight: "
                 << (way->order == 2 ? "its third derivative leaves its second's way there, so it bends without bound"
                                     : "its curvature there, its derivatives' of twice the order, is not read");
            throw std::runtime_error(text.str());
        }
        const double readable = kBendReadable * std::numeric_limits<double>::epsilon() *
                                evaluation.point.asVector().norm() / (std::pow(span, 4) * way->derivative.squaredNorm());
        result.curvature_vector = bend->norm() > readable ? *bend : Eigen::Vector3d::Zero();
        result.curvature_rounding = std::max(readable, endLegRounding(curve, at_start, evaluation.point.asVector().norm()));
        return result;
    }
    const Eigen::Vector3d first = evaluation.derivatives[0].asVector();
    const Eigen::Vector3d second = evaluation.derivatives[1].asVector();
    const Eigen::Vector3d& tangent = way->tangent;
    result.curvature_vector = (second - second.dot(tangent) * tangent) / first.squaredNorm();
    const double readable = kBendReadable * std::numeric_limits<double>::epsilon() *
                            evaluation.point.asVector().norm() / (span * span * first.squaredNorm());
    result.curvature_rounding = std::max(readable, endLegRounding(curve, at_start, evaluation.point.asVector().norm()));
    if (result.curvature_vector.norm() <= readable || straight)
        result.curvature_vector.setZero();
    return result;
}

// The angle (radians) within which a node's two curves that run on from each other measure its
// form along their line only. Across it their curvatures part by the square of the angle off
// straight, and the fit takes the curvature across from their mean twists, wherever those miss
// the node's own twist by as much as that miss over the angle: on the saddle z = 0.4 (x² − y²)
// a square's side bent in at its middle to 181° read a curvature across of 9.51 there, where the
// saddle's is −0.38, and its patches stood 1.49 rad off the saddle; bent to 200°, 0.24 against
// −0.46.
constexpr double kNearlyStraight = std::numbers::pi / 6;

void estimate_node_frames(CurveNetwork& network, const CurveMap& curves)
{
    std::map<int, std::vector<CurveEndGeometry>> ends;
    std::set<int> undecided;
    const CurveSamples samples = flatnessSamples(curves);
    for (int id : network.get_node_ids()) {
        ends[id] = endsAtNode(network, curves, id);
        if (const auto normal = estimateNormal(ends[id]))
            network.get_node(id).normal = flatNeighbourhoodNormal(network, samples, id, *normal);
        else
            undecided.insert(id);
    }
    const std::set<int> in_line = undecided;
    // Nodes of two curves running on from each other within kNearlyStraight: their tangents give
    // the normal, but the form across their line is read as at a node splitting a side.
    std::set<int> running_on = in_line;
    std::set<int> nearly_in_line;
    for (int id : network.get_node_ids())
        if (ends[id].size() == 2 && in_line.count(id) == 0 &&
            -ends[id][0].direction.dot(ends[id][1].direction) > std::cos(kNearlyStraight)) {
            nearly_in_line.insert(id);
            running_on.insert(id);
        }
    for (const std::set<int>& part : connectedParts(network)) {
        if (!std::includes(undecided.begin(), undecided.end(), part.begin(), part.end()))
            continue;
        for (int id : part)
            if (const auto normal = osculatingNormal(id, ends[id])) {
                network.get_node(id).normal = *normal;
                undecided.erase(id);
            }
    }
    requireTangentPlanes(network, ends);
    carryNormalsToUndecidedNodes(network, curves, std::move(undecided));
    orientNormals(network, curves);
    const auto estimateForms = [&] {
        const auto estimate = [&](int id) {
            estimateCurvature(network.get_node(id), ends[id], [&] { return endTwists(network, curves, in_line, id); });
        };
        for (int id : network.get_node_ids())
            estimate(id);
        // A line's twist is read off its far node's form where that is measured whole (see
        // farFormRulingTwist), known only once the far node is estimated: the forms left open are
        // read again.
        for (int id : network.get_node_ids())
            if (!network.get_node(id).form_measured)
                estimate(id);
    };
    estimateForms();
    if (in_line.size() < network.get_node_ids().size() && turnInLineNormals(network, curves, in_line))
        estimateForms();
    for (int id : nearly_in_line)
        readCurvatureAcross(network, curves, running_on, id);
    for (int id : in_line)
        if (ends[id].size() >= 2)
            readCurvatureAcross(network, curves, in_line, id);
}

bool complete_forms_along_spokes(CurveNetwork& network, const CurveMap& curves, const CurveRibbons& ribbons)
{
    std::map<int, Eigen::Matrix2d> completed;
    for (int id : network.get_node_ids()) {
        const CurveNetworkNode& node = network.get_node(id);
        const std::vector<CurveEndGeometry> ends = endsAtNode(network, curves, id);
        if (node.form_measured || ends.empty())
            continue;
        // The two lines the node's curves leave along, and the form's open part: the symmetric
        // tensor that vanishes along both.
        const Eigen::Vector3d& n = node.normal;
        const Eigen::Vector3d one = ends.front().direction;
        Eigen::Vector3d other = one;
        for (const CurveEndGeometry& end : ends)
            if (end.direction.cross(one).norm() > other.cross(one).norm())
                other = end.direction;
        if (!(other.cross(one).norm() >= kLeastLineSpread))
            continue;
        const Eigen::Vector3d u = n.cross(one);
        const Eigen::Vector3d v = n.cross(other);
        const Eigen::Matrix3d open = u * v.transpose() + v * u.transpose();
        std::optional<std::pair<Eigen::Matrix3d, double>> closest;
        forEachEndAtNode(network, id, [&](int curve_id, bool at_start) {
            const auto [start, end] = network.get_curve_endpoints(curve_id);
            if (start == end || !network.get_node(at_start ? end : start).form_measured)
                return;
            const std::shared_ptr<const orn::geometry::Curve>& curve = curves.at(curve_id);
            const orn::geometry::ParameterInterval interval = curve->getParameterInterval();
            const auto form = Ribbon(curve, interval.start, interval.end, ribbons.at(curve_id)).fitted_end_form(at_start);
            if (form && form->second <= kMostSpokeClosing && (!closest || form->second < closest->second))
                closest = form;
        });
        if (!closest)
            continue;
        const Eigen::Vector3d& reference = node.reference_direction;
        const Eigen::Vector3d second = n.cross(reference);
        const Eigen::Vector3d principal =
            std::cos(node.curvature.lambda) * reference + std::sin(node.curvature.lambda) * second;
        const Eigen::Vector3d minor = n.cross(principal);
        const Eigen::Matrix3d form = node.curvature.kappa1 * principal * principal.transpose() +
                                     node.curvature.kappa2 * minor * minor.transpose();
        const Eigen::Matrix3d whole =
            form + (closest->first - form).cwiseProduct(open).sum() / open.squaredNorm() * open;
        Eigen::Matrix2d in_frame;
        in_frame << reference.dot(whole * reference), reference.dot(whole * second), second.dot(whole * reference),
            second.dot(whole * second);
        completed.emplace(id, in_frame);
    }
    for (const auto& [id, form] : completed) {
        setPrincipalForm(network.get_node(id), form);
        network.get_node(id).form_measured = true;
    }
    return !completed.empty();
}

void require_one_curvature_along_each_tangent(const CurveNetwork& network, const CurveMap& curves,
                                              const std::map<int, double>& piece_sizes, double relative_tolerance)
{
    struct Jump {
        double beyond = 0.0; // times the piece's size, past what is allowed
        double figure = 0.0; // times the piece's size
        int node = -1;
        int curve = -1;
        std::optional<int> along_with; // the curve leaving beside it, or none for the form's miss
        bool running_on = false;
        bool left_out = false; // the form's miss: by the one the other curves fix, else by their fit
        double others_miss = 0.0; // times the piece's size: how far the other curves miss their own
    };
    std::optional<Jump> worst;
    const auto judge = [&](double figure, double allowed, const Jump& jump) {
        if (figure > allowed && (!worst || figure - allowed > worst->beyond)) {
            worst = jump;
            worst->beyond = figure - allowed;
            worst->figure = figure;
        }
    };
    for (int id : network.get_node_ids()) {
        std::vector<std::pair<int, CurveEndGeometry>> ends;
        forEachEndAtNode(network, id, [&](int curve_id, bool at_start) {
            ends.emplace_back(curve_id, curve_end_geometry(*curves.at(curve_id), at_start));
        });
        std::vector<CurveEndGeometry> geometry;
        for (const auto& end : ends)
            geometry.push_back(end.second);
        if (!estimateNormal(geometry))
            continue;
        const double size = piece_sizes.at(id);
        const Eigen::Vector3d& n = network.get_node(id).normal;
        // How far the node's tangents leave its plane: the surface's normal may stand off the
        // node's by as much, reading each curve's bending across it by that share of its curvature.
        double tilt = 0.0;
        for (const CurveEndGeometry& end : geometry)
            tilt = std::max(tilt, std::abs(end.direction.dot(n)));
        // Two ends beside one line but not along it are left to the form's checks below: a form
        // may part their values by what they jump, and the one nearest every end misses each by
        // the part of the jump it does not part them by, the two opposite ways (two spokes of six
        // on a bowl 0.068 rad apart, one bending by 0.03, the least-squares form's misses 0.0316
        // apart, the nearest form's 0.0159 at most); a lone one jumping off a form the others
        // agree on is held to its whole jump as the end they leave out.
        for (std::size_t a = 0; a < ends.size(); ++a)
            for (std::size_t b = a + 1; b < ends.size(); ++b) {
                const CurveEndGeometry& one = ends[a].second;
                const CurveEndGeometry& other = ends[b].second;
                const double sine = one.direction.cross(other.direction).norm();
                if (sine >= kLeastLineSpread)
                    continue;
                // Along directions `sine` apart the form's values differ by up to about twice
                // `sine` times its largest, which the curves' own bending bounds where the surface
                // is G2.
                const double bending = one.curvature_vector.norm() + other.curvature_vector.norm();
                const double open =
                    relative_tolerance + size * (one.curvature_rounding + other.curvature_rounding + bending * tilt);
                judge(std::abs((one.curvature_vector - other.curvature_vector).dot(n)) * size,
                      open + size * bending * sine,
                      Jump{0.0, 0.0, id, ends[a].first, ends[b].first, one.direction.dot(other.direction) < 0.0});
            }
        const auto slack_of = [&](const CurveEndGeometry& end) {
            return end.curvature_rounding + end.curvature_vector.norm() * tilt;
        };
        double slack = 0.0;
        for (const CurveEndGeometry& end : geometry)
            slack = std::max(slack, slack_of(end));
        // Held to the form nearest every end: where two ends bend off, no end leaves the others
        // agreeing, and the form the others fix takes in the other bend, missing each by two to
        // three times what the nearest form does (two spokes of five on a bowl bending by 0.06 and
        // 0.05 missed theirs by 0.0265, the nearest form every end by 0.0085).
        if (const std::optional<Eigen::VectorXd> nearest = nearestFormMisses(geometry, n)) {
            Eigen::Index missed = 0;
            const double figure = nearest->cwiseAbs().maxCoeff(&missed) * size;
            judge(figure, relative_tolerance + size * slack,
                  Jump{0.0, 0.0, id, ends[static_cast<std::size_t>(missed)].first, std::nullopt, false});
        }
        // The nearest form shares one end's jump with the rest, missing it by a part of the jump
        // only (a lone spoke of seven on a torus jumping by 0.05 was missed by 0.0169), where the
        // surface the other ends lie on bends off it by the whole jump. Where the others agree on
        // their form, the end left out carries that whole disagreement, however much of their
        // errors the prediction carries (leaning on two close ends, 16 times): the node is held
        // to the least such end's miss, a surface passing the rest and bending off that end by
        // it, allowed the others' errors and disagreement as far as the prediction carries them.
        // Three other ends agree on the form they fix whatever they are, so that holds where four
        // or more are left. They agree to kAgreeing of the tolerance beyond their errors, or to
        // kStandingOut of how well they agree leaving out any other end: 5.5e4 sizes out, a
        // torus's six other spokes agreed to 2.1e-4, and leaving out any other end to 0.023 or
        // more. With two ends bending, leaving out either leaves the other's bend among the rest,
        // no end stands out, and the node is held to the nearest form alone.
        const std::vector<std::optional<LeftOutMiss>> left_out = leftOutMisses(geometry, n);
        const auto judged = [&](std::size_t k) {
            Jump jump{0.0, 0.0, id, ends[k].first, std::nullopt, false, true};
            jump.others_miss = left_out[k]->others_miss * size;
            return jump;
        };
        const auto agreed_allowed = [&](std::size_t k) {
            return relative_tolerance +
                   size * (slack_of(geometry[k]) + left_out[k]->carried * (slack + left_out[k]->others_miss));
        };
        const auto stands_out = [&](std::size_t k) {
            for (std::size_t j = 0; j < ends.size(); ++j)
                if (j != k && left_out[j] && left_out[k]->others_miss > kStandingOut * left_out[j]->others_miss)
                    return false;
            return true;
        };
        const auto agreeing = [&](std::size_t k) {
            return left_out[k]->others_miss * size <=
                       kAgreeing * relative_tolerance + size * left_out[k]->others_carried * slack ||
                   stands_out(k);
        };
        std::optional<std::size_t> least;
        for (std::size_t k = 0; k < ends.size(); ++k)
            if (left_out[k] && ends.size() > 4 && agreeing(k) &&
                (!least || std::abs(left_out[k]->miss) - agreed_allowed(k) / size <
                               std::abs(left_out[*least]->miss) - agreed_allowed(*least) / size))
                least = k;
        if (least)
            judge(std::abs(left_out[*least]->miss) * size, agreed_allowed(*least), judged(*least));
    }
    if (!worst)
        return;
    std::ostringstream text;
    text.precision(3);
    text << "No G2 surface passes node " << worst->node << ": ";
    if (!worst->along_with) {
        text << "the normal curvatures of its curves fit no one second form, curve " << worst->curve
             << (worst->left_out ? " missing the one its other curves fix by " : " missing the nearest by ")
             << worst->figure;
        if (worst->left_out)
            text << " (the others missing their own by up to " << worst->others_miss << ")";
    } else {
        text << "the normal curvature along curves " << worst->curve << " and " << *worst->along_with << ", which ";
        text << (worst->running_on ? "run on through" : "leave along one line from") << " it, jumps by "
             << worst->figure;
    }
    text << " times the size of the network's piece there, more than the seams' tolerance of " << relative_tolerance;
    throw std::runtime_error(text.str());
}

// The points each curve gives a fit to the sheet it lies on (see curve_points), and the reach of
// the weights of fit_open_forms_to_points, exp(−(r / reach)² / 2) at r from the node, as a share of
// the diagonal of the points' box: a quadric fits a sheet that is none the nearer the nearer the node.
constexpr int kSheetSamples = 64;
constexpr double kOpenFormReach = 0.5;
// The least sine between a node's two curves for the points to read its open entry: along nearly
// one line the form's open part is the curvature across them, which the points off them read.
constexpr double kOpenFormSine = 1e-2;

std::vector<Eigen::Vector3d> curve_points(const CurveMap& curves, const std::vector<int>& curve_ids)
{
    std::vector<Eigen::Vector3d> points;
    for (int id : curve_ids) {
        const orn::geometry::Curve& curve = *curves.at(id);
        const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
        for (int k = 0; k <= kSheetSamples; ++k)
            points.push_back(curve.evaluate(interval.start + (interval.end - interval.start) * k / kSheetSamples).asVector());
    }
    return points;
}

bool fit_open_forms_to_points(CurveNetwork& network, const CurveMap& curves, const std::vector<int>& curve_ids)
{
    const std::set<int> own(curve_ids.begin(), curve_ids.end());
    const std::vector<Eigen::Vector3d> points = curve_points(curves, curve_ids);
    Eigen::AlignedBox3d box;
    for (const Eigen::Vector3d& point : points)
        box.extend(point);
    std::set<int> nodes;
    for (int id : curve_ids) {
        const auto [start, end] = network.get_curve_endpoints(id);
        nodes.insert(start);
        nodes.insert(end);
    }
    const double reach = kOpenFormReach * box.diagonal().norm();
    if (!(reach > 0.0))
        return false;
    bool any = false;
    for (int id : nodes) {
        CurveNetworkNode& node = network.get_node(id);
        const std::vector<CurveEndGeometry> ends = endsAtNode(network, curves, id);
        if (node.form_measured || ends.size() != 2 ||
            !std::all_of(node.incident_curves.begin(), node.incident_curves.end(), [&](int c) { return own.count(c); }) ||
            !(ends[0].direction.cross(ends[1].direction).norm() >= kOpenFormSine))
            continue;
        const Eigen::Vector3d& n = node.normal;
        const Eigen::Vector3d& first = node.reference_direction;
        const Eigen::Vector3d second = n.cross(first);
        // The form's (a, b, c) that bends along neither curve: what the curves leave open.
        const Eigen::Vector3d open = eulerRow(angleIn(ends[0].direction, first, second))
                                         .transpose()
                                         .cross(eulerRow(angleIn(ends[1].direction, first, second)).transpose())
                                         .normalized();
        const Eigen::Matrix3d tensor = formTensor(node);
        const Eigen::Vector3d known(first.dot(tensor * first), first.dot(tensor * second), second.dot(tensor * second));
        // In units of the reach, the quadric −2z + II(x, y) + 2 d x z + 2 e y z + f z² = 0 through the
        // node along its tangent plane, whose form II is the known one plus the open one's multiple:
        // linear in that multiple and d, e, f, and exact on a quadric however far it turns.
        Eigen::MatrixXd rows(static_cast<Eigen::Index>(points.size()), 4);
        Eigen::VectorXd values(static_cast<Eigen::Index>(points.size()));
        for (std::size_t k = 0; k < points.size(); ++k) {
            const Eigen::Vector3d d = (points[k] - node.position) / reach;
            const double x = d.dot(first);
            const double y = d.dot(second);
            const double z = d.dot(n);
            const double weight = std::exp(-0.5 * d.squaredNorm());
            const Eigen::Vector3d square(x * x, 2 * x * y, y * y);
            rows.row(static_cast<Eigen::Index>(k)) << weight * open.dot(square), weight * 2 * x * z, weight * 2 * y * z,
                weight * z * z;
            values(static_cast<Eigen::Index>(k)) = weight * (2 * z - reach * known.dot(square));
        }
        const Eigen::VectorXd solved = rows.colPivHouseholderQr().solve(values);
        if (!std::isfinite(solved(0)))
            continue;
        const Eigen::Vector3d form = known + solved(0) / reach * open;
        Eigen::Matrix2d matrix;
        matrix << form(0), form(1), form(1), form(2);
        setPrincipalForm(node, matrix);
        node.form_measured = true;
        any = true;
    }
    return any;
}

std::optional<int> node_on_line_onwards(const CurveNetwork& network, const CurveMap& curves, int curve_id)
{
    const auto [start, end] = network.get_curve_endpoints(curve_id);
    const CurveNetworkNode& here = network.get_node(start);
    const CurveNetworkNode& there = network.get_node(end);
    const Eigen::Vector3d chord = there.position - here.position;
    const double length = chord.norm();
    if (start == end || !(length > 0.0))
        return std::nullopt;
    const double straight = lineSine(readableTurn(here, there, length));
    if (!runsAlongRuling(*curves.at(curve_id), chord, rulingLineSine(here, there, straight)))
        return std::nullopt;
    const Eigen::Vector3d along = chord / length;
    if (const auto behind = lineOnwards(network, curves, start, -along, straight, true))
        return behind->first;
    if (const auto beyond = lineOnwards(network, curves, end, along, straight, true))
        return beyond->first;
    return std::nullopt;
}

bool is_line(const orn::geometry::Curve& curve)
{
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const Eigen::Vector3d chord = curve.evaluate(interval.end).asVector() - curve.evaluate(interval.start).asVector();
    if (!(chord.norm() > 0.0))
        return false;
    const Eigen::Vector3d along = chord.normalized();
    return curve_end_geometry(curve, true).direction.cross(along).norm() < kStraightSine &&
           curve_end_geometry(curve, false).direction.cross(along).norm() < kStraightSine;
}

bool ruling_meets_apex(const CurveNetwork& network, const CurveMap& curves, int from, int to, double kappa_from,
                       double kappa_to)
{
    const Eigen::Vector3d start = network.get_node(from).position;
    const Eigen::Vector3d end = network.get_node(to).position;
    const Eigen::Vector3d chord = end - start;
    const std::optional<double> distance = Ribbon::apex_distance(kappa_from, kappa_to, chord.norm(), true);
    if (!distance)
        return false;
    const Eigen::Vector3d along = chord.normalized();
    const Eigen::Vector3d apex = start - *distance * along;
    const auto onSide = [&](int node) { return node == from || node == to; };
    for (int end_node : {from, to})
        for (int crossing : network.get_node(end_node).incident_curves) {
            const auto [first, second] = network.get_curve_endpoints(crossing);
            const int next = first == end_node ? second : first;
            if (onSide(next))
                continue;
            for (int neighbour : network.get_node(next).incident_curves) {
                const auto [p, q] = network.get_curve_endpoints(neighbour);
                if (onSide(p) || onSide(q) || !is_line(*curves.at(neighbour)))
                    continue;
                const Eigen::Vector3d base = network.get_node(p).position;
                const Eigen::Vector3d direction = (network.get_node(q).position - base).normalized();
                if (!(direction.cross(along).norm() > kStraightSine))
                    continue;
                const auto offLine = [&](const Eigen::Vector3d& point) {
                    const Eigen::Vector3d offset = point - base;
                    return (offset - offset.dot(direction) * direction).norm();
                };
                if (offLine(apex) <= kRulingMeetShare * std::max(offLine(start), offLine(end)))
                    return true;
            }
        }
    return false;
}

} // namespace tolvane::g2_system
