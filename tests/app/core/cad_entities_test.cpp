/*
 * Builds VellaroSafeEntity objects from a type, a handle, an optional name and optional keywords,
 * then checks what the constructor derived from them. The type decides the colour, the default
 * name and the properties that are filled in. The panel texts are then formatted from that
 * property map, so the later tests change the map and read the texts again. Missing and null
 * entries matter throughout, because the getters must cope with both.
 */
#include "support/cad_entities.h"

#include <gtest/gtest.h>

namespace {

TEST(VellaroSafeEntity, ColourAndDefaultNameFollowTheType)
{
    struct Case {
        const char* type;
        Color color;
    };
    // Curves and surfaces of the same family share a colour, for example bezier_curve and
    // bezier_surface. The last three types all expect the same grey.
    const Case cases[] = {
        {"line", {0.0, 0.0, 1.0}},           {"circle", {0.0, 1.0, 0.0}},          {"arc", {0.0, 0.5, 1.0}},
        {"bezier_curve", {1.0, 0.0, 0.0}},   {"bspline_curve", {1.0, 0.5, 0.0}},   {"nurbs_curve", {0.5, 0.0, 1.0}},
        {"bezier_surface", {1.0, 0.0, 0.0}}, {"bspline_surface", {1.0, 0.5, 0.0}}, {"nurbs_surface", {0.5, 0.0, 1.0}},
        {"plane", {0.7, 0.7, 1.0}},          {"sphere", {0.7, 1.0, 0.7}},          {"cylinder", {1.0, 0.7, 0.7}},
        {"point", {1.0, 0.0, 0.0}},          {"cone", {0.5, 0.5, 0.5}},            {"torus", {0.5, 0.5, 0.5}},
        {"ellipse", {0.5, 0.5, 0.5}},
    };
    for (const auto& [type, color] : cases) {
        const VellaroSafeEntity entity(type, 20001);
        EXPECT_EQ(entity.color, color) << type;
        // The colour is held in two places, and both must agree after construction.
        EXPECT_EQ(entity.render_properties.color, color) << type;
    }
    // The default name capitalises each part between underscores and appends the handle, so
    // bspline_curve with 20001 becomes Bspline_Curve_20001.
    EXPECT_EQ(VellaroSafeEntity("bspline_curve", 20001).name, "Bspline_Curve_20001");
    EXPECT_EQ(VellaroSafeEntity("g2_multi_patch_surface", 40003, "").name, "G2_Multi_Patch_Surface_40003");
    EXPECT_EQ(VellaroSafeEntity("line", 20002, "Edge").name, "Edge");
}

TEST(VellaroSafeEntity, KeywordsBecomePropertiesCompletedWithTypeDefaults)
{
    const VellaroSafeEntity curve("bspline_curve", 20001, {}, {{"degree", 3}, {"visible", false}});
    // A keyword called "visible" lands in the property map and leaves the member of the same name
    // at true.
    EXPECT_TRUE(curve.visible);
    EXPECT_EQ(curve.properties["visible"], false);
    EXPECT_EQ(curve.properties["degree"], 3);
    // This key was not passed; it comes from the defaults for the type. Given keywords stay ahead
    // of such defaults in the map, as the check on the first key shows.
    EXPECT_EQ(curve.properties["weights"], "N/A");
    EXPECT_EQ(curve.properties.begin().key(), "degree");
    EXPECT_EQ(curve.get_degree_info(), "Degree: 3");

    // A null degree counts as given but unknown, and the text shows N/A. The default weights are
    // null here, whereas a bspline_curve gets the text "N/A".
    const VellaroSafeEntity nurbs("nurbs_curve", 20002, {}, {{"degree", nullptr}});
    EXPECT_TRUE(nurbs.properties["weights"].is_null());
    EXPECT_EQ(nurbs.properties["is_rational"], false);
    EXPECT_EQ(nurbs.get_degree_info(), "Degree: N/A");

    const VellaroSafeEntity point("point", 2000);
    EXPECT_EQ(point.point_size, 5.0);
    EXPECT_EQ(point.coordinates, Eigen::Vector3d::Zero());

    const VellaroSafeEntity cone("cone", 40001);
    EXPECT_EQ(cone.get_degree_info(), "N/A (Primitive Surface)");
    const VellaroSafeEntity ellipse("ellipse", 20003);
    // An ellipse has no default properties, so the getters have to answer from an empty map.
    EXPECT_TRUE(ellipse.properties.empty());
    EXPECT_EQ(ellipse.get_knot_info(), "N/A");
    EXPECT_EQ(ellipse.get_control_point_count(), 0);
}

TEST(VellaroSafeEntity, OffsetCurvesCoonsPatchesAndPointsStartWithTheirKeys)
{
    const struct {
        const char* type;
        Json expected;
    } cases[] = {
        {"offset_curve",
         {{"base_curve_handle", nullptr}, {"offset_distance", nullptr}, {"offset_type", nullptr},
          {"offset_direction", nullptr}, {"parameter_range", nullptr}, {"is_closed", false},
          {"control_points", nullptr}}},
        {"coons_patch",
         {{"geometric_parameters", nullptr}, {"degrees", "N/A"}, {"knot_vectors", "N/A"}, {"control_points", "N/A"},
          {"boundary_curves", nullptr}, {"continuity_type", nullptr}, {"tolerance", nullptr},
          {"subdivision_level", nullptr}}},
        {"point",
         {{"coordinates", {0.0, 0.0, 0.0}}, {"size", 5.0}, {"degrees", "N/A (Point)"}, {"knot_vectors", "N/A (Point)"},
          {"control_points", "N/A (Point)"},
          {"properties", {{"coordinates", {0, 0, 0}}, {"size", 5.0}, {"color", {1.0, 0.0, 0.0, 1.0}}}},
          {"point_type", 1}}},
    };
    for (const auto& c : cases) {
        // The whole map is compared, so an extra key fails the test just like a missing one.
        EXPECT_EQ(VellaroSafeEntity(c.type, 20001).properties, c.expected) << c.type;
    }
    // Given values win over the defaults, and two points never share their maps.
    VellaroSafeEntity first("point", 1, {}, {{"point_type", 2}});
    EXPECT_EQ(first.properties["point_type"], 2);
    first.properties["properties"]["coordinates"][0] = 7;
    EXPECT_EQ(VellaroSafeEntity("point", 2).properties["properties"]["coordinates"][0], 0);
}

TEST(VellaroSafeEntity, PanelTextsShowKnotsCountsAndSummary)
{
    const VellaroSafeEntity curve("bspline_curve", 20001, {},
                                  {{"knot_vector", {0, 0, 0, 0, 0.5, 1, 1, 1, 1}}, {"control_point_count", 5}});
    // A curve shows its first five knots with three decimals, and the dots mean that more follow:
    // here there are nine.
    EXPECT_EQ(curve.get_knot_info(), "Knot Vector: [0.000, 0.000, 0.000, 0.000, 0.500...]");
    // Exactly five knots get no dots. 0.0625 lies halfway between two results and is rounded to
    // the even digit, giving 0.062.
    EXPECT_EQ(VellaroSafeEntity("bezier_curve", 1, {}, {{"knot_vector", {0.0625, 0, 0, 1, 1}}}).get_knot_info(),
              "Knot Vector: [0.062, 0.000, 0.000, 1.000, 1.000]");
    EXPECT_EQ(curve.get_control_point_count(), 5);

    Json grid = Json::array();
    for (int i = 0; i < 16; ++i) {
        grid.push_back({0.0, 0.0, 0.0});
    }
    VellaroSafeEntity surface("nurbs_surface", 40001, {},
                              {{"u_degree", 3}, {"v_degree", 2}, {"control_points", grid}, {"u_control_count", 4},
                               {"v_control_count", 4}, {"u_knot_vector", {0, 0, 1, 1}}, {"v_knot_vector", {0, 1, 2}}});
    EXPECT_EQ(surface.get_degree_info(), "Degrees: 3×2 (U×V)");
    // Surfaces show three knots per direction. U has four and gets dots, V has exactly three and
    // gets none.
    EXPECT_EQ(surface.get_knot_info(), "Knot Vectors: U: [0.000, 0.000, 1.000...]; V: [0.000, 1.000, 2.000]");
    EXPECT_EQ(surface.get_control_points_info(), "Control Points: 4×4 = 16 points");
    EXPECT_EQ(surface.get_control_point_count(), 16);
    // A missing count prints as 0 and a null one as None. The 16 in the text still stands because
    // it is the length of the control point list, while get_control_point_count works from the two
    // counts and drops to 0.
    surface.properties.erase("u_control_count");
    surface.properties["v_control_count"] = nullptr;
    EXPECT_EQ(surface.get_control_points_info(), "Control Points: 0×None = 16 points");
    EXPECT_EQ(surface.get_control_point_count(), 0);

    const Json summary = surface.get_summary_info();
    // A surface summary has eight entries, whereas the plain line below has five.
    EXPECT_EQ(summary.size(), 8u);
    EXPECT_EQ(summary["Type"], "Nurbs Surface");
    EXPECT_EQ(summary["Visible"], "Yes");
    EXPECT_EQ(VellaroSafeEntity("line", 20005).get_summary_info().size(), 5u);
}

} // namespace
