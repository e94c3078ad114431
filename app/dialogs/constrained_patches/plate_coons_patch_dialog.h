#pragma once

#include "support/json.h"
#include "dialogs/constrained_patches/plate_surface_factory.h"
#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QVBoxLayout;
class SafeTolvane;
class VellaroApplication;
class ViewportPicking;

// A plate patch over four boundary curves (u0, u1, v0, v1) with the chosen continuity and plate
// settings. The surface goes to the application through `surface_created`, whose payload names
// the method that actually built it.
class PlateCoonsPatchDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int curve_count = 4;

    explicit PlateCoonsPatchDialog(VellaroApplication* cad_app = nullptr, QWidget* parent = nullptr);
    ~PlateCoonsPatchDialog() override;

    void populate_available_curves();
    void add_curve();
    void remove_curve();
    void clear_curves();
    void update_status();
    // "G0", "G1" or "G2" from the continuity choice.
    QString continuity_code() const;
    plate_patches::PlateSettings settings() const;
    void create_plate_coons_patch();
    void start_curve_picking();
    void cancel_curve_picking();
    void on_curve_picked(int curve_handle);
    // False when the selection is full or holds the curve already.
    bool add_picked_curve_to_selection(int handle, const QString& name, const QString& type);

    VellaroApplication* cad_app;
    SafeTolvane* safe_kernel;
    std::unique_ptr<plate_patches::PlateSurfaceFactory> plate_factory;
    std::vector<int> selected_curves;

    QListWidget* available_list;
    QPushButton* add_btn;
    QPushButton* remove_btn;
    QPushButton* clear_btn;
    QPushButton* pick_curve_button;
    QLabel* picking_status_label;
    QListWidget* selected_list;
    QLabel* selection_status;
    QComboBox* continuity_combo;
    QDoubleSpinBox* tolerance_spin;
    QDoubleSpinBox* curvature_tolerance_spin;
    QCheckBox* use_plate_spline_check;
    QSpinBox* max_iterations_spin;
    QLabel* status_label;
    QProgressBar* progress_bar;
    QTextEdit* info_display;
    QPushButton* create_btn;
    surface_curve_dialogs::MessageSink show_message;

signals:
    void surface_created(const Json& payload);

private:
    void create_curve_selection_section(QVBoxLayout* parent_layout);
    void create_plate_parameters_section(QVBoxLayout* parent_layout);
    void create_status_section(QVBoxLayout* parent_layout);
    void set_picking(bool picking);
    // The model's name and type of a curve it holds; no value for any other handle.
    std::optional<std::pair<QString, QString>> registered_curve(int handle) const;

    std::unique_ptr<SafeTolvane> own_kernel_;
    ViewportPicking* picking_;
};
