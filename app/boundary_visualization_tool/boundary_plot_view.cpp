/*
 * Draws sampled curves, markers, text labels, a title, a legend and equal-scaled axes into the
 * widget's VTK renderer. Point lists are turned into poly data, wrapped in unlit actors and added
 * to the renderer, which holds the scene; the members keep handles to the title, legend and axes
 * plus a record of the lines. A drawing starts with clear(), then adds its content. The axes come
 * after that content, because their box is measured from it, and draw() comes last to set the
 * camera and request a repaint.
 */
#include "boundary_visualization_tool/boundary_plot_view.h"

#include <vtkActor.h>
#include <vtkBillboardTextActor3D.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCubeAxesActor.h>
#include <vtkLegendBoxActor.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace {

// VTK draws cells, not bare points, so the same points are given either one line cell or one
// vertex cell apiece. Three points make a single cell with ids 0, 1, 2 as a line, or three cells
// of one id as markers.
vtkSmartPointer<vtkPolyData> poly_data(const BoundaryPlotView::Points& points, bool as_line)
{
    auto vtk_points = vtkSmartPointer<vtkPoints>::New();
    for (const auto& p : points) {
        vtk_points->InsertNextPoint(p.x, p.y, p.z);
    }
    auto cells = vtkSmartPointer<vtkCellArray>::New();
    if (as_line) {
        // The cell is announced with its size first, and exactly that many InsertCellPoint calls
        // must follow.
        cells->InsertNextCell(static_cast<vtkIdType>(points.size()));
        for (vtkIdType i = 0; i < static_cast<vtkIdType>(points.size()); ++i) {
            cells->InsertCellPoint(i);
        }
    } else {
        for (vtkIdType i = 0; i < static_cast<vtkIdType>(points.size()); ++i) {
            cells->InsertNextCell(1, &i);
        }
    }
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(vtk_points);
    if (as_line) {
        data->SetLines(cells);
    } else {
        data->SetVerts(cells);
    }
    return data;
}

// Lighting is off so that lines and points keep their exact colour from any angle and match the
// legend. The actor holds a reference to the mapper, and the mapper to the data, so the local
// pointers may go out of scope.
vtkSmartPointer<vtkActor> actor_of(vtkPolyData* data, const BoundaryPlotView::Color& color)
{
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputData(data);
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(color[0], color[1], color[2]);
    actor->GetProperty()->LightingOff();
    return actor;
}

} // namespace

BoundaryPlotView::BoundaryPlotView(QWidget* parent) : VtkViewWidget(parent)
{
    renderer()->SetBackground(1.0, 1.0, 1.0);
}

// The table is built once, on the first call. An unknown name gives gray, so the "gray" entry must
// stay: at() would throw without it.
BoundaryPlotView::Color BoundaryPlotView::named_color(const std::string& name)
{
    static const std::map<std::string, Color> colors{
        {"red", {1.0, 0.0, 0.0}},      {"blue", {0.0, 0.0, 1.0}},  {"green", {0.0, 0.5, 0.0}},
        {"orange", {1.0, 0.647, 0.0}}, {"gray", {0.5, 0.5, 0.5}},  {"black", {0.0, 0.0, 0.0}},
        {"yellow", {1.0, 1.0, 0.0}},
    };
    const auto found = colors.find(name);
    return found != colors.end() ? found->second : colors.at("gray");
}

// Emptying the renderer is not enough: the members would still hold the removed actors, and draw()
// would go on updating axes that are no longer shown.
void BoundaryPlotView::clear()
{
    renderer()->RemoveAllViewProps();
    lines_.clear();
    label_count_ = 0;
    title_ = nullptr;
    legend_ = nullptr;
    axes_ = nullptr;
    axis_bounds_ = {};
}

void BoundaryPlotView::add_polyline(const std::string& label, const Points& points, const Color& color,
                                    double line_width)
{
    auto actor = actor_of(poly_data(points, true), color);
    actor->GetProperty()->SetLineWidth(static_cast<float>(line_width));
    renderer()->AddActor(actor);
    // The label is not drawn here; it is recorded with the colour and point count. Text in the
    // scene comes from add_label.
    lines_.push_back({label, color, static_cast<int>(points.size())});
}

void BoundaryPlotView::add_markers(const Points& points, const Color& color, double marker_size, double opacity)
{
    auto actor = actor_of(poly_data(points, false), color);
    // A marker area of 30 square points is a square about 5.5 points across.
    actor->GetProperty()->SetPointSize(static_cast<float>(std::sqrt(marker_size)));
    actor->GetProperty()->SetOpacity(opacity);
    renderer()->AddActor(actor);
}

// The text stands at a position in model space but turns to face the camera and keeps its size on
// screen while the view is zoomed.
void BoundaryPlotView::add_label(const std::string& text, const constraint_system::Point3D& position, int font_size,
                                 bool bold, const Color& box_color, double box_opacity)
{
    auto label = vtkSmartPointer<vtkBillboardTextActor3D>::New();
    label->SetInput(text.c_str());
    label->SetPosition(position.x, position.y, position.z);
    vtkTextProperty* property = label->GetTextProperty();
    // Sizes are raised by 2 here, so a request for 10 is drawn at 12; set_title adds 4 to its own.
    property->SetFontSize(font_size + 2);
    property->SetBold(bold);
    property->SetColor(0.0, 0.0, 0.0);
    property->SetBackgroundColor(box_color[0], box_color[1], box_color[2]);
    property->SetBackgroundOpacity(box_opacity);
    property->SetFrame(true);
    property->SetFrameColor(0.3, 0.3, 0.3);
    renderer()->AddActor(label);
    ++label_count_;
}

// An earlier title is taken out of the renderer by clear(), not here, so clear() has to run before
// a second call.
void BoundaryPlotView::set_title(const std::string& title, int font_size)
{
    title_ = vtkSmartPointer<vtkTextActor>::New();
    title_->SetInput(title.c_str());
    vtkTextProperty* property = title_->GetTextProperty();
    property->SetFontSize(font_size + 4);
    property->SetColor(0.0, 0.0, 0.0);
    property->SetJustificationToCentered();
    property->SetVerticalJustificationToTop();
    // Normalized viewport coordinates run from 0 to 1, so the title stays centred near the top at
    // any widget size. With top justification, further lines grow downwards from 0.98.
    title_->GetPositionCoordinate()->SetCoordinateSystemToNormalizedViewport();
    title_->SetPosition(0.5, 0.98);
    renderer()->AddActor2D(title_);
}

void BoundaryPlotView::set_legend(const std::vector<std::pair<std::string, Color>>& entries)
{
    // Unlike the title, an existing legend is removed here, so the method can be called
    // repeatedly; an empty list just takes the legend away.
    if (legend_) {
        renderer()->RemoveActor2D(legend_);
        legend_ = nullptr;
    }
    if (entries.empty()) {
        return;
    }
    legend_ = vtkSmartPointer<vtkLegendBoxActor>::New();
    legend_->SetNumberOfEntries(static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [text, color] = entries[i];
        double rgb[3] = {color[0], color[1], color[2]};
        // A short line of the entry's colour stands for the boundary type.
        auto symbol = poly_data({{0, 0, 0}, {1, 0, 0}}, true);
        legend_->SetEntry(static_cast<int>(i), symbol, text.c_str(), rgb);
    }
    legend_->GetPositionCoordinate()->SetCoordinateSystemToNormalizedViewport();
    legend_->GetPositionCoordinate()->SetValue(0.82, 0.62);
    legend_->GetPosition2Coordinate()->SetCoordinateSystemToNormalizedViewport();
    // The second coordinate is relative to the first, so this is a width and height: the box runs
    // from 0.82 to 0.98 across and from 0.62 to 0.86 up.
    legend_->GetPosition2Coordinate()->SetValue(0.16, 0.24);
    legend_->GetEntryTextProperty()->SetColor(0.0, 0.0, 0.0);
    legend_->BorderOn();
    renderer()->AddActor2D(legend_);
}

bool BoundaryPlotView::has_legend() const { return legend_ != nullptr; }

// Puts a cube around the visible content so that all axes have the same length. Content spanning
// 0..10, 0..4 and 0..2 has a largest extent of 10, which gives the ranges 0..10, -3..7 and -4..6.
void BoundaryPlotView::set_axes_equal(const std::array<std::string, 3>& titles)
{
    double bounds[6];
    renderer()->ComputeVisiblePropBounds(bounds);
    // With nothing visible VTK reports a minimum above the maximum; a unit cube from 0 to 1 is
    // used instead.
    if (bounds[0] > bounds[1]) {
        std::fill(std::begin(bounds), std::end(bounds), 0.0);
        bounds[1] = bounds[3] = bounds[5] = 1.0;
    }
    double largest = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        largest = std::max(largest, std::abs(bounds[2 * axis + 1] - bounds[2 * axis]));
    }
    for (int axis = 0; axis < 3; ++axis) {
        const double middle = 0.5 * (bounds[2 * axis] + bounds[2 * axis + 1]);
        axis_bounds_[static_cast<std::size_t>(2 * axis)] = middle - 0.5 * largest;
        axis_bounds_[static_cast<std::size_t>(2 * axis + 1)] = middle + 0.5 * largest;
    }
    axes_ = vtkSmartPointer<vtkCubeAxesActor>::New();
    axes_->SetBounds(axis_bounds_.data());
    axes_->SetCamera(renderer()->GetActiveCamera());
    axes_->SetXTitle(titles[0].c_str());
    axes_->SetYTitle(titles[1].c_str());
    axes_->SetZTitle(titles[2].c_str());
    for (int axis = 0; axis < 3; ++axis) {
        axes_->GetTitleTextProperty(axis)->SetColor(0.0, 0.0, 0.0);
        axes_->GetLabelTextProperty(axis)->SetColor(0.2, 0.2, 0.2);
    }
    axes_->GetXAxesLinesProperty()->SetColor(0.3, 0.3, 0.3);
    axes_->GetYAxesLinesProperty()->SetColor(0.3, 0.3, 0.3);
    axes_->GetZAxesLinesProperty()->SetColor(0.3, 0.3, 0.3);
    axes_->SetFlyModeToOuterEdges();
    // Added after the bounds were measured, so the axes do not enlarge their own box.
    renderer()->AddActor(axes_);
}

void BoundaryPlotView::draw()
{
    // Every drawing starts from the same oblique view, z up: 60 degrees round from -y, 30 up.
    const double azimuth = -60.0 * std::numbers::pi / 180.0;
    const double elevation = 30.0 * std::numbers::pi / 180.0;
    vtkCamera* camera = renderer()->GetActiveCamera();
    // Only the direction from the focal point matters here, about (0.433, -0.75, 0.5).
    // ResetCamera() below keeps it and moves the camera to a distance where the whole scene fits.
    camera->SetFocalPoint(0.0, 0.0, 0.0);
    camera->SetPosition(std::cos(elevation) * std::cos(azimuth), std::cos(elevation) * std::sin(azimuth),
                        std::sin(elevation));
    camera->SetViewUp(0.0, 0.0, 1.0);
    renderer()->ResetCamera();
    // The axes are absent if set_axes_equal has not run since clear(). They need the camera to
    // choose which outer edges to draw on.
    if (axes_) {
        axes_->SetCamera(renderer()->GetActiveCamera());
    }
    update();
}
