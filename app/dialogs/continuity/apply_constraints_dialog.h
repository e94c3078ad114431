#pragma once

#include "dialogs/continuity/constraint_application.h"
#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTextEdit;
class QTimer;
class SafeTolvane;
class VellaroApplication;
class ViewportPicking;

// Reshapes an editing surface towards up to four neighbouring constraint surfaces with G1 or G2
// continuity, in stages the user sees: Apply builds S1 and S2 (Preview shows them temporarily),
// "Create S3" the Hermite blend of their lofted boundaries, and "Create S_final" S1 + S2 − S3.
// After each stage the continuity along every constrained boundary is measured and shown. A
// preview goes, with its kernel surfaces, on every way the dialog ends.
class ApplyConstraintsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ApplyConstraintsDialog(VellaroApplication* cad_app);
    ~ApplyConstraintsDialog() override;

    struct Slot {
        QComboBox* surface_combo = nullptr;
        QComboBox* editing_boundary_combo = nullptr;
        QComboBox* constraint_boundary_combo = nullptr;
        QPushButton* pick_button = nullptr;
        // Picks both boundaries with one click near the shared edge (while auto-matching is off).
        QPushButton* pick_boundary_button = nullptr;
    };

    std::optional<int> editing_surface() const;
    // The complete constraint_slots (a surface chosen), in slot order.
    std::vector<constraint_application::ConstraintPair> constraint_pairs() const;
    constraint_application::Settings settings() const;

    // Sets each chosen slot's boundaries to the nearest pair of boundaries.
    void auto_match_boundaries();
    void apply_constraints(bool preview_mode = false);
    void preview_constraints();
    void clear_preview();
    void create_s3_hermite_surface();
    void create_final_blend_surface();

    // Picks the editing surface (target -1) or a slot's surface (0 to 3) in the view; one listed
    // surface ends the picking, and so does every way the dialog ends.
    void start_surface_picking(int target);
    void on_surface_picked(int handle);
    void start_boundary_picking(int slot);
    // Sets the slot's boundaries to the editing surface's and the constraint surface's edges
    // nearest the point; makes no entity.
    void on_boundary_point_picked(double x, double y, double z);

    void done(int result) override;

    VellaroApplication* cad_app;
    SafeTolvane* kernel;

    QComboBox* editing_surface_combo;
    QPushButton* pick_editing_button;
    std::array<Slot, 4> constraint_slots;
    QCheckBox* auto_match_checkbox;
    QRadioButton* g1_radio;
    QRadioButton* g2_radio;
    QButtonGroup* continuity_group;
    QSlider* scale_factor_slider;
    QLabel* scale_factor_label;
    QSlider* resolution_slider;
    QLabel* resolution_label;
    QTextEdit* results_text;
    QPushButton* preview_btn;
    QPushButton* apply_btn;
    QPushButton* create_s3_btn;
    QPushButton* create_sfinal_btn;
    // Coalesces scale-factor slider steps into one preview after the slider rests.
    QTimer* preview_timer;
    ViewportPicking* picking;
    ViewportPicking* boundary_picking;

    std::optional<int> s1_handle;
    std::optional<int> s2_handle;
    std::optional<int> s3_handle;
    std::optional<int> final_handle;
    std::vector<int> preview_surface_handles;
    surface_curve_dialogs::MessageSink show_message;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setup_ui();
    void fill_surface_lists();
    // Boundary lists and their pick buttons are for the user only while auto-matching is off.
    void enable_boundary_choice();
    void on_scale_factor_changed(int value);
    // Registers a surface made by this dialog under `name`; false (the surface deleted) when the
    // model refuses it.
    bool register_named(int handle, const QString& name);
    // One line per constraint: how `surface` meets it, measured.
    QString continuity_report(int surface, const std::vector<constraint_application::ConstraintPair>& pairs) const;

    // The slot (0 to 3) or the editing surface (-1) a pick goes to.
    int picking_target_ = -1;
    int boundary_picking_slot_ = 0;
    std::unique_ptr<SafeTolvane> own_kernel_;
};
