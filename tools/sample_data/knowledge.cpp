// The knowledge names of the sample world, one a line in knowledge id order, from the local server's own
// table (3 and 7 have the books of the knowledge index in books.cpp).
#include "sample_data.h"

#include "local_server/knowledge.h"

#include <string>

SAMPLE_DATA_PART(knowledge)
{
    std::string lines;
    for (const std::string &name : local_server::knowledge_names())
        lines += name + "\n";
    out.text("languages/en/knowledge.lst", lines);
}
