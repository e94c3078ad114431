/*
 * Measures how a surface bends at one evaluated point. Both public functions first build the two
 * fundamental forms from the partial derivatives and give up where no tangent plane exists. One
 * then solves for the principal curvatures and directions, the other evaluates the forms along a
 * given direction. No state is kept between calls.
 */
#include "surfaces/surface_curvature.h"

#include <Eigen/Eigenvalues>

#include <cmath>

namespace orn::geometry {

namespace {

// Parallel partials (sine of their angle below this) leave no tangent plane to measure in.
constexpr double kDegenerateSine = 1e-10;

struct FundamentalForms {
    Eigen::Matrix2d first;
    Eigen::Matrix2d second;
    Eigen::Vector3d normal;
};

std::optional<FundamentalForms> fundamentalForms(const SurfaceEvaluation& e)
{
    if (!e.valid) {
        return std::nullopt;
    }
    const Eigen::Vector3d& su = e.du.asVector();
    const Eigen::Vector3d& sv = e.dv.asVector();
    const Eigen::Vector3d cross = su.cross(sv);
    const double area = cross.norm();
    // Scaling by both lengths makes this a test on the sine of the angle, so the parametrisation's
    // speed doesn't matter.
    if (area == 0.0 || area <= kDegenerateSine * su.norm() * sv.norm()) {
        return std::nullopt;
    }
    FundamentalForms f;
    f.normal = cross / area;
    const double E = su.dot(su);
    const double F = su.dot(sv);
    const double G = sv.dot(sv);
    const double L = e.duu.asVector().dot(f.normal);
    const double M = e.duv.asVector().dot(f.normal);
    const double N = e.dvv.asVector().dot(f.normal);
    f.first << E, F, F, G;
    f.second << L, M, M, N;
    return f;
}

} // namespace

SurfaceCurvature computeCurvature(const SurfaceEvaluation& e)
{
    SurfaceCurvature c;
    const std::optional<FundamentalForms> f = fundamentalForms(e);
    if (!f) {
        return c;
    }
    const Eigen::Matrix2d& I = f->first;
    const Eigen::Matrix2d& II = f->second;
    // Equals the squared length of du × dv, so it is nonzero once the degenerate case has been
    // turned away.
    const double det = I.determinant();
    c.gaussian = II.determinant() / det;
    c.mean = (I(0, 0) * II(1, 1) - 2.0 * I(0, 1) * II(0, 1) + I(1, 1) * II(0, 0)) / (2.0 * det);

    // The principal curvatures are the eigenvalues of II x = k I x (ascending).
    const Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::Matrix2d> solver(II, I);
    const Eigen::Vector2d k = solver.eigenvalues();
    const Eigen::Matrix2d& x = solver.eigenvectors();
    // Order is by signed value, not size: eigenvalues -3 and 1 give k1 = 1 and k2 = -3.
    c.k1 = k(1);
    c.k2 = k(0);
    const auto modelDirection = [&](int column) {
        return Vector3D(x(0, column) * e.du.asVector() + x(1, column) * e.dv.asVector()).normalized();
    };
    c.direction1 = modelDirection(1);
    c.direction2 = modelDirection(0);
    c.valid = true;
    return c;
}

std::optional<double> normalCurvature(const SurfaceEvaluation& e, const Vector3D& direction)
{
    const std::optional<FundamentalForms> f = fundamentalForms(e);
    if (!f) {
        return std::nullopt;
    }
    // Coordinates (a, b) of the direction's tangent-plane part in the basis du, dv.
    const Eigen::Vector2d rhs(e.du.asVector().dot(direction.asVector()), e.dv.asVector().dot(direction.asVector()));
    // The dot products with du and dv drop any normal component, so this solve projects onto the
    // tangent plane.
    const Eigen::Vector2d ab = f->first.ldlt().solve(rhs);
    const double length2 = ab.dot(f->first * ab);
    // Written negated so that a NaN length is rejected too, as is a zero direction.
    if (!(length2 > 1e-24 * direction.squaredMagnitude() * f->first.trace())) {
        return std::nullopt;
    }
    // Dividing by the squared length cancels the direction's scale: doubling it multiplies both
    // terms by four.
    return ab.dot(f->second * ab) / length2;
}

} // namespace orn::geometry
