#pragma once

class SafeTolvane;

// Turns entity records into VTK actors from the kernel's tessellation.
class VTKGeometryFactory {
public:
    explicit VTKGeometryFactory(SafeTolvane* kernel_interface);

    SafeTolvane* kernel_interface;
    int default_resolution = 50;
};
