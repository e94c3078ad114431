#pragma once

#include <vtkActor.h>
#include <vtkSmartPointer.h>

#include <optional>

class SafeTolvane;
class VellaroApplication;

// A surface a dialog built only to show it: drawn in the view, see-through and not pickable, until
// it is discarded, which removes the drawing and the kernel object alike.
class SurfacePreview {
public:
    SurfacePreview(VellaroApplication* app, SafeTolvane* kernel) : app_(app), kernel_(kernel) {}
    ~SurfacePreview() { discard(); }
    SurfacePreview(const SurfacePreview&) = delete;
    SurfacePreview& operator=(const SurfacePreview&) = delete;

    // Takes the surface over, in place of any earlier one, and draws it at `resolution`; whether
    // it could be drawn (a surface without a tessellation is kept but not shown).
    bool show(int surface, int resolution);
    void discard();

    std::optional<int> handle() const { return handle_; }
    vtkActor* actor() const { return actor_; }

private:
    VellaroApplication* app_;
    SafeTolvane* kernel_;
    std::optional<int> handle_;
    vtkSmartPointer<vtkActor> actor_;
};
