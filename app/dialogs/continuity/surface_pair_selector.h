#pragma once

#include <QGroupBox>

#include <vtkSmartPointer.h>

#include <array>
#include <optional>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class SafeTolvane;
class ViewportPicking;
class vtkActor;
class VellaroApplication;

// The "Surface Selection" group of the dialogs joining two surfaces: two columns, each a list of
// the model's surfaces, a button to pick the surface in the 3-D view and a list of its four
// boundaries ("U Min", "U Max", "V Min", "V Max": the shared boundary numbers 0 to 3), which may
// also be picked by clicking near an edge of the chosen surface. One pick ends the picking; so does
// every way the dialog ends. Picking makes no entity. The chosen boundaries are drawn highlighted
// in the view (temporary actors, not entities) while the dialog is open.
class SurfacePairSelector : public QGroupBox {
    Q_OBJECT
public:
    SurfacePairSelector(VellaroApplication* cad_app, SafeTolvane& kernel, QDialog* dialog);
    ~SurfacePairSelector() override;

    // The boundary (0 to 3) of the surface whose edge passes nearest the point, measured at
    // sampled edge points; no value when the surface cannot be evaluated.
    static std::optional<int> nearest_boundary(SafeTolvane& kernel, int surface, double x, double y, double z);

    // The handle of list 1 or 2's current item; no value for the placeholder.
    std::optional<int> surface(int list) const;

    void start_surface_picking(int list);
    void cancel_surface_picking();
    void on_surface_picked(int surface_handle);
    void start_boundary_picking(int list);
    void cancel_boundary_picking();
    void on_boundary_point_picked(double x, double y, double z);

    QComboBox* surface1_combo;
    QComboBox* surface2_combo;
    QComboBox* boundary1_combo;
    QComboBox* boundary2_combo;
    QPushButton* pick_surface1_button;
    QPushButton* pick_surface2_button;
    QPushButton* pick_boundary1_button;
    QPushButton* pick_boundary2_button;
    QLabel* picking_status_label;
    ViewportPicking* picking;
    ViewportPicking* boundary_picking;
    std::optional<int> current_picking_surface;
    std::optional<int> current_picking_boundary;
    // The highlight of each list's chosen boundary; null while none is drawn.
    std::array<vtkSmartPointer<vtkActor>, 2> boundary_highlights;

signals:
    // A list's surface or boundary changed.
    void selection_changed();
    // Picking could not start: the dialog has no application.
    void picking_unavailable();

private:
    void restore_pick_buttons();
    // Each boundary pick button is enabled while its list names a surface.
    void enable_boundary_buttons();
    // Redraws both boundary highlights for the current choices.
    void update_highlights();
    void remove_highlights();

    VellaroApplication* cad_app_;
    SafeTolvane& kernel_;
};
