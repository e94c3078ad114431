/*
 * Builds the radio buttons and vector boxes for choosing a projection direction and turns their
 * state into projection parameters. The constructor wires every choice and edit to the changed
 * signal, which carries no values. Whoever needs the direction calls read_into, which checks the
 * typed vector only then and only if the custom choice is active.
 */
#include "dialogs/surface_curves/projection_direction_group.h"

#include "dialogs/surface_curves/project_curve_dialog.h"
#include "gui/text_tones.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Indexed by the button ids the constructor hands out, so both orders must match: id 2 is the
// surface normal button and gives "surface_normal".
constexpr std::array<const char*, 4> direction_keywords = {"closest_point", "view", "surface_normal", "custom_vector"};
} // namespace

ProjectionDirectionGroup::ProjectionDirectionGroup(const QString& title, const QString& note, QWidget* parent)
    : QGroupBox(title, parent)
{
    auto* layout = new QVBoxLayout(this);
    if (!note.isEmpty()) {
        auto* hint = new QLabel(note);
        hint->setWordWrap(true);
        hint->setStyleSheet(text_tones::style(TextTone::hint) + " font-style: italic;");
        layout->addWidget(hint);
    }
    button_group = new QButtonGroup(this);
    closest_radio = new QRadioButton("Closest Point (Recommended)");
    view_radio = new QRadioButton("View Direction");
    surface_normal_radio = new QRadioButton("Surface Normal");
    custom_vector_radio = new QRadioButton("Custom Vector");
    int id = 0;
    for (QRadioButton* radio : {closest_radio, view_radio, surface_normal_radio, custom_vector_radio}) {
        button_group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    // Set before the connections below, so building the group emits no changed signal.
    closest_radio->setChecked(true);
    vector_frame = new QGroupBox("Custom Vector (X, Y, Z)");
    auto* row = new QHBoxLayout(vector_frame);
    vector_x = new QLineEdit("0.0");
    vector_y = new QLineEdit("0.0");
    vector_z = new QLineEdit("1.0");
    for (const auto& [label, edit] : {std::pair{"X:", vector_x}, std::pair{"Y:", vector_y}, std::pair{"Z:", vector_z}}) {
        row->addWidget(new QLabel(label));
        row->addWidget(edit);
    }
    vector_frame->setEnabled(false);
    layout->addWidget(vector_frame);
    connect(custom_vector_radio, &QRadioButton::toggled, vector_frame, &QWidget::setEnabled);
    // Switching buttons toggles one off and another on, so changed fires twice for one switch.
    connect(button_group, &QButtonGroup::idToggled, this, &ProjectionDirectionGroup::changed);
    for (QLineEdit* edit : {vector_x, vector_y, vector_z}) {
        connect(edit, &QLineEdit::textChanged, this, &ProjectionDirectionGroup::changed);
    }
}

bool ProjectionDirectionGroup::read_into(CurveProjectionParameters& parameters, const VellaroApplication* cad_app,
                                         QString& error) const
{
    // checkedId is -1 when no button is checked; the clamp turns that into 0, the closest point.
    const std::string keyword = direction_keywords[static_cast<std::size_t>(std::clamp(button_group->checkedId(), 0, 3))];
    if (keyword == "custom_vector") {
        std::array<double, 3> typed{};
        std::size_t axis = 0;
        for (const QLineEdit* edit : {vector_x, vector_y, vector_z}) {
            bool ok = false;
            typed[axis] = edit->text().trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(typed[axis])) {
                error = "The custom vector must be three numbers.";
                return false;
            }
            ++axis;
        }
        const Eigen::Vector3d vector(typed[0], typed[1], typed[2]);
        if (vector.norm() < 1e-12) {
            error = "The custom vector cannot be zero.";
            return false;
        }
        // Kept at its typed length: 0, 0, 2 is stored as (0, 0, 2), not as a unit vector.
        parameters.custom_direction = vector;
    } else if (keyword == "view") {
        // Read from the camera at each call; turning the view emits no changed signal.
        parameters.custom_direction = camera_view_direction(cad_app);
    }
    parameters.projection_direction = keyword;
    return true;
}
