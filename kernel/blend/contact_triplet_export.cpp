// The debug document of a rolling ball's positions: per position the centre and both contacts as
// points of the native format.

#include "blend/rolling_ball_blend.h"
#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"

#include <ctime>
#include <iomanip>
#include <sstream>

namespace orn::geometry::blend {

namespace {

// Gives the local time to the second as eight digits, an underscore and six digits, a form that
// fits both a file name and a JSON string.
std::string localTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own `local`, where std::localtime would hand out a static buffer shared
    // between threads.
    localtime_r(&now, &local);
    std::ostringstream text;
    text << std::put_time(&local, "%Y%m%d_%H%M%S");
    return text.str();
}

// Appends one keyed entry and ends without comma or newline, so the caller sets the separators.
// `size` and `color` are pasted in as ready JSON values, and `name` goes in as it stands, so it
// must need no escaping.
void writePointEntity(std::ostringstream& out, int key, const std::string& name, const foundation::Point3D& p,
                      const char* size, const char* color, const std::string& stamp)
{
    // A stream of its own keeps the fixed six-decimal format away from `out`; its text is used
    // twice below. A coordinate of 1.5 becomes 1.500000.
    std::ostringstream coordinates;
    coordinates.setf(std::ios::fixed);
    coordinates.precision(6);
    coordinates << "[" << p.x() << ", " << p.y() << ", " << p.z() << "]";
    out << "    \"" << key << "\": {\n"
        << "      \"type\": \"point\",\n"
        << "      \"handle\": " << key + 1000 << ",\n"
        << "      \"name\": \"" << name << "\",\n"
        << "      \"visible\": true,\n"
        << "      \"selected\": false,\n"
        << "      \"creation_time\": \"" << stamp << "\",\n"
        << "      \"properties\": {\n"
        << "        \"properties\": {\n"
        << "          \"coordinates\": " << coordinates.str() << ",\n"
        << "          \"size\": " << size << ",\n"
        << "          \"color\": " << color << "\n"
        << "        }\n"
        << "      },\n"
        << "      \"geometry\": {\n"
        << "        \"point_type\": 1,\n"
        << "        \"coordinates\": " << coordinates.str() << "\n"
        << "      }\n"
        << "    }";
}

} // namespace

void RollingBallBlendOrchestrator::saveContactPointTriplets(const std::vector<ContactPoint>& contacts1,
                                                            const std::vector<ContactPoint>& contacts2)
{
    // Index i pairs the two lists, so unequal lengths write nothing, just as empty lists or
    // disabled debug output do.
    if (!foundation::debugOutputEnabled() || contacts1.empty() || contacts1.size() != contacts2.size())
        return;
    // Taken once, so that header, entries and file name carry the same stamp.
    const std::string stamp = localTimeStamp();
    std::ostringstream out;
    out << "{\n"
        << "  \"file_format\": \"Torvex_Professional\",\n"
        << "  \"version\": \"1.0\",\n"
        << "  \"created\": \"" << stamp << "\",\n"
        << "  \"entities\": {\n";
    // Runs on across positions, three keys to each: position 0 takes 1 to 3, position 1 takes 4 to
    // 6.
    int key = 1;
    for (std::size_t i = 0; i < contacts1.size(); ++i) {
        const std::string index = std::to_string(i);
        if (i > 0)
            out << ",\n";
        // The centre is read from the first list alone; the one stored in `contacts2` is not used.
        writePointEntity(out, key++, "Spine_" + index, contacts1[i].center, "8.0", "[0.0, 1.0, 0.0, 1.0]", stamp);
        out << ",\n";
        writePointEntity(out, key++, "Contact1_" + index, contacts1[i].position, "6.0", "[1.0, 0.0, 0.0, 1.0]", stamp);
        out << ",\n";
        writePointEntity(out, key++, "Contact2_" + index, contacts2[i].position, "6.0", "[0.0, 0.0, 1.0, 1.0]", stamp);
    }
    // By now `key` is one past the last entry: two positions leave it at 7, giving a count of 6
    // and a next id of 7.
    out << "\n  },\n"
        << "  \"view_settings\": {\n"
        << "    \"zoom_level\": 1.0,\n"
        << "    \"center\": [0.0, 0.0, 0.0],\n"
        << "    \"rotation\": [0.0, 0.0, 0.0],\n"
        << "    \"xlim\": [-10.0, 10.0],\n"
        << "    \"ylim\": [-10.0, 10.0],\n"
        << "    \"zlim\": [-10.0, 10.0]\n"
        << "  },\n"
        << "  \"metadata\": {\n"
        << "    \"entity_count\": " << key - 1 << ",\n"
        << "    \"next_entity_id\": " << key << "\n"
        << "  }\n"
        << "}\n";
    foundation::dumpText("debug_contact_point_triplets_" + stamp + ".torvex", out.str());
}

} // namespace orn::geometry::blend
