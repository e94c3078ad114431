#pragma once

// Checks of a surface's evaluation against independent truth: first derivatives against central
// differences of its points, second derivatives against central differences of its first
// derivatives, and the normal of the record against du × dv.

#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry::surface_checks {

inline double norm(const Vector3D& v) { return v.magnitude(); }

// Interior parameters at fixed fractions of the domain.
inline std::vector<std::pair<double, double>> interiorParameters(const Surface& s)
{
    const ParameterDomain d = s.getParameterDomain();
    std::vector<std::pair<double, double>> samples;
    for (double fu : {0.09, 0.37, 0.58, 0.91}) {
        for (double fv : {0.13, 0.44, 0.81}) {
            samples.emplace_back(d.uMin + fu * d.uLength(), d.vMin + fv * d.vLength());
        }
    }
    return samples;
}

// Every derivative of the record within relativeTolerance (of the size of the compared vectors,
// at least 1) of its central difference.
inline void expectDerivativesMatchDifferences(const Surface& s, double u, double v, double relativeTolerance,
                                              const std::string& label)
{
    const ParameterDomain d = s.getParameterDomain();
    const double hu = 1e-5 * d.uLength();
    const double hv = 1e-5 * d.vLength();
    const SurfaceEvaluation e = s.evaluateDerivatives(u, v, 2);
    ASSERT_TRUE(e.valid) << label;
    EXPECT_LT(e.point.distanceTo(s.evaluate(u, v)), 1e-12 * std::max(1.0, e.point.asVector().norm())) << label;

    const auto near = [&](const Vector3D& exact, const Vector3D& difference, const char* what) {
        const double scale = std::max({1.0, norm(exact), norm(difference)});
        EXPECT_LT(norm(exact - difference), relativeTolerance * scale)
            << label << " " << what << " at (" << u << ", " << v << "): " << exact.x() << " " << exact.y() << " "
            << exact.z() << " vs " << difference.x() << " " << difference.y() << " " << difference.z();
    };
    const Vector3D du = Vector3D(s.evaluate(u - hu, v), s.evaluate(u + hu, v)) / (2.0 * hu);
    const Vector3D dv = Vector3D(s.evaluate(u, v - hv), s.evaluate(u, v + hv)) / (2.0 * hv);
    near(e.du, du, "du");
    near(e.dv, dv, "dv");

    const SurfaceEvaluation um = s.evaluateDerivatives(u - hu, v, 1);
    const SurfaceEvaluation up = s.evaluateDerivatives(u + hu, v, 1);
    const SurfaceEvaluation vm = s.evaluateDerivatives(u, v - hv, 1);
    const SurfaceEvaluation vp = s.evaluateDerivatives(u, v + hv, 1);
    near(e.duu, (up.du - um.du) / (2.0 * hu), "duu");
    near(e.dvv, (vp.dv - vm.dv) / (2.0 * hv), "dvv");
    near(e.duv, (vp.du - vm.du) / (2.0 * hv), "duv");

    const Vector3D n = e.du.cross(e.dv).normalized();
    if (n.magnitude() > 0.0) {
        EXPECT_LT(norm(e.normal - n), 1e-9) << label << " record normal against du × dv";
        EXPECT_LT(norm(s.getNormal(u, v) - n), 1e-9) << label << " getNormal against du × dv";
    }
}

inline void expectDerivativesMatchDifferences(const Surface& s, double relativeTolerance, const std::string& label)
{
    for (const auto& [u, v] : interiorParameters(s)) {
        expectDerivativesMatchDifferences(s, u, v, relativeTolerance, label);
    }
}

// The largest distance between two surfaces evaluated at corresponding parameters, the second at
// map(u, v), over a grid of the first's domain.
template <class Map>
double largestDeviation(const Surface& a, const Surface& b, const Map& map, int samples = 13)
{
    const ParameterDomain d = a.getParameterDomain();
    double worst = 0.0;
    for (int i = 0; i < samples; ++i) {
        for (int j = 0; j < samples; ++j) {
            const double u = d.uMin + d.uLength() * i / (samples - 1);
            const double v = d.vMin + d.vLength() * j / (samples - 1);
            const auto [bu, bv] = map(u, v);
            worst = std::max(worst, a.evaluate(u, v).distanceTo(b.evaluate(bu, bv)));
        }
    }
    return worst;
}

inline double largestDeviation(const Surface& a, const Surface& b)
{
    return largestDeviation(a, b, [](double u, double v) { return std::make_pair(u, v); });
}

} // namespace orn::geometry::surface_checks
