#include "multipatch/ribbon.h"

#include "curves/curve.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tolvane::g2_system {

namespace {

// Chords of the polyline the arc length is read along, and even steps of the table inverting it.
constexpr int kArcSamples = 256;
constexpr int kArcSteps = 64;
// Cross-sections at arc length h across leave along the cross direction averaged over the curve's
// arc lengths within kCrossWindow · h either side; below a window of kLeastWindow of the curve's
// length the average is the cross direction itself to rounding.
constexpr double kCrossWindow = 1.0;
constexpr double kLeastWindow = 1e-9;
// The turn (radians) within the surface below which a curve counts as running straight there.
constexpr double kLeastTurning = 1e-6;

} // namespace

Ribbon::Ribbon(std::shared_ptr<const orn::geometry::Curve> curve, double t_start, double t_end,
               const Eigen::Vector3d& normal_start, const Eigen::Vector3d& normal_end, double kappa_start,
               double kappa_end)
    : curve_(std::move(curve)), t_start_(t_start), t_end_(t_end), normal_start_(normal_start),
      normal_end_(normal_end), kappa_start_(kappa_start), kappa_end_(kappa_end)
{
    if (!curve_)
        throw std::invalid_argument("a ribbon needs a curve");
    // Arc length along a dense polyline of the curve, inverted at even fractions of the whole.
    const double low = std::min(t_start_, t_end_);
    const double high = std::max(t_start_, t_end_);
    std::vector<double> lengths{0.0};
    Eigen::Vector3d previous = curve_->evaluate(low).asVector();
    for (int k = 1; k <= kArcSamples; ++k) {
        const Eigen::Vector3d next = curve_->evaluate(low + (high - low) * k / kArcSamples).asVector();
        lengths.push_back(lengths.back() + (next - previous).norm());
        previous = next;
    }
    arc_parameters_.push_back(low);
    std::size_t k = 1;
    for (int step = 1; step < kArcSteps; ++step) {
        const double wanted = lengths.back() * step / kArcSteps;
        while (k + 1 < lengths.size() && lengths[k] < wanted)
            ++k;
        const double span = lengths[k] - lengths[k - 1];
        const double fraction = span > 0.0 ? (wanted - lengths[k - 1]) / span : 0.0;
        arc_parameters_.push_back(low + (high - low) * (static_cast<double>(k - 1) + fraction) / kArcSamples);
    }
    arc_parameters_.push_back(high);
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

double Ribbon::curve_parameter(double s) const
{
    // Fraction of the arc length from the lower end of the span; between the table's entries the
    // cubic Hermite through them with central-difference slopes, so the ribbon runs smoothly.
    const double x = std::clamp(t_end_ >= t_start_ ? s : 1.0 - s, 0.0, 1.0) * kArcSteps;
    const int k = std::min(kArcSteps - 1, static_cast<int>(x));
    const double f = x - k;
    const auto at = [&](int i) { return arc_parameters_[static_cast<std::size_t>(std::clamp(i, 0, kArcSteps))]; };
    const auto slope = [&](int i) {
        return i == 0 ? at(1) - at(0) : i == kArcSteps ? at(kArcSteps) - at(kArcSteps - 1) : 0.5 * (at(i + 1) - at(i - 1));
    };
    const double f2 = f * f;
    const double f3 = f2 * f;
    return (2 * f3 - 3 * f2 + 1) * at(k) + (f3 - 2 * f2 + f) * slope(k) + (-2 * f3 + 3 * f2) * at(k + 1) +
           (f3 - f2) * slope(k + 1);
}

Ribbon Ribbon::reversed() const
{
    return Ribbon(curve_, t_end_, t_start_, normal_end_, normal_start_, kappa_end_, kappa_start_);
}

RibbonFrame Ribbon::frame(double s) const
{
    const double on_curve = std::clamp(s, 0.0, 1.0);
    const orn::geometry::CurveEvaluation evaluation = curve_->evaluateDerivatives(curve_parameter(on_curve), 1);
    if (!evaluation.valid)
        throw std::runtime_error("a ribbon's curve cannot be evaluated");
    RibbonFrame result;
    result.position = evaluation.point.asVector();
    Eigen::Vector3d tangent = evaluation.derivatives[0].asVector() * (t_end_ - t_start_);
    if (tangent.norm() <= 0.0)
        throw std::runtime_error("a ribbon's curve has no tangent");
    result.tangent = tangent.normalized();
    // Beyond its ends the ribbon runs straight on along the end tangent at the same speed, with
    // the end's frame: a patch's side parameter overruns a corner wider than a right angle, and
    // a straight side then continues as itself.
    result.position += (s - on_curve) * length_ * result.tangent;
    // Blending the end normals and removing the tangential part keeps the normal perpendicular
    // to the curve everywhere and equal to the node normals at the ends.
    const Eigen::Vector3d blended = (1.0 - on_curve) * normal_start_ + on_curve * normal_end_;
    const Eigen::Vector3d across = blended - blended.dot(result.tangent) * result.tangent;
    if (across.norm() <= 1e-12)
        throw std::runtime_error("a ribbon's normal runs along its curve");
    result.normal = across.normalized();
    result.cross_tangent = result.normal.cross(result.tangent);
    result.cross_curvature = (1.0 - on_curve) * kappa_start_ + on_curve * kappa_end_;
    return result;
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
    if (s < 0.0 || s > 1.0)
        return frame(s).position;
    return curve_->evaluate(curve_parameter(s)).asVector();
}

} // namespace tolvane::g2_system
