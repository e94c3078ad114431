#pragma once

#include "gui/vtk_view_widget.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class VellaroApplication;

// The 3-D viewport: the VTK view with the application's camera, background and interactor style.
class EnhancedVTKWidget : public VtkViewWidget {
    Q_OBJECT

public:
    // Called with the picked handle (empty for a click on nothing) and whether Ctrl was held.
    using SelectionCallback = std::function<void(std::optional<int> handle, bool ctrl_held)>;

    explicit EnhancedVTKWidget(QWidget* parent = nullptr);

    // Places the camera at (x, y, z) looking at the origin.
    void place_camera(double x, double y, double z);
    // Asks for one frame; VTK draws it in paintGL.
    void render();

    VellaroApplication* _main_app = nullptr;
    SelectionCallback selection_callback;
    std::string interaction_mode = "entity";
    std::vector<int> selected_handles;
};
