#pragma once

#include "analysis/simplified_zebra_renderer.h"
#include "analysis/zebra_stripe_parameters.h"
#include "analysis/zebra_stripe_renderer_vtk.h"

#include <vtkSmartPointer.h>

#include <map>
#include <memory>

class vtkActor;
class vtkRenderer;

// What one apply did to a surface.
enum class ZebraApplyOutcome { striped, shaded_without_stripes, failed };

// The one object through which the analysis manager stripes surfaces, takes stripes off and passes
// new settings on. Stripes come from the texture renderer; only when that renderer cannot be built
// at all does the front fall back to the material-only look, which draws no stripes and is reported
// as such. A surface that fails to stripe changes nothing for the others.
class ZebraStripeRenderer {
public:
    explicit ZebraStripeRenderer(vtkRenderer* view_renderer);

    ZebraApplyOutcome apply_zebra_to_surface(int handle, vtkActor* surface_actor);
    // Asks both renderers; true when either took something off.
    bool remove_zebra_from_surface(int handle);
    // Keeps `params` itself (shared with the dialog) and passes its values to the texture renderer.
    void update_parameters(std::shared_ptr<ZebraStripeParameters> params);
    // Takes off what either renderer put on; the number of surfaces cleared.
    int clear_all_zebra();

    vtkSmartPointer<vtkRenderer> renderer;
    // The surface actors this front has striped or shaded.
    std::map<int, vtkSmartPointer<vtkActor>> zebra_actors;
    std::shared_ptr<ZebraStripeParameters> parameters;
    // Null when the texture renderer could not be built: the front then shades without stripes.
    std::unique_ptr<VTKZebraStripeRenderer> vtk_renderer;
    std::unique_ptr<SimplifiedZebraRenderer> fallback_renderer;
};
