#pragma once

#include <QHash>
#include <QObject>
#include <QString>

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

    // The name of a field's label: lb... for ed... or se....
    static QString labelName(const QString &field);
    // The field's label within the widget, or null.
    static QLabel *labelOf(const QWidget *within, const QString &field);
    // What the window calls the field: its label's caption without the closing colon, or the
    // field's own name where it has no label.
    static QString captionOf(const QWidget *within, const QString &field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void setBold(QLabel *label, bool bold);

    QHash<const QObject *, QLabel *> labels_;
};
