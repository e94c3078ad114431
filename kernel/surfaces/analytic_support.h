#pragma once

// What the closed-form surfaces share: the local frames of the rotational ones, the test for the
// transforms they can follow exactly, the domain a trim keeps, and their exact rational form.

#include "surfaces/surface.h"

#include <Eigen/Core>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orn::geometry {

class NurbsSurface;

namespace analytic {

// Frame of a rotational surface: the angle u turns from x towards y about z, the axis. A frame
// whose u or axial direction was reversed is left-handed; evaluation formulas take it as it is.
struct Frame {
    Vector3D x;
    Vector3D y;
    Vector3D z;

    // +1 for a right-handed frame, -1 for a left-handed one.
    double handedness() const;
    // cos a · x + sin a · y, and its derivative with respect to a.
    Vector3D radial(double angle) const;
    Vector3D tangential(double angle) const;
    // The linear part of t applied to each direction, normalised.
    Frame transformed(const Transform3D& t) const;
    // Angle of a direction around z, in [0, 2π); 0 for a direction along the axis.
    double angleOf(const Vector3D& direction) const;
};

// The frame rules of the four rotational classes, each from its axis.
Frame sphereFrame(const Vector3D& axis);
Frame cylinderFrame(const Vector3D& axis);
Frame coneFrame(const Vector3D& axis);
Frame torusFrame(const Vector3D& axis);

// The uniform scale of a similarity (rotations, reflections, uniform scaling, translations); empty
// for any other transform, whose image of a sphere, cylinder, cone or torus is none of them.
std::optional<double> similarityScale(const Transform3D& t);
// As similarityScale; throws std::invalid_argument naming the class when t is no similarity.
double requireSimilarity(const Transform3D& t, const std::string& className);

// The eight corners of a non-empty box.
std::array<Point3D, 8> boxCorners(const BoundingBox& box);

// A box enclosing every turn of the box about the line through axisPoint along the unit axis: the
// box of the cylinder around the axis that holds the box's corners.
BoundingBox revolvedBox(const BoundingBox& box, const Point3D& axisPoint, const Vector3D& axis);

// The part of domain a trim keeps, its bounds clamped to the domain; empty when it has no area.
std::optional<ParameterDomain> trimmedDomain(const ParameterDomain& domain, double uStart, double vStart,
                                             double uEnd, double vEnd);

// A planar rational curve in plain data, used as the profiles of the exact forms.
struct RationalProfile {
    int degree = 1;
    std::vector<double> knots;
    std::vector<Eigen::Vector2d> points;
    std::vector<double> weights;
};

// The unit circle from angle a0 to a1 (a0 < a1), exact: quadratic segments of at most 90°, with
// the angles of the segment ends as knot values, so at every knot the parameter is the angle.
RationalProfile unitCircleArc(double a0, double a1);
// The segment from p0 (at t0) to p1 (at t1), degree 1.
RationalProfile straightProfile(double t0, double t1, const Eigen::Vector2d& p0, const Eigen::Vector2d& p1);
// The profile moved by p -> offset + scale · p (weights unchanged).
RationalProfile scaledProfile(RationalProfile profile, const Eigen::Vector2d& offset, double scale);

// The surface swept by the meridian (radial, axial) profile turning about frame.z through centre
// over the angles of `around` (a unit-circle arc): centre + radial·(cos·x + sin·y) + axial·z,
// exactly, as a tensor product of the two rational profiles.
std::unique_ptr<NurbsSurface> revolveProfile(const Point3D& centre, const Frame& frame,
                                             const RationalProfile& around, const RationalProfile& meridian);

} // namespace analytic
} // namespace orn::geometry
