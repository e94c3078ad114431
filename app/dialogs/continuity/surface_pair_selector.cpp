/*
 * Builds the two-column surface and boundary chooser and keeps its lists, viewport pickers and
 * highlighted edges in step. The combo boxes hold the real choice: a pick in the view only sets a
 * combo's index, and the selection_changed signal that follows updates the boundary buttons and
 * redraws the highlights. Edge sampling serves both the drawing and the search for the boundary
 * nearest a click. Surface and boundary picking each have their own picker and an optional list
 * number, set while that picking runs, but they share one status label.
 */
#include "dialogs/continuity/surface_pair_selector.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "entities/vtk_geometry_factory.h"
#include "gui/enhanced_vtk_widget.h"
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

#include <vtkActor.h>

namespace {

// The position in this list is the boundary number: a combo's index goes straight to edge_points
// and a picked number goes straight back to setCurrentIndex, so the order must match the cases
// there.
const QStringList boundary_names = {"U Min", "U Max", "V Min", "V Max"};
// Counts intervals, not points: an edge gets 41 samples, from k = 0 to k = 40.
constexpr int edge_samples = 40;

// Points spread evenly over one boundary's parameter interval, ends included; no value when the
// surface cannot be evaluated there.
std::optional<PointRows> edge_points(SafeTolvane& kernel, int surface, int boundary)
{
    const auto ranges = kernel.get_surface_parameter_ranges(surface);
    if (!ranges) {
        return std::nullopt;
    }
    PointRows points(edge_samples + 1, 3);
    for (int k = 0; k <= edge_samples; ++k) {
        // The cast matters: integer division would give 0 for every k below 40 and collapse the
        // edge to its two ends.
        const double s = double(k) / edge_samples;
        // Boundaries 0 and 1 hold u at a limit and run along v; 2 and 3 hold v and run along u.
        // For boundary 1 with v from 0 to 2, k = 10 gives s = 0.25 and the parameters (u_max,
        // 0.5).
        const double u = boundary < 2 ? (boundary == 0 ? ranges->u_min : ranges->u_max)
                                      : ranges->u_min + s * (ranges->u_max - ranges->u_min);
        const double v = boundary < 2 ? ranges->v_min + s * (ranges->v_max - ranges->v_min)
                                      : (boundary == 2 ? ranges->v_min : ranges->v_max);
        const auto point = kernel.evaluate_surface_at_parameter(surface, u, v);
        // One failed sample drops the whole edge, so no caller gets a matrix with unfilled rows.
        if (!point) {
            return std::nullopt;
        }
        points.row(k) = point->transpose();
    }
    return points;
}

} // namespace

// The kernel is kept by reference and must outlive this group. The dialog is needed for its
// finished signal, which ends both pickings and clears the highlights.
SurfacePairSelector::SurfacePairSelector(VellaroApplication* cad_app, SafeTolvane& kernel, QDialog* dialog)
    : QGroupBox("Surface Selection"), cad_app_(cad_app), kernel_(kernel)
{
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    // Builds one column and stores its widgets through the references to member pointers. The
    // click handlers outlive this call, so they capture the list number by value.
    const auto column = [&](const QString& label, QComboBox*& surface_combo, QPushButton*& pick_button,
                            const QString& pick_text, QComboBox*& boundary, QPushButton*& pick_boundary, int list) {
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
        boundary->addItems(boundary_names);
        box->addWidget(boundary);
        pick_boundary = new QPushButton(QString("Pick Boundary %1").arg(list));
        box->addWidget(pick_boundary);
        columns->addLayout(box);
        // The same button starts and cancels: a click while its own list is being picked cancels,
        // and a click while the other list is being picked moves the picking to this one.
        connect(pick_boundary, &QPushButton::clicked, this, [this, list] {
            if (current_picking_boundary == list) {
                cancel_boundary_picking();
            } else {
                start_boundary_picking(list);
            }
        });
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
    column("First Surface:", surface1_combo, pick_surface1_button, "Pick Surface 1 from Viewport", boundary1_combo,
           pick_boundary1_button, 1);
    column("Second Surface:", surface2_combo, pick_surface2_button, "Pick Surface 2 from Viewport", boundary2_combo,
           pick_boundary2_button, 2);
    layout->addLayout(columns);
    picking_status_label = new QLabel("Click on a surface in the viewport to select it...");
    picking_status_label->setStyleSheet(surface_curve_dialogs::picking_status_style());
    picking_status_label->hide();
    layout->addWidget(picking_status_label);

    // The lists are filled before selection_changed gets its two slots below, so filling them
    // draws nothing. The direct calls to enable_boundary_buttons here and to update_highlights at
    // the end set the first state instead.
    continuity_dialogs::fill_surface_lists(cad_app, {surface1_combo, surface2_combo});
    // Starts the second list on its second item so that the two lists begin on different entries;
    // with a single item both show the same one.
    surface2_combo->setCurrentIndex(surface2_combo->count() > 1 ? 1 : 0);
    enable_boundary_buttons();
    connect(this, &SurfacePairSelector::selection_changed, this, &SurfacePairSelector::enable_boundary_buttons);
    connect(this, &SurfacePairSelector::selection_changed, this, &SurfacePairSelector::update_highlights);

    picking = new ViewportPicking(ViewportPicking::Kind::surface, cad_app, dialog,
                                  [this](int handle) { on_surface_picked(handle); });
    connect(picking, &ViewportPicking::taken_over, this, &SurfacePairSelector::cancel_surface_picking);
    boundary_picking = new ViewportPicking(cad_app, dialog, [this](double x, double y, double z) {
        on_boundary_point_picked(x, y, z);
    });
    connect(boundary_picking, &ViewportPicking::taken_over, this, &SurfacePairSelector::cancel_boundary_picking);
    connect(dialog, &QDialog::finished, this, &SurfacePairSelector::cancel_surface_picking);
    connect(dialog, &QDialog::finished, this, &SurfacePairSelector::cancel_boundary_picking);
    connect(dialog, &QDialog::finished, this, &SurfacePairSelector::remove_highlights);
    update_highlights();
}

// Covers a group destroyed without its dialog having finished; after a normal finish the pointers
// are already null and this does nothing.
SurfacePairSelector::~SurfacePairSelector() { remove_highlights(); }

void SurfacePairSelector::remove_highlights()
{
    for (auto& highlight : boundary_highlights) {
        if (highlight != nullptr && cad_app_ != nullptr && cad_app_->vtk_widget != nullptr) {
            cad_app_->vtk_widget->remove_temporary_actor(highlight);
        }
        // Cleared even when there is no view to remove the actor from, so a repeated call finds
        // nothing to remove.
        highlight = nullptr;
    }
}

// Clears both highlights before drawing, so a list whose surface is missing or cannot be evaluated
// ends up with none instead of keeping the previous edge.
void SurfacePairSelector::update_highlights()
{
    remove_highlights();
    if (cad_app_ == nullptr || cad_app_->vtk_widget == nullptr) {
        return;
    }
    EntityRenderProperties look;
    look.color = {1.0, 0.55, 0.0};
    look.line_width = 4.0;
    for (int list = 1; list <= 2; ++list) {
        const auto chosen = surface(list);
        const int boundary = (list == 1 ? boundary1_combo : boundary2_combo)->currentIndex();
        const auto points = chosen ? edge_points(kernel_, *chosen, boundary) : std::nullopt;
        if (!points) {
            continue;
        }
        auto actor = VTKGeometryFactory::create_curve_from_points(*points, look);
        // The highlight lies right on the surface's edge; left pickable, it could take the click
        // meant for the surface beneath it.
        actor->PickableOff();
        // Keeps the actor so that remove_highlights can later take exactly this one out of the
        // view; list 1 uses slot 0 and list 2 slot 1.
        boundary_highlights[std::size_t(list - 1)] = actor;
        cad_app_->vtk_widget->add_temporary_actor(actor);
    }
}

void SurfacePairSelector::enable_boundary_buttons()
{
    pick_boundary1_button->setEnabled(surface(1).has_value());
    pick_boundary2_button->setEnabled(surface(2).has_value());
}

// Compares the smallest sample distance of the four edges. On a flat unit square with x = u and y
// = v, a click at (0.5, 0.1, 0) gives 0.5, 0.5, 0.1 and 0.9, so the answer is 2. If any edge
// cannot be sampled there is no answer, since the remaining edges alone could name the wrong one.
std::optional<int> SurfacePairSelector::nearest_boundary(SafeTolvane& kernel, int surface, double x, double y,
                                                         double z)
{
    const Eigen::Vector3d picked(x, y, z);
    std::optional<int> nearest;
    double nearest_distance = 0.0;
    for (int boundary = 0; boundary < 4; ++boundary) {
        const auto points = edge_points(kernel, surface, boundary);
        if (!points) {
            return std::nullopt;
        }
        // Distance to the nearest sample point, not to the curve between samples.
        const double distance = (points->rowwise() - picked.transpose()).rowwise().norm().minCoeff();
        // The first edge is taken whatever its distance, so the starting 0.0 is never compared.
        // The strict comparison gives a tie, such as a click exactly on a shared corner, to the
        // lower boundary number.
        if (!nearest || distance < nearest_distance) {
            nearest = boundary;
            nearest_distance = distance;
        }
    }
    return nearest;
}

// Needs a chosen surface, because the click is measured against that surface's edges. The list
// number is recorded only once the picker has started, so a failed start leaves the state
// untouched.
void SurfacePairSelector::start_boundary_picking(int list)
{
    if (!surface(list)) {
        return;
    }
    if (!boundary_picking->start()) {
        emit picking_unavailable();
        return;
    }
    current_picking_boundary = list;
    picking_status_label->setText(QString("Click near an edge of surface %1 in the viewport...").arg(*surface(list)));
    picking_status_label->show();
    // Sets both texts, so moving the picking from one list to the other also resets the button
    // left behind.
    pick_boundary1_button->setText(list == 1 ? "Cancel Picking" : "Pick Boundary 1");
    pick_boundary2_button->setText(list == 2 ? "Cancel Picking" : "Pick Boundary 2");
}

void SurfacePairSelector::cancel_boundary_picking()
{
    // Without this check, a call with no boundary picking on would hide the status label that
    // surface picking may be using.
    if (!current_picking_boundary) {
        return;
    }
    current_picking_boundary.reset();
    picking_status_label->hide();
    pick_boundary1_button->setText("Pick Boundary 1");
    pick_boundary2_button->setText("Pick Boundary 2");
    boundary_picking->stop();
}

// Turns a clicked point into a boundary number and puts it in the list. The surface is read from
// the list at the time of the click.
void SurfacePairSelector::on_boundary_point_picked(double x, double y, double z)
{
    if (!current_picking_boundary) {
        return;
    }
    const int list = *current_picking_boundary;
    const auto chosen = surface(list);
    const auto boundary = chosen ? nearest_boundary(kernel_, *chosen, x, y, z) : std::nullopt;
    // Only the label changes here; the picking stays on, so the user can click again or cancel.
    if (!boundary) {
        picking_status_label->setText("The surface's edges cannot be evaluated; choose the boundary in the list");
        return;
    }
    (list == 1 ? boundary1_combo : boundary2_combo)->setCurrentIndex(*boundary);
    debug_config::debug_success("kernel", "Boundary " + std::to_string(list) + " picked: " +
                                              boundary_names[*boundary].toStdString());
    cancel_boundary_picking();
}

std::optional<int> SurfacePairSelector::surface(int list) const
{
    // An empty list or an item without data gives an invalid variant, which becomes no value
    // instead of handle 0.
    const QVariant data = (list == 1 ? surface1_combo : surface2_combo)->currentData();
    return data.isValid() ? std::optional<int>(data.toInt()) : std::nullopt;
}

// Unlike boundary picking, this needs no chosen surface, since the pick itself supplies one.
void SurfacePairSelector::start_surface_picking(int list)
{
    if (!picking->start()) {
        emit picking_unavailable();
        return;
    }
    // Resets both buttons first; otherwise moving from list 1 to list 2 would leave both reading
    // "Cancel Picking".
    restore_pick_buttons();
    current_picking_surface = list;
    picking_status_label->setText(list == 1 ? "Click on the first surface in the viewport..."
                                            : "Click on the second surface in the viewport...");
    picking_status_label->show();
    (list == 1 ? pick_surface1_button : pick_surface2_button)->setText("Cancel Picking");
}

// These texts repeat the ones the constructor gives the buttons, so the two places must change
// together.
void SurfacePairSelector::restore_pick_buttons()
{
    pick_surface1_button->setText("Pick Surface 1 from Viewport");
    pick_surface2_button->setText("Pick Surface 2 from Viewport");
}

// Ends both a cancelled and a successful pick, and can be called when no surface picking is on, as
// when the dialog finishes.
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
    // Matches the handle against the data stored with the items, not their text; -1 means it is
    // not listed.
    const int index = combo->findData(surface_handle);
    if (index < 0) {
        // Only listed surfaces can be joined; an unlisted pick keeps the picking on.
        picking_status_label->setText(
            QString("Surface %1 cannot be joined; pick a listed surface").arg(surface_handle));
        return;
    }
    combo->setCurrentIndex(index);
    // Reads current_picking_surface, which the cancel below empties, so the cancel has to come
    // last.
    debug_config::debug_success("kernel", "Surface " + std::to_string(*current_picking_surface) +
                                              " picked: " + std::to_string(surface_handle));
    cancel_surface_picking();
}
