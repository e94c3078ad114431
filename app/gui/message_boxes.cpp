/*
 * Builds callables that open a modal question or report box each time they are invoked; nothing is
 * shown when they are built. The first four capture the parent as a raw pointer, so that widget
 * has to outlive them, which holds when it owns them. The two at the end track it through a
 * QPointer and may be kept longer.
 */
#include "gui/message_boxes.h"

#include <QMessageBox>
#include <QPointer>

namespace message_boxes {

Question yes_no_question(QWidget* parent)
{
    return [parent](const QString& title, const QString& text) {
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
}

Notice warning(QWidget* parent)
{
    return [parent](const QString& title, const QString& text) { QMessageBox::warning(parent, title, text); };
}

Notice information(QWidget* parent)
{
    return [parent](const QString& title, const QString& text) { QMessageBox::information(parent, title, text); };
}

Notice critical(QWidget* parent)
{
    return [parent](const QString& title, const QString& text) { QMessageBox::critical(parent, title, text); };
}

MessageSink message_boxes_for(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    // The parent is looked up at each call: once the widget is gone, data() gives null and the box
    // opens without a parent.
    return [owner](QMessageBox::Icon icon, const QString& title, const QString& text) {
        QMessageBox box(icon, title, text, QMessageBox::Ok, owner.data());
        box.exec();
    };
}

QuestionSink questions_for(QWidget* parent, QMessageBox::StandardButton default_button)
{
    QPointer<QWidget> owner(parent);
    return [owner, default_button](const QString& title, const QString& text) {
        return QMessageBox::question(owner.data(), title, text, QMessageBox::Yes | QMessageBox::No,
                                     default_button) == QMessageBox::Yes;
    };
}

} // namespace message_boxes
