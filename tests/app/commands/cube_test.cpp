// The cube: six registered plane entities from the kernel, or nothing at all.
#include "commands/commands_test_support.h"

#include "binding/safe_tolvane.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <set>

namespace {

// Checks cube creation on two sides at once: the entities in the registry and the surfaces in the
// kernel. A failed cube must not leave anything of its own in either.
class CubeTest : public CommandWindowFixture<> {
protected:
    // Counts kernel surfaces whether or not they are registered, so it reveals faces that were
    // made and then forgotten.
    int kernel_surface_count() { return kernel_api().get_surfaces_count(); }
};

TEST_F(CubeTest, SixPlaneFacesWhoseCornersLieAtTheCubesCorners)
{
    const Eigen::Vector3d centre(1.0, -2.0, 0.5);
    const double side = 3.0;
    ASSERT_TRUE(window_->create_cube_with_params(centre.x(), centre.y(), centre.z(), side));
    EXPECT_EQ(log_.back(), "✅ Created cube at (1.0, -2.0, 0.5) with side length 3.0");

    const std::vector<int> faces = registered_handles();
    ASSERT_EQ(faces.size(), 6u);
    // Holds each corner as its three signs around the centre. Six faces with four corners give 24
    // entries, and corners shared between faces collapse into one.
    std::set<std::array<int, 3>> corners;
    for (const int face : faces) {
        EXPECT_EQ(registry_->entities.at(face).type, "plane");
        const auto domain = window_->safe_kernel->get_surface_parameter_domain(face);
        ASSERT_TRUE(domain.has_value());
        for (const double u : {domain->u_min, domain->u_max}) {
            for (const double v : {domain->v_min, domain->v_max}) {
                const auto point = window_->safe_kernel->evaluate_surface_at_parameter(face, u, v);
                ASSERT_TRUE(point.has_value());
                // Every corner is the centre plus or minus half the side along each axis.
                std::array<int, 3> sign{};
                for (int axis = 0; axis < 3; ++axis) {
                    // With centre x = 1.0 and side 3.0, x must be -0.5 or 2.5, so the offset is
                    // -1.5 or 1.5 and its sign tells which.
                    const double offset = (*point)[axis] - centre[axis];
                    EXPECT_NEAR(std::abs(offset), side / 2.0, 1e-12) << "face " << face;
                    sign[axis] = offset > 0 ? 1 : -1;
                }
                corners.insert(sign);
            }
        }
    }
    // The faces reach all eight corners of the cube.
    EXPECT_EQ(corners.size(), 8u);
}

TEST_F(CubeTest, ARefusedCubeLeavesKernelAndModelAsTheyWere)
{
    // An unrelated surface that has to survive the refused cubes, so a cleanup that deletes too
    // much is noticed as well.
    const int kept = make_flat_patch_at(5.0, 5.0);
    ASSERT_TRUE(registry_->on_entity_created(kept));
    const int surfaces_before = kernel_surface_count();
    const std::vector<int> model_before = registered_handles();

    // Side 0: the kernel makes no face.
    EXPECT_FALSE(window_->create_cube_with_params(0, 0, 0, 0.0));
    EXPECT_EQ(log_.back(), "❌ Failed to create cube - invalid face handles");

    // Five real faces and one that names nothing: the five are deleted again.
    const auto real_faces = window_->cube_face_maker;
    window_->cube_face_maker = [&](const Eigen::Vector3d& centre, double side) {
        std::vector<int> faces = real_faces(centre, side);
        // Deletes the sixth face itself before overwriting its handle; otherwise nobody would hold
        // that handle any more and the surface count would stay one too high.
        kernel_api().delete_surface(faces.back());
        faces.back() = 987654;
        return faces;
    };
    EXPECT_FALSE(window_->create_cube_with_params(0, 0, 0, 1.0));
    EXPECT_EQ(log_.back(), "❌ Failed to create cube - invalid face handles");

    // Six real faces, the fourth of which the model refuses (it is registered already): the three
    // registered ones leave the model and all six leave the kernel.
    window_->cube_face_maker = [&](const Eigen::Vector3d& centre, double side) {
        std::vector<int> faces = real_faces(centre, side);
        // Registering the face here makes the later registration by the cube fail at index 3,
        // after indices 0 to 2 have gone in.
        EXPECT_TRUE(registry_->on_entity_created(faces[3], "plane"));
        return faces;
    };
    const int refused_before = kernel_surface_count();
    EXPECT_FALSE(window_->create_cube_with_params(0, 0, 0, 1.0));
    EXPECT_TRUE(log_.back().starts_with("❌ Failed to create cube: the model refused face "));
    EXPECT_EQ(registered_handles().size(), model_before.size() + 1) << "only the face registered beforehand stays";
    // The one surface more is the fourth face, which stays registered because the test put it in
    // the model, not the cube.
    EXPECT_EQ(kernel_surface_count(), refused_before + 1);

    window_->cube_face_maker = real_faces;
    EXPECT_EQ(kernel_surface_count() - 1, surfaces_before);
    const int stray = registered_handles().back();
    // Deleting the entity takes its kernel surface with it, which brings both counts back to where
    // the test began.
    ASSERT_TRUE(registry_->delete_entity(stray));
    EXPECT_EQ(kernel_surface_count(), surfaces_before);
    EXPECT_EQ(registered_handles(), model_before);
}

TEST_F(CubeTest, TheDialogStaysOpenAfterAFailedCubeAndAcceptsAfterASuccessfulOne)
{
    // A stand-in for the cube dialog: its Create button builds the cube and accepts only on success.
    double side = 0.0;
    const VellaroApplication::DialogTexts texts{"✅ Created cube via dialog", "❌ Cube dialog error: "};
    // The action below is sent by this name, so it runs this command and goes through the window's
    // usual logging of completion.
    window_->register_command("create_cube", [&](const Json&) {
        return window_->run_modal_dialog(
            [&] {
                auto dialog = std::make_unique<QDialog>();
                auto* create = new QPushButton("Create", dialog.get());
                (new QVBoxLayout(dialog.get()))->addWidget(create);
                // The unique_ptr is handed to the caller on return, so the click handler needs a
                // plain pointer to the dialog.
                QDialog* raw = dialog.get();
                QObject::connect(create, &QPushButton::clicked, raw, [this, raw, &side] {
                    if (window_->create_cube_with_params(0, 0, 0, side)) {
                        raw->accept();
                    }
                });
                return dialog;
            },
            texts);
    });
    bool stayed_open = false;
    // Queued before the action because the dialog blocks inside it; the timer fires in the
    // dialog's event loop and does the clicking.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* create = dialog->findChild<QPushButton*>();
        // Side is still 0 at the first click, so no cube is made and the dialog is not accepted.
        create->click();
        stayed_open = dialog->isVisible();
        // The handler holds side by reference, so the second click sees 2.0, builds the cube and
        // closes the dialog, which lets the action finish.
        side = 2.0;
        create->click();
    });
    window_->handle_action("create_cube");
    EXPECT_TRUE(stayed_open);
    EXPECT_EQ(registered_handles().size(), 6u);
    EXPECT_EQ(log_, (std::vector<std::string>{"❌ Failed to create cube - invalid face handles",
                                              "✅ Created cube at (0.0, 0.0, 0.0) with side length 2.0",
                                              "✅ Created cube via dialog", "✅ create_cube completed"}));
}

} // namespace
