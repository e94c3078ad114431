#pragma once

// A surface lofted through section curves. The sections are taken in the order given, or, when
// the caller asks for automatic ordering, chained by the positions of their centroids (from the
// one lowest on the principal axis of the centroid cloud, each next section the nearest one left,
// joined to the nearer end of the chain), which puts stacks, arcs and rings in the order they lie
// in. Closed sections are joined as point sets: each closed section that follows a closed one is
// reversed when it runs the other way round and started at its point nearest to where its
// predecessor starts (alignClosedSections). Section k lies at its curve parameter v_k: the summed
// mean distance between corresponding points of neighbouring sections up to it, normalised to 1
// over the loft (over the way back to the first section too for a closed loft). u runs along the
// sections (over the first section's parameter interval, the others mapped linearly onto it), v
// across them from 0 to 1.
//
// One shape: the sections are brought to one spline form (common degree and knots through the
// spline core) and interpolated across at their curve parameters, linearly for the linear method
// and with a spline of degree min(3, n − 1) for the smooth ones (a banded system, solved sparse);
// a closed loft continues from the last section back to the first with matching cross
// derivatives. Evaluation, derivatives,
// closest point and the B-spline form all read that interpolant. S(u, v_k) is C_k(u) for a section
// whose exact spline form is polynomial; a rational section (circle, arc, conic) is matched as a
// point set only: S(u, v_k) is the point of its rational form at u, which lies on the curve but
// is not C_k(u), because no rational form runs with a circle's angle.
//
// Twist and scale act on each section's contribution: section k turns about the loft's axis (the
// line of the first and last section centroids, moved to the section's own centroid) by w·twist
// and scales about its centroid by 1 + w·(scale − 1), with w = min(v, v_k). The surface therefore
// holds section k turned by v_k·twist and stays continuous; with two sections it is the twisted
// ruled surface through them. A twisted or scaled loft has no exact spline form: its spline form
// (rational for rational sections) is fitted within kFittedFormTolerance and its measured deviation
// is reported.

#include "curves/curve.h"
#include "foundation/spline_core.h"
#include "surfaces/surface.h"

#include <Eigen/Core>

#include <cstdint>
#include <memory>
#include <vector>

namespace orn::geometry {

class BSplineSurface;
class NurbsSurface;

enum class LoftContinuity : std::int32_t { G0 = 0, G1 = 1, G2 = 2 };
// SmoothVariant is built exactly like Smooth.
enum class LoftMethod : std::int32_t { Linear = 0, Smooth = 1, SmoothVariant = 2 };
// AsGiven keeps the caller's order; Automatic chains the sections by position.
enum class LoftSectionOrder : std::int32_t { AsGiven = 0, Automatic = 1 };

class LoftSurface : public Surface {
public:
    // Distance within which the fitted spline form of a twisted or scaled loft follows it.
    static constexpr double kFittedFormTolerance = 1e-6;

    // Throws std::invalid_argument "Invalid profile curves for loft surface" for fewer than two
    // sections or a missing or invalid one, and a plain statement for a loft that cannot be built:
    // neighbouring sections that coincide (or, ordered automatically, share a centroid), a section
    // without a spline form, a closed loft with twist or scale (its seam could not close).
    LoftSurface(std::vector<std::unique_ptr<Curve>> profiles, LoftContinuity continuity, LoftMethod method,
                bool closed, double twistAngle, double scaleFactor,
                LoftSectionOrder order = LoftSectionOrder::AsGiven);
    LoftSurface(const LoftSurface& other);
    LoftSurface& operator=(const LoftSurface& other);
    ~LoftSurface() override;

    static std::unique_ptr<LoftSurface> createLinearLoft(std::vector<std::unique_ptr<Curve>> profiles);
    static std::unique_ptr<LoftSurface> createSmoothLoft(std::vector<std::unique_ptr<Curve>> profiles,
                                                         LoftContinuity continuity);
    static std::unique_ptr<LoftSurface> createClosedLoft(std::vector<std::unique_ptr<Curve>> profiles,
                                                         LoftContinuity continuity);

    std::string getTypeIdentifier() const override { return "LoftSurface"; }
    std::unique_ptr<Surface> clone() const override;
    // Valid sections and valid settings (scale > 0, |twist| ≤ 4π).
    bool isValid() const override;
    ParameterDomain getParameterDomain() const override;
    bool isClosed() const override { return closed; }
    bool isPeriodicU() const override;
    bool isPeriodicV() const override { return closed; }
    // Parameters are clamped to the domain.
    Point3D evaluate(double u, double v) const override;
    // Exact derivatives up to order 2, boundary included.
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    // Encloses the surface: the control hull of the exact form, or of the fitted form grown by its
    // deviation.
    BoundingBox getBoundingBox() const override;
    // Nearest surface point: a sample grid seeds a Newton search.
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    // A new loft through the transformed sections.
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // The piece of the B-spline form over the rectangle (knot values kept).
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    // A new loft through the reversed sections.
    std::unique_ptr<Surface> reverseU() const override;
    // The B-spline form with v reversed (the twist of a twisted loft grows from its first section,
    // so a loft through the reversed sections would be another surface).
    std::unique_ptr<Surface> reverseV() const override;
    // The B-spline form with u and v exchanged.
    std::unique_ptr<Surface> swapUV() const override;
    // The B-spline form when there is one; otherwise the general conversion.
    std::shared_ptr<BSplineSurface> toNurbs(const std::array<double, 2>& tolerances,
                                            const std::array<int, 2>& degrees) const override;
    std::pair<std::array<double, 2>, std::array<int, 2>> getRecommendedNurbsParameters() const override;
    // Moves the sections; throws std::invalid_argument for a transform a section cannot follow.
    void applyTransformToGeometry(const Transform3D& transform) override;

    // The B-spline form, u along the sections and v across them: a copy of the exact spline form,
    // or for a twisted or scaled loft the fitted form; empty when a section is rational.
    std::unique_ptr<BSplineSurface> toBSpline() const;
    // Largest distance between the loft and its B-spline form, measured on a dense grid; 0 for the
    // exact form.
    double getBSplineFormDeviation() const;
    // A copy of the exact spline form, rational or not; empty for a twisted or scaled loft.
    std::unique_ptr<NurbsSurface> toNurbsSurface() const;

    int getProfileCurveCount() const { return static_cast<int>(profiles.size()); }
    // Throws std::out_of_range "Profile curve index out of range".
    const Curve& getProfileCurve(int index) const;
    std::vector<const Curve*> getProfileCurves() const;
    // The v value of section index in loft order; 0.0 beyond the list.
    double getCurveParameter(int index) const;
    // The segment [v_k, v_k+1] holding v (the last one for v at or beyond its end; for a closed
    // loft the segment from the last section back to the first at v = 1).
    int findCurveIndex(double v) const;
    // (segment, local parameter in [0, 1] along it) of v.
    std::pair<int, double> interpolateV(double v) const;
    LoftContinuity getContinuity() const { return continuity; }
    LoftMethod getMethod() const { return method; }
    LoftSectionOrder getSectionOrder() const { return sectionOrder; }
    double getTwistAngle() const { return twistAngle; }
    double getScaleFactor() const { return scaleFactor; }
    // Valid, with section parameter intervals within a factor of 10 of the first's.
    bool isWellFormed() const;
    // Thin-plate bending energy ∫∫ |Suu|² + 2|Suv|² + |Svv|² over the domain.
    double computeFairnessMetric() const;
    // Gaussian curvature on an n × n grid over the domain (u outer); empty for n < 2.
    std::vector<double> computeCurvatureDistribution(int n) const;

    void setContinuity(LoftContinuity value);
    // Change the shape; a change within 1e-10 is ignored. Throw std::invalid_argument for a
    // closed loft, whose seam could not close, when the value is not neutral.
    void setTwistAngle(double angle);
    void setScaleFactor(double scale);
    // Replaces the section at position index of the loft order (an automatically ordered loft then
    // orders its sections afresh) and computes the curve parameters again; an
    // index out of range or a missing curve changes nothing. Throws like the constructor when the
    // new set of sections gives no loft (the loft is then unchanged).
    void updateProfileCurve(int index, std::unique_ptr<Curve> curve);

private:
    bool hasTwistOrScale() const;
    bool validateLoftParameters() const;
    // Orders the sections and computes their curve parameters, sections, across interpolation
    // and exact form; throws (leaving the loft unchanged) when they give no loft.
    void build();
    // An exact loft keeps no sections; once twisted or scaled it builds them again.
    void keepSectionsForMotion();
    SurfaceEvaluation evaluateTwisted(double u, double v, int order) const;
    const Surface* fittedForm() const;
    const Eigen::MatrixXd& cardinalRows() const;
    // At each v the loft is a spline on the sections' own u knots whose homogeneous control
    // points move along curves in v; those curves fitted together within the tolerance give the
    // form (the u basis sums to 1, so the surface stays within it too): a B-spline surface for
    // polynomial sections, a NURBS surface for rational ones. Empty when a curve needs too many
    // control points.
    std::unique_ptr<Surface> fitMovingControlPoints() const;
    std::unique_ptr<LoftSurface> withProfiles(std::vector<std::unique_ptr<Curve>> sections) const;

    std::vector<std::unique_ptr<Curve>> profiles;
    LoftContinuity continuity;
    LoftMethod method;
    bool closed;
    double twistAngle;
    double scaleFactor;
    LoftSectionOrder sectionOrder;
    std::vector<double> curveParameters;

    // Derived from the sections by build().
    std::vector<foundation::spline::HCurve> sections; // compatible homogeneous forms, loft order (twisted or scaled only)
    std::vector<Eigen::Vector3d> centroids;           // arc-length centroids, loft order
    Eigen::Vector3d axis = Eigen::Vector3d::UnitZ();   // twist axis direction
    int acrossDegree = 1;
    std::vector<double> acrossKnots;
    // Control row m of the form = Σ_k acrossRows(m, k) · section k: dense, so only a twisted or
    // scaled loft, whose sections each move on their own, forms it (on demand).
    mutable Eigen::MatrixXd acrossRows;
    std::unique_ptr<NurbsSurface> form;

    // The fitted form of a twisted or scaled loft, built on demand.
    mutable std::unique_ptr<Surface> fitted;
    mutable double fittedDeviation = 0.0;
};

} // namespace orn::geometry
