/*
 * Swaps a surface's actor for a textured stripe actor and keeps its texture coordinates in step
 * with the camera. An apply builds the stripe actor's poly-data, places the actor, fills the
 * coordinates and then hides the surface; a removal undoes this from the maps, which share the
 * surface handle as key. Interaction events and the renderer's start-of-frame event both lead to
 * refresh_visible, which rewrites the coordinates and records the eye position they belong to. A
 * parameter update rebuilds the shared texture, while the stored pattern, count and angle reach
 * the coordinates through mapping() at the next coordinate pass.
 */
#include "analysis/zebra_stripe_renderer_vtk.h"

#include "analysis/zebra_handle_removal.h"
#include "support/guarded.h"

#include <vtkActor.h>
#include <vtkAlgorithm.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkInteractorObserver.h>
#include <vtkLinearTransform.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataNormals.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTexture.h>

#include <iostream>
#include <string>

namespace {

void say(const std::string& line)
{
    std::cout << line << std::endl;
}

// The poly-data a surface actor draws, brought up to date when it comes out of a pipeline.
vtkPolyData* drawn_polydata(vtkActor* actor)
{
    // A mapper of another kind casts to null; apply then returns false without hiding the surface.
    auto* mapper = vtkPolyDataMapper::SafeDownCast(actor->GetMapper());
    if (mapper == nullptr) {
        return nullptr;
    }
    // Without this update, a pipeline that has not run yet would hand over missing or outdated
    // triangles. The pointer returned is borrowed from the mapper, so a caller that keeps it must
    // hold its own reference.
    if (vtkAlgorithm* source = mapper->GetInputAlgorithm()) {
        source->Update();
    }
    return mapper->GetInput();
}

} // namespace

VTKZebraStripeRenderer::VTKZebraStripeRenderer(vtkRenderer* vtk_renderer)
    : renderer(vtk_renderer)
{
    if (renderer != nullptr) {
        // A renderer that is not in a window yet leaves render_window and interactor null;
        // set_render_window or set_interactor can supply them later.
        guarded::run_guarded_void(
            [&] {
                render_window = renderer->GetRenderWindow();
                if (render_window != nullptr && render_window->GetInteractor() != nullptr) {
                    interactor = render_window->GetInteractor();
                    _setup_real_time_updates();
                }
            },
            [](const std::string&) {});
    }
    // Built outside the guard, so an error here leaves the constructor and no renderer object
    // exists without its texture.
    zebra_texture = _create_zebra_texture();
}

VTKZebraStripeRenderer::~VTKZebraStripeRenderer()
{
    // The observers call back through a plain pointer to this object, while the style and the
    // renderer may outlive it. Both sets must be gone before the members are destroyed.
    remove_interaction_observers();
    remove_frame_observer();
}

zebra_coordinates::StripeMapping VTKZebraStripeRenderer::mapping() const
{
    return {pattern_type, stripe_count, rotation_angle};
}

// Count and pattern come from the members, the other four values from the caller. A caller that
// changes stripe_count or pattern_type must therefore store them before calling this.
vtkSmartPointer<vtkTexture> VTKZebraStripeRenderer::_create_zebra_texture(const QColor& first, const QColor& second,
                                                                          double contrast_factor,
                                                                          double thickness) const
{
    auto texture = vtkSmartPointer<vtkTexture>::New();
    texture->SetInputData(
        zebra_coordinates::stripe_image(stripe_count, pattern_type, first, second, contrast_factor, thickness));
    // Coordinates are multiplied by the stripe count and run far outside 0..1: with 20 stripes a v
    // of 0.85 becomes 17. Without repetition such points would all show the texture's edge texels.
    texture->RepeatOn();
    texture->InterpolateOn();
    return texture;
}

// The result is a separate poly-data object even where it shares arrays with the surface, so
// giving it texture coordinates leaves the surface's own point data as it was.
vtkSmartPointer<vtkPolyData> VTKZebraStripeRenderer::with_normals(vtkPolyData* surface)
{
    auto striped = vtkSmartPointer<vtkPolyData>::New();
    if (surface->GetPointData()->GetNormals() != nullptr) {
        // The display factory gives the kernel's exact normals: share them and the triangles.
        striped->ShallowCopy(surface);
    } else {
        auto copy = vtkSmartPointer<vtkPolyData>::New();
        copy->DeepCopy(surface);
        auto normals = vtkSmartPointer<vtkPolyDataNormals>::New();
        normals->SetInputData(copy);
        normals->ComputePointNormalsOn();
        // By default this filter splits points along sharp edges, so the result can have more
        // points than the surface. Coordinates must be sized from the striped data, never from the
        // surface.
        normals->Update();
        striped->ShallowCopy(normals->GetOutput());
    }
    auto tcoords = vtkSmartPointer<vtkFloatArray>::New();
    tcoords->SetName("TextureCoordinates");
    tcoords->SetNumberOfComponents(2);
    // The array is still empty here; compute_coordinates finds it again through the point data and
    // sizes it.
    striped->GetPointData()->SetTCoords(tcoords);
    return striped;
}

// Tries the camera-based mapping first and falls back to a fixed projection when there is no
// renderer, no camera yet, or the mapping fails. Stripes can thus be applied before the first
// frame is drawn.
void VTKZebraStripeRenderer::compute_coordinates(vtkPolyData* striped, vtkActor* stripe_actor) const
{
    auto* tcoords = vtkFloatArray::SafeDownCast(striped->GetPointData()->GetTCoords());
    if (tcoords == nullptr) {
        return;
    }
    const bool viewed = guarded::run_guarded<bool>(
        [&] {
            // GetActiveCamera would create a camera if there were none, so its existence is tested
            // first.
            if (renderer == nullptr || !renderer->IsActiveCameraCreated()) {
                return false;
            }
            const double* eye = renderer->GetActiveCamera()->GetPosition();
            zebra_coordinates::fill_view_dependent(striped, stripe_actor->GetMatrix(),
                                                   Eigen::Vector3d(eye[0], eye[1], eye[2]), mapping(), tcoords);
            return true;
        },
        [](const std::string&) {}, false);
    if (!viewed) {
        zebra_coordinates::fill_camera_independent(striped, mapping(), tcoords);
    }
    // Marks the poly-data as changed so that the mapper picks up the rewritten coordinates at the
    // next render.
    striped->Modified();
}

bool VTKZebraStripeRenderer::apply_zebra_to_surface(int handle, vtkActor* surface_actor)
{
    const std::string h = std::to_string(handle);
    if (surface_actor == nullptr || surface_actor->GetMapper() == nullptr) {
        say("❌ Invalid surface actor for handle " + h);
        return false;
    }
    return guarded::run_guarded<bool>(
        [&] {
            // Stripes applied again replace the earlier stripe actor rather than leaving it behind.
            if (zebra_actors.contains(handle)) {
                // This also shows the surface again, so if a later step fails the surface is left
                // plain, not hidden without a replacement.
                remove_zebra_from_surface(handle);
            }
            vtkPolyData* surface = drawn_polydata(surface_actor);
            if (surface == nullptr) {
                return false;
            }
            const vtkSmartPointer<vtkPolyData> striped = with_normals(surface);
            auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
            mapper->SetInputData(striped);
            auto stripe_actor = vtkSmartPointer<vtkActor>::New();
            stripe_actor->SetMapper(mapper);
            stripe_actor->SetTexture(zebra_texture);
            vtkProperty* material = stripe_actor->GetProperty();
            material->SetAmbient(0.1);
            material->SetDiffuse(0.4);
            // With the default intensity of 0.8 this gives a specular of 0.8, a power of 80 and a
            // roughness of 0.2.
            material->SetSpecular(reflection_intensity);
            material->SetSpecularPower(100.0 * reflection_intensity);
            material->SetMetallic(0.0);
            material->SetRoughness(1.0 - reflection_intensity);
            // The texture is multiplied by the lit material colour, so white keeps the stripe
            // colours free of a tint.
            material->SetColor(1.0, 1.0, 1.0);
            // The same placement as the surface: a change of its user transform moves both.
            stripe_actor->SetUserTransform(surface_actor->GetUserTransform());
            stripe_actor->SetPosition(surface_actor->GetPosition());
            stripe_actor->SetOrientation(surface_actor->GetOrientation());
            stripe_actor->SetScale(surface_actor->GetScale());
            // Must follow the placement calls above: the coordinates are computed in world space
            // from the stripe actor's matrix.
            compute_coordinates(striped, stripe_actor);

            // From here on the scene changes. The steps that build the stripe actor come earlier,
            // so a failure in them leaves the surface on view.
            surface_actor->VisibilityOff();
            if (renderer != nullptr) {
                renderer->AddActor(stripe_actor);
            }
            original_actors[handle] = surface_actor;
            original_polydata[handle] = surface;
            striped_polydata[handle] = striped;
            zebra_actors[handle] = stripe_actor;
            // clear_all_zebra detaches both kinds of observer, so the first apply after it
            // attaches them again. Later applies find them in place and add no second pair.
            if (observed_ == nullptr && interactor != nullptr) {
                _setup_real_time_updates();
            }
            if (!frame_tag_ && renderer != nullptr) {
                frame_tag_ = renderer->AddObserver(vtkCommand::StartEvent, this, &VTKZebraStripeRenderer::on_frame);
            }
            return true;
        },
        [&](const std::string& error) {
            say("❌ Error applying zebra stripes to surface " + h + ": " + error);
            guarded::write_stack_trace(error);
        },
        false);
}

// Returns false for a handle without stripes, which makes a repeated removal harmless. The map
// entry is erased only after its actor has left the renderer, because the entry supplies the
// pointer.
bool VTKZebraStripeRenderer::remove_zebra_from_surface(int handle)
{
    const std::string h = std::to_string(handle);
    return guarded::run_guarded<bool>(
        [&] {
            const auto found = zebra_actors.find(handle);
            if (found == zebra_actors.end()) {
                return false;
            }
            if (renderer != nullptr) {
                renderer->RemoveActor(found->second);
            }
            zebra_actors.erase(found);
            if (const auto surface = original_actors.find(handle); surface != original_actors.end()) {
                surface->second->VisibilityOn();
                original_actors.erase(surface);
            }
            original_polydata.erase(handle);
            striped_polydata.erase(handle);
            say("✅ Restored visibility for surface " + h);
            return true;
        },
        [&](const std::string& error) { say("❌ Error removing zebra stripes from surface " + h + ": " + error); },
        false);
}

int VTKZebraStripeRenderer::clear_all_zebra()
{
    // Each call erases its own entry from zebra_actors, so the map shrinks while its handles are
    // being worked through.
    const int cleared =
        remove_every_handle(zebra_actors, [this](int handle) { return remove_zebra_from_surface(handle); });
    remove_interaction_observers();
    remove_frame_observer();
    return cleared;
}

void VTKZebraStripeRenderer::update_stripe_parameters(const StripeUpdate& update)
{
    bool rebuild = false;
    // Count and pattern are compared with the stored values, so passing the same ones again does
    // not cost a new texture.
    if (update.stripe_count && *update.stripe_count != stripe_count) {
        stripe_count = *update.stripe_count;
        rebuild = true;
    }
    if (update.pattern_type && *update.pattern_type != pattern_type) {
        pattern_type = *update.pattern_type;
        rebuild = true;
    }
    if (update.rotation_angle) {
        rotation_angle = *update.rotation_angle;
    }
    if (update.reflection_intensity) {
        reflection_intensity = *update.reflection_intensity;
        for (const auto& [handle, actor] : zebra_actors) {
            actor->GetProperty()->SetSpecular(reflection_intensity);
            actor->GetProperty()->SetRoughness(1.0 - reflection_intensity);
        }
    }
    // Each pair ties a given value to the member that keeps it. The members are references, so the
    // const on the pair does not stop the assignment to stored below.
    const std::pair<const std::optional<QColor>&, std::optional<QColor>&> colours[] = {{update.color1, color1},
                                                                                       {update.color2, color2}};
    for (const auto& [given, stored] : colours) {
        if (given) {
            stored = given;
            rebuild = true;
        }
    }
    const std::pair<const std::optional<double>&, std::optional<double>&> factors[] = {
        {update.contrast, contrast}, {update.thickness, stripe_thickness}};
    for (const auto& [given, stored] : factors) {
        if (given) {
            stored = given;
            rebuild = true;
        }
    }
    if (update.mesh_resolution) {
        mesh_resolution = update.mesh_resolution;
    }
    if (rebuild) {
        // Values never given fall back to black, white, 1.0 and 0.5, while earlier ones persist:
        // setting only color1 keeps a color2 from a previous call. If building the image throws,
        // the assignment does not happen and the actors keep their current texture.
        zebra_texture = _create_zebra_texture(color1.value_or(QColor(0, 0, 0)), color2.value_or(QColor(255, 255, 255)),
                                              contrast.value_or(1.0), stripe_thickness.value_or(0.5));
        for (const auto& [handle, actor] : zebra_actors) {
            actor->SetTexture(zebra_texture);
        }
    }
}

void VTKZebraStripeRenderer::set_real_time_updates(bool enabled)
{
    real_time_updates = enabled;
    say(enabled ? "✅ Real-time zebra stripe updates enabled" : "⚠️ Real-time zebra stripe updates disabled");
}

void VTKZebraStripeRenderer::_update_zebra_actor_texture_coordinates(vtkActor* actor)
{
    guarded::run_guarded_void(
        [&] {
            // The actor is matched by pointer to find its handle, which is the key to its
            // poly-data. An actor that is not one of the stripe actors is ignored.
            for (const auto& [handle, stripe_actor] : zebra_actors) {
                if (stripe_actor == actor) {
                    compute_coordinates(striped_polydata.at(handle), actor);
                    return;
                }
            }
        },
        [](const std::string&) {});
}

// Works whether or not real-time updates are on. The result is false when no stripe actor is
// visible, though the window is still rendered.
bool VTKZebraStripeRenderer::force_update_all_zebra()
{
    return guarded::run_guarded<bool>(
        [&] {
            const int updated = refresh_visible();
            render_once();
            say("🦓 Force updated zebra stripes for " + std::to_string(updated) + " surfaces");
            return updated > 0;
        },
        [](const std::string& error) { say("❌ Error force updating zebra stripes: " + error); }, false);
}

void VTKZebraStripeRenderer::render_once()
{
    vtkRenderWindow* window = render_window != nullptr ? render_window.Get()
                              : renderer != nullptr   ? renderer->GetRenderWindow()
                                                      : nullptr;
    if (window != nullptr) {
        window->Render();
    }
}

void VTKZebraStripeRenderer::set_interactor(vtkRenderWindowInteractor* new_interactor)
{
    interactor = new_interactor;
    if (interactor != nullptr) {
        _setup_real_time_updates();
    }
}

void VTKZebraStripeRenderer::set_render_window(vtkRenderWindow* new_render_window)
{
    render_window = new_render_window;
    // A window without an interactor leaves the current interactor and its observers as they are.
    if (render_window != nullptr && render_window->GetInteractor() != nullptr) {
        interactor = render_window->GetInteractor();
        _setup_real_time_updates();
    }
}

// Hidden stripe actors are skipped and not counted.
int VTKZebraStripeRenderer::refresh_visible()
{
    int updated = 0;
    for (const auto& [handle, actor] : zebra_actors) {
        if (actor != nullptr && actor->GetVisibility() != 0) {
            _update_zebra_actor_texture_coordinates(actor);
            ++updated;
        }
    }
    // Recording the eye lets on_frame tell that these coordinates are current. Without it, each
    // frame would repeat the whole pass.
    if (renderer != nullptr && renderer->IsActiveCameraCreated()) {
        const double* eye = renderer->GetActiveCamera()->GetPosition();
        coordinates_eye_ = Eigen::Vector3d(eye[0], eye[1], eye[2]);
    }
    return updated;
}

void VTKZebraStripeRenderer::_setup_real_time_updates()
{
    remove_interaction_observers();
    if (interactor == nullptr) {
        return;
    }
    // The interaction style announces camera interaction; an interactor without one is observed itself.
    vtkObject* style = interactor->GetInteractorStyle();
    // Holding a reference matters because a tag is valid only on the object that issued it. Even
    // if the interactor gets another style later, the observers are still removed from the right
    // one.
    observed_ = style != nullptr ? style : static_cast<vtkObject*>(interactor.Get());
    interaction_tag_ =
        observed_->AddObserver(vtkCommand::InteractionEvent, this, &VTKZebraStripeRenderer::on_interaction);
    end_tag_ = observed_->AddObserver(vtkCommand::EndInteractionEvent, this, &VTKZebraStripeRenderer::on_interaction);
}

void VTKZebraStripeRenderer::remove_frame_observer()
{
    if (frame_tag_ && renderer != nullptr) {
        renderer->RemoveObserver(*frame_tag_);
    }
    frame_tag_.reset();
}

void VTKZebraStripeRenderer::remove_interaction_observers()
{
    if (observed_ != nullptr) {
        observed_->RemoveObserver(interaction_tag_);
        observed_->RemoveObserver(end_tag_);
        observed_ = nullptr;
    }
}

void VTKZebraStripeRenderer::on_interaction(vtkObject*, unsigned long, void*)
{
    guarded::run_guarded_void(
        [&] {
            if (!real_time_updates || zebra_actors.empty()) {
                return;
            }
            // The refresh comes before the render, so the frame shows the new coordinates. The eye
            // is then already recorded, and on_frame has nothing left to do during that render.
            refresh_visible();
            if (render_window != nullptr) {
                render_window->Render();
            }
        },
        [](const std::string&) {});
}

// Runs inside a render that has already begun, so it only rewrites coordinates; asking for another
// render here would re-enter the drawing.
void VTKZebraStripeRenderer::on_frame(vtkObject*, unsigned long, void*)
{
    guarded::run_guarded_void(
        [&] {
            if (!real_time_updates || zebra_actors.empty() || !renderer->IsActiveCameraCreated()) {
                return;
            }
            const double* eye = renderer->GetActiveCamera()->GetPosition();
            // An empty coordinates_eye_ compares as different, so the first frame refreshes.
            // Position alone is enough, because the mapping uses nothing else of the camera:
            // turning it on the spot leaves the coordinates valid.
            if (coordinates_eye_ != Eigen::Vector3d(eye[0], eye[1], eye[2])) {
                refresh_visible();
            }
        },
        [](const std::string&) {});
}
