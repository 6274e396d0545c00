/*
 * Presents a SpinEdit to assistive tools as a spin box that offers both a value interface and a
 * text interface on one object. interface_cast hands out either interface, and every other method
 * reads or changes the widget through field(). Nothing is stored here, so each answer reflects the
 * field as it is when asked. Values are parsed from the field's text as integers, and written
 * values go back as text.
 */
#include "platform/AccessibleSpinEdit.h"

#include "platform/SpinEdit.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

AccessibleSpinEdit::AccessibleSpinEdit(SpinEdit *field)
    : QAccessibleWidget(field, QAccessible::SpinBox)
{
}

SpinEdit *AccessibleSpinEdit::field() const
{
    return static_cast<SpinEdit *>(widget());
}

// The static_casts matter with multiple inheritance: each one adjusts the pointer to its own base
// subobject, so Qt calls through the right table.
void *AccessibleSpinEdit::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleSpinEdit::text(QAccessible::Text kind) const
{
    // The text is the field's value, also when it is no integer.
    if (kind == QAccessible::Value)
        return field()->text();
    return QAccessibleWidget::text(kind);
}

QAccessible::State AccessibleSpinEdit::state() const
{
    // It takes typing, which a screen reader presents only for an editable field.
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !field()->isReadOnly();
    state.readOnly = field()->isReadOnly();
    return state;
}

// Text that is no integer, such as an empty field or a lone minus sign, gives an invalid QVariant
// rather than 0.
QVariant AccessibleSpinEdit::currentValue() const
{
    bool integer = false;
    const int value = field()->text().toInt(&integer);
    return integer ? QVariant(value) : QVariant();
}

// A read-only field ignores the request. The upper bound is raised to the minimum because
// std::clamp needs low <= high: with min 10 and max 5, a request for 7 becomes 10.
void AccessibleSpinEdit::setCurrentValue(const QVariant &value)
{
    SpinEdit *spin = field();
    if (spin->isReadOnly())
        return;
    spin->setText(QString::number(
        std::clamp(value.toInt(), spin->minValue(), std::max(spin->minValue(), spin->maxValue()))));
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

// Only selection 0 exists. Its end is the start plus the length of the selected text, so "23"
// selected from offset 1 gives 1 to 3.
void AccessibleSpinEdit::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !field()->hasSelectedText())
        return;
    *startOffset = field()->selectionStart();
    *endOffset = *startOffset + int(field()->selectedText().size());
}

int AccessibleSpinEdit::selectionCount() const
{
    return field()->hasSelectedText() ? 1 : 0;
}

void AccessibleSpinEdit::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void AccessibleSpinEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        field()->deselect();
}

// The line edit takes a start and a length, so the end offset is turned into a length here.
void AccessibleSpinEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        field()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleSpinEdit::cursorPosition() const
{
    return field()->cursorPosition();
}

void AccessibleSpinEdit::setCursorPosition(int position)
{
    field()->setCursorPosition(position);
}

// Reversed offsets give an empty string, and mid clips any offsets that run past the end of the
// text.
QString AccessibleSpinEdit::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return QString();
    return field()->text().mid(startOffset, endOffset - startOffset);
}

int AccessibleSpinEdit::characterCount() const
{
    return int(field()->text().size());
}

// Offsets outside the text return a null rectangle.
QRect AccessibleSpinEdit::characterRect(int offset) const
{
    const QString text = field()->text();
    if (offset < 0 || offset >= text.size())
        return QRect();
    // From the text's left end, after the line edit's own margin of 2 pixels; a number's few
    // digits never scroll in the field.
    const QFontMetrics metrics(field()->font());
    QStyleOptionFrame option;
    option.initFrom(field());
    option.lineWidth = field()->hasFrame() ? 1 : 0;
    const QRect contents =
        field()->style()->subElementRect(QStyle::SE_LineEditContents, &option, field());
    const int x = contents.left() + field()->textMargins().left() + 2
                  + metrics.horizontalAdvance(text.left(offset));
    const QRect local(x, contents.top(), metrics.horizontalAdvance(text.at(offset)),
                      contents.height());
    // The rectangle is built in the field's own coordinates and then moved onto the screen, where
    // the text interface reports positions.
    return local.translated(field()->mapToGlobal(QPoint(0, 0)));
}

int AccessibleSpinEdit::offsetAtPoint(const QPoint &point) const
{
    // The screen point is mapped back into the field, and the line edit finds the caret position
    // nearest to it.
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

void AccessibleSpinEdit::scrollToSubstring(int startIndex, int endIndex)
{
    // Only the caret is moved, to the end index.
    Q_UNUSED(startIndex)
    field()->setCursorPosition(endIndex);
}

// No attributes are ever reported, so any offset maps to the single run from 0 to
// characterCount().
QString AccessibleSpinEdit::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One run without attributes over the whole text.
    Q_UNUSED(offset)
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
