/*
 * Builds a form for choosing a surface, a direction and typed parameter values, then asks the
 * kernel for one curve per direction and value. The create button runs create_iso_curves, which
 * checks the whole input before the first kernel call and turns it into a job list. Handles made
 * along the way collect in one vector, from which they are registered with the application or,
 * after a cancel, discarded. get_parameters reads the same widgets without running anything and is
 * more lenient about the typed list.
 */
#include "dialogs/surface_curves/iso_curves_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "dialogs/parameter_record.h"
#include "support/text_format.h"
#include "dialogs/surface_curves/run_progress.h"
#include "dialogs/surface_curves/surface_pick_group.h"
#include "gui/text_tones.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <string>
#include <utility>

IsoCurvesDialog::IsoCurvesDialog(VellaroApplication* cad_app_, const QString& title)
    : cad_app(cad_app_), kernel(&surface_curve_dialogs::dialog_kernel(cad_app_, own_kernel_)),
      show_message(surface_curve_dialogs::message_boxes_for(this))
{
    setWindowTitle(title);
    setMinimumSize(500, 660);
    QVBoxLayout* layout = surface_curve_dialogs::form_layout(this, "Create Iso-Curves from Surface");
    surface_group = new SurfacePickGroup(surface_curve_dialogs::model_entities(cad_app), cad_app, this, " surfaces from entities");
    layout->addWidget(surface_group);

    auto* parameters = new QGroupBox("Iso-Curve Parameters");
    auto* grid = new QGridLayout(parameters);
    grid->addWidget(new QLabel("Direction:"), 0, 0);
    direction_combo = new QComboBox;
    // These texts double as keys: create_iso_curves compares the shown text with "Both U and V"
    // and "U", and get_parameters reports it as it stands. A reworded entry must be changed there
    // too, because any single choice other than "U" ends in the V call.
    direction_combo->addItems({"U", "V", "Both U and V"});
    grid->addWidget(direction_combo, 0, 1);
    grid->addWidget(new QLabel("Parameter Values:"), 1, 0);
    params_entry = new QLineEdit("0.25, 0.5, 0.75");
    grid->addWidget(params_entry, 1, 1);
    auto* help = new QLabel("(Comma-separated values, 0.0 to 1.0)");
    help->setStyleSheet(text_tones::style(TextTone::hint) + " font: 9px;");
    grid->addWidget(help, 2, 1);
    layout->addWidget(parameters);

    results_text = surface_curve_dialogs::add_results_group(layout);
    connect(surface_curve_dialogs::add_create_row(this, layout, "Create Iso-Curves"), &QPushButton::clicked, this,
            &IsoCurvesDialog::create_iso_curves);
}

// Defined here, where safe_tolvane.h is included, because the unique_ptr member needs the complete
// kernel type to delete it; the header only declares that class.
IsoCurvesDialog::~IsoCurvesDialog() = default;

// Splits at commas and trims each piece; one bad piece rejects the whole list. An empty piece
// counts as bad, so "0.25, 0.5" gives {0.25, 0.5} but "0.25,,0.5" gives no value. The range from
// 0.0 to 1.0 is left to the caller.
std::optional<std::vector<double>> IsoCurvesDialog::parse_parameter_values(const QString& text)
{
    std::vector<double> values;
    for (const QString& piece : text.split(',')) {
        bool ok = false;
        const double value = piece.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            return std::nullopt;
        }
        values.push_back(value);
    }
    return values;
}

std::optional<Json> IsoCurvesDialog::get_parameters() const
{
    QStringList pieces = params_entry->text().split(',');
    // Blank pieces go before parsing, so "0.25,,0.5" reads as {0.25, 0.5} here. A field of nothing
    // but blanks and commas becomes an empty list without parsing, since splitting an empty string
    // still yields one empty piece, which the parser rejects.
    pieces.removeIf([](const QString& piece) { return piece.trimmed().isEmpty(); });
    const auto values = pieces.isEmpty() ? std::optional<std::vector<double>>(std::vector<double>{})
                                         : parse_parameter_values(pieces.join(','));
    if (!values) {
        return std::nullopt;
    }
    return Json{{"surface_handle", parameter_record::value_or_null(surface_group->selected_surface)},
                {"direction", direction_combo->currentText().toStdString()},
                {"parameters", *values}};
}

void IsoCurvesDialog::create_iso_curves()
{
    const auto error = [this](const QString& text) { show_message(QMessageBox::Critical, "Error", text); };
    const auto surface = surface_group->current_surface();
    if (!surface) {
        error("Please select a surface");
        return;
    }
    const QString typed = params_entry->text().trimmed();
    if (typed.isEmpty()) {
        error("Please enter parameter values");
        return;
    }
    const auto values = parse_parameter_values(typed);
    if (!values) {
        error("Invalid parameter values. Please enter numbers between 0.0 and 1.0");
        return;
    }
    // Every value is tested before any curve is made, so a bad last value cannot leave half a run
    // behind. Both ends, 0.0 and 1.0, are allowed.
    for (const double value : *values) {
        if (value < 0.0 || value > 1.0) {
            error(QString("Parameter %1 is out of range (0.0 to 1.0)")
                      .arg(QString::fromStdString(text_format::format_real(value))));
            return;
        }
    }
    const QString choice = direction_combo->currentText();
    std::vector<QString> directions;
    if (choice == "Both U and V") {
        directions = {"U", "V"};
    } else {
        directions = {choice};
    }
    // Every U curve before every V curve, each direction in typed order.
    std::vector<std::pair<QString, double>> jobs;
    // Both directions with 0.25 and 0.75 give four jobs: U 0.25, U 0.75, V 0.25, V 0.75. A value
    // typed twice gives two jobs.
    for (const QString& direction : directions) {
        for (const double value : *values) {
            jobs.emplace_back(direction, value);
        }
    }
    std::vector<int> made;
    QStringList lines;
    RunProgress progress(this, "Extracting iso-curves...", static_cast<int>(jobs.size()));
    for (const auto& [direction, value] : jobs) {
        const IsoCurveResult result = direction == "U" ? kernel->create_iso_curve_u(*surface, value)
                                                       : kernel->create_iso_curve_v(*surface, value);
        if (!result.success) {
            // What the run made before the failure is kept and named, so nothing is lost unseen.
            surface_curve_dialogs::register_curves(cad_app, made);
            error(surface_curve_dialogs::failure_after(
                QString("Failed to create ISO-%1 curve at %2: %3")
                    .arg(direction, QString::fromStdString(text_format::format_real(value)),
                         QString::fromStdString(result.error)),
                made));
            return;
        }
        made.push_back(result.curve_handle);
        lines << QString("✅ ISO-%1 curve @ %2 (Handle: %3)")
                     .arg(direction, QString::fromStdString(text_format::format_fixed(value, 3)))
                     .arg(result.curve_handle);
        // The curve just made is already in the vector when a cancel is noticed here, so the
        // discard after the loop can reach it.
        if (!progress.advance(static_cast<int>(made.size()))) {
            break;
        }
    }
    if (surface_curve_dialogs::discard_if_cancelled(progress, *kernel, made, results_text, "iso-curves")) {
        return;
    }
    surface_curve_dialogs::register_curves(cad_app, made);
    surface_curve_dialogs::show_run(results_text, QString("Created %1 iso-curves:").arg(made.size()), lines);
}
