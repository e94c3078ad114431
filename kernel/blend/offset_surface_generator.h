#pragma once

// Offsets of a surface as B-spline surfaces: each point of the base moved along its unit normal
// (du × dv) by a distance, constant or varying over the parameters. The B-spline is fitted to the
// exact offset (evaluated from the base, never from a sampled grid) over the base's own parameter
// domain and accepted only when its deviation from the exact offset, measured at several points
// across every knot span of the fit, is within the fit tolerance; a fit that misses is made again
// aiming at a tighter tolerance (a few times) before there is no result.

#include "blend/radius_profile.h"
#include "surfaces/bspline_surface.h"

#include <functional>
#include <memory>
#include <vector>

namespace orn::geometry::blend {

class OffsetSurfaceGenerator {
public:
    // Smallest accepted |distance| and resolution (samples per direction of the normal check).
    static constexpr double kMinimumDistance = 1e-10;
    static constexpr int kMinimumResolution = 3;
    // Fit tolerance relative to the size of the offset: |distance| plus the base's box diagonal.
    static constexpr double kRelativeFitTolerance = 1e-4;

    // Distance at (u, v) of the base's domain.
    using DistanceField = std::function<double(double u, double v)>;

    // Empty for an invalid surface, |distance| below kMinimumDistance, a resolution below 3, a base
    // without a normal at one of the resolution × resolution samples, or no fit within tolerance.
    static std::unique_ptr<BSplineSurface> createOffsetSurface(const Surface& surface, double distance, int resolution);
    // The same for a distance that varies; `scale` is the largest |distance| the field gives (it
    // sets the fit tolerance).
    static std::unique_ptr<BSplineSurface> createVariableOffsetSurface(const Surface& surface,
                                                                       const DistanceField& distance, double scale,
                                                                       int resolution);

    // Distance profile.at(t) · scale, t the fraction of the u domain (direction 0) or the v domain
    // (direction 1).
    static std::unique_ptr<BSplineSurface> createProfiledOffsetSurface(const Surface& surface,
                                                                       const RadiusProfile& profile, int direction,
                                                                       double scale, int resolution);

    // The resolution × resolution grid of base points and unit normals over the base's domain,
    // rows along u. Both grids come back empty when a normal is missing (a zero normal).
    static void sampleSurfaceWithNormals(const Surface& surface, int resolution,
                                         std::vector<std::vector<foundation::Point3D>>& points,
                                         std::vector<std::vector<foundation::Vector3D>>& normals);

    // The fit tolerance used for an offset of this size.
    static double fitTolerance(const Surface& surface, double largestDistance);
    // Largest distance between the offset surface and the exact offset of the base, on a
    // samples × samples grid of the base's domain (the fit shares the base's parameters).
    static double measureDeviation(const BSplineSurface& offset, const Surface& surface, const DistanceField& distance,
                                   int samples);
};

} // namespace orn::geometry::blend
