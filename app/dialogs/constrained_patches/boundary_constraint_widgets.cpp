/*
 * Builds the editors for one boundary's continuity constraint and turns their state into a
 * BoundaryConstraint. A change in a number box travels up through valueChanged, by way of
 * CurvatureInput for the principal directions, and leaves the boundary widget as
 * constraintChanged. The controls are the only store of the values, and hidden or disabled ones
 * keep theirs, so get_constraint_data decides by continuity and neighbour source which of them
 * count. Setting a value from code emits the same signals as typing it, except while the neighbour
 * list is being refilled.
 */
#include "dialogs/constrained_patches/boundary_constraint_widgets.h"
#include "gui/whole_value_spin_box.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The editor's column: its bold title first, without margins.
QVBoxLayout* titled_layout(QWidget* editor, const QString& label)
{
    // Constructing the layout on the editor installs it there, so the editor becomes the parent of
    // the title and of the widgets added later.
    auto* layout = new QVBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(label);
    title->setStyleSheet("font-weight: bold; color: palette(window-text);");
    layout->addWidget(title);
    return layout;
}

// Range and decimals are set before the value, because a spin box fits a value to the limits in
// force at that moment: with Qt's defaults of 0 to 99.99 and two decimals, -1 would become 0 and
// 0.125 would lose its last digit. The box has no parent until the caller puts it into a layout.
QDoubleSpinBox* component_box(double value, bool stepped)
{
    auto* box = new WholeValueSpinBox;
    box->setRange(-1000.0, 1000.0);
    box->setDecimals(6);
    if (stepped) {
        box->setSingleStep(0.1);
    }
    box->setValue(value);
    return box;
}

// A caption of fixed minimum width followed by its field.
QHBoxLayout* captioned(const QString& caption, int width, QWidget* field)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(caption);
    label->setMinimumWidth(width);
    row->addWidget(label);
    row->addWidget(field);
    return row;
}

} // namespace

QString continuity_text(int continuity) { return QString("G%1").arg(continuity); }

// --- Vector3DInput -------------------------------------------------------------------------------

Vector3DInput::Vector3DInput(const QString& label, const Eigen::Vector3d& default_vector, QWidget* parent)
    : QWidget(parent)
{
    QVBoxLayout* layout = titled_layout(this, label);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    x_input = component_box(default_vector.x(), true);
    y_input = component_box(default_vector.y(), true);
    z_input = component_box(default_vector.z(), true);
    const char* captions[] = {"X:", "Y:", "Z:"};
    int index = 0;
    for (QDoubleSpinBox* box : {x_input, y_input, z_input}) {
        row->addLayout(captioned(captions[index++], 20, box));
        // The handler uses magnitude_label, which is created further down. That works because
        // component_box has already set the start values, so no box changes before the label
        // exists; the constructor fills the label itself at its end.
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            update_magnitude_display();
            emit valueChanged();
        });
    }
    normalize_button = new QPushButton("Normalize");
    normalize_button->setMaximumWidth(80);
    normalize_button->setStyleSheet(
        "QPushButton { background-color: #3498db; color: white; font-weight: bold; border: none; padding: 4px 8px; "
        "border-radius: 3px; } QPushButton:hover { background-color: #2980b9; }");
    connect(normalize_button, &QPushButton::clicked, this, &Vector3DInput::normalize_vector);
    row->addWidget(normalize_button);
    layout->addLayout(row);

    magnitude_label = new QLabel;
    magnitude_label->setStyleSheet("color: palette(window-text); font: 10px;");
    layout->addWidget(magnitude_label);
    update_magnitude_display();
}

Eigen::Vector3d Vector3DInput::get_vector() const
{
    return {x_input->value(), y_input->value(), z_input->value()};
}

// Each box that really changes emits its own signal, so listeners can see intermediate vectors:
// going from (1, 0, 0) to (0, 1, 0), the first valueChanged arrives while the boxes read (0, 0,
// 0). A listener that needs the final vector has to wait until the call is over.
void Vector3DInput::set_vector(double x, double y, double z)
{
    x_input->setValue(x);
    y_input->setValue(y);
    z_input->setValue(z);
    update_magnitude_display();
}

void Vector3DInput::normalize_vector()
{
    const Eigen::Vector3d vector = get_vector();
    const double magnitude = vector.norm();
    // With six decimals in the boxes the shortest length other than zero is 0.000001, so in
    // practice the zero vector alone takes the other branch. For (3, 0, 4) the magnitude is 5 and
    // the boxes become (0.6, 0, 0.8); rounding to the decimals can leave the length slightly off
    // 1.
    if (magnitude > 1e-10) {
        set_vector(vector.x() / magnitude, vector.y() / magnitude, vector.z() / magnitude);
    } else {
        set_vector(1.0, 0.0, 0.0);
    }
}

void Vector3DInput::update_magnitude_display()
{
    magnitude_label->setText(QString("Magnitude: %1").arg(get_vector().norm(), 0, 'f', 6));
}

// --- CurvatureInput ------------------------------------------------------------------------------

CurvatureInput::CurvatureInput(const QString& label, QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* layout = titled_layout(this, label);

    auto* row = new QHBoxLayout;
    k1_input = component_box(0.0, false);
    k2_input = component_box(0.0, false);
    row->addLayout(captioned("K1:", 25, k1_input));
    row->addLayout(captioned("K2:", 25, k2_input));
    layout->addLayout(row);
    for (QDoubleSpinBox* box : {k1_input, k2_input}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { emit valueChanged(); });
    }
    direction1_input = new Vector3DInput("Principal Direction 1", Eigen::Vector3d::UnitX());
    direction2_input = new Vector3DInput("Principal Direction 2", Eigen::Vector3d::UnitY());
    for (Vector3DInput* direction : {direction1_input, direction2_input}) {
        layout->addWidget(direction);
        // Connected signal to signal, so a component typed into a direction reaches the listeners
        // of this editor just as a change of K1 or K2 does.
        connect(direction, &Vector3DInput::valueChanged, this, &CurvatureInput::valueChanged);
    }
}

CurvatureData CurvatureInput::get_curvature_data() const
{
    // The directions are handed on as typed: nothing here makes them unit vectors or perpendicular
    // to each other.
    return {k1_input->value(), k2_input->value(), direction1_input->get_vector(), direction2_input->get_vector()};
}

// Emits valueChanged once for each number that differs from the one shown, so up to eight times
// for one call.
void CurvatureInput::set_curvature_data(const CurvatureData& data)
{
    k1_input->setValue(data.k1);
    k2_input->setValue(data.k2);
    direction1_input->set_vector(data.direction1.x(), data.direction1.y(), data.direction1.z());
    direction2_input->set_vector(data.direction2.x(), data.direction2.y(), data.direction2.z());
}

// --- BoundaryConstraintWidget --------------------------------------------------------------------

BoundaryConstraintWidget::BoundaryConstraintWidget(const QString& name, int index, QWidget* parent)
    : QWidget(parent), boundary_name(name), boundary_index(index)
{
    auto* outer = new QVBoxLayout(this);
    group_box = new QGroupBox(boundary_name + " Constraints");
    group_box->setCheckable(true);
    // The group's check mark is the on/off switch that is_active reads. Qt disables the contents
    // of an unchecked group, but they keep their values for the next time it is switched on.
    group_box->setChecked(false);
    connect(group_box, &QGroupBox::toggled, this, [this] { emit constraintChanged(); });
    outer->addWidget(group_box);
    auto* layout = new QVBoxLayout(group_box);

    auto* continuity_row = new QHBoxLayout;
    continuity_combo = new QComboBox;
    // The position of an entry is used as the continuity number itself, by get_constraint_data and
    // on_continuity_type_changed, so G0, G1 and G2 have to stay at 0, 1 and 2.
    continuity_combo->addItems({"G0 (Position)", "G1 (Tangent)", "G2 (Curvature)"});
    continuity_combo->setCurrentIndex(1);
    continuity_row->addLayout(captioned("Continuity:", 80, continuity_combo));
    continuity_row->addStretch();
    layout->addLayout(continuity_row);
    // Connected only after the starting index is set: the handler shows and hides g1_widget and
    // g2_widget, which do not exist yet at this point.
    connect(continuity_combo, &QComboBox::currentIndexChanged, this,
            &BoundaryConstraintWidget::on_continuity_type_changed);

    auto* strength_row = captioned("Strength:", 80, strength_slider = new QSlider(Qt::Horizontal));
    strength_slider->setRange(0, 100);
    // The slider counts hundredths, so 80 stands for a strength of 0.80. The label below repeats
    // that start value by hand, because on_strength_changed is not connected yet; change the two
    // together.
    strength_slider->setValue(80);
    strength_value_label = new QLabel("0.80");
    strength_value_label->setMinimumWidth(40);
    strength_row->addWidget(strength_value_label);
    layout->addLayout(strength_row);
    connect(strength_slider, &QSlider::valueChanged, this, &BoundaryConstraintWidget::on_strength_changed);

    // The neighbour whose surface the kernel follows: chosen from the model's surfaces or picked.
    neighbor_combo = new QComboBox;
    // The order has to match manual_source (0) and auto_detect_source (1), which the current index
    // is compared with.
    neighbor_combo->addItems({"Manual specification", "Auto-detect from selection"});
    auto* neighbor_row = captioned("Neighbor:", 80, neighbor_combo);
    neighbor_surface_combo = new QComboBox;
    neighbor_surface_combo->setToolTip("The neighbouring surface this boundary meets");
    pick_neighbor_button = new QPushButton("Pick Surface");
    neighbor_row->addWidget(neighbor_surface_combo, 1);
    neighbor_row->addWidget(pick_neighbor_button);
    layout->addLayout(neighbor_row);
    // Puts the placeholder row into the still empty list. Both calls come before the connections,
    // so building the widget reports no change, and after the list and the button exist, since
    // enable_neighbor_choice touches both.
    set_neighbor_surfaces({});
    enable_neighbor_choice();
    connect(neighbor_combo, &QComboBox::currentIndexChanged, this, [this] {
        enable_neighbor_choice();
        emit constraintChanged();
    });
    connect(neighbor_surface_combo, &QComboBox::currentIndexChanged, this, [this] { emit constraintChanged(); });
    // The signal carries the boundary's number, so one listener can serve several of these widgets
    // and still know which one asked.
    connect(pick_neighbor_button, &QPushButton::clicked, this, [this] { emit neighborPickRequested(boundary_index); });

    g1_widget = new Vector3DInput("Tangent Direction", Eigen::Vector3d::UnitX());
    connect(g1_widget, &Vector3DInput::valueChanged, this, &BoundaryConstraintWidget::constraintChanged);
    layout->addWidget(g1_widget);
    g2_widget = new CurvatureInput("Curvature Constraint");
    connect(g2_widget, &CurvatureInput::valueChanged, this, &BoundaryConstraintWidget::constraintChanged);
    layout->addWidget(g2_widget);
    // Matches the starting choice of G1, for which on_continuity_type_changed has not run.
    g2_widget->hide();
}

bool BoundaryConstraintWidget::is_active() const { return group_box->isChecked(); }

std::optional<BoundaryConstraint> BoundaryConstraintWidget::get_constraint_data() const
{
    if (!is_active()) {
        return std::nullopt;
    }
    BoundaryConstraint constraint;
    constraint.boundary_index = boundary_index;
    constraint.continuity = continuity_combo->currentIndex();
    constraint.strength = strength_slider->value() / 100.0;
    constraint.auto_extract = neighbor_combo->currentIndex() == auto_detect_source;
    // In manual mode the handle is -1 even when the disabled list still shows an earlier choice,
    // and with auto extraction -1 means that no neighbour is chosen yet. Callers have to check for
    // that before relying on the handle.
    constraint.neighbor_handle = constraint.auto_extract ? neighbor_surface().value_or(-1) : -1;
    // The hidden editors still hold values, so the continuity decides what is handed out: G0
    // carries neither, G1 the tangent, G2 both. The tangent is filled in with auto extraction too.
    if (constraint.continuity >= 1) {
        constraint.g1_tangent = g1_widget->get_vector();
    }
    if (constraint.continuity == 2) {
        constraint.g2_curvature = g2_widget->get_curvature_data();
    }
    return constraint;
}

void BoundaryConstraintWidget::set_neighbor_surfaces(const std::vector<std::pair<int, QString>>& surfaces)
{
    // Read before the list is cleared, because clearing it loses the selection that is to be
    // restored below.
    const std::optional<int> chosen = neighbor_surface();
    // Keeps the refill from emitting constraintChanged for every row that comes and goes. It also
    // means that listeners are not told when the earlier choice has vanished from the new list.
    const QSignalBlocker quiet(neighbor_surface_combo);
    neighbor_surface_combo->clear();
    // This row has no data attached, which is how neighbor_surface tells "nothing chosen" from a
    // handle.
    neighbor_surface_combo->addItem("(choose the neighbouring surface)");
    for (const auto& [handle, name] : surfaces) {
        neighbor_surface_combo->addItem(name, handle);
    }
    if (chosen) {
        // findData gives -1 for a surface that is no longer listed, and the maximum turns that
        // into row 0, the placeholder.
        neighbor_surface_combo->setCurrentIndex(std::max(0, neighbor_surface_combo->findData(*chosen)));
    }
}

// Leaves the current choice alone when the handle is not listed. Choosing a different row emits
// constraintChanged; the manual or automatic source is not touched, so in manual mode the choice
// has no effect on the constraint.
bool BoundaryConstraintWidget::set_neighbor_surface(int handle)
{
    const int row = neighbor_surface_combo->findData(handle);
    if (row < 0) {
        return false;
    }
    neighbor_surface_combo->setCurrentIndex(row);
    return true;
}

std::optional<int> BoundaryConstraintWidget::neighbor_surface() const
{
    const QVariant data = neighbor_surface_combo->currentData();
    return data.isValid() ? std::optional<int>(data.toInt()) : std::nullopt;
}

void BoundaryConstraintWidget::on_continuity_type_changed(int index)
{
    // G2 shows both editors, since a curvature request also carries a tangent; G0 shows neither.
    g1_widget->setVisible(index >= 1);
    g2_widget->setVisible(index == 2);
    emit constraintChanged();
}

void BoundaryConstraintWidget::on_strength_changed(int value)
{
    strength_value_label->setText(QString::number(value / 100.0, 'f', 2));
    emit constraintChanged();
}

// Disabling keeps the selected row, so going to manual and back to automatic brings the same
// neighbour into force again.
void BoundaryConstraintWidget::enable_neighbor_choice()
{
    const bool automatic = neighbor_combo->currentIndex() == auto_detect_source;
    neighbor_surface_combo->setEnabled(automatic);
    pick_neighbor_button->setEnabled(automatic);
}
