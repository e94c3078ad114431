#pragma once

#include <vtkSmartPointer.h>

#include <array>
#include <map>

class vtkActor;
class vtkRenderer;

// Shading without stripes, for a view where the texture renderer cannot be built: the surface's own
// actor gets a light-grey, strongly specular metal look, and its material is put back on removal.
class SimplifiedZebraRenderer {
public:
    // The material an actor had before the effect.
    struct SavedMaterial {
        std::array<double, 3> color{};
        double ambient = 0.0;
        double diffuse = 0.0;
        double specular = 0.0;
        double specular_power = 0.0;
        double metallic = 0.0;
        double roughness = 0.0;
    };

    explicit SimplifiedZebraRenderer(vtkRenderer* vtk_renderer);

    bool apply_zebra_to_surface(int handle, vtkActor* surface_actor);
    bool remove_zebra_from_surface(int handle);
    int clear_all_zebra();

    vtkSmartPointer<vtkRenderer> renderer;
    std::map<int, vtkSmartPointer<vtkActor>> zebra_actors;
    std::map<int, SavedMaterial> original_properties;
};
