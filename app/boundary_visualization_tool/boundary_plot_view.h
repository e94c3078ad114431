#pragma once

#include "support/constraint_types.h"
#include "gui/vtk_view_widget.h"

#include <array>
#include <string>
#include <vector>

class vtkActor2D;
class vtkCubeAxesActor;
class vtkLegendBoxActor;
class vtkTextActor;

// The boundary tool's 3-D plot: a second VTK view beside the main viewport, drawing sampled
// boundaries as coloured polylines with point markers and text labels, a two-line title, an
// optional legend and labelled axes whose three spans are equal.
class BoundaryPlotView : public VtkViewWidget {
    Q_OBJECT

public:
    using Color = std::array<double, 3>;
    using Points = std::vector<constraint_system::Point3D>;

    // A drawn polyline: its label (the boundary type), colour and number of points.
    struct PlotLine {
        std::string label;
        Color color;
        int point_count = 0;
    };

    explicit BoundaryPlotView(QWidget* parent = nullptr);

    // The named colours of the plot ("red", "blue", "green", "orange", "gray", "black", "yellow").
    static Color named_color(const std::string& name);

    void clear();
    void add_polyline(const std::string& label, const Points& points, const Color& color, double line_width);
    void add_markers(const Points& points, const Color& color, double marker_size, double opacity);
    // Text at a 3-D position on a coloured box.
    void add_label(const std::string& text, const constraint_system::Point3D& position, int font_size, bool bold,
                   const Color& box_color, double box_opacity);
    void set_title(const std::string& title, int font_size);
    // Entries in order, drawn in the upper right corner; an empty list removes the legend.
    void set_legend(const std::vector<std::pair<std::string, Color>>& entries);
    // Axis titles over the drawn bounds, each axis widened about its middle to the largest span.
    void set_axes_equal(const std::array<std::string, 3>& titles);
    // Resets the camera to the drawing and renders.
    void draw();

    const std::vector<PlotLine>& lines() const { return lines_; }
    int label_count() const { return label_count_; }
    bool has_legend() const;
    // The axis bounds (x min, x max, y min, y max, z min, z max) after set_axes_equal.
    std::array<double, 6> axis_bounds() const { return axis_bounds_; }

private:
    std::vector<PlotLine> lines_;
    int label_count_ = 0;
    std::array<double, 6> axis_bounds_{};
    vtkSmartPointer<vtkTextActor> title_;
    vtkSmartPointer<vtkLegendBoxActor> legend_;
    vtkSmartPointer<vtkCubeAxesActor> axes_;
};
