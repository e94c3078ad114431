/*
 * Computes knot vectors running from 0 to 1 and packs a surface's control points, degrees and
 * clamped knots into a Json object. create_surface_with_proper_knots checks the array size, then
 * takes its knots from print_knot_vector_debug, which calculates as well as prints, so that call
 * can't be dropped as mere logging. Messages go directly to std::cout.
 */
#include "support/knot_vector_utils.h"

#include "support/text_format.h"

#include <algorithm>
#include <iostream>

namespace knot_vector_utils {
namespace {

std::string list_text(const std::vector<double>& knots)
{
    std::string text = "[";
    for (std::size_t i = 0; i < knots.size(); ++i) {
        text += (i ? ", " : "") + text_format::format_real(knots[i]);
    }
    return text + "]";
}

} // namespace

std::vector<double> calculate_clamped_knot_vector(int num_control_points, int degree)
{
    // Repeating the end knots degree + 1 times makes the curve start and finish at its end control
    // points. The max keeps a negative degree from turning into a huge unsigned size.
    std::vector<double> knots(static_cast<std::size_t>(std::max(degree + 1, 0)), 0.0);
    // Six control points of degree 3 leave two interior knots, 1/3 and 2/3, between four zeros and
    // four ones: ten knots, which is 6 + 3 + 1. That total needs more control points than the
    // degree.
    const int interior = num_control_points - degree - 1;
    for (int i = 1; i <= interior; ++i) {
        // One division per knot: no accumulated rounding from adding a step.
        knots.push_back(static_cast<double>(i) / static_cast<double>(interior + 1));
    }
    knots.insert(knots.end(), static_cast<std::size_t>(std::max(degree + 1, 0)), 1.0);
    return knots;
}

std::vector<double> calculate_uniform_knot_vector(int num_control_points, int degree)
{
    const int knot_count = std::max(num_control_points + degree + 1, 0);
    std::vector<double> knots;
    knots.reserve(static_cast<std::size_t>(knot_count));
    for (int k = 0; k < knot_count; ++k) {
        // Evenly spaced without repeated ends: four control points of degree 2 give seven knots,
        // 0, 1/6, 2/6 and so on up to 1.
        knots.push_back(static_cast<double>(k) / static_cast<double>(knot_count - 1));
    }
    return knots;
}

std::pair<std::vector<double>, std::vector<double>> print_knot_vector_debug(int u_control_count, int v_control_count,
                                                                            int u_degree, int v_degree)
{
    std::cout << "🔍 KNOT VECTOR DEBUG:\n"
              << "   U: " << u_control_count << " control points, degree " << u_degree << '\n'
              << "   V: " << v_control_count << " control points, degree " << v_degree << '\n'
              << "   Expected U knots: " << u_control_count + u_degree + 1 << '\n'
              << "   Expected V knots: " << v_control_count + v_degree + 1 << '\n';
    auto u_knots = calculate_clamped_knot_vector(u_control_count, u_degree);
    auto v_knots = calculate_clamped_knot_vector(v_control_count, v_degree);
    std::cout << "   Calculated U knots (" << u_knots.size() << "): " << list_text(u_knots) << '\n'
              << "   Calculated V knots (" << v_knots.size() << "): " << list_text(v_knots) << std::endl;
    return {std::move(u_knots), std::move(v_knots)};
}

std::optional<Json> create_surface_with_proper_knots(const std::vector<double>& control_points, int u_count,
                                                     int v_count, int u_degree, int v_degree)
{
    // The cast comes before the multiplication so the product is formed in the wider type. Each
    // control point takes three numbers, so a 4 by 4 grid needs 48.
    const long long expected = static_cast<long long>(u_count) * v_count * 3;
    if (static_cast<long long>(control_points.size()) != expected) {
        std::cout << "❌ Control point count mismatch: expected " << expected << ", got " << control_points.size()
                  << std::endl;
        // A mismatch gives no value instead of an exception, and no knots are computed or printed.
        return std::nullopt;
    }
    auto [u_knots, v_knots] = print_knot_vector_debug(u_count, v_count, u_degree, v_degree);
    Json surface = Json::object();
    surface["control_points"] = control_points;
    surface["u_control_count"] = u_count;
    surface["v_control_count"] = v_count;
    surface["u_degree"] = u_degree;
    surface["v_degree"] = v_degree;
    surface["u_knots"] = u_knots;
    surface["v_knots"] = v_knots;
    surface["u_knot_count"] = u_knots.size();
    surface["v_knot_count"] = v_knots.size();
    std::cout << "✅ Surface parameters created successfully" << std::endl;
    return surface;
}

} // namespace knot_vector_utils
