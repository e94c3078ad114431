/*
 * Pairs a disabled control with a label saying why, and finds that text again later. with_reason
 * puts both into one new row widget. reason_of walks from the control to its parent and looks
 * among the direct children for the label by its object name.
 */
#include "dialogs/unavailable_control.h"

#include "gui/text_tones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace unavailable_control {
namespace {

const char* const reason_name = "unavailable_reason";

} // namespace

QWidget* with_reason(QWidget* control, const QString& reason)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    control->setEnabled(false);
    control->setToolTip(reason);
    auto* label = new QLabel(reason, row);
    label->setObjectName(reason_name);
    label->setWordWrap(true);
    label->setStyleSheet(text_tones::style(TextTone::hint) + " font-style: italic;");
    // The layout already belongs to row, so adding the control makes row its parent, which
    // reason_of depends on.
    layout->addWidget(control);
    layout->addWidget(label, 1);
    return row;
}

QPushButton* add_unavailable_preview(QBoxLayout* layout, const QString& reason)
{
    auto* preview = new QPushButton("Preview");
    preview->setObjectName("preview_button");
    layout->addWidget(with_reason(preview, reason));
    return preview;
}

QString reason_of(const QWidget* control)
{
    const QWidget* row = control == nullptr ? nullptr : control->parentWidget();
    const auto* label = row == nullptr ? nullptr : row->findChild<const QLabel*>(reason_name, Qt::FindDirectChildrenOnly);
    return label == nullptr ? QString() : label->text();
}

} // namespace unavailable_control
