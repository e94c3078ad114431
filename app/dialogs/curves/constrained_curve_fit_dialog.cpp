/*
 * Builds a curve from two groups of points, those it has to pass through and those it may miss;
 * each group combines checked entity points with points entered by hand. List entries carry their
 * coordinates as text, written by entry_text and read back by point_of_entry, so those two must
 * agree on the format. A changed check box refills the group's vector through rebuild_model_part,
 * while the manual points live in their list widgets until they are parsed. The paired slots pass
 * their own group's widgets to shared helpers. Finally create_curve joins both sources, calls the
 * kernel, registers the result and closes the dialog.
 */
#include "dialogs/curves/constrained_curve_fit_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/cad_entities.h"
#include "dialogs/curves/point_text_parser.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/text_tones.h"

#include <QDoubleSpinBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iostream>

namespace {

// This text is also the stored form of the point: point_of_entry looks for the ": (" and splits at
// the commas. QString::number writes a period as decimal sign whatever the locale, so the commas
// stay pure separators. The fixed three decimals turn 1.23456 into 1.235, and that is the value
// read back. Passing all the strings to one arg call keeps a "%2" inside a name from being
// replaced.
QString entry_text(const QString& name, const Eigen::Vector3d& p)
{
    return QString("%1: (%2, %3, %4)")
        .arg(name, QString::number(p.x(), 'f', 3), QString::number(p.y(), 'f', 3), QString::number(p.z(), 'f', 3));
}

QListWidgetItem* checkable_item(const QString& text)
{
    auto* item = new QListWidgetItem(text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The state has to be set explicitly: Qt draws no check box for an item that has the flag but
    // no check state.
    item->setCheckState(Qt::Unchecked);
    return item;
}

} // namespace

CurveConstraintsFitDialog::CurveConstraintsFitDialog(VellaroApplication* cad_app)
    : CurveDialogBase(cad_app)
{
    setWindowTitle("Curve From Points - Constrained Fit (Engine 3)");
    setMinimumSize(600, 800);
    setModal(true);
    setup_ui();
}

// Bundles the widgets of one group so that shared helpers can serve both. The pointers are copied
// from the members at the moment of the call, so a helper sees only widgets created before it. The
// vector is passed by address, and writes through it reach the member.
CurveConstraintsFitDialog::PointSet CurveConstraintsFitDialog::interp_set()
{
    return {interp_point_list_widget, interp_selected_count_label, "Interp Points Selected: ", &interpolation_points,
            manual_interp_list, interp_x_spinbox, interp_y_spinbox, interp_z_spinbox};
}

CurveConstraintsFitDialog::PointSet CurveConstraintsFitDialog::approx_set()
{
    // The prefix repeats the one given to model_points_tab in setup_ui; the two must match, or the
    // label's wording would change at the first rebuild.
    return {approx_point_list_widget, approx_selected_count_label, "Approx Points Selected: ", &approximation_points,
            manual_approx_list, approx_x_spinbox, approx_y_spinbox, approx_z_spinbox};
}

// Creates the list and the count label and hands them back through the reference parameters, which
// setup_ui binds to the members of one group. The two member function pointers decide which group
// the buttons act on.
QWidget* CurveConstraintsFitDialog::model_points_tab(const QString& heading, QListWidget*& list, QLabel*& count_label,
                                                     const char* count_prefix,
                                                     void (CurveConstraintsFitDialog::*select_all)(),
                                                     void (CurveConstraintsFitDialog::*select_none)())
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(heading));
    list = new QListWidget;
    // Highlighting rows has no effect on the fit; rebuild_model_part looks at the check state
    // alone.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* all = new QPushButton("Select All");
    auto* none = new QPushButton("Select None");
    connect(all, &QPushButton::clicked, this, select_all);
    connect(none, &QPushButton::clicked, this, select_none);
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    layout->addLayout(buttons);
    count_label = new QLabel(QString(count_prefix) + "0");
    layout->addWidget(count_label);
    return page;
}

void CurveConstraintsFitDialog::setup_ui()
{
    QVBoxLayout* layout = form_layout(this);
    auto* title = new QLabel("Curve From Points - Constrained Fit (Engine 3)");
    QFont font = title->font();
    font.setPointSize(12);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    auto* info = new QLabel("Clear point assignment:\n• Interpolation Points: Curve passes through exactly\n"
                            "• Approximation Points: Curve approximates (allows deviation)\n\n"
                            "Select entity points into categories below, then optionally add manual points.");
    info->setStyleSheet(text_tones::style(TextTone::info));
    layout->addWidget(info);

    auto* model_group = new QGroupBox("Entity Points - Assign to Interpolation or Approximation Category");
    auto* model_layout = new QVBoxLayout(model_group);
    // Broken by hand rather than wrapped: a wrapped label makes the whole form height-for-width, and
    // placed that way the group holding it keeps its full preferred height and the rows below it
    // are left short of their minimum.
    no_points_hint = new QLabel("The model has no point entities: create points first (for example by picking\n"
                                "them in the view), or add points by hand below.");
    // Starts hidden; _populate_point_lists decides whether it shows, so the label has to exist
    // before that call.
    no_points_hint->hide();
    model_layout->addWidget(no_points_hint);
    auto* model_tabs = new QTabWidget;
    model_tabs->addTab(model_points_tab("Select entity points for exact interpolation (curve passes through):",
                                        interp_point_list_widget, interp_selected_count_label,
                                        "Interp Points Selected: ", &CurveConstraintsFitDialog::_select_all_interp_points,
                                        &CurveConstraintsFitDialog::_select_none_interp_points),
                       "Interpolation Points (Exact)");
    model_tabs->addTab(model_points_tab("Select entity points for approximation (allows deviation):",
                                        approx_point_list_widget, approx_selected_count_label,
                                        "Approx Points Selected: ", &CurveConstraintsFitDialog::_select_all_approx_points,
                                        &CurveConstraintsFitDialog::_select_none_approx_points),
                       "Approximation Points (Fitted)");
    model_layout->addWidget(model_tabs);
    layout->addWidget(model_group);
    // Runs after both tabs are built, because it adds entries to both lists.
    _populate_point_lists();
    // Connected after the filling: one rebuild per set instead of one per listed entry.
    connect(interp_point_list_widget, &QListWidget::itemChanged, this,
            &CurveConstraintsFitDialog::_update_interp_control_points);
    connect(approx_point_list_widget, &QListWidget::itemChanged, this,
            &CurveConstraintsFitDialog::_update_approx_control_points);

    auto* manual_group = new QGroupBox("Manual Point Input (Additional Points)");
    auto* manual_layout = new QVBoxLayout(manual_group);
    manual_layout->addWidget(new QLabel("Add extra points manually (combines with entity selections above):"));
    auto* manual_tabs = new QTabWidget;
    // The tab functions create the manual lists and coordinate boxes, which makes the PointSet of
    // each group complete before the two updates below use it.
    setup_interp_points_tab(manual_tabs);
    setup_approx_points_tab(manual_tabs);
    manual_layout->addWidget(manual_tabs);
    layout->addWidget(manual_group);
    _update_interp_control_points();
    _update_approx_control_points();

    auto* parameters = new QGroupBox("Curve Parameters");
    auto* grid = new QGridLayout(parameters);
    degree_spinbox = new QSpinBox;
    degree_spinbox->setRange(1, 5);
    degree_spinbox->setValue(3);
    grid->addWidget(new QLabel("Degree:"), 0, 0);
    grid->addWidget(degree_spinbox, 0, 1);
    layout->addWidget(parameters);
    create_button = add_button_row(layout, "Create Constrained Curve", button_style("#28a745", "#218838"));
    create_button->setDefault(true);
    connect(create_button, &QPushButton::clicked, this, &CurveConstraintsFitDialog::create_curve);
}

// Builds one manual tab from widgets that the caller has already created and stored in the set;
// adding them to the layouts gives them the page as parent. The three slots tie the buttons to the
// right group.
void CurveConstraintsFitDialog::setup_manual_tab(QTabWidget* tabs, const PointSet& set, const QString& title,
                                                 const QString& add_text, void (CurveConstraintsFitDialog::*add)(),
                                                 void (CurveConstraintsFitDialog::*clear)(),
                                                 void (CurveConstraintsFitDialog::*remove)())
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* coordinates = new QHBoxLayout;
    for (auto [label, box] : {std::pair{"X:", set.x}, std::pair{"Y:", set.y}, std::pair{"Z:", set.z}}) {
        coordinates->addWidget(new QLabel(label));
        coordinates->addWidget(box);
    }
    layout->addLayout(coordinates);
    auto* add_button = new QPushButton(add_text);
    connect(add_button, &QPushButton::clicked, this, add);
    layout->addWidget(add_button);
    layout->addWidget(set.manual_list);
    auto* buttons = new QHBoxLayout;
    auto* clear_button = new QPushButton("Clear All");
    auto* remove_button = new QPushButton("Remove Selected");
    connect(clear_button, &QPushButton::clicked, this, clear);
    connect(remove_button, &QPushButton::clicked, this, remove);
    buttons->addWidget(clear_button);
    buttons->addWidget(remove_button);
    buttons->addStretch();
    layout->addLayout(buttons);
    tabs->addTab(page, title);
    // Comparing the list pointers tells which group is being built, so only the approximation tab
    // gets the green button that goes with its list border.
    if (set.manual_list == manual_approx_list) {
        add_button->setStyleSheet("QPushButton { background-color: #81C995; color: white; border: none; "
                                  "padding: 8px 16px; border-radius: 4px; font-weight: bold; } "
                                  "QPushButton:hover { background-color: #6BB77B; }");
    }
}

void CurveConstraintsFitDialog::setup_interp_points_tab(QTabWidget* tabs)
{
    interp_x_spinbox = coordinate_box(0.0);
    interp_y_spinbox = coordinate_box(0.0);
    interp_z_spinbox = coordinate_box(0.0);
    manual_interp_list = new QListWidget;
    // The boxes and the list must be assigned before this line, since interp_set copies the
    // pointers as they are now.
    setup_manual_tab(tabs, interp_set(), "Interpolation Points (Exact)", "Add Interpolation Point",
                     &CurveConstraintsFitDialog::add_interp_point, &CurveConstraintsFitDialog::clear_manual_interp_points,
                     &CurveConstraintsFitDialog::remove_selected_interp_points);
}

void CurveConstraintsFitDialog::setup_approx_points_tab(QTabWidget* tabs)
{
    approx_x_spinbox = coordinate_box(0.0);
    approx_y_spinbox = coordinate_box(0.0);
    approx_z_spinbox = coordinate_box(0.0);
    manual_approx_list = new QListWidget;
    // The theme's own base and text, so the points stay readable; the green border marks the list.
    manual_approx_list->setStyleSheet("QListWidget { border: 1px solid #81C995; border-radius: 4px; } "
                                      "QListWidget::item { padding: 4px; } "
                                      "QListWidget::item:hover { background-color: palette(midlight); }");
    setup_manual_tab(tabs, approx_set(), "Approximation Points (Fitted)", "Add Approximation Point",
                     &CurveConstraintsFitDialog::add_approx_point, &CurveConstraintsFitDialog::clear_manual_approx_points,
                     &CurveConstraintsFitDialog::remove_selected_approx_points);
}

// Offers each point entity in both lists with the same text, so the user can check it for either
// group. Without an application or an entity manager nothing is listed and the hint appears.
void CurveConstraintsFitDialog::_populate_point_lists()
{
    int listed = 0;
    if (cad_app != nullptr && cad_app->entity_lifecycle_manager != nullptr) {
        for (const auto& [handle, entity] : cad_app->entity_lifecycle_manager->entities) {
            // Matches any type whose name contains "point" in upper or lower case, not just an
            // exact type name.
            if (QString::fromStdString(entity.type).toLower().contains("point")) {
                const QString text = entry_text(QString::fromStdString(entity.name), _get_entity_coordinates(entity));
                interp_point_list_widget->addItem(checkable_item(text));
                approx_point_list_widget->addItem(checkable_item(text));
                ++listed;
            }
        }
    }
    no_points_hint->setVisible(listed == 0);
    std::cout << "✅ Populated " << listed << " points in constraint dialog" << std::endl;
}

// Tries the sources in order and takes the first that answers: the kernel by handle, the
// coordinates kept on the entity, then the "coordinates" property. If none has a value, the origin
// is returned.
CurveConstraintsFitDialog::Point CurveConstraintsFitDialog::_get_entity_coordinates(const VellaroSafeEntity& entity) const
{
    if (kernel != nullptr) {
        if (const auto stored = kernel->get_point_coordinates(entity.handle)) {
            return *stored;
        }
    }
    if (entity.coordinates) {
        return *entity.coordinates;
    }
    const Json coordinates = json_get(entity.properties, "coordinates");
    // The size and the three number checks come before the reads, because get would throw on
    // another JSON type. Elements after the third are ignored.
    if (coordinates.is_array() && coordinates.size() >= 3 && coordinates[0].is_number() &&
        coordinates[1].is_number() && coordinates[2].is_number()) {
        return {coordinates[0].get<double>(), coordinates[1].get<double>(), coordinates[2].get<double>()};
    }
    return Point::Zero();
}

// Reverses entry_text. For "P1: (1.000, 2.500, -3.000)" the marker is found at index 2, the text
// from index 5 on is kept, the closing bracket is cut and three pieces remain. A missing marker,
// another number of pieces or an unreadable number gives no point.
std::optional<CurveConstraintsFitDialog::Point> CurveConstraintsFitDialog::point_of_entry(const QString& text)
{
    const qsizetype open = text.indexOf(": (");
    if (open < 0) {
        return std::nullopt;
    }
    QString inner = text.mid(open + 3);
    while (inner.endsWith(')')) {
        inner.chop(1);
    }
    const QStringList pieces = inner.split(',');
    if (pieces.size() != 3) {
        return std::nullopt;
    }
    Point point;
    for (int i = 0; i < 3; ++i) {
        // Pieces after the first still begin with the space that follows the comma, so the parser
        // receives it too.
        const auto value = point_text_parser::parse_number(pieces[i].toStdString());
        if (!value) {
            return std::nullopt;
        }
        point[i] = *value;
    }
    return point;
}

// Each row whose state really changes emits itemChanged, and through it a rebuild of the group's
// vector and label, so callers need no update of their own.
void CurveConstraintsFitDialog::set_all_checked(QListWidget* list, bool checked)
{
    for (int row = 0; row < list->count(); ++row) {
        list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

void CurveConstraintsFitDialog::_select_all_interp_points() { set_all_checked(interp_point_list_widget, true); }
void CurveConstraintsFitDialog::_select_none_interp_points() { set_all_checked(interp_point_list_widget, false); }
void CurveConstraintsFitDialog::_select_all_approx_points() { set_all_checked(approx_point_list_widget, true); }
void CurveConstraintsFitDialog::_select_none_approx_points() { set_all_checked(approx_point_list_widget, false); }

// Starts from an empty vector and reads all rows again, so the result follows list order and holds
// nothing from rows unchecked since. The label counts these entity points, not the ones entered by
// hand.
void CurveConstraintsFitDialog::rebuild_model_part(const PointSet& set)
{
    set.model_part->clear();
    for (int row = 0; row < set.model_list->count(); ++row) {
        const QListWidgetItem* item = set.model_list->item(row);
        if (item->checkState() == Qt::Checked) {
            // An entry that cannot be read is left out here, whereas manual_points throws for one.
            if (const auto point = point_of_entry(item->text())) {
                set.model_part->push_back(*point);
            }
        }
    }
    set.count_label->setText(QString(set.count_prefix) + QString::number(set.model_part->size()));
}

void CurveConstraintsFitDialog::_update_interp_control_points() { rebuild_model_part(interp_set()); }
void CurveConstraintsFitDialog::_update_approx_control_points() { rebuild_model_part(approx_set()); }

// Parses the whole list again on each call, as the widget's texts are the only store of manual
// points. An unreadable entry throws, so a fit cannot quietly run with fewer points than the list
// shows.
CurveConstraintsFitDialog::PointList CurveConstraintsFitDialog::manual_points(QListWidget* list)
{
    PointList points;
    for (int row = 0; row < list->count(); ++row) {
        const auto point = point_of_entry(list->item(row)->text());
        if (!point) {
            throw std::runtime_error("unreadable manual point '" + list->item(row)->text().toStdString() + "'");
        }
        points.push_back(*point);
    }
    return points;
}

// Adds the point in the coordinate boxes unless its group already has it. With "Manual: (1.000,
// 2.000, 3.000)" listed, entering 1, 2, 3 again returns without adding a row or showing a message.
// The other group is not consulted, so one point may stand in both.
void CurveConstraintsFitDialog::add_manual_point(const PointSet& set)
{
    const Point point = vector_of(set.x, set.y, set.z);
    // Works on a copy, because appending the manual points to the member itself would mix them
    // into the checked entity points and create_curve would count them twice.
    PointList present = *set.model_part;
    const PointList manual = manual_points(set.manual_list);
    present.insert(present.end(), manual.begin(), manual.end());
    if (std::find(present.begin(), present.end(), point) != present.end()) {
        return;
    }
    set.manual_list->addItem(entry_text("Manual", point));
}

void CurveConstraintsFitDialog::add_interp_point() { add_manual_point(interp_set()); }
void CurveConstraintsFitDialog::add_approx_point() { add_manual_point(approx_set()); }

void CurveConstraintsFitDialog::clear_manual_interp_points()
{
    manual_interp_list->clear();
    _update_interp_control_points();
}

void CurveConstraintsFitDialog::clear_manual_approx_points()
{
    manual_approx_list->clear();
    _update_approx_control_points();
}

void CurveConstraintsFitDialog::remove_selected(QListWidget* list)
{
    // selectedItems returns a separate list, so rows can be removed during the loop. The row is
    // looked up afresh for each item because earlier removals shift the later ones.
    for (QListWidgetItem* item : list->selectedItems()) {
        // takeItem hands ownership to the caller, so the item has to be deleted here or it would
        // leak.
        delete list->takeItem(list->row(item));
    }
}

void CurveConstraintsFitDialog::remove_selected_interp_points() { remove_selected(manual_interp_list); }
void CurveConstraintsFitDialog::remove_selected_approx_points() { remove_selected(manual_approx_list); }

// Joins checked and manual points per group, fits the curve and registers it. Each early return
// skips accept, which leaves the chosen points in place for another try.
void CurveConstraintsFitDialog::create_curve()
{
    guarded::run_guarded_void(
        [&] {
            // Copies again, so that a failed attempt leaves the members unchanged and a second
            // click does not append the manual points twice.
            PointList interp = interpolation_points;
            PointList approx = approximation_points;
            const PointList manual_interp = manual_points(manual_interp_list);
            const PointList manual_approx = manual_points(manual_approx_list);
            interp.insert(interp.end(), manual_interp.begin(), manual_interp.end());
            approx.insert(approx.end(), manual_approx.begin(), manual_approx.end());
            // The minimum applies to both groups together: one interpolation point and one
            // approximation point are enough, and either group may be empty.
            if (interp.size() + approx.size() < 2) {
                show_warning("Insufficient Points", "Need at least 2 constraint points to create a curve");
                return;
            }
            std::cout << "🎯 Creating constrained curve with " << interp.size() << " interpolation + "
                      << approx.size() << " approximation points" << std::endl;
            const auto handle = kernel->fit_constrained_bspline_curve(interp, approx, degree_spinbox->value());
            // Both an empty result and a handle of zero or less count as failure; the first test
            // must come first, since an empty optional may not be dereferenced.
            if (!handle || *handle <= 0) {
                report_kernel_failure("Failed to create constrained curve");
                return;
            }
            std::cout << "✅ Created constrained curve with handle: " << *handle << std::endl;
            if (!register_created(*handle, "bspline_curve", nullptr, "Failed to create constrained curve")) {
                return;
            }
            // Reached only after registration. The counts include the manual points, so they can
            // be higher than those on the labels.
            show_information("Success", QString("Constrained curve created successfully!\nHandle: %1\n"
                                                "Interpolation points: %2\nApproximation points: %3")
                                            .arg(*handle)
                                            .arg(interp.size())
                                            .arg(approx.size()));
            accept();
        },
        [&](const std::string& error) {
            std::cout << "❌ Exception creating constrained curve: " << error << std::endl;
            show_critical("Error", QString::fromStdString("Exception: " + error));
        });
}
