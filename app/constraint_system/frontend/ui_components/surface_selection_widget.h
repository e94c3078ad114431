#pragma once

#include "support/constraint_types.h"
#include "constraint_system/frontend/ui_components/step_widget_support.h"
#include "constraint_system/frontend/ui_components/surface_picking_host.h"
#include "constraint_system/frontend/ui_components/surface_record.h"

#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;
class SafeTolvane;
class VellaroSafeEntity;

// One entity a host offers the Step 1 widget, under its key; a missing handle is the key itself.
struct EntityDescription {
    int key = 0;
    std::optional<std::string> type;
    std::optional<int> handle;
    std::optional<std::string> name;
};
using EntityDictionary = std::vector<EntityDescription>;

// The registry's entities as the widget's entity dictionary, in key order.
EntityDictionary entity_dictionary_from(const std::map<int, VellaroSafeEntity>& entities);

// The widget's choice in one record, for a host.
struct SelectionSummary {
    std::optional<SurfaceRecord> target;
    std::vector<SurfaceRecord> neighbors;
    int neighbor_count = 0;
    bool is_valid = false;
};

// "Step 1: Select Surfaces" of the constraint workflow: one target surface, to which constraints
// will be applied, and neighbour surfaces, from which they are extracted. The surfaces of the
// entity dictionary it was given are offered in two lists (double-click chooses); the pick buttons
// pick in the 3-D view through the application (a target replaces the old one only after Yes;
// neighbour picking stops at four). A surface is never its own neighbour nor a neighbour twice.
// Runs on the GUI thread.
class SurfaceSelectionWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int max_neighbors = 4;

    // The host and the binding are borrowed and must outlive the widget.
    explicit SurfaceSelectionWidget(SurfacePickingHost* cad_app = nullptr, SafeTolvane* kernel = nullptr,
                                    EntityDictionary entities = {}, QWidget* parent = nullptr);
    ~SurfaceSelectionWidget() override;

    // --- Available surfaces ------------------------------------------------------------------------
    void populate_from_entities(EntityDictionary entities);
    void populate_available_surfaces();
    // A type naming a surface kind ("surface", "coons", "gordon", "nsided", "bspline", "nurbs"),
    // compared without case.
    static bool is_surface_entity(const EntityDescription& entity);
    void update_available_surface_lists();
    const std::vector<SurfaceRecord>& get_available_surfaces() const { return available_surfaces; }

    // --- Choice --------------------------------------------------------------------------------------
    void set_target_surface(const std::optional<SurfaceRecord>& surface_data);
    void add_neighbor_surface(const SurfaceRecord& surface_data);
    void clear_target_surface();
    void clear_neighbor_surfaces();
    void select_target_from_available(QListWidgetItem* item);
    void add_neighbor_from_available(QListWidgetItem* item);
    void on_target_selection_changed();
    void on_neighbor_selection_changed();
    void update_surface_type_display(std::optional<constraint_system::SurfaceType> surface_type = std::nullopt);
    void update_validation_status();
    bool is_valid() const { return target_surface.has_value() && !neighbor_surfaces.empty(); }
    const std::optional<SurfaceRecord>& get_target_surface() const { return target_surface; }
    const std::vector<SurfaceRecord>& get_neighbor_surfaces() const { return neighbor_surfaces; }
    bool is_neighbor(int handle) const;
    SelectionSummary get_selection_summary() const
    {
        return {target_surface, neighbor_surfaces, int(neighbor_surfaces.size()), is_valid()};
    }

    // --- Picking in the view -----------------------------------------------------------------------
    void pick_target_surface();
    void pick_neighbor_surfaces();
    void cancel_target_picking();
    void cancel_neighbor_picking();
    void on_target_surface_picked(int surface_handle);
    void on_neighbor_surface_picked(int surface_handle);
    // The kernel's description first, then the available surfaces, else a record of the handle
    // alone (type "Unknown Surface", source "fallback").
    SurfaceRecord get_surface_info_from_handle(int surface_handle);

    // The boxes the widget reports and asks through; tests replace them.
    ui_components::MessageSink show_message;
    ui_components::QuestionSink ask_question;

    QListWidget* target_surface_list = nullptr;
    QPushButton* pick_target_btn = nullptr;
    QPushButton* clear_target_btn = nullptr;
    QListWidget* available_target_list = nullptr;
    QListWidget* neighbor_surfaces_list = nullptr;
    QPushButton* pick_neighbors_btn = nullptr;
    QPushButton* clear_neighbors_btn = nullptr;
    QListWidget* available_neighbor_list = nullptr;
    QLabel* surface_type_label = nullptr;
    QLabel* neighbor_count_label = nullptr;
    QLabel* selection_status_label = nullptr;
    QLabel* validation_label = nullptr;

signals:
    void selection_changed(const std::optional<SurfaceRecord>& target, const std::vector<SurfaceRecord>& neighbors);
    void target_surface_changed(const std::optional<SurfaceRecord>& target);
    void neighbors_changed(const std::vector<SurfaceRecord>& neighbors);

private:
    void setup_ui();
    void create_instructions_section(QVBoxLayout* layout);
    void create_target_selection_section(QVBoxLayout* layout);
    void create_neighbor_selection_section(QVBoxLayout* layout);
    void create_surface_info_section(QVBoxLayout* layout);
    void create_validation_section(QVBoxLayout* layout);
    // Idle "Pick from Viewport" or picking "Cancel Picking".
    void set_picking_mode(QPushButton* button, bool picking);
    // Arms the host's picking for the button; false (after saying so) when the host cannot pick.
    bool start_picking(QPushButton* button, void (SurfaceSelectionWidget::*on_picked)(int));
    void stop_picking(QPushButton* button);
    void show_neighbor_prompt(bool with_style);
    void report_pick_error(const std::string& what, const std::string& error);

    SurfacePickingHost* cad_app = nullptr;
    SafeTolvane* kernel = nullptr;
    EntityDictionary entities;
    std::optional<SurfaceRecord> target_surface;
    std::vector<SurfaceRecord> neighbor_surfaces;
    std::vector<SurfaceRecord> available_surfaces;
    bool picking_target_ = false;
    bool picking_neighbors_ = false;
};
