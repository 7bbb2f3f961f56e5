// Values taken out of element trees: texts, numbers, booleans, attributes and description tables.
#include "core/xmlvalues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include <libxml/parser.h>

namespace {

// xmlFreeDoc frees the whole tree, so node pointers taken from the document are valid only while
// it lives.
struct values_doc_deleter {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
using values_doc_ptr = std::unique_ptr<xmlDoc, values_doc_deleter>;

const char *const sample = R"(<actor id="12" Scale="1.5" colour="RED" empty="" word="abc">
<flag>True</flag><on>on</on><yes>YES</yes><one>1</one><blank/>
<number>42abc</number><negative>-7</negative><real>2.5e1</real>
<Name>Grolak warrior</Name><bare/><frame>second</frame>
</actor>)";

class XmlValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.reset(xmlReadMemory(sample, static_cast<int>(std::strlen(sample)), "sample.xml", nullptr, 0));
        // A failed parse ends SetUp here, and gtest then skips the test body, so no test walks a
        // null root.
        ASSERT_NE(doc, nullptr);
        root = xmlDocGetRootElement(doc.get());
    }
    // The first child element of the root with this exact name.
    xmlNode *child(const char *name) const
    {
        // Line breaks between the elements are text nodes among these siblings, so the type is
        // checked before the name. Only direct children are searched.
        for (xmlNode *n = root->children; n != nullptr; n = n->next)
            if (n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char *>(n->name), name) == 0)
                return n;
        // The test runs on with a null node, which some getters answer just like an empty element,
        // so this recorded failure is what exposes a misspelt name.
        ADD_FAILURE() << "no element " << name;
        return nullptr;
    }
    values_doc_ptr doc;
    xmlNode *root = nullptr;
};

TEST_F(XmlValuesTest, BooleansAcceptOnlyYesTrueAndOne)
{
    const struct {
        const char *element;
        int expected;
    } cases[] = {{"flag", 1}, {"yes", 1}, {"one", 1}, {"on", 0}, {"blank", 0}, {"number", 0}};
    // True and YES count although neither is in lower case; "on", an empty element and 42abc give
    // 0.
    for (const auto &c : cases)
        EXPECT_EQ(get_bool_value(child(c.element)), c.expected) << c.element;
    EXPECT_EQ(get_bool_value(nullptr), 0);
}

TEST_F(XmlValuesTest, NumbersFollowTheCLibraryAndDefaultToZero)
{
    // Parsing stops at the first character that is no digit, so 42abc gives 42.
    EXPECT_EQ(get_int_value(child("number")), 42);
    EXPECT_EQ(get_int_value(child("negative")), -7);
    EXPECT_EQ(get_int_value(child("blank")), 0);
    EXPECT_EQ(get_int_value(nullptr), 0);
    EXPECT_FLOAT_EQ(get_float_value(child("real")), 25.0f);
    EXPECT_FLOAT_EQ(get_float_value(child("blank")), 0.0f);
    EXPECT_FLOAT_EQ(get_float_value(nullptr), 0.0f);
}

TEST_F(XmlValuesTest, StringValuesAreBoundedAndAlwaysTerminated)
{
    char text[8];
    std::memset(text, 'x', sizeof text);
    // The size counts the terminator: 5 leaves room for the four letters Grol and puts the zero in
    // text[4].
    get_string_value(text, 5, child("Name"));
    EXPECT_STREQ(text, "Grol");
    EXPECT_EQ(text[5], 'x');  // nothing past the size

    get_string_value(text, sizeof text, child("bare"));
    EXPECT_STREQ(text, "");
    std::strcpy(text, "keep");
    // Size 0 has no room even for a terminator, so the old text stays; a null node with room,
    // below, clears it.
    get_string_value(text, 0, child("Name"));
    EXPECT_STREQ(text, "keep");
    get_string_value(text, sizeof text, nullptr);
    EXPECT_STREQ(text, "");
}

TEST_F(XmlValuesTest, ItemStringsFindTheChildIgnoringCaseAndOtherwiseLeaveTheText)
{
    char text[32] = "unchanged";
    get_item_string_value(text, sizeof text, root, "missing");
    EXPECT_STREQ(text, "unchanged");
    get_item_string_value(text, sizeof text, root, "NAME");
    EXPECT_STREQ(text, "Grolak warrior");
    get_item_string_value(text, sizeof text, root, "bare");
    EXPECT_STREQ(text, "");
    std::strcpy(text, "unchanged");
    get_item_string_value(text, sizeof text, child("bare"), "anything");  // no children at all
    EXPECT_STREQ(text, "unchanged");
    // A null parent empties the text, unlike a parent that merely lacks the child, which keeps it.
    get_item_string_value(text, sizeof text, nullptr, "Name");
    EXPECT_STREQ(text, "");
}

TEST_F(XmlValuesTest, AttributesCompareIgnoringCaseWithTheirOwnFallbacks)
{
    EXPECT_EQ(get_int_property(root, "ID"), 12);
    // Absent gives -1, while an empty value and a null node both give 0. xmlGetInt below gives 0
    // for absent as well, so the two are not interchangeable.
    EXPECT_EQ(get_int_property(root, "missing"), -1);
    EXPECT_EQ(get_int_property(root, "empty"), 0);
    EXPECT_EQ(get_int_property(nullptr, "id"), 0);
    EXPECT_EQ(xmlGetInt(root, "id"), 12);
    EXPECT_EQ(xmlGetInt(root, "missing"), 0);

    EXPECT_STREQ(get_string_property(root, "WORD"), "abc");
    EXPECT_STREQ(get_string_property(root, "missing"), "");
    EXPECT_STREQ(get_string_property(root, "empty"), "");
    EXPECT_STREQ(get_string_property(nullptr, "word"), "");

    // xmlGetProp matches names exactly.
    EXPECT_FLOAT_EQ(xmlGetFloat(root, "Scale", 9.0f), 1.5f);
    // One letter's case differs from Scale, enough to get the caller's fallback 9 instead of 1.5.
    EXPECT_FLOAT_EQ(xmlGetFloat(root, "scale", 9.0f), 9.0f);
    EXPECT_FLOAT_EQ(xmlGetFloat(nullptr, "Scale", 3.0f), 3.0f);
}

TEST_F(XmlValuesTest, DescriptionTablesMapNamesToValuesIgnoringCase)
{
    // The null name ends the table; a search that reaches it gives -1, not the 0 beside it.
    const description_pair colours[] = {{"white", 0}, {"red", 1}, {"green", 2}, {nullptr, 0}};
    EXPECT_EQ(get_property(root, "colour", "colour", colours), 1);  // RED against red
    EXPECT_EQ(get_property(root, "word", "colour", colours), -1);   // abc is no colour
    EXPECT_EQ(get_property(root, "missing", "colour", colours), -1);
    EXPECT_EQ(get_property(nullptr, "colour", "colour", colours), 0);

    EXPECT_EQ(find_description_index(colours, "Green", "colour"), 2);
    EXPECT_EQ(find_description_index(colours, "blue", "colour"), -1);
    EXPECT_EQ(find_description_index(colours, nullptr, "colour"), -1);
    const description_pair none[] = {{nullptr, 0}};
    EXPECT_EQ(find_description_index(none, "white", "colour"), -1);
}

} // namespace
