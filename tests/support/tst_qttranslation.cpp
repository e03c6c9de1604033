/*
 * Checks that Qt's own texts, in the context menus of text boxes and on standard buttons, turn
 * Chinese once the translation is installed and stay English when its file is not found. The
 * helpers build a new widget on each call and read its labels, so a call made after installing
 * shows the new language. The translator belongs to the whole application, so it is removed after
 * each test to let the next one start in English.
 */
#include "support/ui/QtTranslation.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The items of a standard context menu, without their shortcuts.
QStringList itemTexts(QMenu *menu)
{
    QStringList texts;
    // An action's text may carry its shortcut after a tab: "&Undo\tCtrl+Z" gives "&Undo".
    // Separators have no label and are left out.
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0);
    return texts;
}

QStringList lineEditMenu()
{
    QLineEdit box;
    // The caller owns this menu. Declared after the box, it is destroyed first, while the box
    // still exists.
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    return itemTexts(menu.get());
}

QStringList textBoxMenu()
{
    QPlainTextEdit box;
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    return itemTexts(menu.get());
}

QStringList buttonTexts(QDialogButtonBox::StandardButtons which)
{
    QDialogButtonBox box(which);
    QStringList texts;
    for (const QAbstractButton *button : box.buttons())
        texts << button->text();
    return texts;
}

} // namespace

class TestQtTranslation : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls this after each test function and each data row. A translator left behind would
    // break the English comparisons that follow.
    void cleanup()
    {
        // This finds only translators that are children of the application object, so
        // installChinese() has to keep giving them that parent. The loop runs over a list of its
        // own, which makes deleting inside it possible.
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }

    void englishWithoutTheFile()
    {
        QTemporaryDir empty;
        // On failure no half-installed translator may stay on the application.
        QVERIFY(!QtTranslation::installChinese(empty.path()));
        QVERIFY(qApp->findChildren<QTranslator *>().isEmpty());
        QCOMPARE(lineEditMenu(), (QStringList{u"&Undo"_s, u"&Redo"_s, u"Cu&t"_s, u"&Copy"_s,
                                              u"&Paste"_s, u"Delete"_s, u"Select All"_s}));
        QCOMPARE(textBoxMenu(), lineEditMenu());
    }

    void chineseFromQtsOwnFolder()
    {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Checked first, so that a machine without the translations names the package to install
        // and does not fail on a label.
        QVERIFY2(QFile::exists(folder + u"/qtbase_zh_CN.qm"_s),
                 "qtbase_zh_CN.qm is missing: install qt6-translations-l10n");
        QVERIFY(QtTranslation::installChinese());
        const QStringList menu{u"撤消(&U)"_s, u"重做(&R)"_s, u"剪切(&T)"_s, u"复制(&C)"_s,
                               u"粘贴(&P)"_s, u"删除"_s,     u"全选"_s};
        QCOMPARE(lineEditMenu(), menu);
        QCOMPARE(textBoxMenu(), menu);
    }

    void standardButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("OK") << int(QDialogButtonBox::Ok) << u"OK"_s << u"确定"_s;
        QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << u"Cancel"_s << u"取消"_s;
        QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << u"&Yes"_s << u"是(&Y)"_s;
        QTest::newRow("No") << int(QDialogButtonBox::No) << u"&No"_s << u"否(&N)"_s;
        QTest::newRow("Close") << int(QDialogButtonBox::Close) << u"Close"_s << u"关闭"_s;
        QTest::newRow("Save") << int(QDialogButtonBox::Save) << u"Save"_s << u"保存"_s;
        QTest::newRow("Apply") << int(QDialogButtonBox::Apply) << u"Apply"_s << u"应用"_s;
    }
    void standardButtons()
    {
        QFETCH(int, button);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        const auto which = QDialogButtonBox::StandardButton(button);
        // Both languages are checked within one row, which shows that the installation made the
        // difference.
        QCOMPARE(buttonTexts(which), QStringList{english});
        QVERIFY(QtTranslation::installChinese());
        QCOMPARE(buttonTexts(which), QStringList{chinese});
    }
};

// Widgets need a QApplication, which this main creates.
QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
