/*
 * Finds the binding line edits of each added page and, after every text change, works out the
 * engine key of every field and marks the fields that the game would leave without their action. A
 * field is marked when its text names no key, or when its key also stands in another field. The
 * mark is a hint on the edit and its label, plus the label's text drawn in markColor(). hold() and
 * release() bracket a bulk fill so that marking runs once at the end. problems() reads the same
 * keys to list each fault in the bind list's order.
 */
#include "main/BindingMarks.h"

#include "engine/EngineKeys.h"
#include "format/Layout.h"
#include "main/FieldLabels.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <algorithm>

BindingMarks::BindingMarks(QObject *parent) : QObject(parent) {}

QColor BindingMarks::markColor()
{
    return QColor(0xC0, 0x00, 0x00);
}

void BindingMarks::addPage(QWidget *page)
{
    const std::vector<BindAction> actions = bindActions();
    // order is the index in bindActions(), so problems() can sort fields by the bind list even
    // when pages are added in another order.
    for (int order = 0; order < int(actions.size()); ++order) {
        const QString name = QString::fromLatin1(actions[size_t(order)].field);
        auto *edit = page->findChild<QLineEdit *>(name);
        if (!edit)
            continue;
        // The label may be null; mark() then sets only the edit's hint.
        fields_.push_back(
            {edit, FieldLabels::labelOf(page, name), FieldLabels::captionOf(page, name), order});
        connect(edit, &QLineEdit::textChanged, this, &BindingMarks::update);
    }
    // Marks at once any texts that were set before the page was added.
    update();
}

void BindingMarks::hold()
{
    held_ = true;
}

void BindingMarks::release()
{
    held_ = false;
    update();
}

void BindingMarks::update()
{
    if (held_)
        return;
    // Each field's text is parsed once here, and hintFor() compares these values pair by pair.
    const std::vector<int> bound = keys();
    for (std::size_t i = 0; i < fields_.size(); ++i)
        mark(fields_[i], hintFor(i, bound));
}

std::vector<int> BindingMarks::keys() const
{
    std::vector<int> bound;
    bound.reserve(fields_.size());
    for (const Field &field : fields_)
        bound.push_back(EngineKeys::fieldKey(field.edit->text()));
    return bound;
}

QString BindingMarks::hintFor(std::size_t field, const std::vector<int> &keys) const
{
    const int key = keys[field];
    // An empty field and an unknown text both give noKey; only the hint tells them apart.
    if (key == EngineKeys::noKey) {
        return fields_[field].edit->text().isEmpty()
                   ? QStringLiteral("Поле пустое: в игре у этого действия не будет клавиши")
                   : QStringLiteral("Такую клавишу игра не знает: в игре у этого действия не "
                                    "будет клавиши");
    }
    QStringList others;
    for (std::size_t other = 0; other < fields_.size(); ++other) {
        // With keys A, B, A in three fields, field 0 names field 2's action and field 2 names
        // field 0's, while field 1 gets an empty hint.
        if (other != field && keys[other] == key)
            others << u'«' + fields_[other].action + u'»';
    }
    if (others.isEmpty())
        return QString();
    return QStringLiteral("Эта клавиша стоит и на %1: в игре сработает только одно действие")
        .arg(others.join(QStringLiteral(", ")));
}

void BindingMarks::mark(const Field &field, const QString &hint)
{
    field.edit->setToolTip(hint);
    if (!field.label)
        return;
    field.label->setToolTip(hint);
    QPalette palette = field.label->palette();
    // A default QPalette takes the red off a label that is no longer marked.
    if (hint.isEmpty())
        palette = QPalette();
    else
        palette.setColor(QPalette::WindowText, markColor());
    field.label->setPalette(palette);
}

std::vector<BindingMarks::Problem> BindingMarks::problems() const
{
    const std::vector<int> bound = keys();
    std::vector<std::size_t> byOrder;
    for (std::size_t i = 0; i < fields_.size(); ++i)
        byOrder.push_back(i);
    // fields_ is in addPage order; sorting the indices gives the bind list's order.
    std::sort(byOrder.begin(), byOrder.end(),
              [this](std::size_t a, std::size_t b) { return fields_[a].order < fields_[b].order; });

    std::vector<Problem> found;
    std::vector<int> listed;
    for (const std::size_t i : byOrder) {
        const Field &field = fields_[i];
        const int key = bound[i];
        // Every field without a key is its own problem and carries its text.
        if (key == EngineKeys::noKey) {
            found.push_back({key, field.edit->text(), {field.action}});
            continue;
        }
        // A shared key is listed once, at its first field in bind order.
        if (std::find(listed.begin(), listed.end(), key) != listed.end())
            continue;
        QStringList actions;
        // The actions include the field itself, so more than one action means the key is shared.
        for (const std::size_t other : byOrder) {
            if (bound[other] == key)
                actions << fields_[other].action;
        }
        if (actions.size() > 1) {
            listed.push_back(key);
            found.push_back({key, QString(), actions});
        }
    }
    return found;
}
