// The output actions on the ticked items (print, save to a folder, mail)
// and the portal action that ends in the month advance.
#include "PeriodCloseFixture.h"

#include "platform/libs/core/Poczta.h"
#include "platform/libs/print/WyslijMail.h"
#include "platform/libs/settings/OptionsFile.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Text.h"
#include "platform/services/PdfDocument.h"
#include "platform/services/PdfPassword.h"
#include "platform/ui/PoleOpisu.h"

#include "support/SmtpServer.h"

using namespace zv;
using P = PrzegladarkaZakonczeniaOkresu;

namespace {

class WyjscieTest : public test::PeriodCloseTest {
protected:
    void SetUp() override
    {
        PeriodCloseTest::SetUp();
        files = root / "pliki";
        std::filesystem::create_directories(files);
        // The PDF files as the preparation leaves them: under the period's password.
        opcje->setText("cZakonczOkresKsiegowyHaslo", kPassword);
        for (const char *name : {"a.pdf", "b  c.xml", "d.pdf"}) {
            PrintedList page;
            page.title = std::string("Dokument ") + name;
            const auto protectedPdf = encryptPdf(listToPdf(page), kPassword);
            ASSERT_TRUE(protectedPdf);
            const std::string bytes = std::string(name).ends_with(".pdf") ? *protectedPdf : std::string(name);
            ASSERT_TRUE(os::replaceFileAtomically((files / name).string(), bytes).isOk());
        }
        okres = open();
        auto &lista = *okres->oPrzegladarka;
        lista.aArray = std::make_shared<Array>();
        const std::pair<const char *, const char *> rows[] = {
            {"a.pdf", "PIT"}, {"b  c.xml", "VAT"}, {"d.pdf", "DW"}};
        for (const auto &[name, kod] : rows) {
            globals().set("cDrukPDFNazwaPliku", (files / name).string());
            lista.dodajZalacznik(true, kod, "",
                                 {Value(Decimal(10)), {}, {}, Value(std::string("Opis ") + name), {}});
        }
        lista.aArray->push_back(lista.wierszWszystkich());
        lista.uaktualnijWierszWszystkich();
        target = root / "cel";
        std::filesystem::create_directories(target);
    }
    void untick(int row) { okres->oPrzegladarka->aArray->at(row - 1).asArray()[P::kZalacz - 1] = false; }
    void noDescription(int row)
    {
        okres->oPrzegladarka->aArray->at(row - 1).asArray()[P::kDoOpisu - 1] = false;
    }
    std::vector<std::string> targetFiles()
    {
        std::vector<std::string> out;
        for (const auto &e : std::filesystem::directory_iterator(target))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    void choose(const std::filesystem::path &folder) { ui->chosenPath = folder.string(); }
    // Where each folder chooser started.
    std::vector<std::string> starts() const
    {
        std::vector<std::string> out;
        for (const PathRequest &r : ui->pathRequests) {
            EXPECT_EQ(r.kind, PathRequest::Kind::Folder);
            out.push_back(r.proposed);
        }
        return out;
    }
    // The folders shown in the file manager.
    const std::vector<std::string> &shown() const { return ui->documents; }

    // The base names of the files of the print job `n`.
    std::vector<std::string> printedNames(std::size_t n) const
    {
        std::vector<std::string> out;
        for (const PrintRequest::File &file : ui->printJobs.at(n).files)
            out.push_back(std::filesystem::path(file.path).filename().string());
        return out;
    }

    static constexpr const char *kPassword = "hasło okresu";
    std::filesystem::path files, target;
    std::shared_ptr<ZakonczOkres> okres;
};

TEST_F(WyjscieTest, PrintSendsTheTickedPdfFilesToThePrinterAsOneJob)
{
    untick(3);
    okres->drukuj();
    ASSERT_EQ(ui->printJobs.size(), 1u);
    EXPECT_EQ(ui->printJobs[0].title, "Dokumenty okresu");
    EXPECT_EQ(printedNames(0), std::vector<std::string>{"a.pdf"});
}

// The print service cannot open a protected file: it gets a copy without
// the password, made in the private temporary folder for this job only,
// readable by its owner alone (so is a file the print dialog writes from
// it), and gone once the job is handed over; the period's own file keeps
// its password.
TEST_F(WyjscieTest, ThePrintServiceGetsAnUnprotectedCopyThatGoesAfterTheJob)
{
    okres->drukuj();
    ASSERT_EQ(ui->printJobs.size(), 1u);
    const std::filesystem::path copy = ui->printJobs[0].files.at(0).path;
    EXPECT_NE(copy, files / "a.pdf");
    EXPECT_EQ(copy.string().rfind(KONTROLERPLIKOWTYMCZASOWYCH().folder(), 0), 0u) << copy;
    ASSERT_EQ(ui->printedBytes.size(), 2u);
    EXPECT_TRUE(ui->printedBytes[0].starts_with("%PDF"));
    EXPECT_FALSE(pdfOpensWith(ui->printedBytes[0], kPassword)); // no longer protected
    EXPECT_EQ(*decryptPdf(ui->printedBytes[0], ""), ui->printedBytes[0]);
    ASSERT_EQ(ui->printedModes.size(), 2u);
    for (std::filesystem::perms mode : ui->printedModes)
        EXPECT_EQ(mode & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(std::filesystem::exists(copy.parent_path()));
    const auto original = os::readWholeFile((files / "a.pdf").string());
    ASSERT_TRUE(original);
    EXPECT_TRUE(pdfOpensWith(*original, kPassword));
    EXPECT_TRUE(std::none_of(ui->messages.begin(), ui->messages.end(),
                             [](const std::string &m) { return m.starts_with("NIEPOWODZENIE"); }));
}

// A job the print service refuses, or a file that cannot be opened for the
// copy: told with the reason, and no copy stays behind.
TEST_F(WyjscieTest, ARefusedJobIsToldWithTheServicesReason)
{
    const struct {
        const char *what;
        std::optional<Status> refusal; // the service's answer
        const char *password;          // the period's password at the time
        const char *reason;
    } cases[] = {
        {"refused by the service",
         Status::ioError("usługa drukowania odrzuciła wydruk: document-format-error"), kPassword,
         "usługa drukowania odrzuciła wydruk: document-format-error"},
        {"another password", std::nullopt, "inne hasło", "nie można otworzyć dokumentu PDF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ui->printJobs.clear();
        ui->printRefusal = c.refusal;
        opcje->setText("cZakonczOkresKsiegowyHaslo", c.password);
        okres->drukuj();
        ASSERT_FALSE(ui->messages.empty());
        EXPECT_EQ(ui->messages.back().rfind("NIEPOWODZENIE: Nie udało się wydrukować dokumentów okresu.", 0),
                  0u);
        EXPECT_NE(ui->messages.back().find(c.reason), std::string::npos) << ui->messages.back();
        const std::filesystem::path copies =
            std::filesystem::path(KONTROLERPLIKOWTYMCZASOWYCH().folder()) / "druk";
        EXPECT_TRUE(!std::filesystem::exists(copies) || std::filesystem::is_empty(copies));
    }
}

TEST_F(WyjscieTest, PrintOfAMissingFileIsReported)
{
    okres->drukuj();
    ASSERT_EQ(ui->printJobs.size(), 1u);
    EXPECT_EQ(printedNames(0), (std::vector<std::string>{"a.pdf", "d.pdf"}));
    std::filesystem::remove(files / "d.pdf");
    ui->printJobs.clear();
    okres->drukuj();
    EXPECT_TRUE(ui->printJobs.empty());
    ASSERT_FALSE(ui->messages.empty());
    EXPECT_EQ(ui->messages.back().rfind("NIEPOWODZENIE: Nie udało się wydrukować dokumentów okresu.", 0), 0u);
}

TEST_F(WyjscieTest, SaveCopiesTheTickedFilesUnderThePrefixWithTheDescription)
{
    globals().set("DrukarkaPDFPrefiks", "%rokKsiegowy%  %miesiacKsiegowy%");
    okres->zmianaMiesiacaKsiegowego();
    opcje->setLogical("lZakonczOkresKsiegowyZapamietajOstatniKatalog", true);
    opcje->setText("cZakonczOkresKsiegowyOstatniKatalog", "/poprzedni");
    choose(target);
    noDescription(2);
    okres->zapisz();
    EXPECT_EQ(starts(), std::vector<std::string>{"/poprzedni"});
    EXPECT_EQ(targetFiles(), (std::vector<std::string>{"2026 03 a.pdf", "2026 03 b c.xml", "2026 03 d.pdf",
                                                       "Informacja.txt"}));
    auto info = os::readWholeFile((target / "Informacja.txt").string());
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, encode("Opis a.pdf\r\n\r\nOpis d.pdf", CodePage::Cp1250).bytes);
    EXPECT_EQ(opcje->text("cZakonczOkresKsiegowyOstatniKatalog"), target.string());
    EXPECT_EQ(shown(), std::vector<std::string>{target.string()});
    EXPECT_TRUE(ui->messages.empty());
}

// Where no file manager opens the folder, the user learns how many files
// went where (the description counted as one), the noun in the form its
// number takes; after a failed copy as well.
TEST_F(WyjscieTest, SaveSaysHowManyFilesWentWhereWhenTheFolderDoesNotOpen)
{
    const char *noOpener = "w systemie nie ma programu, który otwiera takie pliki lub adresy.";
    const struct {
        const char *what;
        std::vector<int> unticked;
        bool description;
        const char *count;
    } cases[] = {
        {"three files and the description", {}, true, "Zapisano 4 pliki"},
        {"one file", {2, 3}, false, "Zapisano 1 plik"},
        {"two files", {3}, false, "Zapisano 2 pliki"},
    };
    choose(target);
    ui->openFailure = noOpener;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (int row : {1, 2, 3}) {
            okres->oPrzegladarka->aArray->at(row - 1).asArray()[P::kZalacz - 1] = true;
            okres->oPrzegladarka->aArray->at(row - 1).asArray()[P::kDoOpisu - 1] = c.description;
        }
        for (int row : c.unticked)
            untick(row);
        ui->messages.clear();
        okres->zapisz();
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0], std::string("POWIADOMIENIE: ") + c.count + " w katalogu " +
                                       target.string() +
                                       ".\r\n\r\nNie można otworzyć tego katalogu: " + noOpener);
    }
    // A copy that fails: the failure, then what did go.
    std::filesystem::remove(files / "d.pdf");
    for (int row : {1, 2, 3})
        noDescription(row);
    for (int row : {1, 2, 3})
        okres->oPrzegladarka->aArray->at(row - 1).asArray()[P::kZalacz - 1] = true;
    ui->messages.clear();
    okres->zapisz();
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[0], "NIEPOWODZENIE: Nie wszystkie pliki mogły być skopiowane");
    EXPECT_EQ(ui->messages[1].rfind("POWIADOMIENIE: Zapisano 2 pliki w katalogu " + target.string() + ".", 0),
              0u)
        << ui->messages[1];
}

TEST_F(WyjscieTest, SaveWithoutDescriptionRemovesAnOldDescriptionFile)
{
    choose(target);
    opcje->setLogical("lZakonczOkresKsiegowyZapamietajOstatniKatalog", false);
    opcje->setText("cZakonczOkresKsiegowyOstatniKatalog", "/poprzedni");
    ASSERT_TRUE(os::replaceFileAtomically((target / "Informacja.txt").string(), "stare").isOk());
    for (int row : {1, 2, 3})
        noDescription(row);
    untick(2);
    okres->zapisz();
    EXPECT_EQ(starts(), std::vector<std::string>{""});
    EXPECT_EQ(targetFiles(), (std::vector<std::string>{"a.pdf", "d.pdf"}));
    EXPECT_EQ(opcje->text("cZakonczOkresKsiegowyOstatniKatalog"), "/poprzedni");
}

TEST_F(WyjscieTest, AFailedCopyStopsTheCopiesAndIsReported)
{
    choose(target);
    std::filesystem::remove(files / "b  c.xml");
    okres->zapisz();
    EXPECT_EQ(targetFiles(), (std::vector<std::string>{"Informacja.txt", "a.pdf"}));
    EXPECT_EQ(ui->messages,
              std::vector<std::string>{"NIEPOWODZENIE: Nie wszystkie pliki mogły być skopiowane"});
    EXPECT_EQ(shown().size(), 1u);
}

TEST_F(WyjscieTest, NothingTickedOrCancelledSavesNothing)
{
    okres->zapisz(); // the folder dialog cancelled
    EXPECT_TRUE(shown().empty());
    for (int row : {1, 2, 3}) {
        untick(row);
        noDescription(row);
    }
    choose(target);
    okres->zapisz();
    EXPECT_EQ(starts().size(), 1u);
    EXPECT_TRUE(targetFiles().empty());
    okres->wyslij();
    EXPECT_EQ(ui->messages, std::vector<std::string>{
                                "POWIADOMIENIE: Brak zaznaczonych załączników i/lub informacji tekstowej"});
}

// Presses "Wyślij" in the mail dialog when it waits.
void sendFromTheDialog(EventQueue &)
{
    auto w = gui().findWindow(WyslijMail::kTytul);
    ASSERT_TRUE(w);
    for (const auto &child : w->drawingArea()->children()) {
        if (child->caption() == "Wyślij")
            gui().post(ev::kActivate, {}, {}, child->id());
    }
}

TEST_F(WyjscieTest, MailGoesThroughTheServerWithTheTemplatesAndTheTickedFiles)
{
    zv::testing::SmtpServer server(root.string(), "konto", "hasło tajne");
    ASSERT_GT(server.port(), 0);
    opcje->setText("cPocztaSerwer", "127.0.0.1");
    opcje->setNumber("nPocztaPort", server.port());
    opcje->setLogical("lPocztaTLS", false);
    opcje->setText("cPocztaUzytkownik", "konto");
    opcje->setText("cPocztaHaslo", "hasło tajne");
    opcje->setText("cPocztaNadawca", "biuro@example.com");
    opcje->setText("cPocztaPodpis", "Biuro Rachunkowe Łąka");
    opcje->setText("cZakonczOkresKsiegowyMailTemat", "Dokumenty %miesiac% %rok%");
    opcje->setText("cZakonczOkresKsiegowyMailTresc", "%podsumowanie%|%podpis%");
    opcje->setText("cZakonczOkresKsiegowyMail", "");
    opcje->setText("cZakonczOkresKsiegowyHaslo", "h");
    firma->set("email", "firma@example.com ");
    firma->set("nazwaPelna", "Firma Żółw Sp. J.");
    untick(2);
    // The dialog lists the attachments one a line, whole, in a box of
    // their own (a line of names side by side was cut).
    std::string listed;
    ui->onWait = [&listed](EventQueue &queue) {
        if (auto w = gui().findWindow(WyslijMail::kTytul)) {
            for (const auto &child : w->drawingArea()->children()) {
                if (auto *box = dynamic_cast<PoleOpisu *>(child.get()); box && !box->editable)
                    listed = box->pobierzDana();
            }
        }
        sendFromTheDialog(queue);
    };
    okres->wyslij();
    EXPECT_EQ(listed, "a.pdf\r\nd.pdf");
    EXPECT_EQ(ui->messages,
              std::vector<std::string>{
                  "POWIADOMIENIE: Wysłano \"Dokumenty Marzec 2026\" na adres firma@example.com"});
    const auto received = server.messages();
    ASSERT_EQ(received.size(), 1u);
    const std::string parsed = zv::testing::parsedMessage(received[0], root.string());
    for (const std::string &line : std::vector<std::string>{
             "header:From=biuro@example.com", "header:To=\"Firma Żółw Sp. J.\" <firma@example.com>",
             "header:Subject=Dokumenty Marzec 2026",
             "text=Opis a.pdf||Opis b  c.xml||Opis d.pdf|Biuro Rachunkowe Łąka",
             "file:a.pdf=" + root.string() + "/a.pdf", "file:d.pdf=" + root.string() + "/d.pdf"})
        EXPECT_NE(parsed.find(line + "\n"), std::string::npos) << line << "\n" << parsed;
    EXPECT_EQ(parsed.find("b  c.xml="), std::string::npos);
    EXPECT_EQ(*os::readWholeFile(root.string() + "/d.pdf"), *os::readWholeFile((files / "d.pdf").string()));
    // After the mail the options' account is in force again.
    opcje->setText("cPocztaPodpis", "inny");
    EXPECT_EQ(ustawieniaPoczty().cPodpis, "inny");
}

TEST_F(WyjscieTest, MailFailuresShowTheServersAnswer)
{
    zv::testing::SmtpServer plain(root.string() + "/zwykly", "konto", "dobre");
    zv::testing::SmtpServer secure(root.string() + "/tls", "konto", "dobre", /*tls=*/true);
    ::setenv("CURL_CA_BUNDLE", secure.certificate().c_str(), 1);
    struct Case {
        const char *name;
        const zv::testing::SmtpServer &server;
        bool tls;
        const char *password;
        const char *address;
        const char *expected; // the reason in the failure box; empty: sent
    } cases[] = {
        {"sent over STARTTLS", secure, true, "dobre", "firma@example.com", ""},
        {"refused recipient", plain, false, "dobre", "ktos@odmowa.example",
         "serwer odrzucił wiadomość\r\nOdpowiedź serwera: 550 5.1.1 Adresat nieznany"},
        {"wrong password", plain, false, "złe hasło", "firma@example.com",
         "serwer odrzucił nazwę użytkownika lub hasło\r\nOdpowiedź serwera: 535 5.7.8 Authentication "
         "credentials invalid"},
        {"encryption required, none offered", plain, true, "dobre", "firma@example.com",
         "serwer nie obsługuje szyfrowanego połączenia (TLS)"},
        {"nothing listens", plain, false, "dobre", "firma@example.com", "nie można połączyć się z serwerem"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui->messages.clear();
        opcje->setText("cPocztaSerwer", "127.0.0.1");
        // Port 1 of this computer: nobody listens there.
        opcje->setNumber("nPocztaPort", std::string_view(c.name) == "nothing listens" ? 1 : c.server.port());
        opcje->setLogical("lPocztaTLS", c.tls);
        opcje->setText("cPocztaUzytkownik", "konto");
        opcje->setText("cPocztaHaslo", c.password);
        opcje->setText("cPocztaNadawca", "biuro@example.com");
        opcje->setText("cZakonczOkresKsiegowyMail", c.address);
        ui->onWait = sendFromTheDialog;
        okres->wyslij();
        ASSERT_EQ(ui->messages.size(), 1u);
        if (!*c.expected) {
            EXPECT_EQ(ui->messages[0].rfind("POWIADOMIENIE: Wysłano", 0), 0u) << ui->messages[0];
            continue;
        }
        EXPECT_EQ(ui->messages[0],
                  "NIEPOWODZENIE: Wystąpił problem z wysłaniem \"Dokumenty za Marzec 2026\" na "
                  "adres " +
                      std::string(c.address) + "\r\n\r\n" + c.expected);
        EXPECT_EQ(ui->messages[0].find(c.password), std::string::npos) << ui->messages[0];
    }
    ::unsetenv("CURL_CA_BUNDLE");
    EXPECT_EQ(secure.messages().size(), 1u);
    EXPECT_TRUE(plain.messages().empty());
}

TEST_F(WyjscieTest, MailWithoutAMailAccountIsNotReportedAsSent)
{
    opcje->setText("cZakonczOkresKsiegowyMail", "biuro@example.com");
    ui->onWait = sendFromTheDialog;
    ui->answers = {false};
    okres->wyslij();
    EXPECT_EQ(ui->messages, std::vector<std::string>{
                                "PYTANIE: Konto pocztowe nie zostało skonfigurowane.\r\n\r\nCzy chcesz teraz "
                                "przejść do opcji poczty?"});
}

// A portal that accepts everything and records the calls.
class RecordingPortal : public PortalApi {
public:
    bool jestZalogowany() override { return loggedIn; }
    bool companyArchiveCheckout(const std::string &, std::string &) override { return false; }
    std::string postBinaryData(const std::string &) override { return {}; }
    bool companyArchiveCheckin(const std::string &, bool) override { return false; }
    bool PatchCompanySetting(int, const std::string &text) override
    {
        calls.push_back("firma");
        company = text;
        return true;
    }
    bool PatchLedgerEntry(const std::string &stored, const std::string &text) override
    {
        const std::string uid = text::trim(stored);
        calls.push_back("wpis " + uid);
        entries.push_back(text);
        return uid != refuse;
    }
    bool DeleteLedgerResults(int rok, int miesiac) override
    {
        calls.push_back("usun " + std::to_string(rok) + "/" + std::to_string(miesiac));
        return true;
    }
    bool PostLedgerResult(int, int, const std::string &name, const std::string &, const std::string &kod,
                          const std::string &, const Value &, const Value &) override
    {
        calls.push_back("wynik " + kod + " " + name);
        return true;
    }
    std::string GetLedgerAccounts(int) override { return accounts; }
    bool AddLedgerAccount(int, const std::string &text) override
    {
        calls.push_back("dodaj " + text);
        return refuse != "konta";
    }
    bool PatchLedgerAccount(int, const std::string &konto, const std::string &text) override
    {
        calls.push_back("zmien " + text::trim(konto) + " " + text);
        return true;
    }
    bool DeleteLedgerAccount(int, const std::string &konto) override
    {
        calls.push_back("usun konto " + konto);
        return true;
    }
    bool loggedIn = true;
    std::string accounts;
    std::string refuse;
    std::string company;
    std::vector<std::string> calls, entries;
};

TEST_F(WyjscieTest, TheChartOfAccountsIsBroughtToTheLocalTable)
{
    table("KONTA", {{{"KONTO", Value("100")}, {"NAZWA", Value("Kasa")}, {"KSIEGA", Value(0)}},
                    {{"KONTO", Value("200")}, {"NAZWA", Value("Bank")}, {"KSIEGA", Value(0)}},
                    {{"KONTO", Value("300")}, {"NAZWA", Value("Środki trwałe")}, {"KSIEGA", Value(2)}}});
    auto portal = std::make_shared<RecordingPortal>();
    portal->accounts = "[KONTO]\r\nKONTO=100\r\nNAZWA=Kasa\r\nKSIEGA=0\r\n"
                       "[KONTO]\r\nKONTO=200\r\nNAZWA=Rachunek\r\nKSIEGA=0\r\n"
                       "[KONTO]\r\nKONTO=999\r\nNAZWA=Dawne\r\nKSIEGA=0\r\n";
    setPortalApi(portal);
    EXPECT_TRUE(okres->synchronizujKonto());
    EXPECT_EQ(portal->calls,
              (std::vector<std::string>{"zmien 200 [KONTA]\r\nKONTO=200\r\nNAZWA=Bank\r\nKSIEGA=0\r\n",
                                        "dodaj [KONTA]\r\nKONTO=300\r\nNAZWA=Środki trwałe\r\nKSIEGA=2\r\n",
                                        "usun konto 999"}));
    EXPECT_EQ(tablePool().openCount(), 0);

    // A refusal stops the reconciliation with a message; nobody logged in
    // sends nothing.
    portal->calls.clear();
    portal->accounts.clear();
    portal->refuse = "konta";
    EXPECT_FALSE(okres->synchronizujKonto());
    EXPECT_EQ(portal->calls.size(), 1u);
    EXPECT_EQ(ui->messages.back(), "NIEPOWODZENIE: Nie można zsynchronizować konta księgowego");
    portal->calls.clear();
    portal->loggedIn = false;
    EXPECT_FALSE(okres->synchronizujKonto());
    EXPECT_TRUE(portal->calls.empty());
    EXPECT_EQ(tablePool().openCount(), 0);
}

TEST_F(WyjscieTest, WithNobodyLoggedInTheMonthClosesWithoutSending)
{
    globals().set("MiesiacKsiegowy", 1);
    ui->answers = {true};
    okres->zakoncz();
    EXPECT_EQ(ui->messages, std::vector<std::string>{"PYTANIE: Czy chcesz teraz zamknąć okres księgowy?"});
    EXPECT_EQ(globals().integer("MiesiacKsiegowy"), 4);
    EXPECT_FALSE(okres->okno());
    // The closing date is stored with the company's settings.
    UstawieniaFirmy reread;
    ASSERT_TRUE(reread.wczytaj(globals().text("KatalogKorzenia")).isOk());
    EXPECT_FALSE(reread.text("ZAMK_DATA").empty());
    auto ustawieniaTeraz = globals().objectAs<UstawieniaFirmy>("oUstawieniaFirmy");
    EXPECT_FALSE(isEmpty(ustawieniaTeraz->get("ZAMK_DATA")));
}

// The month a close advances to is stored at once (a crash before the exit
// keeps it); a closing date that could not be stored leaves the month open.
TEST_F(WyjscieTest, TheAdvancedMonthIsStoredAtOnceUnlessTheClosingDateIsNot)
{
    struct Case {
        const char *name;
        bool fault;  // the closing date's write fails
        int month;   // the working month after the close
        bool stored; // the month stored in the options file
    } const cases[] = {{"zapisana", false, 4, true}, {"blad zapisu", true, 3, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(root / "Dane" / UstawieniaFirmy::kFileName);
        std::filesystem::remove(root / "Dane" / Opcje::kFileName);
        globals().set("MiesiacKsiegowy", 3);
        ui->messages.clear();
        ui->answers = {true};
        okres = open();
        if (c.fault)
            os::failNthOperation(os::FaultPoint::Write, 1);
        okres->zakoncz();
        os::clearFaults();
        EXPECT_EQ(globals().integer("MiesiacKsiegowy"), c.month);
        EXPECT_EQ(std::any_of(ui->messages.begin(), ui->messages.end(),
                              [](const std::string &m) {
                                  return m.starts_with(
                                      "NIEPOWODZENIE: Nie udało się zapisać daty zamknięcia okresu.");
                              }),
                  c.fault);
        OptionsFile stored;
        (void)stored.load(opcje->filePath());
        EXPECT_EQ(stored.get("Rok 2026", "Miesiac"),
                  c.stored ? std::optional<std::string>("4") : std::optional<std::string>());
        UstawieniaFirmy reread;
        ASSERT_TRUE(reread.wczytaj(globals().text("KatalogKorzenia")).isOk());
        EXPECT_EQ(reread.text("ZAMK_DATA").empty(), c.fault);
    }
}

TEST_F(WyjscieTest, DecemberStaysDecemberAndNoKeepsTheClosingDate)
{
    auto grudzien = open(12);
    ui->answers = {false};
    grudzien->zakoncz();
    EXPECT_EQ(globals().integer("MiesiacKsiegowy"), 12);
    EXPECT_TRUE(isEmpty(globals().objectAs<UstawieniaFirmy>("oUstawieniaFirmy")->get("ZAMK_DATA")));
    EXPECT_FALSE(grudzien->okno());
}

TEST_F(WyjscieTest, PortalGetsTheUnsentEntriesAndTheTickedResults)
{
    auto portal = std::make_shared<RecordingPortal>();
    setPortalApi(portal);
    table("DZIENNIK", {{{"NUMER_DOK", Value("PK 1")},
                        {"UID", Value("u1")},
                        {"UID_SYNC", Value(0)},
                        {"DATA", Date::fromYmd(2026, 3, 5)},
                        {"MIES_KS", Value(3)}},
                       {{"NUMER_DOK", Value("PK 2")}, {"UID", Value("u2")}, {"UID_SYNC", Value(2)}},
                       {{"NUMER_DOK", Value("PK 3")}, {"UID", Value("u3")}, {"UID_SYNC", Value(1)}}});
    untick(2);
    ui->answers = {true};
    okres->zakoncz();
    EXPECT_EQ(portal->calls, (std::vector<std::string>{"firma", "wpis u1", "wpis u3", "usun 2026/3",
                                                       "wynik PIT a.pdf", "wynik DW d.pdf"}));
    EXPECT_EQ(portal->company.rfind("[FIRMA@2026]\r\nKOD=\r\nURZADSKARB=\r\nRYCZALT=0\r\n", 0), 0u);
    ASSERT_EQ(portal->entries.size(), 2u);
    const std::string &entry = portal->entries[0];
    EXPECT_EQ(entry.rfind("[DOKUMENT]\r\nROK=2026\r\nNUMER_DOK=PK 1", 0), 0u);
    EXPECT_NE(entry.find("\r\nDATA=2026-03-05\r\n"), std::string::npos);
    EXPECT_NE(entry.find("\r\nMIES_KS=3\r\n"), std::string::npos);
    EXPECT_NE(entry.find("\r\nUID_SYNC=2\r\n"), std::string::npos);
    EXPECT_EQ(entry.find("WST_DATA"), std::string::npos);
    EXPECT_EQ(entry.find("\r\nID="), std::string::npos);
    // Sent entries are marked sent.
    ASSERT_GE(OTWORZZBIOR("DZIENNIK"), 0);
    Table *t = tablePool().table();
    ASSERT_TRUE(t->goTop().isOk());
    for (int expected : {2, 2, 2}) {
        EXPECT_EQ(t->get("UID_SYNC").asNumber(), Decimal(expected));
        (void)t->skip();
    }
    ZAMKNIJZBIOR();
    EXPECT_EQ(globals().integer("MiesiacKsiegowy"), 4);
}

TEST_F(WyjscieTest, ARefusedEntryKeepsTheMonthOpen)
{
    auto portal = std::make_shared<RecordingPortal>();
    portal->refuse = "u1";
    setPortalApi(portal);
    table("DZIENNIK",
          {{{"UID", Value("u1")}, {"UID_SYNC", Value(0)}}, {{"UID", Value("u3")}, {"UID_SYNC", Value(1)}}});
    okres->zakoncz();
    EXPECT_EQ(ui->messages, std::vector<std::string>{"NIEPOWODZENIE: Nie można zsynchronizować dokumentu"});
    EXPECT_EQ(globals().integer("MiesiacKsiegowy"), 3);
    EXPECT_TRUE(okres->okno());
    ASSERT_GE(OTWORZZBIOR("DZIENNIK"), 0);
    Table *t = tablePool().table();
    ASSERT_TRUE(t->goTop().isOk());
    EXPECT_EQ(t->get("UID_SYNC").asNumber(), Decimal(0));
    (void)t->skip();
    EXPECT_EQ(t->get("UID_SYNC").asNumber(), Decimal(2));
    ZAMKNIJZBIOR();
}

} // namespace
