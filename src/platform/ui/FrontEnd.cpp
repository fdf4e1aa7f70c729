#include "platform/ui/FrontEnd.h"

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

bool isQuestion(MessageKind kind)
{
    return kind == MessageKind::Question || kind == MessageKind::HideableQuestion ||
           kind == MessageKind::TimedQuestion || kind == MessageKind::CustomQuestion;
}

} // namespace zv
