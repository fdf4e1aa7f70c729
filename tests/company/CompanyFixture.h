// A fresh session with a data root holding one accounting year, the
// catalogue behind the table pool, the scripted front-end, and helpers to
// write the year's company record and to act in the company editor as the
// user would.
#pragma once

#include "company/EdycjaFirmy.h"
#include "company/RejestryPubliczne.h"
#include "partner_editor/EdycjaWspolnikow.h"
#include "partners/PlanWspolnikow.h"
#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/core/fields/Identifiers.h"
#include "platform/libs/core/fields/PoleNipu.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Event.h"
#include "platform/ui/Gui.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskMiesiecy.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"
#include "support/MainWindow.h"
#include "support/ScriptedFrontEnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <unistd.h>

namespace zv::test {

using Row = std::map<std::string, Value>;

class CompanyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        resetRejestryPubliczne();
        zainstalujWyszukiwanieWRejestrach();
        EdycjaFirmy::initClass();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() / ("zv-company-" + std::to_string(::getpid()) + "-" +
                                                         info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Dane");
        globals().declare("KatalogKorzenia", (root / "Dane").string() + "/");
        globals().declare("MiesiacKsiegowy", 7);
        globals().declare("gFirma", "");
        globals().declare("oFirma", std::make_shared<Firma>());
        globals().declare("oUstawieniaFirmy", std::make_shared<UstawieniaFirmy>());
        installDictionary(tablePool());
        registerPartnersPublicNames(publicNames());
        registerPartnerEditorPublicNames(publicNames());
        // The settlements library takes a changed company account.
        publicNames().addClass(
            "EDYCJAKONTABANKOWEGO", [](const Args &) -> ObjectRef { return nullptr; },
            std::make_shared<AccountCarrier>(accountChanges));
        useYear(2024);
    }
    void TearDown() override
    {
        Gui::reset();
        (void)tablePool().closeAll();
        resetSession();
        resetRejestryPubliczne();
        std::filesystem::remove_all(root);
    }

    void useYear(int year)
    {
        globals().declare("RokKsiegowy", year);
        std::filesystem::create_directories(root / "Dane" / std::to_string(year));
        (void)tablePath("FIRMA");
    }
    int year() const { return static_cast<int>(globals().integer("RokKsiegowy")); }

    std::string tablePath(const char *name)
    {
        const TableDef *def = XDLTABLE(name);
        EXPECT_NE(def, nullptr) << name;
        std::string path = tableBasePath(root / "Dane", *def, year()).string();
        EXPECT_TRUE(XDLCREATE(path, *def).isOk());
        return path;
    }
    // Appends one record with these values to a table of the year.
    void append(const char *name, const Row &row)
    {
        auto t = Table::open(tablePath(name));
        ASSERT_TRUE(t) << t.status().message();
        ASSERT_TRUE((*t)->append().isOk());
        for (const auto &[field, value] : row)
            ASSERT_TRUE((*t)->set(field, value).isOk()) << field;
        ASSERT_TRUE((*t)->flush().isOk());
        (void)(*t)->unlockAll();
        ASSERT_TRUE((*t)->close().isOk());
    }
    // Every record of a table of the year, each as field -> value.
    std::vector<Row> records(const char *name)
    {
        std::vector<Row> out;
        auto t = Table::open(tablePath(name));
        EXPECT_TRUE(t) << t.status().message();
        if (!t)
            return out;
        for (Status s = (*t)->goTop(); s.isOk() && !(*t)->eof(); s = (*t)->skip(1)) {
            Row row;
            for (int i = 0; i < (*t)->fieldCount(); ++i)
                row[(*t)->fields()[static_cast<std::size_t>(i)].name] = (*t)->get(i);
            out.push_back(std::move(row));
        }
        (void)(*t)->close();
        return out;
    }
    static std::string text(const Row &row, const char *field)
    {
        auto it = row.find(field);
        return it != row.end() && it->second.isText() ? text::trimRight(it->second.asText()) : std::string();
    }
    static bool logical(const Row &row, const char *field)
    {
        auto it = row.find(field);
        return it != row.end() && it->second.isLogical() && it->second.asLogical();
    }
    // A company record good enough to be saved without a question.
    static Row validCompany()
    {
        return {{"NAZWASKR", Value("Usługi Testowe")},
                {"NAZWAPELNA", Value("Usługi Testowe Jan Kowalski")},
                {"NIP", Value("1234563218")},
                {"REGON", Value("123456785")},
                {"URZADSKARB", Value("Urząd Skarbowy Kraków-Krowodrza")},
                {"FORMA_PRAW", Value("F")},
                {"RODZ_PODM", Value(" ")},
                {"STATUS_POD", Value(" ")},
                {"M_KAS", Value("FFFFFFFFFFFF")},
                {"M_KASR", Value("FFFFFFFFFFFF")},
                {"FORMAT_FA", Value("    NNNNN/RRRR/CCCCCCCCC")},
                {"MIKRO_R", Value(ident::microAccountFromNip("1234563218"))}};
    }

    HeadlessFrontEnd &script(std::string_view text) { return zv::testing::useScript(text); }
    // Runs the event loop on the window until it closes or the script ends;
    // the script error, "" when none.
    std::string run(Window &window)
    {
        try {
            EVENTLOOP(window);
        } catch (const ScriptError &e) {
            return e.what();
        }
        return {};
    }

    // The user's own input in a field (its callbacks run).
    static void user(Field *field, const EventParam &value)
    {
        ASSERT_NE(field, nullptr);
        field->handleEvent(ev::kUserValue, value, {});
    }
    static bool ticked(EdycjaFirmy &e, int n) { return e.pole<PoleZaznaczenia>(n)->pobierzDana(); }
    static std::string mask(EdycjaFirmy &e, int n)
    {
        return e.pole<PrzyciskMiesiecy>(n)->PobierzDana("C", "T", "N");
    }

    // Office mode with a company kept in a folder: every save records its
    // summary for the office.
    void useOffice()
    {
        globals().set("gFirma", "Usługi");
        globals().declare("gFirmaZrodlo", (root / "Dane").string());
        globals().declare("KatalogBiura", (root / "Biuro").string());
    }
    // The office summaries recorded since the last look (each save rewrites
    // the company's summary file; the look removes it).
    int officeSummaries()
    {
        return std::filesystem::remove(root / "Biuro" / "Informacje" / "Usługi.xml") ? 1 : 0;
    }

    // What the settlements library's bank-account class receives.
    class AccountCarrier : public Object {
    public:
        explicit AccountCarrier(std::vector<std::pair<std::string, std::string>> &calls) : m_calls(calls) {}
        static const ClassInfo &info()
        {
            static const ClassInfo k =
                ClassBuilder<AccountCarrier>("EdycjaKontaBankowego")
                    .method("SprawdzIZmienWKontrahentachIDokumentach",
                            [](AccountCarrier &self, const Args &a) {
                                self.m_calls.emplace_back(a.at(0).asText(), a.at(1).asText());
                                return Value();
                            })
                    .build();
            return k;
        }
        const ClassInfo &classInfo() const override { return info(); }

    private:
        std::vector<std::pair<std::string, std::string>> &m_calls;
    };

    std::filesystem::path root;
    std::vector<std::pair<std::string, std::string>> accountChanges;
};

} // namespace zv::test
