#pragma once

#include <QGroupBox>

class QButtonGroup;
class QLineEdit;
class QRadioButton;
class QString;
class VellaroApplication;
struct CurveProjectionParameters;

// The choice of how curves reach a surface: its nearest points, the view's direction, the
// surface normal, or a typed vector (whose X, Y, Z boxes are open only while it is chosen).
class ProjectionDirectionGroup : public QGroupBox {
    Q_OBJECT
public:
    // `note`, when given, heads the group as an italic hint.
    explicit ProjectionDirectionGroup(const QString& title, const QString& note = {}, QWidget* parent = nullptr);

    // Writes the chosen direction's keyword into `parameters`, and its vector for the view (the
    // camera's of `cad_app`) and the custom vector; the vector of the other choices is left as it
    // is. False, with the reason in `error` and `parameters` unchanged, for a custom vector that
    // is not three numbers or is zero.
    bool read_into(CurveProjectionParameters& parameters, const VellaroApplication* cad_app, QString& error) const;

    QButtonGroup* button_group;
    QRadioButton* closest_radio;
    QRadioButton* view_radio;
    QRadioButton* surface_normal_radio;
    QRadioButton* custom_vector_radio;
    QGroupBox* vector_frame;
    QLineEdit* vector_x;
    QLineEdit* vector_y;
    QLineEdit* vector_z;

signals:
    // Another direction was chosen or the vector was edited.
    void changed();
};
