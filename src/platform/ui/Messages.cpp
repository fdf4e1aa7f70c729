#include "platform/ui/Messages.h"

#include "platform/ui/Gui.h"

namespace zv {
namespace {

constexpr int kDefaultTimeout = 10;

Answer ask(MessageKind kind, const std::string &text, int seconds = 0)
{
    Message message;
    message.kind = kind;
    message.text = text;
    message.timeoutSeconds = seconds;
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

void BLADKRYTYCZNY(const std::string &text)
{
    ask(MessageKind::Fatal, text);
    if (gui().quit)
        gui().quit(1);
    throw ProgramEnd{1};
}

bool PYTANIEZMOZLIWOSCIAUKRYCIA(const std::string &text)
{
    if (std::optional<int> remembered = gui().rememberedAnswer(text))
        return *remembered == 1;
    Answer answer = ask(MessageKind::HideableQuestion, text);
    if (answer.dontAskAgain)
        gui().rememberAnswer(text, answer.button);
    return answer.button == 1;
}

void POWIADOMIENIEZMOZLIWOSCIAUKRYCIA(const std::string &text)
{
    if (gui().rememberedAnswer(text))
        return;
    Answer answer = ask(MessageKind::HideableNotice, text);
    if (answer.dontAskAgain)
        gui().rememberAnswer(text, 1);
}

bool PYTANIENACZAS(const std::string &text, int seconds)
{
    return ask(MessageKind::TimedQuestion, text, seconds > 0 ? seconds : kDefaultTimeout).button == 1;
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
