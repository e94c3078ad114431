/*
 * Lets the user choose two surfaces, check the pair and have the kernel compute the curves where
 * they meet. A viewport pick only selects the matching list row, so picks and list clicks both
 * arrive in on_surface_select and fill the same two optional handles. Those handles drive the
 * button states, the pair check, the tolerance estimate and the computation. validate_surfaces
 * unlocks the create button once the kernel accepts the pair. A successful run reports its
 * figures, hands the curves to the registry and closes the dialog, while a failed or empty one
 * leaves it open for another try.
 */
#include "dialogs/surface_curves/intersection_curves_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/text_format.h"
#include "dialogs/surface_curves/surface_pick_group.h"
#include "dialogs/surface_curves/viewport_picking.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/list_rows.h"
#include "gui/whole_value_spin_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>
#include <string>

using surface_curve_dialogs::handle_list;

namespace {

// A type passes if it stands in the table exactly as written or if its lower-case form ends in
// "surface". So "coons_patch" needs its table entry, while "OffsetSurface" passes by its ending
// alone. A new kind whose name lacks that ending must be added to the table, or populate_surfaces
// leaves it out of the lists.
bool is_surface_type(const std::string& type)
{
    static const std::set<std::string, std::less<>> names = {
        "plane",          "sphere",          "cylinder",       "cone",           "torus",
        "bspline_surface", "bezier_surface", "extrude_surface", "revolve_surface", "loft_surface",
        "ruled_surface",  "sweep_surface",   "gordon_surface", "boundary_surface", "coons_patch",
        "rbf_nsided_patch", "BSplineSurface", "ExtrudeSurface", "RevolveSurface",  "CanalSurface"};
    std::string lower = type;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return names.contains(type) || lower.ends_with("surface");
}

QString fixed(double value, int decimals)
{
    return QString::fromStdString(text_format::format_fixed(value, decimals));
}

// The handle an item names: "name (Handle: h)" or "Surface h"; no value for the placeholder or
// an unreadable text.
std::optional<int> handle_of_item(const QString& text)
{
    // These two patterns mirror the item texts populate_surfaces writes: "Wing (Handle: 20001)"
    // gives 20001 through the first and "Surface 7" gives 7 through the second. The list text is
    // the only place a row keeps its handle, so a change of wording there must be made here too.
    static const QRegularExpression entity_form(R"(\(Handle:\s*(-?\d+)\s*\))");
    static const QRegularExpression kernel_form(R"(^\s*Surface\s+(-?\d+)\s*$)");
    if (const auto match = entity_form.match(text); match.hasMatch()) {
        return match.captured(1).toInt();
    }
    if (const auto match = kernel_form.match(text); match.hasMatch()) {
        return match.captured(1).toInt();
    }
    return std::nullopt;
}

} // namespace

// own_kernel_ must be constructed before kernel, since dialog_kernel may store a new binding in it
// while kernel is being initialised. The body first builds all widgets, then connects them, and
// fills the lists last. `kernel` points either into the application or into own_kernel_, so it
// must not outlive its source.
IntersectionCurvesDialog::IntersectionCurvesDialog(VellaroApplication* cad_app_)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this)),
      ask_question(surface_curve_dialogs::questions_for(this))
{
    setWindowTitle("Create Intersection Curves");
    setMinimumSize(500, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(15);
    layout->setContentsMargins(15, 15, 15, 15);
    auto* heading = new QLabel("Create Intersection Curves Between Surfaces");
    heading->setStyleSheet("font: bold 14px;");
    layout->addWidget(heading);

    auto* selection = new QGroupBox("Surface Selection");
    auto* selection_grid = new QGridLayout(selection);
    selection_grid->addWidget(new QLabel("First Surface:"), 0, 0);
    selection_grid->addWidget(new QLabel("Second Surface:"), 0, 1);
    surface1_list = new QListWidget;
    surface2_list = new QListWidget;
    pick_surface1_button = new QPushButton;
    pick_surface2_button = new QPushButton;
    int column = 0;
    for (QListWidget* list : {surface1_list, surface2_list}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list_rows::keep_rows(list);
        selection_grid->addWidget(list, 1, column++);
    }
    column = 0;
    for (QPushButton* button : {pick_surface1_button, pick_surface2_button}) {
        button->setStyleSheet(surface_curve_dialogs::pick_button_style);
        selection_grid->addWidget(button, 2, column++);
    }
    picking_status_label = new QLabel;
    picking_status_label->setStyleSheet(surface_curve_dialogs::picking_status_style());
    picking_status_label->hide();
    selection_grid->addWidget(picking_status_label, 3, 0, 1, 2);
    layout->addWidget(selection);

    auto* parameters = new QGroupBox("Intersection Parameters");
    auto* parameters_grid = new QGridLayout(parameters);
    parameters_grid->addWidget(new QLabel("Tolerance:"), 0, 0);
    auto* tolerance_row = new QHBoxLayout;
    // Range and decimals are set before the value, so that 0.1 is clamped and rounded under the
    // final settings. The box admits 0.001 to 1.0, which is wider than the span
    // create_intersection_curves accepts without a question.
    tolerance_spin = new WholeValueSpinBox;
    tolerance_spin->setRange(0.001, 1.0);
    tolerance_spin->setDecimals(4);
    tolerance_spin->setSingleStep(0.001);
    tolerance_spin->setValue(0.1);
    tolerance_spin->setToolTip(
        "Geometric tolerance for intersection detection\nRecommended range: 0.05 - 0.2 for most cases");
    auto_estimate_btn = new QPushButton("Auto");
    auto_estimate_btn->setMaximumWidth(50);
    auto_estimate_btn->setToolTip("Automatically estimate optimal tolerance based on selected surfaces");
    tolerance_row->addWidget(tolerance_spin);
    tolerance_row->addWidget(auto_estimate_btn);
    parameters_grid->addLayout(tolerance_row, 0, 1);
    parameters_grid->addWidget(new QLabel("Quality Level:"), 1, 0);
    quality_combo = new QComboBox;
    quality_combo->addItems({"Fast", "Balanced", "High Quality"});
    quality_combo->setCurrentIndex(1);
    quality_combo->setToolTip("Computation quality: Fast (rough), Balanced (good), High Quality (precise)");
    parameters_grid->addWidget(quality_combo, 1, 1);
    // The kernel makes 3-D intersection curves only; a box that changed nothing would mislead.
    both_surfaces_checkbox = new QCheckBox("Generate curves for both surfaces");
    both_surfaces_checkbox->setChecked(false);
    both_surfaces_checkbox->setEnabled(false);
    both_surfaces_checkbox->setToolTip("Not available: the intersection curves are made as 3-D curves");
    parameters_grid->addWidget(both_surfaces_checkbox, 2, 0, 1, 2);
    layout->addWidget(parameters);

    auto* validation = new QGroupBox("Surface Pair Validation");
    auto* validation_layout = new QVBoxLayout(validation);
    validation_label = new QLabel;
    validation_label->setWordWrap(true);
    validate_button = new QPushButton("Validate Surface Pair");
    validate_button->setEnabled(false);
    validation_layout->addWidget(validation_label);
    validation_layout->addWidget(validate_button);
    layout->addWidget(validation);
    // Has to follow the creation of validation_label, which set_validation dereferences.
    set_validation("Select two different surfaces to validate intersection", TextTone::hint);

    auto* results = new QGroupBox("Computation Results");
    auto* results_layout = new QVBoxLayout(results);
    progress_label = new QLabel;
    set_progress("Ready to compute intersection curves", TextTone::info);
    results_text = new QTextEdit;
    results_text->setReadOnly(true);
    results_text->setMaximumHeight(100);
    results_text->setPlaceholderText("Computation results will appear here...");
    results_layout->addWidget(progress_label);
    results_layout->addWidget(results_text);
    layout->addWidget(results);

    auto* buttons = new QHBoxLayout;
    create_button = new QPushButton("Create Intersection Curves");
    create_button->setEnabled(false);
    auto* cancel = new QPushButton("Cancel");
    auto* help = new QPushButton("Help");
    buttons->addWidget(create_button);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);

    // The picker is made even without an application; start_surface_picking turns the user away in
    // that case before it is started.
    picking = new ViewportPicking(ViewportPicking::Kind::surface, cad_app, this,
                                  [this](int handle) { on_surface_picked(handle); });
    // Closing by any route that ends in accept or reject emits finished, so a pick still in
    // progress does not stay active after the dialog has gone from the screen. A takeover of the
    // picking ends it through the same method, which also restores the buttons.
    connect(this, &QDialog::finished, this, [this] { cancel_surface_picking(); });
    connect(picking, &ViewportPicking::taken_over, this, &IntersectionCurvesDialog::cancel_surface_picking);
    // Gives the two pick buttons their first text and click handler; they were created with
    // neither.
    reset_pick_buttons();
    connect(surface1_list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { on_surface_select(1, current); });
    connect(surface2_list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { on_surface_select(2, current); });
    connect(auto_estimate_btn, &QPushButton::clicked, this, &IntersectionCurvesDialog::auto_estimate_tolerance);
    connect(validate_button, &QPushButton::clicked, this, &IntersectionCurvesDialog::validate_surfaces);
    connect(create_button, &QPushButton::clicked, this, &IntersectionCurvesDialog::create_intersection_curves);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &IntersectionCurvesDialog::show_help);
    populate_surfaces();
}

IntersectionCurvesDialog::~IntersectionCurvesDialog() = default;

void IntersectionCurvesDialog::set_progress(const QString& text, TextTone tone)
{
    // The style sheet is replaced as a whole, so the tone and the font size have to be written
    // together each time.
    progress_label->setText(text);
    progress_label->setStyleSheet(text_tones::style(tone) + " font: 10px;");
}

void IntersectionCurvesDialog::set_validation(const QString& text, TextTone tone)
{
    validation_label->setText(text);
    validation_label->setStyleSheet(text_tones::style(tone) + " font: 10px;");
}

// Fills both lists with the same items, taken from the registry first. Only when the registry
// offers no surface is the kernel asked, and those rows carry a bare handle because no entity name
// is known. If both come up empty, a placeholder row is shown, which on_surface_select recognises
// by its exact text.
void IntersectionCurvesDialog::populate_surfaces()
{
    surface1_list->clear();
    surface2_list->clear();
    QStringList items;
    for (const auto& [handle, entity] : surface_curve_dialogs::model_entities(cad_app)) {
        if (entity.handle != 0 && is_surface_type(entity.type)) {
            items << QString("%1 (Handle: %2)").arg(QString::fromStdString(entity.name)).arg(entity.handle);
        }
    }
    if (items.isEmpty()) {
        AvailableSurfaces available = kernel->get_available_surfaces();
        if (available.success) {
            // The set puts the handles in ascending order and drops duplicates, so each surface
            // gets one row.
            std::set<int> handles(available.surfaces.begin(), available.surfaces.end());
            for (const int handle : handles) {
                items << QString("Surface %1").arg(handle);
            }
        }
    }
    if (items.isEmpty()) {
        items << "No surfaces available";
    }
    surface1_list->addItems(items);
    surface2_list->addItems(items);
}

// Runs when the current row of either list changes, including the change made by
// on_surface_picked. `which` is 1 for the first list; anything else means the second.
void IntersectionCurvesDialog::on_surface_select(int which, QListWidgetItem* current)
{
    // Qt reports a null item when a list loses its current row, for instance on clear(); the
    // stored handle is then kept.
    if (current == nullptr) {
        return;
    }
    // A reference, so that the assignment below writes straight into the member of the chosen
    // side.
    std::optional<int>& target = which == 1 ? surface1_handle : surface2_handle;
    const QString text = current->text();
    if (text == "No surfaces available") {
        return;
    }
    target = handle_of_item(text);
    if (target) {
        update_validation_status();
    }
}

// Sets the hint and the buttons from the two stored handles. A missing handle or the same handle
// twice locks both validation and creation; two different handles open validation. The comparison
// is by handle only, so two separate surfaces with equal geometry count as different.
void IntersectionCurvesDialog::update_validation_status()
{
    if (!surface1_handle || !surface2_handle) {
        set_validation("Select two different surfaces to validate intersection", TextTone::hint);
        validate_button->setEnabled(false);
        create_button->setEnabled(false);
    } else if (*surface1_handle == *surface2_handle) {
        set_validation("⚠️ Cannot intersect surface with itself - select different surfaces", TextTone::warning);
        validate_button->setEnabled(false);
        create_button->setEnabled(false);
    } else {
        set_validation(QString("Ready to validate Surface %1 ∩ Surface %2").arg(*surface1_handle).arg(*surface2_handle),
                       TextTone::info);
        validate_button->setEnabled(true);
    }
}

// Asks the kernel whether the pair can be intersected, without making curves. A code of 0 means
// yes and unlocks the create button; any other code locks it and is shown together with the
// kernel's own reason, if it gives one.
void IntersectionCurvesDialog::validate_surfaces()
{
    if (!surface1_handle || !surface2_handle) {
        show_message(QMessageBox::Warning, "Warning", "Please select two surfaces first.");
        return;
    }
    // The entry point is looked up before the call, so a kernel library that lacks it gets its own
    // message instead of looking like a rejected pair.
    const KernelLibrary* library = kernel->library().get();
    if (library == nullptr || !library->has("validate_surface_intersection_pair")) {
        // Without the kernel's check the pair cannot be confirmed; say so and refuse to compute.
        set_validation("❌ The kernel cannot check the surface pair", TextTone::error);
        create_button->setEnabled(false);
        return;
    }
    const KernelCodeMeasure check = kernel->validate_surface_intersection_pair(*surface1_handle, *surface2_handle);
    const double estimate = check.value;
    if (check.code == 0) {
        // The kernel estimates the time only from a computation of the same pair.
        set_validation(estimate >= 0.0 ? QString("✅ Surfaces can be intersected (est. %1 ms)").arg(fixed(estimate, 1))
                                       : QString("✅ Surfaces can be intersected"),
                       TextTone::success);
        create_button->setEnabled(true);
        return;
    }
    // Read straight after the failed check, before another kernel call can put a different error
    // in its place.
    const std::string reason = kernel->last_kernel_error();
    set_validation(QString("❌ Validation failed (error code: %1)").arg(check.code) +
                       (reason.empty() ? QString() : ": " + QString::fromStdString(reason)),
                   TextTone::error);
    create_button->setEnabled(false);
}

void IntersectionCurvesDialog::show_help()
{
    QMessageBox box(QMessageBox::NoIcon, "Intersection Curves Help",
                    "<h3>Surface Intersection Curves Help</h3>"
                    "<h4>What are Intersection Curves?</h4>"
                    "<p>Intersection curves are the 3D curves that result from the intersection of two surfaces. "
                    "These curves represent where the surfaces meet or cross each other in 3D space.</p>"
                    "<h4>Surface Selection:</h4><ul>"
                    "<li><b>First Surface:</b> Select the first surface for intersection</li>"
                    "<li><b>Second Surface:</b> Select the second surface for intersection</li>"
                    "<li><b>Note:</b> Surfaces must be different (cannot intersect surface with itself)</li></ul>"
                    "<h4>Parameters:</h4><ul>"
                    "<li><b>Tolerance:</b> Geometric accuracy for intersection detection (0.001-1.0)</li>"
                    "<li><b>Quality Level:</b> Computation method<ul>"
                    "<li>Fast: Quick computation, lower accuracy</li>"
                    "<li>Balanced: Good compromise between speed and accuracy</li>"
                    "<li>High Quality: Precise computation, slower</li></ul></li></ul>",
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    box.exec();
}

// Returns both buttons to their idle state. It is called at construction, before a pick starts and
// after one ends, so it must give the same result however often it runs.
void IntersectionCurvesDialog::reset_pick_buttons()
{
    for (int which : {1, 2}) {
        QPushButton* button = which == 1 ? pick_surface1_button : pick_surface2_button;
        // Drops every connection from this button to the dialog, whichever handler was set.
        // Without it, each reset would add another lambda and one click would start picking
        // several times, or start and cancel at once.
        button->disconnect(this);
        button->setText(QString("Pick Surface %1 from Viewport").arg(which));
        connect(button, &QPushButton::clicked, this, [this, which] { start_surface_picking(which); });
    }
}

// Turns the chosen button into a cancel button, shows the prompt and starts the viewport pick. The
// target is stored before picking begins, because on_surface_picked ignores a pick that has none.
void IntersectionCurvesDialog::start_surface_picking(int which)
{
    if (cad_app == nullptr) {
        show_message(QMessageBox::Warning, "No Application", "No CAD application reference available.");
        return;
    }
    // If a pick for the other surface is under way, its button still reads "Cancel Picking";
    // resetting both leaves just the new one in that state.
    reset_pick_buttons();
    _picking_target = which;
    QPushButton* button = which == 1 ? pick_surface1_button : pick_surface2_button;
    button->disconnect(this);
    button->setText("Cancel Picking");
    connect(button, &QPushButton::clicked, this, &IntersectionCurvesDialog::cancel_surface_picking);
    // Called for its side effect on the status counter: an earlier show_briefly may still have a
    // timer running, which would hide the prompt set on the next line.
    surface_curve_dialogs::hide_status(picking_status_label);
    picking_status_label->setText(QString("Click on surface %1 in the viewport...").arg(which));
    picking_status_label->show();
    picking->start();
}

// Ends a pick from any side: the cancel button, a takeover, the closing dialog or a completed
// pick. It can be called when no pick is active, as it simply restores the idle state.
void IntersectionCurvesDialog::cancel_surface_picking()
{
    _picking_target.reset();
    surface_curve_dialogs::hide_status(picking_status_label);
    reset_pick_buttons();
    picking->stop();
}

// Turns a picked handle into a list selection instead of storing it directly, so the highlighted
// row and the stored handle change together. A handle of 0 is ignored and the pick stays active
// for another click.
void IntersectionCurvesDialog::on_surface_picked(int surface_handle)
{
    if (!_picking_target || surface_handle == 0) {
        return;
    }
    QListWidget* list = *_picking_target == 1 ? surface1_list : surface2_list;
    // The list and the number are taken out first, because cancel_surface_picking empties
    // _picking_target.
    const int which = *_picking_target;
    cancel_surface_picking();
    QString status = QString("Surface %1 cannot be used here").arg(surface_handle);
    for (int row = 0; row < list->count(); ++row) {
        // Rows are compared by the handle in their text. A surface without a row, such as one
        // created after the lists were filled, is not selected and the "cannot be used here" text
        // stands.
        if (handle_of_item(list->item(row)->text()) == surface_handle) {
            list->setCurrentRow(row);
            status = QString("Surface %1 selected: %2").arg(which).arg(surface_handle);
            break;
        }
    }
    // Must come after cancel_surface_picking, which hides this same label.
    surface_curve_dialogs::show_briefly(picking_status_label, status);
}

// Measures the box around a tessellation of the surface, so the result is as close as the mesh and
// may miss a bulge between vertices. The order is min x, max x, min y, max y, min z, max z, which
// the index arithmetic of the callers relies on. No value means there was no mesh or an empty one.
std::optional<IntersectionCurvesDialog::Bounds> IntersectionCurvesDialog::get_surface_bounds(int surface_handle) const
{
    const auto tessellation = kernel->get_surface_tessellation(surface_handle, 20);
    // The empty case has to be caught here, since a minimum over zero rows is not defined.
    if (!tessellation || tessellation->vertices.rows() == 0) {
        return std::nullopt;
    }
    // With auto, these are Eigen expressions that still refer to the tessellation's vertices and
    // not stored numbers, so they may be used only while `tessellation` is alive.
    const auto low = tessellation->vertices.colwise().minCoeff();
    const auto high = tessellation->vertices.colwise().maxCoeff();
    return Bounds{low(0), high(0), low(1), high(1), low(2), high(2)};
}

// Returns the distance between the centres of the two bounding boxes, not the gap between the
// surfaces: two crossing planes with centres 5 apart give 5. A result of 0 means either that the
// centres coincide or that a box could not be measured, and callers cannot tell these apart.
double IntersectionCurvesDialog::estimate_surface_distance(int handle1, int handle2) const
{
    const auto first = get_surface_bounds(handle1);
    const auto second = get_surface_bounds(handle2);
    if (!first || !second) {
        return 0.0;
    }
    double squared = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        // Each axis holds its minimum at 2 * axis and its maximum one further, so y is read from
        // entries 2 and 3.
        const double a = ((*first)[2 * axis] + (*first)[2 * axis + 1]) / 2.0;
        const double b = ((*second)[2 * axis] + (*second)[2 * axis + 1]) / 2.0;
        squared += (a - b) * (a - b);
    }
    return std::sqrt(squared);
}

// Proposes a tolerance from the size of the larger surface, adjusts it by the centre distance and
// writes it to the box. For a scale of 20 the base is 0.1: centres 0.5 apart keep 0.1, centres 3
// apart give 0.3, cut to 0.2, and centres 0.005 apart give 0.01, raised to 0.05.
void IntersectionCurvesDialog::auto_estimate_tolerance()
{
    if (!surface1_handle || !surface2_handle) {
        show_message(QMessageBox::Information, "Info", "Please select two surfaces first to estimate tolerance.");
        return;
    }
    const auto first = get_surface_bounds(*surface1_handle);
    const auto second = get_surface_bounds(*surface2_handle);
    if (!first || !second) {
        // Nothing was measured, so nothing is proposed: the typed tolerance stays.
        show_message(QMessageBox::Information, "Auto-Estimation",
                     "Could not analyze surface geometry.\nThe tolerance is left unchanged.");
        return;
    }
    // The longest edge of a box: {0, 10, 0, 4, -1, 1} has edges 10, 4 and 2 and gives 10.
    const auto size = [](const Bounds& box) {
        return std::max({std::abs(box[1] - box[0]), std::abs(box[3] - box[2]), std::abs(box[5] - box[4])});
    };
    const double model_scale = std::max(size(*first), size(*second));
    // Half a percent of the model scale, held between 0.01 and 0.5, so scales up to 2 share the
    // lowest base and scales from 100 share the highest.
    const double base = std::clamp(model_scale * 0.005, 0.01, 0.5);
    double estimated = base;
    const double distance = estimate_surface_distance(*surface1_handle, *surface2_handle);
    // A distance of 0 may stand for a failed measurement, so it leaves the base alone and is
    // reported as "Unknown" below.
    if (distance > 0.0) {
        if (distance < base * 0.1) {
            estimated = distance * 2.0;
        } else if (distance > base * 10.0) {
            estimated = distance * 0.1;
        }
    }
    // The final limits match the range the dialog recommends, so an estimate does not raise the
    // tolerance question in create_intersection_curves.
    estimated = std::clamp(estimated, 0.05, 0.2);
    tolerance_spin->setValue(estimated);
    show_message(QMessageBox::Information, "Auto-Estimation",
                 QString("Estimated optimal tolerance: %1\nModel scale: %2\nSurface distance: %3")
                     .arg(fixed(estimated, 4), fixed(model_scale, 2),
                          distance > 0.0 ? fixed(distance, 4) : QString("Unknown")));
}

// Runs the computation on the GUI thread, from the tolerance question to the closing of the
// dialog. Each early return after the button is locked must unlock it again, or the user could not
// retry with other values.
void IntersectionCurvesDialog::create_intersection_curves()
{
    if (!surface1_handle || !surface2_handle) {
        show_message(QMessageBox::Warning, "Warning", "Please select two surfaces first.");
        return;
    }
    set_progress("🔄 Computing surface intersection curves...", TextTone::info);
    create_button->setEnabled(false);
    // Lets the progress text be painted before the kernel call blocks the event loop. User input
    // is handled here too, which is why the button is disabled first: a second click cannot start
    // a nested run.
    QCoreApplication::processEvents();
    const double tolerance = tolerance_spin->value();
    // The combo index starts at 0 and the kernel's level at 1, so "Fast", "Balanced" and "High
    // Quality" are sent as 1, 2 and 3. Reordering the combo items would change what is computed.
    const int quality_level = quality_combo->currentIndex() + 1;
    const QString advice = "\n\nRecommended range: 0.05 - 0.2\nWould you like to continue anyway?";
    // A question is asked below 0.05 and above 0.5; both limits themselves pass silently. For 0.02
    // the first question appears, and answering no ends the run with the button restored, while
    // yes goes on with the typed value unchanged.
    if ((tolerance < 0.05 &&
         !ask_question("Tolerance Warning", QString("Tolerance %1 is quite small and may cause intersection detection "
                                                    "to fail.").arg(fixed(tolerance, 4)) + advice)) ||
        (tolerance > 0.5 &&
         !ask_question("Tolerance Warning",
                       QString("Tolerance %1 is quite large and may produce inaccurate results.").arg(fixed(tolerance, 4)) +
                           advice))) {
        create_button->setEnabled(true);
        progress_label->setText("");
        return;
    }
    const KernelLibrary* library = kernel->library().get();
    if (library == nullptr || !library->has("compute_surface_intersection_curves")) {
        set_progress("⚠️ Intersection API not available", TextTone::warning);
        show_message(QMessageBox::Warning, "API Not Available", "Surface intersection API is not available in this build.");
        create_button->setEnabled(true);
        return;
    }
    const auto handles =
        kernel->compute_surface_intersection_curves(*surface1_handle, *surface2_handle, tolerance, quality_level, 10);
    create_button->setEnabled(true);
    // No value means the kernel failed, whereas an empty list is a valid answer saying the
    // surfaces do not meet. The two are kept apart so that the user sees an error only for the
    // first.
    if (!handles) {
        const std::string reason = kernel->last_kernel_error();
        const QString error_msg = "Intersection computation failed" +
                                  (reason.empty() ? QString() : ": " + QString::fromStdString(reason));
        set_progress("❌ " + error_msg, TextTone::error);
        show_message(QMessageBox::Critical, "Error", error_msg);
        return;
    }
    if (handles->empty()) {
        set_progress("⚠️ No intersection found between surfaces", TextTone::warning);
        show_message(QMessageBox::Information, "No Intersection",
                     "No intersection curves found between the selected surfaces.");
        return;
    }
    // The report is written before the curves are registered and before the message box opens, so
    // it can be read behind that box; accept() then closes the dialog.
    display_computation_results(*handles);
    surface_curve_dialogs::register_curves(cad_app, *handles);
    const auto count = static_cast<int>(handles->size());
    set_progress(QString("✅ Created %1 intersection curve(s)").arg(count), TextTone::success);
    show_message(QMessageBox::Information, "Success", QString("Successfully created %1 intersection curve(s)!").arg(count));
    accept();
}

void IntersectionCurvesDialog::display_computation_results(const std::vector<int>& handles)
{
    QString report = QString("Intersection Computation Results:\n\n• Curves Generated: %1\n• Curve Handles: %2")
                         .arg(handles.size())
                         .arg(handle_list(handles));
    // Only what the kernel measured for this computation is shown; anything else reads "n/a".
    if (const auto stats = kernel->intersection_computation_stats()) {
        report += QString("\n• Total Intersection Points: %1\n• Computation Time: %2 ms\n• Geometric Tolerance "
                          "Achieved: %3\n• Curve Fitting Error: %4")
                      .arg(stats->total_points)
                      .arg(fixed(stats->computation_time_ms, 2), fixed(stats->tolerance_achieved, 6),
                           fixed(stats->fitting_error, 6));
    } else {
        report += "\n• Total Intersection Points: n/a\n• Computation Time: n/a\n• Geometric Tolerance Achieved: "
                  "n/a\n• Curve Fitting Error: n/a";
    }
    report += cad_app != nullptr ? "\n\nAll curves have been added to the 3D view."
                                 : "\n\nThe curves are kept in the kernel only.";
    results_text->setPlainText(report);
}
