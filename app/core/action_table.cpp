/*
 * Maps the ids of menus, toolbars and fixed calls to the names of command handlers, and tells
 * which handlers can run without the geometry kernel. build_table fills one vector family by
 * family, action_table keeps it for the life of the program, and find_action searches it through
 * an index of normalised keys. Stored keys and incoming ids both go through normalise_action_id,
 * so a menu label and its lower-case spelling meet at the same entry. A handler name here is only
 * text: it has an effect once a handler is registered under it.
 */
#include "core/action_table.h"

#include <cctype>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

using Pairs = std::initializer_list<std::pair<const char*, const char*>>;

// Adds one entry per pair, with the key made by plain joining: "edit." and "Undo" give
// "edit.Undo". The prefix has to bring its own final dot, and an empty prefix leaves the keys as
// written.
void add_family(std::vector<ActionEntry>& table, const std::string& prefix, Pairs entries)
{
    for (const auto& [key, handler] : entries) {
        table.push_back({prefix + key, handler, {}});
    }
}

// Builds the table in reading order. Order matters only where two keys normalise alike, since
// find_action keeps the first of them; such pairs here name the same handler, and a new spelling
// should do so too.
std::vector<ActionEntry> build_table()
{
    std::vector<ActionEntry> table;
    // Ids without a family. Several are second names for one command, such as "file_new" and
    // "new_document", and some differ from their handler, such as "fit_all" for "fit_all_view", so
    // the handler name cannot be derived from the id.
    add_family(table, "", {
        {"new_document", "new_document"}, {"open_document", "open_document"},
        {"save_document", "save_document"}, {"save_document_as", "save_document_as"},
        {"clear_recent_files", "clear_recent_files"}, {"import_obj_mesh", "import_obj_mesh"},
        {"file_new", "new_document"}, {"file_open", "open_document"},
        {"file_save", "save_document"}, {"file_save_as", "save_document_as"}, {"file_exit", "exit_application"},
        {"zevovid_ozidur4_dialog", "create_zevovid_ozidur4_dialog"}, {"create_line", "create_line"},
        {"create_circle", "create_circle"}, {"create_arc", "create_arc"}, {"create_plane", "create_plane"},
        {"create_sphere", "create_sphere"}, {"create_cylinder", "create_cylinder"}, {"create_torus", "create_torus"},
        {"create_cube", "create_cube"}, {"create_bezier", "create_bezier"}, {"create_bspline", "create_bspline"},
        {"create_loft_surface", "create_loft_surface"}, {"create_ruled_surface", "create_ruled_surface"},
        {"delete_selected", "delete_selected"}, {"clear_all", "clear_all"}, {"select_all", "select_all"},
        {"deselect_all", "deselect_all"}, {"invert_selection", "invert_selection"}, {"fit_all", "fit_all_view"},
        {"curve_offset", "offset_curve"}, {"show_about", "show_about"},
    });
    // This entry and the two after it name a parameter, so one id serves many values: dispatching
    // "set_view" reads the "view" member of the parameters and passes it to the handler. Entries
    // made by add_family pass no value.
    table.push_back({"import_file", "import_in_format", "format"});
    table.push_back({"set_view", "set_view", "view"});
    table.push_back({"set_display_mode", "set_display_mode", "mode"});

    // The lower-case and capitalised spellings fold to one key, so "circle" and "Circle" are one
    // entry in the index. Hyphens are not folded: "b-spline" must come with its hyphen.
    add_family(table, "create_curves.", {
        {"line", "create_line"}, {"Line", "create_line"}, {"circle", "create_circle"}, {"Circle", "create_circle"},
        {"arc", "create_arc"}, {"Arc", "create_arc"}, {"ellipse", "create_ellipse"}, {"Ellipse", "create_ellipse"},
        {"bezier", "create_bezier"}, {"Bezier", "create_bezier"}, {"b-spline", "create_bspline"},
        {"B-spline", "create_bspline"}, {"nurbs", "create_nurbs"}, {"NURBS", "create_nurbs"},
        {"offset", "offset_curve"}, {"Offset", "offset_curve"}, {"extend", "extend_curve"},
        {"Extend", "extend_curve"}, {"trim", "trim_curve"}, {"Trim", "trim_curve"}, {"split", "split_curve"},
        {"Split", "split_curve"},
    });
    // The prefix decides the meaning of a shared label: "split" is split_surface here and
    // split_curve under "create_curves.", and "bezier" is create_bezier_surface here and
    // create_bezier there.
    add_family(table, "create_surfaces.", {
        {"plane", "create_plane"}, {"Plane", "create_plane"}, {"sphere", "create_sphere"},
        {"Sphere", "create_sphere"}, {"cylinder", "create_cylinder"}, {"Cylinder", "create_cylinder"},
        {"cone", "create_cone"}, {"Cone", "create_cone"}, {"bezier", "create_bezier_surface"},
        {"Bezier", "create_bezier_surface"}, {"b-spline", "create_bspline_surface"},
        {"B-spline", "create_bspline_surface"}, {"extrude", "create_extrude_surface"},
        {"Extrude", "create_extrude_surface"}, {"revolve", "create_revolve_surface"},
        {"Revolve", "create_revolve_surface"}, {"loft", "create_loft_surface"}, {"Loft", "create_loft_surface"},
        {"sweep", "sweep_surface"}, {"Sweep", "sweep_surface"}, {"split", "split_surface"},
        {"Split", "split_surface"}, {"extend", "extend_surface"}, {"Extend", "extend_surface"},
        {"rebuild", "rebuild_surface"}, {"Rebuild", "rebuild_surface"}, {"offset", "offset_surface"},
        {"Offset", "offset_surface"}, {"ruled", "create_ruled_surface"}, {"Ruled", "create_ruled_surface"},
        {"Interpolate Through Points", "create_surface_interpolate_dialog"},
        {"Constrained Fit", "create_surface_constrained_dialog"},
    });
    add_family(table, "geometry_quick_access.", {
        {"line", "create_line"}, {"Line", "create_line"}, {"circle", "create_circle"}, {"Circle", "create_circle"},
        {"arc", "create_arc"}, {"Arc", "create_arc"}, {"plane", "create_plane"}, {"Plane", "create_plane"},
        {"sphere", "create_sphere"}, {"Sphere", "create_sphere"}, {"cylinder", "create_cylinder"},
        {"Cylinder", "create_cylinder"}, {"cube", "create_cube"}, {"Cube", "create_cube"},
        {"clear_all", "clear_all"}, {"Clear All", "clear_all"}, {"delete_selected", "delete_selected"},
        {"Delete Selected", "delete_selected"}, {"Torus", "create_torus"},
    });
    // All the handlers of this family are in the kernel_free set below, so selection work goes on
    // without a kernel.
    add_family(table, "selection.", {
        {"Delete Selected", "delete_selected"}, {"Clear All", "clear_all"}, {"Hide Selected", "hide_selected"},
        {"Select All", "select_all"}, {"Deselect All", "deselect_all"}, {"Invert Selection", "invert_selection"},
        {"Show All", "show_all"}, {"Isolate", "isolate_selected"},
    });
    // A separate family from the "analyze." ones below, though some handlers are shared:
    // "zebra_stripes" here and "Zebra Stripe Analysis" there both run analyze_zebra_stripes.
    add_family(table, "analysis.", {
        {"measure_distance", "measure_distance"}, {"measure_angle", "measure_angle"},
        {"measure_area", "measure_area"}, {"curvature", "analyze_curvature"},
        {"zebra_stripes", "analyze_zebra_stripes"}, {"draft_angle", "analyze_draft_angle"},
        {"mass_properties", "analyze_mass_properties"},
    });
    add_family(table, "view.", {
        {"ISO", "set_iso_view"}, {"Fit All", "fit_all_view"}, {"Right", "set_right_view"},
        {"Front", "set_front_view"}, {"Top", "set_top_view"}, {"Zoom Out", "zoom_out"}, {"Zoom In", "zoom_in"},
    });
    add_family(table, "main.", {
        {"New", "new_document"}, {"Open", "open_document"}, {"Save", "save_document"}, {"Undo", "undo_action"},
        {"Paste", "paste_action"},
    });

    // The "&" marks and trailing dots vanish in the lookup, so "&Open..." answers to "file.open".
    // "Open &Recent" becomes "file.open_recent", which is not taken for the "open_recent:" ids
    // that dispatch handles before the table.
    add_family(table, "file.", {
        {"&New", "new_document"}, {"&Open...", "open_document"}, {"Open &Recent", "open_recent_document"},
        {"&Save", "save_document"}, {"Save &As...", "save_document_as"},
    });
    // Only runs of three dots are removed, so the ones in the file endings stay: the first key
    // folds to "file.import.iges_(.igs/.iges)". OBJ import has no entry in this family but has the
    // fixed id "import_obj_mesh".
    add_family(table, "file.import.", {
        {"IGES (.igs/.iges)", "import_iges"}, {"STEP (.stp/.step)", "import_step"},
        {"STL Mesh (.stl)", "import_stl_mesh"}, {"3DM Model (.3dm)", "import_3dm_model"},
    });
    // None of the import or export handlers is in the kernel_free set, so they are refused while
    // the kernel check gives a reason, unlike "save_document".
    add_family(table, "file.export.", {
        {"STEP (.stp/.step)", "export_step"}, {"IGES (.igs/.iges)", "export_iges"},
        {"STL Mesh (.stl)", "export_stl_mesh"}, {"OBJ Mesh (.obj)", "export_obj_mesh"},
        {"PLY Mesh (.ply)", "export_ply_mesh"},
    });
    add_family(table, "create.curves.", {
        {"Line", "create_line"}, {"Circle", "create_circle"}, {"Arc", "create_arc"}, {"Ellipse", "create_ellipse"},
        {"Bezier Curve", "create_bezier"}, {"B-spline Curve", "create_bspline"}, {"NURBS Curve", "create_nurbs"},
    });
    // Two labels run create_fit_points. "Constrained Fit" and "Interpolate Through Points" also
    // occur under "create.surfaces.from_points.", where they lead to the surface dialogs.
    add_family(table, "create.curves.from_points.", {
        {"Interpolate Through Points", "create_through_points"}, {"Approximate Point Cloud", "create_fit_points"},
        {"Fit Curve to Points", "create_fit_points"}, {"Constrained Fit", "create_constrained_curve"},
    });
    // "Join Curves" is join_curves here but join_curves_edit under "edit.curve_operations.", so
    // the two menu items need a handler each.
    add_family(table, "create.curves.from_curves.", {
        {"Offset Curve", "offset_curve"}, {"Extend Curve", "extend_curve"}, {"Blend Curves", "blend_curves"},
        {"Join Curves", "join_curves"},
    });
    add_family(table, "create.curves.from_surface.", {
        {"Iso-parametric Curves", "create_iso_curves"}, {"Boundary Curves", "extract_boundary_curves"},
        {"Section Curves", "create_section_curves"}, {"Intersection Curves", "create_intersection_curves"},
    });
    add_family(table, "create.surfaces.basic_surfaces.", {
        {"Torus", "create_torus"}, {"Plane", "create_plane"}, {"Sphere", "create_sphere"},
        {"Cylinder", "create_cylinder"}, {"Cone", "create_cone"},
    });
    add_family(table, "create.surfaces.from_points.", {
        {"Interpolate Through Points", "create_surface_interpolate_dialog"},
        {"interpolate_through_points", "create_surface_interpolate_dialog"},
        {"Constrained Fit", "create_surface_constrained_dialog"},
        {"constrained_fit", "create_surface_constrained_dialog"}, {"Best Fit Surface", "create_surface_engine1"},
        {"Surface Engine 1 (Point Fitting)", "create_surface_engine1"},
        {"Point Cloud Meshing", "create_point_cloud_surface"},
        {"Triangulated Surface", "create_triangulated_surface"},
    });
    add_family(table, "create.surfaces.single_profile.", {
        {"Extrude Surface", "create_extrude_surface"}, {"Revolve Surface", "create_revolve_surface"},
        {"Pipe Surface", "create_pipe_surface"},
    });
    add_family(table, "create.surfaces.multi-curve_networks.", {
        {"Loft Surface", "create_loft_surface"}, {"Ruled Surface", "create_ruled_surface"},
        {"Sweep Surface", "sweep_surface"}, {"Coons Patch", "create_coons_patch"},
        {"TCM", "create_through_curve_network"}, {"Through Curve Network", "create_gordon_surface"},
        {"Gordon Surface", "create_gordon_surface"},
    });
    add_family(table, "create.surfaces.advanced_surfaces.", {
        {"N-Sided Patch", "create_nsided_patch"}, {"NSided Fill Surface", "create_rbf_nsided_patch"},
        {"G² Multi-Patch Surface", "create_g2_multi_patch_surface"},
        {"Advanced N-Sided Patch (Phase 1/2)", "create_advanced_nsided_patch"},
        {"Enhanced Coons Patch (G1/G2)", "create_enhanced_coons_patch"},
        {"Plate Enhanced Coons Patch", "create_plate_enhanced_coons_patch"},
        {"Bezier Surface", "create_bezier_surface"}, {"B-spline Surface", "create_bspline_surface"},
        {"NURBS Surface", "create_nurbs_surface"},
    });
    // Dropping the "&" leaves both underscores, giving "blend__fillet"; an id written "Blend &
    // Fillet" folds to the same text, while one with a single underscore would not match.
    add_family(table, "create.surfaces.blend_&_fillet.", {
        {"Blend Surfaces", "create_blend_surfaces"}, {"Rolling Ball Blend", "create_rolling_ball_blend"},
        {"Variable Radius Fillet", "create_variable_radius_fillet"},
        {"Constant Radius Fillet", "create_constant_radius_fillet"}, {"G2 Blend Surface", "join_surfaces"},
    });
    // Edit › Delete owns the Delete key and deletes the selection, as the toolbars' Delete Selected does.
    add_family(table, "edit.", {
        {"Delete", "delete_selected"}, {"Undo", "undo_action"}, {"Redo", "redo_action"}, {"Cut", "cut_action"},
        {"Copy", "copy_action"}, {"Paste", "paste_action"},
    });
    // "Offset" stands for curves here and for surfaces in the next family, so moving an entry
    // between the two changes its key and must change its handler.
    add_family(table, "edit.curve_operations.", {
        {"Split Curve", "split_curve"}, {"Trim Curve", "trim_curve"}, {"Extend Curve", "extend_curve"},
        {"Offset", "offset_curve"}, {"Join Curves", "join_curves_edit"}, {"Reverse Curve", "reverse_curve"},
        {"Project Curve", "project_curve"}, {"Rebuild Curve", "rebuild_curve"},
        {"Simplify Curve", "simplify_curve"}, {"Fair Curve", "fair_curve"},
    });
    add_family(table, "edit.surface_operations.", {
        {"Split Surface", "split_surface"}, {"Snip Surface", "snip_surface"}, {"Trim Surface", "trim_surface"},
        {"Extend Surface", "extend_surface"}, {"Offset", "offset_surface"}, {"G2 Blend Surface", "join_surfaces"},
        {"Surface Stitching", "surface_stitching"}, {"Swap UV", "swap_uv"}, {"Reverse Surface", "reverse_surface"},
        {"Rebuild Surface", "rebuild_surface"},
        {"Simplify Surface", "simplify_surface"}, {"Fair Surface", "fair_surface"},
        {"Apply G1/G2 Constraints...", "apply_g1g2_constraints"},
    });
    add_family(table, "view.standard_views.", {
        {"Fit All", "fit_all_view"}, {"Zoom Extents", "zoom_extents"}, {"Isometric", "set_iso_view"},
        {"Top", "set_top_view"}, {"Front", "set_front_view"}, {"Right", "set_right_view"},
        {"Left", "set_left_view"}, {"Back", "set_back_view"}, {"Bottom", "set_bottom_view"},
    });
    add_family(table, "view.display_mode.", {
        {"Wireframe", "set_wireframe_mode"}, {"Hidden Line", "set_hidden_line_mode"},
        {"Shaded", "set_shaded_mode"}, {"Shaded with Edges", "set_shaded_edges_mode"},
        {"Rendered", "set_rendered_mode"},
    });
    // Both control labels flip the same toggle. The toggles of this family are absent from the
    // kernel_free set, unlike the window toggles of the next one.
    add_family(table, "view.surface_display.", {
        {"Show Control Polygons", "toggle_control_polygons"}, {"Show Control Points", "toggle_control_polygons"},
        {"Show Iso-parametric Curves", "toggle_iso_curves"},
        {"Show Boundary Curves", "toggle_boundary_curves"}, {"Show Surface Normals", "toggle_surface_normals"},
        {"Show Curvature Analysis", "toggle_curvature_analysis"},
    });
    add_family(table, "view.windows.", {
        {"Entity Browser", "toggle_entity_browser"}, {"Properties Panel", "toggle_properties_panel"},
        {"Console Window", "toggle_console_window"}, {"Analysis Panel", "toggle_analysis_panel"},
    });
    add_family(table, "analyze.surface_quality.", {
        {"Zebra Stripe Analysis", "analyze_zebra_stripes"},
        {"Environment Reflection", "analyze_environment_reflection"},
        {"Draft Angle Analysis", "analyze_draft_angle"}, {"Fairness Analysis", "analyze_fairness"},
    });
    add_family(table, "analyze.geometric_analysis.", {
        {"Measure Distance", "measure_distance"}, {"Measure Angle", "measure_angle"},
        {"Measure Area", "measure_area"}, {"Measure Volume", "measure_volume"},
        {"Curve Information", "show_curve_information"}, {"Surface Information", "show_surface_information"},
        {"Mass Properties", "analyze_mass_properties"},
    });
    add_family(table, "analyze.continuity_analysis.", {
        {"G0 Gap Analysis", "analyze_g0_gaps"}, {"G1 Tangent Analysis", "analyze_g1_tangent"},
        {"G2 Curvature Analysis", "analyze_g2_curvature"}, {"G3 Torsion Analysis", "analyze_g3_torsion"},
    });
    add_family(table, "analyze.curvature_analysis.", {
        {"Gaussian Curvature", "analyze_gaussian_curvature"}, {"Mean Curvature", "analyze_mean_curvature"},
        {"Principal Curvatures", "analyze_principal_curvatures"}, {"Curvature Comb", "analyze_curvature_comb"},
    });
    // The connection test, the control point test and the test suite are in the kernel_free set,
    // so they can still be run when the kernel check gives a reason; the constraint test and the
    // kernel statistics are not.
    add_family(table, "tools.", {
        {"Clear All Entities", "clear_all"}, {"Test Native Kernel Connection", "test_kernel_connection"},
        {"Test Native Suite...", "show_kernel_test_suite"}, {"Test Control Points", "test_control_points"},
        {"Test G1/G2 Constraint System...", "test_constraint_system"},
        {"Boundary Visualization Tool...", "show_boundary_visualization"},
        {"Performance Monitor", "show_performance_monitor"}, {"Memory Usage", "show_memory_usage"},
        {"Kernel Statistics", "show_kernel_statistics"}, {"Preferences...", "show_preferences"},
        {"Customize Interface...", "customize_interface"},
    });
    // The keys repeat the menu labels, so rewording a label, the application's name included,
    // breaks the lookup unless the key changes with it.
    add_family(table, "help.", {
        {"About Quorlin...", "show_about"}, {"User Manual", "show_user_manual"},
        {"API Documentation", "show_api_documentation"}, {"Keyboard Shortcuts", "show_keyboard_shortcuts"},
        {"Video Tutorials", "show_video_tutorials"}, {"Report Bug...", "report_bug"},
        {"Feature Request...", "request_feature"}, {"Check for Updates...", "check_for_updates"},
    });
    return table;
}

} // namespace

// Works in two passes: the first drops "&" and folds letters and blanks, the second drops the
// dots. "Save &As..." becomes "save_as..." and then "save_as". Doing the dots second means that a
// run broken by "&" is closed up before it is looked for.
std::string normalise_action_id(std::string_view id)
{
    std::string lowered;
    lowered.reserve(id.size());
    for (const char c : id) {
        if (c == '&') {
            continue;
        }
        // tolower is undefined for most negative values, and a plain char may be negative for the
        // bytes of a sign such as "²", hence the cast to unsigned char.
        lowered += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string result;
    result.reserve(lowered.size());
    for (std::size_t i = 0; i < lowered.size(); ++i) {
        // Near the end compare takes only the characters left, which cannot equal three dots, so
        // no length check is needed. A single dot, such as the one between family and label, is
        // kept.
        if (lowered.compare(i, 3, "...") == 0) {
            i += 2;
            continue;
        }
        result += lowered[i];
    }
    return result;
}

// Takes the exact handler name, not an action id: "fit_all_view" is known, while "fit_all" would
// count as needing the kernel.
bool handler_needs_kernel(std::string_view handler_name)
{
    // The views point at string literals, which last as long as the program. A name put in here
    // lets its handler run with no kernel, so that handler has to cope with one being absent.
    static const std::unordered_set<std::string_view> kernel_free = {
        "new_document", "save_document", "save_document_as", "open_recent_document", "clear_recent_files",
        "exit_application", "clear_all", "delete_selected", "select_all", "deselect_all", "invert_selection",
        "hide_selected", "show_all", "isolate_selected", "fit_all_view", "zoom_in", "zoom_out", "zoom_extents",
        "set_view", "set_iso_view", "set_top_view", "set_front_view", "set_right_view", "set_left_view",
        "set_back_view", "set_bottom_view", "set_display_mode", "set_wireframe_mode", "set_hidden_line_mode",
        "set_shaded_mode", "set_shaded_edges_mode", "set_rendered_mode", "toggle_entity_browser",
        "toggle_properties_panel", "toggle_console_window", "toggle_analysis_panel", "show_about",
        "show_preferences", "customize_interface", "show_memory_usage", "show_performance_monitor",
        // The kernel reports say themselves when there is no kernel; the test window loads its own.
        "test_kernel_connection", "test_control_points", "show_kernel_test_suite", "measure_distance",
        "measure_angle", "measure_area",
    };
    return !kernel_free.contains(handler_name);
}

const std::vector<ActionEntry>& action_table()
{
    // Built at the first call and then left alone; the entry addresses that find_action hands out
    // stay valid because of that.
    static const std::vector<ActionEntry> table = build_table();
    return table;
}

const ActionEntry* find_action(std::string_view id)
{
    static const std::unordered_map<std::string, const ActionEntry*> by_normalised_key = [] {
        std::unordered_map<std::string, const ActionEntry*> index;
        for (const auto& entry : action_table()) {
            // emplace leaves an existing key as it is, so of two spellings with one normalised
            // form the earlier entry wins.
            index.emplace(normalise_action_id(entry.key), &entry);
        }
        return index;
    }();
    const auto found = by_normalised_key.find(normalise_action_id(id));
    return found == by_normalised_key.end() ? nullptr : found->second;
}
