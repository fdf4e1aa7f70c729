#include "platform/libs/notes/OknoEdycjiNotatek.h"

#include "platform/libs/core/OknoGlowne.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/PlainText.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/OknoEdycji.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PrzyciskZIkona.h"

namespace zv {
namespace {

constexpr const char *kPlikNotatek = "Notatki.txt";

// Why bytes are no notes; "" when they are. Notes are UTF-8 lines: a
// control byte other than a tab or a line break, or a byte that is no
// UTF-8, comes from another kind of file.
std::string notNotesBecause(std::string_view bytes)
{
    if (std::string control = text::controlByteIn(bytes); !control.empty())
        return control;
    return text::isUtf8(bytes) ? std::string() : std::string("bajty, które nie są tekstem UTF-8");
}

} // namespace

std::string sciezkaNotatek()
{
    const Value *root = globals().find("KatalogKorzenia");
    if (!root || !root->isText() || root->asText().empty())
        return {};
    return root->asText() + kPlikNotatek;
}

Result<std::string> wczytajNotatki()
{
    std::string path = sciezkaNotatek();
    if (path.empty())
        return Status::notFound("nie ma katalogu danych firmy");
    if (!os::exists(path))
        return std::string();
    Result<std::string> text = os::readWholeFile(path);
    if (!text)
        return text.status();
    if (std::string fault = notNotesBecause(*text); !fault.empty())
        return Status::corruption(path + ": plik nie jest tekstem (" + fault + ")");
    return std::move(*text);
}

Status zapiszNotatki(const std::string &notes)
{
    std::string path = sciezkaNotatek();
    if (path.empty())
        return Status::invalidArgument("nie ma katalogu danych firmy");
    Status s = os::replaceFileAtomically(path, notes);
    if (s.isOk())
        powiadomOknoGlowne("ustawNotatki");
    return s;
}

bool OknoEdycjiNotatek::przeniesLokalnyPlikNotatek()
{
    const Value *program = globals().find("KatalogProgramu");
    const std::string target = sciezkaNotatek();
    if (!program || !program->isText() || target.empty())
        return false;
    const std::string local = program->asText() + "/" + kPlikNotatek;
    if (!os::fileExists(local) || os::fileExists(target))
        return false;
    if (!os::copyFile(local, target))
        return false;
    (void)os::removeFile(local);
    return true;
}

OknoEdycjiNotatek::OknoEdycjiNotatek(const Args &)
{
    Result<std::string> notes = wczytajNotatki();
    if (!notes) {
        // Opening on an empty text would let the user save over notes that
        // only could not be read just now.
        NIEPOWODZENIE("Nie można odczytać notatek firmy: " + notes.status().message() +
                      ". Plik notatek pozostaje bez zmian.");
        return;
    }
    auto okno = gui().open<OknoModalne>(Size{520, 420}, "Notatki");
    if (!okno)
        return;
    m_stan->okno = okno;
    okno->create();
    make<Napis>(okno->drawingArea(), Point{10, 45}, "Treść:", Size{60, 20});
    m_stan->pole = make<PoleOpisu>(okno->drawingArea(), Point{75, 45}, Size{435, 365}, true);
    m_stan->pole->ustawDana(*notes);
    m_stan->wczytane = m_stan->pole->pobierzDana();
    std::shared_ptr<Stan> stan = m_stan;
    okno->close = [stan] { stan->anuluj(); };
    auto *save = make<PrzyciskZIkona>(okno->drawingArea(), Point{150, 10}, Size{100, 25}, "Zapisz", 9);
    save->activate = [stan](const EventParam &, const EventParam &, PrzyciskZIkona &) { stan->zapisz(); };
    auto *cancel = make<PrzyciskZIkona>(okno->drawingArea(), Point{270, 10}, Size{100, 25}, "Anuluj", 24);
    cancel->activate = [stan](const EventParam &, const EventParam &, PrzyciskZIkona &) { stan->anuluj(); };
    okno->show();
    m_stan->pole->setFocus();
}

bool OknoEdycjiNotatek::zapisz()
{
    return m_stan->zapisz();
}

void OknoEdycjiNotatek::zamknij()
{
    m_stan->zamknij();
}

bool OknoEdycjiNotatek::Stan::zapisz()
{
    auto w = okno.lock();
    if (!w || !pole)
        return false;
    Status s = zapiszNotatki(pole->pobierzDana());
    if (!s.isOk()) {
        NIEPOWODZENIE("Nie udało się zapisać notatek firmy: " + s.message());
        return false;
    }
    zamknij();
    return true;
}

void OknoEdycjiNotatek::Stan::anuluj()
{
    if (pole && pole->pobierzDana() != wczytane && !porzucicZmiany())
        return;
    zamknij();
}

void OknoEdycjiNotatek::Stan::zamknij()
{
    auto w = okno.lock();
    okno.reset();
    pole = nullptr;
    if (w)
        w->destroy();
}

const ClassInfo &OknoEdycjiNotatek::info()
{
    static const ClassInfo k = ClassBuilder<OknoEdycjiNotatek>("OknoEdycjiNotatek")
                                   .method("zapisz", &OknoEdycjiNotatek::zapisz)
                                   .build();
    return k;
}

void registerNotesPublicNames(PublicNames &names)
{
    names.addClass<OknoEdycjiNotatek>("OknoEdycjiNotatek");
}

} // namespace zv
