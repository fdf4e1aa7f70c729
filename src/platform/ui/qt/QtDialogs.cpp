// Dialogs: message boxes and questions, the file chooser and the print
// dialog, each over the window the user works in, and marked so that what
// they change in peers while open is no input of the user's.
#include "platform/ui/qt/QtFrontEnd.h"

#include "platform/ui/Gui.h"
#include "platform/ui/Window.h"
#include "platform/ui/qt/PathDialog.h"
#include "platform/ui/qt/PrintDialog.h"
#include "platform/ui/qt/QtKeyFilter.h"
#include "platform/ui/qt/QtPeerTools.h"
#include "platform/ui/qt/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>

namespace zv {

using namespace qtpeers;

QWidget *QtFrontEnd::dialogOwner() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow()) {
        auto *area = active->findChild<QMdiArea *>();
        QMdiSubWindow *sub = area ? area->activeSubWindow() : nullptr;
        return sub && sub->isVisible() ? sub : active;
    }
    Window *host = hostWindow();
    const Peer *p = host ? find(*host) : nullptr;
    return p ? p->frame.data() : nullptr;
}

std::optional<std::string> QtFrontEnd::choosePath(const PathRequest &request)
{
    Syncing guard(m_keyFilter->syncing);
    return qt::choosePath(request, dialogOwner());
}

Result<PrintOutcome> QtFrontEnd::print(const PrintRequest &request)
{
    Syncing guard(m_keyFilter->syncing);
    return qt::printWithDialog(request, dialogOwner(),
                               [this](const Message &message) { return show(message); });
}

namespace {

struct BoxLook {
    const char *title;
    QMessageBox::Icon icon;
};

BoxLook lookOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Failure: return {"Niepowodzenie", QMessageBox::Warning};
    case MessageKind::Notice:
    case MessageKind::HideableNotice:
    case MessageKind::TimedNotice: return {"Powiadomienie", QMessageBox::Information};
    case MessageKind::Fatal: return {"Błąd krytyczny", QMessageBox::Critical};
    case MessageKind::Question:
    case MessageKind::HideableQuestion:
    case MessageKind::TimedQuestion:
    case MessageKind::CustomQuestion: return {"Pytanie", QMessageBox::Question};
    }
    return {"", QMessageBox::NoIcon};
}

// A message box. One whose buttons are all the program's own choices (a
// custom question) has no button of Qt's to stand for closing it: Esc, the
// close box and the window manager's close then close it with no button
// chosen.
//
// A box that opens while the user types in a field (a question its typing
// asks) does not take the Tab typed on to leave the field: the first Tab
// pressed in it, before any other key, leaves the focus on the default
// button.
class MessageBox final : public QMessageBox {
public:
    bool closesWithoutChoice = false;
    bool typedOnFromField = false;
    // The window the box stands centred over: the one that asks. Without
    // it the toolkit centres the box over the main window, whatever
    // sub-window asked.
    QPointer<QWidget> over;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        // Its size is final once shown; placed before it reaches the screen.
        if (over)
            qt::centreDialogOver(*this, over);
        if (!typedOnFromField)
            return;
        installEventFilter(this);
        for (QWidget *child : findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (typedOnFromField && event->type() == QEvent::KeyPress) {
            typedOnFromField = false;
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                return true;
        }
        return QMessageBox::eventFilter(watched, event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (closesWithoutChoice && event->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (closesWithoutChoice) {
            QDialog::closeEvent(event);
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

} // namespace

Answer QtFrontEnd::show(const Message &message)
{
    BoxLook look = lookOf(message.kind);
    MessageBox box;
    QWidget *focused = QApplication::focusWidget();
    box.typedOnFromField = qobject_cast<QLineEdit *>(focused) || insideLinesEditor(focused);
    box.setWindowTitle(message.title.empty() ? QString::fromUtf8(look.title) : qs(message.title));
    box.setIcon(look.icon);
    box.setTextFormat(Qt::PlainText);
    box.setText(lines(message.text));

    std::vector<QAbstractButton *> buttons;
    auto add = [&](const QString &caption, QMessageBox::ButtonRole role) {
        buttons.push_back(box.addButton(caption, role));
    };
    switch (message.kind) {
    case MessageKind::Question:
    case MessageKind::HideableQuestion:
    case MessageKind::TimedQuestion:
        add("Tak", QMessageBox::YesRole);
        add("Nie", QMessageBox::NoRole);
        box.setDefaultButton(static_cast<QPushButton *>(buttons[message.noByDefault ? 1 : 0]));
        break;
    case MessageKind::CustomQuestion:
        for (const std::string &caption : message.captions)
            add(qs(caption), QMessageBox::AcceptRole);
        box.closesWithoutChoice = true;
        if (!buttons.empty())
            box.setDefaultButton(static_cast<QPushButton *>(buttons[0]));
        break;
    default: add("OK", QMessageBox::AcceptRole); break;
    }
    if (message.kind == MessageKind::HideableQuestion)
        box.setCheckBox(new QCheckBox("Nie pytaj więcej"));
    else if (message.kind == MessageKind::HideableNotice)
        box.setCheckBox(new QCheckBox("Nie pokazuj więcej"));

    // The timed kinds close by themselves: a question then answers no.
    bool timedOut = false;
    QTimer timer;
    if ((message.kind == MessageKind::TimedQuestion || message.kind == MessageKind::TimedNotice) &&
        message.timeoutSeconds > 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &box, [&] {
            timedOut = true;
            box.done(0);
        });
        timer.start(message.timeoutSeconds * 1000);
    }

    // As wide as any window of its own: its title bar shows the whole title.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const QMargins margins = grid->contentsMargins() + box.contentsMargins();
        const int least = qt::titleBarWidth(box.windowTitle()) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(least, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
    }

    box.over = dialogOwner();
    Syncing guard(m_keyFilter->syncing);
    box.exec();

    Answer answer;
    if (timedOut) {
        answer.button = message.kind == MessageKind::TimedQuestion ? 2 : 0;
        return answer;
    }
    QAbstractButton *clicked = box.clickedButton();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == clicked)
            answer.button = static_cast<int>(i) + 1;
    }
    if (box.checkBox())
        answer.dontAskAgain = box.checkBox()->isChecked();
    return answer;
}

} // namespace zv
