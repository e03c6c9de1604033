/*
 * Drives the dialog that generates two-digit codes from conditions, first alone and then opened
 * from Form3. The tests change its inputs by object name and check the count label, the fill
 * button and codesText(). Where the two should agree, codesOf() runs the same conditions through
 * the command line's --codes and supplies the expected text.
 */
#include "app/core/CodesCommand.h"
#include "app/core/NumberFiles.h"
#include "app/ui/CodeConditionsDialog.h"
#include "app/ui/Form3.h"
#include "support/ui/ScriptedMessageSeam.h"
#include "tests/app/ui/Form3Parts.h"
#include "tests/common/ModalDialog.h"
#include "tests/common/TestInstallation.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Gives the codes runCodes() writes for these options, trimmed so they compare directly with the
// dialog's text. A parse or run that fails gives a marker no code list can equal, so the
// comparison fails visibly.
QString codesOf(const QStringList &options)
{
    const Result<CommandLine> c =
        CommandLine::parse(QStringList{u"x"_s, u"--codes"_s} + options, {});
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (!c || !runCodes(*c, out))
        return u"<failed>"_s;
    return QString::fromUtf8(out.data()).trimmed();
}

} // namespace

class TestCodeConditionsDialog : public QObject
{
    Q_OBJECT
private slots:
    void texts()
    {
        CodeConditionsDialog d;
        QCOMPARE(d.windowTitle(), u"按条件生成"_s);
        auto *form = d.findChild<QFormLayout *>();
        QVERIFY(form);
        QStringList labels;
        for (int row = 0; row < form->rowCount(); ++row) {
            // A row without a label has no item in this role and is skipped, so the list holds
            // labelled rows only.
            if (auto *item = form->itemAt(row, QFormLayout::LabelRole))
                labels << qobject_cast<QLabel *>(item->widget())->text();
        }
        QCOMPARE(labels,
                 (QStringList{u"和值："_s, u"跨度："_s, u"胆码："_s, u"杀号："_s, u"奇数个数："_s,
                              u"大数个数："_s, u"对子："_s, u"012路："_s}));
        auto *doubles = d.findChild<QComboBox *>(u"doubleBox"_s);
        QCOMPARE(doubles->count(), 3);
        QCOMPARE(doubles->itemText(0), u"不限"_s);
        QCOMPARE(doubles->itemText(1), u"只要对子"_s);
        QCOMPARE(doubles->itemText(2), u"不要对子"_s);
        QCOMPARE(d.findChild<QCheckBox *>(u"groupBox"_s)->text(), u"组选（十位不大于个位）"_s);
        QCOMPARE(d.findChild<QPushButton *>(u"fillButton"_s)->text(), u"填入"_s);
        QCOMPARE(d.findChild<QPushButton *>(u"cancelButton"_s)->text(), u"取消"_s);
        // With no condition set, all codes from 00 to 99 match.
        QCOMPARE(d.findChild<QLabel *>(u"countLabel"_s)->text(), u"符合条件：100 注"_s);
    }

    // The count follows each change; a wrong condition says why and nothing can be filled in.
    void countFollowsTheConditions()
    {
        CodeConditionsDialog d;
        auto *count = d.findChild<QLabel *>(u"countLabel"_s);
        auto *fill = d.findChild<QPushButton *>(u"fillButton"_s);
        // Sum 4 leaves 04, 13, 22, 31 and 40.
        QTest::keyClicks(d.findChild<QLineEdit *>(u"sumEdit"_s), u"4"_s);
        QCOMPARE(count->text(), u"符合条件：5 注"_s);
        // Index 2 is 不要对子, which drops 22.
        d.findChild<QComboBox *>(u"doubleBox"_s)->setCurrentIndex(2);
        QCOMPARE(count->text(), u"符合条件：4 注"_s);
        // Tens not above units: 31 and 40 go, 04 and 13 stay.
        d.findChild<QCheckBox *>(u"groupBox"_s)->setChecked(true);
        QCOMPARE(count->text(), u"符合条件：2 注"_s);
        QCOMPARE(d.codesText(), u"04 13"_s);
        QVERIFY(fill->isEnabled());
        auto *has = d.findChild<QLineEdit *>(u"hasEdit"_s);
        // A repeated digit is an error, and its message takes the place of the count.
        has->setText(u"44"_s);
        QCOMPARE(count->text(),
                 u"胆码的数字“44”无效，应为 0 到 9 的数字，每个最多一次，例如 37。"_s);
        QVERIFY(!fill->isEnabled());
        has->clear();
        QCOMPARE(count->text(), u"符合条件：2 注"_s);
        QVERIFY(fill->isEnabled());
        // Two digits add up to 18 at most, so 19 is out of range.
        d.findChild<QLineEdit *>(u"sumEdit"_s)->setText(u"4-19"_s);
        QCOMPARE(count->text(), u"和值的范围“4-19”无效，应为 0 到 18 之间的一个数或 起始-结束。"_s);
        QVERIFY(!fill->isEnabled());
        d.findChild<QLineEdit *>(u"sumEdit"_s)->setText(u"4"_s);
        // Neither 04 nor 13 contains a 9. The condition is valid, but an empty result disables the
        // button just as an error does.
        has->setText(u"9"_s);
        QCOMPARE(count->text(), u"符合条件：0 注"_s);
        QVERIFY(!fill->isEnabled());
        has->clear();
        d.findChild<QLineEdit *>(u"routeEdit"_s)->setText(u"1*"_s);
        // Sum, doubles and group are still set from the steps above, so the command line must be
        // given them along with the route.
        QCOMPARE(d.codesText(), codesOf({u"--sum"_s, u"4"_s, u"--double"_s, u"no"_s, u"--group"_s,
                                         u"--route"_s, u"1*"_s}));
    }

    // 按条件生成 fills the custom-file dialog's text; 添加 stores what --codes --add stores.
    void fillsTheCustomFileDialog()
    {
        TestInstallation inst;
        ScriptedMessageSeam messages;
        Form3 dialog(inst.path(), &messages);
        dialog.show();
        const Form3Parts d(dialog);
        QCOMPARE(d.conditionsButton->text(), u"按条件生成"_s);
        d.fe->setPlainText(u"12 34"_s);
        // The handler is set up before the click, because the click returns only once the dialog
        // has closed. Span 9 would give codes, yet cancelling must leave 12 34 untouched.
        whenModal<CodeConditionsDialog>(this, [](CodeConditionsDialog *form) {
            form->findChild<QLineEdit *>(u"spanEdit"_s)->setText(u"9"_s);
            QTest::mouseClick(form->findChild<QPushButton *>(u"cancelButton"_s), Qt::LeftButton);
        });
        QTest::mouseClick(d.conditionsButton, Qt::LeftButton);
        QCOMPARE(d.fe->toPlainText(), u"12 34"_s);

        whenModal<CodeConditionsDialog>(this, [](CodeConditionsDialog *form) {
            // Digits 8 or 9 apart are 08, 09, 19, 80, 90 and 91; excluding the digit 1 removes 19
            // and 91. The result replaces 12 34 rather than being added to it.
            form->findChild<QLineEdit *>(u"spanEdit"_s)->setText(u"8-9"_s);
            form->findChild<QLineEdit *>(u"withoutEdit"_s)->setText(u"1"_s);
            QTest::mouseClick(form->findChild<QPushButton *>(u"fillButton"_s), Qt::LeftButton);
        });
        QTest::mouseClick(d.conditionsButton, Qt::LeftButton);
        const QString codes = codesOf({u"--span"_s, u"8-9"_s, u"--without"_s, u"1"_s});
        QCOMPARE(codes, u"08 09 80 90"_s);
        QCOMPARE(d.fe->toPlainText(), codes);

        // The scripted answer must be in place before the click that may ask for it.
        messages.setNextAnswer(true);
        QTest::mouseClick(d.PushButton1, Qt::LeftButton);
        // The installation was given no files, so the first one stored gets id 1.
        QCOMPARE(dialog.addedId(), 1);
        // The database holds the prepared form of the text, so the expected value goes through
        // NumberFiles::prepare() too.
        QCOMPARE(inst.db().fileRange(1, 1)->first().haoma, NumberFiles::prepare(codes)->stored);
    }
};

QTEST_MAIN(TestCodeConditionsDialog)
#include "tst_codeconditionsdialog.moc"
