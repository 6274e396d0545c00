#include "platform/HintTimer.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

bool HintTimer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // A control without a hint of its own lets the event travel on to its parent, which has
    // none either: the window and its pages keep theirs empty.
    if (widget->toolTip().isEmpty())
        return false;
    auto *help = static_cast<QHelpEvent *>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), showMs);
    return true;
}
