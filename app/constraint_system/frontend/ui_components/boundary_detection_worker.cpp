/*
 * Extracts the boundaries of one target surface and its neighbours on a worker thread, matches
 * them and turns the matches into display rows. run() drives the sequence: detect() gathers the
 * boundaries and fills the match list, process_detection_results() converts it, and the outcome
 * leaves as a signal. Errors are thrown inside detect() and become a failure signal at the guard
 * in run().
 */
#include "constraint_system/frontend/ui_components/boundary_detection_worker.h"

#include "support/guarded.h"
#include "support/named_logger.h"

namespace {

const NamedLogger log_("constraint_system.frontend.ui_components.boundary_detection_widget");

} // namespace

BoundaryDetectionWorker::BoundaryDetectionWorker(const constraint_system::BoundaryDetector& detector,
                                                 int target_handle, std::vector<int> neighbor_handles,
                                                 const constraint_system::DetectionParameters& params)
    : detector_(detector), target_handle_(target_handle), neighbor_handles_(std::move(neighbor_handles)),
      params_(params)
{
}

void BoundaryDetectionWorker::run()
{
    // An exception must not leave QThread::run(), so the guard catches it and the second lambda
    // reports it as detection_failed. A cancelled run returns before any rows are built.
    guarded::run_guarded_void(
        [this] {
            emit progress_update(20);
            std::vector<constraint_system::BoundaryMatch> matches;
            if (!detect(matches)) {
                log_.info("Boundary detection cancelled");
                emit detection_cancelled();
                return;
            }
            emit progress_update(80);
            std::vector<DetectionMatchRow> rows = process_detection_results(matches);
            emit progress_update(100);
            emit detection_complete(rows);
        },
        [this](const std::string& error) {
            log_.error("Boundary detection failed: " + error);
            emit detection_failed(QString::fromStdString(error));
        });
}

bool BoundaryDetectionWorker::detect(std::vector<constraint_system::BoundaryMatch>& matches)
{
    log_.info("Detecting boundaries of surface " + std::to_string(target_handle_) + " against " +
              std::to_string(neighbor_handles_.size()) + " neighbors");
    const int samples = params_.sampling_density;
    const auto target = detector_._extract_real_boundaries(target_handle_, samples);
    // A target without boundaries ends the run as a failure, since nothing could be matched; a
    // neighbour without boundaries is noted and left out further down.
    if (target.boundaries.empty()) {
        throw std::runtime_error("target surface " + std::to_string(target_handle_) + " has no boundaries: " +
                                 target.error);
    }
    std::vector<constraint_system::BoundaryDetector::SurfaceBoundaries> neighbors;
    const int count = static_cast<int>(neighbor_handles_.size());
    for (int i = 0; i < count; ++i) {
        if (isInterruptionRequested()) {
            return false;
        }
        const int handle = neighbor_handles_[static_cast<std::size_t>(i)];
        auto acquired = detector_._extract_real_boundaries(handle, samples);
        if (acquired.boundaries.empty()) {
            emit detection_note("Neighbor surface " + QString::number(handle) +
                                " skipped: " + QString::fromStdString(acquired.error));
        } else {
            neighbors.emplace_back(handle, std::move(acquired.boundaries));
        }
        // Integer steps between 20 and 80: three neighbours give 35, 50 and 65. Dividing by count
        // + 1 keeps the last step below the 80 that run() sends after matching.
        emit progress_update(20 + 60 * (i + 1) / (count + 1));
    }
    // This is the last point at which a cancel request is seen; one that arrives during the
    // matching below still ends in a complete result.
    if (isInterruptionRequested()) {
        return false;
    }
    matches = detector_.match_boundaries(target.boundaries, neighbors, params_);
    return true;
}

std::vector<DetectionMatchRow> BoundaryDetectionWorker::process_detection_results(
    const std::vector<constraint_system::BoundaryMatch>& matches)
{
    std::vector<DetectionMatchRow> rows;
    for (const constraint_system::BoundaryMatch& match : matches) {
        // The values are positional and must follow the field order of DetectionMatchRow.
        rows.push_back({match.target_boundary_id, match.neighbor_surface_handle, match.neighbor_boundary_id,
                        match.match_score, match.average_distance, match.normal_alignment,
                        match.curvature_similarity, match.is_high_confidence(), get_quality_icon(match.match_score),
                        get_quality_color(match.match_score)});
    }
    return rows;
}

QString BoundaryDetectionWorker::get_quality_icon(double score)
{
    return score > 0.8 ? "🟢" : score > 0.5 ? "🟡" : "🔴";
}

QColor BoundaryDetectionWorker::get_quality_color(double score)
{
    // The limits must stay equal to those in get_quality_icon(), or a row's icon and colour would
    // disagree. A score of exactly 0.8 is medium.
    return score > 0.8 ? QColor(76, 175, 80) : score > 0.5 ? QColor(255, 152, 0) : QColor(244, 67, 54);
}
