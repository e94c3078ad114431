/*
 * Checks the simplification dialog from its form to the kernel's result: the preview, the live
 * preview, the recorded settings, the choice of method, the tolerances and the kept boundary.
 * Sources are built from explicit control nets, so the expected counts and shapes are known
 * beforehand. A successful run returns a report naming the old and the new surface, so success is
 * judged by the new handle and the wording, not by an empty text. The preview goes through the
 * kernel as well, which is why surface counts are compared around it.
 */
#include "surface_edit/surface_edit_test_support.h"

#include "dialogs/surface_edit/simplify_surface_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A gently curved bicubic 10 x 10 net, which a smaller net approximates well.
int make_fine_surface()
{
    // Ten by ten points with three coordinates each, in one flat array.
    std::array<double, 300> net{};
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            // The second index runs fastest, so neighbours in i lie 30 doubles apart. For i = 2
            // and j = 3 the offset is 69, and the point is x = 11, y = 1.5, z = 0.125 - 0.0225 =
            // 0.1025.
            const int at = 3 * (i * 10 + j);
            net[at] = 10.0 + 0.5 * i;
            net[at + 1] = 0.5 * j;
            net[at + 2] = 0.02 * (i - 4.5) * (i - 4.5) - 0.01 * (j - 4.5) * (j - 4.5);
        }
    }
    return kernel_api().create_surface_bspline_clamped(net.data(), 10, 10, 3, 3);
}

TEST_F(SurfaceEditTest, SimplifyingMakesASmallerNetWithinTheToleranceAsPreviewed)
{
    constexpr double tolerance = 0.05;
    const int fine = registered(make_fine_surface());
    // The original as it was, since replacing takes it away.
    const Domain d = domain_of(fine);
    // Each entry holds u, v and the point there, so the comparison after a replacement needs
    // neither the old surface nor its domain.
    std::vector<std::array<double, 5>> original;
    for (int a = 0; a <= 20; ++a) {
        for (int b = 0; b <= 20; ++b) {
            const double u = d.u0 + a / 20.0 * (d.u1 - d.u0), v = d.v0 + b / 20.0 * (d.v1 - d.v0);
            const Eigen::Vector3d p = point_of(fine, u, v);
            original.push_back({u, v, p.x(), p.y(), p.z()});
        }
    }
    // Replacing comes second because it removes the source that the first pass also needs.
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replacing" : "as a new surface");
        auto* dialog = open_dialog<SimplifySurfaceDialog>("simplify_surface");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->surface_choice->choose(fine));
        EXPECT_EQ(dialog->current_net_label->text(), "10 x 10 control points, degrees 3 x 3");
        // The method is found by the data stored with the entry, not by the text shown, so
        // rewording the list does not break the tests.
        dialog->method_combo->setCurrentIndex(dialog->method_combo->findData("control_points"));
        // The percentages are what is taken away: 40 % off 10 leaves 6 and 30 % off 10 leaves 7.
        // The net shrinks from 100 to 42 points, the "58 fewer" expected in the preview.
        dialog->u_reduction_spin->setValue(40);
        dialog->v_reduction_spin->setValue(30);
        dialog->position_tolerance_spin->setValue(tolerance);
        dialog->angular_tolerance_spin->setValue(5.0); // the 6 x 7 net turns the normals by about 1.6°
        const int surfaces_before = test_kernel().get_surfaces_count();
        QTest::mouseClick(dialog->preview_button, Qt::LeftButton);
        EXPECT_EQ(test_kernel().get_surfaces_count(), surfaces_before) << "the preview left its copy behind";
        // The preview is the simplified surface itself: its net, its degrees and its deviation.
        const QString preview = dialog->preview_label->text();
        // The counts, degrees and sample grid are matched literally, and only the deviation is
        // captured, since it is a measured number. The anchors at both ends let nothing else slip
        // into the text.
        const QRegularExpression figures(R"(^6 x 7 control points, degrees 3 x 3 \(58 fewer\), )"
                                         R"(deviates at most ([0-9.e-]+) at 21 x 21 samples$)");
        const QRegularExpressionMatch match = figures.match(preview);
        ASSERT_TRUE(match.hasMatch()) << preview.toStdString();
        const double previewed = match.captured(1).toDouble();
        dialog->replace_original_check->setChecked(replace);
        std::vector<std::pair<int, Json>> announced;
        QObject::connect(dialog, &SimplifySurfaceDialog::surface_simplified,
                         [&](int surface, const Json& settings) { announced.emplace_back(surface, settings); });
        // Read before applying, so the settings sent with the signal are compared with the form as
        // it stood when the run began.
        const Json settings = dialog->get_simplification_parameters();
        const auto before = handles_now();
        const std::string report = apply_answering(dialog).toStdString();
        const auto made = new_handles(before);
        ASSERT_EQ(made.size(), 1U) << report;
        EXPECT_EQ(report, "Surface " + std::to_string(fine) + " simplified successfully!\nNew surface created: " +
                              std::to_string(made.front()));
        // Exactly one announcement is expected, carrying the handle that appeared in the registry
        // and the settings in force.
        ASSERT_EQ(announced.size(), 1U);
        EXPECT_EQ(announced[0].first, made.front());
        EXPECT_EQ(announced[0].second, settings);
        const auto net = test_kernel().get_surface_control_points(made.front());
        ASSERT_TRUE(net);
        EXPECT_EQ(net->u_count, 6);
        EXPECT_EQ(net->v_count, 7);
        double largest = 0.0;
        for (const auto& [u, v, x, y, z] : original) {
            largest = std::max(largest, (point_of(made.front(), u, v) - Eigen::Vector3d(x, y, z)).norm());
        }
        EXPECT_LE(largest, tolerance);
        EXPECT_LE(previewed, tolerance);
        // The preview samples a 21 x 21 grid like the one stored above, so the two maxima should
        // be close. The margin of half the tolerance, 0.025, leaves room for rounding in the
        // displayed figure.
        EXPECT_NEAR(previewed, largest, 0.5 * tolerance) << "the preview measured another surface";
        EXPECT_EQ(registry_->get_entity(fine) == nullptr, replace);
    }
}

TEST_F(SurfaceEditTest, ASimplificationBeyondTheToleranceFailsVisiblyAndKeepsTheModel)
{
    auto* dialog = open_dialog<SimplifySurfaceDialog>("simplify_surface");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
    dialog->method_combo->setCurrentIndex(dialog->method_combo->findData("control_points"));
    dialog->position_tolerance_spin->setValue(0.0001);
    // Replacing is switched on so that the failure is tested where it could do harm: the original
    // may go only once a successor exists.
    dialog->replace_original_check->setChecked(true);
    bool announced = false;
    QObject::connect(dialog, &SimplifySurfaceDialog::surface_simplified, [&] { announced = true; });
    // Together with the handles, the count shows that the rejected result was left neither in the
    // model nor as an unregistered surface in the kernel.
    const auto surfaces_before = kernel_api().get_surfaces_count();
    const auto before = handles_now();
    EXPECT_TRUE(apply_answering(dialog).startsWith("Simplification failed: Simplified surface deviates by"));
    EXPECT_FALSE(announced);
    EXPECT_TRUE(new_handles(before).empty());
    EXPECT_NE(registry_->get_entity(bicubic_), nullptr);
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces_before);
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
}

// A loft of cubic sections shows its net and its degrees, and its preview what Simplify would do.
TEST_F(SurfaceEditTest, ALoftShowsItsNetAndDegreesAndItsPreviewTheRefusal)
{
    int sections[3];
    // Each section has 8 points in a plane of constant y, at 0, 2 and 4. The sine is shifted by k,
    // so the sections differ in shape and the loft is not a plain extrusion.
    for (int k = 0; k < 3; ++k) {
        std::array<double, 24> points{};
        for (int i = 0; i < 8; ++i) {
            points[3 * i] = 20.0 + 0.5 * i;
            points[3 * i + 1] = 2.0 * k;
            points[3 * i + 2] = 0.3 * std::sin(0.8 * i + k);
        }
        sections[k] = kernel_api().create_curve_bspline_clamped(points.data(), 8, 3);
    }
    // Only the loft is registered; the section curves stay bare kernel handles, so the dialog is
    // given the finished surface alone.
    const int loft = registered(kernel_api().create_loft_surface_c(sections, 3, 1, 1, 0, 0.0, 1.0));
    auto* dialog = open_dialog<SimplifySurfaceDialog>("simplify_surface");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->surface_choice->choose(loft));
    const std::string current = dialog->current_net_label->text().toStdString();
    EXPECT_EQ(current.find("N/A"), std::string::npos) << current;
    EXPECT_NE(current.find("degrees 3 x"), std::string::npos) << current;

    // The kernel simplifies B-spline surfaces only: the preview says so before Simplify is pressed.
    const int surfaces_before = test_kernel().get_surfaces_count();
    QTest::mouseClick(dialog->preview_button, Qt::LeftButton);
    EXPECT_EQ(test_kernel().get_surfaces_count(), surfaces_before) << "the preview left a surface behind";
    EXPECT_EQ(dialog->preview_label->text().toStdString(), "Would fail: Only B-spline surfaces can be simplified");
    dialog->reject();
}

// The live preview waits for the last of a run of changes; without it only the button previews.
TEST_F(SurfaceEditTest, TheLivePreviewFollowsTheReductionsHalfASecondAfterTheLastChange)
{
    const int fine = registered(make_fine_surface());
    auto* dialog = open_dialog<SimplifySurfaceDialog>("simplify_surface");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->surface_choice->choose(fine));
    dialog->method_combo->setCurrentIndex(dialog->method_combo->findData("control_points"));
    dialog->position_tolerance_spin->setValue(0.05);
    dialog->angular_tolerance_spin->setValue(5.0);
    // The text before any preview serves as the baseline, so the test does not depend on its
    // wording.
    const QString untouched = dialog->preview_label->text();
    dialog->u_reduction_spin->setValue(40);
    // Longer than the half-second delay, so a preview that had been scheduled would have shown by
    // now.
    QTest::qWait(700);
    EXPECT_EQ(dialog->preview_label->text(), untouched);

    // Ticking the box previews at once, without the delay: the text is checked straight away with
    // no wait in between.
    dialog->enable_preview->setChecked(true);
    EXPECT_TRUE(dialog->preview_label->text().startsWith("6 x 6")) << dialog->preview_label->text().toStdString();
    // The changes come 100 ms apart, so the first check falls about 300 ms after the first change
    // and 100 ms after the last. The longer wait then carries the test past the half second, and
    // the preview shows the last value alone: 30 % off 10 leaves 7. Changing these waits can move
    // a check to the wrong side of the delay.
    for (const int percent : {10, 20, 30}) {
        dialog->v_reduction_spin->setValue(percent);
        QTest::qWait(100);
    }
    // Still within half a second of the last change: the preview has not run.
    EXPECT_TRUE(dialog->preview_label->text().startsWith("6 x 6")) << dialog->preview_label->text().toStdString();
    QTest::qWait(600);
    EXPECT_TRUE(dialog->preview_label->text().startsWith("6 x 7")) << dialog->preview_label->text().toStdString();

    // The method change alone previews nothing.
    dialog->method_combo->setCurrentIndex(dialog->method_combo->findData("degree"));
    // Waiting past the delay matters here too: an immediate check would pass even if the method
    // change had scheduled a preview.
    QTest::qWait(600);
    EXPECT_TRUE(dialog->preview_label->text().startsWith("6 x 7")) << dialog->preview_label->text().toStdString();
    dialog->reject();
}

// The record holds every setting of the form; those the kernel does not take are disabled and
// the form says why.
TEST_F(SurfaceEditTest, TheSimplificationRecordHoldsEverySettingAndNamesTheUnusedOnes)
{
    auto* dialog = open_dialog<SimplifySurfaceDialog>("simplify_surface");
    ASSERT_NE(dialog, nullptr);
    // No surface is chosen and nothing is applied, so the record has to come from the form alone.
    dialog->method_combo->setCurrentIndex(dialog->method_combo->findData("degree"));
    dialog->position_tolerance_spin->setValue(0.25);
    dialog->target_v_degree_spin->setValue(2);
    dialog->keep_boundary_check->setChecked(true);
    // The method, the position tolerance, the V degree and the kept boundary are the values set
    // above; the other entries are the form's defaults. The reductions are recorded although the
    // degree method is selected, so a change of default has to be repeated here.
    const Json expected{{"method", "degree"},
                        {"position_tolerance", 0.25},
                        {"angular_tolerance", 1.0},
                        {"u_reduction_percent", 50},
                        {"v_reduction_percent", 50},
                        {"target_u_degree", 3},
                        {"target_v_degree", 2},
                        {"remove_redundant_knots", true},
                        {"knot_tolerance", 0.001},
                        {"max_deviation", 0.1},
                        {"maintain_continuity", 1},
                        {"preserve_boundaries", true},
                        {"max_iterations", 50},
                        {"convergence_tolerance", 0.001}};
    EXPECT_EQ(dialog->get_simplification_parameters(), expected);
    // The list type is spelled out because the widgets belong to different classes, and a bare
    // brace list could not settle on a common pointer type.
    for (QWidget* unused : std::initializer_list<QWidget*>{
             dialog->remove_redundant_knots, dialog->knot_tolerance, dialog->merge_adjacent_knots,
             dialog->max_iterations, dialog->convergence_tolerance, dialog->max_deviation, dialog->quality_threshold,
             dialog->maintain_continuity, dialog->preview_resolution, dialog->check_self_intersection,
             dialog->validate_smoothness, dialog->check_aspect_ratio}) {
        EXPECT_FALSE(unused->isEnabled());
        EXPECT_FALSE(unused->toolTip().isEmpty());
    }
    // A widget counts as visible only while its window is shown, so this has to be checked before
    // the dialog is closed.
    EXPECT_TRUE(dialog->unused_settings_note->isVisible());
    EXPECT_NE(dialog->unused_settings_note->text().indexOf("does not use"), -1);
    dialog->reject();
}

// Each method makes its own surface: the degree method the target degrees on the same net, the
// tolerance method fewer points at the same degrees; both within the tolerance.
TEST_F(SurfaceEditTest, TheMethodChoosesTheSimplification)
{
    constexpr double tolerance = 0.05;
    const int fine = registered(make_fine_surface());
    // The field `degree` is the degree expected of the result in both directions, not an input:
    // the form is given 2 in both rows.
    struct Case {
        const char* method;
        int degree;
        bool fewer_points;
    };
    for (const Case& c : {Case{"degree", 2, false}, Case{"tolerance", 3, true}}) {
        SCOPED_TRACE(c.method);
        auto* dialog = open_dialog<SimplifySurfaceDialog>("simplify_surface");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->surface_choice->choose(fine));
        dialog->method_combo->setCurrentIndex(dialog->method_combo->findData(c.method));
        // A degree of 2 occurs only in the row for the degree method, so the comparison states
        // that the target degree is open for that method alone.
        EXPECT_EQ(dialog->target_u_degree_spin->isEnabled(), c.degree == 2);
        EXPECT_EQ(dialog->u_reduction_spin->isEnabled(), false);
        // A disabled spin box still accepts setValue, so the tolerance method runs with 2 in the
        // form as well. Its result must nevertheless stay cubic, which shows that the unused
        // target is ignored.
        dialog->target_u_degree_spin->setValue(2);
        dialog->target_v_degree_spin->setValue(2);
        dialog->position_tolerance_spin->setValue(tolerance);
        const auto before = handles_now();
        const QString report = apply_answering(dialog);
        const auto made = new_handles(before);
        ASSERT_EQ(made.size(), 1U) << report.toStdString();
        EXPECT_TRUE(report.contains(" simplified successfully!")) << report.toStdString();
        const auto degrees = test_kernel().get_surface_degrees(made.front());
        // The two degrees may be absent even when the call succeeds, so each is tested before it
        // is dereferenced below.
        ASSERT_TRUE(degrees && degrees->u_degree && degrees->v_degree);
        EXPECT_EQ(*degrees->u_degree, c.degree);
        EXPECT_EQ(*degrees->v_degree, c.degree);
        const auto net = test_kernel().get_surface_control_points(made.front());
        ASSERT_TRUE(net);
        // This is checked both ways: the tolerance method must end below 100 points, and the
        // degree method must not.
        EXPECT_EQ(net->u_count * net->v_count < 10 * 10, c.fewer_points);
        const Domain d = domain_of(fine);
        for (int a = 0; a <= 10; ++a) {
            for (int b = 0; b <= 10; ++b) {
                const double u = d.u0 + a / 10.0 * (d.u1 - d.u0), v = d.v0 + b / 10.0 * (d.v1 - d.v0);
                EXPECT_LE((point_of(made.front(), u, v) - point_of(fine, u, v)).norm(), tolerance);
            }
        }
    }
}

// The angular tolerance reaches the kernel: a rippled surface halved within a generous position
// tolerance turns its normals by more than the smallest angle allowed, and is refused.
TEST_F(SurfaceEditTest, TheAngularToleranceRefusesTurnedNormals)
{
    std::vector<double> rippled;
    // The ripple runs along j at 0.9 radians per point, about 7 points to a wave. Halving a net of
    // 20 leaves too few points to follow it, so the normals have to turn.
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 20; ++j) {
            rippled.insert(rippled.end(), {double(i), 0.25 * j, 0.2 * std::sin(0.9 * j) * std::cos(0.6 * i)});
        }
    }
    const int source = registered(kernel_api().create_surface_bspline_clamped(rippled.data(), 8, 20, 3, 3));
    auto* dialog = open_dialog<SimplifySurfaceDialog>("simplify_surface");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->surface_choice->choose(source));
    dialog->method_combo->setCurrentIndex(dialog->method_combo->findData("control_points"));
    // Far more than the ripple's height of 0.2, so the position tolerance cannot be the cause of
    // the refusal and the angle alone decides.
    dialog->position_tolerance_spin->setValue(10.0);
    dialog->angular_tolerance_spin->setValue(0.01);
    const auto before = handles_now();
    EXPECT_NE(apply_answering(dialog).indexOf("angular tolerance"), -1);
    EXPECT_TRUE(new_handles(before).empty());
    dialog->reject();
}

// A bicubic 10 x 10 net at the Greville points of its clamped uniform knots, so that x = u and
// y = v, with a bump inside: its boundary curves are straight (kept exactly by any cubic net) or,
// with `wavy_edge`, the v = 0 edge ripples from one control point to the next (no coarser net
// holds it).
int make_bumped_square(bool wavy_edge)
{
    constexpr int n = 10;
    // The Greville value is the mean of the three knots that follow index i, as fits degree 3.
    // With n = 10 the knots are clamped to 0 and 1 and rise in sevenths between: i = 0 gives 0, i
    // = 1 gives (0 + 0 + 1/7) / 3 = 1/21, and i = 9 gives 1.
    const auto greville = [](int i) {
        const auto knot = [](int k) { return std::clamp(k - 3, 0, n - 3) / double(n - 3); };
        return (knot(i + 1) + knot(i + 2) + knot(i + 3)) / 3.0;
    };
    std::vector<double> net;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Only inner points are lifted. The outer rows keep z = 0 and evenly matched x and y,
            // which makes the four edges straight lines.
            const bool inside = i > 0 && j > 0 && i < n - 1 && j < n - 1;
            double z = inside ? 0.02 * std::sin(std::numbers::pi * greville(i)) * std::sin(std::numbers::pi * greville(j)) : 0.0;
            if (wavy_edge && j == 0) {
                // The sign alternates with i: -0.004 at i = 2, +0.004 at i = 3. The last factor is
                // 0 at both corners, so the other three edges, which share only those points with
                // this one, stay straight.
                z = 0.004 * ((i % 2) * 2 - 1) * (i > 0 && i < n - 1);
            }
            net.insert(net.end(), {greville(i), greville(j), z});
        }
    }
    return kernel_api().create_surface_bspline_clamped(net.data(), n, n, 3, 3);
}

// Keeping the boundary keeps the four edge curves exactly where the smaller net can hold them and
// refuses the net where it cannot; without it the edges move, within the position tolerance.
TEST_F(SurfaceEditTest, KeepingTheBoundaryKeepsTheEdgeCurvesExactly)
{
    constexpr double tolerance = 0.01;
    // `made` says whether a surface is expected at all; a row without one expects the refusal that
    // names the boundary curves.
    struct Case {
        const char* name;
        bool wavy_edge;
        const char* method;
        bool keep;
        bool made;
    };
    const Case cases[] = {
        {"straight edges kept, fewest points", false, "tolerance", true, true},
        {"straight edges kept, halved net", false, "control_points", true, true},
        {"wavy edge kept: refused", true, "control_points", true, false},
        {"wavy edge free: moves within the tolerance", true, "control_points", false, true},
    };
    // The largest distance between two surfaces along the four edges of the first one's domain.
    const auto boundary_gap = [](int first, int second) {
        constexpr int samples = 60;
        const Domain d = domain_of(first);
        double largest = 0.0;
        for (int k = 0; k <= samples; ++k) {
            const double u = d.u0 + k * (d.u1 - d.u0) / samples, v = d.v0 + k * (d.v1 - d.v0) / samples;
            // Both surfaces are evaluated at the same parameters, so the gap is meaningful only
            // while simplifying keeps the domain and its parametrisation. Naming std::pair in the
            // first entry fixes the type of the other three.
            for (const auto& [a, b] : {std::pair{u, d.v0}, {u, d.v1}, {d.u0, v}, {d.u1, v}}) {
                largest = std::max(largest, (point_of(first, a, b) - point_of(second, a, b)).norm());
            }
        }
        return largest;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int source = registered(make_bumped_square(c.wavy_edge));
        // This guards the net's construction: if x no longer equalled u, the edges would not have
        // the simple form on which the expected results below rest.
        ASSERT_NEAR(point_of(source, 0.3, 0.0).x(), 0.3, 1e-12); // the fixture's x = u
        auto* dialog = open_dialog<SimplifySurfaceDialog>("simplify_surface");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->surface_choice->choose(source));
        dialog->method_combo->setCurrentIndex(dialog->method_combo->findData(c.method));
        dialog->position_tolerance_spin->setValue(tolerance);
        // Wide enough that turned normals do not decide the outcome, which leaves the boundary and
        // the position tolerance.
        dialog->angular_tolerance_spin->setValue(45.0);
        dialog->keep_boundary_check->setChecked(c.keep);
        const auto before = handles_now();
        // The text holds the report of a success as well as the reason of a failure. A success
        // begins with "Surface ", which is what the check after the refusal branch looks for.
        const QString failure = apply_answering(dialog);
        const auto made = new_handles(before);
        if (!c.made) {
            EXPECT_NE(failure.indexOf("boundary curves"), -1) << failure.toStdString();
            EXPECT_TRUE(made.empty());
            dialog->reject();
            continue;
        }
        ASSERT_EQ(made.size(), 1U) << failure.toStdString();
        EXPECT_TRUE(failure.startsWith("Surface ")) << failure.toStdString();
        const auto net = test_kernel().get_surface_control_points(made.front());
        ASSERT_TRUE(net);
        EXPECT_LT(net->u_count * net->v_count, 100);
        const double gap = boundary_gap(source, made.front());
        if (c.keep) {
            // The kept edges may differ by rounding only, far below the 0.01 that the interior is
            // allowed.
            EXPECT_LE(gap, 1e-12);
        } else {
            // The lower limit makes the pair of wavy rows conclusive: the edge really moves when
            // it is free, so the refusal in the row before comes from keeping the boundary. The
            // upper limit shows that a free edge still obeys the position tolerance.
            EXPECT_GT(gap, 1e-4);
            EXPECT_LE(gap, tolerance);
        }
    }
}

} // namespace
