#include "main/LazyPages.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

LazyPages::LazyPages(QObject *parent) : QObject(parent) {}

void LazyPages::add(QWidget *page, Fill fill)
{
    pending_.emplace_back(page, std::move(fill));
    page->installEventFilter(this);
}

void LazyPages::fillAll()
{
    while (!pending_.empty())
        fill(pending_.front().first);
}

bool LazyPages::eventFilter(QObject *watched, QEvent *event)
{
    // Only pages still to be filled are watched.
    if (event->type() == QEvent::Show)
        fill(static_cast<QWidget *>(watched));
    return false;
}

void LazyPages::fill(QWidget *page)
{
    const auto found = std::find_if(pending_.begin(), pending_.end(),
                                    [page](const auto &pending) { return pending.first == page; });
    if (found == pending_.end())
        return;
    const Fill fill = std::move(found->second);
    pending_.erase(found);
    page->removeEventFilter(this);
    fill(page);
    // Controls made inside a page that is already shown stay hidden until shown themselves;
    // those that the definition hides have been hidden explicitly and stay so.
    if (page->isVisible()) {
        for (QWidget *control : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!control->testAttribute(Qt::WA_WState_ExplicitShowHide))
                control->show();
        }
    }
}
