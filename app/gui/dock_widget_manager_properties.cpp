// The Entity page of the Properties & Tools dock: identity and geometry labels of one entity and
// the report of what the kernel holds for it. A failed kernel query shows "n/a", never its code.
#include "gui/dock_widget_manager.h"

#include "binding/kernel_library.h"
#include "binding/safe_tolvane.h"
#include "support/cad_entities.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "binding/entity_kernel_reader.h"

#include <QLabel>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

namespace {

using text_format::format_fixed;

constexpr const char* not_available = "n/a";

std::string lower_case(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

// A kernel count or degree, or "n/a" for a failure code.
std::string answer_text(int answer)
{
    return answer >= 0 ? std::to_string(answer) : not_available;
}

// "[a, b, c, d, e...]": the first five knots at four decimals, "..." when there are more.
std::string knot_list_text(const std::vector<double>& knots)
{
    std::string text = "[";
    const std::size_t shown = std::min<std::size_t>(knots.size(), 5);
    for (std::size_t k = 0; k < shown; ++k) {
        text += (k > 0 ? ", " : "") + text_format::format_real(std::round(knots[k] * 1e4) / 1e4);
    }
    return text + (knots.size() > 5 ? "..." : "") + "]";
}

// The kernel's function table, or an error naming the missing function.
template <typename Function>
Function required(Function function, const char* name)
{
    if (function == nullptr) {
        throw std::runtime_error(std::string("the kernel library lacks ") + name);
    }
    return function;
}
#define KERNEL_CALL(api, name) required((api).name, #name)

// What the surface count queries answer, each possibly a failure code.
struct SurfaceCounts {
    int u_degree;
    int v_degree;
    int u_count;
    int v_count;
    int u_knots;
    int v_knots;
    int rational;

    static SurfaceCounts read(const KernelApi& api, int handle)
    {
        return {KERNEL_CALL(api, get_surface_u_degree)(handle),
                KERNEL_CALL(api, get_surface_v_degree)(handle),
                KERNEL_CALL(api, get_surface_u_control_points_count)(handle),
                KERNEL_CALL(api, get_surface_v_control_points_count)(handle),
                KERNEL_CALL(api, get_surface_u_knots_count)(handle),
                KERNEL_CALL(api, get_surface_v_knots_count)(handle),
                KERNEL_CALL(api, is_surface_rational)(handle)};
    }
    bool has_net() const { return u_count > 0 && v_count > 0; }
    std::string rational_text() const { return rational == 1 ? "Yes" : rational == 0 ? "No" : not_available; }
};

// A control net as the kernel lists it, U-outer: point (i, j) at i * v_count + j.
struct ControlNet {
    std::vector<double> xyz;
    int u_count = 0;
    int v_count = 0;

};

// "20 (4×5)".
std::string total_text(int u_count, int v_count)
{
    return std::to_string(u_count * v_count) + " (" + std::to_string(u_count) + "×" + std::to_string(v_count) + ")";
}

// The whole net. Surfaces that announce no counts (a loft answers from its own form) are asked
// with a growing buffer until the net fits.
std::optional<ControlNet> read_net(const KernelApi& api, int handle, const SurfaceCounts& counts)
{
    constexpr int too_small = -5;
    constexpr int largest_capacity = 1 << 22;
    int capacity = counts.has_net() ? counts.u_count * counts.v_count : 256;
    while (true) {
        ControlNet net{std::vector<double>(static_cast<std::size_t>(capacity) * 3, 0.0)};
        const int result =
            KERNEL_CALL(api, get_surface_control_points)(handle, net.xyz.data(), capacity, &net.u_count, &net.v_count);
        if (result > 0 && result == net.u_count * net.v_count) {
            net.xyz.resize(static_cast<std::size_t>(result) * 3);
            return net;
        }
        if (result != too_small || counts.has_net() || capacity >= largest_capacity) {
            return std::nullopt;
        }
        capacity *= 4;
    }
}

// From the net read, or from the counts when the kernel announces a net it does not list (a
// rational surface); "n/a" with neither.
std::string net_total_text(const std::optional<ControlNet>& net, const SurfaceCounts& counts)
{
    if (net) {
        return total_text(net->u_count, net->v_count);
    }
    return counts.has_net() ? total_text(counts.u_count, counts.v_count) : not_available;
}

// Knot list text of one surface direction; "No U knots" for a surface without a knot vector there.
std::string surface_knot_text(const KernelApi& api, int handle, int count, bool u_direction)
{
    if (count == 0) {
        return u_direction ? "No U knots" : "No V knots";
    }
    if (count < 0) {
        return not_available;
    }
    const auto knots = entity_kernel::surface_knots(api, handle, u_direction);
    return knots ? knot_list_text(*knots) : not_available;
}

// Every knot of a curve, read whole; no value when the kernel gives none.
std::optional<std::vector<double>> curve_knots(SafeTolvane& safe_kernel, int handle, int expected_count)
{
    return entity_kernel::curve_knots(safe_kernel.library()->api(), handle, expected_count);
}

void set_label(QLabel* label, const std::string& text)
{
    if (label == nullptr) {
        throw std::runtime_error("the Entity page has not been built");
    }
    label->setText(QString::fromStdString(text));
}

std::string point_text(const Json& point, int decimals)
{
    return "(" + format_fixed(point[0].get<double>(), decimals) + ", " + format_fixed(point[1].get<double>(), decimals) +
           ", " + format_fixed(point[2].get<double>(), decimals) + ")";
}

} // namespace

void DockWidgetManager::update_properties_tabs(const VellaroSafeEntity* entity)
{
    if (entity != nullptr) {
        set_label(entity_name_label, entity->name);
        std::string type = entity->type;
        std::replace(type.begin(), type.end(), '_', ' ');
        std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
        set_label(entity_type_label, text_format::title_case(type));
        set_label(entity_handle_label, std::to_string(entity->handle));
        update_entity_geometry_properties(entity);
        update_entity_backend_data(entity);
        return;
    }
    set_label(entity_name_label, "No entity selected");
    set_label(entity_type_label, "-");
    set_label(entity_handle_label, "-");
    if (backend_data_text != nullptr) {
        backend_data_text->clear();
    }
    show_no_geometry();
}

void DockWidgetManager::show_no_geometry()
{
    for (QLabel* label : {surface_degrees_label, control_points_count_label, u_count_label, v_count_label,
                          u_knots_label, v_knots_label, rational_label}) {
        set_label(label, "-");
    }
}

void DockWidgetManager::update_entity_geometry_properties(const VellaroSafeEntity* entity)
{
    if (entity == nullptr) {
        return;
    }
    guarded::run_guarded_void(
        [&] {
            if (safe_kernel == nullptr || !safe_kernel->is_loaded()) {
                _update_geometry_from_entity_properties(*entity);
                return;
            }
            const std::string type = lower_case(entity->type);
            if (contains(type, "curve")) {
                _update_curve_geometry_properties(entity->handle, *safe_kernel);
            } else if (contains(type, "surface")) {
                _update_surface_geometry_properties(entity->handle, *safe_kernel);
            } else {
                _update_geometry_from_entity_properties(*entity);
            }
        },
        [&](const std::string& error) {
            std::cout << "❌ Error updating geometry properties: " << error << std::endl;
            _update_geometry_from_entity_properties(*entity);
        });
}

void DockWidgetManager::_update_curve_geometry_properties(int handle, SafeTolvane& binding)
{
    guarded::run_guarded_void(
        [&] {
            const auto degree = binding.get_curve_degree(handle);
            set_label(surface_degrees_label, "U: " + (degree ? std::to_string(*degree) : std::string(not_available)));
            const auto control = binding.get_curve_control_points(handle);
            const std::string count = control ? std::to_string(control->control_point_count) : not_available;
            set_label(control_points_count_label, count);
            set_label(u_count_label, count);
            set_label(v_count_label, "N/A (Curve)");
            if (control) {
                set_label(surface_degrees_label, "U: " + std::to_string(control->degree));
            }
            const int expected = control ? control->control_point_count + control->degree + 1 : 0;
            const auto knots = curve_knots(binding, handle, expected);
            set_label(u_knots_label, knots ? (knots->empty() ? "No knots" : knot_list_text(*knots)) : not_available);
            set_label(v_knots_label, "N/A (Curve)");
            // Curves are not asked whether they are rational.
            set_label(rational_label, "Unknown");
        },
        [&](const std::string& error) {
            std::cout << "❌ Error updating curve geometry: " << error << std::endl;
            surface_degrees_label->setText("Error");
            control_points_count_label->setText("Error");
        });
}

void DockWidgetManager::_update_surface_geometry_properties(int handle, SafeTolvane& binding)
{
    guarded::run_guarded_void(
        [&] {
            const KernelApi& api = binding.library()->api();
            const SurfaceCounts counts = SurfaceCounts::read(api, handle);
            set_label(surface_degrees_label,
                      "U: " + answer_text(counts.u_degree) + ", V: " + answer_text(counts.v_degree));
            const auto net = read_net(api, handle, counts);
            set_label(control_points_count_label, net_total_text(net, counts));
            set_label(u_count_label, net ? std::to_string(net->u_count) : answer_text(counts.u_count));
            set_label(v_count_label, net ? std::to_string(net->v_count) : answer_text(counts.v_count));
            set_label(u_knots_label, surface_knot_text(api, handle, counts.u_knots, true));
            set_label(v_knots_label, surface_knot_text(api, handle, counts.v_knots, false));
            set_label(rational_label, counts.rational_text());
        },
        [&](const std::string& error) {
            std::cout << "❌ Error updating surface geometry: " << error << std::endl;
            surface_degrees_label->setText("Error");
            control_points_count_label->setText("Error");
        });
}

void DockWidgetManager::_update_geometry_from_entity_properties(const VellaroSafeEntity& entity)
{
    guarded::run_guarded_void(
        [&] {
            const auto property = [&](const char* key) {
                return entity.properties.is_object() && entity.properties.contains(key)
                           ? text_format::format_value(entity.properties.at(key))
                           : std::string("Unknown");
            };
            set_label(surface_degrees_label, property("degree"));
            set_label(control_points_count_label, property("control_points_count"));
            set_label(u_count_label, property("u_count"));
            set_label(v_count_label, property("v_count"));
            set_label(u_knots_label, "No backend access");
            set_label(v_knots_label, "No backend access");
            set_label(rational_label, property("rational"));
        },
        [](const std::string& error) { std::cout << "❌ Error in geometry fallback: " << error << std::endl; });
}

void DockWidgetManager::update_entity_backend_data(const VellaroSafeEntity* entity)
{
    if (backend_data_text == nullptr) {
        throw std::runtime_error("the Entity page has not been built");
    }
    if (entity == nullptr) {
        backend_data_text->clear();
        return;
    }
    guarded::run_guarded_void(
        [&] {
            if (safe_kernel == nullptr || !safe_kernel->is_loaded()) {
                backend_data_text->setText("Backend kernel not available");
                return;
            }
            const std::string type = lower_case(entity->type);
            std::vector<std::string> lines = {
                "=== BACKEND DATA FOR " + QString::fromStdString(entity->name).toUpper().toStdString() + " ===",
                "Handle: " + std::to_string(entity->handle), "Type: " + type, ""};
            std::vector<std::string> section;
            if (contains(type, "curve")) {
                section = _collect_curve_backend_data(entity->handle, *safe_kernel);
            } else if (contains(type, "surface")) {
                section = _collect_surface_backend_data(entity->handle, *safe_kernel);
            } else {
                section = {"Unknown entity type - no backend inspection available"};
            }
            lines.insert(lines.end(), section.begin(), section.end());
            std::string report;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                report += (k > 0 ? "\n" : "") + lines[k];
            }
            backend_data_text->setText(QString::fromStdString(report));
        },
        [&](const std::string& error) {
            std::cout << "❌ Error collecting backend data: " << error << std::endl;
            backend_data_text->setText(QString::fromStdString("Error collecting backend data: " + error));
        });
}

std::vector<std::string> DockWidgetManager::_collect_curve_backend_data(int handle, SafeTolvane& binding)
{
    std::vector<std::string> lines = {"CURVE BACKEND INSPECTION (Test Native Pattern):", ""};
    guarded::run_guarded_void(
        [&] {
            const auto degree = binding.get_curve_degree(handle);
            lines.push_back("  🔍 Curve Degree: " + (degree ? std::to_string(*degree) : "Could not determine"));
            const auto control = binding.get_curve_control_points(handle);
            if (control) {
                lines.push_back("  Degree: " + std::to_string(control->degree));
                lines.push_back("  Control Points Count: " + std::to_string(control->control_point_count));
                const auto rows = static_cast<int>(control->control_points.rows());
                if (rows > 0) {
                    lines.push_back("  Control Points:");
                }
                for (int k = 0; k < std::min(rows, 10); ++k) {
                    const auto& point = control->control_points;
                    lines.push_back("     CP[" + std::to_string(k) + "]: " +
                                    point_text(Json::array({point(k, 0), point(k, 1), point(k, 2)}), 6));
                }
                if (rows > 10) {
                    lines.push_back("     ... and " + std::to_string(rows - 10) + " more control points");
                }
            } else {
                lines.push_back("  Control points: Could not retrieve from SafeTolvane");
            }
            const int expected = control ? control->control_point_count + control->degree + 1 : 0;
            if (const auto knots = curve_knots(binding, handle, expected)) {
                lines.push_back("  Knot Count: " + std::to_string(knots->size()));
                std::string text = "  Knot Vector: [";
                for (std::size_t k = 0; k < std::min<std::size_t>(knots->size(), 10); ++k) {
                    text += (k > 0 ? ", " : "") + format_fixed((*knots)[k], 6);
                }
                if (knots->size() > 10) {
                    text += ", ... (" + std::to_string(knots->size()) + " total)";
                }
                lines.push_back(text + "]");
            } else {
                lines.push_back("  Knot Vector: Could not retrieve");
            }
            guarded::run_guarded_void(
                [&] {
                    const KernelApi& api = binding.library()->api();
                    if (api.get_curve_detailed_info != nullptr) {
                        std::string buffer(2048, '\0');
                        const int result = api.get_curve_detailed_info(handle, buffer.data(), 2048);
                        if (result == 0) {
                            lines.emplace_back();
                            lines.push_back("  Detailed Backend Info:");
                            const QString text = QString::fromUtf8(buffer.c_str());
                            for (const QString& line : text.split('\n')) {
                                if (!line.trimmed().isEmpty()) {
                                    lines.push_back("     " + line.trimmed().toStdString());
                                }
                            }
                        } else {
                            lines.push_back("  Detailed info: Not available (result: " + std::to_string(result) + ")");
                        }
                    }
                    if (api.get_curve_info != nullptr) {
                        std::string buffer(1024, '\0');
                        const int result = api.get_curve_info(handle, buffer.data(), 1024);
                        lines.push_back(result > 0 ? "  Basic Info: " + std::string(buffer.c_str())
                                                   : "  Basic Info: Could not retrieve (result: " +
                                                         std::to_string(result) + ")");
                    }
                },
                [&](const std::string& error) { lines.push_back("  Additional info: Error retrieving - " + error); });
        },
        [&](const std::string& error) { lines.push_back("  Error collecting curve data: " + error); });
    return lines;
}

std::vector<std::string> DockWidgetManager::_collect_surface_backend_data(int handle, SafeTolvane& binding)
{
    std::vector<std::string> lines = {"SURFACE BACKEND INSPECTION:"};
    guarded::run_guarded_void(
        [&] {
            const KernelApi& api = binding.library()->api();
            const SurfaceCounts counts = SurfaceCounts::read(api, handle);
            lines.push_back("  U Degree: " + answer_text(counts.u_degree));
            lines.push_back("  V Degree: " + answer_text(counts.v_degree));
            const auto net = read_net(api, handle, counts);
            lines.push_back("  Control Points: " + net_total_text(net, counts));
            lines.push_back("  U Knots Count: " + answer_text(counts.u_knots));
            lines.push_back("  V Knots Count: " + answer_text(counts.v_knots));
            lines.push_back("  Is Rational: " + counts.rational_text());
            if (!net) {
                lines.push_back("  Corner Control Points: n/a");
                return;
            }
            lines.push_back("  Corner Control Points:");
            const int last_u = net->u_count - 1;
            const int last_v = net->v_count - 1;
            for (const auto& [i, j] : {std::pair{0, 0}, std::pair{0, last_v}, std::pair{last_u, 0}, std::pair{last_u, last_v}}) {
                const double* xyz = &net->xyz[static_cast<std::size_t>(i * net->v_count + j) * 3];
                lines.push_back("    CP[" + std::to_string(i) + "," + std::to_string(j) + "]: " +
                                point_text(entity_kernel::point_json(xyz), 4));
            }
        },
        [&](const std::string& error) { lines.push_back("  Error collecting surface data: " + error); });
    return lines;
}
