#pragma once

#include "dialogs/surface_curves/dialog_services.h"
#include "support/json.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;
class SafeTolvane;
class VellaroApplication;
class ViewportPicking;

// One four-sided surface from four boundary curves placed in the slots bottom, top, left and
// right (the kernel's Coons order). Curves come from the model's curve list or are picked in the
// 3-D view one slot at a time; the dialog stays open non-modal for that.
class CoonsPatchDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int slot_count = 4;
    static constexpr int max_subdivision_level = 10;

    explicit CoonsPatchDialog(VellaroApplication* cad_app, const QString& title = "Create Coons Patch Surface");
    ~CoonsPatchDialog() override;

    static QString slot_label(int index);

    void populate_available_curves();
    void add_selected_curve();
    void remove_selected_curve();
    void clear_all_boundaries();
    void update_boundary_display();
    // Counts the slots filled and, with all four, runs the kernel's corner test: Create is enabled
    // only when the corners meet. A boundary that runs the wrong way is named and offered reversed.
    void update_validation_status();
    // Reverses the curves of the slots named wrong-way (in the model, under their own handles).
    void reverse_wrong_way_boundaries();
    // Checks the four corners with the kernel's own corner test; names the corner that fails.
    void validate_boundaries();
    // A placeholder: with all four curves chosen it says that the preview is not built; no
    // surface is computed or drawn.
    void preview_surface();
    void create_patch();
    void show_help();
    // While Auto Preview is ticked, a burst of edits refreshes the preview once, 200 ms after
    // the last one.
    void schedule_update();
    void apply_real_time_updates();
    void on_auto_preview_changed(bool enabled);
    // "boundary_curves" (the slots' handles, null for an empty one), "tolerance",
    // "continuity_type", "subdivision_level", "auto_corner_match", "preserve_edges",
    // "fairness_optimization", "minimize_twist".
    Json get_parameters() const;
    void start_boundary_picking(int boundary_index);
    void cancel_curve_picking();
    void on_boundary_curve_picked(int curve_handle);

    // The filled slots' handles in slot order; no value unless all four are filled.
    std::optional<std::array<int, slot_count>> chosen_handles() const;
    int filled_slots() const;

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    std::array<std::optional<QString>, slot_count> boundary_curves;
    std::array<std::optional<int>, slot_count> boundary_handles;
    std::optional<int> current_boundary_index;

    QListWidget* available_curves_list;
    QPushButton* add_curve_button;
    QPushButton* remove_curve_button;
    QPushButton* clear_all_button;
    QPushButton* validate_button;
    QListWidget* boundary_list;
    QLabel* picking_status_label;
    std::array<QPushButton*, slot_count> pick_buttons;
    QDoubleSpinBox* corner_tolerance;
    QComboBox* corner_continuity;
    QSpinBox* subdivision_level;
    // Shown and kept, but the kernel's Coons construction takes none of them.
    QDoubleSpinBox* smoothness_factor;
    QSpinBox* u_patches;
    QSpinBox* v_patches;
    std::array<QComboBox*, slot_count> boundary_continuity;
    std::array<QSlider*, slot_count> boundary_weight;
    QCheckBox* auto_corner_match;
    QCheckBox* preserve_edges;
    QCheckBox* fairness_optimization;
    QCheckBox* minimize_twist;
    QCheckBox* auto_preview;
    QCheckBox* show_wireframe;
    QTimer* update_timer;
    QLabel* validation_status;
    QLabel* validation_details;
    QPushButton* reverse_button;
    // The slots whose curves, reversed, would close the boundary; empty otherwise.
    std::vector<int> wrong_way_slots;
    // What the last check moved between the slots to make the corners meet; empty when nothing.
    QString placed_note;
    // Which slots face each other and which way their curves run, shown beside the slots.
    static constexpr const char* sides_text =
        "U0 (Bottom) and U1 (Top) are opposite sides, both running from V0 to V1; V0 (Left) and V1 (Right) are "
        "opposite sides, both running from U0 to U1. Curves added round the loop are placed on the sides they "
        "close.";
    QPushButton* create_button;
    QPushButton* cancel_button;
    QPushButton* help_button;
    QPushButton* preview_button;
    QLabel* quality_info;
    surface_curve_dialogs::MessageSink show_message;

private:
    // The kernel's corner test on the four chosen curves, shown in the validation group.
    bool check_corners();
    // Puts the chosen curves in the slots in `order` (entry k: the slot whose curve slot k takes).
    void place_in_order(const std::array<int, slot_count>& order);
    QWidget* create_left_panel();
    QWidget* create_right_panel();
    QWidget* create_basic_parameters_tab();
    QWidget* create_continuity_tab();
    QWidget* create_advanced_tab();
    // The slot a curve goes to from the list: the first empty one in slot order.
    std::optional<int> first_empty_slot() const;
    // The registry's name of a curve it holds; no value for any other handle.
    std::optional<QString> registered_curve_name(int handle) const;
    void set_picking_buttons();

    std::unique_ptr<SafeTolvane> own_kernel_;
    ViewportPicking* picking_;
};
