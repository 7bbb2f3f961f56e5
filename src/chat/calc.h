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

// What the calculator reads of the character: the level table and each skill's experience, skills in
// calculator order (the order of statsinfo). The calculator is their lowest reader, so they live here: the
// HUD fills the level table at start-up, the stats messages the experience, the session the last gains.
struct calc_experience {
    uint32_t exp_level[MAX_EXP_LEVEL + 1];        // total experience at which level 0..179 starts
    uint32_t skill_exp[NUM_CALC_SKILLS];          // current experience
    uint32_t skill_next_exp[NUM_CALC_SKILLS];     // experience at which the skill's next level starts
    uint32_t skill_last_exp[NUM_CALC_SKILLS];     // the last gain
};
extern calc_experience calc_xp;

extern double last_res;   // the last successful result, which the letter M stands for

// Evaluates the NUL-terminated text; 0 on any error. The error code goes to *error when given.
double calc_exp(const char *text, int *error);
int command_calc(char *text, int len);   // prints the text and its value in orange1; 1
