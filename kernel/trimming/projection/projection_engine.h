#pragma once

// Projects curves onto surfaces. Onto an affine surface (a plane) a curve with an exact spline
// form projects exactly, as its projected control points (affine_projection.h); otherwise the
// engine samples each curve over its own parameter interval, carries the
// samples onto the surface, and fits the hits as a curve on the surface and / or a 3-D curve.
// Where the projection leaves the surface the result is split into one curve per stretch, each
// running to where it leaves (solved between the last sample that lands and the first that
// misses, to the curve's parameter resolution), not to its last sample. The fits interpolate the
// hits and are checked between the samples against fresh projections; the samples are doubled
// until the deviation is within the tolerance, else the pair fails.
// Closest point and surface normal both take the surface point nearest to the first sample, then
// the foot that the held Newton search reaches from the previous one (the offset is normal to the
// surface, or the foot lies on an edge or at a corner); view and custom vector follow the given
// direction. A pair that gives no curve is listed with its reason in the result's failures.
// A trimmed surface is projected onto as the surface it trims: its loops do not stop a projection.

#include "trimming/projection/projection_records.h"

#include <memory>
#include <vector>

namespace orn::geometry {
class Curve;
class Surface;
} // namespace orn::geometry

namespace orn::projection {

class UnifiedProjectionEngine {
public:
    // surfaceId: the surface's registry handle, given to the curves on surface.
    struct Target {
        std::shared_ptr<geometry::Surface> surface;
        int surfaceId = -1;
    };

    static ProjectionResult project_geometry(const std::vector<std::shared_ptr<geometry::Curve>>& curves,
                                             const std::vector<Target>& surfaces,
                                             const UnifiedProjectionParams& params);
    // The projected points of at most 20 samples per pair.
    static std::vector<foundation::Point3D> generate_preview(const std::vector<std::shared_ptr<geometry::Curve>>& curves,
                                                             const std::vector<Target>& surfaces,
                                                             const UnifiedProjectionParams& params);

    static ProjectionResult project_single_curve(const geometry::Curve& curve, const Target& surface,
                                                 const UnifiedProjectionParams& params);
    // count samples over the curve's interval; invalid where the projection misses the surface.
    static std::vector<SamplePoint> sample_and_project_curve(const geometry::Curve& curve,
                                                             const geometry::Surface& surface,
                                                             const UnifiedProjectionParams& params, int count);
    // The tangent-continuity step: it returns the samples unchanged, so the flag that runs it
    // changes no projection.
    static std::vector<SamplePoint> apply_tangent_continuity(std::vector<SamplePoint> samples,
                                                             const geometry::Curve& curve,
                                                             const geometry::Surface& surface);
    static ProjectionReport calculate_quality_metrics(const std::vector<SamplePoint>& samples);

    // Hard limit on the samples of one curve when refining a fit.
    static constexpr int kMaxSamples = 3200;
};

} // namespace orn::projection
