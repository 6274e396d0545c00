#pragma once

#include <QObject>

// Application-wide filter that shows a control's own hint for the fixed time.
class HintTimer : public QObject
{
public:
    using QObject::QObject;
    static constexpr int showMs = 2500;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
