// libxml2 reading XML files through the data-file layer: the layer's search order and compressed forms,
// and names the layer does not know left to libxml2.
#include "core/xmlcallbacks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <libxml/parser.h>

#include "core/qdfilewrapper.h"
#include "core/qdpathwrapper.h"
#include "core/xmlvalues.h"
#include "support/data_folder.h"
#include "support/file_fixtures.h"
#include "support/files_env.h"
#include "support/fuzz_seeds.h"
#include "support/log_capture.h"
#include "support/test_support.h"
#include "support/xml_input.h"

namespace {

// The tree belongs to libxml2 and has to be released with xmlFreeDoc, not delete.
struct doc_deleter {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using doc_ptr = std::unique_ptr<xmlDoc, doc_deleter>;

std::string xml_with(const std::string &where) { return "<where>" + where + "</where>\n"; }

// The text of the root element of `name` as libxml2 reads it, or "(none)".
std::string root_text(const char *name)
{
    // Bare names such as "xmlcb_both.xml" reach the data-file layer only through the input
    // callbacks registered in SetUp. With no options given, a malformed document yields null,
    // which ends as "(none)".
    doc_ptr doc(xmlReadFile(name, nullptr, 0));
    if (doc == nullptr || xmlDocGetRootElement(doc.get()) == nullptr)
        return "(none)";
    char text[64];
    get_string_value(text, sizeof text, xmlDocGetRootElement(doc.get()));
    return text;
}

// Gives each test a data folder and configuration files of its own, and makes sure the layer's
// callbacks are registered before libxml2 is asked to read anything.
class XmlCallbacksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // write_config puts files into the per-user folder, so the tests run only when that is a
        // temporary one.
        if (qd_test::temp_base_folder().empty())
            GTEST_SKIP() << "the per-user folder is not a temporary one";
        ASSERT_GE(qd_test::xml_input_registered(), 0);
        const std::string data = data_dir.path() + "/";
        // The path with its slash must be strictly shorter than the buffer, which leaves a byte
        // for the terminator.
        ASSERT_LT(data.size(), sizeof datadir);
    }
    void write_config(const std::string &name, const std::string &bytes) { config_files.write(name, bytes); }
    void write_data(const std::string &name, const std::string &bytes) { data_dir.write(name, bytes); }

    qd_test::DataFolder data_dir;
    qd_test::ConfigFiles config_files;
};

TEST_F(XmlCallbacksTest, TheConfigurationFolderComesBeforeTheDataFolder)
{
    // The same name in both folders with different text shows which one was opened; the second
    // name exists only in the data folder and shows the fallback.
    write_config("xmlcb_both.xml", xml_with("config"));
    write_data("xmlcb_both.xml", xml_with("data"));
    write_data("xmlcb_data_only.xml", xml_with("data"));
    EXPECT_EQ(root_text("xmlcb_both.xml"), "config");
    EXPECT_EQ(root_text("xmlcb_data_only.xml"), "data");
}

TEST_F(XmlCallbacksTest, CompressedFilesAreReadUnpacked)
{
    // The files are stored with a .gz or .xz ending but asked for without it, so the layer has to
    // find the packed form itself.
    write_data("xmlcb_gz.xml.gz", qd_fixtures::gzip_bytes(xml_with("gzip")));
    write_data("xmlcb_xz.xml.xz", qd_fixtures::xz_bytes(xml_with("xz")));
    // Larger than one read of libxml2, so the read callback is called many times.
    std::string big = "<where>big";
    // The filler sits in a child element, so the root's own text stays "big". The closing tag
    // comes last, so the document parses only if the reads got to the end.
    big += "<pad>" + std::string(100000, 'p') + "</pad></where>";
    write_data("xmlcb_big.xml.xz", qd_fixtures::xz_bytes(big));
    EXPECT_EQ(root_text("xmlcb_gz.xml"), "gzip");
    EXPECT_EQ(root_text("xmlcb_xz.xml"), "xz");
    EXPECT_EQ(root_text("xmlcb_big.xml"), "big");
}

TEST_F(XmlCallbacksTest, NamesTheLayerCannotFindAreLeftToLibxml)
{
    qd_test::TempDir outside;
    const std::string path = outside.write("plain.xml", xml_with("outside"));
    // A match of 0 tells libxml2 that these callbacks do not take the name, and it goes on to its
    // own file handling. That finds the full path, but not the bare name that exists nowhere.
    EXPECT_EQ(qd_xml_input_match(path.c_str()), 0);
    EXPECT_EQ(root_text(path.c_str()), "outside");
    EXPECT_EQ(qd_xml_input_match("xmlcb_nowhere.xml"), 0);
    EXPECT_EQ(root_text("xmlcb_nowhere.xml"), "(none)");
    EXPECT_EQ(qd_xml_input_match(nullptr), 0);
    EXPECT_EQ(qd_xml_input_open(nullptr), nullptr);
}

TEST_F(XmlCallbacksTest, BrokenFilesFailToParseWithoutHarm)
{
    // The binary entry gives its length because it contains a zero byte, which would end a C
    // string early. Its 16 bytes are eight escaped ones, the seven letters and the literal's
    // terminator.
    const struct {
        const char *name;
        std::string bytes;
    } files[] = {
        {"xmlcb_cut.xml", "<where>cut"},
        {"xmlcb_empty.xml", ""},
        {"xmlcb_binary.xml", std::string("\xfd\x37\x7a\x58\x5a\x00\x01\x02garbage", 16)},
    };
    for (const auto &f : files) {
        write_data(f.name, f.bytes);
        EXPECT_EQ(root_text(f.name), "(none)") << f.name;
    }
}

// An XML file of the layer is a text file read whole: at the text cap it is read, past it refused with one
// line naming the file and the cap, also when it is stored packed far smaller.
TEST_F(XmlCallbacksTest, FilesPastTheTextCapAreRefused)
{
    // Many short elements: libxml2 takes no single text of 10 MB or more.
    const auto document = [](size_t size) {
        // Builds a document of exactly the given size. Head, pad and tail take 10, 102 and 8
        // bytes, so for size 1000 nine pads fit, the text reaches 928 and 64 spaces fill the gap
        // before the tail. A size below 18 would make the subtraction wrap.
        const std::string head = "<where>big", pad = "<pad>" + std::string(90, 'p') + "</pad>\n", tail = "</where>";
        std::string text = head;
        while (text.size() + pad.size() + tail.size() <= size)
            text += pad;
        return text + std::string(size - text.size() - tail.size(), ' ') + tail;
    };
    const size_t cap = size_t(QD_MAX_TEXT_FILE_SIZE);
    write_data("xmlcb_at_cap.xml", document(cap));
    write_data("xmlcb_past_cap.xml", document(cap + 1));
    // Only the unpacked size is past the cap here, so the limit has to be applied to the bytes
    // that come out of the packed file.
    write_data("xmlcb_past_cap_packed.xml.gz", qd_fixtures::gzip_bytes(document(cap + 1)));
    EXPECT_EQ(root_text("xmlcb_at_cap.xml"), "big");
    for (const char *name : {"xmlcb_past_cap.xml", "xmlcb_past_cap_packed.xml"}) {
        SCOPED_TRACE(name);
        // A new capture for each name makes the count of one apply to this file alone; a second
        // refusal line for the same read would fail.
        qd_test::LogCapture log;
        EXPECT_EQ(root_text(name), "(none)");
        EXPECT_EQ(log.count("holds more than " + std::to_string(cap) + " bytes; refused."), 1u) << log.text();
    }
}

TEST_F(XmlCallbacksTest, ReadHandsOutTheFileInPiecesAndRejectsBadArguments)
{
    write_data("xmlcb_read.xml", "0123456789");
    void *context = qd_xml_input_open("xmlcb_read.xml");
    ASSERT_NE(context, nullptr);
    char buffer[8];
    EXPECT_EQ(qd_xml_input_read(context, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // Asking for nothing returns 0 without moving on, and a negative length is an error that does
    // not move either. The next read of 8 therefore gets the six bytes left of ten, and the one
    // after it 0 for the end of the file.
    EXPECT_EQ(qd_xml_input_read(context, buffer, 0), 0);
    EXPECT_EQ(qd_xml_input_read(context, buffer, -1), -1);
    EXPECT_EQ(qd_xml_input_read(context, buffer, 8), 6);
    EXPECT_EQ(qd_xml_input_read(context, buffer, 8), 0);
    EXPECT_EQ(qd_xml_input_read(nullptr, buffer, 8), -1);
    // Closing ends the use of the context, so it comes after the last read. Closing null also
    // answers 0, whereas reading from null is an error.
    EXPECT_EQ(qd_xml_input_close(context), 0);
    EXPECT_EQ(qd_xml_input_close(nullptr), 0);
}

TEST_F(XmlCallbacksTest, WritesTheFuzzSeeds)
{
    using qd_test::write_fuzz_seed;
    // The seeds cover plain text as well as both packed forms, so each kind of input has an
    // example to start from.
    write_fuzz_seed("xml_input", "plain.xml", "<actor id=\"1\"><name>a</name><flag>yes</flag></actor>");
    write_fuzz_seed("xml_input", "nested.xml", "<a><b x='1'><c>2.5</c></b><!-- c --><d/></a>");
    write_fuzz_seed("xml_input", "packed.xz", qd_fixtures::xz_bytes("<a><b>packed</b></a>"));
    write_fuzz_seed("xml_input", "packed.gz", qd_fixtures::gzip_bytes("<a><b>packed</b></a>"));
}

} // namespace
