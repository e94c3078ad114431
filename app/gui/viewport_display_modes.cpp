/*
 * Maps display modes to their names and status messages through one table, and applies a mode by
 * changing the VTK property of each actor. The renderer overload walks the actors and hands each
 * to the single-actor overload, which ends in restyle, so both give the same look. Nothing here
 * remembers the chosen mode; an actor added later needs its own call.
 */
#include "gui/viewport_display_modes.h"

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

#include <array>

namespace {

struct ModeEntry {
    DisplayMode mode;
    const char* name;
    const char* message;
};

constexpr std::array<ModeEntry, 5> modes = {{
    {DisplayMode::wireframe, "wireframe", "✅ Set wireframe mode"},
    {DisplayMode::hidden_line, "hidden_line", "✅ Set hidden line mode"},
    {DisplayMode::shaded, "shaded", "✅ Set shaded mode"},
    {DisplayMode::shaded_edges, "shaded_edges", "✅ Set shaded with edges mode"},
    {DisplayMode::rendered, "rendered", "✅ Set rendered mode"},
}};

// A value without a row in the table falls back to the first row, wireframe, so the returned
// reference is always valid.
const ModeEntry& entry(DisplayMode mode)
{
    for (const auto& candidate : modes) {
        if (candidate.mode == mode) {
            return candidate;
        }
    }
    return modes.front();
}

// Properties that a case does not mention keep the value the actor already had.
void restyle(vtkProperty& property, DisplayMode mode)
{
    // Only Hidden Line hides back faces; every other mode shows both sides of an open surface.
    property.SetBackfaceCulling(mode == DisplayMode::hidden_line);
    switch (mode) {
    case DisplayMode::wireframe:
        property.SetRepresentationToWireframe();
        break;
    // Differs from wireframe only by the culling set above.
    case DisplayMode::hidden_line:
        property.SetRepresentationToWireframe();
        break;
    case DisplayMode::shaded:
        property.SetRepresentationToSurface();
        property.EdgeVisibilityOff();
        break;
    case DisplayMode::shaded_edges:
        property.SetRepresentationToSurface();
        property.EdgeVisibilityOn();
        break;
    case DisplayMode::rendered:
        property.SetRepresentationToSurface();
        property.EdgeVisibilityOff();
        property.SetInterpolationToGouraud();
        property.SetSpecular(0.3);
        property.SetSpecularPower(20.0);
        break;
    }
}

} // namespace

std::optional<DisplayMode> display_mode_from_name(std::string_view name)
{
    // The comparison is by content and case-sensitive: "shaded" matches, "Shaded" gives no value.
    for (const auto& candidate : modes) {
        if (name == candidate.name) {
            return candidate.mode;
        }
    }
    return std::nullopt;
}

std::string display_mode_name(DisplayMode mode)
{
    return entry(mode).name;
}

std::string display_mode_message(DisplayMode mode)
{
    return entry(mode).message;
}

void apply_display_mode(vtkRenderer& renderer, DisplayMode mode)
{
    vtkActorCollection* actors = renderer.GetActors();
    // The traversal position lives in this local variable instead of the collection, so another
    // walk over the same actors cannot disturb it.
    vtkCollectionSimpleIterator position;
    actors->InitTraversal(position);
    while (vtkActor* actor = actors->GetNextActor(position)) {
        apply_display_mode(*actor, mode);
    }
}

void apply_display_mode(vtkActor& actor, DisplayMode mode)
{
    // Actors that share one property object are restyled together.
    restyle(*actor.GetProperty(), mode);
}
