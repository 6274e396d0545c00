#pragma once

#include "writer/FieldSource.h"

#include <QHash>

class QAbstractButton;
class QLineEdit;
class QWidget;

// The window's fields as the writer reads them: text fields, number fields, check boxes and radio
// buttons found by name.
class WindowFields : public FieldSource
{
public:
    explicit WindowFields(const QWidget *window);

    QString text(const char *field) const override;
    bool isChecked(const char *control) const override;

private:
    QHash<QString, const QLineEdit *> edits_;
    QHash<QString, const QAbstractButton *> buttons_;
};
