// The model tree of the right panel: grouped rows rebuilt from the registry in batches, and the
// selection turned into the panel's signals and its pages.
#include "gui/professional_right_panel.h"

#include "support/debug_config.h"
#include "support/entity_types.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/model_tree_selection.h"

#include <QLabel>
#include <QTreeWidget>

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

using debug_config::debug_print;
using debug_config::debug_success;

namespace {

// Handles are whole numbers under the user role; group rows hold a text there.
std::optional<int> handle_of(const QTreeWidgetItem& item)
{
    // QVariant::toInt() gives 0 for text such as "group_Curves", which would look like a real
    // handle, so the stored type is tested before the conversion.
    const QVariant data = item.data(0, Qt::UserRole);
    if (data.userType() != QMetaType::Int) {
        return std::nullopt;
    }
    return data.toInt();
}

} // namespace

// Connects the registry's signals first and then fills the tree, so entities registered before
// this call appear at once and later ones arrive through the signals. A null manager leaves an
// empty tree with the "No entities" text.
void ProfessionalRightPanel::set_entity_manager(EntityLifecycleManager* manager)
{
    entity_manager = manager;
    if (manager != nullptr) {
        connect(manager, &EntityLifecycleManager::entity_registered, this,
                &ProfessionalRightPanel::on_entity_registered);
        connect(manager, &EntityLifecycleManager::entity_deleted, this, &ProfessionalRightPanel::on_entity_deleted);
        connect(manager, &EntityLifecycleManager::entities_cleared, this,
                &ProfessionalRightPanel::clear_all_entities);
        // Kernel and manager can arrive in either order: this branch serves a kernel that was set
        // first, and set_safe_kernel serves a manager that was set first.
        if (safe_kernel != nullptr) {
            manager->set_safe_kernel(safe_kernel);
            debug_success("kernel", "Passed existing safe kernel to new entity manager");
        }
    }
    populate_entities();
}

void ProfessionalRightPanel::set_safe_kernel(SafeTolvane* kernel)
{
    safe_kernel = kernel;
    if (entity_manager != nullptr) {
        entity_manager->set_safe_kernel(kernel);
        debug_success("kernel", "Passed safe kernel to entity manager");
    }
}

// Rebuilds the rows, the handle cache and the count from the registry. Each row is deleted and
// made anew, so a QTreeWidgetItem pointer must not be kept across this call; a handle can be.
void ProfessionalRightPanel::populate_entities()
{
    entity_tree->clear();
    entities_cache.clear();
    if (entity_manager == nullptr) {
        stats_label->setText("No entities");
        return;
    }
    // Groups in the order their first entity is met; rows within a group in registry order.
    std::vector<std::pair<std::string, std::vector<const VellaroSafeEntity*>>> groups;
    for (const auto& [handle, record] : entity_manager->entities) {
        const std::string group = get_group_name(record.type.empty() ? "unknown" : record.type);
        // get_group_name returns one of four names, so a linear search is cheap, and the vector
        // keeps the order of first meeting, which a sorted map would lose.
        auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& entry) { return entry.first == group; });
        if (found == groups.end()) {
            found = groups.insert(groups.end(), {group, {}});
        }
        // The pointer refers to the record inside the registry. It is used within this call alone,
        // so no record is copied and none may be added or removed before the rows are built.
        found->second.push_back(&record);
    }
    QList<QTreeWidgetItem*> top_rows;
    top_rows.reserve(static_cast<qsizetype>(groups.size()));
    for (const auto& [group, records] : groups) {
        auto* group_row = new QTreeWidgetItem;
        // Three curves give a row reading "Curves (3)" whose user role holds "group_Curves". That
        // text is what makes handle_of refuse the row as an entity.
        group_row->setText(0, QString::fromStdString(group + " (" + std::to_string(records.size()) + ")"));
        group_row->setData(0, Qt::UserRole, QString::fromStdString("group_" + group));
        QFont font = group_row->font(0);
        font.setBold(true);
        group_row->setFont(0, font);
        QList<QTreeWidgetItem*> rows;
        rows.reserve(static_cast<qsizetype>(records.size()));
        for (const VellaroSafeEntity* record : records) {
            // A nameless record with handle 7 is shown as "Entity 7", behind the icon of its type.
            const std::string name = record->name.empty() ? "Entity " + std::to_string(record->handle) : record->name;
            auto* row = new QTreeWidgetItem;
            row->setText(0, QString::fromStdString(get_entity_icon(record->type) + " " + name));
            row->setData(0, Qt::UserRole, record->handle);
            rows.append(row);
            // The cache mirrors the handles that have a row, and on_entity_selection_changed
            // accepts a handle only while it is in there.
            entities_cache.insert(record->handle);
        }
        group_row->addChildren(rows);
        top_rows.append(group_row);
    }
    // The groups go in with their children already attached, so the tree handles one insertion
    // instead of one for each row, and it takes ownership of them all. expandAll has to follow, as
    // it acts on the items present.
    entity_tree->addTopLevelItems(top_rows);
    entity_tree->expandAll();
    stats_label->setText(QString::number(entity_manager->entities.size()) + " entities");
}

// The first matching test decides, so a type containing both "curve" and "solid" is filed under
// Curves. "BSpline_Curve" is lowered to "bspline_curve" and matches by its text; a type that
// passes no test ends in Other.
std::string ProfessionalRightPanel::get_group_name(std::string_view entity_type)
{
    const std::string type = lower_case(entity_type);
    // Lines, circles, arcs and ellipses are curves too, though their type names do not say so.
    if (type.find("curve") != std::string::npos || entity_types::is_curve(type)) {
        return "Curves";
    }
    if (EntityLifecycleManager::_is_surface_entity(entity_type)) {
        return "Surfaces";
    }
    if (type.find("solid") != std::string::npos) {
        return "Solids";
    }
    return "Other";
}

std::string ProfessionalRightPanel::get_entity_icon(std::string_view entity_type)
{
    // Built on the first call and shared by later ones. Keys must be lower case, because the
    // lookup lowers the type first; a type without an entry, such as "ellipse", gets the box.
    static const std::map<std::string, std::string, std::less<>> icons{
        {"line", "📏"},   {"circle", "⭕"}, {"arc", "🌙"},   {"bezier_curve", "🎯"},   {"bspline_curve", "📈"},
        {"plane", "📐"},  {"sphere", "🏀"}, {"cylinder", "🥤"}, {"torus", "🍩"}, {"bezier_surface", "🎯"},
        {"bspline_surface", "📊"}};
    const auto found = icons.find(lower_case(entity_type));
    return found != icons.end() ? found->second : "📦";
}

std::string ProfessionalRightPanel::lower_case(std::string_view text)
{
    std::string result(text);
    // std::tolower is undefined for negative values other than EOF, and bytes of non-ASCII text
    // can be negative as plain char, hence the unsigned char parameter.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// The arguments are not needed, since the scheduled rebuild reads the whole registry again.
void ProfessionalRightPanel::on_entity_registered(int, const std::string&)
{
    schedule_update();
}

void ProfessionalRightPanel::on_entity_deleted(int handle)
{
    // The row outlives the entity until the rebuild, so the handle leaves the cache at once; a
    // click on the stale row then counts as no selection.
    entities_cache.erase(handle);
    schedule_update();
}

// Works immediately instead of through the timer, and drops the current handle too, so that the
// panel does not go on pointing at a record from the emptied registry.
void ProfessionalRightPanel::clear_all_entities()
{
    entity_tree->clear();
    entities_cache.clear();
    current_handle.reset();
    clear_properties_display();
    stats_label->setText("No entities");
}

void ProfessionalRightPanel::schedule_update()
{
    // Restarting moves the expiry to 100 ms after the latest call: calls at 0, 40 and 90 ms lead
    // to one expiry at 190 ms, so a burst of registrations costs one rebuild.
    update_timer.stop();
    update_timer.start(100);
}

// For callers that need the tree up to date now. An active timer means a rebuild is due; it is
// stopped first so that the same rebuild does not run again, and without one nothing happens.
void ProfessionalRightPanel::flush_scheduled_update()
{
    if (update_timer.isActive()) {
        update_timer.stop();
        refresh_entity_data();
    }
}

void ProfessionalRightPanel::refresh_entity_data()
{
    populate_entities();
    // The record is looked up again by its handle, so changed values reach the properties display.
    if (const VellaroSafeEntity* record = current_entity()) {
        update_properties_display(record);
    }
}

void ProfessionalRightPanel::refresh()
{
    refresh_entity_data();
}

void ProfessionalRightPanel::refresh_entities()
{
    populate_entities();
}

void ProfessionalRightPanel::on_entity_selection_changed()
{
    std::vector<int> handles;
    for (const QTreeWidgetItem* item : entity_tree->selectedItems()) {
        const auto handle = handle_of(*item);
        // Group rows have no handle and deleted entities are no longer cached, so selecting only
        // such rows is treated as an empty selection.
        if (handle && entities_cache.contains(*handle)) {
            handles.push_back(*handle);
        }
    }
    if (handles.empty()) {
        stats_label->setText("No selection");
        current_handle.reset();
        clear_properties_display();
        // The empty list tells listeners to drop their selection; entity_selected is not emitted
        // in this case.
        emit entities_selected({});
        return;
    }
    stats_label->setText(handles.size() == 1 ? QString("1 entity selected")
                                             : QString::number(handles.size()) + " entities selected");
    // The first handle of several supplies the properties shown. It must be stored before the next
    // line, because current_entity() reads current_handle.
    current_handle = handles.front();
    update_properties_display(current_entity());
    // One selected entity causes both signals, entity_selected first; handles 4 and 9 together
    // cause entities_selected alone.
    if (handles.size() == 1) {
        emit entity_selected(handles.front());
    }
    emit entities_selected(handles);
}

void ProfessionalRightPanel::on_entity_double_clicked(QTreeWidgetItem* item, int)
{
    if (item == nullptr) {
        return;
    }
    if (const auto handle = handle_of(*item)) {
        debug_print("kernel", "Double-clicked entity " + std::to_string(*handle));
    }
}

void ProfessionalRightPanel::toggle_all_visibility()
{
    debug_print("geometry", "Toggle all visibility");
}

void ProfessionalRightPanel::show_entity_options()
{
    debug_print("geometry", "Show entity options");
}

// Returns false when no row carries the handle. That includes an entity registered a moment ago,
// whose row appears with the batched rebuild; flush_scheduled_update brings that forward.
bool ProfessionalRightPanel::select_entity(int handle)
{
    QTreeWidgetItem* item = model_tree_selection::find_item(*entity_tree, handle);
    if (item == nullptr) {
        return false;
    }
    entity_tree->setCurrentItem(item);
    return true;
}

std::optional<int> ProfessionalRightPanel::get_selected_entity_handle() const
{
    // current_handle can outlast its entity, so the registry is asked before the handle is given
    // out.
    if (current_entity() == nullptr) {
        return std::nullopt;
    }
    return current_handle;
}

std::vector<int> ProfessionalRightPanel::get_selected_entity_handles() const
{
    // A deleted entity's row stays until the batched rebuild; it must not reach a command.
    std::vector<int> handles = model_tree_selection::selected_handles(*entity_tree);
    std::erase_if(handles, [this](int handle) {
        return entity_manager == nullptr || entity_manager->get_entity(handle) == nullptr;
    });
    return handles;
}

const VellaroSafeEntity* ProfessionalRightPanel::current_entity() const
{
    return current_record();
}

// Null means that nothing is current, that there is no manager, or that the entity has left the
// registry. Otherwise the pointer leads into the registry itself, so look it up anew instead of
// keeping it past a deletion.
VellaroSafeEntity* ProfessionalRightPanel::current_record() const
{
    if (!current_handle || entity_manager == nullptr) {
        return nullptr;
    }
    const auto found = entity_manager->entities.find(*current_handle);
    return found != entity_manager->entities.end() ? &found->second : nullptr;
}
