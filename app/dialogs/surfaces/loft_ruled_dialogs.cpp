/*
 * Builds two dialogs that turn curves of the model into a surface, one from an ordered list of
 * sections and one from a pair of combo boxes. The widgets hold the state: list items and combo
 * entries carry the curve handles, which are read back from there whenever a parameter record or a
 * creation needs them. The status lines only inform. Each create_surface checks the choice again
 * and throws CreationError inside run_creation if it does not hold, then passes handles and
 * options to create_and_register and ends with finish_created.
 */
#include "dialogs/surfaces/loft_ruled_dialogs.h"

#include "binding/safe_tolvane.h"
#include "dialogs/unavailable_control.h"
#include "gui/text_tones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <numbers>
#include <set>

namespace surface_dialogs {

namespace {

// The kernel's loft takes at most this many sections from a dialog.
constexpr int max_sections = 50;

// The button is made without a parent; it gets one when the layout it joins is installed on a
// widget. The object name lets the button be found through findChild.
QPushButton* add_button(QBoxLayout* layout, const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

QLabel* status_line(QVBoxLayout* layout, const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(text_tones::style(TextTone::info));
    layout->addWidget(label);
    return label;
}

// Text and tone are set together, so a label that last showed an error does not keep that colour
// under a success message.
void show_status(QLabel* label, const QString& text, TextTone tone)
{
    label->setText(text);
    label->setStyleSheet(text_tones::style(tone));
}

// The handle travels in Qt::UserRole, where lists_handle and section_handles read it back. The
// list the item is added to becomes its owner.
QListWidgetItem* curve_item(const CurveChoice& curve)
{
    auto* item = new QListWidgetItem(curve.label);
    item->setData(Qt::UserRole, curve.handle);
    return item;
}

// Compares handles and not labels, since two curves may show the same text.
bool lists_handle(const QListWidget* list, int handle)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toInt() == handle) {
            return true;
        }
    }
    return false;
}

} // namespace

// --- Loft --------------------------------------------------------------------------------------

LoftSurfaceDialog::LoftSurfaceDialog(VellaroApplication* app, const QString& title)
    : cad_app(app), picking(new CurvePicking(this, app)), failure(this)
{
    QVBoxLayout* layout = start_form(this, title, 650, 600);
    auto* lists = new QHBoxLayout;
    available_list = new QListWidget;
    // Several rows can be selected here, which add_curve and select_all_curves rely on.
    // selected_list keeps Qt's default of one selected row, so Remove and the move buttons act on
    // a single section.
    available_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list is filled once, while the dialog is built; nothing in this class refills it later.
    for (const CurveChoice& curve : model_curves(app)) {
        available_list->addItem(curve_item(curve));
    }
    selected_list = new QListWidget;
    auto* middle = new QVBoxLayout;
    connect(add_button(middle, "Add →", "add_curve"), &QPushButton::clicked, this, &LoftSurfaceDialog::add_curve);
    connect(add_button(middle, "Select All ⇉", "select_all_curves"), &QPushButton::clicked, this,
            &LoftSurfaceDialog::select_all_curves);
    connect(add_button(middle, "← Remove", "remove_curve"), &QPushButton::clicked, this,
            &LoftSurfaceDialog::remove_curve);
    connect(add_button(middle, "Move Up", "move_up"), &QPushButton::clicked, this, &LoftSurfaceDialog::move_up);
    connect(add_button(middle, "Move Down", "move_down"), &QPushButton::clicked, this, &LoftSurfaceDialog::move_down);
    // The caption is left empty because picking->add_button below is given the button together
    // with its two captions.
    auto* pick_button = add_button(middle, "", "pick_curve_button");
    middle->addStretch();
    auto* available_box = new QVBoxLayout;
    available_box->addWidget(new QLabel("Available Curves:"));
    available_box->addWidget(available_list);
    auto* selected_box = new QVBoxLayout;
    selected_box->addWidget(new QLabel("Loft Sections (in order):"));
    selected_box->addWidget(selected_list);
    lists->addLayout(available_box);
    lists->addLayout(middle);
    lists->addLayout(selected_box);
    layout->addLayout(lists);
    // The callback goes straight to append_section with the picked handle, so a curve can become a
    // section without being selected in available_list.
    picking->add_button(pick_button, "Pick from Viewport", "Cancel Picking",
                        "Click on curves in the viewport to add them as sections...",
                        [this](int handle) { append_section(picked_curve(cad_app, handle)); });
    layout->addWidget(picking->picking_status_label());
    QGridLayout* parameters = add_group<QGridLayout>(layout, "Loft Parameters");
    continuity_combo = new QComboBox;
    // The order of these entries matters: create_surface passes the current index as
    // continuity_type, so G0, G1 and G2 must stay at 0, 1 and 2. get_parameters records the text
    // instead, "G1 (Tangent)" for the initial index 1.
    continuity_combo->addItems({"G0 (Position)", "G1 (Tangent)", "G2 (Curvature)"});
    continuity_combo->setCurrentIndex(1);
    closed_check = new QCheckBox("Closed loft (last section joins the first)");
    twist_spin = make_spin(-360.0, 360.0, 2, 0.0);
    twist_spin->setSuffix("°");
    scale_spin = make_spin(0.01, 100.0, 2, 1.0);
    parameters->addWidget(new QLabel("Continuity:"), 0, 0);
    parameters->addWidget(continuity_combo, 0, 1);
    parameters->addWidget(closed_check, 1, 0, 1, 2);
    parameters->addWidget(new QLabel("Twist Angle:"), 2, 0);
    parameters->addWidget(twist_spin, 2, 1);
    parameters->addWidget(new QLabel("Scale Factor:"), 3, 0);
    parameters->addWidget(scale_spin, 3, 1);
    auto* preview_options = add_group<QHBoxLayout>(layout, "Preview Options");
    guide_check = new QCheckBox("Show guide curves");
    guide_check->setChecked(true);
    preview_options->addWidget(unavailable_control::with_reason(
        guide_check, "Not used: no guide curves are drawn; the sections are the model's own curves"));
    // The box has no effect on the created surface; get_parameters still records its state, which
    // starts as true.
    tessellation_check = new QCheckBox("Adaptive tessellation");
    tessellation_check->setChecked(true);
    preview_options->addWidget(unavailable_control::with_reason(
        tessellation_check, "Not used: the view tessellates the loft as it does every surface"));
    status_label = status_line(layout, "Select at least 2 curves to create loft surface");
    unavailable_control::add_unavailable_preview(layout, "Preview is not available: the surface is shown once it is created");
    connect(add_create_buttons(this, layout, failure, "Create Loft"), &QPushButton::clicked, this,
            &LoftSurfaceDialog::create_surface);
}

// Adds one section at the end or throws CreationError and leaves the list as it was. Both
// add_curve and viewport picking come through here, which keeps the handles distinct and the count
// within max_sections.
void LoftSurfaceDialog::append_section(const CurveChoice& curve)
{
    if (lists_handle(selected_list, curve.handle)) {
        throw CreationError{"Curve already selected: " + curve.label};
    }
    // The new curve is not yet counted, hence the test for equality too: with 49 sections the 50th
    // is taken, with 50 the next one is refused.
    if (selected_list->count() >= max_sections) {
        throw CreationError{QString("A loft takes at most %1 sections").arg(max_sections)};
    }
    selected_list->addItem(curve_item(curve));
    update_status();
}

// Rewrites the line from the current count: 1 section gives an error ending in "(currently 1)", 2
// give the success tone, and 3 give the info tone with " (complex loft)" appended. It does not
// touch the create button.
void LoftSurfaceDialog::update_status()
{
    const int n = selected_list->count();
    if (n < 2) {
        show_status(status_label, QString("Select at least 2 curves to create loft surface (currently %1)").arg(n),
                    TextTone::error);
    } else {
        show_status(status_label,
                    QString("Ready to create loft surface with %1 curves%2").arg(n).arg(n > 2 ? " (complex loft)" : ""),
                    n > 2 ? TextTone::info : TextTone::success);
    }
}

void LoftSurfaceDialog::add_curve()
{
    run_creation(failure, [this] {
        // Sections are appended in the order in which selectedItems returns the rows.
        const QList<QListWidgetItem*> rows = available_list->selectedItems();
        if (rows.isEmpty()) {
            throw CreationError{"Please select a curve to add"};
        }
        int added = 0;
        for (const QListWidgetItem* row : rows) {
            const int handle = row->data(Qt::UserRole).toInt();
            // Curves that are already sections are skipped quietly here, while append_section
            // would throw and end the loop. A selection with 2 new curves and 1 listed one
            // therefore adds 2.
            if (!lists_handle(selected_list, handle)) {
                append_section({handle, row->text(), {}});
                ++added;
            }
        }
        // Replaces the line that append_section has just written through update_status. If the
        // limit is hit halfway, the throw skips this: of 60 new curves the first 50 stay listed
        // and the status still tells their count.
        if (added > 0) {
            show_status(status_label, QString("Added %1 curve(s) to loft sequence").arg(added), TextTone::success);
        }
    });
}

// Works through the selection of available_list, which stays highlighted afterwards. With no
// curves in the model the selection is empty and add_curve reports that a curve must be selected.
void LoftSurfaceDialog::select_all_curves()
{
    available_list->selectAll();
    add_curve();
}

void LoftSurfaceDialog::remove_curve()
{
    // Deleting a QListWidgetItem also takes it out of its list. selectedItems returns a separate
    // list of pointers, so the loop is not disturbed by the rows that disappear. With nothing
    // selected this does nothing.
    qDeleteAll(selected_list->selectedItems());
    update_status();
}

void LoftSurfaceDialog::move_selected(int step)
{
    const int row = selected_list->currentRow();
    const int target = row + step;
    // The row needs its own test: with no current row it is -1, and a step of 1 would give target
    // 0, which looks valid. At either end of the list the move is ignored.
    if (row < 0 || target < 0 || target >= selected_list->count()) {
        return;
    }
    // takeItem runs first and hands over the item, so target is its index in the shortened list.
    // Moving A down in A, B, C takes row 0, leaving B, C, and inserts at 1, giving B, A, C.
    selected_list->insertItem(target, selected_list->takeItem(row));
    // The selection follows the moved section, so repeated clicks keep moving the same one.
    selected_list->setCurrentRow(target);
}

void LoftSurfaceDialog::move_up()
{
    move_selected(-1);
}

void LoftSurfaceDialog::move_down()
{
    move_selected(1);
}

// Reads the rows from top to bottom, so the order on screen is the order the kernel receives.
std::vector<int> LoftSurfaceDialog::section_handles() const
{
    std::vector<int> handles;
    for (int row = 0; row < selected_list->count(); ++row) {
        handles.push_back(selected_list->item(row)->data(Qt::UserRole).toInt());
    }
    return handles;
}

// With 3 sections this gives 47. Sections added through append_section cannot take it below 0.
int LoftSurfaceDialog::get_available_selection_slots() const
{
    return max_sections - selected_list->count();
}

// Tests the lower bound only; append_section already holds the upper one.
bool LoftSurfaceDialog::is_selection_complete() const
{
    return selected_list->count() >= 2;
}

Json LoftSurfaceDialog::get_parameters() const
{
    return {{"curve_handles", section_handles()},
            {"parameters",
             {{"continuity", continuity_combo->currentText().toStdString()},
              {"closed", closed_check->isChecked()},
              {"twist_angle", twist_spin->value() * radians_per_degree},
              {"scale_factor", scale_spin->value()},
              {"adaptive_tessellation", tessellation_check->isChecked()}}}};
}

void LoftSurfaceDialog::create_surface()
{
    run_creation(failure, [this] {
        const std::vector<int> sections = section_handles();
        // The button can be clicked whatever the status line says, so the minimum is enforced
        // here, before the kernel is called.
        if (sections.size() < 2) {
            throw CreationError{"Invalid input: At least 2 curves required for loft surface"};
        }
        // The initialisers must follow the declaration order of LoftOptions. The dialog has no
        // control for method_type and passes 0 every time; a twist shown as 90° is passed as about
        // 1.5708.
        const LoftOptions options{.continuity_type = continuity_combo->currentIndex(),
                                  .method_type = 0,
                                  .closed = closed_check->isChecked(),
                                  .twist_angle = twist_spin->value() * radians_per_degree,
                                  .scale_factor = scale_spin->value()};
        create_and_register(cad_app, "create_loft_surface", "Loft surface creation",
                            [&](SafeTolvane& kernel) { return kernel.create_loft(sections, options); });
        // Reached only if the creation did not throw.
        finish_created(this, cad_app);
    });
}

// --- Ruled -------------------------------------------------------------------------------------

RuledSurfaceDialog::RuledSurfaceDialog(VellaroApplication* app, const QString& title)
    : cad_app(app), picking(new CurvePicking(this, app)), failure(this)
{
    QVBoxLayout* layout = start_form(this, title, 450, 450);
    first_combo = add_curve_choice(layout, "First Curve", *picking, app, "Pick First Curve",
                                   "Click on the FIRST curve in the viewport to select it...", "pick_first_button");
    second_combo = add_curve_choice(layout, "Second Curve", *picking, app, "Pick Second Curve",
                                    "Click on the SECOND curve in the viewport to select it...", "pick_second_button");
    // Moves the second combo to its second entry so that the two need not start on the same curve.
    // With fewer than two entries there is no other curve to offer.
    if (second_combo->count() > 1) {
        second_combo->setCurrentIndex(1);
    }
    layout->addWidget(picking->picking_status_label());
    QGridLayout* parameters = add_group<QGridLayout>(layout, "Ruled Surface Parameters");
    twist_spin = make_spin(-360.0, 360.0, 2, 0.0);
    twist_spin->setSuffix("°");
    uniform_scaling_check = new QCheckBox("Uniform parameter scaling");
    uniform_scaling_check->setChecked(true);
    reverse_check = new QCheckBox("Reverse second curve direction");
    parameters->addWidget(new QLabel("Twist Angle:"), 0, 0);
    parameters->addWidget(twist_spin, 0, 1);
    parameters->addWidget(uniform_scaling_check, 1, 0, 1, 2);
    parameters->addWidget(reverse_check, 2, 0, 1, 2);
    tessellation_check = new QCheckBox("Adaptive Tessellation");
    tessellation_check->setChecked(true);
    parameters->addWidget(unavailable_control::with_reason(
                              tessellation_check, "Not used: the view tessellates the surface as it does every surface"),
                          3, 0, 1, 2);
    status_label = status_line(layout, "Select exactly 2 curves to create ruled surface");
    // The combos are connected only now because update_status writes to status_label, which has
    // just been made. The index change above came before the connection, so the call below sets
    // the first status.
    for (QComboBox* combo : {first_combo, second_combo}) {
        connect(combo, &QComboBox::currentIndexChanged, this, &RuledSurfaceDialog::update_status);
    }
    update_status();
    connect(add_create_buttons(this, layout, failure, "Create Ruled Surface"), &QPushButton::clicked, this,
            &RuledSurfaceDialog::create_surface);
}

// A combo without a choice adds nothing, so with a single handle in the result its position does
// not tell which combo it came from. The same curve chosen twice appears twice.
std::vector<int> RuledSurfaceDialog::selected_curves() const
{
    std::vector<int> handles;
    for (const QComboBox* combo : {first_combo, second_combo}) {
        if (const auto handle = chosen_handle(combo)) {
            handles.push_back(*handle);
        }
    }
    return handles;
}

void RuledSurfaceDialog::update_status()
{
    if (is_selection_complete()) {
        show_status(status_label, "Ready to create ruled surface", TextTone::success);
        return;
    }
    const std::vector<int> chosen = selected_curves();
    // The set drops duplicates: with handle 7 in both combos, chosen is 7, 7 and the message says
    // "currently 1".
    const std::size_t different = std::set<int>(chosen.begin(), chosen.end()).size();
    show_status(status_label, QString("Select exactly 2 curves to create ruled surface (currently %1)").arg(different),
                TextTone::error);
}

// Counts filled combos and not different curves: the same curve in both gives 0 although
// is_selection_complete is false.
int RuledSurfaceDialog::get_available_selection_slots() const
{
    return 2 - static_cast<int>(selected_curves().size());
}

bool RuledSurfaceDialog::is_selection_complete() const
{
    const std::vector<int> handles = selected_curves();
    // The size is tested first, so the two elements are read only when both exist.
    return handles.size() == 2 && handles[0] != handles[1];
}

Json RuledSurfaceDialog::get_parameters() const
{
    return {{"curve_handles", selected_curves()},
            {"parameters",
             {{"alignment", uniform_scaling_check->isChecked() ? "Uniform" : "Automatic"},
              {"adaptive_tessellation", tessellation_check->isChecked()}}}};
}

void RuledSurfaceDialog::create_surface()
{
    run_creation(failure, [this] {
        const int first = required_curve(first_combo, "the first curve");
        const int second = required_curve(second_combo, "the second curve");
        // Two valid choices can still be one curve, which the combos allow, so this is checked
        // before the kernel is called.
        if (first == second) {
            throw CreationError{"Invalid input: Exactly 2 different curves required for ruled surface"};
        }
        const double twist = twist_spin->value() * radians_per_degree;
        const bool uniform = uniform_scaling_check->isChecked();
        const bool reverse = reverse_check->isChecked();
        create_and_register(cad_app, "create_ruled_surface", "Ruled surface creation", [&](SafeTolvane& kernel) {
            return kernel.create_ruled_surface(first, second, twist, uniform, reverse);
        });
        finish_created(this, cad_app);
    });
}

} // namespace surface_dialogs
