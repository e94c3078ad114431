/*
 * Fills a list with the model's surfaces and keeps a parallel vector of their handles, so that row
 * i of the list stands for surface_handles[i]. A choice arrives from the list's selection signal
 * or from a pick in the view, which moves the list to the picked row. One button both starts and
 * cancels picking, its click connection being swapped along with its text. A completed pick, the
 * end of the dialog and a takeover by another dialog all go through cancel_surface_picking.
 */
#include "dialogs/surface_curves/surface_pick_group.h"

#include "support/debug_config.h"
#include "dialogs/surface_curves/dialog_services.h"
#include "dialogs/surface_curves/viewport_picking.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/text_tones.h"
#include "gui/list_rows.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <string>

namespace surface_curve_dialogs {
const char* const pick_button_style =
    "QPushButton { background-color: #9b59b6; color: white; font-weight: bold; padding: 6px 12px; "
    "border-radius: 3px; } QPushButton:hover { background-color: #8e44ad; }";
QString picking_status_style()
{
    return "QLabel { " + text_tones::banner_style(TextTone::success) +
           " font-weight: bold; padding: 8px; border-radius: 4px; }";
}
} // namespace surface_curve_dialogs

namespace {

// Every kind of surface the model holds (offset, trimmed, Gordon and the other made kinds among
// them), and the patch kinds whose names do not say "surface".
bool listed_surface_type(const std::string& type)
{
    static const std::set<std::string, std::less<>> patches = {"rbf_nsided_patch", "through_curve_network"};
    return EntityLifecycleManager::_is_surface_entity(type) || patches.contains(type);
}

} // namespace

SurfacePickGroup::SurfacePickGroup(const std::map<int, VellaroSafeEntity>& entities, VellaroApplication* cad_app,
                                   QDialog* dialog, const char* populated_text)
    : QGroupBox("Select Surface"), cad_app_(cad_app), dialog_(dialog), populated_text_(populated_text)
{
    auto* layout = new QVBoxLayout(this);
    surface_list = new QListWidget;
    surface_list->setSelectionMode(QAbstractItemView::SingleSelection);
    list_rows::keep_rows(surface_list);
    layout->addWidget(surface_list);
    auto* row = new QHBoxLayout;
    pick_surface_button = new QPushButton("Pick from Viewport");
    pick_surface_button->setStyleSheet(surface_curve_dialogs::pick_button_style);
    picking_status_label = new QLabel;
    picking_status_label->setStyleSheet(surface_curve_dialogs::picking_status_style());
    picking_status_label->hide();
    row->addWidget(pick_surface_button);
    row->addWidget(picking_status_label);
    layout->addLayout(row);
    // Made before the finished connection below, because its constructor connects its own stop to
    // the same signal and Qt runs slots in connection order.
    picking = new ViewportPicking(ViewportPicking::Kind::surface, cad_app, dialog,
                                  [this](int handle) { on_surface_picked(handle); });
    // A dialog that ends while picking puts its button back; the mode itself is off already.
    connect(dialog, &QDialog::finished, this, [this] { cancel_surface_picking(); });
    // The picking is already marked inactive when this signal comes, so the stop inside the slot
    // returns at once and only the button and label change.
    connect(picking, &ViewportPicking::taken_over, this, &SurfacePickGroup::cancel_surface_picking);
    set_button_starts(true);
    populate_surfaces(entities);
    // Connected after the list is filled, so the first filling cannot run the handler.
    connect(surface_list, &QListWidget::itemSelectionChanged, this, &SurfacePickGroup::on_surface_selection);
}

std::optional<int> SurfacePickGroup::current_surface() const
{
    const int row = surface_list->currentRow();
    // The placeholder texts are list rows without a handle. With "No surfaces available" current,
    // row 0 meets a size of 0 and the result has no value.
    if (row < 0 || row >= static_cast<int>(surface_handles.size())) {
        return std::nullopt;
    }
    return surface_handles[static_cast<std::size_t>(row)];
}

void SurfacePickGroup::populate_surfaces(const std::map<int, VellaroSafeEntity>& entities)
{
    // List and vector are emptied together and then grow by one item and one handle at a time,
    // which keeps row and index equal. An entity that is passed over adds to neither: with a curve
    // 3 and surfaces 5 and 8, row 0 is 5 and row 1 is 8.
    surface_list->clear();
    surface_handles.clear();
    if (entities.empty()) {
        surface_list->addItem("No entities available");
        return;
    }
    for (const auto& [handle, entity] : entities) {
        if (!listed_surface_type(entity.type)) {
            continue;
        }
        surface_list->addItem(QString("Surface %1 (%2)").arg(entity.handle).arg(QString::fromStdString(entity.type)));
        surface_handles.push_back(entity.handle);
    }
    if (surface_handles.empty()) {
        surface_list->addItem("No surfaces available");
        return;
    }
    debug_config::debug_success("surface", "Populated " + std::to_string(surface_handles.size()) + populated_text_);
}

void SurfacePickGroup::on_surface_selection()
{
    const auto selected = surface_list->selectedItems();
    // An emptied selection or a placeholder row leaves selected_surface as it was.
    if (selected.isEmpty() || surface_handles.empty()) {
        return;
    }
    const int row = surface_list->row(selected.first());
    if (row >= 0 && row < static_cast<int>(surface_handles.size())) {
        selected_surface = surface_handles[static_cast<std::size_t>(row)];
    }
}

void SurfacePickGroup::set_button_starts(bool starts)
{
    // Drops the button's earlier connection to this group first. Without it, connections would
    // pile up and one click would run both the start and the cancel slot.
    pick_surface_button->disconnect(this);
    pick_surface_button->setText(starts ? "Pick from Viewport" : "Cancel Picking");
    connect(pick_surface_button, &QPushButton::clicked, this,
            starts ? &SurfacePickGroup::start_surface_picking : &SurfacePickGroup::cancel_surface_picking);
}

void SurfacePickGroup::start_surface_picking()
{
    if (cad_app_ == nullptr) {
        QMessageBox::warning(dialog_, "No Application", "No CAD application reference available.");
        return;
    }
    surface_curve_dialogs::hide_status(picking_status_label);
    picking_status_label->setText("Click on a surface in the viewport to select it...");
    picking_status_label->show();
    set_button_starts(false);
    // The null check above covers the same pointer the picking holds, so start cannot return false
    // here.
    picking->start();
}

// May run when no picking is on: stop then returns without calling the application.
void SurfacePickGroup::cancel_surface_picking()
{
    surface_curve_dialogs::hide_status(picking_status_label);
    set_button_starts(true);
    picking->stop();
}

void SurfacePickGroup::on_surface_picked(int surface_handle)
{
    // A handle of 0 is no surface; picking stays on and the user can click again.
    if (surface_handle == 0) {
        return;
    }
    const auto found = std::find(surface_handles.begin(), surface_handles.end(), surface_handle);
    // Ends picking before either message below is shown, because cancelling hides the label that
    // carries them.
    cancel_surface_picking();
    // The pick hit something the list does not hold, for example a surface added to the model
    // after the list was filled. The earlier choice stays.
    if (found == surface_handles.end()) {
        surface_curve_dialogs::show_briefly(picking_status_label, QString("Surface %1 cannot be used here").arg(surface_handle));
        return;
    }
    surface_list->setCurrentRow(static_cast<int>(found - surface_handles.begin()));
    // Moving the current row already sets this through the selection signal, but no signal comes
    // when the picked surface's row was selected before.
    selected_surface = surface_handle;
    surface_curve_dialogs::show_briefly(picking_status_label, QString("Surface selected: %1").arg(surface_handle));
}

