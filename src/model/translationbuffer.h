#pragma once

#include "model/itranslationsconsumer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class Error;
class IErrorReporter;
class Project;
class TranslationImporterObject;

/// One translation or source text as a loader reported it.
struct BufferedTranslation
{
    QString package;
    /// The file the record came from in "language-dir" frameworks; empty otherwise.
    QString nameSpace;
    QStringList path;
    QString pluralForm;
    QString text;
    bool hasDescription = false;
    QString description;
    bool hasComment = false;
    QString comment;
    bool hasParameters = false;
    ITranslationsConsumer::Parameters parameters;
    bool sourceChanged = false;
    /// The file and line the loader read the record from; the line is -1 when not reported.
    QString file;
    int line = -1;
};

/// Everything collected from one translation file path (one language of one package).
struct BufferedTranslationUrl
{
    QString package;
    QString language;
    QString path;
    QList<BufferedTranslation> translations;
    QList<BufferedTranslation> sourceTexts;
    /// The files read for the path, in load order.
    QStringList files;
};

/// Collects what the loaders report while a project's translation files are read, per
/// translation file path, before any of it reaches the ID tree.
class TranslationBuffer : public ITranslationsConsumer
{
public:
    TranslationBuffer(const QSharedPointer<Project>& project, IErrorReporter* errorReporter);
    ~TranslationBuffer() override;
    TranslationBuffer(const TranslationBuffer&) = delete;
    TranslationBuffer& operator=(const TranslationBuffer&) = delete;

    void setSourceText(const QStringList& path, const QString& language, const QString& pluralForm,
                       const QString& text) override;
    void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                        const QString& text) override;
    void setDescription(const QStringList& path, const QString& description) override;
    void setComment(const QStringList& path, const QString& comment) override;
    void setParameters(const QStringList& path, const Parameters& parameters) override;
    void setSourceChanged(const QStringList& path) override;
    void setFileFormat(const QString& format) override;
    void proposeAsSourceLanguage(const QString& language) override;
    void setLine(int line) override { m_currentLine = line; }

    /// Loads every file of one translation path; true when all loaded without an error.
    /// The files of a path that failed are marked unread in the project, with the reason.
    bool loadFile(const QString& package, const QString& language, const QString& path);
    /// Removes the records (translations and source texts) whose ID path is one of idPaths.
    void removeRecords(const QSet<QStringList>& idPaths);

    BufferedTranslationUrl* findEntry(const QString& path) const;
    QStringList loadedPaths() const { return m_loadedPaths; }
    QString fileFormat() const { return m_fileFormat; }
    QList<BufferedTranslation> sourceTexts() const { return m_sourceTexts; }
    /// Collects the source texts of the loaded paths once per ID and plural form, sorted
    /// by ID; throws LexonError (code 3) when one ID has two different source texts.
    void collectSourceTexts();
    /// The entries in path order.
    QList<const BufferedTranslationUrl*> sortedEntries() const;
    /// The ID paths of every buffered translation, entries taken in path order.
    QList<QStringList> sortedIdPaths() const;
    /// Appends segment to the path of every buffered translation whose ID path is one of idPaths.
    void appendPathSegment(const QList<QStringList>& idPaths, const QString& segment);
    void extendIdPaths(const QList<QStringList>& idPaths, const QString& segment)
    {
        appendPathSegment(idPaths, segment);
    }
    /// Ends a load's per-path data; the file format and the collected source texts stay.
    void clear();

    /// The name of a file in directory mode: its last component without the framework extension.
    QString fileNamespace(const QString& file) const;

    IErrorReporter* errorReporter() const { return m_errorReporter; }
    const QSharedPointer<Project>& project() const { return m_project; }

private:
    BufferedTranslationUrl* entryForPath(const QString& package, const QString& language, const QString& path);
    /// False when the loader failed; failure then holds its first error.
    bool loadSingleFile(const QString& file, TranslationImporterObject* importer, QString* failure);
    BufferedTranslation newRecord(const QStringList& path, const QString& pluralForm, const QString& text) const;

    QSharedPointer<Project> m_project;
    IErrorReporter* m_errorReporter;
    bool m_directoryMode = false;
    std::map<QString, std::unique_ptr<BufferedTranslationUrl>> m_entries;
    BufferedTranslationUrl* m_current = nullptr;
    QString m_currentNamespace;
    QString m_currentFile;
    int m_currentLine = -1;
    QString m_fileFormat;
    QStringList m_loadedPaths;
    QList<BufferedTranslation> m_sourceTexts;
    QString m_sourceTextLanguage;
};

/// Sends the usage event of a translation file error (quoted parts masked) and passes the
/// error on, unchanged, to the buffer's error reporter.
void reportTranslationFileError(TranslationBuffer* buffer, const Error& error);
/// The package, the namespace when there is one, then the elements of the path.
QStringList idPathSegments(const BufferedTranslation& record);
/// The package, the namespace when there is one, then the path joined with the delimiter.
QStringList flatIdPathSegments(const BufferedTranslation& record, const QString& delimiter);
/// Replaces U+2028, U+2029, U+FDD0 and U+FDD1 by a line feed.
QString normalizeLineSeparators(const QString& text);
/// True when a has at least as many segments as b and begins with them.
bool stringListStartsWith(const QStringList& a, const QStringList& b);
/// Segment by segment in natural order; a proper prefix first.
bool stringListLessThan(const QStringList& a, const QStringList& b);
