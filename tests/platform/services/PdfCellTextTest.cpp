#include "platform/services/PdfCellText.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

// The patterns the printed lists used to check cells with; the hand-written
// checks must answer as they do for every text.
const std::regex kAmount(R"(\s*[-+]?\d{1,3}(( \d{3})*|\d*)([.,]\d+)?\s*(zł|%)?\s*)");
const std::regex kIdentifier(R"(\s*[A-Z]{0,2}\s?[0-9][0-9 .,/-]*\s*)");

// Calls `check` with every text of up to `longest` pieces taken from `pieces`.
void everyText(const std::vector<std::string> &pieces, int longest,
               const std::function<void(const std::string &)> &check)
{
    std::vector<std::size_t> at;
    for (int length = 0; length <= longest; ++length) {
        at.assign(static_cast<std::size_t>(length), 0);
        for (;;) {
            std::string text;
            for (std::size_t i : at)
                text += pieces[i];
            check(text);
            std::size_t k = 0;
            while (k < at.size() && ++at[k] == pieces.size())
                at[k++] = 0;
            if (k == at.size())
                break;
        }
    }
}

struct Case {
    const char *text;
    bool amount, identifier;
};

} // namespace

TEST(PdfCellText, CellsOfTheListsReadAsBefore)
{
    const Case cases[] = {
        {"1 250,00", true, true},
        {"-12,50 zł", true, false},
        {"17", true, true},
        {"9.75%", true, false},
        {" 0,00 ", true, true},
        {"1234567,89", true, true},
        {"12 345 678.9 zł ", true, false},
        {"1 23", false, true},
        {"1234 567", false, true},
        {"+5", true, false},
        {"- 5", false, false},
        {"5,", false, true},
        {"PL 5260001246", false, true},
        {"00-950", false, true},
        {"30.06.2026", false, true},
        {"FV/12/2026", false, false},
        {"ABC 1", false, false},
        {"A  1", false, false},
        {"Jan Kowalski", false, false},
        {"", false, false},
        {"   ", false, false},
        {"12\t", true, true},
        {"\v3\f", true, true},
        {"1,5 zł%", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zv::readsAsAmount(c.text), c.amount);
        EXPECT_EQ(zv::readsAsIdentifier(c.text), c.identifier);
        EXPECT_EQ(zv::readsAsAmount(c.text), std::regex_match(c.text, kAmount));
        EXPECT_EQ(zv::readsAsIdentifier(c.text), std::regex_match(c.text, kIdentifier));
    }
}

// Every short text over the characters that matter (and a few that do
// not), and longer ones over the characters of digit groups.
TEST(PdfCellText, EveryShortTextReadsAsThePatternsRead)
{
    int differences = 0;
    auto amount = [&](const std::string &text) {
        if (zv::readsAsAmount(text) != std::regex_match(text, kAmount) && ++differences < 10)
            ADD_FAILURE() << "amount: \"" << text << '"';
    };
    auto identifier = [&](const std::string &text) {
        if (zv::readsAsIdentifier(text) != std::regex_match(text, kIdentifier) && ++differences < 10)
            ADD_FAILURE() << "identifier: \"" << text << '"';
    };
    everyText({" ", "\t", "1", "-", "+", ".", ",", "zł", "%", "z", "\xc5", "A"}, 5, amount);
    everyText({" ", "1", ",", "zł"}, 9, amount);
    everyText({" ", "\t", "A", "Z", "a", "1", ".", ",", "/", "-", "+", "ł"}, 5, identifier);
    everyText({" ", "A", "1", "-"}, 8, identifier);
    EXPECT_EQ(differences, 0);
}
