#pragma once

class vtkProp;
class vtkRenderer;

namespace renderer_props {

// Puts the prop into the renderer unless it is there already. The prop is asked, since it knows
// the renderers it is in: the renderer's own check scans its whole prop list, which made drawing
// a large model quadratic in its number of actors.
void add_once(vtkRenderer& renderer, vtkProp* prop);
// Takes the prop out of the renderer when it is there; asking the prop first spares the scan that
// removing a prop no longer there costs.
void remove_if_present(vtkRenderer& renderer, vtkProp* prop);

} // namespace renderer_props
