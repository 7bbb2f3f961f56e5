// game/login_window.h: the login window ("Login", a root window): the name and password fields over the
// login picture, the password manager's button and check box, the log-in, new-character and settings
// buttons, the rules notice and the error line. The form and the log-in are the session's (session/login.h).
#pragma once

int create_login_root_window(int width, int height);
void init_login_screen();   // its pictures, the saved name and password, and the password manager
