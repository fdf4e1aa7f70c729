#include "platform/ui/headless/HeadlessFrontEnd.h"

#include "platform/os/FileJournal.h"
#include "platform/os/Process.h"
#include "platform/runtime/Text.h"
#include "platform/services/PrintQueue.h"
#include "platform/ui/Browser.h"
#include "platform/ui/Field.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/WdgCustomMenu.h"
#include "platform/ui/WdgToolbar.h"
#include "platform/ui/WdgTreeViewScalable.h"
#include "platform/ui/headless/WidgetView.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

namespace zv {

using headless::menuCaption;
using headless::Step;

namespace {

// Every widget of the tree under `root`, parents before children.
void collect(Widget &root, std::vector<Widget *> &out)
{
    for (const auto &child : root.children()) {
        if (child->isDestroyed())
            continue;
        out.push_back(child.get());
        collect(*child, out);
    }
}

template <class T>
std::vector<T *> widgetsOf(Window &window)
{
    std::vector<Widget *> all;
    collect(window, all);
    std::vector<T *> result;
    for (Widget *w : all) {
        if (T *t = dynamic_cast<T *>(w))
            result.push_back(t);
    }
    return result;
}

bool sameText(const std::string &a, const std::string &b)
{
    return text::trim(a) == text::trim(b);
}

std::string quoted(const std::string &s)
{
    return headless::quotedText(s);
}

std::vector<std::string> menuPath(const std::string &path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(text::trim(path.substr(start, slash - start)));
        if (slash == std::string::npos)
            return parts;
        start = slash + 1;
    }
}

// The item at `path` under `menu`: the menu that holds it and its number;
// {nullptr, 0} when a caption names nothing.
std::pair<WdgCustomMenu *, int> findMenuItem(WdgCustomMenu *menu, const std::vector<std::string> &path,
                                             std::size_t from)
{
    for (std::size_t i = from; menu && i < path.size(); ++i) {
        int number = 0;
        for (std::size_t n = 0; n < menu->items().size(); ++n) {
            const auto &item = menu->items()[n];
            if (item.style != WdgCustomMenu::kSeparator && menuCaption(item.caption) == path[i]) {
                number = static_cast<int>(n) + 1;
                break;
            }
        }
        if (number == 0)
            return {nullptr, 0};
        if (i + 1 == path.size())
            return {menu, number};
        menu = menu->item(number)->submenu;
    }
    return {nullptr, 0};
}

// The item of the menu or of its sub-menus whose key, written after a tab in
// its caption ("~Notatki\tCTRL+N"), is `key`; {nullptr, 0} when none.
std::pair<WdgCustomMenu *, int> menuItemWithKey(WdgCustomMenu *menu, int key)
{
    for (std::size_t n = 0; menu && n < menu->items().size(); ++n) {
        const WdgCustomMenu::Item &item = menu->items()[n];
        if (item.submenu) {
            if (auto found = menuItemWithKey(item.submenu, key); found.first)
                return found;
            continue;
        }
        const std::size_t tab = item.caption.find('\t');
        if (item.enabled && tab != std::string::npos && keys::codeOf(item.caption.substr(tab + 1)) == key)
            return {menu, static_cast<int>(n) + 1};
    }
    return {nullptr, 0};
}

// The tree item named by its captions from the top level down, '/'
// between them; nullptr when a caption names nothing.
WdgTreeViewScalable::TreeItem *treeItemAt(const WdgTreeViewScalable &tree, const std::string &path)
{
    const std::vector<std::string> parts = menuPath(path);
    const WdgTreeViewScalable::TreeItem *parent = nullptr;
    WdgTreeViewScalable::TreeItem *found = nullptr;
    for (const std::string &part : parts) {
        found = nullptr;
        for (WdgTreeViewScalable::TreeItem *item : tree.items()) {
            if (item->parent == parent && sameText(item->caption, part)) {
                found = item;
                break;
            }
        }
        if (!found)
            return nullptr;
        parent = found;
    }
    return found;
}

// The last component of a path, as the transcript names documents.
std::string fileName(const std::string &path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The field a step names in `window`, by number, caption or the label left of
// it on its row; nullptr, with `why`, when it names none.
Field *findField(const Step &step, Window &window, std::string &why)
{
    if (step.fieldNumber) {
        Field *found = window.fieldByNumber(*step.fieldNumber);
        if (!found)
            why = "no field number " + std::to_string(*step.fieldNumber);
        return found;
    }
    if (step.fieldIndex) {
        const std::vector<Field *> all = headless::fieldsOf(window);
        if (*step.fieldIndex >= 1 && *step.fieldIndex <= static_cast<int>(all.size()))
            return all[static_cast<std::size_t>(*step.fieldIndex - 1)];
        why = "no field #" + std::to_string(*step.fieldIndex);
        return nullptr;
    }
    std::vector<Field *> fields = widgetsOf<Field>(window);
    // Prefer what the user can reach: a hidden tab may hold a namesake.
    auto pick = [&](const std::function<bool(Field &)> &matches) -> Field * {
        Field *any = nullptr;
        for (Field *f : fields) {
            if (!matches(*f))
                continue;
            if (f->isUsable())
                return f;
            if (!any)
                any = f;
        }
        return any;
    };
    Field *found =
        pick([&](Field &f) { return !f.caption().empty() && sameText(f.caption(), step.fieldLabel); });
    if (!found)
        found = pick([&](Field &f) { return f.oNapis && sameText(f.oNapis->caption(), step.fieldLabel); });
    if (!found) {
        // A label names the field that stands right of it on its row.
        for (Napis *label : widgetsOf<Napis>(window)) {
            if (!sameText(label->caption(), step.fieldLabel))
                continue;
            Field *best = nullptr;
            for (Field *f : fields) {
                if (f->parent() != label->parent() || f->currentPos().x <= label->currentPos().x ||
                    std::abs(f->rowY() - label->currentPos().y) > 10)
                    continue;
                if (!best || f->currentPos().x < best->currentPos().x)
                    best = f;
            }
            if (best && (!found || (best->isUsable() && !found->isUsable())))
                found = best;
        }
    }
    if (!found)
        why = "no field " + quoted(step.fieldLabel);
    return found;
}

// A step's target in the script's own syntax: 3 or "Label".
std::string scriptTarget(const Step &step)
{
    if (step.fieldNumber)
        return std::to_string(*step.fieldNumber);
    if (step.fieldIndex)
        return "#" + std::to_string(*step.fieldIndex);
    return quoted(step.fieldLabel);
}

} // namespace

HeadlessFrontEnd::HeadlessFrontEnd(std::vector<Step> steps) : m_steps(std::move(steps)) {}

HeadlessFrontEnd::~HeadlessFrontEnd() = default;

Result<std::unique_ptr<HeadlessFrontEnd>> HeadlessFrontEnd::fromScriptText(std::string_view script)
{
    Result<std::vector<Step>> steps = headless::parseScript(script);
    if (!steps)
        return steps.status();
    return std::make_unique<HeadlessFrontEnd>(std::move(*steps));
}

Result<std::unique_ptr<HeadlessFrontEnd>> HeadlessFrontEnd::fromScriptFile(const std::string &scriptPath,
                                                                           const std::string &transcriptPath,
                                                                           int fromLine)
{
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in)
        return Status::notFound("script " + scriptPath + ": cannot be read");
    std::ostringstream content;
    content << in.rdbuf();
    Result<std::vector<Step>> steps = headless::parseScript(content.str());
    if (!steps)
        return Status::invalidArgument(scriptPath + ": " + steps.status().message());
    std::erase_if(*steps, [fromLine](const Step &step) { return step.line < fromLine; });
    auto frontEnd = std::make_unique<HeadlessFrontEnd>(std::move(*steps));
    if (!transcriptPath.empty()) {
        frontEnd->m_file.open(transcriptPath,
                              std::ios::binary | (fromLine > 0 ? std::ios::app : std::ios::trunc));
        if (!frontEnd->m_file)
            return Status::ioError("transcript " + transcriptPath + ": cannot be written");
    }
    return frontEnd;
}

Result<std::unique_ptr<HeadlessFrontEnd>> HeadlessFrontEnd::fromEnvironment()
{
    const char *kind = std::getenv("ZV_FRONTEND");
    if (!kind || std::string_view(kind) != "headless")
        return std::unique_ptr<HeadlessFrontEnd>();
    const char *script = std::getenv("ZV_SCRIPT");
    if (!script || !*script)
        return Status::invalidArgument("ZV_FRONTEND=headless needs the script file in ZV_SCRIPT");
    const char *transcript = std::getenv("ZV_TRANSCRIPT");
    // Set by the run that started this one again; not for this run's own
    // children.
    int fromLine = 0;
    if (const char *from = std::getenv("ZV_SCRIPT_FROM"))
        fromLine = std::max(1, std::atoi(from));
    (void)os::unsetEnvironmentVariable("ZV_SCRIPT_FROM");
    return fromScriptFile(script, transcript ? transcript : "", fromLine);
}

std::optional<int> HeadlessFrontEnd::startAgain(const std::string &program,
                                                const std::vector<std::string> &tokens)
{
    const int from =
        m_next < m_steps.size() ? m_steps[m_next].line : (m_steps.empty() ? 1 : m_steps.back().line + 1);
    (void)os::setEnvironmentVariable("ZV_SCRIPT_FROM", std::to_string(from));
    m_next = m_steps.size(); // nothing of the script is left unused by this run
    if (m_file.is_open())
        m_file.close(); // the next run writes on after this run's lines
    // The scripted run goes on in the new one: this process ends with its
    // exit code, so whoever started the run learns how the whole of it ended.
    Result<int> ended = os::launchProgram(program, tokens, os::LaunchWait::WaitForExit);
    if (!ended) {
        std::cerr << "zv: the scripted run cannot go on in the program started again: "
                  << ended.status().message() << "\n";
        return 2;
    }
    return *ended;
}

Status HeadlessFrontEnd::finish()
{
    if (!m_failure.empty())
        return Status::invalidArgument(m_failure);
    if (m_next < m_steps.size()) {
        // The transcript says so too, as it does for every other end of a run.
        m_failure = "script line " + std::to_string(m_steps[m_next].line) + ": " + describe(m_steps[m_next]) +
                    " was never used";
        write("SCRIPT ERROR: " + headless::oneLine(m_failure));
        return Status::invalidArgument(m_failure);
    }
    return Status::ok();
}

void HeadlessFrontEnd::write(const std::string &line)
{
    m_transcript.push_back(line);
    // The power-loss replay learns from it what the user had been told when.
    os::noteInFileJournal(line);
    if (m_file.is_open()) {
        m_file << line << '\n';
        m_file.flush();
    }
}

void HeadlessFrontEnd::fail(const std::string &why)
{
    if (m_failure.empty()) {
        m_failure = why;
        // The message quotes its texts escaped already: only keep it one line.
        write("SCRIPT ERROR: " + headless::oneLine(why));
    }
    throw ScriptError(why);
}

void HeadlessFrontEnd::updated(Widget &widget, Aspect aspect)
{
    auto *window = widget.parent() ? nullptr : dynamic_cast<Window *>(&widget);
    if (!window)
        return;
    const auto shown = m_shownWindows.find(window->id());
    if (aspect == Aspect::Visible && window->isVisible() && shown == m_shownWindows.end()) {
        m_shownWindows.emplace(window->id(), window->title());
        write("OKNO: " + headless::escapeText(window->title()));
    } else if (aspect == Aspect::Caption && shown != m_shownWindows.end() &&
               shown->second != window->title()) {
        write("TYTUL: " + headless::escapeText(shown->second) + " => " +
              headless::escapeText(window->title()));
        shown->second = window->title();
    }
}

void HeadlessFrontEnd::destroyed(Widget &widget)
{
    m_shownWindows.erase(widget.id());
}

Status HeadlessFrontEnd::openDocument(const std::string &path)
{
    m_documents.push_back(path);
    write("DOKUMENT: " + headless::escapeText(fileName(path)));
    return Status::ok();
}

std::optional<std::string> HeadlessFrontEnd::choosePath(const PathRequest &request)
{
    if (!m_failure.empty())
        throw ScriptError(m_failure);
    const std::string line = std::string(request.kind == PathRequest::Kind::Folder ? "KATALOG: " : "PLIK: ") +
                             headless::escapeText(request.title);
    if (m_next >= m_steps.size() || m_steps[m_next].kind != Step::Kind::File) {
        write(line);
        fail("a chooser has no scripted file step: " + quoted(request.title) + " (" + nextStep() + ")");
    }
    const Step &step = m_steps[m_next++];
    if (step.answer == Step::AnswerKind::Closed) {
        write(line + " => zamknięte");
        return std::nullopt;
    }
    // A chooser answers with a full path, as a real one does.
    std::error_code error;
    std::filesystem::path chosen = std::filesystem::absolute(step.text, error);
    const std::string path = error ? step.text : chosen.lexically_normal().string();
    write(line + " => " + headless::escapeText(path));
    return path;
}

Result<PrintOutcome> HeadlessFrontEnd::print(const PrintRequest &request)
{
    std::string names;
    for (const PrintRequest::File &file : request.files) {
        m_printed.push_back(file.path);
        names += (names.empty() ? "" : ", ") + fileName(file.path);
    }
    write("DRUK: " + headless::escapeText(request.title) + ": " + headless::escapeText(names));
    const std::optional<std::string> printer = os::environmentVariable("PRINTER");
    if (!printer || printer->empty())
        return PrintOutcome::Sent;
    // The service turns every document of a job the same way: one job per
    // orientation.
    for (bool landscape : {false, true}) {
        PrintJob job{.printer = *printer, .title = request.title, .landscape = landscape};
        for (const PrintRequest::File &file : request.files) {
            if (file.landscape == landscape)
                job.files.push_back(file.path);
        }
        if (job.files.empty())
            continue;
        Result<SubmittedJob> sent = submitPrintJob(job);
        if (!sent)
            return sent.status();
        // Taken, but not printed yet: the user learns why it waits.
        if (!sent->waiting.empty())
            show(Message{.kind = MessageKind::Notice, .text = sent->waiting});
    }
    return PrintOutcome::Sent;
}

Answer HeadlessFrontEnd::show(const Message &message)
{
    // A run that failed stays failed, even when some caller swallowed the error.
    if (!m_failure.empty())
        throw ScriptError(m_failure);
    std::string line = std::string(messageKindName(message.kind)) + ": " + headless::escapeText(message.text);
    if (!isQuestion(message.kind)) {
        write(line);
        return {};
    }
    // Enter answers a yes/no question with "Tak" unless its "Tak" loses
    // data: such a question shows that Enter answers "Nie".
    if (message.kind != MessageKind::CustomQuestion && message.noByDefault)
        line += " (domyślnie: nie)";
    // A question with buttons of its own: its line, then its buttons.
    auto writeQuestion = [&](const std::string &text) {
        write(text);
        if (message.kind != MessageKind::CustomQuestion)
            return;
        std::string buttons;
        for (std::size_t i = 0; i < message.captions.size(); ++i)
            buttons += (i ? " | " : "") + std::to_string(i + 1) + " " + quoted(message.captions[i]);
        write("PRZYCISKI: " + buttons);
    };
    if (m_next >= m_steps.size() || m_steps[m_next].kind != Step::Kind::Answer) {
        writeQuestion(line);
        fail("a question has no scripted answer: " + std::string(messageKindName(message.kind)) + " " +
             quoted(message.text) + " (" + nextStep() + ")");
    }
    const Step &step = m_steps[m_next++];
    Answer answer;
    answer.dontAskAgain = step.dontAskAgain;
    std::string shown;
    switch (step.answer) {
    case Step::AnswerKind::Yes:
        answer.button = 1;
        shown = "tak";
        break;
    case Step::AnswerKind::No:
        answer.button = 2;
        shown = "nie";
        break;
    case Step::AnswerKind::Closed:
        answer.button = 0;
        shown = "zamknięte";
        break;
    case Step::AnswerKind::Default:
        answer.button = message.kind == MessageKind::CustomQuestion ? 1 : message.noByDefault ? 2 : 1;
        shown = answer.button == 1 ? "tak" : "nie";
        break;
    case Step::AnswerKind::Number:
        answer.button = *step.number;
        shown = std::to_string(answer.button);
        break;
    case Step::AnswerKind::Caption: {
        std::vector<std::string> captions = message.captions;
        if (captions.empty())
            captions = {"Tak", "Nie"};
        for (std::size_t i = 0; i < captions.size(); ++i) {
            if (sameText(captions[i], step.text))
                answer.button = static_cast<int>(i) + 1;
        }
        if (answer.button == 0) {
            writeQuestion(line);
            fail("script line " + std::to_string(step.line) + ": the question has no button " +
                 quoted(step.text));
        }
        shown = captions[answer.button - 1];
        break;
    }
    }
    if (message.kind == MessageKind::CustomQuestion &&
        (answer.button < 0 || answer.button > static_cast<int>(message.captions.size()))) {
        writeQuestion(line);
        fail("script line " + std::to_string(step.line) + ": the question has no button " +
             std::to_string(answer.button));
    }
    if (message.kind == MessageKind::CustomQuestion)
        shown = answer.button == 0 ? "zamknięte" : message.captions[answer.button - 1];
    else if (step.answer == Step::AnswerKind::Number)
        shown = answer.button == 1 ? "tak" : answer.button == 2 ? "nie" : "zamknięte";
    writeQuestion(line + " => " + shown + (answer.dontAskAgain ? " (nie pytaj więcej)" : ""));
    return answer;
}

void HeadlessFrontEnd::waitForInput(EventQueue &queue)
{
    if (!m_failure.empty())
        throw ScriptError(m_failure);
    auto waited = std::chrono::milliseconds(0);
    const auto slice = std::chrono::milliseconds(20);
    for (;;) {
        // Posters are counted before the queue is looked at: a thread posts
        // before it lets its token go, so no last event slips between the two.
        const bool mayStillPost = queue.posters() > 0;
        if (!queue.isEmpty())
            return;
        if (m_next < m_steps.size() && !headless::answersDialog(m_steps[m_next])) {
            const Step &step = m_steps[m_next];
            std::shared_ptr<Window> window = gui().findWindow(step.window);
            if (window && window->status() == 1 && window->isVisible()) {
                // A step that only reads the window posts nothing: go on
                // with the next one.
                ++m_next;
                perform(step, *window);
                continue;
            }
        }
        if (mayStillPost) {
            // Another thread may still post: wait for it, but not for ever.
            if (waited >= m_posterWaitLimit)
                fail("no event came from another thread within " + std::to_string(waited.count()) + " ms");
            queue.waitForEvent(slice);
            waited += slice;
            continue;
        }
        // Nothing can come any more: end the run instead of hanging.
        if (m_next >= m_steps.size())
            fail("the script has ended, but the program waits for the user" + openWindowList());
        const Step &step = m_steps[m_next];
        if (headless::answersDialog(step))
            fail("script line " + std::to_string(step.line) + ": " + describe(step) +
                 " waits for a question, but the program waits for the user" + openWindowList());
        fail("script line " + std::to_string(step.line) + ": window " + quoted(step.window) +
             " never appeared" + openWindowList());
    }
}

std::string HeadlessFrontEnd::openWindowList() const
{
    std::string list;
    for (const auto &w : gui().windows()) {
        if (w->status() != 1 || !w->isVisible())
            continue;
        list += list.empty() ? " (open windows: " : ", ";
        list += quoted(w->title());
    }
    return list.empty() ? " (no window is open)" : list + ")";
}

std::string HeadlessFrontEnd::nextStep() const
{
    return m_next < m_steps.size() ? "the next step, line " + std::to_string(m_steps[m_next].line) + ", is " +
                                         describe(m_steps[m_next])
                                   : "the script has ended";
}

std::string HeadlessFrontEnd::describe(const Step &step) const
{
    // Text typed into a password field is not written back; nor is it where
    // the field cannot be looked at (its window is not open).
    if (step.kind == Step::Kind::Set) {
        std::shared_ptr<Window> window = gui().findWindow(step.window);
        std::string why;
        Field *field = window ? findField(step, *window, why) : nullptr;
        auto *edit = dynamic_cast<PoleTekstowe *>(field);
        if (!field || (edit && edit->unReadable))
            return "'set " + scriptTarget(step) + " " + quoted(headless::maskedText(step.text)) + "'";
    }
    return "'" + step.source + "'";
}

Field *HeadlessFrontEnd::resolveField(const Step &step, Window &window)
{
    std::string why;
    Field *found = findField(step, window, why);
    if (!found)
        fail("script line " + std::to_string(step.line) + ": " + why + " in window " +
             quoted(window.title()));
    if (!found->isUsable())
        fail("script line " + std::to_string(step.line) + ": the field " + describe(step) +
             " is disabled or hidden in window " + quoted(window.title()));
    return found;
}

Browser &HeadlessFrontEnd::resolveList(const Step &step, Window &window)
{
    const std::string where = " in window " + quoted(window.title());
    const std::string lineText = "script line " + std::to_string(step.line) + ": ";
    for (Browser *list : widgetsOf<Browser>(window)) {
        if (!list->isUsable())
            continue;
        if (step.number && (*step.number < 1 || *step.number > list->rowCount()))
            fail(lineText + "the list has no row " + std::to_string(*step.number) + where);
        return *list;
    }
    fail(lineText + "no list" + where);
}

// A button by its caption or, with `hint`, by the hint it shows under the
// pointer (a toolbar's picture buttons have no caption).
// The key shown after a menu item's tab works as the item's shortcut, as the
// desktop's menus make it: in the main window and the windows inside it, not
// in a dialog of its own.
bool HeadlessFrontEnd::keyLeftOver(Window &window, int key)
{
    if (window.modal)
        return false;
    // A window inside the main window closes on Esc as by its close box, as
    // on the desktop: the window's own decision, questions about unsaved
    // changes included.
    if (key == keys::kEscape && !window.parent() && window.hosting == Window::Hosting::None) {
        for (const auto &open : gui().windows()) {
            if (open.get() != &window && !open->isDestroyed() && open->hosting != Window::Hosting::None &&
                open->drawingArea()) {
                gui().post(ev::kClose, {}, {}, window.id());
                return true;
            }
        }
    }
    for (const auto &open : gui().windows()) {
        for (WdgMenuBar *bar : widgetsOf<WdgMenuBar>(*open)) {
            for (WdgCustomMenu *menu : bar->menus()) {
                if (auto found = menuItemWithKey(menu, key); found.first) {
                    gui().post(ev::kItemSelected, found.second, {}, found.first->id());
                    return true;
                }
            }
        }
    }
    return false;
}

void HeadlessFrontEnd::pressButton(const Step &step, Window &window)
{
    const std::string where = " in window " + quoted(window.title());
    const std::string lineText = "script line " + std::to_string(step.line) + ": ";
    PrzyciskZIkona *disabled = nullptr;
    for (PrzyciskZIkona *button : widgetsOf<PrzyciskZIkona>(window)) {
        const bool named = step.byHint
                               ? sameText(button->helpLink, step.text) || sameText(button->hint(), step.text)
                               : sameText(button->caption(), step.text);
        if (!named)
            continue;
        if (!button->isUsable() || WdgToolbar::leftOut(*button)) {
            disabled = button;
            continue;
        }
        gui().post(ev::kActivate, {}, {}, button->id());
        return;
    }
    fail(lineText +
         (disabled ? "the button is disabled or hidden"
                   : (step.byHint ? "no button with the hint " : "no button ") + quoted(step.text)) +
         where);
}

void HeadlessFrontEnd::perform(const Step &step, Window &window)
{
    Gui &g = gui();
    std::string lineText = "script line " + std::to_string(step.line) + ": ";
    std::string where = " in window " + quoted(window.title());
    switch (step.kind) {
    case Step::Kind::Window: return;
    case Step::Kind::Set: {
        Field *field = resolveField(step, window);
        if (dynamic_cast<PoleZaznaczenia *>(field))
            fail(lineText + "a check box is ticked or unticked, not set");
        g.post(ev::kSetFocus, {}, {}, field->id());
        g.post(ev::kUserValue, step.text, {}, field->id());
        return;
    }
    case Step::Kind::Tick:
    case Step::Kind::Untick: {
        Field *field = resolveField(step, window);
        if (!dynamic_cast<PoleZaznaczenia *>(field))
            fail(lineText + "the field is no check box" + where);
        g.post(ev::kSetFocus, {}, {}, field->id());
        g.post(ev::kUserValue, step.kind == Step::Kind::Tick, {}, field->id());
        return;
    }
    case Step::Kind::Pick: {
        if (step.onList) {
            Browser &list = resolveList(step, window);
            g.post(ev::kSetFocus, {}, {}, list.id());
            g.post(ev::kItemMarked, *step.number, {}, list.id());
            return;
        }
        if (step.onTree) {
            for (WdgTreeViewScalable *tree : widgetsOf<WdgTreeViewScalable>(window)) {
                if (!tree->isUsable())
                    continue;
                WdgTreeViewScalable::TreeItem *found = treeItemAt(*tree, step.text);
                if (!found)
                    fail(lineText + "the tree has no item " + quoted(step.text) + where);
                const auto all = tree->items();
                const auto at = std::find(all.begin(), all.end(), found);
                g.post(ev::kSetFocus, {}, {}, tree->id());
                g.post(ev::kItemMarked, static_cast<int>(at - all.begin()) + 1, {}, tree->id());
                return;
            }
            fail(lineText + "no tree" + where);
        }
        Field *field = resolveField(step, window);
        // An item the field does not have ends the run, as a typo should.
        if (auto *list = dynamic_cast<PoleZwijane *>(field)) {
            bool found = step.number ? *step.number >= 1 && *step.number <= list->itemCount() : false;
            for (int i = 1; !step.number && i <= list->itemCount(); ++i)
                found = found || sameText(list->itemText(i), step.text);
            if (!found)
                fail(lineText + "the drop-down has no item " +
                     (step.number ? std::to_string(*step.number) : quoted(step.text)) + where);
        }
        g.post(ev::kSetFocus, {}, {}, field->id());
        if (step.number)
            g.post(ev::kUserValue, *step.number, {}, field->id());
        else
            g.post(ev::kUserValue, step.text, {}, field->id());
        return;
    }
    case Step::Kind::Press: {
        if (step.isKey) {
            std::optional<int> code = keys::codeOf(step.text);
            if (!code)
                fail(lineText + "unknown key " + step.text);
            Widget *focus = g.focus();
            if (focus && focus->window() != &window)
                focus = nullptr;
            // Ctrl+Tab and Ctrl+Shift+Tab turn the tabs of the focused
            // field's group, or of the window's first one, as on the desktop.
            const bool back = sameText(step.text, "Ctrl+Shift+Tab");
            if (back || sameText(step.text, "Ctrl+Tab")) {
                if (GrupaZakladek *tabs = GrupaZakladek::turnedByCtrlTab(focus, window)) {
                    if (const int next = tabs->nextShown(back))
                        g.post(ev::kTabSelect, next, {}, tabs->id());
                    return;
                }
            }
            g.post(ev::kKeyboard, *code, {}, focus ? focus->id() : window.id());
            return;
        }
        pressButton(step, window);
        return;
    }
    case Step::Kind::Show:
        for (const std::string &line :
             step.onList ? headless::listView(resolveList(step, window)) : headless::windowView(window))
            write(line);
        return;
    case Step::Kind::Choose: {
        // As a double click would: the row is highlighted, then activated.
        Browser &list = resolveList(step, window);
        g.post(ev::kSetFocus, {}, {}, list.id());
        g.post(ev::kItemMarked, *step.number, {}, list.id());
        EventParam cell;
        if (step.column)
            cell = std::vector<std::int64_t>{*step.number, *step.column};
        g.post(ev::kItemSelected, {}, std::move(cell), list.id());
        return;
    }
    case Step::Kind::Focus: g.post(ev::kSetFocus, {}, {}, window.id()); return;
    case Step::Kind::Event: g.post(*step.number, step.mp1, step.mp2, window.id()); return;
    case Step::Kind::Tab:
        for (GrupaZakladek *tabs : widgetsOf<GrupaZakladek>(window)) {
            for (std::size_t i = 0; i < tabs->Zakladka.size(); ++i) {
                if (!sameText(tabs->Zakladka[i]->caption(), step.text) || !tabs->isUsable())
                    continue;
                if (tabs->isHidden(static_cast<int>(i) + 1))
                    fail(lineText + "the tab " + quoted(step.text) + " is not shown" + where);
                g.post(ev::kTabSelect, static_cast<int>(i) + 1, {}, tabs->id());
                return;
            }
        }
        fail(lineText + "no tab " + quoted(step.text) + where);
    case Step::Kind::Menu: {
        // A menu popped up in the window comes first, then the menu bar.
        const std::vector<std::string> path = menuPath(step.text);
        std::pair<WdgCustomMenu *, int> found{nullptr, 0};
        for (WdgCustomMenu *menu : widgetsOf<WdgCustomMenu>(window)) {
            if (menu->isPoppedUp() && !found.first)
                found = findMenuItem(menu, path, 0);
        }
        for (WdgMenuBar *bar : widgetsOf<WdgMenuBar>(window)) {
            for (WdgCustomMenu *menu : bar->menus()) {
                if (!found.first && path.size() > 1 && menuCaption(menu->caption()) == path[0])
                    found = findMenuItem(menu, path, 1);
            }
        }
        if (!found.first)
            fail(lineText + "no menu item " + quoted(step.text) + where);
        const WdgCustomMenu::Item *item = found.first->item(found.second);
        if (!item->enabled)
            fail(lineText + "the menu item " + quoted(step.text) + " is disabled" + where);
        if (item->submenu)
            fail(lineText + quoted(step.text) + " opens a sub-menu, not an action" + where);
        g.post(ev::kItemSelected, found.second, {}, found.first->id());
        return;
    }
    case Step::Kind::Close: g.post(ev::kClose, {}, {}, window.id()); return;
    case Step::Kind::Answer:
    case Step::Kind::File: return;
    }
}

} // namespace zv
