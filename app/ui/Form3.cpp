/*
 * Runs a modal dialog that turns typed, pasted or generated codes into a stored number file. The
 * text box is the shared state: generateByConditions fills it, and addFile takes its text through
 * checking, confirming and storing. A step that fails or is declined leaves the dialog open with
 * the text as it was. Only a successful add sets m_addedId and accepts the dialog.
 */
#include "app/ui/Form3.h"

#include "app/core/NumberFiles.h"
#include "app/ui/CodeConditionsDialog.h"
#include "storage/Database.h"
#include "support/InstallationFiles.h"
#include "support/gui/ClsIcon.h"
#include "support/ui/MessageSeam.h"
#include "support/ui/QtMessageSeam.h"
#include "support/ui/Twips.h"

#include <QDir>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

// The buttons share one row and differ only in their left edge. The last one ends at 2760 + 855 =
// 3615, level with the text box at 120 + 3495.
QPushButton *button(QWidget *parent, const QString &name, const QString &text, int left)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(twips(left), twips(4200), twips(855), twips(375));
    // Push buttons in a QDialog are auto-default otherwise, and Enter could then press one that
    // was not meant.
    b->setAutoDefault(false);
    return b;
}

} // namespace

Form3::Form3(const QString &home, MessageSeam *messages, QWidget *parent)
    : QDialog(parent), m_home(home), m_messages(messages)
{
    // From here on m_messages is not null. m_ownMessages keeps the dialog's own seam alive, while
    // one passed in stays the caller's and must outlive the dialog.
    if (!m_messages) {
        m_ownMessages = std::make_unique<QtMessageSeam>(this);
        m_messages = m_ownMessages.get();
    }
    setObjectName(u"Form3"_s);
    setWindowTitle(u"添加自定义号码"_s);
    // Sizable, but without a maximise button; the controls keep their places.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    fe = new QPlainTextEdit(this);
    fe->setObjectName(u"fe"_s);
    fe->setGeometry(twips(120), twips(120), twips(3495), twips(3495));
    fe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Codes are separated by blanks, commas or line breaks; Tab goes on to the buttons.
    fe->setTabChangesFocus(true);
    fe->setAccessibleName(u"自定义号码"_s);
    // Above the row of buttons, first after the text in Tab order.
    conditionsButton = new QPushButton(u"按条件生成"_s, this);
    conditionsButton->setObjectName(u"conditionsButton"_s);
    conditionsButton->setGeometry(twips(120), twips(3720), twips(1815), twips(375));
    conditionsButton->setAutoDefault(false);
    connect(conditionsButton, &QPushButton::clicked, this, &Form3::generateByConditions);
    PushButton1 = button(this, u"PushButton1"_s, u"添加"_s, 120);
    PushButton2 = button(this, u"PushButton2"_s, u"清空"_s, 1080);
    PushButton3 = button(this, u"PushButton3"_s, u"关闭"_s, 2760);
    connect(PushButton1, &QPushButton::clicked, this, &Form3::addFile);
    // This clears at once, without a question, and the undo history goes too.
    connect(PushButton2, &QPushButton::clicked, fe, &QPlainTextEdit::clear);
    connect(PushButton3, &QPushButton::clicked, this, &QDialog::reject);

    resize(twips(3735), twips(4710));
    // This has to follow resize(), since rect() must have the final size: the screen's centre less
    // half the dialog gives the top left corner.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    ClsIcon icon;
    icon.LoadFromFile(InstallationFiles::path(home, InstallationFiles::icon()));
    icon.SetWndIcon(this, InstallationFiles::WindowIconIndex);
}

// Defined here because the header only forward-declares MessageSeam, and the unique_ptr needs the
// complete type to delete it.
Form3::~Form3() = default;

void Form3::changeEvent(QEvent *event)
{
    // Clearing the maximised state below brings another change event; by then the flag is gone, so
    // it does not repeat.
    QDialog::changeEvent(event);
    // Window managers may maximise a sizable dialog without a maximise button (a double click on
    // its title bar); the dialog then goes back to its size.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

void Form3::generateByConditions()
{
    CodeConditionsDialog conditions(this);
    // Accepting replaces the whole text, including anything typed before; cancelling leaves it
    // alone.
    if (conditions.exec() == QDialog::Accepted)
        fe->setPlainText(conditions.codesText());
}

void Form3::addFile()
{
    const auto file = NumberFiles::prepare(fe->toPlainText());
    if (!file) {
        m_messages->show(MessageSeam::Icon::Information, file.error());
        return;
    }
    if (!m_messages->confirm(MessageSeam::Icon::Information, NumberFiles::confirmText(file->count)))
        return;
    // What is stored is the prepared form, not the raw text of the box.
    const auto id = NumberFiles::add(Database(m_home), file->stored);
    if (!id) {
        m_messages->show(MessageSeam::Icon::Critical, id.error());
        return;
    }
    // Set before accept(), so that the id is there once the caller learns that the dialog has
    // closed.
    m_addedId = *id;
    m_messages->show(MessageSeam::Icon::Information, u"数据添加成功！"_s);
    accept();
}
