/*
 * Lets the user choose curves and surfaces, in two lists or by clicking in the 3-D view, and
 * projects the curves onto the surfaces through the kernel. List selection is the single source
 * for both actions: picks are turned into selected rows, and preview and apply read the rows back
 * as handles. Preview only draws sample points, while apply makes the curves, registers them with
 * the application and may delete the inputs. A change of selection or direction removes the
 * preview, and closing the dialog also ends both picking modes.
 */
#include "dialogs/surface_curves/project_curve_dialog.h"

#include "binding/kernel_handles.h"
#include "binding/kernel_library.h"
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "dialogs/surface_curves/projection_direction_group.h"
#include "dialogs/surface_curves/run_progress.h"
#include "dialogs/surface_curves/viewport_picking.h"
#include "entities/entity_lifecycle_manager.h"
#include "entities/vtk_geometry_factory.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/text_tones.h"
#include "gui/list_rows.h"
#include "gui/no_effect.h"
#include "gui/whole_value_spin_box.h"

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

using debug_config::debug_success;
using surface_curve_dialogs::handle_list;

namespace {

constexpr const char* pick_style =
    "QPushButton { background-color: #8B4A9C; color: white; font-weight: bold; padding: 6px; border-radius: 3px; } "
    "QPushButton:hover { background-color: #A855C7; }";
QString status_style()
{
    return "QLabel { " + text_tones::banner_style(TextTone::info) + " padding: 8px; border-radius: 4px; font-weight: bold; }";
}
// Indexed by the radio button ids given in build_options_panel, so the order must match the
// buttons there: id 0 is "Curve-on-Surface (Recommended)" and yields "curve_on_surface".
constexpr std::array<const char*, 3> result_keywords = {"curve_on_surface", "3d_curve", "both"};
// Indexed by the row of the fitting combo box, so a new or moved entry there needs the same change
// here.
constexpr std::array<const char*, 3> fitting_keywords = {"loose", "tight", "adaptive"};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Matches the lower-cased type against the fixed names or any text containing "curve", so "Circle"
// and "trimmed_curve" both count. A type such as "curve_on_surface" satisfies this test and the
// surface test as well; the caller's order decides.
bool listed_as_curve(const std::string& type)
{
    static const std::set<std::string, std::less<>> names = {"line",   "circle", "arc",      "bezier",       "bspline",
                                                             "nurbs",  "curve",  "b_spline", "bspline_curve"};
    const std::string text = lower(type);
    return names.contains(text) || text.find("curve") != std::string::npos;
}

bool listed_as_surface(const std::string& type)
{
    static const std::set<std::string, std::less<>> names = {"plane",   "cylinder",      "sphere",          "torus",
                                                             "surface", "nurbs_surface", "b_spline_surface"};
    const std::string text = lower(type);
    return names.contains(text) || text.find("surface") != std::string::npos;
}

// "Bspline_Curve": a letter after a non-letter upper case, every other letter lower case.
QString title_case(const std::string& type)
{
    QString text;
    bool after_letter = false;
    for (const char c : type) {
        const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
        text += QChar(letter ? (after_letter ? std::tolower(c) : std::toupper(c)) : c);
        after_letter = letter;
    }
    return text;
}

// Passing the list to the item's constructor appends the row and makes the list its owner. The
// handle travels in UserRole, which is what selected_handles and add_picked read; the text is for
// display only.
void add_row(QListWidget* list, const QString& text, int handle)
{
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, handle);
}

// Walks the rows instead of using selectedItems, so the handles come in list order whatever order
// they were clicked in. Curves are projected in that same order.
std::vector<int> selected_handles(const QListWidget* list)
{
    std::vector<int> handles;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        if (item->isSelected()) {
            handles.push_back(item->data(Qt::UserRole).toInt());
        }
    }
    return handles;
}

} // namespace

// The order of construction matters: the lists, the label and both action buttons must exist
// before populate_geometry_lists, because filling the lists runs validate_selection, which touches
// all of them. The pickers are also created before anything can start or cancel picking.
ProjectCurveDialog::ProjectCurveDialog(VellaroApplication* cad_app_)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      preview(cad_app_), show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle("Project Curve");
    setMinimumSize(700, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    auto* heading = new QLabel("Project Curve to Surface");
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet("font: bold 16px;");
    layout->addWidget(heading);
    auto* splitter = new QSplitter(Qt::Horizontal);
    auto* selection_panel = new QGroupBox("Geometry Selection");
    auto* options_panel = new QGroupBox("Projection Settings");
    build_selection_panel(selection_panel);
    build_options_panel(options_panel);
    splitter->addWidget(selection_panel);
    splitter->addWidget(options_panel);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);

    preview_label = new QLabel;
    preview_label->setWordWrap(true);
    layout->addWidget(preview_label);
    auto* buttons = new QHBoxLayout;
    preview_button = new QPushButton("Preview");
    preview_button->setEnabled(false);
    auto* cancel = new QPushButton("Cancel");
    apply_button = new QPushButton("Project Curve");
    apply_button->setEnabled(false);
    buttons->addWidget(preview_button);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(apply_button);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_button, &QPushButton::clicked, this, &ProjectCurveDialog::apply_projection);
    connect(preview_button, &QPushButton::clicked, this, &ProjectCurveDialog::preview_projection);

    // Each picker reports a clicked handle to its own slot, which looks it up in the kernel before
    // it becomes a list row.
    curve_picking = new ViewportPicking(ViewportPicking::Kind::curve, cad_app, this,
                                        [this](int handle) { on_curve_picked(handle); });
    surface_picking = new ViewportPicking(ViewportPicking::Kind::surface, cad_app, this,
                                          [this](int handle) { on_surface_picked(handle); });
    // Whatever ends the dialog ends both of its picking modes and takes its preview away.
    connect(this, &QDialog::finished, this, [this] {
        cancel_curve_picking();
        cancel_surface_picking();
        clear_preview();
    });
    // Treating a takeover like a cancel puts the button text and the status label back, so the
    // dialog does not go on offering to stop a mode it has lost.
    connect(curve_picking, &ViewportPicking::taken_over, this, &ProjectCurveDialog::cancel_curve_picking);
    connect(surface_picking, &ViewportPicking::taken_over, this, &ProjectCurveDialog::cancel_surface_picking);
    // The pick buttons were built without a click handler; these two calls make the first
    // connections.
    set_pick_button(true, true);
    set_pick_button(false, true);
    populate_geometry_lists();
}

ProjectCurveDialog::~ProjectCurveDialog() = default;

void ProjectCurveDialog::build_selection_panel(QWidget* panel)
{
    auto* layout = new QVBoxLayout(panel);
    // The list and button parameters are references to the member pointers, so the helper fills in
    // the members themselves. It returns the group's layout so that the shared status label can be
    // placed under the surface list.
    const auto list_group = [layout](const char* title, const char* prompt, QListWidget*& list, QPushButton*& button,
                                     const char* button_text) {
        auto* group = new QGroupBox(title);
        auto* group_layout = new QVBoxLayout(group);
        group_layout->addWidget(new QLabel(prompt));
        list = new QListWidget;
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        list_rows::keep_rows(list);
        group_layout->addWidget(list);
        auto* row = new QHBoxLayout;
        button = new QPushButton(button_text);
        button->setStyleSheet(pick_style);
        row->addWidget(button);
        row->addStretch();
        group_layout->addLayout(row);
        layout->addWidget(group);
        return group_layout;
    };
    list_group("Source Curves to Project", "Select curves to project:", source_listbox, pick_curves_button,
               "Pick Curves from Viewport");
    QVBoxLayout* targets = list_group("Target Surfaces", "Select target surfaces:", target_listbox,
                                      pick_surfaces_button, "Pick Surfaces from Viewport");
    picking_status_label = new QLabel("Click on geometry in the viewport to select...");
    picking_status_label->setStyleSheet(status_style());
    picking_status_label->setWordWrap(true);
    picking_status_label->hide();
    targets->addWidget(picking_status_label);
    // Connected while both lists are still empty, so no selection signal arrives before the
    // constructor has made the widgets that validate_selection uses.
    connect(source_listbox, &QListWidget::itemSelectionChanged, this, &ProjectCurveDialog::validate_selection);
    connect(target_listbox, &QListWidget::itemSelectionChanged, this, &ProjectCurveDialog::validate_selection);
}

void ProjectCurveDialog::build_options_panel(QWidget* panel)
{
    auto* layout = new QVBoxLayout(panel);
    direction_group = new ProjectionDirectionGroup("Projection Direction");
    // A preview shows one direction: another direction or vector leaves it stale.
    connect(direction_group, &ProjectionDirectionGroup::changed, this, &ProjectCurveDialog::clear_preview);
    layout->addWidget(direction_group);

    auto* result_group = new QGroupBox("Result Type");
    auto* result_layout = new QVBoxLayout(result_group);
    result_button_group = new QButtonGroup(this);
    // The ids run 0, 1, 2 in the order of the texts and serve as indexes into result_keywords, so
    // "Both" gets id 2 and becomes "both".
    int id = 0;
    for (const char* text : {"Curve-on-Surface (Recommended)", "3D Projected Curve", "Both"}) {
        auto* radio = new QRadioButton(text);
        result_button_group->addButton(radio, id++);
        result_layout->addWidget(radio);
    }
    result_button_group->button(0)->setChecked(true);
    layout->addWidget(result_group);

    auto* parameters = new QGroupBox("Parameters");
    auto* form = new QFormLayout(parameters);
    fitting_combo = new QComboBox;
    fitting_combo->addItems({"Loose (Fewer control points)", "Tight (Exact fit)", "Adaptive (Automatic)"});
    form->addRow("Fitting Method:", fitting_combo);
    tolerance_spin = new WholeValueSpinBox;
    tolerance_spin->setRange(0.0001, 10.0);
    tolerance_spin->setDecimals(4);
    tolerance_spin->setSingleStep(0.001);
    tolerance_spin->setValue(0.001);
    form->addRow("Tolerance:", tolerance_spin);
    tangent_continuity_check = new QCheckBox("Tangent Continuity");
    show_without_effect(tangent_continuity_check,
                        "the kernel fits the projected samples as they fall; it runs no tangent-continuity step");
    form->addRow("Options:", tangent_continuity_check);
    delete_input_check = new QCheckBox("Delete Input Curves");
    delete_input_check->setToolTip("After a successful projection the source curves are deleted from the model");
    form->addRow("", delete_input_check);
    layout->addWidget(parameters);
}

// Rebuilds both lists from the application's model and selects every row, so the dialog opens with
// everything chosen. Clearing first means a repeated call leaves no duplicate rows, but rows added
// by picking are dropped if the model does not hold them.
void ProjectCurveDialog::populate_geometry_lists()
{
    source_listbox->clear();
    target_listbox->clear();
    for (const auto& [handle, entity] : surface_curve_dialogs::model_entities(cad_app)) {
        const QString text = QString("%1 (Handle: %2)").arg(title_case(entity.type)).arg(handle);
        // Curves are tested first, so a type matching both tests, such as "curve_on_surface",
        // lands only in the source list. A type matching neither is left out.
        if (listed_as_curve(entity.type)) {
            add_row(source_listbox, text, handle);
        } else if (listed_as_surface(entity.type)) {
            add_row(target_listbox, text, handle);
        }
    }
    source_listbox->selectAll();
    target_listbox->selectAll();
    // Selecting all rows of an empty list changes nothing and need not emit a signal, so this call
    // sets the buttons in that case too.
    validate_selection();
}

std::vector<int> ProjectCurveDialog::selected_curves() const
{
    return selected_handles(source_listbox);
}

std::vector<int> ProjectCurveDialog::selected_surfaces() const
{
    return selected_handles(target_listbox);
}

// Runs on each selection change. The preview was computed for the old selection, so it is dropped
// even when the new one is valid; preview and apply are enabled only with at least one curve and
// one surface chosen.
void ProjectCurveDialog::validate_selection()
{
    clear_preview();
    const bool chosen = !source_listbox->selectedItems().isEmpty() && !target_listbox->selectedItems().isEmpty();
    apply_button->setEnabled(chosen);
    preview_button->setEnabled(chosen);
}

// Switches one pick button between its start and stop roles, changing the text and the click
// handler together.
void ProjectCurveDialog::set_pick_button(bool curves, bool starts)
{
    QPushButton* button = curves ? pick_curves_button : pick_surfaces_button;
    // Drops the button's earlier connections to this dialog. Without it the handlers would pile
    // up, and one click would both start and cancel picking.
    button->disconnect(this);
    if (curves) {
        button->setText(starts ? "Pick Curves from Viewport" : "Stop Picking Curves");
        connect(button, &QPushButton::clicked, this,
                starts ? &ProjectCurveDialog::start_curve_picking : &ProjectCurveDialog::cancel_curve_picking);
    } else {
        button->setText(starts ? "Pick Surfaces from Viewport" : "Stop Picking Surfaces");
        connect(button, &QPushButton::clicked, this,
                starts ? &ProjectCurveDialog::start_surface_picking : &ProjectCurveDialog::cancel_surface_picking);
    }
}

void ProjectCurveDialog::start_curve_picking()
{
    start_picking(true);
}

void ProjectCurveDialog::start_surface_picking()
{
    start_picking(false);
}

void ProjectCurveDialog::cancel_curve_picking()
{
    cancel_picking(true);
}

void ProjectCurveDialog::cancel_surface_picking()
{
    cancel_picking(false);
}

// Shared by both kinds of geometry. The button changes to its stop role only after the picker has
// started; if it cannot start, the button keeps offering to start and the label gives the reason.
void ProjectCurveDialog::start_picking(bool curves)
{
    if (!(curves ? curve_picking : surface_picking)->start()) {
        show_status("Picking needs the application's 3-D view");
        return;
    }
    set_pick_button(curves, false);
    show_status(curves ? "Click on curves in the viewport to select them..."
                       : "Click on surfaces in the viewport to select them...");
}

// Ends one kind of picking and resets its button. Closing the dialog calls this for both kinds,
// whether or not either was started.
void ProjectCurveDialog::cancel_picking(bool curves)
{
    (curves ? curve_picking : surface_picking)->stop();
    set_pick_button(curves, true);
    // The label stays while the other kind of picking goes on.
    if (!(curves ? surface_picking : curve_picking)->active()) {
        picking_status_label->hide();
    }
}

void ProjectCurveDialog::show_status(const QString& text)
{
    picking_status_label->setText(text);
    picking_status_label->show();
}

// Makes a picked handle a selected row without ever listing it twice. If curve 12 is already
// listed, its row is selected under its existing text; otherwise a new row with the given label
// goes to the end. Clicking geometry that is already selected keeps it selected rather than
// toggling it off.
void ProjectCurveDialog::add_picked(QListWidget* list, int handle, const QString& label)
{
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (item->data(Qt::UserRole).toInt() == handle) {
            item->setSelected(true);
            show_status(item->text() + " is selected");
            // Selecting a row that was already selected emits no signal, so the check is run
            // directly.
            validate_selection();
            return;
        }
    }
    add_row(list, label, handle);
    list->item(list->count() - 1)->setSelected(true);
    show_status("Added " + label);
    validate_selection();
}

// The kernel is asked first, so a handle it does not know never becomes a row. The picked curve
// need not be in the application's model, which is why apply_projection later distinguishes
// registered inputs from others.
void ProjectCurveDialog::on_curve_picked(int curve_handle)
{
    const auto info = kernel->get_curve_info(curve_handle);
    if (!info) {
        show_status(QString("Curve %1 is not known to the kernel").arg(curve_handle));
        return;
    }
    add_picked(source_listbox, curve_handle,
               QString("Curve %1 (%2)").arg(curve_handle).arg(QString::fromStdString(info->type)));
}

void ProjectCurveDialog::on_surface_picked(int surface_handle)
{
    const auto info = kernel->get_surface_info(surface_handle);
    if (!info) {
        show_status(QString("Surface %1 is not known to the kernel").arg(surface_handle));
        return;
    }
    add_picked(target_listbox, surface_handle,
               QString("Surface %1 (%2)").arg(surface_handle).arg(QString::fromStdString(info->type)));
}

// Returns the unit vector from the camera to its focal point. A camera at (0, 0, 10) looking at
// the origin gives (0, 0, -10), normalised to (0, 0, -1). The same vector is the fallback when
// there is no application, view, renderer or camera.
Eigen::Vector3d camera_view_direction(const VellaroApplication* cad_app)
{
    const Eigen::Vector3d fallback(0.0, 0.0, -1.0);
    if (cad_app == nullptr || cad_app->vtk_widget == nullptr || cad_app->vtk_widget->renderer() == nullptr) {
        return fallback;
    }
    vtkCamera* camera = cad_app->vtk_widget->renderer()->GetActiveCamera();
    if (camera == nullptr) {
        return fallback;
    }
    const double* focal = camera->GetFocalPoint();
    const double* position = camera->GetPosition();
    const Eigen::Vector3d direction(focal[0] - position[0], focal[1] - position[1], focal[2] - position[2]);
    // When the camera sits exactly on its focal point the difference is zero and has no direction,
    // so the fallback is used. The explicit Vector3d gives both branches the same type in place of
    // an Eigen expression.
    return direction.norm() > 0.0 ? Eigen::Vector3d(direction.normalized()) : fallback;
}

Eigen::Vector3d ProjectCurveDialog::get_current_view_direction() const
{
    return camera_view_direction(cad_app);
}

// Collects the widget settings for both preview and apply, so the two read the same form in the
// same way. No value means the direction could not be read, and error then holds the text to show.
std::optional<CurveProjectionParameters> ProjectCurveDialog::get_projection_parameters(QString& error) const
{
    CurveProjectionParameters parameters;
    // Set before the direction group is read, so the field holds a defined vector pointing down Z
    // even where the group does not write it.
    parameters.custom_direction = Eigen::Vector3d(0.0, 0.0, -1.0);
    if (!direction_group->read_into(parameters, cad_app, error)) {
        return std::nullopt;
    }
    // QButtonGroup reports -1 when nothing is checked. Clamping before the cast turns that into
    // index 0; cast first, it would become a huge unsigned index.
    parameters.result_type = result_keywords[static_cast<std::size_t>(std::clamp(result_button_group->checkedId(), 0, 2))];
    parameters.fitting_method = fitting_keywords[static_cast<std::size_t>(std::clamp(fitting_combo->currentIndex(), 0, 2))];
    parameters.tolerance = tolerance_spin->value();
    parameters.tangent_continuity = tangent_continuity_check->isChecked();
    parameters.delete_input = delete_input_check->isChecked();
    return parameters;
}

// Projects the curves one at a time and returns the handles of all curves made. No value means
// failure, with the reason in error; partial success still returns handles and leaves the curves
// that failed in not_projected for the caller to report.
std::optional<std::vector<int>> ProjectCurveDialog::project_curves_backend(const std::vector<int>& curves,
                                                                           const std::vector<int>& surfaces,
                                                                           const CurveProjectionParameters& parameters,
                                                                           QString& error)
{
    const KernelLibrary* library = kernel->library().get();
    if (library == nullptr || !library->has("project_geometry_unified")) {
        error = "The kernel offers no curve projection (project_geometry_unified is missing).";
        return std::nullopt;
    }
    // All handles are checked before the first projection, since a list row may come from the
    // model without the kernel holding that geometry. A bad handle therefore stops the run while
    // there is still nothing to undo.
    for (const int handle : curves) {
        if (kernel->handle_kind(handle) != kernel_handles::HandleKind::curve) {
            error = QString("Curve %1 is not in the kernel.").arg(handle);
            return std::nullopt;
        }
    }
    for (const int handle : surfaces) {
        if (kernel->handle_kind(handle) != kernel_handles::HandleKind::surface) {
            error = QString("Surface %1 is not in the kernel.").arg(handle);
            return std::nullopt;
        }
    }
    // One kernel call per source curve, so that a long run shows its progress and can be
    // cancelled; a curve that projects onto no surface is named and the others go on.
    std::vector<int> handles;
    QStringList missed;
    RunProgress progress(this, "Projecting curves...", static_cast<int>(curves.size()));
    for (std::size_t k = 0; k < curves.size(); ++k) {
        QString reason;
        const std::vector<int> made = project_curve_onto(*kernel, curves[k], surfaces, parameters, reason);
        if (made.empty()) {
            missed << QString("curve %1: %2").arg(curves[k]).arg(reason);
        }
        // One source curve can yield several curves, for instance on several surfaces, so the
        // result may hold more handles than there were inputs.
        handles.insert(handles.end(), made.begin(), made.end());
        if (!progress.advance(static_cast<int>(k + 1))) {
            break;
        }
    }
    // Cancelling is all or nothing: curves already made are removed from the kernel. This comes
    // before registration, so the application never sees them.
    if (progress.cancelled()) {
        surface_curve_dialogs::discard_curves(*kernel, handles);
        error = "Cancelled: no projected curve was kept.";
        return std::nullopt;
    }
    if (handles.empty()) {
        // For a single failed curve the prefix is cut: "curve 12: no hit" becomes "no hit".
        // section takes everything from the second field on, so a later ": " inside the reason
        // survives.
        error = missed.size() == 1 ? missed.front().section(": ", 1) : missed.join("\n");
        return std::nullopt;
    }
    not_projected = missed;
    // Without an application there is no model to register with, so the curves stay in the kernel
    // and their handles are still a success.
    if (cad_app == nullptr) {
        return handles;
    }
    if (surface_curve_dialogs::register_curves(cad_app, handles) == 0) {
        error = QString("The kernel made the curves %1, but none could be registered.").arg(handle_list(handles));
        return std::nullopt;
    }
    debug_success("curve", "Projected curves registered: " + handle_list(handles).toStdString());
    return handles;
}

// Projects one curve onto all the given surfaces. An empty result always comes with a text in
// error, which the caller lists beside the curve; when curves are made, error is left untouched.
std::vector<int> project_curve_onto(SafeTolvane& kernel, int curve, const std::vector<int>& surfaces,
                                    const CurveProjectionParameters& parameters, QString& error)
{
    const CurveProjection projection = kernel.project_curve_onto_surfaces(curve, surfaces, parameters);
    if (!projection.success) {
        error = QString::fromStdString(projection.error);
        // A failure without a kernel message gets a general one, so the user is never shown an
        // empty reason.
        if (error.isEmpty()) {
            error = "The kernel could not project the curve.";
        }
        return {};
    }
    if (projection.curves.empty()) {
        error = "The projection made no curve.";
    }
    return projection.curves;
}

// Draws the projected samples without making or registering a curve, and returns the points drawn.
// Each refusal writes its reason to the label and returns no value.
std::optional<PointRows> ProjectCurveDialog::preview_projection()
{
    // Clearing comes first so that a refusal cannot leave the old points standing beside its
    // message. It also empties the label, so it must run before any text is set.
    clear_preview();
    const auto refuse = [this](const QString& reason) -> std::optional<PointRows> {
        preview_label->setText("No preview: " + reason);
        return std::nullopt;
    };
    const std::vector<int> curves = selected_curves();
    const std::vector<int> surfaces = selected_surfaces();
    if (curves.empty() || surfaces.empty()) {
        return refuse("select at least one curve and one surface.");
    }
    QString error;
    const auto parameters = get_projection_parameters(error);
    if (!parameters) {
        return refuse(error);
    }
    const KernelLibrary* library = kernel->library().get();
    if (library == nullptr || !library->has("generate_projection_preview")) {
        return refuse("the kernel offers no projection preview.");
    }
    const auto points = kernel->projection_preview_points(curves, surfaces, *parameters);
    // No value means the kernel call failed, whereas zero rows below means it worked but nothing
    // hit the surfaces. They are kept apart because only the second can be helped by another
    // direction.
    if (!points) {
        return refuse("the kernel could not project the curves' samples.");
    }
    if (points->rows() == 0) {
        return refuse("no sample of the curves lands on the surfaces in this direction.");
    }
    if (!preview.show(VTKGeometryFactory::create_control_points_actor(*points, 8.0, {1.0, 0.45, 0.1}))) {
        return refuse("there is no 3-D view to show it in.");
    }
    preview_label->setText(QString("Preview: %1 projected samples shown; nothing is made until Project Curve.")
                               .arg(points->rows()));
    return points;
}

void ProjectCurveDialog::clear_preview()
{
    preview.clear();
    preview_label->clear();
}

// Reads selection and settings afresh, so it does not depend on a preview having been shown. Every
// early return leaves the dialog open for another try; only a successful run reaches accept.
void ProjectCurveDialog::apply_projection()
{
    const std::vector<int> curves = selected_curves();
    const std::vector<int> surfaces = selected_surfaces();
    if (curves.empty() || surfaces.empty()) {
        show_message(QMessageBox::Warning, "Selection Required", "Please select at least one curve and one surface.");
        return;
    }
    QString error;
    const auto parameters = get_projection_parameters(error);
    if (!parameters) {
        show_message(QMessageBox::Critical, "Invalid Input", error);
        return;
    }
    // Emptied before each run because the backend fills it only when some curve was made; names
    // from an earlier run must not carry over.
    not_projected.clear();
    const auto made = project_curves_backend(curves, surfaces, *parameters, error);
    if (!made) {
        show_message(QMessageBox::Critical, "Error", "Curve projection failed: " + error);
        return;
    }
    QString text = QString("Curve projection completed successfully!\nProjected %1 curves onto %2 surfaces: %3 "
                           "curves made (%4).")
                       .arg(curves.size())
                       .arg(surfaces.size())
                       .arg(made->size())
                       .arg(handle_list(*made));
    if (!not_projected.isEmpty()) {
        text += "\nNot projected:\n" + not_projected.join("\n");
    }
    if (parameters->delete_input) {
        std::vector<int> kept;
        for (const int handle : curves) {
            // A curve the application tracks must be deleted through its lifecycle manager, so
            // that the model does not keep an entity whose curve is gone. One known only to the
            // kernel, such as an unregistered pick, is deleted there directly.
            const bool registered = cad_app != nullptr && cad_app->entity_lifecycle_manager != nullptr &&
                                    cad_app->entity_lifecycle_manager->entities.contains(handle);
            const bool deleted = registered ? cad_app->entity_lifecycle_manager->delete_entity(handle)
                                            : kernel->delete_curve(handle);
            if (!deleted) {
                // A failed deletion does not undo the projection; the handle is only named in the
                // closing message.
                kept.push_back(handle);
            }
        }
        text += kept.empty() ? QString("\nThe input curves were deleted.")
                             : QString("\nThese input curves could not be deleted: %1").arg(handle_list(kept));
    }
    show_message(QMessageBox::Information, "Success", text);
    // Accepting emits finished, which runs the cleanup connected in the constructor: picking stops
    // and the preview points leave the view.
    accept();
}
