/*
 * Collects four distinct boundary curves into a fixed slot order and has the plate factory turn
 * them into a surface. Curves come from the list or from picks in the view, and both routes end in
 * add_picked_curve_to_selection, which keeps selected_curves and the rows of selected_list in
 * step. Changes to that selection run update_status, which enables the create button at four
 * curves. Creation then emits surface_created and looks in the model for the new handle, deleting
 * the surface from the kernel if it did not arrive. Picking runs through picking_ and has to be
 * stopped before the dialog goes away.
 */
#include "dialogs/constrained_patches/plate_coons_patch_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "dialogs/constrained_patches/model_lookup.h"
#include "dialogs/network_surfaces/boundary_curve_selection.h"
#include "dialogs/surface_curves/viewport_picking.h"
#include "gui/text_tones.h"
#include "gui/list_rows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString ready_style()
{
    return "QLabel { " + text_tones::style(TextTone::success) + " font-weight: bold; }";
}

QString error_style()
{
    return "QLabel { " + text_tones::style(TextTone::error) + " font-weight: bold; }";
}
// Indexed by the position of a curve in selected_curves, so the order here decides how the first
// to fourth choice are labelled. The array is sized by curve_count: raising that constant without
// adding names would leave null entries.
constexpr const char* slot_names[PlateCoonsPatchDialog::curve_count] = {"U0 (Bottom)", "U1 (Top)", "V0 (Left)",
                                                                       "V1 (Right)"};

} // namespace

PlateCoonsPatchDialog::PlateCoonsPatchDialog(VellaroApplication* cad_app_, QWidget* parent)
    : QDialog(parent), cad_app(cad_app_), safe_kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      plate_factory(std::make_unique<plate_patches::PlateSurfaceFactory>(*safe_kernel)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle("PLATE Enhanced Coons Patch (G2 Continuity)");
    setMinimumSize(600, 750);
    resize(700, 850);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    // The sections need more height than many screens give: they scroll rather than being squeezed
    // until their lists and labels are unreadable slivers.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setSpacing(15);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new QGroupBox;
    auto* header_layout = new QVBoxLayout(header);
    auto* title = new QLabel("PLATE Enhanced Coons Patch");
    QFont title_font = title->font();
    title_font.setPointSize(14);
    title_font.setBold(true);
    title->setFont(title_font);
    title->setAlignment(Qt::AlignCenter);
    header_layout->addWidget(title);
    auto* description =
        new QLabel("Coons patch over four boundary curves, made fair by the plate module's thin-plate solve.\n"
                   "Features G2 curvature continuity with thin plate spline optimization for industrial-grade "
                   "surfaces.\n\nSelect exactly 4 boundary curves in proper order: U0, U1, V0, V1.");
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    description->setStyleSheet("QLabel { color: palette(window-text); font-size: 10pt; padding: 10px; }");
    header_layout->addWidget(description);
    layout->addWidget(header);

    create_curve_selection_section(layout);
    create_plate_parameters_section(layout);
    create_status_section(layout);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    // The buttons belong to the outer layout, not to the scrolled body, so Create and Cancel stay
    // in view wherever the sections are scrolled to.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    create_btn = new QPushButton("Create PLATE Coons Patch");
    create_btn->setMinimumHeight(35);
    create_btn->setStyleSheet("QPushButton { background-color: #0066cc; color: white; font-weight: bold; border: none; "
                              "border-radius: 4px; font-size: 11pt; padding: 8px 16px; } QPushButton:hover { "
                              "background-color: #0056b3; } QPushButton:disabled { background-color: #6c757d; }");
    auto* cancel = new QPushButton("Cancel");
    cancel->setMinimumHeight(35);
    cancel->setStyleSheet("QPushButton { background-color: #6c757d; color: white; border: none; border-radius: 4px; "
                          "font-size: 11pt; padding: 8px 16px; } QPushButton:hover { background-color: #545b62; }");
    buttons->addWidget(create_btn);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(create_btn, &QPushButton::clicked, this, &PlateCoonsPatchDialog::create_plate_coons_patch);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The callback captures this dialog, which is why the destructor has to stop the picker.
    picking_ = new ViewportPicking(ViewportPicking::Kind::curve, cad_app, this,
                                   [this](int handle) { on_curve_picked(handle); });
    connect(picking_, &ViewportPicking::taken_over, this, &PlateCoonsPatchDialog::cancel_curve_picking);
    // finished is emitted by accept and reject alike, so picking ends on success, on Cancel and on
    // closing the window. The slot therefore also runs when picking was never started.
    connect(this, &QDialog::finished, this, &PlateCoonsPatchDialog::cancel_curve_picking);

    // Comes after the sections and buttons are built: it ends in update_status, which writes to
    // selection_status, status_label and create_btn and reads continuity_combo, so all four must
    // exist by now. With nothing selected yet, that call also leaves the create button disabled.
    populate_available_curves();
    setStyleSheet("QGroupBox { font-weight: bold; font-size: 11pt; border: "
                  "2px solid #cccccc; border-radius: 8px; margin: 10px 0px; padding-top: 20px; } "
                  "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 8px; color: palette(window-text); } "
                  "QListWidget { border: 1px solid #cccccc; border-radius: 4px; background-color: palette(base); "
                  "selection-background-color: #0066cc; font-size: 10pt; }");
}

// Covers destruction without a preceding finished signal, for instance when the parent deletes the
// dialog. stop is called directly because the button and label need no reset any more.
PlateCoonsPatchDialog::~PlateCoonsPatchDialog() { picking_->stop(); }

void PlateCoonsPatchDialog::create_curve_selection_section(QVBoxLayout* parent_layout)
{
    auto* group = new QGroupBox("Boundary Curve Selection");
    auto* layout = new QVBoxLayout(group);
    auto* available_label = new QLabel("Available Curves:");
    available_label->setStyleSheet("font-weight: bold; font-size: 10pt;");
    layout->addWidget(available_label);
    available_list = new QListWidget;
    list_rows::keep_rows(available_list);
    layout->addWidget(available_list);

    auto* row = new QHBoxLayout;
    add_btn = new QPushButton("Add →");
    remove_btn = new QPushButton("← Remove");
    clear_btn = new QPushButton("Clear All");
    pick_curve_button = boundary_curve_selection::make_pick_from_viewport_button();
    row->addWidget(add_btn);
    row->addWidget(remove_btn);
    row->addWidget(clear_btn);
    row->addStretch();
    row->addWidget(pick_curve_button);
    layout->addLayout(row);

    picking_status_label = boundary_curve_selection::make_picking_status_label();
    layout->addWidget(picking_status_label);

    auto* order = new QLabel(
        "<b>Curve Selection Order (4 required):</b><br>"
        "1. <b style='" + text_tones::style(TextTone::error) + "'>U0 (Bottom)</b> - First U direction boundary<br>"
        "2. <b style='" + text_tones::style(TextTone::error) + "'>U1 (Top)</b> - Second U direction boundary<br>"
        "3. <b style='" + text_tones::style(TextTone::success) + "'>V0 (Left)</b> - First V direction boundary<br>"
        "4. <b style='" + text_tones::style(TextTone::success) + "'>V1 (Right)</b> - Second V direction boundary<br>"
        "<i style='" + text_tones::style(TextTone::hint) + " font-size: 10px;'>Tip: Select curves in order - U boundaries first, then V "
        "boundaries</i>");
    order->setStyleSheet("QLabel { background-color: palette(alternate-base); border: 1px solid palette(light); border-radius: 4px; "
                         "padding: 8px; margin: 4px 0px; }");
    layout->addWidget(order);
    auto* selected_label = new QLabel("Selected Boundary Curves:");
    selected_label->setStyleSheet("font-weight: bold; font-size: 10pt;");
    layout->addWidget(selected_label);
    selected_list = new QListWidget;
    list_rows::keep_rows(selected_list);
    layout->addWidget(selected_list);
    selection_status = new QLabel("Ready - Select 4 boundary curves");
    selection_status->setStyleSheet(ready_style());
    layout->addWidget(selection_status);
    parent_layout->addWidget(group);

    // Double clicks and buttons share a slot. The item passed by the signal is dropped, because
    // the press has already made that row the current one, which add_curve and remove_curve read.
    connect(available_list, &QListWidget::itemDoubleClicked, this, &PlateCoonsPatchDialog::add_curve);
    connect(add_btn, &QPushButton::clicked, this, &PlateCoonsPatchDialog::add_curve);
    connect(remove_btn, &QPushButton::clicked, this, &PlateCoonsPatchDialog::remove_curve);
    connect(selected_list, &QListWidget::itemDoubleClicked, this, &PlateCoonsPatchDialog::remove_curve);
    connect(clear_btn, &QPushButton::clicked, this, &PlateCoonsPatchDialog::clear_curves);
    // One button both starts and cancels. No separate flag is kept: the visibility of
    // picking_status_label stands for the state, so code that shows or hides this label also
    // decides what the next click does.
    connect(pick_curve_button, &QPushButton::clicked, this, [this] {
        if (picking_status_label->isVisible()) {
            cancel_curve_picking();
        } else {
            start_curve_picking();
        }
    });
}

void PlateCoonsPatchDialog::create_plate_parameters_section(QVBoxLayout* parent_layout)
{
    auto* group = new QGroupBox("PLATE Advanced Parameters");
    auto* form = new QFormLayout(group);
    continuity_combo = new QComboBox;
    // The text before the first space is read back by continuity_code and passed to
    // parse_continuity, so each entry has to start with its code followed by a space. Index 2
    // below preselects the G2 entry.
    continuity_combo->addItems({"G0 (Position Only)", "G1 (Tangent Continuity)", "G2 (Curvature Continuity)"});
    continuity_combo->setCurrentIndex(2);
    form->addRow("Continuity Order:", continuity_combo);
    tolerance_spin = surface_curve_dialogs::number_box(1e-9, 1e-3, 1e-6, 9, 1e-7);
    form->addRow("Position Tolerance:", tolerance_spin);
    curvature_tolerance_spin = surface_curve_dialogs::number_box(1e-6, 0.1, 1e-3, 6, 1e-4);
    form->addRow("Curvature Tolerance:", curvature_tolerance_spin);
    use_plate_spline_check = new QCheckBox("Use Thin Plate Spline Algorithm");
    use_plate_spline_check->setChecked(true);
    use_plate_spline_check->setToolTip("Fair the patch with the thin-plate solve; off keeps the plain Coons patch");
    form->addRow("Algorithm:", use_plate_spline_check);
    max_iterations_spin = new QSpinBox;
    max_iterations_spin->setRange(5, 50);
    max_iterations_spin->setValue(15);
    max_iterations_spin->setToolTip("Maximum iterations for convergence (PLATE default: 15)");
    form->addRow("Max Iterations:", max_iterations_spin);
    parent_layout->addWidget(group);
    // Connected after the entries and the preselection are set. Adding items changes the current
    // text, and a handler attached earlier would run update_status while status_label and
    // create_btn are still unset, as the status section and the button come later in the
    // constructor.
    connect(continuity_combo, &QComboBox::currentTextChanged, this, &PlateCoonsPatchDialog::update_status);
}

void PlateCoonsPatchDialog::create_status_section(QVBoxLayout* parent_layout)
{
    auto* group = new QGroupBox("Status");
    auto* layout = new QVBoxLayout(group);
    status_label = new QLabel("Ready to create PLATE enhanced Coons patch");
    status_label->setStyleSheet(ready_style());
    layout->addWidget(status_label);
    progress_bar = new QProgressBar;
    progress_bar->hide();
    layout->addWidget(progress_bar);
    info_display = new QTextEdit;
    info_display->setReadOnly(true);
    info_display->setMaximumHeight(100);
    info_display->setStyleSheet("QTextEdit { background-color: #f8f9fa; border: 1px solid #dee2e6; border-radius: "
                                "4px; font-size: 9pt; color: #495057; }");
    info_display->setPlainText("PLATE Enhanced Features:\n• Thin-plate fairing of the Coons patch of the four "
                               "boundaries\n• Industrial-grade G2 curvature continuity  \n• Thin plate spline energy "
                               "minimization\n• Automatic constraint optimization\n• Professional surface quality "
                               "validation");
    layout->addWidget(info_display);
    parent_layout->addWidget(group);
}

// Shared gate for listed, re-added and picked curves: name and type come from the model at the
// time of the call, not from the list's text.
std::optional<std::pair<QString, QString>> PlateCoonsPatchDialog::registered_curve(int handle) const
{
    return constrained_patches::model_entity(cad_app, *safe_kernel, handle, kernel_handles::HandleKind::curve);
}

// Rebuilds the list from scratch, so it may be called again after the model changes. Handles
// already in selected_curves are not checked here.
void PlateCoonsPatchDialog::populate_available_curves()
{
    available_list->clear();
    // Only the model's curves are offered: the kernel may hold objects no entity stands for.
    for (const auto& [handle, entity] : surface_curve_dialogs::model_entities(cad_app)) {
        if (const auto curve = registered_curve(handle)) {
            auto* item = new QListWidgetItem(QString("%1 (%2)").arg(curve->first, curve->second));
            item->setData(Qt::UserRole, handle);
            available_list->addItem(item);
        }
    }
    if (available_list->count() == 0) {
        // This placeholder row carries no user data, which is how add_curve tells it from a real
        // curve.
        available_list->addItem("No curves available");
    }
    update_status();
}

// Curves enter the selection here, whichever way they were chosen. Row i of selected_list and
// element i of selected_curves describe the same slot, and both are appended together to keep that
// so; remove_curve relies on it. A refusal changes nothing.
bool PlateCoonsPatchDialog::add_picked_curve_to_selection(int handle, const QString& name, const QString& type)
{
    if (int(selected_curves.size()) >= curve_count ||
        std::find(selected_curves.begin(), selected_curves.end(), handle) != selected_curves.end()) {
        return false;
    }
    // The size is read before the push, so it is the index of the slot being filled: with two
    // curves already selected it is 2 and the row starts with "V0 (Left)". The guard above keeps
    // the index at 3 or below.
    auto* item = new QListWidgetItem(
        QString("%1: %2 (%3)").arg(slot_names[selected_curves.size()], name, type));
    item->setData(Qt::UserRole, handle);
    selected_curves.push_back(handle);
    selected_list->addItem(item);
    update_status();
    return true;
}

void PlateCoonsPatchDialog::add_curve()
{
    const QListWidgetItem* item = available_list->currentItem();
    if (item == nullptr || !item->data(Qt::UserRole).isValid()) {
        show_message(QMessageBox::Warning, "Selection Required", "Please select a curve to add.");
        return;
    }
    const int handle = item->data(Qt::UserRole).toInt();
    // Tested here although add_picked_curve_to_selection tests it too: that method returns the
    // same false for a full selection and for a duplicate, so the full case gets its own message
    // first.
    if (int(selected_curves.size()) >= curve_count) {
        show_message(QMessageBox::Warning, "Maximum Curves", "Coons patch requires exactly 4 boundary curves.");
        return;
    }
    const auto curve = registered_curve(handle);
    if (!curve || !add_picked_curve_to_selection(handle, curve->first, curve->second)) {
        show_message(QMessageBox::Warning, "Already Selected", "This curve is already selected.");
    }
}

void PlateCoonsPatchDialog::remove_curve()
{
    const int row = selected_list->currentRow();
    if (row < 0) {
        show_message(QMessageBox::Warning, "Selection Required", "Please select a curve to remove.");
        return;
    }
    // The slots follow the order of selection: relabel the rows after the removed one.
    std::vector<int> kept = selected_curves;
    kept.erase(kept.begin() + row);
    // Working on a copy is necessary because clear_curves empties selected_curves. Re-adding then
    // assigns fresh labels: with 11, 12, 13, 14 selected, removing row 1 keeps 11, 13, 14, so 13
    // moves from V0 to U1 and 14 from V1 to V0.
    clear_curves();
    for (const int handle : kept) {
        // A curve that has left the model since it was chosen is dropped here as well, so more
        // than one row can disappear.
        if (const auto curve = registered_curve(handle)) {
            add_picked_curve_to_selection(handle, curve->first, curve->second);
        }
    }
}

void PlateCoonsPatchDialog::clear_curves()
{
    selected_curves.clear();
    selected_list->clear();
    update_status();
}

// Takes the first space-separated word: "G1 (Tangent Continuity)" gives "G1".
QString PlateCoonsPatchDialog::continuity_code() const { return continuity_combo->currentText().section(' ', 0, 0); }

plate_patches::PlateSettings PlateCoonsPatchDialog::settings() const
{
    plate_patches::PlateSettings chosen;
    // parse_continuity may yield no value; the fallback then matches the preselected G2 entry.
    chosen.continuity_order = plate_patches::parse_continuity(continuity_code().toStdString()).value_or(2);
    chosen.position_tolerance = tolerance_spin->value();
    chosen.curvature_tolerance = curvature_tolerance_spin->value();
    chosen.max_iterations = max_iterations_spin->value();
    chosen.use_thin_plate_spline = use_plate_spline_check->isChecked();
    return chosen;
}

// Derives the texts and the button state from the number of selected curves and the continuity
// code, so it has to run after a change to either. Three curves, for example, give "Selected 3/4
// curves - need 1 more" and a disabled button.
void PlateCoonsPatchDialog::update_status()
{
    const int n = int(selected_curves.size());
    const QString code = continuity_code();
    if (n == curve_count) {
        selection_status->setText("Ready for PLATE " + code + " Coons patch");
        selection_status->setStyleSheet(ready_style());
        status_label->setText("Ready to create PLATE enhanced Coons patch with " + code + " continuity");
    } else {
        selection_status->setText(n == 0 ? QString("Ready - Select 4 boundary curves")
                                         : QString("Selected %1/4 curves - need %2 more").arg(n).arg(curve_count - n));
        selection_status->setStyleSheet(n == 0 ? ready_style() : "QLabel { " + text_tones::style(TextTone::warning) + " font-weight: bold; }");
        status_label->setText("Select exactly 4 boundary curves to proceed");
    }
    create_btn->setEnabled(n == curve_count);
}

// Runs the factory synchronously and closes the dialog on success. On failure it returns with the
// dialog open and the selection intact, so that curves or settings can be changed before another
// try.
void PlateCoonsPatchDialog::create_plate_coons_patch()
{
    if (int(selected_curves.size()) != curve_count) {
        show_message(QMessageBox::Critical, "Invalid Selection", "Please select exactly 4 boundary curves.");
        return;
    }
    // Minimum and maximum both 0 turn the bar into a busy indicator; no progress figures are fed
    // to it.
    progress_bar->setRange(0, 0);
    progress_bar->show();
    status_label->setText("Creating PLATE enhanced Coons patch...");
    create_btn->setEnabled(false);
    // The factory call blocks this thread, so pending paint events are handled now, or the bar and
    // text might not appear until it is over. User input is held back so that a click cannot
    // change the selection between the check above and the factory call.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const plate_patches::PlateSettings chosen = settings();
    const plate_patches::PlateResult result = plate_factory->create_coons_surface(selected_curves, chosen);
    progress_bar->hide();
    create_btn->setEnabled(true);
    if (result.handle <= 0) {
        QStringList reasons;
        for (const std::string& failure : result.failures) {
            reasons << "• " + QString::fromStdString(failure);
        }
        status_label->setText("Error creating PLATE Coons patch");
        status_label->setStyleSheet(error_style());
        show_message(QMessageBox::Critical, "Creation Failed",
                     "Failed to create PLATE enhanced Coons patch.\n\nEvery method failed:\n" + reasons.join("\n") +
                         "\n\nPlease check that the four curves close into four corners, in the order U0, U1, V0, V1.");
        return;
    }
    const QString method = QString::fromStdString(result.method);
    // selected_curves is stored in slot order U0, U1, V0, V1. use_plate_spline records what was
    // asked for while algorithm records what result.method reports, so a reader who wants to know
    // how the surface was built needs the latter.
    Json payload = {{"type", "surface"},
                    {"subtype", "plate_enhanced_coons_patch"},
                    {"handle", result.handle},
                    {"boundary_curves", selected_curves},
                    {"continuity", continuity_code().toStdString()},
                    {"tolerance", chosen.position_tolerance},
                    {"curvature_tolerance", chosen.curvature_tolerance},
                    {"use_plate_spline", chosen.use_thin_plate_spline},
                    {"max_iterations", chosen.max_iterations},
                    {"algorithm", result.method},
                    {"creation_method", "plate_coons_patch_dialog"}};
    // With an application present, the receiver has to register the surface before emit returns,
    // as a direct connection allows: the next statement looks for the handle in the model and
    // deletes the surface if it is absent. A queued connection would lose a good surface.
    emit surface_created(payload);
    if (cad_app != nullptr && !surface_curve_dialogs::model_entities(cad_app).contains(result.handle)) {
        // The model did not take the surface: it must not stay in the kernel unseen.
        safe_kernel->delete_surface(result.handle);
        status_label->setText("Error creating PLATE Coons patch");
        status_label->setStyleSheet(error_style());
        show_message(QMessageBox::Critical, "Creation Failed", "The model refused the new surface; it was removed.");
        return;
    }
    status_label->setText("PLATE enhanced Coons patch created successfully!");
    status_label->setStyleSheet(ready_style());
    QString text = "PLATE Enhanced Coons Patch created successfully!\n\nContinuity: " + continuity_code() +
                   "\nMethod: " + method + "\nSurface Handle: " + QString::number(result.handle);
    // A successful result can still carry failures, from methods tried before the one that worked.
    if (!result.failures.empty()) {
        text += "\n\nMethods tried before:";
        for (const std::string& failure : result.failures) {
            text += "\n• " + QString::fromStdString(failure);
        }
    }
    show_message(QMessageBox::Information, "Success", text);
    cancel_curve_picking();
    accept();
}

// Passes on the number of free slots, for example 4 - 1 = 3 after one curve, so it is called again
// after a pick that leaves slots open.
void PlateCoonsPatchDialog::set_picking(bool picking)
{
    boundary_curve_selection::show_curve_picking(pick_curve_button, picking_status_label, picking,
                                                 curve_count - int(selected_curves.size()));
}

// The checks run before the picker starts and set_picking comes last, so a refused start leaves
// the button and label untouched.
void PlateCoonsPatchDialog::start_curve_picking()
{
    if (cad_app == nullptr) {
        show_message(QMessageBox::Warning, "No Application", "No CAD application reference available.");
        return;
    }
    if (int(selected_curves.size()) >= curve_count) {
        show_message(QMessageBox::Information, "Selection Full",
                     "All selection slots are occupied. Remove a curve first.");
        return;
    }
    if (!picking_->start()) {
        show_message(QMessageBox::Information, "Manual Selection",
                     "Curves cannot be picked in the view now. Please use the curve list above.");
        return;
    }
    set_picking(true);
}

// Stops the picker and resets the button and label together, so that the pick button's toggle does
// not act on a stale state.
void PlateCoonsPatchDialog::cancel_curve_picking()
{
    picking_->stop();
    set_picking(false);
}

// Callback of picking_. A rejected pick returns without cancelling, so the button and label stay
// in their picking state.
void PlateCoonsPatchDialog::on_curve_picked(int curve_handle)
{
    const auto curve = registered_curve(curve_handle);
    if (!curve) {
        show_message(QMessageBox::Warning, "Invalid Curve", "The picked object is not a curve of the model.");
        return;
    }
    if (!add_picked_curve_to_selection(curve_handle, curve->first, curve->second)) {
        show_message(QMessageBox::Warning, "Selection Failed", "Could not add curve to selection.");
        return;
    }
    if (int(selected_curves.size()) == curve_count) {
        // Done before the message is shown, so the button and label are already reset while it is
        // open.
        cancel_curve_picking();
        show_message(QMessageBox::Information, "Selection Complete", "All required curves selected!");
    } else {
        set_picking(true);
    }
}
