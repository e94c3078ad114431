/*
 * Builds a VTK wireframe actor from a mesh's vertices and index triples and puts it in the
 * application's renderer, holding at most one such actor at a time. Showing starts with the same
 * removal that the destructor runs, so an old actor goes before the checks that may end the call.
 * The actor is held by a counted reference and the renderer by a weak one, which does not keep the
 * view alive.
 */
#include "dialogs/point_interpolation/hrbf_preview.h"

#include "core/application.h"
#include "support/debug_config.h"
#include "gui/enhanced_vtk_widget.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

using namespace debug_config;

namespace point_interpolation {

HrbfPreview::~HrbfPreview() { remove(); }

void HrbfPreview::remove()
{
    // The weak reference reads null once the renderer is destroyed; a late removal then only
    // clears the members.
    if (actor_ != nullptr && renderer_ != nullptr) {
        renderer_->RemoveActor(actor_);
        if (vtkRenderWindow* window = renderer_->GetRenderWindow()) {
            window->Render();
        }
    }
    actor_ = nullptr;
    renderer_ = nullptr;
}

bool HrbfPreview::show(VellaroApplication* cad_app, const HrbfMesh& mesh)
{
    remove();
    if (cad_app == nullptr || cad_app->vtk_widget == nullptr || cad_app->vtk_widget->renderer() == nullptr) {
        debug_warn("ui", "VTK widget not available for visualization");
        return false;
    }
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetNumberOfPoints(vtkIdType(mesh.vertices.size()));
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        points->SetPoint(vtkIdType(i), mesh.vertices[i].data());
    }
    // Triangles name their corners by index, so the points above must keep the order of the mesh's
    // vertices.
    auto triangles = vtkSmartPointer<vtkCellArray>::New();
    for (const auto& triangle : mesh.triangles) {
        const vtkIdType ids[3] = {triangle[0], triangle[1], triangle[2]};
        triangles->InsertNextCell(3, ids);
    }
    auto poly_data = vtkSmartPointer<vtkPolyData>::New();
    poly_data->SetPoints(points);
    poly_data->SetPolys(triangles);
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputData(poly_data);
    actor_ = vtkSmartPointer<vtkActor>::New();
    actor_->SetMapper(mapper);
    actor_->GetProperty()->SetRepresentationToWireframe();
    actor_->GetProperty()->SetColor(0.0, 1.0, 1.0);
    actor_->GetProperty()->SetLineWidth(2.0);
    actor_->GetProperty()->SetOpacity(0.8);
    // Remembered so that removal takes the actor out of the very renderer it was added to.
    renderer_ = cad_app->vtk_widget->renderer();
    renderer_->AddActor(actor_);
    cad_app->vtk_widget->render();
    debug_success("geometry", "HRBF mesh added to 3D view (cyan wireframe)");
    return true;
}

} // namespace point_interpolation
