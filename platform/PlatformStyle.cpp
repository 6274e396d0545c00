/*
 * Overrides two answers of the wrapped style and passes every other query to it unchanged.
 */
#include "platform/PlatformStyle.h"

#include <QStyleOption>

int PlatformStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                             QStyleHintReturn *returnData) const
{
    // The wake-up delay is in milliseconds.
    if (hint == SH_ToolTip_WakeUpDelay)
        return 500;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect PlatformStyle::subElementRect(SubElement element, const QStyleOption *option,
                                    const QWidget *widget) const
{
    // Accessibility reports this rectangle as the button's extent, and clicks count inside it.
    if (element == SE_RadioButtonClickRect && option)
        return option->rect;
    // Every other element, and a click rectangle asked for without an option, gets the wrapped
    // style's answer.
    return QProxyStyle::subElementRect(element, option, widget);
}
