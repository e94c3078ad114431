#pragma once

#include "support/json.h"

#include <Eigen/Core>

#include <array>
#include <chrono>
#include <optional>
#include <string>

class vtkActor;

using Color = std::array<double, 3>;

// Render settings the display factory applies to an entity's actor.
struct EntityRenderProperties {
    Color color{0.7, 0.7, 0.9};
    double opacity = 1.0;
    double metallic = 0.1;
    double roughness = 0.3;
    double line_width = 2.0;
    double point_size = 5.0;
    bool show_edges = false;
    bool show_wireframe = false;
    bool show_control_points = true;
    bool lighting_enabled = true;
};

// The application's record of one kernel object. It describes the object and never calls the kernel.
class VellaroSafeEntity {
public:
    // `keyword_arguments` (an object, or null for none) become the descriptive properties, completed
    // with the type's defaults; its "geometry_data" also becomes the display geometry.
    VellaroSafeEntity(std::string entity_type, int handle, const std::string& name = {},
                      const Json& keyword_arguments = nullptr);

    bool has_control_points() const;
    bool is_parametric_entity() const;
    int get_control_point_count() const;
    std::string get_degree_info() const;
    std::string get_knot_info() const;
    std::string get_control_points_info() const;
    Json get_summary_info() const;

    static Color _get_color(const std::string& entity_type);
    static Json _initialize_properties(const std::string& entity_type, const Json& input_properties);

    std::string type;
    int handle;
    std::string name;
    bool visible = true;
    bool selected = false;
    std::chrono::system_clock::time_point creation_time = std::chrono::system_clock::now();
    Color color;
    double line_width = 2.0;
    bool show_control_points = true;
    std::string control_point_color = "orange";
    int control_point_size = 60;
    std::optional<int> selected_control_point;
    bool show_control_polygon = true;
    std::string control_polygon_color = "gray";
    std::string control_polygon_style = "--";
    double control_polygon_alpha = 0.5;
    bool show_direction = false;
    bool show_uv_directions = false;
    EntityRenderProperties render_properties;
    Json geometry_data;
    Json properties;
    // Only on records of type "point".
    std::optional<double> point_size;
    std::optional<Eigen::Vector3d> coordinates;
    // Filled by the entity registry: its main actor (owned there) and whether the normal arrow shows.
    vtkActor* vtk_actor = nullptr;
    bool show_normal = false;
};
