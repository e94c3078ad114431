#pragma once

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

// A control the form keeps for a setting the kernel cannot honour, or for an operation that is not
// offered: disabled, with the reason written beside it (and on its tooltip), so that the user
// reads why instead of wondering.
namespace unavailable_control {

// Disables `control` and returns a row holding it and the reason, for the form to place where the
// control belongs.
QWidget* with_reason(QWidget* control, const QString& reason);

// A "Preview" button (object name "preview_button") for a dialog that shows its result only once
// it is made, added to `layout` disabled with the reason.
QPushButton* add_unavailable_preview(QBoxLayout* layout, const QString& reason);

// The reason shown beside a control placed by with_reason; empty for any other control.
QString reason_of(const QWidget* control);

} // namespace unavailable_control
