// The STEP text forms and the reader on hand-written files: what they hold becomes native
// records, what cannot be read is refused with its line and nothing comes of it.
#include "exchange/step_parser.h"
#include "exchange/step_reader.h"
#include "exchange/step_text.h"
#include "step_conformance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

namespace {

std::string step_file(const std::string& data)
{
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('test'),'2;1');\n"
           "FILE_NAME('t.stp','2024-01-01T00:00:00',(''),(''),'','','');\n"
           "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n" +
           data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

std::string import_error(const std::string& text)
{
    try {
        read_step_text(text);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

const Json& fields(const StepImport& imported, const std::string& id)
{
    return imported.entities.at(id).at("properties").at("properties");
}

TEST(StepText, RealsReadBackAsTheSameDoubleInTheExchangeForm)
{
    for (const double value : {0.0, -0.0, 1.0, -0.25, 1e-7, -1e-7, 0.1, 1.0 / 3.0, 123456789.125, 1e300,
                               std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::max()}) {
        const std::string text = step_text::real(value);
        EXPECT_NE(text.find('.'), std::string::npos) << text;
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
        const step::File file = step::parse(step_file("#1=CARTESIAN_POINT('',(" + text + ",0.,0.));\n"));
        const double back = file.instances.at(1).records.front().values[1].items[0].number;
        EXPECT_EQ(back, value) << text;
        EXPECT_EQ(std::signbit(back), std::signbit(value)) << text;
    }
    EXPECT_EQ(step_text::real(1e-7), "1.E-07");
    EXPECT_EQ(step_text::real(2.0), "2.");
    EXPECT_THROW(step_text::real(std::nan("")), std::runtime_error);
}

TEST(StepText, StringsKeepQuotesBackslashesAndLettersOutsideAscii)
{
    for (const std::string text : {"plain", "it's", "a;b", "back\\slash", "Fläche Ω", "emoji 🚀", ""}) {
        const std::string literal = step_text::quoted(text);
        for (const char c : literal) {
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << literal;
        }
        const step::File file = step::parse(step_file("#1=CARTESIAN_POINT(" + literal + ",(0.,0.,0.));\n"));
        EXPECT_EQ(file.instances.at(1).records.front().values[0].text, text) << literal;
    }
    EXPECT_EQ(step_text::decoded("\\X\\E9t\\S\\e"), "\xC3\xA9t\xC3\xA5");
    // Latin-1 bytes written directly and a lone surrogate still give valid UTF-8.
    EXPECT_EQ(step_text::decoded("caf\xE9 \\X2\\D800\\X0\\"), "caf\xC3\xA9 \xEF\xBF\xBD");
}

TEST(StepReader, HandWrittenFileGivesItsEntitiesAndNamesTheUnsupported)
{
    const std::string text = step_file(
        "/* a point written over three lines, in lower case */\n"
        "#7 =\n cartesian_point('corner; \"a\" ''quoted''',\n (1.,2.,3.));\n"
        "#10=CARTESIAN_POINT('',(0.,0.,0.));\n"
        "#11=DIRECTION('',(0.,0.,1.));\n"
        "#12=DIRECTION('',(1.,0.,0.));\n"
        "#13=AXIS2_PLACEMENT_3D('',#10,#11,#12);\n"
        "#14=CIRCLE('ring',#13,2.5E0);\n"
        "#20=CARTESIAN_POINT('',(1.E-3,0.,0.));\n"
        "#21=CARTESIAN_POINT('',(1.,1.,0.));\n"
        "#22=CARTESIAN_POINT('',(0.,1.,0.));\n"
        "#23=(BOUNDED_CURVE() B_SPLINE_CURVE(2,(#20,#21,#22),.UNSPECIFIED.,.F.,.F.)\n"
        "  B_SPLINE_CURVE_WITH_KNOTS((3,3),(0.,1.),.UNSPECIFIED.) CURVE() GEOMETRIC_REPRESENTATION_ITEM()\n"
        "  RATIONAL_B_SPLINE_CURVE((1.,0.70710678118654757,1.)) REPRESENTATION_ITEM('arc') );\n"
        "#33=PLANE('',#13);\n"
        "#30=OFFSET_SURFACE('',#33,4.,.F.);\n"
        "#31=ADVANCED_FACE('',(),#30,.T.);\n"
        "#32=PLANE('',#13);\n"
        "#40=GEOMETRIC_SET('',(#7,#14,#23));\n");
    const StepImport imported = read_step_text(text);

    ASSERT_EQ(imported.entities.size(), 3U) << imported.entities.dump(1);
    EXPECT_EQ(imported.entities.at("7").at("type"), "point");
    EXPECT_EQ(imported.entities.at("7").at("name"), "corner; \"a\" 'quoted'");
    EXPECT_EQ(fields(imported, "7").at("coordinates"), Json::array({1.0, 2.0, 3.0}));
    EXPECT_EQ(imported.entities.at("14").at("type"), "circle");
    EXPECT_EQ(fields(imported, "14").at("radius"), 2.5);
    EXPECT_EQ(fields(imported, "14").at("start_axis"), Json::array({1.0, 0.0, 0.0}));
    const Json& arc = imported.entities.at("23");
    EXPECT_EQ(arc.at("type"), "nurbs_curve");
    EXPECT_EQ(arc.at("name"), "arc");
    EXPECT_EQ(fields(imported, "23").at("knots"), Json::array({0.0, 0.0, 0.0, 1.0, 1.0, 1.0}));
    EXPECT_EQ(fields(imported, "23").at("weights")[1], 0.70710678118654757);
    EXPECT_EQ(fields(imported, "23").at("control_points")[0][0], 1e-3);
    // Control points, placements and directions are parts of their users, not entities.
    EXPECT_FALSE(imported.entities.contains("20"));
    EXPECT_FALSE(imported.entities.contains("10"));
    // The face's cylinder is the face's: it is not counted on its own.
    EXPECT_EQ(imported.unsupported_summary(), "1 × ADVANCED_FACE on a OFFSET_SURFACE, 1 × PLANE (unbounded)");
    EXPECT_TRUE(imported.faces.empty());
}

// A line of its own runs without end: it is named and left out, as an unbounded plane is, while
// the same line trimmed comes in between its trims, in a set or in a shape representation.
TEST(StepReader, AnUnboundedLineIsNamedAndLeftOutAndATrimmedOneKeepsItsTrims)
{
    const std::string line = "#1=CARTESIAN_POINT('',(1.,2.,3.));\n#2=DIRECTION('',(0.,0.,2.));\n"
                             "#3=VECTOR('',#2,1.);\n#4=LINE('axis',#1,#3);\n"
                             "#5=TRIMMED_CURVE('piece',#4,(PARAMETER_VALUE(2.)),(PARAMETER_VALUE(7.)),.T.,"
                             ".PARAMETER.);\n";
    for (const std::string holder : {"#9=GEOMETRIC_CURVE_SET('',(#4,#5));\n", "#9=SHAPE_REPRESENTATION('',(#4,#5),#8);\n"
                                                                           "#8=(GEOMETRIC_REPRESENTATION_CONTEXT(3) "
                                                                           "REPRESENTATION_CONTEXT('',''));\n"}) {
        const StepImport imported = read_step_text(step_file(line + holder));
        EXPECT_EQ(imported.unsupported_summary(), "1 × LINE (unbounded)") << holder;
        ASSERT_EQ(imported.entities.size(), 1U) << imported.entities.dump(1);
        EXPECT_EQ(imported.entities.at("5").at("type"), "line");
        EXPECT_EQ(fields(imported, "5").at("start_point"), Json::array({1.0, 2.0, 5.0}));
        EXPECT_EQ(fields(imported, "5").at("end_point"), Json::array({1.0, 2.0, 10.0}));
    }
}

// A square face of a plane with a square hole, closed into a solid's shell by the face on the
// plane's other side, a lone face of a bounded B-spline surface whose loop's edge carries its
// parameter-space curve, and a free point.
std::string faces_file()
{
    std::string body = "#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=DIRECTION('',(0.,0.,1.));\n"
                       "#3=DIRECTION('',(1.,0.,0.));\n#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n#5=PLANE('',#4);\n";
    // Corners 10..13 of the outer square, 20..23 of the hole (their vertices 210.., 220..); each loop
    // edge a line between them.
    const double outer[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const double hole[4][2] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
    int next = 100;
    const auto loop = [&](const double (&corners)[4][2], int first_point) {
        std::string edges;
        for (int k = 0; k < 4; ++k) {
            const auto& a = corners[k];
            const auto& b = corners[(k + 1) % 4];
            const int point = first_point + k;
            body += "#" + std::to_string(point) + "=CARTESIAN_POINT('',(" + std::to_string(a[0]) + "," +
                    std::to_string(a[1]) + ",0.));\n";
            const int vertex = 200 + point;
            body += "#" + std::to_string(vertex) + "=VERTEX_POINT('',#" + std::to_string(point) + ");\n";
            const int direction = next++;
            body += "#" + std::to_string(direction) + "=DIRECTION('',(" + std::to_string(b[0] - a[0]) + "," +
                    std::to_string(b[1] - a[1]) + ",0.));\n";
            const int vector = next++;
            body += "#" + std::to_string(vector) + "=VECTOR('',#" + std::to_string(direction) + ",1.);\n";
            const int line = next++;
            body += "#" + std::to_string(line) + "=LINE('',#" + std::to_string(point) + ",#" + std::to_string(vector) +
                    ");\n";
            // Each edge ends at the next corner's vertex, written in the next round (or the first).
            const int edge = next++;
            body += "#" + std::to_string(edge) + "=EDGE_CURVE('',#" + std::to_string(vertex) + ",#" +
                    std::to_string(200 + first_point + (k + 1) % 4) + ",#" + std::to_string(line) + ",.T.);\n";
            const int oriented = next++;
            body += "#" + std::to_string(oriented) + "=ORIENTED_EDGE('',*,*,#" + std::to_string(edge) + ",.T.);\n";
            edges += (k == 0 ? "#" : ",#") + std::to_string(oriented);
        }
        const int edge_loop = next++;
        body += "#" + std::to_string(edge_loop) + "=EDGE_LOOP('',(" + edges + "));\n";
        return edge_loop;
    };
    const int outer_loop = loop(outer, 10);
    const int inner_loop = loop(hole, 20);
    body += "#60=FACE_OUTER_BOUND('',#" + std::to_string(outer_loop) + ",.T.);\n#61=FACE_BOUND('',#" +
            std::to_string(inner_loop) + ",.T.);\n#62=ADVANCED_FACE('',(#60,#61),#5,.T.);\n"
            "#66=FACE_OUTER_BOUND('',#" + std::to_string(outer_loop) + ",.F.);\n#67=FACE_BOUND('',#" +
            std::to_string(inner_loop) + ",.F.);\n#63=ADVANCED_FACE('',(#66,#67),#5,.F.);\n"
            "#64=CLOSED_SHELL('',(#62,#63));\n#65=MANIFOLD_SOLID_BREP('',#64);\n";
    body += "#70=CARTESIAN_POINT('',(0.,0.,0.));\n#71=CARTESIAN_POINT('',(0.,1.,0.));\n"
            "#72=CARTESIAN_POINT('',(1.,0.,1.));\n#73=CARTESIAN_POINT('',(1.,1.,1.));\n"
            "#74=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((#70,#71),(#72,#73)),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(2,2),"
            "(0.,1.),(0.,1.),.UNSPECIFIED.);\n"
            // The lone face's loop: one diagonal edge there and back, with its parameter-space curve.
            "#76=CARTESIAN_POINT('',(0.,0.));\n#77=CARTESIAN_POINT('',(1.,1.));\n"
            "#78=B_SPLINE_CURVE_WITH_KNOTS('',1,(#76,#77),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);\n"
            "#79=(GEOMETRIC_REPRESENTATION_CONTEXT(2) PARAMETRIC_REPRESENTATION_CONTEXT() "
            "REPRESENTATION_CONTEXT('2D SPACE',''));\n#81=DEFINITIONAL_REPRESENTATION('',(#78),#79);\n"
            "#82=PCURVE('',#74,#81);\n"
            "#83=B_SPLINE_CURVE_WITH_KNOTS('',1,(#70,#73),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);\n"
            "#84=SURFACE_CURVE('',#83,(#82),.PCURVE_S1.);\n#85=VERTEX_POINT('',#70);\n#86=VERTEX_POINT('',#73);\n"
            "#87=EDGE_CURVE('',#85,#86,#84,.T.);\n#88=ORIENTED_EDGE('',*,*,#87,.T.);\n"
            "#89=ORIENTED_EDGE('',*,*,#87,.F.);\n#90=EDGE_LOOP('',(#88,#89));\n#91=FACE_OUTER_BOUND('',#90,.T.);\n"
            "#75=ADVANCED_FACE('',(#91),#74,.T.);\n"
            "#80=CARTESIAN_POINT('free',(5.,5.,5.));\n";
    return step_file(body);
}

// A face's surface shows only inside its loops, so neither surface comes in whole: the solid's
// faces are read for trimming, their loops walked as their edges run, and the lone face, whose
// loop encloses nothing, is named.
TEST(StepReader, FacesBoundedByEdgeLoopsAreReadForTrimmingNeverAsTheirWholeSurface)
{
    const StepImport imported = read_step_text(faces_file());
    ASSERT_EQ(imported.entities.size(), 1U) << imported.entities.dump(1);
    EXPECT_EQ(imported.entities.at("80").at("type"), "point");
    EXPECT_EQ(imported.unsupported_summary(), "1 × ADVANCED_FACE with a loop that encloses nothing");
    EXPECT_EQ(imported.shells, std::vector<std::string>{"MANIFOLD_SOLID_BREP #65: 2 faces"});
    ASSERT_EQ(imported.faces.size(), 2U);
    const auto area = [](const std::vector<std::array<double, 3>>& loop) {
        double sum = 0.0;
        for (std::size_t k = 0; k < loop.size(); ++k) {
            const auto& a = loop[k];
            const auto& b = loop[(k + 1) % loop.size()];
            sum += 0.5 * (a[0] * b[1] - b[0] * a[1]);
        }
        return sum;
    };
    // The front face runs its outer square counter-clockwise and its hole clockwise about the
    // plane's z; the back face, whose bounds are reversed, the other way round. Each line edge
    // comes as points along it, each corner once.
    for (const auto& [face, sense] : {std::pair{0, 1.0}, std::pair{1, -1.0}}) {
        const StepFace& read = imported.faces[static_cast<std::size_t>(face)];
        EXPECT_EQ(read.surface.at("type"), "plane");
        ASSERT_EQ(read.loops.size(), 2U);
        EXPECT_TRUE(read.loops[0].outer);
        EXPECT_FALSE(read.loops[1].outer);
        EXPECT_TRUE(read.loops[0].uv.empty());
        EXPECT_EQ(read.loops[0].points.size(), 32U);
        EXPECT_NEAR(area(read.loops[0].points), 16.0 * sense, 1e-12);
        EXPECT_NEAR(area(read.loops[1].points), -1.0 * sense, 1e-12);
    }
}

// The conformance check of exported files, on faces: the hand-written model conforms, and each
// fault put into it is found.
TEST(StepConformance, FacesConformAndBrokenLoopsAndShellsAreFound)
{
    const std::string text = faces_file();
    const auto faults = step_conformance_faults(text);
    EXPECT_TRUE(faults.empty()) << faults.front();
    const struct {
        std::string from, to, fault;
    } broken[] = {
        // The second face walks its loops the same way as the first: the shell does not close.
        {".F.);\n#67=FACE_BOUND", ".T.);\n#67=FACE_BOUND", "is not used once in each direction"},
        // The lone face's loop goes along its edge twice instead of there and back.
        {"#89=ORIENTED_EDGE('',*,*,#87,.F.)", "#89=ORIENTED_EDGE('',*,*,#87,.T.)", "does not end where the next starts"},
        {"#78),#79);\n#82=PCURVE", "#78),#5);\n#82=PCURVE", "its representation's context is not parametric"},
        {"#75=ADVANCED_FACE('',(#91),#74", "#75=ADVANCED_FACE('',(#91),#83", "not of a kind an advanced face"},
    };
    for (const auto& [from, to, fault] : broken) {
        std::string changed = text;
        ASSERT_NE(changed.find(from), std::string::npos) << from;
        changed.replace(changed.find(from), from.size(), to);
        const auto found = step_conformance_faults(changed);
        EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                [&](const std::string& line) { return line.find(fault) != std::string::npos; }))
            << to << ": " << (found.empty() ? "no fault" : found.front());
    }
}

TEST(StepReader, TrimmedCurvesAndPlanesTakeTheirTrims)
{
    const std::string text = step_file(
        "#1=CARTESIAN_POINT('',(1.,0.,0.));\n#2=DIRECTION('',(0.,1.,0.));\n#3=VECTOR('',#2,10.);\n"
        "#4=LINE('',#1,#3);\n#5=TRIMMED_CURVE('seg',#4,(PARAMETER_VALUE(0.2)),(PARAMETER_VALUE(0.5)),.T.,.PARAMETER.);\n"
        "#6=DIRECTION('',(0.,0.,1.));\n#7=AXIS2_PLACEMENT_3D('',#1,#6,$);\n#8=CIRCLE('',#7,2.);\n"
        "#9=CARTESIAN_POINT('',(1.,2.,0.));\n"
        "#10=TRIMMED_CURVE('quarter',#8,(PARAMETER_VALUE(0.)),(#9),.T.,.CARTESIAN.);\n"
        "#11=PLANE('',#7);\n#12=RECTANGULAR_TRIMMED_SURFACE('sheet',#11,-1.,3.,2.,3.,.T.,.T.);\n"
        "#13=ELLIPSE('tall',#7,1.,2.);\n");
    const StepImport imported = read_step_text(text);
    ASSERT_EQ(imported.entities.size(), 4U) << imported.entities.dump(1);
    // The longer second semi-axis becomes the major axis; the start stays at the first axis.
    EXPECT_EQ(imported.entities.at("13").at("type"), "ellipse");
    EXPECT_EQ(fields(imported, "13").at("semi_major_axis"), 2.0);
    EXPECT_EQ(fields(imported, "13").at("major_axis_direction"), Json::array({0.0, 1.0, 0.0}));
    EXPECT_NEAR(fields(imported, "13").at("start_axis")[0].get<double>(), 1.0, 1e-15);
    EXPECT_NEAR(fields(imported, "13").at("start_axis")[1].get<double>(), 0.0, 1e-15);
    EXPECT_EQ(fields(imported, "5").at("start_point"), Json::array({1.0, 2.0, 0.0}));
    EXPECT_EQ(fields(imported, "5").at("end_point"), Json::array({1.0, 5.0, 0.0}));
    EXPECT_EQ(imported.entities.at("10").at("type"), "arc");
    EXPECT_EQ(fields(imported, "10").at("start_angle"), 0.0);
    EXPECT_NEAR(fields(imported, "10").at("end_angle").get<double>(), M_PI / 2, 1e-15);
    EXPECT_EQ(imported.entities.at("12").at("type"), "plane");
    EXPECT_EQ(fields(imported, "12").at("origin"), Json::array({0.0, 2.0, 0.0}));
    EXPECT_EQ(fields(imported, "12").at("u_vector"), Json::array({4.0, 0.0, 0.0}));
    EXPECT_EQ(fields(imported, "12").at("v_vector"), Json::array({0.0, 1.0, 0.0}));
}

TEST(StepReader, AnalyticAndSweptSurfacesBecomeTheirRecordsWhereTheNativeTypeHoldsTheirWindow)
{
    // Angles in degrees; a window that is part of a turn or of a spline, a cone cut below its tip
    // and an unbounded extrusion have no native record and are named.
    const std::string text = step_file(
        "#50=(CONVERSION_BASED_UNIT('DEGREE',#51) NAMED_UNIT(#52) PLANE_ANGLE_UNIT());\n"
        "#51=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.017453292519943295),#53);\n"
        "#52=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);\n"
        "#53=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n"
        "#54=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#50))\n"
        "  REPRESENTATION_CONTEXT('','3D'));\n"
        "#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=DIRECTION('',(0.,0.,1.));\n#3=DIRECTION('',(1.,0.,0.));\n"
        "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n"
        "#5=CYLINDRICAL_SURFACE('',#4,2.);\n"
        "#6=RECTANGULAR_TRIMMED_SURFACE('tube',#5,0.,360.,1.,4.,.T.,.T.);\n"
        "#7=RECTANGULAR_TRIMMED_SURFACE('half tube',#5,0.,180.,0.,1.,.T.,.T.);\n"
        "#8=CONICAL_SURFACE('',#4,1.,45.);\n"
        "#9=RECTANGULAR_TRIMMED_SURFACE('cone',#8,0.,360.,-1.,2.,.T.,.T.);\n"
        "#10=RECTANGULAR_TRIMMED_SURFACE('frustum',#8,0.,360.,0.,2.,.T.,.T.);\n"
        "#11=SPHERICAL_SURFACE('ball',#4,5.);\n"
        "#12=TOROIDAL_SURFACE('ring',#4,3.,1.);\n"
        "#14=CIRCLE('',#4,1.);\n#15=DIRECTION('',(0.,0.,1.));\n#16=VECTOR('',#15,2.);\n"
        "#17=SURFACE_OF_LINEAR_EXTRUSION('',#14,#16);\n"
        "#18=RECTANGULAR_TRIMMED_SURFACE('pipe',#17,0.,360.,0.,1.5,.T.,.T.);\n"
        "#19=AXIS1_PLACEMENT('',#1,#2);\n"
        "#21=CARTESIAN_POINT('',(2.,0.,0.));\n#22=CARTESIAN_POINT('',(3.,0.,1.));\n"
        "#23=B_SPLINE_CURVE_WITH_KNOTS('',1,(#21,#22),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);\n"
        "#24=SURFACE_OF_REVOLUTION('',#23,#19);\n"
        "#25=RECTANGULAR_TRIMMED_SURFACE('vase',#24,90.,270.,0.,1.,.T.,.T.);\n"
        "#26=SURFACE_OF_LINEAR_EXTRUSION('',#14,#16);\n"
        "#27=RECTANGULAR_TRIMMED_SURFACE('wrapped',#24,300.,60.,0.,1.,.T.,.T.);\n"
        "#30=CARTESIAN_POINT('',(0.,0.,0.));\n#31=CARTESIAN_POINT('',(0.,1.,0.));\n"
        "#32=CARTESIAN_POINT('',(1.,0.,0.));\n#33=CARTESIAN_POINT('',(1.,1.,1.));\n"
        "#34=B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((#30,#31),(#32,#33)),.UNSPECIFIED.,.F.,.F.,.F.,(2,2),(2,2),"
        "(0.,2.),(0.,1.),.UNSPECIFIED.);\n"
        "#35=RECTANGULAR_TRIMMED_SURFACE('sheet',#34,0.,2.,0.,1.,.T.,.T.);\n"
        "#36=RECTANGULAR_TRIMMED_SURFACE('corner',#34,0.,1.,0.,1.,.T.,.T.);\n");
    const StepImport imported = read_step_text(text);
    EXPECT_EQ(imported.unsupported_summary(),
              "1 × RECTANGULAR_TRIMMED_SURFACE of B_SPLINE_SURFACE_WITH_KNOTS (part of its surface), "
              "1 × RECTANGULAR_TRIMMED_SURFACE of CONICAL_SURFACE (cut below its tip), "
              "1 × RECTANGULAR_TRIMMED_SURFACE of CYLINDRICAL_SURFACE (part of its surface), "
              "1 × SURFACE_OF_LINEAR_EXTRUSION (unbounded)");
    ASSERT_EQ(imported.entities.size(), 8U) << imported.entities.dump(1);
    // A spline trimmed to its whole domain is that spline.
    EXPECT_EQ(imported.entities.at("35").at("type"), "bspline_surface");
    EXPECT_EQ(imported.entities.at("35").at("name"), "sheet");
    EXPECT_EQ(fields(imported, "35").at("u_knots"), Json::array({0.0, 0.0, 2.0, 2.0}));
    EXPECT_EQ(imported.entities.at("6").at("type"), "cylinder");
    EXPECT_EQ(fields(imported, "6"), (Json{{"center", {0.0, 0.0, 1.0}}, {"axis", {0.0, 0.0, 1.0}},
                                           {"radius", 2.0}, {"height", 3.0}}));
    // The tip at v = -1, the base circle of radius 3 at v = 2; the record's axis points to the tip.
    EXPECT_EQ(imported.entities.at("9").at("type"), "cone");
    EXPECT_EQ(fields(imported, "9").at("center"), Json::array({0.0, 0.0, 2.0}));
    EXPECT_EQ(fields(imported, "9").at("axis"), Json::array({-0.0, -0.0, -1.0}));
    EXPECT_NEAR(fields(imported, "9").at("base_radius").get<double>(), 3.0, 1e-14);
    EXPECT_EQ(fields(imported, "9").at("height"), 3.0);
    EXPECT_EQ(fields(imported, "11"), (Json{{"center", {0.0, 0.0, 0.0}}, {"radius", 5.0}}));
    EXPECT_EQ(fields(imported, "12"), (Json{{"center", {0.0, 0.0, 0.0}}, {"axis", {0.0, 0.0, 1.0}},
                                            {"major_radius", 3.0}, {"minor_radius", 1.0}}));
    // The swept curves only define their surfaces: each entry holds its curve, and the kernel's
    // record of the surface, and no curve comes in on its own.
    EXPECT_FALSE(imported.entities.contains("14"));
    EXPECT_FALSE(imported.entities.contains("23"));
    const Json& pipe = fields(imported, "18");
    EXPECT_EQ(pipe.at("direction"), Json::array({0.0, 0.0, 1.0}));
    EXPECT_EQ(pipe.at("distance"), 3.0);
    EXPECT_EQ(pipe.at("profile_curve").at("type"), "circle");
    EXPECT_EQ(pipe.at("profile_curve").at("properties").at("properties").at("radius"), 1.0);
    EXPECT_TRUE(imported.entities.at("18").at("kernel_record").get<std::string>().starts_with(
        "tolvane-record 1 surface extrude 0 0 1 3 "));
    const Json& vase = fields(imported, "25");
    EXPECT_EQ(vase.at("profile_curve").at("type"), "bspline_curve");
    EXPECT_EQ(vase.at("axis_direction"), Json::array({0.0, 0.0, 1.0}));
    EXPECT_NEAR(vase.at("start_angle_degrees").get<double>(), 90.0, 1e-12);
    EXPECT_NEAR(vase.at("angle_degrees").get<double>(), 180.0, 1e-12);
    // Counter-clockwise from 300° past the turn's end to 60°.
    EXPECT_NEAR(fields(imported, "27").at("start_angle_degrees").get<double>(), 300.0, 1e-12);
    EXPECT_NEAR(fields(imported, "27").at("angle_degrees").get<double>(), 120.0, 1e-12);
}

TEST(StepReader, MalformedFilesAreRefusedNamingTheirLine)
{
    const std::string knots = "#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=CARTESIAN_POINT('',(1.,0.,0.));\n";
    const struct {
        const char* what;
        std::string text;
        const char* expected;
    } cases[] = {
        {"truncated", step_file("#1=CARTESIAN_POINT('',(0.,0.,0.));\n").substr(0, 180), "line"},
        {"dangling reference", step_file("#1=LINE('',#2,#3);\n"), "line 8: #2 is referenced but not defined"},
        {"defined twice", step_file(knots + "#2=CARTESIAN_POINT('',(2.,0.,0.));\n"), "#2 is defined twice"},
        {"unterminated string", step_file("#1=CARTESIAN_POINT('open,(0.,0.,0.));\n"), "unterminated string"},
        {"no data section", "ISO-10303-21;\nHEADER;\nENDSEC;\nEND-ISO-10303-21;\n", "no DATA section"},
        {"multiplicity sum", step_file(knots + "#3=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,1),(0.,1.),.UNSPECIFIED.);\n"),
         "line 10: #3 B_SPLINE_CURVE_WITH_KNOTS: the multiplicities sum to 3"},
        {"attribute count", step_file("#1=CARTESIAN_POINT((0.,0.,0.));\n"), "has 1 attributes, not 2"},
        {"zero weight", step_file(knots + "#3=(BOUNDED_CURVE() B_SPLINE_CURVE(1,(#1,#2),.UNSPECIFIED.,.F.,.F.) "
                                          "B_SPLINE_CURVE_WITH_KNOTS((2,2),(0.,1.),.UNSPECIFIED.) CURVE() "
                                          "GEOMETRIC_REPRESENTATION_ITEM() RATIONAL_B_SPLINE_CURVE((1.,0.)) "
                                          "REPRESENTATION_ITEM(''));\n"),
         "a weight is not positive"},
        {"wrong reference", step_file(knots + "#3=DIRECTION('',(1.,0.,0.));\n#4=LINE('',#1,#3);\n"),
         "#3 is a DIRECTION, not a VECTOR"},
        {"deep nesting", step_file("#1=CARTESIAN_POINT('',(" + std::string(200, '(') + "));\n"), "nested too deeply"},
        // A word is quoted as the file spells it, not as the reader compares it.
        {"plain text", "Hello, this is a letter.\n", "but found \"Hello\""},
    };
    for (const auto& c : cases) {
        const std::string error = import_error(c.text);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("line "), std::string::npos) << c.what << ": " << error;
    }
}

// A face whose bounds, edges or parameter-space curves are malformed is named by its line and
// left out; the rest of the file still comes in.
TEST(StepReader, MalformedFacesAreLeftOutNamingTheirLine)
{
    const struct {
        std::string from, to, expected;
    } cases[] = {
        {"#62=ADVANCED_FACE('',(#60,#61)", "#62=ADVANCED_FACE('',(#60,#5)", "#5 is a PLANE, not a FACE_OUTER_BOUND"},
        {"#88=ORIENTED_EDGE('',*,*,#87,.T.)", "#88=ORIENTED_EDGE('',*,*,#87)", "ORIENTED_EDGE has 4 attributes, not 5"},
        {"#87=EDGE_CURVE('',#85,", "#87=EDGE_CURVE('',#84,", "#84 is a SURFACE_CURVE, not a VERTEX_POINT"},
        {"#76=CARTESIAN_POINT('',(0.,0.))", "#76=CARTESIAN_POINT('',(0.,0.,0.))", "a parameter-plane point of 3"},
        {"#78=B_SPLINE_CURVE_WITH_KNOTS('',1,(#76,#77),.UNSPECIFIED.,.F.,.F.,(2,2)",
         "#78=B_SPLINE_CURVE_WITH_KNOTS('',1,(#76,#77),.UNSPECIFIED.,.F.,.F.,(2,1)", "the multiplicities sum to 3"},
    };
    for (const auto& c : cases) {
        std::string text = faces_file();
        ASSERT_NE(text.find(c.from), std::string::npos) << c.from;
        text.replace(text.find(c.from), c.from.size(), c.to);
        const StepImport imported = read_step_text(text);
        ASSERT_EQ(imported.unread_faces.size(), 1U) << c.to;
        const std::string& error = imported.unread_faces.front();
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.to << ": " << error;
        EXPECT_TRUE(error.starts_with("line ")) << c.to << ": " << error;
        // The file's other faces and its free point: two faces of the solid and the lone face,
        // which encloses nothing, less the broken one.
        EXPECT_TRUE(imported.entities.contains("80")) << c.to;
        const std::size_t lone = imported.unsupported.contains("ADVANCED_FACE with a loop that encloses nothing");
        EXPECT_EQ(imported.faces.size() + lone, 2U) << c.to;
    }
}

// The units of a shape representation's context, and the geometry it holds: a point, a circle and
// a quarter arc trimmed by parameters in the context's angle unit.
std::string units_file(const std::string& length_unit, const std::string& angle_unit)
{
    return step_file(
        "#1=CARTESIAN_POINT('',(1.5,0.,-2.));\n#2=DIRECTION('',(0.,0.,1.));\n#3=DIRECTION('',(1.,0.,0.));\n"
        "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n#5=CIRCLE('',#4,2.);\n#9=CIRCLE('',#4,2.);\n"
        "#8=CARTESIAN_POINT('',(1.5,0.,-2.));\n"
        "#6=TRIMMED_CURVE('quarter',#9,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(" +
        std::string(angle_unit.find("DEGREE") != std::string::npos ? "90." : "1.5707963267948966") +
        ")),.T.,.PARAMETER.);\n"
        "#7=SHAPE_REPRESENTATION('',(#8,#5,#6),#20);\n" + length_unit + angle_unit +
        "#20=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#10,#15))"
        " REPRESENTATION_CONTEXT('',''));\n");
}

// A length given in another unit comes in in millimetres, the unit followed through every
// conversion to its SI base, whichever instance stands last; the angles in the context's unit.
TEST(StepReader, GeometryIsReadInTheUnitsOfItsRepresentationsContext)
{
    const std::string radian = "#15=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n";
    const std::string degree =
        "#15=(CONVERSION_BASED_UNIT('DEGREE',#16) NAMED_UNIT(#17) PLANE_ANGLE_UNIT());\n"
        "#16=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925199433),#18);\n"
        "#17=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);\n"
        "#18=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n";
    // The inch's millimetre base stands after it; a foot is twelve of those inches.
    const std::string inch = "#10=(CONVERSION_BASED_UNIT('INCH',#11) LENGTH_UNIT() NAMED_UNIT(#13));\n"
                             "#11=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#12);\n"
                             "#13=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
                             "#12=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n";
    const std::string foot = "#10=(CONVERSION_BASED_UNIT('FOOT',#11) LENGTH_UNIT() NAMED_UNIT(#13));\n"
                             "#11=LENGTH_MEASURE_WITH_UNIT(12.,#14);\n"
                             "#13=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
                             "#14=(CONVERSION_BASED_UNIT('INCH',#19) LENGTH_UNIT() NAMED_UNIT(#13));\n"
                             "#19=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#12);\n"
                             "#12=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n";
    const struct {
        std::string length, angle;
        double millimetres;
        std::string units;
    } cases[] = {
        {"#10=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n", radian, 1.0,
         "lengths in millimetre, angles in radian"},
        {"#10=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT($,.METRE.));\n", radian, 1000.0,
         "lengths in metre (1000.0 mm), angles in radian"},
        {"#10=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.CENTI.,.METRE.));\n", degree, 10.0,
         "lengths in centimetre (10.0 mm), angles in DEGREE (0.0174532925199433 rad)"},
        {inch, degree, 25.4, "lengths in INCH (25.4 mm), angles in DEGREE (0.0174532925199433 rad)"},
        {foot, radian, 304.8, "lengths in FOOT (304."},
    };
    for (const auto& c : cases) {
        const StepImport imported = read_step_text(units_file(c.length, c.angle));
        EXPECT_TRUE(imported.units.starts_with(c.units)) << imported.units;
        const Json& point = fields(imported, "8").at("coordinates");
        EXPECT_NEAR(point[0].get<double>(), 1.5 * c.millimetres, 1e-12 * c.millimetres) << c.units;
        EXPECT_NEAR(point[2].get<double>(), -2.0 * c.millimetres, 1e-12 * c.millimetres) << c.units;
        EXPECT_NEAR(fields(imported, "5").at("radius").get<double>(), 2.0 * c.millimetres, 1e-12 * c.millimetres);
        EXPECT_NEAR(fields(imported, "6").at("end_angle").get<double>(), M_PI / 2, 1e-13) << c.units;
    }

    // Two representations of their own units: each point in its own.
    const std::string two = step_file(
        "#1=CARTESIAN_POINT('',(1.,0.,0.));\n#2=CARTESIAN_POINT('',(1.,0.,0.));\n"
        "#3=SHAPE_REPRESENTATION('',(#1),#20);\n#4=SHAPE_REPRESENTATION('',(#2),#21);\n" + inch +
        "#5=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT($,.METRE.));\n"
        "#20=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#10)) REPRESENTATION_CONTEXT('',''));\n"
        "#21=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#5)) REPRESENTATION_CONTEXT('',''));\n");
    const StepImport imported = read_step_text(two);
    EXPECT_EQ(fields(imported, "1").at("coordinates")[0], 25.4);
    EXPECT_EQ(fields(imported, "2").at("coordinates")[0], 1000.0);
    EXPECT_EQ(imported.units, "lengths in INCH (25.4 mm), angles in radian; lengths in metre (1000.0 mm), angles in radian");

    // A conversion whose factor is no positive number gives no size to read lengths in.
    std::string broken = inch;
    broken.replace(broken.find("25.4"), 4, "0.");
    const std::string error = import_error(units_file(broken, radian));
    EXPECT_NE(error.find("its conversion factor is not a positive number"), std::string::npos) << error;
    EXPECT_TRUE(error.starts_with("line ")) << error;
}

// A trim of a circle or an ellipse that spans a whole turn, as files write it (rounded, in
// degrees, or the same point twice), is the whole curve; any other runs counter-clockwise from
// the first trim to the second with the sense, at most once around.
TEST(StepReader, TrimsSpanningAWholeTurnAreTheWholeCurve)
{
    const struct {
        const char* basis;
        const char* first;
        const char* second;
        const char* sense;
        const char* type;
        double start, sweep;
    } cases[] = {
        {"CIRCLE('',#4,2.)", "PARAMETER_VALUE(0.)", "PARAMETER_VALUE(6.28318530718)", ".T.", "circle", 0.0, 2 * M_PI},
        {"CIRCLE('',#4,2.)", "PARAMETER_VALUE(1.)", "PARAMETER_VALUE(7.28318530718)", ".T.", "circle", 1.0, 2 * M_PI},
        {"CIRCLE('',#4,2.)", "PARAMETER_VALUE(1.)", "PARAMETER_VALUE(1.)", ".T.", "circle", 1.0, 2 * M_PI},
        {"CIRCLE('',#4,2.)", "#9", "#9", ".F.", "circle", 0.0, 2 * M_PI},
        {"CIRCLE('',#4,2.)", "PARAMETER_VALUE(3.)", "PARAMETER_VALUE(1.)", ".T.", "arc", 3.0, 2 * M_PI - 2.0},
        {"CIRCLE('',#4,2.)", "PARAMETER_VALUE(1.)", "PARAMETER_VALUE(3.)", ".F.", "arc", 3.0, 2 * M_PI - 2.0},
        {"CIRCLE('',#4,2.)", "PARAMETER_VALUE(-0.5)", "PARAMETER_VALUE(6.283185307)", ".T.", "arc", -0.5, 0.5},
        {"ELLIPSE('',#4,3.,1.)", "PARAMETER_VALUE(0.)", "PARAMETER_VALUE(6.28318530718)", ".T.", "ellipse", 0.0, 2 * M_PI},
        {"ELLIPSE('',#4,3.,1.)", "PARAMETER_VALUE(6.2831853071796)", "PARAMETER_VALUE(0.)", ".T.", "ellipse", 0.0, 2 * M_PI},
    };
    for (const auto& c : cases) {
        const std::string text = step_file(
            "#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=DIRECTION('',(0.,0.,1.));\n#3=DIRECTION('',(1.,0.,0.));\n"
            "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n#5=" + std::string(c.basis) + ";\n"
            "#9=CARTESIAN_POINT('',(2.,0.,0.));\n"
            "#6=TRIMMED_CURVE('',#5,(" + c.first + "),(" + c.second + ")," + c.sense + ",.PARAMETER.);\n");
        const StepImport imported = read_step_text(text);
        const std::string label = std::string(c.basis) + " " + c.first + " " + c.second + " " + c.sense;
        ASSERT_TRUE(imported.entities.contains("6")) << label;
        EXPECT_EQ(imported.entities.at("6").at("type"), c.type) << label;
        const Json& f = fields(imported, "6");
        if (std::string(c.type) == "circle") {
            // The whole circle starts where the trim does.
            EXPECT_NEAR(f.at("start_axis")[0].get<double>(), std::cos(c.start), 1e-12) << label;
            EXPECT_NEAR(f.at("start_axis")[1].get<double>(), std::sin(c.start), 1e-12) << label;
            EXPECT_FALSE(f.contains("end_angle")) << label;
            continue;
        }
        const double start = f.at("start_angle").get<double>();
        const double end = f.at("end_angle").get<double>();
        if (std::string(c.type) == "arc") {
            EXPECT_NEAR(start, c.start, 1e-12) << label;
        }
        EXPECT_NEAR(end - start, c.sweep, 1e-9) << label;
    }
}

// The point of a rational B-spline at t, by de Boor's algorithm on homogeneous points.
std::array<double, 3> spline_point(const Json& f, double t)
{
    const int p = f.at("degree").get<int>();
    const auto knots = f.at("knots").get<std::vector<double>>();
    const auto points = f.at("control_points").get<std::vector<std::array<double, 3>>>();
    const auto weights = f.contains("weights") ? f.at("weights").get<std::vector<double>>()
                                               : std::vector<double>(points.size(), 1.0);
    std::size_t span = static_cast<std::size_t>(p);
    while (span + 1 < points.size() && t >= knots[span + 1]) {
        ++span;
    }
    std::vector<std::array<double, 4>> d;
    for (std::size_t k = span - static_cast<std::size_t>(p); k <= span; ++k) {
        d.push_back({weights[k] * points[k][0], weights[k] * points[k][1], weights[k] * points[k][2], weights[k]});
    }
    for (int r = 1; r <= p; ++r) {
        for (int j = p; j >= r; --j) {
            const double left = knots[span - static_cast<std::size_t>(p - j)];
            const double right = knots[span + 1 + static_cast<std::size_t>(j - r)];
            const double alpha = (t - left) / (right - left);
            for (int c = 0; c < 4; ++c) {
                d[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)] =
                    (1 - alpha) * d[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(c)] +
                    alpha * d[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)];
            }
        }
    }
    const auto& h = d[static_cast<std::size_t>(p)];
    return {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
}

// Trimmed splines come in as the piece between their trims: a quadratic of two spans that is
// the parabola (t, t²) exactly, a rational circle of four arcs trimmed by points, across its seam
// and against its direction. Every sample of the piece lies on the closed form, from the first
// trim's point to the second's.
TEST(StepReader, TrimmedSplinesComeInAsThePieceBetweenTheirTrims)
{
    const std::string parabola =
        "#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=CARTESIAN_POINT('',(0.25,0.,0.));\n"
        "#3=CARTESIAN_POINT('',(0.75,0.5,0.));\n#4=CARTESIAN_POINT('',(1.,1.,0.));\n"
        "#5=B_SPLINE_CURVE_WITH_KNOTS('',2,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.,(3,1,3),(0.,0.5,1.),.UNSPECIFIED.);\n";
    const std::string circle =
        "#21=CARTESIAN_POINT('',(1.,0.,0.));\n#22=CARTESIAN_POINT('',(1.,1.,0.));\n"
        "#23=CARTESIAN_POINT('',(0.,1.,0.));\n#24=CARTESIAN_POINT('',(-1.,1.,0.));\n"
        "#25=CARTESIAN_POINT('',(-1.,0.,0.));\n#26=CARTESIAN_POINT('',(-1.,-1.,0.));\n"
        "#27=CARTESIAN_POINT('',(0.,-1.,0.));\n#28=CARTESIAN_POINT('',(1.,-1.,0.));\n"
        "#30=(BOUNDED_CURVE() B_SPLINE_CURVE(2,(#21,#22,#23,#24,#25,#26,#27,#28,#21),.CIRCULAR_ARC.,.T.,.F.)"
        " B_SPLINE_CURVE_WITH_KNOTS((3,2,2,2,3),(0.,1.,2.,3.,4.),.UNSPECIFIED.) CURVE()"
        " GEOMETRIC_REPRESENTATION_ITEM() RATIONAL_B_SPLINE_CURVE((1.,0.7071067811865476,1.,0.7071067811865476,1.,"
        "0.7071067811865476,1.,0.7071067811865476,1.)) REPRESENTATION_ITEM(''));\n"
        "#31=CARTESIAN_POINT('',(0.,1.,0.));\n#32=CARTESIAN_POINT('',(0.,-1.,0.));\n"
        "#33=CARTESIAN_POINT('',(0.7071067811865476,0.7071067811865476,0.));\n";
    const auto on_parabola = [](const std::array<double, 3>& p) { return p[1] - p[0] * p[0]; };
    const auto on_circle = [](const std::array<double, 3>& p) { return std::hypot(p[0], p[1]) - 1.0; };
    const struct {
        std::string trimmed;
        std::function<double(const std::array<double, 3>&)> off;
        std::array<double, 3> from, to, through;
    } cases[] = {
        {"TRIMMED_CURVE('',#5,(PARAMETER_VALUE(0.2)),(PARAMETER_VALUE(0.8)),.T.,.PARAMETER.)", on_parabola,
         {0.2, 0.04, 0}, {0.8, 0.64, 0}, {0.5, 0.25, 0}},
        {"TRIMMED_CURVE('',#5,(PARAMETER_VALUE(0.8)),(PARAMETER_VALUE(0.3)),.F.,.PARAMETER.)", on_parabola,
         {0.8, 0.64, 0}, {0.3, 0.09, 0}, {0.5, 0.25, 0}},
        // The upper half, by its end points; then the right half, across the seam at (1, 0).
        {"TRIMMED_CURVE('',#30,(#21),(#25),.T.,.CARTESIAN.)", on_circle, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
        {"TRIMMED_CURVE('',#30,(#32),(#31),.T.,.CARTESIAN.)", on_circle, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}},
        {"TRIMMED_CURVE('',#30,(#33,PARAMETER_VALUE(0.5)),(PARAMETER_VALUE(3.)),.F.,.PARAMETER.)", on_circle,
         {0.7071067811865476, 0.7071067811865476, 0}, {0, -1, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        const StepImport imported = read_step_text(step_file(parabola + circle + "#40=" + c.trimmed + ";\n"));
        ASSERT_TRUE(imported.entities.contains("40")) << c.trimmed;
        const Json& f = fields(imported, "40");
        const auto knots = f.at("knots").get<std::vector<double>>();
        const double t0 = knots[static_cast<std::size_t>(f.at("degree").get<int>())];
        const double t1 = knots[knots.size() - 1 - static_cast<std::size_t>(f.at("degree").get<int>())];
        double nearest = 1e300;
        for (int k = 0; k <= 200; ++k) {
            const auto p = spline_point(f, t0 + (t1 - t0) * k / 200.0);
            EXPECT_NEAR(c.off(p), 0.0, 1e-12) << c.trimmed << " sample " << k;
            nearest = std::min(nearest, std::hypot(p[0] - c.through[0], p[1] - c.through[1]));
        }
        EXPECT_LT(nearest, 1e-2) << c.trimmed;
        for (const auto& [t, expected] : {std::pair{t0, c.from}, std::pair{t1, c.to}}) {
            const auto p = spline_point(f, t);
            EXPECT_NEAR(p[0], expected[0], 1e-9) << c.trimmed;
            EXPECT_NEAR(p[1], expected[1], 1e-9) << c.trimmed;
        }
    }
    // An open curve has no piece from its end back to its start.
    const std::string error = import_error(
        step_file(parabola + "#40=TRIMMED_CURVE('',#5,(PARAMETER_VALUE(0.8)),(PARAMETER_VALUE(0.2)),.T.,.PARAMETER.);\n"));
    EXPECT_NE(error.find("the trims bound no piece of the open curve"), std::string::npos) << error;
}

} // namespace
