#pragma once

#include "dialogs/continuity/continuity_services.h"
#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QRadioButton;
class QTextEdit;
class SafeTolvane;
class SurfacePairSelector;
class VellaroApplication;

// Joins two surfaces along one boundary of each: by moving control rows of one or both surfaces
// (G0, G1 or G2 across the seam) or by a bridge surface between them. Every figure the dialog shows
// is measured by the kernel; a stitch the kernel refuses leaves both control nets as they were.
class SurfaceStitchingDialog : public QDialog {
    Q_OBJECT
public:
    explicit SurfaceStitchingDialog(VellaroApplication* cad_app);
    ~SurfaceStitchingDialog() override;

    void analyze_boundaries();
    void check_compatibility();
    // Gives both boundaries the same degree and knots (exact degree elevation and knot insertion),
    // keeping both shapes; the model's records follow the kernel.
    void make_compatible();
    void stitch_surfaces();
    // Shows what "Stitch Surfaces" would make, on copies of the surfaces (or the bridge itself),
    // with the seam measured on them; the model's surfaces stay as they are.
    void preview_stitch();
    void clear_preview();
    void show_help();

    // Removes the preview, whichever way the dialog ends.
    void done(int result) override;

    // The seam between the chosen boundaries as the kernel measures it now; no value when it
    // cannot be measured.
    std::optional<continuity_dialogs::SeamMeasure> measure_seam() const;

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    SurfacePairSelector* selection;
    QTextEdit* gap_info;
    QButtonGroup* mode_group;
    QRadioButton* to_left_radio;
    QRadioButton* to_right_radio;
    QRadioButton* to_middle_radio;
    QRadioButton* bridge_radio;
    QComboBox* continuity_combo;
    QDoubleSpinBox* position_tolerance;
    QDoubleSpinBox* angular_tolerance;
    QGroupBox* bridge_options;
    QDoubleSpinBox* tangent_scale;
    // Kept disabled: the kernel builds every bridge at its own width.
    QCheckBox* adaptive_width;
    QDoubleSpinBox* custom_width;
    QTextEdit* compat_info;
    QCheckBox* verify_quality;
    QTextEdit* preview_info;
    // The surfaces the shown preview consists of; empty while none is shown.
    std::vector<int> preview_surface_handles;
    surface_curve_dialogs::MessageSink show_message;

private:
    void setup_ui();
    // Both chosen surfaces, or no value after telling the user what is missing.
    std::optional<std::pair<int, int>> chosen_surfaces();
    // The kernel's stitch of the two surfaces along the chosen boundaries, in the chosen mode and
    // continuity: 0, or the kernel's code.
    int run_stitch(int surface1, int surface2);
    void stitch_in_place(int surface1, int surface2);
    // The bridge between the chosen boundaries, its construction curves deleted; no value (and the
    // reason in `failure`) when the kernel made none.
    std::optional<int> build_bridge(int surface1, int surface2, QString& failure);
    void make_bridge(int surface1, int surface2);

    std::unique_ptr<SafeTolvane> own_kernel_;
};
