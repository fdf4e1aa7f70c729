// Polish alphabetical order of the program's lists.
#include "platform/runtime/PolishOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace zv;

TEST(PolishOrderTest, PolishLettersFollowTheirLatinOnesAndCapitalsCountAsSmall)
{
    std::vector<std::string> names = {"URZĄD SKARBOWY W ŻYRARDOWIE",     "Urząd Skarbowy w Łodzi",
                                      "URZĄD SKARBOWY W ZAMOŚCIU",       "URZĄD SKARBOWY W LUBLINIE",
                                      "URZĄD SKARBOWY W ŚREMIE",         "URZĄD SKARBOWY W SANOKU",
                                      "URZĄD SKARBOWY W ŹDZIESZOWICACH", "PIERWSZY URZĄD SKARBOWY",
                                      "URZĄD SKARBOWY W OLEŚNIE",        "URZĄD SKARBOWY W ÓSTRÓDZIE"};
    std::sort(names.begin(), names.end(), polishAlphabetical);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "PIERWSZY URZĄD SKARBOWY", "URZĄD SKARBOWY W LUBLINIE", "Urząd Skarbowy w Łodzi",
                         "URZĄD SKARBOWY W OLEŚNIE", "URZĄD SKARBOWY W ÓSTRÓDZIE", "URZĄD SKARBOWY W SANOKU",
                         "URZĄD SKARBOWY W ŚREMIE", "URZĄD SKARBOWY W ZAMOŚCIU",
                         "URZĄD SKARBOWY W ŹDZIESZOWICACH", "URZĄD SKARBOWY W ŻYRARDOWIE"}));
    EXPECT_TRUE(polishAlphabetical("Ala", "ala ma"));
    EXPECT_FALSE(polishAlphabetical("ALA", "ala"));
    EXPECT_FALSE(polishAlphabetical("ala", "ALA"));
    EXPECT_TRUE(polishAlphabetical("2 Urząd", "Urząd"));
}
