// The older entity browser: a four-column tree of the registry's entities under fixed groups,
// and the panel around it with its bulk commands and counts.
#include "gui/entity_browser.h"

#include "binding/binding_support.h"
#include "support/cad_entities.h"
#include "support/text_format.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/message_boxes.h"
#include "gui/text_tones.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <iostream>

namespace {

// Group rows never get a value under Qt::UserRole, so the type check is what tells them from
// entity rows. Without it, toInt() would turn their invalid QVariant into 0 and a group would pass
// for the entity with handle 0.
std::optional<int> handle_of(const QTreeWidgetItem* item)
{
    if (item == nullptr) {
        return std::nullopt;
    }
    const QVariant data = item->data(0, Qt::UserRole);
    if (data.userType() != QMetaType::Int) {
        return std::nullopt;
    }
    return data.toInt();
}

// Underscores become spaces before the casing step, so "bspline_curve" reaches title_case as
// "bspline curve". The string is taken by value because it is edited in place.
std::string type_text(std::string type)
{
    std::replace(type.begin(), type.end(), '_', ' ');
    return text_format::title_case(type);
}

// Takes a row out of the tree, wherever it hangs, and deletes it.
void remove_row(QTreeWidget& tree, QTreeWidgetItem* item)
{
    // An item with no parent may still be a top-level row, or may hang in no tree at all;
    // indexOfTopLevelItem gives -1 in the last case and only the delete remains to be done.
    if (QTreeWidgetItem* parent = item->parent()) {
        parent->removeChild(item);
    } else if (const int index = tree.indexOfTopLevelItem(item); index >= 0) {
        tree.takeTopLevelItem(index);
    }
    // Neither removeChild nor takeTopLevelItem frees the item: both hand it back to the caller.
    // Deleting it also deletes any rows below it.
    delete item;
}

} // namespace

// The three dialog functions are replaceable members, and the panel further down calls them
// through its tree too, so setting them here changes the dialogs of both classes.
EntityTreeWidget::EntityTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
    , ask_question(message_boxes::yes_no_question(this))
    , show_warning(message_boxes::warning(this))
    , show_information(message_boxes::information(this))
{
    setHeaderLabels({"Entity", "Type", "Handle", "Status"});
    setColumnWidth(0, 200);
    setColumnWidth(1, 120);
    setColumnWidth(2, 80);
    header()->setStretchLastSection(true);
    setSortingEnabled(true);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Qt emits customContextMenuRequested only under this policy; with the default one
    // show_context_menu would never run.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTreeWidget::customContextMenuRequested, this, &EntityTreeWidget::show_context_menu);
    connect(this, &QTreeWidget::itemClicked, this, &EntityTreeWidget::on_item_clicked);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &EntityTreeWidget::on_item_double_clicked);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &EntityTreeWidget::on_selection_changed);
    // Icons and groups must both exist before the first entity row: add_entity_item looks up the
    // "point" icon and a group with at(), which throws when the key is absent.
    _create_type_icons();
    _create_entity_groups();
}

// Types without an entry, such as "cone" and "torus", fall back to the "point" icon in
// add_entity_item, so that entry has to stay in the table.
void EntityTreeWidget::_create_type_icons()
{
    const QStyle* style = QApplication::style();
    const std::pair<const char*, QStyle::StandardPixmap> icons[] = {
        {"point", QStyle::SP_DialogApplyButton},      {"line", QStyle::SP_ArrowRight},
        {"circle", QStyle::SP_BrowserReload},         {"bezier_curve", QStyle::SP_MediaSeekForward},
        {"bspline_curve", QStyle::SP_MediaSeekForward}, {"nurbs_curve", QStyle::SP_MediaSeekForward},
        {"plane", QStyle::SP_FileIcon},               {"sphere", QStyle::SP_DialogHelpButton},
        {"cylinder", QStyle::SP_DriveHDIcon},         {"bezier_surface", QStyle::SP_DirIcon},
        {"bspline_surface", QStyle::SP_DirIcon},      {"nurbs_surface", QStyle::SP_DirIcon}};
    for (const auto& [type, pixmap] : icons) {
        type_icons[type] = style->standardIcon(pixmap);
    }
}

void EntityTreeWidget::_create_entity_groups()
{
    // The item constructor attaches the new row to its parent, or to the tree as a top-level row
    // when the parent is null, and the tree then owns it. entity_groups only keeps a plain pointer
    // for lookup.
    const auto group = [this](QTreeWidgetItem* parent, const char* key, const char* title) {
        auto* row = parent != nullptr ? new QTreeWidgetItem(parent, {title}) : new QTreeWidgetItem(this, {title});
        QFont font = row->font(0);
        font.setBold(true);
        row->setFont(0, font);
        entity_groups[key] = row;
        return row;
    };
    // Curves and surfaces come first because the four subgroups hang under them. The keys must
    // match the values in the table of _get_entity_group.
    QTreeWidgetItem* curves = group(nullptr, "curves", "Curves");
    QTreeWidgetItem* surfaces = group(nullptr, "surfaces", "Surfaces");
    group(nullptr, "points", "Points");
    group(curves, "parametric_curves", "Parametric Curves");
    group(curves, "primitive_curves", "Primitive Curves");
    group(surfaces, "parametric_surfaces", "Parametric Surfaces");
    group(surfaces, "primitive_surfaces", "Primitive Surfaces");
}

// The signals cover changes from now on; the rebuild at the end brings in entities the manager
// already holds. A null manager connects nothing and leaves the bare groups.
void EntityTreeWidget::set_entity_manager(EntityLifecycleManager* manager)
{
    entity_manager = manager;
    if (manager != nullptr) {
        connect(manager, &EntityLifecycleManager::entity_registered, this, &EntityTreeWidget::on_entity_registered);
        connect(manager, &EntityLifecycleManager::properties_updated, this,
                &EntityTreeWidget::on_entity_properties_updated);
        connect(manager, &EntityLifecycleManager::control_points_updated, this,
                &EntityTreeWidget::on_control_points_updated);
        // Rows of entities deleted or cleared elsewhere must not stay behind.
        connect(manager, &EntityLifecycleManager::entity_deleted, this, &EntityTreeWidget::remove_entity_item);
        connect(manager, &EntityLifecycleManager::entities_cleared, this,
                &EntityTreeWidget::populate_from_entity_manager);
    }
    populate_from_entity_manager();
}

// clear() deletes every item, group rows included, so both maps would be left with dangling
// pointers if they were not emptied. The groups are then built anew, since adding an entity needs
// them.
void EntityTreeWidget::clear_rows()
{
    clear();
    handle_to_item.clear();
    entity_groups.clear();
    _create_entity_groups();
}

// Also the slot for entities_cleared: the rows are rebuilt from the manager's current map, so
// whatever it still holds reappears and the rest is gone.
void EntityTreeWidget::populate_from_entity_manager()
{
    clear_rows();
    if (entity_manager != nullptr) {
        for (const auto& [handle, record] : entity_manager->entities) {
            add_entity_item(handle, record);
        }
    }
    // Rows start out collapsed, so the expansion has to follow the filling.
    expandAll();
}

// A type missing from the table goes straight under the top-level "curves" row: "torus" gives
// "primitive_surfaces", while an unlisted "helix" would give "curves".
QTreeWidgetItem* EntityTreeWidget::_get_entity_group(const std::string& entity_type) const
{
    static const std::map<std::string, std::string, std::less<>> groups{
        {"point", "points"},
        {"bezier_curve", "parametric_curves"},
        {"bspline_curve", "parametric_curves"},
        {"nurbs_curve", "parametric_curves"},
        {"line", "primitive_curves"},
        {"circle", "primitive_curves"},
        {"bezier_surface", "parametric_surfaces"},
        {"bspline_surface", "parametric_surfaces"},
        {"nurbs_surface", "parametric_surfaces"},
        {"plane", "primitive_surfaces"},
        {"sphere", "primitive_surfaces"},
        {"cylinder", "primitive_surfaces"},
        {"cone", "primitive_surfaces"},
        {"torus", "primitive_surfaces"}};
    const auto found = groups.find(entity_type);
    return entity_groups.at(found != groups.end() ? found->second : "curves");
}

// Works as add or update: a handle that already has a row keeps it, so registering the same handle
// twice never makes a second row.
void EntityTreeWidget::add_entity_item(int handle, const VellaroSafeEntity& entity)
{
    QTreeWidgetItem* item = nullptr;
    if (const auto existing = handle_to_item.find(handle); existing != handle_to_item.end()) {
        item = existing->second;
        QTreeWidgetItem* group = _get_entity_group(entity.type);
        // The type may have changed since the row was made. An entity row always sits under a
        // group, so parent() is not null here; it must be detached first, because Qt ignores
        // addChild for an item that still has a parent.
        if (item->parent() != group) {
            item->parent()->removeChild(item);
            group->addChild(item);
        }
    } else {
        item = new QTreeWidgetItem(_get_entity_group(entity.type));
        handle_to_item[handle] = item;
    }
    // This is the mark handle_of reads. It has to be stored as an int, as any other type would
    // make the row look like a group.
    item->setData(0, Qt::UserRole, handle);
    item->setText(0, QString::fromStdString(entity.name));
    item->setText(1, QString::fromStdString(type_text(entity.type)));
    item->setText(2, QString::number(handle));
    item->setText(3, QString::fromStdString(_get_status_text(entity)));
    const auto icon = type_icons.find(entity.type);
    item->setIcon(0, icon != type_icons.end() ? icon->second : type_icons.at("point"));
    _update_item_appearance(*item, entity);
    std::cout << "📊 Added entity to browser: " << entity.name << " (Handle: " << handle << ")" << std::endl;
}

// Builds the text from left to right: a visible, selected entity with its points shown gives "👁️
// Visible | ⭐ Selected | 🔴 Points".
std::string EntityTreeWidget::_get_status_text(const VellaroSafeEntity& entity)
{
    std::string status = entity.visible ? "👁️ Visible" : "🚫 Hidden";
    if (entity.selected) {
        status += " | ⭐ Selected";
    }
    // The flag alone is not enough: an entity that has no control points gets no points mark even
    // with the flag set.
    if (entity.show_control_points && entity.has_control_points()) {
        status += " | 🔴 Points";
    }
    return status;
}

void EntityTreeWidget::_update_item_appearance(QTreeWidgetItem& item, const VellaroSafeEntity& entity)
{
    // Starts from a fresh font instead of the item's own, so bold goes away again once the entity
    // is no longer selected.
    QFont font;
    font.setBold(entity.selected);
    item.setFont(0, font);
    // From the tree's palette, so that both themes keep the text readable on its row.
    const QPalette colours = item.treeWidget() != nullptr ? item.treeWidget()->palette() : QApplication::palette();
    // The empty brush removes a highlight left by an earlier call and lets the view paint its
    // usual alternating background.
    item.setBackground(0, entity.selected ? colours.brush(QPalette::Highlight) : QBrush());
    // Hidden is tested before selected, so an entity that is both gets the hint colour for its
    // text.
    const QColor text = !entity.visible    ? text_tones::colour(TextTone::hint, colours)
                        : entity.selected ? colours.color(QPalette::HighlightedText)
                                          : colours.color(QPalette::Text);
    for (int column = 0; column < 4; ++column) {
        item.setForeground(column, text);
    }
}

// Rewrites only the name, the status and the look. Type, icon and group stay as they were; a
// changed type needs add_entity_item. An unknown handle, no manager or no record leaves the row
// untouched.
void EntityTreeWidget::update_entity_item(int handle)
{
    const auto found = handle_to_item.find(handle);
    if (found == handle_to_item.end() || entity_manager == nullptr) {
        return;
    }
    if (const VellaroSafeEntity* record = entity_manager->get_entity(handle)) {
        found->second->setText(0, QString::fromStdString(record->name));
        found->second->setText(3, QString::fromStdString(_get_status_text(*record)));
        _update_item_appearance(*found->second, *record);
    }
}

// Safe to call twice for one handle, which does happen: a deletion started in this browser can
// reach it through the manager's entity_deleted signal and again from the code that asked for the
// deletion. The second call finds no entry and returns.
void EntityTreeWidget::remove_entity_item(int handle)
{
    const auto found = handle_to_item.find(handle);
    if (found == handle_to_item.end()) {
        return;
    }
    // The pointer is copied out because the iterator dies with the erase, and the entry goes first
    // so that the map never points to a deleted row.
    QTreeWidgetItem* item = found->second;
    handle_to_item.erase(found);
    remove_row(*this, item);
}

// Selected group rows are skipped. The result is a copy, so callers may remove rows while they
// walk through it.
std::vector<int> EntityTreeWidget::get_selected_handles() const
{
    std::vector<int> handles;
    for (const QTreeWidgetItem* item : selectedItems()) {
        if (const auto handle = handle_of(item)) {
            handles.push_back(*handle);
        }
    }
    return handles;
}

// Replaces the current selection and skips handles without a row. Each step can emit
// selection_changed: with row 5 selected before, the handles 3 and 7 send an empty list, then 3,
// then both.
void EntityTreeWidget::select_entities(const std::vector<int>& handles)
{
    clearSelection();
    for (const int handle : handles) {
        if (const auto found = handle_to_item.find(handle); found != handle_to_item.end()) {
            found->second->setSelected(true);
        }
    }
}

void EntityTreeWidget::set_entity_visibility(int handle, bool visible)
{
    if (!handle_to_item.contains(handle) || entity_manager == nullptr) {
        return;
    }
    entity_manager->update_entity_visibility(handle, visible);
    // The row is redrawn from the manager's record and not from the argument, so it shows the
    // state the manager actually holds.
    update_entity_item(handle);
}

void EntityTreeWidget::show_context_menu(const QPoint& position)
{
    // A right click on a group row or on empty space gives no handle and so opens no menu.
    const auto handle = handle_of(itemAt(position));
    if (!handle) {
        return;
    }
    QMenu menu(this);
    const VellaroSafeEntity* record = entity_manager != nullptr ? entity_manager->get_entity(*handle) : nullptr;
    if (record != nullptr) {
        const bool visible = record->visible;
        // The action captures the handle and the state by value, not the record pointer, so it
        // does not depend on the record staying in place while the menu is open.
        menu.addAction(QString::fromUtf8(visible ? "🚫 Hide Entity" : "👁️ Show Entity"), this,
                       [this, h = *handle, visible] { set_entity_visibility(h, !visible); });
        if (record->has_control_points()) {
            const bool shown = record->render_properties.show_control_points;
            menu.addAction(shown ? "Hide Control Points" : "Show Control Points", this, [this, h = *handle, shown] {
                if (entity_manager != nullptr) {
                    entity_manager->set_control_points_visibility(h, !shown);
                    update_entity_item(h);
                }
            });
        }
    }
    menu.addSeparator();
    // This only emits the signal; the tree's own selection is left to whoever listens.
    menu.addAction(QString::fromUtf8("⭐ Select Entity"), this, [this, h = *handle] { emit entity_selected(h); });
    menu.addAction(QString::fromUtf8("📊 Show Properties"), this, [this, h = *handle] { show_entity_properties(h); });
    menu.addSeparator();
    menu.addAction(QString::fromUtf8("🗑️ Delete Entity"), this, [this, h = *handle] { delete_entity(h); });
    // exec returns once the menu has closed, so the menu can live on the stack and its actions are
    // still there when one is chosen.
    menu.exec(mapToGlobal(position));
}

void EntityTreeWidget::show_entity_properties(int handle)
{
    if (entity_manager == nullptr) {
        return;
    }
    const Json info = entity_manager->get_entity_info_dict(handle);
    if (!info.is_object() || info.empty()) {
        return;
    }
    QStringList lines;
    // Long arrays are cut down to their size to keep the dialog short: five elements are still
    // written out, six become "[6 items]".
    for (const auto& [key, value] : info.items()) {
        const std::string text = value.is_array() && value.size() > 5
                                     ? "[" + std::to_string(value.size()) + " items]"
                                     : text_format::format_value(value);
        lines << QString::fromStdString(key + ": " + text);
    }
    const std::string name =
        info.contains("name") ? text_format::format_value(info["name"]) : "Entity " + std::to_string(handle);
    show_information(QString::fromStdString("Properties - " + name), lines.join("\n"));
}

// The user is asked first, and a refusal ends it without a message. The row goes only after the
// manager confirms the deletion; on failure it stays and a warning appears.
void EntityTreeWidget::delete_entity(int handle)
{
    if (!ask_question("Delete Entity", "Are you sure you want to delete entity " + QString::number(handle) + "?")) {
        return;
    }
    if (entity_manager == nullptr) {
        std::cout << "❌ No entity manager available for deletion" << std::endl;
        return;
    }
    if (entity_manager->delete_entity(handle)) {
        std::cout << "✅ Entity " << handle << " deleted successfully" << std::endl;
        remove_entity_item(handle);
        return;
    }
    std::cout << "❌ Failed to delete entity " << handle << std::endl;
    show_warning("Delete Failed", "Failed to delete entity " + QString::number(handle));
}

void EntityTreeWidget::on_item_clicked(QTreeWidgetItem* item, int column)
{
    const auto handle = handle_of(item);
    // Column 3 is the status column, the only one where a click toggles visibility; clicks in the
    // others do no more than select the row.
    if (!handle || column != 3 || entity_manager == nullptr) {
        return;
    }
    const VellaroSafeEntity* record = entity_manager->get_entity(*handle);
    if (record == nullptr) {
        return;
    }
    // The new state is computed before the call, because the call may change the record and a
    // later read of record->visible could give the opposite value. The same value goes out with
    // the signal.
    const bool visible = !record->visible;
    set_entity_visibility(*handle, visible);
    emit entity_visibility_toggled(*handle, visible);
}

void EntityTreeWidget::on_item_double_clicked(QTreeWidgetItem* item, int)
{
    if (const auto handle = handle_of(item)) {
        emit entity_double_clicked(*handle);
    }
}

// Selecting only group rows still emits the signal, with an empty list.
void EntityTreeWidget::on_selection_changed()
{
    emit selection_changed(get_selected_handles());
}

// The type passed with the signal is ignored; the record is read from the manager, and nothing is
// added if it is no longer there.
void EntityTreeWidget::on_entity_registered(int handle, const std::string&)
{
    if (entity_manager == nullptr) {
        return;
    }
    if (const VellaroSafeEntity* record = entity_manager->get_entity(handle)) {
        add_entity_item(handle, *record);
    }
}

// The changed properties are not applied one by one: the row is refreshed from the full record, as
// it is for control points below.
void EntityTreeWidget::on_entity_properties_updated(int handle, const Json&)
{
    update_entity_item(handle);
}

void EntityTreeWidget::on_control_points_updated(int handle, bool)
{
    update_entity_item(handle);
}

// --- The panel ------------------------------------------------------------------------------------

EntityBrowserWidget::EntityBrowserWidget(QWidget* parent)
    : QWidget(parent)
{
    // The widgets must exist before the timer starts, since update_statistics writes to the label
    // and asks the tree for its selection.
    setup_ui();
    connect(&stats_timer, &QTimer::timeout, this, &EntityBrowserWidget::update_statistics);
    // The counts are polled once a second instead of following each change, so they can lag behind
    // the rows for up to that long.
    stats_timer.start(1000);
}

void EntityBrowserWidget::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);

    // Widgets made here without a parent get one when they are added to a layout that belongs to a
    // widget, and are deleted along with it.
    auto* header = new QFrame;
    header->setFrameStyle(QFrame::StyledPanel);
    header->setStyleSheet(
        "QFrame { background-color: palette(alternate-base); border: 1px solid palette(light); border-radius: 6px; "
        "padding: 8px; }");
    auto* header_layout = new QHBoxLayout(header);
    auto* title = new QLabel("Entity Browser");
    title->setStyleSheet("font-size: 12pt; font-weight: bold; color: palette(window-text);");
    header_layout->addWidget(title);
    header_layout->addStretch();
    show_all_btn = new QPushButton("Show All");
    show_all_btn->setToolTip("Make all entities visible");
    connect(show_all_btn, &QPushButton::clicked, this, &EntityBrowserWidget::show_all_entities);
    hide_all_btn = new QPushButton("Hide All");
    hide_all_btn->setToolTip("Hide all entities");
    connect(hide_all_btn, &QPushButton::clicked, this, &EntityBrowserWidget::hide_all_entities);
    delete_selected_btn = new QPushButton(QString::fromUtf8("🗑️ Delete Selected"));
    delete_selected_btn->setToolTip("Delete the selected entities");
    delete_selected_btn->setStyleSheet(
        "QPushButton { background-color: #dc3545; color: white; border: none; padding: 6px 12px; border-radius: 4px; "
        "font-weight: bold; } QPushButton:hover { background-color: #c82333; } "
        "QPushButton:disabled { background-color: #6c757d; }");
    connect(delete_selected_btn, &QPushButton::clicked, this, &EntityBrowserWidget::delete_selected_entities);
    for (QPushButton* button : {show_all_btn, hide_all_btn, delete_selected_btn}) {
        header_layout->addWidget(button);
    }
    layout->addWidget(header);

    entity_tree = new EntityTreeWidget(this);
    // Signals are connected to signals, so the panel passes the tree's events on unchanged and
    // outside code can listen to the panel alone.
    connect(entity_tree, &EntityTreeWidget::entity_selected, this, &EntityBrowserWidget::entity_selected);
    connect(entity_tree, &EntityTreeWidget::entity_visibility_toggled, this,
            &EntityBrowserWidget::entity_visibility_toggled);
    connect(entity_tree, &EntityTreeWidget::selection_changed, this, &EntityBrowserWidget::selection_changed);
    layout->addWidget(entity_tree);

    auto* footer = new QFrame;
    footer->setFrameStyle(QFrame::StyledPanel);
    footer->setStyleSheet(
        "QFrame { background-color: palette(alternate-base); border: 1px solid palette(light); border-radius: 4px; "
        "padding: 6px; }");
    auto* footer_layout = new QHBoxLayout(footer);
    stats_label = new QLabel("Entities: 0 | Selected: 0 | Visible: 0");
    stats_label->setStyleSheet("color: palette(window-text); font-size: 9pt;");
    footer_layout->addWidget(stats_label);
    layout->addWidget(footer);
}

// The panel and the tree each keep the pointer, one for the bulk commands and counts, the other
// for the rows, so the manager has to be set through this method to keep both in step.
void EntityBrowserWidget::set_entity_manager(EntityLifecycleManager* manager)
{
    entity_manager = manager;
    entity_tree->set_entity_manager(manager);
}

void EntityBrowserWidget::show_all(bool visible)
{
    if (entity_manager == nullptr) {
        return;
    }
    // Handles are collected first so that no iterator into the manager's map is held while the
    // manager is being called and its signals run slots.
    std::vector<int> handles;
    for (const auto& [handle, record] : entity_manager->entities) {
        handles.push_back(handle);
    }
    for (const int handle : handles) {
        // Unlike a click in the status column, the bulk change does not emit
        // entity_visibility_toggled.
        entity_manager->update_entity_visibility(handle, visible);
        entity_tree->update_entity_item(handle);
    }
}

void EntityBrowserWidget::show_all_entities()
{
    show_all(true);
}

void EntityBrowserWidget::hide_all_entities()
{
    show_all(false);
}

void EntityBrowserWidget::delete_selected_entities()
{
    if (entity_manager == nullptr) {
        entity_tree->show_warning("Delete Failed", "No entity manager available");
        return;
    }
    // Taken once before the loop, because removing rows changes the tree's selection as the
    // deletion goes on.
    const std::vector<int> handles = entity_tree->get_selected_handles();
    if (handles.empty()) {
        entity_tree->show_information("No Selection", "No entities selected for deletion");
        return;
    }
    if (!entity_tree->ask_question("Delete Selected Entities", "Are you sure you want to delete " +
                                                                   QString::number(handles.size()) +
                                                                   " selected entities?")) {
        return;
    }
    int deleted = 0;
    std::vector<int> failed;
    // One failure does not stop the rest. With handles 4, 5 and 6 where 5 fails, deleted ends at 2
    // and failed holds 5, so the warning is shown instead of the success message. The warning is
    // also used when nothing could be deleted, and then reports 0.
    for (const int handle : handles) {
        if (entity_manager->delete_entity(handle)) {
            ++deleted;
            entity_tree->remove_entity_item(handle);
        } else {
            failed.push_back(handle);
        }
    }
    if (deleted > 0) {
        std::cout << "✅ Deleted " << deleted << " entities successfully" << std::endl;
    }
    const std::string failed_text = binding_support::list_text(failed);
    if (!failed.empty()) {
        std::cout << "❌ Failed to delete entities: " << failed_text << std::endl;
        entity_tree->show_warning("Partial Delete", QString::fromStdString("Deleted " + std::to_string(deleted) +
                                                                           " entities.\nFailed to delete: " +
                                                                           failed_text));
    } else if (deleted > 0) {
        entity_tree->show_information("Delete Complete",
                                      "Successfully deleted " + QString::number(deleted) + " entities.");
    }
    // Brings the counts up to date at once, without waiting for the next tick of the timer.
    update_statistics();
}

// A handle without a row leaves the present selection as it is, because the lookup comes before
// the clearing.
void EntityBrowserWidget::select_entity_by_handle(int handle)
{
    const auto found = entity_tree->handle_to_item.find(handle);
    if (found == entity_tree->handle_to_item.end()) {
        return;
    }
    entity_tree->clearSelection();
    found->second->setSelected(true);
    entity_tree->scrollToItem(found->second);
    std::cout << "📊 Entity browser: Selected handle " << handle << std::endl;
}

void EntityBrowserWidget::clear_selection()
{
    entity_tree->clearSelection();
    std::cout << "📊 Entity browser: Selection cleared" << std::endl;
}

// Empties only the view. The manager keeps its entities, the counts still include them, and the
// next rebuild of the tree brings their rows back.
void EntityBrowserWidget::clear_entities()
{
    entity_tree->clear_rows();
    std::cout << "📊 Entity browser: All entities cleared" << std::endl;
}

// Totals and visibility come from the manager, but the selected count comes from the tree's rows,
// not from the records' selected flag. With ten entities, two of them hidden, and one entity row
// and one group row selected, the label reads "Entities: 10 | Selected: 1 | Visible: 8".
void EntityBrowserWidget::update_statistics()
{
    if (entity_manager == nullptr) {
        stats_label->setText("Entities: 0 | Selected: 0 | Visible: 0");
        return;
    }
    const auto visible = std::count_if(entity_manager->entities.begin(), entity_manager->entities.end(),
                                       [](const auto& entry) { return entry.second.visible; });
    stats_label->setText(QString("Entities: %1 | Selected: %2 | Visible: %3")
                             .arg(entity_manager->entities.size())
                             .arg(entity_tree->get_selected_handles().size())
                             .arg(visible));
}
