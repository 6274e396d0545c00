#pragma once

#include <QHash>
#include <QObject>

class QLabel;
class QLineEdit;
class QWidget;

// Draws a field's label bold while the field has the focus within the window. Every text and
// number field (named ed... or se...) inside the given page is paired with the label named lb...
// at construction; a field without its label is a fault in the window definition and throws
// std::logic_error.
class FieldLabels : public QObject
{
public:
    explicit FieldLabels(QWidget *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void setBold(QLabel *label, bool bold);

    QHash<const QObject *, QLabel *> labels_;
};
