#include "platform/HintTimer.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace {

// Qt lets a hint fade for a moment after the pointer has gone. A pointer that comes back onto the
// control meanwhile finds the same hint still up, so none is shown anew, and the old one then
// goes: taken away at once, the hint shows again as on a first visit.
void hideHintNow()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible())
            top->hide();
    }
}

} // namespace

bool HintTimer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Leave && watched == shownFor_) {
        shownFor_ = nullptr;
        if (QToolTip::isVisible())
            hideHintNow();
        return false;
    }
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // A control without a hint of its own lets the event travel on to its parent, which has
    // none either: the window and its pages keep theirs empty.
    if (widget->toolTip().isEmpty())
        return false;
    auto *help = static_cast<QHelpEvent *>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), showMs);
    shownFor_ = widget;
    return true;
}
