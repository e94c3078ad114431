/*
 * Lets the user edit one shared ZebraStripeParameters object and tells others about it through
 * signals. Each control writes its field, refreshes its label where it has one, and calls
 * changed(), which emits only while real-time updates are on. Receivers get the shared pointer
 * itself and not a snapshot, so they see later edits even when no signal is sent. Applying and
 * clearing are mere requests for whoever is connected; refreshing also calls the manager directly,
 * if one is set.
 */
#include "analysis/zebra_analysis_dialog.h"
#include "gui/no_effect.h"

#include "analysis/zebra_stripe_analysis_manager.h"
#include "support/guarded.h"
#include "support/text_format.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString one_decimal(double value)
{
    return QString::fromStdString(text_format::format_fixed(value, 1));
}

// QColor::name() gives #rrggbb, so an alpha value does not show on the button.
QString color_style(const QColor& color)
{
    return "background-color: " + color.name() + "; min-height: 30px;";
}

// A horizontal slider with its range and start value, placed in a grid row with caption and label.
QSlider* slider_row(QGridLayout* grid, int row, const char* caption, int minimum, int maximum, int start,
                    QLabel*& value_label, const QString& value_text)
{
    auto* slider = new QSlider(Qt::Horizontal);
    // The range must come before the value: a new QSlider goes from 0 to 99, and a start such as
    // 150 would be cut to 99.
    slider->setRange(minimum, maximum);
    slider->setValue(start);
    // Handed back through the reference parameter because the update slots later write to this
    // label. The grid was built on its group box, so adding a widget also makes that box its
    // parent and owner.
    value_label = new QLabel(value_text);
    grid->addWidget(new QLabel(caption), row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(value_label, row, 2);
    return slider;
}

QPushButton* styled_button(const char* text, const char* style)
{
    auto* button = new QPushButton(text);
    button->setStyleSheet(style);
    return button;
}

} // namespace

// parameters must exist before setup_ui, which reads the start values from it. Signals are
// connected last, so filling the controls does not run the update slots. The colour chooser is a
// replaceable function, which allows a colour to be supplied without opening a dialog.
ZebraAnalysisDialog::ZebraAnalysisDialog(QWidget* parent)
    : QDialog(parent)
    , parameters(std::make_shared<ZebraStripeParameters>())
    , color_chooser([](const QColor& initial, QWidget* owner) { return QColorDialog::getColor(initial, owner); })
{
    setWindowTitle("Zebra Stripe Analysis - Surface Quality");
    // The main window stays usable while the dialog is open, so surfaces can be selected before
    // applying.
    setModal(false);
    resize(400, 600);
    setup_ui();
    connect_signals();
}

void ZebraAnalysisDialog::setup_ui()
{
    const ZebraStripeParameters& p = *parameters;
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("Zebra Stripe Surface Quality Analysis");
    title->setStyleSheet("font-size: 14px; font-weight: bold; color: palette(window-text);");
    layout->addWidget(title);
    auto* description = new QLabel("Visualize surface quality through reflection analysis. Stripe distortions "
                                   "indicate curvature discontinuities and surface defects.");
    description->setWordWrap(true);
    description->setStyleSheet("color: palette(window-text); font-size: 10px;");
    layout->addWidget(description);

    auto* pattern_group = new QGroupBox("Stripe Pattern");
    auto* pattern = new QGridLayout(pattern_group);
    stripe_count_slider = slider_row(pattern, 0, "Stripe Count:", 5, 100, p.stripe_count, stripe_count_value,
                                     QString::number(p.stripe_count));
    pattern_type_combo = new QComboBox;
    pattern_type_combo->addItems({"Horizontal", "Vertical", "Spherical", "Cylindrical"});
    pattern_type_combo->setCurrentText("Spherical");
    pattern->addWidget(new QLabel("Pattern Type:"), 1, 0);
    pattern->addWidget(pattern_type_combo, 1, 1, 1, 2);
    // QSlider holds integers, so fractional settings are kept in hundredths: 10 to 100 stands for
    // a thickness of 0.10 to 1.00. The factor must match the division by 100 in update_thickness;
    // contrast and reflection follow the same scheme.
    thickness_slider = slider_row(pattern, 2, "Thickness:", 10, 100, static_cast<int>(p.stripe_thickness * 100),
                                  thickness_value, one_decimal(p.stripe_thickness));
    rotation_slider = slider_row(pattern, 3, "Rotation:", 0, 360, static_cast<int>(p.rotation_angle), rotation_value,
                                 QString::number(std::lround(p.rotation_angle)) + "°");
    layout->addWidget(pattern_group);

    auto* appearance_group = new QGroupBox("Appearance");
    auto* appearance = new QGridLayout(appearance_group);
    color1_button = new QPushButton;
    color1_button->setStyleSheet(color_style(p.color_1));
    color2_button = new QPushButton;
    color2_button->setStyleSheet(color_style(p.color_2));
    appearance->addWidget(new QLabel("First Color:"), 0, 0);
    appearance->addWidget(color1_button, 0, 1);
    appearance->addWidget(new QLabel("Second Color:"), 1, 0);
    appearance->addWidget(color2_button, 1, 1);
    contrast_slider = slider_row(appearance, 2, "Contrast:", 10, 200, static_cast<int>(p.contrast * 100),
                                 contrast_value, one_decimal(p.contrast));
    reflection_slider = slider_row(appearance, 3, "Reflection:", 0, 100, static_cast<int>(p.reflection_intensity * 100),
                                   reflection_value, one_decimal(p.reflection_intensity));
    layout->addWidget(appearance_group);

    // The doubled ampersand shows as one; a single one would be taken as a keyboard shortcut
    // marker.
    auto* quality_group = new QGroupBox("Quality && Analysis");
    auto* quality = new QGridLayout(quality_group);
    resolution_slider = slider_row(quality, 0, "Mesh Resolution:", 10, 200, p.mesh_resolution, resolution_value,
                                   QString::number(p.mesh_resolution));
    realtime_check = new QCheckBox("Real-time Updates");
    realtime_check->setChecked(p.enable_realtime);
    edges_check = new QCheckBox("Show Surface Edges");
    edges_check->setChecked(p.show_surface_edges);
    discontinuity_check = new QCheckBox("Highlight Discontinuities");
    discontinuity_check->setChecked(p.highlight_discontinuities);
    quality->addWidget(realtime_check, 1, 0, 1, 3);
    quality->addWidget(edges_check, 2, 0, 1, 3);
    quality->addWidget(discontinuity_check, 3, 0, 1, 3);
    show_without_effect(edges_check, "the stripes are drawn without the surface's edges");
    show_without_effect(discontinuity_check, "the stripes are drawn as they fall; no break in them is looked for");
    layout->addWidget(quality_group);

    auto* buttons = new QHBoxLayout;
    apply_button = styled_button(
        "Apply to Selected", "QPushButton { background-color: #3498db; color: white; font-weight: bold; padding: 8px; }");
    clear_button = styled_button("Clear All", "QPushButton { background-color: #e74c3c; color: white; padding: 8px; }");
    refresh_button =
        styled_button("Refresh View", "QPushButton { background-color: #27ae60; color: white; padding: 8px; }");
    close_button = styled_button("Close", "QPushButton { padding: 8px; }");
    for (QPushButton* button : {apply_button, clear_button, refresh_button, close_button}) {
        buttons->addWidget(button);
    }
    // The button row was created without a parent; adding it here places its buttons in the
    // dialog, which then owns them.
    layout->addLayout(buttons);
}

// valueChanged, toggled and currentTextChanged also fire when code sets a control to a different
// value, not just on user input. Setting a control from elsewhere therefore writes the parameter
// and may emit parameters_changed.
void ZebraAnalysisDialog::connect_signals()
{
    connect(stripe_count_slider, &QSlider::valueChanged, this, &ZebraAnalysisDialog::update_stripe_count);
    connect(thickness_slider, &QSlider::valueChanged, this, &ZebraAnalysisDialog::update_thickness);
    connect(rotation_slider, &QSlider::valueChanged, this, &ZebraAnalysisDialog::update_rotation);
    connect(contrast_slider, &QSlider::valueChanged, this, &ZebraAnalysisDialog::update_contrast);
    connect(reflection_slider, &QSlider::valueChanged, this, &ZebraAnalysisDialog::update_reflection);
    connect(resolution_slider, &QSlider::valueChanged, this, &ZebraAnalysisDialog::update_resolution);
    connect(pattern_type_combo, &QComboBox::currentTextChanged, this, &ZebraAnalysisDialog::update_pattern_type);
    connect(color1_button, &QPushButton::clicked, this, &ZebraAnalysisDialog::choose_color1);
    connect(color2_button, &QPushButton::clicked, this, &ZebraAnalysisDialog::choose_color2);
    connect(realtime_check, &QCheckBox::toggled, this, &ZebraAnalysisDialog::update_realtime);
    connect(edges_check, &QCheckBox::toggled, this, &ZebraAnalysisDialog::update_edges);
    connect(discontinuity_check, &QCheckBox::toggled, this, &ZebraAnalysisDialog::update_discontinuity);
    connect(apply_button, &QPushButton::clicked, this, &ZebraAnalysisDialog::apply_analysis);
    connect(clear_button, &QPushButton::clicked, this, &ZebraAnalysisDialog::clear_analysis);
    connect(refresh_button, &QPushButton::clicked, this, &ZebraAnalysisDialog::refresh_zebra_view);
    // Closing goes through accept(), which hides the dialog. No clear request is sent here, so
    // removing stripes takes a separate step.
    connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
}

// With real-time off the edit is already in the shared object but goes unannounced until a
// refresh, or until the next edit after real-time is switched on again.
void ZebraAnalysisDialog::changed()
{
    if (parameters->enable_realtime) {
        emit parameters_changed(parameters);
    }
}

void ZebraAnalysisDialog::update_stripe_count(int value)
{
    parameters->stripe_count = value;
    stripe_count_value->setText(QString::number(value));
    changed();
}

void ZebraAnalysisDialog::update_thickness(int value)
{
    parameters->stripe_thickness = value / 100.0;
    thickness_value->setText(one_decimal(parameters->stripe_thickness));
    changed();
}

void ZebraAnalysisDialog::update_rotation(int value)
{
    parameters->rotation_angle = value;
    rotation_value->setText(QString::number(value) + "°");
    changed();
}

// The same scaling as for thickness, but the slider reaches 200, so contrast can go up to 2.0.
void ZebraAnalysisDialog::update_contrast(int value)
{
    parameters->contrast = value / 100.0;
    contrast_value->setText(one_decimal(parameters->contrast));
    changed();
}

void ZebraAnalysisDialog::update_reflection(int value)
{
    parameters->reflection_intensity = value / 100.0;
    reflection_value->setText(one_decimal(parameters->reflection_intensity));
    changed();
}

void ZebraAnalysisDialog::update_resolution(int value)
{
    parameters->mesh_resolution = value;
    resolution_value->setText(QString::number(value));
    changed();
}

// The lower-cased item text is the stored value, so "Spherical" becomes "spherical". Renaming or
// translating a combo box item therefore changes what receivers of the parameters read.
void ZebraAnalysisDialog::update_pattern_type(const QString& text)
{
    parameters->pattern_type = text.toLower().toStdString();
    changed();
}

// Leaves out changed() on purpose of its role: this flag decides whether others are told. Ticking
// the box sends nothing by itself, and earlier edits go out with the next change or refresh.
void ZebraAnalysisDialog::update_realtime(bool checked)
{
    parameters->enable_realtime = checked;
}

void ZebraAnalysisDialog::update_edges(bool checked)
{
    parameters->show_surface_edges = checked;
    changed();
}

void ZebraAnalysisDialog::update_discontinuity(bool checked)
{
    parameters->highlight_discontinuities = checked;
    changed();
}

// field refers straight into the shared parameters, so assigning it is what stores the colour; the
// button then takes the same colour as its preview.
void ZebraAnalysisDialog::choose_color(QColor& field, QPushButton* button)
{
    const QColor chosen = color_chooser(field, this);
    // QColorDialog returns an invalid colour when the user cancels, and in that case the field,
    // the button and the receivers stay untouched.
    if (!chosen.isValid()) {
        return;
    }
    field = chosen;
    button->setStyleSheet(color_style(chosen));
    changed();
}

void ZebraAnalysisDialog::choose_color1()
{
    choose_color(parameters->color_1, color1_button);
}

void ZebraAnalysisDialog::choose_color2()
{
    choose_color(parameters->color_2, color2_button);
}

// The signal carries no arguments. The dialog does not know what is selected, so the receiver
// finds the surface itself and takes the settings from parameters.
void ZebraAnalysisDialog::apply_analysis()
{
    emit apply_requested();
}

void ZebraAnalysisDialog::clear_analysis()
{
    emit clear_requested();
}

void ZebraAnalysisDialog::refresh_zebra_view()
{
    // Emitted whatever the real-time setting, which makes this the way to send edits made while it
    // was off. It comes before the forced update, so directly connected receivers have the current
    // values by then.
    emit parameters_changed(parameters);
    // The manager is optional; without one the signal above is all that happens. The empty handler
    // drops the error text, so a failed update is not reported to the user here.
    if (zebra_manager != nullptr) {
        guarded::run_guarded_void([&] { zebra_manager->force_update_zebra_stripes(); }, [](const std::string&) {});
    }
}
