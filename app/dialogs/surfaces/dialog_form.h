#pragma once

#include "dialogs/surfaces/surface_dialog_support.h"
#include "support/json.h"

#include <Eigen/Core>

#include <QGroupBox>
#include <QString>

#include <memory>
#include <numbers>

class QDialog;
class QDoubleSpinBox;
class QGridLayout;
class QPushButton;
class QVBoxLayout;
class SafeTolvane;
class VellaroApplication;

// The parts every surface dialog's form is made of.
namespace surface_dialogs {

// Angles are typed in degrees and reach the kernel in radians.
inline constexpr double radians_per_degree = std::numbers::pi / 180.0;

// The binding a dialog works through: the application's, or one of its own without application.
class DialogKernel {
public:
    explicit DialogKernel(VellaroApplication* cad_app);
    ~DialogKernel();
    DialogKernel(const DialogKernel&) = delete;
    DialogKernel& operator=(const DialogKernel&) = delete;
    SafeTolvane* get() const { return kernel_; }

private:
    std::unique_ptr<SafeTolvane> own_;
    SafeTolvane* kernel_;
};

// A triple of spin boxes (X, Y, Z) in a grid, read as one vector.
struct VectorFields {
    QDoubleSpinBox* x;
    QDoubleSpinBox* y;
    QDoubleSpinBox* z;
    Eigen::Vector3d value() const;
    // The three values as shown, for a parameter record.
    Json triple() const;
    void set(const Eigen::Vector3d& value);
};
VectorFields add_vector_fields(QGridLayout* grid, double low, double high, int decimals,
                               const Eigen::Vector3d& initial);
QDoubleSpinBox* make_spin(double low, double high, int decimals, double initial);

// The direction made unit; throws CreationError "The <what> must not be the zero vector".
Eigen::Vector3d unit_direction(const Eigen::Vector3d& direction, const char* what);
// The dialog's title, size and main layout, with the title as its header.
QVBoxLayout* start_form(QDialog* dialog, const QString& title, int width, int height);
// A titled group box added to `layout`.
QGroupBox* add_group_box(QVBoxLayout* layout, const QString& title);
// A titled group holding a new layout of the given kind (grid or form), added to `layout`.
template <typename Layout>
Layout* add_group(QVBoxLayout* layout, const QString& title)
{
    return new Layout(add_group_box(layout, title));
}
// The failure line, then the create button (returned, for the caller to connect) and Cancel.
QPushButton* add_create_buttons(QDialog* dialog, QVBoxLayout* layout, FailureDisplay& failure,
                                const QString& create_text);

} // namespace surface_dialogs
