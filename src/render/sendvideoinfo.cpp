// render/sendvideoinfo.cpp: the report of the graphics hardware the client runs on, for the game server.
#include "render/sendvideoinfo.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <libxml/parser.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "core/extendedexception.h"
#include "core/qdloggingwrapper.h"
#include "core/xmlcallbacks.h"
#include "core/xmlhelper.h"
#include "options/qdconfig.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"

// Packs what the driver says about itself into a fixed block of bytes. make_video_info_data reads
// a list of extension names and bit numbers from an XML file, parse_extentions sets the bits of
// those found in the driver's extension text, and build_video_info_data places them behind eight
// bytes of vendor, version and limits. The GL queries need a current context. Malformed XML is
// reported by exception inside the file and caught in make_video_info_data, which still delivers
// the block.
int video_info_sent = 0;

namespace {

constexpr int extension_bits = video_info_extension_bytes * 8;
constexpr size_t compared_length = 64; // longer than any entry below

// The position in this table and the next is the value reported, so entries must keep their order
// and new ones go at the end.
const char *const vendor_names[] = {"ATI", "NVIDIA", "INTEL", "SIS", "TRIDENT"};
const char *const opengl_versions[] = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "2.0", "2.1"};

// Returns the index of the first entry the text begins with, or 255 for none: "1.4.0" gives 4,
// while "3.3" gives 255. A table must stay shorter than 255 entries to keep that value apart.
template <size_t N> uint8_t first_prefix(const std::string &text, const char *const (&table)[N])
{
    for (size_t i = 0; i < N; i++)
        if (text.compare(0, strlen(table[i]), table[i]) == 0)
            return static_cast<uint8_t>(i);
    return 255;
}

std::string bounded(const char *text)
{
    // glGetString returns null when it fails; the empty text then matches no entry and is reported
    // as 255.
    if (!text)
        return std::string();
    return std::string(text, strnlen(text, compared_length));
}

// Smallest k from 1 upwards with 2^k >= max_size: 4096 gives 12 and 5000 gives 13. Sizes below 2
// give 0.
uint8_t texture_size_exponent(int max_size)
{
    if (max_size < 2)
        return 0;
    uint8_t k = 1;
    // Testing k first keeps the shift at 30 or less, within the range of an int.
    while (k < 31 && (1 << k) < max_size)
        k++;
    return k;
}

std::string node_text(const xmlNode *node)
{
    xmlChar *content = xmlNodeGetContent(node);
    if (!content)
        return std::string();
    std::string text(reinterpret_cast<const char *>(content));
    // libxml2 hands over ownership of the content, so it is released once copied.
    xmlFree(content);
    return text;
}

// Leading blanks, then digits; anything else gives 0. Saturates instead of wrapping.
unsigned int parse_bit_number(const std::string &text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        i++;
    unsigned long value = 0;
    for (; i < text.size() && isdigit(static_cast<unsigned char>(text[i])); i++) {
        value = value * 10 + static_cast<unsigned long>(text[i] - '0');
        // Where unsigned long has 64 bits, 4294967297 is held at the maximum and later rejected as
        // out of range; wrapped to 32 bits it would pass as bit 1.
        if (value > 0xFFFFFFFFul)
            value = 0xFFFFFFFFul;
    }
    return static_cast<unsigned int>(value);
}

// Ends the error messages with the node that was met; a null node, as after the last child, gets
// its own wording.
std::string found_instead(const xmlNode *node)
{
    if (!node)
        return ", but node is zero";
    return ", but node name is " + quenvar_dovri::get_node_name(node);
}

// One "extention" element; throws when it is malformed.
void parse_extention(const xmlNode *entry, const char *extension_text, uint8_t *field)
{
    if (!quenvar_dovri::is_node(entry, "extention"))
        QD_THROW_EXTENDED_EXCEPTION(quenvar_dovri::ExtendedException::ec_item_not_found,
                                    "Expected node extention" << found_instead(entry));
    // The order is fixed: name has to be the first child element and value the next one.
    const xmlNode *name = quenvar_dovri::get_node_element_children(entry);
    if (!quenvar_dovri::is_node(name, "name"))
        QD_THROW_EXTENDED_EXCEPTION(quenvar_dovri::ExtendedException::ec_item_not_found,
                                    "Expected node name" << found_instead(name));
    const xmlNode *value = quenvar_dovri::get_next_element_node(name);
    if (!quenvar_dovri::is_node(value, "value"))
        QD_THROW_EXTENDED_EXCEPTION(quenvar_dovri::ExtendedException::ec_item_not_found,
                                    "Expected node value" << found_instead(value));
    const std::string extension = node_text(name);
    const unsigned int bit = parse_bit_number(node_text(value));
    // Bit 10 sets 0x04 in byte 1. Numbers beyond the field are ignored rather than written past
    // its end.
    if (strstr(extension_text, extension.c_str()) && bit < static_cast<unsigned int>(extension_bits))
        field[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
}

} // namespace

// Only adds bits, so the caller has to clear the field first. A null text is logged and leaves the
// field as it was; a malformed entry throws, and the bits set by earlier entries remain.
void parse_extentions(const xmlNode *root, const char *extension_text, uint8_t field[video_info_extension_bytes])
{
    if (!extension_text) {
        print_gl_errors(__FILE__, __LINE__);
        log_error(__FILE__, __LINE__, "glGetString() returned NULL GL_EXTENSIONS=0x%x", 0x1F03);
        return;
    }
    if (!quenvar_dovri::is_node(root, "extentions"))
        QD_THROW_EXTENDED_EXCEPTION(quenvar_dovri::ExtendedException::ec_item_not_found,
                                    "Expected node extentions" << found_instead(root));
    for (const xmlNode *entry = quenvar_dovri::get_node_element_children(root); entry;
         entry = quenvar_dovri::get_next_element_node(entry))
        parse_extention(entry, extension_text, field);
}

// Makes no GL calls; everything comes from its arguments. data must have room for the eight
// leading bytes and the whole extension field.
void build_video_info_data(const video_info_input &in, const uint8_t field[video_info_extension_bytes],
                           uint8_t data[video_info_data_size])
{
    memset(data, 0, video_info_data_size);
    std::string vendor = bounded(in.vendor);
    // Makes the vendor match independent of case, so "Intel" finds "INTEL". The cast to unsigned
    // char is needed because toupper is undefined for negative values.
    for (char &c : vendor)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    data[0] = first_prefix(vendor, vendor_names);
    data[1] = first_prefix(bounded(in.version), opengl_versions);
    data[2] = texture_size_exponent(in.max_texture_size);
    data[3] = static_cast<uint8_t>(in.max_texture_units & 0xFF);
    // The uniform counts are sent low byte first: 4096 becomes 0 and 16. Anything above 65535
    // loses its upper bits.
    data[4] = static_cast<uint8_t>(in.max_vertex_uniform_components & 0xFF);
    data[5] = static_cast<uint8_t>((in.max_vertex_uniform_components >> 8) & 0xFF);
    data[6] = static_cast<uint8_t>(in.max_fragment_uniform_components & 0xFF);
    data[7] = static_cast<uint8_t>((in.max_fragment_uniform_components >> 8) & 0xFF);
    memcpy(data + 8, field, video_info_extension_bytes);
}

namespace {
// A list of the few dozen extensions the server asks about.
constexpr int64_t extentions_file_max_size = int64_t(1) << 20;
}

// Returns false, with data untouched, when the XML file cannot be read or has no root element.
bool make_video_info_data(uint8_t data[video_info_data_size])
{
    uint8_t field[video_info_extension_bytes] = {};
    xmlDoc *doc = xml_read_data_file("extentions.xml", extentions_file_max_size);
    const xmlNode *root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!root) {
        if (doc)
            xmlFreeDoc(doc);
        return false;
    }
    char *extension_text = get_extensions_string();
    // Catching here lets the text and the document be freed below, and the report goes out with
    // the bits found so far.
    try {
        parse_extentions(root, extension_text, field);
    } catch (const std::exception &e) {
        log_error(__FILE__, __LINE__, "%s(): %s", "send_video_info", e.what());
    }
    free(extension_text);

    // Starts at zero because glGetIntegerv leaves its target unchanged on an error, so a limit the
    // driver does not know, such as the uniform counts before GL 2.0, is reported as 0.
    video_info_input in = {};
    in.vendor = reinterpret_cast<const char *>(glGetString(GL_VENDOR));
    in.version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &in.max_texture_size);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &in.max_texture_units);
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &in.max_vertex_uniform_components);
    glGetIntegerv(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS, &in.max_fragment_uniform_components);

    build_video_info_data(in, field, data);
    xmlFreeDoc(doc);
    return true;
}
