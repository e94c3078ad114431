/*
 * Draws sizes, shifts, domains and directions for test inputs from one engine, so the results
 * depend on the order of the calls.
 */
#include "support/hard_input_random.h"

#include <cmath>

namespace tolvane::test_support {

// Both bounds must be above zero. Between 1e-2 and 1e2, values below 1 come as often as values
// above it.
double HardInputRandom::logUniform(double low, double high) {
  return std::exp(uniform(std::log(low), std::log(high)));
}

std::array<double, 3> HardInputRandom::farShift() {
  static constexpr std::array<double, 5> kScales = {0.0, 100.0, 1e4, 1e6, 5e8};
  const double scale = kScales[static_cast<std::size_t>(integer(0, static_cast<int>(kScales.size()) - 1))];
  // Drawn even when the scale is 0, which gives no shift but still advances the engine.
  const std::array<double, 3> direction = unitVector();
  return {scale * direction[0], scale * direction[1], scale * direction[2]};
}

std::array<double, 2> HardInputRandom::domain() {
  static constexpr std::array<std::array<double, 2>, 5> kDomains = {
      {{0.0, 1.0}, {0.0, 4.0}, {1.0, 3.0}, {-2.0, 0.5}, {0.0, 1e5}}};
  return kDomains[static_cast<std::size_t>(integer(0, static_cast<int>(kDomains.size()) - 1))];
}

std::array<double, 3> HardInputRandom::unitVector() {
  // Three independent normal values favour no direction, unlike a point drawn in a cube. Very
  // short vectors are drawn again, to keep the division sound.
  std::normal_distribution<double> normal(0.0, 1.0);
  for (;;) {
    const std::array<double, 3> v = {normal(engine_), normal(engine_), normal(engine_)};
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 1e-6) {
      return {v[0] / length, v[1] / length, v[2] / length};
    }
  }
}

}  // namespace tolvane::test_support
