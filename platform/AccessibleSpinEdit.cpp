#include "platform/AccessibleSpinEdit.h"

#include "platform/SpinEdit.h"

#include <algorithm>

AccessibleSpinEdit::AccessibleSpinEdit(SpinEdit *field)
    : QAccessibleWidget(field, QAccessible::SpinBox)
{
}

SpinEdit *AccessibleSpinEdit::field() const
{
    return static_cast<SpinEdit *>(widget());
}

void *AccessibleSpinEdit::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleSpinEdit::text(QAccessible::Text kind) const
{
    // The text is the field's value, also when it is no integer.
    if (kind == QAccessible::Value)
        return field()->text();
    return QAccessibleWidget::text(kind);
}

QVariant AccessibleSpinEdit::currentValue() const
{
    bool integer = false;
    const int value = field()->text().toInt(&integer);
    return integer ? QVariant(value) : QVariant();
}

void AccessibleSpinEdit::setCurrentValue(const QVariant &value)
{
    SpinEdit *spin = field();
    if (spin->isReadOnly())
        return;
    spin->setText(QString::number(std::clamp(value.toInt(), spin->minValue(),
                                             std::max(spin->minValue(), spin->maxValue()))));
}

QVariant AccessibleSpinEdit::maximumValue() const
{
    return field()->maxValue();
}

QVariant AccessibleSpinEdit::minimumValue() const
{
    return field()->minValue();
}

QVariant AccessibleSpinEdit::minimumStepSize() const
{
    return field()->increment();
}
