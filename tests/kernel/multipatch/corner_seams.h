#pragma once

// The patches' normals on either side of every seam of a made surface, read from outside by
// differences of the patches' points in their domains: at both ends of the seam, where the seams
// of a node meet, and densely along it. The kernel's own check reads the ends' normals as the
// limits of the patches' own there, from points off the corner; read through the point at the
// corner itself, where the blends meet singularly, a parting shows only here.

#include "multipatch/network_fixtures.h"
#include "support/hard_hunt_networks.h"

#include <cstdint>

#include <string>

namespace tolvane_test {

struct SeamNormals {
    int seams = 0;
    double at_ends = 0.0; // the most the two patches' normals part at a seam's end (rad)
    double along = 0.0;   // at any sample, ends included
    std::string worst;    // where the ends part the most
};

// Every seam of the surface the registry names `surface`, at 65 points each, ends included.
SeamNormals measureSeamNormals(int surface);

// The same read from points one to three steps off each end, not through the point at it: the
// limits of the patches' normals at the corners, where the blends meet singularly.
SeamNormals measureSeamLimits(int surface);

// The seams' normals meet within the seams' tolerance of 1e-4 rad, at their ends and along them.
void expectSeamsMeetAtCorners(int surface);
// Their limits at the corners meet within it (see measureSeamLimits).
void expectSeamLimitsMeetAtCorners(int surface);

// Made with the seams' limits meeting at the corners as expectSeamLimitsMeetAtCorners says, then
// deleted; or refused naming a figure beyond its bound, and where for a seam's normals, the seam,
// the place along it and an angle beyond the seams' tolerance.
void expectMeetingOrRefusedNamingTheFigure(const Made& m);

// On its sheet or refused as expectOnItsSurfaceOrRefused says (grid 10, not allowed to refuse),
// then drawn again with the generator of `seed` and, where made, its seams meeting at the corners
// as expectSeamsMeetAtCorners says, then deleted.
void expectOnTheSheetWithSeamsMeeting(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed,
                                      const tolvane::test_support::HuntDrawing& drawing);

} // namespace tolvane_test
