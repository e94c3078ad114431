#pragma once

#include "binding/surface_construction_results.h"
#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTextEdit;
class QTimer;
class SafeTolvane;
class SurfacePairSelector;
class VellaroApplication;

// A G2 blend surface between a boundary of one surface and a boundary of another: two surface
// lists with their boundaries, the blend's settings, a live preview and the creation. The preview
// is registered while shown and goes, with its kernel surface, on every way the dialog ends.
class JoinSurfacesDialog : public QDialog {
    Q_OBJECT
public:
    explicit JoinSurfacesDialog(VellaroApplication* cad_app);
    ~JoinSurfacesDialog() override;

    void update_blend_info();

    void on_tangent_scale_changed(int value);
    void on_auto_preview_changed(int state);
    void update_preview();
    void clear_preview();
    void create_blend_surface();

    // The blend settings the widgets hold now.
    G2BlendSettings blend_settings() const;

    // Removes the preview, whichever way the dialog ends.
    void done(int result) override;

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    // The shown preview surface; no value while none is shown.
    std::optional<int> preview_surface_handle;

    SurfacePairSelector* selection;
    QSpinBox* sample_count_spin;
    QComboBox* continuity_combo;
    QDoubleSpinBox* blend_length_spin;
    QSlider* tangent_scale_slider;
    QLabel* tangent_scale_value_label;
    QCheckBox* auto_preview_check;
    QPushButton* preview_button;
    QPushButton* clear_preview_button;
    QTextEdit* info_text;
    QPushButton* create_button;
    // Coalesces slider steps: one preview after the slider rests.
    QTimer* preview_timer;
    surface_curve_dialogs::MessageSink show_message;

private:
    void setup_ui();
    // The blend for the current settings, with the bridge curves the kernel made for it deleted;
    // no value (and a reason in `failure`) when the kernel made none.
    std::optional<int> make_blend(QString& failure);

    std::unique_ptr<SafeTolvane> own_kernel_;
};
