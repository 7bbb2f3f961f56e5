// core/xmlcallbacks.cpp: libxml2 input handlers over the data-file layer.
#include "core/xmlcallbacks.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>

#include <climits>

#include <sys/stat.h>

#include "core/qdfilewrapper.h"

namespace {

xmlExternalEntityLoader library_loader = nullptr;

// A name the data-file layer holds is opened through the layer at once; libxml2's own loader would first
// ask the system about the name twice more (and look it up in its catalogues, which no data file uses).
// Anything else goes to libxml2's loader, which keeps its rules (no network with XML_PARSE_NONET).
xmlParserInputPtr load_entity(const char *url, const char *id, xmlParserCtxtPtr context)
{
    if (url != nullptr && context != nullptr && qd_xml_input_match(url))
        return xmlNewInputFromFile(context, url);
    return library_loader(url, id, context);
}

} // namespace

int xml_register_qd_input_callbacks()
{
    if (xmlGetExternalEntityLoader() != load_entity) {
        library_loader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(load_entity);
    }
    return xmlRegisterInputCallbacks(qd_xml_input_match, qd_xml_input_open, qd_xml_input_read,
                                     qd_xml_input_close);
}

int qd_xml_input_match(const char *name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    return qd_file_exists_anywhere(name) ? 1 : 0;
}

void *qd_xml_input_open(const char *name)
{
    if (name == nullptr || *name == '\0')
        return nullptr;
    return qd_open_anywhere(name, QD_MAX_TEXT_FILE_SIZE);
}

int qd_xml_input_read(void *context, char *buffer, int length)
{
    if (context == nullptr || buffer == nullptr || length < 0)
        return -1;
    if (length == 0)
        return 0;
    const int64_t copied = qd_read(static_cast<qd_file *>(context), length, buffer);
    // qd_read reports -1 only for bad arguments; at the end it gives 0, which libxml2 takes as the end.
    return copied < 0 ? -1 : static_cast<int>(copied);
}

int qd_xml_input_close(void *context)
{
    qd_close(static_cast<qd_file *>(context));
    return 0;
}

xmlDoc *xml_read_data_file(const char *name, int64_t max_size)
{
    if (name == nullptr || *name == '\0')
        return nullptr;
    qd_file *file = qd_open_anywhere(name, max_size < INT_MAX ? max_size : INT_MAX - 1);
    if (file == nullptr)
        return nullptr;
    const char *bytes = static_cast<const char *>(qd_get_pointer(file));
    const int size = static_cast<int>(qd_get_size(file));
    xmlDoc *doc = bytes != nullptr ? xmlReadMemory(bytes, size, name, nullptr, 0) : nullptr;
    qd_close(file);
    return doc;
}

xmlDoc *xml_read_definitions(const char *bytes, int size, const char *url)
{
    // Included files may repeat text, but not blow it up.
    [[maybe_unused]] constexpr int max_entity_amplification = 100;
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (context == nullptr)
        return nullptr;
#if LIBXML_VERSION >= 21100
    xmlCtxtSetMaxAmplification(context, max_entity_amplification);
#endif
    // Older versions have a fixed amplification check of their own, which stays on without XML_PARSE_HUGE.
    xmlDoc *doc = xmlCtxtReadMemory(context, bytes, size, url, nullptr, XML_PARSE_NOENT | XML_PARSE_NONET);
    xmlFreeParserCtxt(context);
    return doc;
}

xmlDoc *xml_read_file_or_why(const char *name, int options, std::string &why)
{
    why.clear();
    if (name == nullptr || *name == '\0')
        return nullptr;
    xmlResetLastError();
    xmlDoc *doc = xmlReadFile(name, nullptr, options);
    if (doc != nullptr)
        return doc;
    // The layer's own places, then a name outside them (a path), as libxml2 itself looked.
    struct stat st;
    if (qd_file_exists_anywhere(name) || (stat(name, &st) == 0 && S_ISREG(st.st_mode))) {
        why = xml_error_text();
        if (why.empty())
            why = "not an XML document";
    }
    return nullptr;
}

std::string xml_error_text()
{
    const xmlError *error = xmlGetLastError();
    if (error == nullptr || error->code == XML_ERR_OK || error->message == nullptr)
        return "";
    std::string message = error->message;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return error->line > 0 ? "line " + std::to_string(error->line) + ": " + message : message;
}
