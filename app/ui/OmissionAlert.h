#pragma once

#include "Settings.h"

#include <QObject>
#include <QStringList>
#include <functional>

class OmissionModel;
class QCheckBox;
class QLabel;
class QSpinBox;

// The omission threshold: file columns whose omission at the newest draw reaches it are marked
// on the grid, and when new draws bring files to it the status line names them, with a beep when
// the sound is on. Threshold and sound are kept in info.ini.
class OmissionAlert : public QObject
{
    Q_OBJECT
public:
    static inline const QString ThresholdKey = u"AlertOmission"_s;
    static inline const QString SoundKey = u"AlertSound"_s;

    struct Controls
    {
        QSpinBox *threshold = nullptr;
        QCheckBox *sound = nullptr;
        QLabel *status = nullptr;
    };

    OmissionAlert(const QString &home, const Controls &controls, OmissionModel *model,
                  QObject *parent = nullptr);

    // What sounds the alert; tests count the calls.
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

private:
    void chooseThreshold(int threshold);
    void chooseSound(bool on);
    void gridShown();
    void say(const QString &text);

    Settings m_settings;
    Controls m_c;
    OmissionModel *m_model;
    std::function<void()> m_beep;
    // The newest draw and the files at the threshold on the grid shown last.
    QString m_newest;
    QStringList m_due;
};
