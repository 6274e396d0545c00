#include "platform/SpinEdit.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace {

constexpr int repeatDelay = 400;
constexpr int repeatInterval = 100;

// Longer digit strings read as this, which lies beyond any int limit on both sides and still leaves
// room to add an increment without overflow.
constexpr qint64 saturation = qint64(1) << 40;

// The same test QLineEdit applies before inserting a key's text, so that shortcuts and control
// keys reach it untouched.
bool insertsText(const QKeyEvent &event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse
           || first.isHighSurrogate();
}

// Only ASCII digits: integer text is read with them alone, and other scripts' digits would be
// text the field can never step from.
bool isTypeable(const QString &text)
{
    const QString point = QLocale().decimalPoint();
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-') {
            ++i;
        } else if (!point.isEmpty() && QStringView(text).mid(i).startsWith(point)) {
            i += point.size();
        } else {
            return false;
        }
    }
    return true;
}

// An optional sign followed by at least one decimal digit; anything else has no value.
std::optional<qint64> integerValue(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = std::min(value * 10 + (c - u'0'), saturation);
    }
    return negative ? -value : value;
}

// Checked in this order, so that a field whose limits cross still gets a definite answer.
qint64 clampValue(qint64 value, int min, int max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent)
    : QLineEdit(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    up_->setObjectName(QStringLiteral("upButton"));
    down_->setObjectName(QStringLiteral("downButton"));
    up_->setAccessibleName(QStringLiteral("Больше"));
    down_->setAccessibleName(QStringLiteral("Меньше"));
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton *button : {up_, down_}) {
        // Without a focus of their own, a press hands the focus to the field (the application
        // looks for the first parent that takes click focus), before the button sees the press.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::ArrowCursor);
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(repeatDelay);
        button->setAutoRepeatInterval(repeatInterval);
    }
    connect(up_, &QToolButton::clicked, this, &SpinEdit::stepUp);
    connect(down_, &QToolButton::clicked, this, &SpinEdit::stepDown);
    setTextMargins(0, 0, buttonWidth, 0);
    placeButtons();
}

void SpinEdit::setMinValue(int value)
{
    min_ = value;
}

void SpinEdit::setMaxValue(int value)
{
    max_ = value;
}

void SpinEdit::setIncrement(int value)
{
    increment_ = value;
}

void SpinEdit::stepUp()
{
    step(1);
}

void SpinEdit::stepDown()
{
    step(-1);
}

void SpinEdit::step(int direction)
{
    if (isReadOnly()) {
        refuse();
        return;
    }
    const qint64 next = integerValue(text()).value_or(min_) + direction * qint64(increment_);
    setText(QString::number(clampValue(next, min_, max_)));
}

void SpinEdit::refuse()
{
    QApplication::beep();
    emit refused();
}

void SpinEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        stepUp();
        event->accept();
        return;
    case Qt::Key_Down:
        stepDown();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        refuse();
        event->accept();
        return;
    default:
        break;
    }
    if (!isReadOnly() && insertsText(*event) && !isTypeable(event->text())) {
        refuse();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (isReadOnly() || isTypeable(event->commitString())) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    refuse();
    // The composition itself goes on; only the refused text is kept out.
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&withoutCommit);
    event->accept();
}

void SpinEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window or a popup taking over leaves the focus in this field, so it is not left.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    const QString clamped = clampedText(text());
    if (clamped != text())
        setText(clamped);
}

QString SpinEdit::clampedText(const QString &text) const
{
    const std::optional<qint64> value = integerValue(text);
    if (!value)
        return text;
    const qint64 clamped = clampValue(*value, min_, max_);
    return clamped == *value ? text : QString::number(clamped);
}

bool SpinEdit::holds(const QString &text) const
{
    return integerValue(text) && text.size() <= maxLength();
}

void SpinEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeButtons();
}

void SpinEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        placeButtons();
}

void SpinEdit::placeButtons()
{
    // Inside the frame, over the room the right text margin keeps free.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect inner = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const int left = inner.right() + 1 - buttonWidth;
    const int upHeight = inner.height() / 2;
    up_->setGeometry(left, inner.top(), buttonWidth, upHeight);
    down_->setGeometry(left, inner.top() + upHeight, buttonWidth, inner.height() - upHeight);
}
