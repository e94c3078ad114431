#pragma once

// Sheets drawn from a plane profile of lines and arcs joined tangentially (G1 at each join, the
// curvature jumping there): swept round an axis, run along a straight line or as the axis of a
// tube, their closed form the distance to the profile; and a grid's curves broken at the joins,
// so that every span is drawn from one sheet.

#include "multipatch/doubtful_grids.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace tolvane_test {

// A plane curve of lines and arcs, each leaving where the last ends along its tangent, read by
// its arc length from the start.
class TangentProfile {
public:
    TangentProfile(Eigen::Vector2d start, double heading) : start_(start), heading_(heading) {}

    // A line (curvature 0) or an arc turning left where `curvature` is positive.
    TangentProfile& then(double length, double curvature)
    {
        segments_.push_back({end(), headingAtEnd(), length, curvature});
        return *this;
    }

    // Where one segment runs into the next, by arc length.
    std::vector<double> joins() const
    {
        std::vector<double> at;
        double s = 0.0;
        for (std::size_t k = 0; k + 1 < segments_.size(); ++k)
            at.push_back(s += segments_[k].length);
        return at;
    }

    Eigen::Vector2d point(double s) const { return segmentAt(s).point(s - startOf(s)); }

    // The unit normal to the left of the way it runs.
    Eigen::Vector2d normal(double s) const { return segmentAt(s).normal(s - startOf(s)); }

    // The signed distance of q from the profile, along its normal at the nearest point, and that
    // normal: the least over its segments, each read to its ends, but the first before its start
    // and the last past its end, where the sheet's points run on along them. Clamped there, a
    // grid of a cone running into its sphere that reached 0.126 past the arc's end read its own
    // curves 0.0159 of the size and 0.253 rad off the sheet they lay on.
    std::pair<double, Eigen::Vector2d> offset(const Eigen::Vector2d& q) const
    {
        double best = std::numeric_limits<double>::infinity();
        std::pair<double, Eigen::Vector2d> nearest{best, Eigen::Vector2d::Zero()};
        for (std::size_t k = 0; k < segments_.size(); ++k) {
            const Segment& p = segments_[k];
            const double low = k == 0 ? -std::numeric_limits<double>::infinity() : 0.0;
            const double high = k + 1 == segments_.size() ? std::numeric_limits<double>::infinity() : p.length;
            const double s = std::clamp(p.nearest(q), low, high);
            const Eigen::Vector2d n = p.normal(s);
            const double d = (q - p.point(s)).norm();
            if (d < best) {
                best = d;
                nearest = {(q - p.point(s)).dot(n), n};
            }
        }
        return nearest;
    }

private:
    struct Segment {
        Eigen::Vector2d from;
        double heading;
        double length;
        double curvature;

        Eigen::Vector2d point(double s) const
        {
            if (curvature == 0.0)
                return from + s * Eigen::Vector2d(std::cos(heading), std::sin(heading));
            const double turned = heading + curvature * s;
            return from + Eigen::Vector2d(std::sin(turned) - std::sin(heading), std::cos(heading) - std::cos(turned)) /
                              curvature;
        }
        Eigen::Vector2d normal(double s) const
        {
            const double turned = heading + curvature * s;
            return {-std::sin(turned), std::cos(turned)};
        }
        // Unclamped: the arc length of the foot of q on the segment's line or circle.
        double nearest(const Eigen::Vector2d& q) const
        {
            if (curvature == 0.0)
                return (q - from).dot(Eigen::Vector2d(std::cos(heading), std::sin(heading)));
            const Eigen::Vector2d centre = from + normal(0.0) / curvature;
            const Eigen::Vector2d a = from - centre, b = q - centre;
            return std::atan2(a.x() * b.y() - a.y() * b.x(), a.dot(b)) / curvature;
        }
    };

    Eigen::Vector2d end() const { return segments_.empty() ? start_ : segments_.back().point(segments_.back().length); }
    double headingAtEnd() const
    {
        return segments_.empty() ? heading_ : segments_.back().heading + segments_.back().curvature * segments_.back().length;
    }
    // Past either end the end segment runs on.
    std::size_t index(double s) const
    {
        std::size_t k = 0;
        for (double start = 0.0; k + 1 < segments_.size() && s > start + segments_[k].length; ++k)
            start += segments_[k].length;
        return k;
    }
    const Segment& segmentAt(double s) const { return segments_[index(s)]; }
    double startOf(double s) const
    {
        double start = 0.0;
        for (std::size_t k = 0; k < index(s); ++k)
            start += segments_[k].length;
        return start;
    }

    Eigen::Vector2d start_;
    double heading_;
    std::vector<Segment> segments_;
};

// A sheet over (arc length along the profile, the other parameter) and where its joins fall.
struct BlendSheet {
    tolvane::test_support::CarriedSurface surface;
    std::vector<double> joins;
};

// The profile in (ρ, z) swept round the z axis, its second parameter the angle round.
BlendSheet swept(const char* name, const TangentProfile& profile);

// The profile in (x, y) run along z, its second parameter z.
BlendSheet extruded(const char* name, const TangentProfile& profile);

// A tube of `radius` round the profile in z = 0, its second parameter the angle round the tube
// from the profile's left normal towards +z. The foot of a point on a plane curve is its
// projection's, so its distance from the axis is the projection's offset and its height.
BlendSheet tube(const char* name, const TangentProfile& axis, double radius);

// A hemisphere of radius 1 from its pole on the cylinder round the z axis: its meridian a quarter
// circle into the cylinder's line.
BlendSheet capsule();

// The plane z = 0 out to ρ = 1, rolling over a quarter torus of tube radius `radius` into the
// cylinder ρ = 1 + radius below.
BlendSheet roundedEdgeOf(double radius);
BlendSheet roundedEdge();

// `columns` × `rows` quads from (u0, v0), each du × dv.
tolvane::test_support::QuadGrid grid(double u0, double v0, double du, double dv, int columns, int rows);

// Each curve broken where it crosses a join: the sides run straight in the parameters, so the
// fraction of the way is read off their ends' first parameters.
void breakAtTheJoins(tolvane::test_support::HuntNetwork& network, const tolvane::test_support::GridFaces& drawn,
                     const std::vector<double>& joins);

// A grid drawn across a sheet's joins, as a case of a table: placed as `place` says, drawn the
// other way round where `other_way`.
struct JoinedGridCase {
    const char* name;
    std::function<BlendSheet()> sheet;
    GridOrFan grid;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

// The case's grid carried onto its sheet, placed as gridPlacement(place, seed, out) says, every
// curve broken where it crosses a join.
tolvane::test_support::HuntNetwork joinedGridNetwork(const JoinedGridCase& c, std::uint64_t seed,
                                                     const Eigen::Vector3d& out);

} // namespace tolvane_test
