#pragma once

#include "format/FieldSource.h"

#include <QHash>

class QAbstractButton;
class QLineEdit;
class QWidget;

// The window's fields by name: text fields, number fields, check boxes and radio buttons, as the
// writer reads them and as opening a config fills them.
class WindowFields : public FieldSource
{
public:
    explicit WindowFields(QWidget *window);

    QString text(const char *field) const override;
    bool isChecked(const char *control) const override;

    // The text or number field, or the check box or radio button, of that name; null where the
    // window has none.
    QLineEdit *edit(const QString &name) const { return edits_.value(name); }
    QAbstractButton *button(const QString &name) const { return buttons_.value(name); }

private:
    QHash<QString, QLineEdit *> edits_;
    QHash<QString, QAbstractButton *> buttons_;
};
