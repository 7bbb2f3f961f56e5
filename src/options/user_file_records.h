// options/user_file_records.h: the records the JSON user files read and write (options/json_io.h). Their
// tables belong to the chat (channel colours), items (recipes) and character (counters) subsystems, which
// include this; the records are laid out here so the file code needs nothing above the option layer.
#pragma once
#include <cstdint>

// One entry of the chat's table of channel colours.
struct channelcolor {
    uint32_t nr;     // channel number, 0 in an empty entry
    int32_t color;   // -1 when the channel has no colour of its own
};

constexpr uint16_t unset_item_uid = 65535;   // the item has no unique id

// One ingredient slot of a recipe or of the manufacture pipeline.
struct recipe_item {
    uint16_t id;        // unset_item_uid when the item has no unique id
    int32_t image_id;
    int32_t quantity;
};

// One saved recipe.
struct recipe_entry {
    recipe_item items[6];
    char *name;   // heap text, null when unnamed
    int status;   // 1 when the inventory holds the ingredients; worked out, never stored
};

// One counter of a category.
struct Counter {
    char *name;           // heap text
    uint32_t n_session;   // count of the current session
    uint32_t n_total;     // all-time count
    uint32_t extra;       // same name with another extra value counts separately
};
