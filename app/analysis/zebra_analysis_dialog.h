#pragma once

#include "analysis/zebra_stripe_parameters.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class ZebraStripeAnalysisManager;

// The non-modal control window of the zebra-stripe analysis: it edits its own parameter record,
// shows the values and emits its change, apply and clear signals; it knows nothing of the view.
class ZebraAnalysisDialog : public QDialog {
    Q_OBJECT

public:
    // Asks the user for a colour, starting from the current one; an invalid colour means cancelled.
    using ColorChooser = std::function<QColor(const QColor& initial, QWidget* parent)>;

    explicit ZebraAnalysisDialog(QWidget* parent = nullptr);

    // Shared with whoever receives parameters_changed; never replaced.
    const std::shared_ptr<ZebraStripeParameters> parameters;
    // Set by the manager after construction; only "Refresh View" calls it.
    ZebraStripeAnalysisManager* zebra_manager = nullptr;
    // The toolkit's colour chooser unless replaced.
    ColorChooser color_chooser;

    QSlider* stripe_count_slider = nullptr;
    QSlider* thickness_slider = nullptr;
    QSlider* rotation_slider = nullptr;
    QSlider* contrast_slider = nullptr;
    QSlider* reflection_slider = nullptr;
    QSlider* resolution_slider = nullptr;
    QLabel* stripe_count_value = nullptr;
    QLabel* thickness_value = nullptr;
    QLabel* rotation_value = nullptr;
    QLabel* contrast_value = nullptr;
    QLabel* reflection_value = nullptr;
    QLabel* resolution_value = nullptr;
    QComboBox* pattern_type_combo = nullptr;
    QPushButton* color1_button = nullptr;
    QPushButton* color2_button = nullptr;
    QCheckBox* realtime_check = nullptr;
    QCheckBox* edges_check = nullptr;
    QCheckBox* discontinuity_check = nullptr;
    QPushButton* apply_button = nullptr;
    QPushButton* clear_button = nullptr;
    QPushButton* refresh_button = nullptr;
    QPushButton* close_button = nullptr;

signals:
    void parameters_changed(std::shared_ptr<ZebraStripeParameters> parameters);
    void apply_requested();
    void clear_requested();

public slots:
    void update_stripe_count(int value);
    void update_thickness(int value);
    void update_rotation(int value);
    void update_contrast(int value);
    void update_reflection(int value);
    void update_resolution(int value);
    void update_pattern_type(const QString& text);
    void update_realtime(bool checked);
    void update_edges(bool checked);
    void update_discontinuity(bool checked);
    void choose_color1();
    void choose_color2();
    void apply_analysis();
    void clear_analysis();
    void refresh_zebra_view();

private:
    void setup_ui();
    void connect_signals();
    // Emits parameters_changed when real-time updating is on.
    void changed();
    void choose_color(QColor& field, QPushButton* button);
};
