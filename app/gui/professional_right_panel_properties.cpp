// The right panel's pages for the selected entity: the record on the entity page, and on the
// geometry page what the kernel holds for its handle. Every geometry figure is either read from
// the kernel for this entity or reads "n/a"; nothing of an earlier entity is left standing.
#include "gui/professional_right_panel.h"

#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"
#include "support/cad_entities.h"
#include "support/entity_types.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "entities/entity_definition.h"
#include "entities/entity_lifecycle_manager.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Stands for a figure that is unavailable for a shown entity. clear_properties_display writes "-"
// instead, so an empty page can be told from a missing value.
const QString not_available = QStringLiteral("n/a");

// Rounds by scaling to a whole number and back: 2.34567 with 3 decimals becomes 2345.67, then
// 2346, then 2.346. Under the default rounding mode exact halves go to the even neighbour, so
// 0.0625 gives 0.062.
std::string rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return text_format::format_real(std::nearbyint(value * scale) / scale);
}

// Expects an array of at least three numbers; an entry of another type makes get<double> throw.
std::string point_text(const Json& point, int decimals)
{
    return "(" + rounded(point[0].get<double>(), decimals) + ", " + rounded(point[1].get<double>(), decimals) + ", " +
           rounded(point[2].get<double>(), decimals) + ")";
}

// Up to `shown` control points, one a line, and how many more there are.
void write_sample_points(std::ostringstream& text, const Json& points, std::size_t shown, int decimals)
{
    const std::size_t count = std::min(points.size(), shown);
    for (std::size_t i = 0; i < count; ++i) {
        text << "  CP[" << i << "]: " << point_text(points[i], decimals) << "\n";
    }
    // With 8 points and a limit of 6, CP[0] to CP[5] are listed and 2 more are reported. The
    // subtraction is unsigned, so it is done only when it cannot wrap below zero.
    if (points.size() > shown) {
        text << "  ... and " << points.size() - shown << " more points\n";
    }
}

// Short vectors whole; long ones by their two ends, with the count saying how many there are.
void write_knots(std::ostringstream& text, const std::string& caption, const std::vector<double>& knots)
{
    // A vector of 20 knots is still written whole. From 21 on, the two ends of 10 cannot overlap
    // and the iterator steps of 10 stay in range; at 21 just the middle knot is left out.
    if (knots.size() <= 20) {
        text << caption << " (" << knots.size() << " knots): " << binding_support::list_text(knots) << "\n";
        return;
    }
    text << caption << " (" << knots.size() << " knots):\n"
         << "  First 10: " << binding_support::list_text(std::vector<double>(knots.begin(), knots.begin() + 10))
         << "\n"
         << "  Last 10: " << binding_support::list_text(std::vector<double>(knots.end() - 10, knots.end())) << "\n";
}

QString knot_count_text(const std::vector<double>& knots)
{
    return QString::number(knots.size()) + " knots";
}

} // namespace

// The blocker holds back the box's signals until this function returns, then restores the earlier
// state. Both the page loading and the handlers that correct their own box rely on this to avoid
// starting a handler.
void ProfessionalRightPanel::set_quietly(QCheckBox* box, bool checked)
{
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

// Fills the entity page from the record, then has the definition and the geometry page filled from
// the kernel. Null leaves the pages as they stand; emptying them is the job of
// clear_properties_display. It does not set current_handle.
void ProfessionalRightPanel::update_properties_display(const VellaroSafeEntity* entity)
{
    if (entity == nullptr) {
        return;
    }
    // An unnamed entity gets a made-up label from type and handle: type "nurbs_curve" with handle
    // 7 shows as "nurbs_curve_7". The record itself stays unnamed.
    const std::string name = entity->name.empty() ? entity->type + "_" + std::to_string(entity->handle) : entity->name;
    entity_name_edit->setText(QString::fromStdString(name));
    std::string type_text = entity->type;
    std::replace(type_text.begin(), type_text.end(), '_', ' ');
    entity_type_label->setText(QString::fromStdString(text_format::title_case(type_text)));
    entity_handle_label->setText(QString::number(entity->handle));
    set_quietly(visibility_checkbox, entity->visible);

    // The display boxes show what is drawn for this entity, not what was last asked for.
    const VellaroSafeEntity& record = *entity;
    // Uses the same actor keys as the handlers of these boxes, such as "7_control_points" for
    // handle 7. Without a registry nothing counts as drawn.
    const auto drawn = [&](const char* suffix) {
        return entity_manager != nullptr && !entity_manager->actors_for(std::to_string(entity->handle) + suffix).empty();
    };
    set_quietly(control_points_checkbox, drawn("_control_points"));
    set_quietly(wireframe_checkbox, record.render_properties.show_wireframe);
    set_quietly(edges_checkbox, record.render_properties.show_edges);
    {
        // Blocked so that loading a record does not act like a user moving the slider. The label
        // therefore has to be set here, and it is read back from the slider, which limits the
        // value to its range.
        const QSignalBlocker blocker(opacity_slider);
        // Rounding matters because fractions are inexact in binary: 0.29 * 100.0 comes out just
        // below 29, and a bare cast would show 28.
        opacity_slider->setValue(static_cast<int>(std::lround(record.render_properties.opacity * 100.0)));
        opacity_label->setText(QString::number(opacity_slider->value()) + "%");
    }
    set_quietly(show_nurbs_checkbox, drawn("_nurbs_representation"));
    show_normal_checkbox->setEnabled(EntityLifecycleManager::_is_surface_entity(record.type));
    set_quietly(show_normal_checkbox, record.show_normal);
    update_definition(record);
    update_geometry_details(entity);
}

void ProfessionalRightPanel::update_definition(const VellaroSafeEntity& entity)
{
    // Written first, so each way out below, whether the kernel is not loaded, the type has no
    // definition or the call fails, leaves "n/a" and not the previous entity's text.
    entity_definition_label->setText(not_available);
    if (safe_kernel == nullptr || !safe_kernel->is_loaded()) {
        return;
    }
    const std::string type = lower_case(entity.type);
    const bool curve = entity_types::is_curve(type);
    const bool surface = EntityLifecycleManager::_is_surface_entity(type);
    // The error callback is empty on purpose of display: a reported failure shows as the "n/a"
    // already in the label, with no message.
    guarded::run_guarded_void(
        [&] {
            const std::string text = curve     ? entity_kernel::curve_definition(*safe_kernel, entity.handle)
                                     : surface ? entity_kernel::surface_definition(*safe_kernel, entity.handle)
                                               : std::string();
            if (!text.empty()) {
                entity_definition_label->setText(QString::fromStdString(text));
            }
        },
        [](const std::string&) {});
}

// Resets the whole geometry page before anything is asked of the kernel, then hands over to the
// curve or surface method. Those two rely on this reset and on the kernel check, as they make
// neither themselves.
void ProfessionalRightPanel::update_geometry_details(const VellaroSafeEntity* entity)
{
    for (QLabel* label : {degrees_label, control_points_label, knots_u_label, knots_v_label, length_label, area_label,
                          volume_label}) {
        label->setText(not_available);
    }
    // The captions are restored because update_curve_details renames the first row and blanks the
    // second.
    knots_u_row_label->setText("U Knots:");
    knots_v_row_label->setText("V Knots:");
    backend_data_text->clear();
    if (entity == nullptr) {
        return;
    }
    if (safe_kernel == nullptr || !safe_kernel->is_loaded()) {
        backend_data_text->setPlainText("Kernel data: n/a (the kernel library is not loaded)");
        return;
    }
    // A failure replaces the text box content with the error. Labels filled before the failure
    // keep their values, as each was read for this entity.
    guarded::run_guarded_void(
        [&] {
            const std::string type = lower_case(entity->type);
            if (entity_types::is_curve(type)) {
                update_curve_details(entity->handle);
            } else if (EntityLifecycleManager::_is_surface_entity(type)) {
                update_surface_details(entity->handle);
            } else {
                backend_data_text->setPlainText(QString::fromStdString(
                    "Entity ID: " + std::to_string(entity->handle) + "\nNo control structure: n/a for " + entity->type));
            }
        },
        [this](const std::string& error) {
            backend_data_text->setPlainText(QString::fromStdString("Error loading geometry data: " + error));
        });
}

// Asks the kernel for control data, knots and length separately, so one missing answer leaves its
// own "n/a" while the others are still shown. The text is collected and put in the box only at the
// end, so an exception on the way leaves no half-written text.
void ProfessionalRightPanel::update_curve_details(int handle)
{
    std::ostringstream text;
    text << "Curve ID: " << handle << "\n";
    // A curve has a single knot vector, so it takes the U row under a neutral caption and the V
    // row is left blank.
    knots_u_row_label->setText("Knots:");
    knots_v_row_label->clear();
    knots_v_label->clear();
    const auto control = safe_kernel->curve_control(handle);
    if (control) {
        const std::size_t count = control->control_points.size();
        degrees_label->setText("U: " + QString::number(control->degree));
        control_points_label->setText(QString::number(count) + " points");
        text << "Degree: " << control->degree << "\nControl Points: " << count << "\nSample Control Points:\n";
        write_sample_points(text, control->control_points, 6, 3);
    } else {
        text << "Degree: n/a\nControl Points: n/a\n";
    }
    // A B-spline has as many knots as control points plus degree plus one: 6 points of degree 3
    // need 10 knots. Without control data the count is unknown and 0 is passed.
    const int expected = control ? static_cast<int>(control->control_points.size()) + control->degree + 1 : 0;
    if (const auto knots = safe_kernel->curve_knots(handle, expected)) {
        knots_u_label->setText(knot_count_text(*knots));
        write_knots(text, "Knot Vector", *knots);
    } else {
        text << "Knot Vector: n/a\n";
    }
    if (const auto length = safe_kernel->total_length(handle)) {
        length_label->setText(QString::fromStdString(text_format::format_real(*length)));
        text << "Length: " << text_format::format_real(*length) << "\n";
    } else {
        text << "Length: n/a\n";
    }
    backend_data_text->setPlainText(QString::fromStdString(text.str()));
}

// Shows a surface, or for a trimmed one the control structure of the surface beneath it together
// with its trimming data.
void ProfessionalRightPanel::update_surface_details(int handle)
{
    std::ostringstream text;
    int base = handle;
    // A returned base handle is what marks the surface as trimmed. From here on, `base` is used
    // for degrees, points and knots, while `handle` still names the trimmed surface for its trim
    // information.
    const std::optional<int> base_handle = safe_kernel->trimmed_surface_base_surface(handle);
    const bool trimmed = base_handle.has_value();
    if (trimmed) {
        base = *base_handle;
        text << "Trimmed Surface ID: " << handle << "\nBase Surface ID: " << base << "\n";
    } else {
        text << "Surface ID: " << handle << "\n";
    }
    if (const auto surface = safe_kernel->surface_control(base)) {
        // The points form a grid, so the total is the product of both counts: 4 by 5 shows as "20
        // (4×5)".
        const int total = surface->u_count * surface->v_count;
        degrees_label->setText("U: " + QString::number(surface->u_degree) + ", V: " + QString::number(surface->v_degree));
        control_points_label->setText(QString::number(total) + " (" + QString::number(surface->u_count) +
                                      QString::fromUtf8("×") + QString::number(surface->v_count) + ")");
        text << "Degrees: U=" << surface->u_degree << ", V=" << surface->v_degree << "\n"
             << "Control Points: " << total << " (" << surface->u_count << "×" << surface->v_count << ")\n";
        // Bezier patches have no knot vectors of their own.
        if (!surface->u_knots.empty()) {
            knots_u_label->setText(knot_count_text(surface->u_knots));
            knots_v_label->setText(knot_count_text(surface->v_knots));
            write_knots(text, "U Knots", surface->u_knots);
            write_knots(text, "V Knots", surface->v_knots);
        } else {
            text << "U Knots: n/a\nV Knots: n/a\n";
        }
        text << "Sample Control Points (first few):\n";
        // Surfaces list up to 15 points with 6 decimals, against 6 points with 3 decimals for
        // curves.
        write_sample_points(text, surface->control_points, 15, 6);
    } else {
        text << "Degrees: n/a\nControl Points: n/a\nU Knots: n/a\nV Knots: n/a\n";
    }
    text << "Area: n/a\n";
    if (!trimmed) {
        // `info` is declared in the condition so that it is also in scope in the last branch,
        // which needs its error text when the query did not succeed.
        text << "Trimming: n/a\n";
    } else if (const TrimmedSurfaceInfo info = safe_kernel->get_trimmed_surface_info(handle); info.success) {
        // The kernel's area of a trimmed surface is that of its parameter region, so it stays n/a.
        text << "\n--- Trimmed Surface Info ---\n"
             << "Trim Loops: " << info.num_loops << "\nOuter Loops: " << info.num_outer_loops
             << "\nInner Loops: " << info.num_inner_loops << "\nValid: " << (info.is_valid ? "Yes" : "No")
             << "\n\n--- Base Surface Properties (shown above) ---\n";
    } else {
        text << "Trimmed Surface Info: n/a (" << info.error << ")\n";
    }
    backend_data_text->setPlainText(QString::fromStdString(text.str()));
}

// Puts the pages into their state for no entity: dashes in the labels, visibility ticked, the
// other boxes unticked and opacity at 100%. Only widgets are changed; records, actors and
// current_handle are left alone.
void ProfessionalRightPanel::clear_properties_display()
{
    entity_name_edit->clear();
    for (QLabel* label : {entity_type_label, entity_handle_label, entity_definition_label, degrees_label, control_points_label, knots_u_label,
                          knots_v_label, length_label, area_label, volume_label}) {
        label->setText("-");
    }
    knots_u_row_label->setText("U Knots:");
    knots_v_row_label->setText("V Knots:");
    backend_data_text->clear();
    set_quietly(visibility_checkbox, true);
    for (QCheckBox* box : {control_points_checkbox, wireframe_checkbox, edges_checkbox, show_normal_checkbox,
                           show_nurbs_checkbox}) {
        set_quietly(box, false);
    }
    // Matches update_properties_display, which enables this box only for surface types; with no
    // entity there is no normal to show.
    show_normal_checkbox->setEnabled(false);
    // Lasts to the end of the function, so resetting the slider sends no opacity change, and the
    // label is written by hand.
    const QSignalBlocker blocker(opacity_slider);
    opacity_slider->setValue(100);
    opacity_label->setText("100%");
}
