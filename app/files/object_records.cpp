#include "files/object_records.h"

#include <sstream>

namespace object_records {

bool holds_polynomial_spline(const std::string& record)
{
    // The head is "tolvane-record", the version, "curve" or "surface", then the object's kind.
    std::istringstream words(record.substr(0, 64));
    std::string tag, version, family, kind;
    words >> tag >> version >> family >> kind;
    return kind == "bspline" || kind == "bezier";
}

} // namespace object_records
