#pragma once

// Points on the zero set of a fitted HRBF interpolator, by one of three strategies: rays from the
// origin in all directions, vertical rays over a grid in the x-y plane of the constraints' box,
// and marching cubes over that box. A ray's sample is where f changes sign between two marching
// steps (or vanishes at one), located by bisection and polished by Newton steps along ∇f.

#include "construction/hrbf_interpolator.h"
#include "construction/marching_cubes.h"

#include <optional>
#include <vector>

namespace orn::geometry {

struct SphericalSample {
    SphericalSample(const Point3D& p, const Vector3D& n, double u_, double v_, double r)
        : position(p), normal(n), u(u_), v(v_), radius(r), valid(true)
    {
    }
    Point3D position;
    Vector3D normal; // unit gradient of f there
    double u;        // parameters in [0, 1]: azimuth and polar fractions, grid fractions, or x and y in the box
    double v;
    double radius; // distance from the rays' centre (spherical), the origin (along z) or the box centre (marching cubes)
    bool valid;
};

// thetaCount × phiCount rays from the centre out to maxRadius in a hundred steps: in the data's own
// units, where rays from the origin out to 10 in steps of 0.1 met no cloud a few sizes out and
// stepped across a small one at once.
std::vector<SphericalSample> sampleHRBF_Spherical(const HRBFInterpolator& hrbf, const Point3D& centre, int thetaCount,
                                                  int phiCount, double maxRadius);
// The box of the constraints widened by 10 % (an axis of no length by a tenth of the box's size).
struct SampleBox {
    Point3D minCorner;
    Point3D maxCorner;
};
SampleBox hrbfSampleBox(const std::vector<HRBFInterpolator::ConstraintPoint>& constraints);
// What rays along z run through: the sample box in x and y, and in z the constraints' range
// widened by 30 %; a flat box gets a z range of a tenth of its x-y size so that rays still run.
SampleBox hrbfRayBox(const std::vector<HRBFInterpolator::ConstraintPoint>& constraints);
// uCount × vCount (each at least 2) rays along z over the ray box, u and v their fractions of it.
std::vector<SphericalSample> sampleHRBF_PlanarProjection(const HRBFInterpolator& hrbf,
                                                         const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                                                         int uCount, int vCount);
// The first zero of the ray along z through (x, y) across the ray box, if it meets one.
std::optional<SphericalSample> sampleHRBF_AlongZ(const HRBFInterpolator& hrbf, const SampleBox& rays, double x,
                                                 double y);
// A zero on the line along z through (x, y) within the ray box near the height nearZ: where Newton
// steps along z from there settle within three of that ray's marching steps, else the nearest zero
// a march from there both ways in those steps meets. Started from a neighbouring sample's height
// it costs a few evaluations, not a whole ray's.
std::optional<SphericalSample> sampleHRBF_AlongZNear(const HRBFInterpolator& hrbf, const SampleBox& rays, double x,
                                                     double y, double nearZ);
// The marching-cubes mesh of the zero set over that box.
std::pair<std::vector<MarchingCubes::Vertex>, std::vector<MarchingCubes::Triangle>> hrbfZeroSetMesh(
    const HRBFInterpolator& hrbf, const std::vector<HRBFInterpolator::ConstraintPoint>& constraints, int resolution);
// Its vertices as samples.
std::vector<SphericalSample> sampleHRBF_MarchingCubes(const HRBFInterpolator& hrbf,
                                                      const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                                                      int resolution);

} // namespace orn::geometry
