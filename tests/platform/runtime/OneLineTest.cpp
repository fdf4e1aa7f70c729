#include "platform/runtime/OneLine.h"

#include <gtest/gtest.h>

#include <utility>

namespace text = zv::text;

TEST(OneLine, TurnsEveryLineBreakIntoOneBlank)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Urząd", "Urząd"},
        {"a\r\nb", "a b"},
        {"a\rb\nc", "a b c"},
        {"a\r\n\r\nb", "a  b"},
        {"\n[SEKCJA]\r", " [SEKCJA] "},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(text::oneLine(in), out) << in;
}
