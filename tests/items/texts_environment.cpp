// The item windows print and show translatable texts: every test of this binary sees their English defaults.
#include "options/translate.h"

#include <gtest/gtest.h>

namespace {
class Texts : public ::testing::Environment {
public:
    void SetUp() override { init_translatables(); }
};
[[maybe_unused]] ::testing::Environment *const texts = ::testing::AddGlobalTestEnvironment(new Texts);
} // namespace
