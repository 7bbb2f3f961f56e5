// libxml2 reading through the data-file layer, as the client sets it up once at start-up.
#pragma once
#include <libxml/parser.h>

#include "core/xmlcallbacks.h"

namespace qd_test {

// Starts libxml2 and registers the data-file layer's input callbacks, the first time only (a second
// registration would stack the callbacks); what the registration returned.
inline int xml_input_registered()
{
    static const int registered = [] {
        xmlInitParser();
        return xml_register_qd_input_callbacks();
    }();
    return registered;
}

} // namespace qd_test
