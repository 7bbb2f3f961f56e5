// The video information report: its data bytes, the extension list file and the message sent.
#include "render/sendvideoinfo.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/asc.h"
#include "core/extendedexception.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "gl_test_window.h"
#include "app/multiplayer.h"
#include "support/recorded_messages.h"
#include "support/test_support.h"
#include "support/xml_input.h"

namespace {

// A valid baseline from which a test changes just the fields it is about. The strings are
// literals, so the pointers stay valid after the return.
video_info_input plain_input()
{
    video_info_input in = {};
    in.vendor = "Mesa";
    in.version = "3.3 (Compatibility Profile) Mesa 22.3.6";
    in.max_texture_size = 8192;
    in.max_texture_units = 8;
    in.max_vertex_uniform_components = 4096;
    in.max_fragment_uniform_components = 4096;
    return in;
}

// Vendors are matched by prefix without regard to case, so "ati technologies" gives 0, and one
// that matches no known name gives 255. Versions go by prefix too: "2.1.2 NVIDIA 340" counts as
// 2.1 and gives 7, while "4.6.0" is not in the list and gives 255. Null strings also give 255.
TEST(VideoInfoData, VendorVersionAndTextureSize)
{
    // The size exponent is that of the first power of two not below the texture size: 3000 and
    // 4096 both give 12, because 2^12 = 4096, while 4097 needs 13. Sizes 1 and 0 give 0.
    struct Case {
        const char *vendor, *version;
        int max_texture_size;
        uint8_t vendor_index, version_index, size_exponent;
    } cases[] = {
        {"NVIDIA Corporation", "2.1.2 NVIDIA 340", 16384, 1, 7, 14},
        {"Advanced Micro Devices, Inc.", "4.6.0", 3000, 255, 255, 12},
        {"ati technologies", "1.5", 1, 0, 5, 0},
        {"Intel", "2.0", 2, 2, 6, 1},
        {"SiS", "1.0", 4096, 3, 0, 12},
        {"Trident", "1.1", 4097, 4, 1, 13},
        {nullptr, nullptr, 0, 255, 255, 0},
    };
    const uint8_t field[video_info_extension_bytes] = {};
    for (const Case &c : cases) {
        video_info_input in = plain_input();
        in.vendor = c.vendor;
        in.version = c.version;
        in.max_texture_size = c.max_texture_size;
        uint8_t data[video_info_data_size];
        build_video_info_data(in, field, data);
        EXPECT_EQ(data[0], c.vendor_index) << (c.vendor ? c.vendor : "none");
        EXPECT_EQ(data[1], c.version_index) << (c.version ? c.version : "none");
        EXPECT_EQ(data[2], c.size_exponent) << c.max_texture_size;
    }
}

// The limits are cut to their field width without clamping: 0x1234 leaves 0x34 in one byte, and
// 0x12345 leaves 0x2345, stored as 0x45 and then 0x23.
TEST(VideoInfoData, LimitsAreLowBitsLittleEndianAndTheTailIsZero)
{
    video_info_input in = plain_input();
    in.max_texture_units = 0x1234;             // low 8 bits
    in.max_vertex_uniform_components = 0x12345;  // low 16 bits
    in.max_fragment_uniform_components = 0x0400;
    uint8_t field[video_info_extension_bytes];
    // Each byte gets a different value, so a copy that is shifted or reordered cannot pass.
    for (int i = 0; i < video_info_extension_bytes; i++)
        field[i] = static_cast<uint8_t>(0xA0 + i);
    uint8_t data[video_info_data_size];
    // Filling the buffer with a non-zero value first shows whether the builder writes the tail
    // itself. The extension field ends at 8 + 12 = 20, and bytes 20 to 31 must come out as zero.
    memset(data, 0xEE, sizeof(data));
    build_video_info_data(in, field, data);
    EXPECT_EQ(data[3], 0x34);
    EXPECT_EQ(data[4], 0x45);
    EXPECT_EQ(data[5], 0x23);
    EXPECT_EQ(data[6], 0x00);
    EXPECT_EQ(data[7], 0x04);
    EXPECT_EQ(memcmp(data + 8, field, video_info_extension_bytes), 0);
    for (int i = 20; i < 32; i++)
        EXPECT_EQ(data[i], 0) << i;
}

// Owns the parsed document and frees it after the test. GoogleTest makes a new fixture object for
// each test, so field starts as zeros every time.
class ExtensionListTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (doc)
            xmlFreeDoc(doc);
    }
    // The returned root belongs to doc and is valid only until that is freed. A second call
    // overwrites doc without freeing it, so a test that parses in a loop frees the old one first.
    // The file name merely labels libxml2's messages; nothing is read from disk.
    const xmlNode *parse(const std::string &xml)
    {
        doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "extentions.xml", nullptr, 0);
        return doc ? xmlDocGetRootElement(doc) : nullptr;
    }
    // The texts go in unescaped, so a name or value must not contain XML markup.
    static std::string entry(const char *name, const char *value)
    {
        return std::string("<extention><name>") + name + "</name><value>" + value + "</value></extention>";
    }
    xmlDoc *doc = nullptr;
    uint8_t field[video_info_extension_bytes] = {};
};

TEST_F(ExtensionListTest, OfferedExtensionsSetTheirBits)
{
    // A value v sets bit v % 8 of byte v / 8: 9 goes to byte 1 as 0x02, and 95 to byte 11 as 0x80.
    // The field has 96 bits, so 96 is the first value out of range. The entry with value 3 is
    // dropped because the text passed below does not offer its name.
    const xmlNode *root = parse("<extentions>" + entry("GL_ARB_one", "0") + entry("GL_ARB_two", " 9") +
                                entry("GL_ARB_last", "95") + entry("GL_ARB_one", "96") +
                                entry("GL_ARB_missing", "3") + entry("GL_ARB_two", "x5") + "</extentions>");
    ASSERT_NE(root, nullptr);
    parse_extentions(root, "GL_ARB_one GL_ARB_two GL_ARB_last", field);
    EXPECT_EQ(field[0], 0x01) << "bit 0; the text that is no number counts as bit 0 too";
    EXPECT_EQ(field[1], 0x02) << "bit 9 after leading blanks";
    EXPECT_EQ(field[11], 0x80) << "bit 95 is bit 7 of the last byte";
    for (int i = 2; i < 11; i++)
        EXPECT_EQ(field[i], 0) << "bit 96 and absent extensions set nothing";
}

// Entries are applied as they are read, so what comes before the bad node still counts. In the
// second case value 1 has already set 0x02 when the ext node throws, and in the last case value 2
// has set 0x04.
TEST_F(ExtensionListTest, MalformedFilesThrowAndKeepEarlierBits)
{
    struct Case {
        std::string xml;
        const char *message;
        uint8_t first_byte;
    } cases[] = {
        {"<other>" + entry("GL_A", "1") + "</other>", "Expected node extentions, but node name is other", 0},
        {"<extentions>" + entry("GL_A", "1") + "<ext/></extentions>",
         "Expected node extention, but node name is ext", 0x02},
        {"<extentions><extention><value>1</value></extention></extentions>",
         "Expected node name, but node name is value", 0},
        {"<extentions><extention/></extentions>", "Expected node name, but node is zero", 0},
        {"<extentions>" + entry("GL_A", "2") + "<extention><name>GL_A</name></extention></extentions>",
         "Expected node value, but node is zero", 0x04},
    };
    for (const Case &c : cases) {
        // The cases share one fixture object, so bits left by the previous case would spoil the
        // first_byte check.
        memset(field, 0, sizeof(field));
        if (doc)
            xmlFreeDoc(doc);
        const xmlNode *root = parse(c.xml);
        // The cases are all well-formed XML with the wrong structure; a null root would mean a
        // broken case, not a parser result.
        ASSERT_NE(root, nullptr) << c.xml;
        try {
            parse_extentions(root, "GL_A", field);
            // Without this line a case that throws nothing would skip the handler and could pass
            // unnoticed.
            ADD_FAILURE() << "no exception for " << c.xml;
        } catch (const quenvar_dovri::ExtendedException &e) {
            // Only a part of the text is compared, so the exception may add other details around
            // the message.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(e.get_number(), quenvar_dovri::ExtendedException::ec_item_not_found);
        }
        EXPECT_EQ(field[0], c.first_byte) << c.xml;
    }
}

TEST_F(ExtensionListTest, NoExtensionTextSetsNothing)
{
    const xmlNode *root = parse("<extentions>" + entry("GL_A", "1") + "</extentions>");
    parse_extentions(root, nullptr, field);
    for (uint8_t b : field)
        EXPECT_EQ(b, 0);
}

// The whole report under the test display, checked byte by byte against what the driver says.
class SendVideoInfoTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, but GoogleTest still calls TearDown, so
    // that has to cope with a window that was never opened.
    void SetUp() override
    {
        if (!qd_gl_test::open_window(2))
            GTEST_SKIP() << "no display";
        init_opengl_extensions();
        (void)qd_test::xml_input_registered();
        // Points the data folder at the test's own temporary folder, so the extension list found
        // there is exactly what the test wrote, or nothing at all.
        safe_snprintf(datadir, sizeof(datadir), "%s/", data.path().c_str());
        recorded.clear();
        // The flag is global and stops a second report, so a value left from an earlier test would
        // suppress the one under test.
        video_info_sent = 0;
    }
    // The temporary folder is a member and is removed only after this, so datadir is set back
    // before the path goes stale.
    void TearDown() override
    {
        video_info_sent = 0;
        qd_gl_test::use_sample_data_folder();
        qd_gl_test::close_window();
    }
    // Works the report out again from the driver's own answers, so the tests hold on any driver.
    // It needs a current GL context. Three leading bytes and 32 data bytes make 35.
    std::vector<unsigned char> expected_frame(const uint8_t field[video_info_extension_bytes]) const
    {
        std::vector<unsigned char> frame = {49, 33, 0};
        std::string vendor = reinterpret_cast<const char *>(glGetString(GL_VENDOR));
        // Upper case makes the prefix match ignore case. The cast matters because toupper is
        // undefined for negative char values.
        for (char &ch : vendor)
            ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
        const char *vendors[] = {"ATI", "NVIDIA", "INTEL", "SIS", "TRIDENT"};
        uint8_t vendor_index = 255;
        // Counting down leaves the lowest matching index in place, as a search from the front that
        // stops at the first hit would. With no match, 255 remains.
        for (int i = 4; i >= 0; i--)
            if (vendor.rfind(vendors[i], 0) == 0)
                vendor_index = static_cast<uint8_t>(i);
        frame.push_back(vendor_index);
        const std::string version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
        const char *versions[] = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "2.0", "2.1"};
        uint8_t version_index = 255;
        for (int i = 7; i >= 0; i--)
            if (version.rfind(versions[i], 0) == 0)
                version_index = static_cast<uint8_t>(i);
        frame.push_back(version_index);
        GLint size = 0, units = 0, vertex = 0, fragment = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &vertex);
        glGetIntegerv(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS, &fragment);
        uint8_t exponent = 0;
        // For 8192 this stops at 13, since 1 << 13 is no longer below the size. Sizes under 2 keep
        // the exponent 0.
        while (size >= 2 && (1 << exponent) < size)
            exponent++;
        frame.push_back(exponent);
        frame.push_back(static_cast<unsigned char>(units & 0xFF));
        frame.push_back(static_cast<unsigned char>(vertex & 0xFF));
        frame.push_back(static_cast<unsigned char>((vertex >> 8) & 0xFF));
        frame.push_back(static_cast<unsigned char>(fragment & 0xFF));
        frame.push_back(static_cast<unsigned char>((fragment >> 8) & 0xFF));
        frame.insert(frame.end(), field, field + video_info_extension_bytes);
        // One byte each for vendor, version, exponent and units, two each for the uniform limits
        // and 12 for the extensions make 20; these zeros fill up to 32.
        frame.insert(frame.end(), 12, 0);
        return frame;
    }
    qd_test::TempDir data;
    qd_test::RecordedClientMessages recorded;
};

TEST_F(SendVideoInfoTest, ReportCarriesTheDriverAndTheOfferedListedExtensions)
{
    data.write("extentions.xml",
               "<?xml version=\"1.0\"?>\n<extentions>\n"
               "  <extention><name>GL_ARB_multitexture</name><value>0</value></extention>\n"
               "  <extention><name>GL_EXT_framebuffer_object</name><value>10</value></extention>\n"
               "  <extention><name>GL_QD_no_such_extension</name><value>20</value></extention>\n"
               "  <extention><name>GL_ARB_vertex_buffer_object</name><value>95</value></extention>\n"
               "</extentions>\n");
    // With sending on, the message counts as queued and video_info_sent becomes 1. The wrong-root
    // test leaves this out, and there the flag stays 0 although the message is recorded.
    recorded.set_sending(true);
    send_video_info();
    const auto &frames = recorded.get();
    ASSERT_EQ(frames.size(), 1u);
    // Value 0 gives 0x01 in byte 0, 10 gives bit 2 of byte 1, which is 0x04, and 95 gives 0x80 in
    // the last byte. Value 20 would show in byte 2, but no driver offers that name. The driver
    // must offer the other three.
    const uint8_t field[video_info_extension_bytes] = {0x01, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80};
    const std::vector<unsigned char> expected = expected_frame(field);
    // Checked before the loop, which indexes the frame by the expected length.
    ASSERT_EQ(frames[0].size(), 35u);
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(frames[0][i], expected[i]) << "byte " << i;
    EXPECT_EQ(video_info_sent, 1);

    send_video_info();
    EXPECT_EQ(recorded.get().size(), 1u) << "sent once only";
}

// The root is spelled "extensions" where the parser expects "extentions". The resulting error does
// not leave send_video_info: the report still goes out, with an empty extension field.
TEST_F(SendVideoInfoTest, WrongRootStillSendsWithNoBits)
{
    data.write("extentions.xml", "<extensions><extention><name>GL_ARB_multitexture</name><value>0</value>"
                                 "</extention></extensions>");
    send_video_info();
    const auto &frames = recorded.get();
    ASSERT_EQ(frames.size(), 1u);
    const uint8_t field[video_info_extension_bytes] = {};
    EXPECT_EQ(frames[0], expected_frame(field));
    EXPECT_EQ(video_info_sent, 0) << "the connection queued nothing, so the next login tries again";
}

// A list that is absent differs from one that is malformed: no message is made at all, and the
// flag stays clear so that a later call can try again.
TEST_F(SendVideoInfoTest, MissingListSendsNothing)
{
    send_video_info();
    EXPECT_TRUE(recorded.get().empty());
    EXPECT_EQ(video_info_sent, 0);
}

} // namespace
