/*
 * Checks which folder get_documents_folder() picks and that it creates it. Each test runs with
 * HOME set to a temporary folder, prepares files or variables there and then asks through
 * lookup(). XDG_DOCUMENTS_DIR in the environment comes first, then the entry in user-dirs.dirs,
 * then "Documents" below HOME. The environment belongs to the whole process, so it is saved before
 * and put back after each test.
 */
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Restores the variables the documents lookup reads.
class DocumentsFolder : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"}) {
            const char *v = std::getenv(name);
            // The flag tells an unset variable from an empty one, so TearDown() can unset it
            // again.
            saved_.push_back({name, v ? v : "", v != nullptr});
        }
        setenv("HOME", home_.path().c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override
    {
        for (const auto &s : saved_) {
            if (s.set)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
    }
    std::string lookup()
    {
        char buffer[260];
        return get_documents_folder(buffer, sizeof(buffer)) ? buffer : "<none>";
    }
    struct saved_var {
        const char *name;
        std::string value;
        bool set;
    };
    std::vector<saved_var> saved_;
    qd_test::TempDir home_;
};

TEST_F(DocumentsFolder, DefaultIsDocumentsBelowHomeAndIsCreated)
{
    EXPECT_EQ(lookup(), home_.path() + "/Documents");
    EXPECT_TRUE(fs::is_directory(home_.path() + "/Documents"));
}

TEST_F(DocumentsFolder, UserDirsFileAndEnvironmentAreHonoured)
{
    home_.write(".config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                          "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ(lookup(), home_.path() + "/Papers");
    EXPECT_TRUE(fs::is_directory(home_.path() + "/Papers"));

    qd_test::TempDir config;
    // The slash at the end is dropped from the result.
    config.write("user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + home_.path() + "/Elsewhere/\"\n");
    // Replaces ".config" below HOME, so the entry for "Papers" no longer counts.
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    EXPECT_EQ(lookup(), home_.path() + "/Elsewhere");

    setenv("XDG_DOCUMENTS_DIR", (home_.path() + "/FromEnv").c_str(), 1);
    EXPECT_EQ(lookup(), home_.path() + "/FromEnv");
}

TEST_F(DocumentsFolder, FailsWhenNothingUsableIsFound)
{
    unsetenv("HOME");
    EXPECT_EQ(lookup(), "<none>");
    setenv("HOME", home_.path().c_str(), 1);
    // A file already has the name, so the folder cannot be created.
    home_.write("Documents", "a file, not a folder");
    EXPECT_EQ(lookup(), "<none>");
    char tiny[8];
    setenv("XDG_DOCUMENTS_DIR", (home_.path() + "/Long").c_str(), 1);
    // A path that does not fit gives 0, not a shortened path.
    EXPECT_EQ(get_documents_folder(tiny, sizeof(tiny)), 0);
}

} // namespace
