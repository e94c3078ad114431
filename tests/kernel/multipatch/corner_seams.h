#pragma once

// The patches' normals on either side of every seam of a made surface, read from outside by
// differences of the patches' points in their domains: at both ends of the seam, where the seams
// of a node meet, and densely along it. The kernel's own check samples a seam between its ends,
// so a parting at a corner shows only here.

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

// The seams' normals meet within the seams' tolerance of 1e-4 rad, at their ends and along them.
void expectSeamsMeetAtCorners(int surface);

} // namespace tolvane_test
