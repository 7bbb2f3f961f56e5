// "extentions.xml" comes from the data folder or an update: any bytes must give bits or a caught
// exception, never a crash or a write outside the 96-bit field.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>

#include <libxml/parser.h>

#include "render/sendvideoinfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    xmlDoc *doc = xmlReadMemory(reinterpret_cast<const char *>(data), static_cast<int>(size), "extentions.xml",
                                nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return 0;
    uint8_t field[video_info_extension_bytes + 4];
    memset(field, 0xCD, sizeof(field));
    memset(field, 0, video_info_extension_bytes);
    try {
        parse_extentions(xmlDocGetRootElement(doc), "GL_ARB_multitexture GL_EXT_framebuffer_object", field);
    } catch (const std::exception &) {
    }
    for (size_t i = video_info_extension_bytes; i < sizeof(field); i++)
        if (field[i] != 0xCD)
            __builtin_trap();
    xmlFreeDoc(doc);
    return 0;
}
