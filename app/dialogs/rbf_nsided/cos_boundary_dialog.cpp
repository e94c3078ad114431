/*
 * Lets the user choose a model surface, a direction and a parameter, and has the kernel make the
 * iso curve there. The surface's handle travels in the user data of its list row, and
 * chosen_surface is the one place that reads it back, for the live label, the preview box and the
 * creation alike. Creation runs in a fixed order: make the curve, store the boundary, call the
 * callback, register the curve, close as accepted. A kernel failure stops before any of the later
 * steps and leaves the dialog open.
 */
#include "dialogs/rbf_nsided/cos_boundary_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/text_tones.h"
#include "gui/list_rows.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace surface_curve_dialogs;

COSBoundarySelectionDialog::COSBoundarySelectionDialog(QWidget* parent, Callback callback_, SafeTolvane* tolvane_,
                                                       VellaroApplication* cad_app_)
    : QDialog(parent)
    , callback(std::move(callback_))
    , tolvane(tolvane_)
    , cad_app(cad_app_)
    , show_message(message_boxes_for(this))
{
    setWindowTitle(QStringLiteral("COS Boundary Selection"));
    setMinimumSize(500, 700);
    setModal(true);
    // The widgets must exist first, because populate_surfaces writes into surface_list.
    create_widgets();
    populate_surfaces();
}

void COSBoundarySelectionDialog::create_widgets()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(15);
    auto* title = new QLabel(QStringLiteral("Create COS Boundary"));
    title->setStyleSheet(QStringLiteral("font: bold 12px;"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* info_group = new QGroupBox(QStringLiteral("COS Boundary Information"));
    auto* info_layout = new QVBoxLayout(info_group);
    auto* info = new QLabel(QStringLiteral("COS boundaries are curves that lie on surface parameter space.\n"
                                           "They enable G1/G2 continuity constraints for high-quality surface "
                                           "blending.\nSelect a surface and specify parameter values to create "
                                           "ISO curves."));
    info->setWordWrap(true);
    info_layout->addWidget(info);
    layout->addWidget(info_group);

    auto* surfaces_group = new QGroupBox(QStringLiteral("Available Surfaces"));
    auto* surfaces_layout = new QVBoxLayout(surfaces_group);
    surface_list = new QListWidget;
    list_rows::keep_rows(surface_list);
    surfaces_layout->addWidget(surface_list);
    layout->addWidget(surfaces_group);

    auto* params_group = new QGroupBox(QStringLiteral("ISO Curve Parameters"));
    auto* form = new QFormLayout(params_group);
    auto* directions = new QWidget;
    auto* direction_row = new QHBoxLayout(directions);
    direction_row->setContentsMargins(0, 0, 0, 0);
    u_radio = new QRadioButton(QStringLiteral("U-direction"));
    v_radio = new QRadioButton(QStringLiteral("V-direction"));
    u_radio->setChecked(true);
    // A button group is no widget and no layout takes it over, so the dialog is given as its
    // parent. The ids 0 and 1 stand for U and V, but the code below asks u_radio directly.
    direction_group = new QButtonGroup(this);
    direction_group->addButton(u_radio, 0);
    direction_group->addButton(v_radio, 1);
    direction_row->addWidget(u_radio);
    direction_row->addWidget(v_radio);
    direction_row->addStretch();
    form->addRow(QStringLiteral("Direction:"), directions);
    // The limits are repeated as text in the range hint below, so the two have to change together.
    parameter_spin = number_box(0.0, 1.0, 0.5, 3, 0.1);
    form->addRow(QStringLiteral("Parameter Value:"), parameter_spin);
    auto* range_hint = new QLabel(QStringLiteral("(Range: 0.0 to 1.0)"));
    range_hint->setStyleSheet(text_tones::style(TextTone::hint) + QStringLiteral(" font: 9px;"));
    form->addRow(QString(), range_hint);
    layout->addWidget(params_group);

    auto* preview_group = new QGroupBox(QStringLiteral("Preview"));
    auto* preview_layout = new QVBoxLayout(preview_group);
    auto* preview_button = new QPushButton(QStringLiteral("Preview COS Boundary"));
    preview_layout->addWidget(preview_button);
    preview_label = new QLabel(QStringLiteral("Select a surface and set parameters to preview"));
    preview_label->setStyleSheet(text_tones::style(TextTone::hint) + QStringLiteral(" font: 9px;"));
    preview_label->setWordWrap(true);
    preview_layout->addWidget(preview_label);
    layout->addWidget(preview_group);

    auto* buttons = new QHBoxLayout;
    auto* create_button = new QPushButton(QStringLiteral("Create COS Boundary"));
    auto* cancel_button = new QPushButton(QStringLiteral("Cancel"));
    buttons->addWidget(create_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);

    // The current item is null when the list loses its current row, for instance on being cleared;
    // the label is then left as it is.
    connect(surface_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        if (current != nullptr) {
            update_preview_info();
        }
    });
    // Only the U button is connected. The two buttons exclude each other, so choosing V toggles U
    // as well, and connecting both would refresh the label twice per change.
    connect(u_radio, &QRadioButton::toggled, this, &COSBoundarySelectionDialog::update_preview_info);
    connect(parameter_spin, &QDoubleSpinBox::valueChanged, this, &COSBoundarySelectionDialog::update_preview_info);
    connect(preview_button, &QPushButton::clicked, this, &COSBoundarySelectionDialog::preview_cos_boundary);
    connect(create_button, &QPushButton::clicked, this, &COSBoundarySelectionDialog::create_cos_boundary);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills the list once per dialog. Later calls return at once, also when the first one found no
// tolvane or no surface.
void COSBoundarySelectionDialog::populate_surfaces()
{
    if (surfaces_populated_) {
        return;
    }
    surfaces_populated_ = true;
    surface_list->clear();
    if (tolvane == nullptr) {
        // The placeholder rows carry no user data, and that is how chosen_surface tells them from
        // real surfaces.
        surface_list->addItem(QStringLiteral("No tolvane available"));
        return;
    }
    // Only the model's surfaces: the kernel may hold surfaces no one can see (previews, bases of
    // trimmed copies), and iso curves of those would tie the patch to nothing the user knows.
    for (const auto& [handle, entity] : model_entities(cad_app)) {
        // The registry also holds entities that are not surfaces, so the kernel is asked for the
        // kind behind each handle.
        if (tolvane->handle_kind(handle) == kernel_handles::HandleKind::surface) {
            auto* item = new QListWidgetItem(QStringLiteral("Surface %1").arg(handle));
            // The handle is stored as data rather than parsed back from the row's text, so the
            // wording can change freely.
            item->setData(Qt::UserRole, handle);
            surface_list->addItem(item);
        }
    }
    if (surface_list->count() == 0) {
        surface_list->addItem(QStringLiteral("No surfaces available"));
    }
}

std::optional<int> COSBoundarySelectionDialog::chosen_surface(bool explain)
{
    QListWidgetItem* item = surface_list->currentItem();
    // Validity is checked before the conversion, because toInt on an empty variant would yield 0
    // and pass for a handle.
    if (item == nullptr || !item->data(Qt::UserRole).isValid()) {
        if (explain) {
            // The two texts separate having no current row from having a placeholder row selected.
            show_message(QMessageBox::Warning, QStringLiteral("Warning"),
                         item == nullptr ? QStringLiteral("Please select a surface first.")
                                         : QStringLiteral("Invalid surface selection."));
        }
        return std::nullopt;
    }
    return item->data(Qt::UserRole).toInt();
}

void COSBoundarySelectionDialog::update_preview_info()
{
    if (surface_list->currentItem() == nullptr) {
        preview_label->setText(QStringLiteral("No surface selected"));
        return;
    }
    // Asked without explanation, since this runs at every change of the widgets and a message box
    // at each step would block the user. On a placeholder row the label keeps its last text.
    const auto surface = chosen_surface(false);
    if (!surface) {
        return;
    }
    // Surface 12 with U chosen and 0.5 entered reads "Surface 12, U-direction, parameter 0.500".
    preview_label->setText(QStringLiteral("Surface %1, %2-direction, parameter %3")
                               .arg(*surface)
                               .arg(u_radio->isChecked() ? "U" : "V")
                               .arg(parameter_spin->value(), 0, 'f', 3));
    preview_label->setStyleSheet(text_tones::style(TextTone::info) + QStringLiteral(" font: 9px;"));
}

// Only repeats the choices in a message box. The kernel is not called, so a preview leaves no
// curve behind.
void COSBoundarySelectionDialog::preview_cos_boundary()
{
    const auto surface = chosen_surface(true);
    if (!surface) {
        return;
    }
    show_message(QMessageBox::Information, QStringLiteral("COS Boundary Preview"),
                 QStringLiteral("Preview: ISO curve on Surface %1\nDirection: %2\nParameter: %3")
                     .arg(*surface)
                     .arg(u_radio->isChecked() ? "U" : "V")
                     .arg(parameter_spin->value(), 0, 'f', 3));
}

// The type is the text the kernel reported with the curve. The parameter is written with three
// decimals and a point whatever the locale, so 0.5 becomes 0.500, and parameters that agree to
// three decimals share a name.
std::string COSBoundarySelectionDialog::display_name_of(const std::string& type, int surface_handle, double parameter)
{
    return "COS-" + type + "-" + std::to_string(surface_handle) + "-" +
           QString::number(parameter, 'f', 3).toStdString();
}

void COSBoundarySelectionDialog::create_cos_boundary()
{
    const auto surface = chosen_surface(true);
    if (!surface) {
        return;
    }
    const double parameter = parameter_spin->value();
    // When the dialog was filled without a tolvane, the list has just its placeholder row, which
    // chosen_surface refuses, so the pointer is not used in that case.
    const IsoCurveResult result = u_radio->isChecked() ? tolvane->create_cos_iso_curve_u(*surface, parameter)
                                                       : tolvane->create_cos_iso_curve_v(*surface, parameter);
    if (!result.success) {
        show_message(QMessageBox::Critical, QStringLiteral("Error"),
                     QStringLiteral("Failed to create COS boundary: ") + QString::fromStdString(result.error));
        return;
    }
    CosBoundary boundary{result.curve_handle, *surface, result.type, parameter,
                         display_name_of(result.type, *surface, parameter)};
    debug_config::debug_success("geometry", "COS boundary created successfully: " + boundary.display_name);
    // Kept as a copy, so that whoever opened the dialog can still read the boundary after it
    // closes.
    selected_cos_boundary = boundary;
    // The receiver is called while the curve is not yet registered as a model curve, so it has to
    // work from the boundary's own fields and not look the curve up in the model.
    if (callback) {
        callback(boundary);
    }
    register_curves(cad_app, {boundary.curve_handle});
    // Reached only after a successful creation; cancelling leaves selected_cos_boundary empty.
    accept();
}
