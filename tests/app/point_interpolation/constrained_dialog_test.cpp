// The constrained-fit dialog: its point and constraint lists, the engine route with tangent
// constraints sent whole, the Hermite RBF route with its preview, and the refusals.
#include "point_interpolation/point_dialog_test_support.h"

#include "dialogs/point_interpolation/surface_constrained_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <vtkActorCollection.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Fixture for driving the constrained-fit dialog without a user. A test opens a dialog on the
// fixture's window and entity store, fills its lists and spin boxes directly, calls a dialog
// method, then checks the surface through the kernel and the messages through boxes_. Questions go
// to a scripted answer, so no call waits for a click. Previews are checked by scanning the
// renderer's actors.
class ConstrainedDialogTest : public PointDialogTest {
protected:
    // The caller owns the dialog, but its question hook captures this fixture, so the dialog must
    // be destroyed before the fixture. Each test holds it in a local variable, which ensures that.
    std::unique_ptr<SurfaceFromPointsConstrainedDialog> open_dialog()
    {
        auto dialog = std::make_unique<SurfaceFromPointsConstrainedDialog>(window_.get(), &entities_);
        record_boxes(*dialog);
        // Stands in for a modal question, which would block the test. It reads answer_ when the
        // question is put, so a test may change the answer after opening the dialog. questions_
        // keeps growing across dialogs in one test and has to be cleared before checking whether a
        // particular step asked something.
        dialog->ask_question = [this](const QString&, const QString& text) {
            questions_.push_back(text.toStdString());
            return answer_;
        };
        return dialog;
    }

    // Actors drawn as cyan wireframes: previews.
    int cyan_wireframes() const
    {
        int count = 0;
        vtkActorCollection* actors = view_->renderer()->GetActors();
        // GetNextActor advances a cursor stored in the collection itself, so it must be reset
        // before each walk; otherwise a second count would start where the first one ended and
        // find nothing.
        actors->InitTraversal();
        while (vtkActor* actor = actors->GetNextActor()) {
            double color[3];
            actor->GetProperty()->GetColor(color);
            // Exact comparison of doubles works here because 0.0 and 1.0 are represented exactly.
            // A preview drawn in a slightly different cyan, or as a solid surface, would not be
            // counted.
            count += actor->GetProperty()->GetRepresentation() == VTK_WIREFRAME && color[0] == 0.0 &&
                             color[1] == 1.0 && color[2] == 1.0
                         ? 1
                         : 0;
        }
        return count;
    }

    // The cross product's length is |a||b| sin(angle), so dividing out both lengths makes the
    // tolerance a bound on the sine of the angle, whatever the magnitudes. The dot product rejects
    // opposite directions: (1,0,0) and (-2,0,0) have a zero cross product but a dot product of -2.
    // A zero vector fails too, since its dot product is 0.
    static bool parallel(const Eigen::Vector3d& a, const Eigen::Vector3d& b, double tolerance)
    {
        return a.cross(b).norm() <= tolerance * a.norm() * b.norm() && a.dot(b) > 0.0;
    }

    std::vector<std::string> questions_;
    // The reply given to each question: true accepts, false declines.
    bool answer_ = true;
};

// The dome z = 0.5 - 0.2 (x² + y²) over [-1, 1]², sampled on a 6 x 6 grid.
PointList dome_points()
{
    // The inner loop runs over y, so point (i, j) sits at index 6 * i + j. Tests pick points by
    // that index: dome[7] is i = 1, j = 1, giving (-0.6, -0.6, 0.356). Changing the loop order or
    // the grid size moves those picks.
    PointList points;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            const double x = -1.0 + 0.4 * i;
            const double y = -1.0 + 0.4 * j;
            points.emplace_back(x, y, 0.5 - 0.2 * (x * x + y * y));
        }
    }
    return points;
}

// For a graph z = f(x, y) the upward normal is (-df/dx, -df/dy, 1), and here df/dx = -0.4 x. At
// (-0.6, -0.6) that gives (-0.24, -0.24, 1) before normalising. The z of p is not read, so the
// result is meaningful just for points on the dome.
Eigen::Vector3d dome_normal(const Eigen::Vector3d& p)
{
    return Eigen::Vector3d(0.4 * p.x(), 0.4 * p.y(), 1.0).normalized();
}

TEST_F(ConstrainedDialogTest, FewerThanSixPointsAreRefusedWithTheirCounts)
{
    auto dialog = open_dialog();
    // Three fit points and two interpolation points make five, one short of the minimum. The two
    // lists are counted together, and the message has to break the total down.
    dialog->fit_points.replace({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    dialog->interp_points.replace({{1, 1, 0}, {2, 1, 0}});
    const int before = surface_count();
    dialog->create_surface();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "Error");
    EXPECT_NE(boxes_[0].text.find("Total: 3 fit + 2 interp = 5 points"), std::string::npos) << boxes_[0].text;
    EXPECT_EQ(surface_count(), before);
}

// The wave z = 0.2 sin(x) cos(1.5 y) over [0, 2] x [0, 1].
Eigen::Vector3d wave(double x, double y)
{
    return {x, y, 0.2 * std::sin(x) * std::cos(1.5 * y)};
}

// The surface's position and first derivatives at (u, v), as a tangent constraint of weight 1.
G1TangentConstraint frame_at(int surface, double u, double v)
{
    // The empty braces leave the tangents without usable values, so they must be filled below
    // before the frame is read.
    G1TangentConstraint frame{Eigen::Vector3d::Zero(), u, v, {}, {}, 1.0};
    const HostPoint3D p = kernel_api().evaluate_surface_at_parameter(surface, u, v);
    frame.position = {p.x, p.y, p.z};
    // These references alias the frame's own fields, so the kernel's output pointers write
    // straight into the value that is returned.
    Eigen::Vector3d& su = frame.tangent_u;
    Eigen::Vector3d& sv = frame.tangent_v;
    // A helper that returns a value cannot use ASSERT, which returns void. A failed evaluation is
    // therefore recorded and the frame is still returned, so a caller may report further
    // mismatches after this one.
    EXPECT_EQ(kernel_api().get_surface_first_derivatives(surface, u, v, &su.x(), &su.y(), &su.z(), &sv.x(), &sv.y(),
                                                         &sv.z()),
              0);
    return frame;
}

// Interpolation points are pinned where the data puts them, not at made-up parameters: the
// surface passes through them while staying on the wave its fit points come from, and tangent
// constraints at other (u, v) neither conflict with them nor bend the surface away from them.
TEST_F(ConstrainedDialogTest, InterpolationPointsAreMetWhereTheyLieBesideTangentConstraints)
{
    // The grid is 9 x 6 points with steps of 0.25 and 0.2, so it reaches exactly x = 2 and y = 1,
    // the edges of the wave's domain.
    PointList fit;
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 6; ++j) {
            fit.push_back(wave(0.25 * i, 0.2 * j));
        }
    }
    // None on the middle line v = 0.5 nor evenly spaced along it.
    const PointList interp = {wave(0.35, 0.15), wave(1.25, 0.8), wave(1.8, 0.45)};
    // Two tolerances separate the two roles: interpolation points must be met to 1e-6, while fit
    // points are approximated and may lie up to 5e-3 away. The check is applied to both surfaces,
    // so adding tangent constraints may not loosen either bound.
    const auto check_surface = [&](int surface) {
        for (const Eigen::Vector3d& p : interp) {
            EXPECT_LT(distance_to(surface, p), 1e-6) << p.transpose();
        }
        double farthest = 0.0;
        for (const Eigen::Vector3d& p : fit) {
            farthest = std::max(farthest, distance_to(surface, p));
        }
        EXPECT_LT(farthest, 5e-3);
    };

    // Fitted without tangent constraints, to serve as the reference from which consistent
    // constraints are read.
    auto first = open_dialog();
    first->fit_points.replace(fit);
    first->interp_points.replace(interp);
    first->create_surface();
    ASSERT_GT(first->created_surface, 0) << (boxes_.empty() ? "" : boxes_.back().text);
    check_surface(first->created_surface);

    // Tangent constraints taken from that surface at two other parameters: consistent with the data.
    const std::vector<G1TangentConstraint> tangents = {frame_at(first->created_surface, 0.3, 0.7),
                                                       frame_at(first->created_surface, 0.7, 0.3)};
    auto second = open_dialog();
    second->fit_points.replace(fit);
    second->interp_points.replace(interp);
    second->g1_constraints.replace(tangents);
    // Drops the first dialog's message, so a failure below quotes the second fit and not the
    // earlier success.
    boxes_.clear();
    second->create_surface();
    ASSERT_GT(second->created_surface, 0) << (boxes_.empty() ? "" : boxes_.back().text);
    check_surface(second->created_surface);
    for (const G1TangentConstraint& c : tangents) {
        SCOPED_TRACE(c.u);
        // Re-evaluates the new surface at the constraint's own (u, v) and compares whole vectors,
        // so the length of each tangent must match as well as its direction.
        const G1TangentConstraint met = frame_at(second->created_surface, c.u, c.v);
        EXPECT_LT((met.position - c.position).norm(), 1e-6);
        EXPECT_LT((met.tangent_u - c.tangent_u).norm(), 1e-6) << met.tangent_u.transpose();
        EXPECT_LT((met.tangent_v - c.tangent_v).norm(), 1e-6) << met.tangent_v.transpose();
    }
}

TEST_F(ConstrainedDialogTest, TheEngineMeetsInterpolationPointsAndTangentConstraintsAtTheirOwnParameters)
{
    auto dialog = open_dialog();
    dialog->setup_automotive_example();
    ASSERT_EQ(dialog->fit_points.records.size(), 35u);
    ASSERT_EQ(dialog->g1_constraints.records.size(), 2u);
    // Fixes the list's text format: two decimals for position, parameters and tangents, one
    // decimal for the weight.
    EXPECT_EQ(dialog->g1_constraints.list->item(1)->text(),
              "Pos:(0.80,0.40,0.15) U:(0.40,0.30) Tu:(1.00,0.00,0.05) Tv:(0.00,1.00,0.02) W:0.8");
    EXPECT_EQ(dialog->control_u_spinbox->value(), 8);
    const PointList interp = {{0.6, 0.8, 0.1}, {1.5, 0.6, 0.05}};
    dialog->interp_points.replace(interp);
    // Loading the example posts a message of its own. Without this clear the count of one box
    // below would fail.
    boxes_.clear();
    dialog->create_surface();
    ASSERT_GT(dialog->created_surface, 0) << (boxes_.empty() ? "" : boxes_.back().text);
    // create_surface was called directly, so an accepted result shows that the method itself
    // closes the dialog on success.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(boxes_.size(), 1u);
    // The box names the form the engine was given.
    EXPECT_NE(boxes_[0].text.find("Degrees: 3 × 3, UNIFORM parameterisation"), std::string::npos) << boxes_[0].text;
    const int surface = dialog->created_surface;
    for (const Eigen::Vector3d& p : interp) {
        EXPECT_LT(distance_to(surface, p), 1e-6) << p.transpose();
    }
    for (const G1TangentConstraint& c : dialog->g1_constraints.records) {
        SCOPED_TRACE(c.u);
        // Tangents are compared by direction alone here, so the engine may scale them; the
        // position must still agree at the exact (u, v) of the constraint, not merely lie
        // somewhere on the surface.
        const SurfacePointDerivatives frame = test_kernel().evaluate_surface_derivatives_at_uv(surface, c.u, c.v);
        ASSERT_TRUE(frame.success) << frame.error;
        EXPECT_LT((frame.position - c.position).norm(), 1e-6);
        EXPECT_TRUE(parallel(frame.du_tangent, c.tangent_u, 1e-6)) << frame.du_tangent.transpose();
        EXPECT_TRUE(parallel(frame.dv_tangent, c.tangent_v, 1e-6)) << frame.dv_tangent.transpose();
    }
}

// The box names the grid of the surface made, never the asked one as if it were used. With its
// tangent constraints the hood example keeps the 8 x 8 grid asked for (the constraints and a
// bending term fix the poles its 35 points leave open); its points alone determine no more than
// 16 control points, and the box then names the grid used, the one asked for and why.
TEST_F(ConstrainedDialogTest, TheBoxNamesTheControlGridUsedAndWhyItDiffersFromTheOneAskedFor)
{
    // One row of the table. The asked and used counts apply to both u and v, and text is a
    // fragment the message must contain. The rows cover a grid kept, a grid grown and a grid
    // reduced.
    struct Case {
        bool tangents;
        int asked;
        int used;
        const char* text;
    };
    const Case cases[] = {
        {true, 8, 8, "Control grid: 8 × 8, as asked"},
        {true, 4, 6, "Control grid used: 6 × 6, grown from the 4 × 4 asked for to hold its constraints"},
        {false, 8, 4, "Control grid used: 4 × 4, not the 8 × 8 asked for: the engine fits at most one control point "
                      "per 4 points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tangents ? "with tangents" : "points alone") + ", " + std::to_string(c.asked) +
                     " asked");
        auto dialog = open_dialog();
        dialog->setup_automotive_example();
        ASSERT_EQ(dialog->control_u_spinbox->value(), 8);
        ASSERT_EQ(dialog->control_v_spinbox->value(), 8);
        // The example brings its own tangent constraints, so the points-only row has to empty that
        // list after loading.
        if (!c.tangents) {
            dialog->g1_constraints.replace({});
        }
        // Must come after the example is loaded, because loading sets both counts back to 8 and
        // would overwrite the row's request.
        dialog->control_u_spinbox->setValue(c.asked);
        dialog->control_v_spinbox->setValue(c.asked);
        boxes_.clear();
        dialog->create_surface();
        ASSERT_GT(dialog->created_surface, 0) << (boxes_.empty() ? "" : boxes_.back().text);
        ASSERT_EQ(boxes_.size(), 1u);
        // Reads the net back from the kernel, so the counts named in the message are checked
        // against the surface itself and not against the dialog's fields.
        const auto net = test_kernel().get_surface_control_points(dialog->created_surface, 2500);
        ASSERT_TRUE(net);
        EXPECT_EQ(net->u_count, c.used);
        EXPECT_EQ(net->v_count, c.used);
        EXPECT_NE(boxes_[0].text.find(c.text), std::string::npos) << boxes_[0].text;
    }
}

// The control counts of "Surface Parameters" are the grid the engine fits: a dense dome fitted
// twice gives the two nets asked for, and the box names them with the degrees and parameterisation.
TEST_F(ConstrainedDialogTest, TheEngineFitsTheControlGridAskedFor)
{
    // 24 x 24 gives 576 points, while the larger grid below, 6 x 9, has 54 control points. With
    // more than ten points for each control point, the data supports the grid as asked.
    PointList dense;
    for (int i = 0; i < 24; ++i) {
        for (int j = 0; j < 24; ++j) {
            const double x = -1.0 + 2.0 * i / 23.0;
            const double y = -1.0 + 2.0 * j / 23.0;
            dense.emplace_back(x, y, 0.5 - 0.2 * (x * x + y * y));
        }
    }
    // Each pair has unequal counts, and the larger one changes side between them, so swapping u
    // and v anywhere on the way to the engine would fail.
    for (const auto& [u_count, v_count] : {std::pair{6, 9}, std::pair{9, 5}}) {
        auto dialog = open_dialog();
        dialog->fit_points.replace(dense);
        dialog->control_u_spinbox->setValue(u_count);
        dialog->control_v_spinbox->setValue(v_count);
        boxes_.clear();
        dialog->create_surface();
        ASSERT_GT(dialog->created_surface, 0) << (boxes_.empty() ? "" : boxes_.back().text);
        const auto net = test_kernel().get_surface_control_points(dialog->created_surface);
        ASSERT_TRUE(net);
        EXPECT_EQ(net->u_count, u_count);
        EXPECT_EQ(net->v_count, v_count);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text.find("control points"), std::string::npos) << boxes_[0].text;
        EXPECT_NE(boxes_[0].text.find("parameterisation"), std::string::npos) << boxes_[0].text;
    }
}

// The degrees and the parameterisation of "Surface Parameters" reach the engine: every surface has
// the degrees asked for and meets the interpolation points and the tangent constraint, and on
// unevenly spaced points each parameterisation gives a surface of its own.
TEST_F(ConstrainedDialogTest, TheEngineTakesTheDegreesAndParameterisationAskedFor)
{
    // Raising the fraction to a power keeps the ends at 0 and 2 but stretches the steps: along x
    // the first is about 0.026 and the last about 0.209. On even spacing the parameterisations
    // could nearly coincide, and the final comparison would have nothing to tell apart.
    PointList fit;
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 12; ++j) {
            // Spacing that grows along x and along y, so that even, chord and square-root steps differ.
            fit.push_back(wave(2.0 * std::pow(i / 15.0, 1.6), std::pow(j / 11.0, 1.4)));
        }
    }
    const PointList interp = {wave(0.35, 0.15), wave(1.25, 0.8), wave(1.8, 0.45)};
    struct Case {
        int degree_u, degree_v;
        const char* parameterisation;
    };
    // The three 2 x 2 rows differ in parameterisation alone and are the ones compared with each
    // other at the end; another 2 x 2 row would break the count expected there. The last two rows
    // use unequal degrees, so exchanging u and v would be noticed.
    const Case cases[] = {{2, 2, "UNIFORM"},   {2, 2, "CHORD_LENGTH"}, {2, 2, "CENTRIPETAL"},
                          {3, 2, "UNIVERSAL"}, {4, 3, "CHORD_LENGTH"}};
    // Runs one complete fit in a fresh dialog and returns the surface's id. The dialog is
    // destroyed on return while the id stays in use, so the surface must not depend on the
    // dialog's lifetime.
    const auto fit_with = [&](const Case& c, const std::vector<G1TangentConstraint>& tangents) {
        auto dialog = open_dialog();
        dialog->fit_points.replace(fit);
        dialog->interp_points.replace(interp);
        dialog->g1_constraints.replace(tangents);
        dialog->u_degree_spinbox->setValue(c.degree_u);
        dialog->v_degree_spinbox->setValue(c.degree_v);
        dialog->param_method_combo->setCurrentText(c.parameterisation);
        // A combo box that is not editable ignores setCurrentText when no item matches. Without
        // this check a misspelt or removed method would quietly test whichever one was selected
        // before.
        EXPECT_EQ(dialog->param_method_combo->currentText().toStdString(), c.parameterisation);
        boxes_.clear();
        dialog->create_surface();
        EXPECT_GT(dialog->created_surface, 0) << (boxes_.empty() ? "" : boxes_.back().text);
        return dialog->created_surface;
    };
    std::vector<int> degree_two;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameterisation) + " " + std::to_string(c.degree_u) + "x" +
                     std::to_string(c.degree_v));
        // A tangent constraint taken from a fit of the same form, so that it agrees with the data
        // in that parameterisation.
        const int first = fit_with(c, {});
        ASSERT_GT(first, 0);
        const G1TangentConstraint tangent = frame_at(first, 0.4, 0.6);
        const int surface = fit_with(c, {tangent});
        ASSERT_GT(surface, 0);
        const auto degrees = test_kernel().get_surface_degrees(surface);
        // Both degrees are optional values, so their presence is established before they are
        // dereferenced.
        ASSERT_TRUE(degrees && degrees->u_degree && degrees->v_degree);
        EXPECT_EQ(*degrees->u_degree, c.degree_u);
        EXPECT_EQ(*degrees->v_degree, c.degree_v);
        for (const Eigen::Vector3d& p : interp) {
            EXPECT_LT(distance_to(surface, p), 1e-6) << p.transpose();
        }
        const G1TangentConstraint met = frame_at(surface, tangent.u, tangent.v);
        EXPECT_LT((met.position - tangent.position).norm(), 1e-6);
        EXPECT_LT((met.tangent_u - tangent.tangent_u).norm(), 1e-6) << met.tangent_u.transpose();
        EXPECT_LT((met.tangent_v - tangent.tangent_v).norm(), 1e-6) << met.tangent_v.transpose();
        double farthest = 0.0;
        for (const Eigen::Vector3d& p : fit) {
            farthest = std::max(farthest, distance_to(surface, p));
        }
        EXPECT_LT(farthest, 5e-3);
        // Keeps the constrained fit, not the first one, for the comparison after the loop.
        if (c.degree_u == 2 && c.degree_v == 2) {
            degree_two.push_back(surface);
        }
    }
    // The three parameterisations place the same points apart in (u, v): their surfaces differ.
    ASSERT_EQ(degree_two.size(), 3u);
    // Visits each pair once: (0,1), (0,2) and (1,2). Points are compared at equal (u, v) on an 11
    // x 11 sample, so this measures a difference in parameterisation: two surfaces may have nearly
    // the same shape, as both follow the wave, and still be far apart here.
    for (std::size_t a = 0; a < degree_two.size(); ++a) {
        for (std::size_t b = a + 1; b < degree_two.size(); ++b) {
            double apart = 0.0;
            for (int k = 0; k <= 10; ++k) {
                for (int l = 0; l <= 10; ++l) {
                    const auto p = kernel_api().evaluate_surface_at_parameter(degree_two[a], k / 10.0, l / 10.0);
                    const auto q = kernel_api().evaluate_surface_at_parameter(degree_two[b], k / 10.0, l / 10.0);
                    apart = std::max(apart, Eigen::Vector3d(p.x - q.x, p.y - q.y, p.z - q.z).norm());
                }
            }
            EXPECT_GT(apart, 0.01) << a << " and " << b;
        }
    }
}

// A degree the grid cannot hold is refused with the kernel's reason, and nothing is made.
TEST_F(ConstrainedDialogTest, ADegreeAboveTheControlGridIsRefused)
{
    auto dialog = open_dialog();
    dialog->fit_points.replace(dome_points());
    // A B-spline of degree p needs at least p + 1 control points in that direction. Degree 5 needs
    // 6, so the 5 set below fall one short. The 36 dome points are well above the minimum, which
    // leaves the degree as the reason for refusal.
    dialog->u_degree_spinbox->setValue(5);
    dialog->control_u_spinbox->setValue(5);
    const int before = surface_count();
    dialog->create_surface();
    // Zero and negative ids both count as no surface made.
    EXPECT_LE(dialog->created_surface, 0);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_NE(boxes_.back().text.find("need more control points"), std::string::npos) << boxes_.back().text;
    EXPECT_EQ(surface_count(), before);
}

TEST_F(ConstrainedDialogTest, TheHermiteRbfSurfaceMeetsItsPointsWithTheGivenNormalsAndItsPreviewLeavesWithTheDialog)
{
    auto dialog = open_dialog();
    const PointList dome = dome_points();
    // Leaves out indices 33 to 35, the points (1, 0.2), (1, 0.6) and (1, 1), which go in as
    // interpolation points. Together the two lists again hold the whole dome, so the distance
    // check below can run over all 36 points.
    dialog->fit_points.replace(PointList(dome.begin(), dome.end() - 3));
    // The last three dome points as interpolation points: this route passes through them too.
    dialog->interp_points.replace(PointList(dome.end() - 3, dome.end()));
    // Normal constraints send create_surface down the Hermite RBF route. Normals are given at
    // three of the 36 points, each of them also a fit point.
    for (const Eigen::Vector3d& p : {dome[7], dome[21], dome[28]}) {
        dialog->g1_normal_constraints.append({p, dome_normal(p), 1.0});
    }
    const int before = surface_count();
    dialog->create_surface();
    ASSERT_GT(dialog->created_surface, 0) << (boxes_.empty() ? "" : boxes_.back().text);
    // Exactly one new surface: the preview must not be registered as a second one.
    EXPECT_EQ(surface_count(), before + 1);
    EXPECT_EQ(boxes_.back().title, "HRBF Surface Created");
    const int surface = dialog->created_surface;
    double farthest = 0.0;
    for (const Eigen::Vector3d& p : dome) {
        farthest = std::max(farthest, distance_to(surface, p));
    }
    EXPECT_LT(farthest, 1e-6);
    // The box reports that distance as measured.
    const std::string label = "Largest distance of the points to the surface: ";
    const std::size_t at = boxes_.back().text.find(label);
    ASSERT_NE(at, std::string::npos) << boxes_.back().text;
    // Three significant digits in the box.
    EXPECT_NEAR(std::stod(boxes_.back().text.substr(at + label.size())), farthest, 1e-2 * farthest);
    for (const G1NormalConstraint& c : dialog->g1_normal_constraints.records) {
        const auto foot = surface_foot_point(kernel_api(), surface, c.position);
        ASSERT_TRUE(foot.has_value());
        const Eigen::Vector3d normal = foot->normal.normalized();
        const Eigen::Vector3d given = c.normal.normalized();
        // atan2 of the cross and dot products stays accurate for tiny angles, where acos of a
        // value near 1 loses digits. Taking the absolute dot product ignores orientation, so the
        // surface normal may point to either side. The bound is 1e-4 radians.
        EXPECT_LT(std::atan2(normal.cross(given).norm(), std::abs(normal.dot(given))), 1e-4) << normal.transpose();
    }
    // The dialog closed accepted, and its preview went with it.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->preview.actor(), nullptr);
    EXPECT_EQ(cyan_wireframes(), 0);
}

TEST_F(ConstrainedDialogTest, ThePreviewIsReplacedByTheNextAndRemovedOnClose)
{
    auto dialog = open_dialog();
    const PointList dome = dome_points();
    const std::vector<G1NormalConstraint> normals = {{dome[14], dome_normal(dome[14]), 1.0}};
    // The scene may already hold other actors, so the later checks are relative to this count.
    const int before = view_->renderer()->GetActors()->GetNumberOfItems();
    // Calls the builder directly instead of create_surface, which would close the dialog on
    // success and take the preview with it.
    ASSERT_GT(dialog->create_hrbf_surface(dome, normals), 0);
    // A borrowed pointer that does not keep the actor alive. It is examined before the next call
    // replaces the preview, and not used after that.
    vtkActor* first = dialog->preview.actor();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(view_->renderer()->HasViewProp(first));
    EXPECT_GT(vtkPolyData::SafeDownCast(first->GetMapper()->GetInput())->GetNumberOfPolys(), 0);
    ASSERT_GT(dialog->create_hrbf_surface(dome, normals), 0);
    // Two surfaces were built, yet the scene has gained one actor: the second preview took the
    // place of the first.
    EXPECT_EQ(view_->renderer()->GetActors()->GetNumberOfItems(), before + 1);
    EXPECT_EQ(cyan_wireframes(), 1);
    // Cancelling has to clear the scene as accepting does, bringing the actor count back to where
    // it began.
    dialog->reject();
    EXPECT_EQ(dialog->preview.actor(), nullptr);
    EXPECT_EQ(cyan_wireframes(), 0);
    EXPECT_EQ(view_->renderer()->GetActors()->GetNumberOfItems(), before);
}

TEST_F(ConstrainedDialogTest, TangentConstraintsWithoutATangentPlaneAreRefusedOnTheHermiteRbfRoute)
{
    auto dialog = open_dialog();
    const PointList dome = dome_points();
    dialog->fit_points.replace(dome);
    // A valid normal constraint, present so that the Hermite RBF route is taken; the tangent
    // constraint added next is the one to be refused.
    dialog->g1_normal_constraints.append({dome[14], dome_normal(dome[14]), 1.0});
    // The tangents (1,0,0) and (2,0,0) are parallel. Their cross product is zero, so no normal can
    // be derived from them.
    dialog->g1_constraints.append({dome[20], 0.5, 0.5, {1.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, 1.0});
    const int before = surface_count();
    dialog->create_surface();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "HRBF Error");
    // The message counts constraints from 1, so the first record, index 0, is named as number 1.
    EXPECT_NE(boxes_[0].text.find("G1 tangent constraint 1"), std::string::npos) << boxes_[0].text;
    EXPECT_EQ(surface_count(), before);
    // The refused constraint stays in the list, where the user can still correct it.
    EXPECT_EQ(dialog->g1_constraints.records.size(), 1u);
}

TEST_F(ConstrainedDialogTest, NormalsAreOfferedNormalisationAndZeroNormalsRefused)
{
    // One entry attempt: the normal typed in, the reply to a possible question, whether the
    // question is expected, and the normal that ends up stored. An empty stored value means the
    // entry is refused.
    struct Case {
        Eigen::Vector3d entered;
        bool answer;
        bool asked;
        std::optional<Eigen::Vector3d> stored;
    };
    const double r = std::sqrt(0.5);
    // A unit normal is stored without a question. (1,1,0) has length 1.414, so the question is
    // put: yes stores (0.707, 0.707, 0), no stores it as typed. Length 0.995 is close enough to 1
    // to pass unasked and is kept unchanged, not normalised. A zero vector has no direction, so it
    // is refused with a warning and no question.
    const Case cases[] = {
        {{0, 0, 1}, true, false, Eigen::Vector3d(0, 0, 1)},
        {{1, 1, 0}, true, true, Eigen::Vector3d(r, r, 0)},
        {{1, 1, 0}, false, true, Eigen::Vector3d(1, 1, 0)},
        {{0, 0, 0.995}, true, false, Eigen::Vector3d(0, 0, 0.995)},
        {{0, 0, 0}, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered.transpose());
        auto dialog = open_dialog();
        questions_.clear();
        boxes_.clear();
        // Must be set before the constraint is added, since the question is answered during that
        // call.
        answer_ = c.answer;
        for (int i = 0; i < 3; ++i) {
            dialog->g1_normal_n[i]->setValue(c.entered[i]);
        }
        dialog->add_g1_normal_constraint();
        EXPECT_EQ(!questions_.empty(), c.asked);
        if (!c.stored) {
            EXPECT_TRUE(dialog->g1_normal_constraints.records.empty());
            EXPECT_TRUE(shown(QMessageBox::Warning, "Warning"));
            continue;
        }
        ASSERT_EQ(dialog->g1_normal_constraints.records.size(), 1u);
        EXPECT_LT((dialog->g1_normal_constraints.records[0].normal - *c.stored).norm(), 1e-12);
    }
    auto dialog = open_dialog();
    for (int i = 0; i < 3; ++i) {
        // (0.3, 0.4, 0) has length 0.5, so normalising gives (0.6, 0.8, 0). The button rewrites
        // the input fields and adds no constraint, which the empty list below confirms.
        dialog->g1_normal_n[i]->setValue(Eigen::Vector3d(0.3, 0.4, 0.0)[i]);
    }
    dialog->normalize_normal_vector();
    EXPECT_DOUBLE_EQ(dialog->g1_normal_n[0]->value(), 0.6);
    EXPECT_DOUBLE_EQ(dialog->g1_normal_n[1]->value(), 0.8);
    EXPECT_TRUE(dialog->g1_normal_constraints.records.empty());
}

TEST_F(ConstrainedDialogTest, TheAutomotiveExampleReplacesFitPointsAndTangentConstraintsOnly)
{
    auto dialog = open_dialog();
    // Marker content in every list, and a control count other than 8, show what loading replaces
    // and what it leaves alone.
    dialog->fit_points.replace({{9, 9, 9}});
    dialog->interp_points.replace({{1, 2, 3}});
    dialog->g1_normal_constraints.append({{0, 0, 0}, {0, 0, 1}, 1.0});
    dialog->control_u_spinbox->setValue(20);
    dialog->setup_automotive_example();
    // Loaded a second time on purpose: appending instead of replacing would give 70 points and 4
    // constraints.
    dialog->setup_automotive_example();
    EXPECT_EQ(dialog->fit_points.records.size(), 35u);
    // Checks one early item and the last one, which fixes both the order of the points and the
    // three-decimal text.
    EXPECT_EQ(dialog->fit_points.list->item(2)->text(), "(0.000, 0.750, 0.075)");
    EXPECT_EQ(dialog->fit_points.list->item(34)->text(), "(2.000, 1.500, 0.000)");
    EXPECT_EQ(dialog->g1_constraints.records.size(), 2u);
    EXPECT_EQ(dialog->g1_constraints.count_label->text(), "G1 Constraints: 2");
    EXPECT_EQ(dialog->interp_points.records.size(), 1u);
    EXPECT_EQ(dialog->g1_normal_constraints.records.size(), 1u);
    EXPECT_EQ(dialog->control_u_spinbox->value(), 8);
    EXPECT_EQ(dialog->control_v_spinbox->value(), 8);
    EXPECT_EQ(boxes_.back().text, "Loaded optimized automotive body panel example:\n• 35 hood surface points\n• 2 G1 "
                                  "feature line constraints\n• Control points auto-set to 8x8\n• System designed for "
                                  "numerical stability");
}

TEST_F(ConstrainedDialogTest, TheCommandsOpenTheDialogsModally)
{
    const std::pair<const char*, const char*> commands[] = {
        {"create.surfaces.from_points.interpolate_through_points", "SurfaceFromPointsInterpolateDialog"},
        {"create.surfaces.from_points.constrained_fit", "SurfaceFromPointsConstrainedDialog"},
    };
    for (const auto& [command, dialog_class] : commands) {
        SCOPED_TRACE(command);
        std::string opened;
        // handle_action does not return while the modal dialog is open, so the timer has to be
        // queued first. The dialog's own event loop then fires it, the class name is recorded, and
        // reject lets handle_action return. If no modal dialog is active when it fires, opened
        // stays empty and the comparison fails.
        QTimer::singleShot(0, [&opened] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = dialog->metaObject()->className();
                dialog->reject();
            }
        });
        window_->handle_action(command);
        EXPECT_EQ(opened, dialog_class);
    }
}

} // namespace
