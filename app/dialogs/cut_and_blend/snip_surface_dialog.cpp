/*
 * Cuts one picked surface into two pieces, either by a plane or by a wire curve projected onto it.
 * The form's values are copied into a job, the job runs on the kernel away from the GUI thread,
 * and the resulting pair is then checked, registered in the model and reported. Lofted halves pass
 * an extra measurement first, because they only approximate the surface. Failures and cancels
 * return before the dialog is accepted, so the form stays open with its values for another try.
 */
#include "dialogs/cut_and_blend/snip_surface_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "dialogs/surface_curves/surface_pick_group.h"
#include "dialogs/cut_and_blend/cut_and_blend_services.h"
#include "dialogs/surface_curves/run_progress.h"
#include "gui/no_effect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Walks both lists in step to give each box its prefix. The prefixes must be at least as many as
// the boxes, since the loop counts the boxes alone.
QHBoxLayout* spin_row(std::initializer_list<QDoubleSpinBox*> boxes, std::initializer_list<const char*> prefixes)
{
    auto* row = new QHBoxLayout;
    auto prefix = prefixes.begin();
    for (QDoubleSpinBox* box : boxes) {
        box->setPrefix(*prefix++);
        row->addWidget(box);
    }
    return row;
}

} // namespace

// Builds the form from top to bottom. The starting state is set by hand to match what
// on_method_changed shows for the plane: plane and algorithm groups visible, wire group hidden.
SnipSurfaceDialog::SnipSurfaceDialog(VellaroApplication* cad_app_)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    using surface_curve_dialogs::number_box;
    setWindowTitle("Snip Surface");
    // The height follows the form, so that no group is squeezed below what it needs.
    setMinimumWidth(550);
    QVBoxLayout* layout = surface_curve_dialogs::form_layout(this, "Snip Surface");
    surface_group =
        new SurfacePickGroup(surface_curve_dialogs::model_entities(cad_app), cad_app, this, " surfaces to snip");
    layout->addWidget(surface_group);

    auto* method = new QGroupBox("Snip Method");
    auto* method_layout = new QVBoxLayout(method);
    // Qt makes radio buttons exclusive among siblings, so each set sits in a group box of its own:
    // choosing a projection or an algorithm leaves the snip method alone.
    plane_radio = new QRadioButton("Plane Snipping (Exact geometry)");
    plane_radio->setChecked(true);
    wire_radio = new QRadioButton("Wire Snipping (Custom curve cutting)");
    wire_radio->setToolTip("Cut surface using a wire curve projected onto the surface");
    method_layout->addWidget(plane_radio);
    method_layout->addWidget(wire_radio);
    layout->addWidget(method);

    plane_group = new QGroupBox("Plane Definition");
    auto* plane_form = new QFormLayout(plane_group);
    origin_x_spin = number_box(-1000.0, 1000.0, 0.0, 3, 1.0);
    origin_y_spin = number_box(-1000.0, 1000.0, 0.0, 3, 1.0);
    origin_z_spin = number_box(-1000.0, 1000.0, 0.0, 3, 1.0);
    normal_x_spin = number_box(-1.0, 1.0, 0.0, 3, 0.1);
    normal_y_spin = number_box(-1.0, 1.0, 0.0, 3, 0.1);
    normal_z_spin = number_box(-1.0, 1.0, 1.0, 3, 0.1);
    plane_form->addRow(new QLabel("Origin Point:"));
    plane_form->addRow(spin_row({origin_x_spin, origin_y_spin, origin_z_spin}, {"X: ", "Y: ", "Z: "}));
    plane_form->addRow(new QLabel("Normal Vector:"));
    plane_form->addRow(spin_row({normal_x_spin, normal_y_spin, normal_z_spin}, {"X: ", "Y: ", "Z: "}));
    auto* presets = new QHBoxLayout;
    struct Preset {
        const char* text;
        const char* tip;
        int x, y, z;
    };
    for (const Preset& preset : {Preset{"XY Plane", "Set plane normal to Z-axis", 0, 0, 1},
                                 Preset{"YZ Plane", "Set plane normal to X-axis", 1, 0, 0},
                                 Preset{"XZ Plane", "Set plane normal to Y-axis", 0, 1, 0}}) {
        auto* button = new QPushButton(preset.text);
        button->setToolTip(preset.tip);
        // The preset is captured by value because the loop's list is gone by the time a button is
        // clicked.
        connect(button, &QPushButton::clicked, this, [this, preset] { set_preset_plane(preset.x, preset.y, preset.z); });
        presets->addWidget(button);
    }
    plane_form->addRow("Presets:", presets);
    layout->addWidget(plane_group);

    wire_group = new QGroupBox("Wire Definition");
    auto* wire_layout = new QVBoxLayout(wire_group);
    auto* wire_form = new QFormLayout;
    // Stays empty until wire snipping is chosen; on_method_changed fills it then.
    wire_curve_combo = new QComboBox;
    wire_form->addRow("Select Wire Curve:", wire_curve_combo);
    wire_layout->addLayout(wire_form);
    wire_layout->addWidget(new QLabel("Projection Method:"));
    surface_normal_radio = new QRadioButton("Surface Normal (Recommended)");
    surface_normal_radio->setToolTip("Project wire along surface normal directions - Best for most cases");
    surface_normal_radio->setChecked(true);
    view_direction_radio = new QRadioButton("View Direction");
    view_direction_radio->setToolTip("Project wire along current viewport view direction");
    wire_layout->addWidget(surface_normal_radio);
    wire_layout->addWidget(view_direction_radio);
    wire_group->hide();
    layout->addWidget(wire_group);

    auto* options = new QGroupBox("Options");
    auto* options_form = new QFormLayout(options);
    keep_original_check = new QCheckBox("Keep original surface");
    keep_original_check->setChecked(true);
    options_form->addRow(keep_original_check);
    tolerance_spin = number_box(0.000001, 1.0, 0.001, 6, 0.001);
    options_form->addRow("Tolerance:", tolerance_spin);
    // Two short lines: a wrapped note would make the form's height depend on its width.
    QLabel* options_note = without_effect_note({keep_original_check, tolerance_spin},
                                               "the surface always stays in the model beside its pieces,\n"
                                               "and the kernel cuts to its own tolerance");
    options_note->setWordWrap(false);
    options_form->addRow(options_note);
    layout->addWidget(options);

    algorithm_group = new QGroupBox("Snip Algorithm");
    auto* algorithm_layout = new QVBoxLayout(algorithm_group);
    trimmed_method_radio = new QRadioButton("Trimmed Surface (Exact geometry, slower)");
    trimmed_method_radio->setToolTip("Uses surface-surface intersection and trimming loops.\n"
                                     "Exact geometry preservation but may be slow for complex surfaces.");
    iso_loft_method_radio = new QRadioButton("ISO Loft (faster)");
    iso_loft_method_radio->setToolTip("Extracts ISO curves, splits at intersection, and lofts.\n"
                                      "Faster and more robust, slight approximation.");
    iso_loft_method_radio->setChecked(true);
    iso_density_spin = new QSpinBox;
    iso_density_spin->setRange(10, 100);
    iso_density_spin->setValue(20);
    iso_density_spin->setSuffix(" curves");
    iso_density_spin->setToolTip("Number of ISO curves to extract for lofting");
    auto* density_form = new QFormLayout;
    density_form->setContentsMargins(20, 5, 0, 5);
    density_form->addRow("ISO Density:", iso_density_spin);
    algorithm_layout->addWidget(trimmed_method_radio);
    algorithm_layout->addWidget(iso_loft_method_radio);
    algorithm_layout->addLayout(density_form);
    // The density applies to the loft, so its box is enabled only while the loft is chosen. The
    // loft was checked before this connection was made, which agrees with the box being enabled by
    // default.
    connect(iso_loft_method_radio, &QRadioButton::toggled, iso_density_spin, &QSpinBox::setEnabled);
    layout->addWidget(algorithm_group);

    auto* buttons = new QHBoxLayout;
    snip_button = new QPushButton("Snip Surface");
    auto* cancel = new QPushButton("Cancel");
    buttons->addWidget(snip_button);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(snip_button, &QPushButton::clicked, this, &SnipSurfaceDialog::execute_snip);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // One connection covers both radios: picking the wire unchecks the plane, and that toggles it.
    connect(plane_radio, &QRadioButton::toggled, this, &SnipSurfaceDialog::on_method_changed);
}

// Defined here and not in the header, because the unique_ptr member needs the complete SafeTolvane
// type to destroy it and the header only declares that class.
SnipSurfaceDialog::~SnipSurfaceDialog() = default;

// Rebuilds the list from the model's entities, asking the kernel for the kind of each handle
// instead of reading the entity's type text. Each curve row carries its handle as item data. The
// prompt row and the row for an empty model carry none, which is how execute_snip tells that no
// curve is chosen.
void SnipSurfaceDialog::populate_wire_curve_list()
{
    // The method runs again at each switch to wire snipping, so the old rows go first. The list
    // follows the model that way, at the price of the earlier choice.
    wire_curve_combo->clear();
    wire_curve_combo->addItem("-- Select Wire Curve --");
    for (const auto& [handle, entity] : surface_curve_dialogs::model_entities(cad_app)) {
        if (kernel->handle_kind(handle) != kernel_handles::HandleKind::curve) {
            continue;
        }
        const QString name = entity.name.empty() ? QString("Curve %1").arg(handle) : QString::fromStdString(entity.name);
        wire_curve_combo->addItem(
            QString("%1 (Handle: %2, Type: %3)").arg(name).arg(handle).arg(QString::fromStdString(entity.type)), handle);
    }
    // A count of 1 is the prompt row alone, so no curve was found.
    if (wire_curve_combo->count() == 1) {
        wire_curve_combo->addItem("No curves available in viewport");
    }
}

// Shows the groups that belong to the checked method. Hidden groups keep their values, so a typed
// plane survives a detour to the wire method; the wire list is the exception and is refilled.
void SnipSurfaceDialog::on_method_changed()
{
    const bool plane = plane_radio->isChecked();
    plane_group->setVisible(plane);
    // The exact and the lofted cut are offered for the plane; a wire cut is the kernel's one way.
    algorithm_group->setVisible(plane);
    wire_group->setVisible(!plane);
    if (!plane) {
        populate_wire_curve_list();
    }
}

// Writes the normal and leaves the origin as typed: with an origin Z of 5, the XY preset (0, 0, 1)
// gives the plane Z = 5.
void SnipSurfaceDialog::set_preset_plane(int x, int y, int z)
{
    normal_x_spin->setValue(x);
    normal_y_spin->setValue(y);
    normal_z_spin->setValue(z);
}

// Returns the struct's defaults for surface normals, and method 1 with the view's direction
// otherwise. An empty result is reported by execute_snip as an error; there is no silent fall back
// to the normals.
std::optional<SnipSurfaceDialog::WireProjection> SnipSurfaceDialog::wire_projection() const
{
    if (!view_direction_radio->isChecked()) {
        return WireProjection{};
    }
    const auto direction = cut_and_blend_dialogs::view_direction(cad_app);
    if (!direction) {
        return std::nullopt;
    }
    return WireProjection{1, *direction};
}

// Works in stages: read and check the form, cut, measure a loft, register, report. Registration
// comes after the measurement so that a refused loft never reaches the model.
void SnipSurfaceDialog::execute_snip()
{
    const auto error = [this](const QString& text) { show_message(QMessageBox::Critical, "Snip Surface", text); };
    const auto surface = surface_group->current_surface();
    if (!surface) {
        error("Please select a surface to snip");
        return;
    }
    // The kernel's work runs off the GUI thread; the widgets are read before it starts.
    std::function<std::optional<SurfaceHandlePair>()> snip;
    const int iso_density = iso_density_spin->value();
    // A local copy of the pointer: a [=] lambda that named the member would capture this, and the
    // job would then reach into the dialog from another thread.
    SafeTolvane* binding = kernel;
    if (plane_radio->isChecked()) {
        const Eigen::Vector3d origin(origin_x_spin->value(), origin_y_spin->value(), origin_z_spin->value());
        const Eigen::Vector3d normal(normal_x_spin->value(), normal_y_spin->value(), normal_z_spin->value());
        // The boxes hold three decimals, so a normal that is not zero has a length of at least
        // 0.001 and passes. The check keeps a zero length away from the normalisation below.
        if (normal.norm() < 1e-9) {
            error("The plane's normal vector must not be zero");
            return;
        }
        // The kernel is given 0 for the exact trimmed cut and 1 for the loft.
        const int method = trimmed_method_radio->isChecked() ? 0 : 1;
        snip = [=, source = *surface] {
            // The normal may be typed at any length: (1, 1, 0) reaches the kernel as about (0.707,
            // 0.707, 0).
            return binding->snip_surface_with_plane(source, origin, normal.normalized(), method, iso_density);
        };
    } else {
        const QVariant wire = wire_curve_combo->currentData();
        if (!wire.isValid()) {
            error("Please select a wire curve");
            return;
        }
        // The view's direction is taken now, on the GUI thread, so moving the camera during the
        // run does not change the cut.
        const auto projection = wire_projection();
        if (!projection) {
            error("There is no 3-D view whose direction the wire could be projected along");
            return;
        }
        snip = [=, source = *surface, curve = wire.toInt()] {
            return binding->snip_surface_with_wire(source, curve, projection->method, projection->direction,
                                                   iso_density);
        };
    }
    // The run hands back a single int, so the pair of handles and the kernel's reason travel
    // through these locals, which the job captures by reference.
    std::optional<SurfaceHandlePair> halves;
    std::string reason;
    // The dialog can be gone when the run returns. After a cancel this pointer is tested before
    // any member, cad_app included, is read.
    const QPointer<QDialog> alive(this);
    const auto made = run_off_gui_thread(
        this, "Snipping the surface...",
        [&] {
            halves = snip();
            if (!halves) {
                // Read inside the job, straight after the failed cut, so that the text still
                // belongs to this cut.
                reason = binding->last_kernel_error();
            }
            // The first handle stands for the pair, and 0 for a failed cut.
            return halves ? halves->first : 0;
        },
        [&](int) {
            // The int passed in names the first half only, so both handles are taken from the
            // pair; otherwise the second half would stay in the kernel.
            binding->delete_surface(halves->first);
            binding->delete_surface(halves->second);
        });
    // No value means that the run was cancelled, which is logged and not shown as an error. A
    // failed cut does have a value, 0, and is recognised below by the empty pair.
    if (!made) {
        if (alive && cad_app != nullptr) {
            cad_app->log_message("⚠️ Snip cancelled; no surface was kept");
        }
        return;
    }
    if (!halves) {
        error(QString("Surface %1 could not be snipped%2")
                  .arg(*surface)
                  .arg(reason.empty() ? QString() : ": " + QString::fromStdString(reason)));
        return;
    }
    const std::vector<int> pieces = {halves->first, halves->second};
    // Stays empty for exact and wire cuts, so that the log line ends after the handles.
    QString measured;
    if (plane_radio->isChecked() && iso_loft_method_radio->isChecked()) {
        // The lofted halves only approximate the surface: measured, and refused when they stray.
        double largest = 0.0;
        double size = 0.0;
        for (const int piece : pieces) {
            const auto departure = cut_and_blend_dialogs::departure_from(*kernel, piece, *surface);
            // A piece that cannot be measured counts as infinitely far away, and the maximum
            // carries that over to the next piece whatever it measures.
            largest = departure ? std::max(largest, departure->largest) : std::numeric_limits<double>::infinity();
            size = departure ? departure->source_size : size;
        }
        // With a surface size of 200 the limit is 0.01 * 200 = 2, so a departure of 1.5 passes and
        // one of 2.5 is refused. The negated comparison also refuses a NaN. If neither piece was
        // measured, infinity is compared with 0 and refused too.
        if (!(largest <= max_loft_departure * size)) {
            // The pieces are not registered yet, so removing them from the kernel is all the
            // undoing there is.
            for (const int piece : pieces) {
                kernel->delete_surface(piece);
            }
            error(QString("The lofted pieces stray up to %1 from surface %2, more than %3% of its size; nothing "
                          "was kept. Use the Trimmed Surface method for an exact cut.")
                      .arg(largest, 0, 'g', 3)
                      .arg(*surface)
                      .arg(max_loft_departure * 100.0));
            return;
        }
        measured = QString(" (lofted, within %1 of the surface)").arg(largest, 0, 'g', 3);
    }
    if (!cut_and_blend_dialogs::register_surfaces(cad_app, *kernel, pieces)) {
        error("The pieces of the snip could not be added to the model; nothing was kept");
        return;
    }
    // Set once registration has succeeded; a failed snip leaves the previous value in place.
    created_surfaces = pieces;
    if (cad_app != nullptr) {
        // The two texts go in through one arg call, which fills %2 and %3 together, so nothing
        // inside the first text can be taken for a place marker.
        cad_app->log_message(QString("✅ Snipped surface %1 into surfaces %2%3")
                                 .arg(*surface)
                                 .arg(surface_curve_dialogs::handle_list(pieces), measured)
                                 .toStdString());
    }
    const QString made_line = QString("Created surfaces: %1, %2").arg(pieces[0]).arg(pieces[1]);
    if (plane_radio->isChecked()) {
        const QString method = iso_loft_method_radio->isChecked() ? "ISO Loft" : "Trimmed Surface";
        show_message(QMessageBox::Information, "Success",
                     "Surface snipped successfully using " + method + " method!\n" + made_line);
    } else {
        const QString projection = surface_normal_radio->isChecked() ? "Surface Normal" : "View Direction";
        show_message(QMessageBox::Information, "Success",
                     "Wire snip successful using " + projection + " projection!\n" + made_line);
    }
    accept();
}
