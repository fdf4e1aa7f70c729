#include "platform/ui/Messages.h"

#include "platform/runtime/Session.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/Gui.h"

#include <cstdio>

namespace zv {
namespace {

constexpr int kDefaultTimeout = 10;

// Switched-off questions and notices are remembered across runs in the
// "Ustawienia" store, section "Pytania", one key per text (a hash of it: the
// texts hold line breaks and '='). Without the core folder (no program
// folder yet) the choice lasts for the run.
constexpr const char *kStore = "Ustawienia";
constexpr const char *kSection = "Pytania";

bool hasCoreFolder()
{
    const Value *core = globals().find("KatalogCore");
    return core && core->isText() && !core->asText().empty();
}

std::string answerKey(const std::string &text)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char key[20];
    std::snprintf(key, sizeof key, "P%016llx", static_cast<unsigned long long>(hash));
    return key;
}

std::optional<int> rememberedAnswer(const std::string &text)
{
    if (std::optional<int> remembered = gui().rememberedAnswer(text))
        return remembered;
    if (!hasCoreFolder())
        return std::nullopt;
    const std::string stored = USTAWIENIA::ini(kStore).get(kSection, answerKey(text));
    int button = 0;
    if (stored.empty() || std::sscanf(stored.c_str(), "%d", &button) != 1)
        return std::nullopt;
    gui().rememberAnswer(text, button);
    return button;
}

void rememberAnswer(const std::string &text, int button)
{
    gui().rememberAnswer(text, button);
    if (!hasCoreFolder())
        return;
    SettingsStore store = USTAWIENIA::ini(kStore);
    store.update(kSection, answerKey(text), std::to_string(button));
    // A store that cannot be written keeps the choice for this run only.
    if (Status saved = store.save(); !saved)
        NIEPOWODZENIE("Nie można zapamiętać wyłączenia tego pytania w pliku " + store.path() + ": " +
                      saved.message() + ". Pytanie nie będzie zadawane do końca tej pracy z programem.");
}

Answer ask(MessageKind kind, const std::string &text, int seconds = 0, bool noByDefault = false)
{
    Message message;
    message.kind = kind;
    message.text = text;
    message.timeoutSeconds = seconds;
    message.noByDefault = noByDefault;
    return gui().frontEnd().show(message);
}

} // namespace

void NIEPOWODZENIE(const std::string &text)
{
    ask(MessageKind::Failure, text);
}

void POWIADOMIENIE(const std::string &text)
{
    ask(MessageKind::Notice, text);
}

bool PYTANIE(const std::string &text)
{
    return ask(MessageKind::Question, text).button == 1;
}

bool PYTANIEDOMYSLNIENIE(const std::string &text)
{
    return ask(MessageKind::Question, text, 0, /*noByDefault=*/true).button == 1;
}

void BLADKRYTYCZNY(const std::string &text)
{
    ask(MessageKind::Fatal, text);
    if (gui().quit)
        gui().quit(1);
    throw ProgramEnd{1};
}

bool PYTANIEZMOZLIWOSCIAUKRYCIA(const std::string &text)
{
    if (std::optional<int> remembered = rememberedAnswer(text))
        return *remembered == 1;
    Answer answer = ask(MessageKind::HideableQuestion, text);
    if (answer.dontAskAgain)
        rememberAnswer(text, answer.button);
    return answer.button == 1;
}

void POWIADOMIENIEZMOZLIWOSCIAUKRYCIA(const std::string &text)
{
    if (rememberedAnswer(text))
        return;
    Answer answer = ask(MessageKind::HideableNotice, text);
    if (answer.dontAskAgain)
        rememberAnswer(text, 1);
}

bool PYTANIENACZAS(const std::string &text, int seconds)
{
    return ask(MessageKind::TimedQuestion, text, seconds > 0 ? seconds : kDefaultTimeout).button == 1;
}

bool PYTANIENACZASDOMYSLNIENIE(const std::string &text, int seconds)
{
    return ask(MessageKind::TimedQuestion, text, seconds > 0 ? seconds : kDefaultTimeout,
               /*noByDefault=*/true)
               .button == 1;
}

void POWIADOMIENIENACZAS(const std::string &text, int seconds)
{
    ask(MessageKind::TimedNotice, text, seconds > 0 ? seconds : kDefaultTimeout);
}

int PYTANIECUSTOMOWE(const std::string &text, const std::string &title,
                     const std::vector<std::string> &captions)
{
    Message message;
    message.kind = MessageKind::CustomQuestion;
    message.text = text;
    message.title = title;
    message.captions = captions;
    int button = gui().frontEnd().show(message).button;
    return button >= 1 && button <= static_cast<int>(captions.size()) ? button : 0;
}

} // namespace zv
