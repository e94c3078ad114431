#include "gui/enhanced_vtk_widget.h"

#include "gui/control_point_interactor_style.h"

#include <vtkCamera.h>
#include <vtkGenericRenderWindowInteractor.h>
#include <vtkObject.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

EnhancedVTKWidget::EnhancedVTKWidget(QWidget* parent)
    : VtkViewWidget(parent)
{
    vtkObject::GlobalWarningDisplayOff();
    renderer()->GradientBackgroundOn();
    renderer()->SetBackground2(0.12, 0.16, 0.25);
    renderer()->SetBackground(0.06, 0.08, 0.15);
    place_camera(8.0, 6.0, 10.0);
    interactor()->SetInteractorStyle(vtkSmartPointer<ControlPointInteractorStyle>::New());
}

void EnhancedVTKWidget::place_camera(double x, double y, double z)
{
    vtkCamera* camera = renderer()->GetActiveCamera();
    camera->SetPosition(x, y, z);
    camera->SetFocalPoint(0.0, 0.0, 0.0);
    // +Z is up, except when looking along Z, where +Y takes its place.
    const bool along_z = x == 0.0 && y == 0.0;
    camera->SetViewUp(0.0, along_z ? 1.0 : 0.0, along_z ? 0.0 : 1.0);
    renderer()->ResetCameraClippingRange();
}

void EnhancedVTKWidget::render()
{
    update();
}
