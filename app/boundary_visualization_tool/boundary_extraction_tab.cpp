// Tab 1: the surface lists, boundary extraction and the 3-D plot.
#include "boundary_visualization_tool/boundary_visualization_dialog.h"

#include "binding/safe_tolvane.h"
#include "boundary_visualization_tool/boundary_plot_view.h"
#include "core/application.h"
#include "entities/entity_lifecycle_manager.h"
#include "support/guarded.h"
#include "support/text_format.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

using constraint_system::BoundaryRecord;
using constraint_system::Point3D;
using text_format::format_fixed;

// Parentheses matter here: with braces the string would take 60 and '=' as a list of two
// characters instead of a count and a fill character.
const std::string equals_rule(60, '=');

using ColorTable = std::vector<std::pair<std::string, std::string>>;

// The extraction colour scheme, in the order it is printed.
const ColorTable extraction_colors{
    {"U_MIN", "#FF4444"}, {"U_MAX", "#4444FF"}, {"V_MIN", "#44FF44"}, {"V_MAX", "#FF8844"}};
// The plot's colours, in legend order.
const ColorTable plot_colors{{"U_MIN", "red"}, {"U_MAX", "blue"}, {"V_MIN", "green"}, {"V_MAX", "orange"}};

// Linear search by exact name; a type missing from the table gets the caller's fallback. With
// plot_colors, "V_MIN" gives "green", while "unknown" with the fallback "gray" gives "gray".
std::string color_of(const ColorTable& table, const std::string& type, const std::string& other)
{
    const auto found = std::find_if(table.begin(), table.end(), [&](const auto& row) { return row.first == type; });
    return found != table.end() ? found->second : other;
}

std::string point_text(const Point3D& p)
{
    return "(" + format_fixed(p.x, 2) + ", " + format_fixed(p.y, 2) + ", " + format_fixed(p.z, 2) + ")";
}

} // namespace

// Prefers the name held by the entity manager. Without an application, a manager, an entry for the
// handle or a non-empty name it falls back to the handle itself, so handle 7 reads "Surface 7" and
// the result is never empty.
std::string BoundaryVisualizationDialog::surface_name(int handle) const
{
    if (cad_app != nullptr && cad_app->entity_lifecycle_manager != nullptr) {
        const auto& entities = cad_app->entity_lifecycle_manager->entities;
        if (const auto found = entities.find(handle); found != entities.end() && !found->second.name.empty()) {
            return found->second.name;
        }
    }
    return "Surface " + std::to_string(handle);
}

// Fills both selection lists from the kernel's handles. The old rows are cleared after the query
// has succeeded, so a failed query or an exception from it leaves the lists as they were.
void BoundaryVisualizationDialog::load_available_surfaces()
{
    guarded::run_guarded_void(
        [&] {
            const AvailableSurfaces available = tolvane->get_available_surfaces();
            if (!available.success) {
                log_result("❌ Failed to get available surfaces from kernel");
                return;
            }
            if (available.surfaces.empty()) {
                log_result("⚠️ No surfaces available for testing");
                show_create_surfaces_help();
                return;
            }
            target_surface_list->clear();
            neighbor_surface_list->clear();
            for (int handle : available.surfaces) {
                // A list item can belong to one list widget, so each handle gets two items.
                // Passing the list to the constructor appends the item and gives the list
                // ownership of it.
                for (QListWidget* list : {target_surface_list, neighbor_surface_list}) {
                    auto* item = new QListWidgetItem(QString::fromStdString(surface_name(handle)), list);
                    // The row text is a display name that need not contain the handle or be
                    // unique, so the handle travels with the item as user data.
                    item->setData(Qt::UserRole, handle);
                }
            }
            log_result("✅ Loaded " + std::to_string(available.surfaces.size()) + " available surfaces");
        },
        [&](const std::string& error) { log_result("❌ Error loading surfaces: " + error); });
}

void BoundaryVisualizationDialog::show_create_surfaces_help()
{
    // The steps go into the detailed text, which Qt keeps folded behind a button; the short text
    // is what shows first. exec() blocks until the box is closed.
    QMessageBox box(this);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle("How to Create Test Surfaces");
    box.setText("No surfaces available for boundary visualization.");
    box.setDetailedText("No surfaces found for testing. To create test surfaces:\n"
                        "\n"
                        "1. In the main CAD application:\n"
                        "   - Create → Surfaces → Basic Surfaces → Plane\n"
                        "   - Create → Surfaces → From Curves → Coons Patch  \n"
                        "   - Create → Surfaces → Advanced → Gordon Surface\n"
                        "\n"
                        "2. Or use the menu:\n"
                        "   - Create → Curves → Basic Curves (create boundary curves first)\n"
                        "   - Then create surfaces from those curves\n"
                        "\n"
                        "3. Run this visualization tool again after creating surfaces.");
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

// Returns a pointer into surface_boundaries, or null when the handle has no entry. The pointer
// must not be kept across a change to that container, such as the clear() in extract_boundaries or
// a store_boundaries call.
const SurfaceBoundaryEntry* BoundaryVisualizationDialog::boundaries_of(int handle) const
{
    const auto found = std::find_if(surface_boundaries.begin(), surface_boundaries.end(),
                                    [&](const SurfaceBoundaryEntry& entry) { return entry.handle == handle; });
    return found != surface_boundaries.end() ? &*found : nullptr;
}

// Keeps one entry per handle. A handle already stored is overwritten in its old place, so with 3
// and 5 stored, storing 3 again leaves the order 3, 5; a new handle goes to the end.
void BoundaryVisualizationDialog::store_boundaries(SurfaceBoundaryEntry entry)
{
    const auto found = std::find_if(surface_boundaries.begin(), surface_boundaries.end(),
                                    [&](const SurfaceBoundaryEntry& stored) { return stored.handle == entry.handle; });
    if (found != surface_boundaries.end()) {
        *found = std::move(entry);
    } else {
        surface_boundaries.push_back(std::move(entry));
    }
}

// Validates the selection, then replaces the earlier extraction with a new one, surface by
// surface. A rejected selection returns before anything is cleared, so the previous boundaries
// stay usable.
void BoundaryVisualizationDialog::extract_boundaries()
{
    const SurfaceSelectionCheck check = validate_surface_selection();
    if (!check.is_valid) {
        log_result("❌ Surface selection validation failed:");
        for (const std::string& line : check.results) {
            log_result("   " + line);
        }
        QMessageBox::warning(this, "Invalid Selection",
                             "Please fix surface selection issues before extracting boundaries.");
        return;
    }
    log_result("✅ Surface selection validation passed:");
    for (const std::string& line : check.results) {
        log_result("   " + line);
    }

    surface_boundaries.clear();
    boundary_curves.clear();
    log_result("🔍 Starting boundary extraction...");
    log_result(equals_rule);
    // The density comes from a default-constructed DetectionParameters, so this tab follows that
    // type's default instead of holding a number of its own.
    const int samples = constraint_system::DetectionParameters{}.sampling_density;
    for (int handle : get_all_selected_surfaces()) {
        log_result("");
        log_result("🔍 Analyzing Surface " + std::to_string(handle) + ":");
        // The guard sits inside the loop so that an error on one surface is logged and the
        // remaining surfaces are still extracted.
        guarded::run_guarded_void(
            [&] {
                const auto acquired = boundary_detector._extract_real_boundaries(handle, samples);
                // This return leaves the lambda, not the loop. The surface gets no entry, so it is
                // missing from the summary count and from later plotting and matching.
                if (acquired.boundaries.empty()) {
                    log_result("  ❌ No boundaries extracted - " + acquired.error);
                    return;
                }
                log_result("  ✅ Extracted " + std::to_string(acquired.boundaries.size()) + " real boundaries");
                for (const BoundaryRecord& record : acquired.boundaries) {
                    const auto& points = record.sample_points;
                    log_result("    🔹 " + record.type + ": " + std::to_string(points.size()) + " sampled points");
                    // One row is added per side, even when it has no points. A type outside the
                    // four in extraction_colors is given the grey "#888888".
                    boundary_curves.push_back({record.type, handle, points, color_of(extraction_colors, record.type, "#888888")});
                    // With a single point, start and end would be the same, and with none front()
                    // and back() would be undefined.
                    if (points.size() > 1) {
                        log_result("      📍 Start: " + point_text(points.front()));
                        log_result("      📍 End:   " + point_text(points.back()));
                    }
                }
                // Runs after the sides have been logged. The text "real" is the extraction_method
                // that create_visualization prints beside the surface.
                store_boundaries({handle, acquired.boundaries, "real"});
            },
            [&](const std::string& error) {
                log_result("  ❌ Error extracting boundaries: " + error);
                log_result("     " + error);
            });
    }
    log_result("");
    log_result(equals_rule);
    // Counts surfaces with at least one side, and all their sides: two surfaces of four sides give
    // "2 surfaces, 8 boundary curves".
    log_result("📊 Summary: " + std::to_string(surface_boundaries.size()) + " surfaces, " +
               std::to_string(boundary_curves.size()) + " boundary curves");
    if (!boundary_curves.empty()) {
        log_result("");
        log_result("🎨 Boundary Color Scheme:");
        for (const auto& [type, color] : extraction_colors) {
            log_result("  " + type + ": " + color);
        }
    }
    // Also disables the button when this run stored nothing, since the old data was cleared above.
    visualize_button->setEnabled(!surface_boundaries.empty());
}

// Rebuilds the whole plot from surface_boundaries. The order matters: clear the canvas, add
// curves, markers and labels, then fit the axes around them, and draw last.
void BoundaryVisualizationDialog::create_visualization()
{
    if (surface_boundaries.empty()) {
        log_result("⚠️ No boundary data to visualize. Extract boundaries first.");
        return;
    }
    canvas->clear();
    log_result("");
    log_result("🎨 Creating 3D visualization...");
    const bool labels = show_surface_labels->isChecked();
    const bool curves = show_boundary_curves->isChecked();
    const bool points_on = show_sample_points->isChecked();
    const bool coloured = color_by_boundary_type->isChecked();
    for (const SurfaceBoundaryEntry& entry : surface_boundaries) {
        log_result("  📊 Plotting Surface " + std::to_string(entry.handle) + " (" + entry.extraction_method + ")...");
        // The surface label sits at the mean of all sample points, so a side with more samples
        // pulls harder. Points (0,0,0), (4,0,0), (4,2,0) and (0,2,0) put it at (2,1,0).
        Eigen::Vector3d sum = Eigen::Vector3d::Zero();
        int count = 0;
        for (const BoundaryRecord& record : entry.boundaries) {
            for (const Point3D& point : record.sample_points) {
                sum += point.to_array();
                ++count;
            }
        }
        // The count test prevents a division by zero when the sides hold no points.
        if (count > 0 && labels) {
            canvas->add_label(surface_name(entry.handle), Point3D::from_vector(sum / count), 10, true,
                              BoundaryPlotView::named_color("yellow"), 0.7);
        }
        for (const BoundaryRecord& record : entry.boundaries) {
            const auto& points = record.sample_points;
            // A line needs two points. A shorter side gets no curve, markers or label, though its
            // point has already counted towards the mean above.
            if (points.size() < 2) {
                continue;
            }
            const std::string type = record.type.empty() ? "unknown" : record.type;
            // With colouring on, an unlisted type, including "unknown", is drawn gray; with it
            // off, every side is black.
            const auto color = BoundaryPlotView::named_color(coloured ? color_of(plot_colors, type, "gray") : "black");
            if (curves) {
                canvas->add_polyline(type, points, color, 2.5);
            }
            if (points_on) {
                canvas->add_markers(points, color, 30.0, 0.7);
            }
            if (labels) {
                // Places the label at the middle sample: index 10 of 20 points. With two points it
                // is index 1, the end of the side.
                canvas->add_label(type, points[points.size() / 2], 8, false, color, 0.6);
            }
        }
    }
    canvas->set_title("Surface Boundary Curves Visualization\nRed=U_MIN, Blue=U_MAX, Green=V_MIN, Orange=V_MAX", 12);
    std::vector<std::pair<std::string, BoundaryPlotView::Color>> legend;
    if (coloured) {
        for (const auto& [type, color] : plot_colors) {
            legend.emplace_back(type, BoundaryPlotView::named_color(color));
        }
    }
    // An empty list is passed on purpose when colouring is off: set_legend then shows no legend.
    canvas->set_legend(legend);
    // Must follow the loop, because the axis box is computed from what is already on the canvas.
    canvas->set_axes_equal({"X", "Y", "Z"});
    canvas->draw();
    log_result("  ✅ Visualization complete - " + std::to_string(surface_boundaries.size()) + " surfaces plotted");
}
