#pragma once

#include <QValidator>

// Keeps a single-line field on one line: whatever way text comes in (typing, pasting, the
// context menu), it is cut at the first line break.
class LineBreakValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};
