// Replaces a global (a hook table, one of its entries, a module's variable) for the life of a scope and puts
// the value it had back when the scope ends, also when an assertion leaves a test early. As a fixture
// member it saves the value before SetUp and restores it after TearDown.
#pragma once
#include <utility>

namespace qd_test {

template <typename T> class scoped_override {
public:
    explicit scoped_override(T &target) : target_(target), saved_(target) {}
    template <typename V> scoped_override(T &target, V &&value) : scoped_override(target)
    {
        target_ = std::forward<V>(value);
    }
    ~scoped_override() { target_ = saved_; }
    scoped_override(const scoped_override &) = delete;
    scoped_override &operator=(const scoped_override &) = delete;

    // The value the target had before the override.
    const T &saved() const { return saved_; }

private:
    T &target_;
    T saved_;
};

} // namespace qd_test
