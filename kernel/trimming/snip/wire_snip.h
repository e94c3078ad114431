#pragma once

// The two sides of a surface's parameter domain divided by a wire drawn in it. An open wire must
// run from one side of the domain to another (an end within 5 % of the domain's width from a side
// is carried onto that side, and a wire that overhangs the domain, pressed onto its edge, is cut
// where it leaves the edge); each region is then bounded by the wire and the domain's edges
// walked between its ends. A closed wire bounds a region of its own, and the rest of the domain
// keeps it as a hole. On a periodic surface the wire's parameters may run on past the seam; a
// closed wire that goes once round is read from the seam so that it runs from side to side. Both regions hold the same wire
// points, so their cut edges coincide exactly.

#include "foundation/parameter_records.h"
#include "foundation/point.h"
#include "trimming/snip/plane_snip.h"

#include <string>
#include <vector>

namespace orn::geometry::snip {

struct WireCut {
    SideLoops left;  // left of the wire's direction
    SideLoops right;
    std::string failure; // empty when the wire divides the domain
};

WireCut cutByWire(std::vector<foundation::Point2D> wire, const ParameterDomain& domain, bool periodicU,
                  bool periodicV);

} // namespace orn::geometry::snip
