#pragma once

// Sampled constraints of an N-sided patch's boundary curves for a scattered-data fit: points and
// heights along every curve, and, for curves that lie on neighbouring surfaces, the surfaces'
// derivatives, unit normals and curvature vectors that carry G1 and G2 continuity into the fit.
// Every curve is sampled over its own parameter interval. Stateless.

#include "curves/curve.h"
#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <memory>
#include <vector>

namespace orn::geometry {

// Continuity levels of boundary curves: -1 leaves a curve out, 0 G0, 1 G1, 2 G2.
inline constexpr int kLeaveCurveOut = -1;

class BoundaryConstraintExtractor {
public:
    // Point lists and their vector lists correspond by index.
    struct BoundaryConstraints {
        std::vector<foundation::Point3D> positions;
        std::vector<double> position_values; // the weight of each position's curve
        std::vector<foundation::Point3D> tangent_points;
        std::vector<foundation::Vector3D> tangent_vectors;
        std::vector<foundation::Point3D> derivative_points;
        std::vector<foundation::Vector3D> derivatives_u;
        std::vector<foundation::Vector3D> derivatives_v;
        std::vector<foundation::Point2D> uv_coordinates; // on the supporting surface
        std::vector<foundation::Point3D> normal_points;
        std::vector<foundation::Vector3D> normals;
        std::vector<foundation::Point3D> curvature_points;
        std::vector<foundation::Vector3D> curvature_vectors;

        bool has_normal_constraints() const { return !normal_points.empty() && normal_points.size() == normals.size(); }
        bool has_surface_derivatives() const
        {
            return !derivative_points.empty() && derivatives_u.size() == derivative_points.size() &&
                   derivatives_v.size() == derivative_points.size();
        }
        // Positions, tangents, derivative samples, normals and curvatures together.
        int total_constraints() const
        {
            return static_cast<int>(positions.size() + tangent_points.size() + derivative_points.size() +
                                    normal_points.size() + curvature_points.size());
        }
    };

    // More position, tangent, normal and curvature samples than this next to a curve on a surface
    // asked for G1 or G2 make a Hermite system too large to solve well: the record comes back empty.
    static constexpr int kMaxConstraintsWithSurfaceCurves = 120;

    // levels: one per curve; weights: empty (1 for every curve) or one per curve. Plain curves give
    // positions only, whatever their level, spread evenly along their length, the last at the end.
    // A curve on a surface at level >= 1 gives no positions but min(samples, 5) surface derivative
    // samples with their (u, v) and normals, and at level 2 as many curvature vectors, at
    // sampleParameters of the curve. Throws std::invalid_argument when curves and levels differ in
    // length or the weights are too few.
    static BoundaryConstraints extractFromCurves(const std::vector<std::shared_ptr<Curve>>& curves,
                                                 const std::vector<int>& levels, int samplesPerCurve,
                                                 const std::vector<double>& weights);

    // n parameters over the curve's interval, the last exactly its end (a single sample lies there).
    static std::vector<double> sampleParameters(const Curve& curve, int n);
    // The part of the second derivative normal to the tangent (not divided by |C'|²); zero where
    // the curve stops or has no second derivative.
    static foundation::Vector3D computeCurvatureAtParameter(const Curve& curve, double t);
};

} // namespace orn::geometry
