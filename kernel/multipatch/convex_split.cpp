#include "multipatch/convex_split.h"

#include "curves/bezier_curve.h"
#include "curves/curve.h"
#include "curves/nurbs_curve.h"
#include "multipatch/patch_check.h"
#include "multipatch/vertex_frames.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

namespace tolvane::g2_system {

namespace {

// Sine of the turn at a corner below which its sides run straight on (a side split by a node,
// a side meeting an arc tangentially). An angle, so it holds wherever the face lies; a million
// sizes from the origin the tangents' rounding alone turns a straight corner by 1e-9.
constexpr double kStraightCorner = 1e-6;
// Chords per curve of the polylines an interior curve is checked against.
constexpr int kChordsPerCurve = 32;
// The least angle (radians) an interior curve may make with a side at its ends.
constexpr double kLeastAngle = 1e-6;
// What a corner left turning back counts for in a split's score (radians): it is split again
// into two good corners, so it is better than a corner that nearly runs straight on, which
// stays, and worse than a clean corner, which saves the split: one of 20° or more, as an L's
// diagonal into two quadrilaterals leaves, where splitting again gives triangles whose sides'
// blends meet at sharper corners.
constexpr double kStillReflex = std::numbers::pi / 9;
// How near another corner (relative to the face's size) an interior curve may pass.
constexpr double kCornerClearance = 1e-3;
// Parts of its parameter interval on whose grid a side is halved: a cut a rounding away from a
// knot leaves a span too short to give a tangent.
constexpr double kHalvingGrid = 1024.0;
// The part of its parameter interval within which a side is halved at a knot rather than beside
// it, a tenth of a step of the grid: knots placed by chord length (an interpolant's) stand a
// rounding off the grid's points, and a cut beside one leaves a span whose ends lie within the
// rounding of their place, with no tangent to read.
constexpr double kKnotReach = 0.1 / kHalvingGrid;
// The least corner (radians) a cut from a halved side may leave: one as sharp as a piece's
// own sharp corners would leave a piece folding as that one does.
constexpr double kCleanCut = std::numbers::pi / 9;
// Ulps of its place below which a halved side's ends are its rounding.
constexpr double kRoundingUlps = 1024.0;

using network_topology::Face;

// Whether two points stand apart by more than the rounding of their place: a curve between
// points closer than that has no tangent to read.
bool apartAtRounding(const Eigen::Vector3d& from, const Eigen::Vector3d& to)
{
    return (to - from).norm() >
           kRoundingUlps * std::numeric_limits<double>::epsilon() * std::max(from.norm(), to.norm());
}

// Samples along a side at which it is judged to bend into its piece throughout.
constexpr int kBulgeSamples = 64;
// How far a side bending into its piece must stand inside its chord (relative to the chord) for
// the piece to be cut from it: a side a rounding off straight leaves the patch its piece.
constexpr double kLeastBulge = 1e-2;
// How far inside its chord (relative to it) a side bends in deeply, so that the sharp corners at
// its ends are its own doing.
constexpr double kDeepBulge = 0.2;

// The parameter of the curve under a side's ribbon at the side's arc length fraction s, on the
// halving grid.
double onGrid(const orn::geometry::Curve& curve, const Ribbon& side, double s)
{
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const double span = interval.end - interval.start;
    return interval.start +
           span * std::round((side.curve_parameter(s) - interval.start) / span * kHalvingGrid) / kHalvingGrid;
}

double middleOnGrid(const orn::geometry::Curve& curve, const Ribbon& side)
{
    return onGrid(curve, side, 0.5);
}

// The knot of the curve nearest the parameter within kKnotReach of its interval, else the
// parameter itself.
double atNearbyKnot(const orn::geometry::Curve& curve, double parameter)
{
    const auto* spline = dynamic_cast<const orn::geometry::SplineCurve*>(&curve);
    if (spline == nullptr)
        return parameter;
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    double nearest = parameter;
    double gap = kKnotReach * (interval.end - interval.start);
    for (const double knot : spline->getKnotVector())
        if (std::abs(knot - parameter) < gap) {
            gap = std::abs(knot - parameter);
            nearest = knot;
        }
    return nearest;
}

// The angle turning `from` to `to` anticlockwise about `axis`, in [0, 2π).
double angleAbout(const Eigen::Vector3d& from, const Eigen::Vector3d& to, const Eigen::Vector3d& axis)
{
    const double angle = std::atan2(from.cross(to).dot(axis), from.dot(to));
    return angle < 0.0 ? angle + 2 * std::numbers::pi : angle;
}

std::string describe(const Face& face)
{
    std::string text = "face " + std::to_string(face.face_id) + " (curves";
    for (int id : face.curve_ids)
        text += " " + std::to_string(id);
    return text + ")";
}

// A corner of a face: where it stands, the ribbons' normal there, the tangents of the sides
// leaving and arriving, and the angle the face spans inside it.
struct Corner {
    int node = -1; // none where a side was split
    Eigen::Vector3d position;
    Eigen::Vector3d normal;
    Eigen::Vector3d leaving;
    Eigen::Vector3d arriving;
    double interior = 0.0;
    double along_curvature = 0.0; // the surface's normal curvature along the side leaving
    // The surface's second fundamental form, read off the side leaving or, at a node, the node's
    // (see takeNodeForms), in the frame of the side's tangent and the ribbon's cross tangent:
    // normal curvature along, the twist, and across.
    Eigen::Vector3d cross_tangent;
    std::array<double, 3> form{};
    // Whether all of the form is the surface's: a node's, or read off a side whose ribbon carries
    // the surface's form along it (see Ribbon::carries_form); elsewhere the side's ribbon blends
    // its ends' twists and curvatures across, and only its curvature along the side is the
    // surface's (on a sphere, a side bent into its face took a curvature across 16 % off it).
    bool form_known = false;
    // Whether the form is that of the surface the side lies on (see Ribbon::surface), which a
    // node's estimate from its curves does not replace.
    bool on_surface = false;

    // The normal curvature towards the tangent direction `direction`, about `normal`.
    double curvature_towards(const Eigen::Vector3d& direction) const
    {
        const double x = direction.dot(leaving);
        const double y = direction.dot(cross_tangent);
        return form[0] * x * x + 2 * form[1] * x * y + form[2] * y * y;
    }

    // The twist towards the tangent direction `direction`, II(d, n × d): how fast the normal
    // turns about a curve leaving that way.
    double twist_towards(const Eigen::Vector3d& direction) const
    {
        const Eigen::Vector3d square = normal.cross(direction);
        const double x = direction.dot(leaving);
        const double y = direction.dot(cross_tangent);
        const double u = square.dot(leaving);
        const double v = square.dot(cross_tangent);
        return form[0] * x * u + form[1] * (x * v + y * u) + form[2] * y * v;
    }
};

// The form of the surface the corner lies on, in the corner's frame.
void takeSurfaceForm(Corner& corner, const gregory_patch::HeldSurface& surface)
{
    const Eigen::Vector3d& t = corner.leaving;
    const Eigen::Vector3d& x = corner.cross_tangent;
    corner.form = {surface.form(corner.position, t, t), surface.form(corner.position, t, x),
                   surface.form(corner.position, x, x)};
    corner.form_known = true;
    corner.on_surface = true;
}

std::vector<Corner> cornersOf(const Face& face, const std::vector<Ribbon>& sides)
{
    const int n = face.num_sides();
    std::vector<Corner> corners;
    for (int k = 0; k < n; ++k) {
        const RibbonFrame leaving = sides[static_cast<std::size_t>(k)].frame(0.0);
        const RibbonFrame arriving = sides[static_cast<std::size_t>((k + n - 1) % n)].frame(1.0);
        const Ribbon& side = sides[static_cast<std::size_t>(k)];
        constexpr double kStep = 1e-3;
        const RibbonFrame onward = side.frame(kStep);
        // Far from the origin each tangent holds its direction only to the rounding of the side's
        // points over its length, which the step divides into a bend: a straight side 0.02 long
        // a million sizes out read 1e-3, bending the curve cut from the corner off the face's
        // plane. A turn no larger than that rounding can make is the side running straight on.
        constexpr double kTangentRounding = 16 * std::numeric_limits<double>::epsilon();
        const double turn = (onward.tangent - leaving.tangent).dot(leaving.normal);
        const double readable = kTangentRounding * leaving.position.norm() / side.length();
        // The form to second order in the step, each change the rounding could make read as none:
        // the curvature along a rim or a hole's circle changes along it.
        const RibbonFrame further = side.frame(2 * kStep);
        const auto rate = [&](double near, double far) {
            return std::abs(near) <= readable && std::abs(far) <= 2 * readable
                       ? 0.0
                       : (4 * near - far) / (2 * kStep * side.length());
        };
        const double along = rate(turn, (further.tangent - leaving.tangent).dot(leaving.normal));
        const double twist = -rate((onward.normal - leaving.normal).dot(leaving.cross_tangent),
                                   (further.normal - leaving.normal).dot(leaving.cross_tangent));
        corners.push_back({face.corner_nodes[static_cast<std::size_t>(k)], leaving.position, leaving.normal,
                           leaving.tangent, arriving.tangent,
                           angleAbout(leaving.tangent, -arriving.tangent, leaving.normal),
                           std::abs(turn) <= readable ? 0.0 : turn / (kStep * side.length()), leaving.cross_tangent,
                           {along, twist, leaving.cross_curvature}, side.carries_form()});
        if (const gregory_patch::HeldSurface* surface = side.surface())
            takeSurfaceForm(corners.back(), *surface);
    }
    return corners;
}

// Model points seen along the face's mean normal, in the plane across it.
class FacePlane {
public:
    explicit FacePlane(const std::vector<Corner>& corners)
    {
        Eigen::Vector3d normal = Eigen::Vector3d::Zero();
        for (const Corner& corner : corners) {
            normal += corner.normal;
            origin_ += corner.position / static_cast<double>(corners.size());
        }
        if (!(normal.norm() > 1e-9 * static_cast<double>(corners.size())))
            throw std::runtime_error("its normals cancel, so it has no side to be seen from");
        normal.normalize();
        e1_ = normal.unitOrthogonal();
        e2_ = normal.cross(e1_);
    }

    Eigen::Vector2d operator()(const Eigen::Vector3d& point) const
    {
        const Eigen::Vector3d q = point - origin_;
        return {q.dot(e1_), q.dot(e2_)};
    }

    // How far a point seen in the plane may stand off for the rounding of model points where the
    // face lies, far from the origin most.
    double rounding() const { return 16 * std::numeric_limits<double>::epsilon() * origin_.norm(); }

private:
    Eigen::Vector3d origin_ = Eigen::Vector3d::Zero();
    Eigen::Vector3d e1_;
    Eigen::Vector3d e2_;
};

using Polyline = std::vector<Eigen::Vector2d>;

Polyline seenAlong(const FacePlane& plane, const orn::geometry::Curve& curve)
{
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    Polyline line;
    for (int k = 0; k <= kChordsPerCurve; ++k)
        line.push_back(plane(curve.evaluate(interval.start + (interval.end - interval.start) * k / kChordsPerCurve)
                                 .asVector()));
    return line;
}

double cross2(const Eigen::Vector2d& a, const Eigen::Vector2d& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Whether the two polylines cross where neither ends: a chord of one passes strictly between the
// ends of a chord of the other, each way round (touching within `tie` is no crossing).
bool cross(const Polyline& a, const Polyline& b, double tie)
{
    for (std::size_t i = 0; i + 1 < a.size(); ++i)
        for (std::size_t j = 0; j + 1 < b.size(); ++j) {
            const auto side = [&](const Eigen::Vector2d& p, const Eigen::Vector2d& q, const Eigen::Vector2d& r) {
                return cross2(q - p, r - p);
            };
            const double b0 = side(a[i], a[i + 1], b[j]);
            const double b1 = side(a[i], a[i + 1], b[j + 1]);
            const double a0 = side(b[j], b[j + 1], a[i]);
            const double a1 = side(b[j], b[j + 1], a[i + 1]);
            if (((b0 > tie && b1 < -tie) || (b0 < -tie && b1 > tie)) &&
                ((a0 > tie && a1 < -tie) || (a0 < -tie && a1 > tie)))
                return true;
        }
    return false;
}

double distance(const Polyline& line, const Eigen::Vector2d& point)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Eigen::Vector2d chord = line[i + 1] - line[i];
        const double t = chord.squaredNorm() > 0.0 ? std::clamp((point - line[i]).dot(chord) / chord.squaredNorm(), 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, (point - line[i] - t * chord).norm());
    }
    return nearest;
}

// The cubic from `from` to `to` leaving along `start` and arriving along `end` (unit tangents),
// its arms as long as those of the circular arc that turns from one tangent to the other.
std::shared_ptr<const orn::geometry::Curve> interiorCubic(const Eigen::Vector3d& from, const Eigen::Vector3d& start,
                                                          const Eigen::Vector3d& to, const Eigen::Vector3d& end)
{
    const double chord = (to - from).norm();
    const double turn = std::atan2(start.cross(end).norm(), start.dot(end));
    const double arm = turn < 1e-6 ? chord / 3 : chord * (2.0 / 3.0) * std::tan(turn / 4) / std::sin(turn / 2);
    using orn::foundation::Point3D;
    const auto point = [](const Eigen::Vector3d& p) { return Point3D(p.x(), p.y(), p.z()); };
    return std::make_shared<const orn::geometry::BezierCurve>(orn::geometry::BezierCurve::createCubic(
        point(from), point(from + arm * start), point(to - arm * end), point(to)));
}

// An interior curve from corner `from` to corner `to` with the tangents it leaves and arrives by
// and how well it splits the face: how far the nearest of the four corners it makes at its ends
// is from vanishing or from running straight on. A corner that nearly runs straight on leaves its
// piece's blends two sides on almost one line, and its patch's curvature then changes so fast
// beside the sides that it barely holds G2.
struct Split {
    int from = -1;
    int to = -1;
    std::shared_ptr<const orn::geometry::Curve> curve;
    Eigen::Vector3d start;
    Eigen::Vector3d end;
    double score = -1.0;
};

// The tangent at the corner towards `target`: the chord laid into the corner's tangent plane.
std::optional<Eigen::Vector3d> tangentTowards(const Corner& corner, const Eigen::Vector3d& target)
{
    const Eigen::Vector3d chord = target - corner.position;
    const Eigen::Vector3d along = chord - chord.dot(corner.normal) * corner.normal;
    if (!(along.norm() > 1e-6 * chord.norm()))
        return std::nullopt;
    return along.normalized();
}

// A curve between two corners with the tangents it leaves and arrives by.
struct CutCurve {
    std::shared_ptr<const orn::geometry::Curve> curve;
    Eigen::Vector3d start;
    Eigen::Vector3d end;
};

// The unit vector along `v` or against it, whichever runs with `way`.
Eigen::Vector3d along(const Eigen::Vector3d& v, const Eigen::Vector3d& way)
{
    const Eigen::Vector3d unit = v.normalized();
    return unit.dot(way) < 0.0 ? Eigen::Vector3d(-unit) : unit;
}

// Turn (radians) between a cut's end tangents below which the conic through them is a rounding
// from its tangents' intersection: the cubic's arc there lies as close to the section.
constexpr double kLeastConicTurn = 1e-4;
// How far apart (relative to their sum) the weights a cut's two ends give its conic may lie, their
// mean taken. Forms read off a network's nodes hold a cylinder's to some 5e-4 of its curvature
// (round a hole), which puts the weights up to 6e-4 apart: the cubic, which keeps neither end's
// curvature, then stood the cut up to 2e-3 of the radius off the cylinder, the conic 1e-5.
constexpr double kConicAgreement = 1e-2;

// The weight of the conic arc from `from` to `to` about the control point `control` that passes
// through the quadric's point on the line from the chord's middle to the control point, where the
// arc's middle lies: a share λ of the way there is the weight λ / (1 − λ). None where the quadric
// meets that line nearest outside the stretch.
std::optional<double> weightThrough(const gregory_patch::HeldSurface& quadric, const Eigen::Vector3d& from,
                                    const Eigen::Vector3d& to, const Eigen::Vector3d& control)
{
    const Eigen::Vector3d middle = 0.5 * (from + to);
    const Eigen::Vector3d towards = control - middle;
    const double reach = towards.norm();
    if (!(reach > 0.0))
        return std::nullopt;
    const Eigen::Vector3d way = towards / reach;
    const double share = quadric.step_along(middle, way).dot(way) / reach;
    if (!(share > 0.0 && share < 1.0))
        return std::nullopt;
    return share / (1.0 - share);
}

// The section of the surface between two corners by the plane through both and their mean normal:
// the conic leaving each corner in its tangent plane and bending there as the surface's normal
// curvature across that plane says (Meusnier). A plane cuts a cylinder, a sphere or any quadric
// in a conic, which this is to the rounding; elsewhere it holds the surface to second order at
// both ends. None where the section turns less than a conic can be placed by, where the
// corners' curvatures do not bend it the way its tangents turn, or where the two corners' forms
// disagree on the conic. On a quadric the cut is given to lie on, the conic through the
// quadric's point between the ends: Meusnier's relation, read at a corner whose normal leans far
// off the section's plane, holds its weight by so little that no weight is read there (at 63°, a
// cut across a lone quad on z = x y from a halved line stood 0.309 off the saddle halfway).
std::optional<CutCurve> sectionBetween(const Corner& r, const Corner& c,
                                       const std::optional<gregory_patch::HeldSurface>& quadric)
{
    const Eigen::Vector3d chord = c.position - r.position;
    const Eigen::Vector3d plane = chord.cross(r.normal + c.normal);
    if (!(plane.norm() > 1e-6 * chord.norm()))
        return std::nullopt;
    const Eigen::Vector3d m = plane.normalized();
    const Eigen::Vector3d start = along(r.normal.cross(m), chord);
    const Eigen::Vector3d end = along(c.normal.cross(m), chord);
    if (!(std::atan2(start.cross(end).norm(), start.dot(end)) > kLeastConicTurn))
        return std::nullopt;
    // The tangents' lines meet ahead of both corners at the conic's control point.
    const double tt = start.dot(end);
    const double det = 1.0 - tt * tt;
    const double arm_start = (start.dot(chord) - tt * end.dot(chord)) / det;
    const double arm_end = (end.dot(chord) - tt * start.dot(chord)) / det;
    if (!(arm_start > 0.0 && arm_end > 0.0))
        return std::nullopt;
    using orn::foundation::Point3D;
    const auto point = [](const Eigen::Vector3d& p) { return Point3D(p.x(), p.y(), p.z()); };
    const Eigen::Vector3d control = r.position + arm_start * start;
    const auto conic = [&](double weight) {
        return CutCurve{std::make_shared<const orn::geometry::NurbsCurve>(orn::geometry::NurbsCurve::createConicArc(
                            point(r.position), point(c.position), point(control), weight)),
                        start, end};
    };
    if (quadric && quadric->higher.isZero(0.0))
        if (const auto weight = weightThrough(*quadric, r.position, c.position, control))
            return conic(*weight);
    // A rational quadratic of weight w bends at an end by h / (2 w² a²), a its arm and h the other
    // end's height above the arm's line; each end gives w², and on a quadric they agree. Where they
    // do not, the surface is near no quadric there, or a form is off the surface's (one read off
    // the ribbons at a point of a side holds only as far as their normals carry the surface's
    // normal), and the section is no better placed than by its tangents alone.
    std::array<double, 2> shares{};
    for (const auto& [share, corner, tangent, arm, other] :
         {std::tuple{&shares[0], &r, start, arm_start, c.position},
          std::tuple{&shares[1], &c, end, arm_end, r.position}}) {
        const Eigen::Vector3d towards = along(m.cross(tangent), other - corner->position);
        const double height = (other - corner->position).dot(towards);
        const double cosine = towards.dot(corner->normal);
        if (!(std::abs(cosine) > 0.5))
            return std::nullopt;
        *share = height / (2 * corner->curvature_towards(tangent) / cosine * arm * arm);
        if (!(*share > 0.0 && std::isfinite(*share)))
            return std::nullopt;
    }
    if (!(std::abs(shares[0] - shares[1]) <= kConicAgreement * (shares[0] + shares[1])))
        return std::nullopt;
    return conic(std::sqrt(0.5 * (shares[0] + shares[1])));
}

// Whether the surface at both corners bends along the chord between them by less than a
// straight corner's turn over its length: the cut then lies in the corners' tangent planes.
bool flatBetween(const Corner& r, const Corner& c)
{
    const Eigen::Vector3d chord = c.position - r.position;
    const double length = chord.norm();
    return std::abs(r.curvature_towards(chord / length)) * length <= kStraightCorner &&
           std::abs(c.curvature_towards(chord / length)) * length <= kStraightCorner;
}

// The curve a face is cut along between two of its corners: on a curved face the surface's
// section between them (sectionBetween), elsewhere the cubic leaving each corner along the chord
// laid into its tangent plane, straight on a plane. None where the chord runs along a corner's
// normal.
std::optional<CutCurve> cutBetween(const Corner& r, const Corner& c,
                                   const std::optional<gregory_patch::HeldSurface>& quadric)
{
    if (!flatBetween(r, c))
        if (auto section = sectionBetween(r, c, quadric))
            return section;
    const auto start = tangentTowards(r, c.position);
    const auto back = tangentTowards(c, r.position);
    if (!start || !back)
        return std::nullopt;
    return CutCurve{interiorCubic(r.position, *start, c.position, -*back), *start, -*back};
}

std::optional<Split> bestSplit(const Face& face, const std::vector<Corner>& corners, const CurveMap& curves, int from,
                               const std::optional<gregory_patch::HeldSurface>& quadric)
{
    const int n = face.num_sides();
    const FacePlane plane(corners);
    std::vector<Polyline> sides;
    double size = 0.0;
    for (int k = 0; k < n; ++k) {
        sides.push_back(seenAlong(plane, *curves.at(face.curve_ids[static_cast<std::size_t>(k)])));
        for (const Eigen::Vector2d& p : sides.back())
            size = std::max(size, p.norm());
    }
    // Sides meeting at a corner touch an interior curve there; a touch is no crossing, to the
    // rounding of the face's place too.
    const double tie = std::max(1e-12 * size, plane.rounding()) * size;
    const Corner& r = corners[static_cast<std::size_t>(from)];
    std::optional<Split> best;
    for (int step = 2; step <= n - 2; ++step) {
        const int to = (from + step) % n;
        const Corner& c = corners[static_cast<std::size_t>(to)];
        // Cuts across a sliver, each half as long as the last, reach the rounding of the place
        // before its patch holds.
        if (!apartAtRounding(r.position, c.position))
            continue;
        auto cut = cutBetween(r, c, quadric);
        if (!cut)
            continue;
        // The piece that leaves `from` along its side and the one that arrives there each take
        // part of both corners' angles; none may vanish or the curve leaves the face.
        const double from_leaving = angleAbout(r.leaving, cut->start, r.normal);
        const double to_leaving = angleAbout(c.leaving, -cut->end, c.normal);
        const double angles[4] = {from_leaving, r.interior - from_leaving, to_leaving, c.interior - to_leaving};
        double score = std::numbers::pi;
        bool enters = true;
        // A corner left within kStraightCorner of a straight one is no reflex corner to split
        // again: it stays, running straight on.
        for (double angle : angles) {
            enters = enters && angle > kLeastAngle;
            score = std::min(score, angle - std::numbers::pi > kStraightCorner
                                        ? kStillReflex
                                        : std::min(angle, std::abs(std::numbers::pi - angle)));
        }
        if (!enters)
            continue;
        if (best && score <= best->score)
            continue;
        const Polyline seen = seenAlong(plane, *cut->curve);
        bool inside = true;
        for (const Polyline& side : sides)
            inside = inside && !cross(seen, side, tie);
        // Through another corner the curve would leave a piece running straight on there. A
        // corner next to one of the curve's ends stands no further from the curve than the side
        // between them is long, and the angle the curve leaves that side by is scored above: its
        // clearance is that side's share (an L's reflex corner cut off by a side 1e-3 of the rest
        // had no cut clear of the face's share).
        for (int k = 0; k < n; ++k) {
            if (k == from || k == to)
                continue;
            const Eigen::Vector3d& at = corners[static_cast<std::size_t>(k)].position;
            const bool next_to_end = (k + 1) % n == from || (from + 1) % n == k || (k + 1) % n == to ||
                                     (to + 1) % n == k;
            const double reach =
                next_to_end ? std::min({size, (at - r.position).norm(), (at - c.position).norm()}) : size;
            inside = inside && distance(seen, plane(at)) > kCornerClearance * reach;
        }
        if (inside)
            best = Split{from, to, std::move(cut->curve), cut->start, cut->end, score};
    }
    return best;
}

std::vector<int> everyCorner(const Face& piece)
{
    std::vector<int> every(static_cast<std::size_t>(piece.num_sides()));
    std::iota(every.begin(), every.end(), 0);
    return every;
}

// The best of the splits from the given corners.
std::optional<Split> bestSplitFrom(const Face& face, const std::vector<Corner>& corners, const CurveMap& curves,
                                   const std::vector<int>& from,
                                   const std::optional<gregory_patch::HeldSurface>& quadric)
{
    std::optional<Split> best;
    for (int corner : from) {
        auto candidate = bestSplit(face, corners, curves, corner, quadric);
        if (candidate && (!best || candidate->score > best->score))
            best = std::move(candidate);
    }
    return best;
}

// The normal curvature of the node's surface at a corner towards a tangent direction, about the
// ribbon normal there.
double nodeCurvature(const CurveNetwork& network, const Corner& corner, const Eigen::Vector3d& direction)
{
    const CurveNetworkNode& node = network.get_node(corner.node);
    const double kappa = node.normal_curvature_towards(direction);
    return corner.normal.dot(node.normal) < 0.0 ? -kappa : kappa;
}

// At a node a cut bends as the node's form says, which the ribbons leaving it follow only so far
// as their normals carry the surface's: round a hole their twist is off it.
void takeNodeForms(std::vector<Corner>& corners, const CurveNetwork& network)
{
    for (Corner& corner : corners)
        if (corner.node >= 0 && !corner.on_surface) {
            const Eigen::Vector3d& t = corner.leaving;
            const Eigen::Vector3d& x = corner.cross_tangent;
            corner.form_known = true;
            corner.form = {nodeCurvature(network, corner, t),
                           0.5 * (nodeCurvature(network, corner, t + x) - nodeCurvature(network, corner, t - x)),
                           nodeCurvature(network, corner, x)};
        }
}

// The turn (radians) of a ruling's normal between its ends beyond which the surface twists along
// it.
constexpr double kLeastRulingTurn = 1e-3;

// Where the face is bounded by lines about which the normal turns, whose points every quadric of a
// pencil holds, the member the lines' ribbons pick, which its cuts lie on. Picked from the face's
// own lines, not a piece's sides: a piece bounded by cuts as well pins no member, and those across
// a lone quad on z = x y over [−2, 2]² drifted off it by 1e-3 to 0.15 rad as they went. A
// cylinder's lines, read as rulings by their twists' rounding, turn their normals by none: its
// cuts keep their own ribbons.
std::optional<gregory_patch::HeldSurface> pencilMember(const Face& face, const CurveMap& curves,
                                                       const CurveRibbons& ribbons)
{
    const std::vector<Ribbon> sides = side_ribbons(curves, ribbons, face);
    if (std::none_of(sides.begin(), sides.end(), [](const Ribbon& side) {
            const Eigen::Vector3d start = side.frame(0.0).normal;
            const Eigen::Vector3d end = side.frame(1.0).normal;
            return side.runs_along_ruling() && std::atan2(start.cross(end).norm(), start.dot(end)) > kLeastRulingTurn;
        }))
        return std::nullopt;
    return gregory_patch::ruled_quadric(sides);
}

// The piece's corners with the forms a cut between them bends by: a node's (see takeNodeForms),
// or the member's of the pencil its face's lines lie on (see pencilMember) where the side leaving
// a corner lies on no surface. A cut across the member from a corner whose form it does not give
// is laid as no section of it: from the point a cut had halved a line of a lone quad on z = x y,
// whose ribbon's form is blended between its ends, the next cut stood 0.309 off the member halfway
// and its piece spilled past it. Not so across a quadric a piece is blended across, which its
// sides only fit: laid through its points and with its forms, a cut across a band round a
// cylinder under a steeply cut rim turned within the surface by 8.3e-3 rad, and its piece had
// no development.
std::vector<Corner> formedCorners(const Face& piece, const CurveNetwork& network, const CurveMap& curves,
                                  const CurveRibbons& ribbons,
                                  const std::optional<gregory_patch::HeldSurface>& quadric)
{
    std::vector<Corner> corners = cornersOf(piece, side_ribbons(curves, ribbons, piece));
    takeNodeForms(corners, network);
    if (quadric)
        for (Corner& corner : corners)
            if (!corner.on_surface)
                takeSurfaceForm(corner, *quadric);
    return corners;
}

// The normal curvature across an interior curve at its end, about the ribbon normal there.
double crossCurvature(const CurveNetwork& network, const Corner& corner, const Eigen::Vector3d& tangent)
{
    // Where a side was split there is no node's: where the side's ribbon carries the surface's
    // form, that form gives it; elsewhere an interior curve leaves across the side, so across it
    // the surface bends as along the side. Read so beside a hole's arc on a cylinder, which the
    // cut crosses aslant, it missed the cylinder's curvature across the cut by up to 0.8 / r.
    if (corner.node < 0)
        return corner.form_known ? corner.curvature_towards(corner.normal.cross(tangent)) : corner.along_curvature;
    return nodeCurvature(network, corner, corner.normal.cross(tangent));
}

// The piece cut in two along the split's curve, which joins `curves` and `ribbons` under a new id:
// the part from the split's first corner round to its other end, closed by the curve run
// backwards, and the rest, closed by it run forwards. `across` is the quadric the cut reads its
// ribbon off where the piece's sides share none: the one the piece is blended across, or the
// member of the pencil its face's lines lie on (see pencilMember).
std::pair<Face, Face> apply(const Split& split, const Face& face, const Face& piece, const std::vector<Corner>& corners,
                            const CurveNetwork& network, CurveMap& curves, CurveRibbons& ribbons,
                            const std::optional<gregory_patch::HeldSurface>& across)
{
    const Corner& r = corners[static_cast<std::size_t>(split.from)];
    const Corner& c = corners[static_cast<std::size_t>(split.to)];
    const int id = curves.rbegin()->first + 1;
    curves.emplace(id, split.curve);
    ribbons[id] = {r.normal, c.normal, crossCurvature(network, r, split.start), crossCurvature(network, c, split.end)};
    // Where both ends' forms are the surface's, the cut carries the form along from its ends'
    // twists (see Ribbon::carries_form): blended at the mean twist, its normal left a cylinder's
    // by up to 2e-2 rad across a face beside a hole. At a point where a side was halved the twist
    // is the one the side's ribbon turns its normal by there, which the pieces beside the cut
    // share: left unknown, the cut's normal was blended between its ends, and from a reflex
    // corner on a torus across a parallel it stood 0.0107 rad off the torus halfway, the face
    // 0.0117 to 0.0149 rad.
    const auto twist = [](const Corner& corner, const Eigen::Vector3d& tangent) {
        return corner.form_known || corner.node < 0 ? corner.twist_towards(tangent)
                                                    : std::numeric_limits<double>::quiet_NaN();
    };
    ribbons[id].twist_start = twist(r, split.start);
    ribbons[id].twist_end = twist(c, split.end);
    ribbons[id].arc_table = ArcTable::whole(split.curve);
    // A cut across a face on a surface lies on it with the face's sides; across one whose sides
    // each read the quadric the face's points fit near them (see local_quadric), on the one they
    // fit near the cut.
    ribbons[id].surface = ribbons.at(piece.curve_ids.front()).surface;
    bool near_sides = true;
    for (int side : piece.curve_ids) {
        near_sides = near_sides && ribbons.at(side).surface != nullptr;
        if (ribbons.at(side).surface != ribbons[id].surface)
            ribbons[id].surface = nullptr;
    }
    if (!ribbons[id].surface && near_sides)
        if (const auto local = gregory_patch::local_quadric(curve_points(curves, face.curve_ids),
                                                            curve_points(curves, {id}),
                                                            {StripPoint{r.position, r.normal}, StripPoint{c.position, c.normal}}))
            ribbons[id].surface = std::make_shared<const gregory_patch::HeldSurface>(*local);
    // Across a face bounded by lines about which the normal turns, the surface's twist along a
    // cut changes as it crosses them, which the ends' forms blended between them miss: a cut from
    // corner to corner of a quad between a hyperboloid's rulings left its normal by 0.199 rad
    // halfway, though its ends' forms were the surface's. Where the sides keep to a quadric their
    // points fit, the cut lies on it and reads its ribbon off it; where four lines bound the face,
    // off the member of their pencil the ribbons along them pick: its ends' forms blended, a cut
    // from a side's middle across a corner of a lone quad over [−2, 2]² on z = x y stood 0.237
    // rad off it halfway, and the quad 0.566 rad. So too across a piece blended across the quadric
    // its sides fit, whose pieces are blended across it in turn: laid from its corners' forms, the
    // cut across eight sides on a tilted bowl in a ring of quads stood 0.168 rad off it, though
    // the sides' ribbons kept it to 6e-6. The quadric keeps to the sides' normals at every
    // corner, the cut's ends among them.
    if (!ribbons[id].surface && across)
        ribbons[id].surface = std::make_shared<const gregory_patch::HeldSurface>(*across);
    // Where a caller gives the sides, a cut between them meets their corners as they do: on the
    // surface, turned off it as far as they are there, where they keep to it; blended between
    // them where they leave it, which says nothing of the surface inside the face. Read off it
    // and turned to the corners of a lone eight-sided face on a saddle whose given normals were
    // turned 0.05 rad about every side, its pieces spilled past the cut by 2.1e-5 of the size.
    CurveRibbon& cut = ribbons[id];
    if (cut.surface && std::any_of(piece.curve_ids.begin(), piece.curve_ids.end(),
                                   [&](int side) { return ribbons.at(side).given.has_value(); })) {
        if (gregory_patch::keep_to(side_ribbons(curves, ribbons, piece), *cut.surface))
            cut.given = cut.own_ends();
        else
            cut.surface = nullptr;
    }
    const int n = piece.num_sides();
    Face leaving{face.face_id, {}, {}, {}};
    Face arriving{face.face_id, {}, {}, {}};
    const auto take = [&](Face& part, int k) {
        part.curve_ids.push_back(piece.curve_ids[static_cast<std::size_t>(k)]);
        part.corner_nodes.push_back(piece.corner_nodes[static_cast<std::size_t>(k)]);
        part.forward.push_back(piece.forward[static_cast<std::size_t>(k)]);
    };
    for (int k = split.from; k != split.to; k = (k + 1) % n)
        take(leaving, k);
    for (int k = split.to; k != split.from; k = (k + 1) % n)
        take(arriving, k);
    leaving.curve_ids.push_back(id);
    leaving.corner_nodes.push_back(c.node);
    leaving.forward.push_back(false);
    arriving.curve_ids.push_back(id);
    arriving.corner_nodes.push_back(r.node);
    arriving.forward.push_back(true);
    return {std::move(leaving), std::move(arriving)};
}

// The piece cut in two by the best interior curve from one of the given corners; none when no
// such curve stays inside it.
std::optional<std::pair<Face, Face>> cutFrom(const Face& face, const Face& piece, const std::vector<int>& from,
                                             const CurveNetwork& network, CurveMap& curves, CurveRibbons& ribbons,
                                             const std::optional<gregory_patch::HeldSurface>& across)
{
    const auto member = across ? std::nullopt : pencilMember(face, curves, ribbons);
    const std::vector<Corner> corners = formedCorners(piece, network, curves, ribbons, member);
    const std::optional<Split> split = bestSplitFrom(piece, corners, curves, from, member);
    if (!split)
        return std::nullopt;
    return apply(*split, face, piece, corners, network, curves, ribbons, across ? across : member);
}

// A cut from a reflex corner to a point of a side other than the two at the corner (with
// either, the cut and the side would close a piece of two sides): the corner, the side and the
// part of its length where the point lies.
struct SideTarget {
    int from = -1;
    int side = -1;
    double along = 0.0;
};

// The corners a cut to a point of a side runs between, once the piece's side is halved there
// (halve_side) and the piece takes the halves, listed in `halved`. None where the side cannot be
// halved there.
std::optional<std::pair<int, int>> halvedForCut(Face& piece, const SideTarget& target, CurveMap& curves,
                                                CurveRibbons& ribbons, std::vector<HalvedSide>& halved)
{
    const int id = piece.curve_ids[static_cast<std::size_t>(target.side)];
    const Ribbon ribbon = side_ribbon(curves, ribbons, piece, target.side);
    if (!halve_side(piece, target.side, onGrid(*curves.at(id), ribbon, target.along), curves, ribbons))
        return std::nullopt;
    halved.push_back({id, curves.rbegin()->first - 1});
    const int to = *with_halves(piece, id, halved.back().first_half);
    return std::pair{target.from >= to ? target.from + 1 : target.from, to};
}

// Points along each side, by arc length, that a cut from a reflex corner may be tried to.
constexpr int kSidePoints = 16;

// Where a cut from a reflex corner reaches no other corner inside the piece, or none leaving its
// corners clean (a notch's corner of 270°, a lens's pole, whose other corners stand beside it),
// the point of a side that a cut from such a corner best reaches: of the points along each side,
// each tried on copies with the side halved there, the one whose cut from the corner to it
// leaves the best corners, and that cut's score. Sides along a `shared` curve are passed over:
// a cut ending inside one is refused, where a point of another side may take a sound cut (the
// star's ring faces, which their other listings cut to the ring).
std::optional<std::pair<SideTarget, double>> bestSideTarget(const Face& piece, const std::vector<int>& reflex,
                                                            const CurveNetwork& network, const CurveMap& curves,
                                                            const CurveRibbons& ribbons, const std::set<int>& shared,
                                                            const std::optional<gregory_patch::HeldSurface>& quadric)
{
    std::optional<std::pair<SideTarget, double>> best;
    const int n = piece.num_sides();
    for (const int from : reflex)
        for (int side = 0; side < n; ++side)
            for (int k = 1; k < kSidePoints && side != from && side != (from + n - 1) % n &&
                            !shared.contains(piece.curve_ids[static_cast<std::size_t>(side)]);
                 ++k) {
                const SideTarget target{from, side, static_cast<double>(k) / kSidePoints};
                CurveMap trial_curves = curves;
                CurveRibbons trial_ribbons = ribbons;
                Face trial = piece;
                std::vector<HalvedSide> halved;
                const auto ends = halvedForCut(trial, target, trial_curves, trial_ribbons, halved);
                if (!ends)
                    continue;
                const std::vector<Corner> corners =
                    formedCorners(trial, network, trial_curves, trial_ribbons, quadric);
                const auto split = bestSplit(trial, corners, trial_curves, ends->first, quadric);
                if (split && split->to == ends->second && (!best || split->score > best->second))
                    best = std::pair{target, split->score};
            }
    return best;
}

} // namespace

Ribbon side_ribbon(const CurveMap& curves, const CurveRibbons& ribbons, const Face& face, int side)
{
    const auto k = static_cast<std::size_t>(side);
    const auto& curve = curves.at(face.curve_ids[k]);
    const CurveRibbon& r = ribbons.at(face.curve_ids[k]);
    const orn::geometry::ParameterInterval interval = curve->getParameterInterval();
    if (face.forward[k])
        return Ribbon(curve, interval.start, interval.end, r);
    return Ribbon(curve, interval.end, interval.start, r.reversed());
}

std::vector<Ribbon> side_ribbons(const CurveMap& curves, const CurveRibbons& ribbons, const Face& piece)
{
    std::vector<Ribbon> sides;
    for (int side = 0; side < piece.num_sides(); ++side)
        sides.push_back(side_ribbon(curves, ribbons, piece, side));
    return sides;
}

std::vector<int> reflex_corners(const std::vector<Ribbon>& sides)
{
    std::vector<int> corners;
    const auto n = sides.size();
    for (std::size_t k = 0; k < n; ++k) {
        const RibbonFrame leaving = sides[k].frame(0.0);
        const RibbonFrame arriving = sides[(k + n - 1) % n].frame(1.0);
        if (arriving.tangent.cross(leaving.tangent).dot(leaving.normal) < -kStraightCorner)
            corners.push_back(static_cast<int>(k));
    }
    return corners;
}

std::vector<Face> convex_split(const Face& face, const CurveNetwork& network, CurveMap& curves,
                                CurveRibbons& ribbons, const std::set<int>& shared, std::vector<HalvedSide>& halved)
{
    std::vector<Face> pieces;
    std::vector<Face> pending{face};
    while (!pending.empty()) {
        Face piece = std::move(pending.back());
        pending.pop_back();
        std::vector<int> reflex;
        std::vector<Corner> corners;
        std::optional<Split> split;
        std::optional<gregory_patch::HeldSurface> member;
        try {
            const std::vector<Ribbon> sides = side_ribbons(curves, ribbons, piece);
            reflex = reflex_corners(sides);
            const bool too_many = piece.num_sides() > network_topology::kMaximumSides;
            if (reflex.empty() && !too_many) {
                pieces.push_back(std::move(piece));
                continue;
            }
            member = pencilMember(face, curves, ribbons);
            corners = formedCorners(piece, network, curves, ribbons, member);
            // Of the splits from every reflex corner the best: the first corner's best alone can
            // leave the rest a corner as thin as the face allows, where another corner's would not.
            // A face turning one way throughout but of more sides than a patch takes (a polygon
            // of many sides, a face whose sides are split in line at nodes) is cut between any two
            // corners, each piece of fewer sides than it, until every piece is one a patch takes.
            split = bestSplitFrom(piece, corners, curves, reflex.empty() ? everyCorner(piece) : reflex, member);
            if (reflex.empty() && !split) {
                pieces.push_back(std::move(piece));
                continue;
            }
        } catch (const std::exception& error) {
            throw std::runtime_error(describe(face) + " cannot be evaluated: " + error.what());
        }
        // Without a cut to another corner, or where the best leaves a corner sharper than a clean
        // cut (from a notch's inner corner to the rim, a sliver between the cut and the notch's
        // other corner), a cut to a point of a side that does better, the side halved there: it
        // ends at a T, which every piece along it takes.
        if (!split || split->score < kCleanCut) {
            std::optional<std::pair<SideTarget, double>> target;
            std::optional<std::pair<int, int>> ends;
            std::vector<HalvedSide> halvings;
            try {
                target = bestSideTarget(piece, reflex, network, curves, ribbons, shared, member);
                if (target && (!split || target->second > split->score))
                    ends = halvedForCut(piece, target->first, curves, ribbons, halvings);
                if (ends) {
                    corners = formedCorners(piece, network, curves, ribbons, member);
                    split = bestSplit(piece, corners, curves, ends->first, member);
                }
            } catch (const std::exception& error) {
                throw std::runtime_error(describe(face) + " cannot be evaluated: " + error.what());
            }
            for (const HalvedSide& halving : halvings) {
                halved.push_back(halving);
                for (std::vector<Face>* others : {&pending, &pieces})
                    for (Face& other : *others)
                        with_halves(other, halving.curve_id, halving.first_half);
            }
        }
        if (!split)
            throw std::runtime_error(describe(face) + " turns back at node " +
                                     std::to_string(corners[static_cast<std::size_t>(reflex.front())].node) +
                                     " (a non-convex face), and no curve from there to another of its corners "
                                     "or to a point of a side stays inside it");
        auto [leaving, arriving] = apply(*split, face, piece, corners, network, curves, ribbons, member);
        pending.push_back(std::move(arriving));
        pending.push_back(std::move(leaving));
    }
    return pieces;
}

std::optional<std::pair<Face, Face>> split_between_corners(const Face& face, const Face& piece,
                                                           const CurveNetwork& network, CurveMap& curves,
                                                           CurveRibbons& ribbons,
                                                           const std::optional<gregory_patch::HeldSurface>& across)
{
    const auto member = across ? std::nullopt : pencilMember(face, curves, ribbons);
    const std::vector<Corner> corners = formedCorners(piece, network, curves, ribbons, member);
    const std::optional<Split> split = bestSplitFrom(piece, corners, curves, everyCorner(piece), member);
    // A cut leaving a corner sharper than the piece's own sharpest leaves a piece that folds as
    // this one does, only thinner: a cut from a halved side does better.
    double sharpest = kCleanCut;
    for (const Corner& corner : corners)
        sharpest = std::min(sharpest, corner.interior);
    if (!split || split->score < sharpest)
        return std::nullopt;
    return apply(*split, face, piece, corners, network, curves, ribbons, across ? across : member);
}

std::optional<int> halve_side(const Face& piece, int side, double parameter, CurveMap& curves, CurveRibbons& ribbons)
{
    const Ribbon whole = side_ribbon(curves, ribbons, piece, side);
    const int id = piece.curve_ids[static_cast<std::size_t>(side)];
    const orn::geometry::Curve& curve = *curves.at(id);
    const CurveRibbon& ribbon = ribbons.at(id);
    // The ribbon's normal, crossing direction, curvature and bends are read where the curve is
    // halved, so that each half's ribbon is the side's own.
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const double at_knot = atNearbyKnot(curve, parameter);
    std::shared_ptr<const orn::geometry::Curve> first(curve.trim(interval.start, at_knot));
    std::shared_ptr<const orn::geometry::Curve> second(curve.trim(at_knot, interval.end));
    if (!first || !second)
        return std::nullopt;
    // Halves whose ends lie within the rounding of their place have no tangent to read: the cuts
    // across a horn with a tip below a degree, far out, reach that before its patch holds.
    for (const auto& part : {first, second}) {
        const orn::geometry::ParameterInterval ends = part->getParameterInterval();
        if (!apartAtRounding(part->evaluate(ends.start).asVector(), part->evaluate(ends.end).asVector()))
            return std::nullopt;
    }
    // The first half's length is its curve's own: a ribbon over it from the whole curve's end
    // normals, which a side wrapping 170° round a cylinder holds nearly along its tangent at the
    // halving point, cannot be made.
    const std::shared_ptr<const ArcTable> first_table = ArcTable::whole(first);
    const std::shared_ptr<const ArcTable> second_table = ArcTable::whole(second);
    if (!first_table || !second_table)
        return std::nullopt;
    const double along = first_table->length / whole.length();
    const RibbonFrame at = Ribbon(curves.at(id), interval.start, interval.end, ribbon).frame(along);
    const double kappa = at.cross_curvature;
    // The frame's crossing direction is of unit length, but the ends' lengths are the weights the
    // crossing directions carry the normal and the curvature across by (how nearly the surface is
    // swept along them), which the whole ribbon takes as their product all along: at the halving
    // point the crossing keeps the root of that product, so that a piece between two halvings
    // carries the whole's weight, and each half the whole's where both ends weigh alike (on a
    // sphere next to nothing). Of unit length, the crossing curves at a horn's sharp tip, nearly
    // along its sides, carried a piece's normal and gave it the curvature of a surface swept
    // along them, up to 55 times the sphere's across a side, and its patch's curvature changed by
    // as much within a hundredth of its domain from the cuts across the horn.
    const Eigen::Vector3d crossing =
        std::sqrt(std::min(1.0, ribbon.crossing_start.norm() * ribbon.crossing_end.norm())) * at.crossing;
    const std::array<SectionBend, 2> bends{SectionBend::blend(ribbon.bend_start[0], ribbon.bend_end[0], along),
                                           SectionBend::blend(ribbon.bend_start[1], ribbon.bend_end[1], along)};
    const int first_id = curves.rbegin()->first + 1;
    curves.emplace(first_id, first);
    ribbons[first_id] = {ribbon.normal_start, at.normal, ribbon.kappa_start, kappa,
                         ribbon.crossing_start, crossing, ribbon.bend_start, bends};
    ribbons[first_id].twist_start = ribbon.twist_start;
    ribbons[first_id].twist_end = at.twist;
    ribbons[first_id].form_measured_start = ribbon.form_measured_start;
    ribbons[first_id].form_measured_end = ribbon.twists_measured();
    ribbons[first_id].arc_table = first_table;
    ribbons[first_id].surface = ribbon.surface;
    ribbons[first_id].ruling_through_apex = ribbon.ruling_through_apex;
    ribbons[first_id].cone_apex = ribbon.cone_apex;
    ribbons[first_id].others_meet_start = ribbon.others_meet_start;
    curves.emplace(first_id + 1, second);
    ribbons[first_id + 1] = {at.normal, ribbon.normal_end, kappa, ribbon.kappa_end,
                             crossing, ribbon.crossing_end, bends, ribbon.bend_end};
    ribbons[first_id + 1].twist_start = at.twist;
    ribbons[first_id + 1].twist_end = ribbon.twist_end;
    ribbons[first_id + 1].form_measured_start = ribbon.twists_measured();
    ribbons[first_id + 1].form_measured_end = ribbon.form_measured_end;
    ribbons[first_id + 1].arc_table = second_table;
    ribbons[first_id + 1].surface = ribbon.surface;
    ribbons[first_id + 1].ruling_through_apex = ribbon.ruling_through_apex;
    ribbons[first_id + 1].cone_apex = ribbon.cone_apex;
    ribbons[first_id + 1].others_meet_end = ribbon.others_meet_end;
    // A caller's ribbon gives each half its own ends and the whole's frame where it is halved.
    if (const auto& given = ribbon.given) {
        ribbons[first_id].given = {given->normal_start, at.normal, given->kappa_start, kappa, given->twist_start, at.twist};
        ribbons[first_id + 1].given = {at.normal, given->normal_end, kappa, given->kappa_end, at.twist, given->twist_end};
    }
    return id;
}

std::optional<int> halve_longest_side(const Face& piece, CurveMap& curves, CurveRibbons& ribbons)
{
    const std::vector<Ribbon> sides = side_ribbons(curves, ribbons, piece);
    int longest = -1;
    for (int k = 0; k < piece.num_sides(); ++k)
        if (longest < 0 || sides[static_cast<std::size_t>(k)].length() > sides[static_cast<std::size_t>(longest)].length())
            longest = k;
    if (longest < 0)
        return std::nullopt;
    const auto k = static_cast<std::size_t>(longest);
    return halve_side(piece, longest, middleOnGrid(*curves.at(piece.curve_ids[k]), sides[k]), curves, ribbons);
}

std::optional<SideCut> best_side_cut(const Face& piece, const CurveMap& curves, const CurveRibbons& ribbons)
{
    const int n = piece.num_sides();
    const std::vector<Ribbon> sides = side_ribbons(curves, ribbons, piece);
    const std::vector<Corner> corners = cornersOf(piece, sides);
    const auto parameterAt = [&](int side, int k) {
        const orn::geometry::ParameterInterval interval =
            curves.at(piece.curve_ids[static_cast<std::size_t>(side)])->getParameterInterval();
        return interval.start + (interval.end - interval.start) * k / kHalvingGrid;
    };
    const auto point = [&](int side, int k) {
        return curves.at(piece.curve_ids[static_cast<std::size_t>(side)])->evaluate(parameterAt(side, k)).asVector();
    };
    std::vector<SideCut> candidates;
    // A cut meeting a side square, from the corner across from it to the side's point nearest it.
    for (int side = 0; side < n; ++side)
        for (int c = 0; c < n; ++c) {
            if (c == side || c == (side + 1) % n)
                continue;
            const Eigen::Vector3d& target = corners[static_cast<std::size_t>(c)].position;
            int nearest = 1;
            for (int k = 2; k < static_cast<int>(kHalvingGrid); ++k)
                if ((point(side, k) - target).squaredNorm() < (point(side, nearest) - target).squaredNorm())
                    nearest = k;
            // Nearest at an end, the side meets no cut square: one to the grid's last point leaves
            // a strip as thin as a step of the grid along the side beside it, whose patch folds.
            if (nearest == 1 || nearest == static_cast<int>(kHalvingGrid) - 1)
                continue;
            candidates.push_back({{{piece.curve_ids[static_cast<std::size_t>(side)], parameterAt(side, nearest)}}});
        }
    // A cut across the sharpest corner between the middles of its sides, which leaves a piece of
    // that corner half as long, its sides turning half as far.
    int sharpest = 0;
    for (int c = 1; c < n; ++c)
        if (corners[static_cast<std::size_t>(c)].interior < corners[static_cast<std::size_t>(sharpest)].interior)
            sharpest = c;
    const auto middle = [&](int side) {
        const int id = piece.curve_ids[static_cast<std::size_t>(side)];
        return SidePoint{id, middleOnGrid(*curves.at(id), sides[static_cast<std::size_t>(side)])};
    };
    candidates.push_back({{middle(sharpest), middle((sharpest + n - 1) % n)}});
    // Each tried on copies: the piece with its sides halved there, cut from the last new corner.
    std::optional<SideCut> best;
    double best_score = kCleanCut;
    for (const SideCut& candidate : candidates) {
        CurveMap trial_curves = curves;
        CurveRibbons trial_ribbons = ribbons;
        Face trial = piece;
        std::optional<int> corner;
        for (const SidePoint& at : candidate.halvings) {
            const auto side = std::find(trial.curve_ids.begin(), trial.curve_ids.end(), at.curve_id);
            corner = halve_side(trial, static_cast<int>(side - trial.curve_ids.begin()), at.parameter, trial_curves,
                                trial_ribbons)
                         ? with_halves(trial, at.curve_id, trial_curves.rbegin()->first - 1)
                         : std::nullopt;
            if (!corner)
                break;
        }
        if (!corner)
            continue;
        const std::vector<Corner> trial_corners = cornersOf(trial, side_ribbons(trial_curves, trial_ribbons, trial));
        const auto split = bestSplit(trial, trial_corners, trial_curves, *corner, std::nullopt);
        if (split && split->score > best_score) {
            best_score = split->score;
            best = candidate;
        }
    }
    return best;
}

std::optional<SideBulge> deepest_bulge(const Face& piece, const CurveMap& curves, const CurveRibbons& ribbons)
{
    const std::vector<Ribbon> sides = side_ribbons(curves, ribbons, piece);
    const std::vector<Corner> corners = cornersOf(piece, sides);
    const bool sharp =
        std::any_of(corners.begin(), corners.end(), [](const Corner& c) { return c.interior < kCleanCut; });
    std::optional<SideBulge> deepest;
    double deepest_bulge = kLeastBulge;
    bool bulges_out = false;
    for (int k = 0; k < piece.num_sides(); ++k) {
        const Ribbon& side = sides[static_cast<std::size_t>(k)];
        const Eigen::Vector3d start = side.position(0.0);
        const Eigen::Vector3d chord = side.position(1.0) - start;
        // The piece lies to the left of its sides, run anticlockwise about their normals.
        bool bends_in = true;
        double depth = 0.0;
        double at = 0.5;
        RibbonFrame before = side.frame(0.0);
        for (int j = 1; j <= kBulgeSamples && bends_in; ++j) {
            const double s = static_cast<double>(j) / kBulgeSamples;
            const RibbonFrame frame = side.frame(s);
            const double bend = before.tangent.cross(frame.tangent).dot(frame.normal);
            bends_in = bend < -kStraightCorner;
            bulges_out = bulges_out || bend > kStraightCorner;
            const double inside = (frame.position - start).dot(frame.normal.cross(chord).normalized());
            if (inside > depth) {
                depth = inside;
                at = s;
            }
            before = frame;
        }
        if (bends_in && depth > deepest_bulge * chord.norm()) {
            deepest_bulge = depth / chord.norm();
            const int id = piece.curve_ids[static_cast<std::size_t>(k)];
            deepest = SideBulge{{id, onGrid(*curves.at(id), side, at)}, deepest_bulge >= kDeepBulge};
        }
    }
    // A crescent's horn, whose outer side bulges out, is no piece of bulges.
    if (deepest && bulges_out)
        deepest->deep = false;
    // From a sharp corner every cut leaves a piece as sharp, folding as this one does: such a
    // piece (a crescent's horn) is cut across instead. Sharp corners that a side bending in deeply
    // makes with its neighbours go with the bulge, though: every cut between corners leaves them
    // all in one piece, whose sides all bend in, while the halves of a side cut from its deepest
    // point stand about a quarter as far inside their chords.
    if (sharp && !(deepest && deepest->deep))
        return std::nullopt;
    return deepest;
}

std::optional<int> with_halves(Face& piece, int curve_id, int first_half)
{
    const auto found = std::find(piece.curve_ids.begin(), piece.curve_ids.end(), curve_id);
    if (found == piece.curve_ids.end())
        return std::nullopt;
    const auto at = static_cast<std::size_t>(found - piece.curve_ids.begin());
    // In the side's own way round: the curve's halves in order, or backwards.
    const bool forward = piece.forward[at];
    piece.curve_ids[at] = forward ? first_half : first_half + 1;
    piece.curve_ids.insert(piece.curve_ids.begin() + static_cast<long>(at) + 1, forward ? first_half + 1 : first_half);
    piece.corner_nodes.insert(piece.corner_nodes.begin() + static_cast<long>(at) + 1, -1);
    piece.forward.insert(piece.forward.begin() + static_cast<long>(at) + 1, forward);
    return static_cast<int>(at) + 1;
}

std::optional<std::pair<Face, Face>> split_from_corner(const Face& face, const Face& piece, int corner,
                                                       const CurveNetwork& network, CurveMap& curves,
                                                       CurveRibbons& ribbons,
                                                       const std::optional<gregory_patch::HeldSurface>& across)
{
    return cutFrom(face, piece, {corner}, network, curves, ribbons, across);
}

} // namespace tolvane::g2_system
