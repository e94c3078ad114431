#pragma once

// The loop of curves around an N-sided hole, seen in its own plane (through its mean point by
// length, across the normal of the area it spans, which for a loop on a sphere looks at it from
// outside the sphere): whether it closes, where its inside is, and whether a fan of patches from a centre
// covers it once. Each curve is followed as a dense polyline, so curved sides bend the loop where
// they bend, not only at its corners.

#include "curves/curve.h"

#include <Eigen/Core>

#include <optional>
#include <string>
#include <vector>

namespace orn::geometry {

// Where a closed loop comes back to touch or cross itself: the sides (by their index in the loop)
// that meet and the point where they do.
struct LoopContact {
    int first_side = -1;
    int second_side = -1;
    Eigen::Vector3d point = Eigen::Vector3d::Zero();

    // "curve i meets curve j at (x, y, z)".
    std::string describe() const;
};

// A curve followed as a dense polyline: its points at the parameters listed, in the loop's direction.
struct SidePolyline {
    const Curve* curve = nullptr;
    std::vector<double> parameters;
    std::vector<Eigen::Vector3d> points;
};

// The curve as a dense polyline at its following fractions (of 64 even steps, unit_parameter_curve.h) from its start to its end, or
// from its end to its start.
SidePolyline curvePolyline(const Curve& curve, bool forward);

// The first place where the loop, its sides in loop order (each running on from where the one
// before ends), comes within `contact` of itself other than along itself: two of its points that
// close, with the loop straying from the first of them by more than `contact` and a hundred times
// their distance on its way to the second, both ways round; where the sides pass each other there
// (seen along the loop's normal they cross, out of its plane within `contact`), by more than
// `contact` only. The sides of a corner of more than 0.6 degrees never count, nor do neighbouring
// segments unless their curves cross or pass each other, the loop between them, followed along
// the curves through their join, straying as far; two squares
// touching at a corner, a notch reaching the opposite side, a side that crosses another or the
// sides of a cusp crossing beside it do, and so does a curve crossing itself between two of its
// polyline's points, however small the kink. The curves themselves are measured where their
// polylines come near: a chord lies inside its arc, so two arcs bulging towards each other close,
// or cross, between their polylines' points.
std::optional<LoopContact> loopSelfContact(const std::vector<SidePolyline>& sides, double contact);

class HoleLoop {
public:
    // Throws std::invalid_argument naming the first curve whose end stays more than `tolerance`
    // from the next curve's start, and the gap; or, for a loop that touches or crosses itself
    // (within `tolerance`), the curves that meet and where.
    HoleLoop(const std::vector<const Curve*>& loop, double tolerance);

    // The centre of the hole's area, on the loop's plane; where that lies outside the hole (a U),
    // the inside point farthest from the boundary instead.
    Eigen::Vector3d interiorCentre() const;

    bool contains(const Eigen::Vector3d& point) const;

    // Why the fan of patches from each curve to the centre would not cover the hole once, turned
    // like the loop: the centre outside the hole, or a side seen from the centre turning back (at
    // the reflex corner named, or along the curve named where it bends inward). None when it does.
    std::optional<std::string> fanFault(const Eigen::Vector3d& centre) const;

    // The loop's reflex corners by the index of the curve that starts there.
    const std::vector<int>& reflexCorners() const { return reflex_; }
    // Of the reflex corners (there must be one), the one nearest along the loop to the corner at
    // the start of the curve.
    int nearestReflexCorner(int corner) const;

private:
    Eigen::Vector2d planar(const Eigen::Vector3d& point) const;
    // The closed polyline of the whole loop, each curve's last point left to the next's first.
    std::vector<Eigen::Vector2d> polygon() const;
    double signedArea() const;

    // The loop's mean point by length, the plane's origin.
    Eigen::Vector3d origin_;
    // The centre of the area the loop spans, on its plane.
    Eigen::Vector3d areaCentre_;
    Eigen::Vector3d e1_;
    Eigen::Vector3d e2_;
    // Per curve, its polyline in plane coordinates from its start to its end.
    std::vector<std::vector<Eigen::Vector2d>> sides_;
    std::vector<int> reflex_;
    // How far rounding may move a point of the loop in the plane: a few units of its coordinates'.
    double rounding_ = 0.0;
};

} // namespace orn::geometry
