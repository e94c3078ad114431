/*
 * Drives the real creation dialogs for lines, circles, arcs, cones, cubes and ellipses and
 * measures what the kernel made of the typed values. A test takes a model_state() first, fills the
 * form, presses create, and then finds the new entity by comparing with that state. Points sampled
 * from the new curve or surface are held against the closed form of the shape. Message boxes land
 * in boxes_, so capture_boxes has to be called before the press. The refusal tests turn this
 * round: the model must equal the earlier state and the dialog must not be accepted.
 */
#include "gui/status_system.h"
#include "curve_dialogs/curve_dialogs_test_support.h"

#include "dialogs/curves/cone_dialog.h"
#include "dialogs/curves/cube_dialog.h"
#include "dialogs/curves/curve_creation_dialogs.h"
#include "dialogs/curves/ellipse_dialog.h"

#include <Eigen/Geometry>

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <QColor>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// In model units. End points that pass through angles or normalised axes are given 1e-8 instead,
// at the place where they are compared.
constexpr double tolerance = 1e-9;

// Types the value into the box as a user would, minus sign included.
void type_into(QDoubleSpinBox* box, double value)
{
    // Selecting first makes the keys replace the old number instead of being inserted into it.
    box->selectAll();
    // Three decimals are typed, so callers must pass values that survive that rounding: -7.125
    // does, 1.0 / 3 would fail the check below.
    QTest::keyClicks(box, QString::number(value, 'f', 3));
    // Commits the text without Enter or a change of focus, so this works on a dialog that was
    // never shown.
    box->interpretText();
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_DOUBLE_EQ(box->value(), value);
}

void type_vector(QDoubleSpinBox* x, QDoubleSpinBox* y, QDoubleSpinBox* z, const Eigen::Vector3d& v)
{
    type_into(x, v.x());
    type_into(y, v.y());
    type_into(z, v.z());
}

void type_text(QLineEdit* x, QLineEdit* y, QLineEdit* z, const Eigen::Vector3d& v)
{
    // These fields hold free text, so the value goes in with 17 significant digits, enough for a
    // double to come back unchanged.
    for (auto [field, value] : {std::pair{x, v.x()}, std::pair{y, v.y()}, std::pair{z, v.z()}}) {
        field->selectAll();
        QTest::keyClicks(field, QString::number(value, 'g', 17));
    }
}

// An arc's angle 0 direction around a unit normal, as the dialog names it: the x axis in its plane.
Eigen::Vector3d angle_zero(const Eigen::Vector3d& n)
{
    // Takes the part of X along n away from X. For n = (1/3, -2/3, 2/3) that leaves (8/9, 2/9,
    // -2/9) before normalising. n must have unit length and must not be parallel to X, where
    // nothing would be left to give a direction.
    return (Eigen::Vector3d::UnitX() - n.x() * n).normalized();
}

using PrimitiveDialogsTest = CurveDialogTest;

// Each row types its values into the real form, presses create, and checks what the kernel made
// against the closed form of the shape; the registry must hold exactly one new entity of the type.
TEST_F(PrimitiveDialogsTest, EveryPrimitiveLiesWhereItsClosedFormSays)
{
    const Eigen::Vector3d c(-3.5, 2.25, -1.0);
    // Its length is 3. The forms get this vector as it is and the checks use the unit vector n, so
    // a normal that is not of unit length has to work.
    const Eigen::Vector3d tilted = Eigen::Vector3d(1.0, -2.0, 2.0);
    const Eigen::Vector3d n = tilted.normalized();
    // One row per shape. press and fill must name the same dialog class, because press casts the
    // base reference with an unchecked static_cast to reach create_button.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CurveDialogBase>()> fill;
        std::function<void(CurveDialogBase&)> press;
        std::string entity_type;
        std::function<void(int handle)> check;
    };
    const Case cases[] = {
        {"line with negative coordinates",
         [&] {
             auto d = std::make_unique<CreateLineDialog>(window_.get());
             type_vector(d->start_x, d->start_y, d->start_z, {-5.0, -2.5, 1.0});
             type_vector(d->end_x, d->end_y, d->end_z, {4.0, -7.125, -3.0});
             return d;
         },
         [](CurveDialogBase& d) { QTest::mouseClick(static_cast<CreateLineDialog&>(d).create_button, Qt::LeftButton); },
         "line",
         [](int h) {
             const auto p = curve_samples(h);
             EXPECT_LT((p.front() - Eigen::Vector3d(-5.0, -2.5, 1.0)).norm(), tolerance);
             EXPECT_LT((p.back() - Eigen::Vector3d(4.0, -7.125, -3.0)).norm(), tolerance);
         }},
        {"circle with a tilted normal",
         [&] {
             auto d = std::make_unique<CreateCircleDialog>(window_.get());
             type_vector(d->center_x, d->center_y, d->center_z, c);
             type_into(d->radius, 2.5);
             type_vector(d->normal_x, d->normal_y, d->normal_z, tilted);
             return d;
         },
         [](CurveDialogBase& d) { QTest::mouseClick(static_cast<CreateCircleDialog&>(d).create_button, Qt::LeftButton); },
         "circle",
         [&](int h) {
             // A fixed distance from the centre together with a zero offset along the normal is
             // what makes the points a circle in the typed plane; neither check is enough alone.
             for (const auto& p : curve_samples(h)) {
                 EXPECT_NEAR((p - c).norm(), 2.5, tolerance);
                 EXPECT_NEAR((p - c).dot(n), 0.0, tolerance);
             }
         }},
        {"arc with a tilted normal from 30 to 250 degrees",
         [&] {
             auto d = std::make_unique<CreateArcDialog>(window_.get());
             type_vector(d->center_x, d->center_y, d->center_z, c);
             type_into(d->radius, 1.5);
             type_vector(d->normal_x, d->normal_y, d->normal_z, tilted);
             type_into(d->start_angle, 30.0);
             type_into(d->end_angle, 250.0);
             return d;
         },
         [](CurveDialogBase& d) { QTest::mouseClick(static_cast<CreateArcDialog&>(d).create_button, Qt::LeftButton); },
         "arc",
         [&](int h) {
             const auto p = curve_samples(h);
             for (const auto& q : p) {
                 EXPECT_NEAR((q - c).norm(), 1.5, tolerance);
                 EXPECT_NEAR((q - c).dot(n), 0.0, tolerance);
             }
             // a, b and n form a right-handed frame, so angles grow counterclockwise as seen from
             // the tip of n. Swapping the factors of the cross product would mirror the expected
             // end points.
             const Eigen::Vector3d a = angle_zero(n);
             const Eigen::Vector3d b = n.cross(a);
             const auto at = [&](double degrees) {
                 const double t = degrees * std::numbers::pi / 180.0;
                 return Eigen::Vector3d(c + 1.5 * (std::cos(t) * a + std::sin(t) * b));
             };
             // The radius and plane checks hold for any arc of this circle; the two ends tie it to
             // the typed angles.
             EXPECT_LT((p.front() - at(30.0)).norm(), 1e-8);
             EXPECT_LT((p.back() - at(250.0)).norm(), 1e-8);
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Taken anew for each row, since the entities of earlier rows stay in the model and must
        // not count as new.
        const ModelState before = model_state();
        auto dialog = row.fill();
        capture_boxes(*dialog);
        row.press(*dialog);
        EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : boxes_.front().text.toStdString());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        const int handle = new_entity(before);
        // Stops here when nothing was made, because at() throws for a handle that the registry
        // does not hold.
        ASSERT_GT(handle, 0);
        EXPECT_EQ(registry_->entities.at(handle).type, row.entity_type);
        row.check(handle);
    }
}

// From 0° to 180° counterclockwise about +z is the half above the centre; an arc measured from the
// y axis instead drew the left half. The view, seen from the top, shows which half was drawn.
TEST_F(PrimitiveDialogsTest, AHalfArcFromZeroDegreesIsDrawnAboveItsCentre)
{
    const Eigen::Vector3d c(20.0, 0.0, 0.0);
    const ModelState before = model_state();
    CreateArcDialog dialog(window_.get());
    capture_boxes(dialog);
    type_vector(dialog.center_x, dialog.center_y, dialog.center_z, c);
    type_into(dialog.radius, 2.0);
    type_vector(dialog.normal_x, dialog.normal_y, dialog.normal_z, Eigen::Vector3d::UnitZ());
    type_into(dialog.start_angle, 0.0);
    type_into(dialog.end_angle, 180.0);
    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    ASSERT_TRUE(boxes_.empty()) << boxes_.front().text.toStdString();
    const int handle = new_entity(before);
    ASSERT_GT(handle, 0);
    const auto samples = curve_samples(handle);
    EXPECT_LT((samples.front() - Eigen::Vector3d(22.0, 0.0, 0.0)).norm(), 1e-8);
    // The middle sample need not fall exactly on 90°, so the bound is wide: 0.1 on a radius of 2
    // is about 2.9° along the arc. The left half would put this sample near (18, 0, 0), far
    // outside it.
    EXPECT_LT((samples[samples.size() / 2] - Eigen::Vector3d(20.0, 2.0, 0.0)).norm(), 0.1);
    EXPECT_LT((samples.back() - Eigen::Vector3d(18.0, 0.0, 0.0)).norm(), 1e-8);

    look_from_top(3.0);
    vtkCamera* camera = view_->renderer()->GetActiveCamera();
    // Focal point and position share x and y, so the camera looks straight down on the arc's
    // centre at x = 20. The clipping range depends on the camera's place and has to be worked out
    // again after the move.
    camera->SetFocalPoint(c.data());
    camera->SetPosition(c.x(), c.y(), c.z() + 50.0);
    view_->renderer()->ResetCameraClippingRange();
    const QImage image = frame().convertToFormat(QImage::Format_RGB32);
    // Widget positions are in logical pixels and the image is in device pixels. At a ratio of 2
    // the widget point (100, 80) is image pixel (200, 160).
    const double ratio = view_->devicePixelRatioF();
    // The reference colour is read at the centre of the arc, 2 units away from the curve itself.
    const QColor background(image.pixel(static_cast<int>(widget_position(c).x() * ratio),
                                        static_cast<int>(widget_position(c).y() * ratio)));
    // How far the brightest pixel within two pixels of a world point is from the background.
    const auto drawn = [&](const Eigen::Vector3d& world) {
        const QPoint at = widget_position(world) * ratio;
        // The score is the sum of the three channel differences, from 0 to 765. Taking the largest
        // over 5 by 5 pixels keeps a thin curve from being missed when the position is rounded to
        // a neighbouring pixel.
        int most = 0;
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                const QColor p(image.pixel(at.x() + dx, at.y() + dy));
                most = std::max(most, std::abs(p.red() - background.red()) + std::abs(p.green() - background.green()) +
                                          std::abs(p.blue() - background.blue()));
            }
        }
        return most;
    };
    // (√2, √2) has length 2, so the four probes sit on the full circle at 45°, 135°, 225° and
    // 315°, in the middle of each quarter.
    const double d = std::sqrt(2.0);
    // A drawn quarter must score above 120 and an empty one below 30, so a faint result between
    // the two fails either way.
    EXPECT_GT(drawn(c + Eigen::Vector3d(d, d, 0.0)), 120) << "the upper right quarter is not drawn";
    EXPECT_GT(drawn(c + Eigen::Vector3d(-d, d, 0.0)), 120) << "the upper left quarter is not drawn";
    EXPECT_LT(drawn(c + Eigen::Vector3d(-d, -d, 0.0)), 30) << "the lower left quarter is drawn";
    EXPECT_LT(drawn(c + Eigen::Vector3d(d, -d, 0.0)), 30) << "the lower right quarter is drawn";
}

TEST_F(PrimitiveDialogsTest, AConeAlongATiltedAxisHasItsRadiiAtTheBaseAndAtItsHeight)
{
    struct Case {
        const char* name;
        Eigen::Vector3d center;
        Eigen::Vector3d axis;
        double base_radius;
        double top_radius;
        double height;
    };
    // A top radius of 0, one smaller than the base and one equal to it give a cone, a frustum and
    // a cylinder, which the single radius formula below covers. The axes are not all of unit
    // length, so the height must not scale with the axis typed.
    const Case cases[] = {
        {"pointed cone on a tilted axis", {-2.0, 1.0, -0.5}, {0.6, -0.3, 0.7}, 1.5, 0.0, 3.0},
        {"truncated cone along -X", {0.5, -4.0, 2.0}, {-1.0, 0.0, 0.0}, 2.0, 0.75, 1.25},
        {"cylinder", {1.0, 1.0, 1.0}, {0.0, 1.0, 0.2}, 1.0, 1.0, 2.0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const ModelState before = model_state();
        CreateConeDialog dialog(window_.get());
        capture_boxes(dialog);
        type_vector(dialog.center_x, dialog.center_y, dialog.center_z, row.center);
        type_vector(dialog.axis_x, dialog.axis_y, dialog.axis_z, row.axis);
        type_into(dialog.base_radius, row.base_radius);
        type_into(dialog.top_radius, row.top_radius);
        type_into(dialog.height, row.height);
        QTest::mouseClick(dialog.create_button, Qt::LeftButton);
        ASSERT_TRUE(boxes_.empty()) << boxes_.front().text.toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const int handle = new_entity(before);
        ASSERT_GT(handle, 0);
        // The profile line is gone again: the kernel holds no more curves than before.
        EXPECT_EQ(kernel_api().get_curves_count(), before.curves);
        const Eigen::Vector3d a = row.axis.normalized();
        // Both start far outside any possible value, so the checks after the loop also fail if the
        // surface gives no samples.
        double lowest = 1e9;
        double highest = -1e9;
        for (const auto& p : surface_samples(handle)) {
            // s is the distance from the base along the axis, and radial is what remains at right
            // angles to it.
            const double s = (p - row.center).dot(a);
            const double radial = (p - row.center - s * a).norm();
            lowest = std::min(lowest, s);
            highest = std::max(highest, s);
            // The radius runs linearly from base to top. For the truncated cone halfway up, at s =
            // 0.625, it is 2 + (0.75 - 2) * 0.625 / 1.25 = 1.375.
            EXPECT_NEAR(radial, row.base_radius + (row.top_radius - row.base_radius) * s / row.height, 1e-8);
        }
        // The radius formula would also hold on a piece of the surface, so the samples must reach
        // from the base to the full height.
        EXPECT_NEAR(lowest, 0.0, 1e-8);
        EXPECT_NEAR(highest, row.height, 1e-8);
    }
}

TEST_F(PrimitiveDialogsTest, ACubesSixFacesBoundTheCube)
{
    const Eigen::Vector3d c(-2.5, 3.0, -1.25);
    const double side = 1.5;
    const ModelState before = model_state();
    CreateCubeDialog dialog(window_.get());
    capture_boxes(dialog);
    type_vector(dialog.center_x, dialog.center_y, dialog.center_z, c);
    type_into(dialog.side_length, side);
    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A cube arrives as six plane entities, not one, so the handles missing from the earlier state
    // are gathered here by hand.
    std::vector<int> faces;
    for (const auto& [handle, record] : registry_->entities) {
        if (std::find(before.entities.begin(), before.entities.end(), handle) == before.entities.end()) {
            faces.push_back(handle);
            EXPECT_EQ(record.type, "plane");
        }
    }
    ASSERT_EQ(faces.size(), 6U);
    // Pairs of axis index and sign, one for each side of the cube. Six faces of the right size
    // could still lie on top of each other; six different pairs show that every side is covered.
    std::set<std::pair<int, int>> sides_met;
    for (const int face : faces) {
        for (const auto& p : surface_samples(face, 5)) {
            const Eigen::Vector3d d = p - c;
            // On the surface of an axis-aligned cube the largest offset from the centre, in
            // absolute value, is half the side, here 0.75.
            EXPECT_NEAR(d.cwiseAbs().maxCoeff(), side / 2, 1e-9);
            Eigen::Index axis = 0;
            // The index of the largest component names the side: an offset of (0.1, -0.75, 0.3)
            // gives axis 1 and sign -1. Points on an edge belong to two sides and count for one of
            // them.
            d.cwiseAbs().maxCoeff(&axis);
            sides_met.insert({static_cast<int>(axis), d[axis] > 0 ? 1 : -1});
        }
    }
    EXPECT_EQ(sides_met.size(), 6U);
}

TEST_F(PrimitiveDialogsTest, AnEllipseLiesInTheTypedPlaneWithItsLongerAxisAlongTheTypedDirection)
{
    struct Case {
        const char* name;
        Eigen::Vector3d normal;
        Eigen::Vector3d major;
        double typed_major;
        double typed_minor;
        double start_degrees;
        double end_degrees;
    };
    // In each row the major direction is perpendicular to the normal, as in (1, 1, 1) · (1, -1, 0)
    // = 0. The check relies on it, since u, v and n are used as an orthonormal frame.
    const Case cases[] = {
        {"full ellipse in a tilted plane", {1.0, 1.0, 1.0}, {1.0, -1.0, 0.0}, 3.0, 1.25, 0.0, 360.0},
        // Longer minor: the lengths are exchanged and the longer one stays along the typed axis.
        {"swapped lengths", {0.0, 0.0, 1.0}, {0.0, 1.0, 0.0}, 1.0, 2.5, 0.0, 360.0},
        {"half arc in the XZ plane", {0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}, 2.0, 1.0, 0.0, 180.0},
    };
    const Eigen::Vector3d c(-1.5, 0.75, 2.0);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const ModelState before = model_state();
        EllipseDialog dialog(window_.get());
        capture_boxes(dialog);
        type_text(dialog.center_x, dialog.center_y, dialog.center_z, c);
        type_text(dialog.normal_x, dialog.normal_y, dialog.normal_z, row.normal);
        type_text(dialog.major_axis_x, dialog.major_axis_y, dialog.major_axis_z, row.major);
        dialog.semi_major_axis->setText(QString::number(row.typed_major));
        dialog.semi_minor_axis->setText(QString::number(row.typed_minor));
        dialog.start_angle->setText(QString::number(row.start_degrees));
        dialog.end_angle->setText(QString::number(row.end_degrees));
        QTest::mouseClick(dialog.create_button, Qt::LeftButton);
        ASSERT_TRUE(boxes_.empty()) << boxes_.front().text.toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const int handle = new_entity(before);
        ASSERT_GT(handle, 0);
        EXPECT_EQ(registry_->entities.at(handle).type, "ellipse");
        // The longer length is expected along the typed direction whichever field it came from.
        // Typed as 1 and 2.5, the ellipse has a = 2.5 and b = 1 and starts at (-1.5, 3.25, 2).
        const double a = std::max(row.typed_major, row.typed_minor);
        const double b = std::min(row.typed_major, row.typed_minor);
        const Eigen::Vector3d n = row.normal.normalized();
        const Eigen::Vector3d u = row.major.normalized();
        const Eigen::Vector3d v = n.cross(u);
        const auto p = curve_samples(handle);
        for (const auto& q : p) {
            const Eigen::Vector3d d = q - c;
            EXPECT_NEAR(d.dot(n), 0.0, 1e-9);
            // The ellipse equation in the frame of u and v. It holds for the half arc as well, so
            // it says nothing about how much of the ellipse was made.
            EXPECT_NEAR(std::pow(d.dot(u) / a, 2) + std::pow(d.dot(v) / b, 2), 1.0, 1e-9);
        }
        // Angle 0 is the end of the longer axis along the typed direction.
        EXPECT_LT((p.front() - (c + a * u)).norm(), 1e-8);
    }
}

// Refusals of the primitive dialogs: each shows its box, stays open, and the kernel and the registry
// keep what they had.
// A minus typed into the radius is not dropped to leave a radius of 2: the value is refused whole,
// the window says why, and the radius stays as it was.
TEST_F(PrimitiveDialogsTest, ATypedNegativeRadiusIsRefusedWhole)
{
    CreateCircleDialog dialog(window_.get());
    dialog.show();
    // The dialog is really shown here because the test works with keyboard focus and the Return
    // key.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QDoubleSpinBox* radius = dialog.radius;
    const double before = radius->value();
    radius->setFocus();
    radius->selectAll();
    QTest::keyClicks(radius, "-2");
    // The minus must still stand in the box before Return; had it been dropped while typing, the
    // box would hold 2, a valid radius.
    EXPECT_EQ(radius->cleanText(), "-2");
    // Return ends the edit and may also trigger a dialog's default button, which is why the result
    // is checked as well.
    QTest::keyClick(radius, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(radius->value(), before);
    const std::string status = window_->status_system->current_message().toStdString();
    EXPECT_NE(status.find("-2.0 is out of range"), std::string::npos) << status;
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "Enter on a refused value made the circle";
}

// A refused value does not act: clicking Create Circle straight from a box holding -2 is refused
// at the box, the dialog stays open with the refusal shown and nothing is made, whether the
// button takes the focus (the box's edit ends as the click begins) or not (the click ends it).
// The next click acts on the value the box shows again.
TEST_F(PrimitiveDialogsTest, ACreateClickOnARefusedNumberMakesNothing)
{
    for (const bool button_takes_focus : {true, false}) {
        SCOPED_TRACE(button_takes_focus ? "button takes the focus" : "button takes no focus");
        CreateCircleDialog dialog(window_.get());
        capture_boxes(dialog);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Focus moves between widgets only in the active window, and the end of an edit depends on
        // the focus leaving the box.
        QApplication::setActiveWindow(&dialog);
        if (!button_takes_focus) {
            // Without a focus policy the click leaves the focus in the box, so the edit is still
            // open when the button acts.
            dialog.create_button->setFocusPolicy(Qt::NoFocus);
        }
        QDoubleSpinBox* radius = dialog.radius;
        QTest::mouseClick(radius, Qt::LeftButton);
        radius->selectAll();
        // A valid 3 is committed with Tab first. It is the value the box must fall back to, and it
        // tells the fallback apart from the form's initial radius.
        QTest::keyClicks(radius, "3");
        QTest::keyClick(radius, Qt::Key_Tab);
        ASSERT_DOUBLE_EQ(radius->value(), 3.0);
        QTest::mouseClick(radius, Qt::LeftButton);
        radius->selectAll();
        QTest::keyClicks(radius, "-2");
        // Taken after the typing and right before the click, so any difference comes from the
        // click alone.
        const ModelState before = model_state();
        QTest::mouseClick(dialog.create_button, Qt::LeftButton);
        // Runs work that the click may have queued, so a circle made with a delay would be noticed
        // too.
        QApplication::processEvents();
        EXPECT_EQ(model_state(), before) << "the click on a refused radius made a circle";
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(radius->value(), 3.0);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_TRUE(QToolTip::text().contains("-2.0 is out of range")) << QToolTip::text().toStdString();
        const std::string status = window_->status_system->current_message().toStdString();
        EXPECT_NE(status.find("-2.0 is out of range"), std::string::npos) << status;

        // Nothing is retyped. The comparison still uses the state from before the first click, so
        // the circle found is the only thing that both clicks made.
        QTest::mouseClick(dialog.create_button, Qt::LeftButton);
        const int circle = new_entity(before);
        ASSERT_GT(circle, 0) << "the click after the refusal made nothing";
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const auto arc = test_kernel().get_arc_properties(circle);
        ASSERT_TRUE(arc);
        // The circle has the restored radius of 3, not 2 from a refused -2 with its sign lost.
        EXPECT_NEAR(arc->radius, 3.0, tolerance);
    }
}

TEST_F(PrimitiveDialogsTest, ARefusedPrimitiveLeavesTheModelAsItWas)
{
    // Given an empty list of library paths, this kernel object has no library to load. It is
    // declared ahead of the rows because dialogs keep a pointer to it and must be destroyed before
    // it.
    SafeTolvane no_library(std::vector<std::filesystem::path>{});
    // In these rows "Invalid Input" titles values the form itself turns down, and "Error" titles a
    // creation that failed in the kernel call. text_part is only the beginning of the message, so
    // details that follow it may vary.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CurveDialogBase>()> fill;
        std::function<void(CurveDialogBase&)> press;
        QString title;
        QString text_part;
    };
    // One press helper per dialog class, shared by the rows below. As above, the cast is right
    // only when the row's fill builds that same class.
    const auto press_line = [](CurveDialogBase& d) {
        QTest::mouseClick(static_cast<CreateLineDialog&>(d).create_button, Qt::LeftButton);
    };
    const auto press_circle = [](CurveDialogBase& d) {
        QTest::mouseClick(static_cast<CreateCircleDialog&>(d).create_button, Qt::LeftButton);
    };
    const auto press_arc = [](CurveDialogBase& d) {
        QTest::mouseClick(static_cast<CreateArcDialog&>(d).create_button, Qt::LeftButton);
    };
    const auto press_cone = [](CurveDialogBase& d) {
        QTest::mouseClick(static_cast<CreateConeDialog&>(d).create_button, Qt::LeftButton);
    };
    const auto press_ellipse = [](CurveDialogBase& d) {
        QTest::mouseClick(static_cast<EllipseDialog&>(d).create_button, Qt::LeftButton);
    };
    const Case cases[] = {
        {"circle with a zero normal",
         [&] {
             auto d = std::make_unique<CreateCircleDialog>(window_.get());
             d->set_normal(0, 0, 0);
             return d;
         },
         press_circle, "Invalid Input", "The normal vector must not be zero"},
        {"arc with a zero normal",
         [&] {
             auto d = std::make_unique<CreateArcDialog>(window_.get());
             d->set_normal(0, 0, 0);
             return d;
         },
         press_arc, "Invalid Input", "The normal vector must not be zero"},
        {"arc with equal angles, refused by the kernel",
         [&] {
             auto d = std::make_unique<CreateArcDialog>(window_.get());
             d->set_angles(45, 45);
             return d;
         },
         press_arc, "Error", "Arc creation failed: Start and end angles cannot be the same"},
        {"cone with a zero axis",
         [&] {
             auto d = std::make_unique<CreateConeDialog>(window_.get());
             // Clearing Z is enough for a zero axis, because X and Y of a new cone form are
             // already 0.
             d->axis_z->setValue(0.0);
             return d;
         },
         press_cone, "Invalid Input", "The axis direction must not be zero"},
        {"ellipse with text that is not a number",
         [&] {
             auto d = std::make_unique<EllipseDialog>(window_.get());
             d->center_y->setText("1,5");
             return d;
         },
         press_ellipse, "Invalid Input", "Center Y: '1,5' is not a finite number"},
        {"ellipse with NaN",
         [&] {
             auto d = std::make_unique<EllipseDialog>(window_.get());
             d->end_angle->setText("nan");
             return d;
         },
         press_ellipse, "Invalid Input", "End angle: 'nan'"},
        {"ellipse with a zero normal",
         [&] {
             auto d = std::make_unique<EllipseDialog>(window_.get());
             d->set_normal(0, 0, 0);
             return d;
         },
         press_ellipse, "Invalid Input", "The normal vector must not be zero"},
        {"ellipse with a negative semi-axis",
         [&] {
             auto d = std::make_unique<EllipseDialog>(window_.get());
             d->semi_minor_axis->setText("-1");
             return d;
         },
         press_ellipse, "Invalid Input", "Semi-major and semi-minor axes must be positive"},
        {"ellipse with equal angles, refused by the kernel",
         [&] {
             auto d = std::make_unique<EllipseDialog>(window_.get());
             // The start angle is left at its initial 0, so both angles are equal. They are valid
             // numbers within range, and the refusal comes from the kernel.
             d->end_angle->setText("0.0");
             return d;
         },
         press_ellipse, "Error", "Ellipse creation failed: Start and end angles cannot be the same"},
        {"ellipse with a huge angle",
         [&] {
             auto d = std::make_unique<EllipseDialog>(window_.get());
             // 1e300 is a finite number and passes the number check, so the ±720° limit is what
             // has to stop it.
             d->end_angle->setText("1e300");
             return d;
         },
         press_ellipse, "Invalid Input", "Start and end angles must lie between -720° and 720°"},
        {"ellipse arc of more than one turn",
         [&] {
             auto d = std::make_unique<EllipseDialog>(window_.get());
             // Each angle is within ±720°, but from -90° to 360° is 450°, more than one turn.
             d->start_angle->setText("-90");
             d->end_angle->setText("360");
             return d;
         },
         press_ellipse, "Invalid Input", "Start and end angles may span at most one full turn (360°)"},
        {"line whose ends coincide",
         [&] {
             auto d = std::make_unique<CreateLineDialog>(window_.get());
             type_vector(d->start_x, d->start_y, d->start_z, {0.0, 0.0, 0.0});
             type_vector(d->end_x, d->end_y, d->end_z, {0.0, 0.0, 0.0});
             return d;
         },
         press_line, "Invalid Input", "The start and end points must be more than 0.0001 apart; they are 0 apart"},
        {"line without a kernel library",
         [&] {
             auto d = std::make_unique<CreateLineDialog>(window_.get());
             // The kernel is exchanged after construction and before the press; the form's values
             // stay valid, so the only thing that can fail is the creation.
             d->kernel = &no_library;
             return d;
         },
         press_line, "Error", "Line creation failed: "},
        {"cone without a kernel library",
         [&] {
             auto d = std::make_unique<CreateConeDialog>(window_.get());
             d->kernel = &no_library;
             return d;
         },
         press_cone, "Error", "Cone creation failed: "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const ModelState before = model_state();
        auto dialog = row.fill();
        capture_boxes(*dialog);
        row.press(*dialog);
        // Exactly one box per row: a second message for the same refusal fails too. It is an
        // ASSERT because the next lines read boxes_[0].
        ASSERT_EQ(boxes_.size(), 1U);
        EXPECT_EQ(boxes_[0].title, row.title);
        EXPECT_TRUE(boxes_[0].text.startsWith(row.text_part)) << boxes_[0].text.toStdString();
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        // Compares the whole state and not just the count of new entities, so curves left behind
        // in the kernel by a failed creation would show.
        EXPECT_EQ(model_state(), before);
    }
}

TEST_F(PrimitiveDialogsTest, TheEllipseFormKeepsTheMajorAxisInThePlane)
{
    EllipseDialog dialog(window_.get());
    // The form opens with its normal along Z, so Z cannot be chosen as the major axis; the button
    // of the normal's own direction is disabled.
    EXPECT_FALSE(dialog.z_axis_btn->isEnabled());
    EXPECT_EQ(dialog.status_label->text(), "✅ Major axis is perpendicular to normal (angle: 90.0°)");
    QTest::mouseClick(dialog.yz_plane_btn, Qt::LeftButton);
    EXPECT_EQ(dialog.normal_x->text(), "1");
    EXPECT_EQ(dialog.major_axis_x->text() + dialog.major_axis_y->text() + dialog.major_axis_z->text(), "0.00.01.0");
    EXPECT_FALSE(dialog.x_axis_btn->isEnabled());
    QTest::mouseClick(dialog.xy_plane_btn, Qt::LeftButton);
    // Back in the XY plane the Z axis from the previous step would be parallel to the normal, so
    // the major axis moves to Y.
    EXPECT_EQ(dialog.major_axis_x->text() + dialog.major_axis_y->text() + dialog.major_axis_z->text(), "0.01.00.0");
    // The major axis becomes (0, 1, 1) against the normal (0, 0, 1). The cosine is 1 / √2, so the
    // label must show 45.0 as soon as the text changes.
    dialog.major_axis_z->setText("1");
    EXPECT_TRUE(dialog.status_label->text().contains("45.0"));
    QTest::mouseClick(dialog.elliptical_arc_radio, Qt::LeftButton);
    // An end of 90° belongs to the arc mode. Going back to the full ellipse must reset it to
    // 360.0, or the form would still make a quarter.
    dialog.end_angle->setText("90");
    QTest::mouseClick(dialog.full_ellipse_radio, Qt::LeftButton);
    EXPECT_EQ(dialog.end_angle->text(), "360.0");
}

} // namespace
