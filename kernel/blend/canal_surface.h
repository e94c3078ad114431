#pragma once

// Canal surfaces: the surface swept by a ball of radius r whose centre runs along a spine while it
// touches two surfaces. At positions along the spine a cross section is framed (the plane of the
// ball centre and its two contacts, or the plane normal to the spine) and its points made: the arc
// of the ball between the contacts, a constrained B-spline through them, or the full circle. The
// sections become one B-spline surface by fitting their points (method 0, surface engine 1) or by
// lofting their curves (any other method): each section an arc or circle approximated within
// kSectionTolerance · r by a cubic B-spline over the angle, lofted smoothly in the spine direction.

#include "blend/contact_point_solver.h"
#include "blend/radius_profile.h"
#include "curves/bspline_curve.h"
#include "surfaces/bspline_surface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orn::geometry::blend {

struct CanalSurfaceConfig {
    std::int32_t curve_resolution = 50;         // 3 .. 1000 spine samples
    std::int32_t cross_section_resolution = 20; // 3 .. 100 points per section
    std::int32_t degree_u = 3;                  // 1 .. 7
    std::int32_t degree_v = 3;                  // 1 .. 7
    double position_tolerance = 1e-6;
    double parameter_tolerance = 1e-8;
    // 0 point cloud ("point_cloud"), any other value lofting ("lofting").
    std::int32_t construction_method = 0;
    bool save_debug_curves = true;
    // 0 arc between the contacts, 1 constrained B-spline, other values the full circle.
    std::int32_t cross_section_type = 0;
    std::int32_t bspline_control_points = 7;
    bool use_surface_tangents = true;
};

struct CanalCrossSection {
    CanalCrossSection(const foundation::Point3D& c, const foundation::Vector3D& t, double r, double s)
        : center(c), tangent(t), radius(r), parameter(s), is_valid(true)
    {
    }
    foundation::Point3D center;
    foundation::Vector3D tangent; // unit normal of the section plane
    foundation::Vector3D normal;  // first unit in-plane axis
    foundation::Vector3D binormal;
    double radius;
    double parameter;
    bool is_valid;
    foundation::Point3D contact_point1;
    foundation::Point3D contact_point2;
    bool has_contact_points = false;
    foundation::Vector3D surface_tangent1;
    foundation::Vector3D surface_tangent2;
    bool has_surface_tangents = false;
};

// Why a variable-radius blend was not built.
struct VariableBlendFailure {
    // Fraction of the law at which no ball could be placed; negative when every ball was placed.
    double fraction = -1.0;
    // Where the ball at `fraction` touches both surfaces yet cuts into one of them (a ball larger
    // than a concave wall's radius of curvature): the distance of its centre from that surface,
    // less than its radius; negative otherwise.
    double clearance = -1.0;
    // Largest distance of the last lofted blend from the ball of its station, relative to that
    // ball's radius, at every section and at three points between neighbouring ones, 33 points
    // across each (the station of a point: where the plane of the ball's arc passes through it);
    // 0 when nothing was lofted.
    double departure = 0.0;
};

class CanalSurfaceConstructor {
public:
    // Distance within which a lofted section curve follows its exact arc or circle, relative to r.
    static constexpr double kSectionTolerance = 1e-7;
    // Distance, relative to r, within which a lofted canal keeps its distance from the spine (the
    // path of the ball centres): measured at every section and between them, with the spine
    // sampled more finely, up to kMaxSections, until it holds; a canal that cannot is refused.
    static constexpr double kSurfaceTolerance = 5e-7;
    static constexpr int kMaxSections = 1000;
    // Share of the radius within which the ends of a run of balls meet when they close a loop.
    static constexpr double kLoopGap = 1e-3;

    // Whether ball centres in order run round a loop: the last lies within kLoopGap · radius of the
    // first, much nearer than the first step, and runs on in that step's direction. A spine traced
    // as the intersection of offsets meets its start only within the tracing's tolerance.
    static bool centresCloseALoop(const std::vector<foundation::Point3D>& centres, double radius);

    // The path of the centres of balls touching both surfaces, solved at `stations` evenly along
    // the spine and interpolated; null where fewer than four are found.
    static std::unique_ptr<BSplineCurve> ballCentrePath(const Curve& spine, const Surface& surface1,
                                                        const Surface& surface2, double radius, int stations);

    // Null for invalid settings, spine or radius, no ball touching both surfaces anywhere, or a
    // failed surface build (for the lofted construction also ball arcs mixed with full circles
    // where a ball was not found, and a canal that cannot keep kSurfaceTolerance), with the reason
    // and its figures in `reason` where one is given (for no ball: by how much the ball centred on
    // the spine misses each surface).
    static std::unique_ptr<BSplineSurface> constructCanalSurface(const Curve& spine, const Surface& surface1,
                                                                 const Surface& surface2, double radius,
                                                                 const CanalSurfaceConfig& config,
                                                                 const std::vector<ContactPoint>& contacts1,
                                                                 const std::vector<ContactPoint>& contacts2,
                                                                 std::string* reason = nullptr);
    static bool validateConfig(const CanalSurfaceConfig& config);
    // A tube round the spine: at each fraction of the spine's parameter interval the full ring of
    // the profile's radius there, framed without turning about the spine (closing round a closed
    // spine). Every ring is one cubic ring of radius 1 (within kSectionTolerance) scaled and placed,
    // so all share its knots; the columns its control points sweep are fitted once, over one shared
    // knot vector, within what is left of kSurfaceTolerance · r. Null when the spine has no
    // direction somewhere, the radius falls to 0 or the columns cannot be fitted.
    static std::unique_ptr<BSplineSurface> createVariableTube(const Curve& spine, const RadiusProfile& profile,
                                                              int curveResolution, int crossSectionResolution);
    // The blend of a ball whose radius follows the profile along the spine: at curveResolution
    // points spaced evenly along the spine's length, the ball of the profile's radius there, in the
    // plane normal to the spine, touching both surfaces; the arc of that ball between its contacts
    // is the section, and the sections are lofted. The profile's fractions run along n1 × n2 (the
    // surfaces' normals at the middle contacts, pointing into the ball). Null when the ball cannot
    // be placed somewhere (failure.fraction says where, or stays negative for a failed loft). The
    // blend is then measured against the ball of each station, densely between the sections (see
    // VariableBlendFailure::departure); sections are added, up to kMaxSections, until it keeps
    // within `tolerance`, and a blend that cannot is refused with the departure measured last.
    static std::unique_ptr<BSplineSurface> createVariableBlend(const Curve& spine, const Surface& surface1,
                                                               const Surface& surface2, const RadiusProfile& profile,
                                                               int curveResolution, int crossSectionResolution,
                                                               double tolerance, VariableBlendFailure& failure);

    // From the paired contact lists when both are given, else by sampling the spine over its own
    // parameter interval and solving the ball's contacts at each sample (a sample whose solve fails
    // gets a full circle round the spine point).
    static std::vector<CanalCrossSection> generateCrossSections(const Curve& spine, const Surface& surface1,
                                                                const Surface& surface2, double radius,
                                                                const CanalSurfaceConfig& config,
                                                                const std::vector<ContactPoint>& contacts1,
                                                                const std::vector<ContactPoint>& contacts2);

    static std::unique_ptr<BSplineSurface> createSurfaceFromPointCloud(const std::vector<CanalCrossSection>& sections,
                                                                       const CanalSurfaceConfig& config);
    static std::unique_ptr<BSplineSurface> createSurfaceFromLofting(const std::vector<CanalCrossSection>& sections,
                                                                    const CanalSurfaceConfig& config);

    // Section frames: false when degenerate.
    static bool computeCrossSectionFrame(const Curve& spine, double t, foundation::Vector3D& normal,
                                         foundation::Vector3D& binormal, foundation::Vector3D& tangent);
    static bool computeCrossSectionFrameFromContacts(const foundation::Point3D& center,
                                                     const foundation::Point3D& contact1,
                                                     const foundation::Point3D& contact2,
                                                     foundation::Vector3D& normal, foundation::Vector3D& binormal,
                                                     foundation::Vector3D& tangent);
    // Unit vector perpendicular to the line from the contact to the centre.
    static foundation::Vector3D extractSurfaceTangent(const foundation::Point3D& contact,
                                                      const foundation::Point3D& center);

    // count points round the circle (the first not repeated at the end).
    static std::vector<foundation::Point3D> generateCircularCrossSection(const foundation::Point3D& center,
                                                                         double radius,
                                                                         const foundation::Vector3D& axis1,
                                                                         const foundation::Vector3D& axis2, int count);
    // count points on the shorter arc of radius r from the ray towards start to the ray towards end.
    static std::vector<foundation::Point3D> generateArcCrossSection(const foundation::Point3D& center,
                                                                    const foundation::Point3D& start,
                                                                    const foundation::Point3D& end, double radius,
                                                                    int count);
    static std::vector<foundation::Point3D> generateConstrainedBSplineCrossSection(
        const foundation::Point3D& center, const foundation::Point3D& start, const foundation::Point3D& end,
        const foundation::Vector3D& startTangent, const foundation::Vector3D& endTangent, double radius,
        int controlPointCount, int pointCount);
    static std::vector<foundation::Point3D> generateConfigurableCrossSection(const CanalCrossSection& section,
                                                                             const CanalSurfaceConfig& config);
    // The section as a curve: its arc (with contacts) or full circle, within kSectionTolerance · r.
    static std::unique_ptr<BSplineCurve> sectionCurve(const CanalCrossSection& section);
};

} // namespace orn::geometry::blend
