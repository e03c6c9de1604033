#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 按条件生成: the conditions of --codes in a small form. The count follows every change; 填入
// hands the codes, as --codes prints them, to the custom-file dialog's text.
class CodeConditionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CodeConditionsDialog(QWidget *parent = nullptr);

    // The codes the conditions give, two digits each and one blank between.
    QString codesText() const { return m_codes; }

private:
    void conditionsChanged();

    QLineEdit *m_sum;
    QLineEdit *m_span;
    QLineEdit *m_has;
    QLineEdit *m_without;
    QLineEdit *m_odd;
    QLineEdit *m_big;
    QComboBox *m_doubles;
    QLineEdit *m_route;
    QCheckBox *m_group;
    QLabel *m_count;
    QPushButton *m_fill;
    QString m_codes;
};
