#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

class KeyboardLayout;
class QKeyEvent;

// Lets a binding field take a key by pressing it, as the game's own controls menu does. The
// field's context menu gets a first entry that starts capture mode; the next key press, mouse
// button press or wheel step on the field then replaces its text with the game's name of that
// key. Leaving the field in any other way ends capture mode and keeps the old text. Typing into
// the field is left alone.
class KeyCapture : public QObject
{
public:
    explicit KeyCapture(QObject *parent = nullptr);

    void install(QLineEdit *field);
    void start(QLineEdit *field);
    QLineEdit *capturing() const { return field_; }

    // The game's name of a key press in the layout the player plays with, of a mouse button or
    // of a wheel step; empty where the game binds none.
    static QString nameOf(const QKeyEvent &event);
    // x11KeyCode is the key's place, 0 where the platform gives none. Where the layout is not
    // read from the X server, a key is taken as Qt names it on a US keyboard.
    static QString nameOf(const KeyboardLayout &layout, int key, Qt::KeyboardModifiers modifiers,
                          quint32 x11KeyCode);
    static QString nameOf(Qt::MouseButton button);
    static QString nameOfWheel(QPoint angleDelta);

    static QString menuText();
    static QString promptText(const QString &layout);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMenu(QLineEdit *field, const QPoint &globalPos);
    void take(const QString &name);
    void stop();

    QPointer<QLineEdit> field_;
    QString oldText_;
    QString oldPrompt_;
    int heldKey_ = 0;                  // the captured key, whose auto-repeat must not type
    QObject *menuSwallowed_ = nullptr; // a right click captured as MOUSE2 opens no menu
};
