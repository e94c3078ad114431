#pragma once

// Pointer events through the window system, as a designer's mouse sends them (xdotool under the
// test's X server), not widget events made inside the program: the two reach the view by
// different roads.

#include <QApplication>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <initializer_list>

namespace window_system_pointer {

inline bool available() { return QProcess::execute("xdotool", {"version"}) == 0; }

// Runs one xdotool command, then lets the window system deliver what it sent.
inline bool send(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    if (!xdotool.waitForFinished(5000) || xdotool.exitCode() != 0)
        return false;
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(20);
        QApplication::processEvents();
    }
    return true;
}

// Moves the pointer to a point of the widget.
inline bool move_to(QWidget& widget, const QPoint& at)
{
    const QPoint global = widget.mapToGlobal(at);
    return send({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())});
}

// Presses the left button at `start`, moves through `steps` (offsets from the start) and releases
// at the last one.
inline bool drag(QWidget& widget, const QPoint& start, std::initializer_list<QPoint> steps)
{
    if (!move_to(widget, start) || !send({"mousedown", "1"}))
        return false;
    for (const QPoint& step : steps)
        if (!move_to(widget, start + step))
            return false;
    return send({"mouseup", "1"});
}

} // namespace window_system_pointer
