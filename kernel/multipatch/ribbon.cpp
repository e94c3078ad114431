#include "multipatch/ribbon.h"

#include "curves/curve.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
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
// The most a curve's tangent turns (radians) over one step of the frame carried along it.
constexpr double kTransportStepTurn = std::numbers::pi / 2;

// Newton steps that bring a table entry to the arc length's fraction to rounding.
constexpr int kNewtonSteps = 4;

// The refusal of a ribbon whose curve stops dead, naming where and how long the curve is.
std::runtime_error noTangent(double t, double length)
{
    std::ostringstream text;
    text << "a ribbon's curve has no tangent at its parameter " << t << " (the curve is " << length << " long)";
    return std::runtime_error(text.str());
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

// Past its ends the ribbon's terms beyond the linear fade by 1 / (1 + (d / kRunOn)⁴), d the
// overrun as a fraction of the curve: that leaves every derivative up to the fourth at the end.
constexpr double kRunOn = 0.25;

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
// Ends whose curvatures across differ by less than this share of the larger bend alike (a
// cylinder's, to rounding) and place no apex.
constexpr double kLeastApexBend = 1e-9;
// Below this turn (radians) of the larger curvature across over the curve's length the ends are
// flat to what the node curvatures hold (a plane's), and place no apex.
constexpr double kLeastApexTurn = 1e-6;

// The sag of a curve's middle off its chord, relative to its length, at which it counts as
// half straight (see cross_curvature).
constexpr double kStraightSag = 1e-6;

// Below this straightness a curve's sections are its circles to rounding.
constexpr double kLeastStraightness = 1e-16;

// Below about this sine of its angle to the tangent a crossing direction gives the normal and
// the curvature across ill-conditioned, and the end normals blended take over, smoothly.
constexpr double kCrossingFadeSine = 0.05;
// Below this squared cotangent of its angle to the tangent a crossing direction is square to it
// (some 4,500 roundings of a unit direction), and below this many roundings of the directions
// read off a curve |P| / L of its lengths L from the origin, whose coordinates hold that many
// fewer of its digits: held at the first alone, the cotangent of a square crossing a thousand
// sizes out (7e-12) passed it at some points and not at their neighbours 1e-6 along, and the
// curvature across jumped between the ends' and the swept surface's (by a third on a torus's
// parallel), which the patches' normals read as slope.
constexpr double kSquareLean = 1e-24;
constexpr double kSquareLeanRoundings = 16;
// The sections across a curve are squashed (see section_shape) as far as the surface is swept
// along the crossing lines and the cross tangent leans off square to them, the lean counting in
// full from about kSquashLean: a curve square to the lines to rounding (a cylinder's rim cut
// square) keeps its circles, which are the lines themselves. Below kLeastSweptSquash the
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
// The sine of the turn of the end normals about a line beyond which the line is a ruling along
// which the surface twists, and beyond this many roundings of the normals of nodes |P| / L of
// the line's lengths L from the origin: a flat fan's spokes 2e5 sizes out, whose end normals turn
// by 80 of those roundings (4e-9), were taken for rulings, and the crossing curves' curvature
// read off their rounding bent the patches beside them off the plane by 0.05 of its size.
constexpr double kLeastRulingSine = 1e-9;
constexpr double kLeastRulingRoundings = 1024;
// The turn (radians) over a curve's length of the excess of its ends' twists over a swept
// surface's below which that is the node forms' rounding (a cylinder's).
constexpr double kLeastTwistExcessTurn = 1e-6;
// The least share of a crossing curve's speed that its view along a ribbon's tangent keeps
// where the view is read.
constexpr double kLeastViewedSpeed = 0.5;
// Steps of a crossing curve's parameter its section is tabulated at.
constexpr int kSectionSamples = 64;
// Samples along a bent section, and the Newton steps that bring the nearest to the target's foot
// (see reach).
constexpr int kReachSamples = 32;
constexpr int kReachNewtonSteps = 4;
// How far past the crossing curves' extent a section is searched for a target.
constexpr double kReachPastShown = 1.05;
// The turn (radians) by which a section leaves its circle below which it is the circle to rounding.
constexpr double kLeastSectionBend = 1e-12;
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
// normals lie in a plane with, and the ends bend across as the axis says, for the curvature
// across the curve to be read off that axis; samples of the curve checked against the plane; and
// the least share of the start's distance from the axis the curve keeps.
constexpr double kAxisTolerance = 1e-6;
constexpr int kAxisSamples = 8;
constexpr double kLeastAxisDistance = 1e-2;
// Below this turn (radians) over its chord a crossing curve osculates no circle.
constexpr double kLeastCircleTurn = 1e-9;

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
    const double low = std::min(t_start_, t_end_);
    const double high = std::max(t_start_, t_end_);
    const std::shared_ptr<const ArcTable> table =
        ends_.arc_table && ends_.arc_table->holds(curve_.get(), low, high) ? ends_.arc_table : ArcTable::of(curve_, low, high);
    arc_parameters_ = table->parameters;
    arc_curvatures_ = table->curvatures;
    length_ = table->length;
    set_transports();
    set_crossing_turn();
    // How nearly straight the curve runs: its middle's distance off the chord, relative to its
    // length, against kStraightSag, smoothly.
    const Eigen::Vector3d sag = position(0.5) - 0.5 * (position(0.0) + position(1.0));
    const double bent = length_ > 0.0 ? sag.norm() / length_ / kStraightSag : 1.0;
    straightness_ = 1.0 / (1.0 + bent * bent * bent * bent);
    const double flatter = std::min(std::abs(ends_.kappa_start), std::abs(ends_.kappa_end));
    const double rounder = std::max(std::abs(ends_.kappa_start), std::abs(ends_.kappa_end));
    const double share = rounder > 0.0 ? std::min(1.0, flatter / rounder / kLeastRadiusBlendRatio) : 0.0;
    radius_weight_ = straightness_ * share * share * (3.0 - 2.0 * share);
    apex_distance_ = apex_distance(ends_.kappa_start, ends_.kappa_end, length_).value_or(0.0);
    // Which sides' sections the crossing curves bend off their circles by more than rounding, and
    // how fast at most the ends' bends, scaled about the apex anywhere along the curve, turn them.
    // The scales run linearly along the curve, so they are least at an end.
    const double least_start_scale = std::min(1.0, section_scales(1.0).first);
    const double least_end_scale = std::min(1.0, section_scales(0.0).second);
    for (std::size_t side = 0; side < 2; ++side) {
        for (const SectionBend* bend : {&ends_.bend_start[side], &ends_.bend_end[side]})
            for (const double turn : bend->turn)
                if (straightness_ * std::abs(turn) > kLeastSectionBend)
                    sections_bent_[side] = true;
        double steepest = 0.0;
        for (const double slope : ends_.bend_start[side].slope)
            steepest = std::max(steepest, std::abs(slope) / least_start_scale);
        for (const double slope : ends_.bend_end[side].slope)
            steepest = std::max(steepest, std::abs(slope) / least_end_scale);
        section_steepness_[side] = straightness_ * steepest;
    }
    // How far the curve turns within the surface: its tangent's turn about the normal, summed
    // along it.
    RibbonFrame previous_frame = frame(0.0);
    for (int step = 1; step <= kArcSteps; ++step) {
        const RibbonFrame next_frame = frame(static_cast<double>(step) / kArcSteps);
        turning_ += std::abs(std::atan2(previous_frame.tangent.cross(next_frame.tangent).dot(next_frame.normal),
                                        previous_frame.tangent.dot(next_frame.tangent)));
        previous_frame = next_frame;
    }
    set_revolution_axis();
}

std::shared_ptr<const ArcTable> ArcTable::of(std::shared_ptr<const orn::geometry::Curve> curve, double low, double high)
{
    // Arc length by Gauss–Legendre quadrature of the speed over even steps of the parameter,
    // inverted at even fractions of the whole by Newton steps from the linear estimate: an
    // inverse read off a polyline by its chords is wrong by an uneven ripple from chord to chord,
    // which the spline through the table turns into an uneven speed along the side.
    auto table = std::make_shared<ArcTable>();
    const auto sample = [&](std::size_t k) { return low + (high - low) * static_cast<double>(k) / kArcSamples; };
    std::vector<double> lengths{0.0};
    for (std::size_t k = 1; k <= kArcSamples; ++k)
        lengths.push_back(lengths.back() + arcLength(*curve, sample(k - 1), sample(k)));
    table->parameters.push_back(low);
    std::size_t k = 1;
    for (int step = 1; step < kArcSteps; ++step) {
        const double wanted = lengths.back() * step / kArcSteps;
        while (k + 1 < lengths.size() && lengths[k] < wanted)
            ++k;
        const double span = lengths[k] - lengths[k - 1];
        double t = sample(k - 1) + (span > 0.0 ? (wanted - lengths[k - 1]) / span : 0.0) * (sample(k) - sample(k - 1));
        for (int newton = 0; newton < kNewtonSteps; ++newton) {
            const double speed = speedAt(*curve, t);
            if (!(speed > 0.0))
                break;
            const double off = lengths[k - 1] + arcLength(*curve, sample(k - 1), t) - wanted;
            t = std::clamp(t - off / speed, sample(k - 1), sample(k));
        }
        table->parameters.push_back(t);
    }
    table->parameters.push_back(high);
    table->curvatures = splineCurvatures(table->parameters);
    table->length = lengths.back();
    table->curve = std::move(curve);
    table->low = low;
    table->high = high;
    return table;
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
    const double g = 1.0 - f;
    const double a0 = arc_parameters_[static_cast<std::size_t>(k)];
    const double a1 = arc_parameters_[static_cast<std::size_t>(k + 1)];
    const double m0 = arc_curvatures_[static_cast<std::size_t>(k)];
    const double m1 = arc_curvatures_[static_cast<std::size_t>(k + 1)];
    const double way = t_end_ >= t_start_ ? kArcSteps : -kArcSteps;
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
        const orn::geometry::CurveEvaluation evaluation = curve_->evaluateDerivatives(t, 1);
        if (!evaluation.valid)
            throw std::runtime_error("a ribbon's curve cannot be evaluated");
        const Eigen::Vector3d velocity = evaluation.derivatives[0].asVector();
        if (!(velocity.norm() > 0.0) && tangents.empty())
            throw noTangent(t, length_);
        // Where the curve stops for an instant it turns on from where it stopped.
        tangents.push_back(velocity.norm() > 0.0 ? velocity.normalized() : tangents.back());
        if (tangents.size() > 1) {
            const Eigen::Vector3d& previous = tangents[tangents.size() - 2];
            turning += std::atan2(previous.cross(tangents.back()).norm(), previous.dot(tangents.back()));
        }
    }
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
    orn::geometry::CurveEvaluation evaluation;
    return point_and_velocity(s, 1, evaluation);
}

std::pair<Eigen::Vector3d, Eigen::Vector3d> Ribbon::point_and_velocity(double s, int order,
                                                                       orn::geometry::CurveEvaluation& evaluation) const
{
    const std::array<double, 4> t = arc_parameter_jet(s);
    const double end = std::clamp(s, 0.0, 1.0);
    const double d = s - end;
    evaluation = curve_->evaluateDerivatives(t[0], d == 0.0 ? order : 3);
    if (!evaluation.valid)
        throw std::runtime_error("a ribbon's curve cannot be evaluated");
    const Eigen::Vector3d point = evaluation.point.asVector();
    const Eigen::Vector3d first = evaluation.derivatives[0].asVector();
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

Ribbon Ribbon::reversed() const
{
    return Ribbon(curve_, t_end_, t_start_, ends_.reversed());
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
    if (std::isfinite(start_excess) && std::isfinite(end_excess) &&
        std::max(std::abs(start_excess), std::abs(end_excess)) * length_ > kLeastTwistExcessTurn) {
        twist_excess_start_ = start_excess;
        twist_excess_end_ = end_excess;
    }
    // Along a line of a ruled surface the normal is, up to its length, a linear function of the arc
    // length (see rulingTwist in vertex_frames.cpp): the end normals blended linearly, the end's
    // weighted by the square root of the ratio of the ends' twists, so that the blend turns at the
    // ends as the node forms say, as nearly as one weight can meet both. Where the normals turn about
    // the line (a hyperbolic paraboloid's or a hyperboloid's lines), the crossing directions turned
    // evenly would turn the normal at the mean rate, off the surface between the ends (by 0.07 rad
    // over a unit stretch of z = x y from its centre); blended linearly, each weighted as its
    // normal, they give the blended normal crossed with the tangent.
    // That only where the node forms say the surface twists along the line the way its normals
    // turn: a cut across a face, whose ends' forms are not given, keeps the crossing directions'
    // even turn.
    const double turn_sine = ends_.normal_start.cross(ends_.normal_end).dot(tangent_start);
    const double rounded_turn = kLeastRulingRoundings * std::numeric_limits<double>::epsilon() *
                                point_and_velocity(0.0).first.norm() / length_;
    if (!transports_.empty() || !(std::abs(turn_sine) > std::max(kLeastRulingSine, rounded_turn)) || !(ends_.twist_start * turn_sine > 0.0) ||
        !(ends_.twist_end * turn_sine > 0.0))
        return;
    ruling_ = true;
    end_normal_weight_ = std::sqrt(ends_.twist_start / ends_.twist_end);
    ruling_crossing_start_ = crossing_start_ / tangent_start.cross(crossing_start_).norm();
    ruling_crossing_end_ = end_normal_weight_ * crossing_end / tangent_end.cross(crossing_end).norm();
    // Each crossing direction's normal curvature, from the curvature across and the blend's own
    // twist at its end (which the curvature across then meets there): the line's own is none.
    const auto crossingKappa = [](const Eigen::Vector3d& along, const Eigen::Vector3d& across, double kappa,
                                  double twist) {
        const double lean = along.dot(across);
        const double sine = along.cross(across).norm();
        return sine * sine * kappa + 2.0 * twist * sine * lean;
    };
    crossing_kappa_start_ = crossingKappa(tangent_start, crossing_start_, ends_.kappa_start, ruling_twist(0.0, tangent_start));
    crossing_kappa_end_ = crossingKappa(tangent_end, crossing_end, ends_.kappa_end, ruling_twist(1.0, tangent_end));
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
    // The points of the two lines nearest each other, at λ along each from its end.
    const Eigen::Vector3d apart = end - start;
    const double cosine = crossing_start_.dot(crossing_end);
    const double lambda_start = (apart.dot(crossing_start_) - cosine * apart.dot(crossing_end)) / (sine * sine);
    const double lambda_end = (cosine * apart.dot(crossing_start_) - apart.dot(crossing_end)) / (sine * sine);
    const Eigen::Vector3d apex_start = start + lambda_start * crossing_start_;
    const Eigen::Vector3d apex_end = end + lambda_end * crossing_end;
    if (!(lambda_start * lambda_end > 0.0) || !((apex_start - apex_end).norm() <= kApexTolerance * apart.norm()))
        return;
    for (int k = 0; k <= kApexSamples; ++k) {
        const double s = static_cast<double>(k) / kApexSamples;
        if (!(((1.0 - s) * apex_start + s * apex_end - position(s)).norm() >= kLeastApexDistance * length_))
            return;
    }
    crossing_apex_ = CrossingApex{apex_start, apex_end, lambda_start > 0.0 ? 1.0 : -1.0};
}

double Ribbon::ruling_twist(double run_on, const Eigen::Vector3d& tangent) const
{
    const Eigen::Vector3d blend = (1.0 - run_on) * normal_start_carried_ + run_on * end_normal_weight_ * normal_end_carried_;
    const Eigen::Vector3d slope = end_normal_weight_ * normal_end_carried_ - normal_start_carried_;
    return blend.cross(slope).dot(tangent) / blend.squaredNorm() / length_;
}

double Ribbon::ruling_cross_curvature(double run_on, const Eigen::Vector3d& tangent, const Eigen::Vector3d& crossing) const
{
    // The crossing direction c = cos α t + sin α (n × t) bends by sin² α κ + 2 sin α cos α τ, the
    // line by none: its bend blended linearly between the ends' gives κ, the curvature across.
    const double lean = tangent.dot(crossing);
    const double sine = tangent.cross(crossing).norm();
    const double bend = (1.0 - run_on) * crossing_kappa_start_ + run_on * crossing_kappa_end_;
    return (bend - 2.0 * ruling_twist(run_on, tangent) * sine * lean) / (sine * sine);
}

RibbonFrame Ribbon::frame(double s) const
{
    // Beyond s ∈ [0, 1] (a patch's side parameter overruns a corner wider than a right angle)
    // every field runs on smoothly and settles to its end's value: held at the end's value from
    // the end on, the frame would crease the patch along the curve where the feet pass the corner.
    // Where the crossing directions carry the normal, the curve's normal curvature may give the
    // curvature across (below): its second derivative is read with the point.
    orn::geometry::CurveEvaluation evaluation;
    const auto [position, velocity] = point_and_velocity(s, crossing_weight_ > 0.0 ? 2 : 1, evaluation);
    if (!(velocity.norm() > 0.0))
        throw noTangent(curve_parameter(s), length_);
    RibbonFrame result;
    result.position = position;
    result.tangent = velocity.normalized();
    const double run_on = settled(s);
    const double blend_weight = set_crossing_and_normal(result, s, run_on);
    result.cross_tangent = result.normal.cross(result.tangent);
    if (ruling_) {
        // Not swept along its crossing lines: the normal turns along the line.
        result.twist = ruling_twist(run_on, result.tangent);
        result.cross_curvature = ruling_cross_curvature(run_on, result.tangent, result.crossing);
        return result;
    }
    result.twist = (1.0 - run_on) * ends_.twist_start + run_on * ends_.twist_end;
    result.cross_curvature = axis_ ? revolution_curvature(result, s, run_on) : cross_curvature(run_on);
    // A surface swept along straight lines bends only square to them: its form is k r rᵀ, r the
    // way square to the line in the tangent plane, so the curve's own normal curvature k (t · r)²
    // gives the curvature across it, k (c · r)², where the crossing directions carry the normal;
    // where the node forms say the surface twists along the curve otherwise (a hyperboloid's rim,
    // crossed by lines aslant), less 2 cot α times the excess twist (see set_crossing_turn).
    // Across a crossing direction square to the curve to rounding the surface is flat.
    const double swept_weight = crossing_weight_ * (1.0 - blend_weight);
    const double lean = result.tangent.dot(result.crossing);
    const double sine_squared = result.tangent.cross(result.crossing).squaredNorm();
    const double rounded_lean =
        kSquareLeanRoundings * std::numeric_limits<double>::epsilon() * result.position.norm() / length_;
    if (swept_weight > 0.0 && lean * lean > std::max(kSquareLean, rounded_lean * rounded_lean) * sine_squared) {
        const double along = normalCurvature(evaluation, result.normal);
        double swept = along * lean * lean / sine_squared;
        const double excess = (1.0 - run_on) * twist_excess_start_ + run_on * twist_excess_end_;
        if (excess != 0.0)
            swept -= 2.0 * lean * excess / std::sqrt(sine_squared);
        result.cross_curvature = swept_weight * swept + (1.0 - swept_weight) * result.cross_curvature;
        // Its section across the curve is the section square to the lines stretched by 1 / |lean|
        // (see ribbon.h), squashed as far as the surface is swept; one that twists otherwise along
        // the curve is not swept, and its sections keep their circles, as do those bent towards
        // the crossing curves.
        if (excess == 0.0 && swept_weight > kLeastSweptSquash && std::abs(along) * length_ > kLeastSquashTurn &&
            !bends_sections(1.0) && !bends_sections(-1.0)) {
            result.section_squash = swept_weight;
            result.square_curvature = along / sine_squared;
        }
    }
    return result;
}

// Inlined into frame, the patches' hottest call: called from it, it cost 0.4 % of making a plate.
[[gnu::always_inline]] inline double Ribbon::set_crossing_and_normal(RibbonFrame& at, double s, double run_on) const
{
    const Eigen::Vector3d& tangent = at.tangent;
    if (crossing_apex_)
        at.crossing = (crossing_apex_->way * ((1.0 - run_on) * crossing_apex_->start + run_on * crossing_apex_->end -
                                              at.position))
                          .normalized();
    else if (ruling_)
        at.crossing = ((1.0 - run_on) * ruling_crossing_start_ + run_on * ruling_crossing_end_).normalized();
    else
        at.crossing = crossing_turn_.norm() > 0.0
                          ? Eigen::Vector3d(Eigen::AngleAxisd(run_on * crossing_turn_.norm(), crossing_turn_.normalized()) *
                                            crossing_start_)
                          : crossing_start_;
    // The end normals are blended linearly in the frame carried along the curve: a surface whose
    // normal keeps its angle to that frame (along a circle of latitude on a sphere or a torus)
    // has its normal, where the blend of the normals themselves, squared to the tangent, leaned
    // off it towards the axis. The normal is square to the tangent and to the crossing direction, on the
    // side of that blend. Where the crossing direction nears the tangent (a curve in a plane
    // turning unevenly against the even turn of its crossing direction), the blend takes over,
    // smoothly; in a plane both give its normal.
    const Eigen::Vector3d carried = (1.0 - run_on) * normal_start_carried_ + run_on * end_normal_weight_ * normal_end_carried_;
    const Eigen::Vector3d blended =
        squareTo(transports_.empty() ? carried : Eigen::Vector3d(transport(s, tangent) * carried), tangent);
    const Eigen::Vector3d square = tangent.cross(at.crossing);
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

void Ribbon::set_revolution_axis()
{
    // A surface of revolution is crossed along a meridian by circles round its axis, and the
    // normal lines along the meridian meet the axis where the circles of the curvature across
    // them are centred. Both ends' crossing curves are circles round one axis to what their
    // osculating circles show, the curve and its end normals lie in a plane holding it, keeping
    // away from it, and the ends' curvatures across are the axis's: only then is the curvature
    // across read off the axis, which a curve in a plane holding its normals elsewhere (a bulging
    // panel's side in a vertical plane) would take from the line through its two centres too.
    if (transports_.empty() || !ends_.circle_start || !ends_.circle_end)
        return;
    const CrossingCircle& first = *ends_.circle_start;
    const CrossingCircle& second = *ends_.circle_end;
    const RevolutionAxis axis{first.centre, first.axis};
    const RibbonFrame start = frame(0.0);
    const RibbonFrame end = frame(1.0);
    const Eigen::Vector3d radial = axis.radial(start.position);
    const double rho = radial.norm();
    if (!(rho > 0.0) || !(first.axis.cross(second.axis).norm() <= kAxisTolerance) ||
        !(axis.radial(second.centre).norm() <= kAxisTolerance * rho))
        return;
    const Eigen::Vector3d plane = first.axis.cross(radial) / rho;
    for (const Eigen::Vector3d& normal : {start.normal, end.normal})
        if (!(std::abs(plane.dot(normal)) <= kAxisTolerance))
            return;
    for (int k = 1; k <= kAxisSamples; ++k) {
        const Eigen::Vector3d point = position(static_cast<double>(k) / kAxisSamples);
        if (!(std::abs(plane.dot(point - axis.point)) <= kAxisTolerance * rho) ||
            !(axis.radial(point).norm() >= kLeastAxisDistance * rho))
            return;
    }
    const double start_excess = ends_.kappa_start - axis.curvature_across(start.position, start.normal);
    const double end_excess = ends_.kappa_end - axis.curvature_across(end.position, end.normal);
    if (!(std::abs(start_excess) * rho <= kAxisTolerance) ||
        !(std::abs(end_excess) * axis.radial(end.position).norm() <= kAxisTolerance))
        return;
    axis_ = axis;
    axis_start_excess_ = start_excess;
    axis_end_excess_ = end_excess;
}

double Ribbon::revolution_curvature(const RibbonFrame& at, double s, double run_on) const
{
    // Past an end the curvature settles as the other fields do: it is read at the settled s.
    const double excess = (1.0 - run_on) * axis_start_excess_ + run_on * axis_end_excess_;
    if (run_on == s)
        return axis_->curvature_across(at.position, at.normal) + excess;
    RibbonFrame settled_at;
    const auto [point, velocity] = point_and_velocity(run_on);
    settled_at.position = point;
    settled_at.tangent = velocity.normalized();
    set_crossing_and_normal(settled_at, run_on, settled(run_on));
    return axis_->curvature_across(point, settled_at.normal) + excess;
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
    return CrossingCircle{e.point.asVector() + axis.cross(velocity / speed) / curvature, axis};
}

double Ribbon::curve_normal_curvature(double s, const Eigen::Vector3d& normal) const
{
    const orn::geometry::CurveEvaluation evaluation = curve_->evaluateDerivatives(curve_parameter(s), 2);
    if (!evaluation.valid)
        throw std::runtime_error("a ribbon's curve cannot be evaluated");
    return normalCurvature(evaluation, normal);
}

double Ribbon::cross_curvature(double run_on) const
{
    // Across a line on a cone the curvature runs as the inverse of the distance from the apex, and
    // the radius of curvature linearly along the line: along a straight curve whose ends bend the
    // same way the radius is blended linearly, and, as the smaller end's curvature falls towards
    // none or the other way, or the curve bends, the curvature itself.
    const double linear = (1.0 - run_on) * ends_.kappa_start + run_on * ends_.kappa_end;
    if (!(ends_.kappa_start * ends_.kappa_end > 0.0) || straightness_ == 0.0)
        return linear;
    const double radius = (1.0 - run_on) / ends_.kappa_start + run_on / ends_.kappa_end;
    // Past the ends (run_on outside [0, 1]) the blended radius may pass through zero.
    if (!(radius * ends_.kappa_start > 0.0))
        return linear;
    return radius_weight_ / radius + (1.0 - radius_weight_) * linear;
}

std::optional<double> Ribbon::apex_distance(double kappa_start, double kappa_end, double length)
{
    const double low = std::min(std::abs(kappa_start), std::abs(kappa_end));
    const double high = std::max(std::abs(kappa_start), std::abs(kappa_end));
    if (!(kappa_start * kappa_end > 0.0) || !(std::abs(kappa_start - kappa_end) > kLeastApexBend * high) ||
        low < kLeastRadiusBlendRatio * high || !(high * length > kLeastApexTurn))
        return std::nullopt;
    return length * kappa_end / (kappa_start - kappa_end);
}

std::pair<double, double> Ribbon::section_scales(double run_on) const
{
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

Eigen::Vector3d Ribbon::evaluate(double s, double h) const
{
    return section_point(frame(s), s, h).first;
}

StripPoint Ribbon::evaluate_with_normal(double s, double h) const
{
    const RibbonFrame f = frame(s);
    const auto [position, cross] = section_point(f, s, h);
    // The circle of the curvature across runs at h along cos κh · cross + sin κh · normal; the
    // section squashed by e along cos ωh · cross + e sin ωh · normal, ω = κ / e.
    if (f.section_squash == 0.0) {
        const double turn = f.cross_curvature * h;
        return {position, std::cos(turn) * f.normal - std::sin(turn) * cross};
    }
    const auto [kappa, ratio] = section_shape(f, cross);
    const double turn = kappa / ratio * h;
    return {position, (std::cos(turn) * f.normal - ratio * std::sin(turn) * cross).normalized()};
}

std::pair<double, double> Ribbon::section_shape(const RibbonFrame& at, const Eigen::Vector3d& leaving)
{
    if (at.section_squash == 0.0)
        return {at.cross_curvature, 1.0};
    const Eigen::Vector3d square = at.normal.cross(at.crossing);
    const double own_lean = at.cross_tangent.dot(square);
    const double lean_fourth = std::pow(own_lean / kSquashLean, 4);
    const double squash = at.section_squash * lean_fourth / (1.0 + lean_fourth);
    if (!(squash > kLeastSweptSquash))
        return {at.cross_curvature, 1.0};
    // A section along the lines themselves is one of them: its ratio is held off zero, where its
    // curvature is the rounding of the curvature across.
    const double lean = leaving.dot(square);
    return {at.cross_curvature + squash * at.square_curvature * (lean * lean - own_lean * own_lean),
            std::max(kLeastSquashRatio, 1.0 - squash * (1.0 - std::abs(lean)))};
}

bool Ribbon::carries_section_normals() const
{
    // Sections bent towards the crossing curves, on either side, or scaled about an apex move off
    // their own planes' normals along the curve.
    return !bends_sections(1.0) && !bends_sections(-1.0) && apex_distance_ == 0.0;
}

bool Ribbon::flat() const
{
    return ends_.kappa_start == 0.0 && ends_.kappa_end == 0.0 && ends_.normal_start == ends_.normal_end;
}

std::pair<Eigen::Vector3d, Eigen::Vector3d> Ribbon::section_point(const RibbonFrame& at, double s, double h) const
{
    // A squashed section leaves along the averaged cross direction as the surface's own section
    // along it does (see section_shape), so that on a swept surface the strip stays on it.
    const Eigen::Vector3d cross = averaged_cross_tangent(at, s, h);
    const auto [kappa, ratio] = section_shape(at, cross);
    const auto [along, towards] = cross_section(kappa, ratio, h, settled(s));
    return {at.position + along * cross + towards * at.normal, cross};
}

Eigen::Vector3d Ribbon::averaged_cross_tangent(const RibbonFrame& at, double s, double h) const
{
    // The tangent averaged over arc lengths s ± w is the chord between them over 2w. A curve
    // that runs straight within the surface keeps its cross direction, free of the chord's
    // rounding far from the origin.
    const double window = kCrossWindow * std::abs(h) / length_;
    if (!(window > kLeastWindow) || turning_ <= kLeastTurning)
        return at.cross_tangent;
    const Eigen::Vector3d chord = position(s + window) - position(s - window);
    const Eigen::Vector3d across = at.normal.cross(chord);
    return across.norm() > 0.0 ? Eigen::Vector3d(across.normalized()) : at.cross_tangent;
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
    const double reach = std::abs(h);
    const double turning = (std::abs(kappa) + section_steepness_[h < 0.0 ? 1 : 0]) * reach;
    const int panels = turning > kSectionPanelTurn
                           ? static_cast<int>(std::min<double>(std::ceil(turning / kSectionPanelTurn), kMostSectionPanels))
                           : 1;
    const double width = reach / panels;
    const std::pair<double, double> scales = section_scales(run_on);
    double along = 0.0;
    double towards = 0.0;
    for (int panel = 0; panel < panels; ++panel)
        for (std::size_t k = 0; k < kSectionNodes.size(); ++k) {
            const double at = (panel + kSectionNodes[k]) * width;
            const double turn = section_turn(kappa, std::copysign(at, h), run_on, scales).first;
            along += kSectionWeights[k] * std::cos(turn);
            towards += kSectionWeights[k] * std::sin(turn);
        }
    // A section that turns back past square to the cross direction runs back towards the curve:
    // its offset along the cross direction keeps its own sign, on the side of h.
    return {(h < 0.0 ? -along : along) * width, towards * width};
}

bool Ribbon::bends_sections(double h) const
{
    // The crossing curves are seen along one direction only where the curve is straight: the
    // bends fade as it bends (straightness_).
    const std::size_t side = h < 0.0 ? 1 : 0;
    return (!ends_.bend_start[side].empty() || !ends_.bend_end[side].empty()) && straightness_ >= kLeastStraightness;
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
    return {kappa * at + straightness_ * ((1.0 - run_on) * start_turn + run_on * end_turn),
            kappa + straightness_ * ((1.0 - run_on) * start_slope / start_scale + run_on * end_slope / end_scale)};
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

Eigen::Vector3d Ribbon::position(double s) const
{
    // Within the ends the point alone is read.
    orn::geometry::CurveEvaluation evaluation;
    return point_and_velocity(s, 0, evaluation).first;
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
            arc_table};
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
    return blended;
}

} // namespace tolvane::g2_system
