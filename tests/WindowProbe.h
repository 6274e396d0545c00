#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

// The names of the labels of a window that are drawn bold.
inline QStringList boldLabels(const QWidget *window)
{
    QStringList bold;
    for (const QLabel *label : window->findChildren<const QLabel *>()) {
        if (label->font().bold())
            bold << label->objectName();
    }
    return bold;
}
