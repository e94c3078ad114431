#pragma once

#include <Eigen/Core>

#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

// The editors of one boundary's continuity constraint in the constrained Coons patch dialog. They
// only hold values and report every change by a signal without arguments; whoever listens reads
// the values through the getters.

// One 3-D vector (a tangent or a principal direction) as three numbers, with its length shown.
class Vector3DInput : public QWidget {
    Q_OBJECT
public:
    explicit Vector3DInput(const QString& label = "Vector",
                           const Eigen::Vector3d& default_vector = Eigen::Vector3d::UnitX(), QWidget* parent = nullptr);

    // The three values as displayed (six decimals).
    Eigen::Vector3d get_vector() const;
    void set_vector(double x, double y, double z);
    // A vector too short to normalise becomes the unit X vector.
    void normalize_vector();
    void update_magnitude_display();

    QDoubleSpinBox* x_input;
    QDoubleSpinBox* y_input;
    QDoubleSpinBox* z_input;
    QPushButton* normalize_button;
    QLabel* magnitude_label;

signals:
    void valueChanged();
};

// The two principal curvatures and their directions, as the user typed them.
struct CurvatureData {
    double k1 = 0.0;
    double k2 = 0.0;
    Eigen::Vector3d direction1 = Eigen::Vector3d::UnitX();
    Eigen::Vector3d direction2 = Eigen::Vector3d::UnitY();
};

class CurvatureInput : public QWidget {
    Q_OBJECT
public:
    explicit CurvatureInput(const QString& label = "Curvature", QWidget* parent = nullptr);

    CurvatureData get_curvature_data() const;
    void set_curvature_data(const CurvatureData& data);

    QDoubleSpinBox* k1_input;
    QDoubleSpinBox* k2_input;
    Vector3DInput* direction1_input;
    Vector3DInput* direction2_input;

signals:
    void valueChanged();
};

// The constraint of one active boundary: continuity 0 G0, 1 G1, 2 G2; strength 0 to 1; with
// auto extraction the kernel derives the constraint from the neighbouring surface
// `neighbor_handle` (-1 while none is chosen). The tangent is present for G1 and G2, the
// curvature for G2 only.
struct BoundaryConstraint {
    int boundary_index = 0;
    int continuity = 1;
    double strength = 0.8;
    bool auto_extract = false;
    int neighbor_handle = -1;
    std::optional<Eigen::Vector3d> g1_tangent;
    std::optional<CurvatureData> g2_curvature;
};

// "G0", "G1" or "G2".
QString continuity_text(int continuity);

class BoundaryConstraintWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int manual_source = 0;
    static constexpr int auto_detect_source = 1;

    BoundaryConstraintWidget(const QString& boundary_name, int boundary_index, QWidget* parent = nullptr);

    // No value while the boundary's constraint is switched off.
    std::optional<BoundaryConstraint> get_constraint_data() const;
    bool is_active() const;

    // The surfaces a neighbour may be chosen from: handle and shown name each.
    void set_neighbor_surfaces(const std::vector<std::pair<int, QString>>& surfaces);
    // Chooses a listed surface as the neighbour; false for a surface that is not listed.
    bool set_neighbor_surface(int handle);
    std::optional<int> neighbor_surface() const;

    QString boundary_name;
    int boundary_index;
    QGroupBox* group_box;
    QComboBox* continuity_combo;
    QSlider* strength_slider;
    QLabel* strength_value_label;
    QComboBox* neighbor_combo;
    QComboBox* neighbor_surface_combo;
    QPushButton* pick_neighbor_button;
    Vector3DInput* g1_widget;
    CurvatureInput* g2_widget;

signals:
    void constraintChanged();
    // The user asked to pick this boundary's neighbour in the view.
    void neighborPickRequested(int boundary_index);

private:
    void on_continuity_type_changed(int index);
    void on_strength_changed(int value);
    void enable_neighbor_choice();
};
