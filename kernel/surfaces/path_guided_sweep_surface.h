#pragma once

// A profile carried along a path curve. The profile is given in its own coordinates around the
// origin, in the plane of its normal n. At sweep parameter t in [0, 1] (mapped linearly onto the
// path's parameter interval) the profile is scaled within its plane, twisted and banked about n,
// and, when aligned to the path, turned so that n faces along the path tangent at the start and
// then carried by the rotation-minimising frame of the path; finally it is moved to the path point:
//   S(u, t) = P(t) + F(t)·A·W(t)·K·S(t)·C(u).
// The frame F is the transport between rotation-minimising frames sampled along the path (double
// reflection); its derivative is the exact one of that frame, ω = T × T', so the surface's
// derivatives follow from those of the path and the profile.

#include "surfaces/sweep_surface.h"

#include <memory>
#include <vector>

namespace orn::geometry {

class PathGuidedSweepSurface : public SweepSurface {
public:
    // One sampled frame of the path: unit tangent, normal and binormal at a path parameter.
    struct RMFFrame {
        Vector3D tangent;
        Vector3D normal;
        Vector3D binormal;
        double parameter = 0.0;
    };

    // Throws std::invalid_argument for a missing or invalid profile; the path is tested by isValid.
    PathGuidedSweepSurface(std::unique_ptr<Curve> profile, std::shared_ptr<Curve> path, double twistAngle,
                           double scaleFactor, double bankingAngle, bool maintainOrientation, bool alignToPath);

    std::string getTypeIdentifier() const override { return "PathGuidedSweepSurface"; }
    // Shares the path; the caches start empty.
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override;
    // The path's box grown by the farthest reach of the (scaled) profile from its origin.
    BoundingBox getBoundingBox() const override;
    // Trimming and reversing would have to re-anchor the frames and the twist: empty pointers.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    std::unique_ptr<Surface> reverseU() const override;
    std::unique_ptr<Surface> reverseV() const override;
    // Similarities only: the path follows the whole transform and the profile, given in its own
    // coordinates, its linear part. Throws std::invalid_argument for any other transform.
    void applyTransformToGeometry(const Transform3D& transform) override;

    // The unit path tangent at t.
    Vector3D getSweepDirection(double t) const override;
    bool isValidSweepParameter(double t) const override { return t >= 0.0 && t <= 1.0; }
    // The arc length of the path.
    double getSweepLength() const override;
    SweepMotion getSweepMotion(double t, int order) const override;

    double getTwistAngle() const { return twistAngle; }
    double getScaleFactor() const { return scaleFactor; }
    double getBankingAngle() const { return bankingAngle; }
    bool getMaintainOrientation() const { return maintainOrientation; }
    bool getAlignToPath() const { return alignToPath; }
    const std::shared_ptr<Curve>& getPathCurve() const { return path; }

    // A quad mesh of the surface: pathSamples rows along the path (at least 2, else an empty
    // mesh) of 20 profile samples; vertex (i, j) has index i·20 + j, surface normals, and the
    // coordinates (i / (pathSamples − 1), j / 19). Empty when the surface is not valid.
    SurfaceMesh createLoftBasedSweepSurface(int pathSamples) const;
    void transformPathCurve(const Transform3D& transform);

    // The profile's plane normal: a circle's own normal, otherwise the area vector of the sampled
    // profile polygon; (0, 0, 1) for a profile that spans no plane.
    Vector3D getProfileNormal() const;

protected:
    // The path's parameter at sweep parameter t (clamped to [0, 1]).
    double pathParameter(double t) const;
    // Drops the sampled frames and the profile normal, for a changed profile or path.
    void invalidateCache();

private:
    // Unit tangent of the path at t with its first and second derivatives with respect to t;
    // zero vectors where the path has no usable tangent.
    struct TangentMotion {
        Eigen::Vector3d tangent = Eigen::Vector3d::Zero();
        Eigen::Vector3d first = Eigen::Vector3d::Zero();
        Eigen::Vector3d second = Eigen::Vector3d::Zero();
        bool usable = false;
    };

    void buildRMFCache() const;
    // The frame at t carried from the nearest sampled frame below it; point and motion are the
    // path's point and tangent at t.
    RMFFrame computeRMFFrame(double t, const Point3D& point, const TangentMotion& motion) const;
    // Double reflection of a frame at point `from` to the point and tangent of parameter t.
    RMFFrame transportFrame(const RMFFrame& frame, const Point3D& from, double t, const Point3D& point,
                            const TangentMotion& motion) const;
    // Path point and tangent motion at t (order 0 to 2 for the tangent).
    std::pair<Point3D, TangentMotion> pathState(double t, int order, Eigen::Vector3d* velocity,
                                                Eigen::Vector3d* acceleration) const;
    // The rotation that turns the profile normal onto the path tangent at the start (identity
    // when the profile is not aligned or already faces along the path).
    Eigen::Matrix3d startAlignment() const;
    double computeScaleAtParameter(double t) const;

    std::shared_ptr<Curve> path;
    double twistAngle;
    double scaleFactor;
    double bankingAngle;
    bool maintainOrientation;
    bool alignToPath;
    mutable std::vector<RMFFrame> frameCache;
    mutable std::vector<Point3D> framePoints; // the path point of each sampled frame
    mutable bool frameCacheValid = false;
    mutable Vector3D profileNormalCache;
    mutable bool profileNormalValid = false;
};

} // namespace orn::geometry
