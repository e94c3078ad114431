#pragma once

#include "support/json.h"
#include "gui/text_tones.h"

#include <QColor>
#include <QString>

#include <cstddef>

// The texts made from a reconstruction's result record: the summary values, the graded metric
// rows, the recommendations and the quality report. Values the record holds as "n/a" are shown
// so; only measured numbers are graded.
namespace reconstruction_report {

// 1.2e-05 as "1.20e-05"; a text value ("n/a") as it stands.
QString exponent_text(const Json& value);
// A number with `decimals` decimals; a text value as it stands.
QString fixed_text(const Json& value, int decimals);
// "geometric_accuracy" as "Geometric Accuracy".
QString metric_name(const std::string& key);

struct Assessment {
    QString text;
    TextTone tone;
};
// Excellent (0.9 and up, success), Good (0.7, info), Acceptable (0.5, warning), Poor (error).
Assessment assess(double score);

QString generate_recommendations(const Json& result);
// The plain-text quality report for the record and the dialog's present point and constraint counts.
QString generate_quality_report(const Json& result, std::size_t point_count, std::size_t constraint_count);
// The report as an HTML page: the text escaped inside a preformatted block.
QString report_as_html(const QString& report);

} // namespace reconstruction_report
