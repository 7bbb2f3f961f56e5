// The icon bar's sets: read from the XML files, or built in when a file gives no icon.
#include "game/icon_window.h"

#include "core/asc.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/xmlcallbacks.h"
#include "core/xmlhelper.h"
#include "options/translate.h"

#include <libxml/tree.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace IconWindow {

namespace {

constexpr const char *read_xml_name = "bool IconWindow::Container::read_xml(icon_window_mode)";
constexpr const char *default_icons_name = "void IconWindow::Container::default_icons(icon_window_mode)";
// An icon file lists a few dozen icons; anything much larger is not one.
constexpr int64_t max_icon_file_size = 1 << 20;

// Element names match without regard to case.
bool named(const xmlNode *node, const char *name)
{
    return node->name != nullptr && strcasecmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

// Text that can't be converted comes back as an empty string. The converted buffer belongs to this
// function and is freed on either outcome.
std::string to_8bit(const char *utf8)
{
    char *converted = nullptr;
    std::string out;
    if (my_xmlStrncopy(&converted, utf8, 0) >= 0 && converted != nullptr)
        out = converted;
    std::free(converted);
    return out;
}

// Only the node's first child is read, so menu text that follows a nested element or a comment is
// not picked up.
std::vector<CommandQueue::Line> menu_lines(const xmlNode *node)
{
    std::vector<CommandQueue::Line> lines;
    const xmlNode *text = node->children;
    if (text == nullptr || text->content == nullptr)
        return lines;
    const std::string all = to_8bit(reinterpret_cast<const char *>(text->content));
    size_t start = 0;
    // Splits at newlines and drops empty lines: "a\n\nb" gives "a" and "b". The last line needs no
    // newline, since end then falls back to the size and the following start lies past it, which
    // ends the loop.
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        if (end > start)
            lines.emplace_back(all.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string tooltip(const char *help_name) { return get_named_string("tooltips", help_name); }

} // namespace

// When the attribute is absent, out keeps its value, so callers can preset a default. An attribute
// that is present but empty counts as found.
bool get_xml_field_string(std::string &out, const char *name, const xmlNode *node)
{
    const xmlAttr *attribute = xmlHasProp(node, reinterpret_cast<const xmlChar *>(name));
    if (attribute == nullptr)
        return false;
    out = to_8bit(quenvar_dovri::attribute_text(attribute));
    return true;
}

// Leaves *out alone on failure, as the string version does. Trailing characters after the digits
// are accepted, so "12px" reads as 12.
bool get_xml_field_int(int *out, const char *name, const xmlNode *node)
{
    std::string text;
    if (!get_xml_field_string(text, name, node) || text.empty())
        return false;
    // strtol sets errno on overflow but doesn't clear it on success, so an old ERANGE would
    // otherwise reject a good number. The INT_MIN and INT_MAX tests matter where long is wider
    // than int.
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    *out = static_cast<int>(value);
    return true;
}

// Returns null for an icon that is hidden, incomplete or of unknown type; read_element then leaves
// it out and goes on with the rest.
std::unique_ptr<Virtual_Icon> Container::icon_xml_factory(const xmlNode *node) const
{
    std::string type, help_name, help_text, param_name;
    // The ids start at -1 so that a missing or unreadable attribute fails the range check below.
    int image_id = -1, alt_image_id = -1;
    get_xml_field_string(type, "type", node);
    get_xml_field_string(help_name, "help_name", node);
    get_xml_field_string(help_text, "help_text", node);
    get_xml_field_string(param_name, "param_name", node);
    get_xml_field_int(&image_id, "image_id", node);
    get_xml_field_int(&alt_image_id, "alt_image_id", node);
    // Tested before the fields are checked, so a hidden icon is dropped without a log entry even
    // if its other fields are wrong.
    if (!help_name.empty() && is_hidden(help_name))
        return nullptr;
    const std::vector<CommandQueue::Line> lines = menu_lines(node);
    // Null means an icon without a context menu. The pointer refers to a local vector, which is
    // enough because Basic_Icon copies the lines.
    const std::vector<CommandQueue::Line> *menu = lines.empty() ? nullptr : &lines;
    // The sheet has 64 cells; an id beyond them would draw from outside it.
    constexpr int cells = 64;
    if (type.empty() || image_id < 0 || alt_image_id < 0 || image_id >= cells || alt_image_id >= cells ||
        param_name.empty() || (help_name.empty() && help_text.empty())) {
        log_error(__FILE__, __LINE__,
                  "icon window factory: xml field error type=[%s] image_id=[%d] alt_image_id=[%d] help_name=[%s] "
                  "help_text=[%s] param_name=[%s]\n",
                  type.c_str(), image_id, alt_image_id, help_name.c_str(), help_text.c_str(), param_name.c_str());
        return nullptr;
    }
    // A help text given in the file wins over the tooltip looked up by help_name.
    const std::string help = !help_text.empty() ? help_text : tooltip(help_name.c_str());
    if (type == "keypress")
        return std::make_unique<Keypress_Icon>(image_id, alt_image_id, help, menu, param_name);
    if (type == "#command")
        return std::make_unique<Command_Icon>(image_id, alt_image_id, help, menu, param_name);
    if (type == "window")
        return std::make_unique<Window_Icon>(image_id, alt_image_id, help, menu, param_name);
    if (type == "action_mode")
        return std::make_unique<Actionmode_Icon>(image_id, alt_image_id, help, menu, param_name);
    return nullptr;
}

namespace {

// An unknown name gives null, and a Multi_Icon with a null variable stays on its first child.
const int *multi_var_named(const std::string &name)
{
    for (const auto *v = Multi_Icon::multi_icon_vars; v->name != nullptr; ++v)
        if (name == v->name)
            return v->var;
    return nullptr;
}

} // namespace

// The result tells whether the document was usable, not whether it gave icons: a well-formed file
// whose icons are all hidden still returns true and adds nothing.
bool Container::read_xml(icon_window_mode mode)
{
    const char *file = mode == NEW_CHARACTER_ICONS ? "new_character_icon_window.xml"
                       : mode == MAIN_WINDOW_ICONS ? "main_icon_window.xml"
                                                   : nullptr;
    if (file == nullptr) {
        log_error(__FILE__, __LINE__, "%s : invalid icon mode\n", read_xml_name);
        return false;
    }
    // An absent file is an ordinary case and is not logged, unlike one that exists but can't be
    // read.
    if (!qd_file_exists_anywhere(file))
        return false;
    xmlDoc *doc = xml_read_data_file(file, max_icon_file_size);
    if (doc == nullptr) {
        log_error(__FILE__, __LINE__, "%s : Can't open file [%s]\n", read_xml_name, file);
        return false;
    }
    const xmlNode *root = xmlDocGetRootElement(doc);
    bool ok = true;
    if (root == nullptr) {
        log_error(__FILE__, __LINE__, "%s : Empty xml document\n", read_xml_name);
        ok = false;
    } else if (!named(root, "icon_window")) {
        log_error(__FILE__, __LINE__, "%s : Not icon_window file\n", read_xml_name);
        ok = false;
    } else {
        // The root's children also include the whitespace between elements as text nodes, which
        // are skipped here.
        for (const xmlNode *node = root->children; node != nullptr; node = node->next)
            if (node->type == XML_ELEMENT_NODE)
                read_element(node);
    }
    // Both error branches above fall through to here so that the document is freed once on each
    // path. The icons hold their own copies of the texts and don't refer to the nodes.
    xmlFreeDoc(doc);
    return ok;
}

// Appends to icons in document order, which thus fixes the order in the bar. Elements with other
// names are ignored.
void Container::read_element(const xmlNode *node)
{
    if (named(node, "icon")) {
        if (auto icon = icon_xml_factory(node))
            icons.push_back(std::move(icon));
    } else if (named(node, "multi_icon")) {
        std::string control_name;
        if (!get_xml_field_string(control_name, "control_name", node) || control_name.empty()) {
            log_error(__FILE__, __LINE__, "%s : invalid multi icon control_name\n", read_xml_name);
            return;
        }
        std::vector<std::unique_ptr<Virtual_Icon>> children;
        for (const xmlNode *child = node->children; child != nullptr; child = child->next)
            if (child->type == XML_ELEMENT_NODE && named(child, "icon"))
                if (auto icon = icon_xml_factory(child))
                    children.push_back(std::move(icon));
        // A multi icon needs a child to show; one whose every child was left out is left out too.
        if (children.empty()) {
            log_error(__FILE__, __LINE__, "%s : multi icon [%s] without icons\n", read_xml_name, control_name.c_str());
            return;
        }
        // The order of the children matters: the control variable's value is the index of the
        // child to show. Children the factory left out take no place, so those after them move up
        // by one.
        icons.push_back(std::make_unique<Multi_Icon>(multi_var_named(control_name), std::move(children)));
    } else if (named(node, "image_settings")) {
        // Preset to the supported size, so a missing or unreadable display_size logs nothing.
        int display_size = 32;
        get_xml_field_int(&display_size, "display_size", node);
        if (display_size != 32)
            log_error(__FILE__, __LINE__, "Setting the icon size from the XML file is no longer supported.");
    }
}

namespace {

// One row of the built-in sets. help_name serves twice: as the tooltip's key and as the window or
// action mode name.
struct default_icon {
    enum kind { action_mode, window } what;
    int image, alt;
    const char *help_name;   // also the parameter
};

// The main set is split in two because the sit and stand icon, a Multi_Icon that doesn't fit a
// table row, goes between the parts.
constexpr default_icon main_icons_before_sit[] = {{default_icon::action_mode, 0, 18, "walk"}};
constexpr default_icon main_icons_after_sit[] = {
    {default_icon::action_mode, 2, 20, "look"},    {default_icon::action_mode, 15, 35, "use"},
    {default_icon::action_mode, 47, 46, "use_witem"}, {default_icon::action_mode, 4, 22, "trade"},
    {default_icon::action_mode, 5, 23, "attack"},  {default_icon::window, 11, 29, "invent"},
    {default_icon::window, 9, 27, "spell"},        {default_icon::window, 12, 32, "manu"},
    {default_icon::window, 45, 44, "emotewin"},    {default_icon::window, 19, 21, "quest"},
    {default_icon::window, 36, 37, "map"},         {default_icon::window, 3, 6, "info"},
    {default_icon::window, 10, 24, "buddy"},       {default_icon::window, 13, 33, "stats"},
    {default_icon::window, 1, 28, "console"},      {default_icon::window, 39, 38, "help"},
    {default_icon::window, 14, 34, "opts"},
};
constexpr default_icon new_character_icons[] = {
    {default_icon::window, 39, 38, "help"},
    {default_icon::window, 14, 34, "opts"},
};

std::unique_ptr<Virtual_Icon> make_default(const default_icon &d)
{
    const std::string help = tooltip(d.help_name);
    if (d.what == default_icon::window)
        return std::make_unique<Window_Icon>(d.image, d.alt, help, nullptr, d.help_name);
    return std::make_unique<Actionmode_Icon>(d.image, d.alt, help, nullptr, d.help_name);
}

template <size_t N> void add_defaults(std::vector<std::unique_ptr<Virtual_Icon>> &icons, const default_icon (&set)[N])
{
    for (const default_icon &d : set)
        icons.push_back(make_default(d));
}

} // namespace

// Adds to whatever icons already holds and doesn't clear it first.
void Container::default_icons(icon_window_mode mode)
{
    if (mode == MAIN_WINDOW_ICONS) {
        add_defaults(icons, main_icons_before_sit);
        std::vector<std::unique_ptr<Virtual_Icon>> sit_or_stand;
        // The sit icon must come first: you_sit at 0 selects it and 1 selects the stand icon. Both
        // press the same key, so only the picture and the tooltip differ.
        sit_or_stand.push_back(std::make_unique<Keypress_Icon>(7, 25, tooltip("sit"), nullptr, "#K_SIT"));
        sit_or_stand.push_back(std::make_unique<Keypress_Icon>(8, 26, tooltip("stand"), nullptr, "#K_SIT"));
        icons.push_back(std::make_unique<Multi_Icon>(multi_var_named("you_sit"), std::move(sit_or_stand)));
        add_defaults(icons, main_icons_after_sit);
        log_error(__FILE__, __LINE__, "%s : Using default main icons\n", default_icons_name);
    } else if (mode == NEW_CHARACTER_ICONS) {
        add_defaults(icons, new_character_icons);
        log_error(__FILE__, __LINE__, "%s : Using default new character icons\n", default_icons_name);
    } else {
        log_error(__FILE__, __LINE__, "%s : Invalid mode for defaul icons\n", default_icons_name);
    }
}

} // namespace IconWindow
