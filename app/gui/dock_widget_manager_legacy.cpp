// The older property pages (General, Material, Analysis, Legacy) and the Legacy page's fill from
// the kernel or from the entity record. Nets and knot vectors are read whole; the page shows the
// first few, and names each control point by its place in the kernel's U-outer order.
#include "gui/dock_widget_manager.h"

#include "binding/kernel_library.h"
#include "binding/safe_tolvane.h"
#include "support/cad_entities.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "gui/dock_page_widgets.h"
#include "binding/entity_kernel_reader.h"
#include "gui/whole_value_spin_box.h"

#include <QDoubleSpinBox>
#include <QSlider>

#include <algorithm>
#include <iostream>

using namespace dock_pages;

namespace {

using text_format::format_fixed;
using text_format::format_real;

// Builds a number field that not_available then wraps. The order of the setters matters:
// QDoubleSpinBox rounds both range and value to the decimals in force, and clamps a value to the
// range in force, so decimals come first and the value last.
QDoubleSpinBox* spin_box(double minimum, double maximum, int decimals, double value, double step = 1.0)
{
    auto* spin = new WholeValueSpinBox;
    spin->setDecimals(decimals);
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setValue(value);
    return not_available(spin);
}

// Boxes the widgets one under another in the order given. Setting the layout on the group makes
// the group the parent of each widget, so the caller keeps the pointers only to read or write
// them, not to delete them.
QGroupBox* stacked(const char* title, std::initializer_list<QWidget*> widgets)
{
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout;
    for (QWidget* widget : widgets) {
        layout->addWidget(widget);
    }
    group->setLayout(layout);
    return group;
}

// No value, false, zero, an empty list and an empty text are false; anything else is true.
bool truth(const Json& value)
{
    if (value.is_null()) {
        return false;
    }
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number()) {
        // Reading as a double covers integers and reals alike, so 0 and 0.0 are both false.
        return value.get<double>() != 0.0;
    }
    if (value.is_string() || value.is_array() || value.is_object()) {
        // Only emptiness counts, not content: the text "false" and the list [0] are both true.
        return !value.empty();
    }
    return true;
}

// The value under the first key present, or no value.
std::optional<Json> lookup(const Json& properties, std::initializer_list<const char*> keys)
{
    // The order of the keys is their precedence. A key that is present wins even when its value is
    // null, so {"u_degree": null, "degree_u": 3} asked for both gives null, not 3.
    for (const char* key : keys) {
        if (properties.is_object() && properties.contains(key)) {
            // The result holds its own copy, so it stays valid after the properties object is
            // gone.
            return properties.at(key);
        }
    }
    return std::nullopt;
}

// Kernel points and property points both go through here, so the two sources show the same three
// decimals.
std::string point_list_text(double x, double y, double z)
{
    return "[" + format_fixed(x, 3) + ", " + format_fixed(y, 3) + ", " + format_fixed(z, 3) + "]";
}

// "[8 knots]: [0.0, 0.0, 0.0, 0.0, 1.0]...": the count and the first five knots.
std::string knot_summary(const std::vector<double>& knots)
{
    std::string list;
    // The bound is the smaller of the size and five, so a short vector is listed whole and an
    // empty one gives "[0 knots]: []".
    for (std::size_t k = 0; k < std::min<std::size_t>(knots.size(), 5); ++k) {
        list += (k > 0 ? ", " : "") + format_real(knots[k]);
    }
    // The dots appear from the sixth knot on; a vector of exactly five ends without them.
    return "[" + std::to_string(knots.size()) + " knots]: [" + list + "]" + (knots.size() > 5 ? "..." : "");
}

} // namespace

// Building this page points the name, type and handle members at its own labels.
// update_properties_tabs writes to the same members, so after this call its texts land here.
QWidget* DockWidgetManager::create_general_properties_tab()
{
    QGroupBox* identity = label_rows("Entity Information", {{"Name:", &entity_name_label},
                                                            {"Type:", &entity_type_label},
                                                            {"Handle:", &entity_handle_label}});
    // The same text that update_entity_properties shows for no entity, so the page reads alike
    // before the first selection and after a cleared one.
    entity_name_label->setText("No Selection");
    auto* transform = new QGroupBox("Transform");
    auto* form = new QFormLayout;
    pos_x_spin = spin_box(-9999, 9999, 3, 0);
    pos_y_spin = spin_box(-9999, 9999, 3, 0);
    pos_z_spin = spin_box(-9999, 9999, 3, 0);
    form->addRow("Position X:", pos_x_spin);
    form->addRow("Position Y:", pos_y_spin);
    form->addRow("Position Z:", pos_z_spin);
    transform->setLayout(form);
    // update_entity_properties sets these three boxes without testing the pointers, so this page
    // has to be built before an entity is passed to it.
    visible_check = check_box("Visible", false);
    locked_check = check_box("Locked", false);
    selectable_check = check_box("Selectable", false);
    return page_of({identity, transform, stacked("Visibility", {visible_check, locked_check, selectable_check})});
}

// Assigns the color_button and opacity_slider members anew; code that uses those members
// afterwards reaches the widgets of this page.
QWidget* DockWidgetManager::create_material_properties_tab()
{
    // Qt reads a single ampersand in a group title as a shortcut mark; the doubled one shows as
    // one plain character.
    auto* appearance = new QGroupBox("Color && Appearance");
    auto* form = new QFormLayout;
    color_button = shell_button("RGB(179, 179, 230)");
    // The colour is written twice, in the button's text and in its style, and the two have to be
    // changed together.
    color_button->setStyleSheet("background-color: rgb(179, 179, 230)");
    form->addRow("Color:", color_button);
    auto* opacity_row = new QHBoxLayout;
    opacity_slider = not_available(new QSlider(Qt::Horizontal));
    // The range has to come before the value: a new QSlider ends at 99, so a value of 100 set
    // first would be cut to 99.
    opacity_slider->setRange(0, 100);
    opacity_slider->setValue(100);
    // Written by hand to agree with the slider's starting value of 100; change both together.
    opacity_label = new QLabel("100%");
    opacity_row->addWidget(opacity_slider);
    opacity_row->addWidget(opacity_label);
    form->addRow("Opacity:", opacity_row);
    appearance->setLayout(form);

    auto* material = new QGroupBox("PBR Material");
    auto* material_form = new QFormLayout;
    metallic_spin = spin_box(0.0, 1.0, 2, 0.1, 0.1);
    roughness_spin = spin_box(0.0, 1.0, 2, 0.3, 0.1);
    material_form->addRow("Metallic:", metallic_spin);
    material_form->addRow("Roughness:", roughness_spin);
    material->setLayout(material_form);

    wireframe_check = check_box("Show Wireframe", false);
    edges_check = check_box("Show Edges", false);
    normals_check = check_box("Show Normals", false);
    return page_of({appearance, material, stacked("Display Options", {wireframe_check, edges_check, normals_check})});
}

QWidget* DockWidgetManager::create_analysis_properties_tab()
{
    // Each row gets the address of a member, through which the label built for that row is handed
    // back to the manager.
    return page_of({label_rows("Geometric Properties", {{"Length:", &length_label},
                                                        {"Area:", &area_label},
                                                        {"Volume:", &volume_label},
                                                        {"Centroid:", &centroid_label}}),
                    button_group("Quality Analysis", {"Curvature Analysis", "Fairness Check", "Continuity Analysis",
                                                      "Surface Normal Check"})});
}

// Creates the labels and the text box that update_legacy_properties fills without testing for
// null, so it must run first. The degree, count, knot and rational labels are also the members
// that the Entity page's geometry updates write to, and those updates reach this page's labels
// once it is built.
QWidget* DockWidgetManager::create_legacy_properties_tab()
{
    QGroupBox* information = label_rows("Surface Information", {{"Surface Type:", &surface_type_label},
                                                                {"Handle:", &surface_handle_label},
                                                                {"Degrees (U×V):", &surface_degrees_label},
                                                                {"Control Points:", &control_points_count_label}});
    surface_type_label->setText("No Selection");
    QGroupBox* parameters = label_rows("Parametric Properties", {{"U Control Count:", &u_count_label},
                                                                 {"V Control Count:", &v_count_label},
                                                                 {"U Knot Vector:", &u_knots_label},
                                                                 {"V Knot Vector:", &v_knots_label},
                                                                 {"Is Rational:", &rational_label}});
    auto* points = new QGroupBox("Control Points");
    auto* layout = new QVBoxLayout;
    control_points_text = results_box(150, "No control points data available");
    control_points_text->setFont(QFont("Consolas", 8));
    layout->addWidget(control_points_text);
    QHBoxLayout* buttons = button_row({"Show All", "Hide All", "Export"});
    // The stretch after the last button takes up the spare width, which keeps the buttons together
    // at the left.
    buttons->addStretch();
    layout->addLayout(buttons);
    points->setLayout(layout);
    return page_of({information, parameters, points});
}

// Needs the General page: the labels and check boxes are used without a null test. With no entity
// only the three labels are reset, and the check boxes are not touched.
void DockWidgetManager::update_entity_properties(const VellaroSafeEntity* entity)
{
    if (entity == nullptr) {
        entity_name_label->setText("No Selection");
        entity_type_label->setText("-");
        entity_handle_label->setText("-");
        return;
    }
    entity_name_label->setText(QString::fromStdString(entity->name));
    entity_type_label->setText(QString::fromStdString(entity->type));
    entity_handle_label->setText(QString::number(entity->handle));
    visible_check->setChecked(entity->visible);
    // Locked and Selectable are fixed values, not read from the entity; only Visible follows the
    // record.
    locked_check->setChecked(false);
    selectable_check->setChecked(true);
}

// Chooses among three sources: dashes for no entity, the record's properties when the kernel
// cannot be asked, and otherwise the kernel. The type and handle always come from the record
// itself, so they are written before the choice.
void DockWidgetManager::update_legacy_properties(const VellaroSafeEntity* entity)
{
    if (entity == nullptr) {
        surface_type_label->setText("No Selection");
        for (QLabel* label : {surface_handle_label, surface_degrees_label, control_points_count_label, u_count_label,
                              v_count_label, u_knots_label, v_knots_label, rational_label}) {
            label->setText("-");
        }
        control_points_text->clear();
        return;
    }
    surface_type_label->setText(QString::fromStdString(entity->type));
    surface_handle_label->setText(QString::number(entity->handle));
    // Properties that are not an object become an empty one, so the fallback finds no keys and
    // shows its defaults.
    const Json properties = entity->properties.is_object() ? entity->properties : Json::object();
    // The null test must stay first, since the next one calls through the pointer. Handle 0 is
    // treated as naming nothing in the kernel, so it goes straight to the record.
    if (safe_kernel == nullptr || !safe_kernel->is_loaded() || entity->handle == 0) {
        _update_from_properties(properties);
        return;
    }
    // Lower-casing lets "Surface" and "SURFACE" match alike. The choice rests on the type's text
    // alone; a line or an arc, whose type has neither word, is shown from its properties here,
    // while the Entity page asks the kernel what the handle is.
    const QString type = QString::fromStdString(entity->type).toLower();
    guarded::run_guarded_void(
        [&] {
            // Surface is tested first, so a type containing both words is read as a surface.
            if (type.contains("surface")) {
                _update_surface_backend_data(entity->handle, *safe_kernel);
            } else if (type.contains("curve")) {
                _update_curve_backend_data(entity->handle, *safe_kernel);
            } else {
                _update_from_properties(properties);
            }
        },
        [&](const std::string& error) {
            std::cout << "❌ Error collecting backend data for entity " << entity->handle << ": " << error << std::endl;
            // The fallback writes each label that the two kernel readers write, and the point list
            // too, so values set before the error do not stay beside the record's.
            _update_from_properties(properties);
        });
}

// Fills the page from the record alone. Two spellings are accepted for several keys, the first one
// listed winning, and a missing degree, count or knot vector shows as "-".
void DockWidgetManager::_update_from_properties(const Json& properties)
{
    // The dash doubles as the mark for "missing": the degree choice below compares with it, so
    // changing it here means changing it there.
    const auto text_of = [&](std::initializer_list<const char*> keys) {
        const auto value = lookup(properties, keys);
        return value ? text_format::format_value(*value) : std::string("-");
    };
    const std::string u_degree = text_of({"u_degree", "degree_u"});
    const std::string v_degree = text_of({"v_degree", "degree_v"});
    const std::string degree = text_of({"degree"});
    // The pair of degrees wins, then the single degree, then a dash. With u_degree 3 and degree_v
    // 2 the label reads "3×2"; with u_degree 3, no V degree and degree 3 it reads "Degree: 3".
    surface_degrees_label->setText(QString::fromStdString(
        u_degree != "-" && v_degree != "-" ? u_degree + "×" + v_degree : degree != "-" ? "Degree: " + degree : "-"));

    const Json points = lookup(properties, {"control_points"}).value_or(Json::array());
    if (truth(points)) {
        const std::size_t count = points.size();
        control_points_count_label->setText(QString::number(count));
        std::string text = "Total: " + std::to_string(count) + " points (from entity properties)\n\n";
        // At most ten points are listed. With 12 points the loop writes CP[0] to CP[9] and the
        // line after it says "... and 2 more points".
        for (std::size_t k = 0; k < std::min<std::size_t>(count, 10); ++k) {
            const Json& point = points.at(k);
            // Each point must hold at least three numbers. Further ones are not shown.
            text += "CP[" + std::to_string(k) + "]: " +
                    point_list_text(point.at(0).get<double>(), point.at(1).get<double>(), point.at(2).get<double>()) +
                    "\n";
        }
        if (count > 10) {
            text += "... and " + std::to_string(count - 10) + " more points";
        }
        control_points_text->setPlainText(QString::fromStdString(text));
    } else {
        control_points_count_label->setText("0");
        control_points_text->clear();
    }
    u_count_label->setText(QString::fromStdString(text_of({"u_count", "u_control_count"})));
    v_count_label->setText(QString::fromStdString(text_of({"v_count", "v_control_count"})));
    const auto show_knots = [&](QLabel* label, const char* first_key, const char* second_key) {
        const auto knots = lookup(properties, {first_key, second_key});
        // Only the number of knots is shown, not their values; a missing or empty list gives a
        // dash.
        label->setText(knots && truth(*knots) ? "[" + QString::number(knots->size()) + " knots]" : "-");
    };
    show_knots(u_knots_label, "u_knot_vector", "u_knots");
    show_knots(v_knots_label, "v_knot_vector", "v_knots");
    // A record that does not mention is_rational shows "No", not a dash, because the default is
    // false.
    rational_label->setText(truth(lookup(properties, {"is_rational"}).value_or(false)) ? "Yes" : "No");
}

// Fills the page from three separate kernel reads: degrees, net and knots. Each has its own
// fallback text, so one that finds nothing does not blank the others.
void DockWidgetManager::_update_surface_backend_data(int handle, SafeTolvane& binding)
{
    const auto degrees = binding.get_surface_degrees(handle);
    // Both degrees must be present; one alone gives a dash.
    surface_degrees_label->setText(degrees && degrees->u_degree && degrees->v_degree
                                       ? QString::number(*degrees->u_degree) + "×" + QString::number(*degrees->v_degree)
                                       : "-");
    // The counts size the read, so that a net of any size comes whole.
    const int u_count = binding.surface_control_points_count(handle, true);
    const int v_count = binding.surface_control_points_count(handle, false);
    // Both counts must be positive before they are multiplied into the size of the read: 4 by 5
    // asks for 20 points. Otherwise the net is not asked for and the failure texts follow.
    const auto net = u_count > 0 && v_count > 0 ? binding.get_surface_control_points(handle, u_count * v_count)
                                                : std::nullopt;
    if (!net) {
        control_points_count_label->setText("0");
        u_count_label->setText("-");
        v_count_label->setText("-");
        control_points_text->setPlainText("Unable to retrieve control points from backend");
    } else {
        control_points_count_label->setText(QString::number(net->total_points));
        u_count_label->setText(QString::number(net->u_count));
        v_count_label->setText(QString::number(net->v_count));
        // The loop is bounded by the rows actually held, not by the announced total, so it cannot
        // index past the matrix.
        const int count = static_cast<int>(net->control_points.rows());
        std::string text = "Control Points Grid: " + std::to_string(net->u_count) + "×" + std::to_string(net->v_count) +
                           " = " + std::to_string(net->total_points) + " points\n\n";
        const int shown = std::min(count, 20);
        for (int k = 0; k < shown; ++k) {
            // The kernel lists the net U-outer: record k is point (k div v_count, k mod v_count).
            const auto& p = net->control_points;
            // With a v_count of 5, record 7 is labelled CP[1,2], as 7 / 5 is 1 and 7 % 5 is 2.
            text += "CP[" + std::to_string(k / net->v_count) + "," + std::to_string(k % net->v_count) +
                    "]: " + point_list_text(p(k, 0), p(k, 1), p(k, 2)) + "\n";
        }
        if (count > shown) {
            text += "... and " + std::to_string(count - shown) + " more points";
        }
        control_points_text->setPlainText(QString::fromStdString(text));
    }
    // The knots have their own guard, so an error here leaves the degrees and points above on the
    // page.
    guarded::run_guarded_void(
        [&] {
            for (const auto& [label, u_direction] : {std::pair{u_knots_label, true}, std::pair{v_knots_label, false}}) {
                // Asking whether the function exists before calling it separates "Not
                // implemented", for a library without it, from the dash of a read that gave
                // nothing.
                if (!binding.library()->has(u_direction ? "get_surface_u_knot_vector" : "get_surface_v_knot_vector")) {
                    label->setText(u_direction ? "U knots: Not implemented" : "V knots: Not implemented");
                    continue;
                }
                const auto knots = u_direction ? binding.get_surface_u_knot_vector(handle)
                                               : binding.get_surface_v_knot_vector(handle);
                label->setText(knots ? QString::fromStdString(knot_summary(knots->knots)) : "-");
            }
        },
        [this](const std::string& error) {
            std::cout << "❌ Error getting surface knot vectors: " << error << std::endl;
            // Both labels are reset, including a U text already written when only the V read
            // failed.
            u_knots_label->setText("-");
            v_knots_label->setText("-");
        });
    // No rationality query is made on this path, so the answer is left open.
    rational_label->setText("Unknown");
}

// A curve uses the surface labels: its one degree goes in the degree label, its point count in the
// U count, and the V side is filled with fixed texts.
void DockWidgetManager::_update_curve_backend_data(int handle, SafeTolvane& binding)
{
    const auto degree = binding.get_curve_degree(handle);
    surface_degrees_label->setText(degree ? "Degree: " + QString::number(*degree) : "-");
    const auto control = binding.get_curve_control_points(handle);
    if (!control) {
        control_points_count_label->setText("0");
        u_count_label->setText("-");
        v_count_label->setText("-");
        control_points_text->setPlainText("Unable to retrieve control points from backend");
    } else {
        control_points_count_label->setText(QString::number(control->control_point_count));
        u_count_label->setText(QString::number(control->control_point_count));
        v_count_label->setText("1");
        std::string text = "Curve Control Points: " + std::to_string(control->control_point_count) + " points (degree " +
                           std::to_string(control->degree) + ")\n\n";
        const auto& p = control->control_points;
        // Every point is listed, unlike the surface path, which stops after 20.
        for (int k = 0; k < p.rows(); ++k) {
            text += "CP[" + std::to_string(k) + "]: " + point_list_text(p(k, 0), p(k, 1), p(k, 2)) + "\n";
        }
        control_points_text->setPlainText(QString::fromStdString(text));
    }
    // A B-spline has as many knots as control points plus degree plus one: 4 points of degree 3
    // give 8. Without control points the count is unknown and 0 is passed.
    const int expected = control ? control->control_point_count + control->degree + 1 : 0;
    const auto knots = binding.curve_knots(handle, expected);
    // A failed read and an empty vector look the same here, both a dash.
    u_knots_label->setText(knots && !knots->empty() ? QString::fromStdString(knot_summary(*knots)) : "-");
    v_knots_label->setText("N/A (curve)");
    rational_label->setText("Unknown");
}
