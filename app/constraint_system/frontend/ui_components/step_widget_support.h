#pragma once

#include "gui/message_boxes.h"
#include "gui/text_tones.h"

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
using message_boxes::MessageSink;
using message_boxes::QuestionSink;
using message_boxes::message_boxes_for;
using message_boxes::questions_for;

// Appends the light-blue instructions frame: the bold step title and the grey bullet lines; returns
// the label of the lines.
QLabel* add_instructions_frame(QVBoxLayout* layout, const QString& title, const QStringList& bullets);

// The tones of status texts, whose colours follow the theme.
inline constexpr TextTone info_colour = TextTone::info;
inline constexpr TextTone pending_colour = TextTone::warning;
inline constexpr TextTone success_colour = TextTone::success;
inline constexpr TextTone failure_colour = TextTone::error;
inline constexpr TextTone idle_colour = TextTone::hint;

// Sets the label's text in the tone's colour, bold when asked.
void set_status(QLabel* label, const QString& text, TextTone tone, bool bold = false);

// "(1.00, -2.35, 0.01)": three coordinates in fixed notation.
QString triple_text(double x, double y, double z, int decimals);

} // namespace ui_components
