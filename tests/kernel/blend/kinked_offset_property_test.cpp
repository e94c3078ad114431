// Variable offsets of planes and cylinders under kinked linear distance laws, drawn from a seeded
// source along either parameter: every point of the offset lies at the law's distance of its
// station from the base, on both sides of each kink.

#include "interface/registry_fixture.h"
#include "support/hard_blends.h"

#include <gtest/gtest.h>

namespace {

using tolvane_test::lastError;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::KinkedOffset;

// Probes per piece of the law along it, and across the whole domain the other way: the fit's
// error peaks next to the kinks, inside the law's pieces.
constexpr int kProbesPerPiece = 16;
constexpr int kProbesAcross = 16;

class KinkedOffsets : public tolvane_test::RegistryTest {};

TEST_F(KinkedOffsets, KeepTheirLawsDistanceOnBothSidesOfEachKink)
{
    for (const std::uint64_t seed : {9461u, 9462u, 9463u}) {
        HardInputRandom random(seed);
        for (int draw = 0; draw < 4; ++draw) {
            const KinkedOffset offset = tolvane::test_support::hardKinkedOffset(random);
            ASSERT_GT(offset.base, 0) << offset.description << ": " << lastError();
            const auto& law = offset.law;
            const int handle = create_variable_offset_surface(offset.base, static_cast<int>(law.radii.size()),
                                                              law.fractions.data(), law.radii.data(), 0,
                                                              offset.direction, 20, offset.side);
            ASSERT_GT(handle, 0) << offset.description << ": " << lastError();
            double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
            get_surface_parameter_ranges(handle, &u0, &u1, &v0, &v1);
            double worst = 0.0;
            for (std::size_t piece = 0; piece + 1 < law.fractions.size(); ++piece) {
                for (int i = 0; i <= kProbesPerPiece; ++i) {
                    const double along = law.fractions[piece] +
                                         (law.fractions[piece + 1] - law.fractions[piece]) * i / kProbesPerPiece;
                    for (int j = 0; j <= kProbesAcross; ++j) {
                        const double other = static_cast<double>(j) / kProbesAcross;
                        const double a = offset.direction == 0 ? along : other;
                        const double b = offset.direction == 0 ? other : along;
                        const HostPoint3D p = evaluate_surface_at_parameter(handle, u0 + a * (u1 - u0), v0 + b * (v1 - v0));
                        worst = std::max(worst, std::abs(offset.distanceFromBase({p.x, p.y, p.z}) - law.at(along)));
                    }
                }
            }
            EXPECT_LE(worst, offset.tolerance) << offset.description;
        }
    }
}

} // namespace
