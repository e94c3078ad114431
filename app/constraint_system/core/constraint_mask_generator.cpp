/*
 * Decides which rows and columns of a control point grid may move, and how strongly, from the kind
 * of surface and the grid's size. Surfaces given as objects or as JSON are first reduced to a
 * GridSize; the kind then selects an index rule, which is applied to the u count for rows and to
 * the v count for columns. Custom masks bypass the rules and are not compared with a grid when
 * built, so validate_mask is the step that ties a mask to a particular surface.
 */
#include "constraint_system/core/constraint_mask_generator.h"

#include "constraint_system/core/loaded_surface.h"
#include "support/guarded.h"
#include "support/named_logger.h"
#include "support/text_format.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace constraint_system {

namespace {

const NamedLogger mask_log("constraint_system.core.constraint_mask_generator");

using IndexRule = std::function<std::vector<int>(int count)>;

// Both ends are included, and a last value below the first gives an empty list. The Coons rule
// relies on that: a count of 2 asks for 1 to 0 and gets nothing.
std::vector<int> range(int first, int last)
{
    std::vector<int> indices;
    for (int index = first; index <= last; ++index) {
        indices.push_back(index);
    }
    return indices;
}

// Picks the two indices next to each border and leaves out the border itself: a count of 8 gives
// 1, 2, 5 and 6. Counts of 3 and 4 give only index 1, and smaller ones give nothing.
std::vector<int> gordon_indices(int n)
{
    if (n > 4) {
        return {1, 2, n - 3, n - 2};
    }
    return n > 2 ? std::vector<int>{1} : std::vector<int>{};
}

// Keeps two indices clear at each end, so a count of 8 gives 2, 3, 4 and 5.
std::vector<int> nsided_indices(int n)
{
    std::vector<int> indices = range(2, std::max(2, n - 2) - 1);
    // Counts of 3 and 4 leave no room for that margin, so the middle index stands in: 1 for 3, and
    // 2 for 4. Below 3 the list stays empty.
    if (indices.empty() && n > 2) {
        indices.push_back(n / 2);
    }
    return indices;
}

// Takes the middle index, with its two neighbours once the count exceeds 4. The middle comes
// first, so the list is not sorted: a count of 7 gives 3, 2, 4.
std::vector<int> default_indices(int n)
{
    std::vector<int> indices;
    if (n > 2) {
        indices.push_back(n / 2);
    }
    if (n > 4) {
        indices.push_back(n / 2 - 1);
        indices.push_back(n / 2 + 1);
    }
    return indices;
}

// One kind rule: the fixed flags and weight, then the rule applied to both counts.
ConstraintMask rule_mask(const char* label, const char* error_prefix, bool boundary_fixed, bool interior_adjustable,
                         double weight, const IndexRule& rule, const GridSize& grid)
{
    // The guard belongs to the single rule, so a failure is logged under that rule's own prefix
    // and a default-constructed mask is returned.
    return guarded::run_guarded<ConstraintMask>(
        [&] {
            ConstraintMask mask;
            mask.boundary_fixed = boundary_fixed;
            mask.interior_adjustable = interior_adjustable;
            mask.adjustment_weight = weight;
            // Rows follow u and columns follow v; validate_mask checks them against the same
            // pairing, so the two must change together.
            mask.adjustable_rows = rule(grid.u_count);
            mask.adjustable_cols = rule(grid.v_count);
            mask_log.info(std::string(label) + std::to_string(mask.adjustable_rows.size()) + " adjustable rows, " +
                          std::to_string(mask.adjustable_cols.size()) + " adjustable cols");
            return mask;
        },
        [&](const std::string& error) { mask_log.error(error_prefix + error); }, ConstraintMask{});
}

// The first key that is present decides, even if its value is unusable and the other key holds a
// good one. With neither key present the count is 10.
int count_under(const Json& surface, const char* key, const char* other_key)
{
    for (const char* name : {key, other_key}) {
        if (surface.contains(name)) {
            const Json& value = surface.at(name);
            // A whole number stored as a real is accepted, so 12.0 reads as 12, while 12.5 or the
            // text "12" throws. The guard in _get_surface_dimensions catches that.
            if (!value.is_number_integer() && !(value.is_number() && std::floor(value.get<double>()) == value.get<double>())) {
                throw std::invalid_argument(std::string("the count under \"") + name + "\" is no whole number");
            }
            return static_cast<int>(value.get<double>());
        }
    }
    return 10;
}

} // namespace

ConstraintMask ConstraintMaskGenerator::generate_mask(SurfaceType surface_type, const GridSize& grid) const
{
    return guarded::run_guarded<ConstraintMask>(
        [&] {
            mask_log.info("Generating constraint mask for " + std::string(member_name(surface_type)) + " surface");
            switch (surface_type) {
            case SurfaceType::COONS:
                return _generate_coons_mask(grid);
            case SurfaceType::GORDON:
                return _generate_gordon_mask(grid);
            case SurfaceType::NSIDED:
                return _generate_nsided_mask(grid);
            case SurfaceType::BSPLINE:
                return _generate_bspline_mask(grid);
            // An unlisted kind still gets a mask, with a warning, so callers need not treat it as
            // a failure.
            default:
                mask_log.warning("Unknown surface type " + to_text(surface_type) + ", using default mask");
                return _generate_default_mask(grid);
            }
        },
        [](const std::string& error) { mask_log.error("Error generating constraint mask: " + error); },
        ConstraintMask{});
}

ConstraintMask ConstraintMaskGenerator::generate_mask(SurfaceType surface_type, const LoadedSurface& surface) const
{
    return generate_mask(surface_type, _get_surface_dimensions(surface));
}

// If the counts cannot be read, the mask is still generated, from a default-constructed GridSize;
// the log is the only sign of it.
ConstraintMask ConstraintMaskGenerator::generate_mask(SurfaceType surface_type, const Json& surface) const
{
    return generate_mask(surface_type, _get_surface_dimensions(surface));
}

// Frees everything except the outermost indices: a count of 5 gives 1, 2 and 3, in keeping with
// the fixed boundary flag.
ConstraintMask ConstraintMaskGenerator::_generate_coons_mask(const GridSize& grid) const
{
    return rule_mask("Coons mask: ", "Error generating Coons mask: ", true, true, 0.8,
                     [](int n) { return range(1, n - 2); }, grid);
}

ConstraintMask ConstraintMaskGenerator::_generate_gordon_mask(const GridSize& grid) const
{
    return rule_mask("Gordon mask: ", "Error generating Gordon mask: ", true, false, 0.3, gordon_indices, grid);
}

ConstraintMask ConstraintMaskGenerator::_generate_nsided_mask(const GridSize& grid) const
{
    return rule_mask("N-sided mask: ", "Error generating N-sided mask: ", true, true, 0.6, nsided_indices, grid);
}

// The one rule that includes the border indices, 0 to n - 1, which is why its boundary flag is
// false.
ConstraintMask ConstraintMaskGenerator::_generate_bspline_mask(const GridSize& grid) const
{
    return rule_mask("B-spline mask: ", "Error generating B-spline mask: ", false, true, 0.9,
                     [](int n) { return range(0, n - 1); }, grid);
}

ConstraintMask ConstraintMaskGenerator::_generate_default_mask(const GridSize& grid) const
{
    return rule_mask("Default mask: ", "Error generating default mask: ", true, true, 0.5, default_indices, grid);
}

ConstraintMask ConstraintMaskGenerator::create_custom_mask(bool boundary_fixed,
                                                           const std::optional<std::vector<int>>& adjustable_rows,
                                                           const std::optional<std::vector<int>>& adjustable_cols,
                                                           double adjustment_weight) const
{
    ConstraintMask mask;
    mask.boundary_fixed = boundary_fixed;
    mask.interior_adjustable = true;
    // NaN is tested first because its comparisons are all false and std::clamp would hand it back
    // unchanged. Other values are limited, so 1.7 becomes 1.0 and -0.2 becomes 0.
    mask.adjustment_weight = std::isnan(adjustment_weight) ? 1.0 : std::clamp(adjustment_weight, 0.0, 1.0);
    // An omitted list becomes an empty one. Omitting both is accepted here, but validate_mask
    // rejects the result.
    mask.adjustable_rows = adjustable_rows.value_or(std::vector<int>{});
    mask.adjustable_cols = adjustable_cols.value_or(std::vector<int>{});
    mask_log.info("Created custom mask: " + std::to_string(mask.adjustable_rows.size()) + " rows, " +
                  std::to_string(mask.adjustable_cols.size()) +
                  " cols, weight=" + text_format::format_real(mask.adjustment_weight));
    return mask;
}

// Stops at the first problem and logs only that one. Indices must lie from 0 to the count minus 1,
// so row 10 fails on a surface with 10 rows.
bool ConstraintMaskGenerator::validate_mask(const ConstraintMask& mask, const GridSize& grid) const
{
    for (const int row : mask.adjustable_rows) {
        if (row < 0 || row >= grid.u_count) {
            mask_log.error("Invalid adjustable row " + std::to_string(row) + " (surface has " +
                           std::to_string(grid.u_count) + " rows)");
            return false;
        }
    }
    for (const int col : mask.adjustable_cols) {
        if (col < 0 || col >= grid.v_count) {
            mask_log.error("Invalid adjustable column " + std::to_string(col) + " (surface has " +
                           std::to_string(grid.v_count) + " columns)");
            return false;
        }
    }
    // One empty list is acceptable; only a mask with neither rows nor columns is refused.
    if (mask.adjustable_rows.empty() && mask.adjustable_cols.empty()) {
        mask_log.warning("Constraint mask has no adjustable parameters");
        return false;
    }
    // Written as a negated range test so that NaN fails too. Asking whether the weight is below 0
    // or above 1 would let it through.
    if (!(mask.adjustment_weight >= 0.0 && mask.adjustment_weight <= 1.0)) {
        mask_log.error("Invalid adjustment weight " + text_format::format_real(mask.adjustment_weight) +
                       " (must be 0-1)");
        return false;
    }
    mask_log.debug("Constraint mask validation passed");
    return true;
}

bool ConstraintMaskGenerator::validate_mask(const ConstraintMask& mask, const LoadedSurface& surface) const
{
    return validate_mask(mask, _get_surface_dimensions(surface));
}

GridSize ConstraintMaskGenerator::_get_surface_dimensions(const LoadedSurface& surface)
{
    mask_log.debug("Surface dimensions: " + std::to_string(surface.u_count) + " x " + std::to_string(surface.v_count) +
                   " control points");
    return {surface.u_count, surface.v_count};
}

// JSON that is not an object keeps the GridSize defaults without an error, while an object lacking
// the keys gets 10 for each missing count.
GridSize ConstraintMaskGenerator::_get_surface_dimensions(const Json& surface)
{
    return guarded::run_guarded<GridSize>(
        [&] {
            GridSize grid;
            if (surface.is_object()) {
                grid.u_count = count_under(surface, "u_count", "control_points_u");
                grid.v_count = count_under(surface, "v_count", "control_points_v");
            }
            mask_log.debug("Surface dimensions: " + std::to_string(grid.u_count) + " x " +
                           std::to_string(grid.v_count) + " control points");
            return grid;
        },
        [](const std::string& error) { mask_log.error("Error getting surface dimensions: " + error); }, GridSize{});
}

} // namespace constraint_system
