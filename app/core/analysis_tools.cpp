#include "core/analysis_tools.h"

#include <map>

namespace analysis_tools {

namespace {

std::map<std::string, DialogOpener>& openers()
{
    static std::map<std::string, DialogOpener> table;
    return table;
}

} // namespace

void register_tool(const std::string& name, DialogOpener opener)
{
    if (opener) {
        openers()[name] = std::move(opener);
    } else {
        openers().erase(name);
    }
}

const DialogOpener* find_tool(const std::string& name)
{
    const auto found = openers().find(name);
    return found == openers().end() ? nullptr : &found->second;
}

} // namespace analysis_tools
