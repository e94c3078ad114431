#pragma once

// A swept surface carries one profile curve through space: S(u, v) = M(v)·C(u), with C the
// profile at its own parameter u and M(v) a transform that depends on the sweep parameter v in
// [0, 1]. Subclasses say how the profile is carried, as the transform with its derivatives, so
// every derivative of the surface is exact: S_v = M'(v)·C(u), S_uv = M'(v)·C'(u), S_vv = M''(v)·C(u).

#include "curves/curve.h"
#include "surfaces/surface.h"

#include <Eigen/Core>

#include <cstdint>
#include <memory>

namespace orn::geometry {

enum class SweepType : std::int32_t { Extrude = 0, Revolve = 1, PathGuided = 2 };
enum class SweepOrientationMethod : std::int32_t { Fixed = 0, Rotating = 1 };

// The sweep transform at one parameter and its first and second derivatives with respect to it
// (4 × 4 affine matrices; the derivatives have a zero last row).
struct SweepMotion {
    Eigen::Matrix4d transform = Eigen::Matrix4d::Identity();
    Eigen::Matrix4d first = Eigen::Matrix4d::Zero();
    Eigen::Matrix4d second = Eigen::Matrix4d::Zero();
};

class SweepSurface : public Surface {
public:
    // Throws std::invalid_argument "Profile curve cannot be null" or "Profile curve is not valid".
    SweepSurface(std::unique_ptr<Curve> profile, SweepType type, SweepOrientationMethod orientation);
    SweepSurface(const SweepSurface&) = delete;
    SweepSurface& operator=(const SweepSurface&) = delete;

    bool isValid() const override { return isValidProfileCurve(); }
    // u over the profile's own parameter interval, v over [0, 1].
    ParameterDomain getParameterDomain() const override;
    bool isClosed() const override;
    bool isPeriodicU() const override;
    bool isPeriodicV() const override { return false; }
    Point3D evaluate(double u, double v) const override;
    // Exact derivatives up to order 2 (u clamped to the profile's interval); not valid when the
    // profile's own evaluation fails.
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    // Nearest surface point: a 21 × 21 grid seeds a Newton search.
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    // A transformed copy; an empty pointer when the sweep cannot follow the transform.
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // An empty pointer: a sweep with exchanged parameters is no sweep.
    std::unique_ptr<Surface> swapUV() const override { return nullptr; }
    bool isNurbs() const override { return false; }
    std::pair<std::array<double, 2>, std::array<int, 2>> getRecommendedNurbsParameters() const override;
    // Transforms the profile; subclasses move their own data as well.
    void applyTransformToGeometry(const Transform3D& transform) override;

    // The transform that carries the profile to sweep parameter t.
    virtual Transform3D getSweepTransform(double t) const;
    // The direction in which the profile moves at t.
    virtual Vector3D getSweepDirection(double t) const = 0;
    virtual bool isValidSweepParameter(double t) const = 0;
    virtual double getSweepLength() const = 0;
    virtual bool isValidProfileCurve() const;
    // Throws std::invalid_argument "Invalid profile curve for sweep surface".
    virtual void validateSweepParameters() const;
    // The transform at t with its derivatives up to order (0 to 2).
    virtual SweepMotion getSweepMotion(double t, int order) const = 0;

    const Curve* getProfileCurve() const { return profile.get(); }
    SweepType getSweepType() const { return sweepType; }
    SweepOrientationMethod getOrientationMethod() const { return orientationMethod; }

protected:
    // The profile's evaluation with two derivatives at u clamped to its interval; not valid
    // without a valid profile.
    CurveEvaluation evaluateProfileCurve(double u) const;
    void transformProfileCurve(const Transform3D& transform);
    void validateProfileCurve() const;
    // The profile replaced by a new curve (used by subclasses that rebuild their profile).
    void replaceProfile(std::unique_ptr<Curve> curve) { profile = std::move(curve); }

private:
    std::unique_ptr<Curve> profile;
    SweepType sweepType;
    SweepOrientationMethod orientationMethod;
};

} // namespace orn::geometry
