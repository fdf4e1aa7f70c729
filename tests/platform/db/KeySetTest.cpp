// The set a walk's existence pass keeps its keys in: what went in is found,
// nothing else is, whatever the keys' lengths and bytes, across growth.
#include "platform/db/KeySet.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace zv {
namespace {

TEST(KeySet, FindsExactlyTheKeysPutIn)
{
    using namespace std::string_literals;
    KeySet keys;
    EXPECT_FALSE(keys.contains(""));
    for (const std::string &k : {""s, "a"s, "ab"s, "a\0b"s, "\x80\xFF"s, std::string(300, 'x')})
        EXPECT_TRUE(keys.insert(k));
    EXPECT_TRUE(keys.insert("ab")); // again: still one
    EXPECT_EQ(keys.size(), 6u);
    for (const std::string &k : {""s, "a"s, "ab"s, "a\0b"s, "\x80\xFF"s, std::string(300, 'x')})
        EXPECT_TRUE(keys.contains(k)) << k;
    for (const std::string &k : {"b"s, "a\0"s, "abc"s, "a\0c"s, "\x80"s, std::string(299, 'x')})
        EXPECT_FALSE(keys.contains(k)) << k;
}

// A hundred thousand keys of a walk's shape, checked against std::set.
TEST(KeySet, AgreesWithAnOrderedSetAcrossGrowth)
{
    std::mt19937_64 random(7);
    KeySet keys;
    std::set<std::string> reference;
    std::vector<std::string> inOrder; // as inserted, repeats too
    auto makeKey = [&] {
        std::string k(1 + random() % 20, '\0');
        for (char &c : k)
            c = char(random() % 4); // few distinct bytes: many near-equal keys
        return k;
    };
    for (int i = 0; i < 100000; ++i) {
        const std::string k = makeKey();
        ASSERT_TRUE(keys.insert(k));
        reference.insert(k);
        inOrder.push_back(k);
    }
    EXPECT_EQ(keys.size(), reference.size());
    for (const std::string &k : reference)
        ASSERT_TRUE(keys.contains(k));
    for (int i = 0; i < 100000; ++i) {
        const std::string k = makeKey();
        ASSERT_EQ(keys.contains(k), reference.count(k) == 1) << i;
    }
    // Asked in the order they went in, backwards, and with strangers between.
    for (const std::string &k : inOrder)
        ASSERT_TRUE(keys.contains(k));
    for (auto k = inOrder.rbegin(); k != inOrder.rend(); ++k)
        ASSERT_TRUE(keys.contains(*k));
    for (const std::string &k : inOrder) {
        ASSERT_TRUE(keys.contains(k));
        const std::string stranger = k + std::string(21, '\x7F');
        ASSERT_FALSE(keys.contains(stranger));
    }
}

} // namespace
} // namespace zv
