/*
 * Checks projection parameters and translates between keywords and enumerators. The translation
 * both ways rests on shared tables in which a keyword's index is its enumerator's integer value,
 * so table and enum must change together.
 */
#include "trimming/projection/projection_records.h"

#include <array>
#include <cmath>
#include <utility>

namespace orn::projection {

bool UnifiedProjectionParams::validate() const
{
    // Written as a negated comparison so that a NaN tolerance is rejected too; `tolerance <= 0.0`
    // would let it through.
    if (!(tolerance > 0.0) || !std::isfinite(tolerance) || sample_density < 5 || max_iterations < 1 ||
        !(convergence_tolerance > 0.0))
        return false;
    // Every component must be finite whatever the projection type, even where the direction is not
    // needed.
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(direction[k]))
            return false;
    const bool needsDirection =
        projection_type == ProjectionType::CUSTOM_VECTOR || projection_type == ProjectionType::VIEW;
    return !needsDirection || direction.magnitude() >= 1e-12;
}

namespace utils {

namespace {

// Exact match by linear search; the index found is cast to the enumerator, so "both" at index 2 of
// the result types becomes BOTH.
template <typename Enum, std::size_t N>
std::optional<Enum> lookUp(const std::array<std::string_view, N>& keywords, std::string_view text)
{
    for (std::size_t i = 0; i < N; ++i)
        if (text == keywords[i])
            return static_cast<Enum>(i);
    return std::nullopt;
}

constexpr std::array<std::string_view, 4> kProjectionTypes = {"view", "surface_normal", "closest_point", "custom_vector"};
constexpr std::array<std::string_view, 3> kResultTypes = {"curve_on_surface", "3d_curve", "both"};
constexpr std::array<std::string_view, 3> kFittingMethods = {"loose", "tight", "adaptive"};
constexpr std::array<std::string_view, 3> kHitPolicies = {"nearest", "all", "user_select"};

} // namespace

std::optional<ProjectionType> string_to_projection_type(std::string_view text)
{
    return lookUp<ProjectionType>(kProjectionTypes, text);
}

std::optional<ResultType> string_to_result_type(std::string_view text)
{
    return lookUp<ResultType>(kResultTypes, text);
}

std::optional<FittingMethod> string_to_fitting_method(std::string_view text)
{
    return lookUp<FittingMethod>(kFittingMethods, text);
}

std::optional<MultipleHitsPolicy> string_to_multiple_hits_policy(std::string_view text)
{
    return lookUp<MultipleHitsPolicy>(kHitPolicies, text);
}

// The bounds-checked at() makes a value cast from outside the enum throw std::out_of_range instead
// of reading past the table.
std::string projection_type_to_string(ProjectionType type) { return std::string(kProjectionTypes.at(static_cast<int>(type))); }
std::string result_type_to_string(ResultType type) { return std::string(kResultTypes.at(static_cast<int>(type))); }
std::string fitting_method_to_string(FittingMethod method) { return std::string(kFittingMethods.at(static_cast<int>(method))); }

} // namespace utils

} // namespace orn::projection
