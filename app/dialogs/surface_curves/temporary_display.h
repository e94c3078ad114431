#pragma once

#include <QPointer>

#include <vtkSmartPointer.h>

class EnhancedVTKWidget;
class VellaroApplication;
class vtkActor;

// The one preview a dialog shows in the application's view: a temporary actor, never an entity
// and never picked. Showing another replaces it; it leaves the view when cleared or when this
// object goes, so a dialog that owns one leaves nothing behind however it ends.
class TemporaryDisplay {
public:
    explicit TemporaryDisplay(VellaroApplication* cad_app);
    ~TemporaryDisplay();
    TemporaryDisplay(const TemporaryDisplay&) = delete;
    TemporaryDisplay& operator=(const TemporaryDisplay&) = delete;

    // False, showing nothing, without a view or an actor.
    bool show(vtkSmartPointer<vtkActor> actor);
    void clear();
    // The actor shown, or null.
    vtkActor* actor() const;

private:
    VellaroApplication* cad_app_;
    QPointer<EnhancedVTKWidget> view_;
    vtkSmartPointer<vtkActor> actor_;
};
