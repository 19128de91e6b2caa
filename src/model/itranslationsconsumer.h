#pragma once

#include "model/compositename.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

/// Receives what a loader reads from a translation file, through TranslationImporterObject.
/// Paths are translation IDs as the loader reads them, one string per level.
class ITranslationsConsumer
{
public:
    /// Parameters of an ID in their declared order: name and attributes.
    using Parameters = QList<QPair<QString, QJsonObject>>;

    virtual ~ITranslationsConsumer() = default;

    virtual void setSourceText(const QStringList& path, const QString& language, const QString& pluralForm,
                               const QString& text) = 0;
    virtual void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                                const QString& text) = 0;
    /// The same as addTranslation(idPath(id, split, delimiter), ...), giving that path: a
    /// consumer that meets one ID in the files of many languages may split it once.
    virtual QStringList addTranslationOfId(const QString& id, bool split, const QString& delimiter,
                                           const QString& language, const QString& pluralForm, const QString& text)
    {
        QStringList path = idPath(id, split, delimiter);
        addTranslation(path, language, pluralForm, text);
        return path;
    }
    /// The same as addTranslation({joinCompositeName(msgid, pluralId, context)}, language, {},
    /// text): the translation of a gettext message, giving its path. A consumer that meets one
    /// message in the files of many languages may make its name once.
    virtual QStringList addTranslationOfMessage(const QString& msgid, const QString& pluralId, const QString& context,
                                                const QString& language, const QString& text)
    {
        QStringList path{joinCompositeName(msgid, pluralId, context)};
        addTranslation(path, language, QString(), text);
        return path;
    }
    virtual void setDescription(const QStringList& path, const QString& description) = 0;
    virtual void setComment(const QStringList& path, const QString& comment) = 0;
    virtual void setParameters(const QStringList& path, const Parameters& parameters) = 0;
    virtual void setSourceChanged(const QStringList& path) = 0;
    virtual void setFileFormat(const QString& format) = 0;
    virtual void proposeAsSourceLanguage(const QString& language) = 0;
    /// The line of the file on which the entries reported next begin (1-based); loaders
    /// that know it report it, so that an entry the project cannot take can be named.
    virtual void setLine(int line) { Q_UNUSED(line); }
    /// About how many translations the file reports next, where a loader knows it first:
    /// room for them is made at once.
    virtual void expectTranslations(qsizetype count) { Q_UNUSED(count); }

    /// The path of an ID as a file writes it: split at every delimiter, or whole.
    static QStringList idPath(const QString& id, bool split, const QString& delimiter)
    {
        return split ? id.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive) : QStringList{id};
    }
};

/// Takes what a read reports and keeps none of it: a read made for something else than its
/// texts (a save's table of spans), or the base of a consumer that wants only some reports.
class IgnoringTranslationsConsumer : public ITranslationsConsumer
{
public:
    void setSourceText(const QStringList&, const QString&, const QString&, const QString&) override { }
    void addTranslation(const QStringList&, const QString&, const QString&, const QString&) override { }
    void setDescription(const QStringList&, const QString&) override { }
    void setComment(const QStringList&, const QString&) override { }
    void setParameters(const QStringList&, const Parameters&) override { }
    void setSourceChanged(const QStringList&) override { }
    void setFileFormat(const QString&) override { }
    void proposeAsSourceLanguage(const QString&) override { }
};
