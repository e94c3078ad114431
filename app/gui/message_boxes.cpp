#include "gui/message_boxes.h"

#include <QMessageBox>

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

} // namespace message_boxes
