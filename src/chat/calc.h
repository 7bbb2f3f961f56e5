// chat/calc.h: the chat calculator behind the "calc" command and the quantity command.
#pragma once

// Evaluates `text` and returns its value (0 on any error), with the error code in *error when given
// (0 none, 1 syntax error, 2 division by zero, ...). A successful value is kept as the last result.
double calc_exp(const char *text, int *error);
