// What gives the widget objects life: a front-end hears when a widget is
// created, changed from code or destroyed, shows message boxes, and turns the
// user's input into events in the queue. The widgets keep their own state;
// a front-end only mirrors it.
#pragma once

#include "platform/runtime/Status.h"
#include "platform/ui/Geometry.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zv {

class EventQueue;
class Widget;
class Window;

// The part of a widget's state that changed.
enum class Aspect { Geometry, Caption, Value, Enabled, Visible, Items, Rows, ActiveTab, Focus, Other };

enum class MessageKind {
    Failure,          // NIEPOWODZENIE
    Notice,           // POWIADOMIENIE
    Question,         // PYTANIE
    Fatal,            // BLADKRYTYCZNY
    HideableQuestion, // PYTANIEZMOZLIWOSCIAUKRYCIA
    HideableNotice,   // POWIADOMIENIEZMOZLIWOSCIAUKRYCIA
    TimedQuestion,    // PYTANIENACZAS
    TimedNotice,      // POWIADOMIENIENACZAS
    CustomQuestion,   // PYTANIECUSTOMOWE
};

// The name a kind goes by in transcripts: "PYTANIE", "NIEPOWODZENIE", ...
const char *messageKindName(MessageKind kind);
bool isQuestion(MessageKind kind);

struct Message {
    MessageKind kind = MessageKind::Notice;
    std::string text; // lines joined by CR LF
    std::string title;
    std::vector<std::string> captions; // the buttons of a custom question
    int timeoutSeconds = 0;            // timed kinds; 0 for the front-end's default
    // A yes/no question whose yes loses or overwrites data: Enter answers no.
    bool noByDefault = false;
};

// How the main window arranges the windows it holds (its window menu).
enum class WindowArrangement { Cascade, Tile, MinimiseAll };

struct Answer {
    // Questions: 1 yes, 2 no; custom questions: the button from 1; 0 when
    // the box was closed without a choice. Notices: ignored.
    int button = 0;
    // The user switched the question or notice off for the future.
    bool dontAskAgain = false;
};

// A file or a folder the program asks the user for.
struct PathRequest {
    enum class Kind {
        OpenFile, // an existing file, to read
        SaveFile, // a file to write; it may exist already
        Folder,   // an existing folder
    };
    Kind kind = Kind::OpenFile;
    std::string title;
    // Where the chooser starts: a proposed file (its folder opens, its name
    // is offered) or a folder; empty for the current folder.
    std::string proposed;
    // The kinds of file offered, each "Description (*.zip *.7z)"; empty
    // offers every file.
    std::vector<std::string> filters;
    // SaveFile: the chooser asks before a file that exists is chosen. False
    // when the program asks itself once the file is written.
    bool confirmOverwrite = true;
};

// PDF files the user prints as one job, each with its page orientation.
struct PrintRequest {
    std::string title; // the job's name in the print queue
    struct File {
        std::string path;
        bool landscape = false;
    };
    std::vector<File> files;
};

enum class PrintOutcome { Sent, Cancelled };

class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    virtual void created(Widget &) {}
    virtual void updated(Widget &, Aspect) {}
    virtual void destroyed(Widget &) {}

    // The size on screen of a widget created without one (a label's is its
    // caption's). A front-end that draws nothing estimates the width: a box
    // or an icon and 7 pixels a character.
    virtual Size naturalSize(const Widget &widget) const;

    // Shows a box and returns when the user closed it.
    virtual Answer show(const Message &message) = 0;

    // Moves input that is already waiting into the queue, without waiting.
    virtual void pump(EventQueue &) {}
    // Returns once the queue holds an event. Throws when no event can come
    // any more (a scripted user that ran out of steps, for example).
    virtual void waitForInput(EventQueue &queue) = 0;
    // Draws a window again during long work on the GUI thread.
    virtual void repaint(Window &) {}
    // Opens a document, a folder or a web address in the desktop's viewer;
    // when nothing opens it, why not, in words the user reads ("w systemie
    // nie ma programu, który otwiera takie pliki lub adresy."). Shows nothing.
    [[nodiscard]] virtual Status openDocument(const std::string &path);
    // Opens it as openDocument does; when nothing opens it, the user is told
    // so and where it is, so that it can be opened by hand.
    void showDocument(const std::string &path);
    // Starts the program again, on its own, as this run ends (the
    // application's restart). A front-end that waits for the new run gives
    // its exit code, which this process then ends with: whoever started a
    // scripted run waits for the whole of it.
    virtual std::optional<int> startAgain(const std::string &program, const std::vector<std::string> &tokens);
    // Asks the user for a file or a folder: the absolute path chosen, or
    // nothing when the user cancelled. Without anyone to ask: nothing.
    virtual std::optional<std::string> choosePath(const PathRequest &request);
    // Lets the user pick a printer and sends the files to it as one job:
    // Sent once the print service took the job, Cancelled when the user
    // closed the print dialog; why not when the service refused it.
    virtual Result<PrintOutcome> print(const PrintRequest &request);
    // Arranges the windows that `main` holds on screen; the new places come
    // back as the user's moves and resizes. False: the front-end has no such
    // arrangement, and the main window places its windows itself.
    virtual bool arrangeWindows(Window &main, WindowArrangement how)
    {
        (void)main;
        (void)how;
        return false;
    }
    // A key that nothing of `window` took (its widgets, its buttons' keys,
    // a dialog's Esc and Enter): the desktop's own use of it, Enter on a
    // focused button or Esc closing a sub-window. True when it was used.
    virtual bool keyLeftOver(Window &window, int key)
    {
        (void)window;
        (void)key;
        return false;
    }
};

} // namespace zv
