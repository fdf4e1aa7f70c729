// Slot numbers of the partner editor's field array Pole. A slot names one
// field for the editor's whole life and in every year; a slot whose field
// the year or the company does not call for stays empty.
#pragma once

namespace zv::slot {

constexpr int kCount = 339;

// "Informacje ogólne"
constexpr int kTaxOffice = 1;
constexpr int kSurname = 3;
constexpr int kFirstName = 4;
constexpr int kBirthDate = 5;
constexpr int kNip = 6;
constexpr int kCountry = 7; // 7..16: the address, in column order
constexpr int kVoivodeship = 8;
constexpr int kDistrict = 9;
constexpr int kCommune = 10;
constexpr int kStreet = 11;
constexpr int kHouse = 12;
constexpr int kFlat = 13;
constexpr int kTown = 14;
constexpr int kPostcode = 15;
constexpr int kPostOffice = 16;
constexpr int kMicroAccount = 17;
constexpr int kBank = 125;
constexpr int kAccount = 126;
constexpr int kPesel = 127;
constexpr int kIdCard = 160;

// "Udział"
constexpr int kShares = 128;

// "ZUS i ubezpieczenie zdrowotne"
constexpr int kTitleCode = 157;
constexpr int kStartDate = 158;
constexpr int kContributionAccount = 159;
constexpr int kZusPosting = 162;
constexpr int kDeductedWhen = 163;
constexpr int kFpPosting = 176;
constexpr int kHealthFromRevenue = 308;
constexpr int kPreviousRevenue = 309;
constexpr int kHealthPosting = 312;
constexpr int kAutoHealth = 314;
constexpr int kSuspended = 331;
constexpr int kSuspendedMonths = 332;
constexpr int kHoliday = 333;
constexpr int kHolidayMonth = 334;
constexpr int kHolidaySickness = 335;
constexpr int kMainOwner = 338;

// Income tax
constexpr int kMiddleClassRelief = 87;
constexpr int kSettlement = 88;
constexpr int kRentalOnly = 156;
constexpr int kAdvancePeriod = 161;
constexpr int kMonthlyReturns = 164;
constexpr int kTaxFreeAmount = 174;
constexpr int kInventory = 175;
constexpr int kSeniorRelief = 306;
constexpr int kFamilyRelief = 307;
constexpr int kLoss = 311;
constexpr int kBackToScale = 313;
constexpr int kReturnRelief = 315;
constexpr int kRentLimit = 316;
constexpr int kSimplifiedAdvance = 336;
constexpr int kSimplifiedAmount = 337;
constexpr int kSeparateLimits = 339;
constexpr int kRevenueIncrease = 40; // + month
constexpr int kCostIncrease = 316;   // + month

// "Inne działalności": activity 1 from base 177, activity 2 from base 241.
constexpr int kActivityBase1 = 177;
constexpr int kActivityBase2 = 241;
constexpr int kActivityShare = 0; // offsets from the base, + month
constexpr int kActivityRevenue = 12;
constexpr int kActivityCosts = 24;
constexpr int kActivityZus = 36;
constexpr int kActivityHealth = 48;
constexpr int kActivityNip = 61; // base + 61: 238 / 302, then REGON, name, place
constexpr int kActivityForm1 = 329;
constexpr int kActivityForm2 = 330;
constexpr int kActivityRunFirst = 178; // the run of slots the blanking rule covers
constexpr int kActivityRunLast = 305;

// "Najem"
constexpr int kRentalShare = 88;    // + month, up to 2022
constexpr int kRentalRevenue = 100; // + month
constexpr int kRentalCosts = 112;   // + month
constexpr int kRegisterShare = 139; // + month, every year
constexpr int kRentalSource = 152;
constexpr int kRentalPlace = 153;
constexpr int kRegisterSource = 154;
constexpr int kRegisterPlace = 155;
constexpr int kPrivateRental = 310;

// "ZUS/Płatnik"
constexpr int kPayerShortName = 165;
constexpr int kPayerNip = 166;
constexpr int kPayerRegon = 167;
constexpr int kPayerPesel = 168;
constexpr int kPayerDocumentKind = 169;
constexpr int kPayerDocument = 170;
constexpr int kPayerSurname = 171;
constexpr int kPayerFirstName = 172;
constexpr int kPayerBirthDate = 173;

} // namespace zv::slot
