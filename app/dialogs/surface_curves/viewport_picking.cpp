/*
 * Arms one of three application picking modes for a dialog and forwards the picks to that dialog's
 * handler. One slot per kind remembers which picking armed the mode last: start claims the slot
 * and stop gives it up. The active_ flag gates delivery, so a picking that has lost its slot gets
 * no more picks.
 */
#include "dialogs/surface_curves/viewport_picking.h"

#include "core/application.h"

#include <QDialog>
#include <QPointer>

namespace {

// The picking that armed each mode last among these dialogs; only it may switch the mode off, so
// a dialog that closes does not end the pick another dialog has started since.
QPointer<ViewportPicking>& armed(ViewportPicking::Kind kind)
{
    // These hold no ownership; a slot reads null once its picking is destroyed.
    static QPointer<ViewportPicking> curve;
    static QPointer<ViewportPicking> surface;
    static QPointer<ViewportPicking> point;
    switch (kind) {
    case ViewportPicking::Kind::curve: return curve;
    case ViewportPicking::Kind::surface: return surface;
    default: return point;
    }
}

} // namespace

ViewportPicking::ViewportPicking(Kind kind, VellaroApplication* cad_app, QDialog* dialog, PickHandler on_pick)
    : QObject(dialog), kind_(kind), cad_app_(cad_app), dialog_(dialog), on_pick_(std::move(on_pick))
{
    connect(dialog, &QDialog::finished, this, &ViewportPicking::stop);
}

ViewportPicking::ViewportPicking(VellaroApplication* cad_app, QDialog* dialog, PointHandler on_point)
    : QObject(dialog), kind_(Kind::point), cad_app_(cad_app), dialog_(dialog), on_point_(std::move(on_point))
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
    } else if (kind_ == Kind::surface) {
        cad_app_->start_surface_picking_mode(dialog_, deliver);
    } else {
        cad_app_->start_point_picking_mode(dialog_, [self](double x, double y, double z) {
            if (self != nullptr && self->active_ && self->on_point_) {
                self->on_point_(x, y, z);
            }
        });
    }
    // The previous holder is marked inactive before the signal goes out. A slot that answers by
    // calling stop, as SurfacePickGroup does, then returns early instead of switching off the mode
    // just started here.
    if (armed(kind_) != nullptr && armed(kind_) != this && armed(kind_)->active_) {
        armed(kind_)->active_ = false;
        emit armed(kind_)->taken_over();
    }
    armed(kind_) = this;
    active_ = true;
    return true;
}

void ViewportPicking::stop()
{
    // Both the dialog's finished signal and the owner's cancel may call this for the same pick;
    // the second call ends here.
    if (!active_) {
        return;
    }
    active_ = false;
    if (cad_app_ == nullptr || armed(kind_) != this) {
        return;
    }
    armed(kind_) = nullptr;
    if (kind_ == Kind::curve) {
        cad_app_->stop_curve_picking_mode();
    } else if (kind_ == Kind::surface) {
        cad_app_->stop_surface_picking_mode();
    } else {
        cad_app_->stop_point_picking_mode();
    }
}
