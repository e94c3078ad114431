#pragma once

#include "dialogs/surface_curves/dialog_services.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QString>
#include <QStringList>

class QDialog;
class QGridLayout;
class QLabel;
class QSpinBox;
class QVBoxLayout;
class QWidget;
class SafeTolvane;
class VellaroApplication;

namespace point_interpolation {

class EntityPointList;

// The green style of the dialogs' create buttons.
extern const char* const create_button_style;

// The bold 12-point title and the dark-blue instructions at the top of a dialog.
QLabel* heading_label(const QString& text);
QLabel* instructions_label(const QString& text);

// A push button added to `layout`, its click running `slot` in `context`.
template <typename Slot>
QPushButton* add_button(QBoxLayout* layout, const QString& text, QObject* context, Slot slot)
{
    auto* button = new QPushButton(text);
    QObject::connect(button, &QPushButton::clicked, context, slot);
    layout->addWidget(button);
    return button;
}

// The green create button (the default button, running `create`) beside Cancel, added to `layout`.
template <typename Create>
QPushButton* add_create_button_row(QDialog* dialog, QVBoxLayout* layout, const QString& text, Create create)
{
    QPushButton* button = surface_curve_dialogs::add_create_row(dialog, layout, text);
    button->setStyleSheet(create_button_style);
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, dialog, create);
    return button;
}

// An integer spin box with its range, then its value.
QSpinBox* int_box(int low, int high, int value);

// One row of a parameter grid: two labelled widgets side by side.
void add_pair_row(QGridLayout* grid, int row, const QString& first_label, QWidget* first, const QString& second_label,
                  QWidget* second);

// The row of "Select All" and "Select None" under an entity list.
QWidget* select_all_none_row(EntityPointList& list);

// "\nLeft out (coordinates could not be read): A, B", or nothing when every point was read.
QString unreadable_note(const QStringList& names);

// ": <the kernel's last error>", or nothing when it gave none.
QString kernel_reason_text(SafeTolvane& kernel);

// Hands a new surface to the registry (which reads its type from the kernel) and refreshes the
// view; without an application the surface stays in the kernel only.
void register_surface(VellaroApplication* cad_app, int handle);

} // namespace point_interpolation
