/*
 * Swaps one preview actor in and out of the application's view, with show clearing the previous
 * actor first and the destructor clearing the last one.
 */
#include "dialogs/surface_curves/temporary_display.h"

#include "core/application.h"
#include "gui/enhanced_vtk_widget.h"

#include <vtkActor.h>

TemporaryDisplay::TemporaryDisplay(VellaroApplication* cad_app) : cad_app_(cad_app) {}

TemporaryDisplay::~TemporaryDisplay() { clear(); }

bool TemporaryDisplay::show(vtkSmartPointer<vtkActor> actor)
{
    // Runs before view_ is reassigned, so the old actor is removed from the view it was added to.
    clear();
    view_ = cad_app_ != nullptr ? cad_app_->vtk_widget : nullptr;
    if (view_ == nullptr || actor == nullptr) {
        return false;
    }
    actor->PickableOff();
    actor_ = actor;
    view_->add_temporary_actor(actor_);
    return true;
}

void TemporaryDisplay::clear()
{
    if (actor_ != nullptr && view_ != nullptr) {
        view_->remove_temporary_actor(actor_);
    }
    actor_ = nullptr;
}

vtkActor* TemporaryDisplay::actor() const { return actor_; }
