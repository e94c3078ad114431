#pragma once

#include <QString>

#include <string>
#include <vector>

class QLabel;
class QPushButton;

// Small pieces the boundary tool's tabs share.
namespace tool_widgets {

// A push button coloured by its style sheet.
QPushButton* styled_button(const QString& text, const QString& style);

// The blue, bold, word-wrapping instructions at the top of a tab.
QLabel* instruction_label(const QString& text);

// "[40001, 40002]".
std::string handle_list_text(const std::vector<int>& handles);

} // namespace tool_widgets
