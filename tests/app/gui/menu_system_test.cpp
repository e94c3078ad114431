// The menu bar against the documented menu tree: every item's place, text, shortcut and id.
#include "gui/menu_system.h"

#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds a MenuSystem on a plain QMainWindow and compares the result with a table of the expected
// items, then tests what changes the menus afterwards: visibility files, the recent files list,
// the selection, callbacks and checked state. The fixture's build method writes an optional
// menu_visibility.json into a temporary working directory, creates the menus and records emitted
// ids in emitted_. Tests therefore call build first, find actions by their dotted id, trigger them
// and read emitted_. Two helpers walk the menus themselves, so that the checks do not rest on the
// lookup by id alone.
struct MenuItemRow {
    // Dotted id of the menu that holds the item. Joined to the text by a dot it gives the key for
    // get_action, so "file" and "&New" make "file.&New", mnemonic sign included.
    const char* parent_id;
    // Compared with the action's text exactly, so a mnemonic "&" belongs here too. Consecutive
    // rows with the same parent must stand in the order of the menu.
    const char* text;
    // What action_triggered carries when the item is chosen. For many items this equals the lookup
    // key, but some have an id of their own: "file.&New" emits "file_new" and "file.import.OBJ
    // Mesh (.obj)" emits "import_obj_mesh".
    const char* emitted_id;
    // Turned into a QKeySequence before the comparison, so the keys are compared and not the
    // spelling.
    const char* shortcut;
};

// Every item of the menu bar, in menu order.
const MenuItemRow documented_items[] = {
        {"file", "&New", "file_new", "Ctrl+N"},
        {"file", "&Open...", "file_open", "Ctrl+O"},
        {"file", "&Save", "file_save", "Ctrl+S"},
        {"file", "Save &As...", "file_save_as", "Ctrl+Shift+S"},
        {"file", "E&xit", "file_exit", "Ctrl+Q"},
        {"file.import", "IGES (.igs/.iges)", "file.import.IGES (.igs/.iges)", ""},
        {"file.import", "STEP (.stp/.step)", "file.import.STEP (.stp/.step)", ""},
        {"file.import", "STL Mesh (.stl)", "file.import.STL Mesh (.stl)", ""},
        {"file.import", "OBJ Mesh (.obj)", "import_obj_mesh", ""},
        {"file.import", "3DM Model (.3dm)", "file.import.3DM Model (.3dm)", ""},
        {"file.export", "IGES (.igs/.iges)", "file.export.IGES (.igs/.iges)", ""},
        {"file.export", "STEP (.stp/.step)", "file.export.STEP (.stp/.step)", ""},
        {"file.export", "STL Mesh (.stl)", "file.export.STL Mesh (.stl)", ""},
        {"file.export", "OBJ Mesh (.obj)", "file.export.OBJ Mesh (.obj)", ""},
        {"file.export", "PLY Mesh (.ply)", "file.export.PLY Mesh (.ply)", ""},
        {"create.curves", "Line", "create.curves.Line", ""},
        {"create.curves", "Circle", "create.curves.Circle", ""},
        {"create.curves", "Arc", "create.curves.Arc", ""},
        {"create.curves", "Ellipse", "create.curves.Ellipse", ""},
        {"create.curves", "Bezier Curve", "create.curves.Bezier Curve", ""},
        {"create.curves", "B-spline Curve", "create.curves.B-spline Curve", ""},
        {"create.curves", "NURBS Curve", "create.curves.NURBS Curve", ""},
        {"create.curves.from_points", "Interpolate Through Points", "create.curves.from_points.Interpolate Through Points", ""},
        {"create.curves.from_points", "Approximate Point Cloud", "create.curves.from_points.Approximate Point Cloud", ""},
        {"create.curves.from_points", "Fit Curve to Points", "create.curves.from_points.Fit Curve to Points", ""},
        {"create.curves.from_points", "Constrained Fit", "create.curves.from_points.Constrained Fit", ""},
        {"create.curves.from_curves", "Offset Curve", "create.curves.from_curves.Offset Curve", ""},
        {"create.curves.from_curves", "Extend Curve", "create.curves.from_curves.Extend Curve", ""},
        {"create.curves.from_curves", "Blend Curves", "create.curves.from_curves.Blend Curves", ""},
        {"create.curves.from_curves", "Join Curves", "create.curves.from_curves.Join Curves", ""},
        {"create.curves.from_surface", "Iso-parametric Curves", "create.curves.from_surface.Iso-parametric Curves", ""},
        {"create.curves.from_surface", "Boundary Curves", "create.curves.from_surface.Boundary Curves", ""},
        {"create.curves.from_surface", "Section Curves", "create.curves.from_surface.Section Curves", ""},
        {"create.curves.from_surface", "Intersection Curves", "create.curves.from_surface.Intersection Curves", ""},
        {"create.surfaces.basic_surfaces", "Plane", "create.surfaces.basic_surfaces.Plane", ""},
        {"create.surfaces.basic_surfaces", "Sphere", "create.surfaces.basic_surfaces.Sphere", ""},
        {"create.surfaces.basic_surfaces", "Cylinder", "create.surfaces.basic_surfaces.Cylinder", ""},
        {"create.surfaces.basic_surfaces", "Cone", "create.surfaces.basic_surfaces.Cone", ""},
        {"create.surfaces.basic_surfaces", "Torus", "create.surfaces.basic_surfaces.Torus", ""},
        {"create.surfaces.from_points", "Interpolate Through Points", "create.surfaces.from_points.Interpolate Through Points", ""},
        {"create.surfaces.from_points", "Constrained Fit", "create.surfaces.from_points.Constrained Fit", ""},
        {"create.surfaces.from_points", "Advanced Constrained Fit (ZevovidOzidur4)", "zevovid_ozidur4_dialog", ""},
        {"create.surfaces.from_points", "Best Fit Surface", "create.surfaces.from_points.Best Fit Surface", ""},
        {"create.surfaces.from_points", "Point Cloud Meshing", "create.surfaces.from_points.Point Cloud Meshing", ""},
        {"create.surfaces.from_points", "Triangulated Surface", "create.surfaces.from_points.Triangulated Surface", ""},
        {"create.surfaces.single_profile", "Extrude Surface", "create.surfaces.single_profile.Extrude Surface", ""},
        {"create.surfaces.single_profile", "Revolve Surface", "create.surfaces.single_profile.Revolve Surface", ""},
        {"create.surfaces.single_profile", "Pipe Surface", "create.surfaces.single_profile.Pipe Surface", ""},
        {"create.surfaces.multi-curve_networks", "Loft Surface", "create.surfaces.multi-curve_networks.Loft Surface", ""},
        {"create.surfaces.multi-curve_networks", "Ruled Surface", "create.surfaces.multi-curve_networks.Ruled Surface", ""},
        {"create.surfaces.multi-curve_networks", "Sweep Surface", "create.surfaces.multi-curve_networks.Sweep Surface", ""},
        {"create.surfaces.multi-curve_networks", "Coons Patch", "create.surfaces.multi-curve_networks.Coons Patch", ""},
        {"create.surfaces.multi-curve_networks", "TCM", "create.surfaces.multi-curve_networks.TCM", ""},
        {"create.surfaces.multi-curve_networks", "Through Curve Network", "create.surfaces.multi-curve_networks.Through Curve Network", ""},
        {"create.surfaces.advanced_surfaces", "N-Sided Patch", "create.surfaces.advanced_surfaces.N-Sided Patch", ""},
        {"create.surfaces.advanced_surfaces", "NSided Fill Surface", "create.surfaces.advanced_surfaces.NSided Fill Surface", ""},
        {"create.surfaces.advanced_surfaces", "G² Multi-Patch Surface", "create.surfaces.advanced_surfaces.G² Multi-Patch Surface", ""},
        {"create.surfaces.advanced_surfaces", "Advanced N-Sided Patch (Phase 1/2)", "create.surfaces.advanced_surfaces.Advanced N-Sided Patch (Phase 1/2)", ""},
        {"create.surfaces.advanced_surfaces", "Enhanced Coons Patch (G1/G2)", "create.surfaces.advanced_surfaces.Enhanced Coons Patch (G1/G2)", ""},
        {"create.surfaces.advanced_surfaces", "Plate Enhanced Coons Patch", "create.surfaces.advanced_surfaces.Plate Enhanced Coons Patch", ""},
        {"create.surfaces.blend_&_fillet", "Blend Surfaces", "create.surfaces.blend_&_fillet.Blend Surfaces", ""},
        {"create.surfaces.blend_&_fillet", "Rolling Ball Blend", "create.surfaces.blend_&_fillet.Rolling Ball Blend", ""},
        {"create.surfaces.blend_&_fillet", "Variable Radius Fillet", "create.surfaces.blend_&_fillet.Variable Radius Fillet", ""},
        {"create.surfaces.blend_&_fillet", "Constant Radius Fillet", "create.surfaces.blend_&_fillet.Constant Radius Fillet", ""},
        {"create.surfaces.blend_&_fillet", "G2 Blend Surface", "create.surfaces.blend_&_fillet.G2 Blend Surface", ""},
        {"edit", "Undo", "edit.Undo", "Ctrl+Z"},
        {"edit", "Redo", "edit.Redo", "Ctrl+Y"},
        {"edit", "Cut", "edit.Cut", "Ctrl+X"},
        {"edit", "Copy", "edit.Copy", "Ctrl+C"},
        {"edit", "Paste", "edit.Paste", "Ctrl+V"},
        {"edit", "Delete", "edit.Delete", "Delete"},
        {"edit", "Select All", "select_all", "Ctrl+A"},
        {"edit", "Deselect All", "deselect_all", ""},
        {"edit", "Invert Selection", "invert_selection", ""},
        {"edit.curve_operations", "Split Curve", "edit.curve_operations.Split Curve", ""},
        {"edit.curve_operations", "Trim Curve", "edit.curve_operations.Trim Curve", ""},
        {"edit.curve_operations", "Extend Curve", "edit.curve_operations.Extend Curve", ""},
        {"edit.curve_operations", "Offset", "curve_offset", ""},
        {"edit.curve_operations", "Join Curves", "edit.curve_operations.Join Curves", ""},
        {"edit.curve_operations", "Reverse Curve", "edit.curve_operations.Reverse Curve", ""},
        {"edit.curve_operations", "Project Curve", "edit.curve_operations.Project Curve", ""},
        {"edit.curve_operations", "Rebuild Curve", "edit.curve_operations.Rebuild Curve", ""},
        {"edit.curve_operations", "Simplify Curve", "edit.curve_operations.Simplify Curve", ""},
        {"edit.curve_operations", "Fair Curve", "edit.curve_operations.Fair Curve", ""},
        {"edit.surface_operations", "Split Surface", "edit.surface_operations.Split Surface", ""},
        {"edit.surface_operations", "Snip Surface", "edit.surface_operations.Snip Surface", ""},
        {"edit.surface_operations", "Trim Surface", "edit.surface_operations.Trim Surface", ""},
        {"edit.surface_operations", "Extend Surface", "edit.surface_operations.Extend Surface", ""},
        {"edit.surface_operations", "Offset", "edit.surface_operations.Offset", ""},
        {"edit.surface_operations", "Surface Stitching", "edit.surface_operations.Surface Stitching", ""},
        {"edit.surface_operations", "Swap UV", "edit.surface_operations.Swap UV", ""},
        {"edit.surface_operations", "Reverse Surface", "edit.surface_operations.Reverse Surface", ""},
        {"edit.surface_operations", "Rebuild Surface", "edit.surface_operations.Rebuild Surface", ""},
        {"edit.surface_operations", "Simplify Surface", "edit.surface_operations.Simplify Surface", ""},
        {"edit.surface_operations", "Fair Surface", "edit.surface_operations.Fair Surface", ""},
        {"edit.surface_operations", "Apply G1/G2 Constraints...", "edit.surface_operations.Apply G1/G2 Constraints...", ""},
        {"view.standard_views", "Fit All", "view.standard_views.Fit All", "F"},
        {"view.standard_views", "Zoom Extents", "view.standard_views.Zoom Extents", ""},
        {"view.standard_views", "Isometric", "view.standard_views.Isometric", "1"},
        {"view.standard_views", "Top", "view.standard_views.Top", "2"},
        {"view.standard_views", "Front", "view.standard_views.Front", "3"},
        {"view.standard_views", "Right", "view.standard_views.Right", "4"},
        {"view.standard_views", "Left", "view.standard_views.Left", "5"},
        {"view.standard_views", "Back", "view.standard_views.Back", "6"},
        {"view.standard_views", "Bottom", "view.standard_views.Bottom", "7"},
        {"view.display_mode", "Wireframe", "view.display_mode.Wireframe", ""},
        {"view.display_mode", "Hidden Line", "view.display_mode.Hidden Line", ""},
        {"view.display_mode", "Shaded", "view.display_mode.Shaded", ""},
        {"view.display_mode", "Shaded with Edges", "view.display_mode.Shaded with Edges", ""},
        {"view.display_mode", "Rendered", "view.display_mode.Rendered", ""},
        {"view.surface_display", "Show Control Points", "view.surface_display.Show Control Points", ""},
        {"view.surface_display", "Show Iso-parametric Curves", "view.surface_display.Show Iso-parametric Curves", ""},
        {"view.surface_display", "Show Boundary Curves", "view.surface_display.Show Boundary Curves", ""},
        {"view.surface_display", "Show Surface Normals", "view.surface_display.Show Surface Normals", ""},
        {"view.surface_display", "Show Curvature Analysis", "view.surface_display.Show Curvature Analysis", ""},
        {"view.windows", "Entity Browser", "view.windows.Entity Browser", ""},
        {"view.windows", "Properties Panel", "view.windows.Properties Panel", ""},
        {"view.windows", "Console Window", "view.windows.Console Window", ""},
        {"view.windows", "Analysis Panel", "view.windows.Analysis Panel", ""},
        {"analyze.geometric_analysis", "Measure Distance", "analyze.geometric_analysis.Measure Distance", ""},
        {"analyze.geometric_analysis", "Measure Angle", "analyze.geometric_analysis.Measure Angle", ""},
        {"analyze.geometric_analysis", "Measure Area", "analyze.geometric_analysis.Measure Area", ""},
        {"analyze.geometric_analysis", "Measure Volume", "analyze.geometric_analysis.Measure Volume", ""},
        {"analyze.geometric_analysis", "Curve Information", "analyze.geometric_analysis.Curve Information", ""},
        {"analyze.geometric_analysis", "Surface Information", "analyze.geometric_analysis.Surface Information", ""},
        {"analyze.geometric_analysis", "Mass Properties", "analyze.geometric_analysis.Mass Properties", ""},
        {"analyze.continuity_analysis", "G0 Gap Analysis", "analyze.continuity_analysis.G0 Gap Analysis", ""},
        {"analyze.continuity_analysis", "G1 Tangent Analysis", "analyze.continuity_analysis.G1 Tangent Analysis", ""},
        {"analyze.continuity_analysis", "G2 Curvature Analysis", "analyze.continuity_analysis.G2 Curvature Analysis", ""},
        {"analyze.continuity_analysis", "G3 Torsion Analysis", "analyze.continuity_analysis.G3 Torsion Analysis", ""},
        {"analyze.curvature_analysis", "Gaussian Curvature", "analyze.curvature_analysis.Gaussian Curvature", ""},
        {"analyze.curvature_analysis", "Mean Curvature", "analyze.curvature_analysis.Mean Curvature", ""},
        {"analyze.curvature_analysis", "Principal Curvatures", "analyze.curvature_analysis.Principal Curvatures", ""},
        {"analyze.curvature_analysis", "Curvature Comb", "analyze.curvature_analysis.Curvature Comb", ""},
        {"analyze.surface_quality", "Zebra Stripe Analysis", "analyze.surface_quality.Zebra Stripe Analysis", ""},
        {"analyze.surface_quality", "Environment Reflection", "analyze.surface_quality.Environment Reflection", ""},
        {"analyze.surface_quality", "Draft Angle Analysis", "analyze.surface_quality.Draft Angle Analysis", ""},
        {"analyze.surface_quality", "Fairness Analysis", "analyze.surface_quality.Fairness Analysis", ""},
        {"tools", "Clear All Entities", "tools.Clear All Entities", ""},
        {"tools", "Test Native Kernel Connection", "tools.Test Native Kernel Connection", ""},
        {"tools", "Test Native Suite...", "tools.Test Native Suite...", ""},
        {"tools", "Test Control Points", "tools.Test Control Points", ""},
        {"tools", "Test G1/G2 Constraint System...", "tools.Test G1/G2 Constraint System...", ""},
        {"tools", "Boundary Visualization Tool...", "tools.Boundary Visualization Tool...", ""},
        {"tools", "Performance Monitor", "tools.Performance Monitor", ""},
        {"tools", "Memory Usage", "tools.Memory Usage", ""},
        {"tools", "Kernel Statistics", "tools.Kernel Statistics", ""},
        {"tools", "Preferences...", "tools.Preferences...", "Ctrl+,"},
        {"tools", "Customize Interface...", "tools.Customize Interface...", ""},
        {"help", "User Manual", "help.User Manual", ""},
        {"help", "API Documentation", "help.API Documentation", ""},
        {"help", "Keyboard Shortcuts", "help.Keyboard Shortcuts", "F1"},
        {"help", "Video Tutorials", "help.Video Tutorials", ""},
        {"help", "Report Bug...", "help.Report Bug...", ""},
        {"help", "Feature Request...", "help.Feature Request...", ""},
        {"help", "Check for Updates...", "help.Check for Updates...", ""},
        {"help", "About Quorlin...", "help.About Quorlin...", ""},
};

// Holds one window with its menus. A test may call build more than once; the earlier window is
// then destroyed, so actions and menus fetched from it must not be used afterwards.
class MenuSystemTest : public ::testing::Test {
protected:
    // Builds the menus in a fresh working directory holding `visibility_file` when given.
    void build(const std::optional<std::string>& visibility_file = std::nullopt)
    {
        // The file is written before the MenuSystem exists, so it is in place whether the
        // constructor or create_menus reads it. It is found by its name in the current directory,
        // which working_directory_ has already switched.
        if (visibility_file) {
            write_text_file(working_directory_.path() + "/menu_visibility.json", *visibility_file);
        }
        window_ = std::make_unique<QMainWindow>();
        menus_ = new MenuSystem(window_.get());
        menus_->create_menus();
        // Connected once the menus stand, so nothing emitted during their creation is recorded.
        // The list itself is not cleared by build; tests clear it before the trigger they want to
        // look at.
        connect_ids(menus_, &MenuSystem::action_triggered, emitted_);
    }

    // The id must match exactly, in case and spacing; an unknown one gives null, so a mistyped id
    // in a test ends in a null dereference unless it is checked first.
    QAction* action(const std::string& id) const { return menus_->get_action(id); }

    // Declared first, so the directory is switched before anything else is built and switched back
    // after the window is destroyed.
    ScopedWorkingDirectory working_directory_;
    std::unique_ptr<QMainWindow> window_;
    // Not deleted by the fixture. Each build points it at the menu system made for the new window.
    MenuSystem* menus_ = nullptr;
    std::vector<std::string> emitted_;
};

// Looks through one menu level only and returns the first entry whose raw text matches, or null.
// The raw text includes any "&", so a title that shows a literal one has to be searched for with
// the sign doubled.
QAction* find_entry(QMenu* menu, const QString& text)
{
    for (QAction* entry : menu->actions()) {
        if (entry->text() == text) {
            return entry;
        }
    }
    return nullptr;
}

// Gathers the leaf entries of a menu tree depth first, in the order shown. The list and both
// counters are added to and never reset, so one set can sum several menus; the caller starts them
// at zero.
void collect_items(QMenu* menu, std::vector<QAction*>& items, int& submenus, int& separators)
{
    for (QAction* entry : menu->actions()) {
        if (entry->isSeparator()) {
            ++separators;
        } else if (entry->menu() != nullptr) {
            // The entry that opens a submenu is counted here and not listed as an item. An empty
            // submenu therefore raises the count without adding any items.
            ++submenus;
            collect_items(entry->menu(), items, submenus, separators);
        } else {
            items.push_back(entry);
        }
    }
}

TEST_F(MenuSystemTest, BuildsTheDocumentedTreeWithItsTextsShortcutsAndIds)
{
    build();
    const QStringList titles = [&] {
        QStringList shown;
        for (QAction* menu : window_->menuBar()->actions()) {
            shown << menu->text();
        }
        return shown;
    }();
    // Comparing whole lists fixes the order of the menus as well as their number. A later test
    // relies on that order when it takes the menu at index 1 for "&Create".
    EXPECT_EQ(titles, QStringList({"&File", "&Create", "&Edit", "&View", "&Analyze", "&Tools", "&Help"}));

    std::vector<QAction*> items;
    int submenus = 0;
    int separators = 0;
    for (QAction* menu : window_->menuBar()->actions()) {
        collect_items(menu->menu(), items, submenus, separators);
    }
    // Submenus at all depths count: 3 under File with the still empty Open Recent, 11 under Create
    // (Curves and Surfaces, with 3 and 6 inside them), 2 under Edit, 4 under View and 4 under
    // Analyze, 24 together. A new submenu has to be added to this number.
    EXPECT_EQ(submenus, 24);
    EXPECT_EQ(separators, 19);
    // Equal counts, together with the check below that each row finds a different built item, make
    // the match one to one: an item missing from the table fails here, even though no row would
    // ever look for it.
    ASSERT_EQ(items.size(), std::size(documented_items));
    EXPECT_EQ(menus_->actions.size(), std::size(documented_items));

    // Each documented item is one of the built items, in its documented menu and place.
    std::set<QAction*> matched;
    const MenuItemRow* previous = nullptr;
    for (const MenuItemRow& row : documented_items) {
        const std::string key = std::string(row.parent_id) + "." + row.text;
        SCOPED_TRACE(key);
        QAction* built = action(key);
        ASSERT_NE(built, nullptr);
        // The lookup could return an action that was registered but never placed in a menu, so the
        // action must also be among those collected from the menu bar.
        ASSERT_NE(std::find(items.begin(), items.end(), built), items.end());
        // The insertion fails if two rows lead to the same action, which would let another built
        // item go unnoticed.
        EXPECT_TRUE(matched.insert(built).second);
        // The first object an action is associated with is taken as its menu. value(0) gives null
        // for an empty list where indexing would be out of range, and the cast gives null for
        // anything but a QMenu; the assertion below catches both.
        auto* menu = qobject_cast<QMenu*>(built->associatedObjects().value(0));
        ASSERT_NE(menu, nullptr);
        // Only neighbours of the same parent are compared, which is enough to fix the order of the
        // whole run. The first row of a run, such as IGES after "E&xit", has no partner.
        // Separators and submenus may stand between two items, as the index only has to grow.
        if (previous != nullptr && std::string(previous->parent_id) == row.parent_id) {
            QAction* before = action(std::string(previous->parent_id) + "." + previous->text);
            EXPECT_LT(menu->actions().indexOf(before), menu->actions().indexOf(built));
            // Needed beside the index check: were the earlier item in another menu, indexOf would
            // give -1 for it and the comparison above would still pass.
            EXPECT_EQ(before->associatedObjects().value(0), menu);
        }
        // Set before the early continue below, so the row after "TCM" is still checked against it
        // for order.
        previous = &row;

        EXPECT_EQ(built->text().toStdString(), row.text);
        EXPECT_EQ(built->shortcut(), QKeySequence(QString::fromUtf8(row.shortcut)));
        // This item is built but switched off and hidden. A disabled action does not fire when
        // triggered, so the check of the emitted id is skipped for it.
        if (key == "create.surfaces.multi-curve_networks.TCM") {
            EXPECT_FALSE(built->isEnabled());
            EXPECT_FALSE(built->isVisible());
            continue;
        }
        EXPECT_TRUE(built->isEnabled());
        // Cleared for each row, so the comparison demands exactly one emission, not merely that
        // the id is among those recorded.
        emitted_.clear();
        built->trigger();
        EXPECT_EQ(emitted_, std::vector<std::string>{row.emitted_id});
    }
}

TEST_F(MenuSystemTest, KeepsSubmenuTitlesAndTooltipsAsDocumented)
{
    build();
    // A submenu id is its parent's id, a dot and the title in lower case with spaces as
    // underscores. The "&" and the hyphen stay, unlike in text_key, which drops the "&".
    EXPECT_EQ(MenuSystem::submenu_id("create.surfaces", "Blend & Fillet"), "create.surfaces.blend_&_fillet");
    EXPECT_EQ(MenuSystem::submenu_id("create.surfaces", "Multi-Curve Networks"), "create.surfaces.multi-curve_networks");
    EXPECT_EQ(action("create.surfaces.advanced_surfaces.Enhanced Coons Patch (G1/G2)")->toolTip(),
              "Professional Coons patch with G1/G2 continuity constraints");
    // Lookup forgives neither a different case nor a trailing blank.
    EXPECT_EQ(action("create.curves.line"), nullptr);
    EXPECT_EQ(action("create.curves.Line "), nullptr);
    ASSERT_NE(menus_->recent_files_menu, nullptr);
    EXPECT_EQ(menus_->recent_files_menu->title(), "Open &Recent");
    // Until update_recent_files is first called the submenu is truly empty, without even the "No
    // Recent Files" line.
    EXPECT_TRUE(menus_->recent_files_menu->actions().isEmpty());
}

TEST_F(MenuSystemTest, AVisibilityFileHidesTheItemsItSwitchesOff)
{
    // Here the settings of entries sit under "items" and use short keys such as "cut" and "iges".
    // The "enabled": false of the Edit menu itself does not spread to its entries, which is why
    // Copy and Undo are expected to stay visible below.
    build(R"({"edit": {"enabled": false, "items": {"cut": {"enabled": false}}},
              "file": {"items": {"import": {"items": {"iges": {"enabled": false}, "step": {"enabled": true}}}}}})");
    EXPECT_FALSE(menus_->visibility_config_error.has_value());
    for (const char* hidden : {"edit.Cut", "file.import.IGES (.igs/.iges)"}) {
        EXPECT_FALSE(action(hidden)->isEnabled()) << hidden;
        EXPECT_FALSE(action(hidden)->isVisible()) << hidden;
    }
    // These cover an entry the file leaves out, one it switches on outright, and the IGES entry
    // under Export, which shares its text with the hidden one under Import but has another path.
    for (const char* shown : {"edit.Copy", "edit.Undo", "file.import.STEP (.stp/.step)", "file.export.IGES (.igs/.iges)"}) {
        EXPECT_TRUE(action(shown)->isEnabled()) << shown;
        EXPECT_TRUE(action(shown)->isVisible()) << shown;
    }
    // The path leads through the nested objects to the entry. A path that is not in the file
    // counts as enabled, so a visibility file has to name only what it changes.
    EXPECT_FALSE(menus_->auto_enable({"edit", "items", "cut"}));
    EXPECT_TRUE(menus_->auto_enable({"edit", "items", "missing"}));
}

TEST_F(MenuSystemTest, ReappliesVisibilityFromTheTextLayout)
{
    // This layout has no "items" level, and its keys are the entry texts passed through text_key,
    // such as "iges_(.igs/.iges)". It can switch off a whole submenu as well as a single item.
    build(R"json({"file": {"import": {"iges_(.igs/.iges)": {"enabled": false}}},
              "create": {"surfaces": {"blend__fillet": {"enabled": false}}}})json");
    // The "&" is removed while the blanks on both sides of it each become an underscore, hence the
    // two in a row. In "Open &Recent" the sign touches the word, so one underscore remains.
    EXPECT_EQ(MenuSystem::text_key("Blend & Fillet"), "blend__fillet");
    EXPECT_EQ(MenuSystem::text_key("Open &Recent"), "open_recent");
    // Building the menus does not act on this layout, so the item is still visible; the update
    // call below is what applies it.
    EXPECT_TRUE(action("file.import.IGES (.igs/.iges)")->isVisible());
    menus_->update_all_menu_visibility();
    EXPECT_FALSE(action("file.import.IGES (.igs/.iges)")->isVisible());
    EXPECT_TRUE(action("file.import.STEP (.stp/.step)")->isVisible());
    // Index 1 is the Create menu, second in the bar.
    QAction* surfaces = find_entry(menus_->menus.at(1).second, "Surfaces");
    ASSERT_NE(surfaces, nullptr);
    // The literal "&" is doubled so that Qt shows it instead of taking it as a mnemonic.
    QAction* blend_submenu = find_entry(surfaces->menu(), "Blend && Fillet");
    ASSERT_NE(blend_submenu, nullptr);
    // Hiding a submenu means hiding the action that opens it in the parent menu.
    EXPECT_FALSE(blend_submenu->isVisible());
    // The text layout re-enables what the building switched off, "TCM" included.
    EXPECT_TRUE(action("create.surfaces.multi-curve_networks.TCM")->isVisible());
}

TEST_F(MenuSystemTest, AMalformedVisibilityFileIsReportedAndLeftUntouched)
{
    // Four braces are opened and two closed, so this text does not parse. The other case, "[1,
    // 2]", is valid JSON but not an object, and has to be reported just the same.
    const std::string broken = R"({"edit": {"items": {"cut": {"enabled": false}})";
    for (const std::string& content : {broken, std::string("[1, 2]")}) {
        SCOPED_TRACE(content);
        build(content);
        EXPECT_TRUE(menus_->visibility_config_error.has_value());
        // Nothing is taken over from a file in error: Cut stays visible although the broken text
        // names it as disabled.
        EXPECT_TRUE(action("edit.Cut")->isVisible());
        EXPECT_EQ(read_text_file(working_directory_.path() + "/menu_visibility.json"), content);
    }
}

TEST_F(MenuSystemTest, RecentFilesListsExistingFilesOnlyAtMostTen)
{
    build();
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i) {
        files.push_back(working_directory_.path().toStdString() + "/model_" + std::to_string(i) + ".torvex");
        write_text_file(QString::fromStdString(files.back()), "x");
    }
    // This path is never written to disk. At index 1 it shifts the later models by one, so
    // files[2] is model_1.
    files.insert(files.begin() + 1, working_directory_.path().toStdString() + "/deleted.torvex");
    // The extension ".torvex" has 7 characters, so the two full names come to 31 and 30
    // characters, one on each side of the limit at which names are shortened.
    const std::string long_name(31 - 7, 'n');
    const std::string exact_name(30 - 7, 'e');
    for (const std::string& name : {long_name, exact_name}) {
        write_text_file(working_directory_.path() + "/" + QString::fromStdString(name) + ".torvex", "x");
    }

    menus_->update_recent_files(files);
    QList<QAction*> entries = menus_->recent_files_menu->actions();
    // Twelve of the thirteen paths exist, but ten at most are listed; the separator and the
    // clearing entry bring the count to 12.
    ASSERT_EQ(entries.size(), 12);
    for (int i = 0; i < 10; ++i) {
        // Maps an entry to its path past the deleted file: entry 0 is files[0], entry 1 is
        // files[2], and entry 9 is files[10], which is model_9. The last two models do not make
        // the list.
        const std::string expected_path = files[i < 1 ? i : i + 1];
        EXPECT_EQ(entries[i]->text(), QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(
                                                                   expected_path.substr(expected_path.rfind('/') + 1))));
        // The entry shows just the file name, so the tooltip is where files of the same name in
        // different folders can be told apart.
        EXPECT_EQ(entries[i]->toolTip().toStdString(), expected_path);
    }
    EXPECT_TRUE(entries[10]->isSeparator());
    EXPECT_EQ(entries[11]->text(), "Clear Recent Files");

    emitted_.clear();
    entries[1]->trigger();
    entries[11]->trigger();
    // The id carries the full path after the "open_recent:" prefix, not the number or the name
    // shown.
    EXPECT_EQ(emitted_, (std::vector<std::string>{"open_recent:" + files[2], "clear_recent_files"}));

    const std::string base = working_directory_.path().toStdString() + "/";
    menus_->update_recent_files({base + long_name + ".torvex", base + exact_name + ".torvex"});
    // Each update replaces the entries, so the list is fetched anew and the earlier pointers are
    // no longer used.
    entries = menus_->recent_files_menu->actions();
    ASSERT_EQ(entries.size(), 4);
    // A name of 31 characters is cut to its first 27 and three dots are added, 30 in all: 24 times
    // "n", then ".to" and "...". The name of exactly 30 characters below stays whole.
    EXPECT_EQ(entries[0]->text().toStdString(), "&1 " + (long_name + ".torvex").substr(0, 27) + "...");
    EXPECT_EQ(entries[1]->text().toStdString(), "&2 " + exact_name + ".torvex");

    // An empty list and a list whose only file does not exist must look alike: one disabled line,
    // with no separator and no clearing entry.
    for (const std::vector<std::string>& none : {std::vector<std::string>{}, std::vector<std::string>{base + "gone"}}) {
        menus_->update_recent_files(none);
        entries = menus_->recent_files_menu->actions();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0]->text(), "No Recent Files");
        EXPECT_FALSE(entries[0]->isEnabled());
    }
}

TEST_F(MenuSystemTest, ChoosingAnEntryThatRefreshesTheListIsSafe)
{
    build();
    const std::string file = working_directory_.path().toStdString() + "/wing.torvex";
    write_text_file(QString::fromStdString(file), "x");
    menus_->update_recent_files({file});
    // The last entry is the one that clears the list. A QPointer turns null when its object is
    // destroyed, which lets the test watch the action's end without touching freed memory.
    QPointer<QAction> clear = menus_->recent_files_menu->actions().back();
    // Connected after the recorder from build, so the id is recorded first. The refresh then
    // replaces the menu's entries while the clicked action is still emitting its signal;
    // destroying that action at once would pull it from under its own call.
    QObject::connect(menus_, &MenuSystem::action_triggered, menus_, [this] { menus_->update_recent_files({}); });
    clear->trigger();
    EXPECT_EQ(emitted_, std::vector<std::string>{"clear_recent_files"});
    // The menu already shows its new content, the single "No Recent Files" line, even if the old
    // action object has not been destroyed yet.
    EXPECT_EQ(menus_->recent_files_menu->actions().size(), 1);
    // The replaced entries are released once control is back in the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clear.isNull(); }));
}

TEST_F(MenuSystemTest, SelectionRuleCallbacksAndCheckedState)
{
    build();
    // Three rules are tested: these ids need at least one selected entity, those in the next list
    // exactly one, and Join Curves more than one.
    const std::vector<std::string> any = {"edit.Cut", "edit.Copy", "edit.Delete", "edit.curve_operations.Split Curve",
                                          "edit.surface_operations.Split Surface",
                                          "edit.surface_operations.Snip Surface"};
    const std::vector<std::string> single = {"edit.curve_operations.Extend Curve",
                                             "edit.surface_operations.Extend Surface"};
    // The selections have 0, 1 and 3 entities. With three, the single-entity items go off again
    // while the others stay on, so a rule of "one or more" for them would fail.
    const struct {
        Json selection;
        bool any_enabled;
        bool single_enabled;
        bool multiple_enabled;
    } cases[] = {{Json::array(), false, false, false},
                 {Json::array({1}), true, true, false},
                 {Json::array({1, 2, 3}), true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection.dump());
        menus_->enable_context_sensitive_actions(c.selection);
        for (const auto& id : any) {
            EXPECT_EQ(action(id)->isEnabled(), c.any_enabled) << id;
        }
        for (const auto& id : single) {
            EXPECT_EQ(action(id)->isEnabled(), c.single_enabled) << id;
        }
        EXPECT_EQ(action("edit.curve_operations.Join Curves")->isEnabled(), c.multiple_enabled);
        // Paste does not depend on the selection and stays enabled even when nothing is selected.
        EXPECT_TRUE(action("edit.Paste")->isEnabled());
    }

    int undo_calls = 0;
    // A callback takes the place of the signal: Undo runs the function once and emits nothing. The
    // id "edit.nothing" belongs to no item and must be accepted without harm.
    menus_->set_menu_callbacks({{"edit.Undo", [&] { ++undo_calls; }}, {"edit.nothing", [] {}}});
    emitted_.clear();
    action("edit.Undo")->trigger();
    EXPECT_EQ(undo_calls, 1);
    EXPECT_TRUE(emitted_.empty());

    menus_->set_action_checked("view.display_mode.Shaded", true);
    // Qt lets only checkable actions be checked, so set_action_checked has to make the item
    // checkable as well.
    EXPECT_TRUE(action("view.display_mode.Shaded")->isCheckable());
    EXPECT_TRUE(action("view.display_mode.Shaded")->isChecked());
    // The id of the Cut item is "edit.Cut", so this lower-case one tries an id outside the table.
    // The call has to return, and Paste has to stay enabled.
    menus_->set_action_enabled("edit.cut", false);
    EXPECT_TRUE(action("edit.Paste")->isEnabled());
}

} // namespace
