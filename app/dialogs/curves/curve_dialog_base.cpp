/*
 * Supplies the creating dialogs with a kernel, form-building helpers and the common end of a
 * creation. The constructor settles which kernel is used, and the later steps go through that one
 * pointer. finish_primitive passes a valid handle to register_created; if the registry refuses it,
 * discard_kernel_object takes the object out of the kernel again, and accept is reached only after
 * a successful registration. Errors raised inside run_create end in report_raised_error, which
 * leaves the dialog open.
 */
#include "dialogs/curves/curve_dialog_base.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "core/application.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/text_tones.h"
#include "gui/whole_value_spin_box.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CurveDialogBase::CurveDialogBase(VellaroApplication* cad_app)
    : QDialog(nullptr)
    , cad_app(cad_app)
    , kernel(nullptr)
    , show_critical(message_boxes::critical(this))
    , show_warning(message_boxes::warning(this))
    , show_information(message_boxes::information(this))
    , ask_question(message_boxes::yes_no_question(this))
{
    if (cad_app != nullptr && cad_app->safe_kernel != nullptr) {
        kernel = cad_app->safe_kernel.get();
    } else {
        // The kernel made here belongs to the dialog and is destroyed with it, while the
        // application's is only borrowed. If loading fails, `kernel` is still set but may have no
        // library, so callers must test library() and not just the pointer.
        own_kernel_ = std::make_unique<SafeTolvane>();
        if (own_kernel_->load_library()) {
            own_kernel_->initialize_c_kernel();
        }
        kernel = own_kernel_.get();
    }
}

// Defaulted here because the header only declares SafeTolvane, and unique_ptr needs the full type
// to delete it.
CurveDialogBase::~CurveDialogBase() = default;

bool CurveDialogBase::kernel_offers(const char* function) const
{
    return kernel != nullptr && kernel->library() && kernel->library()->has(function);
}

std::string CurveDialogBase::kernel_reason() const
{
    if (kernel != nullptr && kernel->library()) {
        const std::string reason = kernel->last_kernel_error();
        return reason.empty() ? "the kernel gave no reason" : reason;
    }
    if (kernel != nullptr) {
        // Without a library there is no last error to read, so the binding is asked why it is
        // unavailable; the fixed text below covers the case where it has no answer.
        if (const auto reason = kernel->kernel_unavailable_reason()) {
            return *reason;
        }
    }
    return "the kernel library is not available";
}

void CurveDialogBase::report_kernel_failure(const std::string& what)
{
    show_critical("Error", QString::fromStdString(what + ": " + kernel_reason()));
}

bool CurveDialogBase::register_created(int handle, const std::optional<std::string>& entity_type,
                                       const Json& original_data, const std::string& what)
{
    if (cad_app == nullptr || cad_app->entity_lifecycle_manager == nullptr) {
        return true;
    }
    if (cad_app->entity_lifecycle_manager->on_entity_created(handle, entity_type, original_data)) {
        return true;
    }
    // The object is deleted before the box is shown, so the statement that it was not kept already
    // holds when the user reads it.
    discard_kernel_object(handle);
    show_critical("Error", QString::fromStdString(what + ": the model did not take the new object " +
                                                  std::to_string(handle) + "; it was not kept"));
    return false;
}

void CurveDialogBase::report_raised_error(const std::string& what, const std::string& error)
{
    debug_config::debug_error("curve", "Error creating " + what + ": " + error);
    guarded::write_stack_trace(error);
    show_critical("Error", QString::fromStdString("Error creating " + what + ": " + error));
}

void CurveDialogBase::finish_primitive(int handle, const std::string& noun,
                                       const std::function<void(int handle)>& before_registering)
{
    using namespace debug_config;
    if (handle <= 0) {
        debug_error("kernel", noun + " creation failed with handle: " + std::to_string(handle));
        report_kernel_failure(noun + " creation failed");
        return;
    }
    debug_success("kernel", noun + " created successfully with handle: " + std::to_string(handle));
    // The default argument is an empty std::function, and calling an empty one would throw.
    if (before_registering) {
        before_registering(handle);
    }
    // On a refusal register_created has already deleted the object and shown the box, so returning
    // without accept is all that remains.
    if (!register_created(handle, std::nullopt, nullptr, noun + " creation failed")) {
        return;
    }
    debug_print("curve", "📝 " + noun + " registered with entity lifecycle manager");
    accept();
}

void CurveDialogBase::discard_kernel_object(int handle)
{
    if (kernel == nullptr || handle <= 0) {
        return;
    }
    // Whatever is not a surface is deleted as a curve, so another kind of object would need its
    // own branch here.
    if (kernel->handle_kind(handle) == kernel_handles::HandleKind::surface) {
        kernel->delete_surface(handle);
    } else {
        kernel->delete_curve(handle);
    }
}

QDoubleSpinBox* CurveDialogBase::coordinate_box(double value, double minimum, double maximum, int decimals)
{
    auto* box = new WholeValueSpinBox;
    // The range and decimals must come before the value. A Qt double spin box starts with 0 to
    // 99.99 and two decimals and fits a value to them, so 150 set first would become 99.99.
    box->setRange(minimum, maximum);
    box->setDecimals(decimals);
    box->setValue(value);
    return box;
}

QGroupBox* CurveDialogBase::vector_group(const QString& title, QDoubleSpinBox* x, QDoubleSpinBox* y,
                                         QDoubleSpinBox* z)
{
    auto* group = new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (auto [label, box] : {std::pair{"X:", x}, std::pair{"Y:", y}, std::pair{"Z:", z}}) {
        grid->addWidget(new QLabel(label), row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    return group;
}

Eigen::Vector3d CurveDialogBase::vector_of(const QDoubleSpinBox* x, const QDoubleSpinBox* y, const QDoubleSpinBox* z)
{
    return {x->value(), y->value(), z->value()};
}

QLabel* CurveDialogBase::title_label(const QString& text, const QString& style)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(style);
    return label;
}

QLabel* CurveDialogBase::note_label(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(text_tones::style(TextTone::hint) + " font: 9px;");
    return label;
}

QPushButton* CurveDialogBase::add_button_row(QBoxLayout* layout, const QString& create_text, const QString& style)
{
    auto* row = new QHBoxLayout;
    auto* create = new QPushButton(create_text);
    if (!style.isEmpty()) {
        create->setStyleSheet(style);
    }
    auto* cancel = new QPushButton("Cancel");
    row->addWidget(create);
    row->addWidget(cancel);
    layout->addLayout(row);
    // Only "Cancel" is connected here; the caller must connect the returned create button.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return create;
}

bool CurveDialogBase::refuse_short_direction(const Eigen::Vector3d& direction, const QString& what)
{
    // The kernel would quietly put a default direction in place of one this short.
    if (direction.allFinite() && direction.norm() >= minimum_direction_length) {
        return false;
    }
    // Infinite and NaN components end here as well as short lengths: (0, 0, 0.00005) is refused,
    // (0, 0, 0.01) is not. The result true means refused, so the caller must stop.
    show_critical("Invalid Input", what + " must not be zero (its length must be at least 0.0001)");
    return true;
}

QVBoxLayout* CurveDialogBase::form_layout(QDialog* dialog)
{
    auto* layout = new QVBoxLayout(dialog);
    layout->setSpacing(15);
    layout->setContentsMargins(15, 15, 15, 15);
    return layout;
}

std::string CurveDialogBase::triple_text(const Eigen::Vector3d& v)
{
    return "(" + text_format::format_real(v.x()) + ", " + text_format::format_real(v.y()) + ", " +
           text_format::format_real(v.z()) + ")";
}

QString CurveDialogBase::button_style(const char* background, const char* hover, bool small)
{
    // The numbers follow the argument order, not the place in the text, so %2 for the hover colour
    // comes last. One arg call fills all four markers in a single pass.
    return QString("QPushButton { background-color: %1; color: white; font-weight: bold; padding: %3; "
                   "border-radius: %4; border: none; } QPushButton:hover { background-color: %2; }")
        .arg(background, hover, small ? "8px 16px" : "10px 20px", small ? "4px" : "5px");
}
