#pragma once

#include "storage/settings/Settings.h"

#include <QObject>
#include <functional>
#include <set>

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
    static inline const QString ThresholdKey = QStringLiteral("AlertOmission");
    static inline const QString SoundKey = QStringLiteral("AlertSound");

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
    // A grid is on screen: says which files a new draw brought to the threshold.
    void gridShown();

private:
    void chooseThreshold(int threshold);
    void chooseSound(bool on);
    void say(const QString &text);

    Settings m_settings;
    Controls m_c;
    OmissionModel *m_model;
    std::function<void()> m_beep;
    // The newest draw and the files (by id) at the threshold on the grid shown last.
    QString m_newest;
    std::set<int> m_due;
};
