/*
 * Pins down the small rules of the shared constraint types: how text becomes an enum value, how
 * vectors handle degenerate input, and when a record counts as valid, confident or adjustable.
 * Everything runs on plain values without a kernel. The cases sit mostly on the edges of a rule,
 * where a change of comparison or default would first show.
 */
#include "support/constraint_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace constraint_system;

TEST(ConstraintTypes, TextConvertersFallBackQuietly)
{
    struct SurfaceCase {
        const char* text;
        SurfaceType type;
    };
    // Letter case is ignored, but spaces and hyphens are not, and unmatched text gives UNKNOWN.
    for (const SurfaceCase& c : {SurfaceCase{"COONS", SurfaceType::COONS}, SurfaceCase{"Coons", SurfaceType::COONS},
                                 SurfaceCase{"nsided", SurfaceType::NSIDED}, SurfaceCase{"", SurfaceType::UNKNOWN},
                                 SurfaceCase{" coons", SurfaceType::UNKNOWN},
                                 SurfaceCase{"n-sided", SurfaceType::UNKNOWN}}) {
        EXPECT_EQ(validate_surface_type(c.text), c.type) << c.text;
    }
    struct LevelCase {
        const char* text;
        ConstraintLevel level;
    };
    // Unmatched text falls back to G1. A bare "2" is not read as a level number, so it gives G1
    // too.
    for (const LevelCase& c : {LevelCase{"G2", ConstraintLevel::G2}, LevelCase{"g0", ConstraintLevel::G0},
                               LevelCase{"2", ConstraintLevel::G1}, LevelCase{"", ConstraintLevel::G1},
                               LevelCase{"G3", ConstraintLevel::G1}}) {
        EXPECT_EQ(validate_constraint_level(c.text), c.level) << c.text;
    }
    EXPECT_EQ(member_value(ConstraintLevel::G1), 1);
    EXPECT_EQ(member_value(SurfaceType::COONS), "coons");
    EXPECT_EQ(to_text(SurfaceType::BSPLINE), "SurfaceType.BSPLINE");
    EXPECT_EQ(solver_method_from_value("cg"), SolverMethod::CONJUGATE_GRADIENT);
    // Unlike the two converters above, this one throws on an unknown name instead of falling back.
    EXPECT_THROW(solver_method_from_value("newton"), std::invalid_argument);
}

TEST(ConstraintTypes, VectorsAndPoints)
{
    const Vector3D v{3, 0, 4};
    // The length is 5, giving 3/5 and 4/5. The result is a new vector, and the next line checks
    // that the original is unchanged.
    EXPECT_EQ(v.normalize(), (Vector3D{0.6, 0, 0.8}));
    EXPECT_EQ(v, (Vector3D{3, 0, 4}));
    EXPECT_EQ((Vector3D{0, 0, 0}).normalize(), (Vector3D{0, 0, 0}));
    // A length of 1e-13 is treated like zero: the vector comes back as it is, without a division
    // by a tiny number.
    EXPECT_EQ((Vector3D{1e-13, 0, 0}).normalize(), (Vector3D{1e-13, 0, 0}));
    EXPECT_EQ((Vector3D{1, 2, 3}).dot({4, 5, 6}), 32.0);
    const std::vector<double> four{7, 8, 9, 10};
    // Only the first three values are read, so a longer array is accepted and a shorter one
    // throws.
    EXPECT_EQ(Point3D::from_array(four), (Point3D{7, 8, 9}));
    const std::vector<double> two{1, 2};
    EXPECT_THROW(Point3D::from_array(two), std::out_of_range);
    EXPECT_EQ(to_text(Point3D{1, 2, 3}), "Point3D(x=1.0, y=2.0, z=3.0)");
}

TEST(ConstraintTypes, RecordPredicates)
{
    BoundaryMatch match;
    match.match_score = 0.81;
    match.average_distance = 0.0099;
    match.normal_alignment = 0.91;
    EXPECT_TRUE(match.is_high_confidence());
    // The limit is exclusive: 0.0099 passes and 0.01 fails with the other fields unchanged.
    match.average_distance = 0.01;
    EXPECT_FALSE(match.is_high_confidence());

    // A side lying on the neighbour's along its whole length is shared, however sharp the crease
    // there: position decides before normals and curvatures.
    BoundaryMatch creased;
    creased.sample_points = {Point3D{0, 0, 0}, Point3D{0, 1, 0}};
    creased.match_score = 0.5;
    creased.normal_alignment = std::cos(60.0 * std::numbers::pi / 180.0);
    creased.average_distance = 1e-12;
    creased.max_distance = 1e-12;
    EXPECT_TRUE(creased.is_high_confidence());
    // The average is still 1e-12, so only the maximum can reveal the stray part.
    creased.max_distance = 0.01;
    EXPECT_FALSE(creased.is_high_confidence()) << "part of the side lies off the neighbour's";

    const Point3D origin{0, 0, 0};
    G1G2Constraint normal_only(origin);
    normal_only.target_normal = Vector3D{0, 0, 1};
    EXPECT_TRUE(normal_only.validate());
    EXPECT_FALSE(create_g1_constraint(origin).validate());
    // Curvatures alone are not enough: a G2 record also needs a tangent or normal target.
    EXPECT_FALSE(create_g2_constraint(origin, std::nullopt, std::nullopt, 0.1, 0.2, 0.0).validate());
    // A curvature of 0.0 is a real target; what counts is that a value is set, not that it differs
    // from zero. The zero tangent below follows the same rule.
    EXPECT_TRUE(create_g2_constraint(origin, Vector3D{1, 0, 0}, std::nullopt, 0.0).validate());
    G1G2Constraint g0(origin);
    g0.level = ConstraintLevel::G0;
    EXPECT_TRUE(g0.validate());
    EXPECT_TRUE(create_g1_constraint(origin, Vector3D{0, 0, 0}).has_g1_constraints());

    ConstraintMask mask;
    EXPECT_TRUE(mask.is_point_adjustable(100, 100));
    // A filled row list admits its rows at any column and shuts out the others.
    mask.adjustable_rows = {1, 2};
    EXPECT_TRUE(mask.is_point_adjustable(1, 7));
    EXPECT_FALSE(mask.is_point_adjustable(0, 7));
    mask.interior_adjustable = false;
    mask.adjustable_rows.clear();
    EXPECT_FALSE(mask.is_point_adjustable(0, 0));

    SurfaceParameters parameters;
    parameters.u_min = 0.2;
    parameters.u_max = 0.7;
    EXPECT_DOUBLE_EQ(parameters.u_range(), 0.5);
    EXPECT_DOUBLE_EQ(parameters.v_range(), 1.0);

    SolverParameters solver;
    solver.solver_method = SolverMethod::HYBRID;
    // The two fields are separate: setting solver_method leaves method at its default.
    EXPECT_EQ(solver.method, SolverMethod::LBFGS);
}

} // namespace
