#pragma once

// Chord-length and centripetal parameters of a point sequence: the one place where the kernel
// measures how far along a sequence of points each point lies.

#include "foundation/point.h"

#include <optional>
#include <span>
#include <vector>

namespace orn::foundation {

enum class ChordSpacing { ChordLength, Centripetal };

// 0, then the running sum of the steps between consecutive points: each step the chord, or its
// square root for centripetal spacing. One value per point ({0} for none).
std::vector<double> runningChordLengths(std::span<const Point3D> points, ChordSpacing spacing);

// The running lengths over their total, the last exactly 1. Nothing when the total is not above
// minimumTotal (fewer than two points, or points that all coincide): callers fall back in their
// own way.
std::optional<std::vector<double>> chordLengthParameters(std::span<const Point3D> points, ChordSpacing spacing,
                                                         double minimumTotal = 0.0);

} // namespace orn::foundation
