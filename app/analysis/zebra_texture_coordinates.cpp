/*
 * Computes where each surface point falls in a striped texture, and paints that texture. The
 * camera-based path moves points and normals into world space, mirrors the direction to the eye at
 * the normal and turns the result into (u, v) through ViewMapping; the other path uses a VTK
 * projection and needs neither camera nor normals. Both scale by the stripe count and write into
 * an array owned by the caller. Nothing is kept between calls.
 */
#include "analysis/zebra_texture_coordinates.h"

#include <Eigen/Geometry>
#include <Eigen/LU>

#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkTextureMapToPlane.h>
#include <vtkTextureMapToSphere.h>

#include <QColor>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace zebra_coordinates {

namespace {

using std::numbers::pi;

// Reads the three components of tuple i without a virtual call for the usual array kinds.
class VectorReader {
public:
    // At most one of the two casts succeeds; for any other array type both are null and the slower
    // generic read is used. The array must have three components and outlive the reader.
    explicit VectorReader(vtkDataArray* array)
        : array_(array)
        , doubles_(vtkDoubleArray::FastDownCast(array))
        , floats_(vtkFloatArray::FastDownCast(array))
    {
    }

    Eigen::Vector3d operator()(vtkIdType i) const
    {
        if (doubles_ != nullptr) {
            const double* at = doubles_->GetPointer(3 * i);
            return {at[0], at[1], at[2]};
        }
        if (floats_ != nullptr) {
            const float* at = floats_->GetPointer(3 * i);
            return {at[0], at[1], at[2]};
        }
        const double* at = array_->GetTuple3(i);
        return {at[0], at[1], at[2]};
    }

private:
    vtkDataArray* array_;
    vtkDoubleArray* doubles_;
    vtkFloatArray* floats_;
};

// Clamping comes before the cast, since a value above 255 does not fit the byte: 200 at contrast
// 1.5 gives 300 and is stored as 255. Fractions are cut off, so 101 at 0.5 gives 50.
std::array<unsigned char, 3> contrasted(const QColor& color, double contrast)
{
    const auto channel = [contrast](int value) {
        return static_cast<unsigned char>(std::max(0.0, std::min(255.0, value * contrast)));
    };
    return {channel(color.red()), channel(color.green()), channel(color.blue())};
}

} // namespace

bool stripes_along_t(const std::string& pattern_type)
{
    // The match is exact and case-sensitive; an unknown name counts as not horizontal.
    return pattern_type == "horizontal";
}

ViewMapping::ViewMapping(const Eigen::Vector3d& eye, const StripeMapping& mapping)
    : eye_(eye)
    , planar_(mapping.pattern_type == "horizontal" || mapping.pattern_type == "vertical")
    , camera_terms_(planar_ ? Eigen::Vector2d((eye.y() + eye.z()) * 0.1, (eye.x() + eye.z()) * 0.1)
                            : Eigen::Vector2d(0.05 * std::sin(0.02 * eye.x()), 0.05 * std::sin(0.02 * eye.y())))
    , rotated_(mapping.rotation_angle != 0.0)
    , rotation_(Eigen::Rotation2Dd(mapping.rotation_angle * pi / 180.0).toRotationMatrix())
    , stripe_count_(mapping.stripe_count)
{
}

Eigen::Vector2d ViewMapping::reflection_uv(const Eigen::Vector3d& p, const Eigen::Vector3d& n) const
{
    const Eigen::Vector3d to_eye = eye_ - p;
    const double distance = to_eye.norm();
    // An eye exactly on the point has no direction; zero avoids a division by zero.
    const Eigen::Vector3d d = distance > 0.0 ? Eigen::Vector3d(to_eye / distance) : Eigen::Vector3d::Zero();
    const double length = n.norm();
    Eigen::Vector3d r = d;
    if (length > 0.0) {
        const Eigen::Vector3d unit = n / length;
        // Mirrors d at the surface. Flipping the normal gives the same r, so the triangles'
        // orientation does not matter; a zero normal leaves r equal to d.
        r = d - 2.0 * d.dot(unit) * unit;
    }
    if (planar_) {
        // For p at the origin, n = (0, 0, 1) and the eye at (0, 0, 10), r is (0, 0, -1). Then u =
        // 1.0 and v = -0.3 + 1.0 = 0.7, which gives (1.0, 0.85).
        const double u = p.x() * 0.5 + r.x() * 0.3 + camera_terms_.x();
        const double v = p.y() * 0.5 + r.z() * 0.3 + camera_terms_.y();
        return {(u + 1.0) * 0.5, (v + 1.0) * 0.5};
    }
    // Rounding can push r.y() just past 1, where acos would return NaN.
    const double theta = std::acos(std::clamp(r.y(), -1.0, 1.0));
    const double phi = std::atan2(r.z(), r.x());
    return Eigen::Vector2d((phi + pi) / (2.0 * pi), theta / pi) + camera_terms_;
}

Eigen::Vector2d ViewMapping::operator()(const Eigen::Vector3d& p, const Eigen::Vector3d& n) const
{
    Eigen::Vector2d uv = reflection_uv(p, n);
    if (rotated_) {
        const Eigen::Vector2d centre(0.5, 0.5);
        // Rotation must come before scaling, since the centre is given in unscaled coordinates. At
        // 90 degrees (1.0, 0.85) turns into (0.15, 1.0), and 20 stripes make that (3, 20).
        uv = rotation_ * (uv - centre) + centre;
    }
    return uv * stripe_count_;
}

void fill_view_dependent(vtkPolyData* data, const vtkMatrix4x4* placement, const Eigen::Vector3d& eye,
                         const StripeMapping& mapping, vtkFloatArray* tcoords)
{
    vtkDataArray* normals = data->GetPointData()->GetNormals();
    if (data->GetPoints() == nullptr || normals == nullptr) {
        // Thrown before tcoords is touched. compute_coordinates answers it by falling back to the
        // fixed projection.
        throw std::invalid_argument("the surface has no points or no normals");
    }
    Eigen::Matrix4d matrix = Eigen::Matrix4d::Identity();
    if (placement != nullptr) {
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                matrix(row, column) = placement->GetElement(row, column);
            }
        }
    }
    const Eigen::Matrix3d linear = matrix.topLeftCorner<3, 3>();
    const Eigen::Vector3d offset = matrix.topRightCorner<3, 1>();
    // Normals follow the inverse transpose, so that they stay normal under scaling and shear.
    const Eigen::Matrix3d normal_matrix = linear.inverse().transpose();

    const vtkIdType count = data->GetNumberOfPoints();
    const VectorReader point(data->GetPoints()->GetData());
    const VectorReader normal(normals);
    const ViewMapping view(eye, mapping);
    tcoords->SetNumberOfComponents(2);
    tcoords->SetNumberOfTuples(count);
    // Taken only after the resize, which may move the array's memory.
    float* out = tcoords->GetPointer(0);
    for (vtkIdType i = 0; i < count; ++i) {
        // The transformed normal need not have unit length, as a scale of 2 halves it;
        // reflection_uv normalizes it.
        const Eigen::Vector2d uv = view(linear * point(i) + offset, normal_matrix * normal(i));
        out[2 * i] = static_cast<float>(uv.x());
        out[2 * i + 1] = static_cast<float>(uv.y());
    }
    // Writing through the raw pointer does not update the array's time stamp, so the change is
    // announced here.
    tcoords->Modified();
}

bool fill_camera_independent(vtkPolyData* data, const StripeMapping& mapping, vtkFloatArray* tcoords)
{
    vtkSmartPointer<vtkDataSetAlgorithm> projection;
    if (mapping.pattern_type == "horizontal" || mapping.pattern_type == "vertical") {
        projection = vtkSmartPointer<vtkTextureMapToPlane>::New();
    } else {
        projection = vtkSmartPointer<vtkTextureMapToSphere>::New();
    }
    projection->SetInputData(data);
    projection->Update();
    vtkDataArray* projected = projection->GetOutput()->GetPointData()->GetTCoords();
    // The output is checked before tcoords is resized, so a failed projection leaves the earlier
    // coordinates whole.
    if (projected == nullptr || projected->GetNumberOfTuples() != data->GetNumberOfPoints()) {
        return false;
    }
    tcoords->SetNumberOfComponents(2);
    tcoords->SetNumberOfTuples(projected->GetNumberOfTuples());
    for (vtkIdType i = 0; i < projected->GetNumberOfTuples(); ++i) {
        for (int component = 0; component < 2; ++component) {
            const double scaled = projected->GetComponent(i, component) * mapping.stripe_count;
            tcoords->SetTypedComponent(i, component, static_cast<float>(scaled));
        }
    }
    tcoords->Modified();
    return true;
}

vtkSmartPointer<vtkImageData> stripe_image(int stripe_count, const std::string& pattern_type, const QColor& color1,
                                           const QColor& color2, double contrast, double thickness)
{
    // Must come before the division below.
    if (stripe_count == 0) {
        throw std::invalid_argument("the stripe count must not be zero");
    }
    // For 20 stripes the period is 25 texels and the first 12 take the first colour at thickness
    // 0.5. Above 256 stripes the period is 1 texel, so any thickness from 0 up to but not
    // including 1 leaves only the second colour.
    const int width = std::max(1, texture_size / stripe_count);
    const int first_run = static_cast<int>(width * thickness);
    const auto first = contrasted(color1, contrast);
    const auto second = contrasted(color2, contrast);
    const bool along_t = stripes_along_t(pattern_type);

    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(texture_size, texture_size, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    auto* texels = static_cast<unsigned char*>(image->GetScalarPointer());
    for (int y = 0; y < texture_size; ++y) {
        for (int x = 0; x < texture_size; ++x) {
            const int position = (along_t ? y : x) % width;
            const auto& colour = position < first_run ? first : second;
            // Image scalars are stored with x running fastest, three bytes per texel, so texel (1,
            // 2) starts at byte 3 * (1 + 512 * 2) = 3075.
            std::copy(colour.begin(), colour.end(), texels + 3 * (x + texture_size * y));
        }
    }
    return image;
}

} // namespace zebra_coordinates
