/*
 * Keeps a table from names to colours and hands them to OpenGL or to the caller. Each name maps to
 * an id, which is an index into a vector of colours; id 0 is opaque black and also the answer for
 * unknown names and ids. init_named_colours fills the table from the XML file first and the
 * built-in list second, and since the first entry for a name is kept, the file overrides the
 * defaults. Callers that draw often can look up an id once and use that instead of the name.
 */
#include "ui/named_colours.h"

#include <GL/gl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <locale>
#include <sstream>

#include "core/asc.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/xmlcallbacks.h"

// These four are plain globals outside the named table, so the XML file does not change them.
gui_rgb gui_color = {0.77f, 0.57f, 0.39f};
gui_rgb gui_invert_color = {0.0f, 0.0f, 0.0f};
gui_rgb gui_bright_color = {0.95f, 0.76f, 0.52f};
gui_rgb gui_dull_color = {0.48f, 0.36f, 0.25f};

namespace QDGL_Colour {

namespace {

const char *const FILE_NAME = "named_colours.xml";
const char *const LOADER = "void QDGL_Colour::Colour_Container::load_xml()";

struct default_colour {
    const char *name;
    Colour_Tuple colour;
};

const default_colour defaults[] = {
    {"minimap.npc", {0.0f, 0.0f, 1.0f, 1.0f}},
    {"minimap.yourself", {0.0f, 1.0f, 0.0f, 1.0f}},
    {"minimap.pkable", {1.0f, 0.0f, 0.0f, 1.0f}},
    {"minimap.buddy", {0.0f, 0.9f, 1.0f, 1.0f}},
    {"minimap.deadcreature", {0.8f, 0.8f, 0.0f, 1.0f}},
    {"minimap.creature", {1.0f, 1.0f, 0.0f, 1.0f}},
    {"minimap.mine", {0.15f, 0.65f, 0.45f, 1.0f}},
    {"minimap.servermark", {0.33f, 0.6f, 1.0f, 1.0f}},
    {"minimap.otherplayer", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"minimap.cross", {1.0f, 0.0f, 1.0f, 1.0f}},
    {"global.mousehighlight", {0.5f, 0.5f, 1.0f, 1.0f}},
    {"global.mouseselected", {0.4f, 0.8f, 1.0f, 1.0f}},
    {"buff.duration.background", {0.1f, 0.3f, 1.0f, 0.7f}},
    {"popup.normaltext", {0.3f, 0.6f, 1.0f, 1.0f}},
    {"popup.optiontext", {0.6f, 0.3f, 1.0f, 1.0f}},
    {"popup.optiontextmouseover", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"banner.mana.full", {0.4f, 0.4f, 1.0f, 0.0f}},
    {"banner.mana.zero", {0.7f, 0.7f, 1.0f, 0.0f}},
    {"banner.food.full", {1.0f, 1.0f, 0.0f, 0.0f}},
    {"banner.food.zero", {1.0f, 0.5f, 0.0f, 0.0f}},
};

// An attribute's value in Latin-1; empty and false when it is absent or not Latin-1.
bool attribute(xmlNode *node, const char *name, std::string &value)
{
    // xmlGetProp returns a copy that belongs to the caller and goes back through xmlFree, while
    // the converted text is released with free.
    xmlChar *utf8 = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    if (utf8 == nullptr)
        return false;
    char *latin1 = nullptr;
    const int len = my_xmlStrncopy(&latin1, reinterpret_cast<const char *>(utf8), 0);
    xmlFree(utf8);
    if (len < 0 || latin1 == nullptr) {
        std::free(latin1);
        return false;
    }
    value.assign(latin1, static_cast<size_t>(len));
    std::free(latin1);
    return true;
}

// A decimal number from the front of the text, as stream extraction reads one; the start value otherwise.
void read_number(xmlNode *node, const char *name, float &value)
{
    std::string text;
    if (!attribute(node, name, text))
        return;
    std::istringstream in(text);
    // The classic locale makes "0.5" read the same whatever decimal sign the user's locale has.
    in.imbue(std::locale::classic());
    float number = 0.0f;
    // Text after the number is ignored, so "0.5 red" gives 0.5; without a number the value stays
    // as it was.
    if (in >> number)
        value = number;
}

// Element names match in any letter case, unlike attribute names and the colour names in the
// table.
bool named(const xmlNode *node, const char *name)
{
    return xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

} // namespace

Colour_Container colours;

Colour_Container::Colour_Container()
{
    // This has to be the first entry, since every fallback refers to index 0 and tuple relies on
    // it being there.
    _tuples.push_back({0.0f, 0.0f, 0.0f, 1.0f});
    _name_ids["null"] = 0;
}

uint32_t Colour_Container::get(const char *name) const
{
    // The map's key is a std::string, which must not be built from a null pointer.
    if (name == nullptr)
        return 0;
    const auto found = _name_ids.find(name);
    return found == _name_ids.end() ? 0 : found->second;
}

void Colour_Container::add(const char *name, Colour_Tuple colour)
{
    // An id of 0 means the name is free, which is also true of "null". A first add of "null"
    // therefore gets a new id, say 1, and later ones are ignored; unknown names still get the
    // black of id 0.
    if (name == nullptr || get(name) != 0)
        return;
    _tuples.push_back(colour);
    // Ids stay valid because nothing is ever removed. A reference from tuple does not have to:
    // push_back may move the colours, so it should not be held across an add.
    _name_ids[name] = static_cast<uint32_t>(_tuples.size() - 1);
}

const Colour_Tuple &Colour_Container::tuple(uint32_t id) const
{
    return id < _tuples.size() ? _tuples[id] : _tuples[0];
}

void Colour_Container::load_default()
{
    for (const default_colour &d : defaults)
        add(d.name, d.colour);
}

void Colour_Container::load_xml()
{
    // The file is optional, and its absence is not logged.
    if (!qd_file_exists_anywhere(FILE_NAME))
        return;
    // Clears the error libxml2 remembers, so that one from an earlier parse is not blamed on this
    // file.
    xmlResetLastError();
    xmlDoc *doc = xmlReadFile(FILE_NAME, nullptr, 0);
    if (doc == nullptr) {
        // The file is there: say what is wrong with it rather than that it cannot be opened.
        const std::string why = xml_error_text();
        if (why.empty())
            log_error(__FILE__, __LINE__, "%s : Can't open file [%s]\n", LOADER, FILE_NAME);
        else
            log_error(__FILE__, __LINE__, "%s : Can't parse file [%s]: %s\n", LOADER, FILE_NAME, why.c_str());
        return;
    }
    xmlNode *root = xmlDocGetRootElement(doc);
    if (root == nullptr) {
        log_error(__FILE__, __LINE__, "%s : Empty xml document\n", LOADER);
    } else if (!named(root, "named_colours")) {
        log_error(__FILE__, __LINE__, "%s : no named_colours element\n", LOADER);
    } else {
        for (xmlNode *node = root->children; node != nullptr; node = node->next) {
            // The children also include the white space and comments between the elements.
            if (node->type != XML_ELEMENT_NODE || !named(node, "colour"))
                continue;
            std::string name;
            if (!attribute(node, "name", name))
                continue;
            // -1 marks a component as not given. Red, green and blue are required and alpha
            // defaults to 1: an entry with only r and g keeps b at -1 and is skipped, which leaves
            // its name to the defaults. Negative values are refused in the same way, but there is
            // no upper limit.
            Colour_Tuple colour = {-1.0f, -1.0f, -1.0f, 1.0f};
            read_number(node, "r", colour.r);
            read_number(node, "g", colour.g);
            read_number(node, "b", colour.b);
            read_number(node, "a", colour.a);
            if (colour.r >= 0.0f && colour.g >= 0.0f && colour.b >= 0.0f && colour.a >= 0.0f)
                add(name.c_str(), colour);
        }
    }
    xmlFreeDoc(doc);
}

} // namespace QDGL_Colour

using QDGL_Colour::colours;

void init_named_colours()
{
    // The order matters: with the defaults first, add would ignore the file's colours for the same
    // names.
    colours.load_xml();
    colours.load_default();
}

void qdglColourI(int id)
{
    // glColor4fv reads four floats from this address, so r, g, b and a must stay adjacent and in
    // this order. A negative id turns into a huge unsigned one and gives black.
    glColor4fv(&colours.tuple(static_cast<uint32_t>(id)).r);
}

void qdglColourN(const char *name)
{
    // Searches the map by name on each call; qdglGetColourId with qdglColourI avoids that.
    glColor4fv(&colours.tuple(colours.get(name)).r);
}

int qdglGetColourId(const char *name)
{
    // 0 stands for an unknown name and is still a usable id, drawing in black.
    return static_cast<int>(colours.get(name));
}

// The caller provides room for three floats; alpha is left out.
void qdglGetColour3v(const char *name, float *rgb)
{
    const QDGL_Colour::Colour_Tuple &c = colours.tuple(colours.get(name));
    rgb[0] = c.r;
    rgb[1] = c.g;
    rgb[2] = c.b;
}

void qdglGetColour4v(const char *name, float *rgba)
{
    // An unknown name yields 0, 0, 0, 1, so all four floats are always written.
    const QDGL_Colour::Colour_Tuple &c = colours.tuple(colours.get(name));
    rgba[0] = c.r;
    rgba[1] = c.g;
    rgba[2] = c.b;
    rgba[3] = c.a;
}
