#pragma once

// A surface at a fixed signed distance from a shared base: each point is the base point moved by
// the distance along the base's unit normal (a normal offset) or along one fixed direction (a
// directional offset). Evaluated from the base on the fly; a B-spline approximation is kept for
// toNurbs.

#include "surfaces/surface.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orn::geometry {

class OffsetSurface : public Surface {
public:
    // Normal offset. Throws std::invalid_argument "OffsetSurface: Base surface must be valid".
    OffsetSurface(std::shared_ptr<Surface> base, double distance);
    // Directional offset; the direction is stored normalised. Also throws "OffsetSurface: Offset
    // direction vector cannot be zero" for a direction shorter than 1e-4.
    OffsetSurface(std::shared_ptr<Surface> base, double distance, const Vector3D& direction);

    std::string getTypeIdentifier() const override { return "OffsetSurface"; }
    // Shares the base; caches and approximation settings start at their defaults.
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override { return validateOffset(); }
    ParameterDomain getParameterDomain() const override;
    bool isClosed() const override { return baseSurface->isClosed(); }
    bool isPeriodicU() const override { return baseSurface->isPeriodicU(); }
    bool isPeriodicV() const override { return baseSurface->isPeriodicV(); }
    // Parameters are clamped to the domain.
    Point3D evaluate(double u, double v) const override;
    // Exact first derivatives (the change of the unit normal included). Second derivatives of a
    // normal offset would need the base's third derivatives, which no surface gives: they are
    // central differences of the exact first derivatives. Not valid outside the domain or where
    // the base's evaluation fails.
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    Vector3D getNormal(double u, double v) const override;
    // The base's box grown by |distance|.
    BoundingBox getBoundingBox() const override;
    // The base point nearest to the point moved back by the offset (a normal offset shares its
    // nearest-point parameters with its base).
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    // New offsets on the base's transformed, trimmed, reversed or swapped copy. Reversing or
    // swapping turns the base normal around, so a normal offset changes the sign of its distance
    // to stay where it was. A normal offset under a transform that is no similarity, or an offset
    // whose base cannot follow the transform, becomes the B-spline its image is held to
    // (heldImage, which throws where none holds it). Otherwise an empty pointer when the base
    // cannot do the operation.
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    std::unique_ptr<Surface> reverseU() const override;
    std::unique_ptr<Surface> reverseV() const override;
    std::unique_ptr<Surface> swapUV() const override;
    // A uniform grid of min(max(⌊10 / tolerance⌋, 10), 100) samples per direction.
    SurfaceMesh tessellate(double tolerance) const override;
    // The cached approximation for these settings (built on first request).
    std::shared_ptr<BSplineSurface> toNurbs(const std::array<double, 2>& tolerances,
                                            const std::array<int, 2>& degrees) const override;
    std::pair<std::array<double, 2>, std::array<int, 2>> getRecommendedNurbsParameters() const override;
    // The base is replaced by its transformed copy (the shared base is left alone). Throws
    // std::invalid_argument when the offset cannot follow the transform.
    void applyTransformToGeometry(const Transform3D& transform) override;

    bool validateOffset() const;
    void setOffsetDistance(double distance);
    // Makes this a directional offset; throws for a direction shorter than 1e-4.
    void setOffsetDirection(const Vector3D& direction);
    // Throws for a null or invalid base.
    void setBaseSurface(std::shared_ptr<Surface> base);
    void setApproximationQuality(const std::array<double, 2>& tolerances, const std::array<int, 2>& degrees);
    void invalidateApproximationCache() const;

    double getOffsetDistance() const { return offsetDistance; }
    Vector3D getOffsetDirection() const { return offsetDirection; }
    bool usesNormalDirection() const { return useNormalDirection; }
    const std::shared_ptr<Surface>& getBaseSurface() const { return baseSurface; }

    // True when, at some point of a 21 × 21 grid, the offset reaches past a centre of curvature
    // of the base (distance · principal curvature ≥ 1), where the offset folds over itself.
    // Collisions of distant parts of the surface are not detected.
    bool checkSelfIntersection() const;
    double getMaximumDeviationFromBase() const;
    // Parameters of the 21 × 21 grid points where the offset has no tangent plane (a degenerate
    // base point, or an offset equal to a radius of curvature within 1e-6).
    std::vector<Point2D> findSingularPoints() const;

private:
    struct FirstDerivatives {
        Vector3D du;
        Vector3D dv;
    };

    static std::shared_ptr<Surface> requireValidBase(std::shared_ptr<Surface> base);
    // A new offset of the same kind on another base, with this surface's direction.
    std::unique_ptr<Surface> onBase(std::unique_ptr<Surface> base, double distance, const Vector3D& direction) const;
    // The distance and direction this offset has after t; nullopt when it cannot follow t.
    std::optional<std::pair<double, Vector3D>> transformedOffset(const Transform3D& t) const;
    Vector3D computeOffsetVector(double u, double v) const;
    // Exact first derivatives from a base evaluation of order 2.
    FirstDerivatives computeFirstDerivatives(const SurfaceEvaluation& base) const;
    FirstDerivatives firstDerivativesAt(double u, double v) const;
    void ensureApproximationCacheValid(const std::array<double, 2>& tolerances,
                                       const std::array<int, 2>& degrees) const;
    void ensureDomainCacheValid() const;
    bool isValidBaseSurface() const { return baseSurface && baseSurface->isValid(); }
    bool isValidOffsetDistance() const;
    bool isValidOffsetDirection() const { return offsetDirection.magnitude() > 1e-4; }
    template <class Visit>
    void forEachGridPoint(const Visit& visit) const;

    std::shared_ptr<Surface> baseSurface;
    double offsetDistance;
    Vector3D offsetDirection;
    bool useNormalDirection;
    mutable std::shared_ptr<BSplineSurface> approximation;
    mutable bool approximationValid = false;
    mutable std::array<double, 2> approximationTolerances{1e-4, 1e-6};
    mutable std::array<int, 2> approximationDegrees{3, 3};
    mutable ParameterDomain domainCache{0.0, 1.0, 0.0, 1.0};
    mutable bool domainCacheValid = false;
};

} // namespace orn::geometry
