// chat/notepad.h: the player's notes, each a named page of text, kept in "notes.xml" or the character's own
// "notes_<name>.xml" in the configuration folder, and the Notepad tab of the information window that shows
// them: a Main tab with a button per note and one closable tab per opened note.
#pragma once
#include "ui/font.h"   // text_message

#include <vector>

constexpr int NOTE_NAME_LEN = 25;   // bytes of a name, terminator included

struct note_entry {
    char name[NOTE_NAME_LEN];
    int window;          // the note's tab window, -1 while none is open
    int input;           // the text field's widget id in the tab
    int button;          // the Remove Category button's widget id in the tab
    text_message text;   // owned: freed when the note is removed
    int button_id;       // the note's button in the Main tab, -1 before it exists
};

// The notes in order; nr_notes of them are in use.
extern std::vector<note_entry> note_list;
extern int nr_notes;

extern int notepad_win;          // the window given to fill_notepad_window, -1 before
extern int notepad_loaded;       // 1 once the notes were read; only then does the local-data save write them
extern char notes_file_name[128];
extern int using_named_notes;    // 1 when the file is the character's own

// Builds the notepad inside `window` (a tab of the information window) and reads the notes file.
int fill_notepad_window(int window);
// Chooses the file (the character's own when it exists, else "notes.xml") and reads it; 1 when the notes
// were read or there was no file, 0 when the file is kept as it is: one that cannot be read, whose root
// is not "PAD", or that holds a note too long to keep whole. Saves refuse to overwrite a kept file, and
// the player is told once when it cannot be read.
int notepad_load_file();
// Writes every note; 1, or 0 when the file was not written (also when it is a damaged file that is kept).
int notepad_save_file();
// Frees every note and forgets the file (shutdown and tests).
void notepad_free_notes();

// A new empty note of that name (cut to 24 characters); its button takes the lowest free widget id. The
// new note's index.
int notepad_add_note(const char *name);
// Removes the note at `index`; the following notes move down. 0 for a bad index.
int notepad_remove_note(int index);
// The Save Notes menu's line: the notes go to the character's own file from the next save on.
void notepad_use_character_file();
