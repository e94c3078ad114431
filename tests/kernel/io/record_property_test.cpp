// Records of every kind through the flat interface, whole, cut short anywhere (inside the last
// number too) and with numbers replaced by extreme ones: each either reads back as an object the
// creating functions would accept, or is refused with a reason and the model unchanged.

#include "interface/registry.h"
#include "interface/tolvane.h"
#include "io/object_record.h"
#include "record_cases.h"
#include "same_record.h"
#include "support/hard_numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace orn::io {
namespace {

using namespace record_cases;
using tolvane::test_support::HardNumbers;

// The limit of the model's size, and a little rounding beyond it.
constexpr double kModelReach = 1e9 * (1.0 + 1e-12);

// A snapshot of how many curves and surfaces are stored. Taken before and after a read, two equal
// snapshots show that nothing was added or left behind; they compare counts, not the objects
// themselves.
struct Model {
    int curves = 0;
    int surfaces = 0;
    bool operator==(const Model&) const = default;
};

Model model() { return {get_curve_count(), get_surfaces_count()}; }

// The buffer starts zeroed, so it reads as an empty string if nothing is written into it.
std::string lastError()
{
    char text[2048] = {};
    get_last_error(text, sizeof text);
    return text;
}

// Asks twice: a call without a buffer gives the length, then a second one fills the text. A
// negative length marks the test as failed and gives an empty record, and the caller runs on.
std::string recordOf(int handle)
{
    const int length = write_object_record(handle, nullptr, 0);
    if (length < 0) {
        ADD_FAILURE() << "no record for " << handle << ": " << lastError();
        return {};
    }
    // One character more than the length, for the terminator the flat interface writes; the resize
    // afterwards drops it, so that the string compares by its words alone.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    write_object_record(handle, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Curves and surfaces are deleted by different calls, so the caller must pass the kind that the
// read reported along with the handle.
void removeObject(int handle, bool surface)
{
    if (surface) {
        delete_surface(handle);
    } else {
        delete_curve(handle);
    }
}

// A NaN fails every comparison and an infinity exceeds the limit, so this one test refuses
// non-finite points too.
bool withinModel(double x, double y, double z)
{
    return std::abs(x) <= kModelReach && std::abs(y) <= kModelReach && std::abs(z) <= kModelReach;
}

// What every stored object satisfies, measured on it: finite samples within the model's size, and
// a record that reads back as the same record again.
void expectSoundObject(int handle, bool surface, const std::string& what)
{
    SCOPED_TRACE(what);
    constexpr int kSamples = 12;
    if (surface) {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        ASSERT_EQ(get_surface_parameter_domain(handle, &u0, &u1, &v0, &v1), 0) << lastError();
        // Both ends are sampled, 13 by 13 points for a surface, since a damaged domain tends to
        // show at its borders.
        for (int i = 0; i <= kSamples; ++i) {
            for (int j = 0; j <= kSamples; ++j) {
                const HostPoint3D p =
                    evaluate_surface_at_parameter(handle, u0 + (u1 - u0) * i / kSamples, v0 + (v1 - v0) * j / kSamples);
                ASSERT_TRUE(withinModel(p.x, p.y, p.z)) << p.x << " " << p.y << " " << p.z;
            }
        }
    } else {
        double t0 = 0, t1 = 0;
        // This call answers 1 on success, where the surface's domain call above answers 0.
        ASSERT_EQ(get_curve_parameter_range(handle, &t0, &t1), 1) << lastError();
        for (int i = 0; i <= kSamples; ++i) {
            double x = 0, y = 0, z = 0;
            evaluate_curve_position(handle, t0 + (t1 - t0) * i / kSamples, &x, &y, &z);
            ASSERT_TRUE(withinModel(x, y, z)) << x << " " << y << " " << z;
        }
    }
    // The second object read here is removed at the end, but the one passed in stays: its owner
    // removes it. Callers that compare the model's counts depend on this.
    const std::string record = recordOf(handle);
    int isSurface = -1;
    const int again = read_object_record(record.c_str(), &isSurface);
    ASSERT_GT(again, 0) << lastError() << "\n" << record.substr(0, 300);
    expectSameRecord(recordOf(again), record);
    removeObject(again, surface);
}

// Reads the text: refused with a reason and nothing kept, or a sound object (then removed).
void expectReadSoundOrRefused(const std::string& text, const std::string& what)
{
    const Model before = model();
    // Emptied first, so that a reason found after a refusal comes from this read and not from an
    // earlier one.
    orn_internal::setLastError("");
    // A value that stands for neither kind: finding it still there after a refusal shows that the
    // reader left the output alone.
    int isSurface = -5;
    const int handle = read_object_record(text.c_str(), &isSurface);
    // A handle of 0 comes in here as well and then fails the check for -1, the one answer accepted
    // for a refusal.
    if (handle <= 0) {
        EXPECT_EQ(handle, -1) << what;
        EXPECT_FALSE(lastError().empty()) << what;
        EXPECT_EQ(isSurface, -5) << what;
        EXPECT_EQ(model(), before) << what;
        return;
    }
    expectSoundObject(handle, isSurface == 1, what + "\n" + text.substr(0, 300));
    removeObject(handle, isSurface == 1);
    EXPECT_EQ(model(), before) << what;
}

// Splits at white space so that a test can replace a value by its word index; `joined` puts the
// words back with single spaces.
std::vector<std::string> wordsOf(const std::string& record)
{
    std::istringstream in(record);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// The whole word must be consumed: "1e300" is a number, "end" is not. An empty word leaves `end`
// at its terminator as well, hence the separate check.
bool isNumber(const std::string& word)
{
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return !word.empty() && *end == '\0';
}

// Without a precision, to_chars gives the shortest text that reads back as the same double, so the
// extreme value reaches the reader exactly. It writes no terminator, so the string ends at the
// returned pointer.
std::string shortest(double value)
{
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

struct RecordKind {
    std::string name;
    std::string record;
};

// Writes the records straight from the case objects, without the flat interface, so that reading
// them back is checked against text made another way.
std::vector<RecordKind> everyKind()
{
    std::vector<RecordKind> kinds;
    for (const CurveCase& c : curveCases()) {
        kinds.push_back({std::string("curve ") + c.name, writeCurveRecord(*c.make())});
    }
    for (const SurfaceCase& c : surfaceCases()) {
        kinds.push_back({std::string("surface ") + c.name, writeSurfaceRecord(*c.make())});
    }
    for (const CurveCase& c : domainCurveCases()) {
        kinds.push_back({std::string("curve ") + c.name, writeCurveRecord(*c.make())});
    }
    return kinds;
}

// The model is shared by the whole process. It is cleared before each test too, so that objects
// left by other tests cannot take part.
class RecordProperty : public ::testing::Test {
protected:
    void SetUp() override { clearModel(); }
    void TearDown() override { clearModel(); }
    static void clearModel()
    {
        clear_all_curves();
        cleanup_all_surfaces();
    }
};

TEST_F(RecordProperty, EveryKindReadsBackAsTheWrittenObject)
{
    for (const RecordKind& kind : everyKind()) {
        SCOPED_TRACE(kind.name);
        int isSurface = -1;
        const int handle = read_object_record(kind.record.c_str(), &isSurface);
        ASSERT_GT(handle, 0) << lastError();
        expectSameRecord(recordOf(handle), kind.record);
        // The objects read here stay in the model until TearDown; the sampling removes just the
        // copy it makes.
        expectSoundObject(handle, isSurface == 1, kind.name);
    }
}

// A record cut anywhere lacks its end mark and is refused, inside its last number as well; the
// same object in the older form without one still reads.
TEST_F(RecordProperty, ARecordCutAnywhereIsRefused)
{
    HardNumbers numbers(80);
    for (const RecordKind& kind : everyKind()) {
        SCOPED_TRACE(kind.name);
        const std::string& record = kind.record;
        std::vector<std::size_t> cuts;
        // Every cut within the last 64 characters, so that the end mark and the numbers before it
        // are cut at each place: a record of 100 characters is cut to lengths 36 to 99. The full
        // length is left out, being the whole record.
        for (std::size_t from = record.size() > 64 ? record.size() - 64 : 0; from < record.size(); ++from) {
            cuts.push_back(from);
        }
        for (int k = 0; k < 40; ++k) {
            cuts.push_back(static_cast<std::size_t>(numbers.random().integer(0, static_cast<int>(record.size()) - 1)));
        }
        for (const std::size_t cut : cuts) {
            // Counted anew for each cut, because the older-form objects read below stay in the
            // model from one kind to the next.
            const Model before = model();
            const std::string text = record.substr(0, cut);
            EXPECT_EQ(read_object_record(text.c_str(), nullptr), -1) << "cut at " << cut << ": ..." << text.substr(
                                                                           cut > 60 ? cut - 60 : 0);
            EXPECT_EQ(model(), before);
        }
        std::vector<std::string> older = wordsOf(record);
        // The older form is version 1, without the closing "end". The object read from it is
        // written again in the present form, so it must match the full record.
        older[1] = "1";
        older.pop_back();
        int isSurface = -1;
        const int handle = read_object_record(joined(older).c_str(), &isSurface);
        ASSERT_GT(handle, 0) << lastError();
        expectSameRecord(recordOf(handle), record);
    }
}

// Any number of a record replaced by an extreme one (1e300 angles, weights near 1e308, huge and
// negative counts, 1e-300 tolerances): the record reads as a sound object or is refused.
TEST_F(RecordProperty, ExtremeNumbersReadSoundOrAreRefused)
{
    HardNumbers numbers(8080);
    for (const RecordKind& kind : everyKind()) {
        SCOPED_TRACE(kind.name);
        const std::vector<std::string> words = wordsOf(kind.record);
        std::vector<std::size_t> places;
        // Starts after the format's name and its version; the version is a number too, but
        // replacing it would test another thing than the object's values.
        for (std::size_t k = 2; k < words.size(); ++k) {
            if (isNumber(words[k])) {
                places.push_back(k);
            }
        }
        // The random index below runs to places.size() - 1 and needs at least one place.
        ASSERT_FALSE(places.empty());
        for (int trial = 0; trial < 24; ++trial) {
            // A fresh copy for each trial, so that one number at a time is extreme and the message
            // names the word at fault.
            std::vector<std::string> damaged = words;
            const std::size_t at = places[static_cast<std::size_t>(
                numbers.random().integer(0, static_cast<int>(places.size()) - 1))];
            damaged[at] = shortest(numbers.anyFinite());
            expectReadSoundOrRefused(joined(damaged), "word " + std::to_string(at) + " = " + damaged[at]);
        }
    }
}

// The records that were once read although their creating functions refuse them.
TEST_F(RecordProperty, ValuesTheCreatingFunctionsRefuseAreRefused)
{
    // The changes below count words from 0: here 4 to 6 are the centre, 7 the radius, 8 to 10 the
    // normal, 11 to 13 the start axis, 14 and 15 the angles. A word added to a record shifts these
    // indices.
    const std::string circle =
        "tolvane-record 2 curve circle 0 0 0 1 0 0 1 1 0 0 0 6.283185307179586 end";
    const std::string sphere = "tolvane-record 2 surface sphere 0 0 0 1.5 1 0 0 0 1 0 0 0 1 end";
    const std::string plane = "tolvane-record 2 surface plane 0 0 0 1 0 0 0 1 0 2 3 end";
    const std::string cylinder = "tolvane-record 2 surface cylinder 0 0 0 1 2 1 0 0 0 1 0 0 0 1 end";
    const std::string torus = "tolvane-record 2 surface torus 0 0 0 0 0 1 3 1 1 0 0 0 1 0 0 0 1 end";
    const std::string ellipse = "tolvane-record 2 curve ellipse 0 0 0 2 1 1 0 0 0 0 1 0 6.283185307179586 end";
    // Degree 2 and three points, then the weights' count at word 15, the weights at 16 to 18, and
    // six knots, 3 + 2 + 1.
    const std::string nurbs = "tolvane-record 2 curve nurbs 2 3 0 0 0 1 1 0 2 0 0 3 1 1 1 6 0 0 0 1 1 1 end";
    // Each sound as written, then damaged at one word.
    for (const std::string& sound : {circle, sphere, plane, cylinder, torus, ellipse, nurbs}) {
        // Shows that the undamaged text reads, so that a refusal below is due to the changed
        // words.
        int isSurface = -1;
        EXPECT_GT(read_object_record(sound.c_str(), &isSurface), 0) << sound << ": " << lastError();
    }
    // Each row refers to one of the strings above and lists word indices with their new text. Some
    // faults need several words: u becomes parallel to v = (0, 1, 0) when words 7 and 8 turn it
    // from (1, 0, 0) into (0, 1, 0).
    const struct {
        const char* name;
        const std::string& record;
        std::vector<std::pair<std::size_t, const char*>> changes;
    } refused[] = {
        {"circle of radius -1", circle, {{7, "-1"}}},
        {"circle of radius 0", circle, {{7, "0"}}},
        {"circle with a zero normal", circle, {{8, "0"}, {9, "0"}, {10, "0"}}},
        {"circle with a zero start axis", circle, {{11, "0"}}},
        {"circle of angle 1e300", circle, {{15, "1e300"}}},
        {"arc of more than a turn", circle, {{15, "7"}}},
        {"ellipse with a = 0", ellipse, {{7, "0"}}},
        {"ellipse of angle -1e300", ellipse, {{15, "-1e300"}}},
        {"sphere of radius -2", sphere, {{7, "-2"}}},
        {"sphere with a frame of length 2", sphere, {{8, "2"}}},
        {"sphere with a frame of 1e20", sphere, {{8, "1e20"}}},
        {"plane with a zero u", plane, {{7, "0"}}},
        {"plane with u parallel to v", plane, {{7, "0"}, {8, "1"}}},
        {"cylinder of negative height", cylinder, {{8, "-2"}}},
        {"cylinder with a skew frame", cylinder, {{12, "0.5"}}},
        {"torus of minor radius 0", torus, {{11, "0"}}},
        {"torus whose axis is not its frame's", torus, {{7, "1"}, {9, "0"}}},
        {"NURBS weight 1e308", nurbs, {{17, "1e308"}}},
        {"NURBS weight 1e-308", nurbs, {{16, "1e-308"}}},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> words = wordsOf(row.record);
        for (const auto& [at, value] : row.changes) {
            words[at] = value;
        }
        // The sound objects read above are still stored, so the counts are compared with this
        // snapshot and not with zero.
        const Model before = model();
        EXPECT_EQ(read_object_record(joined(words).c_str(), nullptr), -1);
        // Any reason is not enough: it must contain "refuses", which a refusal worded otherwise,
        // for instance for a malformed text, would not.
        EXPECT_NE(lastError().find("refuses"), std::string::npos) << lastError();
        EXPECT_EQ(model(), before);
    }
}

} // namespace
} // namespace orn::io
