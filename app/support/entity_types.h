/*
 * Spells each entity type once as a string constant and sorts types into groups by exact,
 * case-sensitive comparison. The groups neither exclude each other nor cover everything:
 * "bspline_curve" is both a curve and a parametric curve, while "point" and "mesh_patch" belong to
 * none.
 */
#pragma once

#include <string_view>

// Entity type strings as the model, documents and panels use them.
namespace entity_types {

// These spellings are what the predicates compare, so changing one makes text that still holds the
// old spelling stop matching.
inline constexpr std::string_view point = "point";
inline constexpr std::string_view line = "line";
inline constexpr std::string_view circle = "circle";
inline constexpr std::string_view arc = "arc";
inline constexpr std::string_view ellipse = "ellipse";
inline constexpr std::string_view parabola = "parabola";
inline constexpr std::string_view hyperbola = "hyperbola";
inline constexpr std::string_view conic_arc = "conic_arc";
inline constexpr std::string_view bezier_curve = "bezier_curve";
inline constexpr std::string_view bspline_curve = "bspline_curve";
inline constexpr std::string_view nurbs_curve = "nurbs_curve";
inline constexpr std::string_view offset_curve = "offset_curve";
inline constexpr std::string_view curve_on_surface = "curve_on_surface";
inline constexpr std::string_view plane = "plane";
inline constexpr std::string_view sphere = "sphere";
inline constexpr std::string_view cylinder = "cylinder";
inline constexpr std::string_view cone = "cone";
inline constexpr std::string_view torus = "torus";
inline constexpr std::string_view bezier_surface = "bezier_surface";
inline constexpr std::string_view bspline_surface = "bspline_surface";
inline constexpr std::string_view nurbs_surface = "nurbs_surface";
inline constexpr std::string_view loft_surface = "loft_surface";
inline constexpr std::string_view ruled_surface = "ruled_surface";
inline constexpr std::string_view sweep_surface = "sweep_surface";
inline constexpr std::string_view pipe_surface = "pipe_surface";
inline constexpr std::string_view extrude_surface = "extrude_surface";
inline constexpr std::string_view revolve_surface = "revolve_surface";
inline constexpr std::string_view gordon_surface = "gordon_surface";
inline constexpr std::string_view advanced_gordon_surface = "advanced_gordon_surface";
inline constexpr std::string_view coons_patch = "coons_patch";
inline constexpr std::string_view g2_multi_patch_surface = "g2_multi_patch_surface";
inline constexpr std::string_view offset_surface = "offset_surface";
inline constexpr std::string_view trimmed_surface = "trimmed_surface";
inline constexpr std::string_view mesh_patch = "mesh_patch";

// Curves of every kind, curves lying on surfaces included.
inline bool is_curve(std::string_view type)
{
    // The suffix test covers the Bezier, B-spline, NURBS and offset curves and accepts any later
    // type ending in "_curve" without a change here. The others are listed because they lack that
    // ending: "curve_on_surface" ends in "_surface", and plain "curve" has no underscore.
    return type == line || type == circle || type == arc || type == ellipse || type == parabola ||
           type == hyperbola || type == conic_arc || type == curve_on_surface || type == "curve" ||
           type.ends_with("_curve");
}

inline bool is_parametric_curve(std::string_view type)
{
    // Narrower than is_curve: "offset_curve" passes there but not here.
    return type == bezier_curve || type == bspline_curve || type == nurbs_curve;
}

inline bool is_parametric_surface(std::string_view type)
{
    // Deliberately no suffix test, since that would also let in "loft_surface", "trimmed_surface"
    // and the other surface types.
    return type == bezier_surface || type == bspline_surface || type == nurbs_surface;
}

inline bool is_primitive_surface(std::string_view type)
{
    // Shares no type with is_parametric_surface, so a type satisfies at most one of the two.
    return type == plane || type == sphere || type == cylinder || type == cone || type == torus;
}

} // namespace entity_types
