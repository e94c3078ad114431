#pragma once

#include <QString>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QWidget;

// Small pieces the boundary tool's tabs share.
namespace tool_widgets {

// A push button coloured by its style sheet.
QPushButton* styled_button(const QString& text, const QString& style);

// The blue, bold, word-wrapping instructions at the top of a tab.
QLabel* instruction_label(const QString& text);

// A tab's page in a frameless scroll area that resizes it: a page taller than the window scrolls
// rather than squeezing its controls.
QWidget* scrolling_page(QWidget* page);

// "[40001, 40002]".
std::string handle_list_text(const std::vector<int>& handles);

} // namespace tool_widgets
