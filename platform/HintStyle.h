#pragma once

#include <QObject>
#include <QProxyStyle>

// Hints come up after the pointer has rested 500 ms on a control and go away after 2500 ms.
class HintStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};

// Application-wide filter that shows a control's own hint for the fixed time.
class HintTimer : public QObject
{
public:
    using QObject::QObject;
    static constexpr int showMs = 2500;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
