#include "platform/runtime/PlainText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

// Lines of text hold no control byte but a tab or a line break; the first
// other one is named by value and place.
TEST(PlainText, NamesTheFirstControlByte)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"[Opcje]\r\nRok=2025\r\n", ""},
        {"Zażółć\tgęślą\njaźń", ""},
        {std::string("ab\0cd", 5), "bajt 0x00 na pozycji 3"},
        {"\x1b[1m", "bajt 0x1B na pozycji 1"},
        {"koniec\x1a", "bajt 0x1A na pozycji 7"},
    };
    for (const auto &[bytes, told] : cases)
        EXPECT_EQ(zv::text::controlByteIn(bytes), told) << bytes;
}
