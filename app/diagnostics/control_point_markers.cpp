/*
 * Draws a small sphere in a VTK renderer for each control point and remembers the actors, so that
 * clear removes exactly what add put there.
 */
#include "diagnostics/control_point_markers.h"

#include <vtkActor.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

ControlPointMarkers::ControlPointMarkers(vtkRenderer* renderer, QObject* parent) : QObject(parent), renderer_(renderer)
{
}

void ControlPointMarkers::add(const PointRows& points, const std::string& kind)
{
    // Any kind other than "curve" is coloured as a surface.
    const bool curve = kind == "curve";
    for (Eigen::Index i = 0; i < points.rows(); ++i) {
        auto sphere = vtkSmartPointer<vtkSphereSource>::New();
        sphere->SetCenter(points(i, 0), points(i, 1), points(i, 2));
        sphere->SetRadius(0.1);
        sphere->SetThetaResolution(8);
        sphere->SetPhiResolution(8);
        auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
        mapper->SetInputConnection(sphere->GetOutputPort());
        auto actor = vtkSmartPointer<vtkActor>::New();
        actor->SetMapper(mapper);
        actor->GetProperty()->SetColor(curve ? 0.0 : 1.0, curve ? 1.0 : 0.0, curve ? 0.0 : 1.0);
        // Keeps the markers out of picking, so they do not intercept clicks meant for geometry.
        actor->PickableOff();
        renderer_->AddActor(actor);
        actors_.push_back(actor);
    }
}

void ControlPointMarkers::clear()
{
    // The actors leave the renderer before the list is emptied, because the renderer holds its own
    // references and would go on drawing them.
    for (const auto& actor : actors_) {
        renderer_->RemoveActor(actor);
    }
    actors_.clear();
}
