// The merchant's talk on the local server over a real connection: a touch opens his dialogue (name and
// portrait, text, two answers), "Open storage" opens his storage, "Any work for me?" announces the quest
// before his second page, and the title request of that quest is answered.
#include "logged_in_connection.h"

#include "local_server/npc_talk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace ls_test;

class MerchantTalk : public logged_in_connection {};

// The answers of an NPC_RESPONSES message as (text, answer, actor).
std::vector<std::tuple<std::string, unsigned, unsigned>> answers_of(const bytes &d)
{
    std::vector<std::tuple<std::string, unsigned, unsigned>> answers;
    for (size_t at = 0; at + 2 <= d.size();) {
        const size_t len = d[at] | (d[at + 1] << 8);
        if (at + 2 + len + 4 > d.size())
            break;
        std::string text(d.begin() + long(at) + 2, d.begin() + long(at + 2 + len));
        if (!text.empty() && text.back() == '\0')
            text.pop_back();
        const size_t tail = at + 2 + len;
        answers.emplace_back(text, d[tail] | (d[tail + 1] << 8), d[tail + 2] | (d[tail + 3] << 8));
        at = tail + 4;
    }
    return answers;
}

using answer_list = std::vector<std::tuple<std::string, unsigned, unsigned>>;

TEST_F(MerchantTalk, ATouchOpensHisDialogue)
{
    ASSERT_TRUE(c().send(28, {2, 0, 0, 0}));   // TOUCH_PLAYER: the merchant
    const msg info = c().next_of(33);
    ASSERT_EQ(info.data.size(), 21u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(info.data.data())), "Merchant");
    EXPECT_EQ(info.data[20], local_server::merchant_portrait);
    const msg text = c().next_of(30);
    ASSERT_GE(text.data.size(), 2u);
    EXPECT_EQ(text.data[0], 0x85) << "a colour first";
    EXPECT_EQ(answers_of(c().next_of(31).data),
              (answer_list{{"Open storage", 1, 2}, {"Any work for me?", 2, 2}}));
}

TEST_F(MerchantTalk, OpenStorageOpensHisStorage)
{
    ASSERT_TRUE(c().send(29, {2, 0, 1, 0}));   // RESPOND_TO_NPC: actor 2, answer 1
    EXPECT_EQ(c().next_of(67).data, text_bytes(std::string("\x02\x01Ores\0\x02Potions\0", 16)));
}

TEST_F(MerchantTalk, HisWorkIsAQuestWithATitle)
{
    ASSERT_TRUE(c().send(29, {2, 0, 2, 0}));
    EXPECT_EQ(c().next_of(92).data, (bytes{1, 0}));
    const msg page = c().next_of(30);
    EXPECT_NE(std::string(page.data.begin(), page.data.end()).find("two fish"), std::string::npos) << "the quest's text after its announcement";
    EXPECT_EQ(answers_of(c().next_of(31).data), (answer_list{{"I will be back.", 3, 2}}));
    ASSERT_TRUE(c().send(63, {1, 0}));   // GET_QUEST_TITLE
    EXPECT_EQ(c().next_of(93).data, text_bytes(local_server::merchant_quest_title));
}

} // namespace
