/*
 * Turns the form's fields into texts for CodeConditions::parse and keeps the resulting codes as
 * one string, read through codesText. Every edit runs conditionsChanged, which redoes the whole
 * parse, shows the count or the error in the same label and enables the fill button only when
 * there are codes to hand over. Nothing is computed on accept, so m_codes has to follow the fields
 * while they are edited.
 */
#include "app/ui/CodeConditionsDialog.h"

#include "app/core/CodeConditions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *edit(const QString &name, const QString &caption, const QString &hint)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    e->setAccessibleName(caption);
    e->setPlaceholderText(hint);
    return e;
}

// A blank field means no condition and gives nullopt; otherwise the text goes on as typed, outer
// blanks included, for the parser to judge.
std::optional<QString> textOf(const QLineEdit *e)
{
    return e->text().trimmed().isEmpty() ? std::nullopt : std::optional(e->text());
}

} // namespace

// m_fill starts as null because its button comes from the button box below; conditionsChanged uses
// it, so it must not run before then.
CodeConditionsDialog::CodeConditionsDialog(QWidget *parent)
    : QDialog(parent), m_sum(edit(u"sumEdit"_s, u"和值"_s, u"0-18，如 8-12"_s)),
      m_span(edit(u"spanEdit"_s, u"跨度"_s, u"0-9，如 2-5"_s)),
      m_has(edit(u"hasEdit"_s, u"胆码"_s, u"含其中任一数字，如 37"_s)),
      m_without(edit(u"withoutEdit"_s, u"杀号"_s, u"不含这些数字，如 04"_s)),
      m_odd(edit(u"oddEdit"_s, u"奇数个数"_s, u"0-2"_s)),
      m_big(edit(u"bigEdit"_s, u"大数个数"_s, u"0-2（5-9 为大）"_s)), m_doubles(new QComboBox),
      m_route(edit(u"routeEdit"_s, u"012路"_s, u"如 1*,20"_s)),
      m_group(new QCheckBox(u"组选（十位不大于个位）"_s)), m_count(new QLabel), m_fill(nullptr)
{
    setObjectName(u"CodeConditionsDialog"_s);
    setWindowTitle(u"按条件生成"_s);
    m_doubles->setObjectName(u"doubleBox"_s);
    m_doubles->setAccessibleName(u"对子"_s);
    // conditionsChanged reads these by index: 0 sets no condition, 1 is yes and 2 is no, so their
    // order has to stay.
    m_doubles->addItems({u"不限"_s, u"只要对子"_s, u"不要对子"_s});
    m_group->setObjectName(u"groupBox"_s);
    m_count->setObjectName(u"countLabel"_s);
    m_count->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(u"和值："_s, m_sum);
    form->addRow(u"跨度："_s, m_span);
    form->addRow(u"胆码："_s, m_has);
    form->addRow(u"杀号："_s, m_without);
    form->addRow(u"奇数个数："_s, m_odd);
    form->addRow(u"大数个数："_s, m_big);
    form->addRow(u"对子："_s, m_doubles);
    form->addRow(u"012路："_s, m_route);
    form->addRow(QString(), m_group);
    auto *buttons = new QDialogButtonBox;
    m_fill = buttons->addButton(u"填入"_s, QDialogButtonBox::AcceptRole);
    m_fill->setObjectName(u"fillButton"_s);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole)->setObjectName(u"cancelButton"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_count);
    layout->addWidget(buttons);

    for (QLineEdit *e : {m_sum, m_span, m_has, m_without, m_odd, m_big, m_route})
        connect(e, &QLineEdit::textChanged, this, &CodeConditionsDialog::conditionsChanged);
    connect(m_doubles, &QComboBox::currentIndexChanged, this,
            &CodeConditionsDialog::conditionsChanged);
    connect(m_group, &QCheckBox::toggled, this, &CodeConditionsDialog::conditionsChanged);
    // No change has been signalled yet, so this call sets the first count and the button's state
    // for the untouched form.
    conditionsChanged();
}

void CodeConditionsDialog::conditionsChanged()
{
    CodeConditionTexts texts;
    texts.sum = textOf(m_sum);
    texts.span = textOf(m_span);
    texts.has = textOf(m_has);
    texts.without = textOf(m_without);
    texts.odd = textOf(m_odd);
    texts.big = textOf(m_big);
    texts.route = textOf(m_route);
    if (m_doubles->currentIndex() > 0)
        texts.doubles = m_doubles->currentIndex() == 1 ? u"yes"_s : u"no"_s;
    texts.group = m_group->isChecked();
    const auto conditions = CodeConditions::parse(texts, CodeConditions::Wording::Window);
    if (!conditions) {
        // The old codes are dropped, so codesText never returns the result of earlier conditions
        // next to an error.
        m_codes.clear();
        m_count->setText(conditions.error());
        m_fill->setEnabled(false);
        return;
    }
    const std::vector<int> codes = conditions->codes();
    m_codes = CodeConditions::codesText(codes);
    m_count->setText(u"符合条件：%1 注"_s.arg(codes.size()));
    // Valid conditions can exclude one another; the count then reads 0 and there is nothing to
    // fill in.
    m_fill->setEnabled(!codes.empty());
}
