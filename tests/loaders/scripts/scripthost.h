#pragma once

// The loader scripts driven through the program's own script loader: ScriptHost loads a
// script with FileLoader (its engine, its framework definition, its checks), imports and
// inspects through LoaderScript and saves through FileLoader::exportToScript, the sequence
// of calls the program makes; a failure comes back as ScriptFailure. RecordingImporter is the
// program's importer object over a consumer that records what a script reports.

#include "loaders/scripts/fileloader.h"
#include "model/itranslationsconsumer.h"
#include "model/translationimporterobject.h"

#include <QJSEngine>
#include <QJSValue>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVariantMap>

#include <memory>

struct ScriptFailure
{
    QString message;
    QString file;
    int line = -1;
    QString toString() const;
};

/// One translation as the importer received it.
struct ImportedEntry
{
    QStringList path;
    QString text;
    QString pluralForm;
    bool hasDescription = false;
    QString description;
    bool hasComment = false;
    QString comment;
    bool hasParameters = false;
    QList<QPair<QString, QJsonObject>> parameters;
    bool sourceChanged = false;
};

struct ImportedError
{
    QString message;
    int line = -1;
};

/// The program's importer object (TranslationImporterObject) with a consumer that records
/// what a script reports, in the order it comes.
class RecordingImporter : private ITranslationsConsumer
{
public:
    RecordingImporter(const QString& language, bool sourceLanguage);
    ~RecordingImporter() override;

    /// What the script reaches as its global `lexonedit`.
    QObject* object() { return &m_object; }
    /// The errors the script reported, as the program's importer holds them.
    QList<ImportedError> errors() const;

    QList<ImportedEntry> entries;
    QString fileFormat;
    QStringList proposedSourceLanguages;

private:
    ImportedEntry* lastEntry(const QStringList& path, bool singularOnly = false);

    void setSourceText(const QStringList&, const QString&, const QString&, const QString&) override { }
    void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                        const QString& text) override;
    void setDescription(const QStringList& path, const QString& description) override;
    void setComment(const QStringList& path, const QString& comment) override;
    void setParameters(const QStringList& path, const Parameters& parameters) override;
    void setSourceChanged(const QStringList& path) override;
    void setFileFormat(const QString& format) override { fileFormat = format; }
    void proposeAsSourceLanguage(const QString& language) override { proposedSourceLanguages.append(language); }

    TranslationImporterObject m_object;
};

class FakeCallbacks : public QObject
{
    Q_OBJECT
public:
    QString answer;
    QStringList samples;

public slots:
    QString guessLanguage(const QString& sampleText);
};

/// One translation handed to the script for saving.
struct SaveItem
{
    QStringList segments;
    QString text;
    QString comment;
    QJsonObject parameters; // name -> attributes, in the order of `parameterOrder`
    QStringList parameterOrder;
};

class ScriptHost
{
public:
    /// Loads the script as the program does; throws ScriptFailure when it cannot be used.
    explicit ScriptHost(const QString& scriptPath);

    QJSValue info() const { return m_loader->script().info(); }
    QJSValue fileio() const { return m_loader->script().fileio(); }
    QJSEngine& engine();
    FileLoader& loader() { return *m_loader; }

    /// Throws ScriptFailure.
    QVariantMap inspect(const QString& text, FakeCallbacks* callbacks);
    /// Throws ScriptFailure.
    /// `importer` is the program's importer object (RecordingImporter::object()).
    void importData(const QString& text, const QString& format, QObject* importer);
    /// One save as the program runs it; a null result means that nothing is written.
    /// Throws ScriptFailure.
    QString save(const QString& path, const QVariantMap& configuration, const QString& language,
                 const QList<SaveItem>& items, const QString& existing, bool sendArbMetadata);

    /// The file as the program hands it to a script: decoded, CR LF as LF; a null string
    /// when it cannot be read.
    static QString readText(const QString& path, const QString& encoding);
    static QByteArray encode(const QString& text, const QString& encoding);

private:
    std::unique_ptr<FileLoader> m_loader;
    QString m_path;
};
