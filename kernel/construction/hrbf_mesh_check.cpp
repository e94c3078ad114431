#include "construction/hrbf_mesh_check.h"

#include "construction/cloud_outliers.h"
#include "construction/nearest_places.h"

#include "foundation/bounding_box.h"
#include "foundation/model_size.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

namespace orn::geometry {

namespace {

using Vec = Eigen::Vector3d;

// The neighbours that a fit point's normal is estimated from: the cloud round it reaches that far.
constexpr std::size_t kNeighbours = 8;
// The eighth nearest makes a neighbourhood only while it reaches no further than this share of the
// cloud's extent: at nine places it is the far side of the cloud from every point, at the 5 x 5
// grid's corner and middle half the extent, in clouds of a hundred places and more below a
// quarter of it.
constexpr double kLocalShare = 1.0 / 3.0;
// Places closer than this share of the cloud's extent are one place: copies a billionth of the
// size apart give the normal no direction, and counted apart they filled a grid corner's eight
// with its own and two neighbours' copies.
constexpr double kSamePlaceShare = 1e-6;

// The distance from p to the triangle abc (its nearest point found by the region p projects into).
double distanceToTriangle(const Vec& p, const Vec& a, const Vec& b, const Vec& c)
{
    const Vec ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0.0 && d2 <= 0.0)
        return ap.norm();
    const Vec bp = p - b;
    const double d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0.0 && d4 <= d3)
        return bp.norm();
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0)
        return (p - (a + ab * (d1 / (d1 - d3)))).norm();
    const Vec cp = p - c;
    const double d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0.0 && d5 <= d6)
        return cp.norm();
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0)
        return (p - (a + ac * (d2 / (d2 - d6)))).norm();
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0)
        return (p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))))).norm();
    const double denominator = va + vb + vc;
    if (!(std::abs(denominator) > 0.0))
        return std::min({ap.norm(), bp.norm(), cp.norm()});
    return (p - (a + ab * (vb / denominator) + ac * (vc / denominator))).norm();
}

} // namespace

HrbfMeshFigures measureHrbfMesh(const HRBFInterpolator& hrbf, const std::vector<foundation::Point3D>& vertices,
                                const std::vector<std::array<int, 3>>& triangles,
                                const std::vector<HRBFInterpolator::ConstraintPoint>& constraints, int firstFitPoint,
                                const HrbfBareAllowance& bare, const HrbfMissAllowance& miss)
{
    HrbfMeshFigures figures;
    auto corner = [&](int t, int k) { return vertices[triangles[t][k]].asVector(); };
    for (int t = 0; t < static_cast<int>(triangles.size()); ++t) {
        const Vec middle = (corner(t, 0) + corner(t, 1) + corner(t, 2)) / 3.0;
        const auto at = hrbf.Evaluate(foundation::Point3D(middle));
        const double slope = at.gradient.asVector().norm();
        const double off = slope > 0.0 ? std::abs(at.value) / slope : std::numeric_limits<double>::infinity();
        if (figures.furthestTriangle < 0 || !(off <= figures.middleOff))
            figures.furthestTriangle = t, figures.middleOff = off;
    }
    const int fitCount = static_cast<int>(constraints.size()) - firstFitPoint;
    std::vector<foundation::Point3D> fitPoints;
    foundation::BoundingBox cloudBox;
    for (int i = 0; i < fitCount; ++i) {
        fitPoints.push_back(constraints[firstFitPoint + i].position);
        cloudBox.addPoint(fitPoints.back());
    }
    const double extent = (cloudBox.maxPoint().asVector() - cloudBox.minPoint().asVector()).norm();
    const double samePlace = std::max(foundation::coordinateRounding(cloudBox), kSamePlaceShare * extent);
    const std::vector<std::optional<double>> noise = neighboursNoise(fitPoints);
    for (int i = 0; i < fitCount; ++i) {
        const Vec p = fitPoints[i].asVector();
        double nearestTriangle = std::numeric_limits<double>::infinity();
        for (int t = 0; t < static_cast<int>(triangles.size()); ++t)
            nearestTriangle = std::min(nearestTriangle, distanceToTriangle(p, corner(t, 0), corner(t, 1), corner(t, 2)));
        // A point given over and over is one place of the cloud, and so is each neighbour given over
        // and over: copies reach no further round it.
        const std::vector<std::size_t> nearest = nearestPlaces(fitPoints[i], fitPoints, samePlace, kNeighbours);
        // Fewer than eight others, or eight that reach across much of the cloud, leave no
        // neighbourhood but the whole cloud, whose far side half a reach would reach (three points
        // of a plane were meshed with one 0.236 of their size from every triangle, and nine of a
        // tilted plane with one 1.31 off, inside that); the surface passes through the point, so
        // the mesh has only the allowance it has besides.
        double reach = 0.0, allowed = bare.withoutNeighbours;
        if (nearest.size() == kNeighbours) {
            if (const double eighth = fitPoints[i].distanceTo(fitPoints[nearest.back()]); eighth <= kLocalShare * extent)
                reach = eighth, allowed = bare.reachShare * reach;
        }
        if (figures.barestPoint < 0 || nearestTriangle * figures.pointAllowed > figures.pointOff * allowed)
            figures.barestPoint = i, figures.pointOff = nearestTriangle, figures.pointAllowed = allowed,
            figures.pointReach = reach;
        // Where estimated normals a few spacings apart part by tens of degrees the function cannot
        // honour both, and its zero set leaves the points: over a pass jittered 1e-2 across it
        // missed one by 0.067 of its reach and ran 0.04 of the size off the sheet beside it, the
        // mesh keeping to it.
        const auto at = hrbf.Evaluate(fitPoints[i]);
        const double slope = at.gradient.asVector().norm();
        const double missed = slope > 0.0 ? std::abs(at.value) / slope : std::numeric_limits<double>::infinity();
        const double pointNoise = noise[i].value_or(0.0);
        const double missAllowed =
            reach > 0.0 ? std::max(miss.reachShare * reach + miss.noises * pointNoise, miss.least)
                        : bare.withoutNeighbours;
        if (figures.missedPoint < 0 || missed * figures.missAllowed > figures.pointMiss * missAllowed)
            figures.missedPoint = i, figures.pointMiss = missed, figures.missAllowed = missAllowed,
            figures.missReach = reach, figures.missNoise = pointNoise;
    }
    return figures;
}

} // namespace orn::geometry
