/*
 * Turns a constraint capture into at most two actors, one holding all spheres and one holding all
 * arrows. ConstraintMarkers::show sorts the captured rows into positions and imposed normals, has
 * spheres_at and arrows_along build the geometry, and adds the results to the view. actors_
 * remembers what was added so that clear can take the same actors out again; show and the
 * destructor both rely on clear for that.
 */
#include "dialogs/rbf_nsided/constraint_markers.h"

#include "gui/enhanced_vtk_widget.h"

#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkCellArray.h>
#include <vtkConeSource.h>
#include <vtkDoubleArray.h>
#include <vtkGlyph3D.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

namespace {

// Below this length a normal is no direction.
constexpr double shortest_normal = 1e-6;
// Type of a captured constraint that carries a normal the kernel imposed.
constexpr int normal_constraint = 1;

vtkSmartPointer<vtkActor> actor_of(vtkAlgorithmOutput* geometry, double r, double g, double b)
{
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    // The connection keeps the upstream filters alive after the caller's local smart pointers are
    // gone.
    mapper->SetInputConnection(geometry);
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(r, g, b);
    // Markers must not catch picks meant for the model geometry around them.
    actor->PickableOff();
    return actor;
}

vtkSmartPointer<vtkActor> spheres_at(vtkPoints* positions)
{
    auto centres = vtkSmartPointer<vtkPolyData>::New();
    centres->SetPoints(positions);
    auto sphere = vtkSmartPointer<vtkSphereSource>::New();
    sphere->SetRadius(ConstraintMarkers::sphere_radius);
    sphere->SetThetaResolution(16);
    sphere->SetPhiResolution(12);
    // One sphere is copied to every point by the glyph filter, so a single actor serves any number
    // of positions.
    auto glyphs = vtkSmartPointer<vtkGlyph3D>::New();
    glyphs->SetInputData(centres);
    glyphs->SetSourceConnection(sphere->GetOutputPort());
    glyphs->ScalingOff();
    glyphs->OrientOff();
    auto actor = actor_of(glyphs->GetOutputPort(), 1.0, 0.0, 0.0);
    actor->GetProperty()->SetSpecular(0.3);
    actor->GetProperty()->SetSpecularPower(30);
    return actor;
}

// Shafts from each position along arrow_length times its normal, each with a cone whose apex is
// the shaft's end.
vtkSmartPointer<vtkActor> arrows_along(vtkPoints* starts, vtkDoubleArray* normals)
{
    auto shaft_points = vtkSmartPointer<vtkPoints>::New();
    auto shafts = vtkSmartPointer<vtkCellArray>::New();
    auto tips = vtkSmartPointer<vtkPoints>::New();
    for (vtkIdType i = 0; i < starts->GetNumberOfPoints(); ++i) {
        double p[3];
        double n[3];
        starts->GetPoint(i, p);
        normals->GetTuple(i, n);
        // The normal is used at its own length, not normalised: a normal of length 0.5 gives a
        // shaft of 0.1.
        const double end[3] = {p[0] + ConstraintMarkers::arrow_length * n[0],
                               p[1] + ConstraintMarkers::arrow_length * n[1],
                               p[2] + ConstraintMarkers::arrow_length * n[2]};
        // A braced list is evaluated from left to right, so the start point gets its id before the
        // end point.
        const vtkIdType ids[2] = {shaft_points->InsertNextPoint(p), shaft_points->InsertNextPoint(end)};
        shafts->InsertNextCell(2, ids);
        tips->InsertNextPoint(end);
    }
    auto shaft_data = vtkSmartPointer<vtkPolyData>::New();
    shaft_data->SetPoints(shaft_points);
    shaft_data->SetLines(shafts);
    auto tip_data = vtkSmartPointer<vtkPolyData>::New();
    tip_data->SetPoints(tips);
    // Tip i takes tuple i as its direction, so starts and normals must have been filled in step,
    // as show does.
    tip_data->GetPointData()->SetVectors(normals);
    auto cone = vtkSmartPointer<vtkConeSource>::New();
    cone->SetHeight(0.04);
    cone->SetRadius(0.02);
    cone->SetResolution(8);
    // The cone source points along +x by default, so a height of 0.04 centred at -0.02 spans x
    // from -0.04 to 0. The glyph filter then turns +x onto the normal.
    cone->SetCenter(-0.02, 0.0, 0.0); // apex at the glyph's point
    auto heads = vtkSmartPointer<vtkGlyph3D>::New();
    heads->SetInputData(tip_data);
    heads->SetSourceConnection(cone->GetOutputPort());
    // Heads keep one size whatever the length of the normal; only the shafts vary.
    heads->ScalingOff();
    heads->SetVectorModeToUseVector();
    heads->OrientOn();
    auto both = vtkSmartPointer<vtkAppendPolyData>::New();
    both->AddInputData(shaft_data);
    both->AddInputConnection(heads->GetOutputPort());
    auto actor = actor_of(both->GetOutputPort(), 0.0, 1.0, 1.0);
    actor->GetProperty()->SetLineWidth(2.0);
    return actor;
}

} // namespace

ConstraintMarkers::ConstraintMarkers(EnhancedVTKWidget* view)
    : view_(view)
{
}

// Without this the view would go on showing actors that nothing could remove through this object
// any more.
ConstraintMarkers::~ConstraintMarkers() { clear(); }

ConstraintMarkers::Drawn ConstraintMarkers::show(const RbfConstraintCapture& capture)
{
    // The old actors have to leave the view while actors_ still lists them.
    clear();
    Drawn drawn;
    auto positions = vtkSmartPointer<vtkPoints>::New();
    auto arrow_starts = vtkSmartPointer<vtkPoints>::New();
    auto arrow_normals = vtkSmartPointer<vtkDoubleArray>::New();
    arrow_normals->SetNumberOfComponents(3);
    for (Eigen::Index i = 0; i < capture.points.rows(); ++i) {
        const Eigen::Vector3d p = capture.points.row(i).transpose();
        positions->InsertNextPoint(p.data());
        // The captured arrays may differ in length, so the index is checked against the types
        // before they are read. A row without a type or without a normal row counts as position
        // only.
        const bool imposed = i < static_cast<Eigen::Index>(capture.types.size()) &&
                             capture.types[std::size_t(i)] == normal_constraint && i < capture.normals.rows();
        // A row with no imposed normal gets the zero vector, so the length test below sorts both
        // cases. Each row raises exactly one of the two counters: 12 points with 8 usable normals
        // give 8 arrows and 4 without.
        const Eigen::Vector3d n = imposed ? Eigen::Vector3d(capture.normals.row(i).transpose()) : Eigen::Vector3d::Zero();
        if (n.norm() > shortest_normal) {
            arrow_starts->InsertNextPoint(p.data());
            arrow_normals->InsertNextTuple(n.data());
            ++drawn.arrows;
        } else {
            ++drawn.without_normal;
        }
    }
    drawn.positions = static_cast<int>(positions->GetNumberOfPoints());
    if (drawn.positions > 0) {
        actors_.push_back(spheres_at(positions));
    }
    if (drawn.arrows > 0) {
        actors_.push_back(arrows_along(arrow_starts, arrow_normals));
    }
    // view_ is a QPointer and turns null when the widget is destroyed. The actors are then still
    // built and counted but not shown.
    if (view_ != nullptr) {
        for (const auto& actor : actors_) {
            view_->add_temporary_actor(actor);
        }
    }
    return drawn;
}

void ConstraintMarkers::clear()
{
    if (view_ != nullptr) {
        for (const auto& actor : actors_) {
            view_->remove_temporary_actor(actor);
        }
    }
    // Emptied even when the view is gone, so that a later show starts with no leftovers.
    actors_.clear();
}
