#pragma once

// A surface lofted exactly through an ordered list of section curves: u runs along the sections
// (over the first section's parameter interval, the others mapped linearly onto it), v across them
// from 0 to 1. The sections are brought to one spline form (common degree and knots through the
// spline core) and the surface interpolates them across: linearly for the linear method, with a
// cubic (or lower) spline at chord-length parameters for the smooth ones.
//
// This is the part of the loft that ruled surfaces need; the surface-construction subsystem
// completes the class (section ordering, twist and scale, closed lofts, its setters).

#include "curves/curve.h"
#include "surfaces/surface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orn::geometry {

class BSplineSurface;
class NurbsSurface;

enum class LoftContinuity : std::int32_t { G0 = 0, G1 = 1, G2 = 2 };
// SmoothVariant is built exactly like Smooth.
enum class LoftMethod : std::int32_t { Linear = 0, Smooth = 1, SmoothVariant = 2 };

class LoftSurface : public Surface {
public:
    // Throws std::invalid_argument "Invalid profile curves for loft surface" for fewer than two
    // sections or a missing or invalid one, and a plain statement for what this loft cannot build
    // yet: a closed loft, a twist or scale other than neutral, a section without a spline form.
    LoftSurface(std::vector<std::unique_ptr<Curve>> profiles, LoftContinuity continuity, LoftMethod method,
                bool closed, double twistAngle, double scaleFactor);
    LoftSurface(const LoftSurface& other);
    LoftSurface& operator=(const LoftSurface&) = delete;
    ~LoftSurface() override;

    std::string getTypeIdentifier() const override { return "LoftSurface"; }
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override;
    ParameterDomain getParameterDomain() const override;
    bool isClosed() const override { return closed; }
    bool isPeriodicU() const override;
    bool isPeriodicV() const override { return closed; }
    Point3D evaluate(double u, double v) const override;
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    BoundingBox getBoundingBox() const override;
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    // A new loft through the transformed sections.
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // The exact piece of the spline form (knot values kept).
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    // A new loft through the reversed sections.
    std::unique_ptr<Surface> reverseU() const override;
    // A new loft through the sections in reverse order.
    std::unique_ptr<Surface> reverseV() const override;
    // The spline form with u and v exchanged.
    std::unique_ptr<Surface> swapUV() const override;
    // The exact B-spline form when the sections are polynomial; otherwise the general conversion.
    std::shared_ptr<BSplineSurface> toNurbs(const std::array<double, 2>& tolerances,
                                            const std::array<int, 2>& degrees) const override;
    std::pair<std::array<double, 2>, std::array<int, 2>> getRecommendedNurbsParameters() const override;
    void applyTransformToGeometry(const Transform3D& transform) override;

    // A copy of the exact spline form as a B-spline surface; empty when a section is rational,
    // which a polynomial surface cannot represent exactly.
    std::unique_ptr<BSplineSurface> toBSpline() const;
    // A copy of the exact spline form, rational or not.
    std::unique_ptr<NurbsSurface> toNurbsSurface() const;

    int getProfileCurveCount() const { return static_cast<int>(profiles.size()); }
    // Throws std::out_of_range "Profile curve index out of range".
    const Curve& getProfileCurve(int index) const;
    // The v value of section index; 0.0 beyond the list.
    double getCurveParameter(int index) const;
    LoftContinuity getContinuity() const { return continuity; }
    LoftMethod getMethod() const { return method; }
    double getTwistAngle() const { return twistAngle; }
    double getScaleFactor() const { return scaleFactor; }

private:
    std::unique_ptr<LoftSurface> withProfiles(std::vector<std::unique_ptr<Curve>> sections) const;
    void build();

    std::vector<std::unique_ptr<Curve>> profiles;
    LoftContinuity continuity;
    LoftMethod method;
    bool closed;
    double twistAngle;
    double scaleFactor;
    std::vector<double> curveParameters;
    std::unique_ptr<NurbsSurface> form;
};

} // namespace orn::geometry
