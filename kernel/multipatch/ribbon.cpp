#include "multipatch/ribbon.h"

#include "curves/curve.h"
#include "foundation/transform3d.h"
#include "multipatch/curve_rest.h"

#include <Eigen/Eigenvalues>
#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace tolvane::g2_system {

namespace {

// Steps of the parameter the arc length is summed over, and even steps of the table inverting it.
constexpr std::size_t kArcSamples = 256;
constexpr int kArcSteps = 256;
// Cross-sections at arc length h across leave along the cross direction averaged over the curve's
// arc lengths within kCrossWindow · h either side; below a window of kLeastWindow of the curve's
// length the average is the cross direction itself to rounding.
constexpr double kCrossWindow = 1.0;
constexpr double kLeastWindow = 1e-9;
// The turn (radians) within the surface below which a curve counts as running straight there.
constexpr double kLeastTurning = 1e-6;
// Of the way to where a section's plane leaves a height sheet (see sheet_section), where the
// step along the frame's normal starts to give way to the lift along the sheet's `up`, and where
// it has given way whole.
constexpr double kRootKept = 0.5;
constexpr double kRootLeft = 0.9;
// The most a curve's tangent turns (radians) over one step of the frame carried along it.
constexpr double kTransportStepTurn = std::numbers::pi / 2;

// Newton steps that bring a table entry to the arc length's fraction to rounding.
constexpr int kNewtonSteps = 4;
// A knot's speed is read this fraction of the span either side of it, and it breaks the speed
// where the two differ by more than kLeastSpeedJump of the larger: at a smooth knot they differ
// by about the first fraction times the speed's own change over the span.
constexpr double kSpeedBreakReach = 1e-9;
constexpr double kLeastSpeedJump = 1e-6;
// Knots closer than this fraction of the span count as one where the speed jumps across them: a
// ramp no table step resolves.
constexpr double kKnotCluster = 1e-5;
// The most bracketed Newton steps reading a parameter off the curve at an arc length, which stop
// once a step moves it less than kParameterSettled of the bracket they began with.
constexpr int kBracketedSteps = 60;
constexpr double kParameterSettled = 1e-14;
// Where a curve's speed jumps, a step of its table whose spline's point halfway along stands
// farther than this fraction of the length from halfway by the arc length is read off the curve:
// the spline through the entries of a rational piece whose end weights differ 5 to 1e3 times
// does not follow its parameter (points off by 9.6e-6 to 4e-5 of the length).
constexpr double kSplineHold = 1e-10;

// The refusal of a ribbon whose curve stops dead, naming where and how long the curve is.
std::runtime_error noTangent(double t, double length)
{
    std::ostringstream text;
    text << "a ribbon's curve has no tangent at its parameter " << t << " (the curve is " << length << " long)";
    return std::runtime_error(text.str());
}

// The velocity per unit of the arc length's share `s` where the curve rests at t[0] = t(s): its
// first derivative is rounding there, while the arc length's own parameter runs on at the curve's
// length along the way it runs.
Eigen::Vector3d restingVelocity(const orn::geometry::Curve& curve, const std::array<double, 4>& t, double length)
{
    const std::optional<Eigen::Vector3d> tangent = runningTangent(curve, t[0]);
    if (!tangent)
        return Eigen::Vector3d::Zero();
    return (t[1] < 0.0 ? -length : length) * *tangent;
}

double speedAt(const orn::geometry::Curve& curve, double t)
{
    const orn::geometry::CurveEvaluation evaluation = curve.evaluateDerivatives(t, 1);
    if (!evaluation.valid)
        throw std::runtime_error("a ribbon's curve cannot be evaluated");
    return evaluation.derivatives[0].asVector().norm();
}

// The curve's arc length from a to b by five-point Gauss–Legendre quadrature of its speed.
double arcLength(const orn::geometry::Curve& curve, double a, double b)
{
    constexpr std::array<double, 5> nodes{0.0, 0.5384693101056831, -0.5384693101056831, 0.9061798459386640,
                                          -0.9061798459386640};
    constexpr std::array<double, 5> weights{0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                            0.2369268850561891, 0.2369268850561891};
    double sum = 0.0;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        sum += weights[i] * speedAt(curve, 0.5 * (a + b) + 0.5 * (b - a) * nodes[i]);
    return 0.5 * (b - a) * sum;
}

// The parameter in the smooth piece of the curve from a up to b at which its arc length from a
// is `along`, by Newton steps from t kept inside the bracket the steps have narrowed (a bisection
// where a step leaves it): where the speed runs unevenly, bare Newton steps clamped to the piece
// bounced between its end and its slow side.
double parameterAlong(const orn::geometry::Curve& curve, double a, double b, double along, double t)
{
    double below = a, above = b;
    for (int newton = 0; newton < kBracketedSteps; ++newton) {
        const double off = arcLength(curve, a, t) - along;
        if (off == 0.0)
            break;
        (off > 0.0 ? above : below) = t;
        const double speed = speedAt(curve, t);
        const double next = speed > 0.0 ? t - off / speed : 0.5 * (below + above);
        const double kept = next > below && next < above ? next : 0.5 * (below + above);
        const bool settled = std::abs(kept - t) <= kParameterSettled * (b - a);
        t = kept;
        if (settled)
            break;
    }
    return t;
}

// The knots strictly inside (low, high) at which the curve's speed jumps: a knot repeated as
// often as the degree, or every knot of a cluster closer together than kKnotCluster of the span
// whose multiplicities add up to the degree, where the speed read just outside it either side
// differs by more than kLeastSpeedJump of the larger, or where the curve rests (its speed there
// below restSpeed): the parameter's slope in the arc length runs to infinity at a rest, which no
// cubic spline follows either. Through the entries about a side at rest halfway at one speed
// either side, the spline brought the side to rest in its arc length too, over half a step, and
// its patch's normal beside it stood 0.245 rad off a cubic sheet.
std::vector<double> speedBreaks(const orn::geometry::Curve& curve, double low, double high)
{
    std::vector<double> breaks;
    const auto* spline = dynamic_cast<const orn::geometry::SplineCurve*>(&curve);
    if (spline == nullptr)
        return breaks;
    std::vector<std::pair<double, int>> inner; // distinct knots inside the span, with multiplicity
    for (const double knot : spline->getKnotVector())
        if (knot > low && knot < high) {
            if (!inner.empty() && inner.back().first == knot)
                ++inner.back().second;
            else
                inner.emplace_back(knot, 1);
        }
    const double cluster = kKnotCluster * (high - low);
    const double rest = restSpeed(curve);
    for (std::size_t first = 0; first < inner.size();) {
        std::size_t last = first;
        int repeated = inner[first].second;
        while (last + 1 < inner.size() && inner[last + 1].first - inner[last].first < cluster)
            repeated += inner[++last].second;
        const double start = inner[first].first, end = inner[last].first;
        const double previous = first == 0 ? low : inner[first - 1].first;
        const double next = last + 1 == inner.size() ? high : inner[last + 1].first;
        const double reach = kSpeedBreakReach * (high - low);
        if (repeated >= spline->getDegree()) {
            const double before = speedAt(curve, start - std::min(reach, 0.5 * (start - previous)));
            const double after = speedAt(curve, end + std::min(reach, 0.5 * (next - end)));
            const bool rests = !(speedAt(curve, start) > rest) || !(speedAt(curve, end) > rest);
            if (rests || std::abs(after - before) > kLeastSpeedJump * std::max(before, after))
                for (std::size_t k = first; k <= last; ++k)
                    breaks.push_back(inner[k].first);
        }
        first = last + 1;
    }
    return breaks;
}

// The second differences of the cubic spline through the evenly spaced values, whose end slopes
// are the values' own to third order: a spline, unlike piecewise Hermite cubics, keeps its second
// derivative continuous, so that the ribbon's curvature runs on smoothly across the table.
std::vector<double> splineCurvatures(const std::vector<double>& values)
{
    const std::size_t last = values.size() - 1;
    const double slope_start = (-11 * values[0] + 18 * values[1] - 9 * values[2] + 2 * values[3]) / 6;
    const double slope_end =
        (11 * values[last] - 18 * values[last - 1] + 9 * values[last - 2] - 2 * values[last - 3]) / 6;
    // The tridiagonal system of the spline's continuity, solved by elimination down and back.
    std::vector<double> diagonal(last + 1, 4.0);
    std::vector<double> right(last + 1);
    diagonal[0] = diagonal[last] = 2.0;
    right[0] = 6 * (values[1] - values[0] - slope_start);
    right[last] = 6 * (slope_end - values[last] + values[last - 1]);
    for (std::size_t k = 1; k < last; ++k)
        right[k] = 6 * (values[k + 1] - 2 * values[k] + values[k - 1]);
    for (std::size_t k = 1; k <= last; ++k) {
        const double factor = 1.0 / diagonal[k - 1];
        diagonal[k] -= factor;
        right[k] -= factor * right[k - 1];
    }
    std::vector<double> curvatures(last + 1);
    curvatures[last] = right[last] / diagonal[last];
    for (std::size_t k = last; k-- > 0;)
        curvatures[k] = (right[k] - curvatures[k + 1]) / diagonal[k];
    return curvatures;
}

// A strip far from the origin is read from a point a power of two of some tens of its curve's sizes
// apart, kept off the origin only where its curve lies beyond half of that: the curve's points
// and its copy's moved there differ by multiples of their own rounding, exactly, and the copy's
// points round at most that far from it, not where it lies. Read in its own coordinates a
// million sizes out, the strip of a cut across a holed band left its points rounded by 5e-8 of
// its size, and the patches' quotients at the steps that rounding asks read the strip's fast
// change beside a corner as normals 1e-4 rad and curvatures 0.26 over the size apart.
constexpr double kOriginReach = 64;

Eigen::Vector3d localOrigin(const orn::geometry::Curve& curve)
{
    const orn::foundation::BoundingBox box = curve.getBoundingBox();
    const double size = box.diagonal().magnitude();
    const Eigen::Vector3d centre = box.center().asVector();
    if (!(size > 0.0) || !std::isfinite(size) || !centre.allFinite())
        return Eigen::Vector3d::Zero();
    const double spacing = std::exp2(std::ceil(std::log2(kOriginReach * size)));
    return (centre / spacing).array().round().matrix() * spacing;
}

// Past its ends the ribbon's terms beyond the linear fade by 1 / (1 + (d / kRunOn)⁴), d the
// overrun as a fraction of the curve: that leaves every derivative up to the fourth at the end.
constexpr double kRunOn = 0.25;
// How far in from a curve's end (of its parameter span) the slope at which it leaves the surface
// it lies on is read, for strips read past the end (see surface_strip_point).
constexpr double kRunOnSlopeStep = 1e-3;

// The fade at an overrun and its slope.
std::pair<double, double> runOnFade(double overrun)
{
    const double q = overrun / kRunOn;
    const double q3 = q * q * q;
    const double fade = 1.0 / (1.0 + q3 * q);
    return {fade, -4.0 * q3 / kRunOn * fade * fade};
}

// The curve's normal curvature towards the unit `normal` from its evaluation to the second
// derivative.
double normalCurvature(const orn::geometry::CurveEvaluation& evaluation, const Eigen::Vector3d& normal)
{
    const Eigen::Vector3d first = evaluation.derivatives[0].asVector();
    return evaluation.derivatives[1].asVector().dot(normal) / first.squaredNorm();
}

// The part of v square to the unit tangent, made unit.
Eigen::Vector3d squareTo(const Eigen::Vector3d& v, const Eigen::Vector3d& tangent)
{
    const Eigen::Vector3d across = v - v.dot(tangent) * tangent;
    if (across.norm() <= 1e-12)
        throw std::runtime_error("a ribbon's normal runs along its curve");
    return across.normalized();
}

// Below this ratio of the smaller to the larger end curvature the curvature across is blended
// linearly, above it (by a smooth step) its radius.
constexpr double kLeastRadiusBlendRatio = 0.2;
// How far apart (as unit vectors) the ends' normals of a straight curve may lie for the surface
// to be read as keeping its tangent plane along it: a cone's rulings' ends agree to rounding, a
// twisted hyperboloid's rungs' turn by tenths of a radian. Blended linearly where the rims of a
// frustum of z = ρ were 1:20, the curvature across its rulings was 5.5 times the cone's halfway,
// and eight quads round stood 0.0865 rad off its normal.
constexpr double kKeptNormalTurn = 1e-6;
// Below this ratio of the smaller to the larger end curvature across a line whose normal keeps,
// the curvature is read as falling to none rather than as a cone's towards its apex (rims 1:100
// are 1e-2).
constexpr double kLeastKeptRadiusRatio = 5e-3;
// Ends whose curvatures across differ by less than this share of the larger bend alike (a
// cylinder's, to rounding) and place no apex. Far from the origin the node curvatures round
// apart by more than 1e-9 of themselves: a cylinder's ruling 1e5 sizes out took an apex, and its
// faces' patches no longer carried the strips' normals, standing 3.2e-4 of the radius off. An apex
// this far off scales the sections by less than this share along the curve.
constexpr double kLeastApexBend = 1e-6;
// Below this turn (radians) of the larger curvature across over the curve's length the ends are
// flat to what the node curvatures hold (a plane's), and place no apex.
constexpr double kLeastApexTurn = 1e-6;

// The sag of a curve's middle off its chord, relative to its length, at which it counts as
// half straight (see cross_curvature).
constexpr double kStraightSag = 1e-6;

// Below this straightness a curve's sections are its circles to rounding.
constexpr double kLeastStraightness = 1e-16;
// The step in s either side over which a strip's sections scaled about an apex are seen to move.
constexpr double kScaledSectionStep = 1e-5;

// Below about this sine of its angle to the tangent a crossing direction gives the normal and
// the curvature across ill-conditioned, and the end normals blended take over, smoothly.
constexpr double kCrossingFadeSine = 0.05;
// Below this sine of a curve's tangent to the way to the apex of a cone it is on, the fade takes
// a share of the normal (a quarter here, the crossing's share going as the sine squared), and the
// way to the apex itself carries it instead (see set_cone_reach).
constexpr double kConeWaySine = 2 * kCrossingFadeSine;
// How near such an apex lies to the curve's nearer end, of the distance between its ends, for
// the curve to run towards it as a cone's rim does (as the network reads it, see kApexNearCurve
// in multi_patch_surface.cpp): the rims of z = c y² / x beside its ruling lie 0.1 to 0.16 of it
// off; a steep saddle's rows, whose ends' planes hold an apex 190 of their lengths off, are none.
constexpr double kConeApexNear = 0.5;
// How far the surface swept along a crossing direction counts against the ends' blend, by the
// direction's cotangent to the tangent: none square, in full from about kSweptLean, smoothly
// between. A crossing square to the curve tells nothing of the curvature across, which the ends'
// forms give, while the swept surface's runs down to none as the crossing comes square; held
// square below a cotangent of 1e-12 alone, a crossing that rounding carried about it (1.04e-12 to
// 1.065e-12 along a ruling 0.04 long on a catenary cylinder) flipped the curvature across
// between the ends' -0.532 and none at parameters 6e-12 apart, and the patch tore by 2.4e-6
// there. Far above the roundings of the directions read off a curve many of its lengths from
// the origin (7e-12 a thousand sizes out).
constexpr double kSweptLean = 1e-6;

double sweptLeaning(const Eigen::Vector3d& tangent, const Eigen::Vector3d& crossing)
{
    const double lean_fourth = std::pow(tangent.dot(crossing) / kSweptLean, 4);
    const double sine_squared = tangent.cross(crossing).squaredNorm();
    return lean_fourth / (lean_fourth + sine_squared * sine_squared);
}

// The sections across a curve are squashed (see section_shape) as far as the surface is swept
// along the crossing lines and the cross tangent, or the direction the section leaves along,
// leans off square to them, the lean counting in full from about kSquashLean: a curve square to
// the lines to rounding (a cylinder's rim cut square) keeps its circles along them, which are the
// lines themselves. Below kLeastSweptSquash the
// sections keep their circles (a sphere's crossing curves carry its normal by a share of about
// 1e-7). A squashed section along the lines themselves has its ratio held at kLeastSquashRatio.
constexpr double kSquashLean = 1e-6;
constexpr double kLeastSweptSquash = 1e-3;
constexpr double kLeastSquashRatio = 1e-6;
// Below this turn (radians) of the curve's normal curvature over its length the surface is flat
// along it to what the node curvatures hold (a plane's, whose sweep is read off rounding), and
// its sections keep their circles.
constexpr double kLeastSquashTurn = 1e-6;
// Below this sine of the angle between the crossing lines at a curve's ends they are parallel (a
// cylinder's) and meet at no apex; below this sine of the angle between the curve's tangent and
// the plane the lines span, the curve lies in that plane (a plane's face).
constexpr double kLeastApexSine = 1e-9;
constexpr double kLeastApexLift = 1e-9;
// How nearly (a share of the distance between the curve's ends) the crossing lines meet for the
// crossing direction to point to where they do; samples of the curve checked against that point,
// and the least share of the curve's length the curve keeps from it.
constexpr double kApexTolerance = 1e-6;
constexpr int kApexSamples = 8;
constexpr double kLeastApexDistance = 1e-2;
// Below this sine of its angle to the tangent a crossing direction tells nothing of the normal,
// and the ribbon takes normal × tangent instead.
constexpr double kLeastCrossingSine = 1e-3;
// The least weight of the crossing directions, and the least sine of their angles to the tangent
// at both ends, for the sections across a curve that the lines crossing it turn along (see
// set_crossing_turn) to follow those lines: a weight short of 1 by more than this says that the
// surface bends along the crossing curves, and lines leaving more aslant than this reach across
// the face only far along the curve.
constexpr double kRuledWeightShortfall = 1e-3;
constexpr double kLeastRuledSine = 0.1;
// The turn (radians) of the crossing lines along the curve below which they are parallel (a
// cylinder's), and the surface is swept along them.
constexpr double kLeastLinesTurn = 1e-6;
// How nearly (radians over the curve's length) the twist of the surface the crossing lines sweep
// meets the node forms' at both ends for the lines to be that surface's own: a cut across a
// cylinder's face, its crossing directions turning between its ends' sides, misses by 0.1 to 0.5.
constexpr double kRuledTwistTolerance = 1e-6;
// Newton steps that bring a ruled section's point onto the plane square to the curve.
constexpr int kRuledFootSteps = 3;
// The sine of the turn of the end normals about a line beyond which the line is a ruling along
// which the surface twists, and beyond this many roundings of the normals of nodes |P| / L of
// the line's lengths L from the origin: a flat fan's spokes 2e5 sizes out, whose end normals turn
// by 80 of those roundings (4e-9), were taken for rulings, and the crossing curves' curvature
// read off their rounding bent the patches beside them off the plane by 0.05 of its size.
constexpr double kLeastRulingSine = 1e-9;
constexpr double kLeastRulingRoundings = 1024;
// An end's twist read off its nodes' curves' mean turns is taken for none where it is this share of
// the other end's or less and the other end turns faster than the mean, as a turn from no rate
// does: the cubic turn it would start differs from the flat end's by that share of the far end's
// at most. Along the edge columns of a grid on the monkey saddle, from its line y = 0 where the
// sheet twists nowhere along x = c, the edge node read 4.4e-13 against 1.2 at the far end (the
// mean 1.03), past the points' rounding over the curve's own length, and the even turn left the
// sheet's normal by 0.10 rad along the side. Where the far end turns at the mean rate the turn is
// even whatever the near end reads: a pentagon on a torus whose side's ends read 3.8e-11 and
// 0.3875 about a mean of 0.3877, turned from no rate, left its sheet by 0.038 rad along that side.
constexpr double kFlatTwistShare = 1e-9;
// The turn (radians) of its tangent along it within which a curve about which the normals turn
// is read as a ruling its drawing bends, the normal blended along it as along a line (an arc of
// sagitta up to an eightieth of its length): a skew quad one side of which was an arc of sagitta
// 1e-5 to 2e-3 of its length, its normal carried along the arc by the least turns of its tangent,
// stood off its saddle by up to 1.8e-2 of its size. Curves that turn further (a helix, a circle
// round a hole) carry the normal's turn along them (see set_form_turn).
constexpr double kMostRulingBend = 1e-1;
// The share of the node form's size (its root sum of squares over an orthonormal basis) up to
// which the surface's curvature along a curve at its ends leaves it a line of a ruled surface.
constexpr double kMostRulingFormShare = 0.25;
// The share of the end normals' turn about a line by which the turn its ends' twists give may
// miss it for the line to be read as one of a twisted ruled surface's (see set_crossing_turn).
constexpr double kRulingTurnShare = 0.1;
// The share of the normal's turn along a line (towards it, over its length) below which its turn
// about the line is the drawing's, whatever the twists say: the x-curves of a ridged sheet turn
// 2.5e-7 about and 0.04 along, where the spokes of a fan round a paraboloid's side, whose twists
// the patches keep to 1.3e-5 rad, turn about them by far more than a thousandth of their turn along.
constexpr double kLeastRulingTurnAlongShare = 1e-3;
// How far the turn of a normal carried by the crossing directions may miss the ends' measured
// twists, as a share of the larger, and the least miss over the curve's length (rad) read as one.
// Along a fan's spoke from a helicoid's axis to a helix, both crossed where the helicoid does not
// bend (asymptotic, but only the axis a line), the evenly turned crossings turned the normal at
// 1.59 at both ends where the helicoid twists at 1.90 and 1.13, misses of 17 and 29 %, and the
// spoke's ribbon stood 0.042 rad off it between the nodes; held to half the larger, they carried
// it.
constexpr double kSweptTwistShare = 0.15;
constexpr double kLeastSweptTwistMiss = 1e-3;
// The sine within which the end normals' blend along a ruling, run on to a third node on its line,
// points along that node's normal for the node to lie on the ruled surface of the line's ends.
constexpr double kRulingNodeSine = 1e-3;
// The turn (radians) over a curve's length of the excess of its ends' twists over a swept
// surface's below which that is the node forms' rounding (a cylinder's).
constexpr double kLeastTwistExcessTurn = 1e-6;
// The least share of a crossing curve's speed that its view along a ribbon's tangent keeps
// where the view is read.
constexpr double kLeastViewedSpeed = 0.5;
// Steps of a crossing curve's parameter its section is tabulated at.
constexpr int kSectionSamples = 64;
// The share of the lift a crossing curve shows its section off the circle by, below which the
// view's own stray off the section leaves that lift as it is, however the curve bends along: the
// x-curves of z = 0.01 sin 40y + 0.1 x², parabolas, faded the sine sections across them to their
// circles, and long cells between them stood 0.09 to 0.12 rad off the sheet.
constexpr double kViewHeldShare = 1e-2;
// The lift, as a share of the width a crossing curve shows, below which a section is near enough
// its circle that the fade stands: a drawn arc lifts by rounding or by its drawing's error, which is
// no section's bend, and on a plane or a sphere the patches took such lifts for bends.
constexpr double kFarFromCircle = 1e-2;
// The turn (radians) of the surface along the curve over the width a crossing curve shows, past
// which its section is no guide to the sections between the curve's ends: the rims of a triaxial
// ellipsoid's three-sided faces show 0.12 to 0.63 of lift over widths of 2.3, bending along by
// 1.4, and the patches took them 1.54 rad off it. Where both ends show one section, circle and
// bend alike (see hold_alike), the sections between are that one however far the surface turns:
// faded along the parallels of a capsule and of a plane rolling over a torus into a cylinder, the
// faces across the joins stood 0.0104 to 0.146 rad off them, and up to 0.112 rad where a join fell
// just short of a row of nodes.
constexpr double kMostTurnAlongOverTheWidth = 0.1;
// The share of its greatest speed over the width shown below which a crossing curve slows too far
// for its bend to be taken whole: a cubic sheet's curves redrawn to rest halfway bent the patches
// 0.102 rad off it where they keep to 0.027 drawn evenly.
constexpr double kLeastShownSpeedShare = 1e-2;
// Samples along a bent section, and the Newton steps that bring the nearest to the target's foot
// (see reach).
constexpr int kReachSamples = 32;
constexpr int kReachNewtonSteps = 4;
// How far past the crossing curves' extent a section is searched for a target.
constexpr double kReachPastShown = 1.05;
// The turn (radians) by which a section leaves its circle below which it is the circle to rounding,
// and, far from the origin, the multiple of eps |p| / w (w the section's extent) that the
// crossing curve's derivatives read as its turn where its points round: a million sizes out a
// band's circles read turns of 3 eps |p| / w, 5e-10, and the bent section's reach laid the
// patches' parameters otherwise than at the origin, 4e-2 of the size apart on the same cylinder.
constexpr double kLeastSectionBend = 1e-12;
constexpr double kSectionBendReadable = 1024.0;
// The most a bent section turns (radians) across one panel of the integrals across it.
constexpr double kSectionPanelTurn = 0.5;
// The most panels a section is integrated over: a section turning by more than this many panels'
// turns within the reach asked for (a steep end's bend read far across a face) has long left the
// surface it stands for, and more panels would only make each point cost more.
constexpr int kMostSectionPanels = 16;
// Gauss–Legendre points and weights on [0, 1] of the integrals across a bent section.
constexpr std::array<double, 8> kSectionNodes{0.0198550717512319, 0.1016667612931866, 0.2372337950418355,
                                              0.4082826787521751, 0.5917173212478249, 0.7627662049581645,
                                              0.8983332387068134, 0.9801449282487681};
constexpr std::array<double, 8> kSectionWeights{0.0506142681451881, 0.1111905172266872, 0.1568533229389436,
                                                0.1813418916891810, 0.1813418916891810, 0.1568533229389436,
                                                0.1111905172266872, 0.0506142681451881};

// How nearly (radians, shares of the distance from the axis, and of its inverse for the
// curvatures) the crossing circles at a curve's ends share an axis that the curve and its end
// normals lie in a plane with, and the ends bend across as the axis says, for the curve to be
// swept round that axis; samples of the curve checked against the plane; and the least share of
// the start's distance from the axis the curve keeps.
constexpr double kAxisTolerance = 1e-6;
// Below this sine of the angle between a curve's end normals their lines tell no axis they meet.
constexpr double kLeastAxisNormalsSine = 1e-3;
constexpr int kAxisSamples = 8;
constexpr double kLeastAxisDistance = 1e-2;
// The least of those figures' misses (see Ribbon::axis_miss) at which a meridian's curvature
// across is half its axis's and half its ends' blended, falling smoothly from all of the axis's to
// none about it; and the most at which an axis is read at all, where 1.5e-4 of it is left. Read
// further, a saddle's grid of rows 0.003 apart, whose rungs' osculating circles its long curves'
// figures miss by 6e-4, took the axis for all but none of their curvature, and with it its long
// curves were no longer read off the quadric their faces' points fit (see Ribbon::blends_ends):
// its patches met with normal curvatures 0.524 apart. The crossing curves' stray off their
// circles is no miss: a pipe elbow's rim, crossed by curves 0.048 of their chords off the circles
// they osculate, whose axis the figures keep to 9e-10, stood 0.0139 rad off it without the axis.
constexpr double kAxisMissHalf = 1e-4;
constexpr double kAxisReadable = 3e-4;
// How nearly (radians between their axes, and a share of the distance from the axis) the circles
// at a ruling's ends run round one axis for the lines joining them to be read as sweeping its
// sheet (see Ribbon::span_between_circles): those of a hyperboloid's rims drawn as ellipses of
// up to 1 : 1.1 keep their axes parallel and their centres within 0.3, the circles crossing a
// fan's spokes part by 0.03 rad and more.
constexpr double kNearAxisSine = 1e-3;
constexpr double kNearAxisShare = 0.5;
// The least sine between that axis and the ruling: a cylinder's rulings leant by up to 1e-3 run
// along it, a hyperboloid's twisted by 10 degrees stand 0.087 off it.
constexpr double kLeastSpannedLean = 0.05;
// The share of the node form's size (see kMostRulingFormShare) up to which the surface's
// curvature along a ruling at its ends leaves it a line the circles' spanned lines sweep round:
// a hyperboloid's rungs, drawn straight, read 1e-11, and leant off its lines by 1e-3, 3.3e-4.
constexpr double kMostSpannedFormShare = 1e-3;
// Below this turn (radians) over its chord a crossing curve osculates no circle.
constexpr double kLeastCircleTurn = 1e-9;
// Even steps of a crossing curve's parameter at which its stray off its circle is read; the
// stray (a share of its chord) at which the circles round the crossing curves' axis carry half
// the sections along a ruling, falling smoothly from all of them to none about it; and the share
// below which they carry none, a share that no figure reads.
constexpr int kCircleStraySamples = 16;
constexpr double kCircleStray = 1e-4;
constexpr double kLeastSweepShare = 1e-9;
// The sine between the crossing curves' shared axis and a ruling at which their stray off their
// circles counts half, falling smoothly from all of it about a cylinder's leant rulings (1e-4)
// to next to none about a hyperboloid's (0.09 twisted by 10 degrees).
constexpr double kStrayWitnessLean = 1e-3;
// The turn (radians) over a curve's length at which the end normals blended in the frame carried
// along it may turn about it at its ends off the twist the node forms give there, below which that
// is what the forms hold (a cylinder's rim, whose nodes' twists read 1e-4 off none) and the blend
// is kept (along a circle of latitude, a meridian, a plane's side); the table's entries those
// rates are read over at each end; and the most share of that turn by which the form carried
// along the curve may miss the end normal's turn about it for it to tell that turn: a form read
// off rounding misses by about as much as it departs (the rims' by a half), a surface's own by
// some hundredths at most (a cut across a face beside a hole in a cylinder, whose twist barely
// changes along it, by 1.8 %, its ends' forms read off the hole's nodes to 5e-4 of 1 / r).
constexpr double kLeastFormTurn = 1e-4;
constexpr std::size_t kFormRateEntries = 4;
// The most share of the larger principal curvature by which the ends' principal curvatures may
// differ for the form to be carried along the curve.
constexpr double kMostFormChange = 1e-2;
// Passes that carry the principal directions along the normals the pass before gives.
constexpr int kFormPasses = 2;
constexpr double kMostFormMissShare = 0.1;
// The least cosine between the normals along a curve and the plane's over which its surface is
// read as a height (see set_height_turn).
constexpr double kLeastHeightLean = 0.2;
// Gauss-Newton steps and the tilt's difference step finding that plane, and the miss of the
// gradient's closing below which the height turn is kept half however near the older turn.
constexpr int kHeightPlaneSteps = 30;
constexpr double kHeightTiltStep = 1e-6;
constexpr double kHeightTiltSettled = 1e-14;
constexpr double kMostHeightMiss = 1e-6;
// The share of how far the height turn parts from the older turn that its closing may reach for
// it to be kept half, and the least weight at which it is blended in at all.
constexpr double kHeightClosingShare = 0.1;
constexpr double kLeastHeightWeight = 1e-3;
// The least sine between a curve and its crossing curve at an end whose node measures its form
// along the two only, for the normal curvature along the crossing curve to fit the Hessian by.
constexpr double kLeastHeightCrossingSine = 0.2;
constexpr double kHeightDamping = 1e-3;

// Where the surface is a quadric F(p) = ½ pᵀ A p + b · p + c = 0, its gradient A p + b is affine
// in p and its form is −A over the gradient's length on the tangent plane: the gradient is the end
// normal at `low` and λ times the other's at `high`, whose point lies `chord` from low's, and A
// follows linearly from the two ends' forms and the chord (9 equations in A and λ, least
// squares, the forms' times the curve's `length`). Seen as a height over a plane, the sheet's A
// vanishes along that plane's normal: the direction A shrinks most, on the side of the end
// normals, is where a height plane is sought from; none where A is not read.
std::optional<Eigen::Vector3d> quadricAxis(const std::pair<Eigen::Vector3d, Eigen::Matrix3d>& low,
                                           const std::pair<Eigen::Vector3d, Eigen::Matrix3d>& high,
                                           const Eigen::Vector3d& chord, double length)
{
    // Unknowns A00, A01, A02, A11, A12, A22 and λ; v · A w in them.
    const auto row_of = [](const Eigen::Vector3d& v, const Eigen::Vector3d& w) {
        Eigen::Matrix<double, 1, 7> row;
        row << v.x() * w.x(), v.x() * w.y() + v.y() * w.x(), v.x() * w.z() + v.z() * w.x(), v.y() * w.y(),
            v.y() * w.z() + v.z() * w.y(), v.z() * w.z(), 0.0;
        return row;
    };
    Eigen::Matrix<double, 9, 7> rows = Eigen::Matrix<double, 9, 7>::Zero();
    Eigen::Matrix<double, 9, 1> values = Eigen::Matrix<double, 9, 1>::Zero();
    for (int k = 0; k < 3; ++k) {
        rows.row(k) = row_of(Eigen::Vector3d::Unit(k), chord);
        rows(k, 6) = -high.first(k);
        values(k) = -low.first(k);
    }
    Eigen::Index row = 3;
    for (const bool at_low : {true, false}) {
        const auto& [normal, form] = at_low ? low : high;
        const Eigen::Vector3d first = normal.unitOrthogonal();
        const Eigen::Vector3d second = normal.cross(first);
        // Each a curvature times the length, the twist's twice over: the fit is the same at any
        // scale and any turn of the tangent plane's axes.
        for (const auto& [v, w, weight] : {std::tuple{first, first, length}, std::tuple{first, second, std::sqrt(2.0) * length},
                                           std::tuple{second, second, length}}) {
            rows.row(row) = weight * row_of(v, w);
            if (at_low)
                values(row) = -weight * v.dot(form * w);
            else
                rows(row, 6) = weight * v.dot(form * w);
            ++row;
        }
    }
    const Eigen::Matrix<double, 7, 1> x = rows.colPivHouseholderQr().solve(values);
    if (!x.allFinite())
        return std::nullopt;
    Eigen::Matrix3d a;
    a << x(0), x(1), x(2), x(1), x(3), x(4), x(2), x(4), x(5);
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> eigen(a);
    Eigen::Index least = 0;
    eigen.eigenvalues().cwiseAbs().minCoeff(&least);
    const Eigen::Vector3d axis = eigen.eigenvectors().col(least);
    return axis.dot(low.first + high.first) < 0.0 ? Eigen::Vector3d(-axis) : axis;
}

// A surface seen as a height over the plane square to `up`: its gradient and Hessian in the
// plane's axes `first` and `second`, where its unit normal is `normal` and its form (a tensor of
// model space) `form`.
struct HeightPlane {
    Eigen::Vector3d up;
    Eigen::Vector3d first;
    Eigen::Vector3d second;

    explicit HeightPlane(const Eigen::Vector3d& unit_up) : HeightPlane(unit_up, unit_up.unitOrthogonal()) {}
    // With `first` along `towards` squared to `up`: the plane's axes turn smoothly with it.
    HeightPlane(const Eigen::Vector3d& unit_up, const Eigen::Vector3d& towards)
        : up(unit_up), first((towards - towards.dot(unit_up) * unit_up).normalized()), second(unit_up.cross(first))
    {
    }
    Eigen::Vector2d in_plane(const Eigen::Vector3d& v) const { return {v.dot(first), v.dot(second)}; }
    Eigen::Vector2d gradient(const Eigen::Vector3d& normal) const { return -in_plane(normal) / normal.dot(up); }
    // The form on the lifts of the plane's axes, over the normal's lean.
    Eigen::Matrix2d hessian(const Eigen::Vector3d& normal, const Eigen::Matrix3d& form) const
    {
        const Eigen::Vector2d g = gradient(normal);
        const Eigen::Vector3d dx = first + g.x() * up;
        const Eigen::Vector3d dy = second + g.y() * up;
        Eigen::Matrix2d h;
        h << dx.dot(form * dx), dx.dot(form * dy), dy.dot(form * dx), dy.dot(form * dy);
        return h / normal.dot(up);
    }
};

// The cubic spline through evenly spaced values whose second differences are `curvatures` (see
// splineCurvatures), at x steps from the first value, run on as its end cubics beyond them.
double splineAt(const std::vector<double>& values, const std::vector<double>& curvatures, double x)
{
    const int k = std::clamp(static_cast<int>(std::floor(x)), 0, static_cast<int>(values.size()) - 2);
    const auto at = static_cast<std::size_t>(k);
    const double f = x - k;
    const double g = 1.0 - f;
    return g * values[at] + f * values[at + 1] +
           ((g * g * g - g) * curvatures[at] + (f * f * f - f) * curvatures[at + 1]) / 6;
}

// The normal curvature towards the unit `across` where a curve runs along the unit `along`, from
// the curvature square across the curve, the twist along it and its own normal curvature `own`
// (a line's is none).
double crossingCurvature(const Eigen::Vector3d& along, const Eigen::Vector3d& across, double kappa, double twist,
                         double own)
{
    const double lean = along.dot(across);
    const double sine = along.cross(across).norm();
    return sine * sine * kappa + 2.0 * twist * sine * lean + lean * lean * own;
}

} // namespace

Ribbon::Ribbon(std::shared_ptr<const orn::geometry::Curve> curve, double t_start, double t_end,
               const Eigen::Vector3d& normal_start, const Eigen::Vector3d& normal_end, double kappa_start,
               double kappa_end)
    : Ribbon(std::move(curve), t_start, t_end, CurveRibbon{normal_start, normal_end, kappa_start, kappa_end})
{
}

Ribbon::Ribbon(std::shared_ptr<const orn::geometry::Curve> curve, double t_start, double t_end, const CurveRibbon& ends)
    : curve_(std::move(curve)), t_start_(t_start), t_end_(t_end), ends_(ends)
{
    if (!curve_)
        throw std::invalid_argument("a ribbon needs a curve");
    origin_ = localOrigin(*curve_);
    if (origin_ != Eigen::Vector3d::Zero())
        curve_from_origin_ = curve_->transform(orn::foundation::Transform3D::translation(
            orn::foundation::Vector3D(-origin_.x(), -origin_.y(), -origin_.z())));
    if (!curve_from_origin_)
        origin_ = Eigen::Vector3d::Zero();
    const double low = std::min(t_start_, t_end_);
    const double high = std::max(t_start_, t_end_);
    const std::shared_ptr<const ArcTable> table =
        ends_.arc_table && ends_.arc_table->holds(curve_.get(), low, high) ? ends_.arc_table : ArcTable::of(curve_, low, high);
    arc_parameters_ = table->parameters;
    arc_curvatures_ = table->curvatures;
    if (!table->speed_breaks.empty())
        speed_table_ = table;
    length_ = table->length;
    set_transports();
    // How nearly straight the curve runs: its middle's distance off the chord, relative to its
    // length, against kStraightSag, smoothly.
    const Eigen::Vector3d sag = position(0.5) - 0.5 * (position(0.0) + position(1.0));
    straightness_ = straightness_of(length_ > 0.0 ? sag.norm() / length_ : kStraightSag);
    keeps_normal_ = straightness_ > 0.0 && ends_.ruling_through_apex &&
                    keeps_normal(ends_.normal_start, ends_.normal_end, ends_.kappa_start, ends_.kappa_end, length_);
    // On a surface the ribbon is read off it, none of the ends' blends.
    if (ends_.surface) {
        set_turning();
        set_given();
        return;
    }
    set_crossing_turn();
    drop_unswept_crossings();
    set_form_turn();
    set_height_turn();
    set_twist_turn();
    set_cone_reach();
    apex_distance_ = apex_distance(ends_.kappa_start, ends_.kappa_end, length_, keeps_normal_).value_or(0.0);
    // Which sides' sections the crossing curves bend off their circles by more than rounding, and
    // how fast at most the ends' bends, scaled about the apex anywhere along the curve, turn them.
    // The scales run linearly along the curve, or as |D| along a ruling, so they are least at an
    // end or at the line's central point.
    const std::pair<double, double> central_scales = section_scales(least_spread_at());
    const double least_start_scale = std::min({1.0, section_scales(1.0).first, central_scales.first});
    const double least_end_scale = std::min({1.0, section_scales(0.0).second, central_scales.second});
    for (std::size_t side = 0; side < 2; ++side) {
        for (const auto& [bend, at] : {std::pair{&ends_.bend_start[side], 0.0}, std::pair{&ends_.bend_end[side], 1.0}}) {
            if (bend->empty() || !(bend->across.back() > 0.0))
                continue;
            const double least = std::max(kLeastSectionBend, kSectionBendReadable * std::numeric_limits<double>::epsilon() *
                                                                 position(at).norm() / bend->across.back());
            for (const double turn : bend->turn)
                if (bend_weight(*bend) * std::abs(turn) > least)
                    sections_bent_[side] = true;
        }
        double steepest = 0.0;
        for (const double slope : ends_.bend_start[side].slope)
            steepest = std::max(steepest, bend_weight(ends_.bend_start[side]) * std::abs(slope) / least_start_scale);
        for (const double slope : ends_.bend_end[side].slope)
            steepest = std::max(steepest, bend_weight(ends_.bend_end[side]) * std::abs(slope) / least_end_scale);
        section_steepness_[side] = steepest;
    }
    set_turning();
    set_revolution_axis();
    set_sweep();
    set_given();
}

std::optional<CurveRibbon::GivenEnds> Ribbon::surface_onto_nodes() const
{
    // A surface fitted to the curves is square to none of them where they are drawn off it, and
    // its normal squared to each curve's tangent at a node is another: on a prism's net on an
    // ellipsoid bumped by 1e-5, read off the ellipsoid its curves fit, the ribbons at a node
    // stood up to 6.3e-5 rad off the node's normal and the patches' seams parted by 1.1e-4 beside
    // the caps' corners. Turned about the curve onto the one normal the node has, every ribbon
    // there ends on it, its curvature across and twist still the surface's.
    CurveRibbon::GivenEnds onto{ends_.normal_start, ends_.normal_end, 0.0, 0.0,
                                std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    for (const std::size_t end : {0u, 1u}) {
        const RibbonFrame own = own_frame(static_cast<double>(end));
        const Eigen::Vector3d node = squareTo(end == 0 ? onto.normal_start : onto.normal_end, own.tangent);
        if (!(own.normal.dot(node) >= std::cos(kMostTurnOntoNodes)))
            return std::nullopt;
        (end == 0 ? onto.kappa_start : onto.kappa_end) = own.cross_curvature;
    }
    return onto;
}

void Ribbon::set_given()
{
    const std::optional<CurveRibbon::GivenEnds> ends =
        ends_.given ? ends_.given : ends_.surface && ends_.turns_onto_nodes ? surface_onto_nodes() : std::nullopt;
    if (!ends)
        return;
    const CurveRibbon::GivenEnds& given = *ends;
    GivenDifference difference;
    for (const std::size_t end : {0u, 1u}) {
        const RibbonFrame own = own_frame(static_cast<double>(end));
        const Eigen::Vector3d normal = squareTo(end == 0 ? given.normal_start : given.normal_end, own.tangent);
        difference.turn[end] = std::atan2(own.normal.cross(normal).dot(own.tangent), own.normal.dot(normal));
        difference.kappa[end] = (end == 0 ? given.kappa_start : given.kappa_end) - own.cross_curvature;
    }
    // A twist the caller gives is met by the turn's slope at that end: the patch meets the twist of
    // the strip it is given, which the own strip has where no twist is estimated as well as where
    // one is, so it is read off the own frames rather than their fields. Taken as a difference from
    // an estimate that knows none, twists 0.5 above a saddle's were dropped.
    const double linear = difference.turn[1] - difference.turn[0];
    for (const std::size_t end : {0u, 1u}) {
        const double twist = end == 0 ? given.twist_start : given.twist_end;
        if (std::isnan(twist))
            continue;
        const auto [own, speed] = own_twist(static_cast<double>(end));
        difference.twist[end] = twist - own;
        difference.slope[end] = difference.twist[end] * speed - linear;
    }
    given_ = difference;
}

std::pair<double, double> Ribbon::own_twist(double end) const
{
    constexpr double kStep = 1e-4;
    const double way = end == 0.0 ? 1.0 : -1.0;
    const RibbonFrame at = own_frame(end);
    const RibbonFrame near = own_frame(end + way * kStep);
    const RibbonFrame next = own_frame(end + 2.0 * way * kStep);
    const auto rate = [&](const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& c) -> Eigen::Vector3d {
        return way * (-3.0 * a + 4.0 * b - c) / (2.0 * kStep);
    };
    const double speed = rate(at.position, near.position, next.position).norm();
    const Eigen::Vector3d turning = rate(at.normal.normalized(), near.normal.normalized(), next.normal.normalized());
    return {-turning.dot(at.cross_tangent.normalized()) / speed, speed};
}

void Ribbon::carry_given(RibbonFrame& at, double s) const
{
    const double w = settled(s);
    const auto blend = [&](const std::array<double, 2>& ends) { return (1.0 - w) * ends[0] + w * ends[1]; };
    // Cubic terms of no value at either end, of slope 1 at their own end and 0 at the other.
    const double slopes = w * (1.0 - w) * ((1.0 - w) * given_->slope[0] - w * given_->slope[1]);
    const Eigen::AngleAxisd turn(blend(given_->turn) + slopes, at.tangent);
    at.normal = turn * at.normal;
    at.cross_tangent = at.normal.cross(at.tangent);
    at.crossing = turn * at.crossing;
    at.cross_curvature += blend(given_->kappa);
    at.twist += blend(given_->twist);
}

StripPoint Ribbon::carried(const StripPoint& point, const RibbonFrame& own, double s, double h) const
{
    if (!given_)
        return point;
    RibbonFrame at = own;
    carry_given(at, s);
    // The own strip turned with the normal about the curve's tangent, and its section bent on by
    // the curvature added, as the circles of the two curvatures part.
    const Eigen::Quaterniond turn = Eigen::Quaterniond::FromTwoVectors(own.normal, at.normal);
    const double added = at.cross_curvature - own.cross_curvature;
    const auto [along, towards] = cross_section(at.cross_curvature, h);
    const auto [own_along, own_towards] = cross_section(own.cross_curvature, h);
    return {at.position + turn * (point.position - own.position) + (along - own_along) * at.cross_tangent +
                (towards - own_towards) * at.normal,
            Eigen::AngleAxisd(added * h, at.tangent) * (turn * point.normal)};
}

void Ribbon::set_turning()
{
    // Its tangent's turn about the normal, summed along it.
    RibbonFrame previous_frame = frame(0.0);
    for (int step = 1; step <= kArcSteps; ++step) {
        const RibbonFrame next_frame = frame(static_cast<double>(step) / kArcSteps);
        turning_ += std::abs(std::atan2(previous_frame.tangent.cross(next_frame.tangent).dot(next_frame.normal),
                                        previous_frame.tangent.dot(next_frame.tangent)));
        previous_frame = next_frame;
    }
}

std::shared_ptr<const ArcTable> ArcTable::of(std::shared_ptr<const orn::geometry::Curve> curve, double low, double high)
{
    // Arc length by Gauss–Legendre quadrature of the speed over even steps of the parameter,
    // inverted at even fractions of the whole by Newton steps from the linear estimate: an
    // inverse read off a polyline by its chords is wrong by an uneven ripple from chord to chord,
    // which the spline through the table turns into an uneven speed along the side.
    auto table = std::make_shared<ArcTable>();
    // Where the speed jumps (arcs joined at other speeds), at a knot repeated as often as the
    // degree or at a cluster of knots closer than kKnotCluster of the span that add up to it (a
    // ramp no table step resolves), the curve is read as smooth pieces between the cluster's
    // knots: each piece has its own even samples, so no quadrature or Newton step straddles a
    // break, and each break's arc length is exact.
    const std::vector<double> breaks = speedBreaks(*curve, low, high);
    std::vector<double> samples;
    for (std::size_t piece = 0; piece <= breaks.size(); ++piece) {
        const double from = piece == 0 ? low : breaks[piece - 1];
        const double to = piece == breaks.size() ? high : breaks[piece];
        for (std::size_t k = piece == 0 ? 0 : 1; k <= kArcSamples; ++k)
            samples.push_back(k == kArcSamples && piece < breaks.size() ? to
                                                                     : from + (to - from) * static_cast<double>(k) / kArcSamples);
    }
    std::vector<double> lengths{0.0};
    for (std::size_t k = 1; k < samples.size(); ++k)
        lengths.push_back(lengths.back() + arcLength(*curve, samples[k - 1], samples[k]));
    table->parameters.push_back(low);
    std::size_t k = 1;
    for (int step = 1; step < kArcSteps; ++step) {
        const double wanted = lengths.back() * step / kArcSteps;
        while (k + 1 < lengths.size() && lengths[k] < wanted)
            ++k;
        const double span = lengths[k] - lengths[k - 1];
        double t = samples[k - 1] + (span > 0.0 ? (wanted - lengths[k - 1]) / span : 0.0) * (samples[k] - samples[k - 1]);
        for (int newton = 0; newton < kNewtonSteps; ++newton) {
            const double speed = speedAt(*curve, t);
            if (!(speed > 0.0))
                break;
            const double off = lengths[k - 1] + arcLength(*curve, samples[k - 1], t) - wanted;
            t = std::clamp(t - off / speed, samples[k - 1], samples[k]);
        }
        table->parameters.push_back(t);
    }
    table->parameters.push_back(high);
    table->length = lengths.back();
    // Where the speed jumps, the parameter's slope in the arc length jumps, which no cubic spline
    // follows: through the entries of three arcs joined at speeds 40 to 1, the spline overshot and
    // ran back, turning the side's tangent over for a thousandth of its length, and its patch
    // folded there. The spline runs through each run of entries between the breaks on its own,
    // and within a step holding a break, or a piece too short for the spline through its entries
    // to follow (see across_break), the parameter is read off the curve itself.
    table->curvatures.assign(table->parameters.size(), 0.0);
    std::size_t first = 0;
    const auto fit_run = [&](std::size_t last) {
        if (last < first + 3)
            return;
        const std::vector<double> run(table->parameters.begin() + static_cast<long>(first),
                                      table->parameters.begin() + static_cast<long>(last) + 1);
        const std::vector<double> run_curvatures = splineCurvatures(run);
        std::copy(run_curvatures.begin(), run_curvatures.end(), table->curvatures.begin() + static_cast<long>(first));
    };
    for (std::size_t piece = 0; piece < breaks.size(); ++piece) {
        const double entry = lengths[(piece + 1) * kArcSamples] / table->length * kArcSteps;
        table->speed_breaks.push_back({entry, breaks[piece]});
        const auto before = static_cast<std::size_t>(std::clamp(std::floor(entry), 0.0, kArcSteps - 1.0));
        if (before >= first)
            fit_run(before);
        first = std::max(first, before + 1);
    }
    fit_run(table->parameters.size() - 1);
    if (!breaks.empty()) {
        table->exact_steps.assign(kArcSteps, false);
        for (std::size_t step = 0; step + 1 < table->parameters.size(); ++step) {
            const double a0 = table->parameters[step], a1 = table->parameters[step + 1];
            const double halfway = 0.5 * (a0 + a1) - (table->curvatures[step] + table->curvatures[step + 1]) / 16;
            const double along = halfway > a0 ? arcLength(*curve, a0, halfway) : 0.0;
            table->exact_steps[step] = !(std::abs(along - 0.5 * table->length / kArcSteps) <= kSplineHold * table->length);
        }
    }
    table->curve = std::move(curve);
    table->low = low;
    table->high = high;
    return table;
}

std::optional<std::pair<double, double>> ArcTable::across_break(int entry, double fraction) const
{
    // The stations of the step: its entries and the breaks between them, at their places in the
    // table; the point lies in the smooth piece between two of them.
    const double x = entry + fraction;
    double from_place = entry;
    double from = parameters[static_cast<std::size_t>(entry)];
    double to_place = entry + 1;
    double to = parameters[static_cast<std::size_t>(entry + 1)];
    bool broken = exact_steps[static_cast<std::size_t>(entry)];
    for (const SpeedBreak& jump : speed_breaks)
        if (jump.entry >= entry && jump.entry < entry + 1) {
            broken = true;
            if (jump.entry <= x) {
                from_place = jump.entry;
                from = jump.parameter;
            } else if (jump.entry < to_place) {
                to_place = jump.entry;
                to = jump.parameter;
            }
        }
    if (!broken)
        return std::nullopt;
    const double per_entry = length / kArcSteps;
    const double share = (x - from_place) / (to_place - from_place);
    const double t = parameterAlong(*curve, from, to, (x - from_place) * per_entry, from + share * (to - from));
    const double speed = speedAt(*curve, t);
    return std::pair{t, speed > restSpeed(*curve) ? per_entry / speed : (to - from) / (to_place - from_place)};
}

std::shared_ptr<const ArcTable> ArcTable::whole(const std::shared_ptr<const orn::geometry::Curve>& curve)
{
    if (!curve)
        return nullptr;
    const orn::geometry::ParameterInterval interval = curve->getParameterInterval();
    try {
        return of(curve, std::min(interval.start, interval.end), std::max(interval.start, interval.end));
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

std::array<double, 4> Ribbon::arc_parameter_jet(double s) const
{
    // Fraction of the arc length from the lower end of the span, along the spline through the
    // table, and its first three derivatives in s.
    const auto [k, f] = table_position(s);
    const double way = t_end_ >= t_start_ ? kArcSteps : -kArcSteps;
    // Across a speed break the parameter comes from the curve; past an end, the derivatives that
    // follow the slope only move the point along the tangent, which the run-on takes away.
    if (speed_table_) [[unlikely]]
        if (const auto exact = speed_table_->across_break(k, f))
            return {exact->first, way * exact->second, 0.0, 0.0};
    const double g = 1.0 - f;
    const double a0 = arc_parameters_[static_cast<std::size_t>(k)];
    const double a1 = arc_parameters_[static_cast<std::size_t>(k + 1)];
    const double m0 = arc_curvatures_[static_cast<std::size_t>(k)];
    const double m1 = arc_curvatures_[static_cast<std::size_t>(k + 1)];
    return {g * a0 + f * a1 + ((g * g * g - g) * m0 + (f * f * f - f) * m1) / 6,
            way * (a1 - a0 + ((3 * f * f - 1) * m1 - (3 * g * g - 1) * m0) / 6),
            way * way * (g * m0 + f * m1), way * way * way * (m1 - m0)};
}

std::pair<int, double> Ribbon::table_position(double s) const
{
    const double x = std::clamp(t_end_ >= t_start_ ? s : 1.0 - s, 0.0, 1.0) * kArcSteps;
    const int k = std::min(kArcSteps - 1, static_cast<int>(x));
    return {k, x - k};
}

void Ribbon::set_transports()
{
    // The curve's unit tangents at the table's entries, in the span's direction, and how far they
    // turn.
    std::vector<Eigen::Vector3d> tangents;
    double turning = 0.0;
    for (const double t : arc_parameters_) {
        const std::optional<Eigen::Vector3d> tangent = runningTangent(*curve_, t);
        if (!tangent && tangents.empty())
            throw noTangent(t, length_);
        // Where the curve stops for an instant it turns on from where it stopped.
        tangents.push_back(tangent ? *tangent : tangents.back());
        if (tangents.size() > 1) {
            const Eigen::Vector3d& previous = tangents[tangents.size() - 2];
            turning += std::atan2(previous.cross(tangents.back()).norm(), previous.dot(tangents.back()));
        }
    }
    bending_ = turning;
    if (turning <= kLeastTurning) {
        normal_start_carried_ = ends_.normal_start;
        normal_end_carried_ = ends_.normal_end;
        return;
    }
    // Least turns of the tangent composed from the span's lower end, over steps of at most
    // kTransportStepTurn each: along a curve in a plane they turn the frame with the tangent about
    // the plane's normal, exactly the frame that does not turn about the tangent; along a twisted
    // curve they approach it as the steps shorten. Few steps compose little of the tangents'
    // rounding, which on a short curve far from the origin turns them unevenly: composed from
    // entry to entry of the whole table it tilted a thin lens's normals until its patches folded.
    const int steps = std::min(kArcSteps, static_cast<int>(std::ceil(turning / kTransportStepTurn)));
    for (int step = 0; step <= steps; ++step) {
        const int entry = step * kArcSteps / steps;
        const Eigen::Vector3d& tangent = tangents[static_cast<std::size_t>(entry)];
        const Eigen::Quaterniond turn =
            transports_.empty() ? Eigen::Quaterniond::Identity()
                                : Eigen::Quaterniond(Eigen::Quaterniond::FromTwoVectors(transports_.back().tangent, tangent) *
                                                     transports_.back().turn)
                                      .normalized();
        transports_.push_back({entry, tangent, turn});
    }
    normal_start_carried_ = transport(0.0, point_and_velocity(0.0).second.normalized()).inverse() * ends_.normal_start;
    normal_end_carried_ = transport(1.0, point_and_velocity(1.0).second.normalized()).inverse() * ends_.normal_end;
}

Eigen::Quaterniond Ribbon::transport(double s, const Eigen::Vector3d& tangent) const
{
    // The step whose start lies at or below s in the table, the last step past the upper end; the
    // least turn onto a tangent is the same for the tangent run the other way.
    const int entry = table_position(s).first;
    const auto above = std::upper_bound(transports_.begin() + 1, transports_.end() - 1, entry,
                                        [](int at, const CarriedFrame& frame) { return at < frame.entry; });
    const CarriedFrame& below = *(above - 1);
    return Eigen::Quaterniond::FromTwoVectors(below.tangent, t_end_ >= t_start_ ? tangent : Eigen::Vector3d(-tangent)) *
           below.turn;
}

double Ribbon::curve_parameter(double s) const
{
    return arc_parameter_jet(s)[0];
}

std::pair<Eigen::Vector3d, Eigen::Vector3d> Ribbon::point_and_velocity(double s) const
{
    return point_and_velocity(s, *curve_);
}

std::pair<Eigen::Vector3d, Eigen::Vector3d> Ribbon::point_and_velocity(double s, const orn::geometry::Curve& curve) const
{
    orn::geometry::CurveEvaluation evaluation;
    return point_and_velocity(s, curve, 1, evaluation);
}

std::pair<Eigen::Vector3d, Eigen::Vector3d> Ribbon::point_and_velocity(double s, const orn::geometry::Curve& curve, int order,
                                                                       orn::geometry::CurveEvaluation& evaluation) const
{
    const std::array<double, 4> t = arc_parameter_jet(s);
    const double end = std::clamp(s, 0.0, 1.0);
    const double d = s - end;
    evaluation = curve.evaluateDerivatives(t[0], d == 0.0 ? order : 3);
    if (!evaluation.valid)
        throw std::runtime_error("a ribbon's curve cannot be evaluated");
    const Eigen::Vector3d point = evaluation.point.asVector();
    const Eigen::Vector3d first = evaluation.derivatives[0].asVector();
    // Where the curve rests its first derivative is rounding, read 0.8 to 2.7 rad off the way it
    // runs on sides resting halfway at 1e7 and over a parameter span of 1e-6: taken for the
    // tangent, it put the grid 8.7e-3 of its size off the sphere.
    // Only across a speed break, though, does the arc length's parameter run on through a rest:
    // elsewhere the table's spline brings it to rest as well, its slope t[1] finite, and the
    // velocity it gives runs as slowly as the curve; given the curve's length there instead, a
    // grid resting inside a span, its third derivative the first not to vanish, turned patches
    // over by 3.14 rad.
    if (d == 0.0 && order > 0 && !(first.norm() > restSpeed(curve)) && speed_table_) {
        const auto [k, f] = table_position(s);
        if (speed_table_->across_break(k, f))
            return {point, restingVelocity(curve, t, length_)};
    }
    if (d == 0.0)
        return {point, t[1] * first};
    // Past an end the ribbon runs on as its end's Taylor cubic in s, whose terms beyond the
    // tangent's fade out (runOnFade): the curve's own polynomial would curl round and run off over
    // the long overruns beside a wide corner, while its derivatives across the tangent match the
    // curve's at the end to the third, so the patch has no crease where its feet pass the corner.
    const Eigen::Vector3d second = evaluation.derivatives[1].asVector();
    const Eigen::Vector3d third = evaluation.derivatives[2].asVector();
    const Eigen::Vector3d d1 = t[1] * first;
    // The arc length's own parameter runs at constant speed: what the spline leaves of the
    // derivatives along the tangent is its error, and would move a straight side's run-on along
    // itself unevenly.
    const Eigen::Vector3d along = d1.normalized();
    const auto across = [&along](const Eigen::Vector3d& v) -> Eigen::Vector3d { return v - v.dot(along) * along; };
    const Eigen::Vector3d d2 = across(t[1] * t[1] * second + t[2] * first);
    const Eigen::Vector3d d3 = across(t[1] * t[1] * t[1] * third + 3 * t[1] * t[2] * second + t[3] * first);
    const auto [fade, fade_slope] = runOnFade(d);
    const Eigen::Vector3d bend = d * d * (d2 / 2 + d * d3 / 6);
    const Eigen::Vector3d bend_slope = d * (d2 + d * d3 / 2);
    return {point + d * d1 + fade * bend, d1 + fade * bend_slope + fade_slope * bend};
}

bool Ribbon::blends_ends() const
{
    return !ends_.surface && !transports_.empty() && !form_turn_ && !twist_turn_ && !ruling_ &&
           !(crossing_weight_ > kLeastSweptSquash) && sweep_ == Sweep::None && !axis_;
}

Ribbon Ribbon::reversed() const
{
    Ribbon back(curve_, t_end_, t_start_, ends_.reversed());
    for (const bool past_end : {false, true})
        if (const auto& onward = onward_[past_end ? 1 : 0])
            back.runs_on_into(onward->reversed(), !past_end);
    return back;
}

void Ribbon::set_crossing_turn()
{
    // Each end's crossing direction in its tangent plane, away from the tangent.
    const auto crossing = [](const Eigen::Vector3d& given, const Eigen::Vector3d& node_normal,
                             const Eigen::Vector3d& tangent) -> Eigen::Vector3d {
        const Eigen::Vector3d normal = squareTo(node_normal, tangent);
        const Eigen::Vector3d in_plane = given - given.dot(normal) * normal;
        if (in_plane.norm() > 0.0 && in_plane.normalized().cross(tangent).norm() > kLeastCrossingSine)
            return in_plane.normalized();
        return normal.cross(tangent);
    };
    const Eigen::Vector3d tangent_start = point_and_velocity(0.0).second.normalized();
    const Eigen::Vector3d tangent_end = point_and_velocity(1.0).second.normalized();
    crossing_start_ = crossing(ends_.crossing_start, ends_.normal_start, tangent_start);
    crossing_weight_ = std::min(1.0, ends_.crossing_start.norm() * ends_.crossing_end.norm());
    const Eigen::Vector3d crossing_end = crossing(ends_.crossing_end, ends_.normal_end, tangent_end);
    // A crossing that leans off square at either end sweeps the surface along the whole curve,
    // and where it passes square between or beyond the ends the swept curvature across falls
    // to none with the lean's square, as the surface's does. Read off the lean where it passes
    // square, the ends' blend took over within a lean of kSweptLean: the run-on of an arc of a
    // cone over an ellipse 1 : 5 at its sharp end, whose rulings cross it square at its start,
    // passed square again a quarter of its length before it, its curvature across jumping
    // there from none to the ends' 0.083 within 8e-6 of its length, and the patches whose
    // strips read it there, 17 arc lengths across, creased by 0.0118 rad.
    const double leaning_start = sweptLeaning(tangent_start, crossing_start_);
    const double leaning_end = sweptLeaning(tangent_end, crossing_end);
    ends_leaning_ = 1.0 - (1.0 - leaning_start) * (1.0 - leaning_end);
    // Of the turns that take one crossing direction onto the other, the one that takes the start
    // tangent nearest to the end tangent: the least turn between the directions, then a turn
    // about the start's.
    const Eigen::Quaterniond least = Eigen::Quaterniond::FromTwoVectors(crossing_start_, crossing_end);
    const Eigen::Vector3d wanted = least.inverse() * tangent_end;
    const Eigen::Vector3d from = tangent_start - tangent_start.dot(crossing_start_) * crossing_start_;
    const Eigen::Vector3d to = wanted - wanted.dot(crossing_start_) * crossing_start_;
    const double about = std::atan2(from.cross(to).dot(crossing_start_), from.dot(to));
    const Eigen::AngleAxisd turn(least * Eigen::Quaterniond(Eigen::AngleAxisd(about, crossing_start_)));
    crossing_turn_ = turn.angle() * turn.axis();
    set_crossing_apex(crossing_end);
    // A surface swept along lines crossing the curve aslant twists along it at −k cos α / sin α
    // (k the curve's normal curvature, α its angle to the crossing line); one that is not (a
    // hyperboloid's latitude crossed by its lines, along which it does not twist at all) bends
    // across by 2 cos α / sin α times the excess less (see frame).
    const auto excess = [&](double twist, const Eigen::Vector3d& tangent, const Eigen::Vector3d& across,
                            const Eigen::Vector3d& normal, double s) {
        const double sine = tangent.cross(across).norm();
        return twist + curve_normal_curvature(s, normal) * tangent.dot(across) / sine;
    };
    const double start_excess = excess(ends_.twist_start, tangent_start, crossing_start_, ends_.normal_start, 0.0);
    const double end_excess = excess(ends_.twist_end, tangent_end, crossing_end, ends_.normal_end, 1.0);
    // On a cone the network shows (see CurveRibbon::cone_apex) the surface is swept along the
    // lines to its apex and twists as they say: the ends' twists, guessed at nodes of two curves,
    // stood the curvature across z = y² / x's rim at −36 to −62 where the cone's runs 2 to 6.
    if (!ends_.cone_apex && std::isfinite(start_excess) && std::isfinite(end_excess) &&
        std::max(std::abs(start_excess), std::abs(end_excess)) * length_ > kLeastTwistExcessTurn) {
        twist_excess_start_ = start_excess;
        twist_excess_end_ = end_excess;
        // Lines leaning opposite ways off the curve at its ends, along which the surface twists
        // otherwise than a swept one, run along its two families of lines (a hyperboloid's) or
        // of asymptotic directions: the crossing directions turned from one onto the other are
        // none of them, and the curvature swept across along them fell from the ends' 0.33 to
        // 0.005 at the middle of a quad's top side 1:100 of the rest, between slanted sides so
        // leaving it on r² = 1 + 0.6 z² − 0.2 z⁴, and bent the face 0.725 rad off the sheet.
        two_families_ =
            tangent_start.dot(crossing_start_) * tangent_end.dot(crossing_end) < 0.0 ? leaning_start * leaning_end : 0.0;
    }
    // Along a line of a ruled surface the normal is, up to its length, a linear function of the arc
    // length (see rulingTwist in vertex_frames.cpp): the end normals blended linearly, the end's
    // weighted by the square root of the ratio of the ends' twists, so that the blend turns at the
    // ends as the node forms say, as nearly as one weight can meet both. Where the normals turn about
    // the line (a hyperbolic paraboloid's or a hyperboloid's lines), the crossing directions turned
    // evenly would turn the normal at the mean rate, off the surface between the ends (by 0.07 rad
    // over a unit stretch of z = x y from its centre); blended linearly, each weighted as its
    // normal, they give the blended normal crossed with the tangent. A curve that its drawing
    // bends slightly (within kMostRulingBend) is such a line, its end normals carried along it.
    // That only where the node forms say the surface twists along the line the way its normals
    // turn: a cut across a face from a point of a side whose form is not known keeps the crossing
    // directions' even turn. And only where the surface hardly bends along the curve, as along a
    // line it holds: a short curve turns little whatever it runs along, and one 2 % of its
    // fan's size across a helicoid, bending along it as much as across, read as a line, took the
    // bend of crossing directions that turned by 64° between its ends' crossing curves as linear,
    // and its curvature across fell from the node forms' 3.1 at both ends to 0.88 between them.
    const double turn_sine = normal_start_carried_.cross(normal_end_carried_).dot(tangent_start);
    // Read at the end farther out, so that the ribbon is a ruling or none whichever way it runs:
    // the start alone read z = x² y's line y = 0 from its flat point, 1.07e-13 twisting there, as
    // a ruling run from the origin (its floor 7.8e-14) and as none run back (6.5e-13), and the two
    // ribbons parted by 0.03 rad.
    const double rounded_turn = kLeastRulingRoundings * std::numeric_limits<double>::epsilon() * farthest_place() / length_;
    // An end twist within the rounding of the turn it is read against is none, whatever its sign:
    // a line whose normal turns and whose surface twists nowhere at one end is no ruling (its
    // normal's rate, (A × B) / |A|², is none only where it keeps still). Along the line x = 0 of
    // the monkey saddle z = x³ − 3 x y² its flat point's twist, 1.4e-14 of either sign, read the
    // half whose turn had its sign as a ruling and the other as none.
    const double twist_floor = std::max(rounded_turn, kLeastRulingRoundings * std::numeric_limits<double>::epsilon() *
                                                          std::abs(turn_sine)) / length_;
    const auto twistsWithTurn = [&](double twist) {
        return std::abs(twist) > twist_floor && twist * turn_sine > 0.0;
    };
    if (bending_ > kMostRulingBend || !(std::abs(turn_sine) > std::max(kLeastRulingSine, rounded_turn)) ||
        !twistsWithTurn(ends_.twist_start) || !twistsWithTurn(ends_.twist_end) ||
        !bends_along_within(0.0, kMostRulingFormShare) || !bends_along_within(1.0, kMostRulingFormShare))
        return;
    ruling_ = true;
    // Along a line of a twisted ruled surface the twists give the normal's turn between the ends:
    // blended as above, sin θ = L √(τ₀ τ₁). Where they do not (a curve off the lines read as one,
    // or a cone's line, whose twists are the node forms' rounding), they tell nothing of where the
    // line's central point lies, and the curvature across runs as the end normals' plain blend
    // says (see ruling_cross_curvature): weighted by the twists' ratio, a cylinder's fan left its
    // normal by 0.02 rad, and a cone's missed its curvature across a line by 0.1 of the size.
    // Where they give hardly any of it, one end's twist is none beside the other's, and so
    // weighted the blend holds the normal at that end's until near the other: along the line
    // x = 0 of the monkey saddle z = x³ − 3 x y² from its flat point, whose twist is the rounding
    // of none, 0.151 rad off the sheet; there the normal too runs as the plain blend says.
    // Where the normal turns along the line, towards it, by far more than about it (see
    // kLeastRulingTurnAlongShare), that turn is the surface's bend along the curve and the twists
    // are the drawing's: the long cells of z = 0.01 sin 40y + 0.1 x² along the ridges, their
    // normals turned 2.5e-7 about the x-curves and 0.04 along them, weighed the end's normal by
    // the twists' ratio (1.98) and bent the sections 1.37 times as sharply as the sheet halfway,
    // 0.117 rad off it.
    const double turn_along = length_ * std::max(std::abs(curve_normal_curvature(0.0, ends_.normal_start)),
                                                 std::abs(curve_normal_curvature(1.0, ends_.normal_end)));
    const bool twists_read = std::abs(turn_sine) > kLeastRulingTurnAlongShare * turn_along;
    const double twists_turn = length_ * std::sqrt(ends_.twist_start * ends_.twist_end);
    const bool twists_give_turn =
        twists_read && std::abs(twists_turn - std::abs(turn_sine)) <= kRulingTurnShare * std::abs(turn_sine);
    const bool twists_hold_normal = !twists_read || twists_turn < kRulingTurnShare * std::abs(turn_sine);
    end_normal_weight_ = twists_hold_normal ? 1.0 : std::sqrt(ends_.twist_start / ends_.twist_end);
    ruling_curvature_weight_ = twists_give_turn ? end_normal_weight_ : 1.0;
    ruling_crossing_start_ = crossing_start_ / tangent_start.cross(crossing_start_).norm();
    ruling_crossing_end_ = end_normal_weight_ * crossing_end / tangent_end.cross(crossing_end).norm();
    if (twists_give_turn)
        set_ruling_bow();
}

bool Ribbon::bends_along_within(double end, double share) const
{
    const bool at_start = end == 0.0;
    const double twist = at_start ? ends_.twist_start : ends_.twist_end;
    const double kappa = at_start ? ends_.kappa_start : ends_.kappa_end;
    const double along = curve_normal_curvature(end, at_start ? ends_.normal_start : ends_.normal_end);
    return std::abs(along) <= share * std::sqrt(along * along + 2 * twist * twist + kappa * kappa);
}

void Ribbon::set_ruling_bow()
{
    // The ends fix two of the three parts of κ |D|³ along the line (see ruling_cross_curvature);
    // its part in s (s − 1), r'' · (r × r'), is none only where the lines' directions turn in a
    // plane: round a hyperboloid they sweep a cone, and the curvature across its lines missed the
    // hyperboloid's by up to 0.13 of the size without it. A third node on the line fixes it, where
    // the normals' blend, run on to it, points along its normal, so that the line's ends and that
    // node lie on one ruled surface; only where the twists give the blend's weights. Without one,
    // the circles the crossing curves osculate at both ends fix it (see bow_between_circles).
    if (!ends_.line_onwards) {
        circle_span_ = span_between_circles();
        if (circle_span_)
            ruling_curvature_bow_ = bow_between_circles(*circle_span_);
        return;
    }
    const LineNode& node = *ends_.line_onwards;
    const Eigen::Vector3d start = position(0.0);
    const double s = (node.position - start).dot((position(1.0) - start).normalized()) / length_;
    const double weight = end_normal_weight_;
    const Eigen::Vector3d blend = (1.0 - s) * normal_start_carried_ + s * weight * normal_end_carried_;
    if ((s >= 0.0 && s <= 1.0) || !(blend.dot(node.normal) > 0.0) ||
        !(blend.normalized().cross(node.normal).norm() <= kRulingNodeSine))
        return;
    const double linear = (1.0 - s) * ends_.kappa_start + s * weight * weight * weight * ends_.kappa_end;
    ruling_curvature_bow_ = (node.kappa * std::pow(blend.norm(), 3) - linear) / (s * (s - 1.0));
}

std::optional<Ribbon::CircleSpan> Ribbon::span_between_circles() const
{
    if (!ends_.circle_start || !ends_.circle_end)
        return std::nullopt;
    const Eigen::Vector3d tangent = (position(1.0) - position(0.0)).normalized();
    // Only circles round nearly one axis, which the line stands aslant to, are the parallels of a
    // sheet near one of revolution that the lines joining them sweep (a hyperboloid's rims drawn
    // as ellipses near circles or at a low degree, their axes parallel and their centres off one
    // axis by about twice the squash). A fan's spokes on a saddle, a cylinder or a torus are
    // crossed by curves whose circles' axes part by 0.03 rad and more, and those of a cylinder's
    // leant rulings share an axis running along the line: read off the lines joining them, those
    // faces left their sheets. And only along a line of the sheet, along which it bends at neither
    // end: spokes lifted onto paraboloids, troughs and cubic sheets, read as rulings, bend it
    // along them by 0.034 of their node forms and more, and their crossing curves, drawn in
    // parallel planes, show circles whose axes are parallel.
    const std::optional<RevolutionAxis> axis =
        RevolutionAxis::nearly_round_both(*ends_.circle_start, *ends_.circle_end, position(0.0));
    if (!axis || !(axis->direction.cross(tangent).norm() > kLeastSpannedLean) ||
        !bends_along_within(0.0, kMostSpannedFormShare) || !bends_along_within(1.0, kMostSpannedFormShare))
        return std::nullopt;
    // Each circle turned to run round from the node on the side of the cross direction.
    const auto spanned = [&](const CrossingCircle& circle, const Eigen::Vector3d& node,
                             const Eigen::Vector3d& normal) -> std::optional<SpannedCircle> {
        const Eigen::Vector3d outward = node - circle.centre - (node - circle.centre).dot(circle.axis) * circle.axis;
        const double side = circle.axis.cross(outward.normalized()).dot(normal.cross(tangent));
        if (!(outward.norm() > 0.0) || !(std::abs(side) > kLeastRuledSine))
            return std::nullopt;
        return SpannedCircle{side < 0.0 ? -circle.axis : circle.axis, outward};
    };
    const auto low = spanned(*ends_.circle_start, position(0.0), normal_start_carried_);
    const auto high = spanned(*ends_.circle_end, position(1.0), normal_end_carried_);
    if (!low || !high)
        return std::nullopt;
    // The lines carry the blended normal where their ends run round at the ratio of the blend's
    // weight to the ratio of the sines of the circles' angles to the line.
    const double sines = tangent.cross(low->round_from(0.0).second).norm() / tangent.cross(high->round_from(0.0).second).norm();
    return CircleSpan{{*low, *high}, end_normal_weight_ * sines};
}

std::pair<Eigen::Vector3d, Eigen::Vector3d> Ribbon::SpannedCircle::round_from(double arc) const
{
    const double radius = offset.norm();
    const Eigen::Vector3d turned = Eigen::AngleAxisd(arc / radius, axis) * offset;
    return {turned - offset, axis.cross(turned) / radius};
}

double Ribbon::bow_between_circles(const CircleSpan& span) const
{
    // The lines joining the two circles, run round them at the span's speeds, sweep a ruled
    // surface whose normal along this line is the blended one and whose curvature across it at
    // the ends is the circles' normal curvature: its curvature across halfway fixes the third
    // part. Round a hyperboloid of revolution that surface is the hyperboloid; with no part in
    // s (s − 1), the curvature across its rungs halfway stood at 4 times the sheet's where its
    // rims are ellipses of 1 : 1.0001, and the faces of a band round it 0.0204 of the size and
    // 1.28 rad off it.
    const Eigen::Vector3d line = position(1.0) - position(0.0);
    const Eigen::Vector3d tangent = line.normalized();
    const auto& [low, high] = span.circles;
    const double speed = span.speed;
    // x(u, v) = (1 − u) a(v) + u b(v) halfway: x_v, x_vv and x_uv, and the curvature across the
    // line, II(x_v, x_v) less the twist's share of x_v along the line, over the share across it
    // squared (II(line, line) being none).
    const Eigen::Vector3d along = 0.5 * (low.round_from(0.0).second + speed * high.round_from(0.0).second);
    const Eigen::Vector3d bend = -0.5 * (low.offset / low.offset.squaredNorm() + speed * speed * high.offset / high.offset.squaredNorm());
    const Eigen::Vector3d turn = speed * high.round_from(0.0).second - low.round_from(0.0).second;
    const Eigen::Vector3d normal = tangent.cross(along).normalized();
    const double on_line = along.dot(tangent);
    const double across = normal.cross(tangent).dot(along);
    const double halfway = (bend.dot(normal) - 2.0 * on_line * turn.dot(normal) / line.norm()) / (across * across);
    const double weight = end_normal_weight_;
    const Eigen::Vector3d blend = 0.5 * (normal_start_carried_ + weight * normal_end_carried_);
    const double linear = 0.5 * (ends_.kappa_start + weight * weight * weight * ends_.kappa_end);
    return 4.0 * (linear - halfway * std::pow(blend.norm(), 3));
}

// Inlined into set_crossing_and_normal, in the patches' hottest call.
[[gnu::always_inline]] inline Eigen::Vector3d Ribbon::turned_crossing(double run_on) const
{
    return crossing_turn_.norm() > 0.0
               ? Eigen::Vector3d(Eigen::AngleAxisd(run_on * crossing_turn_.norm(), crossing_turn_.normalized()) *
                                 crossing_start_)
               : crossing_start_;
}

std::optional<RevolutionAxis> Ribbon::kept_distance_axis() const
{
    // The lines of the end normals, seen along their cross product, meet where an axis square to
    // both crosses them. A curve that keeps one distance from that axis and one lean to it, its
    // normals at both ends pointing to it (a helix round a cylinder), lies on the cylinder it
    // sweeps round the axis, whose normal turns about the curve as the curve winds round: the end
    // normals blended in a frame that does not turn about the curve left a helix band's faces off
    // the cylinder by 1.3e-3 to 1.6e-2 of its radius, their normals by up to 0.06 rad. Other
    // curves on a cylinder (a steep rim's ellipse, a wavy rim, a hole's outline) keep the ribbons
    // their neighbours' are read with: swept round the axis, the faces beside them stood off by
    // more, and the cuts across them broke the seams' curvature by up to 9 times the size.
    const Eigen::Vector3d normals_cross = ends_.normal_start.cross(ends_.normal_end);
    const double sine = normals_cross.norm();
    if (!(sine > kLeastAxisNormalsSine))
        return std::nullopt;
    const Eigen::Vector3d direction = normals_cross / sine;
    const Eigen::Vector3d start = position(0.0);
    const Eigen::Vector3d chord = position(1.0) - start;
    const Eigen::Vector3d seen = chord - chord.dot(direction) * direction;
    // start + λ n₀ = end + μ n₁ seen along the axis.
    const double from_start = seen.cross(ends_.normal_end).dot(direction) / sine;
    const double from_end = seen.cross(ends_.normal_start).dot(direction) / sine;
    const double rho = std::abs(from_start);
    if (!(from_start * from_end > 0.0) || !(std::abs(rho - std::abs(from_end)) <= kAxisTolerance * rho))
        return std::nullopt;
    const RevolutionAxis axis{start + from_start * ends_.normal_start, direction};
    const double lean = point_and_velocity(0.0).second.normalized().dot(direction);
    for (int k = 1; k <= kAxisSamples; ++k) {
        const auto [point, velocity] = point_and_velocity(static_cast<double>(k) / kAxisSamples);
        if (!(std::abs(axis.radial(point).norm() - rho) <= kAxisTolerance * rho) ||
            !(std::abs(velocity.normalized().dot(direction) - lean) <= kAxisTolerance))
            return std::nullopt;
    }
    return axis;
}

bool Ribbon::set_crossed_ruling_sweep()
{
    // A ruling crossed at both ends by lines along which the surface does not bend (a hyperbolic
    // paraboloid's, crossed by the other family's) lies on the surface those lines sweep, their
    // directions blended linearly between the ends' as the normal is (see set_crossing_turn): on
    // z = h x y that sweep is the saddle itself, the bilinear patch between the line and two of
    // the other family's, so its sections across the line run along them. Where the crossing
    // lines leave aslant, the circle of the curvature across left a single skew quad's saddle by
    // up to 0.18 of its size halfway across it. Crossing curves that bend bend the sweep, their
    // curvature vectors blended as their directions are, so that a quad one side of which is
    // slightly bent keeps nearly to its lines' sweep: swept only along lines, such a quad, a side
    // an arc of sagitta 1e-6 to 1e-4 of its length, took the circles of the curvature across and
    // stood off its saddle by up to 1.2e-2 of its size. Circles round one axis at both ends
    // (a hyperboloid's rims) sweep it round the axis instead (see set_ruled_sweep).
    if (crossing_circles_axis())
        return false;
    // A crossing curve whose circle turns by less than kLeastLinesTurn over the line's length is
    // a line to what its drawing resolves: a line drawn as a spline of many spans reads its
    // rounding as a turn.
    const auto bend = [&](const std::optional<CrossingCircle>& circle, double end) -> Eigen::Vector3d {
        if (!circle)
            return Eigen::Vector3d::Zero();
        const Eigen::Vector3d inward = circle->centre - position(end);
        return length_ <= kLeastLinesTurn * inward.norm() ? Eigen::Vector3d::Zero() : Eigen::Vector3d(inward / inward.squaredNorm());
    };
    const Eigen::Vector3d bend_start = bend(ends_.circle_start, 0.0);
    const Eigen::Vector3d bend_end = bend(ends_.circle_end, 1.0);
    const Eigen::Vector3d tangent_start = point_and_velocity(0.0).second.normalized();
    const Eigen::Vector3d tangent_end = point_and_velocity(1.0).second.normalized();
    // The node forms bend the surface along the crossing directions as the crossing curves do.
    const double bend_off =
        std::max(std::abs(crossingCurvature(tangent_start, crossing_start_, ends_.kappa_start, ends_.twist_start,
                                            ruling_own_curvature(0.0, ends_.normal_start)) -
                          bend_start.dot(ends_.normal_start)),
                 std::abs(crossingCurvature(tangent_end, ruling_crossing_end_.normalized(), ends_.kappa_end, ends_.twist_end,
                                            ruling_own_curvature(1.0, ends_.normal_end)) -
                          bend_end.dot(ends_.normal_end)));
    if (!(crossing_weight_ > 1.0 - kRuledWeightShortfall) ||
        !(tangent_start.cross(ruling_crossing_start_).norm() > kLeastRuledSine * ruling_crossing_start_.norm()) ||
        !(tangent_end.cross(ruling_crossing_end_).norm() > kLeastRuledSine * ruling_crossing_end_.norm()) ||
        !(bend_off * length_ <= kRuledTwistTolerance)) {
        // Crossed by curves that turn, whose circles share no axis (a hyperboloid's rims drawn as
        // ellipses near circles, or as circles at a low degree), the sections run along the lines
        // joining the circles, the ruled surface the ruling's curvature across is read off (see
        // set_ruling_bow): on the circles of the curvature across, bent as the rims seen along
        // the ruling are, the faces of a band round a hyperboloid twisted by 90 degrees whose
        // rims are ellipses of 1 : 1.0001 stood 6.1e-4 of the size and 0.0377 rad off it.
        if (circle_span_) {
            sweep_ = Sweep::Spanned;
            ruled_ends_ = {RuledEnd{position(0.0), tangent_start, Eigen::Vector3d::Zero()},
                           RuledEnd{position(1.0), tangent_end, Eigen::Vector3d::Zero()}};
        }
        return true;
    }
    // The line runs on straight past its ends: what its drawing bends there is the rounding of
    // its points, read amplified off a short end span (a ruling bent slightly leaves its straight
    // run-on by a share of its sagitta).
    sweep_ = Sweep::Lines;
    ruled_ends_ = {RuledEnd{position(0.0), tangent_start, Eigen::Vector3d::Zero()},
                   RuledEnd{position(1.0), tangent_end, Eigen::Vector3d::Zero()}};
    ruling_bend_start_ = bend_start;
    ruling_bend_end_ = bend_end;
    return true;
}

std::optional<RevolutionAxis> Ribbon::crossing_circles_axis() const
{
    if (!ends_.circle_start || !ends_.circle_end)
        return std::nullopt;
    return RevolutionAxis::round_both(*ends_.circle_start, *ends_.circle_end, position(0.0));
}

namespace {

// The axis of `first` where `second` runs round it, their axes within `sine` and its centre
// within `share` of p's distance from it; none elsewhere.
std::optional<RevolutionAxis> roundBothWithin(const CrossingCircle& first, const CrossingCircle& second,
                                              const Eigen::Vector3d& p, double sine, double share)
{
    const RevolutionAxis axis{first.centre, first.axis};
    const double rho = axis.radial(p).norm();
    if (!(rho > 0.0) || !(axis.direction.cross(second.axis).norm() <= sine) ||
        !(axis.radial(second.centre).norm() <= share * rho))
        return std::nullopt;
    return axis;
}

// The line through the centres of circles farther apart along it than p's distance from it, where
// both circles' axes keep within `sine` of it; none elsewhere. An axis read off a short arc's
// binormal is tilted by the arc's rounding, which moves a far circle's centre off it by as much
// times the way along, and the radii read from it by that over p's distance: up the
// pseudosphere's neck (t 4.5 to 5.5, a radius of 0.0135) parallels 0.0027 long read axes 7.7e-8
// to 2.6e-7 rad apart, the next node's centre 0.25 along stood 5.6e-6 of the radius off the
// first's axis, and half the meridians' ribbons blended the curvature across from their ends
// (93.17 at a tenth of the way, where the sheet's and the other ribbons' is 92.93): the patches
// either side met with normal curvatures 0.652 of the size apart, and the grid was refused.
std::optional<RevolutionAxis> throughBothCentres(const CrossingCircle& first, const CrossingCircle& second,
                                                 const Eigen::Vector3d& p, double sine)
{
    const Eigen::Vector3d joining = second.centre - first.centre;
    const double along = joining.dot(first.axis);
    if (!(std::abs(along) > RevolutionAxis{first.centre, first.axis}.radial(p).norm()))
        return std::nullopt;
    const RevolutionAxis through{first.centre, (joining / along).normalized()};
    if (!(through.direction.cross(first.axis).norm() <= sine) || !(through.direction.cross(second.axis).norm() <= sine))
        return std::nullopt;
    return through;
}

} // namespace

std::optional<RevolutionAxis> RevolutionAxis::round_both(const CrossingCircle& first, const CrossingCircle& second,
                                                         const Eigen::Vector3d& p)
{
    return roundBothWithin(first, second, p, kAxisTolerance, kAxisTolerance);
}

std::optional<RevolutionAxis> RevolutionAxis::nearly_round_both(const CrossingCircle& first, const CrossingCircle& second,
                                                                const Eigen::Vector3d& p)
{
    return roundBothWithin(first, second, p, kNearAxisSine, kNearAxisShare);
}

void Ribbon::set_sweep()
{
    // What the crossing curves tell comes first (a steep rim of a cylinder, crossed by its lines,
    // keeps their sweep, which its neighbours' strips are read along); a curve that neither lines
    // nor circles round the crossing curves' axis sweep may keep one distance and one lean to the
    // axis its end normals meet.
    if (ruling_ && set_crossed_ruling_sweep())
        return;
    set_ruled_sweep();
    if (sweep_ != Sweep::None)
        return;
    if (const std::optional<RevolutionAxis> axis = kept_distance_axis(); axis && sweeps_round(*axis)) {
        sweep_ = Sweep::Circles;
        sweep_axis_ = axis;
        kept_distance_ = true;
    }
}

void Ribbon::set_ruled_sweep()
{
    // Lines that sweep the surface cross a curve that is no ruling, turn along it and meet at no
    // apex; circles cross a ruling at both ends.
    if (ruling_ ? !ends_.circle_start || !ends_.circle_end
                : (twist_excess_start_ == 0.0 && twist_excess_end_ == 0.0) || crossing_apex_ || !(crossing_turn_.norm() > kLeastLinesTurn))
        return;
    const Eigen::Vector3d tangent_start = point_and_velocity(0.0).second.normalized();
    const Eigen::Vector3d tangent_end = point_and_velocity(1.0).second.normalized();
    const Eigen::Vector3d crossing_end = turned_crossing(1.0);
    // A surface crossed along the curve by lines that turn, twisting otherwise than one swept
    // along them would (a hyperboloid's rim, crossed by its rulings), is the one the lines sweep:
    // its section across the curve runs along them, where the circle of the curvature across left
    // a hyperboloid by up to 1.7e-2 of its size across a band's face. A cone's lines, which meet
    // at its apex, keep their circles.
    const auto sine = [](const Eigen::Vector3d& tangent, const Eigen::Vector3d& across) {
        return tangent.cross(across).norm();
    };
    // The twist along the curve of the surface the lines sweep, II(t, c) = (x' · n / L − (t · x) k)
    // / sin α at an end, x the unit line turning at x' per unit of s and k the curve's normal
    // curvature: where it is the node forms' the lines are that surface's own.
    const auto ruled_twist_off = [&](double end, const Eigen::Vector3d& tangent, const Eigen::Vector3d& line,
                                     const Eigen::Vector3d& node_normal, double twist) {
        const Eigen::Vector3d normal = squareTo(node_normal, tangent);
        const double ruled = (crossing_turn_.cross(line).dot(normal) / length_ -
                              tangent.dot(line) * curve_normal_curvature(end, normal)) /
                             sine(tangent, line);
        return std::abs(ruled - twist) * length_;
    };
    if (!ruling_ && crossing_weight_ > 1.0 - kRuledWeightShortfall && sine(tangent_start, crossing_start_) > kLeastRuledSine &&
        sine(tangent_end, crossing_end) > kLeastRuledSine &&
        ruled_twist_off(0.0, tangent_start, crossing_start_, ends_.normal_start, ends_.twist_start) <= kRuledTwistTolerance &&
        ruled_twist_off(1.0, tangent_end, crossing_end, ends_.normal_end, ends_.twist_end) <= kRuledTwistTolerance) {
        sweep_ = Sweep::Lines;
        for (const double end : {0.0, 1.0}) {
            const orn::geometry::CurveEvaluation e = curve_->evaluateDerivatives(curve_parameter(end), 2);
            if (!e.valid)
                throw std::runtime_error("a ribbon's curve cannot be evaluated");
            const Eigen::Vector3d first = e.derivatives[0].asVector();
            const Eigen::Vector3d tangent = end == 0.0 ? tangent_start : tangent_end;
            const Eigen::Vector3d second = e.derivatives[1].asVector();
            ruled_ends_[end == 0.0 ? 0 : 1] = {e.point.asVector(), tangent,
                                               (second - second.dot(tangent) * tangent) / first.squaredNorm()};
        }
        return;
    }
    // A line about which the normal turns, crossed at both ends by circles round one axis whose
    // tangents cross it with the normals the ends have (a hyperboloid's ruling between its rims),
    // lies on the surface of revolution it sweeps about that axis: its section across the line
    // runs round the circles, where the circle of the curvature across left a hyperboloid by up to
    // 0.45 of its size across a band's face.
    const std::optional<RevolutionAxis> shared = crossing_circles_axis();
    if (!ruling_ || !shared)
        return;
    const RevolutionAxis axis = *shared;
    const double rho = axis.radial(position(0.0)).norm();
    for (int k = 0; k <= kAxisSamples; ++k)
        if (!(axis.radial(position(static_cast<double>(k) / kAxisSamples)).norm() >= kLeastAxisDistance * rho))
            return;
    if (!sweeps_round(axis))
        return;
    // Where the shared axis runs along the ruling, only crossing curves that are circles tell of
    // a surface of revolution: any other curve osculates a circle too, and where the surface is
    // swept along lines (a cylinder over any curve), the circles at a line's ends share the axis
    // along it. On the catenary cylinder z = cosh (20 x) / 20, whose rulings leant by 1e-9 to
    // 1e-4 turn the normal enough to be read as twisted rulings, the sections round the circle of
    // 20 left it by up to 5.8e-3 of the size and 0.0535 rad inside the faces beside them, where
    // the sections bent as the crossing curves show keep to it. The circles hand over smoothly as
    // the crossing curves stray. No cylinder shows circles sharing an axis that stands off its
    // ruling (a hyperboloid's skew to it), and a curve crossing a surface of revolution need not
    // be a parallel, so there the circles witness revolution themselves and the stray counts ever
    // less as the ruling stands off the axis: rows bulging off a hyperboloid's parallels by 1e-4
    // to 1e-3, whose circles are the parallels', left it by up to 0.0204 of the size and 1.28 rad
    // on the own sections.
    const double lean = axis.direction.cross((position(1.0) - position(0.0)).normalized()).norm() / kStrayWitnessLean;
    const double lean_squared = lean * lean;
    const double stray = std::max(ends_.circle_start->stray, ends_.circle_end->stray) / kCircleStray /
                         (1.0 + lean_squared * lean_squared);
    const double stray_squared = stray * stray;
    const double share = 1.0 / (1.0 + stray_squared * stray_squared);
    if (!(share > kLeastSweepShare))
        return;
    sweep_ = Sweep::Circles;
    sweep_axis_ = axis;
    sweep_share_ = share;
}

bool Ribbon::sweeps_round(const RevolutionAxis& axis) const
{
    // The circles round the axis cross the curve at both ends, their tangents crossing it with
    // the normals the ends have.
    for (const double end : {0.0, 1.0}) {
        const auto [point, velocity] = point_and_velocity(end);
        const Eigen::Vector3d tangent = velocity.normalized();
        const Eigen::Vector3d round = axis.direction.cross(axis.radial(point));
        if (!(tangent.cross(round).normalized().cross(end == 0.0 ? ends_.normal_start : ends_.normal_end).norm() <=
              kAxisTolerance) ||
            !(tangent.cross(round.normalized()).norm() > kLeastRuledSine))
            return false;
    }
    return true;
}

void Ribbon::set_crossing_apex(const Eigen::Vector3d& crossing_end)
{
    // An even turn carries the lines crossing a circle round a cone or any surface of revolution
    // onto one another, but not those round an elliptic cone, which turn fastest where the
    // ellipse bends least: there the normal left the cone by up to 3e-2 rad between the ends of
    // its axes. Every line of a cone runs through its apex, where the crossing lines at the ends
    // meet. Where they meet (to what the ends are apart), on the same side of both ends and away
    // from the curve, which leaves the plane they span (in a plane's face any crossing direction
    // in it gives the plane's normal), the crossing direction points towards where they meet.
    const auto [start, start_velocity] = point_and_velocity(0.0);
    const Eigen::Vector3d end = point_and_velocity(1.0).first;
    const Eigen::Vector3d lines_normal = crossing_start_.cross(crossing_end);
    const double sine = lines_normal.norm();
    if (!(crossing_weight_ > 0.0) || !(sine > kLeastApexSine) ||
        !(std::abs(start_velocity.normalized().dot(lines_normal)) > kLeastApexLift * sine))
        return;
    // The points of the two lines nearest each other, at λ along each from its end. Where the
    // network shows the curve on a cone (see CurveRibbon::cone_apex), the lines pass its apex as
    // far off as the node normals leave it, and the points of each nearest the apex stand for it,
    // so that the crossing directions keep to the ends' while the end normals are read (along the
    // curve they then point to the apex itself, see set_cone_reach).
    const Eigen::Vector3d apart = end - start;
    const double cosine = crossing_start_.dot(crossing_end);
    const double lambda_start = ends_.cone_apex
                                    ? (*ends_.cone_apex - start).dot(crossing_start_)
                                    : (apart.dot(crossing_start_) - cosine * apart.dot(crossing_end)) / (sine * sine);
    const double lambda_end = ends_.cone_apex
                                  ? (*ends_.cone_apex - end).dot(crossing_end)
                                  : (cosine * apart.dot(crossing_start_) - apart.dot(crossing_end)) / (sine * sine);
    const Eigen::Vector3d apex_start = start + lambda_start * crossing_start_;
    const Eigen::Vector3d apex_end = end + lambda_end * crossing_end;
    if (!(lambda_start * lambda_end > 0.0) ||
        (!ends_.cone_apex && !((apex_start - apex_end).norm() <= kApexTolerance * apart.norm())))
        return;
    for (int k = 0; k <= kApexSamples; ++k) {
        const double s = static_cast<double>(k) / kApexSamples;
        if (!(((1.0 - s) * apex_start + s * apex_end - position(s)).norm() >= kLeastApexDistance * length_))
            return;
    }
    crossing_apex_ = CrossingApex{apex_start, apex_end, lambda_start > 0.0 ? 1.0 : -1.0};
}

void Ribbon::set_cone_reach()
{
    // On a cone the network shows, the way to its apex carries the normal as the rulings crossing
    // the curve do, but the points nearest it along the end crossing lines stand off it as far as
    // the node planes pass it (a sine of 3.8e-3 at the far ends of z = 3 y² / x's rims at 1:10),
    // and where the curve runs nearly along the way (the sine y / x) the normal swung by that over
    // the sine: 0.03 to 0.08 rad off the cone over the rims' outer half, where the fade into the
    // end normals blended took over and stood up to 0.25 rad off. The apex itself gives the
    // normal to 5e-4 there. Only near the ends, where the drawn tangents leave the cone (the node
    // plane's 3.8e-3 became 0.071 rad at the far end), does it miss the node normals: the end
    // normals blended keep that end up to where they come nearest the normal the way carries, the
    // first sample whose parting grows, and hand over smoothly.
    if (!ends_.cone_apex || !crossing_apex_)
        return;
    const Eigen::Vector3d apex = *ends_.cone_apex;
    // Where the curve keeps well off the way to the apex, the points nearest it swing the normal
    // by no more than the node planes' sines over its sine, and are kept, as they are where the
    // apex lies far off the curve: taken at the apex itself, a steep saddle's rows stood 0.077 rad
    // off it where they kept to 1e-3, and rims of a round cone beside its rulings bent 4.5 over
    // its size where they keep to 1.5.
    const Eigen::Vector3d start = position(0.0), end = position(1.0);
    if (!(std::min((apex - start).norm(), (apex - end).norm()) <= kConeApexNear * (end - start).norm()))
        return;
    constexpr int kSteps = 64;
    bool nears_the_way = false;
    for (int k = 0; k <= kSteps && !nears_the_way; ++k) {
        const auto [point, velocity] = point_and_velocity(static_cast<double>(k) / kSteps);
        nears_the_way = velocity.normalized().cross((apex - point).normalized()).norm() < kConeWaySine;
    }
    if (!nears_the_way)
        return;
    // The angle between the normal the way to the apex carries at s and the end normals blended.
    const auto parting = [&](double s) {
        const auto [point, velocity] = point_and_velocity(s);
        const Eigen::Vector3d tangent = velocity.normalized();
        const Eigen::Vector3d blended = form_turn_ ? form_turned_normal(tangent, s) : older_normal(s, tangent, s);
        const Eigen::Vector3d carried = tangent.cross(apex - point);
        if (!(carried.norm() > 0.0))
            return std::numbers::pi;
        return std::acos(std::min(1.0, std::abs(carried.normalized().dot(blended))));
    };
    std::array<double, 2> reach{};
    for (const std::size_t end : {0u, 1u}) {
        const auto at = [&](int k) {
            const double along = static_cast<double>(k) / kSteps;
            return end == 0 ? along : 1.0 - along;
        };
        int k = 1;
        double last = parting(at(1));
        while (k < kSteps / 2) {
            const double next = parting(at(k + 1));
            if (next > last)
                break;
            last = next;
            ++k;
        }
        reach[end] = static_cast<double>(k) / kSteps;
    }
    crossing_apex_ = CrossingApex{apex, apex, crossing_apex_->way};
    cone_reach_ = reach;
    ConeEnds ends;
    for (const std::size_t k : {0u, 1u}) {
        const auto [point, velocity] = point_and_velocity(static_cast<double>(k));
        const Eigen::Vector3d way = apex - point;
        const double lean = velocity.normalized().dot(way.normalized());
        ends.way[k] = way.normalized();
        ends.lean_squared[k] = lean * lean;
        ends.scaled[k] = (k == 0 ? ends_.kappa_start : ends_.kappa_end) * way.norm();
    }
    cone_ends_ = ends;
}

std::optional<double> Ribbon::cone_square_curvature(const Eigen::Vector3d& point) const
{
    // On a cone the curvature square to a ruling runs as one over the distance from the apex, and
    // between the ends' rulings it is blended by the angle the way to the apex turns through,
    // each end's weighed by its lean's square: its curvature across is that times the lean's
    // square, and an end crossed square to the curve tells nothing of it.
    const ConeEnds& ends = *cone_ends_;
    const Eigen::Vector3d way = *ends_.cone_apex - point;
    // The share of the turn is read from both ends' ways, so that the curve run the other way
    // reads the same: the ways to a curve off one plane through the apex turn through more than
    // the angle between the ends', and read from the start alone the two faces beside a rim of
    // z = y² / x met with normal curvatures 0.044 over the size apart.
    const Eigen::Vector3d unit = way.normalized();
    const auto turn_from = [&](const Eigen::Vector3d& end) { return std::atan2(end.cross(unit).norm(), end.dot(unit)); };
    const double from_start = turn_from(ends.way[0]), from_end = turn_from(ends.way[1]);
    const double f = from_start + from_end > 0.0 ? from_start / (from_start + from_end) : 0.5;
    const double weight = (1.0 - f) * ends.lean_squared[0] + f * ends.lean_squared[1];
    if (!(weight > 0.0) || !(way.norm() > 0.0))
        return std::nullopt;
    return ((1.0 - f) * ends.scaled[0] + f * ends.scaled[1]) / weight / way.norm();
}

double Ribbon::cone_end_share(double run_on) const
{
    // Falling as the square of the way to each end's reach, so that the normal leaves the end's
    // blend at its own rate.
    const std::array<double, 2>& reach = *cone_reach_;
    const double from_start = std::max(0.0, 1.0 - run_on / reach[0]);
    const double from_end = std::max(0.0, 1.0 - (1.0 - run_on) / reach[1]);
    return std::min(1.0, from_start * from_start + from_end * from_end);
}

double Ribbon::ruling_twist(double run_on, const Eigen::Vector3d& tangent) const
{
    const Eigen::Vector3d blend = (1.0 - run_on) * normal_start_carried_ + run_on * end_normal_weight_ * normal_end_carried_;
    const Eigen::Vector3d slope = end_normal_weight_ * normal_end_carried_ - normal_start_carried_;
    return blend.cross(slope).dot(tangent) / blend.squaredNorm() / length_;
}

double Ribbon::ruling_cross_curvature(double run_on) const
{
    // On a ruled surface x(u, v) = a(v) + u r(v), |r| = 1, the normal runs along D = r × x_v,
    // linear in u along the line (the blended normal, see set_crossing_turn), and II(r, r) = 0.
    // II(x_v, x_v) |D| = (a'' + u r'') · D is quadratic in u, its u² part r'' · (r × r') none
    // where the lines' directions turn in a plane (a hyperbolic paraboloid's, a helicoid's); with
    // x_v = D × r + μ r, μ = a' · r along the line, II(x_v, x_v) = |D|² κ + 2 μ |D| τ, and |D|² τ
    // is constant. So κ |D|³ runs linearly between the ends' but for that u² part, which a third
    // node on the line fixes (see set_ruling_bow). Blending instead the normal curvatures of the
    // crossing directions, which lean along the line as the twist falls away from its central
    // point, missed z = a x y's curvature across its lines by up to 0.16 of the size and a
    // hyperboloid's by up to 0.5.
    const double weight = ruling_curvature_weight_;
    const double end_cube = weight * weight * weight;
    return ((1.0 - run_on) * ends_.kappa_start + run_on * end_cube * ends_.kappa_end +
            ruling_curvature_bow_ * run_on * (run_on - 1.0)) /
           std::pow(ruling_spread(run_on).norm(), 3);
}

Eigen::Vector3d Ribbon::ruling_spread(double run_on) const
{
    return (1.0 - run_on) * normal_start_carried_ + run_on * ruling_curvature_weight_ * normal_end_carried_;
}

double Ribbon::least_spread_at() const
{
    if (!ruling_)
        return 0.0;
    // |D|² is quadratic along the line, least at the line's central point or else at an end.
    const Eigen::Vector3d slope = ruling_spread(1.0) - ruling_spread(0.0);
    const double squared = slope.squaredNorm();
    return squared > 0.0 ? std::clamp(-ruling_spread(0.0).dot(slope) / squared, 0.0, 1.0) : 0.0;
}

double Ribbon::ruling_own_curvature(double s, const Eigen::Vector3d& normal) const
{
    return transports_.empty() ? 0.0 : curve_normal_curvature(s, normal);
}

RibbonFrame Ribbon::frame(double s) const
{
    RibbonFrame at = own_frame(s);
    if (given_)
        carry_given(at, s);
    return at;
}

RibbonFrame Ribbon::own_frame(double s) const
{
    // Beyond s ∈ [0, 1] (a patch's side parameter overruns a corner wider than a right angle)
    // every field runs on smoothly and settles to its end's value: held at the end's value from
    // the end on, the frame would crease the patch along the curve where the feet pass the corner.
    // Where the crossing directions carry the normal, the curve's normal curvature may give the
    // curvature across (below): its second derivative is read with the point.
    orn::geometry::CurveEvaluation evaluation;
    const auto [position, velocity] = point_and_velocity(s, *curve_, crossing_weight_ > 0.0 || ruling_ ? 2 : 1, evaluation);
    // Where the curve rests (at an end, or past the third order) its velocity may be nought, and
    // the way it runs is read off its first derivative that is not, or its chord. At a node the
    // curve ends at, its velocity resting there is rounding: taken for the tangent, it set the
    // corner there, and the faces of a sphere's grid whose sides rest at their nodes were read as
    // turning back at a node. Inside the curve the rounded velocity is kept for now: a rest there
    // read the same way, its tangent the chord's to rounding, turned the patch of a sphere's grid
    // resting inside a span over by 3.14 rad, a fault of what reads the frame there not yet found.
    const orn::geometry::ParameterInterval interval = curve_->getParameterInterval();
    const double t = curve_parameter(s);
    const bool at_node = (s == 0.0 || s == 1.0) && (t == interval.start || t == interval.end);
    const std::optional<Eigen::Vector3d> resting =
        velocity.norm() > 0.0 && !(at_node && !(evaluation.derivatives[0].asVector().norm() > restSpeed(*curve_)))
            ? std::nullopt
            : runningTangent(*curve_, t);
    if (!(velocity.norm() > 0.0) && !resting)
        throw noTangent(curve_parameter(s), length_);
    RibbonFrame result;
    result.position = position;
    result.tangent = resting ? Eigen::Vector3d((t_end_ >= t_start_ ? 1.0 : -1.0) * *resting) : Eigen::Vector3d(velocity.normalized());
    if (ends_.surface) {
        take_surface(result);
        return result;
    }
    const double run_on = settled(s);
    const double blend_weight = set_crossing_and_normal(result, s, run_on);
    result.cross_tangent = result.normal.cross(result.tangent);
    if (ruling_) {
        // Not swept along its crossing lines: the normal turns along the line.
        result.twist = ruling_twist(run_on, result.tangent);
        result.cross_curvature = ruling_cross_curvature(run_on);
        return result;
    }
    if (form_turn_) {
        result.twist = form_turned(1, run_on);
        result.cross_curvature = form_turned(2, run_on);
    } else {
        result.twist = twist_turn_ ? twist_turned(run_on).second
                                   : (1.0 - run_on) * ends_.twist_start + run_on * ends_.twist_end;
        result.cross_curvature = axis_ ? revolution_curvature(result, s, run_on) : cross_curvature(run_on);
    }
    // A surface swept along straight lines bends only square to them: its form is k r rᵀ, r the
    // way square to the line in the tangent plane, so the curve's own normal curvature k (t · r)²
    // gives the curvature across it, k (c · r)², where the crossing directions carry the normal;
    // where the node forms say the surface twists along the curve otherwise (a hyperboloid's rim,
    // crossed by lines aslant), less 2 cot α times the excess twist (see set_crossing_turn).
    // That counts as far as the crossing leans off square (see sweptLeaning), or leans at either
    // end (see set_crossing_turn): where the crossing lines lean at both and pass square to the
    // curve between them (a parabola across a parabolic cylinder's rulings, at its vertex), the
    // swept curvature runs down to none there: the ends' blend, taken at that one point, stood
    // 0.076 off the swept curvature beside it, the strips jumped there and the patches' normals
    // read the jump as slope, 0.081 rad off the cylinder inside a strip of three quads and 0.0115
    // along its sides, where they keep now to 3.8e-4 and 2.6e-8.
    const double swept_weight = crossing_weight_ * (1.0 - blend_weight) * (1.0 - two_families_);
    const double lean = result.tangent.dot(result.crossing);
    const double sine_squared = result.tangent.cross(result.crossing).squaredNorm();
    if (!(swept_weight > 0.0))
        return result;
    const double along = normalCurvature(evaluation, result.normal);
    const double excess = (1.0 - run_on) * twist_excess_start_ + run_on * twist_excess_end_;
    // The curvature square to the lines, read off the curve's own bend, comes out of it times one
    // over the sine squared of the lines' angle to the curve: on a cone whose rulings a curve runs
    // nearly along, the drawn rims of z = y² / x at 1:10, bent 0.06 off the cone's 3.2e-3 within
    // 5 % of their far ends, carried that 620 times over into the curvature across (30 where the
    // cone's is 2) and their strips stood 4e-3 off the cone and 0.45 rad. There the ends'
    // curvatures scaled about the apex read it instead, as far as the lean's square says.
    double square = along / sine_squared;
    if (cone_ends_)
        if (const auto scaled = cone_square_curvature(run_on == s ? result.position : this->position(run_on)))
            square = sine_squared * square + lean * lean * *scaled;
    double swept = square * lean * lean;
    if (excess != 0.0)
        swept -= 2.0 * lean * excess / std::sqrt(sine_squared);
    const double leaning = ends_leaning_ + (1.0 - ends_leaning_) * sweptLeaning(result.tangent, result.crossing);
    const double ends_cross_curvature = result.cross_curvature;
    result.cross_curvature += swept_weight * leaning * (swept - result.cross_curvature);
    // Its section across the curve is the section square to the lines stretched by 1 / |lean|
    // (see ribbon.h), squashed as far as the surface is swept; one that twists otherwise along
    // the curve is not swept, and its sections keep their circles, as do those bent towards the
    // crossing curves. Where the lines cross the curve square, the section along them is the
    // line itself, which section_shape reads off its lean; a section leaning off them (along a
    // cross direction averaged over a long reach) is squashed as where they cross aslant: held
    // to its circle there, it jumped as the lean passed the rounding and creased the patch. Only as
    // far as the swept curvature across counts, or where the ends' is the swept one (none across
    // lines square to the curve, within a turn of kLeastSquashTurn over its length, as round a
    // cone): squashed as a swept surface's, the sections of the ends' curvature across the rims
    // of a band round the ellipsoid of axes 1, 1 and 100 (its meridians' 3e-4, the crossing
    // square to 1e-11) wound about ellipses 1e-6 wide and folded its patches.
    if (excess == 0.0 && swept_weight > kLeastSweptSquash && std::abs(along) * length_ > kLeastSquashTurn &&
        !bends_sections(1.0) && !bends_sections(-1.0)) {
        const double parting = std::pow((ends_cross_curvature - swept) * length_ / kLeastSquashTurn, 4);
        result.section_squash = swept_weight * (leaning + (1.0 - leaning) / (1.0 + parting));
        result.square_curvature = square;
    }
    return result;
}

void Ribbon::drop_unswept_crossings()
{
    // Crossing lines at the ends tell of a surface swept along lines only where the normal they
    // carry turns along the curve as the ends' measured twists say. Across a hyperbolic point the
    // lines along its asymptotic directions cross a curve as a ruling's would, but the surface
    // between need hold no lines at all: across the rims of a fan of lines on the monkey saddle
    // z = x³ − 3 x y² the evenly turned lines turned the normal at −0.072 where the sheet twists at
    // 0.71, and the patches stood 0.52 rad off it. There the end normals turned by the twists
    // carry it instead. Only where the lines carry the normal whole: where they carry a share of
    // it the blend of the end normals carries the rest, and the lines' own turn tells nothing (on
    // a cone's ring, read so, a nine-sided face stood 5.4e-3 rad off where it keeps to 1.5e-8).
    if (ruling_ || !(crossing_weight_ > 1.0 - kRuledWeightShortfall) || !ends_.twists_measured() || !(length_ > 0.0))
        return;
    const auto carriedNormal = [&](double s) {
        const Eigen::Vector3d tangent = point_and_velocity(s).second.normalized();
        const Eigen::Vector3d crossing =
            crossing_apex_ ? Eigen::Vector3d(crossing_apex_->way *
                                             ((1.0 - s) * crossing_apex_->start + s * crossing_apex_->end - position(s)))
                           : turned_crossing(s);
        return std::pair{tangent, Eigen::Vector3d(tangent.cross(crossing).normalized())};
    };
    constexpr double kStep = 1e-5;
    for (const auto& [end, twist] : {std::pair{0.0, ends_.twist_start}, std::pair{1.0, ends_.twist_end}}) {
        const double step = end == 0.0 ? kStep : -kStep;
        const auto [tangent, normal] = carriedNormal(end);
        const Eigen::Vector3d next = carriedNormal(end + step).second;
        const double rate = normal.cross(next).dot(tangent) / (step * length_);
        const double miss = std::abs(rate - twist);
        if (miss * length_ > kLeastSweptTwistMiss && miss > kSweptTwistShare * std::max(std::abs(rate), std::abs(twist))) {
            crossing_weight_ = 0.0;
            return;
        }
    }
}

// Inlined into frame, the patches' hottest call: called from it, it cost 0.4 % of making a plate.
[[gnu::always_inline]] inline double Ribbon::set_crossing_and_normal(RibbonFrame& at, double s, double run_on) const
{
    const Eigen::Vector3d& tangent = at.tangent;
    // Past an end the crossing direction settles as every field does, pointing to the apex from
    // the curve's point at the settled s: from the point run on, the way to an apex just beyond
    // a short side swung round onto the side's own line within a few of its lengths, and the
    // curvature swept across it (of the lean's cotangent squared) ran up to 196 where the ends'
    // was 0.33; a quad whose top side was 1:100 of the rest, that side's strip read up to 33 of
    // its lengths past its ends, stood 0.725 rad off its sheet.
    if (crossing_apex_)
        at.crossing = (crossing_apex_->way * ((1.0 - run_on) * crossing_apex_->start + run_on * crossing_apex_->end -
                                              (run_on == s ? at.position : position(run_on))))
                          .normalized();
    else if (ruling_)
        at.crossing = ((1.0 - run_on) * ruling_crossing_start_ + run_on * ruling_crossing_end_).normalized();
    else
        at.crossing = turned_crossing(run_on);
    // The end normals are blended linearly in the frame carried along the curve: a surface whose
    // normal keeps its angle to that frame (along a circle of latitude on a sphere or a torus)
    // has its normal, where the blend of the normals themselves, squared to the tangent, leaned
    // off it towards the axis. The normal is square to the tangent and to the crossing direction, on the
    // side of that blend. Where the crossing direction nears the tangent (a curve in a plane
    // turning unevenly against the even turn of its crossing direction), the blend takes over,
    // smoothly; in a plane both give its normal.
    const Eigen::Vector3d blended = form_turn_ ? form_turned_normal(tangent, run_on) : older_normal(s, tangent, run_on);
    const Eigen::Vector3d square = tangent.cross(at.crossing);
    // On a cone the network shows, the way to the apex carries the normal but near the ends (see
    // set_cone_reach), however nearly the curve runs along it.
    if (cone_reach_ && square.norm() > 0.0) {
        const double share = cone_end_share(run_on);
        const Eigen::Vector3d carried =
            square.dot(blended) >= 0.0 ? square.normalized() : Eigen::Vector3d(-square.normalized());
        at.normal = squareTo(
            crossing_weight_ * ((1.0 - share) * carried + share * blended) + (1.0 - crossing_weight_) * blended, tangent);
        return share;
    }
    const double sine_squared = square.squaredNorm();
    const double cosine_squared = std::max(0.0, 1.0 - sine_squared);
    const double aslant = sine_squared / (kCrossingFadeSine * kCrossingFadeSine);
    const double aslant_squared = aslant * aslant;
    const double blend_weight = std::pow(cosine_squared, 4) / (1.0 + aslant_squared * aslant_squared);
    const Eigen::Vector3d crossed = squareTo(square.dot(blended) * square + blend_weight * blended, tangent);
    // The crossing directions carry the normal as far as the surface is swept along them at both
    // ends; elsewhere the end normals blended linearly do.
    at.normal = squareTo(crossing_weight_ * crossed + (1.0 - crossing_weight_) * blended, tangent);
    return blend_weight;
}

Eigen::Vector3d Ribbon::older_normal(double s, const Eigen::Vector3d& tangent, double run_on) const
{
    if (twist_turn_)
        return twist_turned_normal(s, tangent, run_on);
    const Eigen::Vector3d carried = (1.0 - run_on) * normal_start_carried_ + run_on * end_normal_weight_ * normal_end_carried_;
    return squareTo(transports_.empty() ? carried : Eigen::Vector3d(transport(s, tangent) * carried), tangent);
}

bool Ribbon::read_tangents(FormTurn& turn) const
{
    for (const double t : arc_parameters_) {
        const std::optional<Eigen::Vector3d> tangent = runningTangent(*curve_, t);
        if (!tangent)
            return false;
        turn.tangents.push_back(*tangent);
    }
    return true;
}

std::pair<Ribbon::EndForm, Ribbon::EndForm> Ribbon::end_forms(FormTurn& turn) const
{
    const bool forward = t_end_ >= t_start_;
    const std::size_t last = turn.tangents.size() - 1;
    // Each end's form, as a tensor of model space, in the span's direction.
    const auto form = [&](const Eigen::Vector3d& normal, double twist, double kappa, std::size_t entry) {
        const Eigen::Vector3d& tangent = turn.tangents[entry];
        const Eigen::Vector3d unit = squareTo(normal, tangent);
        const orn::geometry::CurveEvaluation evaluation = curve_->evaluateDerivatives(arc_parameters_[entry], 2);
        const Eigen::Vector3d velocity = evaluation.derivatives[0].asVector();
        const double along = evaluation.derivatives[1].asVector().dot(unit) / velocity.squaredNorm();
        const Eigen::Vector3d across = unit.cross(tangent);
        const Eigen::Matrix3d result = along * tangent * tangent.transpose() +
                                       twist * (tangent * across.transpose() + across * tangent.transpose()) +
                                       kappa * across * across.transpose();
        return EndForm{unit, result};
    };
    const EndForm low = forward ? form(ends_.normal_start, ends_.twist_start, ends_.kappa_start, 0)
                                : form(ends_.normal_end, ends_.twist_end, ends_.kappa_end, 0);
    const EndForm high = forward ? form(ends_.normal_end, ends_.twist_end, ends_.kappa_end, last)
                                 : form(ends_.normal_start, ends_.twist_start, ends_.kappa_start, last);
    turn.frames.push_back(low.first);
    for (std::size_t k = 1; k <= last; ++k)
        turn.frames.push_back(squareTo(
            Eigen::Quaterniond::FromTwoVectors(turn.tangents[k - 1], turn.tangents[k]) * turn.frames[k - 1],
            turn.tangents[k]));
    return {low, high};
}

void Ribbon::set_height_turn()
{
    // Seen as a height over a plane, a quadric sheet (a saddle, any z = a x² + 2b xy + c y²) has
    // one Hessian everywhere, and the height's gradient changes along a curve on it by that
    // Hessian times the curve's step in the plane: the normal follows from the ends' forms alone,
    // however the twist runs between them. Along a lift of a chord onto a saddle that passes by
    // its saddle point the twist peaks between the nodes, and the cubic turn between the ends'
    // twists left the saddle's normal by up to 0.5 rad. Over a plane each end's form gives the
    // height's Hessian there; over the plane square to a quadric sheet's axis both ends' agree and
    // carry the gradient from one end's to the other's along the curve. Where both ends' forms
    // are measured, the plane that does so best is found, the normals keeping within
    // kLeastHeightLean of its own: the Hessians blended linearly along the curve, the gradient
    // integrated from either end and the two blended, its part along the curve the curve's own
    // climb. How far that misses decides how far the turn is kept (see fade_height_turn).
    // Where one end's node measures its form along two directions only (a corner met by two
    // curves), its twist is the curves' mean turn and its Hessian is not the surface's: a
    // quadric's one Hessian is fitted instead to the other end's, to the normal curvatures along
    // the curve and along the crossing curve at this end and to the gradient's closing. Along a
    // grid cut into triangles, the ribbons of the curves from its corners of two curves left the
    // bowl's normal by up to 0.137 rad where every other lay on it to 1e-7. Where neither end's
    // form is measured whole the fit has a single equation to spare, and an L-shaped face of six
    // curves on a sphere was refused, a ribbon's normal turned onto its curve.
    if (form_turn_ || transports_.empty() || !(length_ > 0.0) || ruling_ || !std::isfinite(ends_.twist_start) ||
        !std::isfinite(ends_.twist_end))
        return;
    FormTurn turn;
    if (!read_tangents(turn))
        return;
    const std::size_t last = turn.tangents.size() - 1;
    const bool runs_up = t_end_ >= t_start_;
    // Whether the low and high ends' forms are measured whole, and at an end whose is not, the
    // crossing curve's unit direction in the tangent plane, where it keeps off the curve.
    const std::array<bool, 2> measured = runs_up ? std::array<bool, 2>{ends_.form_measured_start, ends_.form_measured_end}
                                                 : std::array<bool, 2>{ends_.form_measured_end, ends_.form_measured_start};
    if (!measured[0] && !measured[1])
        return;
    std::array<Eigen::Vector3d, 2> crossings;
    for (const bool at_low : {true, false})
        if (!measured[at_low ? 0 : 1]) {
            const Eigen::Vector3d& tangent = turn.tangents[at_low ? 0 : last];
            const Eigen::Vector3d& normal = at_low == runs_up ? ends_.normal_start : ends_.normal_end;
            // At a node of two curves in line no curve crosses, and its crossing direction is left
            // zero or runs along the normal as the rounding falls: made square to the normal first,
            // it refused the split net of a cube on a sphere naming no figure.
            const Eigen::Vector3d& given = at_low == runs_up ? ends_.crossing_start : ends_.crossing_end;
            const Eigen::Vector3d crossing = given - given.dot(normal) * normal;
            if (!(crossing.norm() > 0.0) || !(crossing.norm() >= kLeastHeightCrossingSine * given.norm()) ||
                !(crossing.normalized().cross(tangent).norm() >= kLeastHeightCrossingSine))
                return;
            crossings[at_low ? 0 : 1] = crossing.normalized();
        }
    // Named apart rather than bound as a pair: the lambdas below read them, and a structured
    // binding cannot be captured before C++20's later compilers.
    const std::pair<EndForm, EndForm> forms = end_forms(turn);
    const EndForm& low = forms.first;
    const EndForm& high = forms.second;
    const Eigen::Vector3d mean = low.first + high.first;
    if (!(mean.norm() > 0.0))
        return;
    // The curve's points from the low end's and its steps weighted by how far along they lie: the
    // gradient changes from end to end, under the Hessians blended linearly, by the low end's
    // times the plane's view of `front` and the high end's times its view of `back`.
    std::vector<Eigen::Vector3d> points;
    const Eigen::Vector3d from = curve_->evaluate(arc_parameters_.front()).asVector();
    Eigen::Vector3d front = Eigen::Vector3d::Zero();
    Eigen::Vector3d back = Eigen::Vector3d::Zero();
    const double entries = static_cast<double>(last);
    for (std::size_t k = 0; k <= last; ++k) {
        points.push_back(curve_->evaluate(arc_parameters_[k]).asVector() - from);
        if (k == 0)
            continue;
        const double u = (static_cast<double>(k) - 0.5) / entries;
        front += (1.0 - u) * (points[k] - points[k - 1]);
        back += u * (points[k] - points[k - 1]);
    }
    // Over a plane, the one Hessian that fits the measured end's, the other end's normal
    // curvatures along the curve and the crossing curve (each times the length) and closes the
    // gradient, least squares, and how far it misses them.
    const auto fitted = [&](const HeightPlane& plane) {
        Eigen::Matrix<double, 7, 3> rows = Eigen::Matrix<double, 7, 3>::Zero();
        Eigen::Matrix<double, 7, 1> values;
        const Eigen::Vector2d step = plane.in_plane(front + back);
        rows.row(0) << step.x(), step.y(), 0.0;
        rows.row(1) << 0.0, step.x(), step.y();
        values.head<2>() = plane.gradient(high.first) - plane.gradient(low.first);
        Eigen::Index row = 2;
        for (std::size_t end = 0; end < 2; ++end) {
            const EndForm& form = end == 0 ? low : high;
            if (measured[end]) {
                const Eigen::Matrix2d h = plane.hessian(form.first, form.second) * length_;
                for (int k = 0; k < 3; ++k)
                    rows(row + k, k) = length_;
                values.segment<3>(row) << h(0, 0), h(0, 1), h(1, 1);
                row += 3;
                continue;
            }
            for (const Eigen::Vector3d& direction : {turn.tangents[end == 0 ? 0 : last], crossings[end]}) {
                const Eigen::Vector2d d = plane.in_plane(direction);
                rows.row(row) << d.x() * d.x() * length_, 2.0 * d.x() * d.y() * length_, d.y() * d.y() * length_;
                values(row) = direction.dot(form.second * direction) / form.first.dot(plane.up) * length_;
                ++row;
            }
        }
        const Eigen::Vector3d h = rows.colPivHouseholderQr().solve(values);
        Eigen::Matrix2d hessian;
        hessian << h.x(), h.y(), h.y(), h.z();
        return std::pair<Eigen::Matrix2d, Eigen::VectorXd>{hessian, rows * h - values};
    };
    // How far the ends' Hessians differ over a plane, times the length, and how far their blend
    // misses the high end's gradient from the low end's; where an end's form is not measured
    // whole, how far the one Hessian fitted misses.
    const auto misses = [&](const HeightPlane& plane) {
        if (!ends_.twists_measured())
            return fitted(plane).second;
        const Eigen::Matrix2d low_hessian = plane.hessian(low.first, low.second);
        const Eigen::Matrix2d high_hessian = plane.hessian(high.first, high.second);
        const Eigen::Matrix2d change = (high_hessian - low_hessian) * length_;
        const Eigen::Vector2d closing = plane.gradient(high.first) - plane.gradient(low.first) -
                                        low_hessian * plane.in_plane(front) - high_hessian * plane.in_plane(back);
        Eigen::VectorXd result(5);
        result << change(0, 0), change(0, 1), change(1, 1), closing.x(), closing.y();
        return result;
    };
    // The plane square to a quadric sheet's axis is the one whose Hessians agree and close the
    // gradient: damped Gauss-Newton steps on the plane's tilt from the end normals' mean, from
    // each end normal (from the mean alone, a few of a saddle fan's lifts strayed off) and from
    // the axis of the quadric through both ends' forms (see quadricAxis), the plane that misses
    // least kept. Where the normals lean far off the axis (a bowl's rim, by 1.27 rad) its well is
    // a few hundredths of a radian wide beside planes the normals nearly lie in: the steps from the
    // normals settled on a plane aslant that missed by a twentieth of the length, the turn was
    // faded out, and the rims' normals stood 0.07 rad off the bowl's.
    const auto lean_held = [&](const HeightPlane& plane) {
        return low.first.dot(plane.up) >= kLeastHeightLean && high.first.dot(plane.up) >= kLeastHeightLean;
    };
    const auto miss_of = [&](const HeightPlane& plane) { return misses(plane).squaredNorm(); };
    std::vector<Eigen::Vector3d> starts{mean.normalized(), low.first, high.first};
    if (const std::optional<Eigen::Vector3d> axis = quadricAxis(low, high, points.back(), length_))
        starts.push_back(*axis);
    std::optional<HeightPlane> plane;
    for (const Eigen::Vector3d& start : starts) {
        const HeightPlane tilts(start);
        const auto plane_at = [&](const Eigen::Vector2d& tilt) {
            return HeightPlane((start + tilt.x() * tilts.first + tilt.y() * tilts.second).normalized(), tilts.first);
        };
        Eigen::Vector2d tilt = Eigen::Vector2d::Zero();
        double damping = kHeightDamping;
        for (int step = 0; step < kHeightPlaneSteps; ++step) {
            const Eigen::VectorXd miss = misses(plane_at(tilt));
            Eigen::MatrixXd jacobian(miss.size(), 2);
            for (int k = 0; k < 2; ++k)
                jacobian.col(k) = (misses(plane_at(tilt + kHeightTiltStep * Eigen::Vector2d::Unit(k))) -
                                   misses(plane_at(tilt - kHeightTiltStep * Eigen::Vector2d::Unit(k)))) /
                                  (2.0 * kHeightTiltStep);
            const Eigen::Matrix2d normal_matrix = jacobian.transpose() * jacobian;
            const Eigen::Vector2d change =
                (normal_matrix + damping * Eigen::Matrix2d(normal_matrix.diagonal().asDiagonal()))
                    .ldlt()
                    .solve(-jacobian.transpose() * miss);
            if (!change.allFinite())
                break;
            if (miss_of(plane_at(tilt + change)) < miss.squaredNorm()) {
                tilt += change;
                damping /= 3.0;
            } else {
                damping *= 4.0;
            }
            if (change.norm() <= kHeightTiltSettled)
                break;
        }
        const HeightPlane found = plane_at(tilt);
        if (lean_held(found) && (!plane || miss_of(found) < miss_of(*plane)))
            plane = found;
    }
    if (!plane)
        return;
    const Eigen::Vector3d& up = plane->up;
    const Eigen::Vector3d& first = plane->first;
    const Eigen::Vector3d& second = plane->second;
    const auto in_plane = [&](const Eigen::Vector3d& v) { return plane->in_plane(v); };
    const Eigen::Matrix2d one_hessian = ends_.twists_measured() ? Eigen::Matrix2d::Zero() : fitted(*plane).first;
    const Eigen::Matrix2d low_hessian = ends_.twists_measured() ? plane->hessian(low.first, low.second) : one_hessian;
    const Eigen::Matrix2d high_hessian = ends_.twists_measured() ? plane->hessian(high.first, high.second) : one_hessian;
    const auto hessian = [&](double u) { return Eigen::Matrix2d((1.0 - u) * low_hessian + u * high_hessian); };
    std::vector<Eigen::Vector2d> steps;
    for (const Eigen::Vector3d& point : points)
        steps.push_back(in_plane(point));
    // The gradient's part along the tangent is the curve's climb over its step in the plane.
    const auto climbing = [&](Eigen::Vector2d g, std::size_t k) {
        const Eigen::Vector2d along = in_plane(turn.tangents[k]);
        return Eigen::Vector2d(g + (turn.tangents[k].dot(up) - g.dot(along)) / along.squaredNorm() * along);
    };
    std::vector<Eigen::Vector2d> forward(last + 1), backward(last + 1);
    forward[0] = plane->gradient(low.first);
    backward[last] = plane->gradient(high.first);
    for (std::size_t k = 1; k <= last; ++k) {
        const std::size_t j = last - k;
        forward[k] = climbing(
            forward[k - 1] + hessian((static_cast<double>(k) - 0.5) / entries) * (steps[k] - steps[k - 1]), k);
        backward[j] = climbing(
            backward[j + 1] + hessian((static_cast<double>(j) + 0.5) / entries) * (steps[j] - steps[j + 1]), j);
    }
    std::vector<double> angles;
    for (std::size_t k = 0; k <= last; ++k) {
        const double u = static_cast<double>(k) / entries;
        const Eigen::Vector2d g = climbing((1.0 - u) * forward[k] + u * backward[k], k);
        const Eigen::Vector3d normal = (up - g.x() * first - g.y() * second).normalized();
        const double lean = normal.dot(up);
        if (!(lean >= kLeastHeightLean))
            return;
        const Eigen::Vector3d& tangent = turn.tangents[k];
        const Eigen::Vector3d& frame = turn.frames[k];
        const double angle = std::atan2(normal.dot(tangent.cross(frame)), normal.dot(frame));
        angles.push_back(k == 0 ? angle : angles.back() + std::remainder(angle - angles.back(), 2 * std::numbers::pi));
        const Eigen::Vector2d along = in_plane(tangent);
        const Eigen::Vector2d across = in_plane(normal.cross(tangent));
        const Eigen::Matrix2d h = hessian(u) * lean;
        turn.values[1].push_back(along.dot(h * across));
        turn.values[2].push_back(across.dot(h * across));
    }
    turn.values[0] = std::move(angles);
    const Eigen::VectorXd miss = misses(*plane);
    turn.sheet = FormTurn::HeightSheet{up, first, second, low_hessian, high_hessian,
                                       ends_.twists_measured() ? std::nullopt
                                                               : std::optional<double>(miss.lpNorm<Eigen::Infinity>())};
    if (!fade_height_turn(turn, (ends_.twists_measured() ? miss.tail<2>() : miss).lpNorm<Eigen::Infinity>()))
        return;
    for (std::size_t field = 0; field < 3; ++field)
        turn.curvatures[field] = splineCurvatures(turn.values[field]);
    form_turn_ = std::make_shared<const FormTurn>(std::move(turn));
}

std::optional<std::pair<Eigen::Matrix3d, double>> Ribbon::fitted_end_form(bool at_start) const
{
    if (!form_turn_ || !form_turn_->sheet || !form_turn_->sheet->fitted_closing)
        return std::nullopt;
    // On a height sheet II(x, y) = (n · up) x_pᵀ H y_p, x_p and y_p the tangents' parts in the plane.
    const FormTurn::HeightSheet& sheet = *form_turn_->sheet;
    const Eigen::Vector3d normal = (at_start ? ends_.normal_start : ends_.normal_end).normalized();
    Eigen::Matrix<double, 2, 3> in_plane;
    in_plane.row(0) = sheet.first.transpose();
    in_plane.row(1) = sheet.second.transpose();
    const Eigen::Matrix3d square = Eigen::Matrix3d::Identity() - normal * normal.transpose();
    const Eigen::Matrix3d form = normal.dot(sheet.up) * in_plane.transpose() * sheet.low * in_plane;
    return std::pair{Eigen::Matrix3d(square * form * square), *sheet.fitted_closing};
}

bool Ribbon::fade_height_turn(FormTurn& turn, double closing)
{
    // The gradient's closing is, to first order, how far the height turn leaves the surface: the
    // Hessians blended linearly miss the surface's along the curve by a bump that vanishes at the
    // ends, whose integral it is. A sheet 1e-6 off a quadric (a cubic term, whose Hessian changes
    // along the curve) closes to 4e-9 and keeps its turn, where the older twist turn left a saddle
    // fan's normal by 0.029 rad: held to the Hessians agreeing to 1e-6, its ribbons changed
    // 230-fold as the cubic passed 1e-6. Where the height turn closes within a share of how far it
    // parts from the older turn (the twist turn, or the end normals blended) it is kept; beyond,
    // the fields fade smoothly into the older turn's.
    set_twist_turn();
    const bool forward = t_end_ >= t_start_;
    const std::size_t last = turn.tangents.size() - 1;
    std::array<std::vector<double>, 3> older;
    double parting = 0.0;
    for (std::size_t k = 0; k <= last; ++k) {
        const double along_span = static_cast<double>(k) / static_cast<double>(last);
        const double s = forward ? along_span : 1.0 - along_span;
        const Eigen::Vector3d& tangent = turn.tangents[k];
        const Eigen::Vector3d& frame = turn.frames[k];
        const Eigen::Vector3d normal = older_normal(s, forward ? tangent : Eigen::Vector3d(-tangent), s);
        const double angle = std::atan2(normal.dot(tangent.cross(frame)), normal.dot(frame));
        const double height_angle = turn.values[0][k];
        older[0].push_back(height_angle + std::remainder(angle - height_angle, 2 * std::numbers::pi));
        older[1].push_back(twist_turn_ ? twist_turned(s).second : (1.0 - s) * ends_.twist_start + s * ends_.twist_end);
        older[2].push_back(cross_curvature(s));
        parting = std::max(parting, std::abs(older[0].back() - height_angle));
    }
    const double ratio = closing / (kHeightClosingShare * parting + kMostHeightMiss);
    const double weight = 1.0 / (1.0 + ratio * ratio * ratio * ratio);
    if (!(weight >= kLeastHeightWeight))
        return false;
    for (std::size_t field = 0; field < 3; ++field)
        for (std::size_t k = 0; k <= last; ++k)
            turn.values[field][k] = weight * turn.values[field][k] + (1.0 - weight) * older[field][k];
    return true;
}

void Ribbon::set_form_turn()
{
    // Along a curve on a surface the normal turns about the tangent at the surface's twist along
    // it, II(t, n × t), in a frame carried along the curve without turning about it (the Darboux
    // frame: dn/ds = −κₙ t − τ (n × t)). The end normals blended linearly in that frame turn it
    // evenly, at the mean rate, which is the surface's where its twist does not change along the
    // curve; round a hole in a cylinder the twist along each quarter of the circle runs from
    // 1 / (2r) to none and to −1 / (2r), and the blend left the cylinder's normal by up to 0.12 rad
    // between the nodes. The ends' forms (the curve's own normal curvature, the twist and the
    // curvature across) are carried along the curve by the least turn of each end's normal onto
    // the normal there, so that a cylinder's, turned about its axis as its normal is, is its own
    // anywhere, and blended linearly; the normal's turn is integrated off their twist from the
    // table's lower end, and the little it misses the other end's normal by is spread evenly.
    if (transports_.empty() || ruling_ || !std::isfinite(ends_.twist_start) || !std::isfinite(ends_.twist_end))
        return;
    const bool forward = t_end_ >= t_start_;
    FormTurn turn;
    if (!read_tangents(turn))
        return;
    const std::size_t last = turn.tangents.size() - 1;
    const auto [low_end, high_end] = end_forms(turn);
    const Eigen::Vector3d& low_normal = low_end.first;
    const Eigen::Matrix3d& low_form = low_end.second;
    const Eigen::Vector3d& high_normal = high_end.first;
    const Eigen::Matrix3d& high_form = high_end.second;
    // A form's mean curvature, half the difference of its principal curvatures and twice the angle
    // of its first principal direction from the unit `direction`, about `normal`.
    const auto principal = [](const Eigen::Matrix3d& tensor, const Eigen::Vector3d& normal,
                              const Eigen::Vector3d& direction) {
        const Eigen::Vector3d other = normal.cross(direction);
        const double a = direction.dot(tensor * direction);
        const double b = direction.dot(tensor * other);
        const double c = other.dot(tensor * other);
        return std::array<double, 3>{0.5 * (a + c), std::hypot(0.5 * (a - c), b), std::atan2(2 * b, a - c)};
    };
    // Only a surface whose form is the same at both ends up to its turn (a cylinder, a surface of
    // revolution along a circle round its axis) is read as carrying it along the curve: across the
    // waves of a wavy sheet, whose principal curvatures differ from end to end, their blend
    // stood the patches further off the sheet than the end normals' (3.9e-2 for 3.1e-2).
    std::array<double, 3> low_principal = principal(low_form, low_normal, turn.tangents[0]);
    std::array<double, 3> high_principal = principal(high_form, high_normal, turn.tangents[last]);
    const double roundest =
        std::max(std::abs(low_principal[0]) + low_principal[1], std::abs(high_principal[0]) + high_principal[1]);
    if (!(std::abs(high_principal[0] - low_principal[0]) + std::abs(high_principal[1] - low_principal[1]) <=
          kMostFormChange * roundest))
        return;
    const auto normal_at = [&](std::size_t k, double angle) -> Eigen::Vector3d {
        return std::cos(angle) * turn.frames[k] + std::sin(angle) * turn.tangents[k].cross(turn.frames[k]);
    };
    const double step = length_ / static_cast<double>(last);
    const Eigen::Vector3d& high_frame = turn.frames[last];
    const double end_angle =
        std::atan2(high_normal.dot(turn.tangents[last].cross(high_frame)), high_normal.dot(high_frame));
    // The normal's angle from the low end on, at the twist `read` gives (the twist and the
    // curvature across at an entry where the normal is turned by an angle), by Heun's steps, the
    // high end's normal missed by spread evenly; returns the miss.
    std::vector<double> angles;
    const auto integrate = [&](const auto& read) {
        angles.assign(1, 0.0);
        for (std::size_t k = 0; k < last; ++k) {
            const double slope = read(k, angles.back()).first;
            const double next = read(k + 1, angles.back() + step * slope).first;
            angles.push_back(angles.back() + 0.5 * step * (slope + next));
        }
        const double missed = std::remainder(end_angle - angles.back(), 2 * std::numbers::pi);
        for (std::size_t k = 0; k <= last; ++k)
            angles[k] += missed * static_cast<double>(k) / static_cast<double>(last);
        return missed;
    };
    // First each end's form carried by the least turn of its normal onto the normal there, which
    // is the cylinder's own; then, along the normals that gives, the forms' principal curvatures and
    // directions against a tangent direction carried along the curve without turning within the
    // surface (by the least turns of the normal from entry to entry), each blended linearly: round
    // a torus's circle of latitude the principal directions turn against that carried direction
    // evenly, which the least turn from an end does not follow, and read so the twist off none
    // turned the normal off the torus by up to 0.46 rad.
    const auto carried_read = [&](std::size_t k, double angle) {
        const Eigen::Vector3d& tangent = turn.tangents[k];
        const Eigen::Vector3d normal = normal_at(k, angle);
        const Eigen::Matrix3d low = Eigen::Quaterniond::FromTwoVectors(low_normal, normal).toRotationMatrix();
        const Eigen::Matrix3d high = Eigen::Quaterniond::FromTwoVectors(high_normal, normal).toRotationMatrix();
        const double u = static_cast<double>(k) / static_cast<double>(last);
        const Eigen::Matrix3d blend =
            (1.0 - u) * low * low_form * low.transpose() + u * high * high_form * high.transpose();
        const Eigen::Vector3d across = normal.cross(tangent);
        return std::pair{tangent.dot(blend * across), across.dot(blend * across)};
    };
    double miss = integrate(carried_read);
    std::vector<Eigen::Vector3d> directions;
    double principal_turn = 0.0;
    // The blended form at entry k, where the normal is turned by `angle`, on the model directions
    // `first` and `second` of the tangent plane.
    const auto principal_form = [&](std::size_t k, double angle, const Eigen::Vector3d& first,
                                    const Eigen::Vector3d& second) {
        const Eigen::Vector3d normal = normal_at(k, angle);
        const Eigen::Vector3d direction = squareTo(directions[k], normal);
        const Eigen::Vector3d other = normal.cross(direction);
        const double u = static_cast<double>(k) / static_cast<double>(last);
        const double mean = (1.0 - u) * low_principal[0] + u * high_principal[0];
        const double half = (1.0 - u) * low_principal[1] + u * high_principal[1];
        const double twice = low_principal[2] + u * principal_turn;
        const double a = mean + half * std::cos(twice);
        const double b = half * std::sin(twice);
        const double c = mean - half * std::cos(twice);
        const Eigen::Vector2d x(first.dot(direction), first.dot(other));
        const Eigen::Vector2d y(second.dot(direction), second.dot(other));
        return x.dot(Eigen::Vector2d(a * y.x() + b * y.y(), b * y.x() + c * y.y()));
    };
    const auto principal_read = [&](std::size_t k, double angle) {
        const Eigen::Vector3d& tangent = turn.tangents[k];
        const Eigen::Vector3d across = normal_at(k, angle).cross(tangent);
        return std::pair{principal_form(k, angle, tangent, across), principal_form(k, angle, across, across)};
    };
    for (int pass = 0; pass < kFormPasses; ++pass) {
        directions.assign(1, turn.tangents[0]);
        for (std::size_t k = 0; k < last; ++k)
            directions.push_back(squareTo(Eigen::Quaterniond::FromTwoVectors(normal_at(k, angles[k]),
                                                                              normal_at(k + 1, angles[k + 1])) *
                                              directions[k],
                                          normal_at(k + 1, angles[k + 1])));
        low_principal = principal(low_form, low_normal, directions[0]);
        high_principal = principal(high_form, high_normal, squareTo(directions[last], high_normal));
        // Twice a principal direction's turn is read modulo a whole turn: of its values the one
        // nearest to the tangent's own turn against the carried direction, between a direction
        // that keeps to the carried one (round a cylinder's hole, which the tangent turns against
        // by a right angle) and one that keeps to the tangent (round a torus's circle of
        // latitude, turning against it by up to two thirds of a turn).
        double tangent_turn = 0.0;
        for (std::size_t k = 1; k <= last; ++k) {
            const Eigen::Vector3d normal = normal_at(k, angles[k]);
            const Eigen::Vector3d& before = turn.tangents[k - 1];
            const Eigen::Vector3d carried = squareTo(
                Eigen::Quaterniond::FromTwoVectors(normal_at(k - 1, angles[k - 1]), normal) * before, normal);
            tangent_turn += std::atan2(carried.cross(turn.tangents[k]).dot(normal), carried.dot(turn.tangents[k]));
        }
        const double read_turn = std::remainder(high_principal[2] - low_principal[2], 2 * std::numbers::pi);
        principal_turn =
            read_turn + 2 * std::numbers::pi * std::round((tangent_turn - read_turn) / (2 * std::numbers::pi));
        miss = integrate(principal_read);
    }
    // How far the rate at which the end normals blended in the frame carried along the curve turn
    // about it at its ends, over the first and last few entries, falls off the form's there.
    const auto angle_of = [&](std::size_t k) {
        const Eigen::Vector3d blended = frame(forward ? static_cast<double>(k) / static_cast<double>(last)
                                                      : 1.0 - static_cast<double>(k) / static_cast<double>(last))
                                            .normal;
        return std::atan2(blended.dot(turn.tangents[k].cross(turn.frames[k])), blended.dot(turn.frames[k]));
    };
    const std::size_t near = kFormRateEntries;
    const double departure =
        std::max(std::abs(std::remainder(angle_of(near) - angle_of(0) - angles[near] + angles[0], 2 * std::numbers::pi)),
                 std::abs(std::remainder(angle_of(last) - angle_of(last - near) - angles[last] + angles[last - near],
                                         2 * std::numbers::pi))) *
        static_cast<double>(last) / static_cast<double>(near);
    if (!(departure > kLeastFormTurn) || !(std::abs(miss) <= kMostFormMissShare * departure))
        return;
    // Ends alike say nothing of the form between them: a chord lifted onto a bowl between two
    // nodes at one height dips to where the bowl bends more, and the form carried between
    // its ends, agreeing with both and closing on the end normal by symmetry, left the bowl's
    // normal by 0.53 rad at its middle. The curve's own normal curvature along it tells the form
    // there: the form carried along must bend the curve as the curve bends itself.
    for (std::size_t k = 1; k < last; ++k) {
        const orn::geometry::CurveEvaluation evaluation = curve_->evaluateDerivatives(arc_parameters_[k], 2);
        const double own = normalCurvature(evaluation, normal_at(k, angles[k]));
        if (!(std::abs(principal_form(k, angles[k], turn.tangents[k], turn.tangents[k]) - own) <=
              kMostFormChange * roundest))
            return;
    }
    for (std::size_t k = 0; k <= last; ++k) {
        const auto [twist, kappa] = principal_read(k, angles[k]);
        turn.values[1].push_back(twist + miss / length_);
        turn.values[2].push_back(kappa);
    }
    turn.values[0] = std::move(angles);
    for (std::size_t field = 0; field < 3; ++field)
        turn.curvatures[field] = splineCurvatures(turn.values[field]);
    form_turn_ = std::make_shared<const FormTurn>(std::move(turn));
}

double Ribbon::form_turned(std::size_t field, double run_on) const
{
    const double x = (t_end_ >= t_start_ ? run_on : 1.0 - run_on) * kArcSteps;
    return splineAt(form_turn_->values[field], form_turn_->curvatures[field], x);
}

Eigen::Vector3d Ribbon::form_turned_normal(const Eigen::Vector3d& tangent, double run_on) const
{
    const bool forward = t_end_ >= t_start_;
    const double x = (forward ? run_on : 1.0 - run_on) * kArcSteps;
    const auto entry = static_cast<std::size_t>(std::clamp(static_cast<int>(std::floor(x)), 0, kArcSteps - 1));
    const Eigen::Vector3d along = forward ? tangent : Eigen::Vector3d(-tangent);
    const Eigen::Vector3d frame =
        squareTo(Eigen::Quaterniond::FromTwoVectors(form_turn_->tangents[entry], along) * form_turn_->frames[entry],
                 along);
    const double angle = form_turned(0, run_on);
    return std::cos(angle) * frame + std::sin(angle) * along.cross(frame);
}

void Ribbon::set_twist_turn()
{
    // Along a curve on a surface the normal turns about the tangent at the surface's twist along
    // it, II(t, n × t), in the frame carried without turning about it (see set_form_turn). The end
    // normals blended linearly in that frame turn it evenly, at the mean rate, which is the
    // surface's only where its twist keeps along the curve: along a line of curvature (none) or a
    // helix round a cylinder. A curve that is neither a line of curvature nor a ruling runs across
    // the principal directions as they turn, and its twist changes as it runs: along a lift of a
    // chord onto a saddle z = x² − y² it runs from end to end by as much as the saddle's
    // curvature, and the even turn left the saddle's normal by 0.27 rad between the nodes. The
    // angle follows the Hermite cubic that starts and ends at the end normals and turns at the
    // ends' twists, which is the even turn where they are the mean rate; given the saddle's own,
    // it keeps to its normal within 9e-3 rad there. Only where both ends' twists are measured:
    // where they are the mean turns of the nodes' curves, each end's is other curves' mean, and
    // followed, the normal wavered off a wavy sheet and off a sphere. Or where one end twists
    // nowhere (to the rounding of its points) and the other twists the way the normal turns: from
    // there the normal starts turning at no rate, as the square of the distance, and the even turn
    // is wrong at that end whatever the other's twist; along the line x = 0 of the monkey saddle
    // z = x³ − 3 x y² from its flat point, and along its parabolas x = c from y = 0, where it
    // twists nowhere, the even turn left the normal by 0.046 rad a quarter out, and the cubic
    // keeps to it within 5.6e-4 given the sheet's far twist; a grid with the flat point at its
    // edge, whose far twists are the mean of the nodes' curves (1.08 where the sheet's is 1.45),
    // keeps within 0.0324 rad where it stood 0.0494 off. A straight curve's frame is its own,
    // carried along it unturned.
    if (!(length_ > 0.0) || ruling_ || form_turn_ || !std::isfinite(ends_.twist_start) || !std::isfinite(ends_.twist_end))
        return;
    const bool straight = transports_.empty();
    const Eigen::Vector3d axis = straight ? point_and_velocity(0.0).second.normalized()
                                 : t_end_ >= t_start_ ? transports_.front().tangent : Eigen::Vector3d(-transports_.front().tangent);
    const Eigen::Vector3d normal = squareTo(normal_start_carried_, axis);
    const Eigen::Vector3d end = squareTo(normal_end_carried_, axis);
    const double end_angle = std::atan2(axis.dot(normal.cross(end)), normal.dot(end));
    const double twist_floor = kLeastRulingRoundings * std::numeric_limits<double>::epsilon() * farthest_place() /
                               (length_ * length_);
    const auto startsFlat = [&](double flat, double other) {
        const bool rounding_only = std::abs(flat) <= twist_floor ||
                                   (std::abs(flat) <= kFlatTwistShare * std::abs(other) && std::abs(other) * length_ > std::abs(end_angle));
        return rounding_only && std::abs(other) > twist_floor && other * end_angle > 0.0;
    };
    const bool flat_end = startsFlat(ends_.twist_start, ends_.twist_end) || startsFlat(ends_.twist_end, ends_.twist_start);
    if (!ends_.twists_measured() && !flat_end)
        return;
    twist_turn_ = TwistTurn{axis, normal, end_angle};
}

std::pair<double, double> Ribbon::twist_turned(double run_on) const
{
    // The Hermite cubic in s of the angle, its slopes in s the twists times the length.
    const double u = run_on;
    const double start_slope = ends_.twist_start * length_;
    const double end_slope = ends_.twist_end * length_;
    const double end_angle = twist_turn_->end_angle;
    const double angle =
        (u * u * u - 2 * u * u + u) * start_slope + (3 * u * u - 2 * u * u * u) * end_angle + (u * u * u - u * u) * end_slope;
    const double rate =
        (3 * u * u - 4 * u + 1) * start_slope + (6 * u - 6 * u * u) * end_angle + (3 * u * u - 2 * u) * end_slope;
    return {angle, rate / length_};
}

Eigen::Vector3d Ribbon::twist_turned_normal(double s, const Eigen::Vector3d& tangent, double run_on) const
{
    const double angle = twist_turned(run_on).first;
    const Eigen::Vector3d turned =
        std::cos(angle) * twist_turn_->normal + std::sin(angle) * twist_turn_->axis.cross(twist_turn_->normal);
    return squareTo(transports_.empty() ? turned : Eigen::Vector3d(transport(s, tangent) * turned), tangent);
}

void Ribbon::set_revolution_axis()
{
    // A surface of revolution is crossed along a meridian by circles round its axis, and the
    // normal lines along the meridian meet the axis where the circles of the curvature across
    // them are centred. Both ends' crossing curves are circles round one axis to what their
    // osculating circles show, the curve and its end normals lie in a plane holding it, keeping
    // away from it, and the ends' curvatures across are the axis's: only as far as they are is the
    // curvature across read off the axis, which a curve in a plane holding its normals elsewhere (a
    // bulging panel's side in a vertical plane) would take from the line through its two centres
    // too.
    if (transports_.empty() || !ends_.circle_start || !ends_.circle_end)
        return;
    const RibbonFrame start = frame(0.0);
    const RibbonFrame end = frame(1.0);
    // Where one circle's axis misses the other's centre, the line through both centres, for the
    // curvature across alone: taken as the circles' axis for the sweeps too, the catenary
    // cylinder's rulings leant by up to 1e-6 took a sweep round it and their faces stood 0.0137
    // rad off. Of the two, the one the figures below miss least: up the pseudosphere's neck the
    // first circle's own axis, tilted by its short arc's rounding (parallels 0.0016 to 0.0028
    // long), missed the far end's curvature across by up to 1.08e-6 of it where the line through
    // the centres misses by 2e-10, and meridians that read the one beside meridians that read the
    // other left patches meeting with normal curvatures 0.486 of the size apart.
    double least_miss = std::numeric_limits<double>::infinity();
    for (const std::optional<RevolutionAxis>& round :
         {roundBothWithin(*ends_.circle_start, *ends_.circle_end, start.position, kAxisReadable, kAxisReadable),
          throughBothCentres(*ends_.circle_start, *ends_.circle_end, start.position, kAxisReadable)}) {
        if (!round)
            continue;
        const std::optional<double> miss = axis_miss(*round, start, end);
        if (miss && *miss < least_miss) {
            least_miss = *miss;
            axis_ = round;
        }
    }
    // The figures are read off the drawn curves' derivatives at the nodes, which a drawing bowed
    // off the sheet of revolution moves by far more than its bow: one bowed by 5e-7 sin(5θ + 3z)
    // off a catenoid moves its parallels' osculating circles by up to 1.9e-5 of their radii and
    // its normals 2.7e-6 out of the meridians' planes. Taken or left whole at 1e-6, half of a
    // band's meridians blended the ends' curvatures across instead (0.18 to 1 linearly where the
    // catenoid's runs as 1 / cosh² z) and its faces stood 0.037 rad off; the axis's curvature
    // hands over to the ends' blend smoothly as the figures part.
    if (!axis_)
        return;
    const double ratio = least_miss / kAxisMissHalf;
    const double ratio_squared = ratio * ratio;
    axis_share_ = 1.0 / (1.0 + ratio_squared * ratio_squared * ratio_squared * ratio_squared);
    if (!(axis_share_ > kLeastSweepShare)) {
        axis_.reset();
        return;
    }
    // Read at the frames' normals the excesses keep the ribbon's curvature across the ends' there.
    axis_start_excess_ = ends_.kappa_start - axis_->curvature_across(start.position, start.normal);
    axis_end_excess_ = ends_.kappa_end - axis_->curvature_across(end.position, end.normal);
}

std::optional<double> Ribbon::axis_miss(const RevolutionAxis& axis, const RibbonFrame& start, const RibbonFrame& end) const
{
    // How far both circles run round the axis, the curve and its end normals keep to a plane
    // holding it and the ends bend across as it says, each a sine or a share of the distance from
    // it (of its inverse for the curvatures); none where the curve nears the axis.
    const Eigen::Vector3d radial = axis.radial(start.position);
    const double rho = radial.norm();
    if (!(rho > 0.0))
        return std::nullopt;
    double miss = 0.0;
    for (const CrossingCircle* circle : {&*ends_.circle_start, &*ends_.circle_end})
        miss = std::max({miss, axis.direction.cross(circle->axis).norm(), axis.radial(circle->centre).norm() / rho});
    const Eigen::Vector3d plane = axis.direction.cross(radial) / rho;
    for (const Eigen::Vector3d& normal : {start.normal, end.normal})
        miss = std::max(miss, std::abs(plane.dot(normal)));
    for (int k = 1; k <= kAxisSamples; ++k) {
        const Eigen::Vector3d point = position(static_cast<double>(k) / kAxisSamples);
        if (!(axis.radial(point).norm() >= kLeastAxisDistance * rho))
            return std::nullopt;
        miss = std::max(miss, std::abs(plane.dot(point - axis.point)) / rho);
    }
    // The ends' curvatures across were measured at the nodes' normals, and are the axis's there.
    // The frames' normals are squared to the curve's own tangents, which a curve drawn to a
    // meridian turning fast holds less well at its ends than its points: across an unduloid's neck
    // (B = 0.5) in rows 1 long, 4.2e-5 rad off the nodes', and read there the axis missed the ends'
    // curvatures by 9e-6 of them, so that the ribbons took the ends' blended (1.51 where the
    // neck's is 2.01) and the faces stood 0.0877 rad off.
    miss = std::max({miss, std::abs(ends_.kappa_start - axis.curvature_across(start.position, ends_.normal_start)) * rho,
                     std::abs(ends_.kappa_end - axis.curvature_across(end.position, ends_.normal_end)) *
                         axis.radial(end.position).norm()});
    return miss;
}

double Ribbon::revolution_curvature(const RibbonFrame& at, double s, double run_on) const
{
    // Past an end the curvature settles as the other fields do: it is read at the settled s.
    const double excess = (1.0 - run_on) * axis_start_excess_ + run_on * axis_end_excess_;
    const double blended = axis_share_ < 1.0 ? (1.0 - axis_share_) * cross_curvature(run_on) : 0.0;
    if (run_on == s)
        return axis_share_ * (axis_->curvature_across(at.position, at.normal) + excess) + blended;
    RibbonFrame settled_at;
    const auto [point, velocity] = point_and_velocity(run_on);
    settled_at.position = point;
    settled_at.tangent = velocity.normalized();
    set_crossing_and_normal(settled_at, run_on, settled(run_on));
    return axis_share_ * (axis_->curvature_across(point, settled_at.normal) + excess) + blended;
}

Eigen::Vector3d RevolutionAxis::radial(const Eigen::Vector3d& p) const
{
    const Eigen::Vector3d offset = p - point;
    return offset - offset.dot(direction) * direction;
}

double RevolutionAxis::curvature_across(const Eigen::Vector3d& p, const Eigen::Vector3d& normal) const
{
    // The normal line p + t · normal meets the axis where t · (normal's part square to it) takes
    // the radial part away; the circle across is centred there, at 1 / κ along the normal.
    const Eigen::Vector3d out = radial(p);
    return -normal.dot(out) / out.squaredNorm();
}

bool RevolutionAxis::on_meridian(const Eigen::Vector3d& through, const Eigen::Vector3d& p, const Eigen::Vector3d& normal,
                                 double kappa) const
{
    const Eigen::Vector3d out = radial(through);
    const double rho = radial(p).norm();
    if (!(out.norm() > 0.0) || !(rho > 0.0))
        return false;
    const Eigen::Vector3d plane = direction.cross(out).normalized();
    return std::abs(plane.dot(p - point)) <= kAxisTolerance * rho && std::abs(plane.dot(normal)) <= kAxisTolerance &&
           std::abs(kappa - curvature_across(p, normal)) * rho <= kAxisTolerance;
}

std::optional<CrossingCircle> CrossingCircle::of_crossing(const orn::geometry::Curve& crossing, bool from_start)
{
    const orn::geometry::ParameterInterval interval = crossing.getParameterInterval();
    const orn::geometry::CurveEvaluation e = crossing.evaluateDerivatives(from_start ? interval.start : interval.end, 2);
    if (!e.valid)
        return std::nullopt;
    const Eigen::Vector3d velocity = e.derivatives[0].asVector();
    const Eigen::Vector3d binormal = velocity.cross(e.derivatives[1].asVector());
    const double speed = velocity.norm();
    const double chord = (crossing.evaluate(interval.end).asVector() - crossing.evaluate(interval.start).asVector()).norm();
    const double curvature = binormal.norm() / (speed * speed * speed);
    if (!(curvature * chord > kLeastCircleTurn))
        return std::nullopt;
    const Eigen::Vector3d axis = binormal.normalized();
    CrossingCircle circle{e.point.asVector() + axis.cross(velocity / speed) / curvature, axis};
    for (int k = 1; k <= kCircleStraySamples; ++k) {
        const double t = interval.start + (interval.end - interval.start) * k / kCircleStraySamples;
        const Eigen::Vector3d offset = crossing.evaluate(t).asVector() - circle.centre;
        const double along_axis = offset.dot(axis);
        const double off_round = (offset - along_axis * axis).norm() - 1.0 / curvature;
        circle.stray = std::max(circle.stray, std::hypot(along_axis, off_round) / chord);
    }
    return circle;
}

double Ribbon::curve_normal_curvature(double s, const Eigen::Vector3d& normal) const
{
    const orn::geometry::CurveEvaluation evaluation = curve_->evaluateDerivatives(curve_parameter(s), 2);
    if (!evaluation.valid)
        throw std::runtime_error("a ribbon's curve cannot be evaluated");
    return normalCurvature(evaluation, normal);
}

double Ribbon::straightness_of(double sag)
{
    const double bent = sag / kStraightSag;
    return 1.0 / (1.0 + bent * bent * bent * bent);
}

double Ribbon::cross_curvature_between(double kappa_start, double kappa_end, double run_on, double straightness,
                                       bool keeps_normal)
{
    // Across a line on a cone the curvature runs as the inverse of the distance from the apex, and
    // the radius of curvature linearly along the line: along a straight curve whose ends bend the
    // same way the radius is blended linearly, and, as the smaller end's curvature falls towards
    // none or the other way, or the curve bends, the curvature itself.
    const double linear = (1.0 - run_on) * kappa_start + run_on * kappa_end;
    if (!(kappa_start * kappa_end > 0.0) || straightness == 0.0)
        return linear;
    const double radius = (1.0 - run_on) / kappa_start + run_on / kappa_end;
    // Past the ends (run_on outside [0, 1]) the blended radius may pass through zero.
    if (!(radius * kappa_start > 0.0))
        return linear;
    const double share = keeps_normal ? 1.0
                                      : std::min(1.0, std::min(std::abs(kappa_start), std::abs(kappa_end)) /
                                                          std::max(std::abs(kappa_start), std::abs(kappa_end)) /
                                                          kLeastRadiusBlendRatio);
    const double radius_weight = straightness * share * share * (3.0 - 2.0 * share);
    return radius_weight / radius + (1.0 - radius_weight) * linear;
}

double Ribbon::cross_curvature(double run_on) const
{
    return cross_curvature_between(ends_.kappa_start, ends_.kappa_end, run_on, straightness_, keeps_normal_);
}

std::optional<double> Ribbon::apex_distance(double kappa_start, double kappa_end, double length, bool keeps_normal)
{
    const double low = std::min(std::abs(kappa_start), std::abs(kappa_end));
    const double high = std::max(std::abs(kappa_start), std::abs(kappa_end));
    if (!(kappa_start * kappa_end > 0.0) || !(std::abs(kappa_start - kappa_end) > kLeastApexBend * high) ||
        (!keeps_normal && low < kLeastRadiusBlendRatio * high) || !(high * length > kLeastApexTurn))
        return std::nullopt;
    return length * kappa_end / (kappa_start - kappa_end);
}

std::pair<double, double> Ribbon::section_scales(double run_on) const
{
    if (ruling_) {
        // Neighbouring lines of a ruled surface part as |D| does (see ruling_cross_curvature), so
        // its sections across a line stretch along it as |D| runs, the ends' crossing curves
        // meeting the same lines beside it: blended at equal arc length across instead, the bends
        // of Plücker's conoid's circles at 0.3 and 0.75 from its axis, where its sections stretch
        // with the distance from it, left the sheet by 9.7e-3 at 0.1 across halfway.
        const double spread = ruling_spread(run_on).norm();
        return {1.0 + straightness_ * (spread / ruling_spread(0.0).norm() - 1.0),
                1.0 + straightness_ * (spread / ruling_spread(1.0).norm() - 1.0)};
    }
    if (apex_distance_ == 0.0)
        return {1.0, 1.0};
    // A cone is its own image under a scaling about its apex, which takes the plane square to a
    // line at one point onto the plane square to it at another: the section at a point is either
    // end's scaled by the ratio of their distances from the apex.
    return {1.0 + straightness_ * run_on * length_ / apex_distance_,
            1.0 + straightness_ * (run_on - 1.0) * length_ / (apex_distance_ + length_)};
}

double Ribbon::settled(double s)
{
    const double end = std::clamp(s, 0.0, 1.0);
    return end + (s - end) * runOnFade(s - end).first;
}

void Ribbon::take_surface(RibbonFrame& at) const
{
    const gregory_patch::HeldSurface& surface = *ends_.surface;
    at.normal = squareTo(surface.normal(at.position), at.tangent);
    at.cross_tangent = at.normal.cross(at.tangent);
    at.crossing = at.cross_tangent;
    at.cross_curvature = surface.form(at.position, at.cross_tangent, at.cross_tangent);
    at.twist = surface.form(at.position, at.tangent, at.cross_tangent);
}

StripPoint Ribbon::surface_strip_point(const RibbonFrame& at, double s, double h, const Eigen::Vector3d& from) const
{
    // The circle of the surface's curvature along the section's way, stepped onto the surface
    // along its normal beside the circle's point, by as much more than the curve point itself
    // stands off along the surface's normal there: the circle leaves the surface at third order
    // in h, and a curve cut across the face, whose conic follows the forms at its ends, may stand
    // beside it, from which its strip runs on as the surface does. Stepped along the frame's
    // normal, the line missed a steep saddle far across a wide face, and its nearest approach lay
    // thousands of sizes away. The curve's own offset is read along the surface's normal too, so
    // that at h = 0 the strip is the curve point: read along the frame's, which a curve crossing
    // the surface's tangent planes aslant turns off the surface's, it missed the circle's by the
    // offset times that turn, and a cut across a band round a cylinder under a steeply cut rim,
    // 10.9 off the quadric its piece is blended across and crossing it 4e-4 rad aslant, had its
    // strip 4.4e-3 beside it: the pieces of a later cut ending on it jumped by as much at their
    // corners, and their normals read there by steps of 1e-7 of a side parted by 1.2e-2 rad.
    // Past its ends the curve runs on off the surface, and the strip is stepped by as much as the
    // curve stands off at its end, run on along its slope there: stepped by as much as the run-on
    // stands off, strips handed over past the nearly straight corners of an eleven-sided face over
    // 120° of a cylinder, read out to s = −3.8, stood up to 1.4 of the size off it, and the patch
    // bent 5.24 over the size off the cylinder.
    gregory_patch::HeldSurface surface = *ends_.surface;
    surface.middle -= from;
    const Eigen::Vector3d cross = averaged_cross_tangent(at, s, h);
    const auto [along, towards] = cross_section(surface.form(at.position, cross, cross), h);
    const Eigen::Vector3d circle = at.position + along * cross + towards * at.normal;
    const auto stands_off = [&](const RibbonFrame& foot) {
        return surface.step_along(foot.position, surface.normal(foot.position).normalized());
    };
    const auto foot = [&](double t) { return from == origin_ ? frame_from_origin(t) : own_frame(t); };
    const double end = std::clamp(s, 0.0, 1.0);
    Eigen::Vector3d off = Eigen::Vector3d::Zero();
    if (end == s) {
        off = stands_off(at);
    } else {
        const double inward = end == 0.0 ? kRunOnSlopeStep : -kRunOnSlopeStep;
        const Eigen::Vector3d at_end = stands_off(foot(end));
        off = at_end + (s - end) / -inward * (at_end - stands_off(foot(end + inward)));
    }
    const Eigen::Vector3d point = circle + surface.step_along(circle, surface.normal(circle).normalized()) - off;
    return {point, surface.normal(point).normalized()};
}

Eigen::Vector3d Ribbon::evaluate(double s, double h) const
{
    const RibbonFrame at = own_frame(s);
    const Eigen::Vector3d point = ends_.surface ? surface_strip_point(at, s, h, Eigen::Vector3d::Zero()).position
                                                : section_point(at, s, h).position;
    return carried({point, at.normal}, at, s, h).position;
}

StripPoint Ribbon::evaluate_with_normal(double s, double h) const
{
    const RibbonFrame at = own_frame(s);
    return carried(ends_.surface ? surface_strip_point(at, s, h, Eigen::Vector3d::Zero()) : strip_point(at, s, h), at,
                   s, h);
}

RibbonFrame Ribbon::frame_from_origin(double s) const
{
    RibbonFrame at = own_frame(s);
    if (curve_from_origin_)
        at.position = point_and_velocity(s, *curve_from_origin_).first;
    return at;
}

Eigen::Vector3d Ribbon::evaluate_from_origin(double s, double h) const
{
    const RibbonFrame at = frame_from_origin(s);
    if (ends_.surface)
        return carried(surface_strip_point(at, s, h, origin_), at, s, h).position;
    if (sweep_ != Sweep::None)
        return carried(swept_strip_point(at, s, h, origin_), at, s, h).position;
    return carried({section_point(at, s, h).position, at.normal}, at, s, h).position;
}

StripPoint Ribbon::evaluate_with_normal_from_origin(double s, double h) const
{
    const RibbonFrame at = frame_from_origin(s);
    if (ends_.surface)
        return carried(surface_strip_point(at, s, h, origin_), at, s, h);
    if (sweep_ != Sweep::None)
        return carried(swept_strip_point(at, s, h, origin_), at, s, h);
    return carried(strip_point(at, s, h), at, s, h);
}

StripPoint Ribbon::swept_strip_point(const RibbonFrame& at, double s, double h, const Eigen::Vector3d& from) const
{
    // The swept surface's own normal, across the line or circle and along the curve.
    const auto [sigma, amount] = swept_foot(at, s, h, from);
    const SweptPoint p = swept_point(sigma, amount, from);
    const Eigen::Vector3d normal = p.rate.cross(p.across);
    const StripPoint swept{p.point, (normal.dot(at.normal) < 0.0 ? -normal : normal).normalized()};
    if (sweep_share_ == 1.0)
        return swept;
    const StripPoint own = own_strip_point(at, s, h);
    return {sweep_share_ * swept.position + (1.0 - sweep_share_) * own.position,
            (sweep_share_ * swept.normal + (1.0 - sweep_share_) * own.normal).normalized()};
}

const orn::geometry::Curve& Ribbon::curve_read_from(const Eigen::Vector3d& from) const
{
    return from == Eigen::Vector3d::Zero() ? *curve_ : *curve_from_origin_;
}

StripPoint Ribbon::strip_point(const RibbonFrame& f, double s, double h) const
{
    if (sweep_ != Sweep::None)
        return swept_strip_point(f, s, h, Eigen::Vector3d::Zero());
    return own_strip_point(f, s, h);
}

StripPoint Ribbon::own_strip_point(const RibbonFrame& f, double s, double h) const
{
    const auto [position, cross, sheet_normal] = own_section_point(f, s, h);
    if (sheet_normal)
        return {position, *sheet_normal};
    const auto [section_normal, section_way] = section_normal_and_way(f, s, h, cross);
    if (!scales_sections())
        return {position, section_normal};
    // Scaled about an apex, the section moves within its own plane as it runs along the curve, so
    // the strip's normal is square to that motion as well as to the section's way: read off the
    // section's offsets a step either side, less the curve's own points, which keep their digits
    // far out. Their curvature across is this point's run on as the ends' blend runs, not the
    // frames' own: where the slope of that curvature jumps (a cone's ruling running on into the
    // sphere it touches, the curve broken at the join, the sphere's curvature read off the axis),
    // the sections' motion jumped with it by about ½ h² times the jump, their normals 0.011 rad
    // 0.11 across, and the lifted blend, taking the strips' heights along them, stepped the
    // patches by 3.2e-6 of the size. Scaled about the apex instead, it turned a torus's pentagon
    // narrowing 1 : 80 0.0915 rad off (0.0683 as the ends' blend runs).
    const double blended_here = cross_curvature(settled(s));
    const auto offset = [&](double t) {
        RibbonFrame at = own_frame(t);
        at.cross_curvature = f.cross_curvature + cross_curvature(settled(t)) - blended_here;
        return Eigen::Vector3d(own_section_point(at, t, h).position - at.position);
    };
    const Eigen::Vector3d along =
        point_and_velocity(s).second + (offset(s + kScaledSectionStep) - offset(s - kScaledSectionStep)) / (2.0 * kScaledSectionStep);
    // The motion along the curve crossed with the section's way is the frame's normal on the
    // curve and runs on continuously from there, however far it turns from the section's normal.
    // Turned to agree with the section's normal, it flipped where the two stood a right angle
    // apart: far across a face on a cylinder pinched about a split meridian, whose ribbon read a
    // curvature across 0.87 at its middle node and 1 at its end and so scaled its sections about
    // an apex 3.5 beyond, the strip's normal turned square to its section's there, flipped, and
    // the lifted blend, taking the strip's height along it, tore the patch by 1.98e-3 of the unit.
    const Eigen::Vector3d normal = along.cross(section_way);
    if (!(normal.norm() > 0.0))
        return {position, section_normal};
    return {position, normal.normalized()};
}

bool Ribbon::scales_sections() const
{
    return apex_distance_ != 0.0 && straightness_ >= kLeastStraightness;
}

std::pair<Eigen::Vector3d, Eigen::Vector3d> Ribbon::section_normal_and_way(const RibbonFrame& f, double s, double h,
                                                                          const Eigen::Vector3d& cross) const
{
    // The circle of the curvature across runs at h along cos κh · cross + sin κh · normal; the
    // section squashed by e along cos ωh · cross + e sin ωh · normal, ω = κ / e.
    if (f.section_squash == 0.0) {
        // A section bent towards the crossing curves has turned on by its bend, which runs from
        // the curve either way.
        double turn = f.cross_curvature * h;
        if (bends_sections(h)) {
            const double run_on = settled(s);
            const double bent = section_turn(f.cross_curvature, h, run_on, section_scales(run_on)).first;
            turn = h < 0.0 ? -bent : bent;
        }
        return {std::cos(turn) * f.normal - std::sin(turn) * cross, std::cos(turn) * cross + std::sin(turn) * f.normal};
    }
    // Squashed by e, the section turns at ω = κ / e. As far as the surface is swept along the
    // crossing direction x its normal turns about x, square to it, not in the section's plane:
    // turned there, the normal across a steep rim of a cylinder left the cylinder's by up to
    // 0.36 rad.
    const auto [kappa, ratio] = section_shape(f, cross);
    const double turn = kappa / ratio * h;
    const double lean = std::abs(cross.dot(f.normal.cross(f.crossing)));
    const double swept = lean < 1.0 ? std::clamp((1.0 - ratio) / (1.0 - lean), 0.0, 1.0) : 0.0;
    const Eigen::Vector3d way = (cross - swept * cross.dot(f.crossing) * f.crossing).normalized();
    return {std::cos(turn) * f.normal - std::sin(turn) * way, std::cos(turn) * way + std::sin(turn) * f.normal};
}

std::pair<double, double> Ribbon::section_shape(const RibbonFrame& at, const Eigen::Vector3d& leaving)
{
    if (at.section_squash == 0.0)
        return {at.cross_curvature, 1.0};
    const Eigen::Vector3d square = at.normal.cross(at.crossing);
    const double own_lean = at.cross_tangent.dot(square);
    const double lean = leaving.dot(square);
    const double lean_fourth = std::pow(std::max(std::abs(own_lean), std::abs(lean)) / kSquashLean, 4);
    const double squash = at.section_squash * lean_fourth / (1.0 + lean_fourth);
    if (!(squash > kLeastSweptSquash))
        return {at.cross_curvature, 1.0};
    // A section along the lines themselves is one of them: its ratio is held off zero, where its
    // curvature is the rounding of the curvature across.
    return {at.cross_curvature + squash * at.square_curvature * (lean * lean - own_lean * own_lean),
            std::max(kLeastSquashRatio, 1.0 - squash * (1.0 - std::abs(lean)))};
}

bool Ribbon::keeps_normal(const Eigen::Vector3d& normal_start, const Eigen::Vector3d& normal_end, double kappa_start,
                          double kappa_end, double length)
{
    // Ends flat to what the node curvatures hold (a plane's) bend by their rounding, whose ratio
    // tells nothing: blended by its radius, the curvature across a square's straight sides beside
    // one bent 1e-9 out of its plane took that bend 1.3 % deeper.
    // An end bending by far less than the other reads a curvature across falling to none along
    // the line, as it does on z = x y² (y − 0.4) along y = 0, whose normal keeps there too:
    // blended by its radius, its 2 × 2 grid stood 0.0831 rad off it.
    const double most_bend = std::max(std::abs(kappa_start), std::abs(kappa_end));
    return (normal_start - normal_end).norm() < kKeptNormalTurn && most_bend * length > kLeastApexTurn &&
           std::min(std::abs(kappa_start), std::abs(kappa_end)) >= kLeastKeptRadiusRatio * most_bend;
}

bool Ribbon::flat() const
{
    return ends_.kappa_start == 0.0 && ends_.kappa_end == 0.0 && ends_.normal_start == ends_.normal_end;
}

std::pair<double, double> Ribbon::swept_foot(const RibbonFrame& at, double s, double h, const Eigen::Vector3d& from) const
{
    // The point h / sin α along the line or circle through the curve's point lies h across the
    // curve to first order; the one swept from σ whose point that far along lies on the plane
    // square to the curve at s is found from the curve's point stepped back by h cot α, by Newton
    // steps along the curve. Along a circle the sweep's amount is its angle.
    Eigen::Vector3d way = at.crossing;
    double per_length = 1.0;
    if (sweep_ == Sweep::Circles) {
        const Eigen::Vector3d round = sweep_axis_->direction.cross(sweep_axis_->radial(at.position + from));
        per_length = (round.dot(at.cross_tangent) < 0.0 ? -1.0 : 1.0) / round.norm();
        way = per_length * round;
    } else if (sweep_ == Sweep::Spanned) {
        way = swept_point(s, 0.0, from).across;
    }
    const double along = h / way.dot(at.cross_tangent);
    double sigma = s - along * at.tangent.dot(way) / length_;
    const double amount = along * per_length;
    for (int step = 0; step < kRuledFootSteps; ++step) {
        const SweptPoint p = swept_point(sigma, amount, from);
        const double rate = p.rate.dot(at.tangent);
        if (!(std::abs(rate) > 0.0))
            break;
        sigma -= (p.point - at.position).dot(at.tangent) / rate;
    }
    return {sigma, amount};
}

Ribbon::SweptPoint Ribbon::swept_point(double s, double amount, const Eigen::Vector3d& from) const
{
    if (sweep_ == Sweep::Circles) {
        // Turned about the axis: the curve's point and its rate, and the way round.
        const auto [point, velocity] = kept_distance_ ? helical_point_and_velocity(s, from)
                                                      : point_and_velocity(s, curve_read_from(from));
        const Eigen::AngleAxisd turn(amount, sweep_axis_->direction);
        const Eigen::Vector3d axis_point = sweep_axis_->point - from;
        const Eigen::Vector3d from_axis = turn * Eigen::Vector3d(point - axis_point);
        return {axis_point + from_axis, turn * velocity, sweep_axis_->direction.cross(from_axis)};
    }
    if (sweep_ == Sweep::Spanned) {
        // Along the line joining the points `amount` round the start's circle and as far round the
        // end's at the span's speed, blended as the bilinear patch between the circles is.
        const auto [point, velocity] = ruled_point_and_velocity(s, from);
        const auto& [low, high] = circle_span_->circles;
        const double speed = circle_span_->speed;
        const auto [low_step, low_way] = low.round_from(amount);
        const auto [high_step, high_way] = high.round_from(speed * amount);
        return {point + (1.0 - s) * low_step + s * high_step, length_ * velocity.normalized() + high_step - low_step,
                (1.0 - s) * low_way + s * speed * high_way};
    }
    // Past the ends the lines turn on evenly, as a surface of revolution's do round its circles;
    // along a ruling their blend runs on, as the bilinear patch between its lines does, and the
    // point runs at the line's length per unit of s (the arc-length table's slope at an end of a
    // line drawn unevenly missed it by up to 2e-4, and the swept normal across the line by as much).
    const auto [point, velocity] = ruled_point_and_velocity(s, from);
    if (ruling_) {
        const Eigen::Vector3d blend = (1.0 - s) * ruling_crossing_start_ + s * ruling_crossing_end_;
        const Eigen::Vector3d slope = ruling_crossing_end_ - ruling_crossing_start_;
        const Eigen::Vector3d line = blend.normalized();
        const Eigen::Vector3d turn = (slope - slope.dot(line) * line) / blend.norm();
        const Eigen::Vector3d bend = (1.0 - s) * ruling_bend_start_ + s * ruling_bend_end_;
        const Eigen::Vector3d bend_slope = ruling_bend_end_ - ruling_bend_start_;
        return {point + amount * line + 0.5 * amount * amount * bend,
                length_ * velocity.normalized() + amount * turn + 0.5 * amount * amount * bend_slope, line + amount * bend};
    }
    const Eigen::Vector3d line = turned_crossing(s);
    return {point + amount * line, velocity + amount * crossing_turn_.cross(line), line};
}

std::pair<Eigen::Vector3d, Eigen::Vector3d> Ribbon::helical_point_and_velocity(double s, const Eigen::Vector3d& from) const
{
    if (s >= 0.0 && s <= 1.0)
        return point_and_velocity(s, curve_read_from(from));
    // Past an end the curve runs on round the axis and along it as its end does, on the
    // cylinder it keeps to: a curve's own polynomial run on past its end (a helix's of degree 9)
    // left the cylinder by a hundred times its radius a quarter of the curve on.
    const double end = s < 0.0 ? 0.0 : 1.0;
    const auto [point, velocity] = point_and_velocity(end, curve_read_from(from));
    const Eigen::Vector3d& axis = sweep_axis_->direction;
    const Eigen::Vector3d radial = sweep_axis_->radial(point + from);
    const double along = velocity.dot(axis);
    const double round = velocity.dot(axis.cross(radial)) / radial.squaredNorm();
    const Eigen::AngleAxisd turn(round * (s - end), axis);
    return {point + turn * radial - radial + along * (s - end) * axis, turn * velocity};
}

std::pair<Eigen::Vector3d, Eigen::Vector3d> Ribbon::ruled_point_and_velocity(double s, const Eigen::Vector3d& from) const
{
    if (s >= 0.0 && s <= 1.0)
        return point_and_velocity(s, curve_read_from(from));
    // Past an end the lines are read off the end's osculating circle: a rim that is a circle
    // runs on round itself, where the run-on's fading bend left the lines a tenth of the face's
    // width off a hyperboloid beside the corners.
    const RuledEnd& end = ruled_ends_[s < 0.0 ? 0 : 1];
    const Eigen::Vector3d end_point = end.point - from;
    const double arc = (s < 0.0 ? s : s - 1.0) * length_;
    const double curvature = end.bend.norm();
    const double turn = curvature * arc;
    if (std::abs(turn) < 1e-4)
        return {end_point + arc * end.tangent + 0.5 * arc * arc * end.bend,
                length_ * (end.tangent + arc * end.bend)};
    const Eigen::Vector3d inward = end.bend / curvature;
    return {end_point + std::sin(turn) / curvature * end.tangent + (1.0 - std::cos(turn)) / curvature * inward,
            length_ * (std::cos(turn) * end.tangent + std::sin(turn) * inward)};
}

Ribbon::SectionPoint Ribbon::section_point(const RibbonFrame& at, double s, double h) const
{
    if (sweep_ != Sweep::None)
        return {swept_strip_point(at, s, h, Eigen::Vector3d::Zero()).position, at.cross_tangent, std::nullopt};
    return own_section_point(at, s, h);
}

Ribbon::SectionPoint Ribbon::own_section_point(const RibbonFrame& at, double s, double h) const
{
    // A squashed section leaves along the averaged cross direction as the surface's own section
    // along it does (see section_shape), so that on a swept surface the strip stays on it.
    const Eigen::Vector3d cross = averaged_cross_tangent(at, s, h);
    const auto [kappa, ratio] = section_shape(at, cross);
    const auto [along, towards] = cross_section(kappa, ratio, h, settled(s));
    if (const auto on_sheet = sheet_section(at, s, cross, along))
        return {at.position + on_sheet->first, cross, on_sheet->second};
    return {at.position + along * cross + towards * at.normal, cross, std::nullopt};
}

std::optional<std::pair<Eigen::Vector3d, Eigen::Vector3d>> Ribbon::sheet_section(const RibbonFrame& at, double s,
                                                                                 const Eigen::Vector3d& cross,
                                                                                 double along) const
{
    // The circle of the curvature across agrees with the surface's section to second order only:
    // across a bowl's lift of a chord, a third of a radius over, it stood 2.3e-2 off the bowl,
    // its normal 0.12 rad off, and the patches blending such strips 8.9e-3 off (1.5e-5 blending
    // the bowl's own points at the same feet). On a height sheet z(x) over the plane, with gradient
    // g at the curve point and Hessian H, the step a c + b n (n the frame's normal) lands on the
    // sheet where a (c_u − g·c_p) + b (n_u − g·n_p) = ½ (a c_p + b n_p)ᵀ H (a c_p + b n_p), c_u
    // and c_p the parts of c along `up` and in the plane: a quadratic in b whose root nearest the
    // curve is the offset, exact on a quadric sheet and of the circle's second order anywhere.
    // Where the height turn is faded into an older one (see fade_height_turn) the frame's curvature
    // across is not quite the sheet's: H takes the difference along the cross tangent's part in
    // the plane, so that the sections keep the ribbon's curvature across as the circles do.
    if (!form_turn_ || !form_turn_->sheet)
        return std::nullopt;
    const FormTurn::HeightSheet& sheet = *form_turn_->sheet;
    const auto in_plane = [&](const Eigen::Vector3d& v) { return Eigen::Vector2d(v.dot(sheet.first), v.dot(sheet.second)); };
    const double lean = at.normal.dot(sheet.up);
    if (!(lean > 0.0))
        return std::nullopt;
    const double run_on = settled(s);
    const double u = t_end_ >= t_start_ ? run_on : 1.0 - run_on;
    const Eigen::Vector2d gradient = -in_plane(at.normal) / lean;
    const Eigen::Vector2d c = in_plane(cross);
    const Eigen::Matrix2d blended = (1.0 - u) * sheet.low + u * sheet.high;
    const Eigen::Vector2d square = in_plane(at.cross_tangent);
    const double reach = square.squaredNorm();
    if (!(reach > 0.0))
        return std::nullopt;
    const Eigen::Matrix2d hessian = blended + (at.cross_curvature / lean - square.dot(blended * square)) /
                                                  (reach * reach) * Eigen::Matrix2d(square * square.transpose());
    const Eigen::Vector2d n = in_plane(at.normal);
    const double rise = cross.dot(sheet.up) - gradient.dot(c);
    const double climb = lean - gradient.dot(n);
    // ½ C b² − q b + r = 0, its root nearest zero taken in the form that keeps its digits.
    const double q = climb - along * c.dot(hessian * n);
    const double r = 0.5 * along * along * c.dot(hessian * c) - along * rise;
    const double curvature = n.dot(hessian * n);
    // Far across a bowl or a saddle the section's plane cuts the sheet in an ellipse, and past its
    // end the root runs off square to the step (its slope without bound) and is gone: there the
    // strips fell back onto their circles, up to 0.64 of the size off, and the pieces of faces of
    // eight to ten sides cut across their quadric tore along that line by up to 0.02 of the
    // size. As the root nears that end (2 C r / q² from kRootKept to kRootLeft of the way to 1)
    // the step's part in the plane fades to a c alone, which the sheet lifts its point onto along
    // `up` at every a; near the curve the root is kept whole.
    const double near_end = q > 0.0 ? std::abs(2.0 * curvature * r) / (q * q) : 1.0;
    const double x = std::clamp((near_end - kRootKept) / (kRootLeft - kRootKept), 0.0, 1.0);
    const double lifted = x * x * x * (10 - 15 * x + 6 * x * x);
    const double offset = lifted < 1.0 ? 2.0 * r / (q + std::sqrt(q * q - 2.0 * curvature * r)) : 0.0;
    const Eigen::Vector2d step = along * c + (1.0 - lifted) * offset * n;
    const double height = gradient.dot(step) + 0.5 * step.dot(hessian * step);
    const Eigen::Vector2d slope = gradient + hessian * step;
    return std::pair{Eigen::Vector3d(step.x() * sheet.first + step.y() * sheet.second + height * sheet.up),
                     Eigen::Vector3d((sheet.up - slope.x() * sheet.first - slope.y() * sheet.second).normalized())};
}

Eigen::Vector3d Ribbon::averaged_cross_tangent(const RibbonFrame& at, double s, double h) const
{
    // The tangent averaged over arc lengths s ± w is the chord between them over 2w. A curve
    // that runs straight within the surface keeps its cross direction, free of the chord's
    // rounding far from the origin.
    const double window = kCrossWindow * std::abs(h) / length_;
    if (!(window > kLeastWindow) || !turns_within())
        return at.cross_tangent;
    const Eigen::Vector3d chord = position_run_on(s + window) - position_run_on(s - window);
    const Eigen::Vector3d across = at.normal.cross(chord);
    return across.norm() > 0.0 ? Eigen::Vector3d(across.normalized()) : at.cross_tangent;
}

Eigen::Vector3d Ribbon::position_run_on(double s) const
{
    // Past a node where the side runs on in line, its own run-on parts from the onward side's
    // curve as the curves bend. Averaged over their own run-ons, the strips of a side split where
    // a cut across a bowl met it left the node along cross directions apart, 0.056 of the unit
    // a quarter of it across, and the piece's patch, passing from the one to the other there,
    // tore by 0.0253 of the unit.
    // Past the onward side's far end the run goes on into the side after it: read on its own
    // run-on there, the strip of the first of three sides in line, its window reaching past a
    // short middle side, left the node 0.0458 off the whole side's strip, and a piece of a face
    // on a bowl with such a run tore by 7.4e-3 of the unit.
    if (s > 1.0 && onward_[1])
        return onward_[1]->position_run_on((s - 1.0) * length_ / onward_[1]->length_);
    if (s < 0.0 && onward_[0])
        return onward_[0]->position_run_on(1.0 + s * length_ / onward_[0]->length_);
    return position(s);
}

bool Ribbon::turns_within() const
{
    return turning_ > kLeastTurning ||
           std::any_of(onward_.begin(), onward_.end(), [](const auto& r) { return r && r->turns_within(); });
}

void Ribbon::runs_on_into(const Ribbon& onward, bool past_end)
{
    // The onward side's curve is read on only away from this one, so its copy keeps the sides
    // beyond it that way alone.
    const int way = past_end ? 1 : 0;
    auto copy = std::make_shared<Ribbon>(onward);
    copy->onward_[1 - way] = nullptr;
    onward_[static_cast<std::size_t>(way)] = std::move(copy);
}

std::pair<double, double> Ribbon::cross_section(double kappa, double h)
{
    const double turn = kappa * h;
    // Below this turn the series are exact to rounding; above it the closed forms are.
    if (std::abs(turn) < 1e-4)
        return {h * (1.0 - turn * turn / 6.0), 0.5 * h * turn * (1.0 - turn * turn / 12.0)};
    return {std::sin(turn) / kappa, (1.0 - std::cos(turn)) / kappa};
}

std::pair<double, double> Ribbon::cross_section(double kappa, double ratio, double h)
{
    if (ratio == 1.0)
        return cross_section(kappa, h);
    // The circle of curvature ω = κ / e, its offsets along the normal scaled by e.
    const double turn = kappa / ratio * h;
    if (std::abs(turn) < 1e-4)
        return {h * (1.0 - turn * turn / 6.0), 0.5 * h * kappa * h * (1.0 - turn * turn / 12.0)};
    return {std::sin(turn) / (kappa / ratio), ratio * (1.0 - std::cos(turn)) / (kappa / ratio)};
}

std::pair<double, double> Ribbon::cross_section(double kappa, double ratio, double h, double run_on) const
{
    if (!bends_sections(h))
        return cross_section(kappa, ratio, h);
    // The section turns by κ|h'| + δ(|h'|) at arc length h' across; its offsets are the integrals
    // of the cosine and sine of that turn.
    // Over panels across which the section turns by at most kSectionPanelTurn: across a line on
    // an elliptic cylinder the section rounds the ellipse's tip, turning by a right angle within a
    // fifth of the way across a wide face, and one panel of Gauss points across it all left the
    // section off the cylinder by up to a third of its radius at the far side, so that the line's
    // reach across the face fell short by a seventh.
    // The count of panels steps as the reach passes a whole number of panel turns, and the
    // integrals of a bend that creases (its slope jumping across the entry where a crossing curve
    // broken at a round fillet's edge runs from the plane onto the fillet) come out apart either
    // side of the step: by 7.2e-5 at 0.3 across, 3 % of the offset, and the patches across the
    // fillet's edge stepped there by 2e-6 of the size, their normals read across the step 1.06
    // rad off. So between whole counts the integrals over the two counts are blended smoothly.
    const double reach = std::abs(h);
    const double panel_turns = std::min<double>((std::abs(kappa) + section_steepness_[h < 0.0 ? 1 : 0]) * reach /
                                                    kSectionPanelTurn,
                                                kMostSectionPanels);
    const std::pair<double, double> scales = section_scales(run_on);
    const auto integrals = [&](int panels) -> Eigen::Vector2d {
        const double width = reach / panels;
        double along = 0.0;
        double towards = 0.0;
        for (int panel = 0; panel < panels; ++panel)
            for (std::size_t k = 0; k < kSectionNodes.size(); ++k) {
                const double at = (panel + kSectionNodes[k]) * width;
                const double turn = section_turn(kappa, std::copysign(at, h), run_on, scales).first;
                along += kSectionWeights[k] * std::cos(turn);
                towards += kSectionWeights[k] * std::sin(turn);
            }
        return Eigen::Vector2d(along, towards) * width;
    };
    const int fewer = std::max(1, static_cast<int>(std::floor(panel_turns)));
    Eigen::Vector2d offsets = integrals(fewer);
    const double x = panel_turns - fewer;
    if (fewer < kMostSectionPanels && x > 0.0) {
        const double more = x * x * x * (10 - 15 * x + 6 * x * x);
        offsets = (1.0 - more) * offsets + more * integrals(fewer + 1);
    }
    // A section that turns back past square to the cross direction runs back towards the curve:
    // its offset along the cross direction keeps its own sign, on the side of h.
    return {h < 0.0 ? -offsets.x() : offsets.x(), offsets.y()};
}

bool Ribbon::bends_sections(double h) const
{
    const std::size_t side = h < 0.0 ? 1 : 0;
    const auto shown = [this](const SectionBend& bend) {
        return !bend.empty() && bend_weight(bend) >= kLeastStraightness;
    };
    return shown(ends_.bend_start[side]) || shown(ends_.bend_end[side]);
}

double Ribbon::bend_weight(const SectionBend& bend) const
{
    // The crossing curves are seen along one direction, which shows the sections only where the
    // curve is straight: the bends fade as it bends (straightness_), unless the view is the
    // section to far less than the bend it shows (SectionBend::seen_whole).
    return bend.seen_whole ? 1.0 : straightness_;
}

inline std::pair<double, double> Ribbon::section_turn(double kappa, double h, double run_on,
                                                     const std::pair<double, double>& scales) const
{
    // The side of h: [0] on the cross tangent's.
    const std::size_t side = h < 0.0 ? 1 : 0;
    const double at = std::abs(h);
    // A section scaled by λ turns at λh as the end's at h, at 1 / λ of its slope.
    const auto [start_scale, end_scale] = scales;
    const auto [start_turn, start_slope] = ends_.bend_start[side].at(at / start_scale);
    const auto [end_turn, end_slope] = ends_.bend_end[side].at(at / end_scale);
    const double start_weight = (1.0 - run_on) * bend_weight(ends_.bend_start[side]);
    const double end_weight = run_on * bend_weight(ends_.bend_end[side]);
    return {kappa * at + start_weight * start_turn + end_weight * end_turn,
            kappa + start_weight * start_slope / start_scale + end_weight * end_slope / end_scale};
}

double Ribbon::reach(const RibbonFrame& from, const Eigen::Vector3d& target)
{
    const Eigen::Vector3d offset = target - from.position;
    const double a = offset.dot(from.cross_tangent);
    // A squashed section is the circle of curvature κ / e with its offsets along the normal
    // scaled by e.
    const auto [curvature, ratio] = section_shape(from, from.cross_tangent);
    const double b = offset.dot(from.normal) / ratio;
    const double kappa = curvature / ratio;
    if (std::abs(kappa) * std::hypot(a, b) < 1e-12)
        return a;
    // The nearest point of the circle to the target, as an arc length from `from`: the circle's
    // centre lies at 1/κ along the normal.
    const double angle = std::atan2(a, kappa > 0.0 ? 1.0 / kappa - b : b - 1.0 / kappa);
    return angle / std::abs(kappa);
}

double Ribbon::reach(double s, const Eigen::Vector3d& target) const
{
    const RibbonFrame from = frame(s);
    if (sweep_ != Sweep::None) {
        // As far across as the target lies along the line or circle through the point, to first
        // order.
        const Eigen::Vector3d way =
            sweep_ == Sweep::Lines     ? from.crossing
            : sweep_ == Sweep::Spanned ? Eigen::Vector3d(swept_point(s, 0.0, Eigen::Vector3d::Zero()).across.normalized())
                                       : Eigen::Vector3d(sweep_axis_->direction.cross(sweep_axis_->radial(from.position)).normalized());
        const double swept = (target - from.position).dot(way) * way.dot(from.cross_tangent);
        return sweep_share_ == 1.0 ? swept : sweep_share_ * swept + (1.0 - sweep_share_) * own_reach(s, from, target);
    }
    return own_reach(s, from, target);
}

double Ribbon::own_reach(double s, const RibbonFrame& from, const Eigen::Vector3d& target) const
{
    if (!sections_bent_[0] && !sections_bent_[1])
        return reach(from, target);
    // The section is sampled either way out to twice the target's distance (a section that turns
    // evenly by no more than π reaches any point of it within π / 2 of its chord), then on as far
    // as the crossing curves show it, and its nearest sample brought to the foot by Newton steps
    // along the section's turn; of the two ways, the one that ends nearer. Across a line on an
    // elliptic cylinder the circle of the curvature at the line closes long before the section
    // reaches the far side of a wide face, and the section may turn past a right angle on the way,
    // so that the target lies behind the way it leaves by; past the crossing curves it runs on
    // round a circle that may pass near the target again.
    const double run_on = settled(s);
    const Eigen::Vector3d offset = target - from.position;
    const Eigen::Vector2d wanted(offset.dot(from.cross_tangent), offset.dot(from.normal));
    const auto follow = [&](double way) {
        const std::size_t side = way < 0.0 ? 1 : 0;
        double shown = 0.0;
        const std::pair<double, double> scales = section_scales(run_on);
        const auto [start_scale, end_scale] = scales;
        for (const auto& [bend, scale] : {std::pair{&ends_.bend_start[side], start_scale}, std::pair{&ends_.bend_end[side], end_scale}})
            if (!bend->empty())
                shown = std::max(shown, kReachPastShown * scale * bend->across.back());
        const auto miss = [&](double u) {
            const auto [along, towards] = cross_section(from.cross_curvature, 1.0, way * u, run_on);
            return Eigen::Vector2d(Eigen::Vector2d(along, towards) - wanted);
        };
        const double farthest = shown > 0.0 ? std::min(shown, 2.0 * wanted.norm()) : 2.0 * wanted.norm();
        double best = 0.0;
        double nearest = wanted.norm();
        double step_limit = farthest / kReachSamples;
        const auto sample = [&](double low, double high) {
            for (int k = 1; k <= kReachSamples; ++k) {
                const double u = low + (high - low) * k / kReachSamples;
                const double distance = miss(u).norm();
                if (distance < nearest) {
                    nearest = distance;
                    best = u;
                    step_limit = (high - low) / kReachSamples;
                }
            }
        };
        sample(0.0, farthest);
        // Round a tight turn (an elliptic cylinder's tip, across a face whose normal turns far
        // past a right angle) the section runs on for more than twice its chord, first away from
        // the target and then back: cut off there, the line's reach across a face round the tip
        // fell short of the far line by up to four fifths of the way. Unless the section passes
        // the target within a step of the samples, the rest of it the crossing curves show is
        // searched too, for a point nearer still.
        if (farthest < shown && nearest > farthest / kReachSamples)
            sample(farthest, shown);
        const double sampled = best;
        for (int newton = 0; newton < kReachNewtonSteps && best > 0.0; ++newton) {
            const auto [turn, slope] = section_turn(from.cross_curvature, way * best, run_on, scales);
            const Eigen::Vector2d tangent(way * std::cos(turn), std::sin(turn));
            const Eigen::Vector2d bend = slope * Eigen::Vector2d(-way * std::sin(turn), std::cos(turn));
            const Eigen::Vector2d off = miss(best);
            const double curvature = 1.0 + off.dot(bend);
            if (!(curvature > 0.0))
                break;
            best = std::clamp(best - off.dot(tangent) / curvature, std::max(0.0, sampled - step_limit),
                              sampled + step_limit);
        }
        return std::pair{way * best, miss(best).norm()};
    };
    const auto [forward, forward_miss] = follow(1.0);
    const auto [backward, backward_miss] = follow(-1.0);
    return forward_miss <= backward_miss ? forward : backward;
}

double Ribbon::farthest_place() const
{
    return std::max(position(0.0).norm(), position(1.0).norm());
}

Eigen::Vector3d Ribbon::position(double s) const
{
    // Within the ends the point alone is read.
    orn::geometry::CurveEvaluation evaluation;
    return point_and_velocity(s, *curve_, 0, evaluation).first;
}

CurveRibbon CurveRibbon::reversed() const
{
    // Run the other way, the cross direction normal × tangent turns round: the crossing
    // directions with it, and the sides' bends change places.
    return {normal_end,
            normal_start,
            kappa_end,
            kappa_start,
            -crossing_end,
            -crossing_start,
            {bend_end[1], bend_end[0]},
            {bend_start[1], bend_start[0]},
            circle_end,
            circle_start,
            twist_end,
            twist_start,
            arc_table,
            form_measured_end,
            form_measured_start,
            line_onwards,
            surface,
            given ? std::optional<GivenEnds>({given->normal_end, given->normal_start, given->kappa_end, given->kappa_start,
                                              given->twist_end, given->twist_start})
                  : std::nullopt,
            turns_onto_nodes,
            ruling_through_apex,
            cone_apex,
            others_meet_end,
            others_meet_start};
}

SectionBend SectionBend::of_crossing(const orn::geometry::Curve& crossing, bool from_start,
                                     const Eigen::Vector3d& side, const Eigen::Vector3d& normal,
                                     const std::optional<Eigen::Vector3d>& apex)
{
    // The crossing curve's velocity and acceleration seen along the tangent, or through the apex,
    // in the plane of the side and the normal, running away from the node, and the speed its view
    // would keep running square to the lines of sight.
    const orn::geometry::ParameterInterval interval = crossing.getParameterInterval();
    const double way = from_start ? 1.0 : -1.0;
    const Eigen::Vector3d tangent = side.cross(normal);
    const Eigen::Vector3d node = crossing.evaluate(from_start ? interval.start : interval.end).asVector();
    const double node_depth = apex ? (node - *apex).dot(tangent) : 0.0;
    const auto view = [&](double fraction) {
        const double t = from_start ? interval.start + fraction * (interval.end - interval.start)
                                    : interval.end - fraction * (interval.end - interval.start);
        const orn::geometry::CurveEvaluation e = crossing.evaluateDerivatives(t, 2);
        if (!e.valid)
            throw std::runtime_error("a crossing curve cannot be evaluated");
        Eigen::Vector3d first = e.derivatives[0].asVector();
        Eigen::Vector3d second = e.derivatives[1].asVector();
        double speed = first.norm();
        if (apex) {
            // The point p seen through the apex a lands at a + q (p − a), q = d₀ / ((p − a) · t):
            // its derivatives follow by the quotient rule. Behind the apex it is not seen.
            const Eigen::Vector3d offset = e.point.asVector() - *apex;
            const double depth = offset.dot(tangent);
            const double q = node_depth / depth;
            if (!(q > 0.0))
                return std::tuple{Eigen::Vector2d(0.0, 0.0), Eigen::Vector2d(0.0, 0.0), speed};
            const double rate = first.dot(tangent) / depth;
            const double bend = second.dot(tangent) / depth;
            second = q * (second - 2 * rate * first - bend * offset + 2 * rate * rate * offset);
            first = q * (first - rate * offset);
            speed *= q;
        }
        first *= way;
        return std::tuple{Eigen::Vector2d(first.dot(side), first.dot(normal)),
                          Eigen::Vector2d(second.dot(side), second.dot(normal)), speed};
    };
    const auto curvature = [](const auto& v) {
        const auto& [first, second, speed] = v;
        return (first.x() * second.y() - first.y() * second.x()) / std::pow(first.norm(), 3);
    };
    SectionBend bend;
    const auto start = view(0.0);
    if (!(std::get<0>(start).x() > kLeastCrossingSine * std::get<0>(start).norm()))
        return bend;
    const double kappa = curvature(start);
    double across = 0.0;
    double angle = 0.0;
    Eigen::Vector2d previous = std::get<0>(start);
    bend.across.push_back(0.0);
    bend.turn.push_back(0.0);
    bend.slope.push_back(0.0);
    for (int k = 1; k <= kSectionSamples; ++k) {
        const double low = static_cast<double>(k - 1) / kSectionSamples;
        const double high = static_cast<double>(k) / kSectionSamples;
        // The step's arc length in the view, by three-point Gauss–Legendre quadrature.
        constexpr std::array<double, 3> nodes{0.1127016653792583, 0.5, 0.8872983346207417};
        constexpr std::array<double, 3> weights{5.0 / 18, 8.0 / 18, 5.0 / 18};
        // The view's speed is per unit of t, and the step runs over a share of the domain.
        double step = 0.0;
        for (std::size_t q = 0; q < nodes.size(); ++q)
            step += weights[q] * std::get<0>(view(low + nodes[q] * (high - low))).norm();
        step *= interval.end - interval.start;
        const auto here = view(high);
        const Eigen::Vector2d& velocity = std::get<0>(here);
        // Where the crossing curve runs more along the tangent than across it, the view no
        // longer shows how the surface crosses.
        if (!(velocity.norm() > kLeastViewedSpeed * std::get<2>(here)))
            break;
        across += step * (high - low);
        angle += std::atan2(previous.x() * velocity.y() - previous.y() * velocity.x(), previous.dot(velocity));
        previous = velocity;
        bend.across.push_back(across);
        bend.turn.push_back(angle - kappa * across);
        bend.slope.push_back(curvature(here) - kappa);
    }
    if (bend.across.size() < 2)
        return {};
    return bend;
}

void SectionBend::hold_against(const orn::geometry::Curve& crossing, bool from_start, const Eigen::Vector3d& tangent,
                               double bend_along, double twist)
{
    // The crossing curve runs d(h) along the tangent at h across, so its view stands off the
    // section square to the tangent by the surface's rise over that run: ½ κ d² along the
    // tangent and τ h d for its twist, to the order these hold. The bend it shows lifts the
    // section off its circle by the integral of its turn.
    seen_whole = false;
    shows_section = false;
    if (empty())
        return;
    const orn::geometry::ParameterInterval interval = crossing.getParameterInterval();
    // The crossing curve's parameter at sample k of its section (see of_crossing).
    const auto parameter = [&](std::size_t k) {
        const double fraction = static_cast<double>(k) / kSectionSamples;
        return from_start ? interval.start + fraction * (interval.end - interval.start)
                          : interval.end - fraction * (interval.end - interval.start);
    };
    const auto point = [&](std::size_t k) { return crossing.evaluate(parameter(k)).asVector(); };
    const Eigen::Vector3d node = point(0);
    // Where the crossing curve all but rests, its view's curvature there is read off rounding.
    double slowest = std::numeric_limits<double>::infinity();
    double fastest = 0.0;
    for (std::size_t k = 0; k < across.size(); ++k) {
        const orn::geometry::CurveEvaluation e = crossing.evaluateDerivatives(parameter(k), 1);
        const double speed = e.valid ? e.derivatives[0].asVector().norm() : 0.0;
        slowest = std::min(slowest, speed);
        fastest = std::max(fastest, speed);
    }
    if (!(slowest > kLeastShownSpeedShare * fastest))
        return;
    double stray = 0.0;
    double lift = 0.0;
    double most_lift = 0.0;
    for (std::size_t k = 1; k < across.size(); ++k) {
        const double run = (point(k) - node).dot(tangent);
        stray = std::max(stray, 0.5 * std::abs(bend_along) * run * run + std::abs(twist) * across[k] * std::abs(run));
        lift += 0.5 * (turn[k - 1] + turn[k]) * (across[k] - across[k - 1]);
        most_lift = std::max(most_lift, std::abs(lift));
    }
    shows_section = most_lift > kFarFromCircle * across.back() && stray < kViewHeldShare * most_lift;
    seen_whole = shows_section && std::abs(bend_along) * across.back() < kMostTurnAlongOverTheWidth;
}

void SectionBend::hold_alike(const orn::geometry::Curve& curve, const Eigen::Vector3d& normal_start,
                             double kappa_start, SectionBend& start, const Eigen::Vector3d& normal_end,
                             double kappa_end, SectionBend& end)
{
    if (!start.shows_section || !end.shows_section)
        return;
    // Ends alike are no witness along any other curve, nor is a curve too short to tell a circle
    // by, whose stray off its osculating circle, a share of its chord, falls with its turn: the
    // rungs 2e-3 and 4e-3 long of thin three-sided bands round a triaxial ellipsoid strayed less
    // than a circle may, and the patches bent by the rims' sections along them were made 1.54 rad
    // off it.
    const std::optional<CrossingCircle> circle = CrossingCircle::of_crossing(curve, true);
    if (!circle || !(circle->stray <= kCircleStray))
        return;
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const Eigen::Vector3d from = curve.evaluate(interval.start).asVector();
    const double turn = (curve.evaluate(interval.end).asVector() - from).norm() / (from - circle->centre).norm();
    if (!(turn >= kMostTurnAlongOverTheWidth))
        return;
    // The two sections, their circles' rise ½ κ h² and the lifts off them, read over the width
    // both show, part by no more than a view may stray off its section; so do the ends' normals'
    // angles to the circle's axis, by which the sections lean apart. Those angles, read off the
    // drawn curves' derivatives, part by more than a drawing's bow off its sheet of revolution:
    // held to 1e-6 rad, the neck circle of a catenoid's band bowed by 5e-7 sin(5θ + 3z), its
    // angles 2.6e-6 apart, faded its sections to their circles and the faces stood 7.5e-3 rad
    // off it, where drawn on it they keep to 2.8e-3.
    const double width = std::min(start.across.back(), end.across.back());
    const double lean = std::abs(normal_start.dot(circle->axis) - normal_end.dot(circle->axis)) * width;
    double lift_start = 0.0, lift_end = 0.0, most_lift = 0.0, most_parted = 0.0;
    double previous = 0.0;
    std::pair<double, double> previous_start = start.at(0.0), previous_end = end.at(0.0);
    for (int k = 1; k <= kSectionSamples; ++k) {
        const double h = width * k / kSectionSamples;
        const std::pair<double, double> here_start = start.at(h), here_end = end.at(h);
        lift_start += 0.5 * (previous_start.first + here_start.first) * (h - previous);
        lift_end += 0.5 * (previous_end.first + here_end.first) * (h - previous);
        most_lift = std::max({most_lift, std::abs(lift_start), std::abs(lift_end)});
        most_parted =
            std::max(most_parted, std::abs(lift_start - lift_end + 0.5 * (kappa_start - kappa_end) * h * h));
        previous = h;
        previous_start = here_start;
        previous_end = here_end;
    }
    if (most_lift > kFarFromCircle * width && most_parted + lean < kViewHeldShare * most_lift)
        start.seen_whole = end.seen_whole = true;
}

void SectionBend::fade_unless_seen()
{
    if (seen_whole)
        return;
    for (double& turn : this->turn)
        turn *= fade;
    for (double& slope : this->slope)
        slope *= fade;
}

std::pair<double, double> SectionBend::at(double h) const
{
    if (empty())
        return {0.0, 0.0};
    const std::size_t last = across.size() - 1;
    if (h >= across[last])
        return {turn[last] + slope[last] * (h - across[last]), slope[last]};
    const std::size_t k = static_cast<std::size_t>(std::upper_bound(across.begin(), across.end(), h) - across.begin()) - 1;
    const double width = across[k + 1] - across[k];
    const double f = (h - across[k]) / width;
    // The Hermite cubic through the two entries' turns and slopes.
    const double h00 = (1 + 2 * f) * (1 - f) * (1 - f);
    const double h10 = f * (1 - f) * (1 - f);
    const double h01 = f * f * (3 - 2 * f);
    const double h11 = f * f * (f - 1);
    const double d00 = 6 * f * (f - 1) / width;
    const double d10 = (1 - f) * (1 - 3 * f);
    const double d01 = -d00;
    const double d11 = f * (3 * f - 2);
    return {h00 * turn[k] + h10 * width * slope[k] + h01 * turn[k + 1] + h11 * width * slope[k + 1],
            d00 * turn[k] + d10 * slope[k] + d01 * turn[k + 1] + d11 * slope[k + 1]};
}

SectionBend SectionBend::blend(const SectionBend& a, const SectionBend& b, double w)
{
    if (a.empty() && b.empty())
        return {};
    std::vector<double> entries = a.across;
    entries.insert(entries.end(), b.across.begin(), b.across.end());
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    SectionBend blended;
    for (const double h : entries) {
        const auto [turn_a, slope_a] = a.at(h);
        const auto [turn_b, slope_b] = b.at(h);
        blended.across.push_back(h);
        blended.turn.push_back((1 - w) * turn_a + w * turn_b);
        blended.slope.push_back((1 - w) * slope_a + w * slope_b);
    }
    blended.seen_whole = (a.empty() || a.seen_whole) && (b.empty() || b.seen_whole);
    return blended;
}

} // namespace tolvane::g2_system
