#pragma once

#include "support/cad_entities.h"

#include <QGroupBox>

#include <map>
#include <optional>
#include <vector>

class QDialog;
class QLabel;
class QListWidget;
class QPushButton;
class ViewportPicking;
class VellaroApplication;

// The "Select Surface" group of the iso-curve and section-curve dialogs: the model's surfaces in
// a list, and picking one in the 3-D view.
class SurfacePickGroup : public QGroupBox {
    Q_OBJECT
public:
    // `populated_text` is the debug line's lead ("Populated " count + this).
    SurfacePickGroup(const std::map<int, VellaroSafeEntity>& entities, VellaroApplication* cad_app, QDialog* dialog,
                     const char* populated_text);

    // The handle of the list's current row; no value when no listed surface is current.
    std::optional<int> current_surface() const;

    void populate_surfaces(const std::map<int, VellaroSafeEntity>& entities);
    void on_surface_selection();
    void start_surface_picking();
    void cancel_surface_picking();
    void on_surface_picked(int surface_handle);

    std::optional<int> selected_surface;
    std::vector<int> surface_handles;
    QListWidget* surface_list;
    QPushButton* pick_surface_button;
    QLabel* picking_status_label;
    ViewportPicking* picking;

private:
    void set_button_starts(bool starts);

    VellaroApplication* cad_app_;
    QDialog* dialog_;
    const char* populated_text_;
};

// Style sheets of the pick buttons and status labels of these dialogs.
namespace surface_curve_dialogs {
extern const char* const pick_button_style;
QString picking_status_style();
} // namespace surface_curve_dialogs
