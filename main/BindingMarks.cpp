#include "main/BindingMarks.h"

#include "writer/EngineKeys.h"
#include "writer/Layout.h"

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
    for (int order = 0; order < int(actions.size()); ++order) {
        const QString name = QString::fromLatin1(actions[size_t(order)].field);
        auto *edit = page->findChild<QLineEdit *>(name);
        if (!edit)
            continue;
        auto *label = page->findChild<QLabel *>(QStringLiteral("lb") + name.mid(2));
        QString action = label ? label->text() : name;
        if (action.endsWith(u':'))
            action.chop(1);
        fields_.push_back({edit, label, action, order});
        connect(edit, &QLineEdit::textChanged, this, &BindingMarks::update);
    }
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
    for (const Field &field : fields_)
        mark(field, hintFor(field));
}

QString BindingMarks::hintFor(const Field &field) const
{
    const int key = EngineKeys::boundKey(field.edit->text());
    if (key == EngineKeys::noKey) {
        return field.edit->text().isEmpty()
                   ? QStringLiteral("Поле пустое: в игре у этого действия не будет клавиши")
                   : QStringLiteral("Такую клавишу игра не знает: в игре у этого действия не "
                                    "будет клавиши");
    }
    QStringList others;
    for (const Field &other : fields_) {
        if (&other != &field && EngineKeys::boundKey(other.edit->text()) == key)
            others << u'«' + other.action + u'»';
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
    if (hint.isEmpty())
        palette = QPalette();
    else
        palette.setColor(QPalette::WindowText, markColor());
    field.label->setPalette(palette);
}

QStringList BindingMarks::problems() const
{
    std::vector<const Field *> byOrder;
    for (const Field &field : fields_)
        byOrder.push_back(&field);
    std::sort(byOrder.begin(), byOrder.end(),
              [](const Field *a, const Field *b) { return a->order < b->order; });

    QStringList lines;
    std::vector<int> listed;
    for (const Field *field : byOrder) {
        const QString text = field->edit->text();
        const int key = EngineKeys::boundKey(text);
        if (key == EngineKeys::noKey) {
            lines << QStringLiteral("«%1»: %2 — такой клавиши игра не знает, действие "
                                    "останется без клавиши")
                         .arg(field->action,
                              text.isEmpty() ? QStringLiteral("пусто") : u'«' + text + u'»');
            continue;
        }
        if (std::find(listed.begin(), listed.end(), key) != listed.end())
            continue;
        QStringList actions;
        const Field *last = field;
        for (const Field *other : byOrder) {
            if (EngineKeys::boundKey(other->edit->text()) == key) {
                actions << u'«' + other->action + u'»';
                last = other;
            }
        }
        if (actions.size() > 1) {
            listed.push_back(key);
            lines << QStringLiteral("Клавиша «%1» стоит на %2: в игре сработает только «%3»")
                         .arg(EngineKeys::nameOf(key), actions.join(QStringLiteral(", ")),
                              last->action);
        }
    }
    return lines;
}
