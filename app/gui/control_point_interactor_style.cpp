#include "gui/control_point_interactor_style.h"

#include <vtkObjectFactory.h>

vtkStandardNewMacro(ControlPointInteractorStyle);
