// ui/named_colours.h: colours known by dotted names ("minimap.npc"), read once at start-up from
// "named_colours.xml" with built-in defaults for every name the file does not give. Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct gui_rgb { float r, g, b; };

extern gui_rgb gui_color;          // interface text
extern gui_rgb gui_invert_color;   // selected text
extern gui_rgb gui_bright_color;   // highlighted interface text
extern gui_rgb gui_dull_color;     // interface text while the pointer is elsewhere

namespace QDGL_Colour {

struct Colour_Tuple {
    float r, g, b, a;
};

class Colour_Container {
public:
    Colour_Container();   // holds "null", opaque black, as id 0

    uint32_t get(const char *name) const;   // 0 for a name that is not in the table
    // Adds a colour unless the name already has one; "null" is the one name that can be re-pointed.
    void add(const char *name, Colour_Tuple colour);
    void load_default();
    void load_xml();
    const Colour_Tuple &tuple(uint32_t id) const;   // id 0's colour for an id that was never given

private:
    std::map<std::string, uint32_t> _name_ids;
    std::vector<Colour_Tuple> _tuples;
};

extern Colour_Container colours;

} // namespace QDGL_Colour

void init_named_colours();   // the file, then the defaults
void qdglColourI(int id);
void qdglColourN(const char *name);
int qdglGetColourId(const char *name);
void qdglGetColour3v(const char *name, float *rgb);
void qdglGetColour4v(const char *name, float *rgba);
