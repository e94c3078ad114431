// The parameterisation report of surface engine 3: a developer's diagnostic, written only while
// the kernel's debug output is on.

#include "fitting/fitting_trace.h"
#include "fitting/surface_constrained_fitting_engine.h"
#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <sstream>

namespace orn::geometry {

// label, total, columns and rows are printed as passed in, while the other figures come from the
// engine's own members, so a difference between total and the number of parameters shows up in the
// file.
void SurfaceConstrainedFittingEngine::output_parameterization_to_file(const std::string& label, int total, int columns,
                                                                      int rows) const
{
    // Returns before a path is made or a folder created, so nothing is written to disk while debug
    // output is off.
    if (!foundation::debugOutputEnabled()) {
        return;
    }
    const std::string path = foundation::timestampedFilename("docs/surface_engine3/params", "txt");
    // The error_code overload reports a failure without throwing. The code is dropped because a
    // file that cannot be written is traced at the end.
    std::error_code ignored;
    std::filesystem::create_directories("docs/surface_engine3", ignored);

    const auto nan = std::count_if(parameters.begin(), parameters.end(),
                                   [](const auto& uv) { return std::isnan(uv.first) || std::isnan(uv.second); });
    // Comparisons with NaN are false, so a pair (NaN, 0.5) counts only as NaN, while (NaN, 1.2) is
    // counted in both figures.
    const auto outside = std::count_if(parameters.begin(), parameters.end(), [](const auto& uv) {
        return uv.first < 0.0 || uv.first > 1.0 || uv.second < 0.0 || uv.second > 1.0;
    });
    std::ostringstream out;
    out << "Surface Engine3 Parameterization Data\n=====================================\n\n";
    // Cuts the stamp out of the file name from its end: 19 is 15 characters of stamp plus 4 for
    // ".txt". Another extension length or stamp width needs other numbers here.
    out << "Timestamp: " << path.substr(path.size() - 19, 15) << '\n';
    out << "Parameterization Method: " << label << '\n';
    out << "Total Points: " << total << '\n';
    out << "Grid Dimensions: " << columns << " x " << rows << '\n';
    out << "Fit Points: " << fit_points.size() << '\n';
    out << "Interpolation Points: " << interpolation_points.size() << '\n';
    out << "UV Parameters Generated: " << parameters.size() << "\n\n";
    out << "DEBUG INFO:\nNaN parameters detected: " << nan << "\nOut-of-range parameters: " << outside << "\n\n";
    out << "Parameter Values (u, v):\nPoint_Index\tU_Parameter\tV_Parameter\tPoint_Type\n";
    out << std::fixed << std::setprecision(6);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // Relies on parameters listing the fit points first and the interpolation points after
        // them: with 3 fit points, indices 0 to 2 are marked Fit and 3 onwards Interpolation.
        out << i << '\t' << parameters[i].first << '\t' << parameters[i].second << '\t'
            << (i < fit_points.size() ? "Fit" : "Interpolation") << '\n';
    }
    out << "\nParameter Statistics:\n";
    // For an empty range minmax_element returns end iterators, which must not be dereferenced.
    if (!parameters.empty()) {
        const auto [uLow, uHigh] = std::minmax_element(parameters.begin(), parameters.end(),
                                                       [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto [vLow, vHigh] = std::minmax_element(parameters.begin(), parameters.end(),
                                                       [](const auto& a, const auto& b) { return a.second < b.second; });
        out << "Min U: " << uLow->first << "\nMax U: " << uHigh->first << "\nMin V: " << vLow->second
            << "\nMax V: " << vHigh->second << '\n';
    }
    if (foundation::dumpText(path, out.str())) {
        trace("📊 Parameterization data written to ", path);
    } else {
        trace("⚠️ Warning: Could not open ", path, " for writing");
    }
}

} // namespace orn::geometry
