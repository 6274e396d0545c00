#include "main/LazyPages.h"

#include <QEvent>
#include <QWidget>

LazyPages::LazyPages(QObject *parent) : QObject(parent) {}

void LazyPages::add(QWidget *page, Fill fill)
{
    pending_.insert(page, std::move(fill));
    page->installEventFilter(this);
}

void LazyPages::fillAll()
{
    while (!pending_.isEmpty())
        fill(pending_.begin().key());
}

bool LazyPages::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        auto *page = static_cast<QWidget *>(watched);
        if (pending_.contains(page))
            fill(page);
    }
    return false;
}

void LazyPages::fill(QWidget *page)
{
    const Fill fill = pending_.take(page);
    page->removeEventFilter(this);
    fill(page);
    // Controls made inside a page that is already shown stay hidden until shown themselves.
    if (page->isVisible()) {
        for (QWidget *control : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            control->show();
    }
}
