#pragma once

// A ribbon is the cross-boundary data that the patches on either side of a network curve match:
// along the curve (parameter s ∈ [0, 1] running at constant speed from one end to the other,
// either way round, whatever the curve's own parametrization: a rational curve's is uneven) it gives the point, the surface normal, the unit cross direction normal × tangent and the
// normal curvature across the curve. As a surface it is the strip swept by circular arcs across
// the curve, each leaving it along the cross direction and bending towards the normal with the
// curvature there:
//     R(s, h) = P(s) + sin(κh)/κ · c(s) + (1 − cos(κh))/κ · n(s)   (P + h c when κ = 0),
// h being the arc length across the curve in model units. To second order in h it is the
// parabola P + h c + ½ h² κ n, so it carries the same tangent plane and normal curvature; beyond
// that it follows a sphere or cylinder round instead of leaving it. Where the ribbon reads the
// surface as a height over a plane (a quadric sheet's, see set_height_turn in ribbon.cpp), the
// section keeps the circle's offset along c and takes its offset along n, and its normal, from
// that height, so that it lies on the sheet. Where the surface is swept
// along straight lines that cross the curve aslant, at |t · crossing| = e (a cylinder's rim cut
// steeply, crossed by the lines along its axis), its section across the curve is the section
// square to the lines stretched across them by 1 / e, an ellipse whose vertex is the curve point:
//     R(s, h) = P(s) + sin(ωh)/ω · c(s) + e (1 − cos(ωh))/ω · n(s),   ω = κ / e,
// the same parabola to second order, and the cylinder itself; the circles of κ left it by up to
// an eighth of its radius one radius across such rims. A section that leaves along another
// direction of the tangent plane (see below) is that direction's ellipse. Where the network's crossing
// curves show the section beyond its circle (SectionBend), the arc turns by κh plus their bend,
// which is of third order in h, so the tangent plane and curvature stay. Where the curve turns within
// the surface, the cross-section at h leaves along c averaged over the curve's arc lengths within
// |h| either side (the chord's direction crossed with the normal; past a node where the face's
// side runs on in line into another curve, that curve's arc lengths): along a side that bends into
// its face, the curve's own cross directions meet beyond each inward bend's radius of curvature
// and the strip folds over there, while their average turns no faster than the window widens.
// The average differs from c by O(h²), so the strip keeps its tangent plane and normal
// curvatures along the curve. The patch on the other side of the curve
// runs the curve the other way, so its cross direction is the opposite one and it osculates the
// same strip: both patches that reproduce their ribbons to second order meet G2.

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <array>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <utility>

#include "curves/curve.h"
#include "multipatch/held_surface.h"

namespace tolvane::g2_system {

// How far (rad) a surface a ribbon is read off may leave its nodes' normals for the ribbon to be
// turned onto them: one leaving them further is no turn of the node's.
inline constexpr double kMostTurnOntoNodes = 1e-2;

struct RibbonFrame {
    Eigen::Vector3d position;
    Eigen::Vector3d tangent;       // unit, in the ribbon's running direction
    Eigen::Vector3d normal;        // unit, perpendicular to the tangent
    Eigen::Vector3d cross_tangent; // normal × tangent
    double cross_curvature = 0.0;  // normal curvature across the curve
    // How far the surface is read as swept along the crossing direction, from 0 to 1, so that its
    // sections across the curve are squashed off their circles, and its curvature square to the
    // crossing direction there (see Ribbon and section_shape).
    double section_squash = 0.0;
    double square_curvature = 0.0;
    // Unit, in the tangent plane, on the cross tangent's side: the way the surface is crossed
    // there, carried along from the crossing curves at the ends (see Ribbon).
    Eigen::Vector3d crossing;
    // The surface's twist along the curve (see CurveRibbon::twist_start): along a line about which
    // the normal turns, the rate it turns at; elsewhere the ends' blended linearly; NaN where the
    // ends' are not known.
    double twist = std::numeric_limits<double>::quiet_NaN();
};

// How a ribbon's cross-section on one side of its curve turns beyond the circle of the curvature
// at the curve: the extra turn δ(h) towards the normal at arc length h ≥ 0 across, and its slope,
// at increasing h from 0 (where both are 0); between the entries δ follows the Hermite cubic, past
// the last it runs on at the last slope. Empty where nothing is known beyond the circle.
struct SectionBend {
    std::vector<double> across;
    std::vector<double> turn;
    std::vector<double> slope;
    // Whether the sections take the bend whole, however the curve bends along (see hold_against
    // and hold_alike).
    bool seen_whole = false;
    // Whether the view is the section at its node across the face, the surface turning along the
    // curve aside: not where its crossing curve runs on split beyond (see hold_alike).
    bool shows_section = false;
    // The share of the bend the sections take where it is not seen whole (see fade_unless_seen).
    double fade = 1.0;

    // The bend of a crossing curve that leaves a node (the curve's start when `from_start`) into
    // the side `side` (unit, normal × tangent or its opposite) of a ribbon whose surface normal
    // there is `normal`: the crossing curve seen along the ribbon's tangent, on the plane of the
    // side and the normal, less the circle of that view's curvature at the node. A surface swept
    // along the tangent (a cylinder of any section along its axis, crossed by any curve) has that
    // section; empty where the crossing curve does not leave into the side. Seen instead from
    // `apex` on the ribbon's line, the crossing curve is projected through it onto the plane
    // square to the tangent at the node: a cone through the crossing curve with that apex has
    // that section.
    static SectionBend of_crossing(const orn::geometry::Curve& crossing, bool from_start, const Eigen::Vector3d& side,
                                   const Eigen::Vector3d& normal,
                                   const std::optional<Eigen::Vector3d>& apex = std::nullopt);
    // Sets seen_whole: whether the view is the section square to the unit `tangent` of a surface
    // that bends by `bend_along` along it and twists by `twist`, to far less than the bend shown,
    // where that bend lifts the section well off its circle and the surface turns along the curve
    // by little over the width shown.
    void hold_against(const orn::geometry::Curve& crossing, bool from_start, const Eigen::Vector3d& tangent,
                      double bend_along, double twist);
    // Sets seen_whole on both bends, on one side of `curve` at its start and its end, where the
    // curve is a circle, turning far enough to be told one, that the surface meets at one angle at
    // both ends (its normals there
    // `normal_start` and `normal_end`) and each bend shows the section at its node and the same
    // one, their circles' curvatures `kappa_start` and `kappa_end` and the bends off them alike:
    // the surface turns along the curve, but its sections between the ends are the ends' (a
    // parallel of a surface of revolution, crossed by its meridians), so the bend is a guide to
    // them however far it turns.
    static void hold_alike(const orn::geometry::Curve& curve, const Eigen::Vector3d& normal_start, double kappa_start,
                           SectionBend& start, const Eigen::Vector3d& normal_end, double kappa_end, SectionBend& end);
    // Scales the turns and slopes by fade where the bend is not seen whole.
    void fade_unless_seen();
    // The bends a and b blended at w ∈ [0, 1], read at every entry of either.
    static SectionBend blend(const SectionBend& a, const SectionBend& b, double w);
    bool empty() const { return across.empty(); }
    // δ(h) and δ'(h) for h ≥ 0.
    std::pair<double, double> at(double h) const;
};

// The circle a crossing curve osculates where it leaves a node: its centre and unit axis (the
// binormal). A curve round the axis of a surface of revolution (a circle of latitude) is its own.
struct CrossingCircle {
    Eigen::Vector3d centre;
    Eigen::Vector3d axis;
    // The farthest the crossing curve runs off the circle, as a share of its chord: none for a
    // circle, and far from none for any other curve, which its circle only osculates.
    double stray = 0.0;

    // None where the crossing curve does not turn at the node (the curve's start when
    // `from_start`).
    static std::optional<CrossingCircle> of_crossing(const orn::geometry::Curve& crossing, bool from_start);
};

// The axis of a surface of revolution: a point of it and its unit direction.
struct RevolutionAxis {
    Eigen::Vector3d point;
    Eigen::Vector3d direction;

    // The axis both circles run round, to kAxisTolerance of p's distance from it (see ribbon.cpp);
    // none where they run round two.
    static std::optional<RevolutionAxis> round_both(const CrossingCircle& first, const CrossingCircle& second,
                                                    const Eigen::Vector3d& p);
    // As round_both, but to the looser kNearAxisSine and kNearAxisShare (see ribbon.cpp): circles
    // that near circles osculate, round a sheet near one of revolution.
    static std::optional<RevolutionAxis> nearly_round_both(const CrossingCircle& first, const CrossingCircle& second,
                                                           const Eigen::Vector3d& p);
    // The part of p − point square to the axis.
    Eigen::Vector3d radial(const Eigen::Vector3d& p) const;
    // The normal curvature across a meridian at p, whose unit normal `normal` lies in the
    // meridian's plane: the inverse of the distance along the normal to the axis, positive where
    // the surface bends towards the normal (Meunier).
    double curvature_across(const Eigen::Vector3d& p, const Eigen::Vector3d& normal) const;
    // Whether p, its unit normal and its curvature `kappa` across the curve through it lie on a
    // meridian in the plane holding the axis and `through`, bending across as the axis says (to
    // kAxisTolerance, see ribbon.cpp).
    bool on_meridian(const Eigen::Vector3d& through, const Eigen::Vector3d& p, const Eigen::Vector3d& normal,
                     double kappa) const;
};

// A curve's arc length between two of its parameters, low < high: the curve parameters at evenly
// spaced fractions of it from low to high, the second differences of the spline through them, and
// the length (see Ribbon). It depends on the curve and the span alone, so the ribbons of a curve,
// made again for every piece of its faces and either way round, can read one.
struct ArcTable {
    std::shared_ptr<const orn::geometry::Curve> curve;
    double low = 0.0;
    double high = 0.0;
    std::vector<double> parameters;
    std::vector<double> curvatures;
    double length = 0.0;
    // Knots at which the curve's speed jumps (arcs joined at other speeds), where they lie in the
    // table (a fractional entry) and their parameters: the spline runs through the entries on
    // either side of them on its own.
    struct SpeedBreak {
        double entry;
        double parameter;
    };
    std::vector<SpeedBreak> speed_breaks;
    // Where there are speed breaks, the steps whose spline does not follow the parameter to
    // kSplineHold of the length, read off the curve.
    std::vector<bool> exact_steps;

    static std::shared_ptr<const ArcTable> of(std::shared_ptr<const orn::geometry::Curve> curve, double low,
                                              double high);
    // Over the curve's whole span; none where the curve cannot be evaluated, whose ribbons are
    // refused where they are made.
    static std::shared_ptr<const ArcTable> whole(const std::shared_ptr<const orn::geometry::Curve>& curve);
    // Between entries `entry` and `entry` + 1 where a speed break lies between them or the
    // spline through the entries does not follow the parameter, the curve's
    // parameter at `fraction` of the way (by its own arc length from the nearest entry or break
    // before) and its derivative in entries; none elsewhere.
    std::optional<std::pair<double, double>> across_break(int entry, double fraction) const;
    bool holds(const orn::geometry::Curve* of_curve, double from, double to) const
    {
        return curve.get() == of_curve && low == from && high == to;
    }
};

// A node further along a line than its curve's ends.
struct LineNode {
    Eigen::Vector3d position;
    Eigen::Vector3d normal;
    double kappa = 0.0;
};

// The ribbon of one curve in the curve's own running direction: the surface normals and the
// normal curvatures across the curve at its start and end (see Ribbon). From a network, also
// the crossing curves' directions at the ends (in the tangent plane, on the side of normal ×
// tangent, their length at most 1 the weight they carry the normal by; zero where there is none,
// and the ribbon takes normal × tangent) and the bends of their sections on either side, [0] on
// the side of normal × tangent, and the circles that those crossing curves osculate at the ends.
struct CurveRibbon {
    Eigen::Vector3d normal_start;
    Eigen::Vector3d normal_end;
    double kappa_start = 0.0;
    double kappa_end = 0.0;
    Eigen::Vector3d crossing_start = Eigen::Vector3d::Zero();
    Eigen::Vector3d crossing_end = Eigen::Vector3d::Zero();
    std::array<SectionBend, 2> bend_start{};
    std::array<SectionBend, 2> bend_end{};
    std::optional<CrossingCircle> circle_start{};
    std::optional<CrossingCircle> circle_end{};
    // The surface's twist along the curve at its ends, II(t, n × t) (the rate the normal turns
    // about the curve at), from the node forms; NaN where none is known.
    double twist_start = std::numeric_limits<double>::quiet_NaN();
    double twist_end = std::numeric_limits<double>::quiet_NaN();
    // The curve's arc-length table over its whole span, where it has been read: a ribbon of the
    // curve over that span takes it rather than reading its own.
    std::shared_ptr<const ArcTable> arc_table{};
    // Whether each end's twist is the surface's, read off a form that its node's curves measure
    // whole (see CurveNetworkNode::form_measured), rather than the curves' mean turns.
    bool form_measured_start = false;
    bool form_measured_end = false;
    bool twists_measured() const { return form_measured_start && form_measured_end; }
    // Where the curve is a line that runs on through the network, the node it reaches behind its
    // start or beyond its end: its position, normal, and the surface's normal curvature there
    // square to the line (see Ribbon::ruling_cross_curvature).
    std::optional<LineNode> line_onwards{};
    // The quadric the curve lies on with the one face it bounds, where that face's sides' points
    // fit one (see fitted_quadric in patch_check.h), or with every curve of its network: the
    // ribbon takes its normal, its curvature across and its twist from it, and its sections lie
    // on it. None elsewhere.
    std::shared_ptr<const gregory_patch::HeldSurface> surface{};
    // Where a caller gives the curve's ribbon, what it gives at the ends, and the fields above the
    // ribbon estimated for the curve: between the ends the ribbon is that estimate turned about the
    // tangent, bent and twisted by the caller's differences from it at the ends, blended along the
    // curve (see Ribbon), so that the sheet's own normals and curvatures given at the ends give the
    // sheet the estimate follows between them, and normals turned off it turn the ribbon by as
    // much. The twists are NaN where the caller gives none.
    struct GivenEnds {
        Eigen::Vector3d normal_start;
        Eigen::Vector3d normal_end;
        double kappa_start = 0.0;
        double kappa_end = 0.0;
        double twist_start = std::numeric_limits<double>::quiet_NaN();
        double twist_end = std::numeric_limits<double>::quiet_NaN();
    };
    std::optional<GivenEnds> given{};
    // Whether the ribbon read off `surface` turns onto its nodes' normals (see
    // Ribbon::surface_onto_nodes), square to every curve at the node, so that the seams meet at
    // the corners: where every ribbon is read off the quadric the whole network's curves fit, or
    // the ellipsoid a closed network's curves only pin, which the curves, drawn off it, cross
    // aslant, its normal squared to each curve's tangent is another at a node. Not the quadrics
    // fitted to a face's sides or near a curve: turned onto nodes whose normals were carried along
    // sides split in line, lone faces held to them folded round a cone, and grids with split sides
    // on saddles parted in curvature across their seams.
    bool turns_onto_nodes = false;
    // Whether the curve is a line that the network shows to be a ruling through the apex its
    // ends' curvatures across place (see ruling_meets_apex in vertex_frames.h): only then is its
    // curvature across blended by its radius where its normal keeps (see keeps_normal).
    bool ruling_through_apex = false;
    // Where the network shows the curve on a cone (see coneApexes in multi_patch_surface.cpp), its
    // apex: the crossing directions at the ends point towards it, and between them the way to it
    // carries the normal, as lines crossing the curve that meet there do (see set_cone_reach).
    std::optional<Eigen::Vector3d> cone_apex{};
    // Whether more curves than the curve and one other meet at its start (its end): where the
    // curve runs on in line there, a node of a finer face's curve ending on it (a T-node).
    bool others_meet_start = false;
    bool others_meet_end = false;
    // Its own ends' normals, curvatures across and twists, as a caller gives them.
    GivenEnds own_ends() const { return {normal_start, normal_end, kappa_start, kappa_end, twist_start, twist_end}; }

    // The same ribbon for the curve run the other way.
    CurveRibbon reversed() const;
};
using CurveRibbons = std::map<int, CurveRibbon>;

// A point of a ribbon's strip and the normal of its cross-section there, square to where the
// section runs within its own plane and, where the sections scale about an apex, to where the
// point moves along the curve: the strip's own.
struct StripPoint {
    Eigen::Vector3d position;
    Eigen::Vector3d normal;
};

class Ribbon {
public:
    // The ribbon runs from the curve parameter t_start (s = 0) to t_end (s = 1), with the ends'
    // data in that running direction. The crossing direction at the start is carried along the
    // curve by the turn that takes it onto the end's while taking the start's tangent as nearly
    // onto the end's as it can (see frame): a cylinder's lines along its axis are carried onto
    // themselves along any rim, and a cone's round a circle square to its axis. The normal is
    // tangent × crossing direction as far as the crossing directions' weights say; elsewhere it is
    // the end normals blended linearly in a frame carried along the curve without turning about
    // its tangent (see frame), which is the surface's normal wherever that keeps its angle to the
    // frame: along a line of curvature in a plane (a circle of latitude or a meridian of a sphere
    // or a torus), and along a straight curve the end normals blended themselves. The cross
    // curvature runs from kappa_start to kappa_end, its radius linearly along a straight curve whose ends bend alike (as across a line on a cone);
    // along a curve in a plane holding the axis of circles that both ends' crossing curves
    // osculate, whose normals' lines at the ends meet that axis at their centres of curvature
    // across (a meridian of a surface of revolution), as the inverse of the distance along the
    // normal to the axis (Meunier), the ends' differences from that blended linearly;
    // along a straight curve, the section's bend beyond its circle is blended linearly between
    // the ends', each scaled about the apex (see apex_distance) to the point's distance from it.
    Ribbon(std::shared_ptr<const orn::geometry::Curve> curve, double t_start, double t_end, const CurveRibbon& ends);
    Ribbon(std::shared_ptr<const orn::geometry::Curve> curve, double t_start, double t_end,
           const Eigen::Vector3d& normal_start, const Eigen::Vector3d& normal_end, double kappa_start,
           double kappa_end);

    // Across a line on a cone the radius of curvature runs as the distance from the apex, so the
    // ends' curvatures across a straight curve of that length place the apex: its distance from
    // the start back along the curve (negative beyond the start, ahead), where the ends bend the
    // same way, differently, and each by at least kLeastRadiusBlendRatio of the other (whatever
    // their ratio where the surface's normal keeps along the curve, see keeps_normal), and not
    // flat; none elsewhere.
    static std::optional<double> apex_distance(double kappa_start, double kappa_end, double length,
                                               bool keeps_normal = false);
    // How nearly straight a curve runs whose middle stands `sag` of its length off its chord: 1
    // straight, falling smoothly to 0 bent.
    static double straightness_of(double sag);
    // The curvature across a curve `straightness` straight (see straightness_of) at the share
    // `run_on` of its way between ends whose curvatures across are kappa_start and kappa_end, as
    // the ribbon blends them (see cross_curvature in ribbon.cpp).
    // Where `keeps_normal`, the surface's normal keeps along the curve (see keeps_normal), and
    // the radius is blended whatever the ends' ratio.
    static double cross_curvature_between(double kappa_start, double kappa_end, double run_on, double straightness,
                                          bool keeps_normal = false);
    // Whether the ends' normals of a straight curve of that `length` agree to kKeptNormalTurn, its
    // ends bending by more than rounding and within kLeastKeptRadiusRatio of each other across
    // it: the tangent plane keeps along the line. Where the line is also a ruling through the
    // apex (see CurveRibbon::ruling_through_apex), the surface is developable along it, and across
    // it the radius of curvature runs linearly (a cone's), however far the ends' curvatures lie
    // apart; the ends alone do not tell it from a line of z = x y², whose normal keeps too.
    static bool keeps_normal(const Eigen::Vector3d& normal_start, const Eigen::Vector3d& normal_end, double kappa_start,
                             double kappa_end, double length);

    // The same strip run the other way: s ↦ 1 − s, tangent and cross direction reversed.
    Ribbon reversed() const;

    // Beyond s ∈ [0, 1] the ribbon runs on smoothly from its ends (see frame).
    RibbonFrame frame(double s) const;
    // s itself within [0, 1]; past an end, the end plus the overrun faded out, so that a field
    // blended linearly in it runs on smoothly (to the fourth derivative) and settles to its end's
    // value.
    static double settled(double s);
    Eigen::Vector3d evaluate(double s, double h) const;
    // The same point and the unit normal of its section there, on the side of the curve's normal:
    // the circle of the curvature across turned on by the section's bend towards the crossing
    // curves, or, squashed as a swept surface's, turned about the crossing direction; a few
    // trigonometric calls more, as smooth as the strip.
    StripPoint evaluate_with_normal(double s, double h) const;
    // Far from the origin the strip is also read from `origin()`, a point within some tens of the
    // curve's sizes of it: its points less that origin, from the curve moved there, hold the digits
    // of the strip's shape that its coordinates far out round away (see local_origin in ribbon.cpp).
    // Near the origin, origin() is zero and these are evaluate and evaluate_with_normal.
    const Eigen::Vector3d& origin() const { return origin_; }
    Eigen::Vector3d evaluate_from_origin(double s, double h) const;
    StripPoint evaluate_with_normal_from_origin(double s, double h) const;
    // Whether the normal, the twist and the curvature across are read off the surface's form
    // carried along the curve from its ends (see set_form_turn in ribbon.cpp), rather than the
    // ends' blended: they are then the surface's at every point of the curve.
    bool carries_form() const { return form_turn_ != nullptr || ends_.surface != nullptr; }
    // Whether the normal, the twist and the curvature across are the ends' blended along a curve
    // that turns, and nothing the network shows of the surface between them: no form carried, no
    // ruling, no crossing direction carrying the normal, no sweep and no axis read. Along a
    // straight curve the end normals blended are the surface's wherever it does not twist along it.
    bool blends_ends() const;
    // The surface the curve lies on, whose normal and form the ribbon takes (see
    // CurveRibbon::surface); none elsewhere.
    const gregory_patch::HeldSurface* surface() const { return ends_.surface.get(); }
    // What a caller gives at the ends (see CurveRibbon::given); none where the ribbon is estimated.
    const std::optional<CurveRibbon::GivenEnds>& given() const { return ends_.given; }
    // Whether more curves than the curve and one other meet at its start (`at_start`) or its end
    // (see CurveRibbon::others_meet_start), in the ribbon's running direction.
    bool others_meet(bool at_start) const { return at_start ? ends_.others_meet_start : ends_.others_meet_end; }
    // Whether the curve is read as a line about which the surface's normal turns (a ruling of a
    // hyperboloid or of z = x y, see set_crossing_turn in ribbon.cpp).
    bool runs_along_ruling() const { return ruling_; }
    // Where the normal's turn is read off one Hessian of the surface seen as a height over a
    // plane, fitted to one end's measured form because the other end's is not measured whole
    // (see set_height_turn in ribbon.cpp), the second form that Hessian gives the surface at the
    // start (`at_start`) or the end, as a tensor of model space in the tangent plane there, and
    // how far the fit misses (each miss a curvature times the length); none elsewhere.
    std::optional<std::pair<Eigen::Matrix3d, double>> fitted_end_form(bool at_start) const;
    // Whether the strip is the curve's tangent plane: no curvature across and one normal at both
    // ends.
    bool flat() const;
    // Offsets along the cross direction and along the normal of the cross-section's point at arc
    // length h, for cross curvature kappa.
    static std::pair<double, double> cross_section(double kappa, double h);
    // The same for the section squashed towards the curve by `ratio` (see section_shape), at h
    // across: the circle's where the ratio is 1.
    static std::pair<double, double> cross_section(double kappa, double ratio, double h);
    // The curvature and the squash ratio e of the section that leaves the frame's point along the
    // unit `leaving` in its tangent plane: on a surface swept along the crossing direction x its
    // form is k r rᵀ, r = normal × x, so the section's curvature is k (leaving · r)² and e is
    // |leaving · r|. Blended with the circle's as far as the frame's squash says and as the cross
    // tangent leans off square to the lines (see kSquashLean in ribbon.cpp), the curvature less
    // the swept surface's along the cross tangent is the frame's curvature across, which it keeps
    // along the cross tangent itself; the frame's own curvature across and 1 where it has none.
    static std::pair<double, double> section_shape(const RibbonFrame& at, const Eigen::Vector3d& leaving);
    // The same, with the ends' bends on the side of h blended at the settled s `run_on`.
    std::pair<double, double> cross_section(double kappa, double ratio, double h, double run_on) const;
    // The arc length across the curve at which the circle of the cross curvature through `from`
    // passes nearest to `target` (of a squashed section, the h at which it passes nearest with
    // the offsets along the normal stretched back by 1 / e).
    static double reach(const RibbonFrame& from, const Eigen::Vector3d& target);
    // The arc length across the curve at which the ribbon's own cross-section at s, bent as the
    // crossing curves show, passes nearest to `target`.
    double reach(double s, const Eigen::Vector3d& target) const;
    Eigen::Vector3d position(double s) const;
    // Where the face's side runs on in line through the node at the ribbon's end (`past_end`) or
    // start into the side `onward` (a side split at a node, which the patch blends as one side),
    // the cross direction averaged over a window reaching past that node reads the onward side's
    // curve rather than this one's run-on, so that both strips leave the node alike; and past
    // that side's far end the sides it was told it runs on into that way. Told of a run of sides
    // from its far end back (past its ends) and from its start on (before them), each reads on
    // through the whole run.
    void runs_on_into(const Ribbon& onward, bool past_end);
    // Arc length of the curve between the ribbon's ends.
    double length() const { return length_; }
    // The curve's parameter at the fraction s of that arc length from the ribbon's start.
    double curve_parameter(double s) const;

private:
    // The curve's parameter at the fraction s of the arc length and its first three derivatives
    // in s (at the nearer end for s outside [0, 1]).
    std::array<double, 4> arc_parameter_jet(double s) const;
    // Where s falls in the arc-length table, from the lower end of the span: the step below it and
    // the fraction of that step (s clamped to [0, 1]).
    std::pair<int, double> table_position(double s) const;
    // The ribbon's curve point and its derivative in s, run on past the ends (see frame), of the
    // curve itself or of its copy moved by -origin().
    std::pair<Eigen::Vector3d, Eigen::Vector3d> point_and_velocity(double s) const;
    // How far from the origin the end farther out lies, which the rounding of the ribbon's figures
    // scales with: the same whichever way the ribbon runs, so that the patches either side of it
    // decide alike.
    double farthest_place() const;
    std::pair<Eigen::Vector3d, Eigen::Vector3d> point_and_velocity(double s, const orn::geometry::Curve& curve) const;
    // The same from the curve's evaluation to `order` derivatives (to the third past an end),
    // left in `evaluation`; of order 0, the velocity within the ends is zero.
    std::pair<Eigen::Vector3d, Eigen::Vector3d> point_and_velocity(double s, const orn::geometry::Curve& curve, int order,
                                                                   orn::geometry::CurveEvaluation& evaluation) const;
    // The frame at s before a caller's differences (see CurveRibbon::given), and the same with its
    // position read from origin().
    RibbonFrame own_frame(double s) const;
    RibbonFrame frame_from_origin(double s) const;
    // Where the caller gives the ribbon, given_ from the own frames at the ends; and the frame at s,
    // and a point of the own strip h across from the own frame `own` at s with its normal, turned,
    // bent and twisted by the differences blended at s.
    void set_given();
    // Where the ribbon read off a surface turns onto its nodes (see CurveRibbon::turns_onto_nodes),
    // its ends turned about the curve onto their normals; none where the surface leaves one by
    // more than a turn of the node's.
    std::optional<CurveRibbon::GivenEnds> surface_onto_nodes() const;
    // The own frames' twist at an end (0 or 1), by differences of their normals along the curve,
    // and the length along the curve per unit of s there.
    std::pair<double, double> own_twist(double end) const;
    void carry_given(RibbonFrame& at, double s) const;
    StripPoint carried(const StripPoint& point, const RibbonFrame& own, double s, double h) const;
    // How far the curve turns within the surface (turning_), from its frames.
    void set_turning();
    // On the surface the curve lies on (CurveRibbon::surface), the frame's normal, cross
    // direction, curvature across and twist its; and the strip's point h across from the frame
    // at s, read less `from` (zero or origin()), with the surface's normal there.
    void take_surface(RibbonFrame& at) const;
    StripPoint surface_strip_point(const RibbonFrame& at, double s, double h, const Eigen::Vector3d& from) const;
    // The strip's point and its section's normal at h across from the frame at s.
    StripPoint strip_point(const RibbonFrame& at, double s, double h) const;
    // Whether the sections along a straight curve are scaled about an apex (see apex_distance).
    bool scales_sections() const;
    // The unit normal of the section leaving along the unit `cross` at h across, and the unit way
    // it runs there within its plane.
    std::pair<Eigen::Vector3d, Eigen::Vector3d> section_normal_and_way(const RibbonFrame& at, double s, double h,
                                                                       const Eigen::Vector3d& cross) const;
    void set_crossing_turn();
    // Where the normal the crossing directions carry turns otherwise than the ends' measured
    // twists, no crossing direction carries it (see ribbon.cpp).
    void drop_unswept_crossings();
    // Where the crossing lines at the ends meet as a cone's lines do, the points of each nearest
    // the other (see ribbon.cpp), the end's crossing direction given.
    void set_crossing_apex(const Eigen::Vector3d& crossing_end);
    // On a cone the network shows, the reach of each end's normal (see ribbon.cpp).
    void set_cone_reach();
    // The end normals' share of the normal at the settled s on such a cone.
    double cone_end_share(double run_on) const;
    // On such a cone, the curvature square to the way from `point` to the apex that the ends'
    // curvatures across give, scaled about the apex; none where neither end's crossing leans
    // along the curve.
    std::optional<double> cone_square_curvature(const Eigen::Vector3d& point) const;
    // Whether the surface's normal curvature along the curve at an end (0 or 1) is within `share`
    // of the node form's size there.
    bool bends_along_within(double end, double share) const;
    // Along a ruling whose line runs on to a third node, or whose ends' crossing curves turn,
    // ruling_curvature_bow_.
    void set_ruling_bow();
    // Along a ruling crossed at both ends by curves that turn, the lines joining the circles they
    // osculate there (see CircleSpan); none where those circles run round no one axis aslant to
    // the line, the sheet bends along the line, or a circle runs nearly along it.
    struct CircleSpan;
    std::optional<CircleSpan> span_between_circles() const;
    // The part of κ |D|³ in s (s − 1) of the ruled surface those lines sweep.
    double bow_between_circles(const CircleSpan& span) const;
    // Along a ruling (ruling_), the blended normal's turn about the line, whose unit tangent is
    // `tangent`, per unit of its length, at the settled s `run_on`.
    double ruling_twist(double run_on, const Eigen::Vector3d& tangent) const;
    // Along a ruling, the curvature across (square to the line) at the settled s `run_on`.
    double ruling_cross_curvature(double run_on) const;
    // Along a ruling, the blended normal D at the settled s `run_on`, whose length runs as the
    // lines beside it part (see ruling_cross_curvature), and the settled s in [0, 1] where it is
    // shortest (0 along any other curve).
    Eigen::Vector3d ruling_spread(double run_on) const;
    double least_spread_at() const;
    // A ruling's own normal curvature towards the unit `normal` at s: none along a line.
    double ruling_own_curvature(double s, const Eigen::Vector3d& normal) const;
    // The frames carried along the curve and the end normals carried back to the span's lower end.
    void set_transports();
    // The curve's normal curvature towards the unit `normal` at s.
    double curve_normal_curvature(double s, const Eigen::Vector3d& normal) const;
    // The turn that carries a frame at the table's start to the curve's point at s, where the
    // ribbon's tangent is `tangent`: the carried frame's entry below s, then the least turn from
    // that entry's tangent onto `tangent`.
    Eigen::Quaterniond transport(double s, const Eigen::Vector3d& tangent) const;
    // The curvature across at the settled s `run_on`, from the ends' (see cross_curvature in
    // ribbon.cpp).
    double cross_curvature(double run_on) const;
    // Where the ends show the curve to be a meridian of a surface of revolution, the axis it reads
    // its curvature across off (see ribbon.cpp); and that curvature for the frame `at` at s, whose
    // settled s is `run_on`.
    void set_revolution_axis();
    double revolution_curvature(const RibbonFrame& at, double s, double run_on) const;
    // The crossing direction and the normal of the frame `at` at s, whose settled s is `run_on`,
    // from its tangent; returns the weight the blended end normals keep against the crossing
    // direction's.
    double set_crossing_and_normal(RibbonFrame& at, double s, double run_on) const;
    // The turn of the cross-section beyond its tangent at arc length h across (on the side of h,
    // the ends' bends, scaled about the apex by `scales` (see section_scales), blended at the
    // settled s `run_on`) and its slope in |h|.
    std::pair<double, double> section_turn(double kappa, double h, double run_on,
                                           const std::pair<double, double>& scales) const;
    // The factors by which the start's and the end's sections are scaled about the apex, or
    // stretched as the lines beside a ruling part, at the settled s `run_on`: 1 and 1 where there
    // is neither.
    std::pair<double, double> section_scales(double run_on) const;
    // Whether the cross-sections on the side of h follow the crossing curves' bends rather than
    // their circles.
    bool bends_sections(double h) const;
    // The share of a crossing curve's bend the sections take (see bends_sections).
    double bend_weight(const SectionBend& bend) const;
    // The cross-section's point at arc length h across, from the frame at s, the cross direction
    // it leaves by, and where it lies on a height sheet, the sheet's unit normal there.
    struct SectionPoint {
        Eigen::Vector3d position;
        Eigen::Vector3d cross;
        std::optional<Eigen::Vector3d> sheet_normal;
    };
    SectionPoint section_point(const RibbonFrame& at, double s, double h) const;
    // The same, and the strip's point (see strip_point) and reach, read off the sections' own
    // circles and bends whatever the sweep.
    SectionPoint own_section_point(const RibbonFrame& at, double s, double h) const;
    StripPoint own_strip_point(const RibbonFrame& at, double s, double h) const;
    double own_reach(double s, const RibbonFrame& from, const Eigen::Vector3d& target) const;
    // Where the form turn is read off a height sheet, the step from the frame's point onto the
    // sheet of the section leaving along the unit `cross` `along` across, and the sheet's unit
    // normal there; none elsewhere, or where the frame's normal leans a right angle off `up`.
    std::optional<std::pair<Eigen::Vector3d, Eigen::Vector3d>> sheet_section(const RibbonFrame& at, double s,
                                                                             const Eigen::Vector3d& cross,
                                                                             double along) const;
    // The crossing direction at the settled s `run_on`, turned evenly from the start's onto the
    // end's (see set_crossing_turn).
    Eigen::Vector3d turned_crossing(double run_on) const;
    // The curve's point and its derivative in s where the sections run along the crossing lines,
    // past the ends on the ends' osculating circles, less `from` (zero or origin()).
    std::pair<Eigen::Vector3d, Eigen::Vector3d> ruled_point_and_velocity(double s, const Eigen::Vector3d& from) const;
    // The same where the circles sweep a curve that keeps one distance from their axis: past the
    // ends, run on round the axis and along it as the end runs.
    std::pair<Eigen::Vector3d, Eigen::Vector3d> helical_point_and_velocity(double s, const Eigen::Vector3d& from) const;
    // The curve itself, or its copy moved by -origin() where `from` is origin().
    const orn::geometry::Curve& curve_read_from(const Eigen::Vector3d& from) const;
    // Where the sections run along lines or circles that sweep the surface (see set_sweep in
    // ribbon.cpp), the point swept from the curve's at s by `amount` (along the line, or the
    // angle round the axis), its derivative in s, and its derivative in the amount.
    struct SweptPoint {
        Eigen::Vector3d point;
        Eigen::Vector3d rate;
        Eigen::Vector3d across;
    };
    SweptPoint swept_point(double s, double amount, const Eigen::Vector3d& from) const;
    // The s and the amount of the swept point h across from the frame `at` at s that lies on the
    // plane square to the curve there; the frame and the points are read less `from`.
    std::pair<double, double> swept_foot(const RibbonFrame& at, double s, double h, const Eigen::Vector3d& from) const;
    // The swept point h across from the frame at s, less `from`, and the swept surface's normal.
    StripPoint swept_strip_point(const RibbonFrame& at, double s, double h, const Eigen::Vector3d& from) const;
    void set_sweep();
    // The sweep along the crossing lines, or round the circles about the axis the crossing curves
    // share at a ruling's ends, where either holds.
    void set_ruled_sweep();
    // The axis the circles the crossing curves osculate at both ends share, where they share one.
    std::optional<RevolutionAxis> crossing_circles_axis() const;
    // The axis that the end normals' lines meet square to both, where the curve keeps one
    // distance from it (see ribbon.cpp); and whether the circles round an axis cross the curve at
    // both ends with the normals the ends have.
    std::optional<RevolutionAxis> kept_distance_axis() const;
    bool sweeps_round(const RevolutionAxis& axis) const;
    // Along a ruling crossed at both ends by lines, or by curves that are no circles round one
    // axis, whether the sections run along them (see ribbon.cpp); returns whether it is so
    // crossed.
    bool set_crossed_ruling_sweep();
    // The cross direction a cross-section at arc length h across leaves by, from the frame at s.
    Eigen::Vector3d averaged_cross_tangent(const RibbonFrame& at, double s, double h) const;
    // The curve's point at s, past an end with an onward side (see runs_on_into) that side's, read
    // on the same way.
    Eigen::Vector3d position_run_on(double s) const;
    // Whether the curve, or a side it runs on into, turns within the surface.
    bool turns_within() const;

    std::shared_ptr<const orn::geometry::Curve> curve_;
    // Where the strip is read from, and the curve moved there; none where that is the origin.
    Eigen::Vector3d origin_ = Eigen::Vector3d::Zero();
    std::shared_ptr<const orn::geometry::Curve> curve_from_origin_;
    double t_start_;
    double t_end_;
    // Curve parameters at evenly spaced fractions of the arc length, from the lower end of the
    // curve's span to the upper, whichever way the ribbon runs: both ribbons of a curve share them.
    std::vector<double> arc_parameters_;
    std::vector<double> arc_curvatures_; // the second differences of the spline through them
    std::shared_ptr<const ArcTable> speed_table_; // theirs where it has speed breaks; none elsewhere
    double length_ = 0.0; // of the curve between the ribbon's ends
    double turning_ = 0.0; // of the curve's tangent about the normal, radians along the ribbon
    double bending_ = 0.0; // of the curve's tangent, radians along it (see set_transports)
    // The sides the face runs on into in line before the start [0] and beyond the end [1], where
    // it does (see runs_on_into).
    std::array<std::shared_ptr<const Ribbon>, 2> onward_{};
    CurveRibbon ends_;
    // The turn of the normal about the tangent, the curvature across and the twist that a caller's
    // ribbon adds to the own frame's at its start [0] and end [1]; none where no caller gives it.
    struct GivenDifference {
        std::array<double, 2> turn{};
        std::array<double, 2> kappa{};
        std::array<double, 2> twist{};
        // The turn's slope along s at each end beyond that of its ends' blend, meeting the twist.
        std::array<double, 2> slope{};
    };
    std::optional<GivenDifference> given_;
    // Along a curve that turns, the frame carried from the lower end of the curve's span by the
    // least turns of its tangent from entry to entry of some of the arc-length table's entries,
    // the first and last among them (see set_transports in ribbon.cpp): both ribbons of a curve
    // share it. Empty along a straight curve, whose frame is carried unturned.
    struct CarriedFrame {
        int entry; // of the arc-length table
        Eigen::Vector3d tangent; // unit, in the span's direction
        Eigen::Quaterniond turn;
    };
    std::vector<CarriedFrame> transports_;
    // The end normals carried back along the curve to the lower end of its span.
    Eigen::Vector3d normal_start_carried_;
    Eigen::Vector3d normal_end_carried_;
    // The crossing direction at the start, unit, and the turn that carries it onto the end's as
    // its angle times its unit axis.
    Eigen::Vector3d crossing_start_;
    Eigen::Vector3d crossing_turn_ = Eigen::Vector3d::Zero();
    // How far the crossing directions carry the normal: the product of the ends' weights.
    double crossing_weight_ = 0.0;
    // The crossing lines' points nearest each other, from the start's and the end's, and which
    // way (±1) the crossing directions point to them: the crossing direction at the settled s
    // points to the blend of the two.
    struct CrossingApex {
        Eigen::Vector3d start;
        Eigen::Vector3d end;
        double way;
    };
    std::optional<CrossingApex> crossing_apex_;
    // Where the crossing directions point to the apex of the cone the network shows the curve on
    // (see CurveRibbon::cone_apex), how far along from the start and from the end (shares of s)
    // the end normals blended hand over to the normal the ways to it carry (see set_cone_reach).
    std::optional<std::array<double, 2>> cone_reach_;
    // On such a cone, each end's unit way to the apex, its lean's square (the cosine of its angle
    // to the curve's tangent) and its curvature across times its distance from the apex (see
    // cone_square_curvature).
    struct ConeEnds {
        std::array<Eigen::Vector3d, 2> way;
        std::array<double, 2> lean_squared;
        std::array<double, 2> scaled;
    };
    std::optional<ConeEnds> cone_ends_;
    // 1 for a straight curve, falling to 0 as it bends (see cross_curvature and cross_section
    // in ribbon.cpp).
    double straightness_ = 0.0;
    // The apex's distance from the start back along the curve (see apex_distance), the sections'
    // scaling faded in by the straightness; 0 where there is none.
    double apex_distance_ = 0.0;
    // Whether the ends' normals agree along a straight curve that the network shows a ruling
    // through its apex (see keeps_normal).
    bool keeps_normal_ = false;
    // Whether the sections on either side ([0] the cross tangent's) turn off their circles by more
    // than rounding (see reach).
    std::array<bool, 2> sections_bent_{false, false};
    // The most the ends' bends turn the sections on either side beyond their circles, per unit
    // of arc length across (see cross_section).
    std::array<double, 2> section_steepness_{0.0, 0.0};
    // Along a line about which the end normals turn (a ruling of a doubly ruled surface, see
    // set_crossing_turn in ribbon.cpp), the weight of the end's normal against the start's in their
    // blend (1 elsewhere), the ends' crossing directions scaled so that their blend crosses the
    // tangent into that blend, and the end's weight in the blend that the curvature across
    // follows (see ruling_cross_curvature).
    bool ruling_ = false;
    double end_normal_weight_ = 1.0;
    double ruling_curvature_weight_ = 1.0;
    // Along a ruling, the share of κ |D|³ (see ruling_cross_curvature) that runs as s (s − 1),
    // which a third node's curvature across fixes where the line runs on to one, or else the
    // circles the crossing curves osculate at its ends.
    double ruling_curvature_bow_ = 0.0;
    // A circle a crossing curve osculates at a ruling's end: its axis, turned so that it runs
    // round from the node towards the cross direction, and the node's offset from its centre;
    // and the step from the node `arc` round it, with the unit way round there.
    struct SpannedCircle {
        Eigen::Vector3d axis;
        Eigen::Vector3d offset;
        std::pair<Eigen::Vector3d, Eigen::Vector3d> round_from(double arc) const;
    };
    // The circles at the start [0] and the end [1], and the speed round the end's per unit of
    // arc round the start's at which the lines joining them carry the ruling's blended normal.
    struct CircleSpan {
        std::array<SpannedCircle, 2> circles;
        double speed = 1.0;
    };
    // Where the ruling's bow is read off them (see set_ruling_bow), the circles the crossing
    // curves osculate at its ends, whose lines the sections then run along (see
    // set_crossed_ruling_sweep in ribbon.cpp).
    std::optional<CircleSpan> circle_span_;
    Eigen::Vector3d ruling_crossing_start_ = Eigen::Vector3d::Zero();
    Eigen::Vector3d ruling_crossing_end_ = Eigen::Vector3d::Zero();
    // Along a ruling swept along the curves crossing its ends, their curvature vectors there,
    // blended along it as their directions are (none for a crossing line).
    Eigen::Vector3d ruling_bend_start_ = Eigen::Vector3d::Zero();
    Eigen::Vector3d ruling_bend_end_ = Eigen::Vector3d::Zero();
    // How far the ends' twists exceed what a surface swept along the crossing lines would have
    // (see frame in ribbon.cpp); 0 where that is rounding or the twists are not known.
    double twist_excess_start_ = 0.0;
    double twist_excess_end_ = 0.0;
    // How far the crossing directions lean off square to the curve at either of its ends (see
    // sweptLeaning in ribbon.cpp), 0 to 1; and as far as they do at both, where they lean opposite ways
    // and the ends' twists exceed a swept surface's, so that between the ends the curvature
    // across is the ends' blended rather than swept along them (see set_crossing_turn in
    // ribbon.cpp), that share again, else 0.
    double ends_leaning_ = 0.0;
    double two_families_ = 0.0;
    // Whether the sections across the curve run along the crossing lines (where the surface is
    // swept by lines that turn along the curve as the ends' crossing directions do, and twists as
    // the node forms say), round the circles about the axis that the curve sweeps about, and
    // that axis, or along a ruling's lines joining its crossing curves' circles (circle_span_, see
    // set_sweep in ribbon.cpp).
    enum class Sweep { None, Lines, Circles, Spanned };
    Sweep sweep_ = Sweep::None;
    std::optional<RevolutionAxis> sweep_axis_;
    // How far the strip follows the sweep rather than its own sections, 0 to 1: circles round
    // the crossing curves' axis count only as far as those curves keep to their circles (see
    // set_ruled_sweep in ribbon.cpp).
    double sweep_share_ = 1.0;
    // Whether the circles sweep a curve that keeps one distance from their axis (see
    // kept_distance_axis in ribbon.cpp) rather than a ruling.
    bool kept_distance_ = false;
    // Along lines, the curve's point, unit tangent (the ribbon's way) and curvature vector at each
    // end.
    struct RuledEnd {
        Eigen::Vector3d point;
        Eigen::Vector3d tangent;
        Eigen::Vector3d bend;
    };
    std::array<RuledEnd, 2> ruled_ends_{};
    // Where the ends' forms say the normal turns about a curve that turns within the surface at a
    // rate other than its mean (a hole's circle round a cylinder, whose twist changes sign between
    // its ends), the normal's turn about the curve and the curvature across, read off the surface's
    // form carried along it (see set_form_turn in ribbon.cpp): at the arc-length table's entries,
    // in the span's direction, the unit tangent, the frame carried along the curve without turning
    // about it, and the cubic splines (values and second differences) of the normal's angle from
    // that frame about the tangent, of the twist and of the curvature across; or the same read off
    // the ends' forms as one Hessian of the surface seen as a height over a plane (a quadric
    // sheet's, see set_height_turn in ribbon.cpp). None elsewhere.
    struct FormTurn {
        std::vector<Eigen::Vector3d> tangents;
        std::vector<Eigen::Vector3d> frames;
        std::array<std::vector<double>, 3> values;
        std::array<std::vector<double>, 3> curvatures;
        // Read off a height sheet: the plane it is a height over (unit, `first` and `second` its
        // axes) and the height's Hessians at the span's lower and upper ends, blended linearly
        // along it; the sections across follow that sheet (see sheet_section in ribbon.cpp).
        struct HeightSheet {
            Eigen::Vector3d up;
            Eigen::Vector3d first;
            Eigen::Vector3d second;
            Eigen::Matrix2d low;
            Eigen::Matrix2d high;
            // Where one end's form is not measured whole and the one Hessian is fitted to the
            // other's (low and high alike), how far that fit misses (see set_height_turn).
            std::optional<double> fitted_closing;
        };
        std::optional<HeightSheet> sheet;
    };
    void set_form_turn();
    // The unit tangents at the arc-length table's entries, false where the curve stops at one.
    bool read_tangents(FormTurn& turn) const;
    // The normal at s (settled `run_on`) where no form turn is read: the twist turn's, or the end
    // normals blended in the frame carried along the curve.
    Eigen::Vector3d older_normal(double s, const Eigen::Vector3d& tangent, double run_on) const;
    // The ends' unit normals, squared to the tangents, and forms as tensors of model space, the
    // span's lower end first; carries the lower end's normal along the curve into turn's frames.
    using EndForm = std::pair<Eigen::Vector3d, Eigen::Matrix3d>;
    std::pair<EndForm, EndForm> end_forms(FormTurn& turn) const;
    // The same turn read off the surface seen as a height over a plane (see ribbon.cpp).
    void set_height_turn();
    // Blends the height turn's fields into the older turn's as its miss `closing` grows against
    // how far the two part; false where the older turn is kept whole.
    bool fade_height_turn(FormTurn& turn, double closing);
    // At the settled s `run_on`, the spline `field` of the form's turn (0 the normal's angle, 1 the
    // twist, 2 the curvature across), and the normal, where the ribbon's unit tangent is `tangent`.
    double form_turned(std::size_t field, double run_on) const;
    Eigen::Vector3d form_turned_normal(const Eigen::Vector3d& tangent, double run_on) const;
    std::shared_ptr<const FormTurn> form_turn_;
    // Elsewhere along a curve that turns, where both ends' twists are measured, the normal's turn
    // about the curve in the frame carried along it without turning about it (see set_twist_turn
    // in ribbon.cpp): at the span's lower end, the ribbon's tangent carried there and the start's
    // normal, square to it, and the end's normal's angle from it about the tangent. None elsewhere.
    struct TwistTurn {
        Eigen::Vector3d axis;
        Eigen::Vector3d normal;
        double end_angle;
    };
    void set_twist_turn();
    // At the settled s `run_on`, the normal's angle from the start's and its turn per unit of arc
    // length, and the normal at s, where the ribbon's unit tangent is `tangent`.
    std::pair<double, double> twist_turned(double run_on) const;
    Eigen::Vector3d twist_turned_normal(double s, const Eigen::Vector3d& tangent, double run_on) const;
    std::optional<TwistTurn> twist_turn_;
    // Along a meridian of a surface of revolution, its axis, and how far the ends' curvatures
    // across exceed what the axis gives there.
    std::optional<RevolutionAxis> axis_;
    double axis_start_excess_ = 0.0;
    double axis_end_excess_ = 0.0;
    // How much of the curvature across is the axis's rather than the ends' blended, 0 to 1: the
    // less the further the figures that witness the axis miss it (see axis_miss in ribbon.cpp).
    double axis_share_ = 1.0;
    // The worst of those misses for `axis`, between the frames at the ends; none where the curve
    // nears the axis.
    std::optional<double> axis_miss(const RevolutionAxis& axis, const RibbonFrame& start, const RibbonFrame& end) const;
};

} // namespace tolvane::g2_system
