#include "dialogs/cut_and_blend/rolling_ball_blend_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "dialogs/surface_curves/surface_pick_group.h"
#include "dialogs/cut_and_blend/cut_and_blend_services.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RollingBallBlendDialog::RollingBallBlendDialog(VellaroApplication* cad_app_, const QString& title)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle(title);
    setMinimumSize(500, 700);
    QVBoxLayout* layout = surface_curve_dialogs::form_layout(this, title);
    const auto& entities = surface_curve_dialogs::model_entities(cad_app);
    first_surface_group = new SurfacePickGroup(entities, cad_app, this, " surfaces to blend");
    first_surface_group->setTitle("First Surface");
    second_surface_group = new SurfacePickGroup(entities, cad_app, this, " surfaces to blend");
    second_surface_group->setTitle("Second Surface");
    layout->addWidget(first_surface_group);
    layout->addWidget(second_surface_group);

    auto* parameters = new QGroupBox("Blend Parameters");
    auto* form = new QFormLayout(parameters);
    radius_spin = surface_curve_dialogs::number_box(0.0, 1000.0, 1.0, 3, 0.1);
    form->addRow("Radius:", radius_spin);
    auto* note = new QLabel("The ball touches both surfaces along the blend's edges; the blend is made as a new "
                            "surface and the two surfaces stay as they are.");
    note->setWordWrap(true);
    note->setStyleSheet("color: gray; font-style: italic;");
    form->addRow(note);
    layout->addWidget(parameters);

    create_button = surface_curve_dialogs::add_create_row(this, layout, "Create Blend");
    connect(create_button, &QPushButton::clicked, this, &RollingBallBlendDialog::create_blend);
}

RollingBallBlendDialog::~RollingBallBlendDialog() = default;

void RollingBallBlendDialog::create_blend()
{
    const auto error = [this](const QString& text) { show_message(QMessageBox::Critical, windowTitle(), text); };
    const auto first = first_surface_group->current_surface();
    const auto second = second_surface_group->current_surface();
    if (!first || !second) {
        error("Please select two surfaces to blend");
        return;
    }
    if (*first == *second) {
        error("Please select two different surfaces: a surface is not blended with itself");
        return;
    }
    const double radius = radius_spin->value();
    if (!(radius > 0.0)) {
        error("The blend radius must be greater than 0");
        return;
    }
    const auto blend = kernel->create_constant_radius_blend_surface(*first, *second, radius, 1, false, false);
    if (!blend) {
        const std::string reason = kernel->last_kernel_error();
        error(QString("No blend of radius %1 could be made between surfaces %2 and %3%4")
                  .arg(radius)
                  .arg(*first)
                  .arg(*second)
                  .arg(reason.empty() ? QString() : ": " + QString::fromStdString(reason)));
        return;
    }
    if (!cut_and_blend_dialogs::register_surfaces(cad_app, *kernel, {*blend})) {
        error("The blend could not be added to the model; nothing was kept");
        return;
    }
    created_surface = *blend;
    if (cad_app != nullptr) {
        cad_app->log_message(QString("✅ Created rolling-ball blend %1 of radius %2 between surfaces %3 and %4")
                                 .arg(*blend)
                                 .arg(radius)
                                 .arg(*first)
                                 .arg(*second)
                                 .toStdString());
    }
    accept();
}

ConstantRadiusFilletDialog::ConstantRadiusFilletDialog(VellaroApplication* cad_app_)
    : RollingBallBlendDialog(cad_app_, "Constant Radius Fillet")
{
}
