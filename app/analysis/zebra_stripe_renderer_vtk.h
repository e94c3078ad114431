#pragma once

#include "analysis/zebra_texture_coordinates.h"

#include <Eigen/Core>

#include <vtkSmartPointer.h>

#include <QColor>

#include <map>
#include <optional>
#include <string>

class vtkActor;
class vtkFloatArray;
class vtkObject;
class vtkPolyData;
class vtkRenderWindow;
class vtkRenderWindowInteractor;
class vtkRenderer;
class vtkTexture;

// Zebra stripes as a texture: for each striped surface the surface's own actor is hidden and a
// stripe actor drawing the same triangles takes its place, with texture coordinates computed from
// the camera and one striped texture shared by all stripe actors. While real-time updates are on,
// the coordinates follow every camera interaction, and every frame drawn after the camera moved in
// any other way (standard views, zoom to fit).
//
// The stripe actor's poly-data (the surface's triangles and normals, plus the coordinates) is made
// once per apply; an update only rewrites the coordinate array, so an interaction event costs one
// pass over the points.
class VTKZebraStripeRenderer {
public:
    // The keyword arguments of update_stripe_parameters; an empty field is not given.
    struct StripeUpdate {
        std::optional<int> stripe_count;
        std::optional<std::string> pattern_type;
        std::optional<double> rotation_angle;
        std::optional<double> reflection_intensity;
        std::optional<QColor> color1;
        std::optional<QColor> color2;
        std::optional<double> contrast;
        std::optional<double> thickness;
        std::optional<int> mesh_resolution;
    };

    explicit VTKZebraStripeRenderer(vtkRenderer* vtk_renderer);
    ~VTKZebraStripeRenderer();
    VTKZebraStripeRenderer(const VTKZebraStripeRenderer&) = delete;
    VTKZebraStripeRenderer& operator=(const VTKZebraStripeRenderer&) = delete;

    // Stripes one surface; stripes it already had are taken off first.
    bool apply_zebra_to_surface(int handle, vtkActor* surface_actor);
    bool remove_zebra_from_surface(int handle);
    // Takes every stripe off and detaches from the interaction events.
    int clear_all_zebra();
    int get_active_zebra_count() const { return static_cast<int>(zebra_actors.size()); }
    // Throws on a stripe count of 0; what was stored before stays stored.
    void update_stripe_parameters(const StripeUpdate& update);
    void set_real_time_updates(bool enabled);
    bool force_update_all_zebra();
    void set_interactor(vtkRenderWindowInteractor* new_interactor);
    void set_render_window(vtkRenderWindow* new_render_window);
    vtkSmartPointer<vtkTexture> _create_zebra_texture(const QColor& color1 = QColor(0, 0, 0),
                                                      const QColor& color2 = QColor(255, 255, 255),
                                                      double contrast = 1.0, double thickness = 0.5) const;

    // Recomputes the coordinates of one stripe actor for the current camera.
    void _update_zebra_actor_texture_coordinates(vtkActor* actor);
    // Attaches the interaction handlers once to the interactor's style (the object that announces
    // camera interaction); a second call moves them rather than adding a pair.
    void _setup_real_time_updates();

    vtkSmartPointer<vtkRenderer> renderer;
    std::map<int, vtkSmartPointer<vtkActor>> zebra_actors;
    std::map<int, vtkSmartPointer<vtkActor>> original_actors;
    std::map<int, vtkSmartPointer<vtkPolyData>> original_polydata;
    // What each stripe actor draws: the surface's triangles with normals and texture coordinates.
    std::map<int, vtkSmartPointer<vtkPolyData>> striped_polydata;
    int stripe_count = 20;
    std::string pattern_type = "horizontal";
    double rotation_angle = 0.0;
    double reflection_intensity = 0.8;
    bool real_time_updates = false;
    vtkSmartPointer<vtkRenderWindow> render_window;
    vtkSmartPointer<vtkRenderWindowInteractor> interactor;
    vtkSmartPointer<vtkTexture> zebra_texture;
    std::optional<QColor> color1;
    std::optional<QColor> color2;
    std::optional<double> contrast;
    std::optional<double> stripe_thickness;
    std::optional<int> mesh_resolution;

private:
    // The surface's triangles with point normals (its own, else computed) and a coordinate array.
    static vtkSmartPointer<vtkPolyData> with_normals(vtkPolyData* surface);
    zebra_coordinates::StripeMapping mapping() const;
    void compute_coordinates(vtkPolyData* striped, vtkActor* stripe_actor) const;
    // Recomputes the coordinates of every visible stripe actor; how many it updated.
    int refresh_visible();
    void on_interaction(vtkObject* caller, unsigned long event, void* call_data);
    // At the start of each frame: catches up with a camera moved other than by interaction.
    void on_frame(vtkObject* caller, unsigned long event, void* call_data);
    void remove_interaction_observers();
    void remove_frame_observer();
    void render_once();

    vtkSmartPointer<vtkObject> observed_;
    unsigned long interaction_tag_ = 0;
    unsigned long end_tag_ = 0;
    std::optional<unsigned long> frame_tag_;
    // The camera position the coordinates were last computed for.
    std::optional<Eigen::Vector3d> coordinates_eye_;
};
