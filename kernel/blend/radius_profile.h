#pragma once

// A value (radius or distance) given at increasing fractions t in [0, 1] of a parameter range,
// held constant beyond the first and the last, and between them following one of four laws:
// linear; smooth (each step eased in and out, 3s² − 2s³, so the value is flat at every given
// point); a natural cubic spline through the points; or a Bézier curve in the (t, value) plane
// whose control points are the given points, which passes through the first and the last only.

#include <vector>

namespace orn::geometry::blend {

enum class RadiusLaw { Linear = 0, Smooth = 1, CubicSpline = 2, Bezier = 3 };

class RadiusProfile {
public:
    // The caller has checked: at least one entry, equal lengths, fractions strictly increasing.
    RadiusProfile(std::vector<double> fractions, std::vector<double> values, RadiusLaw law = RadiusLaw::Linear);
    RadiusProfile(const double* fractions, const double* values, int count, RadiusLaw law = RadiusLaw::Linear);

    double at(double t) const;
    double mean() const;
    double largest() const;
    // The given fractions strictly inside (0, 1) where the law joins two pieces that do not meet
    // smoothly: every one of a linear law (its slope jumps) and of a smooth one (its bend jumps);
    // none for the spline and the Bézier curve.
    std::vector<double> joints() const;

private:
    double bezierAt(double t) const;

    std::vector<double> fractions;
    std::vector<double> values;
    RadiusLaw law;
    // Second derivatives of the natural cubic spline at the fractions (CubicSpline only).
    std::vector<double> curvatures;
};

} // namespace orn::geometry::blend
