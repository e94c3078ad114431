#include "entities/vtk_geometry_factory.h"

VTKGeometryFactory::VTKGeometryFactory(SafeTolvane* kernel)
    : kernel_interface(kernel)
{
}
