/*
 * Lists numbers at the edge of what double and int hold, family by family, and draws single finite
 * ones with the object's own random source. The lists are static and fixed, so only the draws
 * depend on the seed.
 */
#include "support/hard_numbers.h"

#include <cmath>
#include <limits>

namespace tolvane::test_support {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

std::vector<double> HardNumbers::angles() {
  return {1e7, -1e7, 1e9, -1e9, 1e300, -1e300, 1.0001e4, std::numeric_limits<double>::max()};
}

std::vector<double> HardNumbers::weights() {
  return {1e308, std::numeric_limits<double>::max(), 1e200, 1e101, 1e-101, 1e-308,
          std::numeric_limits<double>::denorm_min()};
}

std::vector<int> HardNumbers::counts() {
  return {-1, -2, std::numeric_limits<int>::min(), 0, 1 << 30, std::numeric_limits<int>::max()};
}

std::vector<std::array<double, 3>> HardNumbers::directions() {
  return {{0.0, 0.0, kInf},  {-kInf, 0.0, 0.0},     {kNaN, 0.0, 1.0},
          {kNaN, kNaN, kNaN}, {1e308, 1e308, 0.0},  {-1e308, 1e308, 1e308},
          {1e-320, 0.0, 0.0}, {0.0, 0.0, 0.0}};
}

std::vector<double> HardNumbers::tolerances() {
  return {1e-300, std::numeric_limits<double>::denorm_min(), 1e-20, 0.0, -1e-6, kNaN, kInf};
}

std::vector<double> HardNumbers::finiteExtremes() {
  std::vector<double> values;
  // Infinities and NaN are dropped here. Zero gives both 0.0 and -0.0, and a value listed with
  // both signs, such as 1e7, goes in twice.
  for (const auto& family : {angles(), weights(), tolerances()}) {
    for (const double value : family) {
      if (std::isfinite(value)) {
        values.push_back(value);
        values.push_back(-value);
      }
    }
  }
  // Counts keep their own sign only; an int converts to double exactly.
  for (const int count : counts()) {
    values.push_back(count);
  }
  return values;
}

double HardNumbers::anyFinite() {
  // Built on the first call and shared by all instances: 20 finite values with their negations and
  // 6 counts make 46 entries, indexed 0 to 45.
  static const std::vector<double> kListed = finiteExtremes();
  if (random_.chance(0.5)) {
    return kListed[static_cast<std::size_t>(random_.integer(0, static_cast<int>(kListed.size()) - 1))];
  }
  const double magnitude = random_.logUniform(1e10, 1e308);
  return random_.chance(0.5) ? magnitude : -magnitude;
}

}  // namespace tolvane::test_support
