#include "character/knowledge.h"

// TODO(character): the knowledge list and window.

void load_knowledge_list() {}
