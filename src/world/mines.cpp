/*
 * Keeps two tables: model definitions read from XML, and the mines lying on the current map,
 * indexed by the server's mine id. A slot is free while its obj_3d_id is -1, and placing and
 * removing both test this before touching a 3D object. Single placements and whole lists end in
 * add_mine_model, which looks the model up by type, so the definitions have to be loaded before
 * mines arrive.
 */
#include "world/mines.h"

#include "core/asc.h"
#include "core/print_sink.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "core/xmlcallbacks.h"
#include "core/xmlvalues.h"
#include "options/translate.h"
#include "world/byte_view.h"
#include "world/objects.h"
#include "world/tiles.h"

#include <libxml/parser.h>

#include <cerrno>
#include <cstring>
#include <strings.h>

mine_def mine_defs[MAX_MINE_DEFS];
int num_mine_defs = 0;
mine mine_list[NUM_MINES];

namespace {

constexpr const char config_file[] = "mines.xml";
constexpr size_t mine_entry = 6;   // x u16, y u16, mine id u8, type u8
constexpr int model_name_read = 100;

// Static storage starts as zeros and an object id of 0 would count as an occupied slot, so this
// constructor frees the whole table during static initialization.
struct free_slots {
    free_slots() { remove_all_mines(); }
} const initially_free;

bool named(const xmlNode *node, const char *name)
{
    return node->name != nullptr && strcasecmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

// The first definition with the id and a non-empty file name wins, so a later duplicate has no
// effect. An unknown type is logged and gives an empty name, which the caller still hands to
// add_q3d.
const char *model_of(int type)
{
    for (int i = 0; i < num_mine_defs; ++i)
        if (mine_defs[i].id == type && mine_defs[i].file[0] != '\0')
            return mine_defs[i].file;
    log_error(__FILE__, __LINE__, "Invalid mine type was requested!\n");
    return "";
}

// The caller must have checked that mine_id is in range and its slot free, since the entry is
// overwritten here. Cells are half a unit wide and the model stands in the middle of one: cell 10
// gives 0.5 * 10 + 0.25 = 5.25.
void add_mine_model(int x, int y, int type, int mine_id)
{
    const float z = get_tile_height(static_cast<float>(x), static_cast<float>(y));
    mine_list[mine_id] = mine{x, y, type,
                              add_q3d(model_of(type), 0.5f * static_cast<float>(x) + 0.25f,
                                      0.5f * static_cast<float>(y) + 0.25f, z, 0.0f, 0.0f, 0.0f, 1, 0, 1.0f, 1.0f,
                                      1.0f, 1)};
}

} // namespace

// New definitions go after those already in the table. A bad child turns the result to 0 but the
// loop goes on, so valid ones after it are still kept.
int parse_mine_defs(xmlNode *node)
{
    if (node == nullptr)
        return 0;
    int ok = 1;
    for (xmlNode *child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ENTITY_REF_NODE) {
            // The content of an entity reference hangs below its node, hence the recursion; &=
            // keeps an earlier failure from being overwritten.
            ok &= parse_mine_defs(child->children);
        } else if (child->type != XML_ELEMENT_NODE) {
            // Whitespace and comments between the elements are no error.
            continue;
        } else if (!named(child, "mine")) {
            log_error(__FILE__, __LINE__, "%s: Unknown element found: %s", mines_config_error,
                      reinterpret_cast<const char *>(child->name));
            ok = 0;
        } else if (num_mine_defs >= MAX_MINE_DEFS) {
            log_error(__FILE__, __LINE__, "%s: Maximum mine types reached: %d", mines_config_error, MAX_MINE_DEFS);
            ok = 0;
        } else {
            char model[model_name_read] = {};
            get_string_value(model, sizeof model, child);
            mine_def &def = mine_defs[num_mine_defs++];
            def.id = get_int_property(child, "id");
            safe_strncpy(def.file, model, sizeof def.file);
        }
    }
    return ok;
}

void load_mines_config()
{
    // Clears an error left by earlier XML work, so that the message below can only tell of this
    // file.
    xmlResetLastError();
    xmlDoc *doc = xmlReadFile(config_file, nullptr, XML_PARSE_NONET);
    if (doc == nullptr) {
        // A file that is there but damaged says what is wrong with it, not an error of the opening.
        char text[256];
        if (qd_file_exists_anywhere(config_file))
            safe_snprintf(text, sizeof text, "%s: %s: %s", mines_config_error, config_file,
                          xml_error_text().c_str());
        else
            safe_snprintf(text, sizeof text, "%s: %s: %s", mines_config_open_err_str, config_file,
                          std::strerror(errno));
        log_error(__FILE__, __LINE__, "%s", text);
        print_to_player(c_red1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(text), -1);
        return;
    }
    xmlNode *root = xmlDocGetRootElement(doc);
    if (root == nullptr)
        log_error(__FILE__, __LINE__, "%s: No XML root element found in '%s'", mines_config_error, config_file);
    else if (!named(root, "mines"))
        log_error(__FILE__, __LINE__, "%s: Invalid root element '%s' in '%s'", mines_config_error,
                  reinterpret_cast<const char *>(root->name), config_file);
    else
        parse_mine_defs(root);
    // The ids and file names were copied into mine_defs, so nothing points into the document any
    // more.
    xmlFreeDoc(doc);
}

// Resetting the count is enough: lookups stop at it, and the next load writes from slot 0 again.
void free_mine_defs() { num_mine_defs = 0; }

void put_mine_on_ground(int mine_x, int mine_y, int mine_type, int mine_id)
{
    if (mine_id < 0 || mine_id >= NUM_MINES)
        return;
    if (!get_tile_valid(mine_x, mine_y)) {
        log_error(__FILE__, __LINE__, "A mine was placed OUTSIDE the map!\n");
        return;
    }
    if (mine_list[mine_id].obj_3d_id != -1) {
        log_error(__FILE__, __LINE__, "Oops, trying to add an existing mine! id=%d\n", mine_id);
        return;
    }
    add_mine_model(mine_x, mine_y, mine_type, mine_id);
}

void add_mines_from_list(const uint8_t *data, int length)
{
    // Null data or a length of 0 or less becomes an empty view, which fails the first check.
    const byte_view m{data, data != nullptr && length > 0 ? static_cast<size_t>(length) : 0};
    if (!m.has(0, 1))
        return;
    const int count = m.u8(0);
    if (count == 0 || count > NUM_MINES)
        return;
    // A count byte is followed by records of six bytes: two mines need 1 + 2 * 6 = 13 bytes, with
    // records at 1 and 7. The size is checked before the first mine is placed, so a short message
    // changes nothing.
    if (!m.has_records(1, count, mine_entry)) {
        log_warning(__FILE__, __LINE__, "CAUTION: Possibly forged GET_MINES_LIST packet received.\n");
        return;
    }
    for (int i = 0; i < count; ++i) {
        const size_t at = 1 + static_cast<size_t>(i) * mine_entry;
        const int x = m.u16(at), y = m.u16(at + 2), id = m.u8(at + 4), type = m.u8(at + 5);
        if (id >= NUM_MINES)
            continue;
        if (!get_tile_valid(x, y)) {
            log_error(__FILE__, __LINE__, "A mine was located OUTSIDE the map!\n");
            continue;
        }
        // An occupied slot ends the list, whereas a bad id or cell above skips only its own
        // record.
        if (mine_list[id].obj_3d_id != -1) {
            log_error(__FILE__, __LINE__, "Oops, trying to add an existing mine! id=%d\n", id);
            return;
        }
        add_mine_model(x, y, type, id);
    }
}

void remove_mine(int mine_id)
{
    if (mine_id < 0 || mine_id >= NUM_MINES)
        return;
    if (mine_list[mine_id].obj_3d_id == -1) {
        log_error(__FILE__, __LINE__, "Oops, double-removal of mine!\n");
        return;
    }
    // The object is destroyed while its id is still known; the -1 then frees the slot for a new
    // mine.
    destroy_3d_object(mine_list[mine_id].obj_3d_id);
    mine_list[mine_id].obj_3d_id = -1;
}

// Only forgets the object ids and destroys no model. Called while the models are to stay in the
// world, it would lose the ids that remove_mine needs.
void remove_all_mines()
{
    for (mine &m : mine_list)
        m.obj_3d_id = -1;
}
