#include "dialogs/surface_curves/viewport_picking.h"

#include "core/application.h"

#include <QDialog>
#include <QPointer>

ViewportPicking::ViewportPicking(Kind kind, VellaroApplication* cad_app, QDialog* dialog, PickHandler on_pick)
    : QObject(dialog), kind_(kind), cad_app_(cad_app), dialog_(dialog), on_pick_(std::move(on_pick))
{
    connect(dialog, &QDialog::finished, this, &ViewportPicking::stop);
}

bool ViewportPicking::start()
{
    if (cad_app_ == nullptr) {
        return false;
    }
    QPointer<ViewportPicking> self(this);
    auto deliver = [self](int handle) {
        if (self != nullptr && self->active_ && self->on_pick_) {
            self->on_pick_(handle);
        }
    };
    if (kind_ == Kind::curve) {
        cad_app_->start_curve_picking_mode(dialog_, deliver);
    } else {
        cad_app_->start_surface_picking_mode(dialog_, deliver);
    }
    active_ = true;
    return true;
}

void ViewportPicking::stop()
{
    if (!active_) {
        return;
    }
    active_ = false;
    if (cad_app_ == nullptr) {
        return;
    }
    if (kind_ == Kind::curve) {
        cad_app_->stop_curve_picking_mode();
    } else {
        cad_app_->stop_surface_picking_mode();
    }
}
