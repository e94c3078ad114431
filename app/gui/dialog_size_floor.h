#pragma once

#include <QObject>

// No dialog opens smaller than its layout needs. A dialog that sets its own minimum size takes
// that in place of its layout's minimum, and opened at it, squeezes its rows to a few pixels and
// cuts their text. Watching every window of the application as it is shown, this floor raises
// the dialog's minimum to what its layout needs, whichever is larger, and its size with it.
class DialogSizeFloor : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
