#pragma once

#include <QObject>

#include <functional>

class QDialog;
class VellaroApplication;

// One of the application's picking modes (curves or surfaces), armed for one dialog. The
// application's callback holds this object only through a QPointer, and every way the dialog
// ends (accept, reject, close, destruction) switches the mode off, so no pick ever reaches a
// dialog that is gone.
class ViewportPicking : public QObject {
    Q_OBJECT
public:
    enum class Kind { curve, surface };
    using PickHandler = std::function<void(int handle)>;

    ViewportPicking(Kind kind, VellaroApplication* cad_app, QDialog* dialog, PickHandler on_pick);

    // Switches the application's mode on for the dialog; false without an application.
    bool start();
    // Switches it off when this dialog armed it; harmless otherwise.
    void stop();
    bool active() const { return active_; }

signals:
    // Another of these dialogs has armed the same mode; this one no longer receives picks.
    void taken_over();

private:
    Kind kind_;
    VellaroApplication* cad_app_;
    QDialog* dialog_;
    PickHandler on_pick_;
    bool active_ = false;
};
