// Polish identifiers and account numbers: their checks and the numbers
// derived from them. Each check works on the digits alone; blanks and
// hyphens between the digits are allowed where people write them.
//
// Check digits:
//   NIP (10 digits)      weights 6 5 7 2 3 4 5 6 7, sum mod 11 is the last
//                        digit; a remainder of 10 makes no valid NIP.
//   REGON (9 digits)     weights 8 9 2 3 4 5 6 7, sum mod 11, 10 counts as 0.
//   REGON (14 digits)    weights 2 4 8 5 0 9 7 3 6 1 2 4 8, the same rule.
//   PESEL (11 digits)    weights 1 3 7 9 1 3 7 9 1 3, last digit is
//                        (10 - sum mod 10) mod 10; the month carries the
//                        century (+80 1800s, +0 1900s, +20 2000s, +40 2100s,
//                        +60 2200s).
//   EAN-13 / ILN / GLN   weights 1 3 1 3 ..., last digit (10 - sum mod 10) mod 10.
//   NRB (26 digits)      the Polish form of an IBAN: "PL" + the 26 digits
//                        pass ISO 7064 mod 97-10 (remainder 1).
#pragma once

#include "platform/runtime/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace zv::ident {

// The digits of a text written with blanks or hyphens between them; nullopt
// when it holds any other character.
std::optional<std::string> digitsOf(std::string_view text);

bool isNip(std::string_view text);
bool isRegon(std::string_view text);
bool isPesel(std::string_view text);
// The birth date a PESEL carries, or the empty date when it carries none
// (not 11 digits, or no real day). The check digit is not looked at: a
// person's number is used as it was given.
Date peselBirthDate(std::string_view text);
bool isEan13(std::string_view text);
// A Polish account number (NRB, 26 digits, optionally after "PL").
bool isNrb(std::string_view text);
// Postcode "NN-NNN".
bool isPostcode(std::string_view text);
// One address local@domain.tld, without blanks.
bool isEmail(std::string_view text);
// Two letters and 1 to 15 letters or digits.
bool isEori(std::string_view text);
// A six-digit insurance title code: four digits of the title, the right to a
// pension (0 to 2) and the disability degree (0 to 3).
bool isInsuranceTitleCode(std::string_view text);

// The two IBAN check digits of a Polish account whose 24 digits after them
// are `bban`.
std::string nrbCheckDigits(std::string_view bban);
// 26 digits as "CC NNNN NNNN NNNN NNNN NNNN NNNN" (32 characters).
std::string formatNrb(std::string_view digits26);

// The tax micro-account of a NIP: check digits, the central bank's
// settlement number 10100071, the constant 222, the identifier kind 2 (a
// NIP), the ten digits of the NIP and two zeros that fill the number to 26
// digits. Formatted as formatNrb; empty when the text is no valid NIP.
std::string microAccountFromNip(std::string_view nip);

// The social-insurance contribution account of a payer: check digits, the
// insurer's bank number 60000002 and its constant 026, three digits of the
// payer's declaration range (000 for declarations 01 to 39, the range of a
// business owner paying for themselves) and the ten digits of the NIP.
// Formatted as formatNrb; empty when the text is no valid NIP.
std::string contributionAccountFromNip(std::string_view nip, std::string_view range = "000");
// The NIP digits inside a contribution account, or nullopt when the text is
// no contribution account of the insurer.
std::optional<std::string> nipOfContributionAccount(std::string_view account);
// Its declaration-range digits, or nullopt as above.
std::optional<std::string> rangeOfContributionAccount(std::string_view account);

} // namespace zv::ident
