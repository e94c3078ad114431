#pragma once

#include "curves/curve.h"
#include "curves/offset_direction.h"

#include <memory>
#include <string>

namespace orn::geometry {

class NurbsCurve;

// A curve at a constant distance from its base curve, in the base's parameter. A normal offset
// moves every base point by the distance along the direction of OffsetDirectionRule (within the
// base's own plane for a planar base); a directional offset translates the base along one fixed
// unit direction. The base is shared, never copied: operations that make new geometry build a
// new base through the base's own operation.
class OffsetCurve : public Curve {
public:
    // Normal offset. Throws std::invalid_argument "OffsetCurve: Invalid base curve provided" for
    // an empty or invalid base and "OffsetCurve: Offset distance too small" for |distance| < 1e-4.
    OffsetCurve(std::shared_ptr<Curve> baseCurve, double distance);
    // Directional offset; additionally "OffsetCurve: Invalid offset direction vector" for a
    // direction shorter than 1e-4.
    OffsetCurve(std::shared_ptr<Curve> baseCurve, double distance, const foundation::Vector3D& direction);

    std::string getTypeIdentifier() const override { return "OffsetCurve"; }
    // Shares the base; the pending matrix and the NURBS cache are not carried over.
    std::unique_ptr<Curve> clone() const override;
    bool isValid() const override;
    ParameterInterval getParameterInterval() const override;
    bool isClosed(const foundation::ToleranceContext& tol) const override;
    bool isPeriodic() const override;

    foundation::Point3D evaluate(double t) const override;
    // Exact from the base's derivatives. A normal offset needs one base derivative more than it
    // returns, so it gives at most the second derivative: a higher order is an invalid record.
    CurveEvaluation evaluateDerivatives(double t, int order) const override;
    // The base's box grown by |distance| (normal offset) or moved (directional offset).
    foundation::BoundingBox getBoundingBox() const override;
    double getClosestParameter(const foundation::Point3D& point) const override;

    std::unique_ptr<Curve> transform(const foundation::Transform3D& transform) const override;
    std::unique_ptr<Curve> trim(double t0, double t1) const override;
    std::pair<std::unique_ptr<Curve>, std::unique_ptr<Curve>> split(double t) const override;
    // A normal offset of the reversed base takes the negated distance, so it stays on its side.
    std::unique_ptr<Curve> reverse() const override;
    std::unique_ptr<Curve> extend(double distance, bool atStart, int continuity) const override;
    // The same kind on the same base at the summed distance (throws when it drops below 1e-4).
    std::unique_ptr<Curve> offset(double distance, double tolerance) const override;
    std::vector<foundation::Point3D> adaptiveTessellate(double tolerance) const override;

    // A polynomial NURBS approximation within tolerance (<= 0 means 1e-6), exact for a
    // directional offset of a base with an exact NURBS form; empty when no approximation within
    // tolerance was found. Cached per tolerance (within 1e-4): callers share the object.
    std::shared_ptr<NurbsCurve> toNurbs(double tolerance) const;
    bool hasSelfIntersections(double tolerance) const;
    // The smallest radius of curvature of the base, the largest double for a straight base.
    double getCriticalOffsetDistance() const;

    const std::shared_ptr<Curve>& getBaseCurve() const { return baseCurve; }
    double getOffsetDistance() const { return offsetDistance; }
    int getOffsetType() const { return offsetType; }
    const foundation::Vector3D& getOffsetDirection() const { return offsetDirection; }
    const OffsetDirectionRule& getDirectionRule() const { return directionRule; }

protected:
    void applyTransformToGeometry(const foundation::Transform3D& transform) override;

private:
    std::unique_ptr<OffsetCurve> withBase(std::shared_ptr<Curve> base, double distance) const;
    foundation::Vector3D computeNormal(double t) const;
    foundation::Vector3D computeOffsetVector(double t) const;
    bool validateOffsetParameters() const;
    void invalidateCache() const { cacheValid = false; }
    std::shared_ptr<NurbsCurve> approximateAsNurbs(double tolerance) const;

    std::shared_ptr<Curve> baseCurve;
    double offsetDistance;
    int offsetType;
    foundation::Vector3D offsetDirection;
    OffsetDirectionRule directionRule;
    mutable std::shared_ptr<NurbsCurve> cachedNurbs;
    mutable bool cacheValid = false;
    mutable double cachedTolerance = 0.0;
};

} // namespace orn::geometry
