// Translatable texts: the English defaults, their replacement from a generated languages/de/strings/
// with the English files as fallback, and translations whose printf conversions differ being refused.
#include "options/translate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include <SDL_thread.h>

#include "core/logging.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "support/data_folder.h"
#include "support/file_fixtures.h"
#include "support/files_env.h"
#include "support/fuzz_seeds.h"
#include "support/test_support.h"
#include "support/xml_input.h"

namespace {

TEST(TranslateDefaults, EveryArrayHoldsItsEnglishTextCutToItsSize)
{
    init_translatables();
    // A text longer than its array is cut, not refused: 50 bytes keep 49 characters and the
    // terminator. A cut can take a printf conversion with it, which later decides what
    // translations of that text are accepted.
    const struct {
        const char *array;
        const char *expected;
    } cases[] = {
        {nasty_error_str, "Something nasty happened while trying to process:"},  // 52 characters in 50 bytes
        {snd_media_internal_error, "Internal logic fault (bug or heap/stack corruptio"},
        {char_cmd_str, "#"},
        {cache_size_str, "Cache size"},
        {cache_items_str, "items"},
        {tt_walk, "Walk"},
        {win_principal, "Quenvar Dovri"},
        {game_version_str, "Quenvar Dovri Version %d.%d.%d%s"},
        {buddy_logon_str, "%.*s has logged on."},
        {attributes.base_title, "Basic Attributes"},
        {totalxp_str, "Total"},
        {attributes.carry.name, "Carry capacity"},
        {attributes.carry.shortname, "Load"},
        {attributes.magic_nexus.shortname, "magn"},
        {attributes.magic_skill.shortname, "mag"},
        {sig_temp.str, "Temporary"},
        {sig_temp.desc, ""},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(c.array, c.expected);
    // Shows that the cut text fills its array up to the last byte and is still terminated there.
    EXPECT_EQ(std::strlen(nasty_error_str), sizeof nasty_error_str - 1);
}

TEST(TranslateDefaults, NamedStringsExistOnlyAfterLoading)
{
    // Named strings may be left from an earlier test, so they are freed first.
    // init_translatables() then fills the arrays but adds no named strings; those need
    // load_translatables().
    free_translations();
    init_translatables();
    EXPECT_STREQ(get_named_string("tooltips", "walk"), "Unknown string");
    EXPECT_STREQ(get_named_string(nullptr, "walk"), "Unknown string");
}

// One translated text of the fixture, with what the array must hold after loading.
struct translation_case {
    const char *group;
    const char *id;
    // Points at the global array itself, so one table serves both to build the XML before loading
    // and to check the array after it.
    const char *array;
    const char *translated;  // as written in the file (UTF-8)
    const char *expected;    // as held afterwards (ISO-8859-1)
};

// Each test writes language files into temporary folders, calls load_translatables() and reads the
// global arrays. The language is "de" throughout, and "en" is what the loader falls back to.
class TranslateLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qd_test::temp_base_folder().empty())
            GTEST_SKIP() << "the per-user folder is not a temporary one";
        ASSERT_GE(qd_test::xml_input_registered(), 0);
        std::strcpy(saved_lang, lang);
        const std::string data = data_dir.path() + "/";
        ASSERT_LT(data.size(), sizeof datadir);
        std::strcpy(lang, "de");
        // Set only once `lang` has been saved and replaced. TearDown() also runs when SetUp()
        // skips or fails early, and would then copy an empty name over the language in use.
        restore = true;
        // The arrays may hold translations from an earlier test. They are set to English again
        // here, as a text without a translation is expected to keep its default.
        free_translations();
        init_translatables();
    }
    void TearDown() override
    {
        if (restore)
            std::strcpy(lang, saved_lang);
        free_translations();
    }
    // Writes a file such as "languages/de/strings/help.xml" below the data folder and keeps the
    // same XML as a fuzz seed.
    void write_data(const std::string &language, const std::string &file, const std::string &xml)
    {
        data_dir.write("languages/" + language + "/strings/" + file, xml);
        seed(file, xml);
    }
    // Same relative path as write_data(), but below the configuration folder, and without a fuzz
    // seed.
    void write_config(const std::string &language, const std::string &file, const std::string &xml)
    {
        config_files.write("languages/" + language + "/strings/" + file, xml);
    }
    // The fuzz target reads a selector byte naming the file (its index, modulo the file count), then
    // the file itself.
    static void seed(const std::string &file, const std::string &xml)
    {
        // The position in this list becomes the selector byte, so the order has to agree with the
        // list of the fuzz target.
        static const char *const files[] = {"console.xml", "errors.xml", "help.xml", "options.xml",
                                            "spells.xml",  "stats.xml",  "titles.xml"};
        for (size_t i = 0; i < std::size(files); ++i) {
            if (file == files[i]) {
                // For "help.xml", index 2, the seed is called "2_help.xml" and starts with a byte
                // of value 2, followed by the XML. A name that is not in the list writes no seed.
                qd_test::write_fuzz_seed("translation_file", std::to_string(i) + "_" + file, std::string(1, char(i)) + xml);
            }
        }
    }
    // Gives each case a group element of its own, so several "misc" cases make several "misc"
    // groups side by side, and the loader has to read them all. Texts are inserted without
    // escaping, so they must not contain "<" or "&".
    static std::string group_xml(const std::vector<translation_case> &cases)
    {
        std::string xml = "<strings>\n";
        for (const auto &c : cases)
            xml += "  <" + std::string(c.group) + ">\n    <" + c.id + ">" + c.translated + "</" + c.id + ">\n  </" +
                   c.group + ">\n";
        return xml + "</strings>\n";
    }

    qd_test::DataFolder data_dir;
    qd_test::ConfigFiles config_files;
    char saved_lang[LANG_SIZE] = {};
    bool restore = false;
};

TEST_F(TranslateLoad, TextsComeFromTheLanguageWithTheEnglishFilesAsFallback)
{
    // The same id appears in three groups: "ignore" and "FILTER" each fill their own array, while
    // the one in "misc" belongs to nothing and must not reach either. The group name in capitals
    // is still found. The empty "tooshort" counts as no translation, so the English text stays.
    write_data("de", "console.xml", R"(<console>
  <ignore>
    <toolong>Name zu lang</toolong>
  </ignore>
  <FILTER>
    <toolong>Wort zu lang</toolong>
    <tooshort></tooshort>
  </FILTER>
  <misc>
    <toolong>gehört zu keiner Gruppe</toolong>
    <pm_from>[PN von</pm_from>
    <item_list_learn_cat>Prüfung eines sehr langen Textes, der in die neunzig Zeichen nicht mehr hineinpasst, ganz sicher</item_list_learn_cat>
  </misc>
</console>
)");
    // No help.xml in de: the English one is used; titles.xml in de is broken.
    write_data("en", "help.xml", "<help>\n<tooltips>\n<walk>Go there</walk>\n</tooltips>\n</help>\n");
    // The closing tags are missing, so parsing fails. The loader must then turn to the English
    // titles.xml, as it does for a missing file, and not keep "Notizblock".
    write_data("de", "titles.xml", "<titles><titles><w_note>Notizblock");
    write_data("en", "titles.xml", "<titles>\n<titles>\n<w_note>Notes</w_note>\n</titles>\n</titles>\n");
    load_translatables();

    EXPECT_STREQ(name_too_long, "Name zu lang");
    EXPECT_STREQ(word_too_long, "Wort zu lang");
    EXPECT_STREQ(word_too_short, "Word too short, only words>=3 characters can be used!");
    EXPECT_STREQ(pm_from_str, "[PN von");
    // Cut to the 89 characters the array holds, converted to ISO-8859-1.
    EXPECT_EQ(std::string(item_list_learn_cat_str).substr(0, 9), "Pr\xfc" "fung e");
    EXPECT_EQ(std::strlen(item_list_learn_cat_str), sizeof item_list_learn_cat_str - 1);
    EXPECT_STREQ(tt_walk, "Go there");
    EXPECT_STREQ(get_named_string("tooltips", "walk"), "Go there");
    // The English help.xml has no "sit", so the built-in default shows through. A text is settled
    // entry by entry: language file or its fallback first, then the default.
    EXPECT_STREQ(get_named_string("tooltips", "sit"), "Sit down");
    EXPECT_STREQ(get_named_string("tooltips", "nothing"), "Unknown string");
    // "walk" exists under "tooltips" only; the group is part of the look-up.
    EXPECT_STREQ(get_named_string("misc", "walk"), "Unknown string");
    EXPECT_STREQ(win_notepad, "Notes");
    EXPECT_STREQ(reg_error_str, "Error");  // errors.xml exists nowhere
    // Freeing drops the named strings, so a name that was found a moment ago is unknown again.
    free_translations();
    EXPECT_STREQ(get_named_string("tooltips", "walk"), "Unknown string");
}

// A language file that unpacks to more than any translation can hold is refused before it is read whole;
// the English file is used as for a missing one.
TEST_F(TranslateLoad, OversizedLanguageFileIsRefusedAndEnglishUsed)
{
    // 5 MiB of blanks shrink to little when packed, so only the unpacked size can give the file
    // away. Blanks between elements are valid XML: if the file were read whole, "Geh dorthin"
    // would be taken over and the test would fail.
    const std::string padding(5u << 20, ' ');
    // Written through the folder directly and not by write_data(), so no seed is made of it.
    data_dir.write("languages/de/strings/help.xml.gz",
                   qd_fixtures::gzip_bytes("<help>\n<tooltips>\n<walk>Geh dorthin</walk>\n</tooltips>\n" + padding +
                                           "</help>\n"));
    write_data("en", "help.xml", "<help>\n<tooltips>\n<walk>Go there</walk>\n</tooltips>\n</help>\n");
    load_translatables();
    EXPECT_STREQ(tt_walk, "Go there");
}

TEST_F(TranslateLoad, ATranslationWithOtherConversionsKeepsTheEnglishText)
{
    // A translation must have the same conversions in the same order as the English text held in
    // the array. "%%" is not a conversion, so "100%% sicher: %d" still matches a lone %d, while
    // "%.20s" does not match "%s". The literal "B\xfc" "chern" is split because the "c" would
    // otherwise be read as a further hex digit.
    const std::vector<translation_case> cases = {
        {"misc", "time_warn_hour", time_warn_hour_str, "Noch %d Minuten bis zur Stunde.",
         "Noch %d Minuten bis zur Stunde."},
        {"misc", "time_warn_day", time_warn_day_str, "100%% sicher: %d Minuten", "100%% sicher: %d Minuten"},
        {"misc", "book_count", book_count_str, "%d von %d Büchern", "%d von %d B\xfc" "chern"},
        {"misc", "localsaveonly", local_only_save_str, "Nur lokal.", "Nur lokal."},
        // Refused: another conversion, one too many, one too few, a different width, an unfinished one.
        {"misc", "time_warn_sunrise", time_warn_sunrise_str, "Noch %s Minuten",
         "This is your %d minute warning for the coming sunrise."},
        {"misc", "time_warn_sunset", time_warn_sunset_str, "Noch %d Minuten, %d",
         "This is your %d minute warning for the coming sunset."},
        {"misc", "date_format", date_format, "Heute ist der %s Tag",
         "Today is the %s day in the month of %s, the year %04d, Age of the Quenvars"},
        {"loading_msg", "config_location", config_location_str, "Einstellungen in %n",
         "Your personal settings and logs will be saved in %s"},
        {"loading_msg", "datadir_location", datadir_location_str, "Daten in %.20s",
         "The location of the data files in use is %s"},
        {"misc", "fullsave", full_save_str, "Gespeichert: %s", "Local files saved, asking server to save too..."},
        {"misc", "log", logconn_str, "Protokoll 100%", "Logging raw connection data"},
        // The English default lost its %s to the cut, so a translation must not bring one back.
        {"misc", "nasty", nasty_error_str, "Fehler bei %s", "Something nasty happened while trying to process:"},
    };
    // The loader looks for the "nasty" text in errors.xml and for the others in console.xml, so
    // the cases are divided between two files.
    std::vector<translation_case> console, errors;
    for (const auto &c : cases)
        (std::strcmp(c.id, "nasty") == 0 ? errors : console).push_back(c);
    // Index 4 is time_warn_sunrise, the first of the refused cases.
    console.push_back(cases[4]);  // the same refused entry twice is refused twice (and logged once)
    write_data("de", "console.xml", group_xml(console));
    write_data("de", "errors.xml", group_xml(errors));
    qd_test::TempDir logs;
    quenvar_dovri::init_logging(logs.file("log"));
    load_translatables();
    // Logging ends before the log file is read below, so that the file is complete when its lines
    // are counted.
    quenvar_dovri::exit_logging();
    for (const auto &c : cases)
        EXPECT_STREQ(c.array, c.expected) << c.group << "/" << c.id;

    char thread[32];
    // The log file's name carries the id of the writing thread in hex: id 0x7f12 would give
    // "main_7f12.log". Loading runs on this thread, so its own id is the one to use.
    std::snprintf(thread, sizeof thread, "%lx", static_cast<unsigned long>(SDL_ThreadID()));
    const std::string log = qd_test::read_file(logs.file("log/main_" + std::string(thread) + ".log"));
    auto count = [&log](const std::string &text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    // Twelve cases less the four accepted ones leave eight refusals. The doubled time_warn_sunrise
    // must not add a ninth.
    EXPECT_EQ(count("refused"), 8u) << log;
    EXPECT_EQ(count("'time_warn_sunrise'"), 1u) << log;
    // The second refusal must not reach the log even as a note about a repeated message.
    EXPECT_EQ(count("repeated"), 0u) << log;
}

TEST_F(TranslateLoad, NamesAndDescriptionsFillTheirTwoParts)
{
    // The loader writes through the addresses registered below, so these must still exist when
    // load_translatables() runs, and the registration has to come before it.
    dichar full{}, only_desc{}, compact{}, untouched{};
    add_options_distringid("test_full", &full, "Full", "Full description");
    // This form takes the name and the description as two separate arrays instead of one dichar.
    add_options_distringid("test_desc", only_desc.str, only_desc.desc, "Kept name", "Old description");
    add_options_distringid("test_compact", &compact, "Compact", "Compact description");
    add_options_distringid("test_untouched", &untouched, "Untouched", "Untouched description");
    // Name and description are judged separately: "Voll" is accepted although the description
    // beside it is refused for its %s. An entry with only a description leaves the name alone, and
    // the id in capitals is still found.
    write_data("de", "options.xml", R"(<options>
<options>
  <test_full>
    <name>Voll</name>
    <desc>Volle Beschreibung mit %s</desc>
  </test_full>
  <TEST_DESC>
    <desc>Nur die Beschreibung</desc>
  </TEST_DESC>
  <test_compact><name>Kompakt</name><desc>Kompakte Beschreibung</desc></test_compact>
</options>
</options>
)");
    // The configuration folder's copy comes before the data folder's.
    write_data("de", "spells.xml", "<spells>\n<sigils>\n<change>\n<name>Daten</name>\n</change>\n</sigils>\n</spells>\n");
    // Both folders hold a German spells.xml. "Wandel" and not "Daten" must win, which shows that
    // the configuration folder is asked first.
    write_config("de", "spells.xml",
                 "<spells>\n<sigils>\n<change>\n<name>Wandel</name>\n<desc>Wandelt</desc>\n</change>\n</sigils>\n</spells>\n");
    load_translatables();

    EXPECT_STREQ(full.str, "Voll");
    EXPECT_STREQ(full.desc, "Full description");  // a conversion the English text lacks
    EXPECT_STREQ(only_desc.str, "Kept name");
    EXPECT_STREQ(only_desc.desc, "Nur die Beschreibung");
    // Without white space the entry's first child is its "name" element, whose own child list holds no
    // element, so the texts stay.
    EXPECT_STREQ(compact.str, "Compact");
    EXPECT_STREQ(compact.desc, "Compact description");
    EXPECT_STREQ(untouched.str, "Untouched");
    EXPECT_STREQ(sig_change.str, "Wandel");
    EXPECT_STREQ(sig_change.desc, "Wandelt");
    // Has no entry in either file, so it keeps its English name.
    EXPECT_STREQ(sig_restore.str, "Restore");
}

TEST_F(TranslateLoad, StatNamesBelongToTheirGroup)
{
    // "magic" occurs under both "nexus" and "skills", and each must fill its own attribute. The
    // one under "skills" gives only a short name, so its long name has to stay "Magic" and not
    // pick up "Magie-Nexus".
    write_data("de", "stats.xml", R"(<stats>
  <extra>
    <base>Grundwerte</base>
    <totalxp>Gesamt</totalxp>
  </extra>
  <nexus>
    <magic>
      <name>Magie-Nexus</name>
      <shortname>mnx</shortname>
    </magic>
  </nexus>
  <skills>
    <magic>
      <shortname>magi</shortname>
    </magic>
    <manu>
      <name>Herstellung und noch viel mehr Text</name>
      <shortname>herstellen</shortname>
    </manu>
  </skills>
</stats>
)");
    load_translatables();
    EXPECT_STREQ(attributes.base_title, "Grundwerte");
    EXPECT_STREQ(totalxp_str, "Gesamt");
    EXPECT_STREQ(attributes.magic_nexus.name, "Magie-Nexus");
    EXPECT_STREQ(attributes.magic_nexus.shortname, "mnx");
    EXPECT_STREQ(attributes.magic_skill.name, "Magic");
    EXPECT_STREQ(attributes.magic_skill.shortname, "magi");
    // Too long a name is cut to what its array holds, as the defaults are: "Herstellung" (11), a
    // blank, "und" (3), a blank and "noch" (4) make 20.
    EXPECT_STREQ(attributes.manu.name, "Herstellung und noch");  // 20 characters
    EXPECT_STREQ(attributes.manu.shortname, "herste");            // 6 characters
    EXPECT_STREQ(attributes.cross_title, "Cross Attributes");
}

} // namespace
