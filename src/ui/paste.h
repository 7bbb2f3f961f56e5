// ui/paste.h: the system clipboard.
#pragma once

// TODO(ui): the clipboard; until then nothing is copied.
void copy_to_clipboard(const char *text);
