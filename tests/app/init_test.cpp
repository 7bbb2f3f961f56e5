// The start-up's fixed settings: the 3D-object cache and the loading window's stages.
#include "app/init.h"
#include "core/cache.h"
#include "options/translate.h"

#include <gtest/gtest.h>

namespace {

TEST(StartUp, ObjectCacheHasItsNameCapacityCompactionAndTimeLimit)
{
    cache_system_init(32);
    cache *c = init_q3d_cache();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "Q3d cache");
    EXPECT_EQ(c->capacity, 1500u);
    EXPECT_EQ(c->time_limit, 300000u);
    EXPECT_NE(c->compact_item, nullptr) << "idle 3D objects are compacted";
    EXPECT_EQ(c->free_item, nullptr) << "objects are freed entirely only at shutdown";
    cache_delete(cache_system);
    cache_system = nullptr;
}

TEST(StartUp, LoadingStagesFillTheBarToExactlyOneHundred)
{
    init_translatables();   // the stage texts are translatable texts with English defaults
    float total = 0;
    for (int s = 0; s < LOADING_STAGE_COUNT; ++s) {
        loading_stage_info stage = get_loading_stage(static_cast<loading_stage>(s));
        SCOPED_TRACE(s);
        ASSERT_NE(stage.text, nullptr);
        EXPECT_STRNE(stage.text, "");
        EXPECT_GT(stage.increment, 0.0f);
        total += stage.increment;
    }
    EXPECT_EQ(total, 100.0f);
    EXPECT_EQ(get_loading_stage(LOADING_STAGE_COUNT).increment, 0.0f) << "no stage beyond the last";
}

} // namespace
