#pragma once

#include <QBoxLayout>
#include <QPushButton>
#include <QString>
#include <QStringList>

class QLabel;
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
