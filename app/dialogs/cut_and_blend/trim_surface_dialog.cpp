/*
 * Trims a picked surface, either to a window in its own parameters or to a loop of boundary curves
 * with an optional hole. Each edit passes through one validation, which sets the status text,
 * enables the buttons and drops a stale preview. Preview and Create share the same path: the
 * widgets are read into a plain request, the request is built into a kernel surface off the GUI
 * thread, and the handle comes back. Preview keeps only a mesh of it, while Create registers the
 * surface and hides the base.
 */
#include "dialogs/cut_and_blend/trim_surface_dialog.h"

#include "binding/kernel_library.h"
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/entity_types.h"
#include "entities/entity_lifecycle_manager.h"
#include "entities/vtk_geometry_factory.h"
#include "dialogs/surface_curves/projection_direction_group.h"
#include "dialogs/surface_curves/surface_pick_group.h"
#include "dialogs/cut_and_blend/cut_and_blend_services.h"
#include "dialogs/surface_curves/run_progress.h"
#include "gui/text_tones.h"
#include "gui/list_rows.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <vtkActor.h>

#include <algorithm>

namespace {

QString valid_style()
{
    return text_tones::style(TextTone::success) + " font-size: 11px; padding: 8px;";
}

QString invalid_style()
{
    return text_tones::style(TextTone::error) + " font-size: 11px; padding: 8px; font-weight: bold;";
}

// Shortens values for the status line only: the window boxes hold four decimals, so 0.1234 is
// shown as 0.123 while the trim still gets 0.1234.
QString fixed3(double value) { return QString::number(value, 'f', 3); }

// The loop's curves as the kernel's trim is to take them: the curves themselves for the nearest
// surface points (which the trim finds itself), else their projections along the direction, which
// are added to `made` (temporary curves the caller deletes). No value with the reason in `reason`.
std::optional<std::vector<int>> loop_on_surface(SafeTolvane& kernel, int base, const std::vector<int>& curves,
                                                const CurveProjectionParameters& projection, std::vector<int>& made,
                                                std::string& reason)
{
    // The user's own curves are returned here and `made` is left alone. That matters because the
    // caller deletes everything in `made`.
    if (projection.projection_direction != "view" && projection.projection_direction != "custom_vector") {
        return curves;
    }
    const KernelLibrary* library = kernel.library().get();
    // The projection entry point is looked up first because a loaded kernel library need not have
    // it; without it the trim fails with a reason.
    if (library == nullptr || !library->has("project_geometry_unified")) {
        reason = "the kernel offers no projection along a direction";
        return std::nullopt;
    }
    std::vector<int> projected;
    for (const int curve : curves) {
        QString error;
        const std::vector<int> pieces = project_curve_onto(kernel, curve, {base}, projection, error);
        // Recorded before the check for an empty result, so that the caller can also clean up
        // after a partial failure: if the first curve gives two pieces and the second none, those
        // two are already in `made`.
        made.insert(made.end(), pieces.begin(), pieces.end());
        if (pieces.empty()) {
            reason = "boundary curve " + std::to_string(curve) + " does not project onto the surface along the " +
                     "direction: " + error.toStdString();
            return std::nullopt;
        }
        // One curve may project to several pieces. They are appended in the order of the curves,
        // so the loop keeps its sequence.
        projected.insert(projected.end(), pieces.begin(), pieces.end());
    }
    return projected;
}

} // namespace

// Builds all pages before connecting anything, because validate_inputs reads widgets from each of
// them, whichever page is showing. The closing call to validate_inputs gives the status line and
// the buttons their first state.
TrimSurfaceDialog::TrimSurfaceDialog(VellaroApplication* cad_app_)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)), preview(cad_app_),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle("Trim Surface");
    setMinimumSize(500, 900);
    QVBoxLayout* layout = surface_curve_dialogs::form_layout(this, "Trim Surface");
    // The wire page alone holds three lists and more groups than a screen's height: the form
    // scrolls, so that no list is squeezed below its rows.
    auto* scroll = new QScrollArea;
    // Lets the content widen and grow with the dialog; without it the scroll area would keep the
    // content at its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* form = new QVBoxLayout(content);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(layout->spacing());
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
    surface_group =
        new SurfacePickGroup(surface_curve_dialogs::model_entities(cad_app), cad_app, this, " surfaces to trim");
    form->addWidget(surface_group);

    auto* method = new QGroupBox("Trimming Method");
    auto* method_layout = new QVBoxLayout(method);
    rectangular_radio = new QRadioButton("Rectangular (Parameter Range)");
    rectangular_radio->setChecked(true);
    wire_radio = new QRadioButton("Wire-based (Boundary Curves)");
    method_layout->addWidget(rectangular_radio);
    method_layout->addWidget(wire_radio);
    form->addWidget(method);

    param_stack = new QStackedWidget;
    // The order of the two pages is fixed: on_method_changed selects index 0 for the rectangular
    // page and 1 for the wire page.
    param_stack->addWidget(create_rectangular_parameters_page());
    param_stack->addWidget(create_wire_parameters_page());
    form->addWidget(param_stack, 1);
    form->addWidget(create_advanced_options());

    status_label = new QLabel;
    status_label->setWordWrap(true);
    // The status line and the button row go into the outer layout, below the scroll area, so they
    // stay in sight while the form scrolls.
    layout->addWidget(status_label);
    create_button = surface_curve_dialogs::add_create_row(this, layout, "Create Trimmed Surface");
    connect(create_button, &QPushButton::clicked, this, &TrimSurfaceDialog::create_trimmed_surface);
    // Preview leads the row of Create and Cancel, the last row of the form.
    preview_button = new QPushButton("Preview");
    // This takes the layout's last item to be the row just added by add_create_row, so nothing may
    // be added to the layout in between.
    qobject_cast<QBoxLayout*>(layout->itemAt(layout->count() - 1)->layout())->insertWidget(0, preview_button);
    connect(preview_button, &QPushButton::clicked, this, &TrimSurfaceDialog::preview_trimming);
    // Whatever ends the dialog takes its preview away.
    connect(this, &QDialog::finished, this, &TrimSurfaceDialog::clear_preview);

    // The two method radios exclude each other, so a switch in either direction toggles this one
    // and a single connection is enough. The same holds for keep_inside_radio below.
    connect(rectangular_radio, &QRadioButton::toggled, this, &TrimSurfaceDialog::on_method_changed);
    connect(surface_group->surface_list, &QListWidget::currentRowChanged, this,
            &TrimSurfaceDialog::on_surface_selection_changed);
    for (QDoubleSpinBox* box : {u_min_spin, u_max_spin, v_min_spin, v_max_spin}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            if (!ignore_parameter_changes_) {
                user_has_modified_params = true;
            }
            validate_inputs();
        });
    }
    for (QCheckBox* box : {trim_u_check, trim_v_check}) {
        connect(box, &QCheckBox::toggled, this, &TrimSurfaceDialog::validate_inputs);
    }
    // An unticked direction only disables its boxes. Their values stay for when it is ticked
    // again, and read_request does not use them as a window while the surface's range is known.
    connect(trim_u_check, &QCheckBox::toggled, this, [this](bool on) {
        u_min_spin->setEnabled(on);
        u_max_spin->setEnabled(on);
    });
    connect(trim_v_check, &QCheckBox::toggled, this, [this](bool on) {
        v_min_spin->setEnabled(on);
        v_max_spin->setEnabled(on);
    });
    connect(keep_inside_radio, &QRadioButton::toggled, this, &TrimSurfaceDialog::validate_inputs);
    // Every option changes what a preview shows, so each makes it stale.
    connect(projection_group, &ProjectionDirectionGroup::changed, this, &TrimSurfaceDialog::validate_inputs);
    connect(tolerance_spin, &QDoubleSpinBox::valueChanged, this, &TrimSurfaceDialog::validate_inputs);
    for (QCheckBox* box : {auto_heal_check, validate_topology_check}) {
        connect(box, &QCheckBox::toggled, this, &TrimSurfaceDialog::validate_inputs);
    }
    populate_curve_list();
    ignore_parameter_changes_ = false;
    validate_inputs();
}

TrimSurfaceDialog::~TrimSurfaceDialog() = default;

QWidget* TrimSurfaceDialog::create_rectangular_parameters_page()
{
    auto* page = new QGroupBox("Parameter Range");
    auto* form = new QFormLayout(page);
    auto* note = new QLabel("The window is given in the surface's own parameter values; choosing a surface "
                            "suggests one a tenth inside its domain.");
    note->setWordWrap(true);
    note->setStyleSheet(text_tones::style(TextTone::hint) + " font-style: italic;");
    form->addRow(note);
    u_min_spin = surface_curve_dialogs::number_box(-1000.0, 1000.0, 0.1, 4, 0.05);
    u_max_spin = surface_curve_dialogs::number_box(-1000.0, 1000.0, 0.9, 4, 0.05);
    v_min_spin = surface_curve_dialogs::number_box(-1000.0, 1000.0, 0.1, 4, 0.05);
    v_max_spin = surface_curve_dialogs::number_box(-1000.0, 1000.0, 0.9, 4, 0.05);
    form->addRow("U Min:", u_min_spin);
    form->addRow("U Max:", u_max_spin);
    form->addRow("V Min:", v_min_spin);
    form->addRow("V Max:", v_max_spin);
    trim_u_check = new QCheckBox("Trim in U direction");
    trim_u_check->setChecked(true);
    trim_v_check = new QCheckBox("Trim in V direction");
    trim_v_check->setChecked(true);
    form->addRow(trim_u_check);
    form->addRow(trim_v_check);
    return page;
}

// Builds three lists: the model's curves, the boundary loop and the hole loop. Curves are copied
// from the first into the other two, and the row order of those two is the order in which the
// kernel gets the curves.
QWidget* TrimSurfaceDialog::create_wire_parameters_page()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* boundary = new QGroupBox("Boundary Curves");
    auto* boundary_layout = new QVBoxLayout(boundary);
    boundary_layout->addWidget(new QLabel("Available Curves:"));
    available_curves_list = new QListWidget;
    // Several curves can be picked and added at once. The two target lists keep Qt's single
    // selection, so removal goes row by row.
    available_curves_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_rows::keep_rows(available_curves_list);
    boundary_layout->addWidget(available_curves_list);
    // The outer lambda runs only while the page is built and may capture by reference. The click
    // handlers outlive it, so they hold the target by value, and each target list must exist
    // before its row is made.
    const auto add_row = [&](const QString& add_text, const QString& remove_text, QListWidget* target) {
        auto* row = new QHBoxLayout;
        auto* add = new QPushButton(add_text);
        auto* remove = new QPushButton(remove_text);
        row->addWidget(add);
        row->addWidget(remove);
        connect(add, &QPushButton::clicked, this, [this, target] { add_curves_to(target); });
        connect(remove, &QPushButton::clicked, this, [this, target] { remove_selected_from(target); });
        return row;
    };
    selected_outer_list = new QListWidget;
    list_rows::keep_rows(selected_outer_list);
    selected_holes_list = new QListWidget;
    list_rows::keep_rows(selected_holes_list);
    boundary_layout->addLayout(add_row("Add to Boundary →", "← Remove", selected_outer_list));
    boundary_layout->addWidget(new QLabel("Selected Boundary Curves (one closed loop):"));
    boundary_layout->addWidget(selected_outer_list);
    boundary_layout->addLayout(add_row("Add Hole Curves →", "← Remove Hole", selected_holes_list));
    boundary_layout->addWidget(new QLabel("Hole Curves (one closed loop, optional):"));
    boundary_layout->addWidget(selected_holes_list);
    // The page's extra height goes to the lists.
    layout->addWidget(boundary, 1);

    auto* side = new QGroupBox("Trim Direction");
    auto* side_layout = new QVBoxLayout(side);
    // The pair has its own group box, which makes the two exclusive with each other and
    // independent of the trimming method's radios.
    keep_inside_radio = new QRadioButton("Keep inside trimmed region");
    keep_inside_radio->setChecked(true);
    keep_outside_radio = new QRadioButton("Keep outside trimmed region");
    side_layout->addWidget(keep_inside_radio);
    side_layout->addWidget(keep_outside_radio);
    auto* note = new QLabel("Keeping the outside cuts the boundary out of the whole surface as a hole.");
    note->setWordWrap(true);
    note->setStyleSheet(text_tones::style(TextTone::hint) + " font-style: italic;");
    side_layout->addWidget(note);
    layout->addWidget(side);
    layout->addWidget(create_projection_group());
    return page;
}

// Sets projection_group as a side effect. The constructor connects to it, so the wire page has to
// be built before the connections are made.
QWidget* TrimSurfaceDialog::create_projection_group()
{
    projection_group = new ProjectionDirectionGroup(
        "Projection Direction (for Boundary Curves)",
        "How 3D boundary curves are projected onto the surface: to its nearest points, or along the view's or a "
        "typed direction.");
    return projection_group;
}

QWidget* TrimSurfaceDialog::create_advanced_options()
{
    auto* group = new QGroupBox("Advanced Options");
    auto* form = new QFormLayout(group);
    tolerance_spin = surface_curve_dialogs::number_box(1e-6, 0.005, 0.001, 6, 0.001);
    tolerance_spin->setToolTip("Boundary curves whose ends lie within ten times this distance meet");
    form->addRow("Position Tolerance:", tolerance_spin);
    auto_heal_check = new QCheckBox("Auto-heal gaps");
    auto_heal_check->setChecked(true);
    auto_heal_check->setToolTip("Bridge a gap between boundary curves up to twice the distance within which "
                                "their ends meet");
    form->addRow("Healing:", auto_heal_check);
    validate_topology_check = new QCheckBox("Validate topology");
    validate_topology_check->setChecked(true);
    validate_topology_check->setToolTip("Refuse loops whose curves touch where they do not join, and loops that meet");
    form->addRow("Validation:", validate_topology_check);
    return group;
}

// Lists the entities whose handle the kernel reports as a curve. The handle goes into the item's
// user data, from which add_curves_to and list_handles read it back; the row text is for display
// alone.
void TrimSurfaceDialog::populate_curve_list()
{
    available_curves_list->clear();
    for (const auto& [handle, entity] : surface_curve_dialogs::model_entities(cad_app)) {
        if (kernel->handle_kind(handle) != kernel_handles::HandleKind::curve) {
            continue;
        }
        const QString name = entity.name.empty() ? QString("Curve %1").arg(handle) : QString::fromStdString(entity.name);
        auto* item = new QListWidgetItem(
            QString("%1 (Handle: %2, Type: %3)").arg(name).arg(handle).arg(QString::fromStdString(entity.type)));
        item->setData(Qt::UserRole, handle);
        available_curves_list->addItem(item);
    }
}

// Writes a suggested window with the flag raised, so that the boxes' change handler does not
// record it as a user's edit. The handler still validates after each box and can see a
// half-written window, such as a new minimum of 10 beside an old maximum of 0.9; the caller
// validates once more at the end.
void TrimSurfaceDialog::write_window(double u_min, double u_max, double v_min, double v_max)
{
    ignore_parameter_changes_ = true;
    u_min_spin->setValue(u_min);
    u_max_spin->setValue(u_max);
    v_min_spin->setValue(v_min);
    v_max_spin->setValue(v_max);
    ignore_parameter_changes_ = false;
}

void TrimSurfaceDialog::on_surface_selection_changed()
{
    const auto surface = surface_group->current_surface();
    // Without a surface, or when the kernel gives no ranges, the boxes keep their limits and
    // values and only the validation runs.
    const auto domain = surface ? kernel->get_surface_parameter_ranges(*surface) : std::nullopt;
    if (domain) {
        const double u_width = domain->u_max - domain->u_min;
        const double v_width = domain->v_max - domain->v_min;
        for (QDoubleSpinBox* box : {u_min_spin, u_max_spin}) {
            // The limits reach one full domain width past either end: a U domain of 0 to 10 allows
            // -10 to 20.
            box->setRange(domain->u_min - u_width, domain->u_max + u_width);
        }
        for (QDoubleSpinBox* box : {v_min_spin, v_max_spin}) {
            box->setRange(domain->v_min - v_width, domain->v_max + v_width);
        }
        if (!user_has_modified_params) {
            // A tenth of the width is left off at each end, so a domain of 0 to 10 suggests 1 to
            // 9.
            write_window(domain->u_min + 0.1 * u_width, domain->u_max - 0.1 * u_width, domain->v_min + 0.1 * v_width,
                         domain->v_max - 0.1 * v_width);
        }
    }
    validate_inputs();
}

void TrimSurfaceDialog::on_method_changed()
{
    param_stack->setCurrentIndex(rectangular_radio->isChecked() ? 0 : 1);
    validate_inputs();
}

// Finds the first objection to the inputs, or a summary when there is none. It has side effects on
// each call, including the one in read_request: the preview is removed and the status text
// replaced.
bool TrimSurfaceDialog::validate_inputs()
{
    QString text;
    bool valid = false;
    // The surface is checked first because open_loop_finding, further down this chain,
    // dereferences the current surface without a test of its own.
    if (!surface_group->current_surface()) {
        text = "Please select a base surface";
    } else if (rectangular_radio->isChecked()) {
        // A direction's limits are compared only while it is trimmed, so values left in disabled
        // boxes do not block the trim.
        if (trim_u_check->isChecked() && u_min_spin->value() >= u_max_spin->value()) {
            text = "U Min must be less than U Max";
        } else if (trim_v_check->isChecked() && v_min_spin->value() >= v_max_spin->value()) {
            text = "V Min must be less than V Max";
        } else if (!trim_u_check->isChecked() && !trim_v_check->isChecked()) {
            text = "At least one trim direction must be selected";
        } else {
            valid = true;
            text = QString("Ready to create rectangular trimmed surface (U: %1-%2, V: %3-%4)")
                       .arg(fixed3(u_min_spin->value()), fixed3(u_max_spin->value()), fixed3(v_min_spin->value()),
                            fixed3(v_max_spin->value()));
        }
    } else if (selected_outer_list->count() == 0) {
        // For wires, the cheap checks on the lists come before the loop check, which asks the
        // kernel.
        text = "Please select at least one outer boundary curve";
    } else if (keep_outside_radio->isChecked() && selected_holes_list->count() > 0) {
        // build_trimmed_surface relies on this refusal: when it keeps the outside, it passes the
        // boundary alone and no holes.
        text = "Hole curves cannot be kept outside: remove them or keep the inside";
    } else if (const QString open = open_loop_finding(); !open.isEmpty()) {
        text = open;
    } else {
        valid = true;
        text = QString("Ready to create wire-trimmed surface (%1 boundary, %2 holes, keep %3)")
                   .arg(selected_outer_list->count())
                   .arg(selected_holes_list->count())
                   .arg(keep_inside_radio->isChecked() ? "inside" : "outside");
    }
    // A preview shows the inputs it was made from: any change leaves it stale.
    clear_preview();
    status_label->setText(text);
    status_label->setStyleSheet(valid ? valid_style() : invalid_style());
    create_button->setEnabled(valid);
    preview_button->setEnabled(valid);
    return valid;
}

void TrimSurfaceDialog::add_curves_to(QListWidget* target)
{
    // Handles already in this target are skipped. The other target list is not consulted.
    const std::vector<int> present = list_handles(*target);
    for (const QListWidgetItem* item : available_curves_list->selectedItems()) {
        const int handle = item->data(Qt::UserRole).toInt();
        if (std::find(present.begin(), present.end(), handle) == present.end()) {
            // A list item belongs to one list, so a new one with the same text and handle is made
            // and the curve stays available in the source list.
            auto* copy = new QListWidgetItem(item->text());
            copy->setData(Qt::UserRole, handle);
            target->addItem(copy);
        }
    }
    validate_inputs();
}

void TrimSurfaceDialog::remove_selected_from(QListWidget* list)
{
    // Deleting a list item also takes it out of its list, so no separate removal is needed.
    qDeleteAll(list->selectedItems());
    validate_inputs();
}

// Asks the kernel whether each loop closes on the surface and returns its finding as a sentence.
// An empty string means no objection, which includes the cases where nothing could be checked: an
// unreadable projection direction, or a direction whose projections do not exist yet. read_request
// reads the direction again and reports the first case.
QString TrimSurfaceDialog::open_loop_finding() const
{
    QString error;
    const auto projection = projection_direction(error);
    // Along a direction the trim joins the projections, which exist only once it runs.
    if (!projection || projection->projection_direction == "view" ||
        projection->projection_direction == "custom_vector") {
        return {};
    }
    const int base = *surface_group->current_surface();
    const std::pair<const char*, const QListWidget*> loops[] = {{"The boundary", selected_outer_list},
                                                                {"The hole", selected_holes_list}};
    for (const auto& [which, list] : loops) {
        const std::vector<int> curves = list_handles(*list);
        // An empty hole list is allowed and not checked. A missing answer and an empty one are
        // treated alike, as no objection.
        const auto finding = curves.empty() ? std::nullopt
                                            : kernel->wire_trim_loop_finding(base, curves, trimmed_surface_options());
        if (finding && !finding->empty()) {
            return QString("%1 does not make a closed loop on the surface: %2")
                .arg(which, QString::fromStdString(*finding));
        }
    }
    return {};
}

// Handles come back in row order, which is the order of the curves along the loop as the kernel
// receives it.
std::vector<int> TrimSurfaceDialog::list_handles(const QListWidget& list)
{
    std::vector<int> handles;
    for (int row = 0; row < list.count(); ++row) {
        handles.push_back(list.item(row)->data(Qt::UserRole).toInt());
    }
    return handles;
}

// Both the loop check during editing and the trim itself take their options from here, so a loop
// is judged with the same tolerances with which it is later trimmed.
TrimmedSurfaceOptions TrimSurfaceDialog::trimmed_surface_options() const
{
    TrimmedSurfaceOptions options;
    options.position_tolerance = tolerance_spin->value();
    options.angular_tolerance = 1e-6;
    options.auto_heal_gaps = auto_heal_check->isChecked();
    options.generate_3d_curves = true;
    options.validate_topology = validate_topology_check->isChecked();
    options.orientation_convention = 0;
    return options;
}

std::optional<CurveProjectionParameters> TrimSurfaceDialog::projection_direction(QString& error) const
{
    CurveProjectionParameters projection;
    // The projected boundary is fitted as closely as the trim joins its curves.
    projection.result_type = "3d_curve";
    projection.fitting_method = "tight";
    // The fit never gets looser than 1e-4: a position tolerance of 0.001 gives 0.0001, while one
    // of 0.00001 is used as it is.
    projection.tolerance = std::min(tolerance_spin->value(), 1e-4);
    // The group fills in the direction part of the parameters. When it cannot, it leaves the
    // reason in `error` and there is no projection.
    if (!projection_group->read_into(projection, cad_app, error)) {
        return std::nullopt;
    }
    return projection;
}

// Copies the form into plain values on the GUI thread, so that the build needs no widget later.
// Validation runs again first, and on refusal its status text becomes the error.
std::optional<SurfaceTrimRequest> TrimSurfaceDialog::read_request(QString& error)
{
    if (!validate_inputs()) {
        error = status_label->text();
        return std::nullopt;
    }
    SurfaceTrimRequest request;
    request.base = *surface_group->current_surface();
    request.rectangular = rectangular_radio->isChecked();
    request.trim_u = trim_u_check->isChecked();
    request.trim_v = trim_v_check->isChecked();
    // A direction left open keeps the surface's whole range: its spin boxes are not a window.
    const auto whole = kernel->get_surface_parameter_ranges(request.base);
    // With U trimmed, V unticked and a V domain of 0 to 5, the V boxes may still show 0.5 and 4.5,
    // but the request gets 0 to 5. If the kernel gives no ranges, the box values are all there is
    // and they are used.
    const bool open_u = !request.trim_u && whole.has_value();
    const bool open_v = !request.trim_v && whole.has_value();
    request.u_min = open_u ? whole->u_min : u_min_spin->value();
    request.u_max = open_u ? whole->u_max : u_max_spin->value();
    request.v_min = open_v ? whole->v_min : v_min_spin->value();
    request.v_max = open_v ? whole->v_max : v_max_spin->value();
    request.boundary = list_handles(*selected_outer_list);
    request.holes = list_handles(*selected_holes_list);
    request.keep_outside = keep_outside_radio->isChecked();
    request.options = trimmed_surface_options();
    const auto projection = projection_direction(error);
    if (!projection) {
        return std::nullopt;
    }
    request.projection = *projection;
    return request;
}

// Works from its arguments alone, without touching widgets, because it runs inside the job of
// run_trim. Returns a handle above 0, or 0 with the cause in `reason`.
int TrimSurfaceDialog::build_trimmed_surface(SafeTolvane& kernel, const SurfaceTrimRequest& request,
                                             std::string& reason)
{
    // A specific reason set earlier wins; the kernel's last error is used only when there is none.
    const auto failed = [&] {
        if (reason.empty()) {
            reason = kernel.last_kernel_error();
        }
        return 0;
    };
    if (request.rectangular) {
        const int trimmed = kernel.create_rectangular_trimmed_surface(request.base, request.u_min, request.u_max,
                                                                      request.v_min, request.v_max, request.trim_u,
                                                                      request.trim_v, request.options);
        return trimmed > 0 ? trimmed : failed();
    }
    std::vector<int> projected;
    const auto boundary = loop_on_surface(kernel, request.base, request.boundary, request.projection, projected, reason);
    // The holes are projected only if the boundary succeeded, which keeps the first failure's
    // reason. Both calls add to the same list, so one clean-up serves both loops.
    const auto holes = boundary ? loop_on_surface(kernel, request.base, request.holes, request.projection, projected, reason)
                                : std::nullopt;
    int trimmed = 0;
    if (boundary && holes) {
        // All hole curves together form one inner loop. With no hole curves the list stays empty
        // and does not hold an empty loop.
        std::vector<std::vector<int>> inner_loops;
        if (!holes->empty()) {
            inner_loops.push_back(*holes);
        }
        // The inside is built even when the outside is wanted, because its area shows whether the
        // boundary encloses any of the surface.
        trimmed = kernel.create_wire_trimmed_surface(request.base, *boundary, inner_loops, request.options);
        // A boundary that does not fall on the surface bounds nothing: the kernel would keep an
        // empty region, or cut a hole that removes nothing.
        const TrimmedSurfaceInfo inside = trimmed > 0 ? kernel.get_trimmed_surface_info(trimmed) : TrimmedSurfaceInfo{};
        // Failed information about the surface is refused like a zero area. The surface is deleted
        // before the handle is reset, since the handle is the only way to reach it.
        if (trimmed > 0 && !(inside.success && inside.area > 0.0)) {
            kernel.delete_surface(trimmed);
            trimmed = 0;
            reason = "the boundary curves do not enclose any part of the surface: they lie off the surface";
        }
        if (trimmed > 0 && request.keep_outside) {
            // Keeping the outside makes the boundary a hole in the whole surface.
            kernel.delete_surface(trimmed);
            // The empty outer loop stands for the surface's full extent, and the boundary moves
            // into the list of inner loops.
            trimmed = kernel.create_wire_trimmed_surface(request.base, {}, {*boundary}, request.options);
        }
    }
    // The projected boundary served this trim only.
    surface_curve_dialogs::discard_curves(kernel, projected);
    return trimmed > 0 ? trimmed : failed();
}

// Has three outcomes. No value means cancelled, and callers then stay silent. A value of 0 or less
// comes with the message in `failure`. A positive value is a surface that is in the kernel but not
// in the model, which the caller must register or delete.
std::optional<int> TrimSurfaceDialog::run_trim(const SurfaceTrimRequest& request, const QString& label,
                                               QString& failure)
{
    std::string reason;
    SafeTolvane* binding = kernel;
    // Tells after a cancel whether the dialog still exists, and is tested before cad_app, a
    // member, is read.
    const QPointer<QDialog> alive(this);
    const auto made = run_off_gui_thread(
        this, label, [&, binding] { return build_trimmed_surface(*binding, request, reason); },
        [binding](int trimmed) { binding->delete_surface(trimmed); });
    if (!made) {
        if (alive && cad_app != nullptr) {
            cad_app->log_message("⚠️ Trim cancelled; no surface was kept");
        }
        return std::nullopt;
    }
    if (*made <= 0) {
        failure = QString("The trimmed surface could not be made from surface %1%2")
                      .arg(request.base)
                      .arg(reason.empty() ? QString() : ": " + QString::fromStdString(reason));
    }
    return *made;
}

void TrimSurfaceDialog::clear_preview()
{
    preview.clear();
}

// Shows the trim without adding it to the model. Returns true only when the mesh is on display. A
// cancelled run returns false without a message, the other failures with one.
bool TrimSurfaceDialog::preview_trimming()
{
    const auto error = [this](const QString& text) {
        show_message(QMessageBox::Warning, "Preview Error", text);
        return false;
    };
    QString failure;
    const auto request = read_request(failure);
    if (!request) {
        return error(failure);
    }
    const auto made = run_trim(*request, "Building the trim preview...", failure);
    if (!made) {
        return false;
    }
    if (*made <= 0) {
        return error(failure);
    }
    // The preview is the mesh alone: the surface leaves the kernel at once.
    const auto mesh = kernel->get_surface_tessellation(*made, 30);
    kernel->delete_surface(*made);
    // The surface is already deleted here, so both failures below can return without any clean-up.
    if (!mesh || mesh->triangles.rows() == 0) {
        return error("The trimmed surface could not be meshed for its preview");
    }
    EntityRenderProperties look;
    look.color = {1.0, 0.55, 0.15};
    look.opacity = 0.7;
    if (!preview.show(VTKGeometryFactory::create_surface_from_mesh(*mesh, look))) {
        return error("There is no 3-D view to show the preview in");
    }
    // read_request has just rewritten the status text through validate_inputs, so repeated
    // previews do not pile up the suffix. The next edit removes the suffix and the preview
    // together.
    status_label->setText(status_label->text() + " (preview shown)");
    return true;
}

// Builds the surface afresh from the current form and does not reuse a preview, whose surface has
// already left the kernel.
void TrimSurfaceDialog::create_trimmed_surface()
{
    const auto error = [this](const QString& text) { show_message(QMessageBox::Critical, "Trim Surface", text); };
    QString failure;
    const auto request = read_request(failure);
    if (!request) {
        error(failure);
        return;
    }
    const auto made = run_trim(*request, "Trimming the surface...", failure);
    if (!made) {
        // A cancel was already logged by run_trim, so the dialog simply stays open.
        return;
    }
    const int handle = *made;
    if (handle <= 0) {
        error(failure);
        return;
    }
    if (!cut_and_blend_dialogs::register_surfaces(cad_app, *kernel, {handle},
                                                 std::string(entity_types::trimmed_surface))) {
        error("The trimmed surface could not be added to the model; nothing was kept");
        return;
    }
    // Remembered only once the model holds the surface, so a failed attempt leaves the earlier
    // value.
    created_surface = handle;
    if (cad_app != nullptr) {
        // The base lies where the trimmed surface lies: drawn too, the two flicker through each
        // other. It stays in the model, hidden, for other trims.
        if (cad_app->entity_lifecycle_manager != nullptr &&
            cad_app->entity_lifecycle_manager->entities.contains(request->base)) {
            cad_app->entity_lifecycle_manager->update_entity_visibility(request->base, false);
        }
        cad_app->log_message("✅ Created trimmed surface " + std::to_string(handle) + " from surface " +
                             std::to_string(request->base) + "; the base surface is hidden");
    }
    show_message(QMessageBox::Information, "Success",
                 QString("Trimmed surface created successfully (Handle: %1)").arg(handle));
    // Accepting emits finished, which is connected to clear_preview.
    accept();
}
