// Seen web addresses: finding them in text, the list of 100, the console's "url" command, and opening an
// address with a recording fake browser: as the configured browser (on its own thread) and as the
// desktop's default handler (a fake xdg-open first in PATH). Only http, https, ftp and sftp are opened.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "chat_fixtures.h"
#include "core/list.h"

namespace {

using namespace chat_test;
namespace fs = std::filesystem;


// The URLs from the newest to the oldest.
std::vector<std::string> urls()
{
    // Copies the texts, so the result stays valid after entries are deleted. Each next pointer
    // leads to an older entry.
    std::vector<std::string> found;
    for (list_node *node = newest_url; node != nullptr; node = node->next)
        found.emplace_back(static_cast<url_entry *>(node->data)->text);
    return found;
}

// The list stores untyped data pointers; the node must not be null and must come from the URL
// list.
url_entry *entry(list_node *node)
{
    return static_cast<url_entry *>(node->data);
}

// Gives the tests two short calls: seen() scans a text as if it had been shown, and url() runs the
// console command with the arguments that follow its name. Both pass the length without the
// closing zero.
class Urls : public ChatTest {
protected:
    static void seen(const std::string &text) { find_all_url(text.c_str(), static_cast<int>(text.size())); }
    static void url(const std::string &args) { url_command(args.c_str(), static_cast<int>(args.size())); }
};

TEST_F(Urls, AddressesAreFoundByTheirPrefixesAndEndAtDelimiters)
{
    const struct {
        const char *text;
        std::vector<std::string> found;   // newest first
    } rows[] = {
        {"see www.x.", {"http://www.x."}},
        {"visit <http://x>", {"http://x"}},
        {"awww.x", {}},
        {"awww.x www.y", {}},
        {"WWW.X", {"WWW.X"}},
        {"ftp://a then sftp://b and HTTPS://c", {"HTTPS://c", "sftp://b", "ftp://a"}},
        {"[http://a.b/c?d=1&e=\"2\"]", {"http://a.b/c?d=1&e="}},
        {"http://x\x85" "coloured", {"http://x"}},
        {"www.start", {"http://www.start"}},
        {"no address here", {}},
    };
    for (const auto &r : rows) {
        // Each row needs an empty list, since the whole list and its count are compared.
        destroy_url_list();
        seen(r.text);
        EXPECT_EQ(urls(), r.found) << r.text;
        EXPECT_EQ(have_url_count, static_cast<int>(r.found.size())) << r.text;
    }
}

TEST_F(Urls, TheListKeepsTheHundredNewestAndCountsRepeats)
{
    for (int i = 0; i < 3; ++i)
        seen("http://same");
    ASSERT_EQ(have_url_count, 1);
    EXPECT_EQ(entry(newest_url)->seen_count, 3);
    EXPECT_EQ(active_url, newest_url);

    // Starting at 1 adds 99 addresses to the one already there, which fills the list to exactly
    // 100.
    for (int i = 1; i < MAX_URL_LIST; ++i)
        seen("http://u" + std::to_string(i));
    ASSERT_EQ(have_url_count, MAX_URL_LIST);
    seen("http://same");   // seen again: it becomes the active one but keeps its place
    EXPECT_EQ(entry(active_url)->seen_count, 4);
    seen("http://new");
    EXPECT_EQ(have_url_count, MAX_URL_LIST);
    EXPECT_EQ(urls().back(), "http://u1");   // "http://same" was the oldest
    EXPECT_EQ(urls().front(), "http://new");
}

TEST_F(Urls, TheUrlCommandListsAndRefusesBadNumbers)
{
    url("");
    EXPECT_EQ(newest_text(), red2 + "No URL seen");
    // Three sightings make two entries, the last one active. The command then prints a heading and
    // two lines, numbered from the oldest, with the active one marked by ">" and grey2.
    seen("http://first http://second http://second");
    const int from = last_message + 1;
    url("");
    ASSERT_EQ(last_message, from + 2);
    EXPECT_EQ(slot_text(from), green2 + "URL list:");
    EXPECT_EQ(slot_text(from + 1), grey1 + "  1) http://first (seen 1 time) (unvisited)");
    EXPECT_EQ(slot_text(from + 2), grey2 + "> 2) http://second (seen 2 times) (unvisited)");
    // Valid numbers are 1 and 2 here, so 0 and 3 are the nearest wrong ones; "1x" shows that the
    // whole argument must be a number.
    for (const char *bad : {"0", "3", "x", "1x"}) {
        url(bad);
        EXPECT_EQ(newest_text(), red2 + "Invalid URL number") << bad;
    }
    url("clear");
    EXPECT_EQ(have_url_count, 0);
    EXPECT_EQ(newest_url, nullptr);
}

TEST_F(Urls, DeletingTheActiveEntryMakesTheNewestActive)
{
    seen("http://a http://b http://c");
    // The list runs c, b, a, so this is the middle entry, and deleting it must join its two
    // neighbours. The active pointer has to move too, or it would point to a freed node.
    list_node *b = newest_url->next;
    active_url = b;
    delete_current_url(b);
    EXPECT_EQ(urls(), (std::vector<std::string>{"http://c", "http://a"}));
    EXPECT_EQ(active_url, newest_url);
    EXPECT_EQ(have_url_count, 2);
}

// A shell script that records its arguments: their number, then each on a line of its own.
class FakeBrowser : public Urls {
protected:
    void SetUp() override
    {
        Urls::SetUp();
        if (IsSkipped())
            return;
        record_ = dir_.file("arguments");
        // The script writes to a ".part" file and renames it when done, so the final name appears
        // only with complete contents. The paths stand in single quotes and must not contain one.
        script_ = dir_.write("fake-browser", "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" +
                                                    record_ + ".part'\nmv '" + record_ + ".part' '" + record_ + "'\n");
        fs::permissions(script_, fs::perms::owner_all);
    }
    // What the fake browser recorded, waiting for it to finish (at most 10 s).
    std::string recorded()
    {
        // The browser runs beside the test, so its record has to be polled for. Its existence is
        // enough, thanks to the rename in the script.
        for (int i = 0; i < 1000 && !fs::exists(record_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(record_) ? qd_test::read_file(record_) : std::string("<nothing>");
    }
    bool nothing_started()
    {
        // An absence can't be waited for, so this gives a wrongly started browser 300 ms to leave
        // its record.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return !fs::exists(record_);
    }

    qd_test::TempDir dir_;
    std::string record_, script_;
};

TEST_F(FakeBrowser, TheConfiguredBrowserGetsTheAddressAsItsOnlyArgument)
{
    safe_strncpy(browser_name, script_.c_str(), sizeof(browser_name));
    // Quotes, "&", "$(...)", a blank and ";" would be split or run by a shell. The recorded count
    // of 1 and the unchanged text show that the address is passed on directly.
    const std::string address = "https://example.com/a?b=\"c\"&d='e' $(touch /tmp/x);f";
    EXPECT_EQ(open_web_link(address.c_str()), 1);
    EXPECT_EQ(recorded(), "1\n" + address + "\n");
}

TEST_F(FakeBrowser, OnlyWebAndFileTransferAddressesAreOpened)
{
    safe_strncpy(browser_name, script_.c_str(), sizeof(browser_name));
    for (const char *refused : {"file:///etc/passwd", "javascript:alert(1)", "-remote-debugging", "www.example.com"}) {
        EXPECT_EQ(open_web_link(refused), 0) << refused;
        EXPECT_NE(newest_text().find("Not opening"), std::string::npos) << refused;
    }
    // This check must come before the FTP address is opened, since that one does leave a record.
    // The scheme is compared without regard to case, but the address is passed on as written.
    EXPECT_TRUE(nothing_started());
    EXPECT_EQ(open_web_link("FTP://files.example/x"), 1);
    EXPECT_EQ(recorded(), "1\nFTP://files.example/x\n");
}

TEST_F(FakeBrowser, TheUrlCommandOpensAnEntryAndMarksItVisited)
{
    safe_strncpy(browser_name, script_.c_str(), sizeof(browser_name));
    seen("www.example.com/page");
    url("1");
    EXPECT_EQ(recorded(), "1\nhttp://www.example.com/page\n");
    EXPECT_EQ(entry(newest_url)->visited, 1);
}

TEST_F(FakeBrowser, WithoutABrowserTheDesktopHandlerOpensIt)
{
    fs::copy_file(script_, dir_.file("xdg-open"));
    const char *old_path = std::getenv("PATH");
    // The PATH value is copied because setenv may invalidate the pointer from getenv.
    const std::string saved = old_path != nullptr ? old_path : "";
    setenv("PATH", (dir_.path() + ":" + saved).c_str(), 1);
    seen("http://example.org/x&y");
    open_last_seen_url();
    // The record must be awaited before PATH is restored, or the handler might be looked up in the
    // old PATH. The checks come after the restoring, so a failure can't leave the changed PATH to
    // later tests.
    const std::string got = recorded();
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(got, "1\nhttp://example.org/x&y\n");
    EXPECT_EQ(entry(newest_url)->visited, 1);
}

} // namespace
