#pragma once

class QAbstractItemView;

// When a form runs short of height its lists are squeezed first, and a list one or two pixels high
// cannot be picked from with the mouse. A list made with these keeps room for a few whole rows and
// takes any further height the form is given.
namespace list_rows {

inline constexpr int default_rows = 4;

void keep_rows(QAbstractItemView* list, int rows = default_rows);

// The height of `rows` rows of `list`, frame included.
int rows_height(const QAbstractItemView& list, int rows);

} // namespace list_rows
