// The encyclopedia's files: the index names the category files, each category file holds pages of
// positioned texts, links and pictures; and the title index that the search and the bookmarks use.
#include "books/encyclopedia.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <strings.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "core/asc.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "options/translate.h"

// Reads the encyclopedia's XML files into the global page list and turns the collected links into
// a searchable title index. ReadXML walks the index document; each category it names is opened and
// walked in turn, and its elements change one shared reader that carries place, colour, size,
// texture and link from element to element. Texts and pictures copy the reader's values and join
// the page opened last. build_encyclopedia_title_index has to run after the reading, because it
// looks up page names and climbs from page to page over the raw links, which it then empties.
encyclopedia_state encyclopedia;
const char *const index_name[3] = {"HelpPage", "newskills", "index"};

namespace {

constexpr int start_x = 2, start_y = 2;
constexpr int default_line = 18, small_line = 15;
constexpr int scroll_slack = 310;   // the part of a page that the tab shows without scrolling
constexpr int max_root_steps = 10;
constexpr int max_index_targets = 10;

using xml_document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// What the reader carries from element to element, across pages and files.
struct reader_state {
    // x is in base pixels while x_big and x_small count characters. No font width is needed while
    // reading; the display multiplies the counts by the widths of its own fonts.
    int x = start_x, x_big = 0, x_small = 0, y = start_y;
    int size = ENCYC_TEXT_SMALL;
    float r = 0.0f, g = 0.0f, b = 0.0f;
    float u = 0.0f, v = 0.0f, u_end = 0.0f, v_end = 0.0f;
    int xlen = 0;
    float ylen = 0.0f;
    texture_handle id = TEXTURE_HANDLE_NONE;
    int isize = 0, tsize = 0, tid = 0, tile_size = 0;
    int last_big = 0, last_small = 0;
    std::string ref, title;
    bool too_many_categories_told = false;
};
reader_state reader;

// The type is tested first because libxml2 calls its plain text nodes "text", which would
// otherwise match the "Text" element, as the comparison ignores case.
bool named(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

std::string latin1(const xmlChar *utf8)
{
    if (utf8 == nullptr)
        return {};
    char *converted = nullptr;
    std::string out;
    if (my_xmlStrncopy(&converted, reinterpret_cast<const char *>(utf8), 0) >= 0 && converted != nullptr)
        out = converted;
    std::free(converted);
    return out;
}

// The element's text content (all text below it), or none when it has none.
std::optional<std::string> content(const xmlNode *node)
{
    xmlChar *text = xmlNodeGetContent(node);
    if (text == nullptr)
        return std::nullopt;
    std::string out = latin1(text);
    xmlFree(text);
    return out;
}

// A missing attribute gives none while an empty one gives an empty string. Callers rely on the
// difference: with none they keep the value the reader already holds.
std::optional<std::string> attribute(const xmlNode *node, const char *name)
{
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    if (value == nullptr)
        return std::nullopt;
    std::string out = latin1(value);
    xmlFree(value);
    return out;
}

// Leaves `out` alone when the attribute is missing. Text without a leading number sets it to 0.
void int_attribute(const xmlNode *node, const char *name, int &out)
{
    if (auto value = attribute(node, name))
        out = std::atoi(value->c_str());
}

void float_attribute(const xmlNode *node, const char *name, float &out)
{
    if (auto value = attribute(node, name))
        out = static_cast<float>(std::atof(value->c_str()));
}

int line_height() { return reader.size == ENCYC_TEXT_DEFAULT ? default_line : small_line; }

// The page that content goes to, null before the first Page element. The pointer holds only until
// the next page is added, since the vector may then move its records, so it is fetched anew for
// each element.
encyc_page *open_page_record() { return encyclopedia.Page.empty() ? nullptr : &encyclopedia.Page.back(); }

void ParsePos(const xmlNode *node)
{
    if (auto x = attribute(node, "x")) {
        reader.x = std::atoi(x->c_str());
        reader.x_big = reader.x_small = 0;
    }
    int_attribute(node, "y", reader.y);
}

void GetColorFromName(const std::string &name)
{
    struct named_colour {
        const char *name;
        int r, g, b;
    };
    static const named_colour colours[] = {
        {"silver", 192, 192, 192}, {"grey", 128, 128, 128}, {"maroon", 128, 0, 0},   {"green", 0, 128, 0},
        {"navy", 0, 0, 128},       {"olive", 128, 128, 0},  {"purple", 128, 0, 128}, {"teal", 0, 128, 128},
        {"white", 255, 255, 255},  {"black", 0, 0, 0},      {"red", 255, 0, 0},      {"lime", 0, 255, 0},
        {"blue", 0, 0, 255},       {"magenta", 255, 0, 255}, {"yellow", 255, 255, 0}, {"cyan", 0, 255, 255},
    };
    for (const named_colour &c : colours)
        if (strcasecmp(name.c_str(), c.name) == 0) {
            reader.r = c.r / 255.0f;
            reader.g = c.g / 255.0f;
            reader.b = c.b / 255.0f;
            return;
        }
}

// The attributes are read first, and a known colour name in the element's content then overrides
// all three parts.
void ParseColor(const xmlNode *node)
{
    float_attribute(node, "r", reader.r);
    float_attribute(node, "g", reader.g);
    float_attribute(node, "b", reader.b);
    if (auto name = content(node))
        GetColorFromName(*name);
}

void add_text(encyc_page &page, std::string text, std::string ref)
{
    encyc_text node;
    node.x = reader.x;
    node.x_big = reader.x_big;
    node.x_small = reader.x_small;
    node.y = reader.y;
    node.size = reader.size;
    node.r = reader.r;
    node.g = reader.g;
    node.b = reader.b;
    const int length = static_cast<int>(text.size());
    node.text = std::move(text);
    node.ref = std::move(ref);
    page.texts.push_back(std::move(node));
    // Moves the place behind the text by its character count. After five default characters from
    // column 0, x_big is 5, so the next text starts five default widths further right; a small
    // text counts in x_small instead.
    if (reader.size == ENCYC_TEXT_DEFAULT) {
        reader.x_big += length;
        reader.last_big = length;
        reader.last_small = 0;
    } else {
        reader.x_small += length;
        reader.last_big = 0;
        reader.last_small = length;
    }
}

// A link without a ref or title attribute takes the value of the link before it, since both stay
// in the reader. The place is set before add_text runs and so applies to this link's own text.
void ParseLink(const xmlNode *node)
{
    if (auto ref = attribute(node, "ref"))
        reader.ref = *ref;
    if (auto title = attribute(node, "title"))
        reader.title = *title;
    ParsePos(node);
}

// The flags every picture starts from; only its own attributes change them.
struct picture_flags {
    int mouseover = 0, xposupdate = 1, yposupdate = 1;
};

picture_flags read_picture_flags(const xmlNode *node)
{
    picture_flags flags;
    int_attribute(node, "mouseover", flags.mouseover);
    int_attribute(node, "xposupdate", flags.xposupdate);
    int_attribute(node, "yposupdate", flags.yposupdate);
    return flags;
}

void read_texture_name(const xmlNode *node)
{
    if (auto name = attribute(node, "name"))
        reader.id = load_texture_cached(name->c_str(), TEXTURE_KIND_UI);
}

encyc_image new_picture()
{
    encyc_image image;
    image.id = reader.id;
    image.u = reader.u;
    image.v = reader.v;
    image.u_end = reader.u_end;
    image.v_end = reader.v_end;
    return image;
}

// A hover picture takes the place of the page's last picture, all zero when there is none.
void copy_last_placement(const encyc_page &page, encyc_image &image)
{
    if (page.images.empty())
        return;
    const encyc_image &last = page.images.back();
    image.x = last.x;
    image.x_big = last.x_big;
    image.x_small = last.x_small;
    image.end_x = last.end_x;
    image.end_x_big = last.end_x_big;
    image.end_x_small = last.end_x_small;
    image.y = last.y;
    image.end_y = last.end_y;
}

// A picture of this size at the reader's place, or over the last one for a mouse-over picture; the place
// moves on as the flags ask.
void place_picture(encyc_page &page, const picture_flags &flags, int width, float height)
{
    encyc_image image = new_picture();
    if (flags.mouseover) {
        image.mouseover = true;
        copy_last_placement(page, image);
    } else {
        image.x = reader.x;
        image.x_big = reader.x_big;
        image.x_small = reader.x_small;
        image.end_x = reader.x + width;
        image.end_x_big = reader.x_big;
        image.end_x_small = reader.x_small;
        image.y = reader.y;
        image.end_y = static_cast<int>(static_cast<float>(reader.y) + height);
        if (flags.xposupdate)
            reader.x = image.end_x;
        // The new y is one line above the picture's lower edge, so that the next "nl" lands right
        // on it: from y 2, with height 100 and small text, y becomes 87 and "nl" brings it to 102,
        // which is end_y.
        if (flags.yposupdate)
            reader.y = static_cast<int>(static_cast<float>(reader.y) + height - static_cast<float>(line_height()));
    }
    page.images.push_back(image);
}

void ParseImage(encyc_page &page, const xmlNode *node)
{
    read_texture_name(node);
    ParsePos(node);
    if (auto xlen = attribute(node, "xlen"))
        reader.xlen = static_cast<int>(std::atof(xlen->c_str()));
    float_attribute(node, "ylen", reader.ylen);
    float_attribute(node, "u", reader.u);
    float_attribute(node, "v", reader.v);
    float_attribute(node, "uend", reader.u_end);
    float_attribute(node, "vend", reader.v_end);
    const picture_flags flags = read_picture_flags(node);
    place_picture(page, flags, reader.xlen, reader.ylen);
}

void ParseSimage(encyc_page &page, const xmlNode *node)
{
    read_texture_name(node);
    ParsePos(node);
    int_attribute(node, "isize", reader.isize);
    int_attribute(node, "tsize", reader.tsize);
    int_attribute(node, "tid", reader.tid);
    int_attribute(node, "size", reader.tile_size);
    const picture_flags flags = read_picture_flags(node);
    // The tile arithmetic divides by the tile size and by the tiles per row.
    if (reader.tsize <= 0 || reader.isize < reader.tsize) {
        log_error(__FILE__, __LINE__, "encyclopedia: tiled picture skipped (texture size %d, tile size %d)",
                  reader.isize, reader.tsize);
        return;
    }
    // Tiles are numbered row by row from 0. With isize 256 and tsize 64, m is 0.25 and a row has 4
    // tiles, so tid 6 is column 2 of row 1: u runs from 0.5 to 0.75 and v from 0.25 to 0.5.
    const float m = static_cast<float>(reader.tsize) / static_cast<float>(reader.isize);
    const int per_row = reader.isize / reader.tsize;
    const int tid = reader.tid < 0 ? 0 : reader.tid;
    // The corners go into the reader, where new_picture fetches them; a later "image" without
    // corners of its own uses them too.
    reader.u = static_cast<float>(tid % per_row) * m;
    reader.v = static_cast<float>(tid / per_row) * m;
    reader.u_end = reader.u + m;
    reader.v_end = reader.v + m;
    // tile_size is a percentage: 50 with a tsize of 64 shows the tile 32 base pixels wide and
    // high.
    const float shown = static_cast<float>(reader.tile_size) * static_cast<float>(reader.tsize) * 0.01f;
    place_picture(page, flags, static_cast<int>(shown), shown);
}

void start_page(const xmlNode *node)
{
    encyc_page page;
    if (auto name = attribute(node, "name"))
        page.name = *name;
    encyclopedia.Page.push_back(std::move(page));
    // Only the place starts again on a new page. Size, colour, texture and link values stay as the
    // page before left them.
    reader.x = start_x;
    reader.x_big = reader.x_small = 0;
    reader.y = start_y;
}

void read_content_element(encyc_page &page, const xmlNode *node)
{
    if (named(node, "Text")) {
        ParsePos(node);
        add_text(page, content(node).value_or(std::string()), std::string());
    } else if (named(node, "link")) {
        ParseLink(node);
        const int holder = numpage();
        add_text(page, reader.title, reader.ref);
        if (!reader.ref.empty() && !reader.title.empty())
            encyclopedia.raw_page_links.push_back({reader.ref, reader.title, holder});
    } else if (named(node, "image")) {
        ParseImage(page, node);
    } else if (named(node, "simage") || named(node, "ddsimage")) {
        ParseSimage(page, node);
    }
}

// One element's effect on the reader; false when reading of this level is to stop.
bool read_category_element(const xmlNode *node)
{
    if (named(node, "Page")) {
        // At the limit the false result makes ReadCategoryXML give up the rest of this level, so
        // that the refused page's content is not added to the page before it.
        if (static_cast<int>(encyclopedia.Page.size()) >= MAX_ENCYC_PAGES) {
            log_error("encyclopedia", __LINE__, "Too many Enc Pages, limit of %d hit", MAX_ENCYC_PAGES);
            return false;
        }
        start_page(node);
    } else if (named(node, "Size")) {
        if (auto size = content(node); size && !size->empty())
            reader.size = strcasecmp(size->c_str(), "Big") == 0 ? ENCYC_TEXT_DEFAULT : ENCYC_TEXT_SMALL;
    } else if (named(node, "Color")) {
        ParseColor(node);
    } else if (named(node, "pos")) {
        ParsePos(node);
    } else if (named(node, "nl")) {
        reader.x = start_x;
        reader.x_big = reader.x_small = 0;
        reader.y += line_height();
    } else if (named(node, "nlkx")) {
        reader.y += line_height();
        // Puts the next text under the start of the last one, where "nl" goes back to the left
        // margin. If five default characters took x_big from 10 to 15, it returns to 10.
        reader.x_big -= reader.last_big;
        reader.x_small -= reader.last_small;
    } else if (encyc_page *page = open_page_record()) {
        // Content before the first Page element has no page to join and is dropped, while size,
        // colour and place elements there still take effect.
        read_content_element(*page, node);
    }
    return true;
}

void ReadCategoryXML(const xmlNode *first)
{
    for (const xmlNode *node = first; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (!read_category_element(node))
            return;
        // During the reading max_y holds the greatest y reached on the page; ReadXML turns it into
        // the scroll length at the end.
        if (encyc_page *page = open_page_record(); page != nullptr && reader.y > page->max_y)
            page->max_y = reader.y;
        ReadCategoryXML(node->children);
    }
}

xml_document read_document(const std::string &path)
{
    return xml_document(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
}

// A category name is part of a path below the language's folder.
bool safe_category_name(const std::string &name)
{
    return !name.empty() && name[0] != '/' && name.find("..") == std::string::npos;
}

// False when the category file was found in neither folder.
bool read_category(const std::string &name)
{
    if (!safe_category_name(name)) {
        log_error(__FILE__, __LINE__, "encyclopedia: category \"%s\" is not a file name", name.c_str());
        return false;
    }
    xml_document document = read_document(std::string("languages/") + lang + "/Encyclopedia/" + name + ".xml");
    // The English file steps in when the language's own is missing or does not parse.
    if (!document)
        document = read_document("languages/en/Encyclopedia/" + name + ".xml");
    if (!document)
        return false;
    ReadCategoryXML(xmlDocGetRootElement(document.get()));
    return true;
}

void ReadIndexXML(const xmlNode *first)
{
    for (const xmlNode *node = first; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (named(node, "Category")) {
            if (static_cast<int>(encyclopedia.Category.size()) >= MAX_ENCYC_CATEGORIES) {
                if (!reader.too_many_categories_told)
                    log_error(__FILE__, __LINE__, "encyclopedia: more than %d categories, the rest ignored",
                              MAX_ENCYC_CATEGORIES);
                reader.too_many_categories_told = true;
            } else {
                const std::string name = content(node).value_or(std::string());
                encyclopedia.Category.push_back(name);
                // The category is already listed when its file turns out unreadable. The failure
                // ends this level of the index, so the categories after it there are not read.
                if (!read_category(name))
                    return;
            }
        }
        ReadIndexXML(node->children);
    }
}

bool same_text(const std::string &a, const std::string &b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// page_index must be filled before this is called. A root page that was not found is stored there
// as -1, and without the `root >= 0` test it would match a page of -1.
bool is_root_page(int page)
{
    for (int root : encyclopedia.page_index)
        if (root >= 0 && root == page)
            return true;
    return false;
}

// The root page a link on `page` is reached from, walking up by the first link to each page; -1 when
// no root is reached within the steps.
int root_of(int page)
{
    const std::vector<encyc_page_link> &links = encyclopedia.raw_page_links;
    // The limit ends walks that go round between pages linking to each other, and those stuck on a
    // page that nothing links to. The page itself is tested at step 0, so a root is found up to 9
    // links away.
    for (int step = 0; step < max_root_steps; ++step) {
        if (is_root_page(page))
            return page;
        if (page < 0 || page > numpage())
            return -1;
        const std::string &name = encyclopedia.Page[static_cast<size_t>(page)].name;
        for (const encyc_page_link &link : links)
            if (same_text(link.ref, name)) {
                page = link.page;
                break;
            }
    }
    return -1;
}

// A single target gets the plain title. Two to nine get an entry each with the target added, such
// as "Axe (Iron Axe)", so that equal titles can be told apart. Ten, the most the caller collects,
// add no entry.
void append_index_entries(const std::vector<std::string> &targets, const std::string &title, int root)
{
    if (targets.size() == 1) {
        encyclopedia.page_links.push_back({targets[0], title, root});
        return;
    }
    if (targets.size() >= static_cast<size_t>(max_index_targets))
        return;
    for (const std::string &target : targets)
        encyclopedia.page_links.push_back({target, title + " (" + target + ")", root});
}

} // namespace

int find_encyc_page(const std::string &name)
{
    for (size_t i = 0; i < encyclopedia.Page.size(); ++i)
        if (same_text(encyclopedia.Page[i].name, name))
            return static_cast<int>(i);
    return -1;
}

int encyc_scroll_length(int page)
{
    if (page < 0 || page > numpage())
        return 0;
    return encyclopedia.Page[static_cast<size_t>(page)].max_y;
}

void build_encyclopedia_title_index()
{
    for (int i = 0; i < 3; ++i)
        encyclopedia.page_index[i] = find_encyc_page(index_name[i]);
    std::vector<encyc_page_link> &raw = encyclopedia.raw_page_links;
    // Roots are found on the pages as read, before any link is moved to its root.
    std::vector<int> roots(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
        roots[i] = root_of(raw[i].page);
    for (size_t i = 0; i < raw.size(); ++i) {
        // From here on `page` is the root and no longer the page that holds the link. An empty
        // title marks a link as finished, and links without a root drop out that way.
        raw[i].page = roots[i];
        if (roots[i] < 0)
            raw[i].title.clear();
    }
    const int index_page = encyclopedia.page_index[ENCYC_INDEX_PAGE];
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].title.empty() || index_page < 0 || raw[i].page != index_page)
            continue;
        const std::string title = raw[i].title;
        std::vector<std::string> targets;
        for (size_t k = 0; k < raw.size(); ++k) {
            if (raw[k].title.empty() || raw[k].page != index_page || !same_text(raw[k].title, title))
                continue;
            // The title is cleared before the limit is tested, so a link beyond the tenth target
            // is used up as well and does not open a second group for the same title.
            if (k != i)
                raw[k].title.clear();
            if (targets.size() >= static_cast<size_t>(max_index_targets) || raw[k].ref.empty())
                continue;
            bool known = false;
            for (const std::string &t : targets)
                known = known || same_text(t, raw[k].ref);
            if (!known)
                targets.push_back(raw[k].ref);
        }
        raw[i].title.clear();
        append_index_entries(targets, title, index_page);
    }
    // The links are used up, so a second call looks up page_index again but adds no entries.
    raw.clear();
    raw.shrink_to_fit();
}

void ReadXML(const char *filename)
{
    // A fresh reader keeps the place, colour and link of an earlier reading out of this one. The
    // page list is not emptied here; FreeXML does that.
    reader = reader_state{};
    xml_document document = read_document(filename != nullptr ? filename : "");
    if (document)
        ReadIndexXML(xmlDocGetRootElement(document.get()));
    // Turns the greatest y into the distance the page can scroll: 1000 becomes 690, and anything
    // below 310 becomes 0. This may happen only once to a page, hence FreeXML before another
    // ReadXML.
    for (encyc_page &page : encyclopedia.Page)
        page.max_y = page.max_y < scroll_slack ? 0 : page.max_y - scroll_slack;
}

void FreeXML()
{
    encyclopedia = encyclopedia_state{};
    encyclopedia_window.last_search.clear();
    encyclopedia_window.have_last_search = false;
}
