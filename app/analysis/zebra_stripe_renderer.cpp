/*
 * Puts one interface over two renderers: the texture renderer, which draws stripes, and a fallback
 * that only shades. Successful applies are recorded by handle in zebra_actors, which the manager
 * reads to notice replaced actors, so the record has to change together with the renderers.
 * Exceptions inside the guarded calls become a console line and, where there is a result, a
 * failure value.
 */
#include "analysis/zebra_stripe_renderer.h"

#include "support/guarded.h"
#include "support/text_format.h"

#include <vtkActor.h>
#include <vtkRenderer.h>

#include <iostream>
#include <string>

namespace {

void say(const std::string& line)
{
    std::cout << line << std::endl;
}

} // namespace

// The fallback is built unconditionally and used without a null test, whereas vtk_renderer stays
// null if its construction throws, so each use of it has to be checked.
ZebraStripeRenderer::ZebraStripeRenderer(vtkRenderer* view_renderer)
    : renderer(view_renderer)
    , parameters(std::make_shared<ZebraStripeParameters>())
    , fallback_renderer(std::make_unique<SimplifiedZebraRenderer>(view_renderer))
{
    // Without a texture renderer the front still shades surfaces, and says that it draws no stripes.
    guarded::run_guarded_void([&] { vtk_renderer = std::make_unique<VTKZebraStripeRenderer>(renderer); },
                              [](const std::string&) {});
}

// The fallback is chosen only when no texture renderer exists; if the texture renderer is there
// but refuses a surface, the result is failed and shading is not tried.
ZebraApplyOutcome ZebraStripeRenderer::apply_zebra_to_surface(int handle, vtkActor* surface_actor)
{
    const std::string h = std::to_string(handle);
    if (surface_actor == nullptr) {
        say("❌ No surface actor provided for handle " + h);
        return ZebraApplyOutcome::failed;
    }
    return guarded::run_guarded<ZebraApplyOutcome>(
        [&] {
            say("🦓 Attempting to apply zebra stripes to surface " + h);
            if (vtk_renderer != nullptr) {
                if (!vtk_renderer->apply_zebra_to_surface(handle, surface_actor)) {
                    return ZebraApplyOutcome::failed;
                }
                // Recorded only after success, so a failed attempt leaves any earlier entry for
                // the handle as it was.
                zebra_actors[handle] = surface_actor;
                return ZebraApplyOutcome::striped;
            }
            if (!fallback_renderer->apply_zebra_to_surface(handle, surface_actor)) {
                say("❌ All zebra rendering methods failed for surface " + h);
                return ZebraApplyOutcome::failed;
            }
            zebra_actors[handle] = surface_actor;
            say("⚠️ Surface " + h + " shaded without stripes: the texture renderer is not available");
            return ZebraApplyOutcome::shaded_without_stripes;
        },
        [&](const std::string& error) {
            say("❌ Error applying zebra stripes to surface " + h + ": " + error);
            guarded::write_stack_trace(error);
        },
        ZebraApplyOutcome::failed);
}

// Asks both renderers and succeeds if either removed something; the handle leaves zebra_actors
// even when neither did.
bool ZebraStripeRenderer::remove_zebra_from_surface(int handle)
{
    const std::string h = std::to_string(handle);
    return guarded::run_guarded<bool>(
        [&] {
            bool success = vtk_renderer != nullptr && vtk_renderer->remove_zebra_from_surface(handle);
            if (fallback_renderer->zebra_actors.contains(handle)) {
                // The call stands left of the || on purpose: with success first, a removal by the
                // texture renderer would short-circuit and leave the fallback's entry in place.
                success = fallback_renderer->remove_zebra_from_surface(handle) || success;
            }
            zebra_actors.erase(handle);
            say(success ? "✅ Removed zebra stripes from surface " + h : "⚠️ No zebra stripes found for surface " + h);
            return success;
        },
        [&](const std::string& error) { say("❌ Error removing zebra stripes from surface " + h + ": " + error); },
        false);
}

// Keeps the caller's record itself, which must not be null because it is dereferenced below. The
// fallback receives none of these settings.
void ZebraStripeRenderer::update_parameters(std::shared_ptr<ZebraStripeParameters> params)
{
    parameters = std::move(params);
    guarded::run_guarded_void(
        [&] {
            const ZebraStripeParameters& p = *parameters;
            if (vtk_renderer != nullptr) {
                vtk_renderer->set_real_time_updates(p.enable_realtime);
                // The values are matched by position, so their order must follow the receiving
                // type; thickness, for example, comes after contrast.
                vtk_renderer->update_stripe_parameters({p.stripe_count, p.pattern_type, p.rotation_angle,
                                                        p.reflection_intensity, p.color_1, p.color_2, p.contrast,
                                                        p.stripe_thickness, p.mesh_resolution});
                // Called whether or not real-time updating is on, so an explicit apply also
                // reaches surfaces that are already striped.
                vtk_renderer->force_update_all_zebra();
            }
            say("✅ Updated zebra stripe parameters: " + std::to_string(p.stripe_count) + " stripes, " + p.pattern_type +
                " pattern, real-time: " + text_format::format_bool(p.enable_realtime));
        },
        [](const std::string& error) { say("❌ Error updating zebra stripe parameters: " + error); });
}

// The count is the sum of what both renderers report, not the size of zebra_actors: 3 from one and
// 0 from the other give 3. If either throws, the result is 0 and zebra_actors is not emptied.
int ZebraStripeRenderer::clear_all_zebra()
{
    return guarded::run_guarded<int>(
        [&] {
            int count = vtk_renderer != nullptr ? vtk_renderer->clear_all_zebra() : 0;
            count += fallback_renderer->clear_all_zebra();
            zebra_actors.clear();
            say("✅ Cleared zebra stripes from " + std::to_string(count) + " surface(s)");
            return count;
        },
        [](const std::string& error) { say("❌ Error clearing zebra stripes: " + error); }, 0);
}
