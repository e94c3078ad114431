#pragma once

#include <initializer_list>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

// Widgets the boundary-curve patch dialogs share, so every family looks and reads the same:
// the list of the model's curves, the list of chosen boundaries and the viewport-picking controls.
namespace boundary_curve_selection {

// The "Boundary Curve Selection" group: "Available Curves:", a row of the caller's buttons and
// "Selected Boundary Curves:". `layout` is the group's own layout, for controls a dialog adds below.
struct CurveSelectionGroup {
    QGroupBox* group;
    QVBoxLayout* layout;
    QListWidget* available;
    QListWidget* selected;
};
CurveSelectionGroup make_curve_selection_group(std::initializer_list<QPushButton*> row_buttons);

// The "Pick from Viewport" button in the picking colour.
QPushButton* make_pick_from_viewport_button();

// The banner shown while a curve is being picked in the 3-D view; hidden until picking starts.
QLabel* make_picking_status_label();

// Shows on a dialog's pick button and banner whether a curve is being picked, and how many
// boundary slots are still free.
void show_curve_picking(QPushButton* pick_button, QLabel* banner, bool picking, int free_slots);

} // namespace boundary_curve_selection
