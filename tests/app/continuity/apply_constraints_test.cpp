// The apply-constraints dialog through its widgets and the real kernel: an editing patch between
// sloped neighbours whose tangent planes along the shared edges are known; after application the
// result's normals along each shared edge agree with the neighbour's, measured independently with
// the kernel's derivatives; failures, Cancel and every way out leave nothing behind.
#include "continuity/continuity_test_support.h"

#include "support/debug_config.h"
#include "binding/kernel_library.h"
#include "dialogs/continuity/apply_constraints_dialog.h"
#include "dialogs/continuity/section_interpolation.h"
#include "dialogs/surface_curves/viewport_picking.h"

#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QComboBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

// A bicubic patch over x in [x0, x0 + 3], y in [y0, y0 + 3.6] (u along x, v along y, both linear)
// with heights z = f(x, y) at its control points.
int make_patch(double x0, double y0, const std::function<double(double, double)>& height)
{
    std::vector<double> points;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const double x = x0 + i;
            const double y = y0 + 1.2 * j;
            points.insert(points.end(), {x, y, height(x, y)});
        }
    }
    const double knots[] = {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0};
    return kernel_api().create_surface_bspline(points.data(), 4, 4, knots, 8, knots, 8, 3, 3);
}

// The plane all neighbours lie in, so that their tangent planes agree where two of them meet.
double slope_plane(double x, double y)
{
    return 0.2 * x + 0.25 * y;
}

// The editing patch: on the plane along its edges, raised inside, so its tangent planes along
// the edges lean away from the neighbours'.
double raised(double x, double y)
{
    const bool inner = x > 0.5 && x < 2.5 && y > 0.5 && y < 3.1;
    return slope_plane(x, y) + (inner ? 0.4 : 0.0);
}

// A bicubic patch of four spans each way over the editing patch's square, its edges on the plane
// and its inner control points raised unevenly, so that its tangent planes along the edges lean
// far from the neighbours'.
int make_multi_span_patch()
{
    std::vector<double> points;
    for (int j = 0; j < 7; ++j) {
        for (int i = 0; i < 7; ++i) {
            const double x = 0.5 * i;
            const double y = 0.6 * j;
            const bool inner = i >= 1 && i <= 5 && j >= 1 && j <= 5;
            points.insert(points.end(), {x, y, slope_plane(x, y) + (inner ? 0.3 + 0.1 * i - 0.05 * j : 0.0)});
        }
    }
    const double knots[] = {0.0, 0.0, 0.0, 0.0, 0.25, 0.5, 0.75, 1.0, 1.0, 1.0, 1.0};
    return kernel_api().create_surface_bspline(points.data(), 7, 7, knots, 11, knots, 11, 3, 3);
}

class ApplyConstraintsTest : public SurfaceCurvesTest {
protected:
    void SetUp() override
    {
        SurfaceCurvesTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        editing_ = registered(make_patch(0.0, 0.0, raised), "bspline_surface");
        // Neighbours meeting the editing patch's edges x = 0, x = 3 and y = 0.
        left_ = registered(make_patch(-3.0, 0.0, slope_plane), "bspline_surface");
        right_ = registered(make_patch(3.0, 0.0, slope_plane), "bspline_surface");
        front_ = registered(make_patch(0.0, -3.6, slope_plane), "bspline_surface");
    }

    std::unique_ptr<ApplyConstraintsDialog> open_dialog(std::initializer_list<int> neighbours, int continuity = 1)
    {
        auto dialog = std::make_unique<ApplyConstraintsDialog>(window_.get());
        record_messages(*dialog);
        dialog->editing_surface_combo->setCurrentIndex(dialog->editing_surface_combo->findData(editing_));
        std::size_t slot = 0;
        for (const int neighbour : neighbours) {
            QComboBox* list = dialog->constraint_slots[slot++].surface_combo;
            list->setCurrentIndex(list->findData(neighbour));
        }
        (continuity == 1 ? dialog->g1_radio : dialog->g2_radio)->setChecked(true);
        return dialog;
    }

    static std::set<int> kernel_curve_handles()
    {
        std::vector<int> handles(std::size_t(kernel_api().get_curves_count() + 16));
        const int count = kernel_api().get_all_curves(handles.data(), int(handles.size()));
        return {handles.begin(), handles.begin() + std::max(count, 0)};
    }

    struct Seam {
        double angle = 0.0;     // degrees between the normals
        double curvature = 0.0; // jump of the normal curvature across the edge
    };

    // The largest angle (degrees) between the normals of `surface` and of `neighbour` along the
    // straight shared edge where `coordinate` (0 x, 1 y) equals `value`: 20 points of the surface's
    // edge nearest that line, each against the neighbour's edge point at the same position.
    static double largest_normal_angle(int surface, int neighbour, int coordinate, double value)
    {
        return seam(surface, neighbour, coordinate, value).angle;
    }

    // The same, with the largest jump of the normal curvature across the edge.
    static Seam seam(int surface, int neighbour, int coordinate, double value)
    {
        const ParameterBox b = ParameterBox::of(surface);
        struct Edge {
            bool u_fixed;
            double value;
        };
        const Edge edges[] = {{true, b.u0}, {true, b.u1}, {false, b.v0}, {false, b.v1}};
        const auto at = [&](const Edge& e, double s) {
            return e.u_fixed ? SurfaceFrame::at(surface, e.value, b.v0 + s * (b.v1 - b.v0))
                             : SurfaceFrame::at(surface, b.u0 + s * (b.u1 - b.u0), e.value);
        };
        const Edge edge = *std::min_element(std::begin(edges), std::end(edges), [&](const Edge& l, const Edge& r) {
            return std::abs(at(l, 0.5).point[coordinate] - value) < std::abs(at(r, 0.5).point[coordinate] - value);
        });
        const ParameterBox n = ParameterBox::of(neighbour);
        Seam largest;
        for (int k = 0; k < 20; ++k) {
            const SurfaceFrame here = at(edge, (k + 0.5) / 20.0);
            EXPECT_NEAR(here.point[coordinate], value, 1e-2);
            // The neighbours are linear in x and y: their parameters follow from the position.
            const double along = coordinate == 0 ? here.point.y() / 3.6 : here.point.x() / 3.0;
            const double u = coordinate == 0 ? (value == 0.0 ? n.u1 : n.u0) : n.u0 + along * (n.u1 - n.u0);
            const double v = coordinate == 0 ? n.v0 + along * (n.v1 - n.v0) : n.v1;
            const SurfaceFrame there = SurfaceFrame::at(neighbour, u, v);
            const double cosine = std::min(1.0, std::abs(here.normal().dot(there.normal())));
            largest.angle = std::max(largest.angle, std::acos(cosine) * 180.0 / std::numbers::pi);
            const Eigen::Vector3d across = coordinate == 0 ? Eigen::Vector3d::UnitX() : Eigen::Vector3d::UnitY();
            const double sign = here.normal().dot(there.normal()) < 0.0 ? -1.0 : 1.0;
            largest.curvature = std::max(largest.curvature, std::abs(sign * here.normal_curvature(across) -
                                                                     there.normal_curvature(across)));
        }
        return largest;
    }

    int editing_ = 0;
    int left_ = 0;
    int right_ = 0;
    int front_ = 0;
};

TEST_F(ApplyConstraintsTest, AutoMatchingPairsTheSharedEdges)
{
    auto dialog = open_dialog({left_, right_, front_});
    const auto pairs = dialog->constraint_pairs();
    ASSERT_EQ(pairs.size(), 3u);
    // The editing patch's x = 0 edge is u = u_min ("U Min"), the left plane's is its u = u_max.
    EXPECT_EQ(pairs[0].editing_boundary, 0);
    EXPECT_EQ(pairs[0].constraint_boundary, 1);
    EXPECT_EQ(pairs[1].editing_boundary, 1);
    EXPECT_EQ(pairs[1].constraint_boundary, 0);
    EXPECT_EQ(pairs[2].editing_boundary, 2);
    EXPECT_EQ(pairs[2].constraint_boundary, 3);
}

TEST_F(ApplyConstraintsTest, OppositeEdgesMeetTheNeighboursWithTheContinuityAsked)
{
    const Seam before = seam(editing_, left_, 0, 0.0);
    ASSERT_GT(before.angle, 10.0);
    ASSERT_GT(before.curvature, 0.1);
    for (const int continuity : {1, 2}) {
        SCOPED_TRACE(continuity);
        auto dialog = open_dialog({left_, right_}, continuity);
        const std::set<int> curves_before = kernel_curve_handles();
        dialog->apply_constraints();
        ASSERT_TRUE(messages_.empty()) << messages_.front().text;
        ASSERT_TRUE(dialog->s1_handle);
        EXPECT_FALSE(dialog->s2_handle);
        const int s1 = *dialog->s1_handle;
        EXPECT_NE(registered_type(s1), "(not registered)");
        for (const auto& [neighbour, x] : {std::pair{left_, 0.0}, std::pair{right_, 3.0}}) {
            const Seam after = seam(s1, neighbour, 0, x);
            EXPECT_LT(after.angle, 1.0);
            if (continuity == 2) {
                // The neighbours are planes: G2 leaves no normal curvature across the edge.
                EXPECT_LT(after.curvature, 0.02);
            }
        }
        // The unconstrained edges y = 0 and y = 3.6 stay where they were: on the plane, over x in [0, 3].
        const ParameterBox b = ParameterBox::of(s1);
        for (const double v : {b.v0, b.v1}) {
            for (int k = 0; k <= 20; ++k) {
                const Eigen::Vector3d p = SurfaceFrame::at(s1, b.u0 + k * (b.u1 - b.u0) / 20.0, v).point;
                EXPECT_NEAR(p.y(), v == b.v0 ? 0.0 : 3.6, 1e-6);
                EXPECT_NEAR(p.z(), slope_plane(p.x(), p.y()), 1e-6);
                if (k == 0 || k == 20) {
                    EXPECT_NEAR(p.x(), k == 0 ? 0.0 : 3.0, 1e-6);
                }
            }
        }
        // Iso-curves and their reshaped copies were only the loft's sections.
        EXPECT_EQ(kernel_curve_handles(), curves_before);
        EXPECT_NE(dialog->results_text->toPlainText().indexOf("tangent planes agree"), -1)
            << dialog->results_text->toPlainText().toStdString();
    }
}

TEST_F(ApplyConstraintsTest, G2FollowsCurvedNeighboursCurvature)
{
    // Bent along x: their normal curvatures across the shared edges x = 0 and x = 3 are not zero.
    const int bent_left = registered(
        make_patch(-3.0, 0.0, [](double x, double y) { return slope_plane(x, y) + 0.15 * x * x; }), "bspline_surface");
    const int bent_right = registered(
        make_patch(3.0, 0.0, [](double x, double y) { return slope_plane(x, y) - 0.1 * (x - 3.0) * (x - 3.0); }),
        "bspline_surface");
    // One curved side, the other, and both at once (each iso-curve then reshaped at both ends).
    const std::vector<std::vector<int>> sides = {{bent_left}, {bent_right}, {bent_left, bent_right}};
    for (const auto& neighbours : sides) {
        for (const int continuity : {1, 2}) {
            SCOPED_TRACE(std::to_string(neighbours.size()) + " sides, G" + std::to_string(continuity));
            auto dialog = open_dialog({}, continuity);
            for (std::size_t i = 0; i < neighbours.size(); ++i) {
                QComboBox* list = dialog->constraint_slots[i].surface_combo;
                list->setCurrentIndex(list->findData(neighbours[i]));
            }
            dialog->apply_constraints();
            ASSERT_TRUE(messages_.empty()) << messages_.front().text;
            ASSERT_TRUE(dialog->s1_handle);
            for (const int neighbour : neighbours) {
                const Seam after = seam(*dialog->s1_handle, neighbour, 0, neighbour == bent_left ? 0.0 : 3.0);
                EXPECT_LT(after.angle, 1.0);
                // G1 leaves the curvature to the editing surface; G2 takes the neighbour's.
                if (continuity == 2) {
                    EXPECT_LT(after.curvature, 0.01);
                } else {
                    EXPECT_GT(after.curvature, 0.05);
                }
            }
            if (continuity == 2) {
                EXPECT_TRUE(dialog->results_text->toPlainText().contains("curvature continuous"))
                    << dialog->results_text->toPlainText().toStdString();
            }
        }
    }
}

// With neighbours on two adjacent edges each family meets only its own neighbour; S1 + S2 - S3
// meets both, up to the corner the edges share, with the continuity asked, also when the editing
// surface has more spans than the iso-curves.
TEST_F(ApplyConstraintsTest, FinalSurfaceMeetsBothNeighboursOnTwoAdjacentEdges)
{
    const int multi_span = registered(make_multi_span_patch(), "bspline_surface");
    ASSERT_GT(seam(multi_span, left_, 0, 0.0).angle, 20.0);
    ASSERT_GT(seam(multi_span, front_, 1, 0.0).angle, 20.0);
    for (const auto& [editing, continuity] :
         {std::pair{editing_, 1}, std::pair{editing_, 2}, std::pair{multi_span, 1}, std::pair{multi_span, 2}}) {
        SCOPED_TRACE(std::to_string(editing == editing_ ? 1 : 4) + " spans, G" + std::to_string(continuity));
        messages_.clear();
        auto dialog = open_dialog({left_, front_}, continuity);
        dialog->editing_surface_combo->setCurrentIndex(dialog->editing_surface_combo->findData(editing));
        dialog->apply_constraints();
        ASSERT_TRUE(messages_.empty()) << messages_.front().text;
        ASSERT_TRUE(dialog->s1_handle && dialog->s2_handle);
        EXPECT_LT(largest_normal_angle(*dialog->s2_handle, front_, 1, 0.0), 1.0);
        EXPECT_LT(largest_normal_angle(*dialog->s1_handle, left_, 0, 0.0), 1.0);
        ASSERT_TRUE(dialog->create_s3_btn->isEnabled());
        dialog->create_s3_hermite_surface();
        ASSERT_TRUE(messages_.empty()) << messages_.front().text;
        const int laid_s1 = *dialog->s1_handle;
        // Making S3 again keeps S1's layout: S1 is not transposed back.
        dialog->create_s3_hermite_surface();
        ASSERT_TRUE(messages_.empty()) << messages_.front().text;
        EXPECT_EQ(*dialog->s1_handle, laid_s1);
        dialog->create_final_blend_surface();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_.front().title, "S_final Created");
        ASSERT_TRUE(dialog->final_handle);
        for (const auto& [neighbour, coordinate] : {std::pair{left_, 0}, std::pair{front_, 1}}) {
            const Seam after = seam(*dialog->final_handle, neighbour, coordinate, 0.0);
            EXPECT_LT(after.angle, 0.5);
            if (continuity == 2) {
                // The neighbours are planes: G2 leaves no normal curvature across either edge.
                EXPECT_LT(after.curvature, 0.01);
            }
        }
        const QString report = QString::fromStdString(messages_.front().text);
        const QString left_line = report.section('\n', -2, -2);
        const QString front_line = report.section('\n', -1, -1);
        ASSERT_TRUE(left_line.startsWith("  U Min")) << report.toStdString();
        EXPECT_TRUE(left_line.contains("agree within")) << report.toStdString();
        EXPECT_TRUE(front_line.contains("agree within")) << report.toStdString();
    }
}

TEST_F(ApplyConstraintsTest, AFailedApplicationLeavesNothing)
{
    auto dialog = open_dialog({left_, front_});
    // The model still lists the front plane, but the kernel no longer has it.
    kernel_api().delete_surface(front_);
    const std::set<int> surfaces_before = kernel_surfaces();
    const std::set<int> curves_before = kernel_curve_handles();
    const std::set<int> entities_before = entity_handles();
    const auto net_before = test_kernel().get_surface_control_points(editing_);
    dialog->auto_match_checkbox->setChecked(false);
    dialog->constraint_slots[1].editing_boundary_combo->setCurrentIndex(2);
    dialog->constraint_slots[1].constraint_boundary_combo->setCurrentIndex(3);
    dialog->apply_constraints();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.front().icon, QMessageBox::Critical);
    EXPECT_EQ(kernel_surfaces(), surfaces_before);
    EXPECT_EQ(kernel_curve_handles(), curves_before);
    EXPECT_EQ(entity_handles(), entities_before);
    EXPECT_FALSE(dialog->s1_handle || dialog->s2_handle);
    const auto net_after = test_kernel().get_surface_control_points(editing_);
    ASSERT_TRUE(net_before && net_after);
    EXPECT_EQ(net_after->control_points, net_before->control_points);
}

TEST_F(ApplyConstraintsTest, ACancelledApplicationLeavesNothing)
{
    auto dialog = open_dialog({left_, front_});
    const std::set<int> surfaces_before = kernel_surfaces();
    const std::set<int> curves_before = kernel_curve_handles();
    const std::set<int> entities_before = entity_handles();
    // The first time the run handles events, the user presses Cancel.
    QTimer::singleShot(0, dialog.get(), [&dialog] {
        if (auto* progress = dialog->findChild<QProgressDialog*>()) {
            progress->cancel();
        }
    });
    dialog->apply_constraints();
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(dialog->results_text->toPlainText(), "Cancelled: no surface was kept.");
    EXPECT_EQ(kernel_surfaces(), surfaces_before);
    EXPECT_EQ(kernel_curve_handles(), curves_before);
    EXPECT_EQ(entity_handles(), entities_before);
    EXPECT_FALSE(dialog->s1_handle || dialog->s2_handle);
}

TEST_F(ApplyConstraintsTest, RefusalsNameWhatIsMissing)
{
    struct Case {
        bool editing;
        const char* title;
    };
    for (const Case& c : {Case{false, "No Surface"}, Case{true, "No Constraints"}}) {
        SCOPED_TRACE(c.title);
        messages_.clear();
        auto dialog = open_dialog({});
        if (!c.editing) {
            dialog->editing_surface_combo->setCurrentIndex(0);
        }
        dialog->apply_constraints();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_.front().title, c.title);
    }
    messages_.clear();
    auto dialog = open_dialog({});
    dialog->create_s3_hermite_surface();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_.front().text.find("Both S1 and S2 must exist"), std::string::npos);
}

TEST_F(ApplyConstraintsTest, WeightedSectionsAreRefusedRatherThanReadAsPlain)
{
    // Two quarter circles in their rational form, at heights 0 and 1: interpolating their plain
    // control points across would give a surface off the circles.
    const KernelApi& api = test_kernel().library()->api();
    const double w = std::sqrt(0.5);
    const double knots[] = {0, 0, 0, 1, 1, 1};
    const double weights[] = {1, w, 1};
    std::vector<int> sections;
    for (const double z : {0.0, 1.0}) {
        const double points[] = {1, 0, z, 1, 1, z, 0, 1, z};
        sections.push_back(api.create_curve_nurbs(points, 3, weights, knots, 6, 2));
        ASSERT_GT(sections.back(), 0);
    }
    QString failure;
    EXPECT_FALSE(constraint_application::surface_through_sections(test_kernel(), sections, failure));
    EXPECT_TRUE(failure.contains("rational")) << failure.toStdString();
}

TEST_F(ApplyConstraintsTest, PreviewGoesOnEveryWayOut)
{
    const std::set<int> surfaces_before = kernel_surfaces();
    const std::set<int> entities_before = entity_handles();
    const std::vector<std::pair<const char*, std::function<void(ApplyConstraintsDialog&)>>> exits = {
        {"Close", [](ApplyConstraintsDialog& d) { continuity_button(d, "Close")->click(); }},
        {"Escape", [](ApplyConstraintsDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"window closed", [](ApplyConstraintsDialog& d) { d.close(); }},
        {"Apply", [](ApplyConstraintsDialog& d) { d.apply_constraints(); }},
    };
    for (const auto& [name, leave] : exits) {
        SCOPED_TRACE(name);
        auto dialog = open_dialog({left_, right_});
        dialog->show();
        dialog->preview_constraints();
        ASSERT_EQ(dialog->preview_surface_handles.size(), 1u);
        const int preview = dialog->preview_surface_handles.front();
        EXPECT_EQ(registry_->entities.at(preview).name, "[PREVIEW] S1 Constrained");
        leave(*dialog);
        EXPECT_TRUE(dialog->preview_surface_handles.empty());
        EXPECT_FALSE(registry_->entities.contains(preview));
        EXPECT_FALSE(kernel_surfaces().contains(preview));
        if (dialog->s1_handle) {
            // Apply keeps its own, permanent surface.
            dialog->close();
            registry_->delete_entity(*dialog->s1_handle);
            kernel_api().delete_surface(*dialog->s1_handle);
        }
        dialog.reset();
        EXPECT_EQ(kernel_surfaces(), surfaces_before);
        EXPECT_EQ(entity_handles(), entities_before);
    }
}

TEST_F(ApplyConstraintsTest, SliderStepsMakeOnePreview)
{
    const std::set<int> surfaces_before = kernel_surfaces();
    auto dialog = open_dialog({left_, right_});
    for (const int value : {16, 18, 20, 22}) {
        dialog->scale_factor_slider->setValue(value);
    }
    EXPECT_EQ(dialog->scale_factor_label->text(), "0.22");
    EXPECT_TRUE(dialog->preview_surface_handles.empty());
    QTRY_COMPARE_WITH_TIMEOUT(dialog->preview_surface_handles.size(), std::size_t(1), 3000);
    // Only the preview of the last value exists: the kernel holds one surface more than before.
    EXPECT_EQ(kernel_surfaces().size(), surfaces_before.size() + 1);
    dialog->reject();
    EXPECT_EQ(kernel_surfaces(), surfaces_before);
}

TEST_F(ApplyConstraintsTest, PicksChooseSurfacesAndBoundariesWithoutEntities)
{
    auto dialog = open_dialog({});
    dialog->show();
    const auto before = entity_handles();
    QTest::mouseClick(dialog->constraint_slots[2].pick_button, Qt::LeftButton);
    ASSERT_TRUE(dialog->picking->active());
    // A surface the lists leave out is not taken, and picking goes on.
    dialog->on_surface_picked(plane_);
    EXPECT_TRUE(dialog->picking->active());
    dialog->on_surface_picked(front_);
    EXPECT_FALSE(dialog->picking->active());
    EXPECT_EQ(dialog->constraint_slots[2].surface_combo->currentData().toInt(), front_);

    dialog->auto_match_checkbox->setChecked(false);
    ASSERT_TRUE(dialog->constraint_slots[2].pick_boundary_button->isEnabled());
    QTest::mouseClick(dialog->constraint_slots[2].pick_boundary_button, Qt::LeftButton);
    ASSERT_TRUE(dialog->boundary_picking->active());
    // A click beside the shared edge y = 0: the editing patch's v = v_min, the front's v = v_max.
    dialog->on_boundary_point_picked(1.7, 0.05, 0.3);
    EXPECT_FALSE(dialog->boundary_picking->active());
    EXPECT_EQ(dialog->constraint_slots[2].editing_boundary_combo->currentText(), "V Min");
    EXPECT_EQ(dialog->constraint_slots[2].constraint_boundary_combo->currentText(), "V Max");
    EXPECT_EQ(entity_handles(), before);

    QTest::mouseClick(dialog->pick_editing_button, Qt::LeftButton);
    ASSERT_TRUE(dialog->picking->active());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->picking->active());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(ApplyConstraintsTest, GeometryDumpWritesTheReshapedCurvesOnlyWhenSwitchedOn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const auto dumps = [&] { return QDir(folder.path()).entryList({"*.torvex"}, QDir::Files); };
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        debug_config::set_debug_mode(on);
        kernel_api().set_kernel_debug_output(on ? 1 : 0);
        const std::set<int> curves_before = kernel_curve_handles();
        auto dialog = open_dialog({left_});
        dialog->apply_constraints();
        EXPECT_TRUE(dialog->s1_handle);
        EXPECT_EQ(dumps().size(), on ? 1 : 0) << dumps().join(", ").toStdString();
        // The derivative lines the dump drew are deleted with the sections.
        EXPECT_EQ(kernel_curve_handles(), curves_before);
    }
    debug_config::set_debug_mode(false);
    kernel_api().set_kernel_debug_output(0);
    QDir::setCurrent(previous);
}

TEST_F(ApplyConstraintsTest, MenuActionOpensTheDialog)
{
    expect_action_opens("edit.surface_operations.Apply G1/G2 Constraints...", "ApplyConstraintsDialog");
}

} // namespace
