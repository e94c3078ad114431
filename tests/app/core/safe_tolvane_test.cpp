/*
 * Checks that the binding survives candidates it cannot load and that its default search order
 * starts with an absolute path.
 */
#include "binding/safe_tolvane.h"

#include "support/file_io.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(SafeTolvane, WithoutALoadableLibraryTheBindingStaysEmpty)
{
    QTemporaryDir folder;
    // This file exists but cannot be loaded, which fails at a later point than the missing path.
    // Neither failure may throw out of the constructor.
    const std::filesystem::path not_a_library = folder.path().toStdString() + "/libtolvane.so";
    file_io::write_text_atomically(not_a_library, "not an ELF file");
    const SafeTolvane binding({folder.path().toStdString() + "/missing.so", not_a_library});
    EXPECT_FALSE(binding.is_loaded());
    EXPECT_FALSE(binding.initialize_result().has_value());
    EXPECT_FALSE(binding.is_kernel_ready());
}

TEST(SafeTolvane, TheProgramFolderIsSearchedBeforeTheWorkingDirectory)
{
    const auto candidates = SafeTolvane::default_candidate_paths();
    // Stops the test before the fixed index 2 could reach past the end.
    ASSERT_GE(candidates.size(), 3u);
    EXPECT_TRUE(candidates.front().is_absolute());
    EXPECT_EQ(candidates.front().filename(), "libtolvane.so");
    EXPECT_EQ(candidates[2], "./libtolvane.so");
    EXPECT_EQ(candidates.back(), "../libtolvane.so");
}

} // namespace
