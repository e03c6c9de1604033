#pragma once

#include "app/core/PositionPair.h"
#include "support/Result.h"

#include <QObject>
#include <QString>

class GridController;
class MessageSeam;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The number files of the main window: the file box with its two labels, the file range and the
// position pair (the range view, 验证), the deletion of a file and the custom file dialog. The
// grid it shows its files on belongs to the GridController.
class FilesController : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QLineEdit *low = nullptr;  // fe2(2)
        QLineEdit *high = nullptr; // fe2(3)
        QComboBox *cbx1 = nullptr;
        QPushButton *PushButton3 = nullptr;
        QPushButton *PushButton2 = nullptr;
        QPlainTextEdit *fe = nullptr;
        QLabel *Label6 = nullptr;
        QLabel *Label7 = nullptr;
    };

    // `dialogMessages` goes to the custom file dialog: null gives it real message boxes of its own.
    FilesController(const QString &home, MessageSeam &messages, MessageSeam *dialogMessages,
                    GridController &grid, const Controls &controls, QObject *parent = nullptr);

    // Load procedure: cbx1 back to the ten pairs, "4,5" chosen.
    void resetPairs();

private:
    Result<PositionPair> chosenPair() const;
    void showFile(int fileId);
    void showFileRange();
    void deleteFile(int fileId);
    void fileDeleted(int fileId, const Status &s);
    void addCustomFile();
    void takeRangeOfFullBuild();
    void clearFileBox();

    QString m_home;
    MessageSeam &m_messages;
    MessageSeam *m_dialogMessages;
    GridController &m_grid;
    Controls m_c;
};
