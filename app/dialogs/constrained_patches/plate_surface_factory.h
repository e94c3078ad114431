#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class SafeTolvane;

// Plate-style patches over boundary curves, built by the kernel's plate module with fallbacks that
// are named as what they are: the caller always learns which method made the surface, and when
// every method fails, each one's reason.
namespace plate_patches {

// What the plate solve takes from the dialog. Continuity 0 G0, 1 G1, 2 G2.
struct PlateSettings {
    int continuity_order = 2;
    double position_tolerance = 1e-6;
    double curvature_tolerance = 1e-3;
    int max_iterations = 50;
    bool use_thin_plate_spline = true;
};

// "G0", "G1" or "G2" in any case; any other text is no continuity.
std::optional<int> parse_continuity(const std::string& text);

// The surface made and the method that made it, or (handle 0) why each method failed.
struct PlateResult {
    int handle = 0;
    std::string method;
    // One line per method tried and refused, in the order tried.
    std::vector<std::string> failures;
};

// Each kernel step returns a handle (> 0) or 0; `reason` reads why the last step failed. The
// factory is given real ones by default; tests give steps that refuse to force a later method.
struct PlateSteps {
    std::function<int(const std::vector<int>& curves, const PlateSettings& settings)> plate_surface;
    std::function<int(int u0, int u1, int v0, int v1)> g2_coons_patch;
    std::function<int(const std::vector<int>& u_curves, const std::vector<int>& v_curves)> gordon_surface;
    std::function<std::string()> plate_reason;
    std::function<std::string()> kernel_reason;
};

// The steps through the binding object; reasons read from the kernel's error texts.
PlateSteps kernel_steps(SafeTolvane& kernel);

class PlateSurfaceFactory {
public:
    static constexpr const char* plate_method_thin_plate = "plate solve with thin plate spline";
    static constexpr const char* plate_method_coons = "plate Coons patch (no fairing)";
    static constexpr const char* g2_coons_method = "G2 Coons patch of the plate module";
    static constexpr const char* gordon_method = "Gordon surface through the boundaries (position only)";

    explicit PlateSurfaceFactory(SafeTolvane& kernel);

    // Four curves in the order u0 (bottom), u1 (top), v0 (left), v1 (right). The plate solve
    // with the settings first; then, for G2 only, the plate module's G2 Coons patch; then the
    // Gordon surface of the four curves, which keeps the boundaries but no continuity. Throws
    // std::invalid_argument for other than four curves.
    PlateResult create_coons_surface(const std::vector<int>& boundary_curves, const PlateSettings& settings);

    // The Gordon surface of a network of U and V curves: U curve i at v = i / (U count - 1).
    PlateResult create_gordon_surface(const std::vector<int>& u_curves, const std::vector<int>& v_curves);

    // A hole bounded by N >= 3 curves that close into a loop: four sides take the plate Coons
    // chain; any other number the kernel's fan of patches around the loop's optimised centre,
    // whose handles are returned in boundary order. Throws std::invalid_argument below three.
    std::vector<int> create_nsided_patch(const std::vector<int>& boundary_curves, const PlateSettings& settings,
                                         std::string* failure = nullptr);

    PlateSteps steps;

private:
    SafeTolvane& kernel_;
};

} // namespace plate_patches
