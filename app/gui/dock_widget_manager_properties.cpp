// The Entity page of the Properties & Tools dock: identity and geometry labels of one entity and
// the report of what the kernel holds for it. A failed kernel query shows "n/a", never its code.
#include "gui/dock_widget_manager.h"

#include "binding/safe_tolvane.h"
#include "support/cad_entities.h"
#include "support/guarded.h"
#include "support/text_format.h"

#include <QLabel>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

namespace {

using text_format::format_fixed;

// Private to this file. The older pages' file uses the same name for a function that wraps
// widgets, so the name means different things in the two.
constexpr const char* not_available = "n/a";

std::string lower_case(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which the bytes of non-ASCII text can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool contains(const std::string& text, const char* word)
{
    // The match is case-sensitive and finds the word anywhere in the text, so callers lower-case
    // the text first.
    return text.find(word) != std::string::npos;
}

// A kernel count or degree, or "n/a" for a failure code.
std::string answer_text(int answer)
{
    // Zero is a real answer and is shown as "0"; only negative values are failure codes.
    return answer >= 0 ? std::to_string(answer) : not_available;
}

// "[a, b, c, d, e...]": the first five knots at four decimals, "..." when there are more.
std::string knot_list_text(const std::vector<double>& knots)
{
    std::string text = "[";
    const std::size_t shown = std::min<std::size_t>(knots.size(), 5);
    for (std::size_t k = 0; k < shown; ++k) {
        // Rounding comes before formatting: 0.123456 times 10000 rounds to 1235, giving 0.1235.
        text += (k > 0 ? ", " : "") + text_format::format_real(std::round(knots[k] * 1e4) / 1e4);
    }
    return text + (knots.size() > 5 ? "..." : "") + "]";
}

// Stops the page's step when the library lacks a function it reads.
void require(const SafeTolvane& binding, const char* name)
{
    // Throwing hands the message to the guard around the caller's step, so the missing function is
    // not called and its absence is reported there.
    if (!binding.library()->has(name)) {
        throw std::runtime_error(std::string("the kernel library lacks ") + name);
    }
}

// What the surface count queries answer, each possibly a failure code.
SurfaceStructureCodes read_counts(const SafeTolvane& binding, int handle)
{
    // All seven names are checked before the one call that reads them together. If a single one is
    // missing the whole step ends, so the counts are not read in part.
    for (const char* name : {"get_surface_u_degree", "get_surface_v_degree", "get_surface_u_control_points_count",
                             "get_surface_v_control_points_count", "get_surface_u_knots_count",
                             "get_surface_v_knots_count", "is_surface_rational"}) {
        require(binding, name);
    }
    return binding.surface_structure_codes(handle);
}

// Each count is tested by itself because either may be a negative failure code; -2 times -3 would
// otherwise pass for a net of 6 points.
bool has_net(const SurfaceStructureCodes& counts) { return counts.u_control_count > 0 && counts.v_control_count > 0; }

// Whether the entity's geometry is read as a curve's or a surface's. The kernel knows what a handle
// names (a line or an arc is a curve though its type does not say so); for a handle it does not
// know, the type tells which reads to try, and they answer that nothing is there.
kernel_handles::HandleKind geometry_kind(const VellaroSafeEntity& entity, const SafeTolvane& kernel)
{
    const kernel_handles::HandleKind kind = kernel.handle_kind(entity.handle);
    // Only these two answers from the kernel settle the matter; with any other the type's text is
    // tried.
    if (kind == kernel_handles::HandleKind::curve || kind == kernel_handles::HandleKind::surface) {
        return kind;
    }
    const std::string type = lower_case(entity.type);
    // The text must already be in lower case. Curve is tested first, so a type with both words is
    // read as a curve; with neither word the kernel's own answer is returned and callers take
    // their fallback.
    return contains(type, "curve")     ? kernel_handles::HandleKind::curve
           : contains(type, "surface") ? kernel_handles::HandleKind::surface
                                       : kind;
}

std::string rational_text(const SurfaceStructureCodes& counts)
{
    // Three outcomes: 1 is rational, 0 is not, and anything else is a failed query, which must not
    // be shown as "No".
    return counts.rational == 1 ? "Yes" : counts.rational == 0 ? "No" : not_available;
}

// "20 (4×5)".
std::string total_text(int u_count, int v_count)
{
    // Meant for counts known to be positive; net_total_text checks that for announced counts
    // before calling.
    return std::to_string(u_count * v_count) + " (" + std::to_string(u_count) + "×" + std::to_string(v_count) + ")";
}

// The whole net, U-outer: point (i, j) in row i * v_count + j. Surfaces that announce no counts
// (a loft answers from its own form) are asked with a growing buffer until the net fits.
std::optional<SurfaceGridRead> read_net(const SafeTolvane& binding, int handle, const SurfaceStructureCodes& counts)
{
    require(binding, "get_surface_control_points");
    constexpr int too_small = -5;
    constexpr int largest_capacity = 1 << 22;
    // Announced counts give the exact capacity, 20 for a 4 by 5 net. Without them the search
    // starts at 256 points.
    int capacity = has_net(counts) ? counts.u_control_count * counts.v_control_count : 256;
    while (true) {
        SurfaceGridRead net = binding.read_surface_control_grid(handle, capacity);
        // A positive code is the number of points, and it must equal the product of the two
        // counts. Callers index rows by those counts, so a listing that does not match is refused.
        if (net.code > 0 && net.code == net.u_count * net.v_count) {
            return net;
        }
        // Another try makes sense only if the buffer was too small and its size was a guess. Any
        // other failure, a capacity taken from announced counts, or one already at the limit ends
        // the search with no net.
        if (net.code != too_small || has_net(counts) || capacity >= largest_capacity) {
            return std::nullopt;
        }
        // From 256, seven steps of four reach the limit of 4194304 exactly, so there are at most
        // eight reads.
        capacity *= 4;
    }
}

// From the net read, or from the counts when the kernel announces a net it does not list (a
// rational surface); "n/a" with neither.
std::string net_total_text(const std::optional<SurfaceGridRead>& net, const SurfaceStructureCodes& counts)
{
    // The net's own counts take precedence, since a surface may list a net without announcing its
    // size.
    if (net) {
        return total_text(net->u_count, net->v_count);
    }
    return has_net(counts) ? total_text(counts.u_control_count, counts.v_control_count) : not_available;
}

// Knot list text of one surface direction; "No U knots" for a surface without a knot vector there.
std::string surface_knot_text(const SafeTolvane& binding, int handle, int count, bool u_direction)
{
    // Zero and negative are kept apart: zero means there is no knot vector in this direction, a
    // negative count that the query failed. In both cases the knots are not read.
    if (count == 0) {
        return u_direction ? "No U knots" : "No V knots";
    }
    if (count < 0) {
        return not_available;
    }
    const auto knots = binding.surface_knots(handle, u_direction);
    return knots ? knot_list_text(*knots) : not_available;
}

void set_label(QLabel* label, const std::string& text)
{
    // A page that has not been built becomes an exception instead of a null dereference. Inside a
    // guarded step the guard reports it; the direct calls in update_properties_tabs let it pass to
    // their caller.
    if (label == nullptr) {
        throw std::runtime_error("the Entity page has not been built");
    }
    label->setText(QString::fromStdString(text));
}

// Expects an array of at least three numbers and ignores any after the third.
std::string point_text(const Json& point, int decimals)
{
    return "(" + format_fixed(point[0].get<double>(), decimals) + ", " + format_fixed(point[1].get<double>(), decimals) +
           ", " + format_fixed(point[2].get<double>(), decimals) + ")";
}

} // namespace

// Refreshes the whole Entity page for a selection. The identity labels come from the record and
// are set first, so they are in place whatever the kernel steps after them meet. The page must be
// built: a missing label throws.
void DockWidgetManager::update_properties_tabs(const VellaroSafeEntity* entity)
{
    if (entity != nullptr) {
        set_label(entity_name_label, entity->name);
        std::string type = entity->type;
        // A type such as NURBS_SURFACE becomes "nurbs surface" in these two steps, and title_case
        // then gets plain lower-case words.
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
    // Clearing tolerates a page without its report box, whereas update_entity_backend_data throws
    // for one.
    if (backend_data_text != nullptr) {
        backend_data_text->clear();
    }
    show_no_geometry();
}

// Resets the seven geometry labels together. A geometry label added to the page belongs in this
// list too, or it would keep the last entity's value after the selection is cleared.
void DockWidgetManager::show_no_geometry()
{
    for (QLabel* label : {surface_degrees_label, control_points_count_label, u_count_label, v_count_label,
                          u_knots_label, v_knots_label, rational_label}) {
        set_label(label, "-");
    }
}

// Picks the source for the geometry labels: the kernel for a curve or surface, the record for
// everything else. Null leaves the labels as they are; clearing them is the work of
// update_properties_tabs.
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
            const kernel_handles::HandleKind kind = geometry_kind(*entity, *safe_kernel);
            if (kind == kernel_handles::HandleKind::curve) {
                _update_curve_geometry_properties(entity->handle, *safe_kernel);
            } else if (kind == kernel_handles::HandleKind::surface) {
                _update_surface_geometry_properties(entity->handle, *safe_kernel);
            } else {
                _update_geometry_from_entity_properties(*entity);
            }
        },
        [&](const std::string& error) {
            std::cout << "❌ Error updating geometry properties: " << error << std::endl;
            // Reached when finding out the kind fails, for example. A failed curve or surface read
            // is caught inside its own method, which shows "Error" instead of falling back to the
            // record.
            _update_geometry_from_entity_properties(*entity);
        });
}

// Fills the labels in steps, each with its own text for a missing answer, so a curve whose points
// cannot be read still shows its degree.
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
                // The degree that comes with the control points replaces the one from the separate
                // query, so the label agrees with the points and with the knot count worked out
                // below.
                set_label(surface_degrees_label, "U: " + std::to_string(control->degree));
            }
            // Points plus degree plus one, so 7 points of degree 3 give 11 knots; 0 when the
            // points could not be read.
            const int expected = control ? control->control_point_count + control->degree + 1 : 0;
            const auto knots = binding.curve_knots(handle, expected);
            // Three cases: a failed read is "n/a", an empty vector is "No knots", anything else is
            // listed.
            set_label(u_knots_label, knots ? (knots->empty() ? "No knots" : knot_list_text(*knots)) : not_available);
            set_label(v_knots_label, "N/A (Curve)");
            // A curve is rational when a weight differs from 1; one the kernel holds without
            // weights is polynomial.
            const auto weights = control ? binding.curve_weights(handle, control->control_point_count) : std::nullopt;
            // The comparison with 1 is exact: weights 1, 0.7071, 1 make the curve rational. With
            // no weights read the result is false.
            const bool weighted = weights && std::any_of(weights->begin(), weights->end(),
                                                         [](double w) { return w != 1.0; });
            // Without control points the weights were not asked for, so the answer is "n/a" and
            // not "No".
            set_label(rational_label, control ? (weighted ? "Yes" : "No") : not_available);
        },
        [&](const std::string& error) {
            std::cout << "❌ Error updating curve geometry: " << error << std::endl;
            // Only these two labels show the error; the others keep what they held when the step
            // stopped.
            surface_degrees_label->setText("Error");
            control_points_count_label->setText("Error");
        });
}

// The counts are read first because they size the net read and decide how the knots are reported.
// Their failure codes pass through answer_text and so show as "n/a".
void DockWidgetManager::_update_surface_geometry_properties(int handle, SafeTolvane& binding)
{
    guarded::run_guarded_void(
        [&] {
            const SurfaceStructureCodes counts = read_counts(binding, handle);
            set_label(surface_degrees_label,
                      "U: " + answer_text(counts.u_degree) + ", V: " + answer_text(counts.v_degree));
            const auto net = read_net(binding, handle, counts);
            set_label(control_points_count_label, net_total_text(net, counts));
            // The counts of the net that was read win over the announced ones, so a surface that
            // announces none can still show its real size.
            set_label(u_count_label, net ? std::to_string(net->u_count) : answer_text(counts.u_control_count));
            set_label(v_count_label, net ? std::to_string(net->v_count) : answer_text(counts.v_control_count));
            set_label(u_knots_label, surface_knot_text(binding, handle, counts.u_knot_count, true));
            set_label(v_knots_label, surface_knot_text(binding, handle, counts.v_knot_count, false));
            set_label(rational_label, rational_text(counts));
        },
        [&](const std::string& error) {
            std::cout << "❌ Error updating surface geometry: " << error << std::endl;
            surface_degrees_label->setText("Error");
            control_points_count_label->setText("Error");
        });
}

// The last resort for the geometry labels, using the record's properties only. A missing key shows
// "Unknown", and the knot labels get a fixed text because no property is consulted for them. An
// error here is only logged, which ends the chain of fallbacks.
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
    // Checked outside the guard, so this exception goes to the caller: the guard's handler writes
    // to the same box and could not report it.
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
            // The name is upper-cased through QString, which works on Unicode characters, so "é"
            // becomes "É"; a byte-wise conversion would leave it or damage it.
            std::vector<std::string> lines = {
                "=== BACKEND DATA FOR " + QString::fromStdString(entity->name).toUpper().toStdString() + " ===",
                "Handle: " + std::to_string(entity->handle), "Type: " + type, ""};
            std::vector<std::string> section;
            // The same choice as for the geometry labels, so the report and the labels treat the
            // entity as the same kind.
            const kernel_handles::HandleKind kind = geometry_kind(*entity, *safe_kernel);
            if (kind == kernel_handles::HandleKind::curve) {
                section = _collect_curve_backend_data(entity->handle, *safe_kernel);
            } else if (kind == kernel_handles::HandleKind::surface) {
                section = _collect_surface_backend_data(entity->handle, *safe_kernel);
            } else {
                section = {"Unknown entity type - no backend inspection available"};
            }
            lines.insert(lines.end(), section.begin(), section.end());
            std::string report;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                // The line break goes before each line but the first, so the report has no
                // trailing blank line.
                report += (k > 0 ? "\n" : "") + lines[k];
            }
            backend_data_text->setText(QString::fromStdString(report));
        },
        [&](const std::string& error) {
            std::cout << "❌ Error collecting backend data: " << error << std::endl;
            // The error text replaces the whole report. Errors inside the two collecting methods
            // do not come here; they are added as a line of the section.
            backend_data_text->setText(QString::fromStdString("Error collecting backend data: " + error));
        });
}

// Gathers lines as it goes and returns them even after an error, so the report keeps everything
// found up to that point, followed by the error line.
std::vector<std::string> DockWidgetManager::_collect_curve_backend_data(int handle, SafeTolvane& binding)
{
    std::vector<std::string> lines = {"CURVE BACKEND INSPECTION (Test Native Pattern):", ""};
    guarded::run_guarded_void(
        [&] {
            const auto degree = binding.get_curve_degree(handle);
            lines.push_back("  🔍 Curve Degree: " + (degree ? std::to_string(*degree) : "Could not determine"));
            const auto control = binding.get_curve_control_points(handle);
            if (control) {
                // This degree comes with the control points, the one above from its own query, so
                // the report can show both and a difference between them would be visible.
                lines.push_back("  Degree: " + std::to_string(control->degree));
                lines.push_back("  Control Points Count: " + std::to_string(control->control_point_count));
                const auto rows = static_cast<int>(control->control_points.rows());
                if (rows > 0) {
                    lines.push_back("  Control Points:");
                }
                for (int k = 0; k < std::min(rows, 10); ++k) {
                    const auto& point = control->control_points;
                    // The row is wrapped as a JSON array only because point_text takes one; six
                    // decimals here, against four for surface corners.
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
            if (const auto knots = binding.curve_knots(handle, expected)) {
                lines.push_back("  Knot Count: " + std::to_string(knots->size()));
                std::string text = "  Knot Vector: [";
                for (std::size_t k = 0; k < std::min<std::size_t>(knots->size(), 10); ++k) {
                    text += (k > 0 ? ", " : "") + format_fixed((*knots)[k], 6);
                }
                // With 14 knots the text holds ten values, then ", ... (14 total)", then the
                // closing bracket; up to ten are listed without a note.
                if (knots->size() > 10) {
                    text += ", ... (" + std::to_string(knots->size()) + " total)";
                }
                lines.push_back(text + "]");
            } else {
                lines.push_back("  Knot Vector: Could not retrieve");
            }
            // This inner guard keeps an error in the optional texts to one line, so it does not
            // end the outer step.
            guarded::run_guarded_void(
                [&] {
                    // These two functions are optional: a library without them simply gets no
                    // line, unlike those passed to require, whose absence ends the step.
                    if (binding.library()->has("get_curve_detailed_info")) {
                        const KernelCodeText detail = binding.curve_detailed_info_text(handle);
                        // Success is exactly 0 here, while the basic info below counts as read
                        // only when its code is positive. The two tests must not be made alike.
                        if (detail.code == 0) {
                            lines.emplace_back();
                            lines.push_back("  Detailed Backend Info:");
                            const QString text = QString::fromStdString(detail.text);
                            for (const QString& line : text.split('\n')) {
                                // Blank lines are dropped and the rest trimmed, so the kernel's
                                // own indentation gives way to the report's.
                                if (!line.trimmed().isEmpty()) {
                                    lines.push_back("     " + line.trimmed().toStdString());
                                }
                            }
                        } else {
                            lines.push_back("  Detailed info: Not available (result: " + std::to_string(detail.code) + ")");
                        }
                    }
                    if (binding.library()->has("get_curve_info")) {
                        const KernelCodeText basic = binding.curve_info_text(handle);
                        lines.push_back(basic.code > 0 ? "  Basic Info: " + basic.text
                                                       : "  Basic Info: Could not retrieve (result: " +
                                                             std::to_string(basic.code) + ")");
                    }
                },
                [&](const std::string& error) { lines.push_back("  Additional info: Error retrieving - " + error); });
        },
        [&](const std::string& error) { lines.push_back("  Error collecting curve data: " + error); });
    return lines;
}

// Adds the counts to the list before the corners are looked at, so a surface whose net cannot be
// read still reports its degrees, knot counts and rationality.
std::vector<std::string> DockWidgetManager::_collect_surface_backend_data(int handle, SafeTolvane& binding)
{
    std::vector<std::string> lines = {"SURFACE BACKEND INSPECTION:"};
    guarded::run_guarded_void(
        [&] {
            const SurfaceStructureCodes counts = read_counts(binding, handle);
            lines.push_back("  U Degree: " + answer_text(counts.u_degree));
            lines.push_back("  V Degree: " + answer_text(counts.v_degree));
            const auto net = read_net(binding, handle, counts);
            lines.push_back("  Control Points: " + net_total_text(net, counts));
            lines.push_back("  U Knots Count: " + answer_text(counts.u_knot_count));
            lines.push_back("  V Knots Count: " + answer_text(counts.v_knot_count));
            lines.push_back("  Is Rational: " + rational_text(counts));
            if (!net) {
                lines.push_back("  Corner Control Points: n/a");
                // Leaves only the guarded step; the lines gathered so far are still returned
                // below.
                return;
            }
            lines.push_back("  Corner Control Points:");
            const int last_u = net->u_count - 1;
            const int last_v = net->v_count - 1;
            // For a 4 by 5 net the corners are (0,0), (0,4), (3,0) and (3,4). When one direction
            // has a single point, first and last coincide and corners repeat.
            for (const auto& [i, j] : {std::pair{0, 0}, std::pair{0, last_v}, std::pair{last_u, 0}, std::pair{last_u, last_v}}) {
                // U-outer order again: in a 4 by 5 net corner (3,0) is row 15 and (3,4) is row 19,
                // the last. read_net has checked that the number of points equals the product of
                // the counts.
                const auto point = net->points.row(i * net->v_count + j);
                lines.push_back("    CP[" + std::to_string(i) + "," + std::to_string(j) + "]: " +
                                point_text(Json::array({point(0), point(1), point(2)}), 4));
            }
        },
        [&](const std::string& error) { lines.push_back("  Error collecting surface data: " + error); });
    return lines;
}
