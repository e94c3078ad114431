/*
 * Turns a selection of curves into one G² multi-patch surface by working out which curve ends
 * meet, giving the kernel the curves with their node numbers, and passing the built surface to the
 * application. Edits change selected_curves and then call update_selected_display, which redraws
 * the list, drops any earlier detection and refreshes the status. Detecting and creating share
 * build_network_surface: the first reads the face and patch counts and deletes the surface, the
 * second checks that it tessellates before handing it over. Detection is optional, since creating
 * builds the surface anew.
 */
#include "dialogs/network_surfaces/g2_multi_patch_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "dialogs/network_surfaces/curve_network_dialog.h"
#include "dialogs/surface_curves/viewport_picking.h"
#include "dialogs/unavailable_control.h"
#include "gui/text_tones.h"
#include "gui/list_rows.h"
#include "gui/whole_value_spin_box.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The coarsest tessellation the kernel makes: enough to know the view can draw the surface.
constexpr int check_resolution = 2;

// Shown at the start and again after each selection change, when an earlier detection no longer
// applies.
const char* const topology_idle_text = "No topology analyzed yet\nSelect 3+ curves and click 'Detect Topology'";

} // namespace

G2MultiPatchDialog::G2MultiPatchDialog(VellaroApplication* cad_app_, const QString& title)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle(title);
    setMinimumSize(600, 700);
    QVBoxLayout* layout = surface_curve_dialogs::form_layout(this, "G² Multi-Patch Surface Creation");
    auto* info = new QLabel("Create smooth G² surfaces from curve networks: each closed face of 3 to 11 curves "
                            "becomes one patch, and neighbouring patches meet G² across their shared curve");
    info->setStyleSheet("font: 10px;");
    info->setWordWrap(true);
    layout->addWidget(info);

    auto* selection = new QGroupBox("Curve Network Selection");
    auto* selection_layout = new QVBoxLayout(selection);
    selection_layout->addWidget(new QLabel("Available Curves:"));
    // Filled once here and not changed afterwards. Handles enter selected_curves from these rows
    // or after a match with one, so each selected curve has a row to take its text from.
    available_list = model_curves_list(cad_app, *kernel);
    selection_layout->addWidget(available_list);
    auto* buttons = new QHBoxLayout;
    // Takes a member function without arguments; Qt drops the checked flag that the clicked signal
    // carries.
    const auto add_button = [&](const char* text, void (G2MultiPatchDialog::*slot)()) {
        auto* button = new QPushButton(text);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    };
    add_button("Add →", &G2MultiPatchDialog::add_curve);
    add_button("← Remove", &G2MultiPatchDialog::remove_curve);
    add_button("Select All", &G2MultiPatchDialog::select_all_curves);
    add_button("Clear All", &G2MultiPatchDialog::clear_curves);
    selection_layout->addLayout(buttons);
    pick_button = new QPushButton("Pick Curves in View");
    connect(pick_button, &QPushButton::clicked, this, &G2MultiPatchDialog::toggle_picking);
    selection_layout->addWidget(pick_button);
    selection_layout->addWidget(new QLabel("Selected Curves:"));
    selected_list = new QListWidget;
    list_rows::keep_rows(selected_list);
    selection_layout->addWidget(selected_list);
    layout->addWidget(selection);

    auto* topology = new QGroupBox("Network Topology");
    auto* topology_layout = new QVBoxLayout(topology);
    detect_button = new QPushButton("Detect Topology");
    connect(detect_button, &QPushButton::clicked, this, &G2MultiPatchDialog::detect_topology);
    topology_layout->addWidget(detect_button);
    topology_label = new QLabel(topology_idle_text);
    topology_label->setWordWrap(true);
    topology_layout->addWidget(topology_label);
    layout->addWidget(topology);

    // The kernel estimates each node's curvature from the curves that meet there and takes no
    // curvature values, and the view tessellates with its own display settings: those controls
    // are shown disabled. What is left to set is where curve ends count as one node.
    auto* curvature = new QGroupBox("Vertex Curvature Assignment");
    auto* curvature_form = new QFormLayout(curvature);
    curvature_mode = new QComboBox;
    curvature_mode->addItems(
        {"Automatic (default κ₁=1.0, κ₂=0.5)", "From boundary curvature", "Manual specification"});
    kappa1_spin = surface_curve_dialogs::number_box(0.0, 10.0, 1.0, 2, 0.1);
    kappa2_spin = surface_curve_dialogs::number_box(0.0, 10.0, 0.5, 2, 0.1);
    const QString curvature_reason =
        "The kernel estimates each node's curvature from the curves that meet there and takes no values";
    curvature_form->addRow("Assignment Mode:", unavailable_control::with_reason(curvature_mode, curvature_reason));
    curvature_form->addRow("κ₁ (primary):", unavailable_control::with_reason(kappa1_spin, curvature_reason));
    curvature_form->addRow("κ₂ (secondary):", unavailable_control::with_reason(kappa2_spin, curvature_reason));
    layout->addWidget(curvature);

    auto* options = new QGroupBox("Surface Options");
    auto* form = new QFormLayout(options);
    resolution_spin = new QSpinBox;
    resolution_spin->setRange(5, 50);
    resolution_spin->setValue(view_surface_resolution(cad_app));
    resolution_spin->setSuffix(" samples/edge");
    form->addRow("Tessellation Resolution:",
                 unavailable_control::with_reason(
                     resolution_spin, view_resolution_reason(QString::number(view_surface_resolution(cad_app)))));
    tolerance_spin = new WholeValueSpinBox;
    // The decimals have to be set first. A double spin box rounds its range and value to its
    // decimals, two by default, so 1e-8, 1e-3 and 1e-6 would all become 0.
    tolerance_spin->setDecimals(8);
    tolerance_spin->setRange(1e-8, 1e-3);
    tolerance_spin->setValue(1e-6);
    tolerance_spin->setSuffix(" units");
    tolerance_spin->setToolTip("Curve ends closer than this meet at one node of the network");
    form->addRow("Endpoint Tolerance:", tolerance_spin);
    layout->addWidget(options);

    auto* status = new QGroupBox("Status");
    auto* status_layout = new QVBoxLayout(status);
    status_label = new QLabel;
    status_label->setWordWrap(true);
    status_layout->addWidget(status_label);
    layout->addWidget(status);

    create_button = surface_curve_dialogs::add_create_row(this, layout, "Create Surface");
    connect(create_button, &QPushButton::clicked, this, &G2MultiPatchDialog::create_surface);

    // The callback captures this dialog, which is why the destructor stops the picking before the
    // members go.
    picking_ = new ViewportPicking(ViewportPicking::Kind::curve, cad_app, this,
                                   [this](int handle) { on_curve_picked(handle); });
    // The mode is off already when the dialog ends or another dialog takes it; only the button
    // goes back.
    connect(this, &QDialog::finished, this, &G2MultiPatchDialog::stop_picking);
    connect(picking_, &ViewportPicking::taken_over, this, &G2MultiPatchDialog::stop_picking);
    // Comes last because it writes to the status label and to both the Detect and Create buttons.
    // With nothing selected yet, it leaves the two buttons disabled.
    update_status();
}

G2MultiPatchDialog::~G2MultiPatchDialog() { picking_->stop(); }

void G2MultiPatchDialog::toggle_picking()
{
    // The picker itself is asked whether it is running, so the dialog keeps no flag of its own
    // that could drift from it.
    if (picking_->active()) {
        stop_picking();
        return;
    }
    if (!picking_->start()) {
        show_message(QMessageBox::Warning, "No Application", "No CAD application reference available.");
        return;
    }
    pick_button->setText("Stop Picking");
}

void G2MultiPatchDialog::stop_picking()
{
    picking_->stop();
    pick_button->setText("Pick Curves in View");
}

void G2MultiPatchDialog::on_curve_picked(int curve_handle)
{
    // Only the model's curves, which the available list holds, join the network.
    for (int row = 0; row < available_list->count(); ++row) {
        // A curve that is already selected is passed over without a message, unlike in add_curve,
        // so repeated clicks in the view do not interrupt the picking.
        if (available_list->item(row)->data(Qt::UserRole).toInt() == curve_handle &&
            std::ranges::find(selected_curves, curve_handle) == selected_curves.end()) {
            // Picking stays on after a hit, so a whole network can be clicked together in one
            // round.
            selected_curves.push_back(curve_handle);
            update_selected_display();
            return;
        }
    }
}

void G2MultiPatchDialog::add_curve()
{
    // Works on the list's current row, one curve per press; it is null until some row has become
    // current.
    QListWidgetItem* item = available_list->currentItem();
    if (item == nullptr) {
        show_message(QMessageBox::Warning, "Warning", "Please select a curve to add");
        return;
    }
    const int handle = item->data(Qt::UserRole).toInt();
    if (std::ranges::find(selected_curves, handle) != selected_curves.end()) {
        show_message(QMessageBox::Warning, "Warning", "This curve is already selected");
        return;
    }
    selected_curves.push_back(handle);
    update_selected_display();
}

void G2MultiPatchDialog::remove_curve()
{
    // The row doubles as the index into selected_curves, which holds because the list is rebuilt
    // from that vector after each change. No current row gives -1 and ends in the warning.
    const int row = selected_list->currentRow();
    if (row < 0 || row >= static_cast<int>(selected_curves.size())) {
        show_message(QMessageBox::Warning, "Warning", "Please select a curve to remove");
        return;
    }
    selected_curves.erase(selected_curves.begin() + row);
    update_selected_display();
}

void G2MultiPatchDialog::select_all_curves()
{
    // Starting from empty avoids duplicates. It also replaces the order in which curves were added
    // by the order of the available list, and that order is what node numbering and the kernel
    // call follow.
    selected_curves.clear();
    for (int row = 0; row < available_list->count(); ++row) {
        selected_curves.push_back(available_list->item(row)->data(Qt::UserRole).toInt());
    }
    update_selected_display();
}

void G2MultiPatchDialog::clear_curves()
{
    selected_curves.clear();
    update_selected_display();
}

// Called after each change of selected_curves. It is the one place where the visible list, the
// stored detection and the status are brought back in step with the vector, so new code that edits
// the selection has to end here too.
void G2MultiPatchDialog::update_selected_display()
{
    selected_list->clear();
    for (const int handle : selected_curves) {
        // The text is copied from the available row with the same handle, so both lists name a
        // curve alike without asking the model again.
        for (int row = 0; row < available_list->count(); ++row) {
            if (available_list->item(row)->data(Qt::UserRole).toInt() == handle) {
                selected_list->addItem(available_list->item(row)->text());
            }
        }
    }
    // A detection describes the network it saw; any change of the selection makes it stale.
    detected_faces_.reset();
    detected_patches_.reset();
    topology_label->setText(topology_idle_text);
    // Undoes the success colour that detect_topology gives this label.
    topology_label->setStyleSheet("color: palette(window-text);");
    update_status();
}

void G2MultiPatchDialog::update_status()
{
    const auto n = selected_curves.size();
    // Too few curves is tested before the detection, so the request for more curves takes
    // precedence over a ready message.
    const bool enough = n >= minimum_curves;
    if (!enough) {
        status_label->setText(QString("Selected %1/%2 curves minimum\nNeed at least %2 curves forming closed faces").arg(n).arg(minimum_curves));
        status_label->setStyleSheet(text_tones::style(TextTone::error));
    } else if (detected_faces_) {
        // Testing the faces alone is enough before reading both values, because the faces and
        // patches are set together and reset together.
        status_label->setText(QString("✅ Ready: %1 curves | %2 faces | %3 patches detected")
                                  .arg(n)
                                  .arg(*detected_faces_)
                                  .arg(*detected_patches_));
        status_label->setStyleSheet(text_tones::style(TextTone::success));
    } else {
        status_label->setText(QString("Selected %1 curves\nClick 'Detect Topology' to analyze network").arg(n));
        status_label->setStyleSheet(text_tones::style(TextTone::info));
    }
    // Both buttons depend on the count alone, so creating does not wait for a detection.
    detect_button->setEnabled(enough);
    create_button->setEnabled(enough);
}

// Numbers the points where curve ends meet and lists two node numbers per curve. Three curves
// running A to B, B to C and C to A give A = 0, B = 1, C = 2 and the connectivity 0, 1, 1, 2, 2,
// 0. No value comes back when a curve cannot be read or an end is left open; connectivity_failure_
// then holds the reason.
std::optional<G2MultiPatchDialog::Network> G2MultiPatchDialog::detect_connectivity()
{
    const double tolerance = tolerance_spin->value();
    std::vector<Eigen::Vector3d> nodes;
    const auto node_of = [&](const Eigen::Vector3d& point) {
        // The first node within the tolerance wins, so a node never moves once numbered.
        for (std::size_t id = 0; id < nodes.size(); ++id) {
            // Distance is measured to the node's first point, not to its latest member. At a
            // tolerance of 1e-6, points at 0, 0.8e-6 and 1.6e-6 along a line give two nodes: the
            // second joins the first, the third is too far from 0 and starts its own.
            if ((nodes[id] - point).norm() < tolerance) {
                return static_cast<int>(id);
            }
        }
        nodes.push_back(point);
        return static_cast<int>(nodes.size() - 1);
    };
    Network network;
    for (const int curve : selected_curves) {
        const auto points = kernel->get_curve_control_points(curve);
        // Two rows are the least that give a separate first and last point; the rows between them
        // play no part here.
        if (!points || points->control_points.rows() < 2) {
            connectivity_failure_ = QString("the end points of curve %1 cannot be read from the kernel").arg(curve);
            return std::nullopt;
        }
        // Taking the first and last control points as the ends relies on the curve starting and
        // finishing at them, as a clamped curve does.
        const Eigen::Vector3d start = points->control_points.row(0).transpose();
        const Eigen::Vector3d end = points->control_points.row(points->control_points.rows() - 1).transpose();
        network.curves.push_back(curve);
        // The start goes in before the end, so the curve at index k owns entries 2k and 2k + 1.
        // The two calls must stay in this order and in step with network.curves.
        network.connectivity.push_back(node_of(start));
        network.connectivity.push_back(node_of(end));
    }
    // Counts curve ends per node, not curves. In the triangle A, B, C each node gets 2; without
    // the curve from C to A, nodes A and C would have 1 and the network would be open.
    std::vector<int> ends_at(nodes.size(), 0);
    for (const int node : network.connectivity) {
        ++ends_at[node];
    }
    // Checked before the kernel is called, because here the position of the loose end is still
    // known and can be shown. The first open node found is the one reported.
    for (std::size_t id = 0; id < nodes.size(); ++id) {
        if (ends_at[id] < 2) {
            connectivity_failure_ = QString("the network is open: a curve end at (%1, %2, %3) meets no other curve")
                                        .arg(nodes[id].x())
                                        .arg(nodes[id].y())
                                        .arg(nodes[id].z());
            return std::nullopt;
        }
    }
    return network;
}

QString G2MultiPatchDialog::creation_failure(int code) const
{
    switch (code) {
    case -1:
        return "too few curves for a network";
    case -2:
        return "the geometry kernel is not available, or a curve's points cannot be read";
    case -3:
        // The kernel's own wording is preferred because it can name the cause; the general list of
        // rules below serves when it gave none.
        if (!kernel->multi_patch_refusal().empty())
            return "the kernel refused the network: " + QString::fromStdString(kernel->multi_patch_refusal());
        return "the kernel refused the network: every curve must end at its nodes, every node must join at least "
               "two curve ends, and the curves must close faces of 3 to 11 sides";
    // Also covers 0, since the caller treats each handle that is not above 0 as a failure.
    default:
        return "the kernel could not build the surface";
    }
}

// Each failure is shown to the user here, so a caller that gets no value only has to return. A
// returned handle is the caller's to delete or to pass on to the model; failure_title tells which
// action was under way.
std::optional<int> G2MultiPatchDialog::build_network_surface(const QString& failure_title)
{
    if (selected_curves.size() < minimum_curves) {
        show_message(QMessageBox::Warning, "Insufficient Curves", QString("Need at least %1 curves to form a multi-patch network").arg(minimum_curves));
        return std::nullopt;
    }
    // Asked before the curves are read, so that an unavailable kernel is named as such and not
    // reported as unreadable end points.
    if (!kernel->is_loaded()) {
        show_message(QMessageBox::Critical, failure_title,
                     "Failed to create G² multi-patch surface\n\nthe geometry kernel is not available");
        return std::nullopt;
    }
    const auto network = detect_connectivity();
    if (!network) {
        show_message(QMessageBox::Critical, failure_title, "Failed to detect network connectivity: " + connectivity_failure_);
        return std::nullopt;
    }
    const int handle = kernel->create_g2_multi_patch_surface(network->curves, network->connectivity);
    if (handle <= 0) {
        show_message(QMessageBox::Critical, failure_title,
                     "Failed to create G² multi-patch surface\n\n" + creation_failure(handle));
        return std::nullopt;
    }
    return handle;
}

void G2MultiPatchDialog::detect_topology()
{
    const auto built = build_network_surface("Topology Error");
    if (!built) {
        return;
    }
    const int probe = *built;
    // The counts have to be read while the probe still exists. The result is tested only after the
    // deletion, so a failed reading leaves no probe behind either.
    const auto info = kernel->get_g2_multi_patch_info(probe);
    // The probe only answers the question; it never stays in the kernel.
    kernel->delete_g2_multi_patch_surface(probe);
    if (!info) {
        show_message(QMessageBox::Critical, "Info Error", "The kernel built the network but could not describe it");
        return;
    }
    // Both values are stored before update_status runs, which then takes its ready branch and
    // reads the two of them.
    detected_faces_ = info->num_faces;
    detected_patches_ = info->num_patches;
    topology_label->setText(QString("✅ Topology Detected Successfully\n\nNetwork: %1 curves\nFaces: %2\nPatches: "
                                    "%3\n\nReady to create surface")
                                .arg(selected_curves.size())
                                .arg(info->num_faces)
                                .arg(info->num_patches));
    topology_label->setStyleSheet(text_tones::style(TextTone::success));
    update_status();
}

void G2MultiPatchDialog::create_surface()
{
    const auto built = build_network_surface("Creation Failed");
    if (!built) {
        return;
    }
    // A new surface, separate from any that a detection built, since that one is already deleted.
    const int handle = *built;
    // A surface the view cannot draw or the model does not hold would stay in the kernel unseen.
    const auto discard = [&](const QString& reason) {
        kernel->delete_g2_multi_patch_surface(handle);
        show_message(QMessageBox::Critical, "Creation Failed", "Failed to create G² multi-patch surface\n\n" + reason);
    };
    // This mesh is only a test and is not kept: having at least one triangle is what counts, so
    // the coarsest resolution will do.
    const auto mesh = kernel->tessellate_g2_multi_patch_surface(handle, check_resolution);
    if (!mesh || mesh->triangles.rows() == 0) {
        discard("the kernel could not tessellate it");
        return;
    }
    Json curve_ids = Json::array();
    for (const int curve : selected_curves) {
        curve_ids.push_back(curve);
    }
    // Hands the application the kernel handle together with the curves it came from. For handle 12
    // the name reads "G² Multi-Patch Surface 12".
    const Json result = {{"type", "g2_multi_patch_surface"},
                         {"surface_id", handle},
                         {"curve_ids", curve_ids},
                         {"name", "G² Multi-Patch Surface " + std::to_string(handle)}};
    // A missing application counts as a refusal, and testing it first keeps the call from going
    // through a null pointer. After either refusal the surface is deleted and the dialog stays
    // open with its selection.
    if (cad_app == nullptr || !cad_app->handle_g2_multi_patch_creation(result)) {
        discard("the model refused the surface");
        return;
    }
    stop_picking();
    accept();
}
