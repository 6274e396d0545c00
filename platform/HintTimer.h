#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Application-wide filter that shows a control's own hint for the fixed time, and takes it away at
// once when the pointer leaves the control.
class HintTimer : public QObject
{
public:
    using QObject::QObject;
    static constexpr int showMs = 2500;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> shownFor_;
};
