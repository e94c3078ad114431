#pragma once

#include "support/json.h"
#include "dialogs/surface_edit/surface_edit_dialog.h"

#include <functional>

class QLabel;
class QRadioButton;

// A copy of one surface with its U or V parametrisation reversed. The result record goes to the
// callback, which adds the new surface to the model; the chosen surface stays as it was.
class ReverseSurfaceDialog : public SurfaceEditDialog {
    Q_OBJECT

public:
    // Takes the record {"type", "handle", "original_handle", "direction", "name"}; false when the
    // new surface could not be added to the model.
    using ResultCallback = std::function<bool(const Json& record)>;

    ReverseSurfaceDialog(VellaroApplication* application, ResultCallback callback);

    QRadioButton* direction_u = nullptr;
    QRadioButton* direction_v = nullptr;
    QLabel* surface_type_label = nullptr;
    QLabel* surface_bounds_label = nullptr;

protected:
    void apply() override;

private:
    void update_surface_info(int handle);

    ResultCallback callback_;
};
