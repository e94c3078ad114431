/*
 * Small builders and message texts shared by the point dialogs. The builders return widgets
 * without a parent, which the caller places in a layout; the text helpers return an empty string
 * or a piece to append to a longer message. Registration passes a new surface on to the service
 * that the curve dialogs use.
 */
#include "dialogs/point_interpolation/point_creation_support.h"

#include "binding/safe_tolvane.h"
#include "dialogs/point_interpolation/point_lists.h"
#include "dialogs/surface_curves/dialog_services.h"

#include <QFont>
#include <QGridLayout>
#include <QSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

namespace point_interpolation {

const char* const create_button_style = "QPushButton { background-color: #28a745; color: white; font-weight: bold; "
                                        "padding: 10px 20px; border-radius: 5px; border: none; }"
                                        "QPushButton:hover { background-color: #218838; }";

QLabel* heading_label(const QString& text)
{
    auto* title = new QLabel(text);
    QFont title_font;
    title_font.setPointSize(12);
    title_font.setBold(true);
    title->setFont(title_font);
    return title;
}

// In the theme's text colour: a colour of its own (dark blue) did not read on the dark dialogs.
QLabel* instructions_label(const QString& text) { return new QLabel(text); }

QSpinBox* int_box(int low, int high, int value)
{
    auto* box = new QSpinBox;
    // The range comes first because a spin box clamps its value to the range in force, 0 to 99 at
    // the start: with the two lines swapped, 150 in a box for 1 to 200 would end as 99.
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

// A null `second` leaves columns 2 and 3 empty and ignores its label.
void add_pair_row(QGridLayout* grid, int row, const QString& first_label, QWidget* first, const QString& second_label,
                  QWidget* second)
{
    grid->addWidget(new QLabel(first_label), row, 0);
    grid->addWidget(first, row, 1);
    if (second != nullptr) {
        grid->addWidget(new QLabel(second_label), row, 2);
        grid->addWidget(second, row, 3);
    }
}

// Both handlers keep a reference to `list`, so it must live as long as the buttons can be clicked.
QWidget* select_all_none_row(EntityPointList& list)
{
    auto* frame = new QWidget;
    auto* layout = new QHBoxLayout(frame);
    add_button(layout, "Select All", frame, [&list] { list.set_all(true); });
    add_button(layout, "Select None", frame, [&list] { list.set_all(false); });
    return frame;
}

QString unreadable_note(const QStringList& names)
{
    return names.isEmpty() ? QString() : "\nLeft out (coordinates could not be read): " + names.join(", ");
}

QString kernel_reason_text(SafeTolvane& kernel)
{
    // Tested first, so that a missing library is named as the cause instead of asking it for an
    // error.
    if (!kernel.is_loaded()) {
        return ": no kernel library is loaded";
    }
    return QString::fromStdString(kernel.last_kernel_reason());
}

void register_surface(VellaroApplication* cad_app, int handle)
{
    surface_curve_dialogs::register_curves(cad_app, {handle});
}

} // namespace point_interpolation
