#include "dialogs/cut_and_blend/trim_surface_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "dialogs/surface_curves/surface_pick_group.h"
#include "dialogs/cut_and_blend/cut_and_blend_services.h"
#include "dialogs/surface_curves/run_progress.h"
#include "gui/text_tones.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString valid_style()
{
    return text_tones::style(TextTone::success) + " font-size: 11px; padding: 8px;";
}

QString invalid_style()
{
    return text_tones::style(TextTone::error) + " font-size: 11px; padding: 8px; font-weight: bold;";
}

QString fixed3(double value) { return QString::number(value, 'f', 3); }

} // namespace

TrimSurfaceDialog::TrimSurfaceDialog(VellaroApplication* cad_app_)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle("Trim Surface");
    setMinimumSize(500, 760);
    QVBoxLayout* layout = surface_curve_dialogs::form_layout(this, "Trim Surface");
    surface_group =
        new SurfacePickGroup(surface_curve_dialogs::model_entities(cad_app), cad_app, this, " surfaces to trim");
    layout->addWidget(surface_group);

    auto* method = new QGroupBox("Trimming Method");
    auto* method_layout = new QVBoxLayout(method);
    rectangular_radio = new QRadioButton("Rectangular (Parameter Range)");
    rectangular_radio->setChecked(true);
    wire_radio = new QRadioButton("Wire-based (Boundary Curves)");
    method_layout->addWidget(rectangular_radio);
    method_layout->addWidget(wire_radio);
    layout->addWidget(method);

    param_stack = new QStackedWidget;
    param_stack->addWidget(create_rectangular_parameters_page());
    param_stack->addWidget(create_wire_parameters_page());
    layout->addWidget(param_stack);

    status_label = new QLabel;
    status_label->setWordWrap(true);
    layout->addWidget(status_label);
    create_button = surface_curve_dialogs::add_create_row(this, layout, "Create Trimmed Surface");
    connect(create_button, &QPushButton::clicked, this, &TrimSurfaceDialog::create_trimmed_surface);

    connect(rectangular_radio, &QRadioButton::toggled, this, &TrimSurfaceDialog::on_method_changed);
    connect(surface_group->surface_list, &QListWidget::currentRowChanged, this,
            &TrimSurfaceDialog::on_surface_selection_changed);
    for (QDoubleSpinBox* box : {u_min_spin, u_max_spin, v_min_spin, v_max_spin}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            if (!ignore_parameter_changes_) {
                user_has_modified_params = true;
            }
            validate_inputs();
        });
    }
    for (QCheckBox* box : {trim_u_check, trim_v_check}) {
        connect(box, &QCheckBox::toggled, this, &TrimSurfaceDialog::validate_inputs);
    }
    connect(trim_u_check, &QCheckBox::toggled, this, [this](bool on) {
        u_min_spin->setEnabled(on);
        u_max_spin->setEnabled(on);
    });
    connect(trim_v_check, &QCheckBox::toggled, this, [this](bool on) {
        v_min_spin->setEnabled(on);
        v_max_spin->setEnabled(on);
    });
    connect(keep_inside_radio, &QRadioButton::toggled, this, &TrimSurfaceDialog::validate_inputs);
    populate_curve_list();
    ignore_parameter_changes_ = false;
    validate_inputs();
}

TrimSurfaceDialog::~TrimSurfaceDialog() = default;

QWidget* TrimSurfaceDialog::create_rectangular_parameters_page()
{
    auto* page = new QGroupBox("Parameter Range");
    auto* form = new QFormLayout(page);
    auto* note = new QLabel("The window is given in the surface's own parameter values; choosing a surface "
                            "suggests one a tenth inside its domain.");
    note->setWordWrap(true);
    note->setStyleSheet(text_tones::style(TextTone::hint) + " font-style: italic;");
    form->addRow(note);
    u_min_spin = surface_curve_dialogs::number_box(-1000.0, 1000.0, 0.1, 4, 0.05);
    u_max_spin = surface_curve_dialogs::number_box(-1000.0, 1000.0, 0.9, 4, 0.05);
    v_min_spin = surface_curve_dialogs::number_box(-1000.0, 1000.0, 0.1, 4, 0.05);
    v_max_spin = surface_curve_dialogs::number_box(-1000.0, 1000.0, 0.9, 4, 0.05);
    form->addRow("U Min:", u_min_spin);
    form->addRow("U Max:", u_max_spin);
    form->addRow("V Min:", v_min_spin);
    form->addRow("V Max:", v_max_spin);
    trim_u_check = new QCheckBox("Trim in U direction");
    trim_u_check->setChecked(true);
    trim_v_check = new QCheckBox("Trim in V direction");
    trim_v_check->setChecked(true);
    form->addRow(trim_u_check);
    form->addRow(trim_v_check);
    return page;
}

QWidget* TrimSurfaceDialog::create_wire_parameters_page()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* boundary = new QGroupBox("Boundary Curves");
    auto* boundary_layout = new QVBoxLayout(boundary);
    boundary_layout->addWidget(new QLabel("Available Curves:"));
    available_curves_list = new QListWidget;
    available_curves_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    available_curves_list->setMaximumHeight(100);
    boundary_layout->addWidget(available_curves_list);
    const auto add_row = [&](const QString& add_text, const QString& remove_text, QListWidget* target) {
        auto* row = new QHBoxLayout;
        auto* add = new QPushButton(add_text);
        auto* remove = new QPushButton(remove_text);
        row->addWidget(add);
        row->addWidget(remove);
        connect(add, &QPushButton::clicked, this, [this, target] { add_curves_to(target); });
        connect(remove, &QPushButton::clicked, this, [this, target] { remove_selected_from(target); });
        return row;
    };
    selected_outer_list = new QListWidget;
    selected_outer_list->setMaximumHeight(80);
    selected_holes_list = new QListWidget;
    selected_holes_list->setMaximumHeight(70);
    boundary_layout->addLayout(add_row("Add to Boundary →", "← Remove", selected_outer_list));
    boundary_layout->addWidget(new QLabel("Selected Boundary Curves (one closed loop):"));
    boundary_layout->addWidget(selected_outer_list);
    boundary_layout->addLayout(add_row("Add Hole Curves →", "← Remove Hole", selected_holes_list));
    boundary_layout->addWidget(new QLabel("Hole Curves (one closed loop, optional):"));
    boundary_layout->addWidget(selected_holes_list);
    layout->addWidget(boundary);

    auto* side = new QGroupBox("Trim Direction");
    auto* side_layout = new QVBoxLayout(side);
    keep_inside_radio = new QRadioButton("Keep inside trimmed region");
    keep_inside_radio->setChecked(true);
    keep_outside_radio = new QRadioButton("Keep outside trimmed region");
    side_layout->addWidget(keep_inside_radio);
    side_layout->addWidget(keep_outside_radio);
    auto* note = new QLabel("Boundary curves are projected onto the surface along its normals. Keeping the "
                            "outside cuts the boundary out of the whole surface as a hole.");
    note->setWordWrap(true);
    note->setStyleSheet(text_tones::style(TextTone::hint) + " font-style: italic;");
    side_layout->addWidget(note);
    layout->addWidget(side);
    return page;
}

void TrimSurfaceDialog::populate_curve_list()
{
    available_curves_list->clear();
    for (const auto& [handle, entity] : surface_curve_dialogs::model_entities(cad_app)) {
        if (kernel->handle_kind(handle) != kernel_handles::HandleKind::curve) {
            continue;
        }
        const QString name = entity.name.empty() ? QString("Curve %1").arg(handle) : QString::fromStdString(entity.name);
        auto* item = new QListWidgetItem(
            QString("%1 (Handle: %2, Type: %3)").arg(name).arg(handle).arg(QString::fromStdString(entity.type)));
        item->setData(Qt::UserRole, handle);
        available_curves_list->addItem(item);
    }
}

void TrimSurfaceDialog::write_window(double u_min, double u_max, double v_min, double v_max)
{
    ignore_parameter_changes_ = true;
    u_min_spin->setValue(u_min);
    u_max_spin->setValue(u_max);
    v_min_spin->setValue(v_min);
    v_max_spin->setValue(v_max);
    ignore_parameter_changes_ = false;
}

void TrimSurfaceDialog::on_surface_selection_changed()
{
    const auto surface = surface_group->current_surface();
    const auto domain = surface ? kernel->get_surface_parameter_ranges(*surface) : std::nullopt;
    if (domain) {
        const double u_width = domain->u_max - domain->u_min;
        const double v_width = domain->v_max - domain->v_min;
        for (QDoubleSpinBox* box : {u_min_spin, u_max_spin}) {
            box->setRange(domain->u_min - u_width, domain->u_max + u_width);
        }
        for (QDoubleSpinBox* box : {v_min_spin, v_max_spin}) {
            box->setRange(domain->v_min - v_width, domain->v_max + v_width);
        }
        if (!user_has_modified_params) {
            write_window(domain->u_min + 0.1 * u_width, domain->u_max - 0.1 * u_width, domain->v_min + 0.1 * v_width,
                         domain->v_max - 0.1 * v_width);
        }
    }
    validate_inputs();
}

void TrimSurfaceDialog::on_method_changed()
{
    param_stack->setCurrentIndex(rectangular_radio->isChecked() ? 0 : 1);
    validate_inputs();
}

bool TrimSurfaceDialog::validate_inputs()
{
    QString text;
    bool valid = false;
    if (!surface_group->current_surface()) {
        text = "Please select a base surface";
    } else if (rectangular_radio->isChecked()) {
        if (trim_u_check->isChecked() && u_min_spin->value() >= u_max_spin->value()) {
            text = "U Min must be less than U Max";
        } else if (trim_v_check->isChecked() && v_min_spin->value() >= v_max_spin->value()) {
            text = "V Min must be less than V Max";
        } else if (!trim_u_check->isChecked() && !trim_v_check->isChecked()) {
            text = "At least one trim direction must be selected";
        } else {
            valid = true;
            text = QString("Ready to create rectangular trimmed surface (U: %1-%2, V: %3-%4)")
                       .arg(fixed3(u_min_spin->value()), fixed3(u_max_spin->value()), fixed3(v_min_spin->value()),
                            fixed3(v_max_spin->value()));
        }
    } else if (selected_outer_list->count() == 0) {
        text = "Please select at least one outer boundary curve";
    } else if (keep_outside_radio->isChecked() && selected_holes_list->count() > 0) {
        text = "Hole curves cannot be kept outside: remove them or keep the inside";
    } else {
        valid = true;
        text = QString("Ready to create wire-trimmed surface (%1 boundary, %2 holes, keep %3)")
                   .arg(selected_outer_list->count())
                   .arg(selected_holes_list->count())
                   .arg(keep_inside_radio->isChecked() ? "inside" : "outside");
    }
    status_label->setText(text);
    status_label->setStyleSheet(valid ? valid_style() : invalid_style());
    create_button->setEnabled(valid);
    return valid;
}

void TrimSurfaceDialog::add_curves_to(QListWidget* target)
{
    const std::vector<int> present = list_handles(*target);
    for (const QListWidgetItem* item : available_curves_list->selectedItems()) {
        const int handle = item->data(Qt::UserRole).toInt();
        if (std::find(present.begin(), present.end(), handle) == present.end()) {
            auto* copy = new QListWidgetItem(item->text());
            copy->setData(Qt::UserRole, handle);
            target->addItem(copy);
        }
    }
    validate_inputs();
}

void TrimSurfaceDialog::remove_selected_from(QListWidget* list)
{
    qDeleteAll(list->selectedItems());
    validate_inputs();
}

std::vector<int> TrimSurfaceDialog::list_handles(const QListWidget& list)
{
    std::vector<int> handles;
    for (int row = 0; row < list.count(); ++row) {
        handles.push_back(list.item(row)->data(Qt::UserRole).toInt());
    }
    return handles;
}

void TrimSurfaceDialog::create_trimmed_surface()
{
    const auto error = [this](const QString& text) { show_message(QMessageBox::Critical, "Trim Surface", text); };
    if (!validate_inputs()) {
        error(status_label->text());
        return;
    }
    const int base = *surface_group->current_surface();
    // The kernel's work runs off the GUI thread; the widgets are read before it starts.
    const bool rectangular = rectangular_radio->isChecked();
    const bool trim_u = trim_u_check->isChecked();
    const bool trim_v = trim_v_check->isChecked();
    // A direction left open keeps the surface's whole range: its spin boxes are not a window.
    const auto whole = kernel->get_surface_parameter_ranges(base);
    const bool open_u = !trim_u && whole.has_value();
    const bool open_v = !trim_v && whole.has_value();
    const double u_min = open_u ? whole->u_min : u_min_spin->value();
    const double u_max = open_u ? whole->u_max : u_max_spin->value();
    const double v_min = open_v ? whole->v_min : v_min_spin->value();
    const double v_max = open_v ? whole->v_max : v_max_spin->value();
    const std::vector<int> boundary = list_handles(*selected_outer_list);
    const std::vector<int> holes = list_handles(*selected_holes_list);
    const bool keep_outside = keep_outside_radio->isChecked();
    bool encloses_nothing = false;
    std::string reason;
    SafeTolvane* binding = kernel;
    const QPointer<QDialog> alive(this);
    const auto made = run_off_gui_thread(
        this, "Trimming the surface...",
        [&, binding] {
            int trimmed = 0;
            if (rectangular) {
                trimmed = binding->create_rectangular_trimmed_surface(base, u_min, u_max, v_min, v_max, trim_u, trim_v);
            } else {
                std::vector<std::vector<int>> inner_loops;
                if (!holes.empty()) {
                    inner_loops.push_back(holes);
                }
                trimmed = binding->create_wire_trimmed_surface(base, boundary, inner_loops, {});
                // A boundary that does not fall on the surface bounds nothing: the kernel would keep
                // an empty region, or cut a hole that removes nothing.
                const TrimmedSurfaceInfo inside =
                    trimmed > 0 ? binding->get_trimmed_surface_info(trimmed) : TrimmedSurfaceInfo{};
                if (trimmed > 0 && !(inside.success && inside.area > 0.0)) {
                    binding->delete_surface(trimmed);
                    encloses_nothing = true;
                    return 0;
                }
                if (trimmed > 0 && keep_outside) {
                    // Keeping the outside makes the boundary a hole in the whole surface.
                    binding->delete_surface(trimmed);
                    trimmed = binding->create_wire_trimmed_surface(base, {}, {boundary}, {});
                }
            }
            if (trimmed <= 0) {
                reason = binding->last_kernel_error();
            }
            return trimmed;
        },
        [binding](int trimmed) { binding->delete_surface(trimmed); });
    if (!made) {
        if (alive && cad_app != nullptr) {
            cad_app->log_message("⚠️ Trim cancelled; no surface was kept");
        }
        return;
    }
    const int handle = *made;
    if (encloses_nothing) {
        error(QString("The boundary curves do not enclose any part of surface %1: they lie off the surface").arg(base));
        return;
    }
    if (handle <= 0) {
        error(QString("The trimmed surface could not be made from surface %1%2")
                  .arg(base)
                  .arg(reason.empty() ? QString() : ": " + QString::fromStdString(reason)));
        return;
    }
    if (!cut_and_blend_dialogs::register_surfaces(cad_app, *kernel, {handle})) {
        error("The trimmed surface could not be added to the model; nothing was kept");
        return;
    }
    created_surface = handle;
    if (cad_app != nullptr) {
        cad_app->log_message("✅ Created trimmed surface " + std::to_string(handle) + " from surface " +
                             std::to_string(base));
    }
    accept();
}
