#include "platform/ui/FrontEnd.h"

#include "platform/os/Process.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widget.h"

namespace zv {

const char *messageKindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Failure: return "NIEPOWODZENIE";
    case MessageKind::Notice: return "POWIADOMIENIE";
    case MessageKind::Question: return "PYTANIE";
    case MessageKind::Fatal: return "BLADKRYTYCZNY";
    case MessageKind::HideableQuestion: return "PYTANIEZMOZLIWOSCIAUKRYCIA";
    case MessageKind::HideableNotice: return "POWIADOMIENIEZMOZLIWOSCIAUKRYCIA";
    case MessageKind::TimedQuestion: return "PYTANIENACZAS";
    case MessageKind::TimedNotice: return "POWIADOMIENIENACZAS";
    case MessageKind::CustomQuestion: return "PYTANIECUSTOMOWE";
    }
    return "?";
}

Size FrontEnd::naturalSize(const Widget &widget) const
{
    return {25 + 7 * static_cast<int>(text::length(widget.caption())), 20};
}

Status FrontEnd::openDocument(const std::string &path)
{
    // The desktop's own opener picks the viewer. The opener may wait for
    // the viewer it starts: it is waited for only a moment.
    const Result<int> opened = os::launchProgram("xdg-open", {path}, os::LaunchWait::Briefly);
    if (!opened)
        return Status::notFound("w systemie nie ma programu, który otwiera pliki i adresy (xdg-open).");
    if (*opened == 2)
        return Status::notFound("nie ma takiego pliku.");
    if (*opened == 3)
        return Status::notSupported("w systemie nie ma programu, który otwiera takie pliki lub adresy.");
    if (*opened != 0)
        return Status::ioError("program, który miał je otworzyć, zakończył się błędem.");
    return Status::ok();
}

void FrontEnd::showDocument(const std::string &path)
{
    if (Status opened = openDocument(path); !opened)
        NIEPOWODZENIE("Nie można otworzyć " + path + ": " + opened.message());
}

std::optional<int> FrontEnd::startAgain(const std::string &program, const std::vector<std::string> &tokens)
{
    (void)os::launchProgram(program, tokens, os::LaunchWait::DontWait);
    return std::nullopt;
}

std::optional<std::string> FrontEnd::choosePath(const PathRequest &)
{
    return std::nullopt;
}

Result<PrintOutcome> FrontEnd::print(const PrintRequest &)
{
    return Status::notSupported("no print service");
}

bool isQuestion(MessageKind kind)
{
    return kind == MessageKind::Question || kind == MessageKind::HideableQuestion ||
           kind == MessageKind::TimedQuestion || kind == MessageKind::CustomQuestion;
}

} // namespace zv
