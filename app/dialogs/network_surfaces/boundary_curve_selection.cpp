/*
 * Builds the curve-selection widgets that the patch dialogs share, and switches a pick button and
 * its banner between idle and picking. No state is kept here: each maker returns raw pointers to
 * fresh widgets, which the caller places in a layout so that the dialog comes to own them.
 * show_curve_picking changes texts and visibility and nothing else; starting and ending the pick
 * in the viewport is left to the caller.
 */
#include "dialogs/network_surfaces/boundary_curve_selection.h"
#include "gui/text_tones.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace boundary_curve_selection {

// Both lists come back empty for the caller to fill. Once the row has joined the group's layout,
// the caller's buttons are children of the group and are deleted with it.
CurveSelectionGroup make_curve_selection_group(std::initializer_list<QPushButton*> row_buttons)
{
    auto* group = new QGroupBox("Boundary Curve Selection");
    auto* layout = new QVBoxLayout(group);
    auto* available_label = new QLabel("Available Curves:");
    available_label->setStyleSheet("font-weight: bold;");
    layout->addWidget(available_label);
    auto* available = new QListWidget;
    available->setMaximumHeight(150);
    available->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(available);

    auto* row = new QHBoxLayout;
    for (QPushButton* button : row_buttons) {
        row->addWidget(button);
    }
    layout->addLayout(row);

    auto* selected_label = new QLabel("Selected Boundary Curves:");
    selected_label->setStyleSheet("font-weight: bold; margin-top: 10px;");
    layout->addWidget(selected_label);
    auto* selected = new QListWidget;
    selected->setMaximumHeight(120);
    layout->addWidget(selected);
    return {group, layout, available, selected};
}

QPushButton* make_pick_from_viewport_button()
{
    auto* button = new QPushButton("Pick from Viewport");
    button->setStyleSheet("QPushButton { background-color: #9b59b6; color: white; font-weight: bold; "
                          "padding: 6px 12px; border-radius: 3px; } QPushButton:hover { "
                          "background-color: #8e44ad; }");
    return button;
}

QLabel* make_picking_status_label()
{
    auto* label = new QLabel("Click on a curve in the viewport to select it...");
    label->setStyleSheet(
        text_tones::banner_style(TextTone::info) + " font-weight: bold; padding: 8px; border-radius: 4px;");
    label->hide();
    return label;
}

void show_curve_picking(QPushButton* pick_button, QLabel* banner, bool picking, int free_slots)
{
    pick_button->setText(picking ? "Cancel Picking" : "Pick from Viewport");
    // The count is refreshed when picking ends too, but the banner is then hidden by the next
    // statement.
    banner->setText(QString("Click on a curve in the viewport to select it (%1 slots available)...").arg(free_slots));
    banner->setVisible(picking);
}

} // namespace boundary_curve_selection
