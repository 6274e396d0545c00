#pragma once

#include <QString>

// What the writer reads from the window, by control name, at the moment a line is written.
class FieldSource
{
public:
    virtual ~FieldSource() = default;
    // The text of a text or number field, exactly as shown.
    virtual QString text(const char *field) const = 0;
    // Whether a check box or radio button is on.
    virtual bool isChecked(const char *control) const = 0;
};
