#pragma once

// The pieces of a surface's domain inside which it is smooth: between the distinct knots of a
// spline surface, and in u between the spans of a swept spline profile. Integrals and samplings
// that must see every piece of the surface (areas, tests for a missing area) go span by span.

#include <vector>

namespace orn::geometry {

class Surface;

struct SurfaceSpans {
    // The domain's ends with every distinct interior break between them, ascending.
    std::vector<double> u;
    std::vector<double> v;
};

SurfaceSpans creaseFreeSpans(const Surface& surface);

// start, the knots strictly between start and end (each once, ascending knots assumed), end.
std::vector<double> spanBreaks(double start, double end, const std::vector<double>& knots);

} // namespace orn::geometry
