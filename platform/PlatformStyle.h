#pragma once

#include <QProxyStyle>

// The application's style: hints come up after the pointer has rested 500 ms on a control, and a
// radio button answers clicks and reports its place over its whole designed size, not only over
// its mark and caption.
class PlatformStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget) const override;
};
