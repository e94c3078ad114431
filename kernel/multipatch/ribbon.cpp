#include "multipatch/ribbon.h"

#include "curves/curve.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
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

// Newton steps that bring a table entry to the arc length's fraction to rounding.
constexpr int kNewtonSteps = 4;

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

} // namespace

Ribbon::Ribbon(std::shared_ptr<const orn::geometry::Curve> curve, double t_start, double t_end,
               const Eigen::Vector3d& normal_start, const Eigen::Vector3d& normal_end, double kappa_start,
               double kappa_end)
    : curve_(std::move(curve)), t_start_(t_start), t_end_(t_end), normal_start_(normal_start),
      normal_end_(normal_end), kappa_start_(kappa_start), kappa_end_(kappa_end)
{
    if (!curve_)
        throw std::invalid_argument("a ribbon needs a curve");
    // Arc length by Gauss–Legendre quadrature of the speed over even steps of the parameter,
    // inverted at even fractions of the whole by Newton steps from the linear estimate: an
    // inverse read off a polyline by its chords is wrong by an uneven ripple from chord to chord,
    // which the spline through the table turns into an uneven speed along the side.
    const double low = std::min(t_start_, t_end_);
    const double high = std::max(t_start_, t_end_);
    const auto sample = [&](std::size_t k) { return low + (high - low) * static_cast<double>(k) / kArcSamples; };
    std::vector<double> lengths{0.0};
    for (std::size_t k = 1; k <= kArcSamples; ++k)
        lengths.push_back(lengths.back() + arcLength(*curve_, sample(k - 1), sample(k)));
    arc_parameters_.push_back(low);
    std::size_t k = 1;
    for (int step = 1; step < kArcSteps; ++step) {
        const double wanted = lengths.back() * step / kArcSteps;
        while (k + 1 < lengths.size() && lengths[k] < wanted)
            ++k;
        const double span = lengths[k] - lengths[k - 1];
        double t = sample(k - 1) + (span > 0.0 ? (wanted - lengths[k - 1]) / span : 0.0) * (sample(k) - sample(k - 1));
        for (int newton = 0; newton < kNewtonSteps; ++newton) {
            const double speed = speedAt(*curve_, t);
            if (!(speed > 0.0))
                break;
            const double off = lengths[k - 1] + arcLength(*curve_, sample(k - 1), t) - wanted;
            t = std::clamp(t - off / speed, sample(k - 1), sample(k));
        }
        arc_parameters_.push_back(t);
    }
    arc_parameters_.push_back(high);
    arc_curvatures_ = splineCurvatures(arc_parameters_);
    length_ = lengths.back();
    // How far the curve turns within the surface: its tangent's turn about the normal, summed
    // along it.
    RibbonFrame previous_frame = frame(0.0);
    for (int step = 1; step <= kArcSteps; ++step) {
        const RibbonFrame next_frame = frame(static_cast<double>(step) / kArcSteps);
        turning_ += std::abs(std::atan2(previous_frame.tangent.cross(next_frame.tangent).dot(next_frame.normal),
                                        previous_frame.tangent.dot(next_frame.tangent)));
        previous_frame = next_frame;
    }
}

std::array<double, 4> Ribbon::arc_parameter_jet(double s) const
{
    // Fraction of the arc length from the lower end of the span, along the spline through the
    // table, and its first three derivatives in s.
    const bool forward = t_end_ >= t_start_;
    const double x = std::clamp(forward ? s : 1.0 - s, 0.0, 1.0) * kArcSteps;
    const int k = std::min(kArcSteps - 1, static_cast<int>(x));
    const double f = x - k;
    const double g = 1.0 - f;
    const double a0 = arc_parameters_[static_cast<std::size_t>(k)];
    const double a1 = arc_parameters_[static_cast<std::size_t>(k + 1)];
    const double m0 = arc_curvatures_[static_cast<std::size_t>(k)];
    const double m1 = arc_curvatures_[static_cast<std::size_t>(k + 1)];
    const double way = forward ? kArcSteps : -kArcSteps;
    return {g * a0 + f * a1 + ((g * g * g - g) * m0 + (f * f * f - f) * m1) / 6,
            way * (a1 - a0 + ((3 * f * f - 1) * m1 - (3 * g * g - 1) * m0) / 6),
            way * way * (g * m0 + f * m1), way * way * way * (m1 - m0)};
}

double Ribbon::curve_parameter(double s) const
{
    return arc_parameter_jet(s)[0];
}

std::pair<Eigen::Vector3d, Eigen::Vector3d> Ribbon::point_and_velocity(double s) const
{
    const std::array<double, 4> t = arc_parameter_jet(s);
    const double end = std::clamp(s, 0.0, 1.0);
    const double d = s - end;
    const orn::geometry::CurveEvaluation evaluation = curve_->evaluateDerivatives(t[0], d == 0.0 ? 1 : 3);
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
    return Ribbon(curve_, t_end_, t_start_, normal_end_, normal_start_, kappa_end_, kappa_start_);
}

RibbonFrame Ribbon::frame(double s) const
{
    // Beyond s ∈ [0, 1] (a patch's side parameter overruns a corner wider than a right angle)
    // every field runs on smoothly and settles to its end's value: held at the end's value from
    // the end on, the frame would crease the patch along the curve where the feet pass the corner.
    const auto [position, velocity] = point_and_velocity(s);
    if (!(velocity.norm() > 0.0))
        throw std::runtime_error("a ribbon's curve has no tangent");
    RibbonFrame result;
    result.position = position;
    result.tangent = velocity.normalized();
    const double run_on = settled(s);
    // Blending the end normals and removing the tangential part keeps the normal perpendicular
    // to the curve everywhere and equal to the node normals at the ends.
    const Eigen::Vector3d blended = (1.0 - run_on) * normal_start_ + run_on * normal_end_;
    const Eigen::Vector3d across = blended - blended.dot(result.tangent) * result.tangent;
    if (across.norm() <= 1e-12)
        throw std::runtime_error("a ribbon's normal runs along its curve");
    result.normal = across.normalized();
    result.cross_tangent = result.normal.cross(result.tangent);
    result.cross_curvature = (1.0 - run_on) * kappa_start_ + run_on * kappa_end_;
    return result;
}

double Ribbon::settled(double s)
{
    const double end = std::clamp(s, 0.0, 1.0);
    return end + (s - end) * runOnFade(s - end).first;
}

Eigen::Vector3d Ribbon::evaluate(double s, double h) const
{
    const RibbonFrame f = frame(s);
    const auto [along, towards] = cross_section(f.cross_curvature, h);
    return f.position + along * averaged_cross_tangent(f, s, h) + towards * f.normal;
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

double Ribbon::reach(const RibbonFrame& from, const Eigen::Vector3d& target)
{
    const Eigen::Vector3d offset = target - from.position;
    const double a = offset.dot(from.cross_tangent);
    const double b = offset.dot(from.normal);
    const double kappa = from.cross_curvature;
    if (std::abs(kappa) * std::hypot(a, b) < 1e-12)
        return a;
    // The nearest point of the circle to the target, as an arc length from `from`: the circle's
    // centre lies at 1/κ along the normal.
    const double angle = std::atan2(a, kappa > 0.0 ? 1.0 / kappa - b : b - 1.0 / kappa);
    return angle / std::abs(kappa);
}

Eigen::Vector3d Ribbon::position(double s) const
{
    return point_and_velocity(s).first;
}

} // namespace tolvane::g2_system
