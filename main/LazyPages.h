#pragma once

#include <QObject>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

// Fills a page from its own window definition the first time it is shown, or when every field is
// wanted at once (a save), so that start-up builds only the page the player sees first. A page
// filled while it is on screen has its new controls shown at once, as its definition shows them,
// before the page change hands the focus over to them.
class LazyPages : public QObject
{
public:
    using Fill = std::function<void(QWidget *page)>;

    explicit LazyPages(QObject *parent = nullptr);

    void add(QWidget *page, Fill fill);
    void fillAll();
    // Fills the page unless it is filled already.
    void fill(QWidget *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // In the order added, which is the order fillAll() fills them in.
    std::vector<std::pair<QWidget *, Fill>> pending_;
};
