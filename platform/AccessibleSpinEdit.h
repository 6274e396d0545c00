#pragma once

#include <QAccessibleWidget>

class SpinEdit;

// Tells assistive tools that a number field is a spin box, with its limits and step, although it
// is built on a line edit.
class AccessibleSpinEdit : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleSpinEdit(SpinEdit *field);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    SpinEdit *field() const;
};
