#include "platform/Accessibility.h"

#include "platform/AccessibleSpinEdit.h"
#include "platform/SpinEdit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("SpinEdit"))
        return new AccessibleSpinEdit(static_cast<SpinEdit *>(widget));
    if (className == QLatin1String("ImageView"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    // Asked for the most derived class first: a window class of our own made straight from
    // QWidget, which Qt would call a filler.
    const QMetaObject *meta = object->metaObject();
    if (widget->isWindow() && className == QLatin1String(meta->className())
        && meta->superClass() == &QWidget::staticMetaObject)
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

namespace Accessibility {

void install()
{
    QAccessible::installFactory(accessibleFor);
}

} // namespace Accessibility
