#pragma once

#include "surface_curves/surface_curves_test_support.h"

#include "dialogs/rbf_nsided/rbf_nsided_patch_dialog.h"

#include <Eigen/Geometry>

#include <vtkActor.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>

#include <QComboBox>
#include <QListWidget>

#include <numbers>

// The real window and kernel with the surface-curve fixtures and a five-sided loop of arcs: great
// circle arcs of the sphere of radius 3 about the origin between the corners of a regular pentagon
// at height 2.
class RbfNSidedTest : public SurfaceCurvesTest {
protected:
    static constexpr double loop_sphere = 3.0;
    static constexpr double loop_height = 2.0;

    void SetUp() override
    {
        SurfaceCurvesTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        const double r = std::sqrt(loop_sphere * loop_sphere - loop_height * loop_height);
        std::vector<Eigen::Vector3d> corners;
        for (int k = 0; k < 5; ++k) {
            const double a = std::numbers::pi / 2 + 2 * std::numbers::pi * k / 5;
            corners.emplace_back(r * std::cos(a), r * std::sin(a), loop_height);
        }
        for (int k = 0; k < 5; ++k) {
            const Eigen::Vector3d& p = corners[std::size_t(k)];
            const Eigen::Vector3d& q = corners[std::size_t((k + 1) % 5)];
            // The great circle through p and q, from p towards q.
            const Eigen::Vector3d n = p.cross(q);
            const double angle = std::acos(p.dot(q) / (p.norm() * q.norm()));
            arcs_.push_back(registered(kernel_api().create_arc_enhanced(0, 0, 0, loop_sphere, n.x(), n.y(), n.z(), p.x(),
                                                                        p.y(), p.z(), 0.0, angle),
                                       "arc"));
        }
    }

    // Adds the curves to the dialog's traditional boundaries through its list and "Add →".
    static void add_curves(RBFNSidedPatchDialog& dialog, const std::vector<int>& curves)
    {
        for (const int curve : curves) {
            const auto row = std::ranges::find(dialog.curve_handles, curve) - dialog.curve_handles.begin();
            ASSERT_LT(row, static_cast<long>(dialog.curve_handles.size())) << curve;
            dialog.available_list->setCurrentRow(static_cast<int>(row));
            dialog.add_curve();
        }
    }

    // The largest distance from samples of the curves to the surface.
    static double boundary_distance(int surface, const std::vector<int>& curves)
    {
        double worst = 0.0;
        for (const int curve : curves) {
            for (const Eigen::Vector3d& p : curve_samples(curve)) {
                double x = 0, y = 0, z = 0, u = 0, v = 0;
                const int found = kernel_api().project_point_to_surface_unified(
                    p.x(), p.y(), p.z(), surface, "closest_point", 0, 0, 0, 1e-10, &x, &y, &z, &u, &v);
                worst = std::max(worst, found == 1 ? (Eigen::Vector3d(x, y, z) - p).norm() : 1e300);
            }
        }
        return worst;
    }

    // The surfaces the kernel holds that the model does not show.
    std::vector<int> unseen_surfaces() const
    {
        std::vector<int> handles(std::size_t(kernel_api().get_surfaces_count()) + 1);
        const int count = kernel_api().get_all_surfaces(handles.data(), static_cast<int>(handles.size()));
        std::vector<int> unseen;
        for (int i = 0; i < count; ++i) {
            if (!registry_->entities.contains(handles[std::size_t(i)])) {
                unseen.push_back(handles[std::size_t(i)]);
            }
        }
        return unseen;
    }

    // The vertices of the surface's drawn mesh.
    std::vector<Eigen::Vector3d> drawn_vertices(int surface) const
    {
        std::vector<Eigen::Vector3d> vertices;
        const auto found = view_->entity_actors.find(surface);
        if (found == view_->entity_actors.end()) {
            ADD_FAILURE() << "surface " << surface << " is not drawn";
            return vertices;
        }
        vtkMapper* mapper = found->second->GetMapper();
        mapper->Update();
        auto* mesh = vtkPolyData::SafeDownCast(mapper->GetInput());
        for (vtkIdType i = 0; mesh != nullptr && i < mesh->GetNumberOfPoints(); ++i) {
            double p[3];
            mesh->GetPoint(i, p);
            vertices.emplace_back(p[0], p[1], p[2]);
        }
        return vertices;
    }

    std::vector<int> arcs_;
};
