#pragma once

#include "dialogs/surface_edit/surface_edit_dialog.h"

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

// Offset copies of one surface along its normal, on the positive side, the negative side or both.
// The exact offset is tried first, the sampled one (fitted at the chosen resolution) after it.
class OffsetSurfaceDialog : public SurfaceEditDialog {
    Q_OBJECT

public:
    explicit OffsetSurfaceDialog(VellaroApplication* application);

    QDoubleSpinBox* distance_spin = nullptr;
    QComboBox* direction_combo = nullptr;
    QSpinBox* resolution_spin = nullptr;

    // "surface_handle", "distance", "direction" ("positive", "negative" or "both"), "resolution".
    Json get_parameters() const;

protected:
    void apply() override;

private:
    // The new surface's handle, or the kernel's reason why none was made.
    int create_offset_surface(int surface, double signed_distance, std::string& failure) const;
};
