#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

class SafeTolvane;

// Reshaping an editing surface towards up to four neighbouring surfaces, in stages: S1 passes
// through the editing surface's u iso-curves (which run along v) reshaped at their ends for the
// constraints on its "V Min" and "V Max" boundaries; S2 through its v iso-curves reshaped for
// "U Min" and "U Max"; S3 is the four-sided Hermite surface of their boundary data, and
// S_final = S1 + S2 − S3 meets the neighbours on all constrained sides. That sum keeps each
// family's data only where S1 and S2 agree at the corners they share, so both pass their sections
// at the editing surface's own iso-parameters and, with constraints on adjacent edges, keep its own
// end speeds. Boundaries are numbered as in constraint_geometry.h. Every stage deletes the kernel curves it made, and a failed stage leaves
// no surface behind; the editing surface itself is never changed.
namespace constraint_application {

// One neighbour: its surface and which of its boundaries meets which boundary of the editing surface.
struct ConstraintPair {
    int surface = 0;
    int editing_boundary = 0;
    int constraint_boundary = 0;
};

struct Settings {
    int continuity = 2;   // 1 G1 (tangent planes), 2 G2 (also normal curvature)
    double scale = 0.15;  // end tangents are this fraction of each curve's chord
    int curves = 10;      // iso-curves per family
    // End tangents keep each curve's own length (turned into the neighbour's tangent plane) in
    // place of scale × chord: S1 and S2 then agree where their constrained edges meet, which
    // S1 + S2 − S3 needs when constraints lie on adjacent edges.
    bool keep_own_speed = false;
};

// The two families: S1 is reshaped at the u boundaries (U Min, U Max), S2 at the v boundaries.
enum class Family { s1, s2 };
// The family whose curves end on the boundary.
Family family_of(int editing_boundary);

// Called after each reshaped curve with (done, total); answers false to stop the stage.
using Progress = std::function<bool(int done, int total)>;

struct StageResult {
    std::optional<int> surface;
    bool cancelled = false;
    QString failure;
};

// The constrained surface of one family, lofted through `settings.curves` reshaped iso-curves.
// The family's pairs must not be empty.
StageResult constrained_surface(SafeTolvane& kernel, int editing_surface, Family family,
                                const std::vector<ConstraintPair>& pairs, const Settings& settings,
                                const Progress& progress = {});

// S1 laid like S2 (u and v exchanged when S1's directions disagree with S2's at S2's first
// corner): S1 itself, or a new transposed copy; no value when neither layout agrees.
std::optional<int> aligned_s1(SafeTolvane& kernel, int s1, int s2, QString& failure);

// S3, laid like S2, from the boundary data of S2 and the aligned S1: along each constrained
// boundary of the editing surface (`constrained`, numbered as in constraint_geometry.h) S3 copies
// the family that was not reshaped there, along each free boundary the family that runs along it.
std::optional<int> hermite_s3(SafeTolvane& kernel, int aligned_s1, int s2, const std::set<int>& constrained,
                              QString& failure);

// S1 + S2 − S3, all laid alike.
std::optional<int> final_surface(SafeTolvane& kernel, int aligned_s1, int s2, int s3, QString& failure);

// When geometry dumps are on (the application's "geometry_save" debug category and the kernel's
// own debug output): writes the curves, with their end derivatives drawn as lines, to a
// time-stamped file in the working directory and answers its name; otherwise no value.
std::optional<QString> save_curves_for_inspection(SafeTolvane& kernel, const std::vector<int>& curves);

} // namespace constraint_application
