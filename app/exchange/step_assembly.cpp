/*
 * Works out where an assembly places each part and in how many copies. The constructor reads the
 * file in passes that build on one another: representations and their items, merged groups,
 * product definitions and names, usages, and last the placing links between groups. Later passes
 * store group ids, so all merging has to be finished before them. A query goes from an item to its
 * group and up through the links to the top, chaining the motions on the way back.
 */
#include "exchange/step_assembly.h"

#include <stdexcept>

namespace {

using step::Instance;
using step::Record;
using step::Value;
using vec3::Vec;

// Assemblies nest no deeper than this; a deeper one contains itself.
constexpr int kDeepestAssembly = 64;
// More occurrences of one part than this are refused rather than read for hours.
constexpr std::size_t kMostOccurrences = 100000;

using step::fail;

// The reference at attribute k of the record, or 0.
std::int64_t reference(const Record& record, std::size_t k)
{
    // Attributes count from 0. The 0 returned for a missing one or one of another kind goes
    // straight into id lookups, where a miss means absent.
    return k < record.values.size() && record.values[k].kind == Value::Kind::reference ? record.values[k].id : 0;
}

const Record* simple(const step::File& file, std::int64_t id, std::string_view name)
{
    const auto found = file.instances.find(id);
    if (found == file.instances.end() || found->second.complex || found->second.records.front().name != name) {
        return nullptr;
    }
    return &found->second.records.front();
}

// The representation record of an instance, simple or a partial record of a complex one; a
// parameter-space curve's definitional representation is none.
const Record* representation(const Instance& instance)
{
    if (instance.complex) {
        return instance.record("REPRESENTATION");
    }
    const std::string& name = instance.records.front().name;
    return name.ends_with("REPRESENTATION") && name != "DEFINITIONAL_REPRESENTATION" ? &instance.records.front()
                                                                                      : nullptr;
}

} // namespace

bool RigidMotion::identity() const
{
    // Compared exactly, without a tolerance: an axis off by rounding makes this false.
    return origin == Vec{0.0, 0.0, 0.0} && axes[0] == Vec{1.0, 0.0, 0.0} && axes[1] == Vec{0.0, 1.0, 0.0} &&
           axes[2] == Vec{0.0, 0.0, 1.0};
}

RigidMotion RigidMotion::after(const RigidMotion& first) const
{
    RigidMotion both;
    // Axes only turn, while the origin turns and shifts: a shift by (10, 0, 0) after one by (0, 5,
    // 0) has the origin (10, 5, 0).
    for (std::size_t i = 0; i < 3; ++i) {
        both.axes[i] = direction(first.axes[i]);
    }
    both.origin = point(first.origin);
    return both;
}

RigidMotion RigidMotion::between(const RigidMotion& from, const RigidMotion& to)
{
    RigidMotion motion;
    for (std::size_t i = 0; i < 3; ++i) {
        // Component i of the three source axes is unit vector i seen in the source frame, because
        // the inverse of unit axes at right angles is their transpose; the target's axes then turn
        // it back out.
        motion.axes[i] = to.direction({from.axes[0][i], from.axes[1][i], from.axes[2][i]});
    }
    // Needs the axes set above. It makes point(from.origin) land on to.origin: with equal axes,
    // from x = 1 to x = 5 gives a shift of 4.
    motion.origin = vec3::minus(to.origin, motion.direction(from.origin));
    return motion;
}

StepAssembly::StepAssembly(const step::File& file, const std::function<RigidMotion(std::int64_t)>& frame)
{
    for (const auto& [id, instance] : file.instances) {
        // The name test also lets SHAPE_DEFINITION_REPRESENTATION through, but its second
        // attribute is a reference, not a list of items, so it forms no group.
        if (const Record* r = representation(instance); r != nullptr && r->values.size() >= 2 &&
                                                        r->values[1].kind == Value::Kind::list) {
            group_[id] = id;
            for (const Value& item : r->values[1].items) {
                if (item.kind == Value::Kind::reference) {
                    listed_by_.emplace(item.id, id);
                }
            }
        }
    }
    // Representations related without a transformation are one group.
    for (const auto& [id, instance] : file.instances) {
        const Record& r = instance.records.front();
        if (!instance.complex && (r.name == "SHAPE_REPRESENTATION_RELATIONSHIP" || r.name == "REPRESENTATION_RELATIONSHIP")) {
            const std::int64_t a = reference(r, 2), b = reference(r, 3);
            if (group_.contains(a) && group_.contains(b) && group(a) != group(b)) {
                // The root is re-pointed, not a itself, so the whole group moves: relating 10 to
                // 20 and then 10 to 30 sets group_[10] = 20 and group_[20] = 30, and all three
                // resolve to 30.
                group_[group(a)] = group(b);
            }
        }
    }
    // Each product's representations, and the group of each product definition.
    std::map<std::int64_t, std::int64_t> definition_group;
    for (const auto& [id, instance] : file.instances) {
        const Record& r = instance.records.front();
        if (instance.complex || r.name != "SHAPE_DEFINITION_REPRESENTATION" || !group_.contains(reference(r, 1))) {
            continue;
        }
        const std::int64_t g = group(reference(r, 1));
        const Record* shape = simple(file, reference(r, 0), "PRODUCT_DEFINITION_SHAPE");
        const auto definition = file.instances.find(shape != nullptr ? reference(*shape, 2) : 0);
        // A PRODUCT_DEFINITION_SHAPE can also describe an assembly usage, which this prefix test
        // leaves out; it accepts subtypes such as PRODUCT_DEFINITION_WITH_ASSOCIATED_DOCUMENTS.
        if (definition == file.instances.end() || !definition->second.records.front().name.starts_with("PRODUCT_DEFINITION")) {
            continue;
        }
        definition_group[definition->first] = g;
        const auto formation = file.instances.find(reference(definition->second.records.front(), 2));
        if (formation == file.instances.end()) {
            continue;
        }
        const Record* product = simple(file, reference(formation->second.records.front(), 2), "PRODUCT");
        if (product != nullptr && product->values.size() > 1 && product->values[1].kind == Value::Kind::string) {
            product_[g] = product->values[1].text;
        }
    }
    // The usage each placing relationship stands for, whose related definition is the part.
    std::map<std::int64_t, std::int64_t> part_of_relation;
    for (const auto& [id, instance] : file.instances) {
        const Record& r = instance.records.front();
        if (instance.complex || r.name != "CONTEXT_DEPENDENT_SHAPE_REPRESENTATION") {
            continue;
        }
        const Record* shape = simple(file, reference(r, 1), "PRODUCT_DEFINITION_SHAPE");
        const Record* usage = shape != nullptr ? simple(file, reference(*shape, 2), "NEXT_ASSEMBLY_USAGE_OCCURRENCE") : nullptr;
        if (usage != nullptr && definition_group.contains(reference(*usage, 4))) {
            part_of_relation[reference(r, 0)] = definition_group.at(reference(*usage, 4));
        }
    }
    const auto frame_of = [&](const Instance& user, std::int64_t id) {
        if (simple(file, id, "AXIS2_PLACEMENT_3D") == nullptr) {
            fail(user, "a placement by a " + (file.instances.contains(id) ? file.instances.at(id).type_name() : std::string("missing item")) +
                           ", not an AXIS2_PLACEMENT_3D, is not read");
        }
        return frame(id);
    };
    for (const auto& [id, instance] : file.instances) {
        const Record* related = instance.complex ? instance.record("REPRESENTATION_RELATIONSHIP") : nullptr;
        const Record* moved =
            related != nullptr ? instance.record("REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION") : nullptr;
        if (moved != nullptr) {
            std::int64_t child = reference(*related, 2), parent = reference(*related, 3);
            if (!group_.contains(child) || !group_.contains(parent)) {
                fail(instance, "it relates no two representations");
            }
            const auto part = part_of_relation.find(id);
            // The first representation is taken as the child, but if the usage's part is in the
            // group of the second, the two are swapped. Without a usage the order in the file
            // stands.
            if (part != part_of_relation.end() && group(parent) == part->second) {
                std::swap(child, parent);
            }
            const Record* transformation = simple(file, reference(*moved, 0), "ITEM_DEFINED_TRANSFORMATION");
            if (transformation == nullptr) {
                fail(instance, "a transformation other than an ITEM_DEFINED_TRANSFORMATION is not read");
            }
            std::int64_t child_item = reference(*transformation, 2), parent_item = reference(*transformation, 3);
            const auto lister = listed_by_.find(parent_item);
            // The transformation's items get a similar check, once the child is settled: a parent
            // item listed by the child's group means the pair is the other way round. An item that
            // no representation lists leaves the order alone.
            if (lister != listed_by_.end() && group(lister->second) == group(child)) {
                std::swap(child_item, parent_item);
            }
            const Instance& named = file.instances.at(reference(*moved, 0));
            links_.push_back({group(parent), group(child),
                              RigidMotion::between(frame_of(named, child_item), frame_of(named, parent_item))});
        }
        // The representation that lists the mapped item is the parent, so an unlisted one places
        // nothing.
        if (!instance.complex && instance.records.front().name == "MAPPED_ITEM" && listed_by_.contains(id)) {
            const Record& r = instance.records.front();
            const Record* map = simple(file, reference(r, 1), "REPRESENTATION_MAP");
            if (map == nullptr || !group_.contains(reference(*map, 1))) {
                fail(instance, "its source is no REPRESENTATION_MAP of a representation");
            }
            links_.push_back({group(listed_by_.at(id)), group(reference(*map, 1)),
                              RigidMotion::between(frame_of(instance, reference(*map, 0)), frame_of(instance, reference(r, 2)))});
        }
    }
}

std::int64_t StepAssembly::group(std::int64_t representation) const
{
    std::int64_t g = representation;
    // Ends at the entry that is its own group. at() throws for an id that is no representation, so
    // callers check group_ first or pass one from listed_by_.
    while (group_.at(g) != g) {
        g = group_.at(g);
    }
    return g;
}

std::vector<StepOccurrence> StepAssembly::occurrences(std::int64_t item) const
{
    const auto lister = listed_by_.find(item);
    if (lister == listed_by_.end()) {
        return {StepOccurrence{}};
    }
    return occurrences_of_group(group(lister->second), 0);
}

std::vector<StepOccurrence> StepAssembly::occurrences_of_group(std::int64_t g, int depth) const
{
    if (depth > kDeepestAssembly) {
        throw std::runtime_error("an assembly contains itself (representation #" + std::to_string(g) + ")");
    }
    std::vector<StepOccurrence> found;
    for (const Link& link : links_) {
        if (link.child != g) {
            continue;
        }
        // Copies multiply over the levels: a part linked 4 times into a bracket that is itself
        // placed twice gets 4 * 2 = 8 occurrences.
        for (const StepOccurrence& above : occurrences_of_group(link.parent, depth + 1)) {
            const auto product = product_.find(g);
            // The link's motion acts first, into the parent, then the parent's own. The name is
            // that of g; the names of the assemblies above are dropped.
            found.push_back({above.motion.after(link.motion), product != product_.end() ? product->second : ""});
            if (found.size() > kMostOccurrences) {
                throw std::runtime_error("the assembly places representation #" + std::to_string(g) + " more than " +
                                         std::to_string(kMostOccurrences) + " times");
            }
        }
    }
    // A group that no link places is a top: one occurrence with the identity motion ends the
    // recursion. Its product stays empty even if product_ has a name for it.
    if (found.empty()) {
        found.push_back(StepOccurrence{});
    }
    return found;
}
