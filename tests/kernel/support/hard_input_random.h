// One seeded source of randomness for the hard-input generators. Every property test draws its
// cases from a fixed seed, so a failure names a case that the next run reproduces exactly; the
// draws that matter for hard input (log-uniform magnitudes, far-from-origin shifts, odd domains)
// are written once here so that each generator asks for them by what they mean.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

namespace tolvane::test_support {

class HardInputRandom {
public:
  explicit HardInputRandom(std::uint64_t seed) : engine_(seed) {}

  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(engine_);
  }

  // Magnitudes spread evenly over decades, e.g. weights from 1e-3 to 1e3.
  double logUniform(double low, double high);

  int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }

  bool chance(double probability) { return uniform(0.0, 1.0) < probability; }

  // `magnitude` or its negative, even odds, drawn after whatever drew the magnitude: two draws in
  // one product would be taken in the order the compiler picks.
  double eitherSign(double magnitude) { return chance(0.5) ? magnitude : -magnitude; }

  // `n` draws in [low, high], the last drawn first: the order the GCC builds took them in as one
  // call's arguments, which every case drawn so was measured on, while other compilers pick
  // another.
  template <std::size_t n>
  std::array<double, n> lastFirst(double low, double high) {
    std::array<double, n> drawn{};
    for (std::size_t k = n; k-- > 0;)
      drawn[k] = uniform(low, high);
    return drawn;
  }

  // A shift of the whole input: none, moderate, or out towards the model limit of 1e9.
  std::array<double, 3> farShift();

  // A parameter domain other than [0, 1] about half the time ([0, 4], [1, 3], [0, 1e5], ...).
  std::array<double, 2> domain();

  std::array<double, 3> unitVector();

  std::mt19937_64& engine() { return engine_; }

private:
  std::mt19937_64 engine_;
};

}  // namespace tolvane::test_support
