// chat/calc.h: the calculator of the console's "calc" command and of the quantity command: arithmetic
// with K and M suffixes, the last result, and the experience terms of the level table and the skills.
#pragma once
#include <cstdint>

constexpr int CALC_STACK_SIZE = 256;
constexpr int NUM_CALC_SKILLS = 13;   // attack .. overall
constexpr int MAX_EXP_LEVEL = 179;

enum calc_error {
    CALCERR_OK = 0, CALCERR_SYNTAX, CALCERR_DIVIDE, CALCERR_MEM, CALCERR_LOPSYNTAX, CALCERR_XOPSYNTAX,
    CALCERR_EOPSYNTAX, CALCERR_NOPSYNTAX, CALCERR_ZOPSYNTAX, CALCERR_QOPSYNTAX,
};

// What the calculator reads of the character. The client's top fills this at start-up (app/hooks.cpp);
// until then the level table and every skill's experience are 0.
struct calc_hook_table {
    uint32_t (*exp_level)(int level);        // total experience at which level 0..179 starts
    uint32_t (*skill_exp)(int skill);        // skill 0..12 in calculator order: current experience
    uint32_t (*skill_next_exp)(int skill);   // experience at which the skill's next level starts
    uint32_t (*skill_last_exp)(int skill);   // the last gain
};
extern calc_hook_table calc_hooks;

extern double last_res;   // the last successful result, which the letter M stands for

// Evaluates the NUL-terminated text; 0 on any error. The error code goes to *error when given.
double calc_exp(const char *text, int *error);
int command_calc(char *text, int len);   // prints the text and its value in orange1; 1
