// The front-end without native windows: a scripted user answers questions
// and acts in windows when they appear, and a transcript records every
// window opened and every message shown, one line each.
//
// The zv binary uses it when ZV_FRONTEND=headless, reading the script from
// ZV_SCRIPT and writing the transcript to ZV_TRANSCRIPT (see fromEnvironment).
#pragma once

#include "platform/runtime/Status.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/headless/Script.h"

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zv {

class Browser;
class Field;

// The scripted run cannot go on: a question without an answer, a window
// that never appeared, a step that names nothing in its window. The run
// ends. On purpose no std::exception: guarded sections and error handlers,
// which catch those, must not turn the end of a run into a failure box.
class ScriptError {
public:
    explicit ScriptError(std::string message) : m_message(std::move(message)) {}
    const char *what() const noexcept { return m_message.c_str(); }

private:
    std::string m_message;
};

class HeadlessFrontEnd final : public FrontEnd {
public:
    explicit HeadlessFrontEnd(std::vector<headless::Step> steps);
    ~HeadlessFrontEnd() override;

    static Result<std::unique_ptr<HeadlessFrontEnd>> fromScriptText(std::string_view script);
    // The transcript goes to `transcriptPath` as well, line by line, when given.
    // From `fromLine` on, the steps of a script a run before this one began
    // (the program started again), its transcript written on.
    static Result<std::unique_ptr<HeadlessFrontEnd>>
    fromScriptFile(const std::string &scriptPath, const std::string &transcriptPath = {}, int fromLine = 0);
    // What the environment asks for: nullptr unless ZV_FRONTEND is "headless";
    // then ZV_SCRIPT (required) and ZV_TRANSCRIPT (optional) as above.
    static Result<std::unique_ptr<HeadlessFrontEnd>> fromEnvironment();

    const std::vector<std::string> &transcript() const { return m_transcript; }
    // The error that ended the run, "" while there is none.
    const std::string &failure() const { return m_failure; }
    bool allStepsUsed() const { return m_next >= m_steps.size(); }
    // Ok when every step was used and nothing failed; the reason otherwise.
    Status finish();
    // The longest wait for an event another thread may still post.
    void setPosterWaitLimit(std::chrono::milliseconds limit) { m_posterWaitLimit = limit; }

    void updated(Widget &widget, Aspect aspect) override;
    void destroyed(Widget &widget) override;
    Answer show(const Message &message) override;
    void waitForInput(EventQueue &queue) override;
    // Nothing is launched; the transcript notes the document's file name.
    Status openDocument(const std::string &path) override;
    // The rest of the script is the new run's: it goes on from the next step
    // (ZV_SCRIPT_FROM, the step's line) in the same transcript.
    std::optional<int> startAgain(const std::string &program,
                                  const std::vector<std::string> &tokens) override;
    // The documents opened, full paths, oldest first.
    const std::vector<std::string> &documents() const { return m_documents; }
    // The next step must be `file`: its path, made absolute, or nothing for
    // `file closed`.
    std::optional<std::string> choosePath(const PathRequest &request) override;
    // The transcript notes the job; the print service's printer that the
    // PRINTER environment variable names (as for the system's own print
    // commands) gets it too, and a refusal comes back as the failure.
    Result<PrintOutcome> print(const PrintRequest &request) override;
    bool keyLeftOver(Window &window, int key) override;
    // The files printed, full paths, oldest first.
    const std::vector<std::string> &printed() const { return m_printed; }

private:
    [[noreturn]] void fail(const std::string &why);
    void write(const std::string &line);
    // Posts the events of one step in its window.
    void perform(const headless::Step &step, Window &window);
    Field *resolveField(const headless::Step &step, Window &window);
    Browser &resolveList(const headless::Step &step, Window &window);
    void pressButton(const headless::Step &step, Window &window);
    std::string describe(const headless::Step &step) const;
    // "the next step, line 4, is 'press "OK"'", or that the script has ended.
    std::string nextStep() const;
    std::string openWindowList() const;

    std::vector<headless::Step> m_steps;
    std::size_t m_next = 0;
    std::vector<std::string> m_transcript;
    std::ofstream m_file;
    // The windows shown so far, with the title last written for each.
    std::map<std::uint64_t, std::string> m_shownWindows;
    std::string m_failure;
    std::vector<std::string> m_documents;
    std::vector<std::string> m_printed;
    std::chrono::milliseconds m_posterWaitLimit{30000};
};

} // namespace zv
