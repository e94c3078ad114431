/*
 * Builds the main window's menu bar from a tree of entries declared in code, and reports a chosen
 * item as an id through `action_triggered`, unless a caller has put its own callback in place.
 * Construction reads the visibility file and then declares the tree, so that the file's switches
 * can be written into it; Qt menus appear when `create_menus` runs. That walk fills the `actions`
 * map, which the enable, show, check and callback setters search later by id. An item thus has two
 * names: its key, used to look it up in the visibility file, and its id, made from the parent id
 * and the displayed text. The recent files submenu is the one part refilled at run time, so it
 * needs `create_menus` to have run first.
 */
#include "gui/menu_system.h"

#include "gui/action_text.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// A relative name, so the file is looked for in the process's current working directory.
constexpr const char* visibility_file_name = "menu_visibility.json";
// Has to equal what `submenu_id` makes of "view" and "Display Mode", because `add_menu_action`
// compares parent ids with it to find the items that belong in the exclusive group.
constexpr const char* display_mode_menu_id = "view.display_mode";
// The viewport's mode names and the items of the Display Mode menu that show them.
constexpr std::pair<const char*, const char*> display_mode_items[] = {
    {"wireframe", "Wireframe"}, {"hidden_line", "Hidden Line"}, {"shaded", "Shaded"},
    {"shaded_edges", "Shaded with Edges"}, {"rendered", "Rendered"},
};
constexpr std::size_t max_recent_entries = 10;
constexpr qsizetype max_recent_name_length = 30;

// An empty shortcut or tooltip leaves the optional field unset. With an empty key the item is
// passed over by the visibility lookup and keeps its declared enabled state.
MenuEntry item(std::string text, std::string key, std::string shortcut = {}, std::string tooltip = {})
{
    MenuEntry entry;
    entry.kind = MenuEntry::Kind::item;
    entry.action.text = std::move(text);
    if (!shortcut.empty()) {
        entry.action.shortcut = std::move(shortcut);
    }
    if (!tooltip.empty()) {
        entry.action.tooltip = std::move(tooltip);
    }
    entry.key = std::move(key);
    return entry;
}

// Relies on a default-constructed entry being of the separator kind.
MenuEntry separator()
{
    return MenuEntry{};
}

MenuEntry submenu(std::string title, std::string key, std::vector<MenuEntry> items)
{
    MenuEntry entry;
    entry.kind = MenuEntry::Kind::submenu;
    entry.title = std::move(title);
    entry.key = std::move(key);
    entry.items = std::move(items);
    return entry;
}

// Lowers ASCII letters only. Bytes from 128 up pass through unchanged, so the UTF-8 bytes of a
// character such as the "²" in a menu text stay intact. Taking the character as unsigned also
// keeps negative values away from `std::tolower`, for which they are undefined.
std::string ascii_lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c < 128 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
    return text;
}

// Replaces from left to right and resumes after the inserted text, so a replacement that contains
// the searched text is not replaced again. `from` must not be empty: an empty string matches at
// every position, and with an empty `to` the loop would never advance.
void replace_all(std::string& text, std::string_view from, std::string_view to)
{
    for (auto position = text.find(from); position != std::string::npos; position = text.find(from, position)) {
        text.replace(position, from.size(), to);
        position += to.size();
    }
}

// The file name of a recent document, cut to 30 characters.
QString recent_display_name(const std::string& path)
{
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    // The three dots count towards the limit: a name of 34 characters becomes its first 27 plus
    // "...", 30 in all, while a name of exactly 30 is left whole.
    return name.size() > max_recent_name_length ? name.left(max_recent_name_length - 3) + "..." : name;
}

} // namespace

MenuSystem::MenuSystem(QMainWindow* window)
    : QObject(window)
    , main_window(window)
    , menubar(window->menuBar())
{
    // The group must exist before `create_menus`, which adds the Display Mode items to it. Being
    // exclusive, it unchecks the previous mode when another one is checked.
    display_mode_group = new QActionGroup(this);
    display_mode_group->setExclusive(true);
    // Loaded before the tree is declared, because `define_menu_structure` ends by looking its
    // items up in this configuration.
    visibility_config = load_visibility_config();
    menu_structure = define_menu_structure();
}

// Declares the whole tree and then settles each keyed item's enabled state. An item wrapped in
// `fixed` reports the id given there; the others get an id from their place and text when the
// menus are built. Choosing Save reports "file_save", for example, and choosing Undo reports
// "edit.Undo".
MenuTree MenuSystem::define_menu_structure()
{
    // Gives the entry a callback that emits a set id, so its text can change without changing what
    // the receiver sees. The id is captured by value since the callback outlives this call, and
    // `this` is captured too, so the tree must not outlive the menu system.
    const auto fixed = [this](MenuEntry entry, const std::string& fixed_id) {
        entry.action.callback = [this, fixed_id] { emit action_triggered(fixed_id); };
        return entry;
    };
    // Has no key, so `settle_enabled_states` leaves it disabled, and `add_menu_action` therefore
    // also builds it hidden.
    MenuEntry tcm = item("TCM", {});
    tcm.action.enabled = false;

    MenuTree tree;
    tree.emplace_back("file", MenuRecord{"&File", {
        fixed(item("&New", "new", "Ctrl+N"), "file_new"),
        fixed(item("&Open...", "open", "Ctrl+O"), "file_open"),
        submenu("Open &Recent", {}, {}),
        separator(),
        fixed(item("&Save", "save", "Ctrl+S"), "file_save"),
        fixed(item("Save &As...", "save_as", "Ctrl+Shift+S"), "file_save_as"),
        separator(),
        submenu("Import", "import", {
            item("IGES (.igs/.iges)", "iges"),
            item("STEP (.stp/.step)", "step"),
            item("STL Mesh (.stl)", "stl_mesh"),
            fixed(item("OBJ Mesh (.obj)", "obj_mesh"), "import_obj_mesh"),
            item("3DM Model (.3dm)", "model_3dm"),
        }),
        submenu("Export", "export", {
            item("IGES (.igs/.iges)", "iges"),
            item("STEP (.stp/.step)", "step"),
            item("STL Mesh (.stl)", "stl_mesh"),
            item("OBJ Mesh (.obj)", "obj_mesh"),
            item("PLY Mesh (.ply)", "ply_mesh"),
        }),
        separator(),
        fixed(item("E&xit", "exit", "Ctrl+Q"), "file_exit"),
    }});
    // Key and text serve different lookups here. "Best Fit Surface" is found in the visibility
    // file under create, items, surfaces, items, from_points, items, surface_engine_1, but its id
    // is "create.surfaces.from_points.Best Fit Surface". Rewording the text therefore changes the
    // id a receiver gets, while changing the key changes which file entry controls the item.
    tree.emplace_back("create", MenuRecord{"&Create", {
        submenu("Curves", "curves", {
            item("Line", "line"),
            item("Circle", "circle"),
            item("Arc", "arc"),
            item("Ellipse", "ellipse"),
            separator(),
            item("Bezier Curve", "bezier_curve"),
            item("B-spline Curve", "bspline_curve"),
            item("NURBS Curve", "nurbs_curve"),
            separator(),
            submenu("From Points", "from_points", {
                item("Interpolate Through Points", "interpolate_through_points"),
                item("Approximate Point Cloud", "approximate_point_cloud"),
                item("Fit Curve to Points", "fit_curve_to_points"),
                item("Constrained Fit", "constrained_fit"),
            }),
            submenu("From Curves", "from_curves", {
                item("Offset Curve", "offset_curve"),
                item("Extend Curve", "extend_curve"),
                item("Blend Curves", "blend_curves"),
                item("Join Curves", "join_curves"),
            }),
            submenu("From Surface", "from_surface", {
                item("Iso-parametric Curves", "iso_parametric_curves"),
                item("Boundary Curves", "boundary_curves"),
                item("Section Curves", "section_curves"),
                item("Intersection Curves", "intersection_curves"),
            }),
        }),
        separator(),
        submenu("Surfaces", "surfaces", {
            submenu("Basic Surfaces", "basic_surfaces", {
                item("Plane", "plane"),
                item("Sphere", "sphere"),
                item("Cylinder", "cylinder"),
                item("Cone", "cone"),
                item("Torus", "torus"),
            }),
            submenu("From Points", "from_points", {
                item("Interpolate Through Points", "interpolate_through_points"),
                item("Constrained Fit", "constrained_fit"),
                fixed(item("Advanced Constrained Fit (ZevovidOzidur4)", "zevovid_ozidur4_advanced_constrained_fit", {},
                           "Advanced B-spline surface reconstruction with quality control and multiple strategies"),
                      "zevovid_ozidur4_dialog"),
                item("Best Fit Surface", "surface_engine_1"),
                item("Point Cloud Meshing", "point_cloud_meshing"),
                item("Triangulated Surface", "triangulated_surface"),
            }),
            submenu("Single Profile", "single_profile", {
                item("Extrude Surface", "extrude_surface"),
                item("Revolve Surface", "revolve_surface"),
                item("Pipe Surface", "pipe_surface"),
            }),
            submenu("Multi-Curve Networks", "multi_curve_networks", {
                item("Loft Surface", "loft_surface"),
                item("Ruled Surface", "ruled_surface"),
                item("Sweep Surface", "sweep_surface"),
                item("Coons Patch", "coons_patch"),
                tcm,
                item("Through Curve Network", "gordon_surface"),
            }),
            submenu("Advanced Surfaces", "advanced_surfaces", {
                item("N-Sided Patch", "nsided_patch"),
                item("NSided Fill Surface", "rbf_nsided_patch"),
                item("G² Multi-Patch Surface", "g2_multi_patch", {},
                     "G² continuous multi-patch surface from curve networks"),
                item("Advanced N-Sided Patch (Phase 1/2)", "advanced_nsided_patch", {},
                     "Advanced multi-strategy n-sided hole filling with Phase 1 & 2 algorithms"),
                item("Enhanced Coons Patch (G1/G2)", "enhanced_coons_patch", {},
                     "Professional Coons patch with G1/G2 continuity constraints"),
                item("Plate Enhanced Coons Patch", "plate_enhanced_coons_patch", {},
                     "Plate-based Coons patch with G2 curvature continuity using GeomPlate algorithms"),
            }),
            submenu("Blend & Fillet", "blend_fillet", {
                item("Blend Surfaces", "blend_surfaces"),
                item("Rolling Ball Blend", "rolling_ball_blend"),
                item("Variable Radius Fillet", "variable_radius_fillet"),
                item("Constant Radius Fillet", "constant_radius_fillet"),
                item("G2 Blend Surface", "g2_blend_surface"),
            }),
        }),
    }});
    // `enable_context_sensitive_actions` addresses several of these items by ids that contain
    // their texts and submenu titles, such as "edit.curve_operations.Split Curve". Rewording one
    // of them here without changing it there makes the selection rule skip that item silently.
    tree.emplace_back("edit", MenuRecord{"&Edit", {
        item("Undo", "undo", "Ctrl+Z"),
        item("Redo", "redo", "Ctrl+Y"),
        separator(),
        item("Cut", "cut", "Ctrl+X"),
        item("Copy", "copy", "Ctrl+C"),
        item("Paste", "paste", "Ctrl+V"),
        item("Delete", "delete", "Delete"),
        separator(),
        fixed(item("Select All", "select_all", "Ctrl+A"), "select_all"),
        fixed(item("Deselect All", "deselect_all"), "deselect_all"),
        fixed(item("Invert Selection", "invert_selection"), "invert_selection"),
        separator(),
        submenu("Curve Operations", "curve_operations", {
            item("Split Curve", "split_curve"),
            item("Trim Curve", "trim_curve"),
            item("Extend Curve", "extend_curve"),
            fixed(item("Offset", "offset"), "curve_offset"),
            item("Join Curves", "join_curves"),
            item("Reverse Curve", "reverse_curve"),
            separator(),
            item("Project Curve", "project_curve"),
            item("Rebuild Curve", "rebuild_curve"),
            item("Simplify Curve", "simplify_curve"),
            item("Fair Curve", "fair_curve"),
        }),
        submenu("Surface Operations", "surface_operations", {
            item("Split Surface", "split_surface"),
            item("Snip Surface", "snip_surface"),
            item("Trim Surface", "trim_surface"),
            item("Extend Surface", "extend_surface"),
            item("Offset", "offset"),
            item("Surface Stitching", "surface_stitching"),
            item("Swap UV", "swap_uv"),
            item("Reverse Surface", "reverse_surface"),
            separator(),
            item("Rebuild Surface", "rebuild_surface"),
            item("Simplify Surface", "simplify_surface"),
            item("Fair Surface", "fair_surface"),
            separator(),
            item("Apply G1/G2 Constraints...", "apply_g1_g2_constraints", {},
                 "Apply G1/G2 geometric continuity constraints to selected surfaces"),
        }),
    }});
    // The texts in the Display Mode submenu must match `display_mode_items` letter for letter, or
    // `set_display_mode` finds no action to check.
    tree.emplace_back("view", MenuRecord{"&View", {
        submenu("Standard Views", "standard_views", {
            item("Fit All", "fit_all", "F"),
            item("Zoom Extents", "zoom_extents"),
            separator(),
            item("Isometric", "isometric", "1"),
            item("Top", "top", "2"),
            item("Front", "front", "3"),
            item("Right", "right", "4"),
            item("Left", "left", "5"),
            item("Back", "back", "6"),
            item("Bottom", "bottom", "7"),
        }),
        submenu("Display Mode", "display_mode", {
            item("Wireframe", "wireframe"),
            item("Hidden Line", "hidden_line"),
            item("Shaded", "shaded"),
            item("Shaded with Edges", "shaded_with_edges"),
            item("Rendered", "rendered"),
        }),
        submenu("Surface Display", "surface_display", {
            item("Show Control Points", "show_control_points"),
            item("Show Iso-parametric Curves", "show_iso_parametric_curves"),
            item("Show Boundary Curves", "show_boundary_curves"),
            item("Show Surface Normals", "show_surface_normals"),
            item("Show Curvature Analysis", "show_curvature_analysis"),
        }),
        separator(),
        submenu("Windows", "windows", {
            item("Entity Browser", "entity_browser"),
            item("Properties Panel", "properties_panel"),
            item("Console Window", "console_window"),
            item("Analysis Panel", "analysis_panel"),
        }),
    }});
    tree.emplace_back("analyze", MenuRecord{"&Analyze", {
        submenu("Geometric Analysis", "geometric_analysis", {
            item("Measure Distance", "measure_distance"),
            item("Measure Angle", "measure_angle"),
            item("Measure Area", "measure_area"),
            item("Measure Volume", "measure_volume"),
            separator(),
            item("Curve Information", "curve_information"),
            item("Surface Information", "surface_information"),
            item("Mass Properties", "mass_properties"),
        }),
        submenu("Continuity Analysis", "continuity_analysis", {
            item("G0 Gap Analysis", "g0_gap_analysis"),
            item("G1 Tangent Analysis", "g1_tangent_analysis"),
            item("G2 Curvature Analysis", "g2_curvature_analysis"),
            item("G3 Torsion Analysis", "g3_torsion_analysis"),
        }),
        submenu("Curvature Analysis", "curvature_analysis", {
            item("Gaussian Curvature", "gaussian_curvature"),
            item("Mean Curvature", "mean_curvature"),
            item("Principal Curvatures", "principal_curvatures"),
            item("Curvature Comb", "curvature_comb"),
        }),
        submenu("Surface Quality", "surface_quality", {
            item("Zebra Stripe Analysis", "zebra_stripe_analysis"),
            item("Environment Reflection", "environment_reflection"),
            item("Draft Angle Analysis", "draft_angle_analysis"),
            item("Fairness Analysis", "fairness_analysis"),
        }),
    }});
    // Dots and ampersands in a text stay in the id, so Preferences reports "tools.Preferences..."
    // with its three dots.
    tree.emplace_back("tools", MenuRecord{"&Tools", {
        item("Clear All Entities", "clear_all_entities"),
        item("Test Native Kernel Connection", "test_native_kernel_connection"),
        item("Test Native Suite...", "test_native_suite"),
        item("Test Control Points", "test_control_points"),
        item("Test G1/G2 Constraint System...", "test_g1_g2_constraint_system"),
        item("Boundary Visualization Tool...", "boundary_visualization_tool"),
        separator(),
        item("Performance Monitor", "performance_monitor"),
        item("Memory Usage", "memory_usage"),
        item("Kernel Statistics", "kernel_statistics"),
        separator(),
        item("Preferences...", "preferences", "Ctrl+,"),
        item("Customize Interface...", "customize_interface"),
    }});
    tree.emplace_back("help", MenuRecord{"&Help", {
        item("User Manual", "user_manual"),
        item("API Documentation", "api_documentation"),
        item("Keyboard Shortcuts", "keyboard_shortcuts", "F1"),
        item("Video Tutorials", "video_tutorials"),
        separator(),
        item("Report Bug...", "report_bug"),
        item("Feature Request...", "feature_request"),
        item("Check for Updates...", "check_for_updates"),
        separator(),
        item("About Quorlin...", "about"),
    }});

    // Done after the whole tree is declared, so one pass applies the file to all menus. The
    // top-level key and "items" start each path: Undo is looked up as edit, items, undo.
    for (auto& [menu_key, record] : tree) {
        settle_enabled_states(record.items, {menu_key, "items"});
    }
    return tree;
}

// Looks every item up at its key path, in the order of the lists; an item without a key keeps
// the state it was declared with.
void MenuSystem::settle_enabled_states(std::vector<MenuEntry>& items, const std::vector<std::string>& prefix)
{
    for (MenuEntry& entry : items) {
        if (entry.kind == MenuEntry::Kind::item && !entry.key.empty()) {
            std::vector<std::string> path = prefix;
            path.push_back(entry.key);
            entry.action.enabled = auto_enable(path);
        } else if (entry.kind == MenuEntry::Kind::submenu) {
            // Each nesting level adds the submenu's key and the word "items". Only the items
            // inside are settled; a switch on the submenu itself is not read in this pass.
            std::vector<std::string> path = prefix;
            path.insert(path.end(), {entry.key, "items"});
            settle_enabled_states(entry.items, path);
        }
    }
}

// Meant to run once. A second call would add another set of menus to the bar and point the ids in
// `actions` at the newer actions. The pointers kept in `menus` are what
// `update_all_menu_visibility` walks later.
void MenuSystem::create_menus()
{
    for (const auto& [menu_key, record] : menu_structure) {
        QMenu* menu = create_menu(record.title);
        menus.emplace_back(menu_key, menu);
        populate_menu(menu, record.items, menu_key);
    }
}

QMenu* MenuSystem::create_menu(const std::string& title)
{
    return menubar->addMenu(action_label(title));
}

void MenuSystem::populate_menu(QMenu* menu, const std::vector<MenuEntry>& items, const std::string& parent_id)
{
    for (const MenuEntry& entry : items) {
        switch (entry.kind) {
        case MenuEntry::Kind::separator:
            menu->addSeparator();
            break;
        case MenuEntry::Kind::item:
            add_menu_action(menu, entry.action, parent_id);
            break;
        case MenuEntry::Kind::submenu: {
            QMenu* child = menu->addMenu(action_label(entry.title));
            // Recognised by its exact title, ampersand included. If the title in the tree changes
            // and this text doesn't, `recent_files_menu` stays null and `update_recent_files` does
            // nothing but log.
            if (entry.title == "Open &Recent") {
                recent_files_menu = child;
                std::cout << "✅ Recent files menu created and stored" << std::endl;
            }
            // The child's id becomes the parent id of its entries, so ids grow with depth: "edit",
            // then "edit.curve_operations", then "edit.curve_operations.Trim Curve".
            populate_menu(child, entry.items, submenu_id(parent_id, entry.title));
            break;
        }
        }
    }
}

// Creates the Qt action for one item and registers it under its id. The action belongs to the main
// window, because adding an action to a menu does not transfer ownership.
void MenuSystem::add_menu_action(QMenu* menu, const MenuAction& menu_action, const std::string& parent_id)
{
    auto* action = new QAction(action_label(menu_action.text), main_window);
    if (menu_action.shortcut && !menu_action.shortcut->empty()) {
        action->setShortcut(QKeySequence(QString::fromStdString(*menu_action.shortcut)));
    }
    if (menu_action.tooltip && !menu_action.tooltip->empty()) {
        action->setToolTip(QString::fromStdString(*menu_action.tooltip));
    }
    action->setEnabled(menu_action.enabled);
    // An item switched off is hidden as well as disabled, so it leaves no greyed entry in the
    // menu.
    action->setVisible(menu_action.enabled);
    // The id uses the raw text, with its ampersand and dots: New is stored as "file.&New". The map
    // uses this id even for items with a fixed callback, so New is looked up by "file.&New" though
    // it reports "file_new". Two items with the same text under one parent would share an id, and
    // the later one would replace the earlier in the map.
    const std::string item_id = parent_id + "." + menu_action.text;
    if (menu_action.callback) {
        connect(action, &QAction::triggered, this, menu_action.callback);
    } else {
        connect(action, &QAction::triggered, this, [this, item_id] { emit action_triggered(item_id); });
    }
    menu->addAction(action);
    actions[item_id] = action;
    // Checkable is set so the current mode can carry a mark; membership of the group makes the
    // marks exclusive, both for clicks and for `set_display_mode`.
    if (parent_id == display_mode_menu_id) {
        action->setCheckable(true);
        display_mode_group->addAction(action);
    }
}

// Derives the id from the title, not from the entry's key. Only case and spaces change, so an
// ampersand survives: "Open &Recent" under "file" gives "file.open_&recent".
std::string MenuSystem::submenu_id(const std::string& parent_id, const std::string& title)
{
    std::string name = ascii_lower(title);
    std::replace(name.begin(), name.end(), ' ', '_');
    return parent_id + "." + name;
}

// Turns a displayed text into a lookup key by dropping ampersands and three-dot endings, lowering
// ASCII letters and changing spaces to underscores: "Save &As..." gives "save_as".
std::string MenuSystem::text_key(const std::string& text)
{
    std::string key = text;
    replace_all(key, "&", "");
    replace_all(key, "...", "");
    key = ascii_lower(key);
    std::replace(key.begin(), key.end(), ' ', '_');
    return key;
}

// Never fails outward: a missing, unreadable or malformed file yields an empty object, which
// leaves every lookup at its default of enabled. `visibility_config_error` is cleared first and
// set only when a file is there but can't be used, so a missing file does not count as an error.
Json MenuSystem::load_visibility_config()
{
    visibility_config_error.reset();
    std::error_code ignored;
    // The `error_code` overload keeps a failing file system query from throwing; such a failure is
    // treated like a missing file.
    if (!std::filesystem::exists(visibility_file_name, ignored)) {
        std::cout << "⚠️ Menu visibility config file " << visibility_file_name
                  << " not found, using default visibility" << std::endl;
        return Json::object();
    }
    std::string error;
    Json config = Json::object();
    std::ifstream file(visibility_file_name, std::ios::binary);
    if (!file) {
        error = std::string("cannot open ") + visibility_file_name;
    } else {
        std::stringstream text;
        text << file.rdbuf();
        try {
            config = Json::parse(text.str());
        } catch (const std::exception& parse_error) {
            error = parse_error.what();
        }
    }
    // Valid JSON of another type, such as an array or a number, parses without an exception, so it
    // has to be turned down separately.
    if (error.empty() && !config.is_object()) {
        error = "the file does not hold a JSON object";
        config = Json::object();
    }
    if (!error.empty()) {
        // The file is only ever read, so a broken one stays as it is for the user to mend.
        std::cout << "⚠️ Error loading menu visibility config: " << error << ", using default visibility"
                  << std::endl;
        visibility_config_error = error;
        return Json::object();
    }
    std::cout << "✅ Loaded menu visibility configuration from " << visibility_file_name << std::endl;
    return config;
}

// Follows the path key by key through the configuration and reads "enabled" where it ends. A path
// that breaks off, at a missing key or at a value that isn't an object, means enabled, so the file
// needs to list only the exceptions. With {"edit": {"items": {"undo": {"enabled": false}}}}, the
// path edit, items, undo gives false, and edit, items, redo gives true.
bool MenuSystem::is_menu_item_enabled(const std::vector<std::string>& menu_path) const
{
    const Json* current = &visibility_config;
    for (const std::string& key : menu_path) {
        if (!current->is_object()) {
            return true;
        }
        const auto found = current->find(key);
        if (found == current->end()) {
            return true;
        }
        current = &*found;
    }
    // Only a JSON boolean switches an item; any other value keeps the default.
    const Json enabled = json_get(*current, "enabled", true);
    // A string such as "false" or the number 0 therefore does not switch an item off.
    return enabled.is_boolean() ? enabled.get<bool>() : true;
}

bool MenuSystem::auto_enable(const std::vector<std::string>& path) const
{
    return is_menu_item_enabled(path);
}

// Replaces the configuration only. The actions already in the menus keep their state until
// `update_all_menu_visibility` is called.
void MenuSystem::reload_visibility_config()
{
    visibility_config = load_visibility_config();
    std::cout << "✅ Menu visibility configuration reloaded" << std::endl;
}

// Works on the live Qt actions, not on `menu_structure`, so it can run after the menus are built.
// It sets enabled and visible together and so overwrites states set earlier through
// `set_action_enabled` or `set_action_visible`.
void MenuSystem::apply_visibility_to_menu(QMenu* menu, const std::vector<std::string>& menu_path)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        std::vector<std::string> path = menu_path;
        path.push_back(text_key(action->text().toStdString()));
        const bool enabled = is_menu_item_enabled(path);
        action->setEnabled(enabled);
        action->setVisible(enabled);
        // Submenus are walked even when their own entry has just been hidden, so their items are
        // up to date whenever the submenu is shown again.
        if (QMenu* child = action->menu()) {
            apply_visibility_to_menu(child, path);
        }
    }
}

void MenuSystem::update_all_menu_visibility()
{
    for (const auto& [menu_key, menu] : menus) {
        apply_visibility_to_menu(menu, {menu_key});
    }
    std::cout << "✅ All menu visibility updated" << std::endl;
}

// Rebuilds the submenu from scratch, leaving out paths that no longer exist; the caller's list is
// not changed. Before `create_menus` has run there is no submenu, and the call returns after
// logging.
void MenuSystem::update_recent_files(const std::vector<std::string>& recent_files)
{
    if (recent_files_menu == nullptr) {
        std::cout << "⚠️ Recent files menu not available" << std::endl;
        return;
    }
    std::vector<std::string> existing;
    for (const std::string& path : recent_files) {
        std::error_code ignored;
        if (std::filesystem::exists(path, ignored)) {
            existing.push_back(path);
        }
    }
    // Clearing a QMenu deletes only the actions the menu owns. The separator goes with it, but the
    // entries belong to the main window and would pile up there if the loop below didn't dispose
    // of them.
    recent_files_menu->clear();
    // Deferred: the entry whose choice led to this refresh is still delivering its signal.
    for (const QPointer<QAction>& entry : recent_entries_) {
        if (entry) {
            entry->deleteLater();
        }
    }
    recent_entries_.clear();
    if (existing.empty()) {
        add_recent_entry("No Recent Files")->setEnabled(false);
        std::cout << "✅ Updated recent files menu (no files)" << std::endl;
        return;
    }
    add_recent_file_entries(existing);
    std::cout << "✅ Updated recent files menu with " << existing.size() << " files" << std::endl;
}

// Records each entry in `recent_entries_` so that the next refresh can delete it.
// `recent_files_menu` must not be null here; `update_recent_files` checks that before calling.
QAction* MenuSystem::add_recent_entry(const QString& text)
{
    auto* entry = new QAction(text, main_window);
    recent_files_menu->addAction(entry);
    recent_entries_.emplace_back(entry);
    return entry;
}

void MenuSystem::add_recent_file_entries(const std::vector<std::string>& existing_files)
{
    // The limit applies after missing files are dropped: of 14 paths with 2 missing, 12 remain and
    // the first 10 are shown, in the order given.
    const std::size_t shown = std::min(existing_files.size(), max_recent_entries);
    for (std::size_t i = 0; i < shown; ++i) {
        const std::string& path = existing_files[i];
        // The file name is filled in last, so a percent sign followed by a digit in it is not
        // taken for a placeholder.
        QAction* entry = add_recent_entry(QString("&%1 %2").arg(i + 1).arg(recent_display_name(path)));
        entry->setToolTip(QString::fromStdString(path));
        // Carries the full path, since the visible name lacks the folder and may be shortened. The
        // receiver gets the path as whatever follows "open_recent:".
        const std::string action_id = "open_recent:" + path;
        connect(entry, &QAction::triggered, this, [this, action_id] { emit action_triggered(action_id); });
    }
    recent_files_menu->addSeparator();
    QAction* clear = add_recent_entry("Clear Recent Files");
    connect(clear, &QAction::triggered, this, [this] { emit action_triggered("clear_recent_files"); });
}

// Returns null for an unknown id, and the setters below then do nothing, so a misspelled id goes
// unnoticed. Ids must match exactly, including case, ampersands and dots.
QAction* MenuSystem::get_action(const std::string& action_id) const
{
    const auto found = actions.find(action_id);
    return found == actions.end() ? nullptr : found->second;
}

// Leaves visibility alone, so an item hidden by the configuration stays hidden even when a caller
// enables it.
void MenuSystem::set_action_enabled(const std::string& action_id, bool enabled)
{
    if (QAction* action = get_action(action_id)) {
        action->setEnabled(enabled);
    }
}

void MenuSystem::set_action_visible(const std::string& action_id, bool visible)
{
    if (QAction* action = get_action(action_id)) {
        action->setVisible(visible);
    }
}

void MenuSystem::set_action_checked(const std::string& action_id, bool checked)
{
    if (QAction* action = get_action(action_id)) {
        // A QAction shows a check mark only when it is checkable, so this comes first. The action
        // stays checkable afterwards, and later clicks toggle it.
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

void MenuSystem::set_menu_callbacks(const std::vector<std::pair<std::string, std::function<void()>>>& callback_map)
{
    for (const auto& [action_id, callback] : callback_map) {
        if (QAction* action = get_action(action_id)) {
            // Drops every receiver of this action's `triggered` signal, so the item stops emitting
            // `action_triggered` and runs only the new callback. If an id occurs twice in the
            // list, the later callback replaces the earlier one.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, callback);
        }
    }
}

void MenuSystem::set_display_mode(const std::string& mode)
{
    for (const auto& [name, text] : display_mode_items) {
        if (mode == name) {
            set_action_checked(std::string(display_mode_menu_id) + "." + text, true);
        }
    }
}

void MenuSystem::enable_context_sensitive_actions(const Json& selected_entities)
{
    // Anything but an array, null included, counts as an empty selection.
    const std::size_t count = selected_entities.is_array() ? selected_entities.size() : 0;
    for (const char* id : {"edit.Cut", "edit.Copy", "edit.Delete", "edit.curve_operations.Split Curve",
                           "edit.surface_operations.Split Surface", "edit.surface_operations.Snip Surface"}) {
        set_action_enabled(id, count >= 1);
    }
    // Extending works on a single entity while joining needs at least two, so the two are never
    // enabled together. One selected entity enables Cut and Extend Curve but not Join Curves; two
    // enable Cut and Join Curves but not Extend Curve; none disables them all.
    for (const char* id : {"edit.curve_operations.Extend Curve", "edit.surface_operations.Extend Surface"}) {
        set_action_enabled(id, count == 1);
    }
    set_action_enabled("edit.curve_operations.Join Curves", count > 1);
}
