#pragma once

// A path-guided sweep of a closed section: either a circle of given radius perpendicular to the
// path's start, or a custom profile given in its own coordinates around the origin.

#include "surfaces/path_guided_sweep_surface.h"

#include <memory>

namespace orn::geometry {

class PipeSurface : public PathGuidedSweepSurface {
public:
    // The section turns with the path's rotation-minimising frame, its plane across the path;
    // keepSectionNormal is only recorded and does not change the surface.
    // Both throw std::invalid_argument naming the radius, the path's radius of curvature and the
    // place where the section's reach (the circle's radius, or the profile's largest distance
    // from its origin grown by the scale) reaches the path's radius of curvature: the pipe would
    // fold there.
    // Circular pipe; throws std::invalid_argument "Invalid path curve for pipe surface" for a
    // missing or invalid path.
    PipeSurface(std::shared_ptr<Curve> path, double radius, double twistAngle, bool maintainOrientation,
                bool keepSectionNormal = false);
    // Custom pipe; a profile that must be closed and cannot be closed within 0.001 throws
    // std::invalid_argument "Pipe surface profile curve must be closed or closeable within tolerance".
    PipeSurface(std::unique_ptr<Curve> profile, std::shared_ptr<Curve> path, double scaleFactor, double twistAngle,
                bool maintainOrientation, bool requireClosedProfile, bool keepSectionNormal = false);

    static std::unique_ptr<PipeSurface> createCircularPipe(std::shared_ptr<Curve> path, double radius,
                                                           double twistAngle, bool keepSectionNormal = false);
    static std::unique_ptr<PipeSurface> createCustomPipe(std::unique_ptr<Curve> profile, std::shared_ptr<Curve> path,
                                                         double scaleFactor, double twistAngle,
                                                         bool requireClosedProfile, bool keepSectionNormal = false);

    std::string getTypeIdentifier() const override { return "PipeSurface"; }
    // A copy with a cloned profile and the shared path.
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override;
    // The image under a similarity is a pipe again. Under any other transform a circle swept
    // along a line or a circular arc without changing its size gives the exact image of its
    // extrusion or revolution; any other pipe the B-spline its image is held to (heldImage, which
    // throws where none holds it).
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // As the path-guided sweep; the radius of a circular pipe scales with the transform.
    void applyTransformToGeometry(const Transform3D& transform) override;

    // The profile's end points lie less than 1e-6 apart.
    bool isProfileClosed() const;
    // Closes a custom profile whose end points lie at most tolerance apart by moving its last
    // control point onto its start (a curve whose end is its last control point); true when the
    // profile is closed afterwards.
    bool autoCloseProfile(double tolerance);
    // Distances of the profile (50 samples) from the path, that is from its own origin.
    double getMinimumRadius() const;
    double getMaximumRadius() const;
    bool hasConstantRadius() const;

    // The radius of a circular pipe (negative for a custom profile), whether the profile is the
    // caller's own and must be closed; and the pipe rebuilt from exactly these values and its
    // profile as it stands (a stored pipe read back, nothing re-validated or re-made).
    double getRadius() const { return radius; }
    bool hasCustomProfileCurve() const { return hasCustomProfile; }
    bool requiresClosedProfile() const { return requireClosedProfile; }
    bool keepsSectionNormal() const { return keepSectionNormal; }
    static std::unique_ptr<PipeSurface> fromParts(std::unique_ptr<Curve> profile, std::shared_ptr<Curve> path,
                                                  double scaleFactor, double twistAngle, bool maintainOrientation,
                                                  double radius, bool customProfile, bool closedRequired,
                                                  bool keepSectionNormal);

protected:
    void initialize() { validateAndSetupProfile(); }

private:
    struct Raw {};
    PipeSurface(Raw, std::unique_ptr<Curve> profile, std::shared_ptr<Curve> path, double scaleFactor,
                double twistAngle, bool maintainOrientation, double radius, bool customProfile, bool closedRequired,
                bool keepSectionNormal);

    static std::unique_ptr<Curve> createCircularProfilePerpendicular(const std::shared_ptr<Curve>& path,
                                                                     double radius);
    static bool validateClosedProfile(const Curve* profile);
    void validateAndSetupProfile();
    void computeRadiusStatistics() const;
    double sectionReach() const;
    // The same surface as an extrusion or a revolution of its first section, where it is one.
    std::unique_ptr<Surface> asElementarySweep() const;
    void refuseFold() const;

    double radius;
    bool hasCustomProfile;
    bool requireClosedProfile;
    bool keepSectionNormal;
    mutable double minRadius;
    mutable double maxRadius;
    mutable bool radiusStatsValid;
};

} // namespace orn::geometry
