#pragma once

// A Hermite radial-basis implicit function f: R³ → R with the triharmonic kernel φ(r) = r³:
//   f(x) = Σ_i α_i |x − c_i|³ − β_i · ∇φ(x − c_i),
// fitted so that f(c_i) = 0 and ∇f(c_i) = w_i n_i at every constraint point c_i with normal n_i
// and weight w_i. Its zero set is the surface through the points, oriented by the normals (f
// grows along them).

#include "foundation/point.h"
#include "foundation/tolerance_context.h"
#include "foundation/vector3d.h"

#include <Eigen/Core>

#include <cstddef>
#include <vector>

namespace orn::geometry {

using foundation::Point3D;
using foundation::Vector3D;

class HRBFInterpolator {
public:
    struct ConstraintPoint {
        ConstraintPoint(const Point3D& p, const Vector3D& n, double w) : position(p), normal(n), weight(w) {}
        Point3D position;
        Vector3D normal; // used as given: callers pass unit normals
        double weight;   // the wanted gradient length
    };

    struct EvaluationResult {
        EvaluationResult() = default;
        EvaluationResult(double v, const Vector3D& g) : value(v), gradient(g), valid(true) {}
        double value = 0.0;
        Vector3D gradient;
        bool valid = false;
    };

    explicit HRBFInterpolator(const foundation::ToleranceContext& tolerances);

    // Solves the 4N × 4N system, regularisation · (1 + 0.01 N) added on its diagonal; an LU solve
    // whose relative residual exceeds 1e-3 is replaced by a rank-revealing least-squares solve.
    // The system is set up in the constraints' own frame (about their mean, in units of their
    // largest distance from it), so that the regularisation weighs the same at every size and
    // place. False for an empty list (the previous fit stays) or a failed solve (the fit is
    // cleared).
    bool FitToConstraints(const std::vector<ConstraintPoint>& constraints, double regularization);
    // 0 / the zero vector / an invalid result without a fit.
    double EvaluateValue(const Point3D& x) const;
    Vector3D EvaluateGradient(const Point3D& x) const;
    EvaluationResult Evaluate(const Point3D& x) const;
    void Clear();
    bool IsValid() const { return valid; }
    std::size_t GetConstraintCount() const { return centers.size(); }
    // Largest relative residual of the last solve.
    double GetLastSolveResidual() const { return lastResidual; }

private:
    // The frame's unit-frame point of a model point.
    Eigen::Vector3d framed(const Point3D& x) const;

    foundation::ToleranceContext tolerances;
    // The frame: model point = origin + unit · framed point. f is the unit-frame function; its
    // gradient in the model is the unit-frame gradient over `unit`.
    Eigen::Vector3d origin = Eigen::Vector3d::Zero();
    double unit = 1.0;
    std::vector<double> alpha;
    std::vector<Eigen::Vector3d> beta;
    std::vector<Eigen::Vector3d> centers; // in the frame
    bool valid = false;
    double lastResidual = 0.0;
};

} // namespace orn::geometry
