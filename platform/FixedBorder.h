#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// A window whose border cannot be dragged to another size, yet which can still be maximised:
// any resize while the window is in its normal state is undone.
class FixedBorder : public QObject
{
public:
    static void install(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FixedBorder(QWidget *window, QSize size);
    QSize size_;
};
