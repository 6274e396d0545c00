/*
 * Stands in for the window's fields with fixed default texts and check states, so output can be
 * produced without a window. Texts live in a hash keyed by field name. Checkbox and radio names
 * live in two sets: known_ holds every control and checked_ the ones that are on. Reads and writes
 * accept only names set up by the constructor and throw std::logic_error for any other, so a
 * misspelt name fails at once instead of yielding an empty value. After construction, values can
 * change but no name can be added.
 */
#pragma once

#include "writer/FieldSource.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <stdexcept>

// The window's fields at their defaults, without the window: what the tests and the benchmark
// save; tests change single values.
class DefaultFields : public FieldSource
{
public:
    DefaultFields()
    {
        // Each row is a field name and its default text; the names become the only keys text() and
        // setText() accept.
        const char *const texts[][2] = {
            {"edG", "c"},
            {"edMG", "q"},
            {"edSSG", "w"},
            {"edGL", "v"},
            {"edRL", "r"},
            {"edLG", "a"},
            {"edRG", "t"},
            {"edPG", "g"},
            {"edBFG", "b"},
            {"edZoom", "z"},
            {"edFire", "MOUSE1"},
            {"edForward", "e"},
            {"edBack", "d"},
            {"edLeft", "s"},
            {"edRight", "f"},
            {"edSpeed", "SHIFT"},
            {"edJump", "SPACE"},
            {"edCrouch", "MOUSE2"},
            {"edScore", "TAB"},
            {"edMenu", "ESCAPE"},
            {"edConsole", "`"},
            {"edUse", "ENTER"},
            {"edVid", "KP_INS"},
            {"edSnd", "KP_DEL"},
            {"edNick", "^7Lu^4nm^7ar"},
            {"edSex", "male"},
            {"edModel", "doom/blue"},
            {"edColor", "0"},
            {"edSide", "0.25"},
            {"edForwardd", "0.25"},
            {"edYaw", "0.22"},
            {"edPitch", "-0.22"},
            {"seSens", "7"},
            {"edBrass", "0"},
            {"edCross", "18"},
            {"edFov", "110"},
            {"edRail", "50"},
            {"edView", "100"},
            {"edZoomFov", "35"},
        };
        for (const auto &t : texts)
            texts_.insert(QString::fromLatin1(t[0]), QString::fromUtf8(t[1]));
        // These names start checked; the list after them names the controls that start unchecked.
        for (const char *on : {"cbDraw2d", "cbDrawcross", "cbTimer", "cbForce", "cbGibs",
                               "cgSimpleitems", "cbRun", "rbBadVideo", "rbGoodSound"})
            checked_.insert(QString::fromLatin1(on));
        for (const char *off : {"cbFilter", "cbAutoswitch", "cbDraw3dicons", "cbDrawammo",
                                "cbDrawatacker", "cbFps", "cbGun", "cbMarks", "cbShadows",
                                "rbBestVideo", "rbGoodVideo", "rbMiddleVideo", "rbBadSound"})
            known_.insert(QString::fromLatin1(off));
        // known_ must hold every control, both on and off, because isChecked and setChecked reject
        // any name outside it; checked_ is always a subset of known_.
        known_ += checked_;
    }

    QString text(const char *field) const override
    {
        const auto it = texts_.find(QString::fromLatin1(field));
        if (it == texts_.end())
            throw std::logic_error(std::string("unknown field ") + field);
        return *it;
    }
    bool isChecked(const char *control) const override
    {
        const QString name = QString::fromLatin1(control);
        if (!known_.contains(name))
            throw std::logic_error(std::string("unknown control ") + control);
        return checked_.contains(name);
    }

    void setText(const QString &field, const QString &text)
    {
        // The contains check keeps setText from adding a key, since operator[] on a QHash would
        // insert one.
        if (!texts_.contains(field))
            throw std::logic_error("unknown field " + field.toStdString());
        texts_[field] = text;
    }
    void setChecked(const QString &control, bool on)
    {
        if (!known_.contains(control))
            throw std::logic_error("unknown control " + control.toStdString());
        if (on)
            checked_.insert(control);
        else
            checked_.remove(control);
    }
    // Turns one radio button of a group on and the others of its group off.
    void choose(const QString &radio)
    {
        // The group is chosen by suffix alone: a name ending in "Sound" selects the two sound
        // radios, and any other name selects the four video radios. For example,
        // choose("rbGoodVideo") turns rbGoodVideo on and rbBestVideo, rbMiddleVideo and rbBadVideo
        // off. A name outside its group matches none of them, so the whole group ends up off.
        const QStringList group =
            radio.endsWith(u"Sound")
                ? QStringList{QStringLiteral("rbGoodSound"), QStringLiteral("rbBadSound")}
                : QStringList{QStringLiteral("rbBestVideo"), QStringLiteral("rbGoodVideo"),
                              QStringLiteral("rbMiddleVideo"), QStringLiteral("rbBadVideo")};
        for (const QString &other : group)
            setChecked(other, other == radio);
    }

private:
    QHash<QString, QString> texts_;
    QSet<QString> checked_;
    QSet<QString> known_;
};
