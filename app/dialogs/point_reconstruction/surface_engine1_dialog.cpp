/*
 * Lets the user tick model points, choose degrees, control-point counts and a fitting mode, and
 * has the kernel fit a B-spline surface to them. Ticking a point or changing a degree recomputes
 * the count entries, which then pass through the cap check. On creation the widgets are read into
 * a JSON record, the record is checked and handed to the kernel, and in Expert mode the result
 * must also meet the tolerance. Only a surface that gets through is stored, registered with the
 * application and followed by closing the dialog. List rows and row_points_ share one index, which
 * the selection code relies on.
 */
#include "dialogs/point_reconstruction/surface_engine1_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "support/entity_types.h"
#include "dialogs/point_interpolation/point_lists.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/text_tones.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace debug_config;

namespace {

// Turns an entry's text into an int or throws with the field's name and the text in the message.
// Empty text throws too; create_surface catches this and shows it in a message box.
int whole_number(const QString& text, const char* what)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) {
        throw std::invalid_argument(std::string(what) + " \"" + text.toStdString() + "\" is not a whole number");
    }
    return value;
}

double real_number(const QString& text, const char* what)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        throw std::invalid_argument(std::string(what) + " \"" + text.toStdString() + "\" is not a number");
    }
    return value;
}

// The largest count the control-point entries take.
constexpr int control_cap = 5;

// Three significant digits for deviations in messages: 0.0123456 becomes 0.0123.
QString figure(double value) { return QString::number(value, 'g', 3); }

QLineEdit* control_entry()
{
    auto* entry = new QLineEdit("4");
    // The validator limits typing to 1 to 5. Text set by the program is not held back by it, which
    // is why _validate_control_points applies the cap again.
    entry->setValidator(new QIntValidator(1, control_cap, entry));
    return entry;
}

QComboBox* degree_combo()
{
    auto* combo = new QComboBox;
    // The item texts are read back with toInt as the degree, so they must stay plain whole
    // numbers.
    combo->addItems({"1", "2", "3", "4", "5"});
    combo->setCurrentText("3");
    return combo;
}

} // namespace

// Builds the widgets, wires them, then sets the starting state. The kernel pointer is borrowed
// from the application, which must outlive the dialog; without an application it is null and
// create_surface reports that.
SurfaceEngine1Dialog::SurfaceEngine1Dialog(VellaroApplication* application)
    : cad_app(application)
    , kernel(application != nullptr ? application->safe_kernel.get() : nullptr)
    , show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle("Surface Engine1: Surface From Points Fitting");
    resize(600, 700);
    auto* dialog_layout = new QVBoxLayout(this);
    dialog_layout->setContentsMargins(10, 10, 10, 10);
    auto* scroll_area = new QScrollArea;
    scroll_area->setWidgetResizable(true);
    auto* content_widget = new QWidget;
    auto* main_layout = new QVBoxLayout(content_widget);
    main_layout->setContentsMargins(15, 15, 15, 15);
    scroll_area->setWidget(content_widget);
    dialog_layout->addWidget(scroll_area);

    auto* title = new QLabel("Surface Engine1: Point Cloud to B-spline Surface");
    title->setStyleSheet("font-weight: bold; font-size: 14pt;");
    main_layout->addWidget(title);
    main_layout->addWidget(new QLabel("Create a smooth B-spline surface that approximates a point cloud using\n"
                                      "least squares plane projection and advanced parameterization methods."));

    auto* point_frame = new QGroupBox("Point Cloud Selection");
    auto* point_layout = new QVBoxLayout(point_frame);
    point_list_widget = new QListWidget;
    // Connected before the list is filled, so filling it already calls _update_control_points
    // while later widgets do not exist yet; the null check there absorbs those calls.
    connect(point_list_widget, &QListWidget::itemChanged, this, [this] { _update_control_points(); });
    _populate_point_list();
    point_list_widget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    point_layout->addWidget(point_list_widget);
    auto* select_row = new QHBoxLayout;
    auto* select_all = new QPushButton("Select All");
    auto* select_none = new QPushButton("Select None");
    connect(select_all, &QPushButton::clicked, this, [this] { _select_all_points(); });
    connect(select_none, &QPushButton::clicked, this, [this] { _select_none_points(); });
    select_row->addWidget(select_all);
    select_row->addWidget(select_none);
    point_layout->addLayout(select_row);
    main_layout->addWidget(point_frame);

    mode_frame = new QGroupBox("Fitting Mode");
    auto* mode_layout = new QVBoxLayout(mode_frame);
    fitting_mode_group = new QButtonGroup(this);
    fast_radio = new QRadioButton("Fast - Speed optimized (basic least squares)");
    smart_radio = new QRadioButton("Smart - Quality optimized with intelligent automation (Recommended)");
    expert_radio = new QRadioButton("Expert - Manual control of all parameters");
    for (QRadioButton* radio : {fast_radio, smart_radio, expert_radio}) {
        fitting_mode_group->addButton(radio);
        mode_layout->addWidget(radio);
    }
    main_layout->addWidget(mode_frame);

    params_frame = new QGroupBox("Surface Parameters");
    auto* params_layout = new QFormLayout(params_frame);
    degree_u_combo = degree_combo();
    degree_v_combo = degree_combo();
    control_points_u_entry = control_entry();
    control_points_v_entry = control_entry();
    control_point_warning = new QLabel;
    control_point_warning->setWordWrap(true);
    set_warning_look(false);
    param_method_label = new QLabel("Parameterization:");
    param_method_combo = new QComboBox;
    param_method_combo->addItems({"Least Squares Plane", "Uniform", "Chord Length"});
    params_layout->addRow("U Degree:", degree_u_combo);
    params_layout->addRow("V Degree:", degree_v_combo);
    params_layout->addRow("U Control Points:", control_points_u_entry);
    params_layout->addRow("V Control Points:", control_points_v_entry);
    params_layout->addRow("", control_point_warning);
    params_layout->addRow(param_method_label, param_method_combo);
    main_layout->addWidget(params_frame);

    advanced_frame = new QGroupBox("Advanced Options (Expert Mode)");
    auto* advanced_layout = new QFormLayout(advanced_frame);
    condition_analysis_check = new QCheckBox("Condition analysis + auto-regularization");
    force_regularization_check = new QCheckBox("Force regularization");
    regularization_lambda_entry = new QLineEdit("1e-6");
    advanced_param_check = new QCheckBox("Advanced parameterization (PCA)");
    shape_analysis_check = new QCheckBox("Shape analysis (planarity detection)");
    boundary_detection_check = new QCheckBox("Boundary detection");
    fitting_tolerance_entry = new QLineEdit("1e-6");
    condition_threshold_entry = new QLineEdit("1e12");
    advanced_layout->addRow(condition_analysis_check);
    advanced_layout->addRow(force_regularization_check);
    advanced_layout->addRow("Lambda:", regularization_lambda_entry);
    advanced_layout->addRow(advanced_param_check);
    advanced_layout->addRow(shape_analysis_check);
    advanced_layout->addRow(boundary_detection_check);
    advanced_layout->addRow("Tolerance:", fitting_tolerance_entry);
    advanced_layout->addRow("Threshold:", condition_threshold_entry);
    for (QCheckBox* check : {condition_analysis_check, advanced_param_check, shape_analysis_check,
                             boundary_detection_check}) {
        check->setChecked(true);
    }
    main_layout->addWidget(advanced_frame);

    quality_frame = new QGroupBox("Quality Guide");
    auto* quality_layout = new QVBoxLayout(quality_frame);
    quality_layout->addWidget(new QLabel("Planar: ~1.0 | Curved: 0.7-0.9 | Complex: 0.5-0.7"));
    main_layout->addWidget(quality_frame);
    status_label = new QLabel;
    status_label->setStyleSheet(text_tones::style(TextTone::info));
    status_label->setWordWrap(true);
    main_layout->addWidget(status_label);

    auto* button_row = new QHBoxLayout;
    button_row->addStretch();
    auto* create_button = new QPushButton("Create Surface");
    auto* cancel_button = new QPushButton("Cancel");
    button_row->addWidget(create_button);
    button_row->addWidget(cancel_button);
    dialog_layout->addLayout(button_row);

    connect(fitting_mode_group, &QButtonGroup::buttonToggled, this, [this] { _update_mode_visibility(); });
    connect(degree_u_combo, &QComboBox::currentIndexChanged, this, [this] { _update_control_points(); });
    connect(degree_v_combo, &QComboBox::currentIndexChanged, this, [this] { _update_control_points(); });
    connect(control_points_u_entry, &QLineEdit::textChanged, this, [this] { _validate_control_points(); });
    connect(control_points_v_entry, &QLineEdit::textChanged, this, [this] { _validate_control_points(); });
    connect(create_button, &QPushButton::clicked, this, [this] { create_surface(); });
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);

    // Qt button groups are exclusive by default, so from here on one mode is checked and
    // checkedButton can be used without a null test.
    smart_radio->setChecked(true);
    _update_mode_visibility();
    _update_control_points();
    // Runs after _update_control_points because that call also writes the status line; the text
    // set here is the one the user sees first.
    if (row_points_.empty()) {
        status_label->setText("No point entities found. Load a point cloud file first.");
        _set_widgets_enabled(false);
    } else {
        QString status = QString("Found %1 point entities").arg(row_points_.size());
        if (!unreadable_.isEmpty()) {
            // The joined names are filled in last, so a name that contains something like "%1" is
            // not taken for a place marker.
            status += QString("; %1 left out, their coordinates cannot be read: %2")
                          .arg(unreadable_.size())
                          .arg(unreadable_.join(", "));
        }
        status_label->setText(status);
    }
}

// Adds one row for each point entity, readable or not, and pushes its coordinates to row_points_
// in the same step. Skipping an unreadable point in just one of the two would shift the later rows
// onto the wrong coordinates.
void SurfaceEngine1Dialog::_populate_point_list()
{
    for (const auto& [handle, entity] : surface_curve_dialogs::model_entities(cad_app)) {
        if (entity.type != entity_types::point) {
            continue;
        }
        const auto p = point_interpolation::entity_coordinates(entity, kernel);
        if (!p) {
            debug_warn("kernel", "Coordinates of point ", entity.name, " (handle: ", entity.handle,
                       ") cannot be read; it is left out");
        }
        row_points_.push_back(p);
        const QString name = QString::fromStdString(entity.name);
        auto* item = new QListWidgetItem(
            p ? QString("%1: (%2, %3, %4)").arg(name).arg(p->x(), 0, 'f', 3).arg(p->y(), 0, 'f', 3).arg(p->z(), 0, 'f', 3)
              : name + ": (coordinates cannot be read)");
        point_list_widget->addItem(item);
        if (p) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Points visible in the model start out ticked; hidden ones are listed but have to be
            // ticked by hand.
            item->setCheckState(entity.visible ? Qt::Checked : Qt::Unchecked);
        } else {
            // The row stays in view so the user can see which point is left out, but it cannot be
            // ticked.
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            unreadable_ << name;
        }
    }
}

int SurfaceEngine1Dialog::checked_count() const
{
    return int(checked_points().size());
}

// Passes over unreadable rows, which have no check box to set. Each box that changes emits
// itemChanged, so the counts and the status line follow without a call here.
void SurfaceEngine1Dialog::_select_all_points()
{
    for (int row = 0; row < point_list_widget->count(); ++row) {
        if (row_points_[std::size_t(row)]) {
            point_list_widget->item(row)->setCheckState(Qt::Checked);
        }
    }
}

void SurfaceEngine1Dialog::_select_none_points()
{
    for (int row = 0; row < point_list_widget->count(); ++row) {
        if (row_points_[std::size_t(row)]) {
            point_list_widget->item(row)->setCheckState(Qt::Unchecked);
        }
    }
}

// Hides the Expert-only widgets in the other modes. They keep their contents while hidden, but
// read_parameters takes them only in Expert mode.
void SurfaceEngine1Dialog::_update_mode_visibility()
{
    const bool expert = fitting_mode_group->checkedButton() == expert_radio;
    param_method_label->setVisible(expert);
    param_method_combo->setVisible(expert);
    advanced_frame->setVisible(expert);
}

// Recounts the ticked points and writes fresh default counts for both directions. This replaces
// counts the user typed, whenever a tick or a degree changes.
void SurfaceEngine1Dialog::_update_control_points()
{
    // Relies on these pointers being null until the constructor has built the widgets, since list
    // signals arrive earlier.
    if (status_label == nullptr || degree_u_combo == nullptr || degree_v_combo == nullptr) {
        return;
    }
    selected_points_count = checked_count();
    if (selected_points_count >= 4) {
        // The root keeps a square grid from having more control points than there are points: 30
        // points give 5, as 5 × 5 is 25 and 6 × 6 would be 36.
        const int max_cp = int(std::sqrt(double(selected_points_count)));
        const auto default_for = [max_cp](int degree) {
            const int min_cp = degree + 1;
            // Prefers 4 where it lies in the range, otherwise takes the middle. With 30 points,
            // degree 3 has the range 4 to 5 and gets 4; with 9 points, degree 1 has the range 2 to
            // 3 and gets 2, the halved sum rounded down.
            const int value = min_cp <= 4 && 4 <= max_cp ? 4 : (min_cp + max_cp) / 2;
            // A B-spline of degree d needs at least d + 1 control points, so that minimum wins
            // over the upper end: 4 points at degree 3 have a root of 2 but still get 4.
            return std::max(min_cp, std::min(value, max_cp));
        };
        const int min_cp_u = degree_u_combo->currentText().toInt() + 1;
        // The lambda takes a degree, so the 1 added above is taken off again. A changed text runs
        // _validate_control_points through textChanged.
        control_points_u_entry->setText(QString::number(default_for(min_cp_u - 1)));
        control_points_v_entry->setText(QString::number(default_for(degree_v_combo->currentText().toInt())));
        status_label->setText(QString("Selected: %1 points | U/V Control Points Range: %2-%3")
                                  .arg(selected_points_count)
                                  .arg(std::min(min_cp_u, max_cp))
                                  .arg(max_cp));
    } else {
        status_label->setText(QString("Selected: %1 points (minimum 4 required)").arg(selected_points_count));
        control_points_u_entry->clear();
        control_points_v_entry->clear();
    }
    _set_widgets_enabled(selected_points_count >= 4);
}

void SurfaceEngine1Dialog::set_warning_look(bool warning)
{
    control_point_warning->setText(
        warning ? "⚠️ Control points capped at 5×5 for optimal quality. Add more points for higher resolution."
                : "ℹ️ Control points are capped at 5×5 for optimal surface quality. Add more points for higher "
                  "resolution.");
    control_point_warning->setStyleSheet(warning ? text_tones::style(TextTone::warning) + " font-size: 9pt; font-weight: bold;"
                                                 : text_tones::style(TextTone::hint) + " font-size: 9pt; font-style: italic;");
}

// Lowers any count above the cap to 5 and shows the warning look if it had to. An empty entry
// passes without a warning, which is the state after too few points are ticked.
void SurfaceEngine1Dialog::_validate_control_points()
{
    bool warning = false;
    for (QLineEdit* entry : {control_points_u_entry, control_points_v_entry}) {
        bool ok = false;
        const int value = entry->text().toInt(&ok);
        // Text that is not a number leaves the entry and the current look as they are;
        // read_parameters turns it down if it is still there on creation.
        if (!entry->text().isEmpty() && !ok) {
            return;
        }
        if (ok && value > control_cap) {
            warning = true;
            // Without the blocker, setText would emit textChanged and enter this method again in
            // the middle of the loop.
            const QSignalBlocker quiet(entry);
            entry->setText(QString::number(control_cap));
        }
    }
    set_warning_look(warning);
}

// Leaves out the point list and its buttons, so the user can still tick more points while the
// settings are disabled. The create button stays active as well, so create_surface counts the
// points itself.
void SurfaceEngine1Dialog::_set_widgets_enabled(bool enabled)
{
    for (QGroupBox* frame : {mode_frame, params_frame, advanced_frame, quality_frame}) {
        frame->setEnabled(enabled);
    }
}

// Builds the record create_surface works from: points as arrays of three numbers, degrees, counts,
// mode and Expert options. Throws std::invalid_argument if a number entry does not parse.
Json SurfaceEngine1Dialog::read_parameters(const PointList& points) const
{
    Json params = Json::object();
    Json list = Json::array();
    for (const Eigen::Vector3d& p : points) {
        list.push_back({p.x(), p.y(), p.z()});
    }
    params["points"] = list;
    params["degree_u"] = degree_u_combo->currentText().toInt();
    params["degree_v"] = degree_v_combo->currentText().toInt();
    params["control_points_u"] = whole_number(control_points_u_entry->text(), "U control points");
    params["control_points_v"] = whole_number(control_points_v_entry->text(), "V control points");
    // The mode name is the first word of the radio button's label, such as "Smart" from "Smart -
    // Quality optimized...". Rewording the start of a label therefore changes the value sent to
    // the kernel and can break the Expert test below.
    const QString mode = fitting_mode_group->checkedButton()->text().section(' ', 0, 0);
    params["fitting_mode"] = mode.toStdString();
    // Stays an empty object outside Expert mode, and create_surface takes that as the sign to keep
    // the default options and skip the tolerance check. Bad text in a hidden Expert entry does not
    // matter then, as it is not parsed.
    Json options = Json::object();
    if (mode == "Expert") {
        options["parameterization_method"] = param_method_combo->currentText().toStdString();
        options["condition_analysis"] = condition_analysis_check->isChecked();
        options["force_regularization"] = force_regularization_check->isChecked();
        options["regularization_lambda"] = real_number(regularization_lambda_entry->text(), "Lambda");
        options["advanced_parameterization"] = advanced_param_check->isChecked();
        options["shape_analysis"] = shape_analysis_check->isChecked();
        options["boundary_detection"] = boundary_detection_check->isChecked();
        options["fitting_tolerance"] = real_number(fitting_tolerance_entry->text(), "Tolerance");
        options["condition_threshold"] = real_number(condition_threshold_entry->text(), "Threshold");
    }
    params["expert_options"] = options;
    return params;
}

// Returns the ticked points in list order. The second test guards the dereference, since an
// unreadable row holds no coordinates.
PointList SurfaceEngine1Dialog::checked_points() const
{
    PointList points;
    for (int row = 0; row < point_list_widget->count(); ++row) {
        if (point_list_widget->item(row)->checkState() == Qt::Checked && row_points_[std::size_t(row)]) {
            points.push_back(*row_points_[std::size_t(row)]);
        }
    }
    return points;
}

// For use while the dialog is still open; gives no value below 4 points, before any entry is
// parsed.
std::optional<Json> SurfaceEngine1Dialog::get_parameters_for_creation() const
{
    const PointList points = checked_points();
    if (points.size() < 4) {
        return std::nullopt;
    }
    return read_parameters(points);
}

// For use after the dialog was accepted. It reads the widgets anew, and a parse error reaches the
// caller as an exception because nothing catches it here.
std::optional<Json> SurfaceEngine1Dialog::get_parameters() const
{
    if (result() != QDialog::Accepted) {
        return std::nullopt;
    }
    return read_parameters(checked_points());
}

// Checks the input from cheap to costly, fits, and closes the dialog only on success. Each failure
// shows a message and leaves the dialog open with its settings, so the user can correct them and
// try again. Exceptions from parsing or the kernel end in the handler at the bottom.
void SurfaceEngine1Dialog::create_surface()
{
    try {
        const auto params = get_parameters_for_creation();
        if (!params) {
            show_message(QMessageBox::Warning, "Insufficient Points",
                         QString("At least 4 points required. Selected: %1").arg(checked_count()));
            return;
        }
        PointList points;
        // Starting from opposite infinities lets the first point set both corners of the bounding
        // box.
        Eigen::Vector3d low = Eigen::Vector3d::Constant(INFINITY), high = Eigen::Vector3d::Constant(-INFINITY);
        for (const Json& p : (*params)["points"]) {
            points.emplace_back(p[0].get<double>(), p[1].get<double>(), p[2].get<double>());
            low = low.cwiseMin(points.back());
            high = high.cwiseMax(points.back());
        }
        debug_print("surface", "🔍 SURFACE ENGINE1: Creating surface from ", points.size(), " points");
        // Rejects the points only when the box is at most 1e-9 wide on all three axes, in model
        // units. A spread of 1 along x alone is enough to go on.
        if (((high - low).array() <= 1e-9).all()) {
            debug_error("geometry", "DEBUG: All points appear identical - this will cause degenerate distribution error");
            show_message(QMessageBox::Critical, "Point Distribution Error",
                         "All selected points appear to have identical coordinates.\n"
                         "Surface fitting requires points with spatial variation.\n"
                         "Please select points that are distributed across an area.");
            return;
        }
        if (kernel == nullptr) {
            throw std::runtime_error("no kernel interface is available");
        }
        PointFittingExpertOptions options;
        const Json& o = (*params)["expert_options"];
        const std::string mode = (*params)["fitting_mode"].get<std::string>();
        // The keys read here must match those read_parameters writes in Expert mode; add or rename
        // them in both places.
        if (!o.empty()) {
            options.parameterization_method = o["parameterization_method"].get<std::string>();
            options.condition_analysis = o["condition_analysis"].get<bool>();
            options.force_regularization = o["force_regularization"].get<bool>();
            options.regularization_lambda = o["regularization_lambda"].get<double>();
            options.advanced_parameterization = o["advanced_parameterization"].get<bool>();
            options.shape_analysis = o["shape_analysis"].get<bool>();
            options.boundary_detection = o["boundary_detection"].get<bool>();
            options.fitting_tolerance = o["fitting_tolerance"].get<double>();
            options.condition_threshold = o["condition_threshold"].get<double>();
            // Checked before the kernel is called, so a tolerance of 0 or less leaves no surface
            // behind to delete.
            if (options.fitting_tolerance <= 0.0) {
                throw std::invalid_argument("Tolerance \"" + fitting_tolerance_entry->text().toStdString() +
                                            "\" must be greater than 0");
            }
        }
        const int handle = kernel->create_surface_engine1_pointfitting(
            points, (*params)["degree_u"].get<int>(), (*params)["degree_v"].get<int>(),
            (*params)["control_points_u"].get<int>(), (*params)["control_points_v"].get<int>(),
            QString::fromStdString(mode).toLower().toStdString(), options);
        if (handle <= 0) {
            show_message(QMessageBox::Critical, "Surface Creation Failed",
                         "Failed to create surface from points. Check console for details.");
            return;
        }
        // Runs before the surface is stored or registered, because a miss deletes it and nothing
        // else may hold its handle by then.
        if (!o.empty() && !keep_within_tolerance(handle, points, *params, options.fitting_tolerance)) {
            return;
        }
        debug_success("kernel", "Created Surface Engine1 surface with handle: ", handle);
        created_surface = handle;
        if (cad_app != nullptr && cad_app->entity_lifecycle_manager != nullptr) {
            cad_app->entity_lifecycle_manager->on_entity_created(handle, std::string("bspline_surface"));
        }
        // Sets the Accepted result that get_parameters asks for.
        accept();
    } catch (const std::exception& error) {
        debug_error("surface", "Error creating Surface Engine1 surface: ", error.what());
        show_message(QMessageBox::Critical, "Error", QString("Error creating surface: ") + error.what());
    }
}

// Decides whether an Expert surface stays: true keeps it, false means it was deleted and the user
// was told why. The largest deviation counts, not an average, so one distant point is enough to
// fail. With a tolerance of 1e-6, a deviation of 8e-7 passes and 2e-6 does not.
bool SurfaceEngine1Dialog::keep_within_tolerance(int handle, const PointList& points, const Json& params,
                                                 double tolerance)
{
    const auto distances = kernel->measure_point_distances(handle, points);
    if (distances && distances->max_distance <= tolerance) {
        const QString text = QString("✅ Surface Engine1 surface %1 fits the %2 points within the tolerance %3: "
                                     "largest deviation %4")
                                 .arg(handle)
                                 .arg(points.size())
                                 .arg(QString::number(tolerance, 'g', 6))
                                 .arg(figure(distances->max_distance));
        status_label->setText(text);
        if (cad_app != nullptr) {
            cad_app->log_message(text.toStdString());
        }
        return true;
    }
    // Both ways to fail pass through here, including a distance that could not be measured. The
    // messages below use only the measured figures and the points, so the surface is no longer
    // needed.
    kernel->delete_surface(handle);
    if (!distances) {
        show_message(QMessageBox::Critical, "Surface Creation Failed",
                     QString("The fitted surface's distance from the points could not be measured, so the "
                             "tolerance %1 cannot be confirmed; no surface was kept.")
                         .arg(QString::number(tolerance, 'g', 6)));
        return false;
    }
    const int degree_u = params["degree_u"].get<int>();
    const int degree_v = params["degree_v"].get<int>();
    QString text = QString("The fit on %1 × %2 control points deviates from the points by up to %3, more than "
                           "the tolerance %4; no surface was kept.\n\n")
                       .arg(params["control_points_u"].get<int>())
                       .arg(params["control_points_v"].get<int>())
                       .arg(figure(distances->max_distance))
                       .arg(QString::number(tolerance, 'g', 6));
    // Asks the kernel which counts would meet the tolerance at the same degrees. The answer only
    // shapes the message; the entries are not changed.
    const Engine1ToleranceReach reach = kernel->surface_engine1_counts_to_tolerance(points, degree_u, degree_v, tolerance);
    if (reach.failure.empty()) {
        text += QString("The fit to the tolerance reaches it with %1 × %2 control points, knots placed where the "
                        "points need them")
                    .arg(reach.control_u)
                    .arg(reach.control_v);
        // The larger direction decides: 7 × 4 is reported as more than the dialog takes, 5 × 4 is
        // not. One arg call fills both %1 markers.
        text += std::max(reach.control_u, reach.control_v) > control_cap
                    ? QString(": more than the %1 × %1 this dialog takes.").arg(control_cap)
                    : QString(".");
    } else {
        text += "The points cannot reach the tolerance: " + QString::fromStdString(reach.failure);
    }
    show_message(QMessageBox::Critical, "Tolerance Not Met", text);
    return false;
}
