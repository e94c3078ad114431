// Plane, sphere, cylinder and torus dialogs: the surfaces they make, read back from the kernel.
#include "surface_dialogs/surface_dialogs_test_support.h"

#include "dialogs/surfaces/primitive_surface_dialogs.h"

#include <Eigen/Geometry>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QTimer>

#include <cmath>

using namespace surface_dialogs;

namespace {

constexpr double tight = 1e-9;

class PrimitiveDialogTest : public SurfaceDialogTest {};

TEST_F(PrimitiveDialogTest, PlaneSpansWidthAndHeightPerpendicularToItsNormal)
{
    const struct {
        Eigen::Vector3d normal;
        Eigen::Vector3d point;
        double width;
        double height;
    } cases[] = {
        {{-1.0, 2.0, 2.0}, {1.5, -2.0, 0.25}, 2.0, 3.0},
        {{0.0, 0.0, 1.0}, {0.0, 0.0, 0.0}, 2.0, 2.0},
        {{0.0, 3.0, 4.0}, {-5.0, 4.0, -3.0}, 2.0, 3.0},
        {{1.0, 1.0, 0.0}, {0.0, 0.0, 7.0}, 0.5, 4.0},
        // Almost along Z: the other reference axis.
        {{0.0, 0.1, 1.0}, {2.0, 2.0, 2.0}, 1.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "normal " << c.normal.transpose());
        const std::vector<int> before = handles();
        CreatePlaneDialog dialog(window_.get());
        watch(dialog);
        dialog.point.set(c.point);
        dialog.normal.set(c.normal);
        dialog.width->setValue(c.width);
        dialog.height->setValue(c.height);
        press_create(dialog);
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << (shown_.empty() ? "" : shown_.back());
        const int plane = new_surface(before);
        const auto d = domain(plane);
        const Eigen::Vector3d n = c.normal.normalized();
        const Eigen::Vector3d corner = at(plane, d[0], d[2]);
        const Eigen::Vector3d u = at(plane, d[1], d[2]) - corner;
        const Eigen::Vector3d v = at(plane, d[0], d[3]) - corner;
        EXPECT_LT((corner - c.point).norm(), tight);
        EXPECT_NEAR(u.norm(), c.width, tight);
        EXPECT_NEAR(v.norm(), c.height, tight);
        EXPECT_NEAR(u.dot(n), 0.0, tight);
        EXPECT_NEAR(v.dot(n), 0.0, tight);
        EXPECT_NEAR(u.dot(v), 0.0, tight);
        // U, V and N are right-handed.
        EXPECT_GT(u.cross(v).dot(n), 0.0);
        EXPECT_LT((at(plane, d[1], d[3]) - (c.point + u + v)).norm(), tight);
    }
}

TEST_F(PrimitiveDialogTest, PlaneSpinBoxesTakeNegativeValues)
{
    CreatePlaneDialog dialog(window_.get());
    for (QDoubleSpinBox* spin : {dialog.point.x, dialog.normal.z}) {
        spin->setValue(-40.0);
        EXPECT_EQ(spin->value(), -40.0);
    }
}

TEST_F(PrimitiveDialogTest, SphereCylinderAndTorusLieOnTheirClosedForms)
{
    {
        const std::vector<int> before = handles();
        CreateSphereDialog dialog(window_.get());
        dialog.center.set({1.0, -2.0, 3.0});
        dialog.radius->setValue(2.5);
        press_create(dialog);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        const int sphere = new_surface(before);
        for (const auto& [u, v] : samples(sphere)) {
            EXPECT_NEAR((at(sphere, u, v) - Eigen::Vector3d(1.0, -2.0, 3.0)).norm(), 2.5, 1e-9);
        }
    }
    {
        const std::vector<int> before = handles();
        CreateCylinderDialog dialog(window_.get());
        const Eigen::Vector3d base(0.5, 1.0, -1.0);
        const Eigen::Vector3d axis = Eigen::Vector3d(0.3, -0.4, 0.8).normalized();
        dialog.base.set(base);
        dialog.axis.set({0.3, -0.4, 0.8});
        dialog.radius->setValue(1.25);
        dialog.height->setValue(3.0);
        press_create(dialog);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        const int cylinder = new_surface(before);
        double lowest = 1e9;
        double highest = -1e9;
        for (const auto& [u, v] : samples(cylinder)) {
            const Eigen::Vector3d r = at(cylinder, u, v) - base;
            const double along = r.dot(axis);
            EXPECT_NEAR((r - along * axis).norm(), 1.25, 1e-9);
            lowest = std::min(lowest, along);
            highest = std::max(highest, along);
        }
        EXPECT_NEAR(lowest, 0.0, 1e-9);
        EXPECT_NEAR(highest, 3.0, 1e-9);
    }
    {
        const std::vector<int> before = handles();
        const int curves = curve_count();
        CreateTorusDialog dialog(window_.get());
        const Eigen::Vector3d center(-1.0, 2.0, 0.5);
        const Eigen::Vector3d axis = Eigen::Vector3d(1.0, 1.0, 1.0).normalized();
        dialog.center.set(center);
        dialog.axis.set({0.5, 0.5, 0.5});
        dialog.major_radius->setValue(3.0);
        dialog.minor_radius->setValue(0.75);
        press_create(dialog);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        const int torus = new_surface(before);
        for (const auto& [u, v] : samples(torus)) {
            const Eigen::Vector3d r = at(torus, u, v) - center;
            const double z = r.dot(axis);
            const double rho = (r - z * axis).norm();
            EXPECT_NEAR((rho - 3.0) * (rho - 3.0) + z * z, 0.75 * 0.75, 1e-8);
        }
        // The command makes the kernel's own torus, the type a saved model and STEP know it by,
        // and leaves no helper curve behind.
        EXPECT_EQ(registry_->entities.at(torus).type, "torus");
        const int reference = window_->safe_kernel->create_torus(center, axis, 3.0, 0.75);
        EXPECT_EQ(window_->safe_kernel->get_surface_type_from_handle(torus),
                  window_->safe_kernel->get_surface_type_from_handle(reference));
        window_->safe_kernel->delete_surface(reference);
        EXPECT_EQ(curve_count(), curves);
    }
}

// Each refused press shows its reason, keeps the dialog open and leaves the kernel as it was.
TEST_F(PrimitiveDialogTest, RefusedInputsAreShownAndChangeNothing)
{
    remember_model();
    {
        CreatePlaneDialog dialog(window_.get());
        dialog.normal.set(Eigen::Vector3d::Zero());
        expect_refused(dialog, "normal must not be the zero vector");
    }
    {
        CreateCylinderDialog dialog(window_.get());
        dialog.axis.set(Eigen::Vector3d::Zero());
        expect_refused(dialog, "axis must not be the zero vector");
    }
    {
        CreateTorusDialog dialog(window_.get());
        dialog.axis.set(Eigen::Vector3d::Zero());
        expect_refused(dialog, "axis must not be the zero vector");
    }
    {
        CreateTorusDialog dialog(window_.get());
        dialog.minor_radius->setValue(2.0);
        expect_refused(dialog, "minor radius must be smaller");
    }
    // Without a kernel library nothing is made, and no stand-in handle is registered.
    without_kernel_library([&] {
        CreateCylinderDialog cylinder(window_.get());
        expect_refused(cylinder, "No kernel library is loaded");
        CreateTorusDialog torus(window_.get());
        expect_refused(torus, "No kernel library is loaded");
    });
    // A kernel without the functions: each missing one is named.
    with_kernel_library({PARTIAL_KERNEL_PATH}, [&] {
        CreateSphereDialog sphere(window_.get());
        expect_refused(sphere, "The loaded kernel has no create_surface_sphere");
        // This kernel has a torus function that refuses every torus.
        CreateTorusDialog torus(window_.get());
        expect_refused(torus, "Torus creation failed");
    });
}

// The menu command opens the dialog modally; the accepted dialog is reported in the user log.
TEST_F(PrimitiveDialogTest, CreatePlaneCommandOpensTheDialog)
{
    std::vector<std::string> log;
    const QObject listener;
    QObject::connect(window_.get(), &VellaroApplication::message_logged, &listener,
                     [&log](const std::string& line) { log.push_back(line); });
    const std::vector<int> before = handles();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CreatePlaneDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->width->setValue(4.0);
        QTest::mouseClick(dialog->findChild<QPushButton*>("create_button"), Qt::LeftButton);
    });
    window_->handle_action("create_plane");
    const int plane = new_surface(before);
    const auto d = domain(plane);
    EXPECT_NEAR((at(plane, d[1], d[2]) - at(plane, d[0], d[2])).norm(), 4.0, tight);
    EXPECT_NE(std::find(log.begin(), log.end(), "✅ Created plane via dialog"), log.end());
}

} // namespace
