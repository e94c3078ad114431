/*
 * Factory helpers for the tabs' controls, plus a text formatter for surface handles; the widgets
 * come back without a parent, so the caller has to place them in a layout or parent that will own
 * them.
 */
#include "boundary_visualization_tool/tool_widgets.h"
#include "gui/text_tones.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace tool_widgets {

QPushButton* styled_button(const QString& text, const QString& style)
{
    auto* button = new QPushButton(text);
    button->setStyleSheet(style);
    return button;
}

QLabel* instruction_label(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setStyleSheet("QLabel { " + text_tones::style(TextTone::info) + " font-weight: bold; margin-bottom: 10px; }");
    return label;
}

QWidget* scrolling_page(QWidget* page)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the page here, so callers keep only the returned widget.
    scroll->setWidget(page);
    return scroll;
}

std::string handle_list_text(const std::vector<int>& handles)
{
    std::string text = "[";
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // The separator precedes every handle but the first, and an empty list gives "[]".
        text += (i > 0 ? ", " : "") + std::to_string(handles[i]);
    }
    return text + "]";
}

} // namespace tool_widgets
