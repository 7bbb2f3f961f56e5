// The book model, the book files and the content of server pages.
#include "books/book.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <libxml/parser.h>

#include "core/asc.h"
#include "core/extendedexception.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/qdpathwrapper.h"
#include "core/xmlcallbacks.h"
#include "core/xmlvalues.h"
#include "options/translate.h"

namespace quenvar_dovri {

namespace {

using exception_code = ExtendedException::ExceptionCodes;

// Turns book files and server messages into the list of items that the layout later cuts into
// pages. read_book parses an XML file and walks it through add_xml_content, add_xml_page and the
// text and image adders; add_server_content splits a binary page into records and hands pictures
// to add_server_image. Both paths append to items in the order read. Failures leave through raise
// as an ExtendedException that carries the caller's function and line. Text nodes from libxml2 are
// converted to 8 bits on the way, while server bytes are taken as they come.
[[noreturn]] void raise(uint32_t number, const std::string &text, const char *function, int line)
{
    throw ExtendedException(number, text, __FILE__, function, static_cast<uint32_t>(line));
}

// Matches elements only, so whitespace and comments between tags do not pass, and ignores case: a
// tag spelled "Page" matches "page". A null node gives false.
bool named(const xmlNode *node, const char *name)
{
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

// UTF-8 from libxml2 as the client's 8-bit text.
std::string latin1(const xmlChar *utf8)
{
    char *converted = nullptr;
    // The converted text comes back in a buffer of its own, freed here once the string has copied
    // it. A failed conversion ends as an empty string, so callers cannot tell it from empty text.
    if (my_xmlStrncopy(&converted, reinterpret_cast<const char *>(utf8), 0) < 0 || converted == nullptr)
        return {};
    std::string text(converted);
    std::free(converted);
    return text;
}

// The content of the element's first child node, the one text a book element holds; null when none.
const xmlChar *first_child_content(const xmlNode *element)
{
    // Only the first child counts. Text behind a nested element is not found, because an element
    // node has no content of its own.
    const xmlNode *child = element->children;
    if (child == nullptr || child->content == nullptr || child->content[0] == '\0')
        return nullptr;
    return child->content;
}

// Low byte first: the bytes 0x2C 0x01 give 300. Both bytes must exist, so callers check the length
// before they call.
uint16_t u16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Missing book files in one language folder are not worth a word: the English one is tried next.
constexpr int book_parse_options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

using xml_document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// The document, or null; `why` says what is wrong with a file that is there, empty for one that is not.
xml_document parse_book_file(const std::string &path, std::string &why)
{
    return xml_document(xml_read_file_or_why(path.c_str(), book_parse_options, why), xmlFreeDoc);
}

} // namespace

// In the initialiser list file_name means the parameter, so the texture request does not depend on
// the member being set first.
BookImage::BookImage(const std::string &file_name, int x, int y, int width, int height, float u_start,
                     float v_start, float u_end, float v_end)
    : file_name(file_name), x(x), y(y), width(width), height(height),
      texture(load_texture_cached(file_name.c_str(), TEXTURE_KIND_IMAGE)), u_start(u_start), v_start(v_start),
      u_end(u_end), v_end(v_end)
{
}

Book::Book(PaperType paper_type, const std::string &title, int id) : paper_type(paper_type), title(title), id(id) {}

// The returned book has its items but no pages yet. Every failure throws, so a caller never gets a
// half-read book.
Book Book::read_book(const std::string &file_name, PaperType paper_type, int id)
{
    std::string path = std::string("languages/") + lang + "/" + file_name;
    std::string why;
    xml_document document = parse_book_file(path, why);
    if (!document) {
        const std::string english = "languages/en/" + file_name;
        // The English file's own failure is told below, once.
        if (!why.empty() && path != english)
            log_error(__FILE__, __LINE__, "%s could not be read: %s", path.c_str(), why.c_str());
        path = english;
        // path and document are replaced together, so the messages below name the English file
        // even though the one in the player's language was tried first.
        document = parse_book_file(path, why);
    }
    // A book file that is there but damaged is not missing: the player and the log get the parser's reason.
    if (!document && !why.empty()) {
        const std::string text = path + " could not be read: " + why;
        print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text.c_str()), -1);
        raise(exception_code::ec_invalid_parameter, text, "read_book", __LINE__);
    }
    // A damaged file has already thrown above, so a null document here means that the file is not
    // there.
    if (!document) {
        char text[200];
        safe_snprintf(text, sizeof text, book_open_err_str, path.c_str());
        print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
        raise(exception_code::ec_file_not_found, text, "read_book", __LINE__);
    }
    const xmlNode *root = xmlDocGetRootElement(document.get());
    if (root == nullptr)
        raise(exception_code::ec_invalid_parameter, "Error while parsing: " + path, "read_book", __LINE__);
    if (!named(root, "book"))
        raise(exception_code::ec_invalid_parameter, "Root element in " + path + " is not <book>", "read_book",
              __LINE__);
    // xmlGetProp returns a copy that has to be released with xmlFree. It is null only when the
    // attribute is absent: title="" passes and gives an empty title.
    xmlChar *title = xmlGetProp(root, reinterpret_cast<const xmlChar *>("title"));
    if (title == nullptr)
        raise(exception_code::ec_invalid_parameter,
              "Root element in " + path + " does not contain a title=\"<short title>\" property.", "read_book",
              __LINE__);
    // The title is shown in the window's title bar as 8-bit text like every other text of the book.
    Book book(paper_type, latin1(title), id);
    xmlFree(title);
    // The items copy their strings out of the tree, so the book can outlive the document, which is
    // freed on return.
    book.add_xml_content(root->children);
    return book;
}

// The page elements only group the file: their items go into one list with no mark where a page
// ended, so the layout does not see the file's page borders.
void Book::add_xml_content(const xmlNode *first)
{
    for (const xmlNode *node = first; node != nullptr; node = node->next)
        if (named(node, "page"))
            add_xml_page(node->children);
}

// Unknown elements and loose text are skipped without a log line.
void Book::add_xml_page(const xmlNode *first)
{
    for (const xmlNode *node = first; node != nullptr; node = node->next) {
        if (named(node, "title"))
            add_xml_text(ContentType::TITLE, node);
        else if (named(node, "author"))
            add_xml_text(ContentType::AUTHOR, node);
        else if (named(node, "text"))
            add_xml_text(ContentType::TEXT, node);
        else if (named(node, "image"))
            add_xml_image(node);
    }
}

void Book::add_xml_text(ContentType type, const xmlNode *element)
{
    // An element without text adds no item at all, not an empty one.
    if (const xmlChar *content = first_child_content(element))
        items.emplace_back(type, latin1(content));
}

void Book::add_xml_image(const xmlNode *element)
{
    xmlChar *src = xmlGetProp(element, reinterpret_cast<const xmlChar *>("src"));
    // A picture without src is skipped silently, while one without a caption is kept with an empty
    // text.
    if (src == nullptr)
        return;
    const BookImage image(reinterpret_cast<const char *>(src), xmlGetInt(element, "x"), xmlGetInt(element, "y"),
                          xmlGetInt(element, "w"), xmlGetInt(element, "h"), xmlGetFloat(element, "u_start", 0.0f),
                          xmlGetFloat(element, "v_start", 1.0f), xmlGetFloat(element, "u_end", 1.0f),
                          xmlGetFloat(element, "v_end", 0.0f));
    xmlFree(src);
    const xmlChar *content = first_child_content(element);
    items.emplace_back(image, content != nullptr ? latin1(content) : std::string());
}

// A record is a kind byte, a 16-bit payload size and the payload. The bytes 02 05 00 followed by
// "Hello" add one TEXT item and move at on by 8.
void Book::add_server_content(const unsigned char *data, unsigned length)
{
    for (unsigned at = 0; at < length;) {
        // The order of the tests matters: with fewer than 3 bytes left, length - at - 3 would wrap
        // round as unsigned and u16 would read past the end. Once both pass, at + 3 + size is at
        // most length, so the loop ends exactly there.
        if (length - at < 3 || length - at - 3 < u16(data + at + 1))
            raise(exception_code::ec_invalid_parameter, "Incomplete server book item", "add_server_content",
                  __LINE__);
        const unsigned kind = data[at], size = u16(data + at + 1);
        const unsigned char *payload = data + at + 3;
        // The fixed cost per item limits the number of items as well: records with no payload fill
        // the 262144 bytes after 4096 of them. Going over drops this record and the rest of the
        // page without an exception.
        if (server_content + size + server_item_cost > server_content_cap) {
            if (!server_cap_told)
                log_error(__FILE__, __LINE__, "Book %d from the server holds %zu bytes: the rest of it is dropped",
                          id, server_content);
            server_cap_told = true;
            break;
        }
        // Counted before the kind is looked at, so skipped and unknown records use up the
        // allowance too.
        server_content += size + server_item_cost;
        switch (kind) {
        case 0:
        case 1:
        case 2:
            // The cast relies on TITLE, AUTHOR and TEXT having the values 0 to 2 in ContentType;
            // renumbering the enum would break it.
            items.emplace_back(static_cast<ContentType>(kind),
                               std::string(reinterpret_cast<const char *>(payload), size));
            break;
        case 3:
            add_server_image(payload, size);
            break;
        case 6:
            break;
        default:
            log_error(__FILE__, __LINE__, "Unknown book item type %d", static_cast<int>(kind));
            break;
        }
        at += 3 + size;
    }
    // items_laid_out keeps its value, which lets update_layout place just the new items behind the
    // old ones.
    laid_out = false;
}

// The payload is a 16-bit name length, the name, a 16-bit caption length, the caption and 12 bytes
// of coordinates. With a name of 5 bytes and a caption of 3 the coordinates start at 12 and the
// payload needs 24 bytes.
void Book::add_server_image(const unsigned char *payload, unsigned length)
{
    const char *function = "add_server_image";
    if (length < 2)
        raise(exception_code::ec_invalid_parameter, "Incomplete image file name length in server book", function,
              __LINE__);
    const unsigned name_length = u16(payload);
    // Each length is proved to fit before the bytes behind it are read. The sums cannot wrap,
    // since two 16-bit lengths plus 16 stay far below the limit of unsigned.
    if (length < 2 + name_length)
        raise(exception_code::ec_invalid_parameter, "Incomplete image file name data in server book", function,
              __LINE__);
    if (length < 4 + name_length)
        raise(exception_code::ec_invalid_parameter, "Incomplete caption length in server book", function, __LINE__);
    const unsigned caption_length = u16(payload + 2 + name_length);
    if (length < 4 + name_length + caption_length)
        raise(exception_code::ec_invalid_parameter, "Incomplete image caption in server book", function, __LINE__);
    if (length < 16 + name_length + caption_length)
        raise(exception_code::ec_invalid_parameter, "Incomplete image coordinates in server book", function,
              __LINE__);
    const std::string file_name(reinterpret_cast<const char *>(payload + 2), name_length);
    // The name goes to the texture cache, which opens it below the data folder.
    if (!safe_book_file_name(file_name))
        raise(exception_code::ec_invalid_parameter, "Unsafe image file name in server book", function, __LINE__);
    const std::string caption(reinterpret_cast<const char *>(payload + 4 + name_length), caption_length);
    // Four 16-bit values give x, y, width and height, then come four single bytes. All are
    // unsigned, so a server picture has no negative position.
    const unsigned char *box = payload + 4 + name_length + caption_length;
    // The record's order is u_start, u_end, v_start, v_end; each byte is the coordinate as it stands.
    items.emplace_back(BookImage(file_name, u16(box), u16(box + 2), u16(box + 4), u16(box + 6), float(box[8]),
                                 float(box[10]), float(box[9]), float(box[11])),
                       caption);
}

// Judges the text alone and does not look at the disk. An empty name passes, and ".." is refused
// anywhere, so "a..b.dds" fails too.
bool safe_book_file_name(const std::string &name)
{
    // A std::string can hold a NUL, but code that takes c_str() stops there and would open another
    // name than the one checked here.
    if (name.find('\0') != std::string::npos || name.find("..") != std::string::npos)
        return false;
    if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
        return false;
    const bool drive = name.size() >= 2 && name[1] == ':' &&
                       ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
    return !drive;
}

} // namespace quenvar_dovri
