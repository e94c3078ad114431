#pragma once

#include "dialogs/surface_curves/dialog_services.h"

#include <Eigen/Core>

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QTextEdit;
class QWidget;
class SafeTolvane;
class SurfacePickGroup;
class VellaroApplication;

// Plane sections of one surface: one plane, or a family of parallel planes centred on it.
class SectionCurvesDialog : public QDialog {
    Q_OBJECT
public:
    explicit SectionCurvesDialog(VellaroApplication* cad_app, const QString& title = "Create Section Curves");
    ~SectionCurvesDialog() override;

    struct Plane {
        Eigen::Vector3d origin;
        Eigen::Vector3d normal; // unit length
    };
    // The plane the form defines; throws std::invalid_argument "Normal vector cannot be zero".
    Plane get_plane_parameters() const;
    void on_method_changed(const QString& method);
    void create_section_curves();

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    SurfacePickGroup* surface_group;
    QComboBox* method_combo;
    QWidget* preset_widget;
    QComboBox* preset_combo;
    QDoubleSpinBox* offset_spin;
    QWidget* custom_widget;
    QDoubleSpinBox* origin_x;
    QDoubleSpinBox* origin_y;
    QDoubleSpinBox* origin_z;
    QDoubleSpinBox* normal_x;
    QDoubleSpinBox* normal_y;
    QDoubleSpinBox* normal_z;
    QCheckBox* multiple_check;
    QSpinBox* count_spin;
    QDoubleSpinBox* spacing_spin;
    QDoubleSpinBox* tolerance_spin;
    QTextEdit* results_text;
    surface_curve_dialogs::MessageSink show_message;

private:
    std::unique_ptr<SafeTolvane> own_kernel_;
};
