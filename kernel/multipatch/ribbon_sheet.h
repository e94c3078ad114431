#pragma once

// The sheet a face's ribbons agree on, where they agree on one: a quartic height over the plane
// square to the face's mean normal (a sextic over a face of nine sides or more, an octic where the
// lower degree misses the ribbons), fitted by least squares to the ribbons' points, normals and
// curvatures across their curves round the whole boundary (from degree six on also with its
// highest derivatives held down lightly over the face, where that keeps closer to the ribbons a
// little way in). The 2-jet of a height along a closed convex loop fixes every such polynomial (none but
// zero vanishes to second order along it), so the fit is the interior those second-order data
// imply. A face that turns too steep for a height over its mean plane, or whose ribbons the
// fitted sheet misses by more than a small share of their own data, has none. A face whose sides
// lie on one quadric and no sphere (see drawn_quadric) has that surface for its sheet, stepped onto
// along the face's mean normal: no height of degree four to eight follows the curvature of an
// elliptic cylinder 1:0.4 where it runs from 0.44 to 5.8 across a face, whose patch stood 0.704
// rad off it across the fitted octic.

#include "multipatch/held_surface.h"
#include "multipatch/ribbon.h"

#include <Eigen/Core>

#include <array>
#include <optional>
#include <vector>

namespace tolvane::g2_system {

class RibbonSheet {
public:
    // From the ribbons in order round the face and their origins (see Ribbon::origin) less a
    // common point, all points read less that point.
    static std::optional<RibbonSheet> fit(const std::vector<Ribbon>& ribbons,
                                          const std::vector<Eigen::Vector3d>& ribbon_origins);

    // The surface the sides lie on, read less the common point `origin`; none where the face turns
    // too steep for it to be stepped onto along the face's mean normal.
    static std::optional<RibbonSheet> on_surface(const std::vector<Ribbon>& ribbons,
                                                 const std::vector<Eigen::Vector3d>& ribbon_origins,
                                                 const gregory_patch::HeldSurface& surface,
                                                 const Eigen::Vector3d& origin);

    // The step along the sheet's plane normal from `point` (less the common point) onto the sheet.
    Eigen::Vector3d step_onto(const Eigen::Vector3d& point) const;
    // Whether the sheet is the surface the sides lie on, not a height fitted to their ribbons.
    bool is_surface() const { return surface_.has_value(); }

private:
    struct Sample {
        Eigen::Vector3d position;
        RibbonFrame frame;
    };

    // The samples of the ribbons' points and frames round the boundary, the sheet's plane set square
    // to their mean normal about their middle; none where the face turns too steep for a height
    // over that plane.
    std::optional<std::vector<Sample>> set_plane(const std::vector<Ribbon>& ribbons,
                                                 const std::vector<Eigen::Vector3d>& ribbon_origins);
    // Fits the height of `degree` to the samples (read in the sheet's frame and size), its highest
    // derivatives held down over the face by `bending` (none at 0), and says whether it keeps to
    // them.
    bool fit_height(const std::vector<Sample>& samples, int degree, double bending);
    // The grid points of the sheet's plane (in its frame and size) within the samples' rim.
    std::vector<Eigen::Vector2d> inside_points(const std::vector<Sample>& samples) const;
    // The farthest the ribbons stand off the sheet a little way into the face, over its size.
    double miss_inside(const std::vector<Ribbon>& ribbons, const std::vector<Eigen::Vector3d>& ribbon_origins) const;

    Eigen::Vector3d centre_;
    Eigen::Vector3d e1_;
    Eigen::Vector3d e2_;
    Eigen::Vector3d normal_;
    double size_ = 1.0;
    // The powers (a, b) of the height's monomials x^a y^b, and their coefficients.
    std::vector<std::array<int, 2>> powers_;
    Eigen::VectorXd coefficients_;
    // The surface the sides lie on, about the common point, which the sheet is in place of a height.
    std::optional<gregory_patch::HeldSurface> surface_;
};

} // namespace tolvane::g2_system
