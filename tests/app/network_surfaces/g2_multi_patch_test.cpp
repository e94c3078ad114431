// The G² multi-patch dialog through its widgets and the real kernel: a network of seven curves on
// a known surface, two faces side by side, gives one registered surface whose patches run through
// the network's curves and meet with one tangent plane and one curvature across the shared curve.
#include "network_surfaces/network_surfaces_test_support.h"

#include "binding/safe_tolvane.h"
#include "dialogs/network_surfaces/g2_multi_patch_dialog.h"

#include <Eigen/Geometry>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <array>

namespace {

class G2MultiPatchTest : public NetworkSurfacesTest {
protected:
    void SetUp() override
    {
        NetworkSurfacesTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        // Two faces [5, 6] x [0, 2] and [6, 7] x [0, 2] sharing the curve at x = 6.
        for (const double y : {0.0, 2.0}) {
            network_.push_back(registered(cubic_on_bicubic({5, y}, {6, y})));
            network_.push_back(registered(cubic_on_bicubic({6, y}, {7, y})));
        }
        for (const double x : {5.0, 6.0, 7.0}) {
            network_.push_back(registered(cubic_on_bicubic({x, 0}, {x, 2})));
        }
    }

    static Eigen::Vector3d face_point(int surface, int face, double u, double v)
    {
        Eigen::Vector3d p;
        EXPECT_EQ(kernel_api().evaluate_g2_multi_patch_surface(surface, face, u, v, p.data()), 0);
        return p;
    }

    // The normal and the normal curvatures in the given directions, from central differences
    // taken a step inside the patch, so that edge points are read from their own patch.
    struct Shape {
        Eigen::Vector3d normal;
        std::vector<double> curvatures;
    };
    static Shape face_shape(int surface, int face, double u, double v, const std::vector<Eigen::Vector3d>& directions)
    {
        constexpr double h = 1e-5;
        u = std::clamp(u, h, 1.0 - h);
        v = std::clamp(v, h, 1.0 - h);
        return shape_of([&](double du, double dv) { return face_point(surface, face, u + du * h, v + dv * h); }, h,
                        directions);
    }

    // The same of the bicubic the curves lie on, at (x, y).
    static Shape bicubic_shape(double x, double y, const std::vector<Eigen::Vector3d>& directions)
    {
        constexpr double h = 1e-4;
        return shape_of(
            [&](double dx, double dy) {
                return Eigen::Vector3d(x + dx * h, y + dy * h, bicubic_height(x + dx * h, y + dy * h));
            },
            h, directions);
    }

    // From points `at` steps (du, dv) of size h about the point read.
    template <class Steps>
    static Shape shape_of(const Steps& at, double h, const std::vector<Eigen::Vector3d>& directions)
    {
        const Eigen::Vector3d pu = (at(1, 0) - at(-1, 0)) / (2 * h);
        const Eigen::Vector3d pv = (at(0, 1) - at(0, -1)) / (2 * h);
        const Eigen::Vector3d puu = (at(1, 0) - 2 * at(0, 0) + at(-1, 0)) / (h * h);
        const Eigen::Vector3d pvv = (at(0, 1) - 2 * at(0, 0) + at(0, -1)) / (h * h);
        const Eigen::Vector3d puv = (at(1, 1) - at(1, -1) - at(-1, 1) + at(-1, -1)) / (4 * h * h);
        Shape shape{pu.cross(pv).normalized(), {}};
        if (shape.normal.z() < 0) {
            shape.normal = -shape.normal;
        }
        Eigen::Matrix<double, 3, 2> frame;
        frame << pu, pv;
        for (const Eigen::Vector3d& direction : directions) {
            const Eigen::Vector2d ab = frame.colPivHouseholderQr().solve(direction - direction.dot(shape.normal) * shape.normal);
            const double second = ab.x() * ab.x() * puu.dot(shape.normal) + 2 * ab.x() * ab.y() * puv.dot(shape.normal) +
                                  ab.y() * ab.y() * pvv.dot(shape.normal);
            shape.curvatures.push_back(second / (frame * ab).squaredNorm());
        }
        return shape;
    }

    // Distance from p to the nearest point of a path over [0, 1]: the best of dense samples, then
    // refined.
    template <class Path>
    static double distance_to_path(const Path& path, const Eigen::Vector3d& p)
    {
        const auto distance = [&](double s) { return (path(s) - p).norm(); };
        double best = 0.0;
        for (int i = 1; i <= 200; ++i) {
            if (distance(i / 200.0) < distance(best)) {
                best = i / 200.0;
            }
        }
        double lo = std::max(0.0, best - 0.005), hi = std::min(1.0, best + 0.005);
        for (int i = 0; i < 80; ++i) {
            const double a = lo + (hi - lo) / 3.0, b = hi - (hi - lo) / 3.0;
            (distance(a) < distance(b) ? hi : lo) = distance(a) < distance(b) ? b : a;
        }
        return distance((lo + hi) / 2.0);
    }

    static double distance_to_curve(int curve, const Eigen::Vector3d& p)
    {
        return distance_to_path([&](double s) { return curve_at(curve, s); }, p);
    }

    // A point of one side of the parameter square, whose edge lands on every patch's edge.
    static Eigen::Vector3d face_side_point(int surface, int face, int side, double r)
    {
        const std::array<Eigen::Vector2d, 4> uv = {Eigen::Vector2d(r, 0), Eigen::Vector2d(1, r),
                                                   Eigen::Vector2d(1 - r, 1), Eigen::Vector2d(0, 1 - r)};
        return face_point(surface, face, uv[side].x(), uv[side].y());
    }

    // How far the patches' edges stray from the network's curves, and how far the curves stray from
    // the patches' edges: both zero when every edge runs along a curve and every curve is an edge.
    static std::pair<double, double> edge_and_curve_gaps(int surface, int faces, const std::vector<int>& curves)
    {
        double edge_off_curves = 0.0;
        for (int face = 0; face < faces; ++face) {
            for (int side = 0; side < 4; ++side) {
                for (int i = 0; i < 10; ++i) {
                    const Eigen::Vector3d p = face_side_point(surface, face, side, i / 10.0);
                    double nearest = 1e9;
                    for (const int curve : curves) {
                        nearest = std::min(nearest, distance_to_curve(curve, p));
                    }
                    edge_off_curves = std::max(edge_off_curves, nearest);
                }
            }
        }
        double curves_off_edges = 0.0;
        for (const int curve : curves) {
            for (int i = 0; i <= 10; ++i) {
                const Eigen::Vector3d p = curve_at(curve, i / 10.0);
                double nearest = 1e9;
                for (int face = 0; face < faces; ++face) {
                    for (int side = 0; side < 4; ++side) {
                        nearest = std::min(nearest, distance_to_path(
                                                        [&](double r) { return face_side_point(surface, face, side, r); }, p));
                    }
                }
                curves_off_edges = std::max(curves_off_edges, nearest);
            }
        }
        return {edge_off_curves, curves_off_edges};
    }

    // The kernel's multi-patch surfaces: they take numbers from the surface counter but are not
    // counted with the other surfaces.
    static std::set<int> multi_patch_surfaces()
    {
        std::set<int> handles;
        for (int handle = kernel_handles::first_surface; handle < kernel_api().debug_get_surface_start_id(); ++handle) {
            int patches = 0, faces = 0;
            if (kernel_api().get_g2_multi_patch_info(handle, &patches, &faces) == 0) {
                handles.insert(handle);
            }
        }
        return handles;
    }

    void select_network(G2MultiPatchDialog& dialog, const std::vector<int>& curves)
    {
        for (const int handle : curves) {
            for (int row = 0; row < dialog.available_list->count(); ++row) {
                if (dialog.available_list->item(row)->data(Qt::UserRole).toInt() == handle) {
                    dialog.available_list->setCurrentRow(row);
                }
            }
            dialog.add_curve();
        }
    }

    // Creates through the button: the one surface registered, and its number of faces.
    std::pair<int, int> create_registered(G2MultiPatchDialog& dialog)
    {
        const std::set<int> before = entity_handles();
        QTest::mouseClick(dialog.create_button, Qt::LeftButton);
        EXPECT_TRUE(messages_.empty()) << (messages_.empty() ? "" : messages_.back().text);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const std::vector<int> made = new_entities(before);
        int patches = 0, faces = 0;
        if (made.size() != 1u || kernel_api().get_g2_multi_patch_info(made.front(), &patches, &faces) != 0) {
            ADD_FAILURE() << made.size() << " entities made, and not one multi-patch surface";
            return {0, 0};
        }
        return {made.front(), faces};
    }

    // Creates through the button and expects a surface of the given number of faces whose patch
    // edges run along the network's curves and whose curves run along patch edges.
    void create_along_curves(G2MultiPatchDialog& dialog, const std::vector<int>& curves, int expected_faces)
    {
        const auto [surface, faces] = create_registered(dialog);
        ASSERT_EQ(faces, expected_faces);
        const auto [edge_off_curves, curves_off_edges] = edge_and_curve_gaps(surface, faces, curves);
        EXPECT_LT(edge_off_curves, 1e-9);
        EXPECT_LT(curves_off_edges, 1e-9);
    }

    std::vector<int> network_;
};

} // namespace

TEST_F(G2MultiPatchTest, TheMenuCommandOpensTheDialog)
{
    const std::size_t open = window_->_active_dialogs.size();
    window_->handle_action("create.surfaces.advanced_surfaces.G² Multi-Patch Surface");
    ASSERT_EQ(window_->_active_dialogs.size(), open + 1);
    auto* dialog = qobject_cast<G2MultiPatchDialog*>(window_->_active_dialogs.back());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "G² Multi-Patch Surface");
    EXPECT_FALSE(dialog->create_button->isEnabled());
    dialog->reject();
    EXPECT_EQ(window_->_active_dialogs.size(), open);
}

TEST_F(G2MultiPatchTest, TwoFacesOnASurfaceGiveRegisteredPatchesThroughTheCurvesMeetingSmoothly)
{
    const std::set<int> multi_patches = multi_patch_surfaces();
    G2MultiPatchDialog dialog(window_.get());
    record_messages(dialog);
    select_network(dialog, network_);
    QTest::mouseClick(dialog.detect_button, Qt::LeftButton);
    ASSERT_TRUE(messages_.empty()) << messages_.back().text;
    EXPECT_EQ(dialog.status_label->text().toStdString(), "✅ Ready: 7 curves | 2 faces | 2 patches detected");
    // The probe is gone again.
    EXPECT_EQ(multi_patch_surfaces(), multi_patches);

    const auto [surface, faces] = create_registered(dialog);
    EXPECT_EQ(multi_patch_surfaces().size(), multi_patches.size() + 1);
    ASSERT_EQ(faces, 2);

    // Every patch edge lies on a network curve.
    double off_curves = 0.0;
    for (int face = 0; face < faces; ++face) {
        for (int i = 0; i <= 10; ++i) {
            const double s = i / 10.0;
            for (const Eigen::Vector2d& uv : {Eigen::Vector2d(s, 0), Eigen::Vector2d(s, 1), Eigen::Vector2d(0, s),
                                             Eigen::Vector2d(1, s)}) {
                const Eigen::Vector3d p = face_point(surface, face, uv.x(), uv.y());
                double nearest = 1e9;
                for (const int curve : network_) {
                    nearest = std::min(nearest, distance_to_curve(curve, p));
                }
                off_curves = std::max(off_curves, nearest);
            }
        }
    }
    EXPECT_LT(off_curves, 1e-6);

    // Across the shared curve x = 6 both patches have one tangent plane: at each edge point of the
    // first face on x = 6, the second face's nearest edge point has the same normal.
    double worst_angle = 0.0;
    double worst_curvature_jump = 0.0;
    double largest_curvature = 0.0;
    double off_truth = 0.0;
    int seam_points = 0;
    for (int i = 0; i <= 10; ++i) {
        const double s = i / 10.0;
        for (const Eigen::Vector2d& uv : {Eigen::Vector2d(s, 0), Eigen::Vector2d(s, 1), Eigen::Vector2d(0, s),
                                         Eigen::Vector2d(1, s)}) {
            const Eigen::Vector3d p = face_point(surface, 0, uv.x(), uv.y());
            if (std::abs(p.x() - 6.0) > 1e-9 || p.y() < 0.1 || p.y() > 1.9) {
                continue;
            }
            Eigen::Vector2d other(0, 0);
            double nearest = 1e9;
            for (int j = 0; j <= 400; ++j) {
                const double t = j / 400.0;
                for (const Eigen::Vector2d& cand : {Eigen::Vector2d(t, 0), Eigen::Vector2d(t, 1), Eigen::Vector2d(0, t),
                                                   Eigen::Vector2d(1, t)}) {
                    const double d = (face_point(surface, 1, cand.x(), cand.y()) - p).norm();
                    if (d < nearest) {
                        nearest = d;
                        other = cand;
                    }
                }
            }
            const std::vector<Eigen::Vector3d> across = {Eigen::Vector3d::UnitX(), Eigen::Vector3d(1, 1, 0)};
            const Shape left = face_shape(surface, 0, uv.x(), uv.y(), across);
            const Shape right = face_shape(surface, 1, other.x(), other.y(), across);
            worst_angle = std::max(worst_angle, std::acos(std::min(1.0, left.normal.dot(right.normal))));
            for (std::size_t k = 0; k < across.size(); ++k) {
                worst_curvature_jump = std::max(worst_curvature_jump, std::abs(left.curvatures[k] - right.curvatures[k]));
                largest_curvature = std::max(largest_curvature, std::abs(left.curvatures[k]));
            }
            const Shape truth = bicubic_shape(p.x(), p.y(), across);
            for (std::size_t k = 0; k < across.size(); ++k) {
                off_truth = std::max(off_truth, std::abs(left.curvatures[k] - truth.curvatures[k]));
            }
            ++seam_points;
        }
    }
    EXPECT_GT(seam_points, 5);
    // The readings are taken 1e-5 inside each patch, which alone parts the two sides by about
    // 1e-4 in angle and 1e-3 in curvature where the patches bend most.
    EXPECT_LT(worst_angle, 1e-3);
    EXPECT_LT(worst_curvature_jump, 2e-3);
    // The patches bend across the seam as the bicubic does (up to 0.43 there), to about a third of
    // it (0.154): the ribbons along the curves blend their end normals in a frame carried along
    // the curve, while the bicubic's normal turns against that frame by the surface's twist, up to
    // 0.094 rad off the blend mid-seam (blended as plain vectors, 0.059 rad off and 0.096 of
    // curvature). A false twist read at the seam's ends, where the two sides along y = 0 and
    // y = 2 run on through a node, once bent them to over 1.
    EXPECT_GT(largest_curvature, 0.3);
    EXPECT_LT(off_truth, 0.17);
}

// A face of three curves is one patch: its edge runs along the three curves, and the curves run
// along its edge, both ways measured by the curves' own evaluation.
TEST_F(G2MultiPatchTest, ThreeCurvesGiveOneRegisteredPatchReproducingThem)
{
    const std::vector<int> triangle = {registered(cubic_on_bicubic({5, 0}, {7, 0})),
                                       registered(cubic_on_bicubic({7, 0}, {5, 2})),
                                       registered(cubic_on_bicubic({5, 2}, {5, 0}))};
    G2MultiPatchDialog dialog(window_.get());
    record_messages(dialog);
    select_network(dialog, triangle);
    EXPECT_TRUE(dialog.create_button->isEnabled());
    QTest::mouseClick(dialog.detect_button, Qt::LeftButton);
    ASSERT_TRUE(messages_.empty()) << messages_.back().text;
    EXPECT_EQ(dialog.status_label->text().toStdString(), "✅ Ready: 3 curves | 1 faces | 1 patches detected");

    create_along_curves(dialog, triangle, 1);
}

// A closed network of twelve quarter circles over the unit sphere's axis points, an octahedron
// with bent edges: eight three-sided faces, every curve shared by two of them.
TEST_F(G2MultiPatchTest, AnOctahedronOfArcsGivesEightThreeSidedPatches)
{
    const std::array<Eigen::Vector3d, 6> axes = {Eigen::Vector3d::UnitX(), -Eigen::Vector3d::UnitX(),
                                                 Eigen::Vector3d::UnitY(), -Eigen::Vector3d::UnitY(),
                                                 Eigen::Vector3d::UnitZ(), -Eigen::Vector3d::UnitZ()};
    // The cubic Bezier closest to a quarter circle: inner points along the end tangents.
    const double k = 4.0 / 3.0 * (std::sqrt(2.0) - 1.0);
    std::vector<int> arcs;
    for (std::size_t a = 0; a < axes.size(); ++a) {
        for (std::size_t b = a + 1; b < axes.size(); ++b) {
            if (a / 2 == b / 2) {
                continue;
            }
            const Eigen::Vector3d p1 = axes[a] + k * axes[b], p2 = axes[b] + k * axes[a];
            const double points[] = {axes[a].x(), axes[a].y(), axes[a].z(), p1.x(),      p1.y(),      p1.z(),
                                     p2.x(),      p2.y(),      p2.z(),      axes[b].x(), axes[b].y(), axes[b].z()};
            arcs.push_back(registered(kernel_api().create_curve_bspline_clamped(points, 4, 3)));
        }
    }
    ASSERT_EQ(arcs.size(), 12u);
    G2MultiPatchDialog dialog(window_.get());
    record_messages(dialog);
    select_network(dialog, arcs);
    create_along_curves(dialog, arcs, 8);
}

TEST_F(G2MultiPatchTest, BadNetworksAndNoLibraryLeaveKernelAndModelUnchanged)
{
    const int surfaces = kernel_api().get_surfaces_count();
    const std::set<int> multi_patches = multi_patch_surfaces();
    SafeTolvane no_library(std::vector<std::filesystem::path>{});
    // A listed curve the kernel no longer holds: the model still names it, the kernel cannot read it.
    const int gone = registered(cubic_on_bicubic({5, 0}, {6, 0}));
    // A tetrahedron of straight edges: no tangent plane holds three edges at a corner, so no G1
    // surface passes there, and the kernel says so.
    const std::array<Eigen::Vector3d, 4> corners = {Eigen::Vector3d(10, 0, 0), Eigen::Vector3d(12, 0, 0),
                                                    Eigen::Vector3d(11, 2, 0), Eigen::Vector3d(11, 0.7, 2)};
    std::vector<int> tetrahedron;
    for (std::size_t a = 0; a < corners.size(); ++a) {
        for (std::size_t b = a + 1; b < corners.size(); ++b) {
            // A straight cubic: its control points evenly along the edge.
            std::vector<double> points;
            for (int k = 0; k < 4; ++k) {
                const Eigen::Vector3d p = corners[a] + k / 3.0 * (corners[b] - corners[a]);
                points.insert(points.end(), {p.x(), p.y(), p.z()});
            }
            tetrahedron.push_back(registered(kernel_api().create_curve_bspline_clamped(points.data(), 4, 3)));
        }
    }
    const std::set<int> before = entity_handles();
    struct Case {
        const char* what;
        std::vector<int> curves;
        bool without_library;
        QMessageBox::Icon icon;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"open network: the right side is missing", {network_[0], network_[1], network_[2], network_[3], network_[4],
                                                      network_[5]}, false, QMessageBox::Critical, "the network is open"},
        {"two curves", {network_[0], network_[4]}, false, QMessageBox::Warning, "at least 3 curves"},
        {"a curve the kernel no longer holds", {gone, network_[1], network_[2], network_[3], network_[4], network_[5],
                                                 network_[6]}, false, QMessageBox::Critical,
         "cannot be read from the kernel"},
        {"no kernel library", network_, true, QMessageBox::Critical, "kernel is not available"},
        {"a tetrahedron of straight edges", tetrahedron, false, QMessageBox::Critical,
         "the kernel refused the network: no tangent plane holds the curves at nodes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages_.clear();
        G2MultiPatchDialog dialog(window_.get());
        record_messages(dialog);
        select_network(dialog, c.curves);
        if (c.curves.front() == gone) {
            ASSERT_EQ(kernel_api().delete_curve(gone), 0);
        }
        if (c.without_library) {
            dialog.kernel = &no_library;
        }
        EXPECT_EQ(dialog.create_button->isEnabled(), c.curves.size() >= 3);
        dialog.create_surface();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_.back().icon, c.icon);
        EXPECT_NE(messages_.back().text.find(c.reason), std::string::npos) << messages_.back().text;
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
        EXPECT_EQ(multi_patch_surfaces(), multi_patches);
        EXPECT_EQ(entity_handles(), before);
    }
}

// The view's hit-testing is covered by the Coons and N-sided tests; here the application's pick
// callback delivers the curves, as the view does.
TEST_F(G2MultiPatchTest, PicksAddTheModelsCurvesAndNothingAfterClose)
{
    const int unregistered = cubic_on_bicubic({5, 1}, {6, 1});
    auto dialog = std::make_unique<G2MultiPatchDialog>(window_.get());
    record_messages(*dialog);
    dialog->show();
    QTest::mouseClick(dialog->pick_button, Qt::LeftButton);
    ASSERT_TRUE(window_->selection_manager->_curve_picking_active);
    for (const int handle : {network_[4], unregistered, network_[4], network_[0]}) {
        window_->selection_manager->_curve_picking_callback(handle);
    }
    EXPECT_EQ(dialog->selected_curves, (std::vector<int>{network_[4], network_[0]}));
    EXPECT_EQ(dialog->selected_list->count(), 2);
    dialog->close();
    EXPECT_FALSE(window_->selection_manager->_curve_picking_active);
    EXPECT_FALSE(window_->selection_manager->_curve_picking_callback);
    kernel_api().delete_curve(unregistered);
}
