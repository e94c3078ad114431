/*
 * Builds the measure dialogs: one base constructor lays out the info text, a note and the OK and
 * Cancel buttons, and the derived classes supply only title and text. The base also sets the
 * kernel pointer that a form works with.
 */
#include "diagnostics/measurement_forms.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "gui/text_tones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MeasurementForm::MeasurementForm(const QString& title, const QString& info, VellaroApplication* cad_app)
    : QDialog(nullptr), cad_app(cad_app)
{
    // The application's kernel is only borrowed, so the application must outlive the form. A form
    // without an application creates its own, which own_kernel_ deletes along with the form.
    if (cad_app != nullptr) {
        kernel = cad_app->safe_kernel.get();
    } else {
        own_kernel_ = std::make_unique<SafeTolvane>();
        kernel = own_kernel_.get();
    }
    setWindowTitle(title);
    setMinimumSize(300, 200);
    auto* layout = new QVBoxLayout(this);
    auto* info_label = new QLabel(info);
    info_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(info_label);
    auto* note = new QLabel("Implementation coming soon...");
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(text_tones::style(TextTone::hint) + " font-style: italic;");
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK");
    auto* cancel = new QPushButton("Cancel");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// Defined here because deleting the unique_ptr's SafeTolvane needs the complete type, which the
// header only declares.
MeasurementForm::~MeasurementForm() = default;

DistanceMeasureDialog::DistanceMeasureDialog(VellaroApplication* cad_app)
    : MeasurementForm("Measure Distance", "Distance measurement tool", cad_app)
{
}

AngleMeasureDialog::AngleMeasureDialog(VellaroApplication* cad_app)
    : MeasurementForm("Measure Angle", "Angle measurement tool", cad_app)
{
}

AreaMeasureDialog::AreaMeasureDialog(VellaroApplication* cad_app)
    : MeasurementForm("Measure Area", "Area measurement tool", cad_app)
{
}
