#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class QLabel;
class QLineEdit;
class QWidget;

// Marks a binding field whose key the game would not bind to its action: a key that stands in
// another binding field too (the game keeps only the bind list's last line for it), or a text the
// game does not take as a key. The label turns red and field and label carry a hint saying why,
// for as long as that lasts. Keys are compared as the game compares them.
class BindingMarks : public QObject
{
public:
    explicit BindingMarks(QObject *parent = nullptr);

    // A binding field of the page, with its label; fields of no bind line are left alone.
    void addPage(QWidget *page);

    // While held, text changes mark nothing; release() marks once for all of them.
    void hold();
    void release();

    // A field the game would leave without its key, or a key that stands on several actions.
    struct Problem {
        int key;             // EngineKeys::noKey where the text is no key the game knows
        QString text;        // the field's text where it names no key; empty for an empty field
        QStringList actions; // the actions it concerns, in the bind list's order; the game binds
                             // the key to the last
    };

    // One for each key on several actions and each text the game refuses, in the bind list's
    // order; empty when every field is fine.
    std::vector<Problem> problems() const;

    static QColor markColor();

private:
    struct Field {
        QLineEdit *edit;
        QLabel *label;
        QString action; // the label's caption, without its colon
        int order;      // of its line in the bind list
    };

    void update();
    // The key each field binds, in the order of fields_, read once for all comparisons.
    std::vector<int> keys() const;
    QString hintFor(std::size_t field, const std::vector<int> &keys) const;
    static void mark(const Field &field, const QString &hint);

    std::vector<Field> fields_;
    bool held_ = false;
};
