// Files as other systems write them, each read in AP214 and in AP242 and judged against its own
// truth: assemblies whose parts come in at the placements the file states, every occurrence of
// a part placed twice, a whole sphere bounded by a vertex loop beside a box, plates with
// elliptical holes, circular holes of a curved sheet and conic holes of turning surfaces bounded
// by parameter-space circles and ellipses, bands with such holes on swept surfaces, loops whose
// parameter-space curves run past their vertices, and curve sets.
#include "step_body.h"
#include "step_kernel_test.h"

#include "exchange/step_parser.h"
#include "exchange/step_reader.h"
#include "support/file_io.h"
#include "support/text_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <random>

namespace {

constexpr double pi = std::numbers::pi;

const std::array<std::string, 2> schemas{"AUTOMOTIVE_DESIGN",
                                         "AP242_MANAGED_MODEL_BASED_3D_ENGINEERING_MIM_LF { 1 0 10303 442 1 1 4 }"};

struct Box3 {
    Point low{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    Point high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    void widen(const Point& p)
    {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], p[c]);
            high[c] = std::max(high[c], p[c]);
        }
    }
};

// A rigid motion: p ↦ origin + turn about z by `angle` of p.
struct Motion {
    double angle = 0.0;
    Point origin{0, 0, 0};
    Point operator()(const Point& p) const
    {
        const double c = std::cos(angle), s = std::sin(angle);
        return {origin[0] + c * p[0] - s * p[1], origin[1] + s * p[0] + c * p[1], origin[2] + p[2]};
    }
    Point turned(const Point& d) const { return minus((*this)(d), (*this)({0, 0, 0})); }
    Point back(const Point& p) const
    {
        const double c = std::cos(angle), s = std::sin(angle);
        const Point d = minus(p, origin);
        return {c * d[0] + s * d[1], -s * d[0] + c * d[1], d[2]};
    }
};

std::string placement_at(StepBody& body, const Point& origin, const Point& z, const Point& x)
{
    return body.add("AXIS2_PLACEMENT_3D(''," + body.point(origin) + "," + body.direction(z) + "," + body.direction(x) +
                    ")");
}

// A part's face as the file describes it and where it must come in: its name, the box it fills in
// the part's own space (flat across a plane face), whether it lies on the cylinder of radius 5
// about the part's z axis, its placement and its area.
struct ExpectedFace {
    std::string name;
    Box3 local;
    bool on_cylinder = false;
    Motion motion;
    double area = 0.0;

    // How far the point lies off the face once taken back into the part's space.
    double off(const Point& p) const
    {
        const Point q = motion.back(p);
        double far = on_cylinder ? std::abs(std::hypot(q[0], q[1]) - 5.0) : 0.0;
        for (int c = 0; c < 3; ++c) {
            far = std::max({far, local.low[c] - q[c], q[c] - local.high[c]});
        }
        return far;
    }
};

// A box from the origin to `size` as a closed shell of six plane faces sharing their twelve
// edges, each face named after its side.
std::string box_solid(StepBody& body, const Point& size, std::vector<ExpectedFace>& faces, const Motion& placed,
                      const std::string& product)
{
    std::array<Point, 8> corner;
    std::array<std::string, 8> vertex;
    for (int k = 0; k < 8; ++k) {
        corner[k] = {k & 1 ? size[0] : 0.0, k & 2 ? size[1] : 0.0, k & 4 ? size[2] : 0.0};
        vertex[k] = body.vertex(corner[k]);
    }
    std::map<std::pair<int, int>, std::string> edges;
    const auto edge = [&](int a, int b) {
        const auto key = std::minmax(a, b);
        if (!edges.contains(key)) {
            edges[key] = line_edge(body, vertex[key.first], vertex[key.second], corner[key.first], corner[key.second]);
        }
        return oriented(body, edges[key], a < b);
    };
    const struct {
        const char* name;
        std::array<int, 4> loop;
        Point normal;
    } sides[] = {{"bottom", {0, 2, 3, 1}, {0, 0, -1}}, {"top", {4, 5, 7, 6}, {0, 0, 1}},
                 {"front", {0, 1, 5, 4}, {0, -1, 0}},  {"back", {2, 6, 7, 3}, {0, 1, 0}},
                 {"left", {0, 4, 6, 2}, {-1, 0, 0}},   {"right", {1, 3, 7, 5}, {1, 0, 0}}};
    std::string shell_faces;
    for (const auto& side : sides) {
        const Point& first = corner[side.loop[0]];
        const std::string plane =
            body.add("PLANE(''," + placement_at(body, first, side.normal, minus(corner[side.loop[1]], first)) + ")");
        std::vector<std::string> loop;
        ExpectedFace expected{product + ": " + side.name, {}, false, placed, 0.0};
        for (int k = 0; k < 4; ++k) {
            loop.push_back(edge(side.loop[k], side.loop[(k + 1) % 4]));
            expected.local.widen(corner[side.loop[k]]);
        }
        const Point a = minus(corner[side.loop[1]], first), b = minus(corner[side.loop[3]], first);
        expected.area = std::sqrt(dot(a, a) * dot(b, b));
        faces.push_back(expected);
        shell_faces += (shell_faces.empty() ? "" : ",") + face(body, {loop}, plane, side.name);
    }
    return body.add("MANIFOLD_SOLID_BREP('" + product + "'," + body.add("CLOSED_SHELL('',(" + shell_faces + "))") + ")");
}

// A cylinder of radius 5 and height 10 on the origin: its side between its two circles and the two
// discs they bound.
std::string cylinder_solid(StepBody& body, std::vector<ExpectedFace>& faces, const Motion& placed,
                           const std::string& product)
{
    const std::string bottom = circle_edge(body, 0, 5, body.vertex({5, 0, 0}));
    const std::string top = circle_edge(body, 10, 5, body.vertex({5, 0, 10}));
    const std::string side = face(body, {{oriented(body, bottom, true)}, {oriented(body, top, false)}},
                                  body.add("CYLINDRICAL_SURFACE(''," + body.placement(0) + ",5.)"), "side");
    const std::string floor = face(body, {{oriented(body, bottom, false)}},
                                   body.add("PLANE(''," + placement_at(body, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}) + ")"),
                                   "floor");
    const std::string lid = face(body, {{oriented(body, top, true)}}, body.add("PLANE(''," + body.placement(10) + ")"),
                                 "lid");
    const auto expect = [&](const std::string& name, double z0, double z1, double area) {
        ExpectedFace e{product + ": " + name, {}, z0 != z1, placed, area};
        e.local.widen({-5, -5, z0});
        e.local.widen({5, 5, z1});
        faces.push_back(e);
    };
    expect("side", 0, 10, 2 * pi * 5 * 10);
    expect("floor", 0, 0, pi * 25);
    expect("lid", 10, 10, pi * 25);
    return body.add("MANIFOLD_SOLID_BREP('" + product + "'," +
                    body.add("CLOSED_SHELL('',(" + side + "," + floor + "," + lid + "))") + ")");
}

// The product structure of AP214 and AP242: products, their definitions and shapes, and the
// shape representation of each; assemblies placing their parts either through usage
// occurrences with item-defined transformations or through mapped items.
class ProductStructure {
public:
    explicit ProductStructure(StepBody& body) : body_(body)
    {
        const std::string application = body.add("APPLICATION_CONTEXT('core data for automotive mechanical design processes')");
        product_context_ = body.add("PRODUCT_CONTEXT(''," + application + ",'mechanical')");
        definition_context_ = body.add("PRODUCT_DEFINITION_CONTEXT('part definition'," + application + ",'design')");
    }
    struct Product {
        std::string definition;
        std::string representation;
        std::string axis; // the representation's own placement at its origin
    };
    // A product whose shape representation holds `items` beside its placement; `apart`, in a
    // representation of its own that a shape representation relationship ties to the product's.
    Product product(const std::string& name, const std::string& entity, const std::vector<std::string>& items,
                    bool apart = false)
    {
        const std::string product =
            body_.add("PRODUCT('" + name + "','" + name + "',''," + "(" + product_context_ + "))");
        const std::string formation = body_.add("PRODUCT_DEFINITION_FORMATION('',''," + product + ")");
        Product made;
        made.definition = body_.add("PRODUCT_DEFINITION('design',''," + formation + "," + definition_context_ + ")");
        const std::string shape = body_.add("PRODUCT_DEFINITION_SHAPE('',''," + made.definition + ")");
        made.axis = body_.placement(0);
        std::string listed = made.axis;
        for (const std::string& item : items) {
            listed += "," + item;
        }
        if (apart) {
            made.representation = body_.add("SHAPE_REPRESENTATION('" + name + "',(" + made.axis + "),#3)");
            const std::string held = body_.add(entity + "('" + name + "',(" + listed + "),#3)");
            body_.add("SHAPE_REPRESENTATION_RELATIONSHIP('',''," + made.representation + "," + held + ")");
        } else {
            made.representation = body_.add(entity + "('" + name + "',(" + listed + "),#3)");
        }
        body_.add("SHAPE_DEFINITION_REPRESENTATION(" + shape + "," + made.representation + ")");
        return made;
    }
    // The part placed in the assembly at `motion`; `items` of the assembly's representation
    // gains what the placement needs there.
    // `reversed` writes the relationship with the assembly's representation first, as some
    // writers do.
    void place(const Product& assembly, const Product& part, const Motion& motion, bool mapped,
               std::vector<std::string>& items, bool reversed = false)
    {
        const std::string target =
            placement_at(body_, motion({0, 0, 0}), motion.turned({0, 0, 1}), motion.turned({1, 0, 0}));
        if (mapped) {
            items.push_back(body_.add("MAPPED_ITEM(''," + body_.add("REPRESENTATION_MAP(" + part.axis + "," +
                                                                    part.representation + ")") +
                                      "," + target + ")"));
            return;
        }
        items.push_back(target);
        const std::string usage = body_.add("NEXT_ASSEMBLY_USAGE_OCCURRENCE('" + std::to_string(++usages_) + "','','',"+
                                            assembly.definition + "," + part.definition + ",$)");
        const std::string transformation =
            body_.add("ITEM_DEFINED_TRANSFORMATION('',''," + part.axis + "," + target + ")");
        const std::string relation =
            body_.add("(REPRESENTATION_RELATIONSHIP('',''," +
                      (reversed ? assembly.representation + "," + part.representation
                                : part.representation + "," + assembly.representation) +
                      ") REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(" + transformation +
                      ") SHAPE_REPRESENTATION_RELATIONSHIP())");
        body_.add("CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(" + relation + "," +
                  body_.add("PRODUCT_DEFINITION_SHAPE('',''," + usage + ")") + ")");
    }

private:
    StepBody& body_;
    std::string product_context_;
    std::string definition_context_;
    int usages_ = 0;
};

// An assembly's representation, written before its parts were placed, listing their placements.
void list_placements(std::string& text, const std::string& name, const ProductStructure::Product& assembly,
                     const std::vector<std::string>& items)
{
    const std::string listed = "SHAPE_REPRESENTATION('" + name + "',(" + assembly.axis;
    std::string all = listed;
    for (const std::string& item : items) {
        all += "," + item;
    }
    text.replace(text.find(listed), listed.size(), all);
}

class StepFileCasesTest : public StepKernelTest {
protected:
    // Imports the text and opens the document; false (with a failure) when either is refused.
    bool import(const std::string& text, SimpleSTEPImporter& importer)
    {
        clear();
        std::ofstream(path("case.stp")) << text;
        importer.kernel = kernel;
        if (!importer.import_step_to_torvex(path("case.stp"), path("case.torvex"))) {
            ADD_FAILURE() << importer.last_error;
            return false;
        }
        if (!files.load_document_copy(path("case.torvex"))) {
            ADD_FAILURE() << files.last_open_summary;
            return false;
        }
        return true;
    }

    // Imports a file of the one face in an open shell: the trimmed surface it came in as, or 0
    // (with a failure) when it did not come in whole.
    int import_face(StepBody& body, const std::string& made, const std::string& schema, const std::string& what,
                    const char* units = millimetres)
    {
        body.add("SHELL_BASED_SURFACE_MODEL('',(" + body.add("OPEN_SHELL('',(" + made + "))") + "))");
        SimpleSTEPImporter importer;
        if (!import(body.text(units, schema), importer)) {
            return 0;
        }
        EXPECT_EQ(importer.unsupported, "") << what;
        EXPECT_TRUE(importer.refused_faces.empty()) << what << ": " << importer.refused_faces.front();
        EXPECT_EQ(registry->entities.size(), 1U) << what;
        return registry->entities.size() == 1 ? registry->entities.begin()->first : 0;
    }

    // The loops of a trimmed surface in its base's parameters, followed to 1e-9.
    std::vector<std::vector<std::array<double, 2>>> loops_uv(int handle) const
    {
        int loop_count = 0;
        api().get_trimmed_surface_info(handle, nullptr, &loop_count, nullptr, nullptr, nullptr);
        std::vector<std::vector<std::array<double, 2>>> loops;
        for (int k = 0; k < loop_count; ++k) {
            int count = 20000, outer = 0;
            std::vector<double> uv;
            int code = -6;
            for (int attempt = 0; attempt < 2 && code == -6; ++attempt) {
                uv.assign(2 * static_cast<std::size_t>(count), 0.0);
                code = api().get_trimmed_surface_loop(handle, k, 1e-9, uv.data(), count, &count, &outer);
            }
            EXPECT_EQ(code, 0);
            auto& loop = loops.emplace_back();
            for (int i = 0; code == 0 && i < count; ++i) {
                loop.push_back({uv[2 * i], uv[2 * i + 1]});
            }
        }
        return loops;
    }

    // The area in the parameter plane of the trimmed surface's loops, followed to 1e-9: the
    // outer one's less its holes'.
    double flat_area(int handle) const
    {
        std::vector<double> areas;
        for (const auto& loop : loops_uv(handle)) {
            double sum = 0.0;
            for (std::size_t k = 0; k < loop.size(); ++k) {
                const auto& a = loop[k];
                const auto& b = loop[(k + 1) % loop.size()];
                sum += 0.5 * (a[0] * b[1] - b[0] * a[1]);
            }
            areas.push_back(std::abs(sum));
        }
        std::sort(areas.begin(), areas.end());
        double area = areas.empty() ? 0.0 : areas.back();
        for (std::size_t k = 0; k + 1 < areas.size(); ++k) {
            area -= areas[k];
        }
        return area;
    }

    // The points in space of the trimmed surface's loops.
    std::vector<Point> loop_points(int handle) const
    {
        const int base = api().hold_trimmed_surface_base(handle);
        std::vector<Point> points;
        for (const auto& loop : loops_uv(handle)) {
            for (const auto& uv : loop) {
                const HostPoint3D p = api().evaluate_surface_at_parameter(base, uv[0], uv[1]);
                points.push_back({p.x, p.y, p.z});
            }
        }
        api().delete_surface(base);
        return points;
    }

    // Each expected face matched by name and placement to one trimmed surface of the model, whose
    // every loop point lies on it within `allowed` and whose area is its own; the model holds no
    // other.
    void expect_faces(std::vector<ExpectedFace> expected, double allowed, const std::string& what)
    {
        std::size_t trimmed = 0;
        for (const auto& [handle, entity] : registry->entities) {
            if (entity.type != "trimmed_surface") {
                continue;
            }
            ++trimmed;
            const std::vector<Point> points = loop_points(handle);
            // The registry tells equal names apart by a count after them.
            const std::string name = entity.name.substr(0, entity.name.rfind(" (") == std::string::npos
                                                                ? entity.name.size()
                                                                : entity.name.rfind(" ("));
            const auto match = std::find_if(expected.begin(), expected.end(), [&](const ExpectedFace& e) {
                return e.name == name && !points.empty() &&
                       std::all_of(points.begin(), points.end(), [&](const Point& p) { return e.off(p) <= allowed; });
            });
            if (match == expected.end()) {
                ADD_FAILURE() << what << ": face '" << entity.name << "' through (" << points.front()[0] << ", "
                              << points.front()[1] << ", " << points.front()[2]
                              << ") is no face of the file where it was placed";
                continue;
            }
            // A flat face's parameters are lengths in its plane: its loops' own area is its area.
            const double area = match->on_cylinder ? region_area(handle) : flat_area(handle);
            EXPECT_NEAR(area, match->area, 1e-6 * match->area) << what << ": " << entity.name;
            expected.erase(match);
        }
        for (const ExpectedFace& e : expected) {
            ADD_FAILURE() << what << ": face '" << e.name << "' did not come in";
        }
        EXPECT_GT(trimmed, 0U) << what;
    }
};

// A box placed at (100, 0, 0) in an assembly, and an assembly of three parts: a box turned a
// quarter about z and moved, a cylinder moved, and the same box again elsewhere. Every occurrence
// comes in at its placement, named after its product, in both ways assemblies place their parts.
TEST_F(StepFileCasesTest, AssembliesPlaceEveryOccurrenceOfTheirParts)
{
    struct Placed {
        std::string part;
        Motion motion;
    };
    const struct {
        const char* what;
        std::vector<Placed> parts;
    } assemblies[] = {
        {"one box moved", {{"box", {0.0, {100, 0, 0}}}}},
        {"three parts, the box twice",
         {{"box", {pi / 2, {50, 0, 0}}}, {"cylinder", {0.0, {0, 40, 0}}}, {"box", {0.0, {0, 0, 100}}}}},
        {"a part turned by an awkward angle far from the origin", {{"box", {0.7, {-3.0e3, 1.7e3, 250}}}}},
    };
    for (const auto& assembly : assemblies) {
        for (const std::string& schema : schemas) {
            for (const int form : {0, 1, 2}) {
                const bool mapped = form == 2;
                const bool reversed = form == 1;
                // In AP242 the parts' faces in representations of their own, as its writers put them.
                const bool apart = schema != schemas.front();
                const std::string what = std::string(assembly.what) +
                                         (mapped ? ", mapped items, " : reversed ? ", usages reversed, " : ", usages, ") +
                                         schema.substr(0, 5);
                StepBody body;
                ProductStructure structure(body);
                std::vector<ExpectedFace> expected;
                std::map<std::string, ProductStructure::Product> parts;
                for (const Placed& placed : assembly.parts) {
                    if (!parts.contains(placed.part)) {
                        std::vector<ExpectedFace> unused;
                        const std::string solid = placed.part == "box"
                                                      ? box_solid(body, {10, 20, 30}, unused, {}, placed.part)
                                                      : cylinder_solid(body, unused, {}, placed.part);
                        parts[placed.part] =
                            structure.product(placed.part, "ADVANCED_BREP_SHAPE_REPRESENTATION", {solid}, apart);
                    }
                }
                const ProductStructure::Product top = structure.product("assembly", "SHAPE_REPRESENTATION", {});
                std::vector<std::string> items;
                for (const Placed& placed : assembly.parts) {
                    structure.place(top, parts.at(placed.part), placed.motion, mapped, items, reversed);
                    StepBody scratch;
                    if (placed.part == "box") {
                        box_solid(scratch, {10, 20, 30}, expected, placed.motion, placed.part);
                    } else {
                        cylinder_solid(scratch, expected, placed.motion, placed.part);
                    }
                }
                std::string text = body.text(millimetres, schema);
                list_placements(text, "assembly", top, items);
                SimpleSTEPImporter importer;
                if (!import(text, importer)) {
                    continue;
                }
                EXPECT_EQ(importer.unsupported, "") << what;
                EXPECT_TRUE(importer.refused_faces.empty()) << what << ": " << importer.refused_faces.front();
                EXPECT_EQ(importer.faces, expected.size()) << what;
                double reach = 1.0;
                for (const Placed& placed : assembly.parts) {
                    reach = std::max(reach, std::sqrt(dot(placed.motion.origin, placed.motion.origin)) + 40);
                }
                expect_faces(expected, 1e-9 * reach, what);
            }
        }
    }
}

// A sub-assembly of two boxes placed twice in the top assembly, far from the origin: each of the
// four boxes comes in where both placements together put it.
TEST_F(StepFileCasesTest, NestedAssembliesComposeTheirPlacements)
{
    const std::array<Motion, 2> inner{{{0.3, {15, -4, 2}}, {-1.1, {-30, 8, 0}}}};
    const std::array<Motion, 2> outer{{{pi / 2, {1.0e6, 0, 0}}, {2.5, {-2.0e5, 3.0e5, -7.0e4}}}};
    for (const std::string& schema : schemas) {
        for (const bool mapped : {false, true}) {
            const std::string what = schema.substr(0, 5) + (mapped ? " mapped items" : " usages");
            StepBody body;
            ProductStructure structure(body);
            std::vector<ExpectedFace> unused;
            const ProductStructure::Product box =
                structure.product("box", "ADVANCED_BREP_SHAPE_REPRESENTATION", {box_solid(body, {10, 20, 30}, unused, {}, "box")});
            const ProductStructure::Product pair = structure.product("pair", "SHAPE_REPRESENTATION", {});
            const ProductStructure::Product top = structure.product("top", "SHAPE_REPRESENTATION", {});
            std::vector<std::string> pair_items, top_items;
            std::vector<ExpectedFace> expected;
            for (const Motion& m : inner) {
                structure.place(pair, box, m, mapped, pair_items);
            }
            for (const Motion& big : outer) {
                structure.place(top, pair, big, mapped, top_items);
                for (const Motion& m : inner) {
                    StepBody scratch;
                    box_solid(scratch, {10, 20, 30}, expected, Motion{big.angle + m.angle, big(m.origin)}, "box");
                }
            }
            std::string text = body.text(millimetres, schema);
            list_placements(text, "pair", pair, pair_items);
            list_placements(text, "top", top, top_items);
            SimpleSTEPImporter importer;
            if (!import(text, importer)) {
                continue;
            }
            EXPECT_EQ(importer.faces, 24U) << what;
            expect_faces(expected, 1e-9 * 1.1e6, what);
        }
    }
}

// A whole sphere as one face bounded by a vertex loop at its pole, beside a box, in one shape: the
// sphere comes in whole and the box with it.
TEST_F(StepFileCasesTest, AWholeSphereBoundedByAVertexLoopComesInWithTheFileBesideIt)
{
    for (const std::string& schema : schemas) {
        StepBody body;
        std::vector<ExpectedFace> expected;
        const std::string box = box_solid(body, {10, 20, 30}, expected, {}, "box");
        const std::string surface =
            body.add("SPHERICAL_SURFACE(''," + placement_at(body, {40, 5, -2}, {0, 0, 1}, {1, 0, 0}) + ",7.5)");
        const std::string pole =
            body.add("FACE_BOUND(''," + body.add("VERTEX_LOOP(''," + body.vertex({40, 5, 5.5}) + ")") + ",.T.)");
        const std::string ball = body.add("ADVANCED_FACE('ball',(" + pole + ")," + surface + ",.T.)");
        const std::string sphere =
            body.add("MANIFOLD_SOLID_BREP('ball'," + body.add("CLOSED_SHELL('',(" + ball + "))") + ")");
        body.add("ADVANCED_BREP_SHAPE_REPRESENTATION('both',(" + box + "," + sphere + "),#3)");
        SimpleSTEPImporter importer;
        if (!import(body.text(millimetres, schema), importer)) {
            continue;
        }
        EXPECT_TRUE(importer.refused_faces.empty()) << schema << ": " << importer.refused_faces.front();
        EXPECT_EQ(importer.unsupported, "") << schema;
        // The box's faces named as the file names them: no product places them.
        for (ExpectedFace& e : expected) {
            e.name = e.name.substr(e.name.find(": ") + 2);
        }
        expect_faces(expected, 1e-12 * 30, schema);
        const auto found = std::find_if(registry->entities.begin(), registry->entities.end(),
                                        [](const auto& e) { return e.second.type == "sphere"; });
        ASSERT_NE(found, registry->entities.end()) << schema;
        EXPECT_EQ(found->second.name, "ball");
        // The kernel's sphere: every point 7.5 from (40, 5, -2).
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        api().get_surface_parameter_domain(found->first, &u0, &u1, &v0, &v1);
        for (int i = 0; i <= 8; ++i) {
            for (int j = 0; j <= 8; ++j) {
                const HostPoint3D p = api().evaluate_surface_at_parameter(found->first, u0 + (u1 - u0) * i / 8,
                                                                          v0 + (v1 - v0) * j / 8);
                EXPECT_NEAR(std::hypot(p.x - 40, p.y - 5, p.z + 2), 7.5, 1e-12 * 40) << schema;
            }
        }
    }
}

// A prism on a periodic spline (the circle of radius 5 about the z axis, z from 0 to 10) fused
// with a cylinder of radius 3 about x = -5, y = 0 through the prism's side, z from -5 to 15: the
// prism's wall is what the cylinder leaves of it, across the spline's start; its floor and lid
// are its disc less the cylinder's; the cylinder's wall has a window where the prism joins it,
// its seam across the window and the wall between its two rims, or on the far side and run up and
// down again. Each face comes in with the area of its closed form.
TEST_F(StepFileCasesTest, APrismOnAPeriodicSplineFusedWithACylinderComesInWhole)
{
    const double pi = std::numbers::pi;
    // The two profiles cross at (-4.1, ±y): at ±(π - prism) about the z axis and ±cylinder about
    // the cylinder's axis.
    const double y = std::sqrt(25 - 4.1 * 4.1);
    const double prism = std::acos(0.82);
    const double cylinder = std::acos(0.3);
    const double lens = 25 * prism + 9 * cylinder - 0.5 * std::sqrt(3.0 * 7 * 3 * 13);
    const std::map<std::string, double> areas{
        {"prism wall", 5 * (2 * pi - 2 * prism) * 10}, {"prism floor", 25 * pi - lens}, {"prism lid", 25 * pi - lens},
        {"cylinder wall", 3 * 2 * pi * 20 - 3 * 2 * cylinder * 10}, {"cylinder floor", 9 * pi}, {"cylinder lid", 9 * pi}};
    for (const auto& [schema, far_seam] : {std::pair{schemas[0], false}, std::pair{schemas[1], false},
                                           std::pair{schemas[0], true}, std::pair{schemas[1], true}}) {
        StepBody body;
        const auto at = [&](double z) { return std::array{body.vertex({-4.1, y, z}), body.vertex({-4.1, -y, z})}; };
        const auto [a0, b0] = at(0);
        const auto [a10, b10] = at(10);
        // Arcs counter-clockwise about z from the crossing below the x axis to the one above it:
        // the prism's the long way, through its spline's start, the cylinder's inside the prism.
        const auto arc = [&](const Point& centre, double radius, const std::string& from, const std::string& to) {
            return circle_about(body, centre, {0, 0, 1}, {1, 0, 0}, radius, from, to);
        };
        const std::string prism_low = arc({0, 0, 0}, 5, b0, a0), prism_high = arc({0, 0, 10}, 5, b10, a10);
        const std::string cut_low = arc({-5, 0, 0}, 3, b0, a0), cut_high = arc({-5, 0, 10}, 3, b10, a10);
        const std::string rise_a = line_edge(body, a0, a10, {-4.1, y, 0}, {-4.1, y, 10});
        const std::string rise_b = line_edge(body, b0, b10, {-4.1, -y, 0}, {-4.1, -y, 10});
        // The cylinder's angle 0 across the window, or on the far side.
        const Point seam_side{far_seam ? -1.0 : 1.0, 0, 0};
        const Point low_start{-5 + 3 * seam_side[0], 0, -5};
        const Point high_start = plus(low_start, {0, 0, 20});
        const std::string low_corner = body.vertex(low_start), high_corner = body.vertex(high_start);
        const std::string rim_low = circle_about(body, {-5, 0, -5}, {0, 0, 1}, seam_side, 3, low_corner);
        const std::string rim_high = circle_about(body, {-5, 0, 15}, {0, 0, 1}, seam_side, 3, high_corner);
        std::vector<std::vector<std::string>> wall_bounds;
        if (far_seam) {
            const std::string seam = line_edge(body, low_corner, high_corner, low_start, high_start);
            wall_bounds.push_back({oriented(body, rim_low, true), oriented(body, seam, true),
                                   oriented(body, rim_high, false), oriented(body, seam, false)});
        } else {
            wall_bounds.push_back({oriented(body, rim_low, true)});
            wall_bounds.push_back({oriented(body, rim_high, false)});
        }
        wall_bounds.push_back({oriented(body, rise_b, true), oriented(body, cut_high, true),
                               oriented(body, rise_a, false), oriented(body, cut_low, false)});
        const auto plane = [&](const Point& origin, const Point& normal) {
            return body.add("PLANE(''," + placement_at(body, origin, normal, {1, 0, 0}) + ")");
        };
        const std::string extrusion = body.add("SURFACE_OF_LINEAR_EXTRUSION(''," + closed_spline_circle(body, 5) + "," +
                                               body.add("VECTOR(''," + body.direction({0, 0, 1}) + ",10.)") + ")");
        const std::string drum =
            body.add("CYLINDRICAL_SURFACE(''," + placement_at(body, {-5, 0, -5}, {0, 0, 1}, seam_side) + ",3.)");
        const std::vector<std::string> faces{
            face(body,
                 {{oriented(body, prism_low, true), oriented(body, rise_a, true), oriented(body, prism_high, false),
                   oriented(body, rise_b, false)}},
                 extrusion, "prism wall"),
            face(body, {{oriented(body, cut_low, true), oriented(body, prism_low, false)}}, plane({0, 0, 0}, {0, 0, -1}),
                 "prism floor"),
            face(body, {{oriented(body, prism_high, true), oriented(body, cut_high, false)}},
                 plane({0, 0, 10}, {0, 0, 1}), "prism lid"),
            face(body, wall_bounds, drum, "cylinder wall"),
            face(body, {{oriented(body, rim_low, false)}}, plane({-5, 0, -5}, {0, 0, -1}), "cylinder floor"),
            face(body, {{oriented(body, rim_high, true)}}, plane({-5, 0, 15}, {0, 0, 1}), "cylinder lid")};
        std::string shell;
        for (const std::string& f : faces) {
            shell += (shell.empty() ? "" : ",") + f;
        }
        const std::string solid = body.add("MANIFOLD_SOLID_BREP('fused'," + body.add("CLOSED_SHELL('',(" + shell + "))") + ")");
        body.add("ADVANCED_BREP_SHAPE_REPRESENTATION('fused',(" + solid + "),#3)");
        SimpleSTEPImporter importer;
        if (!import(body.text(millimetres, schema), importer)) {
            continue;
        }
        const std::string what = schema + (far_seam ? ", seam on the far side" : ", seam across the window");
        EXPECT_TRUE(importer.refused_faces.empty()) << what << ": " << importer.refused_faces.front();
        EXPECT_EQ(importer.unsupported, "") << what;
        std::map<std::string, double> found;
        for (const auto& [handle, entity] : registry->entities) {
            const bool flat = entity.name.find("floor") != std::string::npos || entity.name.find("lid") != std::string::npos;
            found[entity.name] = flat ? flat_area(handle) : region_area(handle);
        }
        ASSERT_EQ(found.size(), areas.size()) << what;
        for (const auto& [name, area] : areas) {
            ASSERT_TRUE(found.contains(name)) << what << ": " << name;
            EXPECT_NEAR(found[name], area, 1e-6 * area) << what << ": " << name;
        }
    }
}

// A face that cannot be read is named by its line and left out; the rest of the file comes in.
TEST_F(StepFileCasesTest, AFaceThatCannotBeReadIsNamedAndTheRestComesIn)
{
    StepBody body;
    std::vector<ExpectedFace> expected;
    const std::string box = box_solid(body, {10, 20, 30}, expected, {}, "box");
    const std::string surface = body.add("SPHERICAL_SURFACE(''," + body.placement(0) + ",-2.)");
    const std::string pole =
        body.add("FACE_BOUND(''," + body.add("VERTEX_LOOP(''," + body.vertex({0, 0, 2}) + ")") + ",.T.)");
    const std::string broken = body.add("ADVANCED_FACE('broken',(" + pole + ")," + surface + ",.T.)");
    body.add("SHELL_BASED_SURFACE_MODEL('',(" + body.add("OPEN_SHELL('',(" + broken + "))") + "))");
    body.add("ADVANCED_BREP_SHAPE_REPRESENTATION('both',(" + box + "),#3)");
    SimpleSTEPImporter importer;
    ASSERT_TRUE(import(body.text(millimetres), importer));
    ASSERT_EQ(importer.refused_faces.size(), 1U);
    EXPECT_NE(importer.refused_faces.front().find("SPHERICAL_SURFACE: the radius is not positive (in ADVANCED_FACE " +
                                                  broken + " 'broken')"),
              std::string::npos)
        << importer.refused_faces.front();
    EXPECT_TRUE(importer.refused_faces.front().starts_with("line ")) << importer.refused_faces.front();
    EXPECT_EQ(importer.faces, 6U);
    for (ExpectedFace& e : expected) {
        e.name = e.name.substr(e.name.find(": ") + 2);
    }
    expect_faces(expected, 1e-12 * 30, "box beside a broken face");
}

// A 60 × 40 plate with one elliptical hole (semi-axes 7 and 3, its major axis turned), bounded in
// space alone or also by parameter-space curves (lines and an ellipse): the hole takes exactly
// the ellipse's area.
TEST_F(StepFileCasesTest, PlatesWithEllipticalHolesKeepTheEllipsesArea)
{
    std::mt19937 random(96);
    for (const std::string& schema : schemas) {
        for (const bool pcurves : {false, true}) {
            for (int seed = 0; seed < 3; ++seed) {
                const double turn = std::uniform_real_distribution<double>(0.0, pi)(random);
                const Point centre{std::uniform_real_distribution<double>(15, 45)(random),
                                   std::uniform_real_distribution<double>(10, 30)(random), 0};
                const std::string what = schema.substr(0, 5) + (pcurves ? " with" : " without") +
                                         " parameter-space curves, turned " + std::to_string(turn);
                StepBody body;
                const std::string plane = body.add("PLANE(''," + body.placement(0) + ")");
                const std::string plane_context = body.add("(GEOMETRIC_REPRESENTATION_CONTEXT(2) "
                                                           "PARAMETRIC_REPRESENTATION_CONTEXT() "
                                                           "REPRESENTATION_CONTEXT('2D SPACE',''))");
                const auto on_plane = [&](const std::string& curve_3d, const std::function<std::string()>& curve_2d) {
                    if (!pcurves) {
                        return curve_3d;
                    }
                    const std::string pcurve = body.add("PCURVE(''," + plane + "," +
                                                        body.add("DEFINITIONAL_REPRESENTATION('',(" + curve_2d() + ")," +
                                                                 plane_context + ")") + ")");
                    return body.add("SURFACE_CURVE(''," + curve_3d + ",(" + pcurve + "),.PCURVE_S1.)");
                };
                const auto point_2d = [&](double u, double v) {
                    return body.add("CARTESIAN_POINT('',(" + step_text::real(u) + "," + step_text::real(v) + "))");
                };
                const auto direction_2d = [&](double u, double v) {
                    return body.add("DIRECTION('',(" + step_text::real(u) + "," + step_text::real(v) + "))");
                };
                const std::array<Point, 4> corners{{{0, 0, 0}, {60, 0, 0}, {60, 40, 0}, {0, 40, 0}}};
                std::vector<std::string> vertices, outer;
                for (const Point& c : corners) {
                    vertices.push_back(body.vertex(c));
                }
                for (int k = 0; k < 4; ++k) {
                    const Point& a = corners[k];
                    const Point& b = corners[(k + 1) % 4];
                    const Point d = minus(b, a);
                    const double length = std::sqrt(dot(d, d));
                    // The line's parameter in length from its start, in space and in the plane.
                    const std::string line = body.add("LINE(''," + body.point(a) + "," +
                                                      body.add("VECTOR(''," + body.direction(d) + ",1.)") + ")");
                    const auto line_2d = [&] {
                        return body.add("LINE(''," + point_2d(a[0], a[1]) + "," +
                                        body.add("VECTOR(''," + direction_2d(d[0] / length, d[1] / length) + ",1.)") + ")");
                    };
                    outer.push_back(oriented(body, body.add("EDGE_CURVE(''," + vertices[k] + "," +
                                                            vertices[(k + 1) % 4] + "," + on_plane(line, line_2d) +
                                                            ",.T.)"),
                                             true));
                }
                const Point major{std::cos(turn), std::sin(turn), 0};
                const std::string ellipse =
                    body.add("ELLIPSE(''," + placement_at(body, centre, {0, 0, 1}, major) + ",7.,3.)");
                const auto ellipse_2d = [&] {
                    return body.add("ELLIPSE(''," +
                                    body.add("AXIS2_PLACEMENT_2D(''," + point_2d(centre[0], centre[1]) + "," +
                                             direction_2d(major[0], major[1]) + ")") +
                                    ",7.,3.)");
                };
                const std::string at = body.vertex(plus(centre, scaled(major, 7)));
                const std::string hole =
                    body.add("EDGE_CURVE(''," + at + "," + at + "," + on_plane(ellipse, ellipse_2d) + ",.T.)");
                const int trimmed =
                    import_face(body, face(body, {outer, {oriented(body, hole, false)}}, plane, "plate"), schema, what);
                if (trimmed == 0) {
                    continue;
                }
                const auto loops = loops_uv(trimmed);
                ASSERT_EQ(loops.size(), 2U) << what;
                const double area = 60 * 40 - pi * 7 * 3;
                EXPECT_NEAR(flat_area(trimmed), area, 1e-7 * area) << what;
                // The hole's loop lies on the ellipse: (x/7)² + (y/3)² = 1 in its own axes.
                for (const auto& loop : loops) {
                    for (const auto& uv : loop) {
                        const double du = uv[0] - centre[0], dv = uv[1] - centre[1];
                        if (std::hypot(du, dv) > 8) {
                            continue; // the outer loop
                        }
                        const double x = du * major[0] + dv * major[1], y = -du * major[1] + dv * major[0];
                        EXPECT_NEAR(std::hypot(x / 7, y / 3), 1.0, 1e-8) << what;
                    }
                }
            }
        }
    }
}

// The Bézier patch over [0, 6]² whose x and y are u and v and whose height its net's z gives:
// evaluated here independently by Bernstein polynomials.
struct CurvedSheet {
    std::array<std::array<double, 4>, 4> z{};
    Point at(double u, double v) const
    {
        const auto bernstein = [](double t) {
            const double s = t / 6, r = 1 - s;
            return std::array<double, 4>{r * r * r, 3 * s * r * r, 3 * s * s * r, s * s * s};
        };
        const auto bu = bernstein(u), bv = bernstein(v);
        double height = 0.0;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                height += bu[i] * bv[j] * z[i][j];
            }
        }
        return {u, v, height};
    }
    std::string write(StepBody& body) const
    {
        std::string rows;
        for (int i = 0; i < 4; ++i) {
            std::string row;
            for (int j = 0; j < 4; ++j) {
                row += (j == 0 ? "" : ",") + body.point({2.0 * i, 2.0 * j, z[i][j]});
            }
            rows += (i == 0 ? "(" : ",(") + row + ")";
        }
        return body.add("B_SPLINE_SURFACE_WITH_KNOTS('',3,3,(" + rows +
                        "),.UNSPECIFIED.,.F.,.F.,.F.,(4,4),(4,4),(0.,6.),(0.,6.),.UNSPECIFIED.)");
    }
};

// Writes parameter-plane curves and the 3-D curves beside them as a general writer does: each
// 3-D curve a polyline through its image on the surface.
class SheetEdges {
public:
    SheetEdges(StepBody& body, const CurvedSheet& sheet, const std::string& surface)
        : body_(body), sheet_(sheet), surface_(surface)
    {
        context_ = body.add("(GEOMETRIC_REPRESENTATION_CONTEXT(2) PARAMETRIC_REPRESENTATION_CONTEXT() "
                            "REPRESENTATION_CONTEXT('2D SPACE',''))");
    }
    std::string point_2d(double u, double v)
    {
        return body_.add("CARTESIAN_POINT('',(" + step_text::real(u) + "," + step_text::real(v) + "))");
    }
    std::string direction_2d(double u, double v)
    {
        return body_.add("DIRECTION('',(" + step_text::real(u) + "," + step_text::real(v) + "))");
    }
    // An edge between the images of two parameter points along a parameter curve traced by `trace`
    // from 0 to 1.
    std::string edge(const std::string& curve_2d, const std::function<std::array<double, 2>(double)>& trace,
                     const std::string& from, const std::string& to)
    {
        std::string corners;
        for (int k = 0; k <= 64; ++k) {
            const auto uv = trace(k / 64.0);
            corners += (k == 0 ? "" : ",") + body_.point(sheet_.at(uv[0], uv[1]));
        }
        const std::string polyline = body_.add("POLYLINE('',(" + corners + "))");
        const std::string pcurve = body_.add("PCURVE(''," + surface_ + "," +
                                             body_.add("DEFINITIONAL_REPRESENTATION('',(" + curve_2d + ")," + context_ +
                                                       ")") + ")");
        return body_.add("EDGE_CURVE(''," + from + "," + to + "," +
                         body_.add("SURFACE_CURVE(''," + polyline + ",(" + pcurve + "),.PCURVE_S1.)") + ",.T.)");
    }
    std::string vertex(double u, double v) { return body_.vertex(sheet_.at(u, v)); }

private:
    StepBody& body_;
    const CurvedSheet& sheet_;
    std::string surface_;
    std::string context_;
};

// A curved 6 × 6 bicubic sheet with three circular holes bounded by parameter-space circles, its
// outside by parameter-space lines: each hole's loop lies on its circle in (u, v).
TEST_F(StepFileCasesTest, HolesBoundedByParameterSpaceCirclesLieOnTheirCircles)
{
    std::mt19937 random(61);
    for (const std::string& schema : schemas) {
        for (int seed = 0; seed < 3; ++seed) {
            CurvedSheet sheet;
            for (auto& row : sheet.z) {
                for (double& z : row) {
                    z = std::uniform_real_distribution<double>(-2.0, 2.0)(random);
                }
            }
            StepBody body;
            const std::string surface = sheet.write(body);
            SheetEdges edges(body, sheet, surface);
            const std::array<std::array<double, 2>, 4> corners{{{0, 0}, {6, 0}, {6, 6}, {0, 6}}};
            std::vector<std::string> vertices, outer;
            for (const auto& c : corners) {
                vertices.push_back(edges.vertex(c[0], c[1]));
            }
            for (int k = 0; k < 4; ++k) {
                const auto a = corners[k], b = corners[(k + 1) % 4];
                const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
                const std::string line = body.add("LINE(''," + edges.point_2d(a[0], a[1]) + "," +
                                                  body.add("VECTOR(''," +
                                                           edges.direction_2d((b[0] - a[0]) / length,
                                                                              (b[1] - a[1]) / length) +
                                                           ",1.)") +
                                                  ")");
                outer.push_back(oriented(body,
                                         edges.edge(line, [&](double t) {
                                             return std::array<double, 2>{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])};
                                         }, vertices[k], vertices[(k + 1) % 4]),
                                         true));
            }
            struct Hole {
                double u, v, r, start;
            };
            std::vector<Hole> holes{{1.5, 1.5, 0.8, 0.0}, {4.4, 2.0, 0.6, 0.0}, {3.0, 4.5, 0.9, 0.0}};
            std::vector<std::vector<std::string>> loops{outer};
            for (Hole& h : holes) {
                h.start = std::uniform_real_distribution<double>(0.0, 2 * pi)(random);
                const std::string circle = body.add(
                    "CIRCLE(''," +
                    body.add("AXIS2_PLACEMENT_2D(''," + edges.point_2d(h.u, h.v) + "," +
                             edges.direction_2d(std::cos(h.start), std::sin(h.start)) + ")") +
                    "," + step_text::real(h.r) + ")");
                const std::string at = edges.vertex(h.u + h.r * std::cos(h.start), h.v + h.r * std::sin(h.start));
                loops.push_back({oriented(body,
                                          edges.edge(circle, [&](double t) {
                                              return std::array<double, 2>{h.u + h.r * std::cos(h.start + 2 * pi * t),
                                                                           h.v + h.r * std::sin(h.start + 2 * pi * t)};
                                          }, at, at),
                                          false)});
            }
            const int trimmed = import_face(body, face(body, loops, surface, "sheet"), schema, schema);
            if (trimmed == 0) {
                continue;
            }
            const auto loops_read = loops_uv(trimmed);
            ASSERT_EQ(loops_read.size(), 4U) << schema;
            std::size_t on_circles = 0;
            for (const auto& loop : loops_read) {
                for (const Hole& h : holes) {
                    if (std::hypot(loop.front()[0] - h.u, loop.front()[1] - h.v) > 1.5 * h.r) {
                        continue;
                    }
                    ++on_circles;
                    for (const auto& uv : loop) {
                        EXPECT_NEAR(std::hypot(uv[0] - h.u, uv[1] - h.v), h.r, 1e-12 * 6) << schema << " seed " << seed;
                    }
                }
            }
            EXPECT_EQ(on_circles, holes.size()) << schema;
        }
    }
}

// Loops whose parameter-space curves run 1.5 past their vertices, as B-spline lines: on a plane
// (the floor of a hollowed box) and around a hole of a curved sheet. Each edge ends at its
// vertices, so the face keeps the area its vertices bound.
TEST_F(StepFileCasesTest, ParameterSpaceCurvesRunningPastTheirVerticesAreCutThere)
{
    for (const std::string& schema : schemas) {
        for (const bool curved : {false, true}) {
            const std::string what = schema.substr(0, 5) + (curved ? " curved sheet" : " plane");
            CurvedSheet sheet;
            if (curved) {
                sheet.z = {{{0, 1, -1, 0.5}, {1, 2, 0, -1}, {-1, 0, 1, 2}, {0.5, -1, 2, 0}}};
            }
            StepBody body;
            const std::string surface =
                curved ? sheet.write(body) : body.add("PLANE(''," + placement_at(body, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}) + ")");
            SheetEdges edges(body, sheet, surface);
            // On the plane the floor is the square itself; on the sheet a square hole in it.
            const double low = curved ? 2.0 : 0.0, high = curved ? 4.0 : 6.0;
            const std::array<std::array<double, 2>, 4> corners{{{low, low}, {high, low}, {high, high}, {low, high}}};
            std::vector<std::string> vertices, square;
            for (const auto& c : corners) {
                vertices.push_back(edges.vertex(c[0], c[1]));
            }
            for (int k = 0; k < 4; ++k) {
                const auto a = corners[k], b = corners[(k + 1) % 4];
                const double du = (b[0] - a[0]) / (high - low), dv = (b[1] - a[1]) / (high - low);
                const double overrun = curved ? 0.5 : 1.5;
                const std::string from = edges.point_2d(a[0] - overrun * du, a[1] - overrun * dv);
                const std::string to = edges.point_2d(b[0] + overrun * du, b[1] + overrun * dv);
                const std::string line = body.add("B_SPLINE_CURVE_WITH_KNOTS('',1,(" + from + "," + to +
                                                  "),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.)");
                square.push_back(oriented(body,
                                          edges.edge(line, [&](double t) {
                                              return std::array<double, 2>{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])};
                                          }, vertices[k], vertices[(k + 1) % 4]),
                                          !curved));
            }
            std::vector<std::vector<std::string>> loops;
            if (curved) {
                // The whole sheet's outside, its lines exactly its sides, and the square reversed.
                std::vector<std::string> sheet_vertices, outer;
                const std::array<std::array<double, 2>, 4> box{{{0, 0}, {6, 0}, {6, 6}, {0, 6}}};
                for (const auto& c : box) {
                    sheet_vertices.push_back(edges.vertex(c[0], c[1]));
                }
                for (int k = 0; k < 4; ++k) {
                    const auto a = box[k], b = box[(k + 1) % 4];
                    const std::string line = body.add("B_SPLINE_CURVE_WITH_KNOTS('',1,(" + edges.point_2d(a[0], a[1]) + "," +
                                                      edges.point_2d(b[0], b[1]) +
                                                      "),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.)");
                    outer.push_back(oriented(body,
                                             edges.edge(line, [&](double t) {
                                                 return std::array<double, 2>{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])};
                                             }, sheet_vertices[k], sheet_vertices[(k + 1) % 4]),
                                             true));
                }
                std::reverse(square.begin(), square.end());
                loops = {outer, square};
            } else {
                loops = {square};
            }
            const int trimmed = import_face(body, face(body, loops, surface, "floor"), schema, what);
            if (trimmed == 0) {
                continue;
            }
            // Every loop point on the square's sides or the sheet's: the cut loops' corners are the
            // vertices'.
            for (const auto& loop : loops_uv(trimmed)) {
                for (const auto& uv : loop) {
                    const auto on = [&](double a, double b) {
                        return std::min({std::abs(uv[0] - a), std::abs(uv[0] - b), std::abs(uv[1] - a), std::abs(uv[1] - b)});
                    };
                    const bool inside_square = uv[0] >= low - 1e-9 && uv[0] <= high + 1e-9 && uv[1] >= low - 1e-9 &&
                                               uv[1] <= high + 1e-9;
                    EXPECT_LE(inside_square ? on(low, high) : on(0.0, 6.0), 1e-12 * 6)
                        << what << " at " << uv[0] << ", " << uv[1];
                    EXPECT_TRUE(inside_square || curved) << what;
                }
            }
            if (!curved) {
                EXPECT_NEAR(region_area(trimmed), 36.0, 1e-9 * 36) << what;
            }
        }
    }
}

// The degree as files give it, in radians, and a file's units with it.
constexpr double degree = 0.0174532925199433;
const char* degrees_and_millimetres =
    "#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
    "#2=(CONVERSION_BASED_UNIT('DEGREE',#4) NAMED_UNIT(#5) PLANE_ANGLE_UNIT());\n"
    "#4=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925199433),#6);\n"
    "#5=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);\n"
    "#6=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n"
    "#3=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#1,#2)) REPRESENTATION_CONTEXT('',''));\n";

// A surface that turns about an axis, placed off the origin and tilted, in the file's own
// parameters: u the angle about the axis from the placement's reference direction, v the height
// along it (cylinder, cone), the angle up from the equator (sphere) or around the tube from its
// outer equator (torus).
struct TurningSurface {
    enum class Kind { cylinder, cone, sphere, torus };
    Kind kind;
    double radius;
    double second; // the cone's semi-angle in radians or the torus's minor radius
    Point origin{3, -2, 1};
    Point z{1.0 / 3, 2.0 / 3, 2.0 / 3};
    Point x{2.0 / 3, -2.0 / 3, 1.0 / 3};

    Point y() const { return {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]}; }
    bool angular_v() const { return kind == Kind::sphere || kind == Kind::torus; }
    // The height along the axis and the radius of the circle of constant v.
    std::array<double, 2> parallel(double v) const
    {
        switch (kind) {
        case Kind::cylinder:
            return {v, radius};
        case Kind::cone:
            return {v, radius + v * std::tan(second)};
        case Kind::sphere:
            return {radius * std::sin(v), radius * std::cos(v)};
        case Kind::torus:
            break;
        }
        return {second * std::sin(v), radius + second * std::cos(v)};
    }
    Point at(double u, double v) const
    {
        const auto [h, r] = parallel(v);
        return plus(origin, plus(scaled(x, r * std::cos(u)), plus(scaled(y(), r * std::sin(u)), scaled(z, h))));
    }
    std::array<double, 2> parameters(const Point& p) const
    {
        const Point d = minus(p, origin);
        const double a = dot(d, x), b = dot(d, y()), h = dot(d, z);
        const double across = std::hypot(a, b);
        return {std::atan2(b, a), kind == Kind::sphere  ? std::atan2(h, across)
                                  : kind == Kind::torus ? std::atan2(h, across - radius)
                                                        : h};
    }
    // The file's (u, v) of a point on it, in the file's units (`unit` radians each), u taken to
    // within half a turn of `near_u` radians.
    std::array<double, 2> file_parameters(const Point& p, const std::array<double, 2>& unit, double near_u) const
    {
        auto uv = parameters(p);
        uv[0] += 2 * pi * std::round((near_u - uv[0]) / (2 * pi));
        return {uv[0] / unit[0], uv[1] / unit[1]};
    }
    // The area over a region of the parameter plane of area `flat` whose centroid lies at v, where
    // the area grows linearly with v (cylinder, cone).
    double linear_area(double flat, double v) const
    {
        return kind == Kind::cylinder ? radius * flat : flat * (radius + v * std::tan(second)) / std::cos(second);
    }
    // The area over the disc of radius rho about height v (sphere, torus): ∫∫ cos v over it is
    // 2π rho J1(rho) cos v.
    double disc_area(double rho, double v) const
    {
        const double cosines = 2 * pi * rho * std::cyl_bessel_j(1.0, rho) * std::cos(v);
        return kind == Kind::sphere ? radius * radius * cosines : second * (radius * pi * rho * rho + second * cosines);
    }
    // The area density's antiderivative along v: the area of a region of the parameter plane (in
    // radians) is -∮ rise(v) du once counter-clockwise around it.
    double rise(double v) const
    {
        switch (kind) {
        case Kind::cylinder:
            return radius * v;
        case Kind::cone:
            return (radius * v + 0.5 * v * v * std::tan(second)) / std::cos(second);
        case Kind::sphere:
            return radius * radius * std::sin(v);
        case Kind::torus:
            break;
        }
        return second * (radius * v + second * std::sin(v));
    }
    // Its entity, angles in the file's unit of `angle` radians.
    std::string write(StepBody& body, double angle) const
    {
        const std::string placement = placement_at(body, origin, z, x);
        const std::string r = step_text::real(radius);
        switch (kind) {
        case Kind::cylinder:
            return body.add("CYLINDRICAL_SURFACE(''," + placement + "," + r + ")");
        case Kind::cone:
            return body.add("CONICAL_SURFACE(''," + placement + "," + r + "," + step_text::real(second / angle) + ")");
        case Kind::sphere:
            return body.add("SPHERICAL_SURFACE(''," + placement + "," + r + ")");
        case Kind::torus:
            break;
        }
        return body.add("TOROIDAL_SURFACE(''," + placement + "," + r + "," + step_text::real(second) + ")");
    }
};

// The PCURVE of a parameter-plane curve on the surface, in the 2-D context.
std::string pcurve_of(StepBody& body, const std::string& surface, const std::string& context, const std::string& curve)
{
    return body.add("PCURVE(''," + surface + "," +
                    body.add("DEFINITIONAL_REPRESENTATION('',(" + curve + ")," + context + ")") + ")");
}

// A hole of a face bounded by a parameter-space ellipse (a circle when a = b), all in the file's
// units: centre + a cos t X + b sin t Y, X turned by `turn` from the u direction.
struct ConicHole {
    double u, v, a, b, turn;
    std::array<double, 2> at(double t) const
    {
        const double c = std::cos(turn), s = std::sin(turn);
        const double along = a * std::cos(t), across = b * std::sin(t);
        return {u + along * c - across * s, v + along * s + across * c};
    }
    // How far a point of the parameter plane lies off the conic, as a share of its size there:
    // 0 on it, the square root of its implicit form less one.
    double off(const std::array<double, 2>& p) const
    {
        const double c = std::cos(turn), s = std::sin(turn);
        const double du = p[0] - u, dv = p[1] - v;
        return std::hypot((du * c + dv * s) / a, (-du * s + dv * c) / b) - 1.0;
    }
};

// The hole's conic in the parameter plane, in the file's units.
std::string conic_of(StepBody& body, const ConicHole& h)
{
    const std::string placement = body.add(
        "AXIS2_PLACEMENT_2D(''," +
        body.add("CARTESIAN_POINT('',(" + step_text::real(h.u) + "," + step_text::real(h.v) + "))") + "," +
        body.add("DIRECTION('',(" + step_text::real(std::cos(h.turn)) + "," + step_text::real(std::sin(h.turn)) + "))") +
        ")");
    return h.a == h.b ? body.add("CIRCLE(''," + placement + "," + step_text::real(h.a) + ")")
                      : body.add("ELLIPSE(''," + placement + "," + step_text::real(h.a) + "," + step_text::real(h.b) + ")");
}

// Bands of a cylinder, a cone, a sphere and a torus between two circles, each with holes bounded by
// parameter-space circles and ellipses (angles in degrees or radians), and the holes' curves in
// space only polylines through a few points of them, as a general writer writes them: each hole's
// loop lies on its conic in the file's (u, v), the chords between its points too to the reader's
// chord allowance, and encloses the closed form's area on the surface.
TEST_F(StepFileCasesTest, HolesBoundedByParameterSpaceConicsOnTurningSurfacesLieOnTheirConics)
{
    using Kind = TurningSurface::Kind;
    const struct {
        const char* what;
        TurningSurface surface;
        double angle; // the file's angle unit in radians
        double v0, v1; // the band, in the file's units
        std::vector<ConicHole> holes;
    } cases[] = {
        {"cylinder, degrees", {Kind::cylinder, 5.0, 0.0}, degree, 0.0, 10.0,
         {{60.0, 5.0, 3.0, 3.0, 1.0}, {200.0, 5.0, 40.0, 2.0, 0.03}}},
        {"cone, radians", {Kind::cone, 2.0, std::atan(0.5)}, 1.0, 0.0, 4.0,
         {{1.0, 2.0, 0.8, 0.5, 0.7}, {3.5, 2.2, 0.6, 0.6, 2.0}}},
        {"sphere, degrees", {Kind::sphere, 3.0, 0.0}, degree, -30.0, 50.0,
         {{40.0, 10.0, 15.0, 15.0, 0.5}, {220.0, 20.0, 12.0, 12.0, 4.0}}},
        {"torus, radians", {Kind::torus, 10.0, 2.0}, 1.0, -0.4, 1.3,
         {{0.5, 0.45, 0.35, 0.35, 0.0}, {3.0, 0.6, 0.5, 0.5, 1.5}}},
    };
    for (const std::string& schema : schemas) {
        for (const auto& c : cases) {
            const std::string what = schema.substr(0, 5) + " " + c.what;
            const TurningSurface& s = c.surface;
            // The file's (u, v) in radians and lengths, as the surface takes them.
            const std::array<double, 2> unit{c.angle, s.angular_v() ? c.angle : 1.0};
            StepBody body;
            const std::string surface = s.write(body, c.angle);
            std::vector<std::vector<std::string>> loops;
            for (const double v : {c.v0, c.v1}) {
                const auto [height, radius] = s.parallel(v * unit[1]);
                loops.push_back({oriented(
                    body, circle_about(body, plus(s.origin, scaled(s.z, height)), s.z, s.x, radius), v == c.v0)});
            }
            const std::string context = body.add("(GEOMETRIC_REPRESENTATION_CONTEXT(2) PARAMETRIC_REPRESENTATION_CONTEXT() "
                                                 "REPRESENTATION_CONTEXT('2D SPACE',''))");
            const auto in_space = [&](const std::array<double, 2>& p) { return s.at(p[0] * unit[0], p[1] * unit[1]); };
            for (const ConicHole& h : c.holes) {
                const std::string conic = conic_of(body, h);
                std::string corners;
                for (int k = 0; k <= 16; ++k) {
                    corners += (k == 0 ? "" : ",") + body.point(in_space(h.at(2 * pi * k / 16)));
                }
                const std::string pcurve = pcurve_of(body, surface, context, conic);
                const std::string vertex = body.vertex(in_space(h.at(0.0)));
                const std::string edge = body.add(
                    "EDGE_CURVE(''," + vertex + "," + vertex + "," +
                    body.add("SURFACE_CURVE(''," + body.add("POLYLINE('',(" + corners + "))") + ",(" + pcurve +
                             "),.PCURVE_S1.)") +
                    ",.T.)");
                loops.push_back({oriented(body, edge, false)});
            }
            const int trimmed = import_face(body, face(body, loops, surface, "band"), schema, what,
                                            c.angle == 1.0 ? millimetres : degrees_and_millimetres);
            if (trimmed == 0) {
                continue;
            }
            const int base = api().hold_trimmed_surface_base(trimmed);
            // A point of the kernel's parameter plane as the file's (u, v), u taken to within half a
            // turn of the hole's centre.
            const auto file_uv = [&](const std::array<double, 2>& kernel_uv, const ConicHole& h) {
                const HostPoint3D p = api().evaluate_surface_at_parameter(base, kernel_uv[0], kernel_uv[1]);
                return s.file_parameters({p.x, p.y, p.z}, unit, h.u * unit[0]);
            };
            std::vector<int> found(c.holes.size(), 0);
            const auto loops_read = loops_uv(trimmed);
            EXPECT_EQ(loops_read.size(), c.holes.size() + 1) << what;
            for (const auto& loop : loops_read) {
                const auto hole = std::find_if(c.holes.begin(), c.holes.end(), [&](const ConicHole& h) {
                    return std::abs(h.off(file_uv(loop.front(), h))) <= 1e-3;
                });
                if (hole == c.holes.end()) {
                    continue; // the band's outside
                }
                ++found[static_cast<std::size_t>(hole - c.holes.begin())];
                // A chord strays at most 1e-7 of its loop's extent from the conic; as a share of
                // the conic's size that grows by the ratio of the extent to its smaller semi-axis.
                const double semi_u = std::max(hole->a, hole->b) * unit[0], semi_v = std::max(hole->a, hole->b) * unit[1];
                const double smaller = std::min(hole->a, hole->b) * std::min(unit[0], unit[1]);
                const double chord = 1e-7 * 2 * std::hypot(semi_u, semi_v) / smaller;
                // Each side of the loop is straight in the kernel's parameters and so in the file's.
                double swept = 0.0, point_off = 0.0, chord_off = 0.0;
                for (std::size_t k = 0; k < loop.size(); ++k) {
                    const auto& a = loop[k];
                    const auto& b = loop[(k + 1) % loop.size()];
                    const auto p = file_uv(a, *hole), q = file_uv(b, *hole);
                    point_off = std::max(point_off, std::abs(hole->off(p)));
                    chord_off = std::max(chord_off,
                                         std::abs(hole->off(file_uv({0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1])}, *hole))));
                    swept += settled_integral(
                        [&](double t) { return s.rise((p[1] + t * (q[1] - p[1])) * unit[1]) * (q[0] - p[0]) * unit[0]; },
                        0.0, 1.0);
                }
                EXPECT_LE(point_off, 1e-9) << what;
                EXPECT_LE(chord_off, 10 * chord) << what;
                const double area = s.kind == Kind::cylinder || s.kind == Kind::cone
                                        ? s.linear_area(pi * hole->a * hole->b * unit[0] * unit[1], hole->v * unit[1])
                                        : s.disc_area(hole->a * unit[0], hole->v * unit[1]);
                EXPECT_NEAR(std::abs(swept), area, 1e-6 * area) << what;
            }
            api().delete_surface(base);
            EXPECT_EQ(found, std::vector<int>(c.holes.size(), 1)) << what;
        }
    }
}

// Parallelograms of the parameter planes of a cylinder (angles in degrees) and of a cone, bounded by
// parameter-space lines whose parameters run otherwise than those of the curves in space beside
// them: two of its sides run along the axis (lines in space), two wind around it (in space only
// cubic splines near them, as a general writer writes them). The loop is the parallelogram itself
// in the file's (u, v), and the face keeps its closed-form area.
TEST_F(StepFileCasesTest, ParameterSpaceLinesOnTurningSurfacesBoundTheirFacesWhateverTheirParameters)
{
    using Kind = TurningSurface::Kind;
    const struct {
        const char* what;
        TurningSurface surface;
        double angle;                      // the file's angle unit in radians
        std::array<double, 2> corner;      // the first corner, in the file's units
        double turn, height, rise;         // its sides: along u, along v, and the rise along u
    } cases[] = {
        {"cylinder, degrees", {Kind::cylinder, 5.0, 0.0}, degree, {100.0, 1.0}, 120.0, 6.0, 2.5},
        {"cone, radians", {Kind::cone, 2.0, std::atan(0.5)}, 1.0, {-2.5, 0.5}, 2.0, 3.0, -0.4},
    };
    for (const std::string& schema : schemas) {
        for (const auto& c : cases) {
            const std::string what = schema.substr(0, 5) + " " + c.what;
            const TurningSurface& s = c.surface;
            const std::array<double, 2> unit{c.angle, 1.0};
            StepBody body;
            const std::string surface = s.write(body, c.angle);
            const std::string context = body.add("(GEOMETRIC_REPRESENTATION_CONTEXT(2) PARAMETRIC_REPRESENTATION_CONTEXT() "
                                                 "REPRESENTATION_CONTEXT('2D SPACE',''))");
            const auto in_space = [&](const std::array<double, 2>& p) { return s.at(p[0] * unit[0], p[1] * unit[1]); };
            const std::array<std::array<double, 2>, 4> corners{{{c.corner[0], c.corner[1]},
                                                                {c.corner[0] + c.turn, c.corner[1] + c.rise},
                                                                {c.corner[0] + c.turn, c.corner[1] + c.rise + c.height},
                                                                {c.corner[0], c.corner[1] + c.height}}};
            std::vector<std::string> vertices;
            for (const auto& p : corners) {
                vertices.push_back(body.vertex(in_space(p)));
            }
            std::vector<std::string> loop;
            for (int k = 0; k < 4; ++k) {
                const auto a = corners[k], b = corners[(k + 1) % 4];
                const auto along = [&](double t) { return std::array<double, 2>{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])}; };
                std::string curve;
                if (k % 2 == 1) {
                    const Point d = minus(in_space(b), in_space(a));
                    curve = body.add("LINE(''," + body.point(in_space(a)) + "," +
                                     body.add("VECTOR(''," + body.direction(d) + "," + step_text::real(std::sqrt(dot(d, d))) + ")") +
                                     ")");
                } else {
                    std::string points;
                    for (int i = 0; i < 8; ++i) {
                        points += (i == 0 ? "" : ",") + body.point(in_space(along(i / 7.0)));
                    }
                    curve = body.add("B_SPLINE_CURVE_WITH_KNOTS('',3,(" + points +
                                     "),.UNSPECIFIED.,.F.,.F.,(4,1,1,1,1,4),(0.,1.,2.,3.,4.,5.),.UNSPECIFIED.)");
                }
                // The line's parameter starts two of its units before the corner and runs at a
                // third of the side's length.
                const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
                const std::array<double, 2> direction{(b[0] - a[0]) / length, (b[1] - a[1]) / length};
                const double pace = length / 3;
                const std::string line = body.add(
                    "LINE(''," +
                    body.add("CARTESIAN_POINT('',(" + step_text::real(a[0] - 2 * pace * direction[0]) + "," +
                             step_text::real(a[1] - 2 * pace * direction[1]) + "))") +
                    "," +
                    body.add("VECTOR(''," +
                             body.add("DIRECTION('',(" + step_text::real(direction[0]) + "," +
                                      step_text::real(direction[1]) + "))") +
                             "," + step_text::real(pace) + ")") +
                    ")");
                const std::string pcurve = pcurve_of(body, surface, context, line);
                loop.push_back(oriented(
                    body,
                    body.add("EDGE_CURVE(''," + vertices[k] + "," + vertices[(k + 1) % 4] + "," +
                             body.add("SURFACE_CURVE(''," + curve + ",(" + pcurve + "),.PCURVE_S1.)") + ",.T.)"),
                    true));
            }
            const int trimmed = import_face(body, face(body, {loop}, surface, "panel"), schema, what,
                                            c.angle == 1.0 ? millimetres : degrees_and_millimetres);
            if (trimmed == 0) {
                continue;
            }
            const double flat = c.turn * unit[0] * c.height;
            const double area = s.linear_area(flat, (c.corner[1] + 0.5 * (c.height + c.rise)) * unit[1]);
            EXPECT_NEAR(region_area(trimmed), area, 1e-9 * area) << what;
            const int base = api().hold_trimmed_surface_base(trimmed);
            const auto loops_read = loops_uv(trimmed);
            ASSERT_EQ(loops_read.size(), 1U) << what;
            // Each point on a side: the four sides' lines in the file's (u, v), u taken to within half
            // a turn of the parallelogram's middle.
            const double middle = (c.corner[0] + 0.5 * c.turn) * unit[0];
            double farthest = 0.0;
            for (const auto& uv : loops_read.front()) {
                const HostPoint3D p = api().evaluate_surface_at_parameter(base, uv[0], uv[1]);
                const std::array<double, 2> file = s.file_parameters({p.x, p.y, p.z}, unit, middle);
                double off = HUGE_VAL;
                for (int k = 0; k < 4; ++k) {
                    const auto a = corners[k], b = corners[(k + 1) % 4];
                    const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
                    off = std::min(off, std::abs((file[0] - a[0]) * (b[1] - a[1]) - (file[1] - a[1]) * (b[0] - a[0])) / length);
                }
                farthest = std::max(farthest, off);
            }
            EXPECT_LE(farthest, 1e-9 * (std::abs(c.corner[0]) + c.turn)) << what;
            api().delete_surface(base);
        }
    }
}

// A curve set whose curves all come in is no part of what was left out.
TEST_F(StepFileCasesTest, CurveSetsAreReadAsTheirCurves)
{
    for (const std::string& schema : schemas) {
        StepBody body;
        const std::string circle = body.add("CIRCLE('ring'," + body.placement(2) + ",4.)");
        const std::string line = body.add("TRIMMED_CURVE('bar'," +
                                          body.add("LINE(''," + body.point({0, 0, 0}) + "," +
                                                   body.add("VECTOR(''," + body.direction({1, 0, 0}) + ",1.)") + ")") +
                                          ",(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(5.)),.T.,.PARAMETER.)");
        const std::string set = body.add("GEOMETRIC_CURVE_SET('',(" + circle + "," + line + "))");
        body.add("GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION('wires',(" + set + "),#3)");
        const StepImport imported = read_step_text(body.text(millimetres, schema));
        EXPECT_EQ(imported.unsupported_summary(), "") << schema;
        ASSERT_EQ(imported.entities.size(), 2U) << schema;
        const Json& bar = imported.entities.at(line.substr(1)).at("properties").at("properties");
        EXPECT_EQ(bar.at("start_point"), Json::array({0.0, 0.0, 0.0}));
        EXPECT_EQ(bar.at("end_point"), Json::array({5.0, 0.0, 0.0}));
        EXPECT_EQ(imported.entities.at(circle.substr(1)).at("properties").at("properties").at("radius"), 4.0);
    }
}

// Exported lines, extrusions and revolutions of lines read at the same length whether a reader
// takes a line's parameter as its length or scales it by its vector's magnitude: every vector is
// a unit one, and a line's trims and an extrusion's window run in length. The curves that only
// define a surface come back inside it; a curve of the model comes back as itself.
TEST_F(StepFileCasesTest, ExportedLengthsReadTheSameInEveryReader)
{
    const int kept = add(api().create_curve_line(1, 2, 3, 4, -2, 8), "line");
    const int line = api().create_curve_line(0, 0, 4, 2, 0, 0);
    const int cone = api().create_surface_revolve(line, 0, 0, 0, 0, 0, 1, 0.0, 2 * pi);
    const int arc = api().create_arc_enhanced(-1, 0, 2, 1.25, 0, 0, 1, 0, 1, 0, 0.3, 2.0);
    const int extrusion = api().create_surface_extrude(arc, 0.2, 0.1, 1, 1.5);
    const int tube = api().create_surface_extrude(kept, 0, 0, 1, 2.5);
    for (const int surface : {cone, extrusion, tube}) {
        add(surface, surface == cone ? "revolve_surface" : "extrude_surface");
    }
    api().delete_curve(line);
    api().delete_curve(arc);
    // The extrusions' lengths, from the kernel's own surfaces: their sides from v's start to its end.
    const auto side = [&](int surface) {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        api().get_surface_parameter_domain(surface, &u0, &u1, &v0, &v1);
        const HostPoint3D a = api().evaluate_surface_at_parameter(surface, u0, v0);
        const HostPoint3D b = api().evaluate_surface_at_parameter(surface, u0, v1);
        return std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
    };
    std::vector<double> extrusions{side(extrusion), side(tube)};
    ASSERT_TRUE(files.write_document_copy(path("model.torvex")));
    SimpleSTEPExporter exporter;
    exporter.kernel = kernel;
    ASSERT_TRUE(exporter.export_torvex_to_step(path("model.torvex"), path("model.stp"))) << exporter.last_error;
    const step::File file = step::parse(file_io::read_text_file(path("model.stp")));
    const auto number = [](const step::Value& v) {
        return v.kind == step::Value::Kind::typed ? v.items.front().items.front().number : v.number;
    };
    const auto record = [&](std::int64_t id) -> const step::Record& { return file.instances.at(id).records.front(); };
    std::vector<double> lines, windows;
    for (const auto& [id, instance] : file.instances) {
        const step::Record& r = instance.records.front();
        if (r.name == "VECTOR") {
            EXPECT_EQ(r.values[2].number, 1.0) << "#" << id;
        }
        if (r.name == "TRIMMED_CURVE" && record(r.values[1].id).name == "LINE") {
            // Its trims as parameters and as the points beside them.
            const auto& first = r.values[2].items;
            const auto& last = r.values[3].items;
            const auto at = [&](const std::vector<step::Value>& trim, bool parameter) -> double {
                for (const step::Value& v : trim) {
                    if (parameter && v.kind == step::Value::Kind::typed) {
                        return number(v);
                    }
                }
                return 0.0;
            };
            const auto where = [&](const std::vector<step::Value>& trim) {
                for (const step::Value& v : trim) {
                    if (v.kind == step::Value::Kind::reference) {
                        const auto& xyz = record(v.id).values[1].items;
                        return Point{xyz[0].number, xyz[1].number, xyz[2].number};
                    }
                }
                return Point{};
            };
            const Point span = minus(where(last), where(first));
            EXPECT_NEAR(at(last, true) - at(first, true), std::sqrt(dot(span, span)), 1e-14 * 10) << "#" << id;
            lines.push_back(at(last, true) - at(first, true));
        }
        if (r.name == "RECTANGULAR_TRIMMED_SURFACE" && record(r.values[1].id).name == "SURFACE_OF_LINEAR_EXTRUSION") {
            windows.push_back(number(r.values[5]) - number(r.values[4]));
        }
    }
    // The cone's line and the kept one (written again inside the tube that sweeps it).
    for (const double length : {std::sqrt(20.0), std::sqrt(9.0 + 16.0 + 25.0)}) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](double l) { return std::abs(l - length) <= 1e-14 * 10; }))
            << length;
    }
    std::sort(windows.begin(), windows.end());
    std::sort(extrusions.begin(), extrusions.end());
    ASSERT_EQ(windows.size(), 2U);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(windows[k], extrusions[k], 1e-12 * extrusions[k]);
    }

    // Back: the kept line and the three surfaces; the deleted curves stay inside their surfaces.
    clear();
    SimpleSTEPImporter importer;
    importer.kernel = kernel;
    ASSERT_TRUE(importer.import_step_to_torvex(path("model.stp"), path("back.torvex"))) << importer.last_error;
    EXPECT_EQ(importer.unsupported, "");
    ASSERT_TRUE(files.load_document_copy(path("back.torvex"))) << files.last_open_summary;
    std::map<std::string, int> types;
    for (const auto& [handle, entity] : registry->entities) {
        ++types[entity.type];
    }
    EXPECT_EQ(types, (std::map<std::string, int>{{"extrude_surface", 2}, {"line", 1}, {"revolve_surface", 1}}));
}

// An export's summary gives its measured figures, and the tolerance they are held to, to three
// digits: here of a surface without an exact form, written as a B-spline.
TEST_F(StepFileCasesTest, ExportSummaryGivesFiguresToThreeDigits)
{
    std::array<int, 2> sides{};
    for (int side = 0; side < 2; ++side) {
        const double polygon[] = {0, 3.0 * side, 0, 1, 3.0 * side, 0.7, 2, 3.0 * side, -0.4, 3, 3.0 * side, 0.2};
        const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
        sides[side] = add(api().create_curve_bspline(polygon, 4, knots, 8, 3), "bspline_curve");
    }
    add(api().create_ruled_surface(sides[0], sides[1], 0.0, 0, 0), "ruled_surface");
    ASSERT_TRUE(files.write_document_copy(path("model.torvex")));
    SimpleSTEPExporter exporter;
    exporter.kernel = kernel;
    ASSERT_TRUE(exporter.export_torvex_to_step(path("model.torvex"), path("model.stp"))) << exporter.last_error;
    std::size_t figures = 0;
    for (const std::string& line : exporter.summary()) {
        for (const std::string word : {"within ", "deviation "}) {
            for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
                const std::string figure = line.substr(at + word.size(), line.find_first_of(",:", at + word.size()) -
                                                                            at - word.size());
                EXPECT_EQ(figure, text_format::format_significant(std::stod(figure), 3)) << line;
                ++figures;
            }
        }
    }
    EXPECT_GE(figures, 3U);
}

// A value of the clamped B-spline of `degree` over `knots` with `points`, by de Boor's recursion.
Point spline_at(int degree, const std::vector<double>& knots, const std::vector<Point>& points, double t)
{
    const auto p = static_cast<std::size_t>(degree);
    std::size_t span = p;
    while (span + 1 < points.size() && t >= knots[span + 1]) {
        ++span;
    }
    std::vector<Point> d(points.begin() + static_cast<long>(span - p), points.begin() + static_cast<long>(span + 1));
    for (std::size_t r = 1; r <= p; ++r) {
        for (std::size_t j = p; j >= r; --j) {
            const std::size_t i = span - p + j;
            const double a = (t - knots[i]) / (knots[i + p + 1 - r] - knots[i]);
            d[j] = plus(scaled(d[j - 1], 1 - a), scaled(d[j], a));
        }
    }
    return d[p];
}

// The derivative of that spline: the spline of one degree less over the inner knots.
Point spline_derivative(int degree, const std::vector<double>& knots, const std::vector<Point>& points, double t)
{
    std::vector<Point> steps;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        steps.push_back(scaled(minus(points[i + 1], points[i]),
                               degree / (knots[i + static_cast<std::size_t>(degree) + 1] - knots[i + 1])));
    }
    return spline_at(degree - 1, std::vector<double>(knots.begin() + 1, knots.end() - 1), steps, t);
}

// A surface of linear extrusion or of revolution in the file's own (u, v) (angles in the file's
// unit) with the closed forms its faces are judged by: its point, the parameters of a point on it
// (u taken to within half a turn of `near_u` on a revolution) and its area per unit of u and v.
struct SweptCase {
    const char* what;
    double angle;                // the file's angle unit in radians
    std::array<double, 2> unit;  // the surface's measures of the file's u and v: radians, lengths
    std::function<std::string(StepBody&)> write;
    std::function<Point(double, double)> at;
    std::function<std::array<double, 2>(const Point&, double)> file_uv;
    std::function<double(double, double)> density;
    int varies; // the parameter the density varies with
    std::array<double, 2> low, high; // the face's band
    bool around;                     // the band goes once around the axis, bounded by two loops
    bool lines;                      // the band's sides are parameter-space LINEs, else B-splines
    std::vector<ConicHole> holes;
};

// The span of v across the conic at u (empty outside it).
std::optional<std::array<double, 2>> conic_chord(const ConicHole& h, double u)
{
    const double c = std::cos(h.turn), s = std::sin(h.turn), du = u - h.u;
    const double a2 = s * s / (h.a * h.a) + c * c / (h.b * h.b);
    const double a1 = 2 * du * c * s * (1 / (h.a * h.a) - 1 / (h.b * h.b));
    const double a0 = du * du * (c * c / (h.a * h.a) + s * s / (h.b * h.b)) - 1;
    const double disc = a1 * a1 - 4 * a2 * a0;
    if (!(disc > 0)) {
        return std::nullopt;
    }
    return std::array<double, 2>{h.v + (-a1 - std::sqrt(disc)) / (2 * a2), h.v + (-a1 + std::sqrt(disc)) / (2 * a2)};
}

std::vector<SweptCase> swept_cases()
{
    // An extrusion of a cubic spline over knots 0, 2, 4 whose x runs linearly with its parameter
    // (its control points at 1.5 times their Greville abscissae), along a tilted vector of
    // magnitude 2.5: v counts that vector.
    const std::vector<double> knots{0, 0, 0, 0, 2, 4, 4, 4, 4};
    const std::vector<Point> profile{{0, 0, 0}, {1, 2, 0}, {3, -1, 0}, {5, 1.5, 0}, {6, 0.5, 0}};
    const Point tilt = scaled(Point{0.2, -0.3, 1}, 1 / std::sqrt(1.13));
    const double magnitude = 2.5;
    const SweptCase extrusion{
        "extrusion of a cubic spline",
        1.0,
        {1.0, magnitude},
        [=](StepBody& body) {
            std::string points;
            for (const Point& p : profile) {
                points += (points.empty() ? "" : ",") + body.point(p);
            }
            const std::string curve = body.add("B_SPLINE_CURVE_WITH_KNOTS('',3,(" + points +
                                               "),.UNSPECIFIED.,.F.,.F.,(4,1,4),(0.,2.,4.),.UNSPECIFIED.)");
            return body.add("SURFACE_OF_LINEAR_EXTRUSION(''," + curve + "," +
                            body.add("VECTOR(''," + body.direction(tilt) + "," + step_text::real(magnitude) + ")") + ")");
        },
        [=](double u, double v) { return plus(spline_at(3, knots, profile, u), scaled(tilt, v * magnitude)); },
        [=](const Point& p, double) {
            const double v = p[2] / (tilt[2] * magnitude);
            return std::array<double, 2>{(p[0] - v * magnitude * tilt[0]) / 1.5, v};
        },
        [=](double u, double) {
            const Point d = spline_derivative(3, knots, profile, u);
            const Point n{d[1] * tilt[2] - d[2] * tilt[1], d[2] * tilt[0] - d[0] * tilt[2], d[0] * tilt[1] - d[1] * tilt[0]};
            return magnitude * std::sqrt(dot(n, n));
        },
        0,
        {0.5, 0.4},
        {3.6, 3.0},
        false,
        true,
        {{1.2, 1.0, 0.4, 0.4, 0.0}, {2.7, 2.0, 0.6, 0.3, 0.8}}};
    // The line from 3 off the axis rising 2 for each 1 out, turned about an axis through (1, 2, 0)
    // along z, angles in degrees: a band of a cone once around it.
    const Point axis{1, 2, 0};
    const SweptCase cone_band{
        "revolution of a line, degrees",
        degree,
        {degree, 1.0},
        [=](StepBody& body) {
            const std::string line = body.add("LINE(''," + body.point(plus(axis, {3, 0, 0})) + "," +
                                              body.add("VECTOR(''," + body.direction({1, 0, 2}) + "," +
                                                       step_text::real(std::sqrt(5.0)) + ")") + ")");
            return body.add("SURFACE_OF_REVOLUTION(''," + line + "," +
                            body.add("AXIS1_PLACEMENT(''," + body.point(axis) + "," + body.direction({0, 0, 1}) + ")") +
                            ")");
        },
        [=](double u, double v) {
            const double r = 3 + v;
            return plus(axis, Point{r * std::cos(u * degree), r * std::sin(u * degree), 2 * v});
        },
        [=](const Point& p, double near_u) {
            double u = std::atan2(p[1] - axis[1], p[0] - axis[0]) / degree;
            u += 360 * std::round((near_u - u) / 360);
            return std::array<double, 2>{u, p[2] / 2};
        },
        [](double, double v) { return degree * (3 + v) * std::sqrt(5.0); },
        1,
        {0.0, 0.5},
        {360.0, 2.5},
        true,
        true,
        {{80.0, 1.5, 25.0, 25.0 / 60, 0.0}, {250.0, 1.2, 0.5, 0.3, 1.1}}};
    // The circle of radius 2 about (6, 0, 0) in the xz-plane turned about the z axis, in radians:
    // a patch of a torus across the angle 0.
    const SweptCase torus_patch{
        "revolution of a circle, radians",
        1.0,
        {1.0, 1.0},
        [](StepBody& body) {
            const std::string circle = body.add(
                "CIRCLE(''," +
                body.add("AXIS2_PLACEMENT_3D(''," + body.point({6, 0, 0}) + "," + body.direction({0, -1, 0}) + "," +
                         body.direction({1, 0, 0}) + ")") +
                ",2.)");
            return body.add("SURFACE_OF_REVOLUTION(''," + circle + "," +
                            body.add("AXIS1_PLACEMENT(''," + body.point({0, 0, 0}) + "," + body.direction({0, 0, 1}) + ")") +
                            ")");
        },
        [](double u, double v) {
            const double r = 6 + 2 * std::cos(v);
            return Point{r * std::cos(u), r * std::sin(u), 2 * std::sin(v)};
        },
        [](const Point& p, double near_u) {
            double u = std::atan2(p[1], p[0]);
            u += 2 * pi * std::round((near_u - u) / (2 * pi));
            return std::array<double, 2>{u, std::atan2(p[2], std::hypot(p[0], p[1]) - 6)};
        },
        [](double, double v) { return 2 * (6 + 2 * std::cos(v)); },
        1,
        {-1.0, -1.0},
        {2.0, 1.2},
        false,
        true,
        {{-0.3, 0.1, 0.4, 0.4, 0.0}, {1.2, -0.2, 0.5, 0.25, 2.0}}};
    SweptCase torus_splines = torus_patch;
    torus_splines.what = "revolution of a circle, radians, B-spline sides";
    torus_splines.lines = false;
    return {extrusion, cone_band, torus_patch, torus_splines};
}

// Bands of an extrusion of a cubic spline (its vector not of unit length) and of revolutions of a
// line (angles in degrees) and of a circle, each with holes bounded by parameter-space circles and
// ellipses, their edges in space only rough polylines through a few of their points: every loop
// lies on its curve in the file's (u, v), and the face keeps its closed-form area.
TEST_F(StepFileCasesTest, FacesOnSweptSurfacesFollowTheirParameterSpaceCurves)
{
    for (const std::string& schema : schemas) {
        for (const SweptCase& c : swept_cases()) {
            const std::string what = schema.substr(0, 5) + " " + c.what;
            StepBody body;
            const std::string surface = c.write(body);
            const std::string context = body.add("(GEOMETRIC_REPRESENTATION_CONTEXT(2) PARAMETRIC_REPRESENTATION_CONTEXT() "
                                                 "REPRESENTATION_CONTEXT('2D SPACE',''))");
            // An edge from a to b of the file's (u, v), in space a polyline through `pieces` + 1 of its
            // points, its PCURVE `pcurve`.
            const auto rough_edge = [&](const std::string& from, const std::string& to, const std::string& pcurve,
                                        const std::function<std::array<double, 2>(double)>& along, int pieces) {
                std::string corners;
                for (int k = 0; k <= pieces; ++k) {
                    const auto p = along(static_cast<double>(k) / pieces);
                    corners += (k == 0 ? "" : ",") + body.point(c.at(p[0], p[1]));
                }
                return body.add("EDGE_CURVE(''," + from + "," + to + "," +
                                body.add("SURFACE_CURVE(''," + body.add("POLYLINE('',(" + corners + "))") + ",(" +
                                         pcurve + "),.PCURVE_S1.)") +
                                ",.T.)");
            };
            const auto side = [](const std::array<double, 2>& a, const std::array<double, 2>& b) {
                return [a, b](double t) { return std::array<double, 2>{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])}; };
            };
            std::vector<std::vector<std::string>> loops;
            const std::array<double, 2> lo = c.low, hi = c.high;
            if (c.around) {
                for (const double v : {lo[1], hi[1]}) {
                    const std::string vertex = body.vertex(c.at(lo[0], v));
                    const std::string pcurve = c.lines ? body.line_pcurve(surface, lo[0], v, hi[0], v, 2.0)
                                                       : body.pcurve(surface, lo[0], v, hi[0], v);
                    const std::string edge = rough_edge(vertex, vertex, pcurve, side({lo[0], v}, {hi[0], v}), 6);
                    loops.push_back({oriented(body, edge, v == lo[1])});
                }
            } else {
                const std::array<std::array<double, 2>, 4> corners{{lo, {hi[0], lo[1]}, hi, {lo[0], hi[1]}}};
                std::vector<std::string> vertices;
                for (const auto& p : corners) {
                    vertices.push_back(body.vertex(c.at(p[0], p[1])));
                }
                std::vector<std::string> loop;
                for (std::size_t k = 0; k < 4; ++k) {
                    const auto& a = corners[k];
                    const auto& b = corners[(k + 1) % 4];
                    const std::string pcurve = c.lines ? body.line_pcurve(surface, a[0], a[1], b[0], b[1], 1.0)
                                                       : body.pcurve(surface, a[0], a[1], b[0], b[1]);
                    loop.push_back(oriented(body, rough_edge(vertices[k], vertices[(k + 1) % 4], pcurve, side(a, b), 3), true));
                }
                loops.push_back(loop);
            }
            for (const ConicHole& h : c.holes) {
                const auto start = h.at(0.0);
                const std::string vertex = body.vertex(c.at(start[0], start[1]));
                const std::string edge = rough_edge(vertex, vertex, pcurve_of(body, surface, context, conic_of(body, h)),
                                                    [&](double t) { return h.at(2 * pi * t); }, 8);
                loops.push_back({oriented(body, edge, false)});
            }
            const int trimmed = import_face(body, face(body, loops, surface, "band"), schema, what,
                                            c.angle == 1.0 ? millimetres : degrees_and_millimetres);
            if (trimmed == 0) {
                continue;
            }
            const int base = api().hold_trimmed_surface_base(trimmed);
            const auto file_uv = [&](const std::array<double, 2>& kernel_uv, double near_u) {
                const HostPoint3D p = api().evaluate_surface_at_parameter(base, kernel_uv[0], kernel_uv[1]);
                return c.file_uv({p.x, p.y, p.z}, near_u);
            };
            // How far a point of the file's (u, v) lies off the band's sides, as a share of its size.
            const auto off_band = [&](const std::array<double, 2>& p) {
                const double du = std::min(std::abs(p[0] - lo[0]), std::abs(p[0] - hi[0])) / (hi[0] - lo[0]);
                const double dv = std::min(std::abs(p[1] - lo[1]), std::abs(p[1] - hi[1])) / (hi[1] - lo[1]);
                return c.around ? dv : std::min(du, dv);
            };
            const double middle = 0.5 * (lo[0] + hi[0]);
            // The face's area by Green's theorem, ∮ F(x) dy over every loop for the parameter x the
            // density varies with and F its integral along x, by Simpson's rule on each side, which
            // is straight in the file's (u, v) as in the kernel's; u followed on around each loop.
            const int x = c.varies;
            const auto antiderivative = [&](double along) {
                return settled_integral(
                    [&](double t) { return x == 0 ? c.density(t, 0.0) : c.density(0.0, t); }, lo[x], along);
            };
            double swept = 0.0;
            std::vector<int> found(c.holes.size(), 0);
            int sides = 0;
            const auto loops_read = loops_uv(trimmed);
            EXPECT_EQ(loops_read.size(), c.holes.size() + 1) << what;
            for (const auto& loop : loops_read) {
                const auto hole = std::find_if(c.holes.begin(), c.holes.end(), [&](const ConicHole& h) {
                    return std::abs(h.off(file_uv(loop.front(), h.u))) <= 1e-3;
                });
                double point_off = 0.0, chord_off = 0.0;
                double near_u = file_uv(loop.front(), middle)[0];
                for (std::size_t k = 0; k < loop.size(); ++k) {
                    const auto& a = loop[k];
                    const auto& b = loop[(k + 1) % loop.size()];
                    const std::array<double, 2> mid{0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1])};
                    const auto pa = file_uv(a, near_u), pm = file_uv(mid, pa[0]), pb = file_uv(b, pm[0]);
                    near_u = pb[0];
                    swept += (antiderivative(pa[x]) + 4 * antiderivative(pm[x]) + antiderivative(pb[x])) / 6 *
                             (pb[1 - x] - pa[1 - x]);
                    if (hole == c.holes.end()) {
                        point_off = std::max(point_off, off_band(file_uv(a, middle)));
                    } else {
                        point_off = std::max(point_off, std::abs(hole->off(file_uv(a, hole->u))));
                        chord_off = std::max(chord_off, std::abs(hole->off(file_uv(mid, hole->u))));
                    }
                }
                EXPECT_LE(point_off, 1e-9) << what;
                if (hole == c.holes.end()) {
                    ++sides;
                    continue;
                }
                ++found[static_cast<std::size_t>(hole - c.holes.begin())];
                // A chord strays at most 1e-7 of its loop's extent from the conic; as a share of the
                // conic's size that grows by the ratio of the extent to its smaller semi-axis.
                const double larger = std::max(hole->a, hole->b);
                const double chord = 1e-7 * 2 * std::hypot(larger * c.unit[0], larger * c.unit[1]) /
                                     (std::min(hole->a, hole->b) * std::min(c.unit[0], c.unit[1]));
                EXPECT_LE(chord_off, 10 * chord) << what;
            }
            api().delete_surface(base);
            EXPECT_EQ(found, std::vector<int>(c.holes.size(), 1)) << what;
            EXPECT_EQ(sides, 1) << what;
            // The band's area less its holes', each integrated over the file's (u, v).
            const auto strip = [&](double u, double v0, double v1) {
                return settled_integral([&](double v) { return c.density(u, v); }, v0, v1);
            };
            double area = settled_integral([&](double u) { return strip(u, lo[1], hi[1]); }, lo[0], hi[0]);
            for (const ConicHole& h : c.holes) {
                const double reach = std::hypot(h.a * std::cos(h.turn), h.b * std::sin(h.turn));
                // Across u = h.u + reach sin θ, whose chords close smoothly at the conic's ends.
                area -= settled_integral(
                    [&](double theta) {
                        const double u = h.u + reach * std::sin(theta);
                        const auto chord = conic_chord(h, u);
                        return chord ? strip(u, (*chord)[0], (*chord)[1]) * reach * std::cos(theta) : 0.0;
                    },
                    -0.5 * pi, 0.5 * pi);
            }
            EXPECT_NEAR(std::abs(swept), area, 1e-7 * area) << what;
        }
    }
}

} // namespace
