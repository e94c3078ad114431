/*
 * Runs the shared part of the dialogs that build one surface through a U and a V family of curves,
 * while a subclass supplies the kernel call in build_surface. Handles pass from the model's curve
 * list, by button or by a pick in the view, into selected_curves, and update_validation then
 * redraws the lists and sets the buttons from it. Validating and creating go through the same
 * build: the first deletes its surface again, the second registers it with the model and closes
 * the dialog. The constructor lays out the curve lists; finish_layout has to follow it, because
 * the labels and buttons that update_validation writes to are made there.
 */
#include "dialogs/network_surfaces/curve_network_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "dialogs/surface_curves/viewport_picking.h"
#include "dialogs/unavailable_control.h"
#include "entities/vtk_geometry_factory.h"
#include "gui/text_tones.h"
#include "gui/list_rows.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Indexed by Family, so the order has to match u_family = 0 and v_family = 1.
const char* const family_names[2] = {"U", "V"};

} // namespace

// The rows are filled once, from the entities the model holds at the call. The list is returned
// without a parent; the layout a caller adds it to gives it one, and with that an owner.
QListWidget* model_curves_list(VellaroApplication* cad_app, const SafeTolvane& kernel)
{
    auto* list = new QListWidget;
    list_rows::keep_rows(list);
    for (const auto& [handle, entity] : surface_curve_dialogs::model_entities(cad_app)) {
        // The kernel's handle kind decides what counts as a curve, not the type the model recorded
        // for the entity.
        if (kernel.handle_kind(handle) != kernel_handles::HandleKind::curve) {
            continue;
        }
        auto* item = new QListWidgetItem(QString("%1 (Handle: %2)").arg(QString::fromStdString(entity.name)).arg(handle));
        // Selection and picking read the handle back from this role, so the row's text can change
        // without breaking them.
        item->setData(Qt::UserRole, handle);
        list->addItem(item);
    }
    return list;
}

int view_surface_resolution(VellaroApplication* cad_app)
{
    // Without an application or its geometry factory the factory's starting resolution stands in,
    // so callers get a usable number either way.
    return cad_app != nullptr && cad_app->vtk_geometry_factory != nullptr
               ? cad_app->vtk_geometry_factory->default_resolution
               : VTKGeometryFactory::initial_resolution;
}

QString view_resolution_reason(const QString& resolution_text)
{
    return "The view draws every surface at its display resolution of " + resolution_text;
}

// Leaves the counts, the status and the Create row unmade, so that a subclass can put its own
// settings between the curve lists and them.
CurveNetworkDialog::CurveNetworkDialog(VellaroApplication* cad_app_, const QString& title, const QString& heading,
                                       const QString& family_note)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle(title);
    setMinimumSize(700, 800);
    layout_ = surface_curve_dialogs::form_layout(this, heading);
    auto* note = new QLabel(family_note);
    note->setStyleSheet("font: 10px;");
    note->setWordWrap(true);
    layout_->addWidget(note);

    auto* selection = new QGroupBox("Curve Network Selection");
    auto* grid = new QGridLayout(selection);
    // Each column also stores its list and pick button under its family index; picking and
    // update_validation rely on both entries being set.
    grid->addWidget(create_family_column(u_family), 0, 0);
    grid->addWidget(create_family_column(v_family), 0, 1);
    grid->addWidget(new QLabel("Available Curves:"), 1, 0, 1, 2);
    available_curves_list = model_curves_list(cad_app, *kernel);
    available_curves_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(available_curves_list, 2, 0, 1, 2);
    picking_status_label = new QLabel;
    picking_status_label->setStyleSheet(
        text_tones::banner_style(TextTone::info) + " font-weight: bold; padding: 8px; border-radius: 4px;");
    picking_status_label->hide();
    grid->addWidget(picking_status_label, 3, 0, 1, 2);
    layout_->addWidget(selection);

    picking_ = new ViewportPicking(ViewportPicking::Kind::curve, cad_app, this,
                                   [this](int handle) { on_curve_picked(handle); });
    // The finished signal comes for accepting and rejecting alike, so the view is not left in
    // picking mode by either. When another dialog takes the picking over, the same slot puts this
    // dialog's buttons back.
    connect(this, &QDialog::finished, this, [this] { cancel_picking(); });
    connect(picking_, &ViewportPicking::taken_over, this, &CurveNetworkDialog::cancel_picking);
}

// The pick callback captures this dialog, so picking has to end before the members it uses are
// destroyed.
CurveNetworkDialog::~CurveNetworkDialog() { picking_->stop(); }

QWidget* CurveNetworkDialog::create_family_column(Family family)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QString("%1-Direction Curves:").arg(family_names[family]));
    caption->setStyleSheet("font: bold 10px;");
    layout->addWidget(caption);
    family_lists[family] = new QListWidget;
    list_rows::keep_rows(family_lists[family]);
    layout->addWidget(family_lists[family]);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton("Add Selected");
    auto* remove = new QPushButton("Remove Selected");
    auto* clear = new QPushButton("Clear All");
    // Only this button is kept as a member, because its text switches between picking and
    // stopping; the other three are reached through their connections alone.
    pick_buttons[family] = new QPushButton(QString("Pick %1 in View").arg(family_names[family]));
    for (QPushButton* button : {add, remove, clear, pick_buttons[family]}) {
        row->addWidget(button);
    }
    layout->addLayout(row);
    connect(add, &QPushButton::clicked, this, [this, family] { add_curves(family); });
    connect(remove, &QPushButton::clicked, this, [this, family] { remove_curve(family); });
    connect(clear, &QPushButton::clicked, this, [this, family] { clear_curves(family); });
    connect(pick_buttons[family], &QPushButton::clicked, this, [this, family] {
        // A press during this family's own picking stops it; a press during the other family's
        // switches over. With U being picked, "Pick V in View" goes straight to V, since
        // start_picking cancels the old round first.
        if (picking_family_ == family) {
            cancel_picking();
        } else {
            start_picking(family);
        }
    });
    return column;
}

void CurveNetworkDialog::finish_layout()
{
    auto* validation = new QGroupBox("Network Validation");
    auto* validation_layout = new QVBoxLayout(validation);
    u_count_label = new QLabel;
    v_count_label = new QLabel;
    status_label = new QLabel;
    status_label->setWordWrap(true);
    validate_button = new QPushButton("Validate Network");
    // The element type is spelled out because labels and a button give the compiler no common
    // pointer type to deduce.
    for (QWidget* widget : std::initializer_list<QWidget*>{u_count_label, v_count_label, status_label, validate_button}) {
        validation_layout->addWidget(widget);
    }
    layout_->addWidget(validation);
    create_button = surface_curve_dialogs::add_create_row(this, layout_, "Create Surface");
    connect(validate_button, &QPushButton::clicked, this, &CurveNetworkDialog::validate_network);
    connect(create_button, &QPushButton::clicked, this, &CurveNetworkDialog::create_surface);
    // Has to come last, when all the labels and both buttons exist. The call is virtual, so a
    // subclass that overrides it must have made the widgets its override uses before it calls
    // finish_layout.
    update_validation();
}

void CurveNetworkDialog::add_tessellation_quality(QFormLayout* form, int low, int high,
                                                  const std::function<QString(int)>& value_text)
{
    quality_slider = new QSlider(Qt::Horizontal);
    // The range goes before the value: a slider clamps to its current range, which starts at 0 to
    // 99, so a resolution of 120 set first would be cut to 99.
    quality_slider->setRange(low, high);
    quality_slider->setValue(view_surface_resolution(cad_app));
    quality_label = new QLabel(value_text(quality_slider->value()));
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(unavailable_control::with_reason(
        quality_slider, view_resolution_reason(value_text(view_surface_resolution(cad_app)))));
    layout->addWidget(quality_label);
    form->addRow("Tessellation Quality:", row);
}

void CurveNetworkDialog::add_curves(Family family)
{
    for (const QListWidgetItem* item : available_curves_list->selectedItems()) {
        // Curves already placed are skipped without a message. With 7 in U, adding 7 and 9 to V
        // takes only 9; 7 has to be removed from U before it can change sides.
        const int handle = item->data(Qt::UserRole).toInt();
        // A curve belongs to one family at most.
        if (std::ranges::find(selected_curves[u_family], handle) == selected_curves[u_family].end() &&
            std::ranges::find(selected_curves[v_family], handle) == selected_curves[v_family].end()) {
            selected_curves[family].push_back(handle);
        }
    }
    update_validation();
}

void CurveNetworkDialog::remove_curve(Family family)
{
    // Rows and selected_curves share their indices because update_validation rebuilds the list
    // from the vector after each change. With no current row this is -1 and nothing is removed.
    const int row = family_lists[family]->currentRow();
    if (row >= 0 && row < static_cast<int>(selected_curves[family].size())) {
        selected_curves[family].erase(selected_curves[family].begin() + row);
        update_validation();
    }
}

void CurveNetworkDialog::clear_curves(Family family)
{
    selected_curves[family].clear();
    update_validation();
}

void CurveNetworkDialog::start_picking(Family family)
{
    // Ends a round for the other family first. The family is recorded only after the start
    // succeeds, so a failed start leaves no family set and the buttons at rest.
    cancel_picking();
    if (!picking_->start()) {
        show_message(QMessageBox::Warning, "No Application", "No CAD application reference available.");
        return;
    }
    picking_family_ = family;
    picking_status_label->setText(
        QString("Click on a curve in the viewport to add it to the %1 curves...").arg(family_names[family]));
    picking_status_label->show();
    pick_buttons[family]->setText("Stop Picking");
}

void CurveNetworkDialog::cancel_picking()
{
    picking_->stop();
    picking_family_.reset();
    picking_status_label->hide();
    // Both buttons are reset, so no caller has to know which family was being picked.
    for (const Family family : {u_family, v_family}) {
        pick_buttons[family]->setText(QString("Pick %1 in View").arg(family_names[family]));
    }
}

void CurveNetworkDialog::on_curve_picked(int curve_handle)
{
    // A pick that arrives with no family set has no list to go to and is dropped.
    if (!picking_family_) {
        return;
    }
    // The pick is turned into a list selection so that add_curves applies its one-family rule to
    // it. The picked row replaces whatever was selected; a handle without a row leaves the
    // selection empty, and nothing is added.
    for (int row = 0; row < available_curves_list->count(); ++row) {
        QListWidgetItem* item = available_curves_list->item(row);
        item->setSelected(item->data(Qt::UserRole).toInt() == curve_handle);
    }
    // Only listed curves, the model's, can be added; picking goes on for the next one.
    add_curves(*picking_family_);
}

void CurveNetworkDialog::update_validation()
{
    // Names are looked up afresh at each redraw; a handle the model no longer holds shows an empty
    // name instead of failing.
    const auto model_name = [this](int handle) {
        const auto& entities = surface_curve_dialogs::model_entities(cad_app);
        const auto found = entities.find(handle);
        return found == entities.end() ? QString() : QString::fromStdString(found->second.name);
    };
    for (const Family family : {u_family, v_family}) {
        family_lists[family]->clear();
        for (const int handle : selected_curves[family]) {
            family_lists[family]->addItem(QString("%1 (Handle: %2)").arg(model_name(handle)).arg(handle));
        }
    }
    const std::size_t u_count = selected_curves[u_family].size();
    const std::size_t v_count = selected_curves[v_family].size();
    u_count_label->setText(QString("U-direction curves: %1").arg(u_count));
    v_count_label->setText(QString("V-direction curves: %1").arg(v_count));
    // Only the counts are judged here: 2 U and 1 V curves keep both buttons off, 2 and 2 turn them
    // on. Whether the curves really meet is left to the kernel's build.
    const bool enough = u_count >= minimum_curves && v_count >= minimum_curves;
    status_label->setText(enough ? QString("Press Validate Network to let the kernel check where the curves meet")
                                 : QString("Need at least 2 curves in each direction"));
    status_label->setStyleSheet(enough ? text_tones::style(TextTone::hint) : text_tones::style(TextTone::error));
    create_button->setEnabled(enough);
    validate_button->setEnabled(enough);
}

QString CurveNetworkDialog::build_refusal() const
{
    // A build refused over the dialog's own settings may not have reached the kernel, whose last
    // error would then describe something else, so the dialog's reason goes first.
    if (!own_refusal.isEmpty()) {
        return own_refusal;
    }
    const std::string reason = kernel->last_kernel_error();
    return reason.empty() ? QString("the geometry kernel is not available") : QString::fromStdString(reason);
}

void CurveNetworkDialog::validate_network()
{
    // A reason left from an earlier attempt would otherwise hide the kernel's error for this one.
    own_refusal.clear();
    const int handle = build_surface();
    if (handle <= 0) {
        status_label->setText("❌ " + build_refusal());
        status_label->setStyleSheet(text_tones::style(TextTone::error));
        return;
    }
    // The trial surface was never registered with the model, so deleting it in the kernel is all
    // the cleanup needed. The result text then stands until the next selection change rewrites the
    // status.
    kernel->delete_surface(handle);
    status_label->setText(QString("✅ Valid network: %1 × %2 curves")
                              .arg(selected_curves[u_family].size())
                              .arg(selected_curves[v_family].size()));
    status_label->setStyleSheet(text_tones::style(TextTone::success));
}

void CurveNetworkDialog::create_surface()
{
    own_refusal.clear();
    // Builds afresh and does not depend on an earlier validation, whose trial surface is already
    // gone. On failure the dialog stays open with its lists as they were.
    const int handle = build_surface();
    if (handle <= 0) {
        show_message(QMessageBox::Critical, "Error",
                     QString("Failed to create %1: %2").arg(surface_name(), build_refusal()));
        return;
    }
    // One handle goes in, so any result other than 1 means that the model did not take the
    // surface.
    if (surface_curve_dialogs::register_curves(cad_app, {handle}, entity_type()) != 1) {
        // A surface the model does not hold would stay in the kernel unseen: take it back out.
        kernel->delete_surface(handle);
        show_message(QMessageBox::Critical, "Error",
                     QString("Failed to create %1: the model refused the surface.").arg(surface_name()));
        return;
    }
    cancel_picking();
    accept();
}
