#pragma once

#include <Eigen/Core>

#include <vtkSmartPointer.h>

#include <string>

class vtkFloatArray;
class vtkImageData;
class vtkMatrix4x4;
class vtkPolyData;
class QColor;

// The arithmetic of zebra stripes, free of any view: the striped texture and the texture
// coordinates that make its stripes slide over a surface as the camera moves, like the reflection
// of a striped room.
//
// Stripe direction: for "horizontal" the texture's colour changes along t, for every other pattern
// along s. The two camera-based mappings of "horizontal" and "vertical" both fill u and v (u from
// x and the reflection's x, v from y and the reflection's z), so a rotation turns the stripes
// rather than flattening them to one colour at some angle.
namespace zebra_coordinates {

inline constexpr int texture_size = 512;

struct StripeMapping {
    std::string pattern_type = "horizontal";
    int stripe_count = 20;
    // Degrees; the coordinates turn about (0.5, 0.5) when it is not zero.
    double rotation_angle = 0.0;
};

// Whether the pattern's stripes run along t (the texture's second index).
bool stripes_along_t(const std::string& pattern_type);

// The view-dependent coordinates for one camera position: what all points share is worked out
// once, so that an interaction event costs one short pass per point.
class ViewMapping {
public:
    ViewMapping(const Eigen::Vector3d& eye, const StripeMapping& mapping);

    // (u, v) of a point p with unit or zero normal n, before rotation and scaling by the stripe count.
    Eigen::Vector2d reflection_uv(const Eigen::Vector3d& p, const Eigen::Vector3d& n) const;
    // The texture coordinates of the point: reflection_uv, rotated, times the stripe count. They are
    // not wrapped into [0, 1): the texture repeats, and a triangle whose corners straddle a period
    // boundary then shows a stripe edge where it belongs instead of the whole texture squeezed into it.
    Eigen::Vector2d operator()(const Eigen::Vector3d& p, const Eigen::Vector3d& n) const;

private:
    Eigen::Vector3d eye_;
    bool planar_;
    Eigen::Vector2d camera_terms_;
    bool rotated_;
    Eigen::Matrix2d rotation_;
    double stripe_count_;
};

// Writes one (u, v) per point of `data` into `tcoords` (resized to fit). Points and normals are
// placed in the world by `placement` (the actor's matrix; null for none) before they meet the
// camera position `eye`, which is in world coordinates. `data` must carry point normals.
void fill_view_dependent(vtkPolyData* data, const vtkMatrix4x4* placement, const Eigen::Vector3d& eye,
                         const StripeMapping& mapping, vtkFloatArray* tcoords);

// Camera-independent coordinates: a plane projection for "horizontal" and "vertical", a sphere
// projection for the rest, times the stripe count. False (array untouched) when the projection gives none.
bool fill_camera_independent(vtkPolyData* data, const StripeMapping& mapping, vtkFloatArray* tcoords);

// The 512 × 512 RGB stripe image: a period of max(1, 512 / stripe_count) texels, of which the
// whole part of period × thickness in the first colour, the rest in the second; each colour
// channel multiplied by `contrast` and clamped to 0..255.
vtkSmartPointer<vtkImageData> stripe_image(int stripe_count, const std::string& pattern_type, const QColor& color1,
                                           const QColor& color2, double contrast, double thickness);

} // namespace zebra_coordinates
