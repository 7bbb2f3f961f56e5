// books/encyclopedia.h: the encyclopedia.
#pragma once

void ReadXML(const char *filename);
void FreeXML();
