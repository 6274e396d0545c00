/*
 * Indexes the window's named text fields and checkable buttons by object name once, at
 * construction. Reads after that go through the two hashes.
 */
#include "main/WindowFields.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <stdexcept>

WindowFields::WindowFields(QWidget *window)
{
    // Unnamed fields are skipped. For a repeated name, the later one found replaces the earlier in
    // the hash.
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        if (!edit->objectName().isEmpty())
            edits_.insert(edit->objectName(), edit);
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->isCheckable() && !button->objectName().isEmpty())
            buttons_.insert(button->objectName(), button);
    }
}

QString WindowFields::text(const char *field) const
{
    const QLineEdit *edit = edits_.value(QString::fromLatin1(field));
    // An unknown name throws here, unlike edit(), which returns null.
    if (!edit)
        throw std::logic_error(std::string("No text field ") + field);
    return edit->text();
}

bool WindowFields::isChecked(const char *control) const
{
    const QAbstractButton *button = buttons_.value(QString::fromLatin1(control));
    if (!button)
        throw std::logic_error(std::string("No check box or radio button ") + control);
    return button->isChecked();
}
