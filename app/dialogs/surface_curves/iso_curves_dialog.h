#pragma once

#include "support/cad_entities.h"
#include "dialogs/surface_curves/dialog_services.h"
#include "support/json.h"

#include <QDialog>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QTextEdit;
class SafeTolvane;
class SurfacePickGroup;
class VellaroApplication;

// Iso-parameter curves of one surface at typed normalised values, in U, V or both.
class IsoCurvesDialog : public QDialog {
    Q_OBJECT
public:
    explicit IsoCurvesDialog(VellaroApplication* cad_app, const QString& title = "Create Iso-Curves");
    ~IsoCurvesDialog() override;

    void create_iso_curves();

    // The typed values in typed order; no value when a piece is not a number.
    static std::optional<std::vector<double>> parse_parameter_values(const QString& text);
    // "surface_handle" (the surface last chosen, or null), "direction" (the shown text) and
    // "parameters" (the typed values, empty pieces skipped, no range test); none when a piece is
    // not a number.
    std::optional<Json> get_parameters() const;

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    SurfacePickGroup* surface_group;
    QComboBox* direction_combo;
    QLineEdit* params_entry;
    QTextEdit* results_text;
    surface_curve_dialogs::MessageSink show_message;

private:
    std::unique_ptr<SafeTolvane> own_kernel_;
};
