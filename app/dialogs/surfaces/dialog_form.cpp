/*
 * Supplies the parts that surface dialogs are built from: the titled frame, the closing buttons,
 * number boxes, vector fields and access to a kernel. A dialog calls start_form first, adds its
 * fields to the returned layout, and calls add_create_buttons last, since widgets appear in the
 * order they are added. Input checks report failure by throwing CreationError.
 */
#include "dialogs/surfaces/dialog_form.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "gui/whole_value_spin_box.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace surface_dialogs {

namespace {

// Directions shorter than this are no directions.
constexpr double zero_length = 1e-9;

} // namespace

Eigen::Vector3d unit_direction(const Eigen::Vector3d& direction, const char* what)
{
    const double length = direction.norm();
    // Written as a negated comparison so that a NaN length is rejected too. (0, 0, 5) passes and
    // becomes (0, 0, 1).
    if (!(length > zero_length)) {
        throw CreationError{QString("The %1 must not be the zero vector").arg(what)};
    }
    return direction / length;
}

QVBoxLayout* start_form(QDialog* dialog, const QString& title, int width, int height)
{
    dialog->setWindowTitle(title);
    dialog->setMinimumSize(width, height);
    auto* layout = new QVBoxLayout(dialog);
    layout->setSpacing(15);
    layout->setContentsMargins(15, 15, 15, 15);
    auto* header = new QLabel(title);
    header->setStyleSheet("font: bold 14px;");
    layout->addWidget(header);
    return layout;
}

QGroupBox* add_group_box(QVBoxLayout* layout, const QString& title)
{
    auto* group = new QGroupBox(title);
    layout->addWidget(group);
    return group;
}

QPushButton* add_create_buttons(QDialog* dialog, QVBoxLayout* layout, FailureDisplay& failure,
                                const QString& create_text)
{
    // The failure text sits directly above the buttons. Cancel is connected here, but the create
    // button is returned unconnected for the caller to wire up.
    layout->addWidget(failure.label());
    auto* buttons = new QHBoxLayout;
    auto* create_button = new QPushButton(create_text);
    create_button->setObjectName("create_button");
    auto* cancel_button = new QPushButton("Cancel");
    cancel_button->setObjectName("cancel_button");
    QObject::connect(cancel_button, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(create_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
    return create_button;
}

// Without an application the dialog owns a kernel of its own; otherwise it borrows the
// application's. Members are initialised in declaration order, so own_ must be declared before
// kernel_, which reads it.
DialogKernel::DialogKernel(VellaroApplication* cad_app)
    : own_(cad_app == nullptr ? std::make_unique<SafeTolvane>() : nullptr),
      kernel_(cad_app == nullptr ? own_.get() : cad_app->safe_kernel.get())
{
}

// Defined here because destroying an owned SafeTolvane needs its complete type.
DialogKernel::~DialogKernel() = default;

Eigen::Vector3d VectorFields::value() const
{
    return {x->value(), y->value(), z->value()};
}

Json VectorFields::triple() const
{
    return Json::array({x->value(), y->value(), z->value()});
}

// Each box limits and rounds what it is given, so value() may differ afterwards: 1.23456 in a box
// of three decimals reads back as 1.235.
void VectorFields::set(const Eigen::Vector3d& value)
{
    x->setValue(value.x());
    y->setValue(value.y());
    z->setValue(value.z());
}

QDoubleSpinBox* make_spin(double low, double high, int decimals, double initial)
{
    auto* spin = new WholeValueSpinBox;
    // The range and decimals come before the value, because a new box stops at 99.99 with two
    // decimals and would cut an initial 150 or round 0.0005 to 0.
    spin->setRange(low, high);
    spin->setDecimals(decimals);
    spin->setValue(initial);
    return spin;
}

VectorFields add_vector_fields(QGridLayout* grid, double low, double high, int decimals, const Eigen::Vector3d& initial)
{
    VectorFields fields{make_spin(low, high, decimals, initial.x()), make_spin(low, high, decimals, initial.y()),
                        make_spin(low, high, decimals, initial.z())};
    const char* names[] = {"X:", "Y:", "Z:"};
    QDoubleSpinBox* spins[] = {fields.x, fields.y, fields.z};
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new QLabel(names[row]), row, 0);
        grid->addWidget(spins[row], row, 1);
    }
    return fields;
}

} // namespace surface_dialogs
