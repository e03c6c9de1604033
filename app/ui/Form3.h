#pragma once

#include <QDialog>
#include <memory>

class MessageSeam;
class QPlainTextEdit;
class QPushButton;

// The dialog in which the user types or pastes a number file of his own.
class Form3 : public QDialog
{
    Q_OBJECT
public:
    // `messages` is the message-box seam; null gives real message boxes over this dialog.
    Form3(const QString &home, MessageSeam *messages, QWidget *parent = nullptr);
    ~Form3() override;

    // The id the added file got; 0 until a file is added.
    int addedId() const { return m_addedId; }

protected:
    void changeEvent(QEvent *event) override;

private:
    // PushButton1: checks, asks, stores, and closes the dialog after a successful add.
    void addFile();
    // 按条件生成: the codes of the conditions form replace the text.
    void generateByConditions();

    // Found by their object names (fe, PushButton1 to 3, conditionsButton) from outside.
    QPlainTextEdit *fe = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;
    QPushButton *PushButton3 = nullptr;
    QPushButton *conditionsButton = nullptr; // 按条件生成
    QString m_home;
    std::unique_ptr<MessageSeam> m_ownMessages;
    MessageSeam *m_messages;
    int m_addedId = 0;
};
