#pragma once

#include "binding/surface_construction_results.h"

#include <vtkActor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

class VellaroApplication;

namespace point_interpolation {

// The cyan wireframe of a Hermite RBF mesh in the view, drawn with exactly the kernel's
// triangles. One preview at a time: showing a new one removes the old, and the owner removes
// the last one when its dialog closes.
class HrbfPreview {
public:
    HrbfPreview() = default;
    HrbfPreview(const HrbfPreview&) = delete;
    HrbfPreview& operator=(const HrbfPreview&) = delete;
    ~HrbfPreview();

    // False (and nothing drawn) without a view; an earlier preview is removed either way.
    bool show(VellaroApplication* cad_app, const HrbfMesh& mesh);
    void remove();

    vtkActor* actor() const { return actor_; }

private:
    vtkSmartPointer<vtkActor> actor_;
    vtkWeakPointer<vtkRenderer> renderer_;
};

} // namespace point_interpolation
