#pragma once

#include <QObject>

#include <optional>
#include <string>
#include <vector>

class EnhancedVTKWidget;
class EntityLifecycleManager;
class SafeTolvane;

// Move, rotate and scale of whole entities. Entities join its selection through viewport
// picking; until then the selection is empty and the commands have nothing to act on.
class EntityTransformationManager : public QObject {
    Q_OBJECT

public:
    EntityTransformationManager(EnhancedVTKWidget* vtk_widget, SafeTolvane* kernel,
                                EntityLifecycleManager* entity_manager);

    EnhancedVTKWidget* vtk_widget;
    SafeTolvane* kernel;
    EntityLifecycleManager* entity_manager;
    std::vector<int> selected_entities;
    std::optional<std::string> transformation_mode;
    bool is_transforming = false;

signals:
    void entities_transformed(const std::vector<int>& handles);
    void transformation_started(const std::string& mode, const std::vector<int>& handles);
    void transformation_ended(const std::string& mode, const std::vector<int>& handles);
    void selection_changed(int count);

public slots:
    void set_transformation_mode(const std::optional<std::string>& mode);
    void clear_selection();
    void cancel_transformation();
};
