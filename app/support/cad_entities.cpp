/*
 * Builds the descriptive record of a kernel object from a JSON property bag and turns that record
 * into display text. Construction merges the caller's properties with defaults chosen by the type
 * string, so the getters find the expected keys present, though often holding null. The text
 * getters branch on parametric curve, parametric surface or neither: the first two format the
 * stored numbers, the last returns text that the defaults put there. Nothing is cached, so an edit
 * to the public properties shows in the next getter call.
 */
#include "support/cad_entities.h"

#include "support/entity_types.h"
#include "support/text_format.h"

#include <algorithm>
#include <map>

namespace {

using namespace entity_types;

// A key that holds null counts as missing. type_defaults stores null for values nobody supplied,
// so contains() would report those as present.
bool is_missing(const Json& properties, std::string_view key)
{
    return json_get(properties, key).is_null();
}

// A property that is missing or empty (0, false, an empty text or list) counts as 0.
int count_or_zero(const Json& properties, std::string_view key)
{
    const Json value = json_get(properties, key);
    // A fractional number is cut towards zero (3.7 gives 3). Anything that is not a JSON number
    // gives 0, including true and numeric text such as "4".
    return value.is_number() ? value.get<int>() : 0;
}

// The stored value's text, "N/A" when the key is absent.
std::string stored_text_or_na(const Json& properties, std::string_view key)
{
    // Tests for the key's presence, unlike is_missing: a key stored as null is passed to
    // format_value and does not become "N/A" here.
    return properties.contains(key) ? text_format::format_value(json_get(properties, key)) : "N/A";
}

// "[0.000, 0.500...]": the first `shown` knots with three decimals.
std::optional<std::string> knot_list_text(const Json& knots, std::size_t shown)
{
    if (!knots.is_array() || knots.empty()) {
        return std::nullopt;
    }
    // With `shown` at 5, eight knots give five numbers followed by "...", while exactly five give
    // no dots. Each knot read must be a number, because get<double>() throws on other kinds.
    std::string text = "[";
    for (std::size_t i = 0; i < std::min(shown, knots.size()); ++i) {
        text += (i ? ", " : "") + text_format::format_fixed(knots[i].get<double>(), 3);
    }
    if (knots.size() > shown) {
        text += "...";
    }
    return text + "]";
}

// Fills the three keys that the text getters return unchanged for types that are neither
// parametric curves nor parametric surfaces. With "Linear" each becomes "N/A (Linear)".
void add_placeholder_texts(Json& defaults, const char* kind)
{
    const std::string text = std::string("N/A (") + kind + ")";
    defaults["degrees"] = text;
    defaults["knot_vectors"] = text;
    defaults["control_points"] = text;
}

// Non-rational types get the same two keys, but as text, so code reading is_rational must expect
// either a boolean or "N/A".
void add_rational_defaults(Json& defaults, bool rational_type)
{
    defaults["weights"] = rational_type ? Json(nullptr) : Json("N/A");
    defaults["is_rational"] = rational_type ? Json(false) : Json("N/A");
}

// Gives the keys a record of this type must have. Null marks a value the type has but nobody
// supplied; "N/A" text marks one that does not apply. A type that no branch covers gets an empty
// object, and its degree, knot and control point getters then fall back to "N/A" unless the caller
// supplied those keys.
Json type_defaults(const std::string& type)
{
    Json defaults = Json::object();
    if (is_parametric_curve(type)) {
        for (const char* key : {"degree", "control_points", "control_point_count", "knot_vector", "parameter_range"}) {
            defaults[key] = nullptr;
        }
        defaults["is_closed"] = false;
        defaults["is_periodic"] = false;
        add_rational_defaults(defaults, type == nurbs_curve);
    } else if (is_parametric_surface(type)) {
        for (const char* key : {"u_degree", "v_degree", "control_points", "u_control_count", "v_control_count",
                                "u_knot_vector", "v_knot_vector", "parameter_domain"}) {
            defaults[key] = nullptr;
        }
        for (const char* key : {"is_u_closed", "is_v_closed", "is_u_periodic", "is_v_periodic"}) {
            defaults[key] = false;
        }
        add_rational_defaults(defaults, type == nurbs_surface);
    } else if (type == offset_curve) {
        for (const char* key : {"base_curve_handle", "offset_distance", "offset_type", "offset_direction",
                                "parameter_range"}) {
            defaults[key] = nullptr;
        }
        defaults["is_closed"] = false;
        defaults["control_points"] = nullptr;
    } else if (is_primitive_surface(type)) {
        add_placeholder_texts(defaults, "Primitive Surface");
        defaults["geometric_parameters"] = nullptr;
    } else if (type == coons_patch) {
        defaults["geometric_parameters"] = nullptr;
        for (const char* key : {"degrees", "knot_vectors", "control_points"}) {
            defaults[key] = "N/A";
        }
        for (const char* key : {"boundary_curves", "continuity_type", "tolerance", "subdivision_level"}) {
            defaults[key] = nullptr;
        }
    } else if (type == line) {
        for (const char* key : {"start_point", "end_point", "length", "direction"}) {
            defaults[key] = nullptr;
        }
        add_placeholder_texts(defaults, "Linear");
    } else if (type == circle) {
        for (const char* key : {"center", "radius", "normal", "circumference"}) {
            defaults[key] = nullptr;
        }
        add_placeholder_texts(defaults, "Circular");
    } else if (type == point) {
        // Real values rather than null, because the constructor copies them into typed fields: a
        // point created without either ends up at the origin with size 5.
        defaults["coordinates"] = Json::array({0.0, 0.0, 0.0});
        defaults["size"] = 5.0;
        add_placeholder_texts(defaults, "Point");
        // The kernel's reading of the point lands in this map (its coordinates replace these).
        defaults["properties"] = {{"coordinates", Json::array({0, 0, 0})}, {"size", 5.0},
                                  {"color", Json::array({1.0, 0.0, 0.0, 1.0})}};
        defaults["point_type"] = 1;
    }
    return defaults;
}

} // namespace

// Members are initialized in the order the class declares them. `type` comes first and takes over
// entity_type's text, so the later initializers read `type` and not the moved-from argument. An
// empty name is built from the type and the handle, ending in "_12" for handle 12.
VellaroSafeEntity::VellaroSafeEntity(std::string entity_type, int entity_handle, const std::string& entity_name,
                                     const Json& keyword_arguments)
    : type(std::move(entity_type))
    , handle(entity_handle)
    , name(entity_name.empty() ? text_format::title_case(type) + "_" + std::to_string(entity_handle) : entity_name)
    , color(_get_color(type))
    , geometry_data(json_get(keyword_arguments, "geometry_data", Json::object()))
    , properties(_initialize_properties(type, keyword_arguments))
{
    // A one-time copy: this class does not carry later changes of these three members over to
    // render_properties.
    render_properties.color = color;
    render_properties.line_width = line_width;
    render_properties.show_control_points = show_control_points;
    if (type == entity_types::point) {
        // Values of another kind than the defaults' leave the field empty rather than fail.
        if (const Json size = json_get(properties, "size"); size.is_number()) {
            point_size = size.get<double>();
        }
        // A rejected value stays in properties as it was given. [1, 2], for example, leaves the
        // coordinates field empty but can still be read from the JSON.
        const Json xyz = json_get(properties, "coordinates");
        if (xyz.is_array() && xyz.size() == 3 &&
            std::all_of(xyz.begin(), xyz.end(), [](const Json& c) { return c.is_number(); })) {
            coordinates = Eigen::Vector3d(xyz[0].get<double>(), xyz[1].get<double>(), xyz[2].get<double>());
        }
    }
}

// The map is built on the first call and kept. Its keys are views, so the type constants must live
// as long as it does. A type without an entry, such as coons_patch, is drawn in mid grey.
Color VellaroSafeEntity::_get_color(const std::string& entity_type)
{
    static const std::map<std::string_view, Color> colors = {
        {line, {0.0, 0.0, 1.0}},           {circle, {0.0, 1.0, 0.0}},          {arc, {0.0, 0.5, 1.0}},
        {bezier_curve, {1.0, 0.0, 0.0}},   {bspline_curve, {1.0, 0.5, 0.0}},   {nurbs_curve, {0.5, 0.0, 1.0}},
        {bezier_surface, {1.0, 0.0, 0.0}}, {bspline_surface, {1.0, 0.5, 0.0}}, {nurbs_surface, {0.5, 0.0, 1.0}},
        {plane, {0.7, 0.7, 1.0}},          {sphere, {0.7, 1.0, 0.7}},          {cylinder, {1.0, 0.7, 0.7}},
        {point, {1.0, 0.0, 0.0}},
    };
    const auto found = colors.find(entity_type);
    return found == colors.end() ? Color{0.5, 0.5, 0.5} : found->second;
}

// Input that is not an object, such as the constructor's default null, starts from an empty one.
// Defaults only fill absent keys: a null the caller passes explicitly is kept, so a point given
// "size": null has no point_size.
Json VellaroSafeEntity::_initialize_properties(const std::string& entity_type, const Json& input_properties)
{
    Json result = input_properties.is_object() ? input_properties : Json::object();
    // Kept in a named variable because items() refers to the object it was called on, which must
    // outlive the loop.
    const Json defaults = type_defaults(entity_type);
    for (const auto& [key, value] : defaults.items()) {
        if (!result.contains(key)) {
            result[key] = value;
        }
    }
    return result;
}

bool VellaroSafeEntity::has_control_points() const
{
    return is_parametric_entity();
}

bool VellaroSafeEntity::is_parametric_entity() const
{
    return is_parametric_curve(type) || is_parametric_surface(type);
}

int VellaroSafeEntity::get_control_point_count() const
{
    // Uses the stored count, not the length of the control_points list that
    // get_control_points_info reports, so the two agree only if the caller supplied matching data.
    if (is_parametric_curve(type)) {
        return count_or_zero(properties, "control_point_count");
    }
    if (is_parametric_surface(type)) {
        // A 4 by 5 net gives 20. If either factor is missing the product is 0.
        return count_or_zero(properties, "u_control_count") * count_or_zero(properties, "v_control_count");
    }
    return 0;
}

std::string VellaroSafeEntity::get_degree_info() const
{
    using text_format::format_value;
    if (is_parametric_curve(type)) {
        return is_missing(properties, "degree") ? "Degree: N/A" : "Degree: " + format_value(json_get(properties, "degree"));
    }
    if (is_parametric_surface(type)) {
        // Both degrees are needed; a single known one is not shown on its own.
        if (is_missing(properties, "u_degree") || is_missing(properties, "v_degree")) {
            return "Degrees: N/A";
        }
        return "Degrees: " + format_value(json_get(properties, "u_degree")) + "×" +
               format_value(json_get(properties, "v_degree")) +
               " (U×V)";
    }
    return stored_text_or_na(properties, "degrees");
}

std::string VellaroSafeEntity::get_knot_info() const
{
    if (is_parametric_curve(type)) {
        const auto knots = knot_list_text(json_get(properties, "knot_vector"), 5);
        return "Knot Vector: " + knots.value_or("N/A");
    }
    if (is_parametric_surface(type)) {
        std::string parts;
        if (const auto u = knot_list_text(json_get(properties, "u_knot_vector"), 3)) {
            parts = "U: " + *u;
        }
        if (const auto v = knot_list_text(json_get(properties, "v_knot_vector"), 3)) {
            // The separator is added only after a U part, so a surface with V knots alone reads
            // "Knot Vectors: V: [...]".
            parts += (parts.empty() ? "" : "; ") + ("V: " + *v);
        }
        return "Knot Vectors: " + (parts.empty() ? std::string("N/A") : parts);
    }
    return stored_text_or_na(properties, "knot_vectors");
}

std::string VellaroSafeEntity::get_control_points_info() const
{
    if (!has_control_points()) {
        return stored_text_or_na(properties, "control_points");
    }
    const Json points = json_get(properties, "control_points");
    if (!points.is_array() || points.empty()) {
        return "Control Points: N/A";
    }
    const std::string count = std::to_string(points.size());
    if (is_parametric_curve(type)) {
        return "Control Points: " + count + " points";
    }
    using text_format::format_value;
    // The total is the number of top-level entries in control_points, so a 4 by 5 net reads "4×5 =
    // 20 points" when its points are stored as one flat list.
    return "Control Points: " + format_value(json_get(properties, "u_control_count", 0)) + "×" +
           format_value(json_get(properties, "v_control_count", 0)) + " = " + count + " points";
}

Json VellaroSafeEntity::get_summary_info() const
{
    // Works on a copy, since `type` itself must keep its underscores to match the type constants.
    std::string spaced_type = type;
    std::replace(spaced_type.begin(), spaced_type.end(), '_', ' ');
    Json summary = Json::object();
    summary["Handle"] = handle;
    summary["Type"] = text_format::title_case(spaced_type);
    summary["Name"] = name;
    summary["Visible"] = visible ? "Yes" : "No";
    summary["Control Points Visible"] = show_control_points ? "Yes" : "No";
    // These rows exist only for parametric types, so a reader of the summary has to test for the
    // keys.
    if (is_parametric_entity()) {
        summary["Degrees"] = get_degree_info();
        summary["Control Point Count"] = std::to_string(get_control_point_count());
        summary["Knots"] = get_knot_info();
    }
    return summary;
}
