/*
 * Gives a surface's own actor a shiny metal look by overwriting its VTK property, and puts saved
 * values back on removal. Applying stores the actor and its former material under the surface
 * handle in two maps, and removal needs both entries. Each operation runs inside run_guarded with
 * a handler that prints the error and false as the fallback value. Nothing here renders, so the
 * caller has to redraw the view.
 */
#include "analysis/simplified_zebra_renderer.h"

#include "analysis/zebra_handle_removal.h"
#include "support/guarded.h"

#include <vtkActor.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

#include <iostream>
#include <string>

namespace {

void say(const std::string& line)
{
    std::cout << line << std::endl;
}

// Used both for the effect and for putting a material back, so a property added to SavedMaterial
// must be set here and read in apply_zebra_to_surface as well.
void set_material(vtkProperty* property, const SimplifiedZebraRenderer::SavedMaterial& material)
{
    property->SetColor(material.color[0], material.color[1], material.color[2]);
    property->SetAmbient(material.ambient);
    property->SetDiffuse(material.diffuse);
    property->SetSpecular(material.specular);
    property->SetSpecularPower(material.specular_power);
    property->SetMetallic(material.metallic);
    property->SetRoughness(material.roughness);
}

} // namespace

SimplifiedZebraRenderer::SimplifiedZebraRenderer(vtkRenderer* vtk_renderer)
    : renderer(vtk_renderer)
{
}

bool SimplifiedZebraRenderer::apply_zebra_to_surface(int handle, vtkActor* surface_actor)
{
    if (surface_actor == nullptr) {
        return false;
    }
    const std::string h = std::to_string(handle);
    return guarded::run_guarded<bool>(
        [&] {
            say("🦓 Applying simplified zebra effect to surface " + h);
            vtkProperty* property = surface_actor->GetProperty();
            SavedMaterial saved;
            // The old values are read before set_material runs, because both work on the same
            // property object.
            property->GetColor(saved.color.data());
            saved.ambient = property->GetAmbient();
            saved.diffuse = property->GetDiffuse();
            saved.specular = property->GetSpecular();
            saved.specular_power = property->GetSpecularPower();
            saved.metallic = property->GetMetallic();
            saved.roughness = property->GetRoughness();
            original_properties[handle] = saved;
            // Positional, in the field order of SavedMaterial: colour, ambient 0.1, diffuse 0.2,
            // specular 0.9, specular power 100, metallic 1, roughness 0.05. Reordering the struct
            // would silently change the look.
            set_material(property, {{0.8, 0.8, 0.8}, 0.1, 0.2, 0.9, 100.0, 1.0, 0.05});
            // The map holds a smart pointer, which keeps the actor alive until removal even if its
            // owner lets go of it.
            zebra_actors[handle] = surface_actor;
            say("✅ Simplified zebra effect applied to surface " + h);
            return true;
        },
        [](const std::string& error) { say("❌ Error applying simplified zebra effect: " + error); }, false);
}

bool SimplifiedZebraRenderer::remove_zebra_from_surface(int handle)
{
    const std::string h = std::to_string(handle);
    return guarded::run_guarded<bool>(
        [&] {
            const auto actor = zebra_actors.find(handle);
            const auto saved = original_properties.find(handle);
            if (actor == zebra_actors.end() || saved == original_properties.end()) {
                say("⚠️ No zebra effect found for surface " + h);
                return false;
            }
            set_material(actor->second->GetProperty(), saved->second);
            // Erased after the material is back, as set_material reads through both iterators.
            zebra_actors.erase(actor);
            original_properties.erase(saved);
            say("✅ Removed simplified zebra effect from surface " + h);
            return true;
        },
        [](const std::string& error) { say("❌ Error removing simplified zebra effect: " + error); }, false);
}

int SimplifiedZebraRenderer::clear_all_zebra()
{
    // Works through remove_zebra_from_surface, so materials are put back and not just forgotten.
    return remove_every_handle(zebra_actors, [this](int handle) { return remove_zebra_from_surface(handle); });
}
