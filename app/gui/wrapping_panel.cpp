/*
 * Derives a minimum height from the layout's height-for-width at the panel's present width, and
 * has the parent measure again only when a resize changes that width.
 */
#include "gui/wrapping_panel.h"

#include <QLayout>
#include <QResizeEvent>

#include <algorithm>

QSize WrappingPanel::minimumSizeHint() const
{
    QSize size = QWidget::minimumSizeHint();
    if (layout() != nullptr && layout()->hasHeightForWidth()) {
        size.setHeight(std::max(size.height(), layout()->minimumHeightForWidth(std::max(width(), size.width()))));
    }
    return size;
}

void WrappingPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) {
        updateGeometry();
    }
}
