// ui/screen_layout.cpp: the one instance of the screen layout.
#include "ui/screen_layout.h"

screen_layout layout;
