// The desktop's file and folder choosers and its print dialog: what the
// user picks comes back to the program, and a print job reaches the print
// service (a private one, see support/PrintService.h).
#include "LayoutCheck.h"
#include "QtTestSupport.h"

#include "platform/ui/OknoModalne.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZwijane.h"
#include "support/PrintService.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <cups/cups.h>

#include <cstdlib>
#include <filesystem>

namespace zv::testing {
namespace {

namespace fs = std::filesystem;

// A toolkit's dialog has no objects of ours to check; its picture goes
// beside the windows' for a person to look at.
void savePicture(QWidget &dialog, const QString &name)
{
    QDir(ZV_BINARY_DIR).mkpath("windows");
    EXPECT_TRUE(dialog.grab().save(QDir(ZV_BINARY_DIR).filePath("windows/" + name + ".png"), "PNG"));
}

TEST_F(QtTest, ChoosersAnswerWithTheAbsolutePathTheUserPicked)
{
    TempFolder folder;
    writeTextFile(fs::path(folder.path()) / "Kopia.zip", "PK");
    struct Case {
        PathRequest::Kind kind;
        std::string proposed;
        std::string typed; // "" cancels the chooser
        std::optional<std::string> chosen;
    };
    const std::string f = folder.path();
    const Case cases[] = {
        {PathRequest::Kind::OpenFile, f + "/Kopia.zip", "Kopia.zip", f + "/Kopia.zip"},
        // A new file of a kind with one extension gets it when typed without.
        {PathRequest::Kind::SaveFile, f + "/Nowa.zip", "Nowa", f + "/Nowa.zip"},
        {PathRequest::Kind::Folder, f, f, f},
        {PathRequest::Kind::OpenFile, f, "", std::nullopt},
    };
    for (const Case &c : cases) {
        PathRequest request;
        request.kind = c.kind;
        request.title = "Wybierz";
        request.proposed = c.proposed;
        request.filters = {"Kopie bezpieczeństwa (*.zip)"};
        QString title;
        whenModalShows([&](QWidget &modal) {
            auto *dialog = qobject_cast<QFileDialog *>(&modal);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            if (c.typed.empty()) {
                dialog->reject();
                return;
            }
            // A folder is chosen by standing in it (its entry in the parent's
            // list shows only once the folder's contents were read).
            if (c.kind == PathRequest::Kind::Folder)
                dialog->setDirectory(QString::fromStdString(c.typed));
            else
                dialog->selectFile(QString::fromStdString(c.typed));
            static_cast<QDialog *>(dialog)->accept();
        });
        EXPECT_EQ(qt->choosePath(request), c.chosen) << c.typed;
        EXPECT_EQ(title, "Wybierz");
    }
}

TEST_F(QtTest, AChooserOverAWindowOfOursKeepsItsKeys)
{
    TempFolder folder;
    struct Case {
        Qt::Key key;
        std::optional<std::string> chosen;
    };
    const std::string f = folder.path();
    for (const Case &c : {Case{Qt::Key_Return, f + "/Nowa.zip"}, Case{Qt::Key_Escape, std::nullopt}}) {
        auto owner = gui().open<FormWindow>();
        owner->show();
        settle();
        qt->peer(*owner)->window()->activateWindow();
        settle();
        PathRequest request;
        request.kind = PathRequest::Kind::SaveFile;
        request.title = "Zapisz";
        request.proposed = f + "/Nowa.zip";
        request.filters = {"Kopie bezpieczeństwa (*.zip)"};
        whenModalShows([&](QWidget &modal) {
            auto *dialog = qobject_cast<QFileDialog *>(&modal);
            ASSERT_NE(dialog, nullptr);
            // Keys the dialog did not take leave it open: it goes, and the case fails.
            QTimer::singleShot(1000, dialog, &QDialog::reject);
            QTest::keyClick(dialog->findChild<QLineEdit *>("fileNameEdit"), c.key);
        });
        EXPECT_EQ(qt->choosePath(request), c.chosen);
        owner->destroy();
    }
}

TEST_F(QtTest, TheToolkitsOwnDialogsSpeakPolish)
{
    // The file dialog's list and the print dialog take their texts from Qt.
    EXPECT_EQ(QFileSystemModel().headerData(0, Qt::Horizontal).toString(), "Nazwa");
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), "Drukowanie");
}

TEST_F(QtTest, ThePrintDialogSendsTheFilesToTheChosenPrinter)
{
    PrintService service;
    ASSERT_TRUE(service.running()) << "the print service (" << PrintService::kProgram << ") does not run";
    ::setenv("CUPS_SERVER", service.address().c_str(), 1);
    cupsSetServer(service.address().c_str());
    const std::string pdf = service.folder() + "/Lista.pdf";
    writeTextFile(pdf, "%PDF-1.4\n%%EOF\n");
    PrintRequest request;
    request.title = "Lista";
    request.files = {{pdf, false}};

    // Cancelling the dialog prints nothing and is no failure. The dialog
    // shows its drop-downs (the printer's name) whole; its picture is kept.
    whenModalShows([](QWidget &modal) {
        for (QComboBox *box : modal.findChildren<QComboBox *>()) {
            if (box->isVisible()) {
                EXPECT_GE(box->width(), box->sizeHint().width()) << box->currentText().toStdString();
            }
        }
        savePicture(modal, "print-dialog");
        static_cast<QDialog &>(modal).reject();
    });
    Result<PrintOutcome> cancelled = qt->print(request);
    ASSERT_TRUE(cancelled) << cancelled.status().message();
    EXPECT_EQ(*cancelled, PrintOutcome::Cancelled);
    EXPECT_TRUE(service.documents().empty());

    // The printer is paused: the job waits in its queue, and the user is
    // told so and why.
    QString printer, told;
    whenModalShows([&](QWidget &modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(&modal);
        ASSERT_NE(dialog, nullptr);
        printer = dialog->printer()->printerName();
        whenModalShows([&](QWidget &notice) {
            auto *box = qobject_cast<QMessageBox *>(&notice);
            ASSERT_NE(box, nullptr);
            told = box->text();
            static_cast<QDialog &>(notice).accept();
        });
        static_cast<QDialog *>(dialog)->accept();
    });
    Result<PrintOutcome> printed = qt->print(request);
    ASSERT_TRUE(printed) << printed.status().message();
    EXPECT_EQ(*printed, PrintOutcome::Sent);
    EXPECT_EQ(printer, "Biuro") << "the service's default printer is offered first";
    EXPECT_EQ(service.documents(), std::vector<std::string>{"%PDF-1.4\n%%EOF\n"});
    EXPECT_TRUE(told.startsWith("Drukarka „Biuro” jest wstrzymana (powód: wstrzymana przez administratora). "
                                "Wydruk „Lista” czeka w jej kolejce"))
        << told.toStdString();
}

// Several documents printed to file go into a folder the user picks, each
// under its own name: without any printer the user is told so and offered
// the folder straight away; with one, "Drukuj do pliku (PDF)" leads to it.
// Files of those names already there are replaced only when the user
// agrees.
TEST_F(QtTest, SeveralDocumentsPrintedToFileGoIntoTheChosenFolder)
{
    PrintService service;
    ASSERT_TRUE(service.running()) << "the print service (" << PrintService::kProgram << ") does not run";
    const std::string nowhere = "127.0.0.1:" + std::to_string(freePort());
    TempFolder sources;
    PrintRequest request;
    request.title = "Dokumenty okresu";
    // Documents their owner alone may read (the period's documents without
    // their password): the files written from them are so too.
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    for (const char *name : {"PIT-5.pdf", "Księga.pdf"}) {
        const std::string path = sources.path() + "/" + name;
        writeTextFile(path, std::string("%PDF-1.4\n") + name + "\n%%EOF\n");
        fs::permissions(path, ownerOnly);
        request.files.push_back({path, false});
    }
    struct Case {
        const char *what;
        bool printer;
        bool earlierThere; // the folder holds a "PIT-5.pdf" already
        int replaceAnswer; // QMessageBox::Yes or No to the question then
        PrintOutcome outcome;
        bool written;
    };
    const Case cases[] = {
        {"no printer", false, false, 0, PrintOutcome::Sent, true},
        {"no printer, an earlier file kept", false, true, QMessageBox::No, PrintOutcome::Cancelled, false},
        {"printer, to file", true, false, 0, PrintOutcome::Sent, true},
        {"printer, an earlier file replaced", true, true, QMessageBox::Yes, PrintOutcome::Sent, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        cupsSetServer(c.printer ? service.address().c_str() : nowhere.c_str());
        TempFolder target;
        const fs::path earlier = fs::path(target.path()) / "PIT-5.pdf";
        if (c.earlierThere)
            writeTextFile(earlier, "earlier");
        QString offer;
        bool asked = false;
        auto chooseFolder = [&] {
            whenModalShows([&](QWidget &modal) {
                auto *chooser = qobject_cast<QFileDialog *>(&modal);
                ASSERT_NE(chooser, nullptr);
                if (c.earlierThere) {
                    whenModalShows([&](QWidget &question) {
                        auto *box = qobject_cast<QMessageBox *>(&question);
                        ASSERT_NE(box, nullptr);
                        asked = box->text().contains("PIT-5.pdf");
                        for (QAbstractButton *button : box->buttons()) {
                            if (box->buttonRole(button) == (c.replaceAnswer == QMessageBox::Yes
                                                                ? QMessageBox::YesRole
                                                                : QMessageBox::NoRole))
                                button->click();
                        }
                    });
                }
                chooser->setDirectory(QString::fromStdString(target.path()));
                static_cast<QDialog *>(chooser)->accept();
            });
        };
        whenModalShows([&](QWidget &modal) {
            if (!c.printer) {
                auto *box = qobject_cast<QMessageBox *>(&modal);
                if (!box) {
                    ADD_FAILURE() << "no word that there is no printer";
                    static_cast<QDialog &>(modal).reject();
                    return;
                }
                offer = box->text();
                savePicture(modal, "print-no-printer");
                chooseFolder();
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == "Zapisz w katalogu...")
                        button->click();
                }
                return;
            }
            auto *dialog = qobject_cast<QPrintDialog *>(&modal);
            ASSERT_NE(dialog, nullptr);
            auto *printers = dialog->findChild<QComboBox *>("printers");
            ASSERT_NE(printers, nullptr);
            const int toFile = printers->findText("Drukuj do pliku (PDF)");
            if (toFile < 0) {
                ADD_FAILURE() << "the print dialog offers no printing to file";
                static_cast<QDialog *>(dialog)->reject();
                return;
            }
            printers->setCurrentIndex(toFile);
            dialog->findChild<QLineEdit *>("filename")
                ->setText(QString::fromStdString(target.path() + "/x.pdf"));
            savePicture(modal, "print-to-file");
            chooseFolder();
            static_cast<QDialog *>(dialog)->accept();
        });
        Result<PrintOutcome> printed = qt->print(request);
        ASSERT_TRUE(printed) << printed.status().message();
        EXPECT_EQ(*printed, c.outcome);
        EXPECT_EQ(asked, c.earlierThere);
        if (!c.printer) {
            EXPECT_TRUE(offer.startsWith("Nie znaleziono żadnej drukarki.")) << offer.toStdString();
        }
        EXPECT_EQ(fs::exists(fs::path(target.path()) / "Księga.pdf"), c.written);
        if (c.written) {
            EXPECT_EQ(fs::status(fs::path(target.path()) / "Księga.pdf").permissions() & fs::perms::all,
                      ownerOnly);
        }
        EXPECT_EQ(readTextFile(earlier), c.written ? readTextFile(request.files[0].path)
                                                   : std::string(c.earlierThere ? "earlier" : ""));
        EXPECT_FALSE(fs::exists(fs::path(target.path()) / "x.pdf"));
        EXPECT_TRUE(service.documents().empty());
    }
}

// A file chosen to be written is confirmed by the chooser unless the
// program asks itself (the backup window does, for a typed name too).
TEST_F(QtTest, AChooserAsksBeforeReplacingAFileOnlyWhenTold)
{
    TempFolder folder;
    const std::string existing = folder.path() + "/Kopia.zip";
    writeTextFile(existing, "PK");
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirms" : "leaves it to the program");
        PathRequest request;
        request.kind = PathRequest::Kind::SaveFile;
        request.title = "Zapisz";
        request.proposed = existing;
        request.filters = {"Kopie bezpieczeństwa (*.zip)"};
        request.confirmOverwrite = confirm;
        auto asked = std::make_shared<bool>(false);
        whenModalShows([asked](QWidget &modal) {
            auto *dialog = qobject_cast<QFileDialog *>(&modal);
            ASSERT_NE(dialog, nullptr);
            // The chooser's question comes up while it takes the choice.
            QTimer::singleShot(300, [asked] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    *asked = true;
                    box->button(QMessageBox::Yes)->click();
                }
            });
            dialog->selectFile("Kopia.zip");
            static_cast<QDialog *>(dialog)->accept();
        });
        EXPECT_EQ(qt->choosePath(request), existing);
        QTest::qWait(400);
        EXPECT_EQ(*asked, confirm);
    }
}

// A window of its own is wide enough for its title bar to show the whole
// title; the form's fields keep their sizes, and the object hears the
// width. A window wider than its title keeps its size.
TEST_F(QtTest, AWindowIsWideEnoughForItsTitle)
{
    struct Case {
        const char *title;
        Size size;
        bool widened;
    };
    const Case cases[] = {
        {"Edycja okresu zwolnienia", {220, 165}, true},
        {"Formularz", {400, 165}, false},
    };
    QFont bold = QApplication::font();
    bold.setBold(true);
    bold.setStretch(QFont::Unstretched);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        auto dialog = gui().open<OknoModalne>(c.size, c.title);
        auto *field = make<PoleTekstowe>(dialog->drawingArea(), Point{100, 100}, Size{110, 20}, 10);
        dialog->show();
        settle();
        QWidget *peer = qt->peer(*dialog);
        const int titled = QFontMetrics(bold).horizontalAdvance(QString::fromStdString(c.title));
        EXPECT_GE(peer->width(), titled + 100);
        EXPECT_EQ(peer->width() > c.size.width, c.widened);
        EXPECT_EQ(dialog->currentSize(), (Size{peer->width(), c.size.height}));
        EXPECT_EQ(qt->peer(*field)->size(), QSize(110, 20));
        dialog->destroy();
        settle();
    }
}

TEST_F(QtTest, ADialogClosesOnEscAndAcceptsOnEnterAndStandsOverItsOwner)
{
    struct Case {
        Qt::Key key;
        const char *pressed;
    };
    for (const Case &c : {Case{Qt::Key_Escape, "closed"}, Case{Qt::Key_Return, "OK"}}) {
        auto owner = gui().open<FormWindow>();
        owner->setPos({20, 20});
        owner->show();
        auto dialog = gui().open<OknoModalne>(Size{300, 100}, "Dialog");
        dialog->owner = owner.get();
        std::string pressed;
        auto *field = make<PoleTekstowe>(dialog->drawingArea(), Point{10, 60}, Size{200, 20}, 20);
        auto *ok = make<PrzyciskZIkona>(dialog->drawingArea(), Point{190, 10}, Size{100, 25}, "OK", 9);
        ok->activate = [&](const EventParam &, const EventParam &, PrzyciskZIkona &) {
            pressed = "OK";
            dialog->destroy();
        };
        dialog->close = [&] {
            pressed = "closed";
            dialog->destroy();
        };
        dialog->show();
        settle();
        QWidget *frame = qt->peer(*dialog)->window();
        const QRect over = qt->peer(*owner)->window()->frameGeometry();
        EXPECT_LE(std::abs(frame->frameGeometry().center().x() - over.center().x()), 1);
        EXPECT_LE(std::abs(frame->frameGeometry().center().y() - over.center().y()), 1);
        checkLayout(*qt, *dialog, "dialog");
        QTest::keyClick(qt->peer(*field), c.key);
        settle();
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_TRUE(dialog->isDestroyed());
        owner->destroy();
    }
}

// Enter answers a question with its default button: yes for a plain
// question, no for one whose yes loses or overwrites data (closing an editor
// without saving, restoring stock from documents, deleting a row).
TEST_F(QtTest, EnterAnswersAQuestionThatLosesDataWithNo)
{
    struct Case {
        bool noByDefault;
        int answered; // 1 yes, 2 no
    };
    for (const Case &c : {Case{false, 1}, Case{true, 2}}) {
        SCOPED_TRACE(c.noByDefault ? "no by default" : "yes by default");
        whenModalShows([](QWidget &box) { QTest::keyClick(&box, Qt::Key_Return); });
        Message question;
        question.kind = MessageKind::Question;
        question.text = "Czy na pewno chcesz zamknąć okno?";
        question.noByDefault = c.noByDefault;
        EXPECT_EQ(qt->show(question).button, c.answered);
    }
}

// While a dialog's drop-down list is open, Esc and Enter are the list's: Esc
// closes the list, Enter chooses the highlighted item, and the dialog stays
// open with nothing pressed.
TEST_F(QtTest, EscAndEnterInAnOpenDropDownListStayWithTheList)
{
    struct Case {
        Qt::Key key;
        int position; // the item chosen after Down and the key
    };
    for (const Case &c : {Case{Qt::Key_Escape, 1}, Case{Qt::Key_Return, 2}}) {
        SCOPED_TRACE(c.key == Qt::Key_Escape ? "Esc" : "Enter");
        auto dialog = gui().open<OknoModalne>(Size{300, 100}, "Dialog");
        std::string pressed;
        auto *payment = make<PoleZwijane>(dialog->drawingArea(), Point{10, 60}, Size{150, 20});
        payment->addItem("Gotówka");
        payment->addItem("Przelew");
        payment->ustawDana(Value(Decimal(1)));
        auto *ok = make<PrzyciskZIkona>(dialog->drawingArea(), Point{190, 10}, Size{100, 25}, "OK", 9);
        ok->activate = [&](const EventParam &, const EventParam &, PrzyciskZIkona &) { pressed = "OK"; };
        dialog->close = [&] { pressed = "closed"; };
        dialog->show();
        settle();
        QWidget *frame = qt->peer(*dialog)->window();
        frame->activateWindow();
        auto *combo = static_cast<QComboBox *>(qt->peer(*payment));
        combo->setFocus();
        combo->showPopup();
        settle();
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the list did not open";
        ASSERT_EQ(QGuiApplication::focusWindow(), QApplication::activePopupWidget()->windowHandle());
        // The window system brings the keys to the window that has the focus: the list's.
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Down);
        QTest::keyClick(QGuiApplication::focusWindow(), c.key);
        settle();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list is still open";
        EXPECT_EQ(pressed, "");
        EXPECT_FALSE(dialog->isDestroyed());
        EXPECT_EQ(payment->position(), c.position);
        dialog->destroy();
        settle();
    }
}

// A proposed file whose folder does not exist yet opens the nearest folder
// that does, its name filled in (not the folder zv runs in).
TEST_F(QtTest, AChooserOpensTheNearestFolderThatExists)
{
    TempFolder folder;
    PathRequest request;
    request.kind = PathRequest::Kind::SaveFile;
    request.title = "Zapisz";
    request.proposed = folder.path() + "/Kopie/Rok/Nowa.zip";
    request.filters = {"Kopie bezpieczeństwa (*.zip)"};
    QString shownFolder, shownName;
    whenModalShows([&](QWidget &modal) {
        auto *dialog = qobject_cast<QFileDialog *>(&modal);
        ASSERT_NE(dialog, nullptr);
        shownFolder = dialog->directory().absolutePath();
        shownName = dialog->findChild<QLineEdit *>("fileNameEdit")->text();
        dialog->reject();
    });
    EXPECT_EQ(qt->choosePath(request), std::nullopt);
    EXPECT_EQ(shownFolder.toStdString(), folder.path());
    EXPECT_EQ(shownName, "Nowa.zip");
}

// A dialog that names no owner, and the toolkit's file dialog, stand over
// the window the user opened them from.
TEST_F(QtTest, DialogsStandOverTheWindowTheyWereOpenedFrom)
{
    // Away from the screen's edges, so that a larger dialog has room around it.
    auto from = gui().open<FormWindow>();
    from->setPos({300, 300});
    from->show();
    settle();
    qt->peer(*from)->window()->activateWindow();
    settle();
    const QRect over = qt->peer(*from)->window()->frameGeometry();
    // The toolkit's dialog settles its size by a few pixels as it shows.
    auto expectOver = [&](const QWidget &frame, const char *what, int slack) {
        EXPECT_LE(std::abs(frame.frameGeometry().center().x() - over.center().x()), slack) << what;
        EXPECT_LE(std::abs(frame.frameGeometry().center().y() - over.center().y()), slack) << what;
    };

    auto dialog = gui().open<OknoModalne>(Size{300, 100}, "Dialog");
    dialog->show();
    settle();
    expectOver(*qt->peer(*dialog)->window(), "a dialog of ours", 1);
    dialog->destroy();
    settle();

    qt->peer(*from)->window()->activateWindow();
    settle();
    PathRequest request;
    request.kind = PathRequest::Kind::OpenFile;
    request.title = "Wybierz";
    whenModalShows([&](QWidget &modal) {
        expectOver(modal, "the file dialog", 4);
        savePicture(modal, "file-dialog");
        // Its list's columns (size, kind, date) are as wide as what they show.
        auto *details = modal.findChild<QTreeView *>("treeView");
        ASSERT_NE(details, nullptr);
        for (int column = 1; column < details->header()->count(); ++column) {
            EXPECT_EQ(details->header()->sectionResizeMode(column), QHeaderView::ResizeToContents) << column;
        }
        static_cast<QDialog &>(modal).reject();
    });
    EXPECT_EQ(qt->choosePath(request), std::nullopt);
    from->destroy();
}

} // namespace
} // namespace zv::testing
