#include "construction/sides_along.h"

#include "construction/unit_parameter_curve.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <sstream>

namespace orn::geometry {

namespace {

using Vec = Eigen::Vector3d;

constexpr int kSteps = 64;
constexpr int kChords = 256;

// A side as a dense polyline, with how far its chords stand off it at their middles (twice that,
// as the most a chord's point may stand from the curve anywhere along it).
struct Traced {
    const Curve* curve = nullptr;
    std::vector<Vec> points;
    double sag = 0.0;
};

Traced traced(const Curve& curve)
{
    Traced t{&curve, {}, 0.0};
    for (int k = 0; k <= kChords; ++k)
        t.points.push_back(curveAtUnitParameter(curve, double(k) / kChords, 0)[0]);
    for (int k = 0; k < kChords; ++k) {
        const Vec middle = curveAtUnitParameter(curve, (k + 0.5) / kChords, 0)[0];
        t.sag = std::max(t.sag, 2.0 * (middle - 0.5 * (t.points[k] + t.points[k + 1])).norm());
    }
    return t;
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

// Whether p lies within the tolerance of the side: the polyline rules out what stands clear of it
// by more than its chords' sag, the curve's own nearest point judges the rest.
bool near(const Traced& side, const Vec& p, double tolerance)
{
    if (polylineDistance(side.points, p) > tolerance + side.sag)
        return false;
    const double t = side.curve->getClosestParameter(foundation::Point3D(p));
    return (side.curve->evaluate(t).asVector() - p).norm() <= tolerance;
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
    for (const Curve* c : sides)
        traces.push_back(traced(*c));
    for (std::size_t a = 0; a < sides.size(); ++a)
        for (std::size_t b = 0; b < sides.size(); ++b) {
            if (a == b)
                continue;
            int run = 0;
            for (int k = 0; k <= kSteps + 1; ++k) {
                const bool along =
                    k <= kSteps && near(traces[b], curveAtUnitParameter(*sides[a], double(k) / kSteps, 0)[0], tolerance);
                if (along)
                    ++run;
                else if (run >= 3)
                    return SidesAlong{int(a), int(b), double(k - run) / kSteps, double(k - 1) / kSteps};
                else
                    run = 0;
            }
        }
    return std::nullopt;
}

} // namespace orn::geometry
