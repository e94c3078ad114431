#include "construction/g2_curvature_constraint.h"

#include <algorithm>
#include <cmath>

namespace orn::geometry {

namespace {

constexpr double kDegenerate = 1e-12;

G2CurvatureConstraint::CurvatureInfo curvatureFrom(const Vector3D& su, const Vector3D& sv, const Vector3D& suu,
                                                   const Vector3D& suv, const Vector3D& svv)
{
    G2CurvatureConstraint::CurvatureInfo info;
    const Vector3D n = su.cross(sv);
    if (n.magnitude() < kDegenerate) {
        info.normal = Vector3D(0, 0, 1);
        return info;
    }
    info.normal = n.normalized();
    const double e = su.dot(su), f = su.dot(sv), g = sv.dot(sv);
    const double l = suu.dot(info.normal), m = suv.dot(info.normal), nn = svv.dot(info.normal);
    const double det = e * g - f * f;
    if (std::abs(det) < kDegenerate)
        return info;
    info.gaussian_curvature = (l * nn - m * m) / det;
    info.mean_curvature = (e * nn - 2 * f * m + g * l) / (2 * det);
    const double d = info.mean_curvature * info.mean_curvature - info.gaussian_curvature;
    const double root = d >= 0.0 ? std::sqrt(d) : 0.0;
    info.max_principal_curvature = info.mean_curvature + root;
    info.min_principal_curvature = info.mean_curvature - root;
    info.direction_u = su.normalized();
    info.direction_v = sv.normalized();
    return info;
}

} // namespace

G2CurvatureConstraint::G2CurvatureConstraint(BoundaryType boundary_, double targetMean, double targetGaussian,
                                             double weight_, double tolerance_)
    : boundary(boundary_), target_mean_curvature(targetMean), target_gaussian_curvature(targetGaussian),
      weight(weight_), tolerance(tolerance_)
{
}

G2CurvatureConstraint::CurvatureInfo G2CurvatureConstraint::computeCurvatureInfo(const AdvancedGordonSurface& surface,
                                                                                 double u, double v) const
{
    if (use_exact_curvature) {
        const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 2);
        return curvatureFrom(e.du, e.dv, e.duu, e.duv, e.dvv);
    }
    // Central differences on a 3 × 3 grid of points, the grid kept inside the square.
    const double h = finite_difference_step;
    const double uc = std::clamp(u, h, 1.0 - h), vc = std::clamp(v, h, 1.0 - h);
    Eigen::Vector3d p[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            p[i][j] = surface.evaluate(uc + (i - 1) * h, vc + (j - 1) * h).asVector();
    }
    return curvatureFrom(Vector3D((p[2][1] - p[0][1]) / (2 * h)), Vector3D((p[1][2] - p[1][0]) / (2 * h)),
                         Vector3D((p[2][1] - 2 * p[1][1] + p[0][1]) / (h * h)),
                         Vector3D((p[2][2] - p[2][0] - p[0][2] + p[0][0]) / (4 * h * h)),
                         Vector3D((p[1][2] - 2 * p[1][1] + p[1][0]) / (h * h)));
}

double G2CurvatureConstraint::evaluateConstraintViolation(const AdvancedGordonSurface& surface, double t) const
{
    const auto [u, v] = boundaryPoint(boundary, t);
    const CurvatureInfo info = computeCurvatureInfo(surface, u, v);
    return (0.5 * std::abs(info.mean_curvature - target_mean_curvature) +
            0.5 * std::abs(info.gaussian_curvature - target_gaussian_curvature)) *
           weight;
}

double G2CurvatureConstraint::testBoundaryContinuity(const AdvancedGordonSurface& surface, int samples) const
{
    double worst = 0.0;
    for (int i = 0; i <= samples; ++i)
        worst = std::max(worst, evaluateConstraintViolation(surface, samples > 0 ? static_cast<double>(i) / samples : 0.0));
    return worst;
}

std::vector<G2CurvatureConstraint> Step5ConstraintValidator::generateG2TestConstraints()
{
    return {G2CurvatureConstraint(BoundaryType::UMin, 0.0, 0.0), G2CurvatureConstraint(BoundaryType::UMax, 0.1, 0.0),
            G2CurvatureConstraint(BoundaryType::VMin, 0.0, 0.0), G2CurvatureConstraint(BoundaryType::VMax, 0.0, 0.1)};
}

double Step5ConstraintValidator::testG2ConstraintAccuracy(const AdvancedGordonSurface& surface, int samples)
{
    double worst = 0.0;
    for (const G2CurvatureConstraint& c : generateG2TestConstraints())
        worst = std::max(worst, c.testBoundaryContinuity(surface, samples));
    return worst;
}

} // namespace orn::geometry
