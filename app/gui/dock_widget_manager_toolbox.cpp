// The Toolbox: eighteen buttons in four groups, each running one command of the main window.
#include "gui/dock_widget_manager.h"

#include "gui/dock_page_widgets.h"
#include "gui/main_window.h"

#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The 10px top margin makes room for the title, which subcontrol-origin places in that margin. The
// adjacent literals join into one string, so the space ending each piece matters where a rule
// continues.
constexpr const char* group_style =
    "QGroupBox { font-weight: bold; color: #ffffff; border: 2px solid #555555; border-radius: 5px; "
    "margin-top: 10px; padding-top: 5px; } "
    "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 5px 0 5px; }";
// The pressed rule comes after the hover rule on purpose of order: a button held down under the
// mouse matches both, and the later of two equally specific rules wins.
constexpr const char* button_style =
    "QPushButton { background-color: #4CAF50; color: white; border: none; padding: 8px; text-align: left; "
    "font-size: 12px; margin: 2px; border-radius: 3px; } "
    "QPushButton:hover { background-color: #45a049; } "
    "QPushButton:pressed { background-color: #3d8b40; }";

} // namespace

void DockWidgetManager::create_toolbox_dock()
{
    QDockWidget* dock = make_dock("Toolbox", "toolbox", "toolbox_dock", Qt::LeftDockWidgetArea,
                                  Qt::LeftDockWidgetArea, dock_pages::scrolling_content(_create_toolbox_content()));
    relay_visibility("toolbox", dock);
}

QWidget* DockWidgetManager::_create_toolbox_content()
{
    auto* content = new QWidget;
    // This rule also reaches the child widgets, since they are QWidgets too. The buttons stay
    // green because a widget's own style sheet takes precedence over its parent's.
    content->setStyleSheet("QWidget { background-color: #3c3c3c; }");
    auto* layout = new QVBoxLayout(content);
    auto* header = new QLabel("CAD Tools");
    header->setStyleSheet("QLabel { font-weight: bold; color: #ffffff; padding: 5px; }");
    layout->addWidget(header);
    _add_button_group(layout, "Create Curves",
                      {{"📏 Line", "create_line"},
                       {"⭕ Circle", "create_circle"},
                       {"🌙 Arc", "create_arc"},
                       {"🎯 Bezier", "create_bezier"},
                       {"📈 B-spline", "create_bspline"}});
    // The patch button opens the Bézier surface dialog, the surface command of that name.
    _add_button_group(layout, "Create Surfaces",
                      {{"📐 Plane", "create_plane"},
                       {"🏢 Loft", "create_loft_surface"},
                       {"📏 Ruled", "create_ruled_surface"},
                       {"🎯 Bezier Patch", "create_bezier_surface"},
                       {"📈 B-spline", "create_nurbs_surface"}});
    // Captions repeat between groups, so the command tells buttons apart: "Split" runs split_curve
    // here and split_surface in the next group.
    _add_button_group(layout, "Curve Operations",
                      {{"✂️ Split", "split_curve"},
                       {"↔️ Extend", "extend_curve"},
                       {"⚙️ Rebuild", "rebuild_curve"},
                       {"📐 Offset", "offset_curve"}});
    _add_button_group(layout, "Surface Operations",
                      {{"✂️ Split", "split_surface"},
                       {"🔄 Extend", "extend_surface"},
                       {"⚙️ Rebuild", "rebuild_surface"},
                       {"📐 Offset", "offset_surface"}});
    // The stretch must come last. It absorbs spare height, keeping the groups packed at the top.
    layout->addStretch();
    return content;
}

void DockWidgetManager::_add_button_group(QVBoxLayout* layout, const QString& title,
                                          const std::vector<ToolboxButton>& buttons)
{
    auto* group = new QGroupBox(title);
    group->setStyleSheet(group_style);
    auto* group_layout = new QVBoxLayout(group);
    // The window is looked up at each click: a plain frame offers no commands.
    auto* target = dynamic_cast<MainWindow*>(main_window);
    // The cast above runs once per group, while the toolbox is being built, so main_window must be
    // set by then. If it is not a MainWindow, target is null and clicks do nothing.
    for (const auto& [text, command] : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(text));
        button->setStyleSheet(button_style);
        // The command is also stored as a dynamic property, so a button can be identified without
        // parsing its caption.
        button->setProperty("command", QString::fromUtf8(command));
        // The lambda keeps its own string because the button list is a temporary that is gone
        // before a click arrives. Passing this as context ends the connection when the manager is
        // destroyed.
        connect(button, &QPushButton::clicked, this, [target, name = std::string(command)] {
            if (target != nullptr) {
                target->run_named_command(name);
            }
        });
        group_layout->addWidget(button);
    }
    layout->addWidget(group);
}
