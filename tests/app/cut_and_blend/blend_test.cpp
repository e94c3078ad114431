// Rolling-ball blends and constant-radius fillets through the dialogs' widgets, between the planes
// y = 0 and z = 0, which meet at 90 degrees along the x axis.
#include "cut_and_blend/cut_and_blend_test_support.h"

#include "dialogs/cut_and_blend/rolling_ball_blend_dialog.h"
#include "dialogs/unavailable_control.h"
#include "indicator_click.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <Eigen/Geometry>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Runs the blend and fillet dialogs through their widgets, then checks the boxes they show and the
// surfaces the kernel holds afterwards. SetUp registers two 4 by 4 planes, and tests that make a
// blend pass them, or planes of their own, to blend_through, which fills in the dialog, presses
// create and finds the result by comparing entity handles. Messages collect in messages_, so a
// loop that runs several dialogs clears it before each run; success_report and the refusal checks
// count on exactly one box. Expected shapes come from the ball's centre line, which lies at
// distance r from both planes.
class BlendTest : public SurfaceEditsTest {
protected:
    void SetUp() override
    {
        SurfaceEditsTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for
        // here; otherwise the planes would be made without the fixture being ready.
        if (IsSkipped()) {
            return;
        }
        // Normals +z and +y: the ball rolls in the quadrant y, z > 0.
        floor_ = registered(kernel_api().create_surface_plane(-2.0, 0.0, 0.0, 4.0, 0.0, 0.0, 0.0, 4.0, 0.0), "plane");
        // The last two triples are the edge vectors, and their order sets the normal: (0,0,4) ×
        // (4,0,0) = (0,16,0), so +y. Swapped, the normal would be -y and "along_normal" would put
        // the ball on the other side of the wall.
        wall_ = registered(kernel_api().create_surface_plane(-2.0, 0.0, 0.0, 0.0, 0.0, 4.0, 4.0, 0.0, 0.0), "plane");
    }

    // Creates through the dialog's widgets; the registered blend, or 0.
    int blend_through(RollingBallBlendDialog& dialog, int first, int second, double radius)
    {
        record_messages(dialog);
        // A handle of 0 leaves that group without a choice, which is how the "one surface" refusal
        // is reached.
        if (first != 0) {
            choose_surface(*dialog.first_surface_group, first);
        }
        if (second != 0) {
            choose_surface(*dialog.second_surface_group, second);
        }
        dialog.radius_spin->setValue(radius);
        // Taken after the dialog is filled in and right before the click, so that only what the
        // create button makes counts as new.
        const auto before = entity_handles();
        QTest::mouseClick(dialog.create_button, Qt::LeftButton);
        const std::vector<int> made = new_entities(before);
        // Two or more new entities also give 0, so a blend that registers a helper surface beside
        // itself fails the callers' check for a nonzero handle.
        return made.size() == 1 ? made[0] : 0;
    }

    // After a blend was made, the one box shown is the success report; its text.
    std::string success_report() const
    {
        // The ASSERT macros need a function returning void, so the count is only an EXPECT here,
        // and the empty case returns early to keep front() valid.
        EXPECT_EQ(messages_.size(), 1U);
        if (messages_.empty()) {
            return {};
        }
        EXPECT_EQ(messages_.front().title, "Success") << messages_.front().text;
        return messages_.front().text;
    }

    // Handles of the two planes, set anew by SetUp for each test; 0 means no surface.
    int floor_ = 0;
    int wall_ = 0;
};

// Samples an 11 by 11 grid over the blend's whole domain and compares each point with the exact
// tube, once for each dialog class.
TEST_F(BlendTest, TheBlendIsAQuarterTubeOfTheRadiusAboutTheSpine)
{
    const double radius = 0.5;
    // The fillet dialog derives from the rolling ball one, so one loop can drive both through the
    // base pointer.
    std::unique_ptr<RollingBallBlendDialog> dialogs[] = {std::make_unique<RollingBallBlendDialog>(window_.get()),
                                                         std::make_unique<ConstantRadiusFilletDialog>(window_.get())};
    for (auto& dialog : dialogs) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        messages_.clear();
        const int blend = blend_through(*dialog, floor_, wall_, radius);
        // Read before the handle is asserted: if the dialog refused, the text of its box appears
        // in the failure output before the test stops.
        const std::string report = success_report();
        ASSERT_NE(blend, 0);
        // The two classes word their reports differently: the fillet gives the radius to three
        // decimals, the base dialog gives the mode and both ball directions. The continuity line
        // at the end is common to both.
        const bool fillet = dynamic_cast<ConstantRadiusFilletDialog*>(dialog.get()) != nullptr;
        EXPECT_EQ(report, (fillet ? "Constant radius fillet surface created successfully!\nHandle: " +
                                        std::to_string(blend) + "\nRadius: 0.500\n"
                                  : "Rolling Ball Blend surface created successfully!\nMode: Manual Offset "
                                    "Direction (along_normal/along_normal)\nHandle: " +
                                        std::to_string(blend) + "\n") +
                              "Continuity: " + dialog->measured_continuity.toStdString());
        EXPECT_EQ(dialog->created_surface, blend);
        const Domain domain = domain_of(blend);
        // Starts far above any sample, so the first point replaces it.
        double lowest_y = 1e9;
        double lowest_z = 1e9;
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                const Eigen::Vector3d p = surface_point(blend, domain.u0 + (domain.u1 - domain.u0) * i / 10.0,
                                                        domain.v0 + (domain.v1 - domain.v0) * j / 10.0);
                // On the tube about the spine y = z = r, on the side facing the edge.
                EXPECT_NEAR(std::hypot(p.y() - radius, p.z() - radius), radius, 1e-3) << p.transpose();
                // Its normal is the tube's radial direction, so where the tube meets a plane it is
                // that plane's normal: the blend is tangent to both planes along its contacts.
                const double u = domain.u0 + (domain.u1 - domain.u0) * i / 10.0;
                const double v = domain.v0 + (domain.v1 - domain.v0) * j / 10.0;
                // Evaluated at the same u and v as p, through the call that also gives the
                // tangents; the position check below makes sure both calls speak of the same point
                // before the normal is used.
                const SurfacePointDerivatives frame = test_kernel().evaluate_surface_derivatives_at_uv(blend, u, v);
                ASSERT_TRUE(frame.success) << frame.error;
                EXPECT_LT((frame.position - p).norm(), 1e-12);
                const Eigen::Vector3d normal = frame.du_tangent.cross(frame.dv_tangent).normalized();
                const Eigen::Vector3d radial = Eigen::Vector3d(0.0, p.y() - radius, p.z() - radius).normalized();
                // The absolute value accepts a normal pointing either way, as the order of u and v
                // decides its sign. The bound 1 - 1e-4 allows an angle of about 0.8 degrees.
                EXPECT_GT(std::abs(normal.dot(radial)), 1.0 - 1e-4) << p.transpose();
                // The distance check alone would accept the whole tube. The point y = 1, z = 0.5
                // is also 0.5 from the spine, but it lies on the far side and fails here.
                EXPECT_LE(p.y(), radius + 1e-3);
                EXPECT_LE(p.z(), radius + 1e-3);
                lowest_y = std::min(lowest_y, p.y());
                lowest_z = std::min(lowest_z, p.z());
            }
        }
        // It reaches both planes, where the tube is tangent to them, and the dialog says so.
        EXPECT_NEAR(lowest_y, 0.0, 1e-3);
        EXPECT_NEAR(lowest_z, 0.0, 1e-3);
        // "G1 (tangent)" is exactly 12 characters long; whatever the dialog adds after it is not
        // compared here.
        EXPECT_EQ(dialog->measured_continuity.left(12).toStdString(), "G1 (tangent)");
    }
}

// Each row has to give one box with the expected text, no new entity and an unchanged kernel
// surface count.
TEST_F(BlendTest, RefusalsShowABoxAndLeaveTheModelAsItWas)
{
    struct Case {
        const char* name;
        int first;
        int second;
        // The sign picks the ball's sides and the dialog class; the size is what gets typed. So
        // -0.5 means radius 0.5 with both directions set to "opposite_normal".
        double radius;
        const char* expected_text;
    };
    const Case cases[] = {
        {"one surface", floor_, 0, 0.5, "Please select two surfaces"},
        {"the same surface twice", floor_, floor_, 0.5, "two different surfaces"},
        {"radius 0", floor_, wall_, 0.0, "greater than 0"},
        // Both balls below the half-planes: their offsets never meet.
        {"the ball on the far sides", floor_, wall_, -0.5, "No blend of radius 0.5"},
        // Parallel planes 1 apart: no ball of radius 5 touches both.
        {"too large a ball", plane_, floor_, 5.0, "No blend of radius"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        messages_.clear();
        // A negative radius row stands for the ball against both normals, chosen by hand.
        std::unique_ptr<RollingBallBlendDialog> dialog = row.radius < 0.0
                                                             ? std::make_unique<RollingBallBlendDialog>(window_.get())
                                                             : std::make_unique<ConstantRadiusFilletDialog>(window_.get());
        dialog->surface1_direction_combo->setCurrentText(row.radius < 0.0 ? "opposite_normal" : "along_normal");
        dialog->surface2_direction_combo->setCurrentText(row.radius < 0.0 ? "opposite_normal" : "along_normal");
        // Both the application's entities and the kernel's surfaces are counted, because a surface
        // left in the kernel without being registered would not show up among the entity handles.
        const int surfaces_before = kernel_surface_count();
        const auto before = entity_handles();
        // The radius is typed without its sign, which is why the row with -0.5 expects a message
        // naming radius 0.5.
        EXPECT_EQ(blend_through(*dialog, row.first, row.second, std::abs(row.radius)), 0);
        ASSERT_EQ(messages_.size(), 1U);
        EXPECT_NE(messages_[0].text.find(row.expected_text), std::string::npos) << messages_[0].text;
        EXPECT_EQ(entity_handles(), before);
        EXPECT_EQ(kernel_surface_count(), surfaces_before);
    }
}

// The radius along the edge under each law, at the fraction f = (2 - x) / 4: the floor's normal
// +z crossed with the wall's +y points along -x.
TEST_F(BlendTest, VariableRadiusBlendHoldsTheBallOfEachRadiusAlongTheEdge)
{
    // One preset of radius points with one interpolation law, and the radius they should give at a
    // fraction f of the edge.
    struct Case {
        const char* preset;
        const char* law;
        std::function<double(double)> radius_at;
    };
    // A cubic step from a to b that is flat at both ends. Halfway between 0.8 and 2.0 it gives 0.8
    // + 1.2 · 0.25 · 2 = 1.4.
    const auto eased = [](double a, double b, double s) { return a + (b - a) * s * s * (3.0 - 2.0 * s); };
    // Linear runs from 0.5 at f = 0 to 1.5 at f = 1. Bulge rises from 0.8 to 2.0 at the middle and
    // falls back, each half rescaled to its own 0 to 1, so f = 0.25 gives 1.4.
    const Case cases[] = {
        {"Linear", "Linear", [](double f) { return 0.5 + f; }},
        {"Bulge", "Smooth",
         [&](double f) { return f < 0.5 ? eased(0.8, 2.0, f / 0.5) : eased(2.0, 0.8, (f - 0.5) / 0.5); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.law);
        RollingBallBlendDialog dialog(window_.get());
        dialog.variable_radius_enabled->setChecked(true);
        EXPECT_TRUE(dialog.variable_controls_widget->isVisibleTo(&dialog));
        // The single radius gives way to the list of radius points, so its spin box is greyed out
        // while the variable radius is on.
        EXPECT_FALSE(dialog.radius_spin->isEnabled());
        QTest::mouseClick(button_named(dialog, row.preset), Qt::LeftButton);
        // Set after the preset button, so that the law of this row is the one in force whatever
        // the preset does to the combo box.
        dialog.interpolation_combo->setCurrentText(row.law);
        messages_.clear();
        // The 1.0 still goes into the disabled spin box but must not shape the blend: a constant
        // radius of 1 would miss the expected radii at both ends of the edge.
        const int blend = blend_through(dialog, floor_, wall_, 1.0);
        EXPECT_NE(success_report().find("\nMode: Variable Radius\n"), std::string::npos);
        ASSERT_NE(blend, 0);
        const Domain domain = domain_of(blend);
        double lowest_y = 1e9;
        double lowest_z = 1e9;
        for (int i = 0; i <= 16; ++i) {
            for (int j = 0; j <= 16; ++j) {
                const Eigen::Vector3d p = surface_point(blend, domain.u0 + (domain.u1 - domain.u0) * i / 16.0,
                                                        domain.v0 + (domain.v1 - domain.v0) * j / 16.0);
                // The radius follows from the point's own x, not from u or v, so the check does
                // not depend on how the surface is parametrised. With the linear law, x = 2 gives
                // 0.5, x = 0 gives 1.0 and x = -2 gives 1.5.
                const double r = row.radius_at((2.0 - p.x()) / 4.0);
                EXPECT_NEAR(std::hypot(p.y() - r, p.z() - r), r, 2e-3) << p.transpose();
                EXPECT_LE(std::max(p.y(), p.z()), r + 2e-3) << p.transpose();
                lowest_y = std::min(lowest_y, p.y());
                lowest_z = std::min(lowest_z, p.z());
            }
        }
        // Much tighter than the 2e-3 allowed on the tube: the rows where the blend meets the
        // planes have to lie on them, while the surface in between may be an approximation.
        EXPECT_NEAR(lowest_y, 0.0, 1e-6);
        EXPECT_NEAR(lowest_z, 0.0, 1e-6);
        // Along its edges it lies on both planes and its normal is theirs.
        EXPECT_EQ(dialog.measured_continuity.left(12).toStdString(), "G1 (tangent)")
            << dialog.measured_continuity.toStdString();
    }
}

// Planes crossing along the x axis, so a ball fits in each quarter: the floor z = 0 (normal +z)
// and the wall y = 0 (normal +y), both reaching 2 to either side. The ball on side s_floor of the
// floor and s_wall of the wall has its centre at (x, s_wall·r, s_floor·r), and the edge is read
// along n_floor × n_wall = s_floor·s_wall·(−x), the normals pointing into the ball.
TEST_F(BlendTest, VariableRadiusBlendKeepsTheHandChosenBallSides)
{
    // These planes start at -2 across the edge as well, unlike floor_ and wall_, which end at it.
    // A ball below the floor or behind the wall needs that extra half to touch.
    const int floor = registered(kernel_api().create_surface_plane(-2.0, -2.0, 0.0, 4.0, 0.0, 0.0, 0.0, 4.0, 0.0), "plane");
    const int wall = registered(kernel_api().create_surface_plane(-2.0, 0.0, -2.0, 0.0, 0.0, 4.0, 4.0, 0.0, 0.0), "plane");
    // Each sign repeats its direction text as a number: -1 for "opposite_normal", 1 for
    // "along_normal". The two have to agree, as the dialog gets the text and the expected geometry
    // uses the sign.
    struct Case {
        const char* floor_side;
        const char* wall_side;
        int floor_sign;
        int wall_sign;
    };
    // The fourth combination, along both normals, is what the preceding test checks with the
    // dialog's directions left alone.
    const Case cases[] = {
        {"opposite_normal", "along_normal", -1, 1},
        {"along_normal", "opposite_normal", 1, -1},
        {"opposite_normal", "opposite_normal", -1, -1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.floor_side) + "/" + row.wall_side);
        RollingBallBlendDialog dialog(window_.get());
        dialog.variable_radius_enabled->setChecked(true);
        // Turning the variable radius on must not lock the side choice, since the directions are
        // set by hand after it.
        EXPECT_TRUE(dialog.ball_side_group->isEnabled());
        EXPECT_TRUE(dialog.surface1_direction_combo->isEnabled());
        dialog.surface1_direction_combo->setCurrentText(row.floor_side);
        dialog.surface2_direction_combo->setCurrentText(row.wall_side);
        QTest::mouseClick(button_named(dialog, "Linear"), Qt::LeftButton);
        messages_.clear();
        const int blend = blend_through(dialog, floor, wall, 1.0);
        EXPECT_NE(success_report().find("\nMode: Variable Radius\n"), std::string::npos);
        ASSERT_NE(blend, 0);
        const Domain domain = domain_of(blend);
        for (int i = 0; i <= 16; ++i) {
            for (int j = 0; j <= 16; ++j) {
                const Eigen::Vector3d p = surface_point(blend, domain.u0 + (domain.u1 - domain.u0) * i / 16.0,
                                                        domain.v0 + (domain.v1 - domain.v0) * j / 16.0);
                // Flipping one side reverses the edge, flipping both restores it. For -1 and 1 the
                // radius grows from 0.5 at x = -2 to 1.5 at x = 2; for -1 and -1 it grows from x =
                // 2 towards x = -2.
                const double f = row.floor_sign * row.wall_sign > 0 ? (2.0 - p.x()) / 4.0 : (p.x() + 2.0) / 4.0;
                const double r = 0.5 + f;
                // In the first row, at x = 0 where r = 1, the centre is y = 1, z = -1: in front of
                // the wall and below the floor.
                EXPECT_NEAR(std::hypot(p.y() - row.wall_sign * r, p.z() - row.floor_sign * r), r, 2e-3)
                    << p.transpose();
                // Multiplying by the sign turns "on the ball's side of the plane" into "not
                // negative" for every row; the small slack admits the contact points themselves.
                EXPECT_GT(row.floor_sign * p.z(), -1e-6) << p.transpose();
                EXPECT_GT(row.wall_sign * p.y(), -1e-6) << p.transpose();
            }
        }
        EXPECT_EQ(dialog.measured_continuity.left(12).toStdString(), "G1 (tangent)")
            << dialog.measured_continuity.toStdString();
    }
}

// The list carries over from one step to the next, so the order of the entries and clicks is part
// of the test.
TEST_F(BlendTest, RadiusPointsAreEditedAndCheckedAsTyped)
{
    RollingBallBlendDialog dialog(window_.get());
    record_messages(dialog);
    // Reads the widget afresh on each call, so the comparisons see what the user would see in the
    // list.
    const auto rows = [&] {
        std::vector<std::string> texts;
        for (int k = 0; k < dialog.radius_points_list->count(); ++k) {
            texts.push_back(dialog.radius_points_list->item(k)->text().toStdString());
        }
        return texts;
    };
    using Rows = std::vector<std::string>;
    EXPECT_EQ(rows(), (Rows{"t=0.000  r=0.800", "t=0.500  r=1.400", "t=1.000  r=1.000"}));
    struct Entry {
        const char* parameter;
        const char* radius;
        const char* refusal; // nullptr: accepted
    };
    // Each refused row has one thing wrong with it: 0.3 is a free, valid parameter, so only the
    // radius can be the cause there. The "nan" row matters because comparisons with NaN are false,
    // so a plain range check written as two comparisons could let it through.
    const Entry entries[] = {
        {"0.75", "0.5", nullptr},
        {"1.5", "1", "Parameter must be between 0.0 and 1.0"},
        {"0.3", "0", "Radius must be greater than 0"},
        {"0.3", "-1", "Radius must be greater than 0"},
        {"abc", "1", "Please enter valid numbers"},
        {"nan", "1", "Please enter valid numbers"},
        {"0.5", "2.0", "There is a radius point at t=0.500 already"},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(std::string(entry.parameter) + " " + entry.radius);
        messages_.clear();
        const Rows before = rows();
        dialog.param_entry->setText(entry.parameter);
        dialog.radius_entry->setText(entry.radius);
        QTest::mouseClick(button_named(dialog, "Add Point"), Qt::LeftButton);
        if (entry.refusal == nullptr) {
            EXPECT_TRUE(messages_.empty());
            EXPECT_EQ(rows().size(), before.size() + 1);
        } else {
            ASSERT_EQ(messages_.size(), 1U);
            EXPECT_NE(messages_[0].text.find(entry.refusal), std::string::npos) << messages_[0].text;
            EXPECT_EQ(rows(), before);
        }
    }
    // The accepted point went in between 0.5 and 1.0 although it was added last, so the list is
    // kept in order of t.
    EXPECT_EQ(rows(), (Rows{"t=0.000  r=0.800", "t=0.500  r=1.400", "t=0.750  r=0.500", "t=1.000  r=1.000"}));
    // With no current row there is nothing to remove, and the button must leave all four points in
    // place.
    dialog.radius_points_list->setCurrentRow(-1);
    QTest::mouseClick(button_named(dialog, "Remove"), Qt::LeftButton);
    EXPECT_EQ(rows().size(), 4U);
    dialog.radius_points_list->setCurrentRow(0);
    QTest::mouseClick(button_named(dialog, "Remove"), Qt::LeftButton);
    EXPECT_EQ(rows().front(), "t=0.500  r=1.400");
    // A preset replaces the points rather than adding to them: three were left, and the list then
    // holds exactly the preset's four.
    QTest::mouseClick(button_named(dialog, "Symmetric"), Qt::LeftButton);
    EXPECT_EQ(rows(), (Rows{"t=0.000  r=1.000", "t=0.250  r=0.500", "t=0.750  r=0.500", "t=1.000  r=1.000"}));
    // An unknown name must leave the current list alone instead of emptying it.
    dialog.apply_preset("no such preset");
    EXPECT_EQ(rows().size(), 4U);

    // A single point is no law: refused before the kernel is asked.
    dialog.radius_points_list->setCurrentRow(0);
    // Takes the four points down to one. Remove works on the current row, so row 0 is chosen again
    // after each click rather than relying on where the selection lands.
    for (int k = 0; k < 3; ++k) {
        QTest::mouseClick(button_named(dialog, "Remove"), Qt::LeftButton);
        dialog.radius_points_list->setCurrentRow(0);
    }
    dialog.variable_radius_enabled->setChecked(true);
    messages_.clear();
    const int surfaces_before = kernel_surface_count();
    EXPECT_EQ(blend_through(dialog, floor_, wall_, 1.0), 0);
    ASSERT_EQ(messages_.size(), 1U);
    EXPECT_NE(messages_[0].text.find("at least 2 control points"), std::string::npos);
    EXPECT_EQ(kernel_surface_count(), surfaces_before);
}

TEST_F(BlendTest, TheContactSolverFindsTheBallTouchingBothPlanes)
{
    const double radius = 0.5;
    // Asks the kernel directly, without a dialog, so a wrong ball here points at the solver and
    // not at the widgets.
    const SpineContact ball = test_kernel().solve_variable_spine_contact(floor_, wall_, radius, std::nullopt);
    ASSERT_TRUE(ball.success) << ball.error;
    ASSERT_TRUE(ball.converged);
    // The centre on the spine y = z = r; each contact the foot of the centre on its plane.
    EXPECT_NEAR(ball.center.y(), radius, 1e-6);
    EXPECT_NEAR(ball.center.z(), radius, 1e-6);
    // The ball may sit anywhere along the edge, so x is taken from the centre that was found. With
    // r = 0.5 the contacts are (x, 0.5, 0) on the floor and (x, 0, 0.5) on the wall.
    EXPECT_LT((ball.contact1 - Eigen::Vector3d(ball.center.x(), radius, 0.0)).norm(), 1e-6);
    EXPECT_LT((ball.contact2 - Eigen::Vector3d(ball.center.x(), 0.0, radius)).norm(), 1e-6);
    // Evaluating each plane at the returned parameters has to lead back to the returned contact,
    // so that the uv pair and the point can stand in for each other.
    EXPECT_LT((surface_point(floor_, ball.contact1_uv.x(), ball.contact1_uv.y()) - ball.contact1).norm(), 1e-9);
    EXPECT_LT((surface_point(wall_, ball.contact2_uv.x(), ball.contact2_uv.y()) - ball.contact2).norm(), 1e-9);

    const SpineContact refused = test_kernel().solve_variable_spine_contact(floor_, wall_, 0.0, std::nullopt);
    EXPECT_FALSE(refused.success);
    EXPECT_NE(refused.error.find("radius"), std::string::npos) << refused.error;

    // Through the dialog: the check shows the ball, and makes nothing.
    RollingBallBlendDialog dialog(window_.get());
    choose_surface(*dialog.first_surface_group, floor_);
    choose_surface(*dialog.second_surface_group, wall_);
    dialog.radius_spin->setValue(radius);
    const int surfaces_before = kernel_surface_count();
    QTest::mouseClick(dialog.check_ball_button, Qt::LeftButton);
    const std::string shown = dialog.ball_check_label->text().toStdString();
    // The text is matched from the middle of the coordinates, since the centre's x is not fixed by
    // the two planes while y and z both equal the radius.
    EXPECT_NE(shown.find("0.5000, 0.5000) touches surface"), std::string::npos) << shown;
    EXPECT_EQ(kernel_surface_count(), surfaces_before);
}

TEST_F(BlendTest, CancellingTheRunLeavesNoSurface)
{
    RollingBallBlendDialog dialog(window_.get());
    // Shown so that the visibility check at the end can tell an open dialog from one the cancelled
    // run closed.
    dialog.show();
    // Has to be armed before blend_through, which clicks create and returns only after the run is
    // over; the zero timer fires while that run is waiting.
    cancel_next_run(dialog);
    const int surfaces_before = kernel_surface_count();
    EXPECT_EQ(blend_through(dialog, floor_, wall_, 0.5), 0);
    // Cancelling is the user's own choice, so neither a success nor an error box may follow it.
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(kernel_surface_count(), surfaces_before);
    EXPECT_EQ(dialog.created_surface, 0);
    EXPECT_TRUE(dialog.isVisible());
}

// The fillet's continuity and its trim and merge options are shown as they are and cannot be
// changed: the ball gives tangent continuity, which the made fillet shows, and both surfaces stay.
TEST_F(BlendTest, TheFilletShowsItsFixedContinuityAndOptionsWithTheReason)
{
    ConstantRadiusFilletDialog dialog(window_.get());
    EXPECT_TRUE(dialog.g1_radio->isChecked());
    // Every one of these controls has to be disabled and also carry a reason, so the user can
    // learn why it does not respond.
    for (QWidget* fixed : std::initializer_list<QWidget*>{dialog.g0_radio, dialog.g1_radio, dialog.g2_radio,
                                                          dialog.trim_surfaces_checkbox, dialog.merge_result_checkbox}) {
        EXPECT_FALSE(fixed->isEnabled());
        EXPECT_FALSE(unavailable_control::reason_of(fixed).isEmpty());
    }
    const int blend = blend_through(dialog, floor_, wall_, 0.5);
    ASSERT_NE(blend, 0) << (messages_.empty() ? "" : messages_.front().text);
    EXPECT_EQ(dialog.measured_continuity.left(12).toStdString(), "G1 (tangent)");
    // Both inputs are still registered after the fillet, which agrees with the trim and merge
    // options being out of use.
    EXPECT_NE(window_->entity_lifecycle_manager->get_entity(floor_), nullptr);
    EXPECT_NE(window_->entity_lifecycle_manager->get_entity(wall_), nullptr);
}

TEST_F(BlendTest, OptionsNothingHonoursAreShownDisabledAndTheValidationSwitchIsHonoured)
{
    RollingBallBlendDialog dialog(window_.get());
    dialog.show();
    for (QCheckBox* inert : {dialog.preview_enabled, dialog.auto_update_preview}) {
        EXPECT_FALSE(inert->isEnabled()) << inert->text().toStdString();
        EXPECT_TRUE(inert->toolTip().startsWith("No effect: ")) << inert->text().toStdString();
    }
    // These two are read through reason_of instead of the start of the tooltip, because a tooltip
    // may begin with the control's own description, as the solver's does.
    for (QCheckBox* inert : {dialog.cleanup_intermediate, dialog.use_variable_spine_solver}) {
        EXPECT_FALSE(inert->isEnabled()) << inert->text().toStdString();
        EXPECT_TRUE(unavailable_control::reason_of(inert).startsWith("No effect: ")) << inert->text().toStdString();
    }
    EXPECT_TRUE(dialog.cleanup_intermediate->isChecked());
    EXPECT_TRUE(dialog.use_variable_spine_solver->toolTip().startsWith(
        "Enable the advanced Variable Spine Contact Solver for improved geometric accuracy.\n"));
    ASSERT_TRUE(dialog.enable_validation->isEnabled());
    EXPECT_TRUE(dialog.enable_validation->isChecked());
    // Without the validity check the kernel still makes the quarter tube, and keeps nothing else.
    click_indicator(dialog.enable_validation);
    // Asserted, because if the click missed the indicator the rest would run with validation still
    // on and prove nothing about the switch.
    ASSERT_FALSE(dialog.enable_validation->isChecked());
    const int surfaces_before = kernel_surface_count();
    const int blend = blend_through(dialog, floor_, wall_, 0.5);
    ASSERT_NE(blend, 0) << (messages_.empty() ? "" : messages_.front().text);
    // Exactly one more surface: the blend itself, with no offset or other helper surface left
    // behind in the kernel.
    EXPECT_EQ(kernel_surface_count(), surfaces_before + 1);
}

TEST_F(BlendTest, HelpExplainsEachDialog)
{
    struct Case {
        // Builds the dialog inside the loop, so each one lives only for its own row.
        std::function<std::unique_ptr<RollingBallBlendDialog>()> make;
        const char* title;
        const char* begins;
    };
    const Case cases[] = {
        {[this] { return std::make_unique<RollingBallBlendDialog>(window_.get()); }, "Rolling Ball Blend Help",
         "<h3>Rolling Ball Blend Surface</h3><p><b>Algorithm:</b><br>"},
        {[this] { return std::make_unique<ConstantRadiusFilletDialog>(window_.get()); }, "Constant Radius Fillet Help",
         "Constant Radius Fillet creates a smooth blend surface between two surfaces.\n\nSteps:\n"
         "1. Select two surfaces to blend\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.title);
        messages_.clear();
        auto dialog = row.make();
        record_messages(*dialog);
        QTest::mouseClick(dialog->help_button, Qt::LeftButton);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].title, row.title);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix and gives npos otherwise.
        EXPECT_EQ(messages_[0].text.rfind(row.begins, 0), 0u) << messages_[0].text;
    }
    // After the loop messages_ still holds the box of the last row, so this reads the fillet's
    // help and depends on that row staying last.
    EXPECT_NE(messages_[0].text.find("with the specified continuity."), std::string::npos);
}

TEST_F(BlendTest, TheFilletsPreviewSaysItIsNotAvailable)
{
    ConstantRadiusFilletDialog dialog(window_.get());
    // Without this, isVisible would be false for every child, and both the label check and the
    // hidden group check would lose their meaning.
    dialog.show();
    EXPECT_TRUE(dialog.preview_enabled_checkbox->isChecked());
    EXPECT_FALSE(dialog.preview_enabled_checkbox->isEnabled());
    EXPECT_TRUE(unavailable_control::reason_of(dialog.preview_enabled_checkbox).startsWith("No effect: "));
    bool placeholder = false;
    // The label is found by its text among all the dialog's labels, and it counts only if it is
    // actually on screen.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        placeholder = placeholder ||
                      (label->text() == "Preview will be implemented in Phase 3 backend integration" && label->isVisible());
    }
    EXPECT_TRUE(placeholder);
    EXPECT_FALSE(dialog.advanced_group->isVisible());
}

} // namespace
