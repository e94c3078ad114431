/*
 * Shared plumbing for dialogs that turn surfaces into kernel curves: finding a binding, reading
 * and feeding the entity registry, building form widgets and reporting a run. A run's handles go
 * either to register_curves, when the curves are kept, or to discard_curves, when they are thrown
 * away. The status label functions share a counter stored on the label itself, so show_briefly and
 * hide_status work together without a state object.
 */
#include "dialogs/surface_curves/dialog_services.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "dialogs/surface_curves/run_progress.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/whole_value_spin_box.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QPointer>

namespace surface_curve_dialogs {

SafeTolvane& dialog_kernel(VellaroApplication* cad_app, std::unique_ptr<SafeTolvane>& own)
{
    // The application's binding is preferred because handles are looked up in the binding that
    // made them; a dialog with its own binding works on its own objects.
    if (cad_app != nullptr && cad_app->safe_kernel != nullptr) {
        return *cad_app->safe_kernel;
    }
    own = std::make_unique<SafeTolvane>();
    // Initialisation is tried only after the library has loaded. On a failed load the caller still
    // gets the unloaded binding, as the return type leaves no room for an error.
    if (own->load_library()) {
        own->initialize_c_kernel();
    }
    return *own;
}

const std::map<int, VellaroSafeEntity>& model_entities(VellaroApplication* cad_app)
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::map<int, VellaroSafeEntity> none;
    return cad_app != nullptr && cad_app->entity_lifecycle_manager != nullptr
               ? cad_app->entity_lifecycle_manager->entities
               : none;
}

int register_curves(VellaroApplication* cad_app, const std::vector<int>& curve_handles,
                    const std::optional<std::string>& entity_type)
{
    if (cad_app == nullptr) {
        return 0;
    }
    int registered = 0;
    if (cad_app->entity_lifecycle_manager != nullptr) {
        for (const int handle : curve_handles) {
            registered += cad_app->entity_lifecycle_manager->on_entity_created(handle, entity_type) ? 1 : 0;
        }
    }
    // The refreshes stand after the loop, so ten curves cost one redraw; they run even if nothing
    // was registered.
    cad_app->update_viewport();
    cad_app->update_entity_browser();
    return registered;
}

void discard_curves(SafeTolvane& kernel, const std::vector<int>& curve_handles)
{
    for (const int handle : curve_handles) {
        kernel.delete_curve(handle);
    }
}

QString handle_list(const std::vector<int>& handles)
{
    QStringList parts;
    for (const int handle : handles) {
        parts << QString::number(handle);
    }
    return parts.join(", ");
}

QVBoxLayout* form_layout(QDialog* dialog, const QString& heading)
{
    auto* layout = new QVBoxLayout(dialog);
    layout->setSpacing(15);
    layout->setContentsMargins(15, 15, 15, 15);
    auto* title = new QLabel(heading);
    title->setStyleSheet("font: bold 14px;");
    layout->addWidget(title);
    return layout;
}

QDoubleSpinBox* number_box(double low, double high, double value, int decimals, double step)
{
    auto* box = new WholeValueSpinBox;
    box->setRange(low, high);
    box->setDecimals(decimals);
    box->setSingleStep(step);
    // The value comes last: a spin box clamps to its range and rounds to its decimals when set, so
    // 0.001 given at Qt's default two decimals would be stored as 0.
    box->setValue(value);
    return box;
}

QTextEdit* add_results_group(QVBoxLayout* layout)
{
    auto* results = new QGroupBox("Results");
    auto* results_layout = new QVBoxLayout(results);
    auto* text = new QTextEdit;
    text->setReadOnly(true);
    text->setMaximumHeight(100);
    results_layout->addWidget(text);
    layout->addWidget(results);
    return text;
}

QPushButton* add_create_row(QDialog* dialog, QVBoxLayout* layout, const QString& create_text)
{
    auto* buttons = new QHBoxLayout;
    auto* create = new QPushButton(create_text);
    auto* cancel = new QPushButton("Cancel");
    buttons->addWidget(create);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return create;
}

namespace {

// Counts the texts a label has shown, so that a timer hides only the text it was started for.
int next_status(QLabel* label)
{
    // A label without the property reads as 0, so its first text gets generation 1.
    const int generation = label->property("status_generation").toInt() + 1;
    label->setProperty("status_generation", generation);
    return generation;
}

} // namespace

void show_briefly(QLabel* label, const QString& text)
{
    const int generation = next_status(label);
    label->setText(text);
    label->show();
    // Text A (generation 1) is followed one second later by text B (generation 2): A's timer finds
    // 2 and leaves B alone, and B's own timer hides it. The label is the timer's context, so a
    // destroyed label drops the call.
    QTimer::singleShot(2000, label, [label, generation] {
        if (label->property("status_generation").toInt() == generation) {
            label->hide();
        }
    });
}

void hide_status(QLabel* label)
{
    // Raising the counter disarms a pending timer, which could otherwise hide a text set after
    // this call.
    next_status(label);
    label->hide();
}

void show_run(QTextEdit* results_text, const QString& header, const QStringList& lines)
{
    results_text->clear();
    results_text->append(header);
    for (const QString& line : lines) {
        results_text->append(line);
    }
}

bool discard_if_cancelled(const RunProgress& progress, SafeTolvane& kernel, const std::vector<int>& made,
                          QTextEdit* results_text, const QString& what)
{
    if (!progress.cancelled()) {
        return false;
    }
    // The handles in `made` are dead after this; callers must not register or list them.
    discard_curves(kernel, made);
    results_text->clear();
    results_text->append("Cancelled: no " + what + " were kept");
    return true;
}

QString failure_after(const QString& failure, const std::vector<int>& made)
{
    return made.empty() ? failure : failure + "\n\nCurves created before the failure: " + handle_list(made);
}

} // namespace surface_curve_dialogs
