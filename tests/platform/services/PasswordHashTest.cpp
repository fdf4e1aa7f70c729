#include "platform/services/PasswordHash.h"

#include <gtest/gtest.h>

using namespace zv;

TEST(PasswordHash, OnlyThePasswordMatchesItsSaltedHash)
{
    auto first = hashPassword("Zażółć gęślą jaźń");
    auto second = hashPassword("Zażółć gęślą jaźń");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first.value().starts_with("scrypt:15:8:1:"));
    // A fresh salt each time: the same password is stored differently.
    EXPECT_NE(first.value(), second.value());
    EXPECT_TRUE(passwordMatches("Zażółć gęślą jaźń", first.value()));
    EXPECT_TRUE(passwordMatches("Zażółć gęślą jaźń", second.value()));
    EXPECT_FALSE(passwordMatches("zażółć gęślą jaźń", first.value()));
    EXPECT_FALSE(passwordMatches("", first.value()));
}

TEST(PasswordHash, TextsThatAreNoStoredPasswordMatchNothing)
{
    auto stored = hashPassword("tajne");
    ASSERT_TRUE(stored);
    std::string altered = stored.value();
    altered[altered.size() - 3] = altered[altered.size() - 3] == 'A' ? 'B' : 'A';
    for (const std::string &text :
         {std::string(), std::string("tajne"), std::string("scrypt:15:8:1:AAAA"),
          std::string("scrypt:40:8:1:AAAA:AAAA"), std::string("md5:1:1:1:AA==:AA=="), altered})
        EXPECT_FALSE(passwordMatches("tajne", text)) << text;
}
