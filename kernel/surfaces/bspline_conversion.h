#pragma once

// General conversion of any surface to a B-spline surface (the default of Surface::toNurbs), and
// the exceptions with which it reports failure.

#include "surfaces/surface.h"

#include <array>
#include <exception>
#include <memory>
#include <string>

namespace orn::geometry {

class ToNurbsException : public std::exception {
public:
    explicit ToNurbsException(const std::string& text) : message(text) {}
    const char* what() const noexcept override { return message.c_str(); }

protected:
    std::string message;
};

class ToNurbsConvergenceException : public ToNurbsException {
public:
    ToNurbsConvergenceException(double achieved, double target);
    double getAchievedTolerance() const { return achievedTolerance; }
    double getTargetTolerance() const { return targetTolerance; }

private:
    double achievedTolerance;
    double targetTolerance;
};

class ToNurbsInvalidSurfaceException : public ToNurbsException {
public:
    explicit ToNurbsInvalidSurfaceException(const std::string& name);
};

// The general conversion: a B-spline surface within tolerances[0] of a valid non-B-spline surface,
// of degrees (u, v), or ToNurbsConvergenceException. It is a refit, which lives with the engines
// above the surface classes and installs itself here when the kernel is loaded.
using GeneralBSplineConversion = std::shared_ptr<BSplineSurface> (*)(const Surface& surface,
                                                                     const std::array<double, 2>& tolerances,
                                                                     const std::array<int, 2>& degrees);
void installGeneralBSplineConversion(GeneralBSplineConversion conversion);

// A B-spline surface within tolerances[0] of surface, of degrees (u, v); a B-spline surface is
// copied as it is. Never returns an empty pointer: failures throw the exceptions above.
std::shared_ptr<BSplineSurface> defaultToNurbsImplementation(const Surface& surface,
                                                             const std::array<double, 2>& tolerances,
                                                             const std::array<int, 2>& degrees);

} // namespace orn::geometry
