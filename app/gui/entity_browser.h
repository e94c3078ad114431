#pragma once

#include "support/json.h"
#include "gui/message_boxes.h"

#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>


class EntityLifecycleManager;
class QLabel;
class QPushButton;
struct VellaroSafeEntity;

// The older entity browser's tree: four columns (entity, type, handle, status) under fixed group
// rows; a click in the Status cell shows or hides the entity.
class EntityTreeWidget : public QTreeWidget {
    Q_OBJECT

public:
    explicit EntityTreeWidget(QWidget* parent = nullptr);

    void set_entity_manager(EntityLifecycleManager* manager);
    void populate_from_entity_manager();
    // Every row gone, the empty group rows made again.
    void clear_rows();
    QTreeWidgetItem* _get_entity_group(const std::string& entity_type) const;
    // Adds the entity's row, or brings its existing row up to date.
    void add_entity_item(int handle, const VellaroSafeEntity& entity);
    static std::string _get_status_text(const VellaroSafeEntity& entity);
    static void _update_item_appearance(QTreeWidgetItem& item, const VellaroSafeEntity& entity);
    void update_entity_item(int handle);
    void remove_entity_item(int handle);
    std::vector<int> get_selected_handles() const;
    void select_entities(const std::vector<int>& handles);
    void set_entity_visibility(int handle, bool visible);
    void show_context_menu(const QPoint& position);
    void show_entity_properties(int handle);
    void delete_entity(int handle);
    void on_item_clicked(QTreeWidgetItem* item, int column);
    void on_item_double_clicked(QTreeWidgetItem* item, int column);
    void on_selection_changed();
    void on_entity_registered(int handle, const std::string& entity_type);
    void on_entity_properties_updated(int handle, const Json& properties);
    void on_control_points_updated(int handle, bool visible);

    EntityLifecycleManager* entity_manager = nullptr;
    std::map<std::string, QIcon> type_icons;
    std::map<int, QTreeWidgetItem*> handle_to_item;
    std::map<std::string, QTreeWidgetItem*> entity_groups;
    message_boxes::Question ask_question;
    message_boxes::Notice show_warning;
    message_boxes::Notice show_information;

signals:
    void entity_selected(int handle);
    void entity_visibility_toggled(int handle, bool visible);
    void entity_double_clicked(int handle);
    void selection_changed(const std::vector<int>& handles);

private:
    void _create_type_icons();
    void _create_entity_groups();
};

// The older entity browser: its tree between a header of bulk commands and a line of counts.
class EntityBrowserWidget : public QWidget {
    Q_OBJECT

public:
    explicit EntityBrowserWidget(QWidget* parent = nullptr);

    void setup_ui();
    void set_entity_manager(EntityLifecycleManager* manager);
    void show_all_entities();
    void hide_all_entities();
    void delete_selected_entities();
    void select_entity_by_handle(int handle);
    void clear_selection();
    void clear_entities();
    void update_statistics();

    EntityLifecycleManager* entity_manager = nullptr;
    EntityTreeWidget* entity_tree = nullptr;
    QPushButton* show_all_btn = nullptr;
    QPushButton* hide_all_btn = nullptr;
    QPushButton* delete_selected_btn = nullptr;
    QLabel* stats_label = nullptr;
    QTimer stats_timer;

signals:
    void entity_selected(int handle);
    void entity_visibility_toggled(int handle, bool visible);
    void selection_changed(const std::vector<int>& handles);

private:
    void show_all(bool visible);
};
