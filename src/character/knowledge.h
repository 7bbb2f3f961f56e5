// character/knowledge.h: the knowledge list.
#pragma once

void load_knowledge_list();
