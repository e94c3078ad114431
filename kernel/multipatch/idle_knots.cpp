#include "multipatch/idle_knots.h"

#include "curves/curve.h"
#include "curves/knot_reduction.h"
#include "curves/nurbs_curve.h"
#include "foundation/bounding_box.h"
#include "multipatch/curve_rest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace tolvane::g2_system {

namespace spline = orn::foundation::spline;

namespace {

// The share of eps times a curve's reach from the origin within which a knot's removal leaves it
// where it was: the points a knot's insertion rewrites carry a few eps of their place each, and
// their removal solved from the well-blended side leaves a few more.
constexpr double kIdleKnotRounding = 64.0;

// The share of a curve's span from an end within which its knots are the end's: the readers of an
// end take chords over a thousandth of the span from it and differences in steps of up to a sixth
// of the way to its first knot. Merged further in, the spans of a line drawn unevenly in twelve
// changed its ends' curvatures by their rounding (2.8e-13 to 1.6e-12 over 1e-3), and a skew
// quad's nodes two and four turned their normals over.
constexpr double kEndsReach = 1e-2;

// The inner knot of `curve` nearest its start or its end.
std::optional<double> endmostInnerKnot(const spline::HCurve& curve, bool at_start)
{
    const double from = curve.knots[static_cast<std::size_t>(curve.degree)];
    const double to = curve.knots[curve.points.size()];
    if (at_start) {
        const auto next = std::upper_bound(curve.knots.begin(), curve.knots.end(), from);
        return next != curve.knots.end() && *next < to ? std::optional<double>(*next) : std::nullopt;
    }
    const auto previous = std::lower_bound(curve.knots.begin(), curve.knots.end(), to);
    return previous != curve.knots.begin() && *(previous - 1) > from ? std::optional<double>(*(previous - 1))
                                                                     : std::nullopt;
}

} // namespace

std::shared_ptr<const orn::geometry::Curve> without_idle_end_knots(const orn::geometry::Curve& curve)
{
    const auto* drawn = dynamic_cast<const orn::geometry::SplineCurve*>(&curve);
    if (drawn == nullptr || !drawn->isValid())
        return curve.clone();
    const spline::HCurve given = drawn->toHomogeneous();
    const orn::foundation::BoundingBox box = drawn->getBoundingBox();
    const double tolerance = kIdleKnotRounding * std::numeric_limits<double>::epsilon() *
                             (box.center().asVector().norm() + box.diagonal().magnitude());
    const double rest = restSpeed(curve);
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const double reach = kEndsReach * (interval.end - interval.start);
    spline::HCurve reduced = given;
    std::vector<double> removed;
    for (const bool at_start : {true, false})
        while (const std::optional<double> knot = endmostInnerKnot(reduced, at_start)) {
            if (std::abs(*knot - (at_start ? interval.start : interval.end)) > reach)
                break;
            // A knot where the curve rests stays: its sides are read each on its own there.
            if (!(curve.evaluateDerivatives(*knot, 1).derivatives[0].asVector().norm() > rest))
                break;
            spline::HCurve fewer;
            if (spline::removeKnot(reduced, *knot, 1, std::numeric_limits<double>::infinity(), fewer) != 1)
                break;
            std::vector<double> back = removed;
            back.insert(std::upper_bound(back.begin(), back.end(), *knot), *knot);
            if (!(orn::geometry::homogeneousDistanceBound(given, spline::refineKnots(fewer, back)) <= tolerance))
                break;
            reduced = std::move(fewer);
            removed = std::move(back);
        }
    if (removed.empty())
        return curve.clone();
    std::vector<orn::foundation::Point3D> points;
    std::vector<double> weights;
    spline::fromHomogeneous(reduced.points, points, weights);
    return std::make_shared<orn::geometry::NurbsCurve>(points, weights, reduced.knots, reduced.degree);
}

} // namespace tolvane::g2_system
