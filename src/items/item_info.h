// items/item_info.h: what an item is, from its unique id and image id, read from the item information files
// that come with the data updates. Loaded on the first question; the C functions below are the only way in.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ground_item;

namespace quenvar_dovri::Item_Info {

constexpr int no_knowledge = 1024;

// One line of "item_info.txt".
class Item {
public:
    explicit Item(const std::vector<std::string> &fields);
    bool compare(uint16_t query_id, int query_image_id) const;   // the match rule
    void set_equip_type(const std::string &name);
    static std::string trim_text(const std::string &text);

    uint16_t id = 0xFFFF;
    int image_id = -1;
    int emu = 0;
    std::string description;
    bool valid = false;
    int equip_type = 0;
    int knowledge_id = no_knowledge;
};

class List {
public:
    static constexpr const char *item_info_filename = "item_info.txt";
    static const char empty_str[];

    // The folders tried in order for each file, each ending in "/"; empty: the updates folder, then datadir.
    explicit List(std::vector<std::string> folders = {});

    void load();
    bool is_loaded() const { return loaded; }
    size_t size() const { return items.size(); }
    const Item *get_item(uint16_t id, int image_id);
    int get_count(uint16_t id, int image_id);
    int get_emu(uint16_t id, int image_id);
    int get_equip_type(uint16_t id, int image_id);
    const char *get_description(uint16_t id, int image_id, bool basic);
    void filter_by_description(uint8_t *filter, const ground_item *storage_items, const char *text, int count);
    void help_if_needed();

private:
    using processor = void (*)(List &list, const std::vector<std::string> &fields);
    void load_extra(const char *name, int version, processor process);
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> open_file(const char *name) const;
    static void equip_type_processor(List &list, const std::vector<std::string> &fields);
    static void knowledge_processor(List &list, const std::vector<std::string> &fields);

    std::vector<std::string> folders;
    std::vector<std::unique_ptr<Item>> items;
    bool loaded = false;
    bool help_shown = false;
    std::string composed;
    const Item *last_item = nullptr;
    uint16_t count_id = 0;
    int count_image_id = 0;
    int count_result = -1;
};

// The tag a description gets for the state of the knowledge a book item teaches (" (read)"); the
// knowledge's owner registers it at its init, and without one descriptions have no tag.
void set_knowledge_tag_source(const char *(*tag_of)(int knowledge_id));

// The line split at every "|"; a single "|" at the very end adds no empty field.
std::vector<std::string> split_line(const std::string &line);

}   // namespace quenvar_dovri::Item_Info

int item_info_available();
int get_item_count(uint16_t id, int image_id);
const char *get_item_description(uint16_t id, int image_id);   // valid until the next call
const char *get_basic_item_description(uint16_t id, int image_id);
int get_item_equip_type(uint16_t id, int image_id);
int get_item_emu(uint16_t id, int image_id);
// 0 shows an item, 1 hides it; items the database does not know are hidden.
void filter_items_by_description(uint8_t *filter, const ground_item *storage_items, const char *text, int count);
void item_info_help_if_needed();
// What was read is forgotten and the next question reads the files again (after the data folder changed).
void forget_item_info();
