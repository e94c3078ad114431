/*
 * Turns curvature samples into coloured VTK actors and keeps them per entity handle. Both
 * visualize methods run the same way: settle the style, remove the entity's old drawing, build
 * actors with the _create_ helpers, then pass them to store, which adds them to the renderer and
 * records actors, analysis and style. Those three maps share their handles, and
 * update_scale_factor relies on this to redraw an entity from its stored samples. Colours come
 * from _curvature_to_color and end up as one scalar tuple per point.
 */
#include "analysis/curvature_visualization.h"

#include "entities/display_actor.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkLine.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkUnsignedCharArray.h>
#include <vtkVertex.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double colored_curve_width = 4.0;
constexpr double heatmap_point_size = 6.0;
// In model units, so a marker changes its size on screen with the zoom; the two constants above
// are sizes VTK takes in pixels.
constexpr double marker_radius = 0.05;

// min(1, x) that reads a value that is not a number as full intensity.
double saturate(double x)
{
    return x < 1.0 ? x : 1.0;
}

// Expects 0 to 1 and truncates: 0.5 gives 127, 1.0 gives 255. Curvatures go through saturate first
// because casting an infinite or NaN double to int is undefined.
int channel(double fraction)
{
    return static_cast<int>(255.0 * fraction);
}

// Tuples of three unsigned chars: VTK mappers by default take such scalars directly as RGB,
// without a lookup table.
vtkSmartPointer<vtkUnsignedCharArray> color_array()
{
    auto colors = vtkSmartPointer<vtkUnsignedCharArray>::New();
    colors->SetNumberOfComponents(3);
    colors->SetName("Colors");
    return colors;
}

void insert_color(vtkUnsignedCharArray* colors, const RgbColor& color)
{
    colors->InsertNextTuple3(color[0], color[1], color[2]);
}

// The colours become point data, so the array must hold one tuple per point, in the order the
// points were inserted. A null lines or verts leaves that kind of cell out.
vtkSmartPointer<vtkActor> poly_data_actor(vtkPoints* points, vtkCellArray* lines, vtkCellArray* verts,
                                          vtkUnsignedCharArray* colors)
{
    auto poly_data = vtkSmartPointer<vtkPolyData>::New();
    poly_data->SetPoints(points);
    if (lines != nullptr) {
        poly_data->SetLines(lines);
    }
    if (verts != nullptr) {
        poly_data->SetVerts(verts);
    }
    poly_data->GetPointData()->SetScalars(colors);
    return display_actor(poly_data);
}

void add_line(vtkCellArray* cells, vtkIdType from, vtkIdType to)
{
    auto line = vtkSmartPointer<vtkLine>::New();
    line->GetPointIds()->SetId(0, from);
    line->GetPointIds()->SetId(1, to);
    cells->InsertNextCell(line);
}

// Full saturation and value, with hue as a fraction of the colour circle. Hue 0.25 gives h6 = 1.5,
// so sector 1 with f = 0.5, fractions (0.5, 1, 0) and the result (127, 255, 0). The modulo brings
// hue 1 back to sector 0 and so keeps the table index in range.
RgbColor hsv_to_rgb(double hue)
{
    const double h6 = hue * 6.0;
    const int sector = static_cast<int>(h6) % 6;
    const double f = h6 - std::floor(h6);
    const std::array<std::array<double, 3>, 6> sectors{{
        {1.0, f, 0.0}, {1.0 - f, 1.0, 0.0}, {0.0, 1.0, f}, {0.0, 1.0 - f, 1.0}, {f, 0.0, 1.0}, {1.0, 0.0, 1.0 - f},
    }};
    const auto& rgb = sectors[static_cast<std::size_t>(sector)];
    return {channel(rgb[0]), channel(rgb[1]), channel(rgb[2])};
}

} // namespace

// A null renderer is allowed: actors are then built and stored but not added to a view. The
// pointer is raw, so a given renderer must stay alive as long as drawings are added or removed
// here.
CurvatureCombVisualizer::CurvatureCombVisualizer(vtkRenderer* renderer)
    : renderer(renderer)
{
}

// The entity's old drawing must be removed first: the assignment at the end replaces the stored
// list, and actors dropped that way would stay in the renderer with no handle leading to them. The
// returned reference points into comb_actors and ends when the handle is removed, which a redraw
// also does.
const ActorList& CurvatureCombVisualizer::store(const CurvatureAnalysisPtr& analysis, ActorList actors,
                                                DrawStyle style)
{
    const int handle = analysis->entity_handle;
    // Done before the list is moved into the map, since actors has nothing dependable in it
    // afterwards.
    if (renderer != nullptr) {
        for (const auto& actor : actors) {
            renderer->AddActor(actor);
        }
    }
    active_analyses[handle] = analysis;
    draw_styles[handle] = style;
    return comb_actors[handle] = std::move(actors);
}

const ActorList& CurvatureCombVisualizer::visualize_curve_curvature(const CurvatureAnalysisPtr& analysis_result,
                                                                    std::optional<CombDisplayMode> display_mode,
                                                                    std::optional<CombColorScheme> color_scheme,
                                                                    std::optional<double> comb_width)
{
    // Defaults are settled now and stored as plain values, so changing them later does not alter
    // how a rescale redraws this entity.
    const DrawStyle style{display_mode.value_or(default_display_mode), color_scheme.value_or(default_color_scheme),
                          comb_width.value_or(default_comb_width)};
    // Comes before the failure test, so a failed result also clears what was drawn earlier.
    remove_curvature_visualization(analysis_result->entity_handle);
    ActorList actors;
    const auto& analysis = *analysis_result;
    if (!analysis.failed()) {
        // COMBINED passes this test and the next one. The needles are assigned and the curve
        // appended, so the needles have to come first. HEATMAP_SURFACE passes neither and leaves a
        // curve with at most its inflection markers.
        if (style.display_mode == CombDisplayMode::NEEDLES_ONLY || style.display_mode == CombDisplayMode::COMBINED) {
            actors = _create_curve_comb_needles(analysis, style.color_scheme, style.comb_width);
        }
        if (style.display_mode == CombDisplayMode::CURVE_COLORED || style.display_mode == CombDisplayMode::COMBINED) {
            if (auto curve = _create_colored_curve(analysis, style.color_scheme)) {
                actors.push_back(curve);
            }
        }
        if (show_inflection_points) {
            for (auto& marker : _create_inflection_markers(analysis)) {
                actors.push_back(marker);
            }
        }
    }
    return store(analysis_result, std::move(actors), style);
}

const ActorList& CurvatureCombVisualizer::visualize_surface_curvature(const CurvatureAnalysisPtr& analysis_result,
                                                                      CombDisplayMode display_mode,
                                                                      std::optional<CombColorScheme> color_scheme)
{
    const DrawStyle style{display_mode, color_scheme.value_or(default_color_scheme), default_comb_width};
    remove_curvature_visualization(analysis_result->entity_handle);
    ActorList actors;
    const auto& analysis = *analysis_result;
    if (!analysis.failed()) {
        if (display_mode == CombDisplayMode::HEATMAP_SURFACE) {
            if (auto cloud = _create_curvature_heatmap_surface(analysis, style.color_scheme)) {
                actors.push_back(cloud);
            }
        } else {
            actors = _create_surface_comb_needles(analysis, style.color_scheme);
        }
    }
    return store(analysis_result, std::move(actors), style);
}

void CurvatureCombVisualizer::update_scale_factor(int entity_handle, double new_scale)
{
    const auto found = active_analyses.find(entity_handle);
    if (found == active_analyses.end()) {
        return;
    }
    // A copy of the pointer is needed: the redraw below takes it by reference and starts by
    // erasing this map entry, which would leave found->second dangling in the middle of the call.
    const CurvatureAnalysisPtr analysis = found->second;
    // Written as negated comparisons so that NaN is refused too. The old scale is tested because
    // it is the divisor below.
    if (!(new_scale > 0.0) || !(analysis->scale_factor > 0.0)) {
        throw std::invalid_argument("the comb scale must be positive");
    }
    // Going from scale 2 to 5 gives 2.5, so a comb vector of length 4 becomes 10. The vectors are
    // changed inside the stored analysis, so scale_factor has to change with them or the next
    // ratio would start from the wrong length.
    const double ratio = new_scale / analysis->scale_factor;
    for (auto& point : analysis->points) {
        point.comb_vector *= ratio;
    }
    analysis->scale_factor = new_scale;
    const DrawStyle style = draw_styles.at(entity_handle);
    if (analysis->entity_type == "curve") {
        visualize_curve_curvature(analysis, style.display_mode, style.color_scheme, style.comb_width);
    } else {
        visualize_surface_curvature(analysis, style.display_mode, style.color_scheme);
    }
}

// Unknown handles pass through without effect. The actors leave the renderer before the list is
// erased, because that list is the record of which actors belong to the entity.
void CurvatureCombVisualizer::remove_curvature_visualization(int entity_handle)
{
    const auto found = comb_actors.find(entity_handle);
    if (found != comb_actors.end()) {
        if (renderer != nullptr) {
            for (const auto& actor : found->second) {
                renderer->RemoveActor(actor);
            }
        }
        comb_actors.erase(found);
    }
    active_analyses.erase(entity_handle);
    draw_styles.erase(entity_handle);
}

void CurvatureCombVisualizer::remove_all_visualizations()
{
    // Handles are collected first because each removal erases from comb_actors, which would
    // invalidate the iterator of a loop over the map. Failed analyses are covered too, since they
    // are stored with an empty list.
    std::vector<int> handles;
    for (const auto& [handle, actors] : comb_actors) {
        handles.push_back(handle);
    }
    for (const int handle : handles) {
        remove_curvature_visualization(handle);
    }
}

ActorList CurvatureCombVisualizer::_create_curve_comb_needles(const CurvatureAnalysisResult& analysis,
                                                              CombColorScheme color_scheme, double line_width) const
{
    if (analysis.points.empty()) {
        return {};
    }
    auto points = vtkSmartPointer<vtkPoints>::New();
    auto lines = vtkSmartPointer<vtkCellArray>::New();
    auto colors = color_array();
    // Each sample adds two points, its base and its tip, so sample 3 owns ids 6 and 7. Needles
    // share no points, and one actor holds them all.
    vtkIdType index = 0;
    for (const auto& sample : analysis.points) {
        const Eigen::Vector3d tip = sample.position + sample.comb_vector;
        points->InsertNextPoint(sample.position.data());
        points->InsertNextPoint(tip.data());
        add_line(lines, index, index + 1);
        const RgbColor color = _curvature_to_color(sample.curvature, color_scheme);
        insert_color(colors, color);
        // The same colour goes in twice, for base and tip: this keeps one tuple per point and
        // gives the needle a uniform colour.
        insert_color(colors, color);
        index += 2;
    }
    auto actor = poly_data_actor(points, lines, nullptr, colors);
    actor->GetProperty()->SetLineWidth(static_cast<float>(line_width));
    return {actor};
}

vtkSmartPointer<vtkActor> CurvatureCombVisualizer::_create_colored_curve(const CurvatureAnalysisResult& analysis,
                                                                         CombColorScheme color_scheme) const
{
    if (analysis.points.empty()) {
        return nullptr;
    }
    auto points = vtkSmartPointer<vtkPoints>::New();
    auto lines = vtkSmartPointer<vtkCellArray>::New();
    auto colors = color_array();
    for (const auto& sample : analysis.points) {
        points->InsertNextPoint(sample.position.data());
        insert_color(colors, _curvature_to_color(sample.curvature, color_scheme));
    }
    // Joins neighbouring samples, so n points give n - 1 segments and a single sample gives none.
    // The signed i + 1 form avoids subtracting 1 from an unsigned size.
    for (vtkIdType i = 0; i + 1 < static_cast<vtkIdType>(analysis.points.size()); ++i) {
        add_line(lines, i, i + 1);
    }
    auto actor = poly_data_actor(points, lines, nullptr, colors);
    actor->GetProperty()->SetLineWidth(static_cast<float>(colored_curve_width));
    return actor;
}

ActorList CurvatureCombVisualizer::_create_inflection_markers(const CurvatureAnalysisResult& analysis) const
{
    ActorList markers;
    for (const int index : analysis.inflection_points) {
        // An index that does not fit the points vector is skipped, so it costs one marker and not
        // the whole drawing.
        if (index < 0 || index >= static_cast<int>(analysis.points.size())) {
            continue;
        }
        auto sphere = vtkSmartPointer<vtkSphereSource>::New();
        sphere->SetCenter(analysis.points[static_cast<std::size_t>(index)].position.data());
        sphere->SetRadius(marker_radius);
        sphere->SetPhiResolution(8);
        sphere->SetThetaResolution(8);
        auto actor = display_actor(sphere->GetOutputPort());
        actor->GetProperty()->SetColor(1.0, 1.0, 0.0);
        markers.push_back(actor);
    }
    return markers;
}

vtkSmartPointer<vtkActor> CurvatureCombVisualizer::_create_curvature_heatmap_surface(
    const CurvatureAnalysisResult& analysis, CombColorScheme color_scheme) const
{
    if (analysis.points.empty()) {
        return nullptr;
    }
    auto points = vtkSmartPointer<vtkPoints>::New();
    auto colors = color_array();
    for (const auto& sample : analysis.points) {
        points->InsertNextPoint(sample.position.data());
        insert_color(colors, _curvature_to_color(sample.curvature, color_scheme));
    }
    // vtkPolyData shows cells, not bare points, so each point needs a vertex cell of its own to
    // become visible.
    auto verts = vtkSmartPointer<vtkCellArray>::New();
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
        auto vertex = vtkSmartPointer<vtkVertex>::New();
        vertex->GetPointIds()->SetId(0, i);
        verts->InsertNextCell(vertex);
    }
    auto actor = poly_data_actor(points, nullptr, verts, colors);
    actor->GetProperty()->SetPointSize(static_cast<float>(heatmap_point_size));
    return actor;
}

ActorList CurvatureCombVisualizer::_create_surface_comb_needles(const CurvatureAnalysisResult& analysis,
                                                                CombColorScheme color_scheme) const
{
    return _create_curve_comb_needles(analysis, color_scheme, default_comb_width);
}

// Maps a signed curvature to 0-255 RGB. RAINBOW uses the sign through its position on the scale
// and RED_BLUE through the choice of channel; HEAT and GRAYSCALE look at the magnitude alone.
RgbColor CurvatureCombVisualizer::_curvature_to_color(double curvature, CombColorScheme color_scheme)
{
    switch (color_scheme) {
    case CombColorScheme::RED_BLUE: {
        // Full intensity is reached at a magnitude of 0.1; 0.05 gives 127 in the red channel,
        // -0.05 gives 127 in the blue one, and 0 gives black.
        const double intensity = saturate(std::abs(curvature) * 10.0);
        return curvature > 0.0 ? RgbColor{channel(intensity), 0, 0} : RgbColor{0, 0, channel(intensity)};
    }
    case CombColorScheme::RAINBOW: {
        // Shifts -1..1 to 0..1: -1 and below become red, 0 green, 1 and above blue. The outer max
        // handles values under -1, which saturate leaves negative.
        const double normalized = std::max(0.0, saturate((curvature + 1.0) / 2.0));
        return hsv_to_rgb(normalized * 240.0 / 360.0);
    }
    case CombColorScheme::HEAT: {
        // Full at a magnitude of 0.2. Four equal bands run from blue through cyan, green and
        // yellow to red, each moving one channel so that the colours meet at the band edges.
        // Curvature 0.025 gives intensity 0.125, halfway through the first band, hence (0, 127,
        // 255).
        const double intensity = saturate(std::abs(curvature) * 5.0);
        if (intensity < 0.25) {
            return {0, channel(intensity / 0.25), 255};
        }
        if (intensity < 0.5) {
            return {0, 255, channel(1.0 - (intensity - 0.25) / 0.25)};
        }
        if (intensity < 0.75) {
            return {channel((intensity - 0.5) / 0.25), 255, 0};
        }
        return {255, channel(1.0 - (intensity - 0.75) / 0.25), 0};
    }
    case CombColorScheme::GRAYSCALE:
        break;
    }
    const int grey = channel(saturate(std::abs(curvature) * 10.0));
    return {grey, grey, grey};
}
