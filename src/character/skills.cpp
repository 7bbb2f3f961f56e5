/*
 * Provides the skills tab's fill function, which adds nothing and returns the window it was given.
 */
#include "character/skills.h"

int fill_skills_win(int window) { return window; }
