#include "entities/renderer_props.h"

#include <vtkProp.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>

namespace renderer_props {

void add_once(vtkRenderer& renderer, vtkProp* prop)
{
    if (prop == nullptr || prop->IsConsumer(&renderer) != 0) {
        return;
    }
    // What the renderer's own AddViewProp does once its check has passed.
    renderer.GetViewProps()->AddItem(prop);
    prop->AddConsumer(&renderer);
}

void remove_if_present(vtkRenderer& renderer, vtkProp* prop)
{
    if (prop != nullptr && prop->IsConsumer(&renderer) != 0) {
        renderer.RemoveActor(prop);
    }
}

} // namespace renderer_props
