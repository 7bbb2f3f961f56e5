// The book collection: start-up's race and knowledge books, READ_BOOK with its two sources, and the page
// requests of books the server sends piece by piece.
#include "books/book_collection.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <libxml/parser.h>

#include "character/knowledge.h"
#include "character/new_character.h"
#include "core/asc.h"
#include "core/extendedexception.h"
#include "core/print_sink.h"
#include "core/qdloggingwrapper.h"
#include "core/xmlcallbacks.h"
#include "net/connection.h"
#include "net/protocol.h"

namespace quenvar_dovri {

namespace {

using exception_code = ExtendedException::ExceptionCodes;

// Keeps the client's books by id and fills the collection from disk and from the server.
// initialize loads the start-up books; open_book shows a book already held or asks the server for
// its first page, and server messages arrive at read_network_book, whose first byte chooses
// between a local file and a book sent in pieces. New books from either source pass through
// add_server_book, which lists them by arrival and forgets an old one at the limit; start-up books
// are not in that list. The inner methods mostly throw, and initialize and read_network_book log
// what reaches them.
[[noreturn]] void raise(uint32_t number, const std::string &text, const char *function, int line)
{
    throw ExtendedException(number, text, __FILE__, function, static_cast<uint32_t>(line));
}

// Low byte first: 0x15 0x27 gives 10005. The caller must have checked that two bytes are there.
uint16_t u16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The server's byte is not the enum's value: 1 means PAPER, which is 0 in the enum, and everything
// else becomes BOOK.
Book::PaperType paper_of(unsigned char byte) { return byte == 1 ? Book::PAPER : Book::BOOK; }

// The case of the name is ignored, and nodes other than elements never match, so the blank text
// between tags is passed over.
bool named(const xmlNode *node, const char *name)
{
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

// Moves knowledge books to ids of their own: knowledge id 5 becomes book id 10005.
constexpr long knowledge_book_offset = 10000;
// Ids beyond this are not read at all: the book id above them would not be an int.
constexpr long largest_knowledge_id = 1000000000L;

// A knowledge id as atoi reads it (0 for a text without digits); one too large for a long is out of range.
long knowledge_id_of(const char *text)
{
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good id look too large. Overflow in either direction gives a value just above the limit,
    // which the caller's range check refuses.
    errno = 0;
    const long id = std::strtol(text, nullptr, 10);
    return errno == ERANGE ? largest_knowledge_id + 1 : id;
}

} // namespace

BookCollection &BookCollection::get_instance()
{
    // Built at the first call and the same object from then on.
    static BookCollection collection;
    return collection;
}

void BookCollection::initialize()
{
    static const std::vector<std::pair<const char *, int>> race_books = {
        {"books/races/human.xml", book_human}, {"books/races/dwarf.xml", book_dwarf},
        {"books/races/elf.xml", book_elf},     {"books/races/gnome.xml", book_gnome},
        {"books/races/grolak.xml", book_grolak}, {"books/races/vesperi.xml", book_vesperi},
    };
    for (const auto &[file_name, id] : race_books) {
        // Each book has its own try, so one that cannot be read is logged and the others still
        // load.
        try {
            add_book(Book::read_book(file_name, Book::BOOK, id));
        } catch (const std::exception &e) {
            log_error(__FILE__, __LINE__, "%s(): %s", "initialize", e.what());
        }
    }
    // The index comes after the race books. As add_book keeps the first book of an id, a race book
    // wins if both use the same one.
    try {
        read_knowledge_book_index();
    } catch (const std::exception &e) {
        log_error(__FILE__, __LINE__, "%s(): %s", "initialize", e.what());
    }
}

// The first book under an id stays: emplace does not replace it, and the new one is dropped with a
// log line. The id is copied before the move because both the key and the message need it.
void BookCollection::add_book(Book &&book)
{
    const int id = book.id;
    if (!books.emplace(id, std::move(book)).second)
        log_error(__FILE__, __LINE__, "A book with ID %d was already present", id);
}

// Throws for an unknown id instead of returning null. The reference lasts only until that book is
// erased, which add_server_book can do.
Book &BookCollection::get_book(int id)
{
    const auto found = books.find(id);
    if (found == books.end())
        raise(exception_code::ec_item_not_found, "Book with id " + std::to_string(id) + " not found", "get_book",
              __LINE__);
    return found->second;
}

void BookCollection::open_book(int id)
{
    try {
        window.display(get_book(id));
    } catch (const ExtendedException &) {
        // The exception is the ordinary way to learn that the book is not held. Nothing is shown
        // yet; the window opens when the server's answer has been read.
        request_server_page(id, 0);
    }
}

void BookCollection::request_server_page(int book_id, int page)
{
    // Both numbers are cut to 16 bits and sent low byte first. Book 10005, page 0 goes out as the
    // message byte followed by 15 27 00 00 in hex.
    const auto id = static_cast<uint16_t>(book_id), index = static_cast<uint16_t>(page);
    const unsigned char message[5] = {client_msg::REQUEST_BOOK_PAGE, static_cast<unsigned char>(id & 0xFF),
                                      static_cast<unsigned char>(id >> 8), static_cast<unsigned char>(index & 0xFF),
                                      static_cast<unsigned char>(index >> 8)};
    my_tcp_send(message, sizeof message);
}

void BookCollection::read_network_book(const unsigned char *data, unsigned length)
{
    if (data == nullptr || length == 0)
        return;
    // Whatever the readers throw ends here as a log line, so a broken message does not disturb the
    // caller.
    try {
        switch (data[0]) {
        case 0:
            read_local_book(data + 1, length - 1);
            break;
        case 1:
            read_server_book(data + 1, length - 1);
            break;
        default:
            raise(exception_code::ec_invalid_parameter, "Unknown book source ID " + std::to_string(data[0]),
                  "read_network_book", __LINE__);
        }
    } catch (const std::exception &e) {
        log_error(__FILE__, __LINE__, "%s(): %s", "read_network_book", e.what());
    }
}

// The data is a paper byte, a 16-bit id and the file name, which has no terminator and runs to the
// end of the message.
void BookCollection::read_local_book(const unsigned char *data, unsigned length)
{
    if (length < 3)
        raise(exception_code::ec_invalid_parameter, "Incomplete local book description from the server",
              "read_local_book", __LINE__);
    const int id = u16(data + 1);
    // A book already held is shown as it is; the file name in the message is then not even looked
    // at.
    if (const auto found = books.find(id); found != books.end()) {
        window.display(found->second);
        return;
    }
    // The name is appended to the language folders: it must stay below them.
    const std::string file_name(reinterpret_cast<const char *>(data + 3), length - 3);
    if (!safe_book_file_name(file_name))
        raise(exception_code::ec_invalid_parameter, "Unsafe book file name from the server", "read_local_book",
              __LINE__);
    add_server_book(Book::read_book(file_name, paper_of(data[0]), id));
    // The book was moved into the collection, so it is fetched from there: the window needs the
    // stored one, not the temporary.
    window.display(get_book(id));
}

// The id must not be in the collection yet, and both callers look first. Otherwise add_book would
// drop the new book while its id still went into server_books, and a start-up book could later be
// erased through that entry.
void BookCollection::add_server_book(Book &&book)
{
    const int id = book.id;
    if (server_books.size() >= max_server_books) {
        // The book shown stays: its window draws it from the collection.
        auto oldest = server_books.begin();
        // Takes the second oldest when the oldest is on show. With a single entry there is no
        // other choice, so that one goes.
        if (*oldest == window.book_id && server_books.size() > 1)
            ++oldest;
        if (!server_books_cap_told)
            log_error(__FILE__, __LINE__, "More than %zu books from the server: book %d and each oldest after it "
                      "is forgotten for a new one", max_server_books, *oldest);
        server_books_cap_told = true;
        // The book goes before its list entry, because oldest still has to be valid to name it.
        books.erase(*oldest);
        server_books.erase(oldest);
    }
    add_book(std::move(book));
    server_books.push_back(id);
}

// The data is a paper byte, a 16-bit id, a page count byte, a 16-bit title length, the title and
// then the items. With a title of 4 bytes the items start at byte 10.
void BookCollection::read_server_book(const unsigned char *data, unsigned length)
{
    if (length < 6) {
        log_error(__FILE__, __LINE__, "Incomplete server book description from the server");
        return;
    }
    const unsigned title_length = u16(data + 4);
    if (length < 6 + title_length) {
        log_error(__FILE__, __LINE__, "Invalid title length in server book description");
        return;
    }
    const int id = u16(data + 1);
    // Only the first page creates the book, so the paper and title of later pages are ignored and
    // their items are appended.
    if (books.find(id) == books.end())
        add_server_book(
            Book(paper_of(data[0]), std::string(reinterpret_cast<const char *>(data + 6), title_length), id));
    Book &book = get_book(id);
    // The counters change before the items are read, so a page with a broken item still counts as
    // received and no longer as pending.
    ++book.server_pages_received;
    book.page_request_pending = false;
    book.server_page_count = data[3];
    book.add_server_content(data + 6 + title_length, length - 6 - title_length);
    window.display(book);
}

void BookCollection::read_knowledge_book_index()
{
    static const char path[] = "knowledge.xml";
    static const char err[] = "Can't open knowledge book index";
    std::string why;
    // The pointer frees the document on every way out, including the throws below. The nodes given
    // to parse_knowledge_item are valid only while it lives.
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xml_read_file_or_why(path, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING, why), xmlFreeDoc);
    // An index that is there but damaged is not missing: the player and the log get the parser's reason.
    if (!document && !why.empty()) {
        const std::string text = std::string(path) + " could not be read: " + why;
        print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text.c_str()), -1);
        raise(exception_code::ec_invalid_parameter, text, "read_knowledge_book_index", __LINE__);
    }
    if (!document) {
        // The player is told here because the exception itself gets no further than the log in
        // initialize.
        print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(err), -1);
        raise(exception_code::ec_file_not_found, err, "read_knowledge_book_index", __LINE__);
    }
    const xmlNode *root = xmlDocGetRootElement(document.get());
    if (root == nullptr)
        raise(exception_code::ec_invalid_parameter, std::string("Error while parsing: ") + path,
              "read_knowledge_book_index", __LINE__);
    if (!named(root, "Knowledge_Books"))
        raise(exception_code::ec_file_not_found,
              std::string("Root element in ") + path + " is not <Knowledge_Books>", "read_knowledge_book_index",
              __LINE__);
    parse_knowledge_item(root->children);
}

// Each Knowledge element holds a book's file name as its text and the knowledge id in its ID
// attribute. An entry that fails is left out and the loop goes on with the next.
void BookCollection::parse_knowledge_item(const xmlNode *first)
{
    for (const xmlNode *node = first; node != nullptr; node = node->next) {
        if (!named(node, "Knowledge") || node->children == nullptr || node->children->content == nullptr ||
            node->children->content[0] == '\0')
            continue;
        xmlChar *id_text = xmlGetProp(node, reinterpret_cast<const xmlChar *>("ID"));
        if (id_text == nullptr) {
            log_error(__FILE__, __LINE__, "Knowledge Item does not contain an ID property.");
            continue;
        }
        const long id = knowledge_id_of(reinterpret_cast<const char *>(id_text));
        xmlFree(id_text);
        // Both bounds are needed: they keep id + knowledge_book_offset within an int for the cast
        // below.
        if (id < -largest_knowledge_id || id > largest_knowledge_id) {
            log_error(__FILE__, __LINE__, "Knowledge Item ID %ld is out of range", id);
            continue;
        }
        char *file_name = nullptr;
        my_xmlStrncopy(&file_name, reinterpret_cast<const char *>(node->children->content), 0);
        // Takes over the copied name so that it is freed on each way out of this pass, also when
        // read_book throws.
        const std::unique_ptr<char, decltype(&std::free)> owned(file_name, std::free);
        try {
            add_book(Book::read_book(file_name != nullptr ? file_name : "", Book::BOOK,
                                     static_cast<int>(id + knowledge_book_offset)));
        } catch (const ExtendedException &e) {
            log_error(__FILE__, __LINE__, "%s(): %s", "parse_knowledge_item", e.what());
            continue;
        }
        // The knowledge table has no entry for other ids: their books are kept, marked nowhere.
        if (id < 0 || id >= KNOWLEDGE_LIST_SIZE) {
            log_error(__FILE__, __LINE__, "Knowledge book %ld has no entry in the knowledge list", id);
            continue;
        }
        // Reached only after the book was read and the id found to be within the table. Knowledge
        // id 5 marks entry 5, while its book is stored under 10005.
        knowledge_list[id].has_book = 1;
    }
}

} // namespace quenvar_dovri
