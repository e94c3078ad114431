/*
 * Formats a reconstruction's JSON record as text for the user. generate_quality_report assembles
 * the full report from the number formatters, metric_name and generate_recommendations, and
 * report_as_html wraps the finished text. The functions keep no state and do not change the
 * record. Entries are looked up with fallbacks, so several missing values still produce a readable
 * line.
 */
#include "dialogs/point_reconstruction/reconstruction_report.h"

#include "support/text_format.h"

#include <QStringList>

#include <cstdio>

namespace reconstruction_report {

QString exponent_text(const Json& value)
{
    // A value that is neither number nor text, such as null, is shown as "n/a".
    if (!value.is_number()) {
        return QString::fromStdString(value.is_string() ? value.get<std::string>() : std::string("n/a"));
    }
    // The longest finite result, such as "-1.80e+308", takes 10 characters, so the buffer has
    // ample room.
    char text[64];
    std::snprintf(text, sizeof text, "%.2e", value.get<double>());
    return QString::fromLatin1(text);
}

QString fixed_text(const Json& value, int decimals)
{
    if (!value.is_number()) {
        return QString::fromStdString(value.is_string() ? value.get<std::string>() : std::string("n/a"));
    }
    return QString::fromStdString(text_format::format_fixed(value.get<double>(), decimals));
}

QString metric_name(const std::string& key)
{
    std::string spaced = key;
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    return QString::fromStdString(text_format::title_case(spaced));
}

// The limits are tested from the highest down, so the first match is the best grade: 0.85 fails
// 0.9, passes 0.7 and is "Good". A NaN fails each comparison and ends as "Poor".
Assessment assess(double score)
{
    if (score >= 0.9) {
        return {"Excellent", TextTone::success};
    }
    if (score >= 0.7) {
        return {"Good", TextTone::info};
    }
    if (score >= 0.5) {
        return {"Acceptable", TextTone::warning};
    }
    return {"Poor", TextTone::error};
}

QString generate_recommendations(const Json& result)
{
    const Json metrics = json_get(result, "quality_metrics", Json::object());
    // A missing or "n/a" score is not below any limit, so it brings no advice. The comparison is
    // strict: a geometric accuracy of exactly 0.7 adds nothing, 0.69 adds two lines.
    const auto below = [&](const char* key, double limit) {
        const Json score = json_get(metrics, key);
        return score.is_number() && score.get<double>() < limit;
    };
    QStringList lines;
    if (below("geometric_accuracy", 0.7)) {
        lines << "• Consider increasing grid resolution for better geometric accuracy"
              << "• Try using SVD solver for better numerical stability";
    }
    if (below("constraint_satisfaction", 0.9)) {
        lines << "• Increase constraint weight to improve satisfaction"
              << "• Verify constraint definitions and tolerances";
    }
    // The type test comes first because get<double>() throws on text. An error of 0.002 adds the
    // advice, 0.001 does not.
    if (const Json error = json_get(result, "fitting_error"); error.is_number() && error.get<double>() > 0.001) {
        lines << "• Consider using adaptive reconstruction strategy"
              << "• Increase maximum refinement iterations";
    }
    QString text = "Improvement Recommendations:\n\n";
    for (const QString& line : lines) {
        text += line + "\n";
    }
    text += lines.isEmpty() ? "\n✓ Results appear to meet quality standards."
                            : "\nOverall: Consider implementing suggested improvements for better results.";
    return text;
}

QString generate_quality_report(const Json& result, std::size_t point_count, std::size_t constraint_count)
{
    // A null record means there is no result to report, and the caller gets an empty string.
    if (result.is_null()) {
        return {};
    }
    // The fallback has two entries, so the at(0) and at(1) calls below succeed and a missing grid
    // is shown as 0 × 0.
    const Json grid = json_get(result, "grid_resolution", Json::array({0, 0}));
    QString text = "ZevovidOzidur4 Quality Assessment Report\n" + QString(50, '=') + "\n\n";
    text += "Reconstruction Summary:\n";
    text += QString("- Point cloud size: %1 points\n").arg(point_count);
    text += QString("- Constraints applied: %1\n").arg(constraint_count);
    text += "- Strategy used: " + QString::fromStdString(json_get(result, "strategy_used", "").get<std::string>()) +
            "\n";
    text += QString("- Grid resolution: %1 × %2\n").arg(grid.at(0).get<int>()).arg(grid.at(1).get<int>());
    text += "- Reconstruction time: " + fixed_text(json_get(result, "reconstruction_time"), 1) + " seconds\n";
    text += "- Maximum point distance: " + exponent_text(json_get(result, "max_distance")) + "\n\n";
    text += "Quality Metrics:\n";
    // Kept in a named variable because items() only refers to the object; iterating over a
    // temporary could leave the loop with a dangling reference.
    const Json metrics = json_get(result, "quality_metrics", Json::object());
    for (const auto& [key, score] : metrics.items()) {
        text += "- " + metric_name(key) + ": " + fixed_text(score, 3) + "\n";
    }
    text += "\nOverall Quality Score: " + fixed_text(json_get(result, "quality_score"), 3) + "\n";
    text += "Fitting Error: " + exponent_text(json_get(result, "fitting_error")) + "\n";
    const Json not_applied = json_get(result, "settings_not_applied", Json::array());
    // The heading is left out when there is nothing to list. Each entry must be a string, since
    // get<std::string>() throws on another type.
    if (!not_applied.empty()) {
        text += "\nSettings not applied:\n";
        for (const Json& item : not_applied) {
            text += "- " + QString::fromStdString(item.get<std::string>()) + "\n";
        }
    }
    text += "\nRecommendations:\n" + generate_recommendations(result);
    return text;
}

// The preformatted block keeps the report's line breaks. The page declares UTF-8, so it must be
// saved in that encoding for characters such as "×" and "•" to show correctly.
QString report_as_html(const QString& report)
{
    return "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>ZevovidOzidur4 Quality Assessment "
           "Report</title></head>\n<body>\n<pre>" +
           report.toHtmlEscaped() + "</pre>\n</body>\n</html>\n";
}

} // namespace reconstruction_report
