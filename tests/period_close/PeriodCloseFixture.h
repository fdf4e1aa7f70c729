// A fresh session for the month-end close: a data root with the year's
// tables, the company, its settings and the options as globals, and a
// front-end that records every message and document and answers questions
// from a list.
#pragma once

#include "platform/services/TempFiles.h"

#include "period_close/ZakonczOkres.h"
#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/libs/company/Firma.h"
#include "platform/libs/customerhub/Portal.h"
#include "platform/libs/print/Druk.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Event.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Gui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>

#include <unistd.h>

namespace zv::test {

class RecordingFrontEnd : public FrontEnd {
public:
    Answer show(const Message &message) override
    {
        messages.push_back(std::string(messageKindName(message.kind)) + ": " + message.text);
        if (!isQuestion(message.kind))
            return {};
        if (answers.empty())
            throw std::logic_error("unexpected question: " + message.text);
        const bool yes = answers.front();
        answers.pop_front();
        return {yes ? 1 : 2, false};
    }
    void waitForInput(EventQueue &queue) override
    {
        if (!onWait)
            throw std::logic_error("no input can come");
        auto act = std::move(onWait);
        act(queue);
    }
    Status openDocument(const std::string &path) override
    {
        documents.push_back(path);
        return openFailure ? Status::notSupported(*openFailure) : Status::ok();
    }
    // Why the desktop opens nothing, when it is to open nothing.
    std::optional<std::string> openFailure;
    std::optional<std::string> choosePath(const PathRequest &request) override
    {
        pathRequests.push_back(request);
        return chosenPath;
    }
    Result<PrintOutcome> print(const PrintRequest &request) override
    {
        printJobs.push_back(request);
        // What reached the print service: the files as they were then.
        for (const PrintRequest::File &file : request.files) {
            std::ifstream in(file.path, std::ios::binary);
            printedBytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            std::error_code unknown;
            printedModes.push_back(std::filesystem::status(file.path, unknown).permissions());
        }
        if (printRefusal)
            return *printRefusal;
        return PrintOutcome::Sent;
    }

    std::vector<std::string> messages;
    std::vector<std::string> documents;
    std::vector<PrintRequest> printJobs;
    std::vector<std::string> printedBytes;
    std::vector<std::filesystem::perms> printedModes; // who may read the files handed over
    std::optional<Status> printRefusal;               // the print service's answer instead of taking the job
    std::vector<PathRequest> pathRequests;
    std::optional<std::string> chosenPath; // the chooser's answer; nothing: cancelled
    std::deque<bool> answers;
    // Acts once when the program waits for the user (a dialog's loop).
    std::function<void(EventQueue &)> onWait;
};

class PeriodCloseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        auto fe = std::make_unique<RecordingFrontEnd>();
        ui = fe.get();
        gui().setFrontEnd(std::move(fe));
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() / ("zv-close-" + std::to_string(::getpid()) + "-" +
                                                         info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Dane" / "2026");
        tmp = root / "tmp";
        std::filesystem::create_directories(tmp);
        ::setenv("TMPDIR", tmp.string().c_str(), 1);
        Globals &g = globals();
        g.declare("KatalogKorzenia", (root / "Dane").string() + "/");
        g.declare("RokKsiegowy", 2026);
        g.declare("MiesiacKsiegowy", 3);
        g.declare("gFirma", "");
        installDictionary(tablePool());
        firma = std::make_shared<Firma>();
        firma->set("NIP", "5260001246 ");
        g.declare("oFirma", firma);
        ustawienia = std::make_shared<UstawieniaFirmy>();
        g.declare("oUstawieniaFirmy", ustawienia);
        opcje = std::make_shared<Opcje>();
        opcje->setCurrentYear(2026);
        g.declare("Opcje", opcje);
        declarePrintGlobals();
        setPortalApi(nullptr);
    }
    void TearDown() override
    {
        Gui::reset();
        PULAZBIOROW::zamknijWszystkie();
        resetSession();
        setPortalApi(nullptr);
        std::filesystem::remove_all(root);
        ::unsetenv("TMPDIR");
    }

    // Removes the table's files (a test that makes it anew).
    void dropTable(const char *name)
    {
        const TableDef *def = XDLTABLE(name);
        ASSERT_NE(def, nullptr) << name;
        PULAZBIOROW::zamknijWszystkie();
        const std::filesystem::path base = tableBasePath(root / "Dane", *def, 2026);
        for (const char *ext : {".dbf", ".dbt", ".fpt"})
            std::filesystem::remove(base.string() + ext);
    }

    // Creates the table (in the year 2026 when it is kept per year) and
    // appends the rows, each a map of field to value.
    void table(const char *name, const std::vector<std::map<std::string, Value>> &rows)
    {
        const TableDef *def = XDLTABLE(name);
        ASSERT_NE(def, nullptr) << name;
        ASSERT_TRUE(XDLCREATE(tableBasePath(root / "Dane", *def, 2026).string(), *def).isOk());
        ASSERT_GE(OTWORZZBIOR(name), 0) << tablePool().lastError().message();
        Table *t = tablePool().table();
        for (const auto &row : rows) {
            ASSERT_TRUE(t->append().isOk());
            for (const auto &[field, value] : row)
                ASSERT_TRUE(t->set(field, value).isOk()) << field;
        }
        ASSERT_TRUE(t->flush().isOk());
        (void)t->unlockAll();
        ZAMKNIJZBIOR();
    }

    // The folder the close writes its files into.
    // The run's output folder: inside the program's private temporary folder.
    std::filesystem::path outputFolder() const
    {
        return std::filesystem::path(KONTROLERPLIKOWTYMCZASOWYCH().folder()) / "5260001246";
    }

    // "KOD/PODKOD NAZWA" of every entry row (the for-all row left out).
    static std::vector<std::string> rows(const std::shared_ptr<ZakonczOkres> &okres)
    {
        using P = PrzegladarkaZakonczeniaOkresu;
        std::vector<std::string> out;
        const P &lista = *okres->oPrzegladarka;
        for (int row = 1; row <= lista.rowCount(); ++row) {
            if (!lista.czyWierszToWpis(row))
                continue;
            out.push_back(lista.element(row, P::kolumna("KOD")).asText() + "/" +
                          lista.element(row, P::kolumna("PODKOD")).asText() + " " +
                          lista.element(row, P::kolumna("NAZWA")).asText());
        }
        return out;
    }
    static const Value &at(const std::shared_ptr<ZakonczOkres> &okres, int row, const char *name)
    {
        return okres->oPrzegladarka->element(row, PrzegladarkaZakonczeniaOkresu::kolumna(name));
    }
    // Switches every kind off but those given (their not-created or opt-in
    // codes: "PIT5", "DRA", ...).
    void onlyKinds(std::initializer_list<std::string_view> kinds)
    {
        for (const char *code : {"PIT5", "PIT5L", "PIT4", "PKPR", "PKPRS", "EP", "EPS", "EDEK", "JV", "EVS",
                                 "EVZ", "EUPV", "DRA"})
            ustawienia->set(std::string("ZOKN") + code,
                            std::find(kinds.begin(), kinds.end(), code) == kinds.end());
    }

    std::shared_ptr<ZakonczOkres> open(std::optional<int> month = std::nullopt)
    {
        auto okres = ZakonczOkres::otworz(std::nullopt, month);
        EXPECT_TRUE(okres->okno());
        return okres;
    }

    std::filesystem::path root, tmp;
    RecordingFrontEnd *ui = nullptr;
    std::shared_ptr<Firma> firma;
    std::shared_ptr<UstawieniaFirmy> ustawienia;
    std::shared_ptr<Opcje> opcje;
};

} // namespace zv::test
