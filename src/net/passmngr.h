// net/passmngr.h: the password manager's check of a password change typed in the console.
#pragma once

// True when `text` (what follows the console command word: the old and the new password) is two words
// of which the second is a valid password: 4 to 15 characters, each 33 to 125.
// TODO(net): with the password manager on, the new password is kept as the pending change.
bool passmngr_pending_pw_change(const char *text);
