#include "dialogs/continuity/surface_pair_selector.h"

#include "core/debug_config.h"
#include "dialogs/continuity/continuity_services.h"
#include "dialogs/surface_curves/surface_pick_group.h"
#include "dialogs/surface_curves/viewport_picking.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

SurfacePairSelector::SurfacePairSelector(VellaroApplication* cad_app, QDialog* dialog)
    : QGroupBox("Surface Selection"), cad_app_(cad_app)
{
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    const auto column = [&](const QString& label, QComboBox*& surface_combo, QPushButton*& pick_button,
                            const QString& pick_text, QComboBox*& boundary, int list) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(label));
        surface_combo = new QComboBox;
        surface_combo->setMinimumHeight(30);
        box->addWidget(surface_combo);
        pick_button = new QPushButton(pick_text);
        pick_button->setStyleSheet(surface_curve_dialogs::pick_button_style);
        box->addWidget(pick_button);
        box->addWidget(new QLabel("Boundary:"));
        boundary = new QComboBox;
        boundary->addItems({"U Min", "U Max", "V Min", "V Max"});
        box->addWidget(boundary);
        columns->addLayout(box);
        connect(pick_button, &QPushButton::clicked, this, [this, list] {
            if (current_picking_surface == list) {
                cancel_surface_picking();
            } else {
                start_surface_picking(list);
            }
        });
        connect(surface_combo, &QComboBox::currentIndexChanged, this, &SurfacePairSelector::selection_changed);
        connect(boundary, &QComboBox::currentIndexChanged, this, &SurfacePairSelector::selection_changed);
    };
    column("First Surface:", surface1_combo, pick_surface1_button, "Pick Surface 1 from Viewport", boundary1_combo, 1);
    column("Second Surface:", surface2_combo, pick_surface2_button, "Pick Surface 2 from Viewport", boundary2_combo,
           2);
    layout->addLayout(columns);
    picking_status_label = new QLabel("Click on a surface in the viewport to select it...");
    picking_status_label->setStyleSheet(surface_curve_dialogs::picking_status_style);
    picking_status_label->hide();
    layout->addWidget(picking_status_label);

    continuity_dialogs::fill_surface_lists(cad_app, {surface1_combo, surface2_combo});
    surface2_combo->setCurrentIndex(surface2_combo->count() > 1 ? 1 : 0);

    picking = new ViewportPicking(ViewportPicking::Kind::surface, cad_app, dialog,
                                  [this](int handle) { on_surface_picked(handle); });
    connect(picking, &ViewportPicking::taken_over, this, &SurfacePairSelector::cancel_surface_picking);
    connect(dialog, &QDialog::finished, this, &SurfacePairSelector::cancel_surface_picking);
}

std::optional<int> SurfacePairSelector::surface(int list) const
{
    const QVariant data = (list == 1 ? surface1_combo : surface2_combo)->currentData();
    return data.isValid() ? std::optional<int>(data.toInt()) : std::nullopt;
}

void SurfacePairSelector::start_surface_picking(int list)
{
    if (!picking->start()) {
        emit picking_unavailable();
        return;
    }
    restore_pick_buttons();
    current_picking_surface = list;
    picking_status_label->setText(list == 1 ? "Click on the first surface in the viewport..."
                                            : "Click on the second surface in the viewport...");
    picking_status_label->show();
    (list == 1 ? pick_surface1_button : pick_surface2_button)->setText("Cancel Picking");
}

void SurfacePairSelector::restore_pick_buttons()
{
    pick_surface1_button->setText("Pick Surface 1 from Viewport");
    pick_surface2_button->setText("Pick Surface 2 from Viewport");
}

void SurfacePairSelector::cancel_surface_picking()
{
    picking_status_label->hide();
    restore_pick_buttons();
    current_picking_surface.reset();
    picking->stop();
}

void SurfacePairSelector::on_surface_picked(int surface_handle)
{
    if (!current_picking_surface) {
        return;
    }
    QComboBox* combo = *current_picking_surface == 1 ? surface1_combo : surface2_combo;
    const int index = combo->findData(surface_handle);
    if (index < 0) {
        // Only listed surfaces can be joined; an unlisted pick keeps the picking on.
        picking_status_label->setText(
            QString("Surface %1 cannot be joined; pick a listed surface").arg(surface_handle));
        return;
    }
    combo->setCurrentIndex(index);
    debug_config::debug_success("kernel", "Surface " + std::to_string(*current_picking_surface) +
                                              " picked: " + std::to_string(surface_handle));
    cancel_surface_picking();
}
