/*
 * Builds the shared input part of curve dialogs: a degree group, a control point group with two or
 * three point sources, and a properties group. gather_points() returns the points of the selected
 * source, and the JSON, matrix and closing helpers turn such a list into what a curve creation
 * needs. Picking in the viewport is a mode held by the application; _picking_active mirrors it
 * here, and leaving the dialog by close, reject or finish_creation() ends it. The group builders
 * create the widgets that the other methods read without a null check, so they have to run first.
 */
#include "dialogs/curves/control_point_input.h"

#include "core/application.h"
#include "support/text_format.h"
#include "dialogs/curves/point_text_parser.h"
#include "gui/text_tones.h"
#include "gui/list_rows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iostream>

namespace {

QString status_style(TextTone tone)
{
    return text_tones::banner_style(tone) + " padding: 8px; border-radius: 4px; font-weight: bold;";
}

// Plain decimal notation with no exponent, so the columns of a point stay readable: fixed(2.5, 3)
// gives "2.500".
QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

} // namespace

ControlPointInputDialog::ControlPointInputDialog(VellaroApplication* cad_app)
    : CurveDialogBase(cad_app)
{
}

// The spin box made here bounds the degree to 1 through 10, starting at 3, and parameters_of()
// reads it later. The group has no parent yet, so the caller has to place it in a layout or
// otherwise own it.
QGroupBox* ControlPointInputDialog::build_degree_group()
{
    auto* group = new QGroupBox("Curve Degree");
    auto* row = new QHBoxLayout(group);
    degree_spin = new QSpinBox;
    degree_spin->setRange(1, 10);
    degree_spin->setValue(3);
    row->addWidget(new QLabel("Degree:"));
    row->addWidget(degree_spin);
    row->addStretch();
    return group;
}

// Without with_picking, the interactive widgets are not created, and on_point_source_changed()
// uses the missing radio to tell the two forms apart. start_lines become the initial text of the
// editor, one line each.
QGroupBox* ControlPointInputDialog::build_control_points_group(const QString& default_text,
                                                               const QStringList& start_lines, int table_height,
                                                               bool with_picking)
{
    auto* group = new QGroupBox("Control Points");
    auto* layout = new QVBoxLayout(group);
    // A button group is exclusive by default, so checking one radio unchecks the rest;
    // gather_points() relies on exactly one source being selected.
    auto* sources = new QButtonGroup(group);
    use_default_radio = new QRadioButton(default_text);
    use_custom_radio = new QRadioButton("Define custom control points");
    use_default_radio->setChecked(true);
    for (QRadioButton* radio : {use_default_radio, use_custom_radio}) {
        sources->addButton(radio);
        layout->addWidget(radio);
    }
    if (with_picking) {
        use_interactive_radio = new QRadioButton("Pick points interactively from viewport");
        sources->addButton(use_interactive_radio);
        layout->addWidget(use_interactive_radio);
    }
    default_points_label = new QLabel;
    default_points_label->setStyleSheet("background-color: palette(alternate-base); padding: 10px; border: 1px solid palette(light);");
    layout->addWidget(default_points_label);

    custom_points_widget = new QWidget;
    auto* custom = new QVBoxLayout(custom_points_widget);
    custom->addWidget(new QLabel("Define control points (X, Y, Z):"));
    points_table = new QPlainTextEdit(start_lines.join('\n'));
    points_table->setMaximumHeight(table_height);
    custom->addWidget(points_table);
    custom_points_widget->hide();
    layout->addWidget(custom_points_widget);

    if (with_picking) {
        interactive_points_widget = new QWidget;
        auto* picking = new QVBoxLayout(interactive_points_widget);
        auto* heading = new QLabel("Click points in the 3D viewport to define control points:");
        heading->setStyleSheet("font-weight: bold; color: palette(window-text);");
        picking->addWidget(heading);
        picked_points_list = new QListWidget;
        list_rows::keep_rows(picked_points_list);
        picking->addWidget(picked_points_list);
        auto* buttons = new QHBoxLayout;
        start_picking_button = new QPushButton;
        start_picking_button->setStyleSheet(button_style("#28a745", "#218838", true));
        clear_points_button = new QPushButton("Clear Points");
        clear_points_button->setStyleSheet(button_style("#dc3545", "#c82333", true));
        connect(clear_points_button, &QPushButton::clicked, this, &ControlPointInputDialog::clear_picked_points);
        buttons->addWidget(start_picking_button);
        buttons->addWidget(clear_points_button);
        buttons->addStretch();
        picking->addLayout(buttons);
        picking_status_label = new QLabel("Click 'Start Point Picking' then click points in the viewport");
        picking_status_label->setStyleSheet(active_status_style());
        picking_status_label->hide();
        picking->addWidget(picking_status_label);
        interactive_points_widget->hide();
        layout->addWidget(interactive_points_widget);
        // Gives the button its first caption and click handler, so it must come after the button
        // is created.
        set_picking_button(false);
        // With three sources, a change from custom to interactive leaves the default radio
        // untouched, so each radio has to report. One switch then runs the slot twice, which does
        // no harm because it only derives visibility from the current state.
        for (QRadioButton* radio : {use_default_radio, use_custom_radio, use_interactive_radio}) {
            connect(radio, &QRadioButton::toggled, this, &ControlPointInputDialog::on_point_source_changed);
        }
    } else {
        // With two exclusive sources, every switch toggles the default radio, so one connection
        // covers both directions.
        connect(use_default_radio, &QRadioButton::toggled, this, &ControlPointInputDialog::on_point_source_changed);
    }
    return group;
}

// An extra widget, when given, takes column 0 of the first row and moves the closed box to column
// 1; with null the box itself sits in column 0.
QGroupBox* ControlPointInputDialog::build_properties_group(const QString& title, const QStringList& colors,
                                                           QWidget* first_row_extra)
{
    auto* group = new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    closed_checkbox = new QCheckBox("Closed curve");
    int column = 0;
    if (first_row_extra != nullptr) {
        grid->addWidget(first_row_extra, 0, column++);
    }
    grid->addWidget(closed_checkbox, 0, column);
    color_combo = new QComboBox;
    color_combo->addItems(colors);
    grid->addWidget(new QLabel("Color:"), 1, 0);
    grid->addWidget(color_combo, 1, 1);
    return group;
}

// Points are numbered from 0 and shown with one decimal, so a first point (1, 2.5, 0) reads "P0:
// (1.0, 2.5, 0.0)". An empty list leaves just the header line.
QString ControlPointInputDialog::points_label_text(const QString& header, const PointList& points)
{
    QString text = header + "\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Eigen::Vector3d& p = points[i];
        text += QString("P%1: (%2, %3, %4)\n").arg(i).arg(fixed(p.x(), 1), fixed(p.y(), 1), fixed(p.z(), 1));
    }
    return text;
}

void ControlPointInputDialog::on_point_source_changed()
{
    const bool custom = use_custom_radio->isChecked();
    custom_points_widget->setVisible(custom);
    // In the form without picking, only the custom editor is shown or hidden; the label with the
    // default points stays visible.
    if (use_interactive_radio == nullptr) {
        return;
    }
    const bool interactive = use_interactive_radio->isChecked();
    default_points_label->setVisible(use_default_radio->isChecked());
    interactive_points_widget->setVisible(interactive);
    // Whether picking ends when another source is chosen depends on
    // stops_picking_when_source_left(). If that returns false, the mode goes on and further picks
    // are still added to the hidden list.
    if (!interactive && _picking_active && stops_picking_when_source_left()) {
        stop_point_picking();
    }
}

ControlPointInputDialog::PointList ControlPointInputDialog::parse_custom_points() const
{
    return point_text_parser::parse_points(points_table->toPlainText().toStdString(), minimum_typed_points(),
                                           too_few_points_message());
}

QString ControlPointInputDialog::picking_start_text() const
{
    return QString("Point picking active - Click points in viewport (Need %1 points minimum)").arg(picking_minimum());
}

QString ControlPointInputDialog::active_status_style() const { return status_style(TextTone::info); }

void ControlPointInputDialog::set_picking_button(bool picking)
{
    start_picking_button->setText(picking ? "Stop Point Picking" : "Start Point Picking");
    // Drops the earlier click connection to this dialog first. Otherwise the handlers would pile
    // up and one click would run both start and stop.
    start_picking_button->disconnect(this);
    if (picking) {
        connect(start_picking_button, &QPushButton::clicked, this, &ControlPointInputDialog::stop_point_picking);
    } else {
        connect(start_picking_button, &QPushButton::clicked, this, &ControlPointInputDialog::start_point_picking);
    }
}

// Without an application there is no viewport to pick from, so the user only gets a message and
// the picking state stays unchanged.
void ControlPointInputDialog::start_point_picking()
{
    if (cad_app == nullptr) {
        show_information("Point Picking Setup",
                         "Point picking functionality has been added to the application but requires VTK widget "
                         "support.\n\nFor now, you can use the 'Define custom control points' option to manually "
                         "enter coordinates.\n\nThe point picking feature will be fully functional once VTK viewport "
                         "clicking is integrated.");
        return;
    }
    guarded::run_guarded_void(
        [&] {
            // The application drops the callback when this dialog is destroyed; the pointer guards
            // against a pick that arrives while it is going.
            QPointer<ControlPointInputDialog> self(this);
            cad_app->start_point_picking_mode(this, [self](double x, double y, double z) {
                if (self != nullptr) {
                    self->on_point_picked(x, y, z);
                }
            });
            // Set only once the application has accepted the callback. If
            // start_point_picking_mode() throws, these lines are skipped and the button keeps
            // offering to start.
            _picking_active = true;
            set_picking_button(true);
            picking_status_label->setText(picking_start_text());
            picking_status_label->show();
        },
        [&](const std::string& error) {
            show_critical("Error", QString::fromStdString("Failed to start point picking: " + error));
        });
}

// Ends the mode but keeps the picked points, so they can still be used for the curve or extended
// by a later start.
void ControlPointInputDialog::stop_point_picking()
{
    if (cad_app != nullptr) {
        cad_app->stop_point_picking_mode();
    }
    _picking_active = false;
    set_picking_button(false);
    picking_status_label->hide();
}

// Each pick is appended as it comes, duplicates included. With a picking minimum of 4, the third
// pick still shows need_text(3), and the fourth switches to ready_text(4) in the success style.
void ControlPointInputDialog::on_point_picked(double x, double y, double z)
{
    picked_points.emplace_back(x, y, z);
    update_picked_points_display();
    const int picked = static_cast<int>(picked_points.size());
    if (picked >= picking_minimum()) {
        picking_status_label->setText(ready_text(picked));
        picking_status_label->setStyleSheet(status_style(TextTone::success));
    } else {
        picking_status_label->setText(need_text(picked));
    }
}

// Rebuilds the whole list from picked_points, so the row numbers always match the vector indexes.
void ControlPointInputDialog::update_picked_points_display()
{
    picked_points_list->clear();
    for (std::size_t i = 0; i < picked_points.size(); ++i) {
        const Eigen::Vector3d& p = picked_points[i];
        picked_points_list->addItem(
            QString("P%1: (%2, %3, %4)").arg(i).arg(fixed(p.x(), 3), fixed(p.y(), 3), fixed(p.z(), 3)));
    }
}

void ControlPointInputDialog::clear_picked_points()
{
    picked_points.clear();
    update_picked_points_display();
    // Picking itself goes on after a clear, so the label must lose the success text and style that
    // earlier picks may have set.
    if (_picking_active) {
        picking_status_label->setText(picking_start_text());
        picking_status_label->setStyleSheet(active_status_style());
    }
}

// Throws InputError when too few points were picked, instead of returning a short list; callers of
// gather_points() have to expect this.
ControlPointInputDialog::PointList ControlPointInputDialog::get_interactive_points() const
{
    if (static_cast<int>(picked_points.size()) < picking_minimum()) {
        throw point_text_parser::InputError(
            QString("At least %1 picked points are required, %2 picked")
                .arg(picking_minimum())
                .arg(picked_points.size())
                .toStdString());
    }
    return picked_points;
}

// QDialog::closeEvent() calls reject() on a visible dialog. The flag is already false by then, so
// the mode is stopped just once.
void ControlPointInputDialog::closeEvent(QCloseEvent* event)
{
    if (_picking_active) {
        stop_point_picking();
    }
    QDialog::closeEvent(event);
}

// Escape reaches reject() without a close event, so picking has to be stopped here as well.
void ControlPointInputDialog::reject()
{
    if (_picking_active) {
        stop_point_picking();
    }
    QDialog::reject();
}

// Returns the points as entered, without the repeated end point that close_points() adds. The
// default points are returned without a check of their number.
ControlPointInputDialog::PointList ControlPointInputDialog::gather_points() const
{
    if (use_default_radio->isChecked()) {
        return default_control_points;
    }
    if (use_custom_radio->isChecked()) {
        return parse_custom_points();
    }
    return get_interactive_points();
}

// Closes the curve by repeating the first point at the end: three points A, B, C become A, B, C,
// A. Lists of two or fewer stay as they are, even with the box ticked.
void ControlPointInputDialog::close_points(PointList& points, const std::string& line_label) const
{
    if (!closed_checkbox->isChecked() || points.size() <= 2) {
        return;
    }
    points.push_back(points.front());
    // Taken after push_back(), which may reallocate the vector and invalidate earlier references.
    const Eigen::Vector3d& p = points.front();
    std::cout << "🔄 " << line_label << ": Added first point [" << text_format::format_real(p.x()) << ", "
              << text_format::format_real(p.y()) << ", " << text_format::format_real(p.z()) << "] as last point"
              << std::endl;
}

Json ControlPointInputDialog::points_json(const PointList& points)
{
    Json list = Json::array();
    for (const Eigen::Vector3d& p : points) {
        list.push_back(Json::array({p.x(), p.y(), p.z()}));
    }
    return list;
}

// The degree is passed in rather than read from the spin box, so the record can hold a value the
// caller has adjusted. The points are stored as given, including a repeated end point if
// close_points() ran before.
Json ControlPointInputDialog::creation_record(const PointList& points, int degree) const
{
    return {{"closed", closed_checkbox->isChecked()},
            {"color", color_combo->currentText().toLower().toStdString()},
            {"degree", degree},
            {"control_points", points_json(points)}};
}

// One row per point with x, y, z as columns; the vectors are columns in Eigen, hence the
// transpose. An empty list gives a matrix of 0 rows and 3 columns.
PointRows ControlPointInputDialog::point_rows(const PointList& points)
{
    PointRows rows(static_cast<Eigen::Index>(points.size()), 3);
    for (std::size_t i = 0; i < points.size(); ++i) {
        rows.row(static_cast<Eigen::Index>(i)) = points[i].transpose();
    }
    return rows;
}

// Later entries overwrite earlier ones with the same key: middle can replace type, degree or
// control_points, while tail can replace anything. Either function may be empty. Any standard
// exception, such as too few picked points, yields an empty object, so the caller learns that the
// input is unusable but not why.
Json ControlPointInputDialog::parameters_of(const std::string& type,
                                            const std::function<Json(const PointList&)>& middle,
                                            const std::function<Json()>& tail) const
{
    try {
        const PointList points = gather_points();
        Json parameters = {{"type", type}, {"degree", degree_spin->value()}, {"control_points", points_json(points)}};
        if (middle) {
            parameters.update(middle(points));
        }
        parameters["closed"] = closed_checkbox->isChecked();
        parameters["color"] = color_combo->currentText().toLower().toStdString();
        if (tail) {
            parameters.update(tail());
        }
        return parameters;
    } catch (const std::exception&) {
        return Json::object();
    }
}

// Picking is stopped before registration, so it has ended even if register_created() returns
// false. In that case the dialog stays open with its input intact.
void ControlPointInputDialog::finish_creation(int handle, const std::string& entity_type, const Json& record,
                                              const std::string& what)
{
    if (_picking_active) {
        stop_point_picking();
        std::cout << "🛑 Automatically stopped point picking mode after successful curve creation" << std::endl;
    }
    if (register_created(handle, entity_type, record, what)) {
        accept();
    }
}
