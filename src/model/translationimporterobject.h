#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>

#include "model/lexonerror.h"
#include "model/lexonwarning.h"

class ITranslationsConsumer;

/// The object through which every loader, built-in or script, reports what it reads from
/// one translation file. It keeps nothing but the errors: each report goes on to the
/// consumer with the language of the file. Scripts see the slots as `lexonedit`.
class TranslationImporterObject : public QObject
{
    Q_OBJECT

public:
    /// The consumer is not owned and must outlive the importer.
    explicit TranslationImporterObject(ITranslationsConsumer* consumer);
    ~TranslationImporterObject() override;

    void setFile(const QString& filePath) { m_file = filePath; }
    void setLanguage(const QString& languageCode, bool isSourceLanguage);
    /// Whether the project takes its source texts from the files of the other languages
    /// (its source language has no files of its own): a loader whose files hold source texts
    /// beside the translations then reports them through setSourceText.
    void setTakesSourceTexts(bool takes) { m_takesSourceTexts = takes; }
    bool takesSourceTexts() const { return m_takesSourceTexts; }
    QList<LexonError> errors() const { return m_errors; }
    /// The errors recorded since the last call: those of the file read since.
    QList<LexonError> takeErrors() { return std::exchange(m_errors, {}); }
    /// The warnings recorded since the last call; they do not make the file fail.
    QList<LexonWarning> takeWarnings() { return std::exchange(m_warnings, {}); }
    /// How many warnings are recorded since the last takeWarnings().
    qsizetype warningCount() const { return m_warnings.size(); }
    /// Records a warning as addWarning does, at index among those recorded.
    void insertWarning(qsizetype index, const QString& warning, int lineNumber = -1);
    /// Forgets the warnings recorded from index on.
    void dropWarnings(qsizetype from)
    {
        if (from < m_warnings.size())
            m_warnings.remove(from, m_warnings.size() - from);
    }
    /// About how many translations the file reports next (see ITranslationsConsumer).
    void expectTranslations(qsizetype count);
    /// addTranslation of the ID's path (ITranslationsConsumer::addTranslationOfId), giving
    /// that path for the calls that follow about the same ID.
    QStringList addTranslationOfId(const QString& id, bool split, const QString& delimiter, const QString& translation);
    /// addTranslation of a gettext message under its composite name
    /// (ITranslationsConsumer::addTranslationOfMessage), giving its path for the calls that follow.
    QStringList addTranslationOfMessage(const QString& msgid, const QString& pluralId, const QString& context,
                                        const QString& translation);

public slots:
    void setFileFormat(const QString& format);
    /// The line (1-based) on which the entries reported next begin in the file.
    void setLine(int line);
    void addTranslation(const QStringList& path, const QString& translation, const QString& pluralForm = QString());
    /// Reports many translations in one call, as as many calls of addTranslation would: the
    /// segments of every ID one after another, the number of segments of each ID as the code
    /// of one character of `counts`, the texts, and the plural forms (an empty list when
    /// none has one). Lists that do not fit together are the script's error.
    void addTranslations(const QStringList& segments, const QString& counts, const QStringList& texts,
                         const QStringList& pluralForms);
    /// As above, each translation at its line of the file (lines[i]; 0 where the script
    /// does not know it), so that what is said of an entry names its line.
    void addTranslations(const QStringList& segments, const QString& counts, const QStringList& texts,
                         const QStringList& pluralForms, const QList<int>& lines);
    /// Reports the translation under an ID whose last element combines the ID with the
    /// plural ID and the context; returns that path for further calls about the same ID.
    QStringList addTranslationWithContextAndPluralization(const QStringList& path, const QString& context,
                                                          const QString& pluralId, const QString& translation,
                                                          const QString& pluralForm = QString());
    /// The language is the argument's, not the file's.
    void setSourceText(const QStringList& path, const QString& language, const QString& text,
                       const QString& pluralForm);
    void setSourceChanged(const QStringList& path);
    void setDescription(const QStringList& path, const QString& description);
    void setComment(const QStringList& path, const QString& comment);
    /// Passes the object-valued entries of `params` named by `orderedParamNames`, in that order.
    void setParameters(const QStringList& path, const QJsonObject& params, const QStringList& orderedParamNames);
    /// Records an error in the current file; -1 means no line.
    void addError(const QString& error, int lineNumber = -1);
    /// Records a warning about the current file; -1 means no line. The file still loads.
    void addWarning(const QString& warning, int lineNumber = -1);
    bool isSourceLanguage() const { return m_isSourceLanguage; }
    /// The code of the language of the file being read.
    QString language() const { return m_language; }
    /// Offers the file's language as the project's source language, unless it is that already.
    void proposeAsSourceLanguage();

public:
    /// Returns whether `jsonData` is broken JSON, recording the error at the line it lies
    /// on, counted from `lineOffset` + 1.
    Q_INVOKABLE bool checkAndReportJsonError(const QString& jsonData, int lineOffset = 0);

private:
    /// False, with a warning naming the ID, for a text the project file cannot store.
    /// what is the untranslated name of the text, translated only for a warning.
    bool isStorable(const QStringList& path, const QString& text, const char* what);

    ITranslationsConsumer* m_consumer;
    QString m_file;
    QString m_language;
    /// The line the loader named last (setLine); -1 before it names one.
    int m_line = -1;
    bool m_isSourceLanguage = false;
    bool m_takesSourceTexts = false;
    QList<LexonError> m_errors;
    QList<LexonWarning> m_warnings;
};
