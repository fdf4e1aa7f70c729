// A session for the partner windows: a recording front-end that answers
// questions from a queue, a data root in a temporary folder with the year's
// WSPOLNIK table, the globals the windows read and a company object.
#pragma once

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/libs/company/Firma.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace zv::partnerstest {

class Recorder : public FrontEnd {
public:
    std::vector<std::string> shown;
    std::deque<bool> answers; // yes/no for the next questions; yes when empty
    Answer show(const Message &m) override
    {
        shown.push_back(m.text);
        if (!isQuestion(m.kind))
            return {};
        bool yes = true;
        if (!answers.empty()) {
            yes = answers.front();
            answers.pop_front();
        }
        return {yes ? 1 : 2};
    }
    void waitForInput(EventQueue &) override { throw std::logic_error("no input"); }
    Result<PrintOutcome> print(const PrintRequest &request) override
    {
        printJobs.push_back(request);
        return PrintOutcome::Sent;
    }
    std::vector<PrintRequest> printJobs;
};

class PartnersFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        auto fe = std::make_unique<Recorder>();
        recorder = fe.get();
        gui().setFrontEnd(std::move(fe));
        Globals &g = globals();
        g.declare("KatalogKorzenia", dir.path() + "/");
        g.declare("RokKsiegowy", year);
        g.declare("MiesiacKsiegowy", 3);
        g.declare("MiesiacE",
                  Value(Array{"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec", "Lipiec",
                              "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"}));
        firma = std::make_shared<Firma>();
        g.declare("oFirma", Value(firma));
        g.declare("oUstawieniaFirmy", Value(std::make_shared<UstawieniaFirmy>()));
        installDictionary(tablePool());
        session().setErrorHandler([this](const RuntimeError &e) { errors.push_back(e.describe()); });
        const TableDef *def = XDLTABLE("WSPOLNIK");
        ASSERT_NE(def, nullptr);
        ASSERT_TRUE(XDLCREATE(tableBasePath(dir.path(), *def, year).string(), *def).isOk());
    }
    void TearDown() override
    {
        Gui::reset();
        PULAZBIOROW::zamknijWszystkie();
        resetSession();
    }

    // Appends a WSPOLNIK record with these fields.
    void dodajWspolnika(const std::map<std::string, Value> &fields)
    {
        ASSERT_GT(OTWORZZBIOR("WSPOLNIK"), 0) << tablePool().lastError().message();
        Table *t = tablePool().table();
        ASSERT_TRUE(t->append().isOk());
        for (const auto &[name, value] : fields)
            ASSERT_TRUE(t->set(name, value).isOk()) << name;
        ASSERT_TRUE(t->flush().isOk());
        ASSERT_TRUE(t->unlockAll().isOk());
        ZAMKNIJZBIOR();
    }
    // Month-start shares (12) and change texts (12) as record fields.
    static std::map<std::string, Value> udzialy(const std::vector<int> &shares,
                                                const std::map<int, std::string> &changes = {})
    {
        std::map<std::string, Value> f;
        for (int m = 1; m <= 12; ++m) {
            char name[16];
            std::snprintf(name, sizeof name, "UDZIAL%02d", m);
            f[name] = Value(shares.size() == 12 ? shares[m - 1] : shares.at(0));
            std::snprintf(name, sizeof name, "ZMIANA%02d", m);
            auto it = changes.find(m);
            f[name] = Value(it == changes.end() ? std::string() : it->second);
        }
        return f;
    }

    int year = 2025;
    zv::testing::TempFolder dir{"zv-partners"};
    Recorder *recorder = nullptr;
    std::shared_ptr<Firma> firma;
    std::vector<std::string> errors;
};

inline Decimal dec(const char *text)
{
    return *Decimal::parse(text);
}

} // namespace zv::partnerstest
