#pragma once

#include <QMessageBox>

// A question the user must answer with Yes or No: no close button, and Esc does nothing (a message
// box would otherwise take both for No).
class YesNoBox : public QMessageBox
{
public:
    YesNoBox(Icon icon, const QString &caption, const QString &text, QWidget *parent = nullptr);

    // Shows the box modally, Yes being the default button, and returns Yes or No.
    static StandardButton ask(Icon icon, const QString &caption, const QString &text,
                              QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
