#pragma once

// Building blocks of the dock pages: tools without an action yet are shown disabled and say so.
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace dock_pages {

inline constexpr const char* not_available_text = "Not available yet";

template <typename Widget>
Widget* not_available(Widget* widget)
{
    widget->setEnabled(false);
    widget->setToolTip(not_available_text);
    return widget;
}

inline QPushButton* shell_button(const char* text)
{
    return not_available(new QPushButton(text));
}

// A group box holding one disabled button per text, top to bottom.
inline QGroupBox* button_group(const char* title, std::initializer_list<const char*> texts)
{
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout;
    for (const char* text : texts) {
        layout->addWidget(shell_button(text));
    }
    group->setLayout(layout);
    return group;
}

inline QHBoxLayout* button_row(std::initializer_list<const char*> texts)
{
    auto* row = new QHBoxLayout;
    for (const char* text : texts) {
        row->addWidget(shell_button(text));
    }
    return row;
}

// A page of group boxes from top to bottom, kept at the top by a closing stretch.
inline QWidget* page_of(std::initializer_list<QGroupBox*> groups)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (QGroupBox* group : groups) {
        layout->addWidget(group);
    }
    layout->addStretch();
    return page;
}

// A dock's content that scrolls instead of demanding its whole height: a dock column taller than
// the window otherwise overflows it and is drawn over the status bar.
inline QScrollArea* scrolling_content(QWidget* content)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

inline QTextEdit* results_box(int maximum_height, const char* placeholder)
{
    auto* box = new QTextEdit;
    box->setReadOnly(true);
    box->setMaximumHeight(maximum_height);
    box->setPlaceholderText(placeholder);
    return box;
}

inline QCheckBox* check_box(const char* text, bool checked)
{
    auto* box = new QCheckBox(text);
    box->setChecked(checked);
    return not_available(box);
}


// A group box of captioned rows, each a label showing "-" stored in its member.
inline QGroupBox* label_rows(const char* title, std::initializer_list<std::pair<const char*, QLabel**>> rows)
{
    auto* group = new QGroupBox(title);
    auto* form = new QFormLayout;
    for (const auto& [caption, member] : rows) {
        *member = new QLabel("-");
        form->addRow(caption, *member);
    }
    group->setLayout(form);
    return group;
}

} // namespace dock_pages
