// Damaged tables and memo files are refused with Corruption naming the file,
// layouts we do not read with NotSupported, each in the words the user
// reads; either way nothing changes on disk and nothing crashes.
#include "platform/db/Table.h"

#include "TestDir.h"
#include "TwoMemoRecords.h"

#include <gtest/gtest.h>

#include <functional>

namespace zv {
namespace {

using test::TestDir;

struct Damage {
    const char *what;
    Flavor flavor;
    std::function<void(std::string &dbf, std::string &memo)> apply;
    const char *message;          // the whole message
    bool failsOnMemoRead = false; // the table opens; reading the memo fails
    Status::Kind kind = Status::Kind::Corruption;
};

void put32(std::string &s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char(v >> (8 * i));
}

const Damage kDamages[] = {
    {"empty file", Flavor::DBase, [](std::string &d, std::string &) { d.clear(); },
     "T.dbf: plik jest uszkodzony: jest pusty (0 bajtów)"},
    {"shorter than a header", Flavor::DBase, [](std::string &d, std::string &) { d.resize(20); },
     "T.dbf: plik jest uszkodzony: jest krótszy niż nagłówek tabeli (rozmiar pliku w bajtach: 20)"},
    {"cut inside the header", Flavor::DBase, [](std::string &d, std::string &) { d.resize(40); },
     "T.dbf: plik jest uszkodzony: kończy się w środku nagłówka (długość nagłówka 129, rozmiar pliku 40)"},
    {"unknown version", Flavor::DBase, [](std::string &d, std::string &) { d[0] = char(0x99); },
     "T.dbf: nieznany bajt wersji tabeli 0x99, w formacie, którego program nie odczytuje", false,
     Status::Kind::NotSupported},
    {"dBASE II table", Flavor::DBase, [](std::string &d, std::string &) { d[0] = char(0x02); },
     "T.dbf: to tabela FoxBASE/dBASE II (bajt wersji 0x02), w formacie, którego program nie odczytuje", false,
     Status::Kind::NotSupported},
    {"encrypted table", Flavor::DBase, [](std::string &d, std::string &) { d[15] = 1; },
     "T.dbf: tabela jest zaszyfrowana", false, Status::Kind::NotSupported},
    {"header length too short", Flavor::DBase, [](std::string &d, std::string &) { d[8] = 10, d[9] = 0; },
     "T.dbf: plik jest uszkodzony: nagłówek jest za krótki (długość w bajtach: 10)"},
    // No field, however the header says it: one wording.
    {"a header with no room for a field", Flavor::DBase,
     [](std::string &d, std::string &) { d[8] = 33, d[9] = 0; },
     "T.dbf: plik jest uszkodzony: tabela nie ma żadnych pól"},
    {"descriptors that end before a field", Flavor::DBase,
     [](std::string &d, std::string &) { d[32] = '\r'; },
     "T.dbf: plik jest uszkodzony: tabela nie ma żadnych pól"},
    {"count larger than the file", Flavor::DBase, [](std::string &d, std::string &) { put32(d, 4, 3); },
     "T.dbf: plik jest uszkodzony: liczba rekordów 3 nie zgadza się z rozmiarem pliku (w bajtach: 180); "
     "pełnych "
     "rekordów w pliku: 2"},
    {"last record cut", Flavor::DBase, [](std::string &d, std::string &) { d.resize(d.size() - 5); },
     "T.dbf: plik jest uszkodzony: liczba rekordów 2 nie zgadza się z rozmiarem pliku (w bajtach: 175); "
     "pełnych "
     "rekordów w pliku: 1"},
    {"unknown field type", Flavor::DBase, [](std::string &d, std::string &) { d[32 + 11] = 'X'; },
     "T.dbf: pole NAZWA ma typ X, którego program nie odczytuje", false, Status::Kind::NotSupported},
    {"field type no dBASE table holds", Flavor::DBase,
     [](std::string &d, std::string &) { d[32 + 11] = 'Q'; },
     "T.dbf: pole NAZWA ma typ Q, którego tabela dBASE nie może mieć", false, Status::Kind::NotSupported},
    {"type byte of damage", Flavor::DBase, [](std::string &d, std::string &) { d[32 + 11] = char(0xF3); },
     "T.dbf: plik jest uszkodzony: opis pola nr 1: pole NAZWA ma nieznany typ"},
    {"date of length 3", Flavor::DBase, [](std::string &d, std::string &) { d[32 + 32 + 16] = 3; },
     "T.dbf: plik jest uszkodzony: opis pola nr 2: pole DATA typu D ma długość 3 zamiast 8"},
    // Shorter than its fields, and the file holds no whole number of records
    // of either length.
    {"record length shorter than the fields", Flavor::DBase,
     [](std::string &d, std::string &) { d[10] = char(d[10] - 5), d += "xx"; },
     "T.dbf: plik jest uszkodzony: długość rekordu 20 nie zgadza się z sumą długości pól 25"},
    {"descriptors not terminated", Flavor::DBase, [](std::string &d, std::string &) { d[32 + 3 * 32] = 'X'; },
     "T.dbf: plik jest uszkodzony: opis pól nie kończy się w nagłówku"},
    {"memo file missing", Flavor::DBase, [](std::string &, std::string &m) { m = "<none>"; },
     "T.dbf: brakuje należącego do tabeli pliku T.dbt"},
    {"memo block past the end", Flavor::DBase,
     [](std::string &d, std::string &) { d.replace(d.size() - 11, 10, "      9999"); },
     "T.dbt: plik jest uszkodzony: blok 9999 leży poza plikiem", true},
    {"fox memo length past the end", Flavor::Fox,
     [](std::string &, std::string &m) { m[512 + 64 + 4] = char(0x7F); },
     "T.fpt: plik jest uszkodzony: blok 9 podaje długość tekstu 2130706435, która sięga za koniec pliku",
     true},
};

class DamagedFileTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFileTest, IsRefusedAndLeftAlone)
{
    const Damage &damage = GetParam();
    TestDir dir;
    const std::string memoExt = test::memoExtensionOf(damage.flavor);
    ASSERT_NO_FATAL_FAILURE(test::makeTwoMemoRecords(dir / "T", damage.flavor));
    std::string dbf = test::readBytes(dir / "T.dbf");
    std::string memo = test::readBytes(dir / ("T" + memoExt));
    damage.apply(dbf, memo);
    test::writeBytes(dir / "T.dbf", dbf);
    if (memo == "<none>")
        std::filesystem::remove(dir / ("T" + memoExt));
    else
        test::writeBytes(dir / ("T" + memoExt), memo);

    Status status;
    auto t = Table::open(dir / "T");
    if (damage.failsOnMemoRead) {
        ASSERT_TRUE(t) << t.status().toString();
        ASSERT_TRUE((*t)->goTo(2));
        auto text = (*t)->getMemo(2);
        ASSERT_FALSE(text);
        status = text.status();
        ASSERT_TRUE((*t)->close());
    } else {
        ASSERT_FALSE(t);
        status = t.status();
    }
    EXPECT_EQ(status.kind(), damage.kind) << status.toString();
    EXPECT_EQ(status.message(), damage.message);
    EXPECT_EQ(test::readBytes(dir / "T.dbf"), dbf);
    if (memo != "<none>") {
        EXPECT_EQ(test::readBytes(dir / ("T" + memoExt)), memo);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFileTest, ::testing::ValuesIn(kDamages),
                         [](const auto &info) { return test::caseName(info.param.what); });

} // namespace
} // namespace zv
