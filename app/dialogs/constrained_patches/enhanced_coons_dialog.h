#pragma once

#include "dialogs/constrained_patches/constrained_coons_kernel.h"
#include "dialogs/surface_curves/dialog_services.h"

#include <vtkSmartPointer.h>

#include <QDialog>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class BoundaryConstraintWidget;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class SafeTolvane;
class VellaroApplication;
class ViewportPicking;
class vtkActor;

// A Coons patch over four boundary curves whose boundaries may be held to a neighbouring surface
// (G1 tangent plane, G2 also curvature) or to a typed tangent and curvature. The dialog stays open
// non-modal so that curves and neighbours can be picked in the view; its preview is drawn as a
// temporary shape and the preview surface is deleted whenever it is replaced or the dialog ends.
class EnhancedCoonsPatchDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int slot_count = constrained_coons::boundary_count;
    // Quiet time after the last change before the preview is rebuilt.
    static constexpr int update_delay_ms = 500;
    // Angles (degrees) at which a measured boundary counts as meeting its request.
    static constexpr double angle_tolerance_degrees = 0.1;

    explicit EnhancedCoonsPatchDialog(VellaroApplication* cad_app = nullptr);
    ~EnhancedCoonsPatchDialog() override;

    static QString slot_label(int index);

    // --- Boundary curves ---------------------------------------------------------------------
    void populate_available_curves();
    void add_curve_to_boundary();
    void remove_curve_from_boundary();
    void clear_all_curves();
    void validate_boundary_curves();
    void update_validation_status();
    void start_curve_picking();
    void cancel_curve_picking();
    void on_curve_picked(int curve_handle);
    int filled_slots() const;

    // --- Constraints -------------------------------------------------------------------------
    // Lists the model's surfaces as neighbour candidates in every boundary editor.
    void populate_neighbor_surfaces();
    void start_neighbor_picking(int boundary_index);
    void cancel_neighbor_picking();
    void on_neighbor_picked(int surface_handle);
    void set_all_constraints(int continuity);
    void disable_all_constraints();
    void auto_extract_constraints();
    std::vector<BoundaryConstraint> active_constraints() const;
    // Why the active constraints cannot go to the kernel (an automatic boundary without a
    // neighbour, a request above the patch's continuity); no value when they can.
    struct Refusal {
        QString title;
        QString text;
    };
    std::optional<Refusal> constraint_refusal() const;
    // No value unless all four slots are filled.
    std::optional<constrained_coons::CoonsRequest> coons_request() const;

    // --- Real-time update, preview, creation --------------------------------------------------
    void schedule_real_time_update();
    void apply_real_time_updates();
    // Builds and draws the preview. `interactive` reports by boxes (the button); the real-time
    // update reports in the status line. True when a preview is shown.
    bool preview_surface(bool interactive = true);
    // Removes the preview from the view and deletes its kernel surface.
    void discard_preview();
    void create_surface();
    void analyze_continuity();
    void show_help();

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    std::array<std::optional<QString>, slot_count> boundary_curves;
    std::array<std::optional<int>, slot_count> boundary_handles;
    // The preview's kernel surface and its drawing.
    std::optional<int> surface_handle;
    vtkSmartPointer<vtkActor> preview_actor;
    bool preview_active = false;
    std::vector<BoundaryConstraintWidget*> boundary_constraint_widgets;
    QTimer* update_timer;

    QLabel* picking_status_label;
    QTabWidget* tab_widget;
    QListWidget* available_curves_list;
    QPushButton* add_curve_button;
    QPushButton* remove_curve_button;
    QPushButton* pick_curve_button;
    QPushButton* clear_all_button;
    QPushButton* validate_button;
    QListWidget* boundary_curves_list;
    QDoubleSpinBox* tolerance_input;
    QSpinBox* subdivision_input;
    QComboBox* basic_continuity_combo;
    QPushButton* enable_all_g1_button;
    QPushButton* enable_all_g2_button;
    QPushButton* disable_all_button;
    QPushButton* auto_extract_button;
    // Displays the analysis does not draw: kept in view without effect.
    QCheckBox* zebra_stripes_check;
    QCheckBox* curvature_combs_check;
    QCheckBox* deviation_analysis_check;
    QPlainTextEdit* analysis_results;
    QLabel* validation_status;
    QPushButton* preview_button;
    QPushButton* analyze_button;
    QPushButton* help_button;
    QPushButton* create_button;
    QPushButton* cancel_button;
    surface_curve_dialogs::MessageSink show_message;

private:
    QWidget* create_basic_tab();
    QWidget* create_constraints_tab();
    QWidget* create_analysis_tab();
    // Puts the curve into the first empty slot; false when all are full.
    bool fill_slot(int curve_handle, const QString& text);
    std::optional<QString> registered_name(int handle, bool surface) const;
    void set_pick_button(bool picking);
    void show_preview_state(const QString& text, bool ok);

    std::unique_ptr<SafeTolvane> own_kernel_;
    ViewportPicking* curve_picking_;
    ViewportPicking* neighbor_picking_;
    std::optional<int> neighbor_picking_boundary_;
};
