#include "gui/dialog_size_floor.h"

#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace {

// What the dialog's layout needs at the dialog's width: rows of wrapped text grow taller as the
// dialog narrows, which the layout's plain minimum does not count.
QSize needed_size(const QDialog& dialog)
{
    QLayout& layout = *dialog.layout();
    QSize needed = layout.totalMinimumSize();
    if (layout.hasHeightForWidth()) {
        needed.setHeight(std::max(needed.height(), layout.minimumHeightForWidth(std::max(dialog.width(), needed.width()))));
    }
    return needed;
}

} // namespace

bool DialogSizeFloor::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::LayoutRequest && type != QEvent::Resize) {
        return false;
    }
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog == nullptr || !dialog->isWindow() || dialog->layout() == nullptr || !dialog->isVisible()) {
        return false;
    }
    // The style is applied as the dialog is shown (to its hidden pages only when they are first
    // shown), after its layouts measured their rows and kept what they measured: every row is
    // styled and measured again. Later, contents that grow (rows filled, texts set) ask for a new
    // layout themselves.
    if (type == QEvent::Show) {
        for (QWidget* child : dialog->findChildren<QWidget*>()) {
            child->ensurePolished();
            child->updateGeometry();
        }
        dialog->layout()->invalidate();
    }
    const QSize floor = dialog->minimumSize().expandedTo(needed_size(*dialog));
    if (floor != dialog->minimumSize()) {
        dialog->setMinimumSize(floor);
    }
    if (dialog->width() < floor.width() || dialog->height() < floor.height()) {
        dialog->resize(dialog->size().expandedTo(floor));
    }
    // The rows are placed over the dialog's size as it now stands: a window's new size arrives
    // after its layout was measured again, which would otherwise wait for the next request.
    dialog->layout()->activate();
    return false;
}
