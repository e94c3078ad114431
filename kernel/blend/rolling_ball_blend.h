#pragma once

// Rolling-ball blends of constant radius between two surfaces, in four modules: (1) both surfaces
// offset by the radius to the sides facing each other, (2) the offsets' intersection as the spine
// (the path of the ball's centre), (3) the ball's contacts at samples of the spine, (4) the canal
// surface through the ball's arcs between the contacts, which is the blend. The final validation
// measures the blend: its distance from the spine against the radius, and the angle between the
// blend and the surfaces along the contact curves.

#include "blend/contact_point_solver.h"
#include "curves/bspline_curve.h"
#include "surfaces/bspline_surface.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry::blend {

struct RollingBallBlendConfig {
    int offset_resolution = 20;        // 3 .. 200
    // > 0; the spine is fitted within the smaller of this and kSpineTolerance times the radius.
    double intersection_tolerance = 0.1;
    int intersection_resolution = 20;  // 5 .. 100
    int intersection_max_resolution = 50;
    int intersection_max_iterations = 100;
    double intersection_step_size = 0.01;
    int intersection_max_steps = 1000;
    double contact_position_tolerance = 1e-6;
    double contact_parameter_tolerance = 1e-8;
    double contact_residual_tolerance = 1e-9;
    int contact_max_iterations = 50;
    double contact_step_factor = 1.0;
    int curve_resolution = 50;         // 3 .. 1000 spine samples
    int cross_section_resolution = 20; // 3 .. 100
    int degree_u = 3;                  // 1 .. 7
    int degree_v = 3;                  // 1 .. 7
    int canal_method = 1; // 0 section point fit, otherwise loft of the section arcs
    bool save_cross_section_curves = false;
    bool cleanup_intermediate = true;
    bool enable_validation = true;
    double canal_tolerance = 1e-6;
};

struct RollingBallBlendResult {
    std::unique_ptr<BSplineSurface> blend_surface;
    std::unique_ptr<BSplineSurface> offset_surface1;
    std::unique_ptr<BSplineSurface> offset_surface2;
    std::unique_ptr<BSplineCurve> spine_curve;
    bool success = false;
    // Measured by the validation: mean distance of the blend from the spine, the largest departure
    // from the radius, and the largest angle (radians) between blend and surfaces along the
    // contact curves.
    double achieved_radius = 0.0;
    double radius_deviation = 0.0;
    double g1_continuity_error = 0.0;
    int computation_time_ms = 0;
    std::string message = "Not processed";
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
};

class RollingBallBlendOrchestrator {
public:
    // A validated blend whose measured radius departs by this share of the radius or more is
    // refused; warnings are given for it and when the measured angle reaches kG1Tolerance radians.
    static constexpr double kRadiusTolerance = 1e-3;
    static constexpr double kG1Tolerance = 1e-3;
    static constexpr double kSpineTolerance = 1e-7;

    static RollingBallBlendResult createRollingBallBlend(const Surface& surface1, const Surface& surface2,
                                                         double radius, const RollingBallBlendConfig& config);
    // Modules 2 to 4 on two offsets the caller made; the blend is not stored here.
    static RollingBallBlendResult createRollingBallBlendWithManualOffsets(const Surface& surface1,
                                                                          const Surface& surface2, double radius,
                                                                          std::unique_ptr<BSplineSurface> offset1,
                                                                          std::unique_ptr<BSplineSurface> offset2,
                                                                          const RollingBallBlendConfig& config);
    // Measures the blend of the result against the spine and both surfaces (see the fields).
    static void validateBlendResult(RollingBallBlendResult& result, const Surface& surface1, const Surface& surface2,
                                    double radius, const Curve& spine);
    static bool validateConfig(const RollingBallBlendConfig& config);

    // Signed offset distances (±|radius|, + where the normal points) that put the ball where it
    // fits: for each pair of sides (both normals' first, then both against, then the mixed ones)
    // the ball is solved from where the surfaces come closest, and the first pair whose ball
    // touches both surfaces inside their domains is taken. When none fits, the sides the
    // surfaces' domain centres face each other with.
    static std::pair<double, double> computeSmartOffsetDirections(const Surface& surface1, const Surface& surface2,
                                                                  double radius);

    // The debug document of the ball centres and contacts (written only with the debug output on).
    static void saveContactPointTriplets(const std::vector<ContactPoint>& contacts1,
                                         const std::vector<ContactPoint>& contacts2);

private:
    // validateConfig; on failure the result says why.
    static bool acceptConfig(const RollingBallBlendConfig& config, RollingBallBlendResult& result);
    static std::unique_ptr<BSplineCurve> executeModule2(const BSplineSurface& offset1, const BSplineSurface& offset2,
                                                        double radius, const RollingBallBlendConfig& config,
                                                        RollingBallBlendResult& result);
    static bool executeModule3Validation(const Curve& spine, const Surface& surface1, const Surface& surface2,
                                         double radius, const RollingBallBlendConfig& config,
                                         RollingBallBlendResult& result, std::vector<ContactPoint>& contacts1,
                                         std::vector<ContactPoint>& contacts2);
    static std::unique_ptr<BSplineSurface> executeModule4(const Curve& spine, const Surface& surface1,
                                                          const Surface& surface2, double radius,
                                                          const RollingBallBlendConfig& config,
                                                          RollingBallBlendResult& result,
                                                          const std::vector<ContactPoint>& contacts1,
                                                          const std::vector<ContactPoint>& contacts2);
    // Modules 2 to 4 and the validation, shared by the automatic and the manual path.
    static void completeFromOffsets(const Surface& surface1, const Surface& surface2, double radius,
                                    std::unique_ptr<BSplineSurface> offset1, std::unique_ptr<BSplineSurface> offset2,
                                    const RollingBallBlendConfig& config, RollingBallBlendResult& result,
                                    std::chrono::steady_clock::time_point start);
    static void recordPerformanceMetrics(RollingBallBlendResult& result, std::chrono::steady_clock::time_point start);
};

} // namespace orn::geometry::blend
