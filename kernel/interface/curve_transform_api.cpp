// The pending transform every stored curve carries: set, read, test, apply (in place) and reset.
// An unknown handle is -2 throughout this family.

#include "curves/circle_curve.h"
#include "curves/curve.h"
#include "curves/offset_curve.h"
#include "curves/offset_direction.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <memory>

using orn_internal::fail;
using orn_internal::runGuarded;
namespace geometry = orn::geometry;

namespace {

template <typename Operation>
int withStoredCurve(const char* operation, int curve_handle, Operation&& apply)
{
    return runGuarded(operation, TOLVANE_ERROR_OPERATION_FAILED, [&] {
        auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "Invalid curve handle: " + std::to_string(curve_handle));
        return apply(*curve);
    });
}

} // namespace

TOLVANE_API int set_curve_matrix(int curve_handle, const double* matrix)
{
    if (matrix == nullptr)
        return runGuarded("set_curve_matrix", TOLVANE_ERROR_INVALID_ARGUMENT, [] { return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Matrix cannot be null"); });
    return withStoredCurve("set_curve_matrix", curve_handle, [&](geometry::Curve& curve) {
        if (!orn_internal::allFinite(matrix, 16))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Matrix entries must be finite");
        curve.setMatrix(orn_internal::arrayToTransform(matrix));
        return 0;
    });
}

TOLVANE_API int get_curve_matrix(int curve_handle, double* matrix)
{
    if (matrix == nullptr)
        return runGuarded("get_curve_matrix", TOLVANE_ERROR_INVALID_ARGUMENT, [] { return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Matrix cannot be null"); });
    return withStoredCurve("get_curve_matrix", curve_handle, [&](geometry::Curve& curve) {
        orn_internal::transformToArray(curve.getMatrix(), matrix);
        return 0;
    });
}

TOLVANE_API int curve_has_pending_transform(int curve_handle)
{
    return withStoredCurve("curve_has_pending_transform", curve_handle,
                           [](geometry::Curve& curve) { return curve.hasPendingTransform() ? 1 : 0; });
}

TOLVANE_API int apply_curve_matrix(int curve_handle)
{
    return withStoredCurve("apply_curve_matrix", curve_handle, [&](geometry::Curve& curve) {
        if (!curve.hasPendingTransform())
            return 0;
        // Moving in place answers to the rules of transform_curve: the image must exist and stay
        // within the model.
        std::shared_ptr<geometry::Curve> image = curve.transform(curve.getMatrix());
        if (!image)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "The curve has no image under this transform");
        if (const int refused = orn_internal::admitGeometry(*image); refused != 0)
            return refused;
        // A circle under a shear or an unequal scale is an ellipse, and a normal offset the
        // transformed spline: the handle takes the exact image, since neither can change kind in
        // place.
        const auto* offset = dynamic_cast<const geometry::OffsetCurve*>(&curve);
        const bool changesKind = dynamic_cast<const geometry::CircleCurve*>(&curve) != nullptr ||
                                 (offset != nullptr && offset->getOffsetType() == 0);
        if (changesKind && !geometry::similarityScale(curve.getMatrix())) {
            g_curves[curve_handle] = std::move(image);
            return 0;
        }
        curve.applyMatrix();
        return 0;
    });
}

TOLVANE_API int reset_curve_matrix(int curve_handle)
{
    return withStoredCurve("reset_curve_matrix", curve_handle, [](geometry::Curve& curve) {
        curve.resetMatrix();
        return 0;
    });
}
