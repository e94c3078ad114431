/*
 * Cuts a chosen surface with one plane, or with a family of parallel planes, and turns the
 * resulting curves into entities. The constructor builds the form and connects its create button
 * to create_section_curves, which reads the surface and the plane first and then makes one kernel
 * call per plane. The handles gather in one list that is registered together: after the last
 * plane, or early when a plane fails. A cancelled run goes through discard_if_cancelled instead.
 */
#include "dialogs/surface_curves/section_curves_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/text_format.h"
#include "dialogs/surface_curves/run_progress.h"
#include "dialogs/surface_curves/surface_pick_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <array>
#include <stdexcept>
#include <vector>

namespace {

using surface_curve_dialogs::number_box;

} // namespace

SectionCurvesDialog::SectionCurvesDialog(VellaroApplication* cad_app_, const QString& title)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle(title);
    setMinimumSize(500, 700);
    QVBoxLayout* layout = surface_curve_dialogs::form_layout(this, "Create Section Curves from Surface");
    surface_group = new SurfacePickGroup(surface_curve_dialogs::model_entities(cad_app), cad_app, this,
                                         " surfaces for section curves");
    layout->addWidget(surface_group);

    auto* plane_group = new QGroupBox("Section Plane Definition");
    auto* plane_grid = new QGridLayout(plane_group);
    plane_grid->addWidget(new QLabel("Method:"), 0, 0);
    method_combo = new QComboBox;
    // on_method_changed and get_plane_parameters compare against the text "Coordinate Planes".
    // Changing it here alone would make both treat the presets as a custom plane.
    method_combo->addItems({"Coordinate Planes", "Custom Plane"});
    plane_grid->addWidget(method_combo, 0, 1, 1, 2);
    preset_widget = new QWidget;
    auto* preset_row = new QHBoxLayout(preset_widget);
    preset_combo = new QComboBox;
    // get_plane_parameters looks for "XY" and then "XZ" in these texts and takes anything else as
    // the YZ plane, so a new entry needs its own test there.
    preset_combo->addItems({"XY (Z=constant)", "XZ (Y=constant)", "YZ (X=constant)"});
    offset_spin = number_box(-100.0, 100.0, 0.0, 3, 0.1);
    preset_row->addWidget(new QLabel("Plane:"));
    preset_row->addWidget(preset_combo);
    preset_row->addWidget(new QLabel("Offset:"));
    preset_row->addWidget(offset_spin);
    plane_grid->addWidget(preset_widget, 1, 0, 1, 3);
    custom_widget = new QWidget;
    auto* custom_grid = new QGridLayout(custom_widget);
    origin_x = number_box(-1000.0, 1000.0, 0.0, 3);
    origin_y = number_box(-1000.0, 1000.0, 0.0, 3);
    origin_z = number_box(-1000.0, 1000.0, 0.0, 3);
    normal_x = number_box(-1.0, 1.0, 0.0, 3);
    normal_y = number_box(-1.0, 1.0, 0.0, 3);
    normal_z = number_box(-1.0, 1.0, 1.0, 3);
    const std::pair<const char*, std::array<QDoubleSpinBox*, 3>> rows[] = {
        {"Origin Point:", {origin_x, origin_y, origin_z}}, {"Normal Vector:", {normal_x, normal_y, normal_z}}};
    for (int row = 0; row < 2; ++row) {
        custom_grid->addWidget(new QLabel(rows[row].first), row, 0);
        const char* axes[] = {"X:", "Y:", "Z:"};
        for (int axis = 0; axis < 3; ++axis) {
            // Each axis takes two columns after the row title: X has its label in 1 and its box in
            // 2, Z has 5 and 6.
            custom_grid->addWidget(new QLabel(axes[axis]), row, 1 + 2 * axis);
            custom_grid->addWidget(rows[row].second[static_cast<std::size_t>(axis)], row, 2 + 2 * axis);
        }
    }
    // Matches the combo's first entry. The connection below is made after the entries were added,
    // so on_method_changed does not run for the initial choice.
    custom_widget->hide();
    plane_grid->addWidget(custom_widget, 2, 0, 1, 3);
    layout->addWidget(plane_group);
    connect(method_combo, &QComboBox::currentTextChanged, this, &SectionCurvesDialog::on_method_changed);

    auto* family_group = new QGroupBox("Multiple Sections");
    auto* family_grid = new QGridLayout(family_group);
    multiple_check = new QCheckBox("Create multiple parallel sections");
    family_grid->addWidget(multiple_check, 0, 0, 1, 3);
    count_spin = new QSpinBox;
    count_spin->setRange(1, 20);
    count_spin->setValue(1);
    // Disabled by hand because toggled reports only changes, and the check box starts unchecked.
    count_spin->setEnabled(false);
    spacing_spin = number_box(0.1, 100.0, 1.0, 3);
    spacing_spin->setEnabled(false);
    family_grid->addWidget(new QLabel("Count:"), 1, 0);
    family_grid->addWidget(count_spin, 1, 1);
    family_grid->addWidget(new QLabel("Spacing:"), 1, 2);
    family_grid->addWidget(spacing_spin, 1, 3);
    connect(multiple_check, &QCheckBox::toggled, count_spin, &QWidget::setEnabled);
    connect(multiple_check, &QCheckBox::toggled, spacing_spin, &QWidget::setEnabled);
    layout->addWidget(family_group);

    auto* options = new QGroupBox("Options");
    auto* options_grid = new QGridLayout(options);
    tolerance_spin = number_box(0.001, 1.0, 0.01, 4, 0.001);
    options_grid->addWidget(new QLabel("Tolerance:"), 0, 0);
    options_grid->addWidget(tolerance_spin, 0, 1);
    options_grid->addWidget(new QLabel("(Intersection tolerance)"), 0, 2);
    layout->addWidget(options);

    results_text = surface_curve_dialogs::add_results_group(layout);
    connect(surface_curve_dialogs::add_create_row(this, layout, "Create Section Curves"), &QPushButton::clicked, this,
            &SectionCurvesDialog::create_section_curves);
}

SectionCurvesDialog::~SectionCurvesDialog() = default;

// Only switches which inputs are visible; the hidden ones keep their values, so changing the
// method back and forth loses nothing.
void SectionCurvesDialog::on_method_changed(const QString& method)
{
    const bool presets = method == "Coordinate Planes";
    preset_widget->setVisible(presets);
    custom_widget->setVisible(!presets);
}

// Both methods return a unit normal, which create_section_curves relies on when it multiplies the
// normal by an offset to move the plane by that distance. The XZ preset with offset 2 gives origin
// (0, 2, 0) and normal (0, 1, 0). Throws std::invalid_argument for a custom normal of nearly zero
// length.
SectionCurvesDialog::Plane SectionCurvesDialog::get_plane_parameters() const
{
    if (method_combo->currentText() == "Coordinate Planes") {
        const QString preset = preset_combo->currentText();
        const double d = offset_spin->value();
        if (preset.contains("XY")) {
            return {{0.0, 0.0, d}, Eigen::Vector3d::UnitZ()};
        }
        if (preset.contains("XZ")) {
            return {{0.0, d, 0.0}, Eigen::Vector3d::UnitY()};
        }
        return {{d, 0.0, 0.0}, Eigen::Vector3d::UnitX()};
    }
    const Eigen::Vector3d normal(normal_x->value(), normal_y->value(), normal_z->value());
    // A vector this short has no usable direction to normalise; three boxes left at 0 end up here.
    if (normal.norm() < 1e-6) {
        throw std::invalid_argument("Normal vector cannot be zero");
    }
    // Only the direction of the typed normal counts: (0, 0, -0.5) becomes (0, 0, -1).
    return {{origin_x->value(), origin_y->value(), origin_z->value()}, normal.normalized()};
}

void SectionCurvesDialog::create_section_curves()
{
    const auto error = [this](const QString& title, const QString& text) {
        show_message(QMessageBox::Critical, title, text);
    };
    const auto surface = surface_group->current_surface();
    if (!surface) {
        error("Error", "Please select a surface");
        return;
    }
    Plane plane;
    // The plane is read before the first kernel call, so a bad normal ends the run with nothing
    // made.
    try {
        plane = get_plane_parameters();
    } catch (const std::invalid_argument& invalid) {
        error("Invalid Input", invalid.what());
        return;
    }
    const double tolerance = tolerance_spin->value();
    const bool family = multiple_check->isChecked();
    // The count box keeps its number while disabled, so it is ignored unless the family is
    // switched on.
    const int count = family ? count_spin->value() : 1;
    const double spacing = spacing_spin->value();
    std::vector<int> made;
    QStringList lines;
    // With a count of 1 no progress window is made and advance returns true, so a single section
    // cannot be cancelled.
    RunProgress progress(this, "Cutting section planes...", count);
    for (int i = 0; i < count; ++i) {
        // Centres the family on the chosen plane. Count 4 with spacing 1 gives -1.5, -0.5, 0.5 and
        // 1.5, so an even count puts no section on the plane itself; count 3 gives -1, 0 and 1.
        const double offset = family ? i * spacing - (count - 1) * spacing / 2.0 : 0.0;
        // A plane can cut the surface in several branches: every one becomes an entity.
        const SectionCurvesResult result = kernel->create_section_curves_multiple(
            *surface, plane.origin + offset * plane.normal, plane.normal, tolerance, {0.0});
        // The first failure ends the run and the remaining planes are not cut. At this point
        // `made` holds only the curves of earlier planes, since the failed result is never added.
        if (!result.success) {
            // Curves cut before the failure stay in the model and are named.
            surface_curve_dialogs::register_curves(cad_app, made);
            const QString reason = QString::fromStdString(result.error);
            error("Error", surface_curve_dialogs::failure_after(
                               family ? QString("Failed to create section curve #%1: %2").arg(i + 1).arg(reason)
                                      : "Failed to create section curve: " + reason,
                               made));
            return;
        }
        // The number shown is the plane's, not the curve's: a second plane that cuts two branches
        // gives two lines with #2. A successful result without curves adds nothing and the loop
        // goes on.
        for (const int handle : result.curve_handles) {
            made.push_back(handle);
            lines << (family ? QString("✅ Section curve #%1 @ offset %2 (Handle: %3)")
                                   .arg(i + 1)
                                   .arg(QString::fromStdString(text_format::format_fixed(offset, 3)))
                                   .arg(handle)
                             : QString("✅ Section curve (Handle: %1)").arg(handle));
        }
        // Leaves the loop instead of returning, so that the handles made so far reach
        // discard_if_cancelled below.
        if (!progress.advance(i + 1)) {
            break;
        }
    }
    // Has to come before the registration, otherwise the curves of a cancelled run would already
    // be entities.
    if (surface_curve_dialogs::discard_if_cancelled(progress, *kernel, made, results_text, "section curves")) {
        return;
    }
    surface_curve_dialogs::register_curves(cad_app, made);
    // Counts curves, not planes: two planes with two branches each are reported as 4, and planes
    // that all miss the surface as 0.
    surface_curve_dialogs::show_run(results_text, QString("Created %1 section curves:").arg(made.size()), lines);
}
