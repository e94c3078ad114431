#include "gui/list_rows.h"

#include <QAbstractItemView>
#include <QFontMetrics>

#include <algorithm>

namespace list_rows {

int rows_height(const QAbstractItemView& list, int rows)
{
    // An empty list has no row to measure: a row is a line of its font with the item's margins.
    const int row = std::max(list.sizeHintForRow(0), list.fontMetrics().height() + 4);
    return rows * row + 2 * list.frameWidth();
}

void keep_rows(QAbstractItemView* list, int rows)
{
    list->setMinimumHeight(rows_height(*list, rows));
    list->setMaximumHeight(QWIDGETSIZE_MAX);
    list->setSizePolicy(list->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

} // namespace list_rows
