/*
 * Sums the steps between neighbouring points and, for parameters, divides by the final sum;
 * coinciding neighbours share a running length.
 */
#include "foundation/chord_length.h"

#include <cmath>

namespace orn::foundation {

std::vector<double> runningChordLengths(std::span<const Point3D> points, ChordSpacing spacing)
{
    std::vector<double> running{0.0};
    running.reserve(points.size());
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double length = points[i].distanceTo(points[i - 1]);
        // Chords of 1 and 9 give 0, 1, 10, or 0, 1, 4 with centripetal spacing.
        running.push_back(running.back() + (spacing == ChordSpacing::Centripetal ? std::sqrt(length) : length));
    }
    return running;
}

std::optional<std::vector<double>> chordLengthParameters(std::span<const Point3D> points, ChordSpacing spacing,
                                                         double minimumTotal)
{
    std::vector<double> running = runningChordLengths(points, spacing);
    // Written as a negation so that a NaN total is turned away too.
    if (running.size() < 2 || !(running.back() > minimumTotal)) {
        return std::nullopt;
    }
    const double total = running.back();
    for (double& value : running) {
        value /= total;
    }
    running.back() = 1.0;
    return running;
}

} // namespace orn::foundation
