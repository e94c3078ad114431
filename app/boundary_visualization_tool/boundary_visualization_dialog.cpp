// Construction, layout, log and selection of the boundary tool.
#include "boundary_visualization_tool/boundary_visualization_dialog.h"
#include "boundary_visualization_tool/tool_widgets.h"

#include "binding/safe_tolvane.h"
#include "boundary_visualization_tool/boundary_plot_view.h"
#include "boundary_visualization_tool/boundary_visualization_tool.h"
#include "core/application.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "gui/list_rows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

using tool_widgets::handle_list_text;

// The binding is borrowed as a bare pointer from the application, so the application must outlive
// the dialog. build() dereferences `tolvane` straight away, so the application's kernel binding
// has to exist before the dialog is made.
BoundaryVisualizationDialog::BoundaryVisualizationDialog(VellaroApplication& application)
    : cad_app(&application), tolvane(application.safe_kernel.get())
{
    // Set before build(), which logs whether a callback is there. The other two constructors leave
    // it empty, so every dialog made without an application logs it as unavailable.
    constraint_applied_callback = [this](int handle) { _handle_constraint_applied(handle); };
    build();
}

// `cad_app` and the callback stay unset on this path, so code that uses either must first check
// that it is there.
BoundaryVisualizationDialog::BoundaryVisualizationDialog(SafeTolvane& kernel) : tolvane(&kernel) { build(); }

BoundaryVisualizationDialog::BoundaryVisualizationDialog() : own_kernel_(std::make_unique<SafeTolvane>())
{
    // Assigned in the body, not in the initialiser list: members are initialised in the order of
    // their declaration, and `tolvane` is declared before `own_kernel_`, so an initialiser would
    // read the owner before it was constructed.
    tolvane = own_kernel_.get();
    build();
}

// Defaulted here and not in the header, because destroying `own_kernel_` needs the complete
// SafeTolvane type, which the header only forward-declares.
BoundaryVisualizationDialog::~BoundaryVisualizationDialog() = default;

// The shared tail of the three constructors; each must have set `tolvane` before calling it. It
// hands the binding to the helpers, logs a probe of the kernel, builds the widgets and only then
// fills them.
void BoundaryVisualizationDialog::build()
{
    boundary_tool_log.info("🔍 Boundary visualization kernel: " +
                           std::string(tolvane->is_loaded() ? "SafeTolvane (kernel loaded)" : "SafeTolvane (no kernel)"));
    boundary_tool_log.info(std::string("🔍 EntityLifecycleManager callback available: ") +
                           text_format::format_bool(static_cast<bool>(constraint_applied_callback)));
    // The detector and the analyzer work on the same binding as the dialog. Code that points
    // `tolvane` at another binding later must repeat these two assignments, or the helpers would
    // go on with the earlier one.
    boundary_detector.tolvane = tolvane;
    curve_analyzer.tolvane = tolvane;
    // The probe only writes to the tool's log. Its answer is not stored and decides nothing, so
    // the dialog is built the same way whether or not surfaces can be read.
    guarded::run_guarded_void(
        [&] {
            // A call that returns without success is logged in the place of the count: three
            // surfaces end the line with "3", a refusal ends it with the error text. The handler
            // below is for an error raised during the call.
            const AvailableSurfaces available = tolvane->get_available_surfaces();
            boundary_tool_log.info("🔍 Boundary visualization kernel can see surfaces: " +
                                   (available.success ? std::to_string(available.surfaces.size()) : available.error));
        },
        [](const std::string& error) {
            boundary_tool_log.error("🔍 Boundary visualization kernel cannot access surfaces: " + error);
        });
    setWindowTitle("Boundary Extraction Visualization Tool");
    setMinimumSize(1200, 800);
    setup_ui();
    // Has to follow setup_ui(), since the surface lists and the results area are null until the
    // first tab has been built.
    load_available_surfaces();
}

// Runs once, from build(). Widgets are made without a parent and are adopted by the dialog when
// they enter its layouts, so Qt deletes them with the dialog and the member pointers do not own
// them.
void BoundaryVisualizationDialog::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("G1/G2 Constraint System with Boundary Visualization");
    title->setFont(QFont("Arial", 14, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    tab_widget = new QTabWidget;
    // Tab 1 first: it makes the log the later builders write to.
    create_surface_boundary_tab();
    create_constraint_config_tab();
    create_optimization_tab();
    create_results_tab();
    layout->addWidget(tab_widget);
}

// Creates the widgets behind the Tab 1 member pointers, arranges them and connects the buttons
// last, when every widget a handler may touch on this tab exists.
void BoundaryVisualizationDialog::create_surface_boundary_tab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* instructions = new QLabel(
        "Step 1: Select Edit Surface (to modify) and Constrained Surface (reference), then extract boundaries.\n"
        "Constraints will be extracted FROM the Constrained Surface and applied TO the Edit Surface.\n"
        "Each surface shows U0 (red), U1 (blue), V0 (green), V1 (orange) boundaries.\n"
        "Workflow: Select Surfaces → Extract Boundaries → Analyze Matching (enables Tab 2)");
    instructions->setWordWrap(true);
    layout->addWidget(instructions);

    // Puts a list beside its two stacked buttons. The group's layout adopts all three widgets, so
    // each list and button must be passed to it once only.
    const auto list_group = [](const QString& title, QListWidget* list, QPushButton* pick, QPushButton* clear) {
        auto* group = new QGroupBox(title);
        auto* row = new QHBoxLayout(group);
        row->addWidget(list);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(pick);
        buttons->addWidget(clear);
        row->addLayout(buttons);
        return group;
    };
    target_surface_list = new QListWidget;
    // Single selection is what lets get_selected_target_surface() take the first selected row as
    // the whole answer.
    target_surface_list->setSelectionMode(QAbstractItemView::SingleSelection);
    list_rows::keep_rows(target_surface_list);
    neighbor_surface_list = new QListWidget;
    // In this mode a click toggles one row and leaves the others as they are, so several reference
    // surfaces can be gathered without holding a modifier key.
    neighbor_surface_list->setSelectionMode(QAbstractItemView::MultiSelection);
    list_rows::keep_rows(neighbor_surface_list);
    pick_target_btn = new QPushButton("Pick Edit Surface");
    clear_target_btn = new QPushButton("Clear");
    pick_neighbor_btn = new QPushButton("Pick Constrained Surface");
    clear_neighbors_btn = new QPushButton("Clear All");

    auto* selection = new QGroupBox("Surface Selection for G1/G2 Constraints");
    auto* selection_layout = new QVBoxLayout(selection);
    auto* roles = new QLabel("• Edit Surface: The surface to be MODIFIED to satisfy constraints\n"
                             "• Constrained Surface: The reference surface to extract constraints FROM");
    roles->setStyleSheet("color: #666; font-style: italic; padding: 5px; background-color: #f5f5f5; "
                         "border-radius: 3px;");
    selection_layout->addWidget(roles);
    selection_layout->addWidget(
        list_group("Edit Surface (to be modified - Select 1)", target_surface_list, pick_target_btn, clear_target_btn));
    selection_layout->addWidget(list_group("Constrained Surface (reference - Select Multiple)", neighbor_surface_list,
                                           pick_neighbor_btn, clear_neighbors_btn));

    auto* options = new QGroupBox("Visualization Options");
    auto* options_layout = new QVBoxLayout(options);
    show_surface_labels = new QCheckBox("Show Surface Labels (U0, U1, V0, V1)");
    show_boundary_curves = new QCheckBox("Show Extracted Boundary Curves");
    show_sample_points = new QCheckBox("Show Sample Points on Curves");
    color_by_boundary_type = new QCheckBox("Color Code by Boundary Type");
    for (QCheckBox* box : {show_surface_labels, show_boundary_curves, show_sample_points, color_by_boundary_type}) {
        box->setChecked(true);
        options_layout->addWidget(box);
    }
    auto* selection_row = new QHBoxLayout;
    selection_row->addWidget(selection);
    selection_row->addWidget(options);
    layout->addLayout(selection_row);

    extract_button = new QPushButton("Extract Boundaries");
    visualize_button = new QPushButton("Visualize");
    analyze_button = new QPushButton("Analyze Matching");
    enable_tabs_button = new QPushButton("Enable All Tabs");
    enable_tabs_button->setStyleSheet("QPushButton { background-color: #4CAF50; color: white; font-weight: bold; }");
    auto* button_row = new QHBoxLayout;
    for (QPushButton* button : {extract_button, visualize_button, analyze_button, enable_tabs_button}) {
        button_row->addWidget(button);
    }
    button_row->addStretch();
    layout->addLayout(button_row);

    auto* results_column = new QWidget;
    auto* results_layout = new QVBoxLayout(results_column);
    results_layout->addWidget(new QLabel("Extraction Results:"));
    results_area = new QTextEdit;
    results_area->setMinimumWidth(400);
    results_area->setFont(QFont("Consolas", 9));
    results_layout->addWidget(results_area);
    canvas = new BoundaryPlotView;
    canvas->setMinimumWidth(600);
    // An empty plot says what fills it, rather than standing as a blank rectangle.
    canvas->set_title("No boundaries plotted yet\nExtract Boundaries, then Visualize", 12);
    auto* content_row = new QHBoxLayout;
    // The stretch factors share the width one to two between log and plot. Their minimum widths,
    // 400 and 600, add up to 1000 and so fit within the dialog's own minimum of 1200.
    content_row->addWidget(results_column, 1);
    content_row->addWidget(canvas, 2);
    // The stretch of 1 gives spare height to the log and plot when the dialog grows, since the
    // other rows of this page are added without one.
    layout->addLayout(content_row, 1);

    connect(pick_target_btn, &QPushButton::clicked, this, &BoundaryVisualizationDialog::pick_target_surface);
    connect(clear_target_btn, &QPushButton::clicked, this, &BoundaryVisualizationDialog::clear_target_surface);
    connect(pick_neighbor_btn, &QPushButton::clicked, this, &BoundaryVisualizationDialog::pick_neighbor_surfaces);
    connect(clear_neighbors_btn, &QPushButton::clicked, this, &BoundaryVisualizationDialog::clear_neighbor_surfaces);
    connect(extract_button, &QPushButton::clicked, this, &BoundaryVisualizationDialog::extract_boundaries);
    connect(visualize_button, &QPushButton::clicked, this, &BoundaryVisualizationDialog::create_visualization);
    connect(analyze_button, &QPushButton::clicked, this, &BoundaryVisualizationDialog::analyze_boundary_matching);
    connect(enable_tabs_button, &QPushButton::clicked, this, &BoundaryVisualizationDialog::manually_enable_all_tabs);
    // "&&" shows one ampersand (a single one would mark a shortcut key).
    tab_widget->addTab(page, "1. Select && Extract");
}

void BoundaryVisualizationDialog::log_result(const std::string& text)
{
    if (QThread::currentThread() != thread()) {
        // The text is captured by value because the caller's string may be gone when the queued
        // call runs. That call finds itself on the dialog's thread and falls through to the
        // append. With the dialog as context object, a call still pending when the dialog is
        // destroyed is dropped.
        QMetaObject::invokeMethod(this, [this, text] { log_result(text); }, Qt::QueuedConnection);
        return;
    }
    results_area->append(QString::fromStdString(text));
    // Read after the append, so that the maximum already counts the new paragraph. The view jumps
    // to the end even if the user had scrolled up.
    results_area->verticalScrollBar()->setValue(results_area->verticalScrollBar()->maximum());
}

void BoundaryVisualizationDialog::pick_target_surface()
{
    QMessageBox::information(this, "Viewport Picking",
                             "Viewport picking integration coming in next phase.\n\n"
                             "For now, please use the surface lists to select surfaces.");
}

void BoundaryVisualizationDialog::pick_neighbor_surfaces() { pick_target_surface(); }

void BoundaryVisualizationDialog::clear_target_surface() { target_surface_list->clearSelection(); }

void BoundaryVisualizationDialog::clear_neighbor_surfaces() { neighbor_surface_list->clearSelection(); }

std::optional<int> BoundaryVisualizationDialog::get_selected_target_surface() const
{
    const auto selected = target_surface_list->selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    const int handle = selected.front()->data(Qt::UserRole).toInt();
    // A row that carries no handle converts to 0 and so counts as no selection; callers that get a
    // value can rely on it being positive.
    return handle > 0 ? std::optional(handle) : std::nullopt;
}

std::vector<int> BoundaryVisualizationDialog::get_selected_neighbor_surfaces() const
{
    std::vector<int> handles;
    for (const QListWidgetItem* item : neighbor_surface_list->selectedItems()) {
        handles.push_back(item->data(Qt::UserRole).toInt());
    }
    return handles;
}

// The edit surface comes first when there is one, followed by the references. Without a target the
// list starts with a reference, so the first entry alone does not tell its role. Duplicates stay:
// target 3 with neighbours 3 and 5 gives 3, 3, 5.
std::vector<int> BoundaryVisualizationDialog::get_all_selected_surfaces() const
{
    std::vector<int> handles;
    if (const auto target = get_selected_target_surface()) {
        handles.push_back(*target);
    }
    const auto neighbors = get_selected_neighbor_surfaces();
    handles.insert(handles.end(), neighbors.begin(), neighbors.end());
    return handles;
}

// Only a missing target or an empty neighbour selection makes the check invalid. A surface the
// kernel does not list, an error while asking, or a target that is also a neighbour adds a warning
// line and leaves `is_valid` true. The lines in `results` are in display order, target before
// neighbours.
SurfaceSelectionCheck BoundaryVisualizationDialog::validate_surface_selection() const
{
    SurfaceSelectionCheck check;
    // Asks the kernel anew on each use and passes the surfaces to `report` only on success; an
    // unsuccessful answer adds no line. An error raised by the query or by `report` becomes one
    // line behind the given prefix. Everything runs before the call returns, which is why
    // capturing locals by reference works.
    const auto in_kernel = [&](const std::string& failure_prefix, const std::function<void(const std::vector<int>&)>& report) {
        guarded::run_guarded_void(
            [&] {
                const AvailableSurfaces available = tolvane->get_available_surfaces();
                if (available.success) {
                    report(available.surfaces);
                }
            },
            [&](const std::string& error) { check.results.push_back(failure_prefix + error); });
    };
    const auto known = [](const std::vector<int>& surfaces, int handle) {
        return std::find(surfaces.begin(), surfaces.end(), handle) != surfaces.end();
    };

    check.target = get_selected_target_surface();
    if (check.target) {
        const std::string handle = std::to_string(*check.target);
        check.results.push_back("✅ Target surface selected: " + handle);
        in_kernel("⚠️ Could not validate target surface in tolvane: ", [&](const std::vector<int>& surfaces) {
            check.results.push_back(known(surfaces, *check.target)
                                        ? "✅ Target surface " + handle + " confirmed in tolvane"
                                        : "⚠️ Target surface " + handle + " not found in tolvane");
        });
    } else {
        check.results.push_back("❌ No target surface selected");
        check.is_valid = false;
    }

    check.neighbors = get_selected_neighbor_surfaces();
    if (!check.neighbors.empty()) {
        check.results.push_back("✅ " + std::to_string(check.neighbors.size()) + " neighbor surface(s) selected: " +
                                handle_list_text(check.neighbors));
        // The same search serves here on the selected neighbours instead of the kernel's surfaces,
        // so this warning does not depend on the kernel answering.
        if (check.target && known(check.neighbors, *check.target)) {
            check.results.push_back("⚠️ Target surface also selected as neighbor - this is unusual");
        }
        in_kernel("⚠️ Could not validate neighbor surfaces in tolvane: ", [&](const std::vector<int>& surfaces) {
            for (int neighbor : check.neighbors) {
                const std::string handle = std::to_string(neighbor);
                check.results.push_back(known(surfaces, neighbor)
                                            ? "✅ Neighbor surface " + handle + " confirmed in tolvane"
                                            : "⚠️ Neighbor surface " + handle + " not found in tolvane");
            }
        });
    } else {
        check.results.push_back("❌ No neighbor surfaces selected");
        check.is_valid = false;
    }
    // Counts selections, not distinct surfaces: target 3 with neighbours 3 and 5 gives 1 + 2 = 3.
    check.total_surfaces = (check.target ? 1 : 0) + static_cast<int>(check.neighbors.size());
    return check;
}

void BoundaryVisualizationDialog::closeEvent(QCloseEvent* event)
{
    if (application_running()) {
        cancel_application();
        // Ignoring the event keeps the window open, so the dialog and the state the run uses stay
        // alive while it stops. This request to close is not remembered here.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void BoundaryVisualizationDialog::reject()
{
    // The Escape key reaches reject() without a close event, so the check in closeEvent() alone
    // would let the dialog be dismissed in the middle of a run.
    if (application_running()) {
        cancel_application();
        return;
    }
    QDialog::reject();
}
