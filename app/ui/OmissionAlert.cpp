/*
 * Speaks up when a new draw brings further files to the threshold. The constructor restores the
 * settings into the controls and the model; after that the controls' changes are written back as
 * they happen. gridShown() has to run after a new grid is in the model: it compares the files due
 * now with m_due, then keeps them as the baseline for the next call.
 */
#include "app/ui/OmissionAlert.h"

#include "app/core/GridAnalysis.h"
#include "app/ui/OmissionModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>

using namespace Qt::StringLiterals;

OmissionAlert::OmissionAlert(const QString &home, const Controls &controls, OmissionModel *model,
                             QObject *parent)
    : QObject(parent), m_settings(home), m_c(controls), m_model(model), m_beep(&QApplication::beep)
{
    m_c.threshold->setRange(0, GridAnalysis::MaxThreshold);
    m_c.threshold->setSpecialValueText(u"不提醒"_s);
    // A number being typed counts when it is complete.
    m_c.threshold->setKeyboardTracking(false);
    // Restored before the signals are connected, so the stored values neither run the slots nor
    // get written again. The range is set earlier because a spin box clamps its value to it.
    m_c.threshold->setValue(GridAnalysis::thresholdFrom(m_settings.value(ThresholdKey)));
    m_c.sound->setChecked(m_settings.value(SoundKey).trimmed() == u"1");
    m_model->setThreshold(m_c.threshold->value());
    connect(m_c.threshold, &QSpinBox::valueChanged, this, &OmissionAlert::chooseThreshold);
    connect(m_c.sound, &QCheckBox::toggled, this, &OmissionAlert::chooseSound);
    // m_newest is still empty, so this call only takes the baseline and gives no message.
    gridShown();
}

void OmissionAlert::chooseThreshold(int threshold)
{
    m_model->setThreshold(threshold);
    m_settings.setValue(ThresholdKey, QString::number(threshold));
    // Only draws to come bring files to the new threshold.
    const std::vector<int> due = GridAnalysis::filesAtThreshold(m_model->grid(), threshold);
    m_due = {due.begin(), due.end()};
    say(QString());
}

void OmissionAlert::chooseSound(bool on)
{
    m_settings.setValue(SoundKey, on ? u"1"_s : u"0"_s);
}

void OmissionAlert::gridShown()
{
    const OmissionGrid &grid = m_model->grid();
    const std::vector<int> due = GridAnalysis::filesAtThreshold(grid, m_model->threshold());
    const QString newest = grid.lastStoredPeriod();
    // A reload, another range or a deletion shows no new draw: nothing has come to the threshold.
    if (!m_newest.isEmpty() && newest != m_newest) {
        // With 3 and 5 due before and 3, 5 and 8 now, only 8 is named: a file that stays at the
        // threshold is not reported again.
        QStringList reached;
        for (int file : due) {
            if (!m_due.count(file))
                reached << QString::number(file);
        }
        say(reached.isEmpty()
                ? QString()
                : u"第 %1 组遗漏达到 %2 期"_s.arg(reached.join(u'、')).arg(m_model->threshold()));
        if (!reached.isEmpty() && m_c.sound->isChecked() && m_beep)
            m_beep();
    }
    m_newest = newest;
    m_due = {due.begin(), due.end()};
}

void OmissionAlert::say(const QString &text)
{
    m_c.status->setToolTip(text);
    m_c.status->setText(
        m_c.status->fontMetrics().elidedText(text, Qt::ElideRight, m_c.status->width()));
}
