#include "construction/sides_along.h"

#include "construction/unit_parameter_curve.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <limits>
#include <sstream>

namespace orn::geometry {

namespace {

using Vec = Eigen::Vector3d;

constexpr int kSteps = 64;
constexpr int kChords = 256;

// A side as a polyline that follows its geometry, with the length run along it to each point,
// and how far its chords stand off it at their middles (twice that, as the most a chord's point
// may stand from the curve anywhere along it).
struct Traced {
    const Curve* curve = nullptr;
    std::vector<double> fractions;
    std::vector<Vec> points;
    std::vector<double> lengths;
    double sag = 0.0;
};

Traced traced(const Curve& curve)
{
    Traced t{&curve, followingFractions(curve, kChords), {}, {}, 0.0};
    for (const double fraction : t.fractions) {
        t.points.push_back(curveAtUnitParameter(curve, fraction, 0)[0]);
        t.lengths.push_back(t.lengths.empty() ? 0.0 : t.lengths.back() + (t.points.back() - t.points.end()[-2]).norm());
    }
    for (std::size_t k = 0; k + 1 < t.points.size(); ++k) {
        const Vec middle = curveAtUnitParameter(curve, 0.5 * (t.fractions[k] + t.fractions[k + 1]), 0)[0];
        t.sag = std::max(t.sag, 2.0 * (middle - 0.5 * (t.points[k] + t.points[k + 1])).norm());
    }
    return t;
}

// A side read at even steps of its length, with the unit parameter of each point. Even steps of
// the parameter would crowd where a side creeps from its end, there taking a stretch within the
// tolerance of the end for a share of the side.
struct Stepped {
    std::vector<double> fractions;
    std::vector<Vec> points;
    double length = 0.0;
};

Stepped evenlyAlong(const Traced& side)
{
    Stepped stepped{{}, {}, side.lengths.back()};
    std::size_t chord = 0;
    for (int k = 0; k <= kSteps; ++k) {
        const double length = stepped.length * k / kSteps;
        while (chord + 2 < side.points.size() && side.lengths[chord + 1] < length)
            ++chord;
        const double run = side.lengths[chord + 1] - side.lengths[chord];
        const double share = run > 0.0 ? std::clamp((length - side.lengths[chord]) / run, 0.0, 1.0) : 0.0;
        const double fraction = side.fractions[chord] + share * (side.fractions[chord + 1] - side.fractions[chord]);
        stepped.fractions.push_back(fraction);
        stepped.points.push_back(curveAtUnitParameter(*side.curve, fraction, 0)[0]);
    }
    return stepped;
}

double polylineDistance(const std::vector<Vec>& points, const Vec& p)
{
    double best = (points.front() - p).norm();
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const Vec d = points[k + 1] - points[k];
        const double length2 = d.squaredNorm();
        const double s = length2 > 0.0 ? std::clamp((p - points[k]).dot(d) / length2, 0.0, 1.0) : 0.0;
        best = std::min(best, (points[k] + s * d - p).norm());
    }
    return best;
}

// How far p stands from the side's nearest point.
double distanceTo(const Traced& side, const Vec& p)
{
    const double t = side.curve->getClosestParameter(foundation::Point3D(p));
    return (side.curve->evaluate(t).asVector() - p).norm();
}

// Whether p lies within the tolerance of the side: the polyline rules out what stands clear of it
// by more than its chords' sag, the curve's own nearest point judges the rest.
bool near(const Traced& side, const Vec& p, double tolerance)
{
    return polylineDistance(side.points, p) <= tolerance + side.sag && distanceTo(side, p) <= tolerance;
}

// An end of a side and the way the side leaves it, over its first step.
struct End {
    Vec point;
    Vec leaving;
};

std::array<End, 2> endsOf(const Stepped& side)
{
    const auto leaving = [](const Vec& from, const Vec& to) {
        const Vec d = to - from;
        return d.norm() > 0.0 ? Vec(d.normalized()) : Vec::Zero();
    };
    return {End{side.points.front(), leaving(side.points[0], side.points[1])},
            End{side.points.back(), leaving(side.points[kSteps], side.points[kSteps - 1])}};
}

// Whether side a, short at the tolerance's scale (it reaches no farther from its corner than a
// square corner's ball, twice the tolerance and the corners' gap), stands clear of side b
// somewhere by no more than the corner's angle and gap account for: it parts from its neighbour
// all inside the ball. A longer side lying wholly inside a wider ball, its sides parting slowly,
// keeps within a couple of tolerances of b over its length and runs along it. A side that stays
// within the tolerance, or stands off only after it has turned (clear by more than its distance
// from the corner times the sine the sides leave at, as one folded back along the other before
// turning away), runs along b. A thousandth of the tolerance is left either way for the rounding
// of the points: sides a point's reach apart at a square corner, or apart by just the tolerance
// all along (a wedge as sharp as the tolerance over its length), would otherwise go either way.
bool partsAtItsAngle(const Stepped& a, const Traced& b, const Vec& corner, double gap, double parting,
                     double tolerance)
{
    const double rounding = 1e-3 * tolerance;
    if (a.length > 2.0 * tolerance + gap + rounding)
        return false;
    for (const Vec& p : a.points) {
        const double off = distanceTo(b, p);
        if (off > tolerance + rounding && off <= parting * (p - corner).norm() + gap + rounding)
            return true;
    }
    return false;
}

// Which samples of side a lie within the tolerance of side b only for a corner they share: sides
// leaving a corner at an angle part at its sine (at the full distance when they leave it more
// than square), so, with the corners' gap of up to the tolerance, they stand within the tolerance
// of one another only inside a ball of twice the tolerance over that sine about it. A side that
// leaves along the other, or does not reach out of that ball without parting from the other
// inside it at that angle, runs along it from the corner.
std::vector<bool> cornersOwn(const Stepped& a, const Traced& b, const std::array<End, 2>& endsA,
                             const std::array<End, 2>& endsB, double tolerance)
{
    std::vector<bool> own(a.points.size(), false);
    for (const End& mine : endsA)
        for (const End& theirs : endsB) {
            const double gap = (mine.point - theirs.point).norm();
            if (gap > tolerance)
                continue;
            const double parting =
                mine.leaving.dot(theirs.leaving) > 0.0 ? mine.leaving.cross(theirs.leaving).norm() : 1.0;
            const double radius = parting > 0.0 ? 2.0 * tolerance / parting : std::numeric_limits<double>::infinity();
            if (!(parting > 0.0) || (!(radius < a.length) && !partsAtItsAngle(a, b, mine.point, gap, parting, tolerance)))
                continue;
            for (std::size_t k = 0; k < a.points.size(); ++k)
                own[k] = own[k] || (a.points[k] - mine.point).norm() < radius;
        }
    return own;
}

} // namespace

std::string SidesAlong::describe() const
{
    std::ostringstream text;
    text.precision(3);
    text << "sides " << side << " and " << other << " run along one another over [" << from << ", " << to
         << "] of side " << side;
    return text.str();
}

std::optional<SidesAlong> sidesRunningAlong(const std::vector<const Curve*>& sides, double tolerance)
{
    std::vector<Traced> traces;
    std::vector<Stepped> steps;
    std::vector<std::array<End, 2>> ends;
    for (const Curve* c : sides) {
        traces.push_back(traced(*c));
        steps.push_back(evenlyAlong(traces.back()));
        ends.push_back(endsOf(steps.back()));
    }
    for (std::size_t a = 0; a < sides.size(); ++a)
        for (std::size_t b = 0; b < sides.size(); ++b) {
            // A side no longer than the tolerance is a point (a triangle's collapsed fourth side):
            // every step of it lies within the tolerance of its neighbours' corners, yet it leaves
            // no stretch along them, the region between the other sides spanning what it spans.
            if (a == b || !(steps[a].length > tolerance))
                continue;
            const std::vector<bool> own = cornersOwn(steps[a], traces[b], ends[a], ends[b], tolerance);
            int run = 0;
            for (int k = 0; k <= kSteps + 1; ++k) {
                const auto at = std::size_t(k);
                if (k <= kSteps && !own[at] && near(traces[b], steps[a].points[at], tolerance))
                    ++run;
                else if (run >= 3)
                    return SidesAlong{int(a), int(b), steps[a].fractions[at - std::size_t(run)],
                                      steps[a].fractions[at - 1]};
                else
                    run = 0;
            }
        }
    return std::nullopt;
}

} // namespace orn::geometry
