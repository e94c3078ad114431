#pragma once

// A hunt curve drawn again over the same points at another speed (run the other way, it is
// tolvane::test_support::reversed).

#include "support/hard_hunt_networks.h"

namespace tolvane_test {

// The curve's points at s drawn at t = s / q(s), q(s) = s + c (1 − s), times q^d: a polynomial of
// the same degree running 1 / c as fast as s at its start and c times at its end, its weights
// c^d to 1 apart, its breaks moved to where they are then reached.
tolvane::test_support::HuntCurve atSpeed(tolvane::test_support::HuntCurve curve, double c);

} // namespace tolvane_test
