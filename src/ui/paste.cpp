#include "ui/paste.h"

void copy_to_clipboard(const char *) {}
