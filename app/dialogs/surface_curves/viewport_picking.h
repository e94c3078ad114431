#pragma once

#include <QObject>

#include <functional>

class QDialog;
class VellaroApplication;

// One of the application's picking modes (curves, surfaces or points in the view), armed for one
// dialog. The
// application's callback holds this object only through a QPointer, and every way the dialog
// ends (accept, reject, close, destruction) switches the mode off, so no pick ever reaches a
// dialog that is gone.
class ViewportPicking : public QObject {
    Q_OBJECT
public:
    enum class Kind { curve, surface, point };
    using PickHandler = std::function<void(int handle)>;
    using PointHandler = std::function<void(double x, double y, double z)>;

    ViewportPicking(Kind kind, VellaroApplication* cad_app, QDialog* dialog, PickHandler on_pick);
    // Picks points in the view (Kind::point): the world position under the click.
    ViewportPicking(VellaroApplication* cad_app, QDialog* dialog, PointHandler on_point);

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
    PointHandler on_point_;
    bool active_ = false;
};
