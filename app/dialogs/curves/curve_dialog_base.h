#pragma once

#include "support/guarded.h"
#include "support/json.h"
#include "gui/message_boxes.h"

#include <Eigen/Core>

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QBoxLayout;
class QLabel;
class QVBoxLayout;
class QPushButton;
class SafeTolvane;
class VellaroApplication;

// What every creating dialog of this folder shares: the application it was opened from (or
// none), its way to the kernel (the application's binding, or one of its own), the message boxes
// as replaceable callables, and the two endings of a creation: a failure shown in a critical box
// with the kernel's own reason, and a registration that takes the new object back out of the
// kernel when the model refuses it.
class CurveDialogBase : public QDialog {
    Q_OBJECT

public:
    // Shorter normals and axes have no direction the kernel would keep.
    static constexpr double minimum_direction_length = 1e-4;

    explicit CurveDialogBase(VellaroApplication* cad_app);
    ~CurveDialogBase() override;

    VellaroApplication* cad_app;
    SafeTolvane* kernel;

    message_boxes::Notice show_critical;
    message_boxes::Notice show_warning;
    message_boxes::Notice show_information;
    message_boxes::Question ask_question;

protected:
    // Whether a kernel library is loaded that exports `function`.
    bool kernel_offers(const char* function) const;
    // Why the kernel did not do what was asked: its last error text, or why no kernel is there.
    std::string kernel_reason() const;
    // The critical box "Error" with `what` followed by ": " and the kernel's reason.
    void report_kernel_failure(const std::string& what);
    // Hands the new object to the registry (with a type, or to be read from the kernel). True
    // without a registry to hand it to; false, with the object deleted from the kernel and the
    // failure shown, when the registry refused it.
    bool register_created(int handle, const std::optional<std::string>& entity_type, const Json& original_data,
                          const std::string& what);
    // Runs a create step under the error guard: a raised error is logged with its call stack and
    // shown as "Error creating <what>: " + its text; the dialog stays open.
    template <typename Body>
    void run_create(const std::string& what, Body&& body)
    {
        guarded::run_guarded_void(std::forward<Body>(body),
                                  [&](const std::string& error) { report_raised_error(what, error); });
    }
    void report_raised_error(const std::string& what, const std::string& error);
    // The ending of a primitive's creation: the failure box for a handle of 0 or less; else,
    // after `before_registering`, the registration (type read from the kernel) and accept.
    void finish_primitive(int handle, const std::string& noun,
                          const std::function<void(int handle)>& before_registering = {});
    // Deletes a kernel curve or surface that no entity stands for.
    void discard_kernel_object(int handle);

    // A coordinate box: -1000 to 1000, three decimals, the given value.
    static QDoubleSpinBox* coordinate_box(double value, double minimum = -1000.0, double maximum = 1000.0,
                                          int decimals = 3);
    // A group of three rows "X:", "Y:", "Z:" with the three boxes.
    static QGroupBox* vector_group(const QString& title, QDoubleSpinBox* x, QDoubleSpinBox* y, QDoubleSpinBox* z);
    static Eigen::Vector3d vector_of(const QDoubleSpinBox* x, const QDoubleSpinBox* y, const QDoubleSpinBox* z);
    // The vertical layout of a form: spacing 15, margins 15.
    static QVBoxLayout* form_layout(QDialog* dialog);
    // "(x, y, z)" with the shared number format.
    static std::string triple_text(const Eigen::Vector3d& v);
    // A coloured push button's style: white bold text on `background`, `hover` under the pointer.
    static QString button_style(const char* background, const char* hover, bool small = false);
    // The bold title label and the grey note label of the forms.
    static QLabel* title_label(const QString& text, const QString& style = "font: bold 14px;");
    static QLabel* note_label(const QString& text);
    // A row of two push buttons: the create button (with its style, when given) and "Cancel",
    // which rejects the dialog. Returns the create button.
    QPushButton* add_button_row(QBoxLayout* layout, const QString& create_text, const QString& style = {});
    // A direction that is too short to give a plane or an axis: the "Invalid Input" box, true.
    bool refuse_short_direction(const Eigen::Vector3d& direction, const QString& what);

private:
    std::unique_ptr<SafeTolvane> own_kernel_;
};
