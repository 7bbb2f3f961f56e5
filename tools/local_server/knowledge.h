// The knowledge the local server's players have: the names (the sample data's "knowledge.lst" is written
// from the same table), the ones every player knows, the one being researched with its points, and the
// answers to a look at a knowledge and to "#research".
#pragma once
#include "frame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace local_server {

const std::vector<std::string> &knowledge_names();
constexpr int known_knowledge[] = {0, 2, 3, 5};
constexpr int researched_knowledge = 15;
constexpr uint16_t research_done = 30, research_needed = 100;

// GET_KNOWLEDGE_LIST: 128 bytes, one bit a knowledge.
void knowledge_list(bytes &out);
// GET_KNOWLEDGE_INFO (the body after the type byte): GET_KNOWLEDGE_TEXT, its description.
void knowledge_text(const bytes &message, bytes &out);
// "#research": what is being read and the points left.
void research_text(bytes &out);

} // namespace local_server
