#pragma once

namespace orn::foundation {

// The four tolerances every geometric test chooses from. A negative tolerance passed to
// isEqual/isZero means "use the geometric tolerance".
class ToleranceContext {
public:
    ToleranceContext() = default;

    void setGeometricTolerance(double value);
    void setAngularTolerance(double value);
    void setCurveTolerance(double value);
    void setSurfaceTolerance(double value);

    double geometricTolerance() const { return geometric_; }
    double angularTolerance() const { return angular_; }
    double curveTolerance() const { return curve_; }
    double surfaceTolerance() const { return surface_; }

    bool isEqual(double a, double b, double tolerance = -1.0) const;
    bool isZero(double value, double tolerance = -1.0) const;

private:
    double effective(double tolerance) const { return tolerance >= 0.0 ? tolerance : geometric_; }

    double geometric_ = 1e-4;
    double angular_ = 1e-6;
    double curve_ = 1e-5;
    double surface_ = 1e-4;
};

} // namespace orn::foundation
