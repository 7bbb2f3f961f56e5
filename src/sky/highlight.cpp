#include "sky/highlight.h"

void add_highlight(short, short, int) {}
void display_highlight_markers() {}
