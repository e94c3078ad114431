/*
 * Shows one entity's control points as editable rows and writes the edited rows back through the
 * kernel. set_current_entity() is the single way in: it fills the labels, checkbox, rows and
 * properties from the registry, and apply_changes() calls it again after a write so that the rows
 * match the model. Between those two moments the rows may differ from the model, since edits and
 * deletions touch the list alone. current_handle ties the parts together: while it is empty, no
 * signal leaves the panel and the actions on points stop early.
 */
#include "gui/control_point_panel.h"

#include "support/text_format.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/viewport_control_point_commit.h"
#include "gui/control_point_list.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <iostream>

namespace {

// Takes elements 0, 1 and 2 as x, y and z, so the array needs at least three numbers; further
// elements are ignored.
Eigen::Vector3d as_point(const Json& xyz)
{
    return {xyz.at(0).get<double>(), xyz.at(1).get<double>(), xyz.at(2).get<double>()};
}

// Anything that is not a number becomes "-", so an odd entry in the geometry data still gives a
// readable line. Numbers use QString's default of six significant digits: 0.33333333 reads
// 0.333333. The text is for display and is not parsed back.
QString number(const Json& value)
{
    return value.is_number() ? QString::number(value.get<double>()) : QString("-");
}

} // namespace

// The three boxes are stored as callables before the widgets are built, so the methods below call
// members rather than a fixed dialog.
EntityControlPointPanel::EntityControlPointPanel(QWidget* parent)
    : QWidget(parent)
    , ask(message_boxes::yes_no_question(this))
    , inform(message_boxes::information(this))
    , warn(message_boxes::warning(this))
{
    setup_ui();
}

void EntityControlPointPanel::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    auto* info_group = new QGroupBox("Entity Information", this);
    auto* info = new QFormLayout(info_group);
    entity_name_label = new QLabel("No entity selected", this);
    entity_type_label = new QLabel("-", this);
    entity_handle_label = new QLabel("-", this);
    control_point_count_label = new QLabel("-", this);
    info->addRow("Name:", entity_name_label);
    info->addRow("Type:", entity_type_label);
    info->addRow("Handle:", entity_handle_label);
    info->addRow("Control Points:", control_point_count_label);
    layout->addWidget(info_group);

    auto* visibility_group = new QGroupBox("Control Points Visibility", this);
    auto* visibility = new QHBoxLayout(visibility_group);
    show_cp_checkbox = new QCheckBox("Show Control Points", this);
    show_cp_checkbox->setToolTip("Toggle visibility of control points and connecting lines");
    visibility->addWidget(show_cp_checkbox);
    visibility->addStretch();
    layout->addWidget(visibility_group);
    // toggled fires for setChecked() calls as well as for clicks, which is why the code that loads
    // or clears an entity blocks the checkbox's signals first.
    connect(show_cp_checkbox, &QCheckBox::toggled, this, [this](bool visible) {
        if (current_handle) {
            emit visibility_changed(*current_handle, visible);
        }
    });

    auto* points_group = new QGroupBox("Control Points", this);
    auto* points = new QVBoxLayout(points_group);
    auto* buttons = new QHBoxLayout();
    select_all_btn = new QPushButton("Select All", this);
    deselect_all_btn = new QPushButton("Deselect All", this);
    apply_changes_btn = new QPushButton("Apply Changes", this);
    delete_selected_cp_btn = new QPushButton("🗑️ Delete Selected CP", this);
    delete_selected_cp_btn->setToolTip("Delete selected control points");
    buttons->addWidget(select_all_btn);
    buttons->addWidget(deselect_all_btn);
    buttons->addStretch();
    buttons->addWidget(apply_changes_btn);
    buttons->addWidget(delete_selected_cp_btn);
    points->addLayout(buttons);
    connect(select_all_btn, &QPushButton::clicked, this, &EntityControlPointPanel::select_all_points);
    connect(deselect_all_btn, &QPushButton::clicked, this, &EntityControlPointPanel::deselect_all_points);
    connect(apply_changes_btn, &QPushButton::clicked, this, &EntityControlPointPanel::apply_changes);
    connect(delete_selected_cp_btn, &QPushButton::clicked, this, &EntityControlPointPanel::delete_selected_control_points);

    cp_list = new ControlPointListWidget(this);
    points->addWidget(cp_list, 1);
    layout->addWidget(points_group, 1);
    // Passes an edit on as it happens, with the row index as the point index. The panel writes
    // nothing to the kernel here; that waits for apply_changes().
    connect(cp_list, &ControlPointListWidget::coordinates_changed, this,
            [this](int index, const Eigen::Vector3d& coordinates) {
                if (current_handle) {
                    emit control_point_changed(*current_handle, index, coordinates);
                }
            });
    // The list reports the row, and the panel tells the list to mark it before announcing the
    // selection, so a listener finds the row already marked.
    connect(cp_list, &ControlPointListWidget::point_selected, this, [this](int index) {
        cp_list->set_selected_point(index);
        if (current_handle) {
            emit control_point_selected(*current_handle, index);
        }
    });

    auto* properties_group = new QGroupBox("Properties", this);
    auto* properties = new QVBoxLayout(properties_group);
    properties_text = new QTextEdit(this);
    properties_text->setReadOnly(true);
    properties_text->setMaximumHeight(150);
    properties->addWidget(properties_text);
    layout->addWidget(properties_group);
}

// Only stores the pointer. An entity already on show is not looked up again until the next
// set_current_entity().
void EntityControlPointPanel::set_entity_manager(EntityLifecycleManager* manager)
{
    entity_manager = manager;
}

void EntityControlPointPanel::set_current_entity(int handle)
{
    // A missing registry is handled like an unknown handle: both give null and end in an empty
    // panel.
    const VellaroSafeEntity* entity = entity_manager != nullptr ? entity_manager->get_entity(handle) : nullptr;
    if (entity == nullptr) {
        clear_panel();
        return;
    }
    // Must be set before model_points() below, which reads the handle from this member and would
    // otherwise return the previous entity's points or none.
    current_handle = handle;
    entity_name_label->setText(QString::fromStdString(entity->name));
    std::string type = entity->type;
    // Turns the stored type into words before the title casing, for example "some_type" into "some
    // type".
    std::replace(type.begin(), type.end(), '_', ' ');
    entity_type_label->setText(QString::fromStdString(text_format::title_case(type)));
    entity_handle_label->setText(QString::number(handle));
    const std::vector<Eigen::Vector3d> points = model_points();
    {
        // Without the blocker, loading an entity whose state differs from the checkbox would emit
        // visibility_changed, as if the user had asked for the change. The braces end the blocking
        // as soon as the box is set.
        const QSignalBlocker quiet(show_cp_checkbox);
        show_cp_checkbox->setChecked(entity->has_control_points() && entity->show_control_points);
        show_cp_checkbox->setEnabled(entity->has_control_points());
    }
    // The entity stays current here, with its name, type and handle on show; only the rows are
    // emptied and the properties replaced by a sentence.
    if (points.empty()) {
        control_point_count_label->setText("N/A (No control points)");
        cp_list->clear_widgets();
        properties_text->setPlainText("This entity type does not have control points.");
        return;
    }
    control_point_count_label->setText(QString::number(points.size()));
    // A surface's rows name their grid position too.
    const int v_count = json_get(entity->geometry_data, "v_count", 0).get<int>();
    // With v_count 4, row 6 becomes "P6 (1, 2)", from 6 / 4 = 1 and 6 % 4 = 2. Without a v_count
    // the default 0 leaves the plain "P6" and also keeps the division from running.
    std::vector<QString> labels;
    for (std::size_t at = 0; at < points.size(); ++at) {
        const int index = static_cast<int>(at);
        labels.push_back("P" + QString::number(index) +
                         (v_count > 0 ? QString(" (%1, %2)").arg(index / v_count).arg(index % v_count) : QString()));
    }
    cp_list->set_control_points(points, labels);
    update_properties_display();
}

// Returns the panel to its state without an entity. The handle goes first, so a signal from the
// widgets emptied below finds no entity to report on. The registry pointer stays, so another
// entity can be shown straight away.
void EntityControlPointPanel::clear_panel()
{
    current_handle.reset();
    entity_name_label->setText("No entity selected");
    entity_type_label->setText("-");
    entity_handle_label->setText("-");
    control_point_count_label->setText("-");
    {
        const QSignalBlocker quiet(show_cp_checkbox);
        show_cp_checkbox->setChecked(false);
    }
    show_cp_checkbox->setEnabled(false);
    cp_list->clear_widgets();
    properties_text->clear();
}

void EntityControlPointPanel::clear_all_control_points()
{
    clear_panel();
    std::cout << "🧹 Cleared all control points and control nets from manager" << std::endl;
}

// Asks the registry anew on each call and keeps no copy, which lets apply_changes() compare the
// rows with the model as it is at that moment. Without an entity or a registry the result is
// empty, the same as for an entity that has no points.
std::vector<Eigen::Vector3d> EntityControlPointPanel::model_points() const
{
    std::vector<Eigen::Vector3d> points;
    if (current_handle && entity_manager != nullptr) {
        for (const Json& point : entity_manager->get_control_points(*current_handle)) {
            points.push_back(as_point(point));
        }
    }
    return points;
}

// Builds the text from whichever keys the geometry data holds, so curves and surfaces share one
// path. It runs at the end of set_current_entity(), after the registry lookup has succeeded, and
// relies on that when it uses the registry pointer.
void EntityControlPointPanel::update_properties_display()
{
    const VellaroSafeEntity* entity = current_handle ? entity_manager->get_entity(*current_handle) : nullptr;
    if (entity == nullptr) {
        properties_text->clear();
        return;
    }
    const Json& geometry = entity->geometry_data;
    QStringList lines{"Type: " + QString::fromStdString(entity->type),
                      "Control points: " + QString::number(model_points().size())};
    if (geometry.contains("u_count")) {
        lines << "Net: " + number(json_get(geometry, "u_count")) + " × " + number(json_get(geometry, "v_count"));
    }
    // A key that is absent adds no line: geometry with only "degree" gets one degree line, and one
    // with "u_degree" and "v_degree" gets two.
    for (const char* key : {"degree", "u_degree", "v_degree"}) {
        if (geometry.contains(key)) {
            lines << QString(key) + ": " + number(geometry.at(key));
        }
    }
    for (const char* key : {"knot_vector", "u_knot_vector", "v_knot_vector"}) {
        if (geometry.contains(key) && geometry.at(key).is_array()) {
            QStringList knots;
            for (const Json& knot : geometry.at(key)) {
                knots << number(knot);
            }
            lines << QString(key) + ": [" + knots.join(", ") + "]";
        }
    }
    properties_text->setPlainText(lines.join("\n"));
}

void EntityControlPointPanel::select_all_points()
{
    cp_list->set_all_selected(true);
}

void EntityControlPointPanel::deselect_all_points()
{
    cp_list->set_all_selected(false);
}

// Works on the list alone, in the order check, confirm, count, replace. Until the replacement near
// the end, each way out leaves the rows as they were.
void EntityControlPointPanel::delete_selected_control_points()
{
    if (!current_handle) {
        inform("No Entity", "No entity selected for control point deletion");
        return;
    }
    const std::vector<int> doomed = cp_list->selected_indices();
    if (doomed.empty()) {
        inform("No Selection", "No control points selected for deletion");
        return;
    }
    const QString count = QString::number(doomed.size());
    if (!ask("Delete Control Points", "Are you sure you want to delete " + count +
                                          " selected control points?\n\nNote: This will modify the entity's geometry.")) {
        return;
    }
    // The kept rows are copied to a new vector instead of erasing from the old one, so the
    // selected indices stay valid throughout. With five rows and 1 and 3 selected, rows 0, 2 and 4
    // remain and become 0, 1 and 2. They come from the list, so edits not yet applied are carried
    // along.
    std::vector<Eigen::Vector3d> remaining;
    const std::vector<Eigen::Vector3d> rows = cp_list->coordinates();
    for (std::size_t at = 0; at < rows.size(); ++at) {
        if (std::find(doomed.begin(), doomed.end(), static_cast<int>(at)) == doomed.end()) {
            remaining.push_back(rows[at]);
        }
    }
    // Counted after the confirmation: with four rows and three selected, one would remain, so the
    // user is warned and the list stays whole.
    if (remaining.size() < 2) {
        warn("Invalid Operation", "Cannot delete control points: Entity must have at least 2 control points");
        return;
    }
    // No labels are passed, because the old grid positions no longer fit the renumbered rows. From
    // here the list is shorter than the model, and apply_changes() declines it until the entity is
    // loaded again.
    cp_list->set_control_points(remaining);
    std::cout << "🗑️ Deleted " << doomed.size() << " control points from entity " << *current_handle << "\n"
              << "   Remaining control points: " << remaining.size() << std::endl;
    inform("Control Points Deleted", "Deleted " + count + " control points.\nRemaining: " +
                                         QString::number(remaining.size()) +
                                         " control points.\n\nNote: the list is edited only; the entity keeps its "
                                         "control points.");
}

// Compares rows with model points by index, sends only the differences, reloads the panel and then
// reports. Without an entity, a registry or a kernel binding it returns without a message.
void EntityControlPointPanel::apply_changes()
{
    if (!current_handle || entity_manager == nullptr || entity_manager->kernel_interface == nullptr) {
        return;
    }
    // A local copy, because the reload further down resets current_handle if the entity can no
    // longer be found, while the signal after it still needs the handle.
    const int handle = *current_handle;
    const std::vector<Eigen::Vector3d> rows = cp_list->coordinates();
    const std::vector<Eigen::Vector3d> model = model_points();
    // Row n is taken to be point n, which holds only while both counts agree. After deleting one
    // of five rows, 4 is compared with 5 and nothing is written.
    if (rows.size() != model.size()) {
        warn("Cannot Apply", "Entity " + QString::number(handle) + " has " + QString::number(model.size()) +
                                 " control points and the list has " + QString::number(rows.size()) +
                                 ". Changing the number of control points is not supported: select the entity "
                                 "again to reload its points.");
        return;
    }
    // The comparison is exact, with no tolerance, so even a tiny change counts as an edit. Each
    // entry pairs the entity handle and point index with the new position; rows left alone are not
    // sent.
    ViewportControlPointDrag::Moves edits;
    for (std::size_t at = 0; at < rows.size(); ++at) {
        if (rows[at] != model[at]) {
            edits.emplace_back(ViewportControlPointDrag::Id{handle, static_cast<int>(at)}, rows[at]);
        }
    }
    if (edits.empty()) {
        inform("Control Points Updated", "No control point of entity " + QString::number(handle) + " was changed");
        return;
    }
    const ControlPointCommit commit = commit_control_point_moves(*entity_manager->kernel_interface, *entity_manager, edits);
    QString report = "Updated " + QString::number(commit.accepted.size()) + " control points for entity " +
                     QString::number(handle);
    // A commit may be partly refused, so the refused points are named by their index, the second
    // half of the id, in the same "P6" form as the row labels.
    if (!commit.refused.empty()) {
        QStringList refused;
        for (const auto& [id, position] : commit.refused) {
            refused << "P" + QString::number(id.second);
        }
        report += "\nThe kernel refused " + refused.join(", ") + ": they keep their positions.";
    }
    std::cout << "🔧 " << report.toStdString() << std::endl;
    // The rows show the model again: what the kernel took, and the old points it refused.
    set_current_entity(handle);
    // Emitted after the reload, so listeners find the panel already showing the model. If every
    // point was refused, nothing has changed and no signal goes out.
    if (!commit.accepted.empty()) {
        emit changes_applied(handle);
    }
    (commit.refused.empty() ? inform : warn)("Control Points Updated", report);
}
