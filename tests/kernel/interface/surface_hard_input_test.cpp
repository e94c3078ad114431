// Properties every surface must keep on hard input, over generated surfaces of every kind: its
// points lie on the exact surface, its derivatives and normals agree with its points, its area is
// the exact one, its edges and iso curves lie on it, a reversal mirrors its parameter, a transform
// moves its samples and passes the model-size rule by every route, its tessellation is right
// wherever it lies, and makers refuse surfaces with no area.

#include "registry_fixture.h"
#include "support/hard_curves.h"
#include "support/hard_surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace tolvane_test {
namespace {

using namespace tolvane::test_support;

constexpr int kCasesPerKind = 24;

struct Domain {
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    double u(double s) const { return u0 + s * (u1 - u0); }
    double v(double t) const { return v0 + t * (v1 - v0); }
};

Domain domainOf(int handle)
{
    Domain d;
    EXPECT_EQ(get_surface_parameter_domain(handle, &d.u0, &d.u1, &d.v0, &d.v1), 0);
    return d;
}

Vec3 point(int handle, double u, double v)
{
    const HostPoint3D p = evaluate_surface_at_parameter(handle, u, v);
    return {p.x, p.y, p.z};
}

// How far the point lies from the exact surface, by whichever truth the case carries.
double miss(const HardSurface& s, const Vec3& p, double u, double v)
{
    return s.distance ? s.distance(p) : norm(sub(p, s.at(u, v)));
}

class SurfaceHardInput : public RegistryTest {
protected:
    // Runs the check over every kind with a fixed seed per kind.
    template <typename Check>
    void overEveryKind(std::uint64_t seed, Check&& check)
    {
        for (SurfaceKind kind : kAllSurfaceKinds) {
            HardSurfaces surfaces(seed + static_cast<std::uint64_t>(kind));
            for (int k = 0; k < kCasesPerKind; ++k) {
                const HardSurface s = surfaces.make(kind);
                ASSERT_GT(s.handle, 0) << s.description << ": " << lastError();
                SCOPED_TRACE(s.description);
                check(s, surfaces);
                resetRegistries();
            }
        }
    }
};

TEST_F(SurfaceHardInput, PositionsDerivativesAndNormalsAgreeWithTheExactSurface)
{
    overEveryKind(7701, [](const HardSurface& s, HardSurfaces& draws) {
        const Domain d = domainOf(s.handle);
        for (int k = 0; k < 6; ++k) {
            const double u = d.u(draws.random().uniform(0.05, 0.95));
            const double v = d.v(draws.random().uniform(0.05, 0.95));
            const Vec3 p = point(s.handle, u, v);
            EXPECT_LE(miss(s, p, u, v), s.positionTolerance(1e-11)) << "at " << u << ", " << v;
            // First derivatives against central differences of the positions.
            Vec3 su, sv;
            ASSERT_EQ(get_surface_first_derivatives(s.handle, u, v, &su[0], &su[1], &su[2], &sv[0], &sv[1], &sv[2]),
                      0);
            const double hu = 1e-5 * (d.u1 - d.u0);
            const double hv = 1e-5 * (d.v1 - d.v0);
            const Vec3 fu = scale(sub(point(s.handle, u + hu, v), point(s.handle, u - hu, v)), 0.5 / hu);
            const Vec3 fv = scale(sub(point(s.handle, u, v + hv), point(s.handle, u, v - hv)), 0.5 / hv);
            const double speed = std::max(norm(su), norm(sv));
            const double rounding = s.positionTolerance(1e-12) / std::min(hu, hv);
            EXPECT_LE(norm(sub(su, fu)), 1e-5 * speed + rounding);
            EXPECT_LE(norm(sub(sv, fv)), 1e-5 * speed + rounding);
            // The normal is the unit Su × Sv.
            const Vec3 c = cross(su, sv);
            if (norm(c) > 1e-6 * norm(su) * norm(sv)) {
                const HostPoint3D n = get_surface_normal_at_parameter(s.handle, u, v);
                EXPECT_LE(norm(sub({n.x, n.y, n.z}, scale(c, 1.0 / norm(c)))), 1e-9);
            }
        }
    });
}

TEST_F(SurfaceHardInput, TessellationIsRightWhereverTheSurfaceLies)
{
    constexpr int n = 9;
    overEveryKind(7702, [](const HardSurface& s, HardSurfaces&) {
        std::vector<double> vertices(3 * n * n);
        std::vector<int> indices(6 * (n - 1) * (n - 1));
        int vertexCount = 0, triangleCount = 0;
        ASSERT_EQ(tessellate_surface(s.handle, n, vertices.data(), &vertexCount, indices.data(), &triangleCount), 0);
        ASSERT_EQ(vertexCount, n * n);
        const Domain d = domainOf(s.handle);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const double u = d.u(i / (n - 1.0));
                const double v = d.v(j / (n - 1.0));
                const double* p = &vertices[3 * (i * n + j)];
                EXPECT_LE(miss(s, {p[0], p[1], p[2]}, u, v), s.positionTolerance(1e-11)) << "vertex " << i << ", " << j;
            }
    });
}

TEST_F(SurfaceHardInput, AreaIsTheExactOne)
{
    overEveryKind(7703, [](const HardSurface& s, HardSurfaces&) {
        if (!s.area)
            return;
        // Far out, the rounding of the coordinates bounds what any area can be known to.
        const double relative = std::max(1e-9, 1e3 * std::numeric_limits<double>::epsilon() * s.farthest / s.size);
        const double area = get_surface_area(s.handle, relative * *s.area);
        EXPECT_NEAR(area, *s.area, 10 * relative * *s.area) << lastError();
    });
}

// A flat rectangle as a rational net with separable weights keeps its area under any weights:
// each direction is a monotone rational map of its side onto itself.
TEST_F(SurfaceHardInput, RationalAreaOfAFlatNetIsItsRectangle)
{
    HardSurfaces draws(7704);
    for (int k = 0; k < 30; ++k) {
        TestNet net = draws.net(true);
        const double width = draws.random().logUniform(1e-2, 1e3);
        const double height = width * draws.random().logUniform(1e-1, 1e1);
        const Vec3 o = {draws.random().uniform(-1e3, 1e3), 0.0, 0.0};
        const std::size_t nu = net.points.size();
        const std::size_t nv = net.points.front().size();
        std::vector<double> a(nu), b(nv);
        for (double& w : a)
            w = draws.random().logUniform(1e-2, 1e2);
        for (double& w : b)
            w = draws.random().logUniform(1e-2, 1e2);
        for (std::size_t i = 0; i < nu; ++i)
            for (std::size_t j = 0; j < nv; ++j) {
                net.points[i][j] = add(o, {width * i / (nu - 1.0), height * j / (nv - 1.0), 0.0});
                net.weights[i][j] = a[i] * b[j];
            }
        const HardSurface s = draws.storeNet(net, "flat rational net");
        ASSERT_GT(s.handle, 0) << s.description << ": " << lastError();
        const double exact = width * height;
        EXPECT_NEAR(get_surface_area(s.handle, 1e-6 * exact), exact, 2e-6 * exact) << s.description << lastError();
        resetRegistries();
    }
}

// Every point of every boundary and iso curve lies on the surface, at the iso value.
TEST_F(SurfaceHardInput, EdgesAndIsoCurvesLieOnTheSurface)
{
    overEveryKind(7705, [](const HardSurface& s, HardSurfaces& draws) {
        const Domain d = domainOf(s.handle);
        const double fraction = draws.random().uniform(0.1, 0.9);
        struct Iso {
            bool fixedU;
            double at;
            int handle;
        };
        // The four edges one by one, then all at once: the same curves, save the collapsed ones.
        std::vector<Iso> curves = {{true, fraction, create_iso_curve_u(s.handle, fraction)},
                                   {false, fraction, create_iso_curve_v(s.handle, fraction)}};
        int edgesMade = 0;
        for (const bool fixedU : {true, false})
            for (const double at : {0.0, 1.0}) {
                curves.push_back({fixedU, at, fixedU ? create_iso_curve_u(s.handle, at) : create_iso_curve_v(s.handle, at)});
                edgesMade += curves.back().handle > 0 ? 1 : 0;
            }
        int edges[4] = {};
        EXPECT_EQ(extract_boundary_curves(s.handle, 0, edges, 4), edgesMade) << lastError();
        for (const Iso& iso : curves) {
            if (iso.handle <= 0) {
                // Only an iso line that collapses to a point (a pole, an apex) has no curve.
                EXPECT_NE(lastError().find("collapses"), std::string::npos) << lastError();
                continue;
            }
            double t0 = 0, t1 = 0;
            ASSERT_EQ(get_curve_parameter_range(iso.handle, &t0, &t1), 1);
            for (int k = 0; k <= 200; ++k) {
                const double sigma = k / 200.0;
                Vec3 c;
                ASSERT_EQ(evaluate_curve_position(iso.handle, t0 + sigma * (t1 - t0), &c[0], &c[1], &c[2]), 0);
                const double u = iso.fixedU ? d.u(iso.at) : d.u(sigma);
                const double v = iso.fixedU ? d.v(sigma) : d.v(iso.at);
                // The analytic kinds' exact arcs run at their own rational parameter: only the
                // distance from the surface is theirs to keep; the rest keep the iso parameter.
                // Where the curve has an exact form it is that form, to rounding; elsewhere a fit
                // held to a hundred-millionth of the line's extent.
                const bool exact = s.kind != SurfaceKind::Offset && (s.kind != SurfaceKind::Ruled || iso.fixedU);
                EXPECT_LE(miss(s, c, u, v), s.positionTolerance(exact ? 1e-11 : 2e-8))
                    << (iso.fixedU ? "u" : "v") << " = " << iso.at << " at " << sigma;
            }
        }
    });
}

TEST_F(SurfaceHardInput, ReversalsMirrorTheParameter)
{
    overEveryKind(7706, [](const HardSurface& s, HardSurfaces& draws) {
        const Domain d = domainOf(s.handle);
        for (const bool inU : {true, false}) {
            const int reversed = inU ? reverse_surface_u(s.handle) : reverse_surface_v(s.handle);
            ASSERT_GT(reversed, 0) << lastError();
            const Domain r = domainOf(reversed);
            for (int k = 0; k < 8; ++k) {
                const double a = draws.random().uniform(0.0, 1.0);
                const double b = draws.random().uniform(0.0, 1.0);
                const Vec3 expected = inU ? point(s.handle, d.u(1.0 - a), d.v(b)) : point(s.handle, d.u(a), d.v(1.0 - b));
                EXPECT_LE(norm(sub(point(reversed, r.u(a), r.v(b)), expected)), s.positionTolerance(1e-11))
                    << (inU ? "reversed in u" : "reversed in v") << " at " << a << ", " << b;
            }
        }
    });
}

// A similarity moves every sample, by transform_surface and by the pending matrix alike; a move
// past the model limit is refused by both, leaving the surface where it was.
TEST_F(SurfaceHardInput, TransformsMoveSamplesAndKeepTheModelSize)
{
    overEveryKind(7707, [](const HardSurface& s, HardSurfaces& draws) {
        const Vec3 axis = draws.random().unitVector();
        const double angle = draws.random().uniform(-3.0, 3.0);
        const double factor = draws.random().logUniform(0.5, 2.0);
        const Vec3 move = vectorOfLength(draws.random(), draws.random().logUniform(1.0, 1e6));
        // Rodrigues' rotation, scaled, then moved; row-major 4 x 4.
        double m[16] = {};
        const double c = std::cos(angle), sn = std::sin(angle);
        const double K[3][3] = {{0, -axis[2], axis[1]}, {axis[2], 0, -axis[0]}, {-axis[1], axis[0], 0}};
        for (int r = 0; r < 3; ++r) {
            for (int q = 0; q < 3; ++q)
                m[4 * r + q] = factor * ((r == q ? c : 0.0) + sn * K[r][q] + (1 - c) * axis[r] * axis[q]);
            m[4 * r + 3] = move[r];
        }
        m[15] = 1.0;
        const auto image = [&](const Vec3& p) {
            Vec3 q;
            for (int r = 0; r < 3; ++r)
                q[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3];
            return q;
        };
        // Samples at equal fractions of the domains: a scaled cylinder's height parameter scales too.
        const Domain d = domainOf(s.handle);
        std::vector<std::pair<double, double>> at;
        std::vector<Vec3> original;
        for (int k = 0; k < 8; ++k) {
            const double v = draws.random().uniform(0.0, 1.0);
            const double u = draws.random().uniform(0.0, 1.0);
            at.emplace_back(u, v);
            original.push_back(point(s.handle, d.u(at.back().first), d.v(at.back().second)));
        }
        const double tolerance = std::max(factor, 1.0) * s.positionTolerance(1e-11) + 64e-16 * norm(move);
        const int moved = transform_surface(s.handle, m);
        ASSERT_GT(moved, 0) << lastError();
        ASSERT_EQ(set_surface_matrix(s.handle, m), 1);
        ASSERT_EQ(apply_surface_matrix(s.handle), 1) << lastError();
        const Domain movedDomain = domainOf(moved);
        const Domain inPlace = domainOf(s.handle);
        for (std::size_t k = 0; k < at.size(); ++k) {
            const auto [a, b] = at[k];
            const Vec3 expected = image(original[k]);
            EXPECT_LE(norm(sub(point(moved, movedDomain.u(a), movedDomain.v(b)), expected)), tolerance)
                << "transformed copy";
            EXPECT_LE(norm(sub(point(s.handle, inPlace.u(a), inPlace.v(b)), expected)), tolerance) << "moved in place";
        }

        // Out past the model limit: refused by both routes, nothing moved.
        double far[16] = {1, 0, 0, 2e9, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const Vec3 still = point(s.handle, inPlace.u(0.3), inPlace.v(0.6));
        EXPECT_LE(transform_surface(s.handle, far), 0);
        EXPECT_NE(lastError().find("model size"), std::string::npos) << lastError();
        ASSERT_EQ(set_surface_matrix(s.handle, far), 1);
        EXPECT_LE(apply_surface_matrix(s.handle), 0);
        EXPECT_NE(lastError().find("model size"), std::string::npos) << lastError();
        EXPECT_EQ(norm(sub(point(s.handle, inPlace.u(0.3), inPlace.v(0.6)), still)), 0.0);
    });
}

// A row-major affine map and its inverse, the truth for transformed surfaces.
struct Affine {
    double m[16] = {};
    double inverseLinear[9] = {};

    Affine(const double linear[9], const Vec3& move)
    {
        for (int r = 0; r < 3; ++r) {
            for (int q = 0; q < 3; ++q)
                m[4 * r + q] = linear[3 * r + q];
            m[4 * r + 3] = move[r];
        }
        m[15] = 1.0;
        const auto a = [&](int r, int q) { return linear[3 * r + q]; };
        const double det = a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
                           a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
                           a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
        for (int r = 0; r < 3; ++r)
            for (int q = 0; q < 3; ++q) {
                // Cofactor of (q, r), over the determinant.
                const int r1 = (q + 1) % 3, r2 = (q + 2) % 3, q1 = (r + 1) % 3, q2 = (r + 2) % 3;
                inverseLinear[3 * r + q] = (a(r1, q1) * a(r2, q2) - a(r1, q2) * a(r2, q1)) / det;
            }
    }
    Vec3 operator()(const Vec3& p) const
    {
        Vec3 q;
        for (int r = 0; r < 3; ++r)
            q[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3];
        return q;
    }
    Vec3 inverse(const Vec3& p) const
    {
        const Vec3 d = {p[0] - m[3], p[1] - m[7], p[2] - m[11]};
        Vec3 q;
        for (int r = 0; r < 3; ++r)
            q[r] = inverseLinear[3 * r] * d[0] + inverseLinear[3 * r + 1] * d[1] + inverseLinear[3 * r + 2] * d[2];
        return q;
    }
    // The same linear map, moved on by shift.
    Affine movedBy(const Vec3& shift) const
    {
        Affine moved = *this;
        for (int r = 0; r < 3; ++r)
            moved.m[4 * r + 3] += shift[r];
        return moved;
    }
    // Bounds on how much the map and its inverse stretch a length (Frobenius norms).
    double stretch() const
    {
        double sum = 0;
        for (int r = 0; r < 3; ++r)
            for (int q = 0; q < 3; ++q)
                sum += m[4 * r + q] * m[4 * r + q];
        return std::sqrt(sum);
    }
    double inverseStretch() const
    {
        double sum = 0;
        for (double x : inverseLinear)
            sum += x * x;
        return std::sqrt(sum);
    }
};

// A random rotation followed by `extra`.
Affine turnedThen(HardInputRandom& random, const double extra[9], const Vec3& move)
{
    const Vec3 axis = random.unitVector();
    const double angle = random.uniform(-3.0, 3.0), c = std::cos(angle), sn = std::sin(angle);
    const double K[3][3] = {{0, -axis[2], axis[1]}, {axis[2], 0, -axis[0]}, {-axis[1], axis[0], 0}};
    double rotation[9], linear[9] = {};
    for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 3; ++q)
            rotation[3 * r + q] = (r == q ? c : 0.0) + sn * K[r][q] + (1 - c) * axis[r] * axis[q];
    for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 3; ++q)
            for (int k = 0; k < 3; ++k)
                linear[3 * r + q] += extra[3 * r + k] * rotation[3 * k + q];
    return Affine(linear, move);
}

constexpr int kImageGrid = 12;

// Samples of a surface at (kImageGrid + 1)² fractions of its domain, row by row in u.
std::vector<Vec3> imageGrid(int handle)
{
    const Domain d = domainOf(handle);
    std::vector<Vec3> samples;
    for (int i = 0; i <= kImageGrid; ++i)
        for (int j = 0; j <= kImageGrid; ++j)
            samples.push_back(point(handle, d.u(double(i) / kImageGrid), d.v(double(j) / kImageGrid)));
    return samples;
}

// The model tolerance an image without an exact form is held to: a millionth of its size, here
// that of the mapped samples, with room for the samples' box being smaller than the image's.
double heldAllowance(const std::vector<Vec3>& mapped)
{
    Vec3 lo = mapped.front(), hi = mapped.front();
    for (const Vec3& p : mapped)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    return 2e-6 * norm(sub(hi, lo));
}

// How the image `moved` of a surface sampled in `original` under map is judged. Every point of
// the image, mapped back, lies within onSource of the source surface (offSource(point, u, v), at
// the fractions the point was sampled at); where the image keeps the parameters its samples are
// the mapped samples, and where it does not, every mapped sample lies on it: each within
// onImage.
struct ImageCheck {
    std::function<double(const Vec3&, double, double)> offSource;
    double onSource = 0.0;
    double onImage = 0.0;
    bool keepsParameters = true;
};

void expectImage(int moved, const std::vector<Vec3>& original, const Affine& map, const ImageCheck& check)
{
    const std::vector<Vec3> image = imageGrid(moved);
    double offSource = 0, offSample = 0;
    for (std::size_t k = 0; k < image.size(); ++k) {
        const double u = double(k / (kImageGrid + 1)) / kImageGrid, v = double(k % (kImageGrid + 1)) / kImageGrid;
        offSource = std::max(offSource, check.offSource(map.inverse(image[k]), u, v));
        offSample = std::max(offSample, norm(sub(image[k], map(original[k]))));
    }
    EXPECT_LE(offSource, check.onSource) << "a point of the image off the mapped surface";
    if (check.keepsParameters) {
        EXPECT_LE(offSample, check.onImage) << "an image that moved the parameters";
        return;
    }
    // Every mapped sample lies on the image: its nearest point there is close.
    std::vector<double> wanted;
    for (const Vec3& p : original)
        for (const double x : map(p))
            wanted.push_back(x);
    std::vector<double> distances(original.size());
    ASSERT_EQ(closest_points_on_surface(moved, wanted.data(), static_cast<int>(original.size()), nullptr, nullptr,
                                        distances.data()),
              1)
        << lastError();
    EXPECT_LE(*std::max_element(distances.begin(), distances.end()), check.onImage)
        << "a mapped sample the image misses";
}

// Maps the surface by both routes, a transformed copy and in place, and judges each image.
void expectBothRoutesGiveTheImage(int handle, const Affine& map, const ImageCheck& check)
{
    const std::vector<Vec3> original = imageGrid(handle);
    const int copy = transform_surface(handle, map.m);
    ASSERT_GT(copy, 0) << lastError();
    ASSERT_EQ(set_surface_matrix(handle, map.m), 1);
    ASSERT_EQ(apply_surface_matrix(handle), 1) << lastError();
    for (const int moved : {copy, handle}) {
        SCOPED_TRACE(moved == copy ? "transformed copy" : "moved in place");
        expectImage(moved, original, map, check);
    }
}

struct Stretch {
    const char* name;
    double linear[9];
    bool similar;
};

constexpr Stretch kStretches[] = {
    {"mirror", {1, 0, 0, 0, 1, 0, 0, 0, -1}, true},
    {"mirror, scaled", {-1.7, 0, 0, 0, 1.7, 0, 0, 0, 1.7}, true},
    {"stretch", {2, 0, 0, 0, 1, 0, 0, 0, 1}, false},
    {"unequal scale", {3, 0, 0, 0, 1, 0, 0, 0, 0.5}, false},
    {"shear", {1, 0.8, 0, 0, 1, 0.3, 0, 0, 1}, false},
};

// A random rotation followed by the linear map, about a point of the surface (so that a surface
// far out stays within the model) and moved on.
Affine mapAbout(HardInputRandom& random, int handle, const Stretch& extra)
{
    const Domain d = domainOf(handle);
    const Vec3 kept = point(handle, d.u(0.5), d.v(0.5));
    const Affine turned = turnedThen(random, extra.linear, {0, 0, 0});
    return turned.movedBy(add(sub(kept, turned(kept)), scale(random.unitVector(), 100.0)));
}

// A mirror keeps every kind and its parameters: the image's samples are the samples' images, and
// so are those of nets, extrusions and ruled surfaces under any map. A stretch or a shear leaves
// no sphere, cylinder, cone, torus or revolution of its kind: the image is stored as the stretched
// exact rational form, every point of it on the stretched surface and every stretched sample on
// it. A normal offset stretched is no offset and has no exact form: it is held to the model
// tolerance at its own parameters. Both routes, in place and as a copy.
TEST_F(SurfaceHardInput, MirrorsStretchesAndShearsGiveTheImage)
{
    overEveryKind(7710, [](const HardSurface& s, HardSurfaces& draws) {
        const Stretch& extra = kStretches[draws.random().integer(0, 4)];
        SCOPED_TRACE(extra.name);
        const Affine map = mapAbout(draws.random(), s.handle, extra);
        const Domain d = domainOf(s.handle);
        ImageCheck check;
        check.offSource = [&](const Vec3& back, double u, double v) {
            return s.distance ? s.distance(back) : norm(sub(back, s.at(d.u(u), d.v(v))));
        };
        // Rounding far out is stretched by the map, and back by its inverse.
        const double condition = map.stretch() * map.inverseStretch();
        check.onSource = condition * s.positionTolerance(1e-10);
        check.onImage = map.stretch() * check.onSource;
        // Kinds whose truth is their own parameterisation (nets, extrusions, ruled surfaces)
        // keep it under any affine map.
        check.keepsParameters = extra.similar || !s.distance;
        if (s.kind == SurfaceKind::Offset && !extra.similar) {
            std::vector<Vec3> mapped;
            for (const Vec3& p : imageGrid(s.handle))
                mapped.push_back(map(p));
            check.keepsParameters = true;
            check.onImage = std::max(check.onImage, heldAllowance(mapped));
            check.onSource = std::max(check.onSource, map.inverseStretch() * check.onImage);
        }
        expectBothRoutesGiveTheImage(s.handle, map, check);
    });
}

// Pipes along generated paths and normal offsets of generated nets, under stretches and shears:
// no pipe or offset is the image. A circle swept along a line or an arc becomes the exact image
// of its extrusion or revolution, every point of it, mapped back, on the tube about the path (the
// path's own truth), and every mapped sample of the pipe on it; any other pipe, and an offset,
// the spline held to the model tolerance at the surface's own parameters, judged against the
// mapped points of the tube and of the offset the test computes from its net. Both routes.
TEST_F(SurfaceHardInput, StretchedPipesAndOffsetsOfNetsGiveTheImage)
{
    HardInputRandom random(7720);
    const auto anyStretch = [&]() -> const Stretch& { return kStretches[random.integer(2, 4)]; };
    HardCurveOptions options;
    options.smoothOnly = true;
    options.farShifts = false;
    for (const CurveCase& c : hardCurves(7721, 12, options)) {
        SCOPED_TRACE(c.label);
        const Stretch& extra = anyStretch();
        SCOPED_TRACE(extra.name);
        // A radius well inside the path's tightest bend.
        double tightest = std::numeric_limits<double>::infinity();
        for (int i = 0; i <= 1000; ++i) {
            const CurveJet j = jet(c, std::clamp(i / 1000.0, 1e-9, 1 - 1e-9));
            const double speed = norm(j.first);
            tightest = std::min(tightest, speed * speed * speed / norm(cross(j.first, j.second)));
        }
        const double radius = std::min(0.3 * tightest, 0.05 * size(c));
        // A bend too sharp for a pipe of any thickness (a flat ellipse's ends), or a circle
        // smaller than the kernel makes.
        if (radius < 1e-3 * size(c) || radius <= 1e-4)
            continue;
        const int pipe = create_surface_pipe_radius(makeCurve(c), radius, random.uniform(-1.0, 1.0), 0);
        ASSERT_GT(pipe, 0) << lastError();
        const bool exact = c.kind == CurveKind::Line || c.kind == CurveKind::Arc;
        const Affine map = mapAbout(random, pipe, extra);
        std::vector<Vec3> mapped;
        for (const Vec3& p : imageGrid(pipe))
            mapped.push_back(map(p));
        ImageCheck check;
        check.offSource = [&](const Vec3& back, double, double) { return std::abs(distanceTo(c, back) - radius); };
        const double rounding = 1e-9 * (size(c) + reach(c));
        check.onImage = (exact ? 1e-9 * map.stretch() * size(c) : heldAllowance(mapped)) + rounding;
        check.onSource = map.inverseStretch() * check.onImage;
        check.keepsParameters = !exact;
        expectBothRoutesGiveTheImage(pipe, map, check);
        resetRegistries();
    }
    HardSurfaces draws(7722);
    for (int k = 0; k < 6; ++k) {
        // Nets whose normals are continuous (degree 2 and more, no interior knot as often as the
        // degree): the offset has no tears.
        const auto torn = [](const std::vector<double>& knots, int degree) {
            for (std::size_t k = degree + 1; k + degree + 1 < knots.size(); ++k)
                if (std::count(knots.begin(), knots.end(), knots[k]) >= degree)
                    return true;
            return false;
        };
        TestNet net = draws.net(false);
        while (std::min(net.uDegree, net.vDegree) < 2 || torn(net.uKnots, net.uDegree) || torn(net.vKnots, net.vDegree))
            net = draws.net(false);
        const HardSurface base = draws.storeNet(net, "net");
        ASSERT_GT(base.handle, 0) << lastError();
        SCOPED_TRACE(base.description);
        const Stretch& extra = anyStretch();
        SCOPED_TRACE(extra.name);
        const double distance = 2e-3 * base.size * (random.chance(0.5) ? 1 : -1);
        const int offset = create_procedural_offset_surface(base.handle, distance);
        ASSERT_GT(offset, 0) << lastError();
        const Domain d = domainOf(base.handle);
        // The offset point from the net: its unit normal Su × Sv by central differences, taken
        // on the net moved to the origin so that rounding far out does not turn it.
        TestNet local = net;
        for (auto& row : local.points)
            for (Vec3& p : row)
                p = sub(p, net.points[0][0]);
        const auto offsetAt = [&](double u, double v) {
            const double hu = 1e-6 * (d.u1 - d.u0), hv = 1e-6 * (d.v1 - d.v0);
            const double ua = std::max(d.u0, u - hu), ub = std::min(d.u1, u + hu);
            const double va = std::max(d.v0, v - hv), vb = std::min(d.v1, v + hv);
            const Vec3 su = sub(local.evaluate(ub, v), local.evaluate(ua, v));
            const Vec3 sv = sub(local.evaluate(u, vb), local.evaluate(u, va));
            const Vec3 n = cross(su, sv);
            return add(net.evaluate(u, v), scale(n, distance / norm(n)));
        };
        const Affine map = mapAbout(random, offset, extra);
        std::vector<Vec3> mapped;
        for (const Vec3& p : imageGrid(offset))
            mapped.push_back(map(p));
        ImageCheck check;
        check.offSource = [&](const Vec3& back, double u, double v) {
            return norm(sub(back, offsetAt(d.u(u), d.v(v))));
        };
        check.onImage = heldAllowance(mapped) + map.stretch() * base.positionTolerance(1e-9);
        check.onSource = map.inverseStretch() * check.onImage;
        expectBothRoutesGiveTheImage(offset, map, check);
        resetRegistries();
    }
}

// The offset of a plate of degree 1 whose v lines zigzag is torn along the plate's creases (the
// normal jumps there): no spline holds its stretched image, and both routes refuse it, naming the
// tolerance and the deviation reached, the offset left as it was.
TEST_F(SurfaceHardInput, AStretchedTornOffsetIsRefusedNamingTheFigures)
{
    const double net[] = {0, 0, 0, 0, 1, 0, 0.3, 0, 0.4, 0.3, 1, 0.4, 0.6, 0, 0, 0.6, 1, 0, 1, 0, 0.4, 1, 1, 0.4};
    const int plate = create_surface_bspline_clamped(net, 4, 2, 1, 1);
    ASSERT_GT(plate, 0) << lastError();
    const int offset = create_procedural_offset_surface(plate, 0.1);
    ASSERT_GT(offset, 0) << lastError();
    const std::vector<Vec3> before = imageGrid(offset);
    const double stretch[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_LE(transform_surface(offset, stretch), 0);
    EXPECT_NE(lastError().find("holds it to"), std::string::npos) << lastError();
    EXPECT_NE(lastError().find("misses it by"), std::string::npos) << lastError();
    ASSERT_EQ(set_surface_matrix(offset, stretch), 1);
    EXPECT_LE(apply_surface_matrix(offset), 0);
    EXPECT_NE(lastError().find("misses it by"), std::string::npos) << lastError();
    const std::vector<Vec3> after = imageGrid(offset);
    for (std::size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(norm(sub(after[k], before[k])), 0.0);
}

// Curves moved in place pass the model-size rule as their transformed copies do.
TEST_F(SurfaceHardInput, CurvesMovedInPlaceKeepTheModelSize)
{
    HardInputRandom random(7709);
    for (int k = 0; k < 60; ++k) {
        const auto o = random.farShift();
        const auto d = random.unitVector();
        const double r = random.logUniform(1e-2, 1e3);
        const int curves[] = {create_curve_line(o[0], o[1], o[2], o[0] + r * d[0], o[1] + r * d[1], o[2] + r * d[2]),
                              create_curve_circle(o[0], o[1], o[2], r, d[0], d[1], d[2])};
        for (const int curve : curves) {
            ASSERT_GT(curve, 0) << lastError();
            double before[3], after[3];
            ASSERT_EQ(evaluate_curve_position(curve, 0.3, &before[0], &before[1], &before[2]), 0);
            // Far enough along the largest coordinate to pass the limit from wherever the curve lies.
            double far[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            far[3] = std::copysign(2e9, o[0]);
            EXPECT_LE(transform_curve(curve, far), 0);
            EXPECT_NE(lastError().find("model size"), std::string::npos) << lastError();
            ASSERT_EQ(set_curve_matrix(curve, far), 0);
            EXPECT_LT(apply_curve_matrix(curve), 0);
            EXPECT_NE(lastError().find("model size"), std::string::npos) << lastError();
            ASSERT_EQ(evaluate_curve_position(curve, 0.3, &after[0], &after[1], &after[2]), 0);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(after[c], before[c]);
        }
        resetRegistries();
    }
}

TEST_F(SurfaceHardInput, MakersRefuseSurfacesWithoutArea)
{
    HardInputRandom random(7708);
    for (const auto& degenerate : degenerateSurfaceCases(random, 12)) {
        EXPECT_LE(degenerate.make(), 0) << degenerate.description;
        EXPECT_NE(lastError().find("no area"), std::string::npos) << degenerate.description << ": " << lastError();
        resetRegistries();
    }
}

} // namespace
} // namespace tolvane_test
