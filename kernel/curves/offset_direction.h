#pragma once

// The direction in which a normal offset moves each point of its base curve.

#include "curves/curve.h"

#include <Eigen/Core>

#include <array>
#include <optional>

namespace orn::geometry {

// A planar base that is not straight is offset within its own plane: the direction is T × n
// with n the unit plane normal, oriented towards +Z (towards +Y, then +X, for planes that
// contain the Z or the Z and Y axes). Any other base (straight, or not planar) is offset within
// the plane perpendicular to a reference axis (Z) through each point, or perpendicular to a
// second one (Y) where the tangent runs along the first. Where the base stops (its speed at or
// below the base's stationary speed) there is no direction (zero vectors). The axes move with the
// curve under transforms.
class OffsetDirectionRule {
public:
    static OffsetDirectionRule forCurve(const Curve& base);

    // The plane normal of a planar rule; empty for the reference-axis rule.
    std::optional<foundation::Vector3D> planeNormal() const;

    // The unit direction and its first `order` (<= 2) parameter derivatives, from a base
    // evaluation that holds derivatives up to order + 1. Entries above `order` are zero.
    std::array<Eigen::Vector3d, 3> direction(const CurveEvaluation& base, int order) const;

    // Whether there is a direction at `samples` evenly spaced parameters of the base, ends included.
    bool definedAlong(const Curve& base, int samples = 65) const;

    // The rule of the transformed base under a similarity: the direction of the transformed
    // curve is the transformed direction (mirrors included). Other maps keep the axes' images.
    OffsetDirectionRule transformed(const foundation::Transform3D& transform) const;

private:
    Eigen::Vector3d axis = Eigen::Vector3d::UnitZ();
    Eigen::Vector3d fallbackAxis = Eigen::Vector3d::UnitY();
    bool planar = false;
    double stationarySpeed = 0.0;
};

// The unit normal of the plane that holds the curve (a circle's or an ellipse's own, else from
// the control points of a parametric curve or 101 samples), oriented as above; empty when the
// curve is straight or not planar.
std::optional<foundation::Vector3D> curvePlaneNormal(const Curve& curve);

// The scale factor s when the transform's linear part is s times an orthogonal matrix.
std::optional<double> similarityScale(const foundation::Transform3D& transform);

} // namespace orn::geometry
