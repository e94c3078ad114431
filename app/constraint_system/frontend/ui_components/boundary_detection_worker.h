#pragma once

#include "constraint_system/core/boundary_detector.h"
#include "support/constraint_types.h"

#include <QColor>
#include <QString>
#include <QThread>

#include <vector>

// One detected boundary match as the Step 2 widget shows it, with its quality mark and colour.
struct DetectionMatchRow {
    int target_boundary_id = 0;
    int neighbor_surface_handle = 0;
    int neighbor_boundary_id = 0;
    double match_score = 0.0;
    double average_distance = 0.0;
    double normal_alignment = 0.0;
    double curvature_similarity = 0.0;
    bool is_high_confidence = false;
    QString quality_icon;
    QColor quality_color;
};

// Finds the boundary matches between a target surface and its neighbours away from the GUI thread.
// It works on its own copies of the detector, the handles and the detection parameters, touches no
// widget and no registry, and hands its outcome back through its signals (queued to the widget's
// thread): progress, then exactly one of complete, failed or cancelled. An interruption request is
// honoured between surfaces; a cancelled run yields no result.
class BoundaryDetectionWorker : public QThread {
    Q_OBJECT

public:
    BoundaryDetectionWorker(const constraint_system::BoundaryDetector& detector, int target_handle,
                            std::vector<int> neighbor_handles, const constraint_system::DetectionParameters& params);

    // Rows in the detector's ranking, best first.
    static std::vector<DetectionMatchRow> process_detection_results(
        const std::vector<constraint_system::BoundaryMatch>& matches);
    // Bands by strict "greater than": above 0.8 high, above 0.5 medium, else low.
    static QString get_quality_icon(double score);
    static QColor get_quality_color(double score);

signals:
    void detection_complete(const std::vector<DetectionMatchRow>& rows);
    void detection_failed(const QString& error);
    void detection_cancelled();
    void progress_update(int percentage);
    // A line for the widget's detection log.
    void detection_note(const QString& line);

protected:
    void run() override;

private:
    // Runs the detection; false when it was interrupted.
    bool detect(std::vector<constraint_system::BoundaryMatch>& matches);

    const constraint_system::BoundaryDetector detector_;
    const int target_handle_;
    const std::vector<int> neighbor_handles_;
    const constraint_system::DetectionParameters params_;
};
