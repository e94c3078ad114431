// Building surfaces through the kernel: primitives, grids, sweeps, lofts, Gordon surfaces, blends,
// N-sided hole fills and plate patches. A creator answers the kernel's new handle, or 0 (no value,
// an empty list) after saying why the kernel made nothing; no handle is ever made up.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

using namespace debug_config;
using binding_support::created_handle;
using binding_support::CreatorTexts;
using binding_support::handle_text;
using binding_support::joined;
using binding_support::kernel_reason;
using binding_support::list_text;
using binding_support::point_text;
using binding_support::query;

namespace {

// Shorter than this a plane normal has no direction.
constexpr double shortest_normal = 1e-9;

// Sets the last field to "surface" for every creator in this file, so that each one supplies just
// its success, failure and error texts. The success and failure texts end where created_handle's
// number is to follow.
CreatorTexts surface_texts(std::string_view success, std::string_view failure, std::string_view error)
{
    return {success, failure, error, "surface"};
}

// A status result that failed for `error`.
template <typename Status>
Status failed(std::string error)
{
    // The type needs a default constructor that leaves success unset and an error member that
    // takes a string. SurfaceQuality, G2Enforcement and SectionCurveResult are made this way, and
    // their success flag is raised only on the path that succeeds.
    Status status;
    status.error = std::move(error);
    return status;
}

// Rejects NaN as well as both infinities. This matters for range checks, where a comparison with
// NaN is false and would let it through.
bool all_finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

// Logs a refusal made before the kernel is asked and gives `neutral`.
template <typename Result>
Result refused(std::string_view category, const std::string& reason, Result neutral)
{
    // The result type is deduced from the neutral value, which is why callers write
    // std::optional<int>{} or std::vector<int>{} instead of std::nullopt or empty braces.
    debug_error(category, reason);
    return neutral;
}

// The grid as the u-fastest flat array that create_surface_bezier and create_surface_bspline
// read: point (i, j), held in row i * v_count + j, goes to 3 * (j * u_count + i).
std::vector<double> u_fastest(const PointRows& grid, int u_count, int v_count)
{
    // The first factor is widened before multiplying, so the product is formed in std::size_t
    // instead of int. Each point takes three doubles.
    std::vector<double> values(static_cast<std::size_t>(u_count) * v_count * 3);
    for (int i = 0; i < u_count; ++i) {
        for (int j = 0; j < v_count; ++j) {
            // In a grid of 2 x 3 points, point (1, 2) is held in row 1 * 3 + 2 = 5 and is written
            // from index 3 * (2 * 2 + 1) = 15, the last triple. Swapping the loops would change
            // nothing; swapping the two index formulas would transpose the surface.
            const auto row = grid.row(Eigen::Index(i) * v_count + j);
            double* target = values.data() + 3 * (std::size_t(j) * u_count + i);
            target[0] = row(0);
            target[1] = row(1);
            target[2] = row(2);
        }
    }
    return values;
}

// Why a u_count x v_count grid cannot be built, or nothing when it can be.
std::optional<std::string> grid_problem(const PointRows& grid, int u_count, int v_count)
{
    // The counts are tested first, so that the row comparison below works with positive numbers.
    // The returned text is a fragment, to which callers add their own "... refused: " in front.
    if (u_count < 2 || v_count < 2) {
        return joined("a grid needs at least 2 x 2 points, got ", u_count, " x ", v_count);
    }
    // The product is formed in Eigen's index type, the type of rows(). A 4 x 5 grid must hold
    // exactly 20 rows; both fewer and more are refused.
    if (grid.rows() != Eigen::Index(u_count) * v_count) {
        return joined("the grid holds ", grid.rows(), " points, not ", u_count, " x ", v_count);
    }
    // One NaN or infinite coordinate refuses the whole grid before the kernel sees it.
    if (!grid.allFinite()) {
        return std::string("the grid holds a coordinate that is not a finite number");
    }
    return std::nullopt;
}

// count + degree + 1 knots over [0, 1]: clamped (degree + 1 equal knots at each end, the inner
// ones evenly spaced) or uniform (all evenly spaced).
std::vector<double> knot_vector(int count, int degree, bool clamped)
{
    // For 4 points of degree 2 there are 7 knots. Clamped they are 0, 0, 0, 0.5, 1, 1, 1, and
    // uniform they are 0, 1/6, 2/6 and so on up to 1.
    const int knot_count = count + degree + 1;
    std::vector<double> knots(static_cast<std::size_t>(knot_count));
    for (int k = 0; k < knot_count; ++k) {
        // The clamp does the repeating at the ends: with 4 points of degree 2, k = 0 gives -1 and
        // is raised to 0, k = 3 gives 0.5, and k = 6 gives 2 and is lowered to 1. The divisor
        // count - degree must be positive, which create_bspline_surface ensures by refusing a
        // degree that is not below the count.
        knots[std::size_t(k)] = clamped ? std::clamp(double(k - degree) / double(count - degree), 0.0, 1.0)
                                        : double(k) / double(knot_count - 1);
    }
    return knots;
}

// Parameters of a curve family: the caller's, one per curve, or i / (n - 1).
std::optional<std::vector<double>> family_parameters(const std::optional<std::vector<double>>& given,
                                                     std::size_t curve_count, std::string_view family,
                                                     std::string_view what)
{
    // The caller's parameters are checked for their number only. Their order and range are taken
    // as given.
    if (given) {
        if (given->size() != curve_count) {
            // The type is spelled out because std::nullopt alone would make refused return a
            // std::nullopt_t.
            return refused<std::optional<std::vector<double>>>(
                "surface", joined(what, " refused: ", given->size(), " ", family, " parameters for ", curve_count,
                                  " ", family, " curves"),
                std::nullopt);
        }
        return given;
    }
    // Without given parameters the curves are spread evenly from 0 to 1: three curves get 0, 0.5
    // and 1.
    std::vector<double> spacing(curve_count);
    for (std::size_t i = 0; i < curve_count; ++i) {
        // One curve would make the divisor 0. gordon_network refuses families of fewer than two
        // before it comes here.
        spacing[i] = double(i) / double(curve_count - 1);
    }
    return spacing;
}

// The kernel keeps the plate functions' error apart from its general one, so the plate creators
// append this instead of kernel_reason. The leading colon is part of the result, and an empty
// result leaves the message ending cleanly.
std::string plate_reason(const KernelApi& api)
{
    // The caller has checked for a different function, so this pointer needs its own test before
    // it is called.
    if (api.get_plate_last_error == nullptr) {
        return {};
    }
    std::vector<char> buffer(512, '\0');
    api.get_plate_last_error(buffer.data(), static_cast<int>(buffer.size()));
    const std::string reason = binding_support::text_of(buffer);
    return reason.empty() ? std::string() : ": " + reason;
}

std::string hole_strategy_name(int code)
{
    // Only 1, 2 and 3 have names of their own; every other code, including 0, is shown as
    // "Adaptive".
    switch (code) {
    case 1:
        return "Triangular";
    case 2:
        return "Quad";
    case 3:
        return "Mixed";
    default:
        return "Adaptive";
    }
}

} // namespace

// --- Primitives ------------------------------------------------------------------------------

int SafeTolvane::create_plane(const Eigen::Vector3d& point, const Eigen::Vector3d& normal, double width,
                              double height)
{
    // The length is tested before normalized() is used below, since a normal close to zero would
    // give directions made of rounding noise. The finite tests also stop NaN, which would pass the
    // length comparison.
    if (!point.allFinite() || !normal.allFinite() || normal.norm() < shortest_normal) {
        return refused("geometry", joined("Plane refused: the normal ", point_text(normal), " has no direction"), 0);
    }
    // The finite test comes first because NaN <= 0.0 is false, so the sign tests alone would
    // accept a NaN width.
    if (!all_finite({width, height}) || width <= 0.0 || height <= 0.0) {
        return refused("geometry", joined("Plane refused: width and height must be positive, got ", width, " and ",
                                          height),
                       0);
    }
    // The first edge follows the reference axis z (x when the normal is within 0.9 of z), so the
    // same point and normal always give the same face.
    const Eigen::Vector3d n = normal.normalized();
    // The threshold keeps the reference well away from the normal. Below 0.9 the angle to z is
    // more than about 25 degrees, and from 0.9 upwards the x component is at most about 0.44, so
    // the projection on the next line has a usable length either way.
    const Eigen::Vector3d reference = std::abs(n.z()) < 0.9 ? Eigen::Vector3d::UnitZ() : Eigen::Vector3d::UnitX();
    // Removes from the reference its part along n and normalises the rest, which gives a unit
    // vector in the plane. For n = (0, 0, 1) the reference is x and e1 is (1, 0, 0).
    const Eigen::Vector3d e1 = (reference - reference.dot(n) * n).normalized();
    // Already of unit length, because n and e1 are perpendicular unit vectors. The order of the
    // product makes e1, e2 and n right-handed, so reversing it would turn the face over.
    const Eigen::Vector3d e2 = n.cross(e1);
    // The kernel starts from a corner, while the caller's point is the centre, so half of each
    // side is stepped back. With the origin as point, n along z, width 4 and height 2, the corner
    // is (-2, -1, 0).
    const Eigen::Vector3d corner = point - 0.5 * width * e1 - 0.5 * height * e2;
    const Eigen::Vector3d u_edge = width * e1;
    const Eigen::Vector3d v_edge = height * e2;
    return created_handle(api_with({"create_surface_plane"}), "create_surface_plane",
                          surface_texts("Created plane with handle: ", "Plane creation failed, handle: ",
                                        "Error creating plane: "),
                          [&](const KernelApi& api) {
                              // The edge vectors carry the size of the face in their lengths, so
                              // width and height are not passed separately.
                              return api.create_surface_plane(corner.x(), corner.y(), corner.z(), u_edge.x(),
                                                              u_edge.y(), u_edge.z(), v_edge.x(), v_edge.y(),
                                                              v_edge.z());
                          });
}

int SafeTolvane::create_sphere(const Eigen::Vector3d& center, double radius)
{
    // The radius is not checked on this side; created_handle reports a refusal by the kernel and
    // the result is then 0.
    return created_handle(
        api_with({"create_surface_sphere"}), "create_surface_sphere",
        surface_texts("Created sphere with handle: ", "Sphere creation failed, handle: ", "Error creating sphere: "),
        [&](const KernelApi& api) { return api.create_surface_sphere(center.x(), center.y(), center.z(), radius); });
}

int SafeTolvane::create_cylinder(const Eigen::Vector3d& center, const Eigen::Vector3d& axis, double radius,
                                 double height)
{
    return created_handle(api_with({"create_surface_cylinder"}), "create_surface_cylinder",
                          surface_texts("Created cylinder with handle: ", "Cylinder creation failed, handle: ",
                                        "Error creating cylinder: "),
                          [&](const KernelApi& api) {
                              // The radius comes before the axis here, whereas the cone and the
                              // torus have the axis first. All are doubles, so an exchange would
                              // compile and build a wrong shape.
                              return api.create_surface_cylinder(center.x(), center.y(), center.z(), radius,
                                                                 axis.x(), axis.y(), axis.z(), height);
                          });
}

int SafeTolvane::create_cone(const Eigen::Vector3d& apex, const Eigen::Vector3d& axis, double base_radius,
                             double height)
{
    debug_print("geometry", joined("🔺 Creating cone: apex=", point_text(apex), ", axis=", point_text(axis),
                                   ", base_radius=", base_radius, ", height=", height));
    return created_handle(api_with({"create_surface_cone"}), "create_surface_cone",
                          surface_texts("Created cone surface with handle: ", "Cone creation failed, handle: ",
                                        "Exception creating cone: "),
                          [&](const KernelApi& api) {
                              // The apex is the reference point, not the centre of the base. The
                              // axis goes to the kernel as given, without being normalised.
                              return api.create_surface_cone(apex.x(), apex.y(), apex.z(), axis.x(), axis.y(),
                                                             axis.z(), base_radius, height);
                          });
}

int SafeTolvane::create_torus(const Eigen::Vector3d& center, const Eigen::Vector3d& axis, double major_radius,
                              double minor_radius)
{
    debug_print("geometry", joined("🍩 Creating torus: center=", point_text(center), ", axis=", point_text(axis),
                                   ", major_r=", major_radius, ", minor_r=", minor_radius));
    // The kernel would build a self-intersecting torus; nobody models with one.
    if (minor_radius >= major_radius) {
        // Equal radii are refused as well: major 5 with minor 5 stops here, while minor 4.9 goes
        // on to the kernel. The test does not look at the sign or size of the radii otherwise.
        return refused("geometry",
                       joined("Torus refused: the minor radius ", minor_radius,
                              " must be smaller than the major radius ", major_radius),
                       0);
    }
    return created_handle(api_with({"create_surface_torus"}), "create_surface_torus",
                          surface_texts("Created torus with Native API, handle: ", "Torus creation failed, handle: ",
                                        "Error creating torus with Native API: "),
                          [&](const KernelApi& api) {
                              return api.create_surface_torus(center.x(), center.y(), center.z(), axis.x(),
                                                              axis.y(), axis.z(), major_radius, minor_radius);
                          });
}

// A cube is not one surface but six, so the answer is a list with a handle per face. An empty list
// means that no cube was made.
std::vector<int> SafeTolvane::create_cube(const Eigen::Vector3d& center, double side_length)
{
    const KernelApi* api = api_with({"create_cube"});
    if (api == nullptr) {
        return refused("kernel", std::string("create_cube not available in Native kernel"), std::vector<int>{});
    }
    debug_print("geometry", joined("📦 Creating cube: center=", point_text(center), ", side_length=", side_length));
    return query<std::vector<int>>("kernel", "Error creating cube with Native API: ", [&] {
        // The array starts at zero, so after a failure the faces the kernel did store can be told
        // from the places it never filled.
        std::array<int, 6> faces{};
        const int status = api->create_cube(center.x(), center.y(), center.z(), side_length, faces.data());
        // A positive status is the success here; 0 and negative values both lead to the clean-up.
        if (status <= 0) {
            debug_error("geometry", joined("Cube creation failed, result: ", status, kernel_reason(*api)));
            // Faces made before the failure belong to no cube: remove them.
            for (const int face : faces) {
                // Zeros are places without a face and must not be passed to delete_surface.
                if (face > 0) {
                    delete_surface(face);
                }
            }
            return std::vector<int>{};
        }
        std::vector<int> handles(faces.begin(), faces.end());
        debug_success("kernel", joined("Created cube with Native API, face handles: ", list_text(handles)));
        return handles;
    });
}

// --- Curve tessellation and handle kinds -------------------------------------------------------

std::optional<PointRows> SafeTolvane::get_curve_tessellation(int handle, int num_points)
{
    const KernelApi* api = api_with({"get_curve_points"});
    if (api == nullptr) {
        return std::nullopt;
    }
    // The number becomes the row count of the matrix allocated below, so anything under 1 has to
    // be refused before that.
    if (num_points < 1) {
        return refused("curve", joined("Curve tessellation refused: ", num_points, " points asked for"),
                       std::optional<PointRows>{});
    }
    return query<std::optional<PointRows>>(
        "curve", "Error getting curve tessellation: ", [&]() -> std::optional<PointRows> {
            // The kernel writes straight into the rows it answers with.
            PointRows points = PointRows::Zero(num_points, 3);
            // The kernel writes x, y, z triples, which fall into rows because PointRows holds its
            // points one after the other in row order. Changing that storage order would scramble
            // the coordinates here without a compile error.
            const int count = api->get_curve_points(handle, points.data(), num_points);
            // A count above the number asked for cannot describe this buffer, so it is treated as
            // a failure, just like zero or a negative answer.
            if (count <= 0 || count > num_points) {
                debug_error("kernel", joined("Failed to get tessellation for handle ", handle, kernel_reason(*api)));
                return std::nullopt;
            }
            // The curve may yield fewer points than asked for. conservativeResize keeps the rows
            // already written, which a plain resize would not promise; 100 asked and 80 written
            // leaves an 80 x 3 matrix.
            points.conservativeResize(count, 3);
            return points;
        });
}

std::string SafeTolvane::get_entity_type_from_handle(int handle)
{
    // Points have a kind of their own but are answered with "unknown", the same as a handle that
    // has no kind. Listing every enumerator without a default lets the compiler warn when a new
    // kind is added.
    switch (handle_kind(handle)) {
    case kernel_handles::HandleKind::curve:
        return "curve";
    case kernel_handles::HandleKind::surface:
        return "surface";
    case kernel_handles::HandleKind::point:
    case kernel_handles::HandleKind::none:
        break;
    }
    return "unknown";
}

// --- Surfaces from control grids -------------------------------------------------------------

int SafeTolvane::create_bezier_surface(const PointRows& control_points, int u_degree, int v_degree)
{
    debug_print("surface", "🔍 Native INTERFACE CALL: create_bezier_surface");
    // A Bezier surface has one control point more than its degree in each direction, so the counts
    // follow from the degrees: 3 x 2 needs a grid of 4 x 3, held in 12 rows. A degree of 0 gives a
    // count of 1, which grid_problem refuses.
    const int u_count = u_degree + 1;
    const int v_count = v_degree + 1;
    if (const auto problem = grid_problem(control_points, u_count, v_count)) {
        return refused("surface", "Bezier surface refused: " + *problem, 0);
    }
    return created_handle(api_with({"create_surface_bezier"}), "create_surface_bezier",
                          surface_texts("Created Bezier surface with handle: ",
                                        "Bezier surface creation failed, handle: ", "Error creating Bezier surface: "),
                          [&](const KernelApi& api) {
                              // The kernel reads this grid with u varying fastest, so the rows are
                              // rearranged first. The array is named to keep it alive during the
                              // call.
                              const auto values = u_fastest(control_points, u_count, v_count);
                              return api.create_surface_bezier(values.data(), u_count, v_count);
                          });
}

int SafeTolvane::create_bspline_surface(const PointRows& control_points, int u_count, int v_count, int u_degree,
                                        int v_degree, bool clamped_u, bool clamped_v)
{
    // There are two roads from here. With both directions clamped the kernel makes the knots
    // itself; otherwise knots are built here for both directions and
    // create_bspline_surface_with_knots takes over.
    if (const auto problem = grid_problem(control_points, u_count, v_count)) {
        return refused("surface", "B-spline surface refused: " + *problem, 0);
    }
    debug_print("geometry", joined("   ➤ Grid: ", u_count, "×", v_count, ", Degrees: U=", u_degree, ", V=", v_degree,
                                   ", clamped U=", clamped_u, ", V=", clamped_v));
    if (!clamped_u || !clamped_v) {
        // knot_vector divides by count - degree, so the degrees must be checked before it is
        // called. For 4 points in a direction, degrees 1 to 3 pass, and 4 is refused. On the fully
        // clamped road the degrees go to the kernel unchecked.
        if (u_degree < 1 || v_degree < 1 || u_degree >= u_count || v_degree >= v_count) {
            return refused("surface",
                           joined("B-spline surface refused: degrees ", u_degree, " x ", v_degree,
                                  " do not fit a grid of ", u_count, " x ", v_count),
                           0);
        }
        // One unclamped direction is enough to come here, and a clamped partner still gets its
        // repeated end knots from knot_vector. The called method tests grid and knot counts once
        // more, which these vectors satisfy by construction.
        return create_bspline_surface_with_knots(control_points, u_count, v_count,
                                                 knot_vector(u_count, u_degree, clamped_u),
                                                 knot_vector(v_count, v_degree, clamped_v), u_degree, v_degree,
                                                 clamped_u, clamped_v);
    }
    debug_print("surface", "🔍 Native INTERFACE CALL: create_surface_bspline_clamped");
    // The clamped creator reads the grid U-outer, as it is held.
    return created_handle(api_with({"create_surface_bspline_clamped"}), "create_surface_bspline_clamped",
                          surface_texts("Created B-spline surface with handle: ",
                                        "B-spline surface creation failed, handle: ",
                                        "Error creating B-spline surface: "),
                          [&](const KernelApi& api) {
                              // The grid's own memory is passed, without u_fastest. Rearranging it
                              // here would transpose the surface, while leaving out the
                              // rearrangement in the explicit-knot creator would do the same
                              // there.
                              return api.create_surface_bspline_clamped(control_points.data(), u_count, v_count,
                                                                        u_degree, v_degree);
                          });
}

// The two flags are accepted but have no name and no effect: the knots alone decide whether an end
// is clamped. A caller who wants clamped ends must repeat the end knots degree + 1 times.
int SafeTolvane::create_bspline_surface_with_knots(const PointRows& control_points, int u_count, int v_count,
                                                   const std::vector<double>& u_knots,
                                                   const std::vector<double>& v_knots, int u_degree, int v_degree,
                                                   bool /*clamped_u*/, bool /*clamped_v*/)
{
    debug_print("surface", "🔍 Native INTERFACE CALL: create_bspline_surface_with_knots");
    if (const auto problem = grid_problem(control_points, u_count, v_count)) {
        return refused("surface", "B-spline surface refused: " + *problem, 0);
    }
    // Five points of degree 3 need 5 + 3 + 1 = 9 knots. Only the number is tested; whether the
    // knots ascend is left to the kernel. The grid check above has to come first, so that the
    // counts used here are at least 2.
    if (u_knots.size() != std::size_t(u_count + u_degree + 1) ||
        v_knots.size() != std::size_t(v_count + v_degree + 1)) {
        return refused("surface",
                       joined("B-spline surface refused: ", u_knots.size(), " U and ", v_knots.size(),
                              " V knots, but the grid and degrees need ", u_count + u_degree + 1, " and ",
                              v_count + v_degree + 1),
                       0);
    }
    return created_handle(api_with({"create_surface_bspline"}), "create_surface_bspline",
                          surface_texts("Created B-spline surface with explicit knots, handle: ",
                                        "B-spline surface with knots creation failed, handle: ",
                                        "Error creating B-spline surface with knots: "),
                          [&](const KernelApi& api) {
                              // Explicit knots go with the u-fastest layout, as for the Bezier
                              // creator and unlike the clamped one.
                              const auto values = u_fastest(control_points, u_count, v_count);
                              return api.create_surface_bspline(values.data(), u_count, v_count, u_knots.data(),
                                                                int(u_knots.size()), v_knots.data(),
                                                                int(v_knots.size()), u_degree, v_degree);
                          });
}

// --- Extrusions, revolutions and lofts ---------------------------------------------------------

int SafeTolvane::create_extrude_surface(int curve_handle, const Eigen::Vector3d& direction_vector, double distance)
{
    // Direction and distance are passed on separately and the direction is not normalised here, so
    // what a vector of length 2 means for the extent is the kernel's decision.
    return created_handle(api_with({"create_surface_extrude"}), "create_surface_extrude",
                          surface_texts("Created extrude surface with handle: ",
                                        "Extrude surface creation failed, handle: ", "Error creating extrude surface: "),
                          [&](const KernelApi& api) {
                              return api.create_surface_extrude(curve_handle, direction_vector.x(),
                                                                direction_vector.y(), direction_vector.z(), distance);
                          });
}

int SafeTolvane::create_revolve_surface(int curve_handle, const Eigen::Vector3d& axis_origin,
                                        const Eigen::Vector3d& axis_direction, double angle_degrees)
{
    // The kernel's revolution works in radians, and the caller gives degrees: 90 becomes about
    // 1.5708 and 360 becomes 2 * pi. The sweep starts at angle 0, so this is also the end angle.
    const double end_angle = angle_degrees * std::numbers::pi / 180.0;
    return created_handle(api_with({"create_surface_revolve"}), "create_surface_revolve",
                          surface_texts("Created revolve surface with handle: ",
                                        "Revolve surface creation failed, handle: ", "Error creating revolve surface: "),
                          [&](const KernelApi& api) {
                              return api.create_surface_revolve(curve_handle, axis_origin.x(), axis_origin.y(),
                                                                axis_origin.z(), axis_direction.x(),
                                                                axis_direction.y(), axis_direction.z(), 0.0,
                                                                end_angle);
                          });
}

int SafeTolvane::create_loft_surface(const std::vector<int>& curve_handles, const LoftOptions& loft_params)
{
    return created_handle(api_with({"create_loft_surface_c"}), "create_loft_surface_c",
                          surface_texts("Created loft surface with handle: ", "Loft surface creation failed, handle: ",
                                        "Error creating loft surface: "),
                          [&](const KernelApi& api) {
                              // The copy provides a writable array. It is made inside the lambda,
                              // so it lasts exactly as long as the call needs it.
                              std::vector<int> sections = curve_handles;
                              return api.create_loft_surface_c(sections.data(), int(sections.size()),
                                                               loft_params.continuity_type, loft_params.method_type,
                                                               loft_params.closed ? 1 : 0, loft_params.twist_angle,
                                                               loft_params.scale_factor);
                          });
}

// --- G2 blends, ribbons, Hermite surfaces, transposition and arithmetic --------------------------

namespace {

// The kernel numbers the blend's boundaries v first (0 v minimum, 1 v maximum, 2 u minimum,
// 3 u maximum); the binding's numbers are those of every other boundary function.
constexpr std::array<int, 4> blend_boundary = {2, 3, 0, 1};

// False, with the refusal logged, unless both boundaries are 0 to 3.
bool blend_boundaries_valid(int boundary1_type, int boundary2_type)
{
    // Both numbers are used to index blend_boundary, so both blend creators must call this first.
    // A negative value converted to std::size_t would point far beyond the four entries.
    if (boundary1_type >= 0 && boundary1_type <= 3 && boundary2_type >= 0 && boundary2_type <= 3) {
        return true;
    }
    return refused("surface",
                   joined("G2 blend refused: boundaries are 0 to 3, got ", boundary1_type, " and ", boundary2_type),
                   false);
}

} // namespace

std::optional<int> SafeTolvane::create_g2_blend_surface(int surface1_handle, int boundary1_type, int surface2_handle,
                                                        int boundary2_type, int sample_count, double blend_length,
                                                        int continuity_type, double tolerance)
{
    const KernelApi* api = api_with({"create_g2_blend_surface"});
    if (api == nullptr) {
        return refused("kernel", std::string("create_g2_blend_surface not available in Native kernel"),
                       std::optional<int>{});
    }
    // The refusal has already been logged by the check, so there is nothing more to say here.
    if (!blend_boundaries_valid(boundary1_type, boundary2_type)) {
        return std::nullopt;
    }
    debug_print("surface", "\n🎨 Host: Creating G2 Blend Surface");
    debug_print("kernel", joined("   Surface 1: ", surface1_handle, " [boundary ", boundary1_type, "]"));
    debug_print("kernel", joined("   Surface 2: ", surface2_handle, " [boundary ", boundary2_type, "]"));
    debug_print("ui", joined("   Samples: ", sample_count, ", Continuity: G", continuity_type));
    debug_print("surface", joined("   Blend Length: ", blend_length, ", Tolerance: ", tolerance));
    return query<std::optional<int>>("surface", "Host: Error creating G2 blend surface: ", [&]() -> std::optional<int> {
        // The boundary numbers are translated on the way in: 0 (u minimum) goes as 2 and 3 (v
        // maximum) goes as 1. The log lines above show the caller's numbers, not the translated
        // ones.
        const int result = api->create_g2_blend_surface(surface1_handle, blend_boundary[std::size_t(boundary1_type)],
                                                        surface2_handle, blend_boundary[std::size_t(boundary2_type)],
                                                        sample_count, blend_length, continuity_type);
        // Positive answers are handles. Anything else becomes an empty optional, and the code
        // survives only in the log.
        if (result > 0) {
            debug_success("kernel", joined("Host: G2 Blend Surface created successfully! Handle: ", result));
            return result;
        }
        debug_error("kernel", joined("Host: Failed to create G2 blend surface, error code: ", result,
                                     kernel_reason(*api)));
        return std::nullopt;
    });
}

// Does the same checks and the same boundary translation as create_g2_blend_surface, but takes its
// numbers from one settings object, which adds the tangent scale.
std::optional<int> SafeTolvane::create_g2_blend_surface_with_tangent_scale(int surface1_handle, int boundary1_type,
                                                                           int surface2_handle, int boundary2_type,
                                                                           const G2BlendSettings& settings)
{
    const KernelApi* api = api_with({"create_g2_blend_surface_with_tangent_scale"});
    if (api == nullptr) {
        return refused("kernel", std::string("create_g2_blend_surface_with_tangent_scale not available in Native kernel"),
                       std::optional<int>{});
    }
    if (!blend_boundaries_valid(boundary1_type, boundary2_type)) {
        return std::nullopt;
    }
    return query<std::optional<int>>("surface", "Host: Error creating G2 blend surface: ", [&]() -> std::optional<int> {
        // The two boundary numbers go through blend_boundary here as well. A change to that table
        // therefore acts on both blend creators at once.
        const int result = api->create_g2_blend_surface_with_tangent_scale(
            surface1_handle, blend_boundary[std::size_t(boundary1_type)], surface2_handle,
            blend_boundary[std::size_t(boundary2_type)], settings.sample_count, settings.blend_length,
            settings.continuity, 0.0, settings.tangent_scale);
        if (result > 0) {
            return result;
        }
        debug_error("kernel", joined("Host: Failed to create G2 blend surface, error code: ", result,
                                     kernel_reason(*api)));
        return std::nullopt;
    });
}

std::optional<DerivativeRibbon> SafeTolvane::extract_surface_derivative_ribbon(int surface_handle, int boundary,
                                                                               int num_samples)
{
    const KernelApi* api = api_with({"extract_surface_derivative_ribbon"});
    if (api == nullptr) {
        return refused("kernel", std::string("extract_surface_derivative_ribbon not available in Native kernel"),
                       std::optional<DerivativeRibbon>{});
    }
    // The position in this array is the boundary number, so it also shows the numbering of the
    // binding: u first, then v. Unlike in the blends, the number is passed to the kernel without
    // translation.
    constexpr std::array<std::string_view, 4> names = {"U_MIN", "U_MAX", "V_MIN", "V_MAX"};
    // Keeps the index into names within its four entries, and so has to stand before the log line
    // that uses it.
    if (boundary < 0 || boundary > 3) {
        return refused("geometry", joined("Ribbon extraction refused: boundaries are 0 to 3, got ", boundary),
                       std::optional<DerivativeRibbon>{});
    }
    debug_print("kernel", joined("\n🔍 Host: Extracting derivative ribbon from surface ", surface_handle));
    debug_print("geometry", joined("   Boundary: ", names[std::size_t(boundary)]));
    debug_print("geometry", joined("   Samples: ", num_samples));
    return query<std::optional<DerivativeRibbon>>(
        "surface", "Host exception in extract_surface_derivative_ribbon: ", [&]() -> std::optional<DerivativeRibbon> {
            // Receives three handles in the order position, tangent, curvature, which is the order
            // in which DerivativeRibbon is filled below.
            std::array<int, 3> curves{};
            const int result = api->extract_surface_derivative_ribbon(surface_handle, boundary, num_samples,
                                                                      curves.data());
            // Success is 0 here, because the handles come back through the array and not as the
            // answer. The test for a positive value used by the surface creators would be wrong in
            // this place.
            if (result != 0) {
                debug_error("geometry", joined("   ❌ Extraction failed: error code ", result, kernel_reason(*api)));
                return std::nullopt;
            }
            const std::vector<int> handles(curves.begin(), curves.end());
            debug_success("kernel", joined("   ✅ Extracted curves: ", list_text(handles)));
            return DerivativeRibbon{curves[0], curves[1], curves[2]};
        });
}

// Takes ribbons such as extract_surface_derivative_ribbon gives, one for each side. The order of
// the four sides is kept as the caller has it.
std::optional<int> SafeTolvane::create_hermite_surface_4sided(const std::array<DerivativeRibbon, 4>& boundary_curves,
                                                              int num_u_samples, int num_v_samples)
{
    const KernelApi* api = api_with({"create_hermite_surface_4sided"});
    if (api == nullptr) {
        return refused("kernel", std::string("create_hermite_surface_4sided not available in Native kernel"),
                       std::optional<int>{});
    }
    std::vector<int> handles;
    for (const auto& ribbon : boundary_curves) {
        // Flattens the four ribbons into 12 handles, three to a side, so side s starts at index 3
        // * s: the curvature curve of side 2 is at index 8. No count goes to the kernel, so the
        // length must stay 12.
        handles.insert(handles.end(), {ribbon.position_curve, ribbon.tangent_curve, ribbon.curvature_curve});
    }
    debug_print("surface", "\n🏗️  Host: Creating 4-sided Hermite surface");
    debug_print("geometry", joined("   Control grid: ", num_u_samples, "×", num_v_samples));
    debug_print("curve", joined("   Boundary curves: ", list_text(handles)));
    return query<std::optional<int>>("surface", "Host exception in create_hermite_surface_4sided: ",
                                     [&]() -> std::optional<int> {
                                         const int result = api->create_hermite_surface_4sided(
                                             handles.data(), num_u_samples, num_v_samples);
                                         if (result > 0) {
                                             debug_success("surface",
                                                           joined("   ✅ Created Hermite surface: ", result));
                                             return result;
                                         }
                                         debug_error("geometry", joined("   ❌ Creation failed: error code ", result,
                                                                        kernel_reason(*api)));
                                         return std::nullopt;
                                     });
}

std::optional<int> SafeTolvane::transpose_bspline_surface(int surface_handle)
{
    const KernelApi* api = api_with({"transpose_bspline_surface"});
    if (api == nullptr) {
        return refused("kernel", std::string("transpose_bspline_surface not available in Native kernel"),
                       std::optional<int>{});
    }
    debug_print("kernel", joined("\n🔄 Host: Transposing surface ", surface_handle, " (swapping U ↔ V)"));
    return query<std::optional<int>>("surface", "Host exception in transpose_bspline_surface: ",
                                     [&]() -> std::optional<int> {
                                         // The answer is the handle of a new surface. The given
                                         // handle is not replaced here; replace_surface_handle is
                                         // a separate step for a caller who wants that.
                                         const int result = api->transpose_bspline_surface(surface_handle);
                                         if (result > 0) {
                                             debug_success("surface",
                                                           joined("   ✅ Transposed surface created: ", result));
                                             return result;
                                         }
                                         const std::string surface = joined("   ❌ Surface ", surface_handle);
                                         // The codes -1 and -2 have a known cause and name the
                                         // surface. Any other code, 0 included, is shown as a
                                         // number together with the kernel's reason.
                                         debug_error("kernel", result == -1   ? surface + " not found"
                                                               : result == -2 ? surface + " is not a B-spline"
                                                                              : joined("   ❌ Transpose failed with "
                                                                                       "error code: ",
                                                                                       result, kernel_reason(*api)));
                                         return std::nullopt;
                                     });
}

namespace {

// What a failure code of the kernel's surface arithmetic means; empty for codes it does not use.
std::string_view arithmetic_failure(int code)
{
    // The ranges do not overlap, so the order of the tests does not matter. Codes in the gaps,
    // such as -8 or -17, fall through to the empty answer, and so does 0.
    if (code >= -6 && code <= -1) {
        return "Invalid surface handle or non-B-spline surface";
    }
    if (code == -7) {
        return "Target degree exceeds maximum (29×29)";
    }
    if (code >= -16 && code <= -10) {
        return "Degree elevation failed";
    }
    if (code >= -24 && code <= -20) {
        return "Knot refinement failed or grid size mismatch";
    }
    if (code >= -31 && code <= -30) {
        return "Control point arithmetic failed (NaN or invalid)";
    }
    if (code >= -41 && code <= -40) {
        return "Result surface creation failed";
    }
    return {};
}

} // namespace

std::optional<int> SafeTolvane::surface_arithmetic_operation(int s1_handle, int s2_handle, int s3_handle,
                                                             int operation_type)
{
    const KernelApi* api = api_with({"surface_arithmetic_operation"});
    if (api == nullptr) {
        return refused("kernel", std::string("surface_arithmetic_operation not available in Native kernel"),
                       std::optional<int>{});
    }
    // Indexed by operation_type, so the order of the texts must match the kernel's operation
    // numbers.
    constexpr std::array<std::string_view, 3> formulas = {"S1 + S2", "S1 - S2", "S1 + S2 - S3"};
    // Must come before the log line, which uses the operation as an index into the three formulas.
    if (operation_type < 0 || operation_type > 2) {
        return refused("surface", joined("Surface arithmetic refused: operations are 0 to 2, got ", operation_type),
                       std::optional<int>{});
    }
    debug_print("surface", joined("\n➕➖ Host: Computing ", formulas[std::size_t(operation_type)], " with S1 = ",
                                  s1_handle, ", S2 = ", s2_handle,
                                  operation_type == 2 ? joined(", S3 = ", s3_handle) : std::string()));
    return query<std::optional<int>>(
        "surface", "❌ Host exception in surface_arithmetic_operation: ", [&]() -> std::optional<int> {
            // The third handle is handed over for every operation, though only formula 2 contains
            // S3. For operations 0 and 1 it is left out of the log.
            const int result = api->surface_arithmetic_operation(s1_handle, s2_handle, s3_handle, operation_type);
            if (result > 0) {
                debug_success("surface", joined("   ✅ Final surface created: ", result));
                return result;
            }
            // The meaning may be empty for an unlisted code. In that case the arrow is left out
            // too, and the number stands alone.
            const std::string_view meaning = arithmetic_failure(result);
            debug_error("surface", joined("   ❌ Arithmetic failed with error code: ", result,
                                          meaning.empty() ? std::string() : joined(" → ", meaning)));
            return std::nullopt;
        });
}

// False may mean that the function is not available, that the call raised an error or that the
// kernel declined. The first two are logged here, and the third is not.
bool SafeTolvane::replace_surface_handle(int old_handle, int new_handle)
{
    const KernelApi* api = api_with({"replace_surface_handle"});
    if (api == nullptr) {
        debug_warn("kernel", "replace_surface_handle not available in Native kernel");
        return false;
    }
    return query<bool>("kernel", "Host exception in replace_surface_handle: ",
                       [&] { return api->replace_surface_handle(old_handle, new_handle); });
}

// --- Gordon surfaces -------------------------------------------------------------------------

namespace {

// Both families with their parameters, ready for the kernel; no value after a refusal.
struct GordonNetwork {
    // Entry i of a parameter list belongs to entry i of the curve list for the same direction.
    // gordon_network guarantees equal lengths, which matters because the kernel is told only the
    // numbers of curves.
    std::vector<int> u_curves;
    std::vector<int> v_curves;
    std::vector<double> u_parameters;
    std::vector<double> v_parameters;
};

// Checks and completes the input of all three Gordon creators in one place. The `what` text names
// the creator in every refusal, so the log shows which one was asked.
std::optional<GordonNetwork> gordon_network(const std::vector<int>& u_curve_handles,
                                            const std::vector<int>& v_curve_handles,
                                            const std::optional<std::vector<double>>& u_parameters,
                                            const std::optional<std::vector<double>>& v_parameters,
                                            std::string_view what)
{
    // Two curves in each direction are the least that works here: the default parameters divide by
    // the number of curves less one.
    if (u_curve_handles.size() < 2 || v_curve_handles.size() < 2) {
        return refused("ui",
                       joined(what, " refused: at least 2 curves in each direction are needed, got ",
                              u_curve_handles.size(), " U and ", v_curve_handles.size(), " V curves"),
                       std::optional<GordonNetwork>{});
    }
    // Both directions are worked out before either is tested, so wrong parameter counts in U and
    // in V are both logged in one attempt.
    auto u = family_parameters(u_parameters, u_curve_handles.size(), "U", what);
    auto v = family_parameters(v_parameters, v_curve_handles.size(), "V", what);
    if (!u || !v) {
        return std::nullopt;
    }
    // The handles are copied and the parameter lists moved, as the optionals are not used again.
    return GordonNetwork{u_curve_handles, v_curve_handles, std::move(*u), std::move(*v)};
}

} // namespace

namespace {

// A Gordon creator of the kernel: both take the network the same way.
using GordonCreator = decltype(KernelApi::create_basic_gordon_surface);

// The function name and the member pointer must denote the same kernel function. Availability was
// checked by name, while the call goes through the pointer. The network is a non-const reference
// so that data() gives writable pointers.
int gordon_surface(const KernelApi* api, std::string_view function, GordonCreator KernelApi::*creator,
                   const CreatorTexts& texts, GordonNetwork& network)
{
    return created_handle(api, function, texts, [&](const KernelApi& kernel) {
        // The counts come first, then both lists of handles, then both lists of parameters, each
        // time U before V. Two arguments of the same type exchanged would silently swap the
        // directions.
        return (kernel.*creator)(int(network.u_curves.size()), int(network.v_curves.size()), network.u_curves.data(),
                                 network.v_curves.data(), network.u_parameters.data(), network.v_parameters.data());
    });
}

} // namespace

int SafeTolvane::create_basic_gordon_surface(const std::vector<int>& u_curve_handles,
                                             const std::vector<int>& v_curve_handles,
                                             const std::optional<std::vector<double>>& u_parameters,
                                             const std::optional<std::vector<double>>& v_parameters)
{
    // The network stays in this function while gordon_surface passes pointers into it. A refusal
    // has been logged by then, so 0 is returned without another message.
    auto network = gordon_network(u_curve_handles, v_curve_handles, u_parameters, v_parameters, "Basic Gordon surface");
    if (!network) {
        return 0;
    }
    return gordon_surface(api_with({"create_basic_gordon_surface"}), "create_basic_gordon_surface",
                          &KernelApi::create_basic_gordon_surface,
                          surface_texts("Created basic Gordon surface with handle: ",
                                        "Basic Gordon surface creation failed, handle: ",
                                        "Error creating basic Gordon surface: "),
                          *network);
}

int SafeTolvane::create_advanced_gordon_surface(const std::vector<int>& u_curve_handles,
                                                const std::vector<int>& v_curve_handles,
                                                const std::optional<std::vector<double>>& u_parameters,
                                                const std::optional<std::vector<double>>& v_parameters)
{
    // Differs from the basic creator only in the kernel function and the texts; checks, default
    // parameters and argument order are shared.
    auto network =
        gordon_network(u_curve_handles, v_curve_handles, u_parameters, v_parameters, "Advanced Gordon surface");
    if (!network) {
        return 0;
    }
    return gordon_surface(api_with({"create_advanced_gordon_surface"}), "create_advanced_gordon_surface",
                          &KernelApi::create_advanced_gordon_surface,
                          surface_texts("Created advanced Gordon surface with handle: ",
                                        "Advanced Gordon surface creation failed, handle: ",
                                        "Error creating advanced Gordon surface: "),
                          *network);
}

namespace {

// One caller's constraint as the kernel's record: only what the continuity level asks for.
kernel_records::BoundaryConstraint constraint_record(const GordonBoundaryConstraint& constraint, int continuity_level)
{
    // Value initialisation clears every field, so a validity flag that is not raised below reads
    // as 0 and the vectors beside it are zeros.
    kernel_records::BoundaryConstraint record{};
    // Copies exactly three doubles, so each target has to be an array of at least three.
    const auto copy = [](const Eigen::Vector3d& from, double* to) { std::copy(from.data(), from.data() + 3, to); };
    // The position does not depend on the continuity level: it is taken over whenever the caller
    // gave one, even at level 0.
    if (constraint.position) {
        copy(*constraint.position, record.position);
        record.g0_valid = 1;
    }
    // The two tangents and the normal count as one unit. If the normal is absent, neither tangent
    // is copied and g1_valid stays 0, even at level 2.
    if (continuity_level >= 1 && constraint.tangent_u && constraint.tangent_v && constraint.normal) {
        copy(*constraint.tangent_u, record.tangent_u);
        copy(*constraint.tangent_v, record.tangent_v);
        copy(*constraint.normal, record.normal);
        record.g1_valid = 1;
    }
    // The second derivatives are likewise taken all together or not at all. This block does not
    // look at g1_valid, so a constraint may carry G2 data without G1 data.
    if (continuity_level == 2 && constraint.second_u && constraint.second_v && constraint.mixed_uv) {
        copy(*constraint.second_u, record.second_u);
        copy(*constraint.second_v, record.second_v);
        copy(*constraint.mixed_uv, record.mixed_uv);
        record.g2_valid = 1;
    }
    // Absence is written as -1 for the neighbouring surface. Absent surface parameters stay at (0,
    // 0) and an absent curve parameter becomes 0.0, which cannot be told from values that were
    // given as zero.
    record.adjacent_surface_handle = constraint.adjacent_surface_handle.value_or(-1);
    if (constraint.uv_parameter) {
        record.uv_parameter[0] = constraint.uv_parameter->x();
        record.uv_parameter[1] = constraint.uv_parameter->y();
    }
    record.curve_parameter = constraint.curve_parameter.value_or(0.0);
    return record;
}

} // namespace

std::optional<int> SafeTolvane::create_cos_enhanced_gordon_surface(
    const std::vector<int>& u_curve_handles, const std::vector<int>& v_curve_handles,
    const std::optional<std::vector<GordonBoundaryConstraint>>& boundary_constraints,
    const std::optional<std::vector<double>>& u_parameters, const std::optional<std::vector<double>>& v_parameters,
    int continuity_level, double cos_blend_factor)
{
    const KernelApi* api = api_with({"create_cos_enhanced_gordon_surface_c"});
    if (api == nullptr) {
        return refused("surface",
                       std::string("COS-enhanced Gordon surface not available: the kernel cannot build Gordon "
                                   "surfaces with curve-on-surface constraints yet"),
                       std::optional<int>{});
    }
    // The level steers constraint_record as well as the kernel, so it is checked before either is
    // reached.
    if (continuity_level < 0 || continuity_level > 2) {
        return refused("ui", std::string("Continuity level must be 0 (G0), 1 (G1), or 2 (G2)"), std::optional<int>{});
    }
    // Written as a negated range so that NaN is refused too: each comparison with NaN is false,
    // which makes the whole condition true. The form "less than 0 or greater than 1" would let it
    // through.
    if (!(cos_blend_factor >= 0.0 && cos_blend_factor <= 1.0)) {
        return refused("surface", std::string("COS blend factor must be between 0.0 and 1.0"), std::optional<int>{});
    }
    auto network = gordon_network(u_curve_handles, v_curve_handles, u_parameters, v_parameters,
                                  "COS-enhanced Gordon surface");
    if (!network) {
        return std::nullopt;
    }
    return query<std::optional<int>>("surface", "Error creating COS-enhanced Gordon surface: ",
                                     [&]() -> std::optional<int> {
                                         std::vector<kernel_records::BoundaryConstraint> records;
                                         // No constraints given and an empty list are treated
                                         // alike, as both leave records empty.
                                         for (const auto& constraint : boundary_constraints.value_or(
                                                  std::vector<GordonBoundaryConstraint>{})) {
                                             records.push_back(constraint_record(constraint, continuity_level));
                                         }
                                         // With no records the kernel gets a null pointer and a
                                         // count of 0, in place of the unspecified pointer an
                                         // empty vector may give. The records vector has to stay
                                         // unchanged during the call, since the kernel receives
                                         // its address.
                                         const int result = api->create_cos_enhanced_gordon_surface_c(
                                             int(network->u_curves.size()), int(network->v_curves.size()),
                                             network->u_curves.data(), network->v_curves.data(),
                                             network->u_parameters.data(), network->v_parameters.data(),
                                             records.empty() ? nullptr : records.data(), int(records.size()),
                                             continuity_level, cos_blend_factor);
                                         // Anything that is not positive becomes an empty
                                         // optional. The code and the kernel's reason go to the
                                         // log and do not reach the caller.
                                         if (result > 0) {
                                             debug_success("kernel",
                                                           joined("COS-enhanced Gordon surface created "
                                                                  "successfully: handle=",
                                                                  result));
                                             return result;
                                         }
                                         debug_error("surface",
                                                     joined("Failed to create COS-enhanced Gordon surface: error "
                                                            "code=",
                                                            result, kernel_reason(*api)));
                                         return std::nullopt;
                                     });
}

// --- RBF N-sided patches and N-sided holes -------------------------------------------------------

int SafeTolvane::create_rbf_nsided_patch_with_cos(const std::vector<int>& traditional_curves,
                                                  const Json& cos_boundaries, double tolerance, int continuity_type,
                                                  double stiffness, const std::optional<RbfCosSettings>& cos_settings)
{
    // Whether settings were given decides which of two kernel functions is needed. The same test
    // is repeated for the message and for the call, and all must agree, because only the function
    // named here has been checked.
    const KernelApi* api = api_with({cos_settings ? "create_rbf_nsided_patch_with_cos_settings"
                                                  : "create_rbf_nsided_patch_with_cos"});
    if (api == nullptr) {
        return refused("surface",
                       std::string(cos_settings ? "create_rbf_nsided_patch_with_cos_settings"
                                                : "create_rbf_nsided_patch_with_cos") +
                           " not available: the kernel cannot build RBF N-sided patches yet",
                       0);
    }
    return query<int>(
        "surface", "Exception in create_rbf_nsided_patch_with_cos: ",
        [&] {
            // Both lists become local vectors, which provide writable arrays for the kernel.
            std::vector<int> traditional = traditional_curves;
            std::vector<int> cos_curves;
            // Anything that is not a JSON array is read as having no boundaries, so the patch can
            // still be made from the traditional curves alone.
            for (const auto& boundary : cos_boundaries.is_array() ? cos_boundaries : Json::array()) {
                // An entry without a curve handle reads as 0 and is skipped without a message. The
                // count in the log below therefore shows the usable boundaries, which may be fewer
                // than were passed.
                const int handle = json_get(boundary, "curve_handle", 0).get<int>();
                if (handle != 0) {
                    cos_curves.push_back(handle);
                }
            }
            debug_print("geometry", "🚀 COS-Enhanced RBF Creation:");
            debug_print("curve", joined("   Traditional curves: ", traditional.size(), " curves"));
            debug_print("geometry", joined("   COS boundaries: ", cos_curves.size(), " boundaries"));
            debug_print("kernel", joined("   COS curve handles: ", list_text(cos_curves)));
            debug_print("ui", joined("   Continuity: G", continuity_type));
            // Empty lists are passed as null with a count of 0, since data() of an empty vector
            // need not be null.
            int* plain = traditional.empty() ? nullptr : traditional.data();
            int* on_surfaces = cos_curves.empty() ? nullptr : cos_curves.data();
            const int plain_count = int(traditional.size());
            const int on_surfaces_count = int(cos_curves.size());
            if (cos_settings) {
                debug_print("surface",
                            joined("   Surface derivatives: ", cos_settings->use_surface_derivatives ? "yes" : "no",
                                   ", cross-boundary matching: ", cos_settings->cross_boundary_matching ? "yes" : "no",
                                   ", samples per curve: ", cos_settings->samples_per_curve));
            }
            // Both forms begin with the same seven arguments. The settings form adds the number of
            // samples and two flags, passed as 1 or 0.
            const int result =
                cos_settings ? api->create_rbf_nsided_patch_with_cos_settings(
                                   plain, plain_count, on_surfaces, on_surfaces_count, tolerance, continuity_type,
                                   stiffness, cos_settings->samples_per_curve,
                                   cos_settings->use_surface_derivatives ? 1 : 0,
                                   cos_settings->cross_boundary_matching ? 1 : 0)
                             : api->create_rbf_nsided_patch_with_cos(plain, plain_count, on_surfaces,
                                                                     on_surfaces_count, tolerance, continuity_type,
                                                                     stiffness);
            // A negative code is turned into 0 for the caller, unlike in the creators that hand
            // back the kernel's answer as it is.
            if (result > 0) {
                debug_success("kernel", joined("COS-enhanced RBF surface created with handle: ", result));
                return result;
            }
            debug_error("geometry",
                        joined("COS-enhanced RBF creation failed with code: ", result, kernel_reason(*api)));
            return 0;
        },
        0);
}

std::optional<HoleAnalysis> SafeTolvane::analyze_nsided_hole_geometry(const std::vector<int>& boundary_curve_handles)
{
    // If the kernel lacks the function, the answer comes from the number of curves alone. Callers
    // can recognise that by the validation status, which is "Valid" only after the kernel has
    // looked at the curves.
    const KernelApi* api = api_with({"analyze_nsided_hole_geometry"});
    if (api == nullptr) {
        debug_warn("analysis", "Hole analysis not available, using fallback");
        return _fallback_analyze_hole(boundary_curve_handles);
    }
    if (boundary_curve_handles.size() < 3) {
        return refused("ui", std::string("At least 3 boundary curves required for hole analysis"),
                       std::optional<HoleAnalysis>{});
    }
    return query<std::optional<HoleAnalysis>>(
        "analysis", "Exception in hole analysis: ", [&]() -> std::optional<HoleAnalysis> {
            std::vector<int> handles = boundary_curve_handles;
            // The kernel fills both values through their addresses. They are read only after it
            // has answered 0, which means success here.
            int strategy = 0;
            double quality = 0.0;
            const int result =
                api->analyze_nsided_hole_geometry(handles.data(), int(handles.size()), &strategy, &quality);
            if (result != 0) {
                debug_error("analysis", joined("Hole analysis failed with result: ", result, kernel_reason(*api)));
                return std::nullopt;
            }
            HoleAnalysis analysis;
            analysis.success = true;
            analysis.hole_type = joined(handles.size(), "-sided");
            // The code is turned into a word, so a code without a name of its own appears as
            // "Adaptive" and is not treated as an error.
            analysis.recommended_strategy = hole_strategy_name(strategy);
            analysis.quality_estimate = quality;
            analysis.validation_status = "Valid";
            debug_success("analysis", joined("Hole analysis: ", analysis.hole_type, ", ",
                                             analysis.recommended_strategy, ", quality ", quality));
            return analysis;
        });
}

// Marks its answer as a success, although no geometry was read. The quality estimate is left at
// its default and the status says that nothing was validated, which is how a caller can tell the
// two kinds of answer apart.
std::optional<HoleAnalysis> SafeTolvane::_fallback_analyze_hole(const std::vector<int>& boundary_curve_handles)
{
    // The recommendation follows from the number of sides alone; how well a fill would turn out
    // needs the curves, which only the kernel can read.
    const std::size_t sides = boundary_curve_handles.size();
    HoleAnalysis analysis;
    analysis.success = true;
    analysis.hole_type = joined(sides, "-sided");
    // Four sides give "Quad", seven or more give "Mixed" and everything else gives "Triangular". A
    // five-sided or six-sided hole is thus recommended triangular patches, the same as a
    // three-sided one.
    analysis.recommended_strategy = sides == 4 ? "Quad" : sides >= 7 ? "Mixed" : "Triangular";
    analysis.validation_status = "Not validated (no kernel)";
    debug_warn("analysis", joined("Hole judged by its number of sides only: ", analysis.hole_type, ", ",
                                  analysis.recommended_strategy, "; quality n/a"));
    return analysis;
}

BoundaryLoopValidation SafeTolvane::validate_nsided_boundary_loop(const std::vector<int>& boundary_curve_handles,
                                                                  double tolerance)
{
    // This test stands before the availability check, so the fallback is held to the same minimum
    // as the kernel when it is reached from here.
    if (boundary_curve_handles.size() < 3) {
        return {.error = "At least 3 boundary curves required"};
    }
    const KernelApi* api = api_with({"validate_nsided_boundary_loop"});
    if (api == nullptr) {
        debug_warn("geometry", "Boundary validation not available, using fallback");
        return _fallback_validate_boundary(boundary_curve_handles, tolerance);
    }
    return query<BoundaryLoopValidation>(
        "geometry", "Exception in boundary validation: ",
        [&] {
            std::vector<int> handles = boundary_curve_handles;
            int valid = 0;
            double max_gap = 0.0;
            // Two answers come back: the result tells whether the check could be carried out, and
            // valid whether the loop is closed. An open loop is therefore a completed check with
            // valid false and an empty error.
            const int result =
                api->validate_nsided_boundary_loop(handles.data(), int(handles.size()), tolerance, &valid, &max_gap);
            if (result != 0) {
                const std::string reason = joined("Boundary validation failed with result: ", result,
                                                  kernel_reason(*api));
                debug_error("geometry", reason);
                return BoundaryLoopValidation{.error = reason};
            }
            // The values are given by position: validity, largest gap, tolerance, number of
            // curves, error. A field inserted into the struct would shift them, here and in the
            // fallback.
            const BoundaryLoopValidation validation{valid != 0, max_gap, tolerance, int(handles.size()), {}};
            debug_success("geometry", joined("Boundary validation: valid ", validation.valid, ", max gap ", max_gap));
            return validation;
        },
        BoundaryLoopValidation{.error = "Boundary validation failed"});
}

BoundaryLoopValidation SafeTolvane::_fallback_validate_boundary(const std::vector<int>& boundary_curve_handles,
                                                                double tolerance)
{
    // Starts as a closed loop with no gap; the loop below can only enlarge the gap and withdraw
    // the validity.
    BoundaryLoopValidation validation{true, 0.0, tolerance, int(boundary_curve_handles.size()), {}};
    const std::size_t count = boundary_curve_handles.size();
    for (std::size_t i = 0; i < count; ++i) {
        const int current = boundary_curve_handles[i];
        // The remainder joins the last curve to the first: with 4 curves, index 3 is followed by
        // index 0. The curves must be listed in loop order and run head to tail, as a reversed
        // curve shows up as a gap even where the ends touch.
        const int next = boundary_curve_handles[(i + 1) % count];
        // Only the last point of one curve and the first of the next are used, so a coarse reading
        // of ten points is enough. Every curve is read twice, once as the current one and once as
        // the next.
        const auto current_points = get_curve_tessellation(current, 10);
        const auto next_points = get_curve_tessellation(next, 10);
        // An end that could not be read is no evidence of a closed loop.
        if (!current_points || !next_points) {
            // The check stops at the first unreadable pair. The largest gap in the result then
            // covers only the pairs measured before it.
            validation.valid = false;
            validation.error = joined("the ends of curves ", current, " and ", next, " could not be measured");
            debug_error("geometry", "Fallback boundary validation failed: " + validation.error);
            return validation;
        }
        // The last row is found from the actual number of rows, because the kernel may return
        // fewer than the ten points asked for.
        const double gap = (current_points->row(current_points->rows() - 1) - next_points->row(0)).norm();
        // The loop carries on after a gap that is too wide, so the result holds the largest gap of
        // the whole loop. With a tolerance of 0.01 and gaps of 0, 0.004 and 0.02, max_gap is 0.02
        // and valid is false. A gap equal to the tolerance still passes.
        validation.max_gap = std::max(validation.max_gap, gap);
        validation.valid = validation.valid && gap <= tolerance;
    }
    debug_success("geometry", joined("Fallback boundary validation: valid ", validation.valid, ", max gap ",
                                     validation.max_gap));
    return validation;
}

// Makes a single patch and answers its handle, whereas create_nsided_triangular_patches answers a
// list. Neither the number of curves nor the centre is checked here.
int SafeTolvane::create_triangular_patch(const std::vector<int>& boundary_curve_handles,
                                         const Eigen::Vector3d& center_point)
{
    return created_handle(api_with({"create_triangular_patch"}), "create_triangular_patch",
                          surface_texts("Successfully created triangular patch, new handle: ",
                                        "Failed to create triangular patch, error code: ",
                                        "Exception in triangular patch creation: "),
                          [&](const KernelApi& api) {
                              // The handles and the centre are copied into arrays that the kernel
                              // can take as writable and that last until the call returns.
                              std::vector<int> handles = boundary_curve_handles;
                              std::array<double, 3> center = {center_point.x(), center_point.y(), center_point.z()};
                              return api.create_triangular_patch(handles.data(), int(handles.size()), center.data());
                          });
}

namespace {

// Runs one of the kernel's N-sided patch builders: the patches it stored, or empty after saying why.
template <typename Build>
std::vector<int> nsided_patches(const KernelApi& api, const std::vector<int>& boundary_curve_handles,
                                const Eigen::Vector3d& center_point, std::string_view kind, Build&& build)
{
    // Checked here for both patch creators, as a NaN or infinite centre would spoil every patch
    // that meets in it.
    if (!center_point.allFinite()) {
        return refused("surface", joined("N-sided ", kind, " patches refused: the centre is not finite"),
                       std::vector<int>{});
    }
    return query<std::vector<int>>("surface", joined("Exception in ", kind, " patch creation: "), [&] {
        std::vector<int> handles = boundary_curve_handles;
        std::array<double, 3> center = {center_point.x(), center_point.y(), center_point.z()};
        // The kernel writes one patch per boundary curve at most.
        std::vector<int> patches(std::max<std::size_t>(handles.size(), 1), 0);
        int patch_count = 0;
        // The lambda supplied by the caller adds the continuity level and selects the kernel
        // function. This function keeps the buffers, the checks and the messages the same for both
        // kinds.
        const int result = build(handles.data(), int(handles.size()), center.data(), patches.data(), &patch_count);
        // The count is verified before it is used as a size. A count larger than the buffer would
        // make the resize below add zeros that look like handles, and a negative one would become
        // a huge unsigned number.
        if (result != 0 || patch_count < 0 || std::size_t(patch_count) > patches.size()) {
            debug_error("surface", joined("Failed to create ", kind, " patches (error code: ", result, ")",
                                          kernel_reason(api)));
            return std::vector<int>{};
        }
        // Drops the places that were not used: 5 curves with 4 patches stored leaves 4 handles and
        // no trailing zero. A count of 0 gives an empty list.
        patches.resize(std::size_t(patch_count));
        debug_success("kernel", joined("Created ", patch_count, " ", kind, " patches: ", list_text(patches)));
        return patches;
    });
}

} // namespace

std::vector<int> SafeTolvane::create_nsided_triangular_patches(const std::vector<int>& boundary_curve_handles,
                                                               const Eigen::Vector3d& center_point,
                                                               int continuity_level)
{
    const KernelApi* api = api_with({"create_nsided_triangular_patches"});
    if (api == nullptr) {
        // The optional can be dereferenced without a test, because the fallback answers with a
        // list, empty though it is. If it were changed to answer std::nullopt, this line would
        // need a check.
        return *_fallback_create_triangular_patches(boundary_curve_handles, center_point);
    }
    return nsided_patches(*api, boundary_curve_handles, center_point, "triangular",
                          [&](int* handles, int count, double* center, int* patches, int* patch_count) {
                              // The continuity level is captured, which lets nsided_patches do
                              // without it in its own signature.
                              return api->create_nsided_triangular_patches(handles, count, center, continuity_level,
                                                                           patches, patch_count);
                          });
}

std::optional<std::vector<int>> SafeTolvane::_fallback_create_triangular_patches(
    const std::vector<int>& boundary_curve_handles, const Eigen::Vector3d& /*center_point*/)
{
    // Nothing is built in place of the kernel's patches. The caller gets an empty list, and the
    // log says why.
    debug_error("surface", joined("Triangular patches for ", boundary_curve_handles.size(),
                                  " boundary curves not made: the kernel's N-sided patch functions are not available"));
    return std::vector<int>{};
}

std::vector<int> SafeTolvane::create_nsided_quad_dominant_patches(const std::vector<int>& boundary_curve_handles,
                                                                  const Eigen::Vector3d& center_point,
                                                                  int continuity_level)
{
    const KernelApi* api = api_with({"create_nsided_quad_dominant_patches"});
    if (api == nullptr) {
        // Falling back does not end the attempt: the triangular creator makes its own availability
        // check, and may in turn answer an empty list.
        debug_warn("surface", "Quad-dominant patch creation not available, falling back to triangular");
        return create_nsided_triangular_patches(boundary_curve_handles, center_point, continuity_level);
    }
    // Three curves are handed to the triangular creator with the same centre and level, so the
    // caller still gets patches, only of the other kind. Four curves are the first case treated as
    // quad-dominant.
    if (boundary_curve_handles.size() < 4) {
        debug_warn("ui", "Quad-dominant patches require at least 4 boundary curves, using triangular");
        return create_nsided_triangular_patches(boundary_curve_handles, center_point, continuity_level);
    }
    debug_print("kernel", joined("🔧 Creating quad-dominant patches for ", boundary_curve_handles.size(),
                                 "-sided hole..."));
    return nsided_patches(*api, boundary_curve_handles, center_point, "quad-dominant",
                          [&](int* handles, int count, double* center, int* patches, int* patch_count) {
                              return api->create_nsided_quad_dominant_patches(handles, count, center,
                                                                              continuity_level, patches, patch_count);
                          });
}

// A refusal or failure gives no value instead of the initial centre, so the caller decides whether
// to go on with the point it already has.
std::optional<Eigen::Vector3d> SafeTolvane::optimize_center_point_energy(
    const std::vector<int>& boundary_curve_handles, const Eigen::Vector3d& initial_center, int max_iterations)
{
    const KernelApi* api = api_with({"optimize_center_point_energy"});
    if (api == nullptr) {
        return refused("geometry", std::string("Energy optimization not available in Native kernel"),
                       std::optional<Eigen::Vector3d>{});
    }
    // Follows the availability check, so with a kernel that lacks the function the log speaks of
    // that and not of the number of curves.
    if (boundary_curve_handles.size() < 3) {
        return refused("ui", std::string("At least 3 boundary curves required for optimization"),
                       std::optional<Eigen::Vector3d>{});
    }
    debug_print("geometry", joined("🔧 Optimizing center point using energy minimization (max iterations: ",
                                   max_iterations, ")..."));
    return query<std::optional<Eigen::Vector3d>>(
        "geometry", "Exception in center point optimization: ", [&]() -> std::optional<Eigen::Vector3d> {
            std::vector<int> handles = boundary_curve_handles;
            // The copy gives the kernel a writable pointer and leaves the caller's point as it
            // was.
            Eigen::Vector3d initial = initial_center;
            Eigen::Vector3d optimized = Eigen::Vector3d::Zero();
            // Start and result are separate vectors, so a run that fails cannot hand back a
            // half-moved centre: the optimised point is used only when the answer is 0.
            const int result = api->optimize_center_point_energy(handles.data(), int(handles.size()), initial.data(),
                                                                 max_iterations, optimized.data());
            if (result != 0) {
                debug_error("geometry", joined("Center point optimization failed (error code: ", result, ")",
                                               kernel_reason(*api)));
                return std::nullopt;
            }
            debug_success("geometry", joined("Center point optimized: ", point_text(optimized)));
            return optimized;
        });
}

// --- Plate patches and their checks ------------------------------------------------------------

int SafeTolvane::create_enhanced_surface(const std::vector<int>& boundary_curves, int continuity_order,
                                         double position_tolerance, double curvature_tolerance, int max_iterations,
                                         bool use_thin_plate_spline)
{
    const KernelApi* api = api_with({"create_enhanced_surface"});
    if (api == nullptr) {
        return refused("surface", std::string("PLATE enhanced surface not made: plate module not available"), 0);
    }
    // The curves are copied into the fixed array of the parameter record, so the number has to be
    // exactly 4 before the copy below. More would write past its end, and fewer would leave zeros
    // as handles.
    if (boundary_curves.size() != 4) {
        return refused(
            "ui", joined("Enhanced surface requires exactly 4 boundary curves, got ", boundary_curves.size()), 0);
    }
    return query<int>(
        "surface", "Exception in enhanced surface creation: ",
        [&] {
            // Value initialisation clears the record first, so no field goes to the kernel with an
            // undefined value.
            PlateSurfaceParams params{};
            std::copy(boundary_curves.begin(), boundary_curves.end(), params.boundary_curves);
            params.continuity_order = continuity_order;
            params.position_tolerance = position_tolerance;
            params.curvature_tolerance = curvature_tolerance;
            params.max_iterations = max_iterations;
            params.use_thin_plate_spline = use_thin_plate_spline ? 1 : 0;
            // The subdivision level and the energy weight are fixed for every caller; they are not
            // among this method's arguments.
            params.subdivision_level = 3;
            params.energy_weight = 1.0;
            const int result = api->create_enhanced_surface(&params);
            // Zero and negative answers both become 0 for the caller. The explanation comes from
            // the plate functions' own error text, not from the kernel's general one.
            if (result <= 0) {
                debug_error("surface", joined("PLATE enhanced surface creation failed", plate_reason(*api)));
                return 0;
            }
            debug_success("kernel", joined("PLATE enhanced surface created with handle ", result));
            debug_print("ui", joined("   - Continuity: G", continuity_order));
            debug_print("geometry", joined("   - Position tolerance: ", position_tolerance));
            debug_print("analysis", joined("   - Curvature tolerance: ", curvature_tolerance));
            debug_print("curve", joined("   - Thin plate spline: ", use_thin_plate_spline));
            return result;
        },
        0);
}

int SafeTolvane::create_g2_coons_patch(int u0_curve, int u1_curve, int v0_curve, int v1_curve)
{
    const KernelApi* api = api_with({"create_g2_coons_patch"});
    if (api == nullptr) {
        debug_warn("surface", "PLATE G2 Coons patch not available, using enhanced surface");
        // The curves keep the order u0, u1, v0, v1, and 2 asks for G2 continuity. The tolerances,
        // the iterations and the spline flag take the defaults of create_enhanced_surface, which
        // then makes its own availability check.
        return create_enhanced_surface({u0_curve, u1_curve, v0_curve, v1_curve}, 2);
    }
    return query<int>(
        "surface", "Exception in G2 Coons patch creation: ",
        [&] {
            const int result = api->create_g2_coons_patch(u0_curve, u1_curve, v0_curve, v1_curve);
            // A handle is positive, so 0 and negative codes are reported alike. There is no second
            // attempt through the enhanced surface here: that road is taken only when the function
            // itself is absent.
            if (result <= 0) {
                debug_error("surface", joined("PLATE G2 Coons patch creation failed", plate_reason(*api)));
                return 0;
            }
            debug_success("kernel", joined("PLATE G2 Coons patch created with handle ", result));
            return result;
        },
        0);
}

SurfaceQuality SafeTolvane::analyze_surface_quality(int surface_handle)
{
    const KernelApi* api = api_with({"analyze_surface_quality"});
    if (api == nullptr) {
        return failed<SurfaceQuality>("PLATE quality analysis not available");
    }
    return query<SurfaceQuality>(
        "surface", "Exception in surface quality analysis: ",
        [&] {
            PlateQualityMetrics metrics{};
            // The analysis answers 0 when it fails, so the metrics may be read only after any
            // other answer.
            if (api->analyze_surface_quality(surface_handle, &metrics) == 0) {
                return failed<SurfaceQuality>(joined("Quality analysis failed", plate_reason(*api)));
            }
            // The metrics are copied one by one into the binding's own type, with the validation
            // flag turned into a bool. A field added to the kernel's record reaches callers only
            // if it is added here too.
            SurfaceQuality quality;
            quality.success = true;
            quality.max_position_error = metrics.max_position_error;
            quality.max_tangent_error = metrics.max_tangent_error;
            quality.max_curvature_error = metrics.max_curvature_error;
            quality.bending_energy = metrics.bending_energy;
            quality.construction_quality = metrics.construction_quality;
            quality.g2_validation_passed = metrics.g2_validation_passed != 0;
            return quality;
        },
        failed<SurfaceQuality>("Quality analysis failed"));
}

// False is the answer both for a surface that fails the test and for a check that could not be
// made. The log is where the two differ.
bool SafeTolvane::check_surface_g2_continuity(int surface_handle, double tolerance, int num_samples)
{
    const KernelApi* api = api_with({"check_surface_g2_continuity"});
    if (api == nullptr) {
        debug_warn("ui", "PLATE G2 continuity check not available");
        return false;
    }
    return query<bool>("ui", "Exception in G2 continuity check: ", [&] {
        const bool continuous = api->check_surface_g2_continuity(surface_handle, tolerance, num_samples) != 0;
        debug_print("kernel", joined("📊 PLATE G2 continuity check for surface ", surface_handle, ": ",
                                     continuous ? "PASSED" : "FAILED"));
        return continuous;
    });
}

// Success tells that the enforcement ran, and continuity_achieved tells whether G2 was reached.
// Callers who need G2 must test the second.
G2Enforcement SafeTolvane::enforce_g2_continuity(const std::vector<int>& patch_handles, double tolerance)
{
    const KernelApi* api = api_with({"enforce_g2_continuity"});
    if (api == nullptr) {
        debug_warn("ui", "G2 continuity enforcement not available");
        return failed<G2Enforcement>("G2 continuity enforcement not available");
    }
    // Continuity is a matter between neighbours, so a single patch leaves nothing to enforce. The
    // result carries a shorter text than the log.
    if (patch_handles.size() < 2) {
        debug_error("ui", "At least 2 patches required for continuity enforcement");
        return failed<G2Enforcement>("Insufficient patches");
    }
    debug_print("kernel", joined("🔧 Enforcing G2 continuity between ", patch_handles.size(), " patches..."));
    return query<G2Enforcement>(
        "ui", "Exception in G2 continuity enforcement: ",
        [&] {
            std::vector<int> handles = patch_handles;
            // Written by the kernel and meaningful only when the answer is 0; any other value than
            // 0 in it stands for G2 reached.
            int reached = 0;
            const int result = api->enforce_g2_continuity(handles.data(), int(handles.size()), tolerance, &reached);
            if (result != 0) {
                const std::string reason = joined("Enforcement failed (code ", result, ")", kernel_reason(*api));
                debug_error("ui", reason);
                return failed<G2Enforcement>(reason);
            }
            // A run that did not reach G2 is reported as "G1" and still returns success, with
            // continuity_achieved false.
            const std::string level = reached != 0 ? "G2" : "G1";
            debug_success("ui", joined("Continuity enforcement completed: ", level, " achieved"));
            G2Enforcement enforcement;
            enforcement.success = true;
            enforcement.continuity_achieved = reached != 0;
            enforcement.continuity_level = level;
            enforcement.tolerance = tolerance;
            return enforcement;
        },
        failed<G2Enforcement>("G2 continuity enforcement failed"));
}

// --- Section curves and HRBF surfaces ----------------------------------------------------------

SectionCurveResult SafeTolvane::create_section_curve_single(int surface_handle, const Eigen::Vector3d& origin,
                                                            const Eigen::Vector3d& normal, double tolerance)
{
    debug_print("kernel", joined("🔧 Creating section curve for surface ", surface_handle));
    const KernelApi* api = api_with({"create_section_curve_single"});
    if (api == nullptr) {
        // The failures of this method are carried in the result's error text; it writes no log
        // line of its own for them, so the caller has to show it.
        return failed<SectionCurveResult>("create_section_curve_single function not available");
    }
    return query<SectionCurveResult>(
        "kernel", "Exception in create_section_curve_single: ",
        [&] {
            // The vectors' own memory is passed as three doubles each, without copies. The normal
            // is neither normalised nor tested for length here.
            const int result =
                api->create_section_curve_single(surface_handle, origin.data(), normal.data(), tolerance);
            if (result <= 0) {
                return failed<SectionCurveResult>(
                    joined("Failed to create section curve (code ", result, ")", kernel_reason(*api)));
            }
            debug_success("kernel", joined("Section curve created with handle ", result));
            // Besides the new curve the result repeats the surface, the plane and the tolerance,
            // so the section can be described later without keeping the arguments elsewhere.
            SectionCurveResult section;
            section.success = true;
            section.curve_handle = result;
            section.surface_handle = surface_handle;
            section.type = "section_curve";
            section.plane_origin = origin;
            section.plane_normal = normal;
            section.tolerance = tolerance;
            return section;
        },
        failed<SectionCurveResult>("Exception in create_section_curve_single"));
}

int SafeTolvane::create_surface_from_hrbf_constraints(const PointList& fit_points,
                                                      const std::vector<NormalConstraint>& g1_normal_constraints)
{
    const std::string rule(70, '=');
    debug_print("geometry", "\n" + rule);
    debug_print("surface", "🎯 HRBF SURFACE CREATION FROM G1 NORMAL CONSTRAINTS");
    debug_print("geometry", rule);
    // Both minimum counts are checked before choosing between the two ways of fitting, so the
    // fallback gets the same guarantee: at least 3 points and at least 1 normal.
    if (fit_points.size() < 3) {
        return refused("geometry", joined("Error: Need at least 3 fit points (got ", fit_points.size(), ")"), 0);
    }
    if (g1_normal_constraints.empty()) {
        return refused("geometry", std::string("Error: Need at least 1 G1 normal constraint (got 0)"), 0);
    }
    debug_print("geometry", "📊 Input Data:");
    debug_print("geometry", joined("   Fit points (approximation): ", fit_points.size()));
    debug_print("geometry", joined("   G1 normal constraints (exact): ", g1_normal_constraints.size()));
    // The kernel's Hermite RBF fit takes exactly these arrays; without it the RBF N-sided road is asked.
    const KernelApi* api = api_with({"create_hrbf_surface_from_points_and_normals"});
    // Without the direct function the work goes to _create_hrbf_via_rbf_nsided with the same
    // points and normals, and its answer is returned unchanged.
    if (api == nullptr) {
        debug_warn("kernel", " Native function 'create_hrbf_surface_from_points_and_normals' not available");
        return _create_hrbf_via_rbf_nsided(fit_points, g1_normal_constraints);
    }
    debug_print("kernel", "\n🔧 Calling Native HRBF Engine...");
    // The kernel builds a height surface over x-y: rays along z sample it where it lies.
    constexpr int rays_along_z = 1;
    // This calls the method of this class that has the same name as the kernel function tested
    // above, so the preparation of the arrays is not repeated here.
    const int result = create_hrbf_surface_from_points_and_normals(fit_points, g1_normal_constraints, rays_along_z);
    // The closing rule is written only after a success; the result is returned as it is in either
    // case.
    if (result > 0) {
        debug_print("geometry", rule + "\n");
    }
    return result;
}
