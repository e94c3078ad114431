// Docks the standard layout leaves out, built on request: Analysis, Properties & Tools, Layers and
// the older entity browser. Tools without an action yet are shown disabled and say so.
#include "gui/dock_widget_manager.h"

#include "gui/dock_page_widgets.h"
#include "gui/entity_browser.h"
#include "gui/control_point_manager_widget.h"
#include "gui/list_rows.h"
#include "gui/whole_value_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <initializer_list>
#include <iostream>
#include <tuple>

using namespace dock_pages;

// --- Analysis dock ---------------------------------------------------------------------------------

void DockWidgetManager::create_analysis_dock()
{
    // The tab widget starts without a parent. Each addTab call takes ownership of the page a
    // builder returns, and the finished widget is then handed to make_dock as the dock's content.
    auto* tabs = new QTabWidget;
    tabs->addTab(create_measurement_tab(), "Measure");
    tabs->addTab(create_curvature_tab(), "Curvature");
    tabs->addTab(create_quality_tab(), "Quality");
    QDockWidget* dock = make_dock("Analysis", "analysis", nullptr, Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea,
                                  Qt::RightDockWidgetArea, tabs);
    // The id "analysis" goes both to make_dock and to this call, so a rename has to change the two
    // strings together.
    relay_visibility("analysis", dock);
}

// Builds the page and stores the results box in measurement_results, so that member is set once
// this tab has been built. The tool group comes first in the list given to page_of and the results
// second.
QWidget* DockWidgetManager::create_measurement_tab()
{
    auto* results = new QGroupBox("Results");
    auto* results_layout = new QVBoxLayout;
    measurement_results = results_box(150, "");
    results_layout->addWidget(measurement_results);
    results_layout->addWidget(shell_button("Clear Results"));
    results->setLayout(results_layout);
    return page_of({button_group("Measurement Tools", {"Distance", "Angle", "Area", "Volume", "Radius"}), results});
}

QWidget* DockWidgetManager::create_curvature_tab()
{
    auto* display = new QGroupBox("Display Options");
    auto* form = new QFormLayout;
    curvature_scale_spin = new WholeValueSpinBox;
    // The range is set before the value because a spin box clamps its value to the range in force.
    // Here 1.0 lies inside 0.1 to 10.0 and is kept, and one step up gives 1.1.
    curvature_scale_spin->setRange(0.1, 10.0);
    curvature_scale_spin->setSingleStep(0.1);
    curvature_scale_spin->setValue(1.0);
    form->addRow("Scale:", not_available(curvature_scale_spin));
    form->addRow("Color Map:", not_available(new QComboBox));
    display->setLayout(form);
    return page_of({button_group("Curvature Analysis",
                                 {"Gaussian Curvature", "Mean Curvature", "Principal Curvatures", "Curvature Comb"}),
                    display});
}

QWidget* DockWidgetManager::create_quality_tab()
{
    return page_of({button_group("Quality Analysis", {"Zebra Stripes", "Environment Reflection", "Draft Angle",
                                                      "Surface Continuity", "Surface Fairness"})});
}

// --- Properties & Tools dock -------------------------------------------------------------------------

void DockWidgetManager::create_consolidated_properties_dock()
{
    // Four builders run in tab order, and each fills the members for its own page. Code that uses
    // those labels, boxes or lists needs this dock to have been built first.
    auto* tabs = new QTabWidget;
    tabs->addTab(create_entity_properties_tab(), "Entity");
    tabs->addTab(create_control_points_tab(), "Control Points");
    tabs->addTab(create_analysis_measurement_tab(), "Analysis");
    tabs->addTab(create_layers_visibility_tab(), "Layers");
    QDockWidget* dock = make_dock("Properties & Tools", "properties", "properties_dock", Qt::RightDockWidgetArea,
                                  Qt::RightDockWidgetArea, tabs);
    relay_visibility("properties", dock);
}

// Collects the widgets that describe one entity into four groups. Nothing is read from an entity
// here; the members are left pointing at the widgets so their contents can be changed later.
QWidget* DockWidgetManager::create_entity_properties_tab()
{
    // label_rows receives the address of each label member and fills it in, so these members are
    // usable from the next statement on. Adding a row takes a caption and a QLabel* member to
    // receive the label.
    QGroupBox* identity = label_rows("Entity Information", {{"Name:", &entity_name_label},
                                                            {"Type:", &entity_type_label},
                                                            {"Handle:", &entity_handle_label}});
    // This has to follow the label_rows call above, which is what gives entity_name_label its
    // label.
    entity_name_label->setText("No entity selected");
    QGroupBox* geometry = label_rows("Geometry Properties", {{"Degrees (U×V):", &surface_degrees_label},
                                                             {"Control Points:", &control_points_count_label},
                                                             {"U Control Count:", &u_count_label},
                                                             {"V Control Count:", &v_count_label},
                                                             {"U Knot Vector:", &u_knots_label},
                                                             {"V Knot Vector:", &v_knots_label},
                                                             {"Is Rational:", &rational_label}});

    // The doubled ampersand shows as one "&" in the group title. A single one would be taken as a
    // keyboard mnemonic marker and vanish from the text.
    auto* appearance = new QGroupBox("Material && Appearance");
    auto* appearance_form = new QFormLayout;
    color_button = shell_button("Choose Color");
    // The button doubles as a colour swatch through its own style sheet, starting at mid grey: hex
    // 80 is 128 of 255 in each channel.
    color_button->setStyleSheet("background-color: #808080; min-height: 25px;");
    opacity_slider = new QSlider(Qt::Horizontal);
    // Range first, then value: a new slider runs from 0 to 99, so setting 100 before this line
    // would be clamped to 99 and the slider would sit just short of full when the range grew.
    opacity_slider->setRange(0, 100);
    opacity_slider->setValue(100);
    visible_checkbox = check_box("Visible", true);
    wireframe_checkbox = check_box("Wireframe Mode", false);
    appearance_form->addRow("Color:", color_button);
    appearance_form->addRow("Opacity:", not_available(opacity_slider));
    // The empty caption keeps the check box in the field column, in line with the colour and
    // opacity controls. The overload without a caption would span both columns.
    appearance_form->addRow("", visible_checkbox);
    appearance_form->addRow("", wireframe_checkbox);
    appearance->setLayout(appearance_form);

    auto* backend = new QGroupBox("Backend Data");
    auto* backend_layout = new QVBoxLayout;
    backend_data_text = results_box(100, "Select an entity to view backend data...");
    backend_layout->addWidget(backend_data_text);
    backend->setLayout(backend_layout);
    return page_of({identity, geometry, appearance, backend});
}

// The manager widget is the whole page, so it is returned directly instead of going through
// page_of, and the member keeps a pointer to it for later use.
QWidget* DockWidgetManager::create_control_points_tab()
{
    control_point_manager_widget = new ControlPointManagerWidget;
    return control_point_manager_widget;
}

QWidget* DockWidgetManager::create_analysis_measurement_tab()
{
    auto* measurement = new QGroupBox("Measurement Tools");
    auto* measurement_layout = new QVBoxLayout;
    // Each tuple holds a caption, the address of a result label member and a button text. The
    // first pass has member equal to &distance_result, so assigning through it sets
    // distance_result. The string literals decay to const char*, which gives the four tuples one
    // common type, as the braced list requires; a new row must keep that shape.
    for (const auto& [caption, member, action] :
         {std::tuple{"Distance:", &distance_result, "Measure"}, std::tuple{"Angle:", &angle_result, "Measure"},
          std::tuple{"Area:", &area_result, "Calculate"}, std::tuple{"Volume:", &volume_result, "Calculate"}}) {
        auto* row = new QHBoxLayout;
        *member = new QLabel("-");
        row->addWidget(new QLabel(caption));
        row->addWidget(*member);
        row->addWidget(shell_button(action));
        measurement_layout->addLayout(row);
    }
    // The rows were added to a layout that had no widget yet. Installing it on the group gives the
    // labels and buttons their parent, and with it their owner.
    measurement->setLayout(measurement_layout);

    auto* results = new QGroupBox("Analysis Results");
    auto* results_layout = new QVBoxLayout;
    analysis_results = results_box(150, "Analysis results will appear here...");
    results_layout->addWidget(analysis_results);
    results_layout->addWidget(shell_button("Clear Results"));
    results->setLayout(results_layout);
    return page_of({measurement,
                    button_group("Quality Analysis", {"Surface Continuity Check", "Curvature Analysis",
                                                      "Draft Angle Analysis", "Zebra Stripes",
                                                      "Environment Reflection"}),
                    results});
}

QWidget* DockWidgetManager::create_layers_visibility_tab()
{
    auto* layers = new QGroupBox("Layer Management");
    auto* layers_layout = new QVBoxLayout;
    layers_layout->addLayout(button_row({"New Layer", "Delete Layer", "Rename Layer"}));
    layer_list = not_available(new QListWidget);
    list_rows::keep_rows(layer_list);
    layers_layout->addWidget(layer_list);
    layers->setLayout(layers_layout);

    auto* visibility = new QGroupBox("Global Visibility");
    auto* visibility_layout = new QVBoxLayout;
    visibility_layout->addLayout(button_row({"Show All", "Hide All", "Invert Visibility"}));
    auto* visibility_form = new QFormLayout;
    curves_visible = check_box("Show Curves", true);
    surfaces_visible = check_box("Show Surfaces", true);
    points_visible = check_box("Show Points", true);
    // The three boxes must exist before this loop, since the list copies their pointers at this
    // point.
    for (QCheckBox* box : {curves_visible, surfaces_visible, points_visible}) {
        visibility_form->addRow("", box);
    }
    visibility_layout->addLayout(visibility_form);
    visibility->setLayout(visibility_layout);

    auto* display = new QGroupBox("Display Settings");
    auto* display_form = new QFormLayout;
    // This box is a separate widget from wireframe_checkbox on the Entity tab, and nothing here
    // ties their states together.
    wireframe_mode = check_box("Wireframe Mode", false);
    shading_combo = not_available(new QComboBox);
    // Entries are numbered from 0 in this order, so "Flat" is index 1. Inserting one in the middle
    // shifts the indexes after it.
    shading_combo->addItems({"Smooth", "Flat", "Wireframe", "Hidden Line"});
    bg_color_button = shell_button("Background Color");
    display_form->addRow("", wireframe_mode);
    display_form->addRow("Shading:", shading_combo);
    display_form->addRow("", bg_color_button);
    display->setLayout(display_form);
    return page_of({layers, visibility, display});
}

// --- Layers dock -----------------------------------------------------------------------------------

void DockWidgetManager::create_layers_dock()
{
    auto* content = new QWidget;
    // Passing content to the constructor installs the layout at once, so no setLayout call follows
    // and widgets added below become children of content.
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(button_row({"New", "Delete", "Duplicate"}));
    layer_list = not_available(new QListWidget);
    layout->addWidget(layer_list);
    // Disabling a list blocks user input but not calls from code, so the row can still be added
    // after not_available.
    layer_list->addItem("Default Layer");
    QDockWidget* dock = make_dock("Layers", "layers", nullptr, Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea,
                                  Qt::LeftDockWidgetArea, content);
    relay_visibility("layers", dock);
}

// --- Older entity browser --------------------------------------------------------------------------

void DockWidgetManager::create_entity_browser_dock()
{
    entity_browser_widget = new EntityBrowserWidget;
    // Wide enough for its title and a row of the tree.
    entity_browser_widget->setMinimumWidth(260);
    QDockWidget* dock = make_dock("Entity Browser", "entity_browser", "entity_browser_dock", Qt::RightDockWidgetArea,
                                  Qt::RightDockWidgetArea, entity_browser_widget);
    relay_visibility("entity_browser", dock);
}

void DockWidgetManager::update_entity_browser()
{
    // The browser is built on request, so an entity may be registered while there is no widget.
    // The call then ends here, before the "updated" message is printed.
    if (entity_browser_widget == nullptr) {
        return;
    }
    // The tree is checked separately from the widget that holds it, as either pointer may be null.
    if (entity_browser_widget->entity_tree != nullptr) {
        entity_browser_widget->entity_tree->populate_from_entity_manager();
    }
    std::cout << "✅ Entity browser updated" << std::endl;
}

// Logs the registration, then refreshes through update_entity_browser. The handle and type go no
// further than the log: the tree is repopulated from the entity manager instead of having one row
// added.
void DockWidgetManager::on_entity_registered(int handle, const std::string& entity_type)
{
    std::cout << "🔄 Entity registered: Handle " << handle << ", Type " << entity_type << std::endl;
    update_entity_browser();
}

// The control-point panel is not in this build, so there is no panel to clear yet.
void DockWidgetManager::on_entities_cleared()
{
    std::cout << "📢 Received entities_cleared signal" << std::endl;
}

// Writes the handle to standard output and touches no widget, so it can run before any dock has
// been built.
void DockWidgetManager::on_entity_deleted(int handle)
{
    std::cout << "📢 Received entity_deleted signal for handle " << handle << std::endl;
}
