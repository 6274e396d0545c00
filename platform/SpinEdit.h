#pragma once

#include <QLineEdit>

class QToolButton;

// Integer number field: a line edit with two small arrow buttons inside its right end. Its text,
// not a number worked out from it, is its value: the text stays as typed except that an integer
// out of the limits is clamped when the field is left.
class SpinEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int increment READ increment WRITE setIncrement)

public:
    explicit SpinEdit(QWidget *parent = nullptr);

    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    int increment() const { return increment_; }
    void setMinValue(int value);
    void setMaxValue(int value);
    void setIncrement(int value);

    // The text as leaving the field leaves it: an integer out of the limits clamped, any other
    // text as it is.
    QString clampedText(const QString &text) const;
    // Whether the field shows the text as it stands: integer text within its length.
    bool holds(const QString &text) const;

    // One step from the current text (MinValue when it is not integer text), clamped.
    void stepUp();
    void stepDown();

    QToolButton *upButton() const { return up_; }
    QToolButton *downButton() const { return down_; }

    // Width of each arrow button; the text ends left of them.
    static constexpr int buttonWidth = 15;

signals:
    // An input was turned down: a character the field does not take, Enter, or a step of a
    // read-only field. The system beep has sounded.
    void refused();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void step(int direction);
    void refuse();
    void placeButtons();

    QToolButton *up_;
    QToolButton *down_;
    int min_ = 0;
    int max_ = 100;
    int increment_ = 1;
};
