#pragma once

// The constraint records of the constrained surface fitting engine: points to pass through or
// approach, prescribed derivatives, continuity and boundary requests, and G0/G1/G2 conditions at
// surface parameters (normalised to [0, 1]).

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace orn::geometry {

enum ConstraintType { INTERPOLATION = 0, APPROXIMATION = 1 };
enum ContinuityType { POSITION_CONTINUITY = 0, TANGENT_CONTINUITY = 1, CURVATURE_CONTINUITY = 2 };
enum SurfaceEngine3BoundaryType { BOUNDARY_U_MIN = 0, BOUNDARY_U_MAX = 1, BOUNDARY_V_MIN = 2, BOUNDARY_V_MAX = 3 };

struct PointConstraint {
    PointConstraint(const foundation::Point3D& position_, double u, double v, ConstraintType type_)
        : position(position_), parameter{u, v}, type(type_)
    {
    }
    foundation::Point3D position;
    std::array<double, 2> parameter;
    ConstraintType type;
    double weight = 1.0;
    double tolerance = 1e-6;
    bool active = true;
};

struct DerivativeConstraint {
    DerivativeConstraint(const foundation::Vector3D& derivative_, double u, double v, int order_u_, int order_v_)
        : derivative(derivative_), parameter{u, v}, order_u(order_u_), order_v(order_v_)
    {
    }
    foundation::Vector3D derivative;
    std::array<double, 2> parameter;
    int order_u;
    int order_v;
    double weight = 1.0;
    double tolerance = 1e-4;
    bool active = true;
};

struct ContinuityConstraint {
    ContinuityConstraint(double u, double v, ContinuityType continuity_) : parameter{u, v}, continuity(continuity_) {}
    std::array<double, 2> parameter;
    ContinuityType continuity;
    double weight = 1.0;
    double tolerance = 1e-6;
    bool active = true;
};

struct SurfaceEngine3BoundaryConstraint {
    SurfaceEngine3BoundaryConstraint(SurfaceEngine3BoundaryType boundary_, ConstraintType type_)
        : boundary(boundary_), type(type_)
    {
    }
    SurfaceEngine3BoundaryType boundary;
    ConstraintType type;
    std::vector<double> boundary_values;
    double weight = 1.0;
    bool active = true;
};

// Whether u and v lie in [0, 1] and the weight is positive (false for NaN).
bool parametersAndWeightValid(double u, double v, double weight);

struct G0Constraint {
    foundation::Point3D position;
    double u = 0.0;
    double v = 0.0;
    double weight = 1.0;

    bool is_valid() const { return parametersAndWeightValid(u, v, weight); }
    std::string get_validation_message() const;
};

struct G1Constraint {
    foundation::Point3D position;
    foundation::Vector3D tangent_u;
    foundation::Vector3D tangent_v;
    double u = 0.0;
    double v = 0.0;
    double weight = 1.0;
    bool constrain_tangent_u = true;
    bool constrain_tangent_v = true;

    // 3 per enforced tangent.
    int get_constraint_count() const { return (constrain_tangent_u ? 3 : 0) + (constrain_tangent_v ? 3 : 0); }
    // Parameters in [0, 1], weight > 0, a direction enforced, each enforced tangent longer than 1e-12.
    bool is_valid() const;
    // The first failing check of parameters, weight and directions (tangent lengths not included).
    std::string get_validation_message() const;
};

struct G2Constraint {
    foundation::Point3D position;
    double u = 0.0;
    double v = 0.0;
    double weight = 1.0;
    int curvature_type = 0; // 0 curvature values, 1 principal curvatures, 2 and 3 single equations
    double target_gaussian_curvature = 0.0;
    double target_mean_curvature = 0.0;
    double principal_curvature_1 = 0.0;
    double principal_curvature_2 = 0.0;
    std::optional<foundation::Vector3D> principal_direction;

    int get_constraint_count() const { return curvature_type == 2 || curvature_type == 3 ? 1 : 2; }
    bool is_valid() const { return parametersAndWeightValid(u, v, weight); }
    std::string get_validation_message() const;
};

} // namespace orn::geometry
