// Extreme numbers: the values a careless caller or a damaged file can hand the kernel, which an
// engine tuned to ordinary magnitudes turns into a loop that never ends, an infinite point or a
// negative count read as a default. Each family is listed whole (a test can run every member)
// and drawn one at a time from a seeded source (a property test mixes them into its cases).
#pragma once

#include "support/hard_input_random.h"

#include <array>
#include <vector>

namespace tolvane::test_support {

class HardNumbers {
public:
  // Angles in radians far past any turn (1e7, 1e9, 1e300), of both signs, and just past the
  // largest angle the kernel resolves.
  static std::vector<double> angles();
  // Weights whose products overflow or underflow (near 1e308 and 1e-308, the largest double).
  static std::vector<double> weights();
  // Counts that are negative, zero, or past any buffer (2^31 − 1, 2^30).
  static std::vector<int> counts();
  // Directions with an infinite or NaN component, and finite ones whose length overflows.
  static std::vector<std::array<double, 3>> directions();
  // Tolerances below what double precision resolves (1e-300, the smallest subnormal), zero,
  // negative and non-finite.
  static std::vector<double> tolerances();
  // Every finite number above, with its negation: what a damaged record may hold in any place.
  static std::vector<double> finiteExtremes();

  explicit HardNumbers(std::uint64_t seed) : random_(seed) {}

  // One member of finiteExtremes(), or a log-uniform magnitude from 1e10 to 1e308 of either sign.
  double anyFinite();

  HardInputRandom& random() { return random_; }

private:
  HardInputRandom random_;
};

}  // namespace tolvane::test_support
