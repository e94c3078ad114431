#pragma once

#include "dialogs/surface_curves/dialog_services.h"

#include <QString>
#include <QStringList>

class QLabel;
class QVBoxLayout;
class QWidget;

// What the constraint workflow's step widgets share: the instructions frame that opens each of
// them, the coloured status lines, and the message boxes they report through (replaceable, so
// that tests read a box without a nested event loop).
namespace ui_components {

// The message and question boxes of the application's dialogs, parented to the widget.
using surface_curve_dialogs::MessageSink;
using surface_curve_dialogs::QuestionSink;
using surface_curve_dialogs::message_boxes_for;
using surface_curve_dialogs::questions_for;

// Appends the light-blue instructions frame: the bold step title and the grey bullet lines; returns
// the label of the lines.
QLabel* add_instructions_frame(QVBoxLayout* layout, const QString& title, const QStringList& bullets);

// The colours of status texts.
inline constexpr const char* info_colour = "#2196F3";
inline constexpr const char* pending_colour = "#ff9800";
inline constexpr const char* success_colour = "#4CAF50";
inline constexpr const char* failure_colour = "#f44336";
inline constexpr const char* idle_colour = "#666";

// Sets the label's text in the colour, bold when asked.
void set_status(QLabel* label, const QString& text, const char* colour, bool bold = false);

// "(1.00, -2.35, 0.01)": three coordinates in fixed notation.
QString triple_text(double x, double y, double z, int decimals);

} // namespace ui_components
