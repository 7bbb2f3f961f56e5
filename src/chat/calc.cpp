/*
 * Evaluates a typed arithmetic expression, with extra operators for experience and levels, and
 * prints the result in the chat. calc_exp reads one token at a time, pushes it on a stack and
 * reduces the top of that stack until no rule applies; an end token then settles what is still
 * waiting. Lexer, stack and rules share one evaluation record, whose error code stops the work. A
 * successful result is kept in last_res, which a later expression can recall with M. The
 * experience operators read calc_xp, which the code here does not fill.
 */
#include "chat/calc.h"

#include "chat/text.h"
#include "core/asc.h"
#include "options/translate.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <strings.h>
#include <string>
#include <vector>

// Changed only by a calculation that succeeds, so M after a mistake still gives the last good
// result. Before the first one it is 0.
double last_res = 0;

namespace {

// L turns a level into experience, X experience into a fractional level and Q into a whole one. E,
// N and Z carry a skill and stand for a value of that skill.
enum token_kind {
    CALCTOK_OPEN, CALCTOK_CLOSE, CALCTOK_PLUS, CALCTOK_MINUS, CALCTOK_MUL, CALCTOK_DIV, CALCTOK_MOD, CALCTOK_NUM,
    CALCTOK_END, CALCTOK_XOP, CALCTOK_LOP, CALCTOK_EOP, CALCTOK_NOP, CALCTOK_ZOP, CALCTOK_QOP,
};

// The value is the number for CALCTOK_NUM and the skill index for E, N and Z; for the other kinds
// it is 0 and unused.
struct token {
    token_kind kind;
    double value;
};

struct evaluation {
    std::vector<token> stack;
    int error = CALCERR_OK;
};

double exp_lev(int level)
{
    // A level outside the table counts as 0 experience, so callers can ask for a neighbouring
    // entry without a check of their own.
    return level >= 0 && level <= MAX_EXP_LEVEL ? calc_xp.exp_level[level] : 0.0;
}

// The skills' short names, in calculator order.
const char *skill_short_name(int skill)
{
    // The order must match the skill indexes of the calc_xp arrays, because the position found
    // here is used to read them.
    const stat_names *names[NUM_CALC_SKILLS] = {
        &attributes.attack, &attributes.defense, &attributes.harvest, &attributes.alch, &attributes.magic_skill,
        &attributes.potion, &attributes.summon, &attributes.manu, &attributes.crafting, &attributes.engineering,
        &attributes.tailoring, &attributes.ranging, &attributes.overall,
    };
    return names[skill]->shortname;
}

// The token at *pos; false (with the error set) for a byte that starts no token.
bool next_token(const char *text, size_t &pos, evaluation &ev, token &out)
{
    while (text[pos] == ' ')
        ++pos;
    const char c = text[pos];
    // The end of the text is reported as an END token without moving pos, so the terminator is not
    // passed.
    out = {CALCTOK_END, 0};
    switch (c) {
    case '\0': return true;
    case '(': out.kind = CALCTOK_OPEN; ++pos; return true;
    case ')': out.kind = CALCTOK_CLOSE; ++pos; return true;
    case '+': out.kind = CALCTOK_PLUS; ++pos; return true;
    case '-': out.kind = CALCTOK_MINUS; ++pos; return true;
    case '*': out.kind = CALCTOK_MUL; ++pos; return true;
    case '/': out.kind = CALCTOK_DIV; ++pos; return true;
    case '%': out.kind = CALCTOK_MOD; ++pos; return true;
    default: break;
    }
    // A number has to start with a digit, so ".5" is a syntax error. strtod takes the longest
    // number it can, exponent included: "1e3" is 1000 and not 1 followed by the E operator.
    if (std::isdigit(static_cast<unsigned char>(c))) {
        char *end = nullptr;
        out.kind = CALCTOK_NUM;
        out.value = std::strtod(text + pos, &end);
        pos = static_cast<size_t>(end - text);
        // "2.5k" becomes 2500 and "3m" becomes 3000000. An M directly after a number is therefore
        // a suffix; elsewhere it recalls the last result.
        if (text[pos] == 'k' || text[pos] == 'K') {
            out.value *= 1000;
            ++pos;
        } else if (text[pos] == 'm' || text[pos] == 'M') {
            out.value *= 1000000;
            ++pos;
        }
        return true;
    }
    switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'M': out = {CALCTOK_NUM, last_res}; ++pos; return true;
    case 'L': out.kind = CALCTOK_LOP; ++pos; return true;
    case 'X': out.kind = CALCTOK_XOP; ++pos; return true;
    case 'Q': out.kind = CALCTOK_QOP; ++pos; return true;
    case 'E': out.kind = CALCTOK_EOP; break;
    case 'N': out.kind = CALCTOK_NOP; break;
    case 'Z': out.kind = CALCTOK_ZOP; break;
    default: ev.error = CALCERR_SYNTAX; return false;
    }
    ++pos;
    // One past the last skill marks a missing or unknown name. It is not an error yet; reduce
    // reports it with the code of the operator concerned.
    out.value = NUM_CALC_SKILLS;
    for (int skill = 0; skill < NUM_CALC_SKILLS; ++skill) {
        const char *name = skill_short_name(skill);
        const size_t name_len = std::char_traits<char>::length(name);
        // The name must follow its letter without a space, in upper or lower case. The length test
        // matters because an empty name would match at once.
        if (name_len > 0 && strncasecmp(text + pos, name, name_len) == 0) {
            out.value = skill;
            pos += name_len;
            break;
        }
    }
    return true;
}

bool is_num(const token &t) { return t.kind == CALCTOK_NUM; }

// The experience of level v, fractional levels interpolated.
double level_to_exp(double v)
{
    // With 1000 experience at level 10 and 1400 at level 11, level 10.5 gives 1000 + 0.5 * 400 =
    // 1200. The top level returns early because there is no entry above it to interpolate towards.
    const int i = static_cast<int>(v);
    if (i >= MAX_EXP_LEVEL)
        return exp_lev(MAX_EXP_LEVEL);
    return exp_lev(i) + (v - i) * (exp_lev(i + 1) - exp_lev(i));
}

// The level reached with v experience, as a fraction. At or below the first entry there is no entry before
// it to interpolate from: that is level 0.
double exp_to_level(double v)
{
    int i = 0;
    // Stops at the first entry that is not below v. With the same two levels, 1200 stops at 11 and
    // gives 10 + 200 / 400 = 10.5.
    while (i < MAX_EXP_LEVEL && v > exp_lev(i))
        ++i;
    if (i == 0)
        return 0;
    const double span = exp_lev(i) - exp_lev(i - 1);
    return span > 0 ? (i - 1) + (v - exp_lev(i - 1)) / span : i;
}

double exp_to_whole_level(double v)
{
    // The level before the first entry above v: 1200 gives 10, and exactly 1400 gives 11.
    for (int i = 0; i <= MAX_EXP_LEVEL; ++i)
        if (v < exp_lev(i))
            return i - 1;
    return MAX_EXP_LEVEL;
}

// Replaces the top `count` tokens by one number.
void reduce_to(evaluation &ev, size_t count, double value)
{
    // The stack must hold at least count tokens; the rules check this before they call.
    ev.stack.resize(ev.stack.size() - count);
    ev.stack.push_back({CALCTOK_NUM, value});
}

// One reduction on the top of the stack; false when none applies.
bool reduce(evaluation &ev)
{
    std::vector<token> &s = ev.stack;
    const size_t n = s.size();
    if (n == 0)
        return false;
    // A copy, since the sum rule pushes this token back after shrinking the stack. The other three
    // are pointers into the stack and must be read before it changes.
    const token t1 = s[n - 1];
    const token *t2 = n >= 2 ? &s[n - 2] : nullptr;
    const token *t3 = n >= 3 ? &s[n - 3] : nullptr;
    const token *t4 = n >= 4 ? &s[n - 4] : nullptr;

    if (t2 && t2->kind == CALCTOK_LOP && is_num(t1)) {
        if (t1.value > MAX_EXP_LEVEL || t1.value < 0) {
            ev.error = CALCERR_LOPSYNTAX;
            return false;
        }
        reduce_to(ev, 2, level_to_exp(t1.value));
        return true;
    }
    if (t2 && t2->kind == CALCTOK_XOP && is_num(t1)) {
        if (t1.value < 0 || t1.value > exp_lev(MAX_EXP_LEVEL)) {
            ev.error = CALCERR_XOPSYNTAX;
            return false;
        }
        reduce_to(ev, 2, exp_to_level(t1.value));
        return true;
    }
    // The skill is already inside the token, so these reduce as soon as they are pushed, without
    // an operand.
    if (t1.kind == CALCTOK_EOP || t1.kind == CALCTOK_NOP || t1.kind == CALCTOK_ZOP) {
        const int skill = static_cast<int>(t1.value);
        if (skill < 0 || skill >= NUM_CALC_SKILLS) {
            ev.error = t1.kind == CALCTOK_EOP ? CALCERR_EOPSYNTAX
                       : t1.kind == CALCTOK_NOP ? CALCERR_NOPSYNTAX
                                                : CALCERR_ZOPSYNTAX;
            return false;
        }
        double value = 0;
        if (t1.kind == CALCTOK_EOP)
            value = calc_xp.skill_exp[skill];
        else if (t1.kind == CALCTOK_NOP)
            value = static_cast<uint32_t>(calc_xp.skill_next_exp[skill] - calc_xp.skill_exp[skill]);
        else
            value = calc_xp.skill_last_exp[skill];
        reduce_to(ev, 1, value);
        return true;
    }
    if (t2 && t2->kind == CALCTOK_QOP && is_num(t1)) {
        if (t1.value > exp_lev(MAX_EXP_LEVEL)) {
            ev.error = CALCERR_QOPSYNTAX;
            return false;
        }
        reduce_to(ev, 2, exp_to_whole_level(t1.value));
        return true;
    }
    // Reduced as soon as the right operand arrives, which gives left to right order: 12/3*2 is 4*2
    // = 8. Without a number on the left no rule applies, and calc_exp ends with a syntax error.
    if (t2 && (t2->kind == CALCTOK_MUL || t2->kind == CALCTOK_DIV) && is_num(t1)) {
        if (!t3 || !is_num(*t3))
            return false;
        if (t2->kind == CALCTOK_MUL) {
            reduce_to(ev, 3, t3->value * t1.value);
            return true;
        }
        if (t1.value == 0) {
            ev.error = CALCERR_DIVIDE;
            return false;
        }
        reduce_to(ev, 3, t3->value / t1.value);
        return true;
    }
    // A sum waits for the token after its right operand, so a product there comes first: in 2+3*4
    // the 3*4 becomes 12 before the end token makes 14. That following token is put back, as it
    // has yet to do its own work.
    if ((t1.kind == CALCTOK_PLUS || t1.kind == CALCTOK_MINUS || t1.kind == CALCTOK_END || t1.kind == CALCTOK_CLOSE) &&
        t2 && is_num(*t2)) {
        if (t3 && (t3->kind == CALCTOK_PLUS || t3->kind == CALCTOK_MINUS) && t4 && is_num(*t4)) {
            const double value = t3->kind == CALCTOK_PLUS ? t4->value + t2->value : t4->value - t2->value;
            s.resize(n - 4);
            s.push_back({CALCTOK_NUM, value});
            s.push_back(t1);
            return true;
        }
        // Once the sums inside are done, the brackets are replaced by their number, and an
        // operator in front can then use it: L(5+5) looks up level 10, while L5+5 adds 5 to the
        // experience of level 5.
        if (t1.kind == CALCTOK_CLOSE && t3 && t3->kind == CALCTOK_OPEN) {
            reduce_to(ev, 3, t2->value);
            return true;
        }
        if (t1.kind == CALCTOK_END && n == 2) {
            reduce_to(ev, 2, t2->value);
            return true;
        }
        return false;
    }
    // fmod keeps fractions, so 7.5 % 2 is 1.5.
    if (t2 && t2->kind == CALCTOK_MOD && is_num(t1) && t3 && is_num(*t3)) {
        if (t1.value == 0) {
            ev.error = CALCERR_DIVIDE;
            return false;
        }
        reduce_to(ev, 3, std::fmod(t3->value, t1.value));
        return true;
    }
    return false;
}

void push(evaluation &ev, const token &t)
{
    // A full stack drops the token and ends the evaluation with CALCERR_MEM. Finished parts shrink
    // to one number, so it is open brackets and waiting operators that fill it.
    if (ev.stack.size() >= CALC_STACK_SIZE) {
        ev.error = CALCERR_MEM;
        return;
    }
    ev.stack.push_back(t);
}

} // namespace

calc_experience calc_xp = {};

double calc_exp(const char *text, int *error)
{
    evaluation ev;
    ev.stack.reserve(CALC_STACK_SIZE);
    size_t pos = 0;
    token t{};
    if (text == nullptr)
        text = "";
    while (true) {
        if (!next_token(text, pos, ev, t) || t.kind == CALCTOK_END || ev.error != CALCERR_OK)
            break;
        // Reducing after each push keeps finished parts small and lets one new number set off
        // several steps, such as closing a bracket and then multiplying.
        push(ev, t);
        while (ev.error == CALCERR_OK && reduce(ev)) {
        }
    }
    push(ev, {CALCTOK_END, 0});
    while (ev.error == CALCERR_OK && reduce(ev)) {
    }
    double result = 0;
    if (ev.error == CALCERR_OK) {
        // Exactly one number may remain. An empty text, "2 3" or "-5" leaves something else and is
        // a syntax error: there is no sign operator, so a negative value has to be written like
        // 0-5.
        if (ev.stack.size() == 1 && is_num(ev.stack[0]))
            result = ev.stack[0].value;
        else
            ev.error = CALCERR_SYNTAX;
    }
    if (ev.error != CALCERR_OK)
        result = 0;
    else
        last_res = result;
    if (error != nullptr)
        *error = ev.error;
    return result;
}

int command_calc(char *text, int len)
{
    // Copies len bytes, so the input needs no terminator of its own; null or a length of zero or
    // less gives an empty expression.
    const std::string expression(text != nullptr ? text : "", text != nullptr && len > 0 ? static_cast<size_t>(len) : 0);
    int error = CALCERR_OK;
    const double result = calc_exp(expression.c_str(), &error);
    // Indexed by the error code, so the order must follow the CALCERR values.
    static const char *const error_texts[] = {
        "", "Syntax error", "Divide by zero", "Memory error", "Bad argument for L", "Bad argument for X",
        "Bad argument for E", "Bad argument for N", "Bad argument for Z", "Bad argument for Q",
    };
    char line[100];
    // Whole results are printed without decimals and others with two: 6/2 shows 3 and 7/2 shows
    // 3.50. From 2 to the power 52 upwards a double has no fraction left, so those count as whole.
    if (error != CALCERR_OK)
        safe_snprintf(line, sizeof line, "%s = %s", expression.c_str(), error_texts[error]);
    else if (std::fabs(result) >= 4503599627370496.0 || result == std::trunc(result))
        safe_snprintf(line, sizeof line, "%s = %.0lf", expression.c_str(), result);
    else
        safe_snprintf(line, sizeof line, "%s = %.2lf", expression.c_str(), result);
    put_colored_text_in_buffer(c_orange1, CHAT_SERVER, reinterpret_cast<const unsigned char *>(line), -1);
    return 1;
}
