// render/screenshot.h: the current frame buffer saved as a PNG file in the configuration folder's
// "screenshots" folder.
#pragma once
#include <SDL.h>
#include <cstddef>

void makeScreenShot();
// The steps of makeScreenShot: the first free "qdscreen%03d.png" in the folder (made when missing),
// 1 when one may be written; and the drawable written there as PNG, 0 on success.
int next_screenshot_name(const char *folder, char *path, size_t size);
int save_screenshot(const char *path);
// Writes the surface as a PNG through libpng; 0 on success, -1 with SDL's error text set.
int IMG_SavePNG_RW(SDL_Surface *surface, SDL_RWops *stream);
