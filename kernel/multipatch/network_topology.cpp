#include "multipatch/network_topology.h"

#include "curves/curve.h"
#include "curves/curves_diameter.h"
#include "foundation/model_size.h"
#include "multipatch/curve_rest.h"
#include "multipatch/patch_check.h"

#include <Eigen/Geometry>
#include <Eigen/SVD>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace tolvane::g2_system::network_topology {

namespace {

// A loop turning by at most this is no face: a face turns by 2π less the curvature it encloses,
// which leaves it more than a quarter turn unless it covers more than three eighths of a sphere.
constexpr double kLeastFaceTurning = std::numbers::pi / 2;
// Corners turning a loop by at least this either way (radians) tell on their own which way round
// the face of a lone loop lies: a face's corners turn it round by about a full turn, its
// outline's back by as much.
constexpr double kCornersTell = 3 * std::numbers::pi / 2;

// Whether a loop turning by `turning` in all, `corners` of it at its corners, bounds a face on its
// left; `alone` where no other curve leaves it, so that the loop is a face one way round and that
// face's outline the other. A face wrapped far round a torus's outside or a sphere's zone
// encloses more curvature than 3π/2, so that its sides turn it back by more than its corners turn
// it round, and its outline, each corner turning back, turns by more than a quarter turn: read by
// the turning alone, the outline of a face 1.5 half turns round a torus was taken for the face,
// and its patches capped the gap between the face's ends, 0.15 of its size off the torus; those
// of 0.94 to 1.2 half turns, turning by less than a quarter turn either way, left no face. A lone
// loop whose corners turn it round or back by three quarters of a turn is read by its corners
// (its sides turning it back by less than that again, as a flat face's outline turns by a full
// turn). Where other curves leave a loop its corners there tell little: the outline of a sheet of
// wavy faces, its curves meeting at their nodes aslant, turns round by 9.6 rad at its corners.
// A loop `bridged`, running along a curve both ways, is no face's outline read the other way
// round: the other sides of its curves are other loops. Its corners tell only where its turning
// does not: a ring round a star-shaped hole cut once turns by 2π, but the star's tips turn it back
// by 2π and the bows of its sides (−5.20 rad bowed in by 1.3), more than its bridge turns it round,
// while a band round a torus's outside cut once turns by −4.05, its corners telling the face.
bool turnsAsFace(double turning, double corners, bool alone, bool bridged)
{
    const bool by_turning = turning > kLeastFaceTurning;
    if (!alone || std::abs(corners) < kCornersTell || (bridged && by_turning))
        return by_turning;
    // Where the sides turn the loop back by three quarters of a turn past what its corners turn it
    // round, the face lies the other way round, and so where its corners turn it back its sides
    // may turn it round past them: a lone square whose sides bow out by 2.75 rad each turns back
    // at its corners by 4.72 and by 2π in all, its outline −2π, and was no face either way.
    return corners > 0.0 ? turning > -kCornersTell : turning >= kCornersTell;
}

// A corner within this of a straight angle (radians) runs straight on.
constexpr double kStraightOn = 1e-3;
// The most curvature (radians) a face whose corners all run straight on encloses, an eighth of a
// turn: as much as a disc of a sphere reaching half its radius from its centre (0.77).
constexpr double kRoundedEncloses = std::numbers::pi / 4;

// Whether a loop's corners, marked +1 where one turns it back at a node of two curves, −1 where
// one turns it round at a node other curves leave and 0 for any other, are all of the first two
// kinds, two of them at least turning it back and one at least turning it round, as a rim's where
// a band's faces lift corners beyond it: a lens's one wide corner lies between two that turn
// round, and a cap's bulging sides turn it back where other curves leave. A loop no curve leaves
// bounds no band: a lone cushion, its sides bowed out so far that every corner turns it back, is
// a face.
bool zigzags(const std::vector<int>& corners)
{
    return std::count(corners.begin(), corners.end(), 1) >= 2 && std::count(corners.begin(), corners.end(), -1) >= 1 &&
           std::count(corners.begin(), corners.end(), 0) == 0;
}

// The largest turn of the curve's tangent across an interior knot of full multiplicity (where
// the curve need only be continuous), and the knot; none on a curve without knots.
std::pair<double, double> cornerInside(const orn::geometry::Curve& curve)
{
    std::pair<double, double> most{0.0, 0.0};
    const auto* spline = dynamic_cast<const orn::geometry::SplineCurve*>(&curve);
    if (spline == nullptr)
        return most;
    const std::vector<double> knots = spline->getKnotVector();
    const int degree = spline->getDegree();
    const auto interval = curve.getParameterInterval();
    for (std::size_t i = 0; i < knots.size();) {
        std::size_t j = i;
        while (j < knots.size() && knots[j] == knots[i])
            ++j;
        const double knot = knots[i];
        if (degree > 0 && static_cast<int>(j - i) >= degree && knot > interval.start && knot < interval.end) {
            // One-sided tangents, a millionth of the neighbouring spans from the knot; but where
            // a side rests at the knot its first derivative there is rounding, read 0.0024 to
            // 0.52 rad apart on sides running on along their great circles, and its way is read
            // off its own piece at the knot. Where every derivative read rests too, the side's way
            // is its chord from the knot: at such a rest the curve moves so little that its chord
            // leaves its tangent by next to nothing, and taking no turn there made a corner of
            // 0.05 rad between two pieces resting fourfold as though it were none.
            const double before = i > 0 ? knots[i - 1] : interval.start;
            const double after = j < knots.size() ? knots[j] : interval.end;
            const double step = 1e-6 * std::min(knot - before, after - knot);
            const auto tangent = [&](RestSide side) -> std::optional<Eigen::Vector3d> {
                const std::optional<RunningWay> way = sideWay(curve, knot, side);
                if (!way || way->order > 1)
                    return way ? std::optional<Eigen::Vector3d>(way->tangent) : std::nullopt;
                const double sign = side == RestSide::Before ? -1.0 : 1.0;
                return curve.evaluateDerivatives(knot + sign * step, 1).derivatives[0].asVector().normalized();
            };
            const std::optional<Eigen::Vector3d> left = tangent(RestSide::Before), right = tangent(RestSide::After);
            const double turn = left && right ? std::atan2(left->cross(*right).norm(), left->dot(*right)) : 0.0;
            if (turn > most.first)
                most = {turn, knot};
        }
        i = j;
    }
    return most;
}

// One way along one curve; the two ways of a curve sit side by side (index k and k ^ 1).
struct HalfEdge {
    int curve_id;
    bool forward;
    int from;
    int to;
    Eigen::Vector3d leaving; // unit tangent at `from`
    Eigen::Vector3d bending; // curvature vector at `from`
    double turning;          // of the tangent along the way, about the surface normal
    double chord;            // between the curve's ends
    double leaned_turning;   // as turning, about the normal leaning as the surface bends (see turningAlong)
};

// How the surface normal leans about a curve between normals `start_normal` and `end_normal`: its
// change per unit of displacement in the plane square to their mean, across the chord as the end
// normals lean apart, and square to the chord as the curve bends away from its normals where it
// leaves its ends (the normal leans against the way the curve bends towards it). Reading the lean
// across the chord as the lean every way, as a sphere's is, leaned the normal down the ruling
// along a side bowed down a steep cone towards its apex, which keeps it, and capped the hole there.
Eigen::Matrix3d leaning(const orn::geometry::Curve& curve, const Eigen::Vector3d& start_normal,
                        const Eigen::Vector3d& end_normal)
{
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const orn::geometry::CurveEvaluation ends[] = {curve.evaluateDerivatives(interval.start, 2),
                                                   curve.evaluateDerivatives(interval.end, 2)};
    const Eigen::Vector3d mean = start_normal + end_normal;
    if (!(mean.squaredNorm() > 0.0 && ends[0].valid && ends[1].valid))
        return Eigen::Matrix3d::Zero();
    const Eigen::Vector3d up = mean.normalized();
    const Eigen::Vector3d chord = ends[1].point.asVector() - ends[0].point.asVector();
    const Eigen::Vector3d across = chord - chord.dot(up) * up;
    if (!(across.norm() > 0.0))
        return Eigen::Matrix3d::Zero();
    const Eigen::Vector3d first = across.normalized();
    const Eigen::Vector3d second = up.cross(first);
    const Eigen::Vector3d lean = (end_normal - start_normal) / across.norm();
    const double along = lean.dot(first);
    const double twist = lean.dot(second);
    // Each end's normal curvature, less what the lean along the chord and the twist account for,
    // weighed by how far the curve leaves the chord's direction there.
    double bent = 0.0;
    double weight = 0.0;
    for (int end = 0; end < 2; ++end) {
        const Eigen::Vector3d speed = ends[end].derivatives[0].asVector();
        const Eigen::Vector2d planar(speed.dot(first), speed.dot(second));
        if (!(planar.norm() > 0.0))
            continue;
        const Eigen::Vector3d& normal = end == 0 ? start_normal : end_normal;
        const double normal_curvature = ends[end].derivatives[1].asVector().dot(normal) / speed.squaredNorm();
        const double c = planar.x() / planar.norm();
        const double s = planar.y() / planar.norm();
        bent += s * s * (-normal_curvature - along * c * c - 2 * twist * c * s);
        weight += s * s * s * s;
    }
    // A curve leaving its ends nearly along its chord tells little of the lean square to it, its
    // bending there read over the square of a small share of its turn: the lean along the chord
    // stands for it, weighed as the ends of a curve leaving them 0.1 rad off the chord.
    constexpr double kAlongWeighs = 1e-4;
    const double square = (bent + kAlongWeighs * along) / (weight + kAlongWeighs);
    return along * first * first.transpose() + twist * (first * second.transpose() + second * first.transpose()) +
           square * second * second.transpose();
}

// How far the curve's tangent turns about the surface normal on the way from its start to its end
// (radians, counter-clockwise positive), each step's turn read in the plane across the normal
// there. Tangent ends of two curves turn nothing at their node, so a loop of rounded corners
// turns all of its way along its sides. The normal runs from the start node's to the end node's,
// and where `leaned` leans further as the curve strays from its chord (see leaning): blended in a
// straight line alone, the normals across a circle of latitude 120° long tilt towards the axis
// (0.29 rad midway across latitude 0.9), overstating the turn of a sphere's rim of three such
// arcs by 0.58 rad, as if it enclosed 0.78 rad of the sphere's curvature, not 1.36, and so a
// rounded face. Leaned, a rim of 90° arcs zigzagging between latitudes 0.4 and 0.6 round the
// ellipsoid 1 : 1 : 3 reads 1.75 rad (the parallels through its nodes turn by 0.88 and 1.40),
// past the quarter turn beyond which a loop is a face, so the lean is read only where a rounded
// face is told from a hole's rim.
double turningAlong(const orn::geometry::Curve& curve, const Eigen::Vector3d& start_normal,
                    const Eigen::Vector3d& end_normal, bool leaned)
{
    constexpr int kSteps = 256;
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    // Where the curve rests (at a node, most often) its first derivative is rounding and points
    // anywhere: read as its tangent, it added a turn the curve does not make there, and no face
    // was traced through a sphere's grid or a plane's squares whose sides rest at their nodes.
    struct Sample {
        Eigen::Vector3d point;
        Eigen::Vector3d tangent;
    };
    const auto at = [&](int k) {
        const double t = interval.start + (interval.end - interval.start) * k / kSteps;
        const std::optional<Eigen::Vector3d> tangent = runningTangent(curve, t);
        return Sample{curve.evaluate(t).asVector(), tangent ? *tangent : Eigen::Vector3d::Zero()};
    };
    const Eigen::Matrix3d lean = leaned ? leaning(curve, start_normal, end_normal) : Eigen::Matrix3d::Zero();
    const Eigen::Vector3d start = curve.evaluate(interval.start).asVector();
    const Eigen::Vector3d chord = curve.evaluate(interval.end).asVector() - start;
    double turning = 0.0;
    Sample previous = at(0);
    for (int k = 1; k <= kSteps; ++k) {
        const Sample current = at(k);
        const double along = (k - 0.5) / kSteps;
        const Eigen::Vector3d point = 0.5 * (previous.point + current.point);
        const Eigen::Vector3d normal =
            (1 - along) * start_normal + along * end_normal + lean * (point - start - along * chord);
        const Eigen::Vector3d& before = previous.tangent;
        const Eigen::Vector3d& after = current.tangent;
        if (before.norm() > 0.0 && after.norm() > 0.0)
            turning += std::atan2(before.cross(after).dot(normal), before.dot(after) * normal.norm());
        previous = current;
    }
    return turning;
}

// Curve ends leaving a node within this angle of each other (radians) leave it in one direction,
// as at the point where two discs touch: there only the way they bend orders them about the node.
// It lies far below the sharpest corner a patch takes, and far above the rounding of tangents
// taken a million sizes out.
constexpr double kSameDirection = 1e-6;
// Curve ends leaving in one direction whose bends across differ by less than this share of the
// inverse of the shorter chord run along each other (a side folded back onto another one).
constexpr double kSameBend = 1e-6;

// Orders the curve ends leaving one node counter-clockwise, from their angles about the node's
// normal: ends leaving in one direction by the way they bend across it, the one bending to the
// left last, and each takes the angle of the first of them, plus a share of kSameDirection for its
// place among them, so that the corners between them stay next to nothing. std::runtime_error
// naming the curves where two run along each other, since no face between them can be traced.
void orderAround(std::vector<std::size_t>& ring, std::vector<double>& angle, const std::vector<HalfEdge>& half_edges,
                 const Eigen::Vector3d& normal, int node)
{
    std::sort(ring.begin(), ring.end(), [&](std::size_t a, std::size_t b) { return angle[a] < angle[b]; });
    const auto gap = [&](std::size_t i) {
        return std::fmod(angle[ring[(i + 1) % ring.size()]] - angle[ring[i]] + 4 * std::numbers::pi,
                         2 * std::numbers::pi);
    };
    // Start after the widest gap, so that no run of ends in one direction straddles the cut at π.
    std::size_t widest = 0;
    for (std::size_t i = 1; i < ring.size(); ++i)
        if (gap(i) > gap(widest))
            widest = i;
    std::rotate(ring.begin(), ring.begin() + static_cast<long>((widest + 1) % ring.size()), ring.end());
    const auto bend = [&](std::size_t k) { return half_edges[k].leaving.cross(half_edges[k].bending).dot(normal); };
    for (std::size_t first = 0; first < ring.size();) {
        std::size_t end = first + 1;
        while (end < ring.size() && gap(end - 1) < kSameDirection)
            ++end;
        std::sort(ring.begin() + static_cast<long>(first), ring.begin() + static_cast<long>(end),
                  [&](std::size_t a, std::size_t b) { return bend(a) < bend(b); });
        for (std::size_t i = first + 1; i < end; ++i) {
            const std::size_t a = ring[i - 1];
            const std::size_t b = ring[i];
            if (!((bend(b) - bend(a)) * std::min(half_edges[a].chord, half_edges[b].chord) > kSameBend))
                throw std::runtime_error("curves " + std::to_string(half_edges[a].curve_id) + " and " +
                                         std::to_string(half_edges[b].curve_id) + " leave node " +
                                         std::to_string(node) +
                                         " along each other, in one direction and bending alike, so the faces "
                                         "between them cannot be told apart");
            angle[b] = angle[ring[first]] + kSameDirection * static_cast<double>(i - first) / static_cast<double>(ring.size());
        }
        first = end;
    }
}

const auto twin = [](std::size_t index) { return index ^ 1U; };

// The end next to the one at `at` in a node's order round it: clockwise, the way a walk with its
// inside on the left leaves after arriving along that end's curve, or counter-clockwise.
std::size_t neighbour(const std::vector<std::size_t>& ring, std::size_t at, bool counter_clockwise)
{
    return ring[(at + (counter_clockwise ? 1 : ring.size() - 1)) % ring.size()];
}

// The angle inside a loop at a node where it arrives along `arrived` and leaves along `leaving`:
// counter-clockwise about the node's normal from the curve that leaves to the one that arrived,
// or about the normal turned over.
double insideAngle(const std::vector<double>& angle, std::size_t arrived, std::size_t leaving, bool turned)
{
    const double difference = turned ? angle[leaving] - angle[twin(arrived)] : angle[twin(arrived)] - angle[leaving];
    return std::fmod(difference + 4 * std::numbers::pi, 2 * std::numbers::pi);
}

// The half-edges of every curve, and those leaving each node in order counter-clockwise about
// the node's normal, at their angles there.
struct RotationSystem {
    std::vector<HalfEdge> half_edges;
    std::vector<double> angle;
    std::map<int, std::vector<std::size_t>> around;
    std::vector<std::size_t> place; // of each half-edge in the order round the node it leaves
};

RotationSystem rotationSystem(const CurveNetwork& network, const CurveMap& curves)
{
    RotationSystem rotation;
    std::vector<HalfEdge>& half_edges = rotation.half_edges;
    for (int curve_id : network.get_curve_ids()) {
        const auto [start, end] = network.get_curve_endpoints(curve_id);
        const orn::geometry::Curve& curve = *curves.at(curve_id);
        const CurveEndGeometry at_start = curve_end_geometry(curve, true);
        const CurveEndGeometry at_end = curve_end_geometry(curve, false);
        const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
        const double chord = (curve.evaluate(interval.end).asVector() - curve.evaluate(interval.start).asVector()).norm();
        half_edges.push_back({curve_id, true, start, end, at_start.direction, at_start.curvature_vector, 0.0, chord});
        half_edges.push_back({curve_id, false, end, start, at_end.direction, at_end.curvature_vector, 0.0, chord});
    }
    rotation.angle.resize(half_edges.size());
    for (std::size_t k = 0; k < half_edges.size(); ++k) {
        const CurveNetworkNode& node = network.get_node(half_edges[k].from);
        const Eigen::Vector3d first = node.normal.unitOrthogonal();
        const Eigen::Vector3d second = node.normal.cross(first);
        rotation.angle[k] = std::atan2(half_edges[k].leaving.dot(second), half_edges[k].leaving.dot(first));
        rotation.around[half_edges[k].from].push_back(k);
    }
    rotation.place.resize(half_edges.size());
    for (auto& [node, ring] : rotation.around) {
        orderAround(ring, rotation.angle, half_edges, network.get_node(node).normal, node);
        for (std::size_t i = 0; i < ring.size(); ++i)
            rotation.place[ring[i]] = i;
    }
    return rotation;
}

// Chords each side of a face is read by when its boundary is looked at for crossings.
constexpr int kCrossingChords = 128;
// How far apart in space, relative to their lengths, two chords seen crossing may pass and still
// cross: chords of curves that cross on a surface miss each other by their sag only, a thousandth
// of their length where a side turns through a half turn.
constexpr double kCrossingDepth = 0.1;
// How near a corner, relative to the chords' lengths, two chords seen crossing meet where the corner
// only touches a side.
constexpr double kCornerTouch = 1e-6;

// A loop find_faces walks: a face, or one that turns as none but that none of its corners turns
// back, which may yet be a cap of a closed network.
struct Loop {
    Face outline;
    std::vector<std::size_t> walk;
    bool face;
    double turning; // in all, along its sides and at its corners
};

// Points along a curve, its ends among them.
constexpr int kSampleSpans = 16;

std::vector<Eigen::Vector3d> curveSamples(const orn::geometry::Curve& curve)
{
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    std::vector<Eigen::Vector3d> points;
    for (int k = 0; k <= kSampleSpans; ++k)
        points.push_back(curve.evaluate(interval.start + (interval.end - interval.start) * k / kSampleSpans).asVector());
    return points;
}

// How far the farthest of the points lies off the plane through `centre` they lie nearest, or
// through their mean where `centre` is none.
double offPlane(const std::vector<Eigen::Vector3d>& points, const std::optional<Eigen::Vector3d>& centre)
{
    Eigen::MatrixXd from_centre(static_cast<Eigen::Index>(points.size()), 3);
    for (std::size_t k = 0; k < points.size(); ++k)
        from_centre.row(static_cast<Eigen::Index>(k)) = points[k].transpose();
    const Eigen::RowVector3d through =
        centre ? Eigen::RowVector3d(centre->transpose()) : Eigen::RowVector3d(from_centre.colwise().mean());
    from_centre.rowwise() -= through;
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(from_centre, Eigen::ComputeFullV);
    return (from_centre * svd.matrixV().col(2)).cwiseAbs().maxCoeff();
}

// How far the curves may leave their ellipsoid, of the network's size, for caps to be taken: as
// far as points_quadric lets its points leave a quadric.
constexpr double kFitsEllipsoid = 1e-5;

// How many times further than a cap's corners may leave one plane (the network's tolerance, or
// as far as the points leave the ellipsoid fitted) a loop's corners and sides may leave their
// planes and still be read as a cap, refused where it is not held: the fit absorbs part of the
// sheet's own swell, so the corners of antiprisms' nets on swollen sheets leave their plane by a
// little more than the points leave it, while a band's skew rim or a rim along a latitude leaves
// them by a tenth of the size and more. Read against 1e-5 of the size whatever the sheet, the
// skew rims of bands zigzagging by 3e-5 round the sphere and by 5e-5 round it dimpled by 1e-6,
// their corners 5.1e-6 and 8.5e-6 of the size off one plane, were taken as caps, 8 faces of 6
// (the dimpled one made 6.37e-3 of the size and 0.137 rad off), where now they are refused naming
// that figure; and a band's rim whose corners leave one plane by 1.09e-5 round an exact ellipsoid,
// ten times the network's tolerance, was refused, where now it stays a hole.
constexpr double kNearCap = 10.0;

// The share of their monomials' spread within which a second quadric fitting the network's points
// leaves a family of quadrics open (as points_quadric reads one).
constexpr double kQuadricFamily = 1e-6;
// The fewest sides whose planes, meeting in one point, tell a cap's: any three planes meet in one.
constexpr std::size_t kSidesPinningPoint = 4;

// Whether the walk's sides each run in a plane of their own, within `tolerance`, and those planes,
// turned apart by more than the tolerance shows over the shortest side, pass within it through one
// point, as the sides of a cap of a closed sheet run through its centre.
bool sidesMeetInOnePoint(const CurveMap& curves, const std::vector<HalfEdge>& half_edges,
                         const std::vector<std::size_t>& walk, double tolerance)
{
    if (walk.size() < kSidesPinningPoint)
        return false;
    Eigen::MatrixXd normals(static_cast<Eigen::Index>(walk.size()), 3);
    Eigen::VectorXd offsets(static_cast<Eigen::Index>(walk.size()));
    double shortest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const std::vector<Eigen::Vector3d> points = curveSamples(*curves.at(half_edges[walk[i]].curve_id));
        if (!(offPlane(points, std::nullopt) <= tolerance))
            return false;
        Eigen::MatrixXd centred(static_cast<Eigen::Index>(points.size()), 3);
        Eigen::Vector3d mean = Eigen::Vector3d::Zero();
        for (const Eigen::Vector3d& p : points)
            mean += p / static_cast<double>(points.size());
        for (std::size_t k = 0; k < points.size(); ++k)
            centred.row(static_cast<Eigen::Index>(k)) = (points[k] - mean).transpose();
        const Eigen::JacobiSVD<Eigen::MatrixXd> svd(centred, Eigen::ComputeFullV);
        const Eigen::Vector3d normal = svd.matrixV().col(2);
        normals.row(static_cast<Eigen::Index>(i)) = normal.transpose();
        offsets(static_cast<Eigen::Index>(i)) = normal.dot(mean);
        shortest = std::min(shortest, (points.back() - points.front()).norm());
    }
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(normals, Eigen::ComputeFullU | Eigen::ComputeFullV);
    if (!(svd.singularValues()(2) * shortest > tolerance))
        return false;
    const Eigen::Vector3d point = svd.solve(offsets);
    return (normals * point - offsets).cwiseAbs().maxCoeff() <= tolerance;
}

// The points along every curve of the network.
std::vector<Eigen::Vector3d> networkPoints(const CurveNetwork& network, const CurveMap& curves)
{
    std::vector<Eigen::Vector3d> points;
    for (int curve_id : network.get_curve_ids()) {
        const std::vector<Eigen::Vector3d> samples = curveSamples(*curves.at(curve_id));
        points.insert(points.end(), samples.begin(), samples.end());
    }
    return points;
}

// The corners the walk leaves.
std::vector<Eigen::Vector3d> walkCorners(const CurveNetwork& network, const std::vector<HalfEdge>& half_edges,
                                         const std::vector<std::size_t>& walk)
{
    std::vector<Eigen::Vector3d> corners;
    for (std::size_t half_edge : walk)
        corners.push_back(network.get_node(half_edges[half_edge].from).position);
    return corners;
}

// The diagonal of the box round the network's curves.
double networkSize(const CurveNetwork& network, const CurveMap& curves)
{
    Eigen::AlignedBox3d box;
    for (int curve_id : network.get_curve_ids())
        for (const Eigen::Vector3d& p : curveSamples(*curves.at(curve_id)))
            box.extend(p);
    return box.diagonal().norm();
}

// How far (rad) a node's normal may leave the ellipsoid's, as a drawn surface's may leave its ribbons'.
constexpr double kEllipsoidNormal = 1e-2;

// The ellipsoid every curve of the network lies on, as near as the points pin it: its centre, and
// how far the farthest point lies off it, of the network's size.
struct Ellipsoid {
    Eigen::Vector3d centre;
    double off = 0.0;
};

// The ellipsoid every curve of the network lies on, every node's normal square to it and all
// facing one way; none where they lie on no one ellipsoid.
std::optional<Ellipsoid> ellipsoidOf(const CurveNetwork& network, const CurveMap& curves)
{
    const std::optional<gregory_patch::PointsFit> fit = network_ellipsoid(network, curves);
    if (!fit)
        return std::nullopt;
    const gregory_patch::HeldSurface& quadric = fit->surface;
    // Where its gradient A q + b vanishes.
    return Ellipsoid{quadric.middle - quadric.scale * quadric.a.ldlt().solve(quadric.b), fit->off};
}

// Takes for faces the loops that cap a closed network: where every curve lies on one ellipsoid
// (a closed sheet, unlike the cylinders, cones and tori bands are drawn round), and taking as
// faces the loops that no corner turns back, across faces already traced, has every curve bound
// two faces, each side of them running in a plane through the ellipsoid's centre and its corners
// in one plane. Such a loop bounds a region of the ellipsoid as a polyhedron's face laid on it from its centre does, its
// sides the images of great arcs: a cap enclosing more than 3π/2 of the sheet's curvature turns
// by less than a face's quarter turn (the cube's caps on the ellipsoid 10 : 1 : 1 by 0.62 rad,
// 10.9 of it at their corners), yet bounds such a region. Nothing in the network's topology
// tells a cap from a hole, both balancing to 2π with the curvature they enclose, nor do the
// loop's turns: the outline of a ring of quads about a face past 120° of a sphere, its sides
// small circles bulging out, turns round at its corners as a cap's do. But a hole's rim drawn in
// the sheet's parameters runs through no centre: circles of latitude (and these run on through
// their nodes as rims), sides bowed in the parameters round a sphere's equator, small circles. The
// outline of faces covering part of a sphere, such as an octant's three great arcs, closes the
// network too, but turns back at its corners: the rest of the sphere is no face drawn.
void takeCaps(const CurveNetwork& network, const CurveMap& curves, const std::vector<HalfEdge>& half_edges,
              std::vector<Loop>& loops)
{
    std::vector<bool> in_face(half_edges.size(), false);
    for (const Loop& loop : loops)
        if (loop.face)
            for (std::size_t half_edge : loop.walk)
                in_face[half_edge] = true;
    std::vector<bool> bounded = in_face;
    std::vector<std::size_t> caps;
    for (std::size_t k = 0; k < loops.size(); ++k) {
        const std::vector<std::size_t>& walk = loops[k].walk;
        if (loops[k].face ||
            !std::all_of(walk.begin(), walk.end(), [&](std::size_t half_edge) { return in_face[twin(half_edge)]; }))
            continue;
        caps.push_back(k);
        for (std::size_t half_edge : walk)
            bounded[half_edge] = true;
    }
    if (caps.empty() || !std::all_of(bounded.begin(), bounded.end(), [](bool b) { return b; }))
        return;
    std::vector<const orn::geometry::Curve*> geometry;
    for (int curve_id : network.get_curve_ids())
        geometry.push_back(curves.at(curve_id).get());
    // Why the caps, though drawn as caps, cannot be taken: empty where they are held.
    std::string unheld;
    const auto refuseFor = [&](const Loop& cap, const std::string& why) {
        if (!unheld.empty())
            return;
        std::ostringstream text;
        text.precision(3);
        text << "the loop of curves";
        for (int id : cap.outline.curve_ids)
            text << " " << id;
        text << " closes the network as a cap turning by " << cap.turning << " rad, less than a face's quarter turn, "
             << why << ": no surface holds a face across it, and left out it would leave the network open";
        unheld = text.str();
    };
    const std::optional<Ellipsoid> ellipsoid = ellipsoidOf(network, curves);
    if (!ellipsoid) {
        // Curves lying so near one plane that they leave a family of quadrics open (a prism's net
        // round an ellipsoid, its rims 1e-3 rad off the equator) pin no ellipsoid, yet a cap's sides
        // still run in planes through its centre: left out as holes, those caps were made as their
        // bands alone, 7 faces of 9 covering 0.020 of the sheet's 16.9. A thin band's rim drawn
        // along the sheet runs in one plane, or in planes meeting nowhere.
        const double share = gregory_patch::second_quadric_share(networkPoints(network, curves));
        const double tolerance = joint_tolerance(geometry);
        for (std::size_t k : caps)
            if (share <= kQuadricFamily && sidesMeetInOnePoint(curves, half_edges, loops[k].walk, tolerance)) {
                std::ostringstream why;
                why.precision(3);
                why << "its sides running in planes through one point, but the network's curves pin no ellipsoid "
                       "across it, a second quadric fitting them to "
                    << share << " of their spread, within " << kQuadricFamily;
                refuseFor(loops[k], why.str());
                throw std::runtime_error(unheld);
            }
        return;
    }
    const double size = networkSize(network, curves);
    const double in_plane = std::max(joint_tolerance(geometry), ellipsoid->off * size);
    for (std::size_t k : caps) {
        const Loop& cap = loops[k];
        const double corners_off = offPlane(walkCorners(network, half_edges, cap.walk), std::nullopt);
        if (!(corners_off <= kNearCap * in_plane))
            return;
        if (corners_off > in_plane) {
            std::ostringstream why;
            why.precision(3);
            why << "its corners leaving one plane by " << corners_off / size << " of the network's size, more than "
                << in_plane / size;
            refuseFor(cap, why.str());
        }
        for (std::size_t half_edge : cap.walk) {
            const orn::geometry::Curve& curve = *curves.at(half_edges[half_edge].curve_id);
            const double tolerance = joint_tolerance({&curve});
            const double miss = offPlane(curveSamples(curve), ellipsoid->centre);
            if (!(miss <= std::max(tolerance, kNearCap * in_plane)))
                return;
            if (miss > tolerance) {
                std::ostringstream why;
                why.precision(3);
                why << "its curve " << half_edges[half_edge].curve_id
                    << " leaving the plane through the ellipsoid's centre by " << miss
                    << ", more than its tolerance of " << tolerance;
                refuseFor(cap, why.str());
            }
        }
    }
    // Drawn on no ellipsoid as near as points_quadric reads one, only pinned to one (a net bumped
    // off it by 3e-5 to 1e-4 of its size fits one to 1.3e-5 and 2.6e-5), or their sides off the
    // planes through its centre by more than their tolerance, the loops are caps as far as they
    // are drawn, but the patches hold to no surface across them: taken so, the caps of prisms'
    // nets bulged 0.045 to 0.19 of the size and 0.23 to 0.81 rad off the ellipsoid, and left out
    // they left the network open, 6 faces of 8 made as if whole.
    if (ellipsoid->off > kFitsEllipsoid) {
        unheld.clear();
        std::ostringstream why;
        why.precision(3);
        why << "on an ellipsoid its curves fit only to " << ellipsoid->off << " of their size, more than "
            << kFitsEllipsoid;
        refuseFor(loops[caps.front()], why.str());
    }
    if (!unheld.empty())
        throw std::runtime_error(unheld);
    for (std::size_t k : caps)
        loops[k].face = true;
}

} // namespace

std::optional<gregory_patch::PointsFit> network_ellipsoid(const CurveNetwork& network, const CurveMap& curves)
{
    std::optional<gregory_patch::PointsFit> fit = gregory_patch::pinned_points_quadric(networkPoints(network, curves));
    if (!fit || !fit->surface.ellipsoid())
        return std::nullopt;
    const gregory_patch::HeldSurface& quadric = fit->surface;
    int outward = 0, inward = 0;
    for (int id : network.get_node_ids()) {
        const CurveNetworkNode& node = network.get_node(id);
        const Eigen::Vector3d normal = quadric.normal(node.position);
        const double turn = std::atan2(normal.cross(node.normal).norm(), normal.dot(node.normal));
        outward += turn <= kEllipsoidNormal ? 1 : 0;
        inward += turn >= std::numbers::pi - kEllipsoidNormal ? 1 : 0;
    }
    const int nodes = static_cast<int>(network.get_node_ids().size());
    if (outward != nodes && inward != nodes)
        return std::nullopt;
    fit->surface.facing = inward == nodes ? -1.0 : 1.0;
    return fit;
}

double joint_tolerance(const std::vector<const orn::geometry::Curve*>& curves)
{
    orn::foundation::BoundingBox box;
    for (const orn::geometry::Curve* curve : curves)
        box.addBoundingBox(curve->getBoundingBox());
    if (box.isEmpty())
        return 0.0;
    return std::max(1e-6 * orn::geometry::curvesDiameter(curves), orn::foundation::coordinateRounding(box));
}

std::string missed_joint(double gap, double tolerance)
{
    std::ostringstream text;
    text.precision(3);
    text << " by " << gap << ", more than the network's tolerance of " << tolerance;
    return text.str();
}

void check_network(const CurveNetwork& network, const CurveMap& curves)
{
    std::vector<const orn::geometry::Curve*> geometry;
    for (int curve_id : network.get_curve_ids()) {
        const auto found = curves.find(curve_id);
        if (found == curves.end() || found->second == nullptr)
            throw std::invalid_argument("curve " + std::to_string(curve_id) + " of the network has no geometry");
        geometry.push_back(found->second.get());
    }
    const double tolerance = joint_tolerance(geometry);
    for (int curve_id : network.get_curve_ids()) {
        const orn::geometry::Curve& curve = *curves.at(curve_id);
        const auto [start, end] = network.get_curve_endpoints(curve_id);
        const auto interval = curve.getParameterInterval();
        const double missed =
            std::max((curve.evaluate(interval.start).asVector() - network.get_node(start).position).norm(),
                     (curve.evaluate(interval.end).asVector() - network.get_node(end).position).norm());
        if (!(missed <= tolerance))
            throw std::invalid_argument("curve " + std::to_string(curve_id) +
                                        " does not run between the points of its nodes: it misses one" +
                                        missed_joint(missed, tolerance));
        if (const auto [turn, knot] = cornerInside(curve); turn > kCornerInside) {
            std::ostringstream reason;
            reason << "curve " << curve_id << " has a corner inside it: its tangent turns by " << turn
                   << " rad at its knot " << knot << " (split it there, with a node at the corner)";
            throw std::invalid_argument(reason.str());
        }
    }
    for (int id : network.get_node_ids()) {
        const CurveNetworkNode& node = network.get_node(id);
        if (node.valence == 0)
            throw std::invalid_argument("node " + std::to_string(id) + " joins no curve");
        if (node.valence < 2)
            throw std::invalid_argument("node " + std::to_string(id) + " joins a single curve end: curve " +
                                        std::to_string(node.incident_curves.front()) + " is unconnected");
    }
}

namespace {

// Of the loops left open as holes for having more sides than a patch takes, those that run along
// one of `lone` curves, named with their sides: a face drawn with too many sides is refused for
// that, not as a face the normals do not trace.
std::string holesPastTheSideLimit(const std::vector<Face>& holes, const std::set<int>& lone)
{
    std::string text;
    for (const Face& hole : holes) {
        if (std::none_of(hole.curve_ids.begin(), hole.curve_ids.end(), [&](int id) { return lone.contains(id); }))
            continue;
        text += "; the loop of curves";
        for (int id : hole.curve_ids)
            text += " " + std::to_string(id);
        text += " has " + std::to_string(hole.curve_ids.size()) + " sides, more than the " +
                std::to_string(kMaximumSides) + " a face may have";
    }
    return text;
}

} // namespace

std::vector<Face> find_faces(const CurveNetwork& network, const CurveMap& curves)
{
    RotationSystem rotation = rotationSystem(network, curves);
    std::vector<HalfEdge>& half_edges = rotation.half_edges;
    const std::vector<double>& angle = rotation.angle;
    for (std::size_t k = 0; k < half_edges.size(); k += 2) {
        const auto [start, end] = network.get_curve_endpoints(half_edges[k].curve_id);
        const orn::geometry::Curve& curve = *curves.at(half_edges[k].curve_id);
        const Eigen::Vector3d& start_normal = network.get_node(start).normal;
        const Eigen::Vector3d& end_normal = network.get_node(end).normal;
        half_edges[k].turning = turningAlong(curve, start_normal, end_normal, false);
        half_edges[k + 1].turning = -half_edges[k].turning;
        half_edges[k].leaned_turning = turningAlong(curve, start_normal, end_normal, true);
        half_edges[k + 1].leaned_turning = -half_edges[k].leaned_turning;
    }
    const auto next = [&](std::size_t k) {
        return neighbour(rotation.around.at(half_edges[k].to), rotation.place[twin(k)], false);
    };

    std::vector<const orn::geometry::Curve*> geometry;
    for (int curve_id : network.get_curve_ids())
        geometry.push_back(curves.at(curve_id).get());
    const double tolerance = joint_tolerance(geometry);
    std::vector<Loop> loops;
    // Loops of more sides than a patch takes, left open as holes.
    std::vector<Face> holes;
    std::vector<bool> used(half_edges.size(), false);
    for (std::size_t first = 0; first < half_edges.size(); ++first) {
        if (used[first])
            continue;
        Face face;
        std::vector<std::size_t> walk;
        // Total turning of the walk: along each side, and π minus the angle inside the loop at each
        // corner, that angle running counter-clockwise from the curve that leaves to the one that
        // arrived. A face turns by 2π less the curvature it encloses; the outer boundary of a disc
        // by about −2π, the rims of a band round a cylinder by about 0.
        double turning = 0.0;
        // The turning at the corners alone, and whether the loop runs straight on past a node where
        // other curves leave it. The corners of a drawn face turn it round, by a full turn less what
        // its sides turn and the curvature it encloses. A rim that runs on past the curves leaving
        // it turns by nothing at its nodes, and by nothing in all where it steps round a notch (out
        // and back in again); the outline of a C turns back at every corner. Read as faces, such
        // loops make domes nobody drew over a cone's, a sphere's or a torus's rim, whose sides turn
        // far more than a quarter turn round the curvature the dome would enclose. A face whose
        // sides meet tangentially at nodes of their own (a rounded outline) turns along its sides
        // instead, and stays a face.
        double corner_turning = 0.0;
        // The turning read about normals leaning as the surface bends, which tells a rounded face
        // from the rim of a hole enclosing more curvature than one may.
        double leaned_turning = 0.0;
        bool runs_on = false;
        bool tangent_join = false;
        // Of each corner in turn: whether it turns the loop back at a node of two curves (+1) or
        // round where other curves leave it (−1), 0 for any other.
        std::vector<int> zigzag;
        bool alone = true;
        bool turns_back = false;
        // Whether every corner turns it round, however little.
        bool turns_round = true;
        std::size_t arrived = first;
        for (std::size_t k = first; !used[k]; arrived = k, k = next(k)) {
            used[k] = true;
            walk.push_back(k);
            face.curve_ids.push_back(half_edges[k].curve_id);
            face.corner_nodes.push_back(half_edges[k].from);
            face.forward.push_back(half_edges[k].forward);
        }
        // A curve the loop runs along both ways (the one cut across a band round a torus's
        // outside) leaves none of it: the band cut once is one face, read by its corners.
        const std::set<int> own(face.curve_ids.begin(), face.curve_ids.end());
        const bool bridged = own.size() < face.curve_ids.size();
        const auto othersLeave = [&](int node) {
            const std::vector<std::size_t>& ends = rotation.around.at(node);
            return std::any_of(ends.begin(), ends.end(),
                               [&](std::size_t end) { return !own.contains(half_edges[end].curve_id); });
        };
        for (std::size_t k = first, previous = arrived;; previous = k, k = next(k)) {
            const double inside = insideAngle(angle, previous, k, false);
            turning += std::numbers::pi - inside + half_edges[k].turning;
            corner_turning += std::numbers::pi - inside;
            leaned_turning += std::numbers::pi - inside + half_edges[k].leaned_turning;
            const bool straight = std::abs(inside - std::numbers::pi) <= kStraightOn;
            const bool crossed = network.get_node(half_edges[k].from).valence > 2;
            // A rim runs on past, or turns round at, curves of the faces beside it: a bridge the
            // loop runs along both ways is its own, and the bowed square's ring cut once, turning
            // back at its other corners, was dropped as a rim zigzagging past its bridge.
            const bool left = othersLeave(half_edges[k].from);
            alone = alone && !left;
            runs_on = runs_on || (straight && left);
            zigzag.push_back(!crossed && inside > std::numbers::pi + kStraightOn ? 1
                             : left && inside < std::numbers::pi - kStraightOn ? -1
                                                                              : 0);
            tangent_join = tangent_join || (straight && !crossed);
            turns_back = turns_back || inside > std::numbers::pi + kStraightOn;
            turns_round = turns_round && inside < std::numbers::pi;
            if (next(k) == first)
                break;
        }
        // A loop that other curves leave, its corners turning it by a quarter turn or less in all,
        // is a rim where it runs on past them or zigzags about a line of the sheet, turning back at
        // the corners the band's faces lift beyond it as much as it turns round between them (the
        // rims of hexagons round a sphere's zone, their corners −0.29 rad in all, read as faces,
        // capped the zone). A rounded face turns along its sides too, but by a full turn less the
        // little curvature a disc of the sheet encloses; the rim of bricks round the cone z = ρ,
        // running on past the rulings and the bricks' own corners alike, turns by 4.65 rad, the
        // dome over it enclosing the apex.
        const bool rounded = tangent_join && leaned_turning >= 2 * std::numbers::pi - kRoundedEncloses;
        const bool rim = (runs_on || zigzags(zigzag)) && corner_turning <= kLeastFaceTurning && !rounded;
        // A loop of more sides than a patch takes that runs on past other curves is a hole the faces
        // round it leave open (a band with a row of faces left out), not a face to refuse. But a
        // cap round a closed sheet's widest section runs as straight on past the band's curves as
        // a rim (nine great arcs 1e-3 rad off a sphere's equator, 7.3e-4 rad at each corner), and
        // was left out as one; turning round at every corner, its sides, unlike a rim's drawn along
        // the sheet, run in planes through one point, and it stays for takeCaps to tell. A dome's
        // rim of great arcs zigzagging by 4e-5 about the equator turns back at some corners, and
        // stays the hole it is.
        const bool cap_like = turns_round && sidesMeetInOnePoint(curves, half_edges, walk, tolerance);
        if (rim && !cap_like)
            continue;
        if (runs_on && walk.size() > static_cast<std::size_t>(kMaximumSides)) {
            holes.push_back(std::move(face));
            continue;
        }
        const bool is_face = turnsAsFace(turning, corner_turning, alone, bridged);
        if (is_face || !turns_back)
            loops.push_back({std::move(face), std::move(walk), is_face, turning});
    }
    takeCaps(network, curves, half_edges, loops);
    std::vector<Face> faces;
    std::vector<int> face_of(half_edges.size(), -1);
    for (Loop& loop : loops) {
        if (!loop.face)
            continue;
        loop.outline.face_id = static_cast<int>(faces.size());
        for (std::size_t k : loop.walk)
            face_of[k] = loop.outline.face_id;
        faces.push_back(std::move(loop.outline));
    }
    // Every curve bounds a face on one side at least: one that bounds none, both its sides read as
    // boundaries, lies where the node normals trace no face that must not be dropped unseen.
    std::string lone;
    std::set<int> lone_ids;
    for (std::size_t k = 0; k < half_edges.size(); k += 2)
        if (face_of[k] < 0 && face_of[twin(k)] < 0) {
            lone += " " + std::to_string(half_edges[k].curve_id);
            lone_ids.insert(half_edges[k].curve_id);
        }
    if (!lone.empty())
        throw std::runtime_error("the faces cannot all be traced: no face the node normals trace has curves" + lone +
                                 " on its boundary" + holesPastTheSideLimit(holes, lone_ids));
    return faces;
}

LoopCount::LoopCount(const CurveNetwork& network, const CurveMap& curves)
{
    RotationSystem rotation = rotationSystem(network, curves);
    for (const HalfEdge& half_edge : rotation.half_edges) {
        curve_.push_back(half_edge.curve_id);
        to_.push_back(half_edge.to);
    }
    place_ = std::move(rotation.place);
    around_ = std::move(rotation.around);
}

int LoopCount::operator()(const std::set<int>& turned, const std::set<int>& twisted) const
{
    // A walk's state: the half-edge it runs along, and whether it turns the other way round the
    // nodes' normals, as it does past an odd count of twisted curves; at a turned node the order
    // round it runs the other way too. The step is one to one, so every state lies on one closed
    // walk; each loop is walked once each way.
    const std::size_t states = 2 * curve_.size();
    std::vector<bool> seen(states, false);
    int walks = 0;
    for (std::size_t first = 0; first < states; ++first) {
        if (seen[first])
            continue;
        ++walks;
        for (std::size_t state = first; !seen[state];) {
            seen[state] = true;
            const std::size_t k = state / 2;
            const bool reversed = (state % 2 == 1) != (twisted.count(curve_[k]) != 0);
            const std::size_t next =
                neighbour(around_.at(to_[k]), place_[twin(k)], reversed != (turned.count(to_[k]) != 0));
            state = 2 * next + (reversed ? 1 : 0);
        }
    }
    return walks / 2;
}

FaceTurning::FaceTurning(const CurveNetwork& network, const CurveMap& curves)
{
    RotationSystem rotation = rotationSystem(network, curves);
    for (std::size_t k = 0; k < rotation.half_edges.size(); ++k) {
        const HalfEdge& half_edge = rotation.half_edges[k];
        from_.push_back(half_edge.from);
        to_.push_back(half_edge.to);
        normals_[half_edge.from] = network.get_node(half_edge.from).normal;
        if (half_edge.forward) {
            const orn::geometry::Curve& curve = *curves.at(half_edge.curve_id);
            const Eigen::Vector3d& start = network.get_node(half_edge.from).normal;
            const Eigen::Vector3d& end = network.get_node(half_edge.to).normal;
            alike_.push_back(turningAlong(curve, start, end, false));
            opposed_.push_back(turningAlong(curve, start, -end, false));
        }
    }
    angle_ = std::move(rotation.angle);
    place_ = std::move(rotation.place);
    around_ = std::move(rotation.around);
}

FaceTurning::Balance FaceTurning::operator()(const std::set<int>& turned) const
{
    const auto over = [&](int node) { return turned.count(node) != 0; };
    const auto next = [&](std::size_t k) { return neighbour(around_.at(to_[k]), place_[twin(k)], over(to_[k])); };
    // A curve's turning with both end normals turned over is its turning negated, and so with
    // its start's alone that with its end's alone; the way back along it turns the other way.
    const auto along = [&](std::size_t k) {
        const std::size_t forward = k & ~std::size_t{1};
        const bool start_over = over(from_[forward]);
        const double turning = start_over == over(to_[forward]) ? alike_[k / 2] : opposed_[k / 2];
        return (start_over != (k != forward)) ? -turning : turning;
    };
    std::vector<bool> used(from_.size(), false);
    Balance off;
    for (std::size_t first = 0; first < from_.size(); ++first) {
        if (used[first])
            continue;
        std::vector<std::size_t> walk;
        for (std::size_t k = first; !used[k]; k = next(k)) {
            used[k] = true;
            walk.push_back(k);
        }
        double turning = 0.0;
        double corner_turning = 0.0;
        bool alone = true;
        int back = 0;
        for (std::size_t i = 0; i < walk.size(); ++i) {
            const std::size_t k = walk[i];
            const double inside = insideAngle(angle_, walk[(i + walk.size() - 1) % walk.size()], k, over(from_[k]));
            turning += std::numbers::pi - inside + along(k);
            corner_turning += std::numbers::pi - inside;
            alone = alone && around_.at(from_[k]).size() == 2;
            back += inside > std::numbers::pi + kStraightOn ? 1 : 0;
        }
        if (!turnsAsFace(turning, corner_turning, alone, false))
            continue;
        // The curvature the loop encloses: the signed area its node normals span on the unit
        // sphere, each side's normals running along the great arc between its ends' as their blend
        // does, summed as the triangles from their mean direction to each side's arc.
        const auto normal = [&](std::size_t k) {
            return Eigen::Vector3d(over(from_[k]) ? -normals_.at(from_[k]) : normals_.at(from_[k]));
        };
        Eigen::Vector3d centre = Eigen::Vector3d::Zero();
        for (std::size_t k : walk)
            centre += normal(k);
        if (centre.norm() > 0.0)
            centre.normalize();
        double enclosed = 0.0;
        for (std::size_t i = 0; i < walk.size(); ++i) {
            const Eigen::Vector3d a = normal(walk[i]);
            const Eigen::Vector3d b = normal(walk[(i + 1) % walk.size()]);
            enclosed += 2 * std::atan2(centre.dot(a.cross(b)), 1 + centre.dot(a) + a.dot(b) + b.dot(centre));
        }
        ++off.faces;
        off.unbalanced += std::abs(turning + enclosed - 2 * std::numbers::pi);
        off.turning_back += back;
    }
    return off;
}

std::optional<int> touching_node(const Face& face)
{
    const std::vector<int>& ids = face.curve_ids;
    const std::vector<int>& corners = face.corner_nodes;
    const std::size_t sides = ids.size();
    const auto twice = [&](int curve) { return std::count(ids.begin(), ids.end(), curve) > 1; };
    // Whether a side leaving corner j or arriving at it (side j − 1) is one the face runs along both ways.
    const auto on_a_cut = [&](std::size_t j) { return twice(ids[j]) || twice(ids[(j + sides - 1) % sides]); };
    for (std::size_t k = 0; k < sides; ++k) {
        if (std::count(corners.begin(), corners.end(), corners[k]) < 2)
            continue;
        bool cut = false;
        for (std::size_t j = 0; j < sides; ++j)
            cut = cut || (corners[j] == corners[k] && on_a_cut(j));
        if (!cut)
            return corners[k];
    }
    return std::nullopt;
}

std::optional<std::string> boundary_crossing(const Face& face, const CurveMap& curves)
{
    // The boundary as one closed polyline, each side's points in the face's running direction, its
    // corner point last: side k holds points [k · n, (k + 1) · n).
    std::vector<Eigen::Vector3d> points;
    for (std::size_t k = 0; k < face.curve_ids.size(); ++k) {
        const orn::geometry::Curve& curve = *curves.at(face.curve_ids[k]);
        const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
        for (int j = 0; j < kCrossingChords; ++j) {
            const double share = face.forward[k] ? double(j) / kCrossingChords : 1.0 - double(j) / kCrossingChords;
            points.push_back(curve.evaluate(interval.start + share * (interval.end - interval.start)).asVector());
        }
    }
    const std::size_t count = points.size();
    Eigen::Vector3d normal = Eigen::Vector3d::Zero();
    for (std::size_t k = 0; k < count; ++k)
        normal += (points[k] - points[0]).cross(points[(k + 1) % count] - points[0]);
    if (!(normal.norm() > 0.0))
        return std::nullopt;
    const Eigen::Vector3d first = normal.normalized().unitOrthogonal();
    const Eigen::Vector3d second = normal.normalized().cross(first);
    std::vector<Eigen::Vector2d> seen;
    for (const Eigen::Vector3d& p : points)
        seen.emplace_back((p - points[0]).dot(first), (p - points[0]).dot(second));
    const auto cross = [](const Eigen::Vector2d& a, const Eigen::Vector2d& b) { return a.x() * b.y() - a.y() * b.x(); };
    // Two chords cross where each one's ends lie strictly on either side of the other's line;
    // chords that share an end (neighbours, or the two at a corner) only meet there.
    for (std::size_t a = 0; a < count; ++a) {
        const Eigen::Vector2d& p0 = seen[a];
        const Eigen::Vector2d& p1 = seen[(a + 1) % count];
        const Eigen::Vector2d low = p0.cwiseMin(p1);
        const Eigen::Vector2d high = p0.cwiseMax(p1);
        for (std::size_t b = a + 2; b < count; ++b) {
            if (a == 0 && b + 1 == count)
                continue;
            const Eigen::Vector2d& q0 = seen[b];
            const Eigen::Vector2d& q1 = seen[(b + 1) % count];
            if ((q0.cwiseMax(q1).array() < low.array()).any() || (q0.cwiseMin(q1).array() > high.array()).any())
                continue;
            if (!(cross(p1 - p0, q0 - p0) * cross(p1 - p0, q1 - p0) < 0.0 &&
                  cross(q1 - q0, p0 - q0) * cross(q1 - q0, p1 - q0) < 0.0))
                continue;
            // Seen crossing, the two chords meet there in space too, to far less than their length;
            // a face that wraps round a narrow tube shows sides crossing that pass a depth apart.
            const double across = cross(p1 - p0, q1 - q0);
            const double t = cross(q0 - p0, q1 - q0) / across;
            const double u = cross(q0 - p0, p1 - p0) / across;
            const Eigen::Vector3d on_a = points[a] + t * (points[(a + 1) % count] - points[a]);
            const Eigen::Vector3d on_b = points[b] + u * (points[(b + 1) % count] - points[b]);
            if (!((on_a - on_b).norm() <= kCrossingDepth * ((p1 - p0).norm() + (q1 - q0).norm())))
                continue;
            const Eigen::Vector3d near = 0.5 * (on_a + on_b);
            // A corner of the face lying on a side it does not end at touches the side there, and
            // far out its chords' rounding reads as a crossing: the face's checks name the node
            // where it turns back and how far it stands from the side.
            const double chords =
                (points[(a + 1) % count] - points[a]).norm() + (points[(b + 1) % count] - points[b]).norm();
            const auto at_a_corner = [&](std::size_t k) {
                return k % kCrossingChords == 0 && (points[k] - near).norm() <= kCornerTouch * chords;
            };
            if (at_a_corner(a) || at_a_corner((a + 1) % count) || at_a_corner(b) || at_a_corner((b + 1) % count))
                continue;
            std::ostringstream text;
            text.precision(6);
            text << "curves " << face.curve_ids[a / kCrossingChords] << " and " << face.curve_ids[b / kCrossingChords]
                 << " cross near (" << near.x() << ", " << near.y() << ", " << near.z() << ")";
            return text.str();
        }
    }
    return std::nullopt;
}

} // namespace tolvane::g2_system::network_topology
