#pragma once

// The loader scripts driven through the program's own script loader: ScriptHost loads a
// script with FileLoader (its engine, its framework definition, its checks), imports and
// inspects through LoaderScript and saves through FileLoader::exportToScript, the sequence
// of calls the program makes; a failure comes back as ScriptFailure. FakeImporter has the
// slots of the program's importer object and records what a script reports.

#include "loaders/fileloader.h"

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

class FakeImporter : public QObject
{
    Q_OBJECT
public:
    QList<ImportedEntry> entries;
    QList<ImportedError> errors;
    QString fileFormat;
    QStringList proposedSourceLanguages;
    bool sourceLanguage = false;
    QString language = QStringLiteral("en");

public slots:
    void setFileFormat(const QString &format);
    void addTranslation(const QStringList &path, const QString &translation,
                        const QString &pluralForm = QString());
    QStringList addTranslationWithContextAndPluralization(const QStringList &path,
                                                          const QString &context,
                                                          const QString &pluralId,
                                                          const QString &translation,
                                                          const QString &pluralForm = QString());
    void setSourceText(const QStringList &path, const QString &language, const QString &text,
                       const QString &pluralForm);
    void setSourceChanged(const QStringList &path);
    void setDescription(const QStringList &path, const QString &description);
    void setComment(const QStringList &path, const QString &comment);
    void setParameters(const QStringList &path, const QJsonObject &params,
                       const QStringList &orderedParamNames);
    void addError(const QString &error, int lineNumber = -1);
    bool isSourceLanguage();
    void proposeAsSourceLanguage();

public:
    Q_INVOKABLE bool checkAndReportJsonError(const QString &jsonData, int lineOffset = 0);
};

class FakeCallbacks : public QObject
{
    Q_OBJECT
public:
    QString answer;
    QStringList samples;

public slots:
    QString guessLanguage(const QString &sampleText);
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
    explicit ScriptHost(const QString &scriptPath);

    QJSValue info() const { return m_loader->script().info(); }
    QJSValue fileio() const { return m_loader->script().fileio(); }
    QJSEngine &engine();
    FileLoader &loader() { return *m_loader; }

    /// Throws ScriptFailure.
    QVariantMap inspect(const QString &text, FakeCallbacks *callbacks);
    /// Throws ScriptFailure.
    /// `importer` is a FakeImporter or the program's importer object.
    void importData(const QString &text, const QString &format, QObject *importer);
    /// One save as the program runs it; a null result means that nothing is written.
    /// Throws ScriptFailure.
    QString save(const QString &path, const QVariantMap &configuration, const QString &language,
                 const QList<SaveItem> &items, const QString &existing, bool sendArbMetadata);

    /// The file as the program hands it to a script: decoded, CR LF as LF; a null string
    /// when it cannot be read.
    static QString readText(const QString &path, const QString &encoding);
    static QByteArray encode(const QString &text, const QString &encoding);

private:
    std::unique_ptr<FileLoader> m_loader;
    QString m_path;
};
