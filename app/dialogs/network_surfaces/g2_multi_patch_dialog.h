#pragma once

#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QListWidget;
class QPushButton;
class SafeTolvane;
class VellaroApplication;
class ViewportPicking;

// A G² multi-patch surface over a network of the model's curves: the curves' end points are
// numbered into shared nodes, the kernel closes the faces they bound (3 to 11 sides each) and
// fills every face with one patch meeting its neighbours G² across the shared curves. Opened
// non-modal, so that curves can be picked in the view.
class G2MultiPatchDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int minimum_curves = 3;

    explicit G2MultiPatchDialog(VellaroApplication* cad_app, const QString& title = "G² Multi-Patch Surface");
    ~G2MultiPatchDialog() override;

    // The curves in the kernel's order with the start and end node of each, two per curve.
    struct Network {
        std::vector<int> curves;
        std::vector<int> connectivity;
    };

    void add_curve();
    void remove_curve();
    void select_all_curves();
    void clear_curves();
    // Picking in the view adds each picked model curve to the selection until switched off.
    void toggle_picking();
    void on_curve_picked(int curve_handle);
    // Numbers the curve ends into nodes: ends closer than the endpoint tolerance share a node.
    std::optional<Network> detect_connectivity();
    // Builds the surface, reads its faces and patches and deletes it again.
    void detect_topology();
    void create_surface();

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    std::vector<int> selected_curves;
    QListWidget* available_list;
    QListWidget* selected_list;
    QLabel* topology_label;
    QDoubleSpinBox* tolerance_spin;
    // Shown for what the kernel cannot take, disabled with the reason.
    QComboBox* curvature_mode;
    QDoubleSpinBox* kappa1_spin;
    QDoubleSpinBox* kappa2_spin;
    QSpinBox* resolution_spin;
    QLabel* status_label;
    QPushButton* pick_button;
    QPushButton* detect_button;
    QPushButton* create_button;
    surface_curve_dialogs::MessageSink show_message;

private:
    void stop_picking();
    // The surface of the current selection in the kernel, or nothing after a box titled
    // `failure_title` has said why.
    std::optional<int> build_network_surface(const QString& failure_title);
    void update_selected_display();
    void update_status();
    // Why the binding gave no surface, from its code, in the kernel's words where it gave them.
    QString creation_failure(int code) const;

    std::unique_ptr<SafeTolvane> own_kernel_;
    ViewportPicking* picking_;
    std::optional<int> detected_faces_;
    std::optional<int> detected_patches_;
    QString connectivity_failure_;
};
