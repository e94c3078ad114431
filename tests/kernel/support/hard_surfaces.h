// Hard surface inputs of every kind, made through the flat interface, each with the truth to
// judge it by. The truth is the test's own: implicit equations of the analytic kinds, exact areas
// where a closed form exists, and for nets and swept kinds their own evaluation from the data
// that made them (Cox–de Boor in homogeneous coordinates, written here apart from the kernel).
// The draws cover far shifts out to the model limit, odd parameter domains, interior knots of
// every multiplicity, rational weights from 1e-3 to 1e3 and wavy nets.
#pragma once

#include "support/hard_input_random.h"
#include "support/vec3.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::test_support {


enum class SurfaceKind { Plane, Sphere, Cylinder, Cone, Torus, Extrusion, Revolution, Ruled, Offset, BSpline, Nurbs };

inline constexpr std::array<SurfaceKind, 11> kAllSurfaceKinds = {
    SurfaceKind::Plane,      SurfaceKind::Sphere, SurfaceKind::Cylinder, SurfaceKind::Cone,
    SurfaceKind::Torus,      SurfaceKind::Extrusion, SurfaceKind::Revolution, SurfaceKind::Ruled,
    SurfaceKind::Offset,     SurfaceKind::BSpline, SurfaceKind::Nurbs};

// A homogeneous tensor-product spline net, the test's own form of free-form data.
struct TestNet {
    int uDegree = 0;
    int vDegree = 0;
    std::vector<double> uKnots;
    std::vector<double> vKnots;
    std::vector<std::vector<Vec3>> points; // [i along u][j along v]
    std::vector<std::vector<double>> weights;

    Vec3 evaluate(double u, double v) const;
};

struct HardSurface {
    SurfaceKind kind = SurfaceKind::Plane;
    std::string description; // what was drawn, for failure messages
    int handle = 0;
    // The surface's size (its extent) and how far out it lies: tolerances scale with both.
    double size = 1.0;
    double farthest = 0.0;
    // Distance of a point from the exact surface (the whole analytic surface, not only the
    // piece the domain covers); set for every kind.
    std::function<double(const Vec3&)> distance;
    // The exact point at the surface's own parameters, where the parameterisation is the test's
    // to know (nets, extrusions, ruled surfaces); empty for the analytic kinds.
    std::function<Vec3(double, double)> at;
    std::optional<double> area; // the exact area where a closed form exists

    // A tolerance on positions: `relative` of the size, or the rounding of coordinates this far out.
    double positionTolerance(double relative) const;
};

class HardSurfaces {
public:
    explicit HardSurfaces(std::uint64_t seed) : random_(seed) {}

    HardSurface make(SurfaceKind kind);
    // Any kind, drawn evenly.
    HardSurface any();

    // Free-form nets by themselves, for the families that take only B-splines or only rational
    // nets: `rational` asks for weights from 1e-3 to 1e3; the degrees are drawn from 1 to maxDegree.
    TestNet net(bool rational, int maxDegree = 4);
    HardSurface storeNet(const TestNet& net, const std::string& description);

    HardInputRandom& random() { return random_; }

private:
    Vec3 shift();
    HardSurface plane();
    HardSurface sphere();
    HardSurface cylinder();
    HardSurface cone();
    HardSurface torus();
    HardSurface extrusion();
    HardSurface revolution();
    HardSurface ruled();
    HardSurface offset();

    HardInputRandom random_;
};

// Surfaces every maker must refuse, each with no area: an extrusion along the profile's own
// line, a revolution of a profile on its axis, a ruled surface between one curve and itself,
// nets of one point or on a line, spheres and cylinders offset by minus their radius. `make`
// returns the maker's result.
struct DegenerateSurfaceCase {
    std::string description;
    std::function<int()> make;
};
std::vector<DegenerateSurfaceCase> degenerateSurfaceCases(HardInputRandom& random, int perKind);


} // namespace tolvane::test_support
