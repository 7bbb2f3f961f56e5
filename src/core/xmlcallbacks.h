// core/xmlcallbacks.h: libxml2 reads every XML data file through the data-file layer, so XML files are
// found in the configuration folder, the updates folder, the zip archives or the data folder, plain or
// compressed, like any other data file.
#pragma once
#include <cstdint>
#include <string>

#include <libxml/tree.h>

// Registers the four handlers below with libxml2 and returns libxml2's result (the handler slot, or -1).
// Call once after libxml2 is initialised and before the first XML file is read.
int xml_register_qd_input_callbacks();

// 1 when the data-file layer finds the name (libxml2 otherwise falls back to its own handlers).
int qd_xml_input_match(const char *name);
// The open data file (a qd_file) as libxml2's input context; nullptr fails the open, as does a file of more
// than QD_MAX_TEXT_FILE_SIZE bytes (logged).
void *qd_xml_input_open(const char *name);
// Bytes copied into buffer, 0 at the end, -1 on a bad context or length.
int qd_xml_input_read(void *context, char *buffer, int length);
// Closes the data file; always reports success (0).
int qd_xml_input_close(void *context);

// Parses the data file `name` (found as libxml2's own reads find it) when it holds at most `max_size` bytes,
// for readers that know how large their file can sensibly be; nullptr when it is missing, larger or not
// XML (each logged). The caller frees the document with xmlFreeDoc.
xmlDoc *xml_read_data_file(const char *name, int64_t max_size);

// Parses a definition file already in memory, with its included files (entities) read through the data-file
// layer and never from the network; the entities' expansion is bounded where libxml2 lets it be set (older
// versions keep their own fixed check). nullptr when it is not XML; the caller logs and frees as above.
xmlDoc *xml_read_definitions(const char *bytes, int size, const char *url);

// Parses the file `name` as xmlReadFile does with `options`. A file that is there but is not a document
// (damaged, cut short, or past the layer's cap) gives nullptr and its reason in `why` ("line 3: Opening and
// ending tag mismatch: ..."; never empty); a file that is not there gives nullptr and an empty `why`. The
// caller frees the document with xmlFreeDoc.
xmlDoc *xml_read_file_or_why(const char *name, int options, std::string &why);

// What libxml2 found wrong with the last document it refused on this thread ("line 3: Opening and ending
// tag mismatch: mine and mines"), "" when it reported nothing. Reset with xmlResetLastError before a read.
std::string xml_error_text();
