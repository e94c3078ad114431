#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// The modal boxes of commands that ask or report, as replaceable callables: tests answer them
// without a nested event loop.
namespace message_boxes {

// Asks a Yes/No question (title, text); true only for Yes.
using Question = std::function<bool(const QString& title, const QString& text)>;
// Shows a box (title, text) with its OK button.
using Notice = std::function<void(const QString& title, const QString& text)>;

Question yes_no_question(QWidget* parent);
Notice warning(QWidget* parent);
Notice information(QWidget* parent);
Notice critical(QWidget* parent);

// Shows a modal box (icon, title, text), parented to the widget while it lives.
using MessageSink = std::function<void(QMessageBox::Icon icon, const QString& title, const QString& text)>;
// Asks a Yes/No question (title, text), parented to the widget while it lives; true only for Yes.
using QuestionSink = std::function<bool(const QString& title, const QString& text)>;
MessageSink message_boxes_for(QWidget* parent);
QuestionSink questions_for(QWidget* parent, QMessageBox::StandardButton default_button = QMessageBox::NoButton);

} // namespace message_boxes
