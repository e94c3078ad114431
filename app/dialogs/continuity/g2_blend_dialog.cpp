/*
 * Lets the user choose two surface boundaries, previews a blend between them and creates the final
 * surface. The preview is a real kernel surface registered in the model, and
 * preview_surface_handle records that the dialog must remove it. A new preview, the final
 * creation, closing and destruction all go through clear_preview first, so the dialog holds at
 * most one preview. Slider moves reach the kernel through a single-shot timer, while preview and
 * creation share make_blend and read the widgets at that moment.
 */
#include "dialogs/continuity/g2_blend_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "support/text_format.h"
#include "dialogs/continuity/continuity_services.h"
#include "dialogs/continuity/surface_pair_selector.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/text_tones.h"
#include "gui/whole_value_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <string>

namespace {

// Each slider change restarts this wait, so a drag with a change every 30 ms leads to one build,
// 120 ms after the last change.
constexpr int preview_delay_ms = 120;

} // namespace

JoinSurfacesDialog::JoinSurfacesDialog(VellaroApplication* cad_app_)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle("G2 Blend Surface");
    setMinimumSize(650, 760);
    preview_timer = new QTimer(this);
    // Single shot, so one pause of the slider gives one preview and not a repeating series.
    preview_timer->setSingleShot(true);
    preview_timer->setInterval(preview_delay_ms);
    connect(preview_timer, &QTimer::timeout, this, &JoinSurfacesDialog::update_preview);
    setup_ui();
    // The signals are connected only at the end of setup_ui, so the first text and button state
    // have to be set by this call.
    update_blend_info();
}

// Does nothing more when done has already run, since the handle is then empty. The members,
// own_kernel_ included, are still alive while this body runs.
JoinSurfacesDialog::~JoinSurfacesDialog()
{
    // A dialog destroyed without finishing still takes its preview with it.
    clear_preview();
}

void JoinSurfacesDialog::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(15);
    auto* title = new QLabel("G2 Blend Surface");
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet("font: bold 18px; color: palette(window-text); margin: 10px;");
    layout->addWidget(title);
    auto* description = new QLabel("Create a smooth G2 blend surface between two surface boundaries.\n"
                                   "Samples points along each boundary, computes cross-derivatives,\n"
                                   "and builds G2 blend curves that are lofted into a blend surface.");
    description->setAlignment(Qt::AlignCenter);
    description->setStyleSheet("color: palette(window-text); font-size: 11px; margin-bottom: 10px;");
    layout->addWidget(description);

    selection = new SurfacePairSelector(cad_app, *kernel, this);
    layout->addWidget(selection);

    auto* parameters = new QGroupBox("Blend Parameters");
    auto* form = new QFormLayout(parameters);
    sample_count_spin = new QSpinBox;
    sample_count_spin->setRange(3, 100);
    sample_count_spin->setValue(10);
    form->addRow("Resolution:", sample_count_spin);
    continuity_combo = new QComboBox;
    // The order of the rows matters: blend_settings passes the row index on as the continuity, so
    // "G2 (Curvature)" has to stay at index 2.
    continuity_combo->addItems({"G0 (Position)", "G1 (Tangent)", "G2 (Curvature)"});
    continuity_combo->setCurrentIndex(2);
    form->addRow("Continuity:", continuity_combo);
    blend_length_spin = new WholeValueSpinBox;
    blend_length_spin->setRange(0.1, 20.0);
    blend_length_spin->setSingleStep(0.5);
    blend_length_spin->setDecimals(2);
    blend_length_spin->setValue(5.0);
    form->addRow("Blend Length:", blend_length_spin);
    auto* scale_box = new QVBoxLayout;
    scale_box->addWidget(new QLabel("Tangent Scale (controls bridge curve shape):"));
    auto* scale_row = new QHBoxLayout;
    tangent_scale_slider = new QSlider(Qt::Horizontal);
    // The slider holds whole hundredths, so 1 to 100 stands for a scale of 0.01 to 1.00.
    tangent_scale_slider->setRange(1, 100);
    tangent_scale_slider->setValue(20);
    tangent_scale_slider->setTickPosition(QSlider::TicksBelow);
    tangent_scale_slider->setTickInterval(10);
    // Written by hand to match the slider's start value of 20, because no signal updates the label
    // until the user moves the slider.
    tangent_scale_value_label = new QLabel("0.20");
    tangent_scale_value_label->setMinimumWidth(40);
    tangent_scale_value_label->setStyleSheet("font-weight: bold; " + text_tones::style(TextTone::warning));
    scale_row->addWidget(tangent_scale_slider);
    scale_row->addWidget(tangent_scale_value_label);
    scale_box->addLayout(scale_row);
    form->addRow("", scale_box);
    layout->addWidget(parameters);

    auto* preview_group = new QGroupBox("Preview Controls");
    auto* preview_row = new QHBoxLayout(preview_group);
    auto_preview_check = new QCheckBox("Auto-preview (updates as slider moves)");
    auto_preview_check->setStyleSheet("font-weight: bold; " + text_tones::style(TextTone::info));
    preview_button = new QPushButton("Update Preview");
    clear_preview_button = new QPushButton("Clear Preview");
    preview_row->addWidget(auto_preview_check);
    preview_row->addWidget(preview_button);
    preview_row->addWidget(clear_preview_button);
    layout->addWidget(preview_group);

    auto* info_group = new QGroupBox("Preview Info");
    auto* info_layout = new QVBoxLayout(info_group);
    info_text = new QTextEdit;
    info_text->setReadOnly(true);
    info_text->setMaximumHeight(80);
    info_text->setPlaceholderText("Select surfaces and boundaries to see blend preview info...");
    info_layout->addWidget(info_text);
    layout->addWidget(info_group);

    auto* buttons = new QHBoxLayout;
    create_button = new QPushButton("Create Blend Surface");
    // Stays disabled until update_blend_info finds both surfaces chosen.
    create_button->setEnabled(false);
    auto* cancel_button = new QPushButton("Cancel");
    buttons->addWidget(create_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);

    // The connections come after all widgets exist and have their start values, so no handler runs
    // during construction against a widget that is still missing.
    connect(selection, &SurfacePairSelector::selection_changed, this, &JoinSurfacesDialog::update_blend_info);
    connect(selection, &SurfacePairSelector::picking_unavailable, this, [this] {
        show_message(QMessageBox::Warning, "No Application", "No CAD application reference available.");
    });
    connect(sample_count_spin, &QSpinBox::valueChanged, this, &JoinSurfacesDialog::update_blend_info);
    connect(tangent_scale_slider, &QSlider::valueChanged, this, &JoinSurfacesDialog::on_tangent_scale_changed);
    connect(auto_preview_check, &QCheckBox::stateChanged, this, &JoinSurfacesDialog::on_auto_preview_changed);
    connect(preview_button, &QPushButton::clicked, this, &JoinSurfacesDialog::update_preview);
    // Clears the current preview but leaves auto-preview as it is, so the next slider move builds
    // a new one.
    connect(clear_preview_button, &QPushButton::clicked, this, &JoinSurfacesDialog::clear_preview);
    connect(create_button, &QPushButton::clicked, this, &JoinSurfacesDialog::create_blend_surface);
    // QDialog::reject ends in done, which removes the preview, so cancelling needs no cleanup of
    // its own.
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

// Refreshes only the text and the create button; it builds no geometry, so it can run on each
// change of selection or resolution.
void JoinSurfacesDialog::update_blend_info()
{
    if (!selection->surface(1) || !selection->surface(2)) {
        info_text->setPlainText("Select two surfaces and their boundaries...");
        create_button->setEnabled(false);
        return;
    }
    info_text->setPlainText(QString("Blend Configuration:\n• Surface 1: %1 [%2]\n• Surface 2: %3 [%4]\n• Resolution: %5")
                                .arg(selection->surface1_combo->currentText(), selection->boundary1_combo->currentText(),
                                     selection->surface2_combo->currentText(), selection->boundary2_combo->currentText())
                                .arg(sample_count_spin->value()));
    create_button->setEnabled(true);
}

G2BlendSettings JoinSurfacesDialog::blend_settings() const
{
    G2BlendSettings settings;
    settings.sample_count = sample_count_spin->value();
    settings.blend_length = blend_length_spin->value();
    settings.continuity = continuity_combo->currentIndex();
    // Dividing by 100.0 keeps the fraction, which integer division would drop: 35 becomes 0.35 and
    // not 0.
    settings.tangent_scale = tangent_scale_slider->value() / 100.0;
    return settings;
}

void JoinSurfacesDialog::on_tangent_scale_changed(int value)
{
    tangent_scale_value_label->setText(QString::number(value / 100.0, 'f', 2));
    if (auto_preview_check->isChecked()) {
        // Starting a timer that is already running restarts it, which is what joins a series of
        // moves into one preview.
        preview_timer->start();
    }
}

void JoinSurfacesDialog::on_auto_preview_changed(int state)
{
    const bool automatic = state == Qt::Checked;
    // The manual button is available only while automatic updates are off. Switching them on
    // previews at once, without waiting for a slider move; switching them off leaves the current
    // preview in place.
    preview_button->setEnabled(!automatic);
    if (automatic) {
        update_preview();
    }
}

// Both surfaces must be selected before the call, since their handles are read here without a
// test; both callers check this first. The new surface is not yet in the model, so the caller has
// to register it.
std::optional<int> JoinSurfacesDialog::make_blend(QString& failure)
{
    // The snapshot has to precede the kernel call, or the new bridge curves would count as old
    // ones and stay behind. Curves that existed before are kept.
    const std::set<int> curves_before = continuity_dialogs::kernel_curves(*kernel);
    const std::optional<int> blend = kernel->create_g2_blend_surface_with_tangent_scale(
        *selection->surface(1), selection->boundary1_combo->currentIndex(), *selection->surface(2),
        selection->boundary2_combo->currentIndex(), blend_settings());
    if (!blend) {
        // The reason is read before the curve cleanup, which makes further kernel calls. That
        // cleanup also runs after a failure, so curves from an abandoned attempt are removed too.
        failure = continuity_dialogs::binding_failure(*kernel);
    }
    // The bridge curves are only the loft's sections; the surface keeps its own net.
    continuity_dialogs::delete_curves_made_since(*kernel, curves_before);
    return blend;
}

void JoinSurfacesDialog::update_preview()
{
    // A preview asked for by button makes a waiting timer pointless; without this the same blend
    // would be built a second time.
    preview_timer->stop();
    if (!selection->surface(1) || !selection->surface(2)) {
        return;
    }
    // The old preview goes before the new one is built, so after a failure the view shows none
    // instead of an outdated one.
    clear_preview();
    QString failure;
    const std::optional<int> blend = make_blend(failure);
    if (!blend) {
        info_text->setPlainText("Preview failed: " + failure);
        return;
    }
    // On refusal register_surface has already deleted the surface, so only the text remains to be
    // set.
    if (!continuity_dialogs::register_surface(cad_app, *kernel, *blend)) {
        info_text->setPlainText("Preview failed: the model did not take the preview surface");
        return;
    }
    // Stored only after registration succeeded, so the handle names a surface that is in the model
    // and that clear_preview has to remove.
    preview_surface_handle = blend;
    debug_config::debug_success("kernel", "Preview surface created: handle " + std::to_string(*blend) +
                                              ", tangent_scale=" + text_format::format_fixed(blend_settings().tangent_scale, 2));
}

void JoinSurfacesDialog::clear_preview()
{
    if (!preview_surface_handle) {
        return;
    }
    const int handle = *preview_surface_handle;
    // The handle is forgotten before the surface is deleted, so a further call finds nothing left
    // to remove and cannot delete the same surface twice.
    preview_surface_handle.reset();
    continuity_dialogs::discard_surface(cad_app, *kernel, handle);
    // discard_surface does not redraw, so the view and the browser are refreshed here.
    if (cad_app != nullptr) {
        cad_app->update_viewport();
        cad_app->update_entity_browser();
    }
    debug_config::debug_success("kernel", "Preview cleared: handle " + std::to_string(handle));
}

void JoinSurfacesDialog::create_blend_surface()
{
    if (!selection->surface(1) || !selection->surface(2)) {
        show_message(QMessageBox::Warning, "Selection Required", "Please select two surfaces.");
        return;
    }
    // The final surface is built afresh from the current widget values and not taken over from the
    // preview, which may show older settings. If building fails, the dialog stays open without a
    // preview.
    clear_preview();
    QString failure;
    const std::optional<int> blend = make_blend(failure);
    if (!blend) {
        show_message(QMessageBox::Critical, "Error", "Failed to create G2 blend surface.\n" + failure);
        return;
    }
    if (!continuity_dialogs::register_surface(cad_app, *kernel, *blend)) {
        show_message(QMessageBox::Critical, "Error",
                     QString("Failed to create G2 blend surface.\nSurface %1 could not be added to the model").arg(*blend));
        return;
    }
    const G2BlendSettings settings = blend_settings();
    // The continuity is shown by the first word of its row, so "G2 (Curvature)" reads "G2".
    show_message(QMessageBox::Information, "Success",
                 QString("G2 Blend Surface created successfully!\n\nSurface Handle: %1\nResolution: %2\n"
                         "Continuity: %3\nBlend Length: %4")
                     .arg(*blend)
                     .arg(settings.sample_count)
                     .arg(continuity_combo->currentText().section(' ', 0, 0))
                     .arg(QString::fromStdString(text_format::format_real(settings.blend_length))));
    // accept leads to done and its cleanup, which leaves the new blend alone because its handle
    // was never stored as the preview.
    accept();
}

// Accepting and rejecting both pass through here. The timer is stopped first so that no waiting
// preview is built after closing, and the preview is removed before QDialog::done reports the
// result, so receivers of its signals find the model without it.
void JoinSurfacesDialog::done(int result)
{
    preview_timer->stop();
    clear_preview();
    QDialog::done(result);
}
