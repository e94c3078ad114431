#pragma once

// Curvature of a surface at one point from its first and second fundamental forms.

#include "surfaces/surface.h"

#include <optional>

namespace orn::geometry {

// Curvatures are signed with respect to the unit normal du × dv. At a degenerate point (du × dv
// vanishing, or an evaluation without valid second derivatives) every curvature is 0, `valid` is
// false and the directions are the unit x and y axes.
struct SurfaceCurvature {
    double gaussian = 0.0;
    double mean = 0.0;
    double k1 = 0.0; // the larger principal curvature
    double k2 = 0.0;
    Vector3D direction1 = Vector3D::unitX();
    Vector3D direction2 = Vector3D::unitY();
    bool valid = false;
};

// e must hold derivatives up to order 2.
SurfaceCurvature computeCurvature(const SurfaceEvaluation& e);

// Normal curvature in the tangent direction `direction` (projected onto the tangent plane), signed
// with respect to du × dv; nullopt at a degenerate point or for a direction normal to the surface.
std::optional<double> normalCurvature(const SurfaceEvaluation& e, const Vector3D& direction);

} // namespace orn::geometry
