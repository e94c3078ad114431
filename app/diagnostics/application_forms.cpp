/*
 * Builds the Performance Monitor, Preferences and Customize Interface dialogs from a few shared
 * layout helpers. A constructor first calls form_layout, which installs the dialog's top-level
 * layout, and then appends boxes and a button row to it, so the order of calls is the order on
 * screen. The monitor takes a single snapshot through read_performance_figures and turns it into
 * text with figure; nothing refreshes it while the dialog is open. The two settings dialogs show
 * literal text and end with add_settings_buttons, whose working buttons do no more than close the
 * dialog.
 */
#include "diagnostics/application_forms.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/process_memory.h"
#include "support/text_format.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/text_tones.h"

#include <vtkActor.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

using Lines = std::vector<QString>;
using Fields = std::vector<std::pair<QString, QString>>;

// Constructing the layout with the form as its parent installs it as the form's own layout, so
// this runs once per dialog and before any helper that appends to the returned layout. The form
// owns that layout and the widgets added to it; callers use the pointer but must not delete it.
QVBoxLayout* form_layout(QDialog& form, const QString& title, int width, int height, const QString& heading)
{
    form.setWindowTitle(title);
    form.setMinimumSize(width, height);
    auto* layout = new QVBoxLayout(&form);
    auto* label = new QLabel(heading);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("font: bold 16px;");
    layout->addWidget(label);
    return layout;
}

// Puts each line in a label of its own, in the order given. The widgets are created without a
// parent and get one when a layout takes them in, which is why nothing is deleted here.
void add_lines(QVBoxLayout* layout, const QString& title, const Lines& lines)
{
    auto* group = new QGroupBox(title);
    auto* group_layout = new QVBoxLayout(group);
    for (const auto& line : lines) {
        group_layout->addWidget(new QLabel(line));
    }
    layout->addWidget(group);
}

// Each pair becomes a row with an editor already holding the text. No pointer to the editor is
// kept, so typed text goes away with the dialog.
void add_fields(QVBoxLayout* layout, const QString& title, const Fields& fields)
{
    auto* group = new QGroupBox(title);
    auto* group_layout = new QFormLayout(group);
    for (const auto& [label, text] : fields) {
        group_layout->addRow(label, new QLineEdit(text));
    }
    layout->addWidget(group);
}

// The note of a settings form and its buttons: the accepting one, "Cancel", and one that would
// act on stored settings and is disabled because there are none.
void add_settings_buttons(QDialog& form, QVBoxLayout* layout, const QString& accept_text, const QString& inert_text)
{
    auto* note = new QLabel(settings_not_stored_note);
    note->setStyleSheet(text_tones::style(TextTone::hint) + " font-style: italic;");
    layout->addWidget(note);
    auto* row = new QHBoxLayout;
    auto* accept = new QPushButton(accept_text);
    auto* cancel = new QPushButton("Cancel");
    auto* inert = new QPushButton(inert_text);
    inert->setEnabled(false);
    inert->setToolTip("Not available: these settings are not stored yet");
    // Accepting and cancelling differ only in the dialog's result code; neither path reads the
    // editors.
    QObject::connect(accept, &QPushButton::clicked, &form, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
    row->addWidget(accept);
    row->addWidget(cancel);
    row->addWidget(inert);
    layout->addLayout(row);
}

// An empty optional becomes "n/a", which keeps an unmeasured figure distinct from a measured zero.
// Floating-point values get one decimal and integers none, so 512.0 reads "512.0" and a count of
// 12 reads "12".
template <typename Value>
QString figure(const std::optional<Value>& value)
{
    if (!value) {
        return "n/a";
    }
    if constexpr (std::is_floating_point_v<Value>) {
        return QString::fromStdString(text_format::format_fixed(*value, 1));
    } else {
        return QString::number(*value);
    }
}

} // namespace

// Each group of figures has its own condition, so an absent component empties only its own
// entries. Memory is read before the null check because it does not depend on the application
// object.
PerformanceFigures read_performance_figures(VellaroApplication* cad_app)
{
    PerformanceFigures figures;
    figures.resident_megabytes = resident_megabytes();
    if (cad_app == nullptr) {
        return figures;
    }
    if (cad_app->entity_lifecycle_manager != nullptr) {
        figures.entity_count = cad_app->entity_lifecycle_manager->entities.size();
    }
    if (cad_app->safe_kernel != nullptr && cad_app->safe_kernel->is_loaded()) {
        figures.kernel_curves = cad_app->safe_kernel->get_curves_count();
        figures.kernel_surfaces = cad_app->safe_kernel->get_surfaces_count();
    }
    if (cad_app->vtk_widget != nullptr) {
        // Counts points, not actors: a shown actor adds the point count of its handle, a hidden or
        // null one adds nothing. Shown handles with 4 and 16 points beside a hidden one with 9
        // give 20. When the widget exists but shows no points the figure is 0, not "n/a".
        int visible = 0;
        const auto& points = cad_app->vtk_widget->control_points;
        for (const auto& [handle, actor] : points.actors()) {
            if (actor != nullptr && actor->GetVisibility() != 0) {
                visible += points.point_count(handle);
            }
        }
        figures.visible_control_points = visible;
    }
    return figures;
}

PerformanceMonitorDialog::PerformanceMonitorDialog(VellaroApplication* cad_app) : QDialog(nullptr), cad_app(cad_app)
{
    QVBoxLayout* layout = form_layout(*this, "Performance Monitor", 500, 400, "Performance Monitor");
    const PerformanceFigures figures = read_performance_figures(cad_app);
    // The unit is appended only when there is a reading, so a missing one shows "n/a" without
    // "MB". CPU usage and frame rate are fixed text with no field behind them.
    add_lines(layout, "System Metrics",
              {"Memory Usage: " + figure(figures.resident_megabytes) + (figures.resident_megabytes ? " MB" : ""),
               "CPU Usage: n/a", "VTK Rendering FPS: n/a", "Entity Count: " + figure(figures.entity_count)});
    add_lines(layout, "CAD Performance",
              {"Kernel Curves: " + figure(figures.kernel_curves), "Kernel Surfaces: " + figure(figures.kernel_surfaces),
               "Control Points Visible: " + figure(figures.visible_control_points)});
    auto* row = new QHBoxLayout;
    auto* close = new QPushButton("Close");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);
    layout->addLayout(row);
}

// The values are literals; cad_app is stored but not asked for current settings.
PreferencesDialog::PreferencesDialog(VellaroApplication* cad_app) : QDialog(nullptr), cad_app(cad_app)
{
    QVBoxLayout* layout = form_layout(*this, "Preferences", 600, 500, "Application Preferences");
    add_fields(layout, "General Settings",
               {{"Default Units:", "Millimeters"}, {"Precision:", "0.001"}, {"Auto-save interval:", "5 minutes"}});
    add_fields(layout, "Display Settings",
               {{"Background color:", "Dark Gray"}, {"Grid visibility:", "Enabled"}, {"Control points:", "Always visible"}});
    add_fields(layout, "Performance Settings",
               {{"VTK LOD threshold:", "1000 faces"}, {"Max entities:", "10000"}, {"Memory limit:", "2 GB"}});
    add_settings_buttons(*this, layout, "OK", "Apply");
}

// The first two boxes are plain labels that name the choices; only the colour scheme has editors.
InterfaceCustomizationDialog::InterfaceCustomizationDialog(VellaroApplication* cad_app)
    : QDialog(nullptr), cad_app(cad_app)
{
    QVBoxLayout* layout = form_layout(*this, "Customize Interface", 550, 450, "Customize Interface");
    add_lines(layout, "Toolbar Settings",
              {"Show curve creation toolbar", "Show surface creation toolbar", "Show view control toolbar",
               "Toolbar position: Top/Left/Right/Bottom"});
    add_lines(layout, "Panel Layout",
              {"Entity Browser: Left/Right/Floating", "Properties Panel: Left/Right/Bottom",
               "Console Window: Bottom/Floating"});
    add_fields(layout, "Color Scheme", {{"Theme:", "Dark/Light/Auto"}, {"Accent color:", "Blue"}});
    add_settings_buttons(*this, layout, "Apply Changes", "Reset to Default");
}
