// Element walking of the class-based readers.
#include "core/xmlhelper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include <libxml/parser.h>

#include "core/extendedexception.h"

namespace {

using quenvar_dovri::ExtendedException;

struct helper_doc_deleter {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};

// Parses one small document for each test. Its root has blanks, a comment and loose text between
// the two elements, which are the nodes the walk must pass over.
class XmlHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const char text[] = "<root>\n  <!-- note -->\n  <first/>\n  text\n  <Second>x</Second>\n</root>";
        // The length leaves out the literal's terminator, which is not part of the document.
        doc.reset(xmlReadMemory(text, sizeof text - 1, "walk.xml", nullptr, 0));
        ASSERT_NE(doc, nullptr);
        // root points into the tree owned by doc and is valid only as long as doc holds it.
        root = xmlDocGetRootElement(doc.get());
    }
    std::unique_ptr<xmlDoc, helper_doc_deleter> doc;
    xmlNode *root = nullptr;
};

TEST_F(XmlHelperTest, WalkingSkipsEverythingButElements)
{
    xmlNode *first = quenvar_dovri::get_node_element_children(root);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(quenvar_dovri::get_node_name(first), "first");
    xmlNode *second = quenvar_dovri::get_next_element_node(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(quenvar_dovri::get_node_name(second), "Second");
    EXPECT_EQ(quenvar_dovri::get_next_element_node(second), nullptr);
    // An element without children gives null, as the end of the siblings does; only a null
    // argument is an error.
    EXPECT_EQ(quenvar_dovri::get_node_element_children(first), nullptr);
}

TEST_F(XmlHelperTest, IsNodeComparesNamesExactly)
{
    xmlNode *second = quenvar_dovri::get_next_element_node(quenvar_dovri::get_node_element_children(root));
    EXPECT_TRUE(quenvar_dovri::is_node(second, "Second"));
    EXPECT_FALSE(quenvar_dovri::is_node(second, "second"));
    EXPECT_FALSE(quenvar_dovri::is_node(nullptr, "Second"));
    // The kind is not looked at: the text child is named "text" by libxml2.
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(quenvar_dovri::is_node(second->children, "text"));
}

TEST_F(XmlHelperTest, ANullNodeThrowsItemNotFound)
{
    // The call must throw this exact exception type with this number and text. Returning normally
    // reaches ADD_FAILURE; another type passes the handler and is reported by the test framework.
    auto expect_throw = [](auto call) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const ExtendedException &e) {
            EXPECT_EQ(e.get_number(), ExtendedException::ec_item_not_found);
            EXPECT_EQ(e.get_description(), "Node is zero");
        }
    };
    expect_throw([] { quenvar_dovri::get_next_element_node(nullptr); });
    expect_throw([] { quenvar_dovri::get_node_element_children(nullptr); });
    expect_throw([] { quenvar_dovri::get_node_name(nullptr); });
}

} // namespace

TEST(XmlElementWalk, VisitsElementsInOrderThroughEntitiesAndAnswersWhetherAllWereTaken)
{
    // Read without entity substitution, the reference stays in the tree with the entity's elements below it.
    static const char text[] = "<!DOCTYPE r [<!ENTITY pair \"<b/><c/>\">]><r><a/>&pair; text <!-- note --><d><e/></d></r>";
    // Options of 0 leave out entity substitution, so the tree under the root holds a, the
    // reference with b and c below it, text, a comment and d.
    std::unique_ptr<xmlDoc, helper_doc_deleter> doc(xmlReadMemory(text, sizeof text - 1, "entities.xml", nullptr, 0));
    ASSERT_NE(doc, nullptr);
    const xmlNode *root = xmlDocGetRootElement(doc.get());
    std::string seen;
    // A visitor that returns nothing counts as taking each element. The walk descends into the
    // reference but not into d, so e is missing from "abcd".
    EXPECT_TRUE(quenvar_dovri::for_each_element(root->children, [&](const xmlNode *node) {
        seen += reinterpret_cast<const char *>(node->name);
    }));
    EXPECT_EQ(seen, "abcd") << "children of an element are not walked";

    seen.clear();
    // Only b is refused, yet the answer is false although c and d are accepted afterwards: one
    // refusal decides the result.
    EXPECT_FALSE(quenvar_dovri::for_each_element(root->children, [&](const xmlNode *node) {
        seen += reinterpret_cast<const char *>(node->name);
        return std::strcmp(reinterpret_cast<const char *>(node->name), "b") != 0;
    }));
    EXPECT_EQ(seen, "abcd") << "a refused element does not end the walk";
    // An empty list has no element to refuse, so the answer is true even with a visitor that would
    // refuse everything. The cast gives the null pointer a node type.
    EXPECT_TRUE(quenvar_dovri::for_each_element(static_cast<xmlNode *>(nullptr), [](xmlNode *) { return false; }));
}

TEST(XmlElementWalk, AnAttributesTextIsEmptyWithoutAValue)
{
    static const char text[] = "<r full=\"yes\" empty=\"\"/>";
    std::unique_ptr<xmlDoc, helper_doc_deleter> doc(xmlReadMemory(text, sizeof text - 1, "attributes.xml", nullptr, 0));
    ASSERT_NE(doc, nullptr);
    // Attributes form a linked list in document order, so full comes first and empty is its next.
    const xmlAttr *full = xmlDocGetRootElement(doc.get())->properties;
    ASSERT_NE(full, nullptr);
    ASSERT_NE(full->next, nullptr);
    EXPECT_STREQ(quenvar_dovri::attribute_text(full), "yes");
    EXPECT_STREQ(quenvar_dovri::attribute_text(full->next), "");
    // A null attribute gives an empty string and not null, so the result can be compared as a C
    // string directly.
    EXPECT_STREQ(quenvar_dovri::attribute_text(nullptr), "");
}
