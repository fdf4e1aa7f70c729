// What the database run's tests share: a front-end that records every box
// and answers questions from a queue, and access to single steps of a run.
#pragma once

#include "database/Indeksowanie.h"
#include "platform/ui/Gui.h"

#include <string>
#include <vector>

namespace zv::test {

// The exit code a test's replacement of the process end carries.
struct Quit {
    int code;
};

// Records every box; questions take the queued answers (no when none left).
class Recorder final : public FrontEnd {
public:
    std::vector<Message> shown;
    std::vector<int> answers;
    Answer show(const Message &m) override
    {
        shown.push_back(m);
        Answer a;
        if (isQuestion(m.kind)) {
            a.button = answers.empty() ? 2 : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
        }
        return a;
    }
    void waitForInput(EventQueue &) override {}
    std::vector<std::string> texts(MessageKind kind) const
    {
        std::vector<std::string> out;
        for (const Message &m : shown)
            if (m.kind == kind)
                out.push_back(m.text);
        return out;
    }
};

// Runs single steps without the whole run.
struct Steps : Indeksowanie {
    Steps() : Indeksowanie(NoRun{}) {}
};

} // namespace zv::test
