// Identifier checks and the accounts derived from a NIP, as tables of
// numbers that pass and numbers that fail.
#include "platform/libs/core/fields/Identifiers.h"

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::ident;

// Each row pairs a checker with one input and the verdict it must give; one loop runs the whole
// table, so the label and number streamed into the failing EXPECT are what name the row that
// broke.
TEST(Identifiers, ChecksTellRightNumbersFromWrongOnes)
{
    struct Case {
        const char *what;
        // A plain function pointer taking std::string_view, so every checker with that signature
        // fits into the same table without wrappers.
        bool (*check)(std::string_view);
        const char *number;
        bool valid;
    };
    // Per identifier the rows give a passing number, the same number with its check digit one off,
    // a wrong length, and the separators or prefix the checker must accept (hyphens in a NIP,
    // blanks or a leading PL in an NRB) next to characters it must refuse.
    const Case cases[] = {
        {"NIP", isNip, "1234563218", true},
        {"NIP with hyphens", isNip, "526-025-02-74", true},
        {"NIP wrong check digit", isNip, "1234563217", false},
        {"NIP nine digits", isNip, "123456321", false},
        {"NIP with a letter", isNip, "123456321A", false},
        {"NIP whose remainder is 10 is no NIP", isNip, "0200000000", false},
        {"REGON 9", isRegon, "123456785", true},
        {"REGON 9 remainder 10 counts as 0", isRegon, "400000000", true},
        {"REGON 9 wrong", isRegon, "123456786", false},
        {"REGON 14", isRegon, "12345678512347", true},
        {"REGON 14 wrong", isRegon, "12345678512348", false},
        {"REGON 10 digits", isRegon, "1234567850", false},
        {"PESEL 1900s", isPesel, "44051401458", true},
        {"PESEL 2000s", isPesel, "02270803624", true},
        {"PESEL 1800s", isPesel, "99923100007", true},
        {"PESEL wrong check digit", isPesel, "44051401459", false},
        {"PESEL of no day", isPesel, "44023012345", false},
        {"PESEL ten digits", isPesel, "4405140145", false},
        {"EAN-13", isEan13, "5901234123457", true},
        {"EAN-13 wrong", isEan13, "5901234123458", false},
        {"NRB", isNrb, "61 1090 1014 0000 0712 1981 2874", true},
        {"NRB after PL", isNrb, "PL61109010140000071219812874", true},
        {"NRB one digit off", isNrb, "61 1090 1014 0000 0712 1981 2875", false},
        {"NRB too short", isNrb, "61 1090 1014 0000 0712 1981", false},
        {"postcode", isPostcode, "06-100", true},
        {"postcode without hyphen", isPostcode, "06100", false},
        {"postcode with a letter", isPostcode, "06-1O0", false},
        {"e-mail", isEmail, "biuro@firma.com.pl", true},
        {"e-mail without domain dot", isEmail, "biuro@firma", false},
        {"e-mail with a blank", isEmail, "biuro firma@firma.pl", false},
        {"e-mail with two @", isEmail, "a@b@firma.pl", false},
        {"EORI", isEori, "PL123456321800000", true},
        {"EORI without country", isEori, "123456321800000", false},
        {"title code", isInsuranceTitleCode, "051000", true},
        {"title code pension digit 3", isInsuranceTitleCode, "051030", false},
        {"title code five digits", isInsuranceTitleCode, "05100", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.check(c.number), c.valid) << c.what << ": " << c.number;
}

TEST(Identifiers, PeselCarriesTheBirthDateWithItsCentury)
{
    struct Case {
        const char *pesel;
        Date born;
    };
    // The century is read from the month digits: "92" gives December 1899, "27" gives July 2002,
    // "41" January 2100 and "61" January 2200, as the expected dates in these rows show.
    const Case cases[] = {
        {"44051401458", Date::fromYmd(1944, 5, 14)},
        {"02270803624", Date::fromYmd(2002, 7, 8)},
        {"99923100007", Date::fromYmd(1899, 12, 31)},
        {"00410100000", Date::fromYmd(2100, 1, 1)},
        {"00610100000", Date::fromYmd(2200, 1, 1)},
        {"44023012345", Date()}, // 30 February
        {"441314", Date()},
        {"4405140145X", Date()},
    };
    // A default Date() is the answer for no birth date, whether the day does not exist (30
    // February), the string is too short or a digit is not a digit.
    for (const Case &c : cases)
        EXPECT_EQ(peselBirthDate(c.pesel), c.born) << c.pesel;
}

TEST(Identifiers, AccountsDerivedFromANipCarryItAndPassTheirCheckDigits)
{
    // The NIP's ten digits, hyphens dropped, fill the tail of the account followed by "00":
    // "1234563218" ends "1234 5632 1800"; an invalid NIP gives an empty string instead of an
    // account.
    EXPECT_EQ(microAccountFromNip("1234563218"), "88 1010 0071 2222 1234 5632 1800");
    EXPECT_EQ(microAccountFromNip("526-025-02-74"), "49 1010 0071 2222 5260 2502 7400");
    EXPECT_EQ(microAccountFromNip("1234563217"), "");
    // Without a range the three digits before the NIP are "000" ("...0260 0012 3456 3218");
    // passing "001" puts those digits there instead ("...0260 0152 6025 0274").
    EXPECT_EQ(contributionAccountFromNip("1234563218"), "33 6000 0002 0260 0012 3456 3218");
    EXPECT_EQ(contributionAccountFromNip("5260250274", "001"), "55 6000 0002 0260 0152 6025 0274");
    EXPECT_EQ(contributionAccountFromNip(""), "");
    // Both forms must pass the NRB check and be 32 characters: 26 digits written as 2 then six
    // groups of 4, joined by 6 blanks.
    for (const std::string &account :
         {microAccountFromNip("1234563218"), contributionAccountFromNip("5260250274", "001")}) {
        EXPECT_TRUE(isNrb(account)) << account;
        EXPECT_EQ(account.size(), 32u);
    }
    EXPECT_EQ(nipOfContributionAccount("55 6000 0002 0260 0152 6025 0274"), "5260250274");
    EXPECT_EQ(rangeOfContributionAccount("55 6000 0002 0260 0152 6025 0274"), "001");
    // An account outside the contribution scheme, such as a micro account, yields no NIP at all.
    EXPECT_EQ(nipOfContributionAccount("88 1010 0071 2222 1234 5632 1800"),
              std::nullopt); // not the insurer's
}
