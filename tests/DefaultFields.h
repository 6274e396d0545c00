#pragma once

#include "format/FieldSource.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QXmlStreamReader>

#include <stdexcept>

// The window's fields at their defaults, without the window: what the tests and the benchmark
// save; tests change single values. The defaults are read from the window definitions, where
// they live; the definitions are compiled into each program that uses this (CMake's
// torvek_window_definitions), so a copy of it started as another user needs no source tree.
class DefaultFields : public FieldSource
{
public:
    DefaultFields() { *this = atStart; }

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
        const QStringList group =
            radio.endsWith(u"Sound")
                ? QStringList{QStringLiteral("rbGoodSound"), QStringLiteral("rbBadSound")}
                : QStringList{QStringLiteral("rbBestVideo"), QStringLiteral("rbGoodVideo"),
                              QStringLiteral("rbMiddleVideo"), QStringLiteral("rbBadVideo")};
        for (const QString &other : group)
            setChecked(other, other == radio);
    }

private:
    struct FromDefinitions {
    };
    explicit DefaultFields(FromDefinitions)
    {
        // Registered here as well: a static object of another file may be made before the
        // resource's own registration has run.
        Q_INIT_RESOURCE(window_definitions);
        const QDir definitions(QStringLiteral(":/torvek/definitions"));
        QStringList files = {definitions.filePath(QStringLiteral("TfmMain.ui"))};
        for (const QString &page : QDir(definitions.filePath(QStringLiteral("pages")))
                                       .entryList({QStringLiteral("*.ui")}, QDir::Files))
            files << definitions.filePath(QStringLiteral("pages/") + page);
        for (const QString &file : files)
            read(file);
        if (texts_.isEmpty() || known_.isEmpty())
            throw std::logic_error("no fields in the window definitions");
    }
    // Read once as the program starts, before a test takes away what reading a file needs.
    static const DefaultFields atStart;

    // Each text field's, number field's, check box's and radio button's default in one
    // definition: its "text" or "checked" property.
    void read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::logic_error("cannot read " + path.toStdString());
        QXmlStreamReader xml(&file);
        QStringList widgets; // the widgets being read, innermost last
        QStringList classes;
        QString property;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"widget") {
                widgets << xml.attributes().value(QLatin1String("name")).toString();
                classes << xml.attributes().value(QLatin1String("class")).toString();
                const QString &kind = classes.last();
                if (kind == u"QCheckBox" || kind == u"QRadioButton")
                    known_.insert(widgets.last());
                else if (kind == u"QLineEdit" || kind == u"SpinEdit")
                    texts_.insert(widgets.last(), QString());
            } else if (xml.isEndElement() && xml.name() == u"widget") {
                widgets.removeLast();
                classes.removeLast();
            } else if (xml.isStartElement() && xml.name() == u"property") {
                property = xml.attributes().value(QLatin1String("name")).toString();
            } else if (xml.isEndElement() && xml.name() == u"property") {
                property.clear();
            } else if (xml.isStartElement() && !widgets.isEmpty() && !property.isEmpty()) {
                const QString &name = widgets.last();
                if (property == u"text" && xml.name() == u"string" && texts_.contains(name))
                    texts_[name] = xml.readElementText();
                else if (property == u"checked" && xml.name() == u"bool"
                         && xml.readElementText() == u"true")
                    checked_.insert(name);
            }
        }
        if (xml.hasError())
            throw std::logic_error(path.toStdString() + ": " + xml.errorString().toStdString());
    }

    QHash<QString, QString> texts_;
    QSet<QString> checked_;
    QSet<QString> known_;
};

inline const DefaultFields DefaultFields::atStart{DefaultFields::FromDefinitions{}};
