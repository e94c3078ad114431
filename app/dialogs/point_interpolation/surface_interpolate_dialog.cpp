/*
 * Builds a dialog that collects points and has the kernel make a surface passing through them on a
 * U by V grid. Points come from two sources: ticked entities, or a manual list filled by typing,
 * file import or a generated test grid. The two are never merged: create_surface uses the entity
 * points as soon as something is ticked and otherwise the manual list. The chosen list must hold
 * exactly U count times V count points before the kernel is called. A successful call stores and
 * registers the handle and closes the dialog, while a failure leaves it open with its input
 * intact.
 */
#include "dialogs/point_interpolation/surface_interpolate_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "dialogs/point_interpolation/point_creation_support.h"
#include "dialogs/point_reconstruction/point_file_import.h"
#include "dialogs/unavailable_control.h"
#include "gui/list_rows.h"
#include "gui/whole_value_spin_box.h"

#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

using namespace debug_config;
using namespace point_interpolation;

SurfaceFromPointsInterpolateDialog::SurfaceFromPointsInterpolateDialog(
    VellaroApplication* application, const std::map<int, VellaroSafeEntity>* listed_entities)
    : PointDialogBase(application, listed_entities, "Surface From Points - Interpolate", 500, 700)
{
    // import_points asks for its path through this callable and takes an empty string as a
    // cancelled choice, which is what QFileDialog returns on cancel.
    choose_import_file = [this] {
        return QFileDialog::getOpenFileName(this, "Import Points", QString(),
                                            "Text files (*.txt);;CSV files (*.csv);;All files (*.*)");
    };
    setup_ui();
}

SurfaceFromPointsInterpolateDialog::~SurfaceFromPointsInterpolateDialog() = default;

// Widgets are created without a parent and get one when their layout is attached, so Qt then owns
// and deletes them. The members are plain pointers into that tree.
void SurfaceFromPointsInterpolateDialog::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(15);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->addWidget(heading_label("Surface From Points - Interpolate"));
    layout->addWidget(instructions_label("Select points from existing entities or add points manually to create an "
                                         "interpolated surface.\nPoints will be organized into a grid for surface "
                                         "creation."));

    auto* entity_points_group = new QGroupBox("Point Selection from Entities");
    auto* entity_layout = new QVBoxLayout(entity_points_group);
    point_list_widget = new QListWidget;
    point_list_widget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    entity_layout->addWidget(point_list_widget);
    selected_count_label = new QLabel("Selected Points: 0");
    // Needs both the list widget and the label to exist already, and must itself exist before the
    // select all/none row and the itemChanged handler below, which both use it.
    entity_points_ = std::make_unique<EntityPointList>(point_list_widget, selected_count_label, "Selected Points: ");
    entity_layout->addWidget(select_all_none_row(*entity_points_));
    entity_layout->addWidget(selected_count_label);
    layout->addWidget(entity_points_group);
    // Connected before the list is filled, so the handler can already run during populate. That
    // works because entity_points_ is set by now.
    connect(point_list_widget, &QListWidget::itemChanged, this, [this] { entity_points_->update_count_label(); });
    entity_points_->populate(point_entity_rows(entities, kernel), true);

    auto* points_group = new QGroupBox("Manual Point Input (Alternative)");
    auto* points_layout = new QVBoxLayout(points_group);
    coordinates = CoordinateRow::make(-1000.0, 1000.0, 1.0);
    points_layout->addLayout(coordinates.layout);
    auto* button_layout = new QHBoxLayout;
    add_button(button_layout, "Add Point", this, [this] { add_point(); });
    add_button(button_layout, "Import from File", this, [this] { import_points(); });
    add_button(button_layout, "Generate Test Grid", this, [this] { generate_test_grid(); });
    points_layout->addLayout(button_layout);
    points_list = new QListWidget;
    points_list->setSelectionMode(QAbstractItemView::SingleSelection);
    list_rows::keep_rows(points_list);
    points_layout->addWidget(points_list);
    manual_count_label = new QLabel("Manual Points: 0");
    // Ties the manual records, starting empty, to the list widget, the count label and the text
    // function for a row. Both widgets must be created before this assignment.
    points = {{}, points_list, manual_count_label, "Manual Points: ", &point_text};
    auto* list_control_layout = new QHBoxLayout;
    add_button(list_control_layout, "Remove Selected", this, [this] { remove_point(); });
    add_button(list_control_layout, "Clear All", this, [this] { clear_points(); });
    list_control_layout->addWidget(manual_count_label);
    list_control_layout->addStretch();
    points_layout->addLayout(list_control_layout);
    layout->addWidget(points_group);
    entity_points_->update_count_label();

    auto* params_group = new QGroupBox("Surface Parameters");
    auto* params_layout = new QGridLayout(params_group);
    // The starting counts of 4 by 4 ask for 16 points, the same number generate_test_grid
    // produces.
    u_count_spinbox = int_box(3, 20, 4);
    v_count_spinbox = int_box(3, 20, 4);
    u_degree_spinbox = int_box(1, 5, 3);
    v_degree_spinbox = int_box(1, 5, 3);
    tolerance_spinbox = new WholeValueSpinBox;
    // The decimals must be set first, because QDoubleSpinBox rounds its range and value to them.
    // With the default two decimals, 1e-12 and 1e-06 would both become 0.
    tolerance_spinbox->setDecimals(12);
    tolerance_spinbox->setRange(1e-12, 0.001);
    tolerance_spinbox->setSingleStep(1e-07);
    tolerance_spinbox->setValue(1e-06);
    add_pair_row(params_layout, 0, "Grid U Count:", u_count_spinbox, "Grid V Count:", v_count_spinbox);
    add_pair_row(params_layout, 1, "U Degree:", u_degree_spinbox, "V Degree:", v_degree_spinbox);
    // The control is shown with the reason it has no effect, yet create_surface still reads its
    // value to fill the kernel call's tolerance argument.
    add_pair_row(params_layout, 2, "Tolerance:",
                 unavailable_control::with_reason(tolerance_spinbox, "No effect: the surface passes exactly "
                                                                     "through the points"),
                 {}, nullptr);
    layout->addWidget(params_group);
    create_btn = add_create_button_row(this, layout, "Create Surface", [this] { create_surface(); });
}

void SurfaceFromPointsInterpolateDialog::add_point()
{
    points.append(coordinates.value());
    points.update_count_label();
    coordinates.set(Eigen::Vector3d::Zero());
}

void SurfaceFromPointsInterpolateDialog::remove_point() { points.remove_current(); }

void SurfaceFromPointsInterpolateDialog::clear_points() { points.clear(); }

// Imported points are added after those already in the list. With 16 points present, a file of 4
// gives 20, which a 4 by 4 grid then refuses. The closing message counts only the points read from
// the file.
void SurfaceFromPointsInterpolateDialog::import_points()
{
    const QString path = choose_import_file();
    if (path.isEmpty()) {
        return;
    }
    PointList read;
    try {
        read = point_files::read_point_file(path.toStdString());
    } catch (const std::exception& error) {
        // Nothing of a failing file is kept: the list stays as it was.
        show_message(QMessageBox::Critical, "Import Error", QString("Failed to import points: ") + error.what());
        return;
    }
    // Reached only once the whole file has been read, so a parse failure halfway cannot leave part
    // of it in the list.
    for (const Eigen::Vector3d& point : read) {
        points.append(point);
    }
    points.update_count_label();
    show_message(QMessageBox::Information, "Import Complete", "Imported " + QString::number(read.size()) + " points");
}

// Replaces the manual list, unlike import, and leaves the grid counts as they are. The V index
// runs fastest, so point (i, j) sits at position 4 * i + j: i = 1, j = 0 is the fifth point, at x
// = 2, y = 0, z = 2 * sin(1), about 1.68.
void SurfaceFromPointsInterpolateDialog::generate_test_grid()
{
    PointList grid;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = 2.0 * i;
            const double y = 2.0 * j;
            grid.emplace_back(x, y, std::sin(0.5 * x) * std::cos(0.5 * y) * 2.0);
        }
    }
    points.replace(grid);
    show_message(QMessageBox::Information, "Test Grid", "Generated 4x4 test grid with curvature");
}

void SurfaceFromPointsInterpolateDialog::create_surface()
{
    const CollectedPoints selected = entity_points_->ticked_points(entities, kernel);
    // An unreadable ticked entity also counts as choosing entities. With one such tick and 16
    // manual points, zero points are used and the error names the unreadable entity, instead of
    // the manual list quietly standing in.
    const bool from_entities = !selected.points.empty() || !selected.unreadable.isEmpty();
    const PointList& points_to_use = from_entities ? selected.points : points.records;
    const int u_count = u_count_spinbox->value();
    const int v_count = v_count_spinbox->value();
    const std::size_t needed = std::size_t(u_count) * std::size_t(v_count);
    if (points_to_use.size() != needed) {
        // The grid takes exactly u_count x v_count points: a shorter list would be read past its
        // end, a longer one would silently lose points.
        QString text = QString("The %1 × %2 grid needs exactly %3 points.\nCurrently have: %4 selected + %5 manual; "
                               "using %6 %7.")
                           .arg(u_count)
                           .arg(v_count)
                           .arg(needed)
                           .arg(selected.points.size())
                           .arg(points.records.size())
                           .arg(points_to_use.size())
                           .arg(from_entities ? "selected" : "manual");
        show_message(QMessageBox::Critical, "Error", text + unreadable_note(selected.unreadable));
        return;
    }
    if (!kernel->is_loaded()) {
        debug_error("kernel", "No kernel available for surface creation");
        show_message(QMessageBox::Critical, "Error", "No kernel available for surface creation");
        return;
    }
    debug_print("surface", "🔧 Creating interpolated surface from " + std::to_string(points_to_use.size()) +
                               " points (" + (from_entities ? "selected entities" : "manual input") + ")");
    const int handle = kernel->create_surface_from_points_interpolate(
        points_to_use, u_count, v_count, u_degree_spinbox->value(), v_degree_spinbox->value(),
        tolerance_spinbox->value());
    // Only a positive handle is a surface. Returning before accept keeps the dialog open for
    // another try.
    if (handle <= 0) {
        debug_error("surface", "Surface from points interpolation failed");
        show_message(QMessageBox::Critical, "Error",
                     "Surface interpolation failed" + kernel_reason_text(*kernel) +
                         "\nNo surface was made; the points and settings are kept.");
        return;
    }
    debug_success("surface", "Surface from points interpolation completed");
    // The handle is stored before accept ends the dialog, so it can be read from created_surface
    // once the dialog has closed.
    created_surface = handle;
    register_surface(cad_app, handle);
    accept();
}

// The caller owns the dialog, which gets no entity map here and so uses the constructor's default
// for it.
std::unique_ptr<SurfaceFromPointsInterpolateDialog> create_surface_from_points_interpolate_dialog(
    VellaroApplication* cad_app)
{
    return std::make_unique<SurfaceFromPointsInterpolateDialog>(cad_app);
}
