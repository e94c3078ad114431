/*
 * Switches debug output through the QUORLIN_DEBUG variable and compares what is printed to stdout.
 * The settings under test belong to the whole process, so the fixture initialises them again after
 * each test. A line appears if the main switch is on and its category is not switched off.
 */
#include "support/debug_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class DebugConfigTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The variable has to go first, since the call below reads it and would otherwise switch
        // debugging on again for the next test.
        unsetenv("QUORLIN_DEBUG");
        debug_config::initialize_from_environment();
    }

    // Initialises from QUORLIN_DEBUG = value (unset for null) and returns what was printed.
    static std::string initialize_with(const char* value)
    {
        // setenv needs a real string, so null takes the path that removes the variable.
        if (value == nullptr) {
            unsetenv("QUORLIN_DEBUG");
        } else {
            setenv("QUORLIN_DEBUG", value, 1);
        }
        // Capturing starts before initialisation because the banner is printed during that call.
        testing::internal::CaptureStdout();
        debug_config::initialize_from_environment();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(DebugConfigTest, OnlyTheFourExactValuesSwitchDebugOutputOn)
{
    for (const char* value : {"1", "true", "True", "TRUE"}) {
        SCOPED_TRACE(value);
        const std::string banner = initialize_with(value);
        EXPECT_TRUE(debug_config::is_debug_enabled());
        EXPECT_NE(banner.find("🔧 Quorlin Debug Mode: ENABLED"), std::string::npos);
        EXPECT_NE(banner.find("📊 Debug categories: kernel, ui, geometry, file_io, dialogs, surface, curve, "
                              "analysis, performance, geometry_save\n"),
                  std::string::npos);
    }
    // The cast gives the list a single element type; a bare nullptr among string literals would
    // not compile. "tRUE" and " 1" show that neither case nor blanks are forgiven.
    for (const char* value : {static_cast<const char*>(nullptr), "0", "", "yes", "tRUE", " 1"}) {
        SCOPED_TRACE(value == nullptr ? "unset" : value);
        EXPECT_EQ(initialize_with(value), "");
        EXPECT_FALSE(debug_config::is_debug_enabled());
        testing::internal::CaptureStdout();
        debug_config::debug_print("kernel", "hidden");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

TEST_F(DebugConfigTest, CategoriesGateTheLinesWhenDebugIsOn)
{
    initialize_with("1");
    const auto printed = [](auto&& print) {
        testing::internal::CaptureStdout();
        print();
        return testing::internal::GetCapturedStdout();
    };
    EXPECT_EQ(printed([] { debug_config::debug_print("kernel", "a", 2); }), "a 2\n");
    // "vtk" is not in the banner's list and still prints, while control_point further down is
    // silent: a name the table does not know counts as on.
    EXPECT_EQ(printed([] { debug_config::debug_warn("vtk", "x"); }), "⚠️ x\n");
    EXPECT_EQ(printed([] { debug_config::debug_success(debug_config::no_category); }), "✅\n");
    // Numbers and flags have a fixed look: 2.0 keeps its decimal and true prints as True.
    EXPECT_EQ(printed([] { debug_config::debug_print("geometry", 2.0, true); }), "2.0 True\n");
    EXPECT_EQ(printed([] { debug_config::debug_error("control_point", "x"); }), "");

    EXPECT_TRUE(debug_config::is_debug_enabled("geometry_save"));
    EXPECT_FALSE(debug_config::is_debug_enabled("knot_vector"));
    debug_config::set_debug_category("knot_vector", true);
    EXPECT_TRUE(debug_config::is_debug_enabled("knot_vector"));
    // Switching off an unknown name has no effect and adds no category, so the count below stays
    // at 15.
    debug_config::set_debug_category("not_a_category", false);
    EXPECT_TRUE(debug_config::is_debug_enabled("not_a_category"));
    EXPECT_EQ(debug_config::debug_categories().size(), 15u);

    // The main switch wins over the categories: kernel is still on, yet nothing prints.
    debug_config::set_debug_mode(false);
    EXPECT_EQ(printed([] { debug_config::debug_info("kernel", "x"); }), "");
}

} // namespace
