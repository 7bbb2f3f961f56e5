/*
 * Emits values to listeners that append to strings, so the strings show who was called, in what
 * order and with which context. A subscription is identified by function and context together. A
 * listener may remove itself during an emit without the one behind it being skipped.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/signal.h"

using quenvar_dovri::event_signal;

namespace {

void append(void *context, int value, const char *what)
{
    *static_cast<std::string *>(context) += std::to_string(value) + what;
}

// remove_self receives only its string as context, so it finds the signal here; the test must set
// this before emitting.
event_signal<int, const char *> *self_removing_target = nullptr;

void remove_self(void *context, int value, const char *what)
{
    append(context, value, what);
    self_removing_target->unsubscribe(remove_self, context);
}

} // namespace

TEST(EventSignal, CallsListenersInSubscriptionOrderWithTheirContext)
{
    event_signal<int, const char *> changed;
    std::string first, second;
    changed.subscribe(append, &first);
    changed.subscribe([](void *context, int value, const char *) { *static_cast<std::string *>(context) += "<" + std::to_string(value) + ">"; }, &first);
    changed.subscribe(append, &second);
    changed.emit(7, "x");
    EXPECT_EQ(first, "7x<7>");
    EXPECT_EQ(second, "7x");

    changed.unsubscribe(append, &first);
    changed.emit(2, "y");
    EXPECT_EQ(first, "7x<7><2>");
    EXPECT_EQ(second, "7x2y");
}

TEST(EventSignal, AListenerThatUnsubscribesWhileCalledMissesOnlyLaterEmits)
{
    event_signal<int, const char *> changed;
    std::string seen;
    self_removing_target = &changed;
    changed.subscribe(remove_self, &seen);
    changed.subscribe(append, &seen);
    changed.emit(1, "a");
    changed.emit(2, "b");
    // Both listeners append "1a" in the first emit; only the plain one is left for "2b".
    EXPECT_EQ(seen, "1a1a2b");
    self_removing_target = nullptr;
}
