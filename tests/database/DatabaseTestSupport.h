// What the database run's tests share: a front-end that records every box
// and answers questions from a queue, access to single steps of a run, and a
// recording SQL manager.
#pragma once

#include "database/Indeksowanie.h"
#include "platform/db/Xbase.h"
#include "platform/db/sql/SqlManager.h"
#include "platform/libs/appframe/AppQuit.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"

#include <memory>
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
    // A window waits for the user, who is not there: the step ends here,
    // unless another thread may still post.
    struct WaitsForUser {};
    void waitForInput(EventQueue &queue) override
    {
        if (queue.posters() == 0)
            throw WaitsForUser{};
    }
    // Documents and web pages the program opened.
    std::vector<std::string> documents;
    Status openDocument(const std::string &path) override
    {
        documents.push_back(path);
        return Status::ok();
    }
    std::vector<std::string> texts(MessageKind kind) const
    {
        std::vector<std::string> out;
        for (const Message &m : shown)
            if (m.kind == kind)
                out.push_back(m.text);
        return out;
    }
};

// A fresh session whose boxes a Recorder takes and whose endings throw
// Quit; returns the recorder.
inline Recorder *startRecordedSession()
{
    resetSession();
    resetQuitState();
    setExitProcedure([](int) {});
    setProcessEnd([](int code) { throw Quit{code}; });
    Gui::reset();
    auto fe = std::make_unique<Recorder>();
    Recorder *recorder = fe.get();
    gui().setFrontEnd(std::move(fe));
    return recorder;
}

// Closes every table and leaves no session state behind.
inline void endRecordedSession()
{
    PULAZBIOROW::zamknijWszystkie();
    Gui::reset();
    resetSession();
    resetQuitState();
}

// Runs single steps without the whole run.
struct Steps : Indeksowanie {
    Steps() : Indeksowanie(NoRun{}) {}
};

// An SQL manager that records the statements it is sent and refuses the one
// holding `failOn`.
class FakeSql : public SqlManager {
public:
    bool configured = true;
    std::string connectError;
    std::vector<std::string> sent;
    std::string failOn;
    bool isSqlConfigured() override { return configured; }
    std::string Connect(bool) override { return connectError; }
    Status execute(const std::string &statement) override
    {
        sent.push_back(statement);
        if (!failOn.empty() && statement.find(failOn) != std::string::npos)
            return Status::ioError("refused");
        return {};
    }
};

} // namespace zv::test
