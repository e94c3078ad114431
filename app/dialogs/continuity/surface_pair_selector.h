#pragma once

#include <QGroupBox>

#include <optional>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class ViewportPicking;
class VellaroApplication;

// The "Surface Selection" group of the dialogs joining two surfaces: two columns, each a list of
// the model's surfaces, a button to pick the surface in the 3-D view and a list of its four
// boundaries ("U Min", "U Max", "V Min", "V Max": the shared boundary numbers 0 to 3). One pick
// ends the picking; so does every way the dialog ends.
class SurfacePairSelector : public QGroupBox {
    Q_OBJECT
public:
    SurfacePairSelector(VellaroApplication* cad_app, QDialog* dialog);

    // The handle of list 1 or 2's current item; no value for the placeholder.
    std::optional<int> surface(int list) const;

    void start_surface_picking(int list);
    void cancel_surface_picking();
    void on_surface_picked(int surface_handle);

    QComboBox* surface1_combo;
    QComboBox* surface2_combo;
    QComboBox* boundary1_combo;
    QComboBox* boundary2_combo;
    QPushButton* pick_surface1_button;
    QPushButton* pick_surface2_button;
    QLabel* picking_status_label;
    ViewportPicking* picking;
    std::optional<int> current_picking_surface;

signals:
    // A list's surface or boundary changed.
    void selection_changed();
    // Picking could not start: the dialog has no application.
    void picking_unavailable();

private:
    void restore_pick_buttons();

    VellaroApplication* cad_app_;
};
