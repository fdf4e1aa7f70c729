#include "platform/runtime/OneLine.h"

#include <gtest/gtest.h>

#include <utility>

namespace text = zv::text;

// CR LF becomes one blank; a carriage return or line feed alone goes.
TEST(OneLine, TurnsCrLfIntoABlankAndDropsALoneBreak)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Urząd", "Urząd"},
        {"a\r\nb", "a b"},
        {"PK\n2", "PK2"},
        {"a\rb\nc", "abc"},
        {"a\r\n\r\nb", "a  b"},
        {"a\n\r\nb", "a b"},
        {"a\r\r\nb", "a b"},
        {"\n[SEKCJA]\r", "[SEKCJA]"},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(text::oneLine(in), out) << in;
}
