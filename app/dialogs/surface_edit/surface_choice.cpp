/*
 * Keeps a list widget and surface_handles in step, so that a row number leads to a kernel handle.
 * A click in the list and a pick in the viewport end in the same place: the pick looks up its row
 * through choose, the row change raises the selection signal, and on_surface_selection stores the
 * handle and emits surface_chosen. The picking_ flag decides what the button does and whether
 * there is a mode to stop in the application. The list is filled once, while the widget is built.
 */
#include "dialogs/surface_edit/surface_choice.h"

#include "core/application.h"
#include "support/debug_config.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/text_tones.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {


} // namespace

SurfaceChoice::SurfaceChoice(const QString& title, VellaroApplication* application, QWidget* parent)
    : QGroupBox(title, parent)
    , application_(application)
{
    auto* layout = new QVBoxLayout(this);
    surface_list = new QListWidget(this);
    surface_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(surface_list);
    picking_status_label = new QLabel(this);
    picking_status_label->setWordWrap(true);
    picking_status_label->hide();
    layout->addWidget(picking_status_label);
    pick_surface_button = new QPushButton("Pick from Viewport", this);
    pick_surface_button->setStyleSheet(
        "QPushButton { background-color: #9b59b6; color: white; font-weight: bold; padding: 6px 12px; "
        "border-radius: 3px; } QPushButton:hover { background-color: #8e44ad; }");
    layout->addWidget(pick_surface_button);
    connect(pick_surface_button, &QPushButton::clicked, this, [this] {
        if (picking_) {
            cancel_surface_picking();
        } else {
            start_surface_picking();
        }
    });
    // Filling comes before the connection, so building the rows cannot raise surface_chosen.
    populate_available_surfaces();
    connect(surface_list, &QListWidget::itemSelectionChanged, this, &SurfaceChoice::on_surface_selection);
}

SurfaceChoice::~SurfaceChoice()
{
    // Stops the mode only when this widget still has it running, and leaves the label and button
    // alone, unlike cancel_surface_picking.
    if (picking_ && application_ != nullptr) {
        application_->stop_surface_picking_mode();
    }
}

// Each added row pushes its handle at the same moment, so row i always belongs to
// surface_handles[i]. Adding, sorting or removing rows on one side only would make a click select
// the wrong surface.
void SurfaceChoice::populate_available_surfaces()
{
    surface_list->clear();
    surface_handles.clear();
    if (application_ != nullptr && application_->entity_lifecycle_manager != nullptr) {
        for (const auto& [handle, entity] : application_->entity_lifecycle_manager->entities) {
            if (EntityLifecycleManager::_is_surface_entity(entity.type)) {
                surface_list->addItem(QString::fromStdString(entity.name) + " (Handle: " + QString::number(handle) + ")");
                surface_handles.push_back(handle);
            }
        }
    }
    if (surface_handles.empty()) {
        // The filler row has no handle behind it. Without flags it cannot be selected, and the
        // range check in on_surface_selection turns row 0 away as well, because surface_handles is
        // empty.
        auto* filler = new QListWidgetItem("No surfaces available", surface_list);
        filler->setFlags(Qt::NoItemFlags);
    }
}

void SurfaceChoice::on_surface_selection()
{
    const int row = surface_list->currentRow();
    const auto selected = surface_list->selectedItems();
    // A cleared selection returns here without touching selected_, so the last chosen surface
    // stays chosen.
    if (selected.isEmpty() || row < 0 || row >= static_cast<int>(surface_handles.size())) {
        return;
    }
    selected_ = surface_handles[static_cast<std::size_t>(surface_list->row(selected.front()))];
    emit surface_chosen(*selected_);
}

bool SurfaceChoice::choose(int handle)
{
    const auto found = std::find(surface_handles.begin(), surface_handles.end(), handle);
    if (found == surface_handles.end()) {
        return false;
    }
    // The iterator distance is the row: with handles 40001, 40005 and 40010, choosing 40005 gives
    // row 1. Changing the row raises itemSelectionChanged, so selected_ is set by
    // on_surface_selection and not here. A row that is already selected raises nothing, and
    // surface_chosen is not emitted again.
    surface_list->setCurrentRow(static_cast<int>(found - surface_handles.begin()));
    return true;
}

void SurfaceChoice::show_status(const QString& text, TextTone tone)
{
    picking_status_label->setText(text);
    picking_status_label->setStyleSheet(text_tones::banner_style(tone) + " padding: 8px; border-radius: 4px; font-weight: bold;");
    picking_status_label->show();
}

void SurfaceChoice::start_surface_picking()
{
    if (application_ == nullptr) {
        show_status("No application: choose a surface from the list.", TextTone::error);
        return;
    }
    picking_ = true;
    show_status("Click on a surface in the viewport to select it...", TextTone::info);
    pick_surface_button->setText("Cancel Picking");
    // The application drops the mode when this widget is destroyed; the guard covers the time
    // between destruction and that clean-up.
    application_->start_surface_picking_mode(this, [choice = QPointer<SurfaceChoice>(this)](int handle) {
        if (choice != nullptr) {
            choice->on_surface_picked(handle);
        }
    });
}

void SurfaceChoice::cancel_surface_picking()
{
    // Calling this while no picking runs is harmless: the application is asked to stop only when
    // picking_ is set, and the label and button return to their idle state either way.
    if (picking_ && application_ != nullptr) {
        application_->stop_surface_picking_mode();
    }
    picking_ = false;
    picking_status_label->hide();
    pick_surface_button->setText("Pick from Viewport");
}

void SurfaceChoice::on_surface_picked(int handle)
{
    // A successful choose emits surface_chosen before picking is cancelled below, so directly
    // connected slots still see is_picking() as true.
    if (!choose(handle)) {
        // Refused picks leave picking on, so that the user can click another surface.
        show_status("Surface " + QString::number(handle) + " is not a surface of the model; pick another one.",
                    TextTone::error);
        debug_config::debug_error("surface", "Picked handle " + std::to_string(handle) + " is not a listed surface");
        return;
    }
    cancel_surface_picking();
    debug_config::debug_success("kernel", "Picked surface from viewport (handle: " + std::to_string(handle) + ")");
}
