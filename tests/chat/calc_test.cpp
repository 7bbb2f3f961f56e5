// The calculator: precedence and grouping, the K and M suffixes, the last result, the experience terms over
// a small level table, and every error text of the "calc" command.
#include <gtest/gtest.h>

#include <string>

#include "console_env.h"
#include "support/scoped_override.h"

namespace {

using namespace console_test;

// Level i starts at 100 i² experience: 0, 100, 400, 900, ... 3,204,100 for level 179; skill s has 1000 + s,
// its next level at 2000 + 2 s and its last gain 10 + s.
calc_experience test_experience()
{
    calc_experience xp{};
    for (int i = 0; i <= MAX_EXP_LEVEL; ++i)
        xp.exp_level[i] = static_cast<uint32_t>(100 * i * i);
    for (int s = 0; s < NUM_CALC_SKILLS; ++s) {
        xp.skill_exp[s] = 1000u + static_cast<uint32_t>(s);
        xp.skill_next_exp[s] = 2000u + 2u * static_cast<uint32_t>(s);
        xp.skill_last_exp[s] = 10u + static_cast<uint32_t>(s);
    }
    return xp;
}

class Calculator : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        calc_xp = test_experience();
    }
    void TearDown() override
    {
        ConsoleTest::TearDown();
    }

    // What "#calc" prints for the expression (after the blank that follows the command word).
    std::string calc_line(const std::string &expression)
    {
        std::string text = " " + expression;
        EXPECT_EQ(command_calc(text.data(), static_cast<int>(text.size())), 1);
        EXPECT_EQ(newest_colour(), c_orange1);
        return newest_line();
    }

    qd_test::scoped_override<calc_experience> saved_{calc_xp};
};

TEST_F(Calculator, ValuesAndTheirPrintedForm)
{
    struct row {
        const char *expression;
        const char *printed;   // after "<expression> = "
    };
    const row rows[] = {
        {"2+3*4", "14"},
        {"(2+3)*4", "20"},
        {"7%3", "1"},
        {"-7 + 10 % 4", "Syntax error"},
        {"10/4", "2.50"},
        {"10/5", "2"},
        {"1/3", "0.33"},
        {"8-2-1", "5"},          // from the left
        {"8/2/2", "2"},
        {"2*3+4*5", "26"},
        {"2+3%2", "3"},
        {"((1+2)*(3+4))", "21"},
        {"  2 +  2 ", "4"},
        {"1.5k", "1500"},
        {"1.5K", "1500"},
        {"2M", "2000000"},
        {"2m+1", "2000001"},
        {"0x10", "16"},
        {"2.5e2", "250"},
        {"L2", "400"},           // the table's third entry
        {"L1.5", "250"},         // halfway between 100 and 400
        {"L179", "3204100"},
        {"l0", "0"},
        {"X250", "1.50"},        // halfway between levels 1 and 2
        {"X100", "1"},
        {"X0", "0"},             // at the first entry: level 0
        {"X3204100", "179"},
        {"Q250", "1"},           // the whole level below
        {"Q100", "1"},
        {"Q3204100", "179"},
        {"L2+X400", "402"},      // L and X bind to the number right after them
        {"Eatt", "1000"},
        {"Natt", "1000"},        // 2000 - 1000
        {"Zatt", "10"},
        {"EOA", "1012"},         // overall is the thirteenth skill; names ignore case
        {"Ndef*2", "2002"},      // 2002 - 1001, twice
        {"zran", "21"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.expression);
        EXPECT_EQ(calc_line(r.expression), std::string(" ") + r.expression + " = " + r.printed);
    }
}

TEST_F(Calculator, EveryErrorText)
{
    struct row {
        const char *expression;
        int error;
        const char *text;
    };
    static const std::string deep(300, '(');
    const row rows[] = {
        {"", CALCERR_SYNTAX, "Syntax error"},
        {"-5", CALCERR_SYNTAX, "Syntax error"},         // no unary minus
        {"2 3", CALCERR_SYNTAX, "Syntax error"},
        {"2+", CALCERR_SYNTAX, "Syntax error"},
        {"(2+3", CALCERR_SYNTAX, "Syntax error"},
        {"2+3)", CALCERR_SYNTAX, "Syntax error"},
        {"2^3", CALCERR_SYNTAX, "Syntax error"},
        {".5", CALCERR_SYNTAX, "Syntax error"},         // a number starts with a digit
        {"5/0", CALCERR_DIVIDE, "Divide by zero"},
        {"5%0", CALCERR_DIVIDE, "Divide by zero"},
        {"5/(2-2)", CALCERR_DIVIDE, "Divide by zero"},
        {deep.c_str(), CALCERR_MEM, "Memory error"},
        {"L180", CALCERR_LOPSYNTAX, "Bad argument for L"},
        {"L179.5", CALCERR_LOPSYNTAX, "Bad argument for L"},
        {"X3204101", CALCERR_XOPSYNTAX, "Bad argument for X"},
        {"E", CALCERR_EOPSYNTAX, "Bad argument for E"},      // no skill name at the end
        {"Exyz", CALCERR_EOPSYNTAX, "Bad argument for E"},
        {"N 1", CALCERR_NOPSYNTAX, "Bad argument for N"},    // no blank before the name
        {"Zxq", CALCERR_ZOPSYNTAX, "Bad argument for Z"},
        {"Zfoo", CALCERR_SYNTAX, "Syntax error"},           // 'f' starts no token
        {"Q3204101", CALCERR_QOPSYNTAX, "Bad argument for Q"},
        {"E?", CALCERR_SYNTAX, "Syntax error"},             // the byte after the letter starts no token
        {"5/0?", CALCERR_SYNTAX, "Syntax error"},           // a later bad byte replaces the error
    };
    for (const row &r : rows) {
        const std::string expression = r.expression;
        SCOPED_TRACE(expression.substr(0, 20));
        int error = -1;
        EXPECT_EQ(calc_exp(expression.c_str(), &error), 0.0);
        EXPECT_EQ(error, r.error);
        if (expression.size() < 50) {
            EXPECT_EQ(calc_line(expression), " " + expression + " = " + r.text);
        }
    }
}

TEST_F(Calculator, TheLastResultIsKeptForTheLetterMAndSurvivesErrors)
{
    int error = -1;
    EXPECT_EQ(calc_exp("M", &error), 0.0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(calc_exp("6*7", nullptr), 42.0);
    EXPECT_EQ(calc_exp("M+1", nullptr), 43.0);
    EXPECT_EQ(calc_exp("1/0", &error), 0.0);
    EXPECT_EQ(error, CALCERR_DIVIDE);
    EXPECT_EQ(last_res, 43.0);
    EXPECT_EQ(calc_exp("m*2", nullptr), 86.0);
}

TEST_F(Calculator, ExactlyTwoHundredAndFiftySixTokensFitTheStack)
{
    // 255 open parentheses and a number: the stack is full only when the end is pushed.
    int error = -1;
    calc_exp((std::string(255, '(') + "1").c_str(), &error);
    EXPECT_EQ(error, CALCERR_MEM);
    calc_exp((std::string(254, '(') + "1").c_str(), &error);
    EXPECT_EQ(error, CALCERR_SYNTAX);   // fits, but the parentheses stay open
    const std::string nested = std::string(100, '(') + "2" + std::string(100, ')');
    EXPECT_EQ(calc_exp(nested.c_str(), &error), 2.0);
    EXPECT_EQ(error, CALCERR_OK);
}

TEST_F(Calculator, TheLineIsCutToNinetyNineBytes)
{
    const std::string expression = std::string(120, ' ') + "1";
    std::string text = expression;
    command_calc(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(newest_line(), expression.substr(0, 99));
}

TEST_F(Calculator, WithoutTheCharacterEveryTermIsZero)
{
    calc_xp = saved_.saved();
    int error = -1;
    EXPECT_EQ(calc_exp("L5+Eatt+Natt+Zatt", &error), 0.0);
    EXPECT_EQ(error, CALCERR_OK);
    EXPECT_EQ(calc_exp("X0", &error), 0.0);
    EXPECT_EQ(error, CALCERR_OK);
}

} // namespace
