#pragma once

// The exact rational net of a full sphere (degree 2 × 2, 9 × 5 control points) as plain data,
// with its deviation from the true sphere measured on a grid of surface points.

#include "foundation/point.h"

#include <vector>

namespace orn::geometry::sphere {

using foundation::Point3D;

struct SphereNURBSParameters {
    SphereNURBSParameters(double radius_, const Point3D& center_) : radius(radius_), center(center_) {}

    double radius;
    Point3D center;
    int uDegree = 2;
    int vDegree = 2;
    int uControlPoints = 9;
    int vControlPoints = 5;
    double tolerance = 1e-10;
};

struct SphereNURBSResult {
    // net[i][j]: i = 0..8 around the axis (u), j = 0..4 from the north to the south pole (v).
    std::vector<std::vector<Point3D>> controlPoints;
    std::vector<std::vector<double>> weights;
    std::vector<double> uKnots; // on [0, 2π]
    std::vector<double> vKnots; // on [0, 1]
    int uDegree = 0;
    int vDegree = 0;
    // Largest and root-mean-square distance of sampled surface points from the sphere.
    double maxDeviation = 0.0;
    double rmsDeviation = 0.0;
    bool valid = false;
    // Longitude and latitude ranges covered.
    double uMin = 0.0;
    double uMax = 0.0;
    double vMin = 0.0;
    double vMax = 0.0;
};

class SphereNURBSCreator {
public:
    // Throws std::invalid_argument for a radius <= 0, fewer than 7 × 5 control points or a degree
    // below 2, and std::runtime_error("NURBS mathematics validation failed") when the net fails
    // its structural checks (for example for degrees other than 2).
    static SphereNURBSResult createSphereNURBS(const SphereNURBSParameters& parameters);
    static SphereNURBSResult createSphereNURBS(double radius, const Point3D& center);
    // False for an invalid result or one deviating more than 100 × the parameters' tolerance.
    static bool validateSphereNURBS(const SphereNURBSResult& result, const SphereNURBSParameters& parameters);

private:
    static void generateKnotVectors(const SphereNURBSParameters& parameters, SphereNURBSResult& result);
    static void computeControlPoints(const SphereNURBSParameters& parameters, SphereNURBSResult& result);
    static void computeWeights(const SphereNURBSParameters& parameters, SphereNURBSResult& result);
    static bool validateNURBSMathematics(const SphereNURBSResult& result);
    static void computeQualityMetrics(SphereNURBSResult& result, const SphereNURBSParameters& parameters);
};

} // namespace orn::geometry::sphere
