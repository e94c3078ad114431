/*
 * Builds two forms that make curves with the geometry kernel: one runs a curve through or near
 * chosen model points, the other takes an iso curve from a surface. Each constructor reads the
 * entity registry once and stores the handle of every offered entity as item data, so creation
 * works from handles and not from the shown text. The create button checks the form, calls the
 * kernel, registers the new handle with the application and only then accepts the dialog. A failed
 * check throws CreationError inside the work given to run_creation, before accept() is reached.
 */
#include "dialogs/surfaces/curve_dialogs.h"

#include "dialogs/parameter_record.h"
#include "dialogs/surfaces/curve_picking.h"
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/entity_types.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/no_effect.h"
#include "gui/text_tones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace surface_dialogs {

namespace {

// The registry's records, or none without an application.
const std::map<int, VellaroSafeEntity>* model_entities(VellaroApplication* cad_app)
{
    return cad_app == nullptr || cad_app->entity_lifecycle_manager == nullptr
               ? nullptr
               : &cad_app->entity_lifecycle_manager->entities;
}

// Null without an application and also when the application holds no kernel, so a caller has to
// test the result or hand it to a helper that takes a pointer.
SafeTolvane* application_kernel(VellaroApplication* cad_app)
{
    return cad_app == nullptr ? nullptr : cad_app->safe_kernel.get();
}

// Where the kernel holds the point now (it may have been moved since it was registered).
std::optional<Eigen::Vector3d> kernel_point(VellaroApplication* cad_app, int handle)
{
    // Empty without a kernel, and also when the kernel has no coordinates for the handle.
    const SafeTolvane* kernel = application_kernel(cad_app);
    return kernel == nullptr ? std::nullopt : kernel->point_coordinates(handle);
}

} // namespace

// --- Curve through points ----------------------------------------------------------------------

CurveThroughPointsDialog::CurveThroughPointsDialog(Mode chosen_mode, VellaroApplication* app)
    : mode(chosen_mode), cad_app(app), failure(this)
{
    // The mode is fixed at construction: it picks the texts, the degree limit and which selection
    // controls exist. The controls of the other form stay null.
    const bool fitting = mode == Mode::fit;
    QVBoxLayout* layout = start_form(this, fitting ? "Fit Curve to Points" : "Interpolate Curve Through Points", 500,
                                     600);
    auto* note = new QLabel(fitting ? "The curve follows the points without passing through each of them."
                                    : "The curve passes through every selected point, in the list's order.");
    note->setWordWrap(true);
    layout->addWidget(note);
    point_list = new QListWidget;
    point_list->setSelectionMode(QAbstractItemView::MultiSelection);
    // Without a registry the list stays empty and the form still opens. The map is walked by
    // ascending handle, so that is the list's order and the order in which an interpolated curve
    // visits its points.
    if (const auto* entities = model_entities(app)) {
        for (const auto& [handle, entity] : *entities) {
            if (entity.type != entity_types::point) {
                continue;
            }
            // The label prefers the kernel's position, then the registry's recorded one, then the
            // origin. This fallback serves the label only: get_selected_points asks the kernel
            // again and fails if it has no such point.
            const Eigen::Vector3d p =
                kernel_point(app, handle).value_or(entity.coordinates.value_or(Eigen::Vector3d::Zero()));
            auto* item = new QListWidgetItem(QString("%1: (%2, %3, %4)")
                                                 .arg(QString::fromStdString(entity.name))
                                                 .arg(p.x(), 0, 'f', 3)
                                                 .arg(p.y(), 0, 'f', 3)
                                                 .arg(p.z(), 0, 'f', 3));
            // The handle is what get_selected_points reads back; the label's coordinates are
            // rounded to three decimals and are not used for geometry.
            item->setData(Qt::UserRole, handle);
            point_list->addItem(item);
        }
    }
    auto* points = new QGroupBox("Points");
    auto* points_box = new QVBoxLayout(points);
    points_box->addWidget(point_list);
    if (fitting) {
        select_all_checkbox = new QCheckBox("Select All Points");
        points_box->addWidget(select_all_checkbox);
        connect(select_all_checkbox, &QCheckBox::toggled, this, &CurveThroughPointsDialog::toggle_all_points);
    } else {
        auto* row = new QHBoxLayout;
        select_all_button = new QPushButton("Select All");
        clear_selection_button = new QPushButton("Clear Selection");
        row->addWidget(select_all_button);
        row->addWidget(clear_selection_button);
        points_box->addLayout(row);
        connect(select_all_button, &QPushButton::clicked, this, &CurveThroughPointsDialog::select_all_points);
        connect(clear_selection_button, &QPushButton::clicked, this, &CurveThroughPointsDialog::clear_selection);
    }
    layout->addWidget(points);
    auto* form = new QFormLayout;
    degree_spin = new QSpinBox;
    // The lower limit of 1 means that even the simplest curve asks for two points, a fact
    // create_curve relies on when there is no kernel.
    degree_spin->setRange(1, fitting ? 10 : 7);
    degree_spin->setValue(3);
    form->addRow("Degree:", degree_spin);
    layout->addLayout(form);
    status_label = new QLabel;
    layout->addWidget(status_label);
    QPushButton* create = add_create_buttons(this, layout, failure, fitting ? "Fit Curve" : "Create Curve");
    connect(create, &QPushButton::clicked, this, &CurveThroughPointsDialog::create_curve);
    // Both the selection and the degree decide whether there are enough points, so either change
    // refreshes the status. The direct call below writes the first text, since the degree was set
    // before its signal was connected: "0 points selected; degree 3 needs at least 4".
    connect(point_list, &QListWidget::itemSelectionChanged, this, &CurveThroughPointsDialog::update_status);
    connect(degree_spin, &QSpinBox::valueChanged, this, &CurveThroughPointsDialog::update_status);
    update_status();
}

void CurveThroughPointsDialog::toggle_all_points(bool checked)
{
    checked ? point_list->selectAll() : point_list->clearSelection();
}

void CurveThroughPointsDialog::select_all_points()
{
    point_list->selectAll();
}

void CurveThroughPointsDialog::clear_selection()
{
    point_list->clearSelection();
}

Json CurveThroughPointsDialog::get_parameters() const
{
    // A single point missing from the kernel turns the whole entry into null, so a partial list is
    // never reported. With nothing selected the entry is an empty array instead.
    Json points = Json::array();
    try {
        for (const Eigen::Vector3d& p : get_selected_points()) {
            points.push_back({p.x(), p.y(), p.z()});
        }
    } catch (const CreationError&) {
        points = nullptr;
    }
    return {{"points", points}, {"degree", degree_spin->value()}, {"method", mode == Mode::fit ? "fit" : "interpolate"}};
}

void CurveThroughPointsDialog::update_status()
{
    const int chosen = int(point_list->selectedItems().size());
    // A curve of degree n needs n + 1 points, the same limit that create_curve enforces. This text
    // only informs; the create button stays enabled.
    const int needed = degree_spin->value() + 1;
    status_label->setText(chosen >= needed
                              ? QString("%1 points selected").arg(chosen)
                              : QString("%1 points selected; degree %2 needs at least %3")
                                    .arg(chosen)
                                    .arg(degree_spin->value())
                                    .arg(needed));
}

std::vector<Eigen::Vector3d> CurveThroughPointsDialog::get_selected_points() const
{
    std::vector<Eigen::Vector3d> points;
    // Walking the rows, not selectedItems(), keeps the points in list order whatever order they
    // were clicked in. Selecting row 4 and then row 1 gives row 1 first.
    for (int row = 0; row < point_list->count(); ++row) {
        const QListWidgetItem* item = point_list->item(row);
        if (!item->isSelected()) {
            continue;
        }
        const int handle = item->data(Qt::UserRole).toInt();
        // The position is read afresh, so a point moved while the dialog is open is used where it
        // is now.
        const auto p = kernel_point(cad_app, handle);
        if (!p) {
            throw CreationError{QString("The kernel has no point %1").arg(handle)};
        }
        points.push_back(*p);
    }
    return points;
}

void CurveThroughPointsDialog::create_curve()
{
    run_creation(failure, [this] {
        SafeTolvane* kernel = application_kernel(cad_app);
        // Reading the points first also covers a missing kernel: any selected point then throws
        // here, and an empty selection fails the count below, so made_or_throw is not reached with
        // a null kernel.
        const std::vector<Eigen::Vector3d> points = get_selected_points();
        const int degree = degree_spin->value();
        // For degree 3, three selected points throw and four pass.
        if (int(points.size()) < degree + 1) {
            throw CreationError{
                QString("Select at least %1 points for a curve of degree %2").arg(degree + 1).arg(degree)};
        }
        const bool fitting = mode == Mode::fit;
        // The method name and the call inside the lambda are chosen by the same flag and have to
        // stay in step. An empty kernel result is passed on as handle 0.
        const int handle = made_or_throw(
            kernel, fitting ? "fit_bspline_curve_simple" : "interpolate_bspline_curve",
            fitting ? "Curve fitting" : "Curve interpolation", [&](SafeTolvane& k) {
                return (fitting ? k.fit_bspline_curve_simple(points, degree) : k.interpolate_bspline_curve(points, degree))
                    .value_or(0);
            });
        // Registration comes before accept(), so an exception from it leaves the dialog open.
        register_or_discard(cad_app, kernel, handle, false);
        accept();
    });
}

// --- Curve on surface --------------------------------------------------------------------------

CurveOnSurfaceDialog::CurveOnSurfaceDialog(VellaroApplication* app, const QString& title)
    : cad_app(app), failure(this)
{
    QVBoxLayout* layout = start_form(this, title, 420, 320);
    auto* form = new QFormLayout;
    surface_combo = new QComboBox;
    if (const auto* entities = model_entities(app)) {
        for (const auto& [handle, entity] : *entities) {
            // Surfaces are found by exclusion: whatever is neither a curve nor a point is offered,
            // so a new kind of entity would appear here unless it is ruled out too.
            if (!entity_types::is_curve(entity.type) && entity.type != entity_types::point) {
                surface_combo->addItem(entity_label(entity), handle);
            }
        }
    }
    curve_type_combo = new QComboBox;
    // The row order matters: create_curve tells the types apart by index, with 0 for constant U, 1
    // for constant V and anything higher refused.
    curve_type_combo->addItems({"ISO-U", "ISO-V", "Geodesic", "Intersection"});
    curve_type_combo->setItemData(0, "The curve of constant U", Qt::ToolTipRole);
    curve_type_combo->setItemData(1, "The curve of constant V", Qt::ToolTipRole);
    for (const int unavailable : {2, 3}) {
        show_item_unavailable(curve_type_combo, unavailable, "the kernel makes no geodesic or intersection curve on a "
                                                             "single surface");
    }
    // The value is a fraction, not a raw surface parameter. From the initial 0.5, ten steps of
    // 0.05 reach either end.
    parameter_spin = make_spin(0.0, 1.0, 4, 0.5);
    parameter_spin->setSingleStep(0.05);
    parameter_spin->setToolTip("Fraction of the surface's parameter interval, 0 to 1");
    form->addRow("Surface:", surface_combo);
    form->addRow("Curve Type:", curve_type_combo);
    form->addRow("Parameter (0 to 1):", parameter_spin);
    layout->addLayout(form);
    auto* hint = new QLabel("Select a surface and specify curve type and parameter\n"
                            "ISO curves are extracted at constant U or V values");
    hint->setStyleSheet(text_tones::style(TextTone::hint) + " font-size: 9px;");
    layout->addWidget(hint);
    connect(add_create_buttons(this, layout, failure, "Create Curve"), &QPushButton::clicked, this,
            &CurveOnSurfaceDialog::create_curve);
}

Json CurveOnSurfaceDialog::get_parameters() const
{
    // An empty surface list has no current row, so chosen_handle is empty and the handle is
    // recorded as null.
    return {{"surface_handle", parameter_record::value_or_null(chosen_handle(surface_combo))},
            {"curve_type", curve_type_combo->currentText().toStdString()},
            {"parameter", parameter_spin->value()}};
}

void CurveOnSurfaceDialog::create_curve()
{
    run_creation(failure, [this] {
        // The current index is -1 when the combo has no surfaces. Without this check the missing
        // data would convert to handle 0.
        if (surface_combo->currentIndex() < 0) {
            throw CreationError{"Please select a surface"};
        }
        // Rows 2 and 3 are shown as unavailable, but code can still make them current, so the type
        // is checked again here.
        if (curve_type_combo->currentIndex() > 1) {
            throw CreationError{"Failed to create curve on surface: the kernel makes only iso curves"};
        }
        const int surface = surface_combo->currentData().toInt();
        const bool constant_u = curve_type_combo->currentIndex() == 0;
        // The kernel is asked for the very operation needed, by name, before it is called; the
        // name and the flag passed below must agree.
        SafeTolvane& kernel =
            kernel_offering(application_kernel(cad_app), constant_u ? "create_iso_curve_u" : "create_iso_curve_v");
        // The fraction goes to the kernel unconverted: ISO-U at 0.25 calls
        // create_iso_curve(surface, true, 0.25).
        const int handle = created_or_throw(
            kernel, kernel.create_iso_curve(surface, constant_u, parameter_spin->value()), "Iso curve creation");
        register_or_discard(cad_app, &kernel, handle, false);
        accept();
    });
}

} // namespace surface_dialogs
