#pragma once

#include "analysis/zebra_analysis_dialog.h"
#include "analysis/zebra_stripe_parameters.h"
#include "analysis/zebra_stripe_renderer.h"

#include <vtkSmartPointer.h>

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class EnhancedVTKWidget;
class EntityLifecycleManager;
class vtkActor;
class vtkRenderer;

// The controller of the zebra-stripe analysis: it builds the renderer front on the 3-D view, hooks
// the stripes up to the view's interaction, keeps the one dialog, finds the surfaces to stripe and
// their actors, and applies, updates and clears stripes. It follows the entity registry, so that a
// deleted, cleared or rebuilt surface never keeps stripes over geometry that is gone.
class ZebraStripeAnalysisManager : public QObject {
    Q_OBJECT

public:
    enum class BoxKind { information, warning, critical };
    // Shows a message box without parent; tests replace it to read what would be shown.
    using MessageBox = std::function<void(BoxKind kind, const QString& title, const QString& text)>;

    // What the analysis works with. Without a view no stripes can be drawn; without a registry
    // there are no surfaces to stripe.
    struct Parts {
        EnhancedVTKWidget* view = nullptr;
        EntityLifecycleManager* registry = nullptr;
        std::function<void(const std::string& message)> user_log;
        // The handles selected in the model tree, empty when nothing is (or there is no tree).
        std::function<std::vector<int>()> tree_selection;
    };

    explicit ZebraStripeAnalysisManager(Parts parts);
    ~ZebraStripeAnalysisManager() override;

    void show_analysis_dialog();
    void update_parameters(std::shared_ptr<ZebraStripeParameters> parameters);
    void apply_to_selected();
    void clear_all_analysis();
    void force_update_zebra_stripes();
    // The surfaces to stripe: every registered entity with a surface handle, in handle order (the
    // model tree's selection takes their place once the tree reports one).
    std::vector<int> get_selected_surface_handles() const;
    vtkActor* get_surface_actor(int handle) const;
    void refresh_viewport();

    const Parts parts;
    vtkSmartPointer<vtkRenderer> renderer;
    EnhancedVTKWidget* vtk_widget = nullptr;
    std::unique_ptr<ZebraStripeRenderer> zebra_renderer;
    std::unique_ptr<ZebraAnalysisDialog> dialog;
    MessageBox message_box;

private:
    void _setup_vtk_interactor_access(EnhancedVTKWidget* widget);
    void follow_registry();
    // A striped surface whose view actor was replaced is striped again on its new actor; one that
    // lost its actor loses its stripes.
    void restripe_if_rebuilt(int handle);
    void drop_stripes(int handle);
    void drop_all_stripes();
    void log(const std::string& message) const;
};
