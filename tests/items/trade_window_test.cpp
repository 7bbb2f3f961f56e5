// The Trade window in the toolkit's test screen, opened by the server's start of a trade with the
// Inventory beside it: a click on the player's Accept button reaches the trade window and sends the accept.
#include "items/trade.h"

#include "items/items.h"
#include "support/recorded_messages.h"
#include "ui/window_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

class TradeWindow : public window_test::Screen {
protected:
    void TearDown() override
    {
        window_test::destroy_test_windows();
        for (inventory_item &item : item_list)
            item.quantity = 0;
        Screen::TearDown();
    }
    qd_test::RecordedClientMessages recorded_;
};

TEST_F(TradeWindow, TheAcceptButtonTakesItsClickOverTheInventoryBeneath)
{
    window_width = 800;
    window_height = 600;
    // One item in slot 30: 8-byte records of image, quantity, position and flags.
    const bytes inventory = {1, 11, 0, 1, 0, 0, 0, 30, 0};
    get_your_trade_objects(inventory.data());
    window_info *trade = window_from_id(trade_win_id());
    window_info *items = window_from_id(get_id_MW(MW_INVENT));
    ASSERT_NE(trade, nullptr);
    ASSERT_NE(items, nullptr);
    EXPECT_GT(trade->order, items->order) << "the trade window opens above the inventory";
    const trade_layout_values &l = trade_layout;
    const int x = trade->cur_x + (l.button_left + l.button_right) / 2, y = trade->cur_y + l.button_top + 3;
    clear_recorded_client_messages();
    EXPECT_EQ(click_in_windows(x, y, CLICK_LEFT), trade->window_id);
    const auto sent = recorded_client_messages_but_keep_alives();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 33) << "ACCEPT_TRADE";
}

} // namespace
