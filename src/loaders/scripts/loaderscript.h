#pragma once

#include <memory>
#include <utility>

#include <QJSValue>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class GJSEngine;
class QObject;

/// A loader script module in an engine of its own, and the program's side of the contract
/// with it: the module exports `info` and `fileio`; `fileio` has the functions importData,
/// prepareExport, saveTranslation and getSaveFile, and may have inspectFile, setMetadata,
/// saveFile (all the translations of a file in one call) and saveWarnings (what the last save
/// left as it was and why).
/// Every function is called with `fileio` as `this`; every failure of a call (a thrown value
/// of any kind, or a returned error object) becomes a LexonError of code 10 whose message
/// starts with a text saying what the program was doing.
class LoaderScript
{
public:
    /// A parameter of a translation ID: its name and its attributes.
    using Parameter = std::pair<QString, QJsonObject>;
    /// One option of a framework configuration, in the configuration's order.
    using ConfigurationMember = std::pair<QString, QVariant>;

    LoaderScript();
    ~LoaderScript();
    LoaderScript(const LoaderScript&) = delete;
    LoaderScript& operator=(const LoaderScript&) = delete;

    GJSEngine& engine() { return *m_engine; }
    /// Frees what the scripts made and no longer reach.
    void collectGarbage();
    /// The module's `info` export; undefined until a module is loaded.
    QJSValue info() const { return m_info; }
    QJSValue fileio() const { return m_fileio; }
    bool isLoaded() const { return m_fileio.isObject(); }

    /// Imports the module and takes its functions once: a script that later replaces a
    /// property of `fileio` does not change what is called. Throws LexonError 10.
    void initLoaderScript(const QString& scriptPath);

    /// The object that inspectFile returns, as a map; empty when the script has no
    /// inspectFile, the content is blank or the result is not an object. During the call the
    /// script reaches `callbacks` as its global `lexonedit`; null means the program's own
    /// (ImporterScriptCallbacks, which guesses languages). Throws LexonError 10.
    QVariantMap scriptInspectFile(const QString& path, const QString& content, QObject* callbacks = nullptr);
    /// Makes `importer` the script's global `lexonedit`; null takes the global away again.
    void exposeImporterToScript(QObject* importer);
    /// Hands the content to importData; blank content is not handed on. Throws LexonError 10.
    void scriptImportData(const QString& path, const QString& content, const QString& format);

    /// The calls of saving one file, in this order: prepare, then save (and metadata) per
    /// translation, then getSaveFile. Each throws LexonError 10, which names the file the
    /// export prepared.
    void scriptPrepareExport(const QJSValue& configuration, const QString& path, const QString& language);
    void scriptSaveTranslation(const QStringList& segments, const QString& text, const QString& pluralId,
                               const QString& context);
    /// Skipped when the script has no setMetadata.
    void scriptSetMetadata(const QStringList& segments, const QString& key, const QJSValue& value);
    /// The indexes of the keys (segments) that have comments or metadata beside them in the
    /// file's content, which go along only within the file (fileio.notedKeys); none where the
    /// script does not tell. metadataSent: the save sends the IDs' comments and parameters.
    QList<qsizetype> scriptNotedKeys(const QString& path, const QString& content, const QList<QStringList>& keys,
                                     bool metadataSent);
    /// Metadata whose value is a list of segments (the key a renamed ID had in the file).
    void scriptSetSegmentsMetadata(const QStringList& segments, const QString& key, const QStringList& value);
    void scriptSetParametersMetadata(const QStringList& segments, const QString& key,
                                     const QList<Parameter>& parameters);
    /// The new content of the file: a null string when the script answers undefined (or has no
    /// getSaveFile), so nothing is to be written; any other answer in its string form, an empty
    /// one included.
    QString scriptGetSaveFile(const QString& path, const QString& existingContent);

    /// One thing the script says of the file it saved.
    struct SaveWarning
    {
        QString message;
        int line = -1;
        /// The text it speaks of is in the file (written in another form): nothing is lost.
        bool written = false;
    };

    /// What the script says of the file it saved last (its saveWarnings, where it has one).
    /// Asked once per save, also of a save that failed, so that nothing said of one file is
    /// told of the next. Throws LexonError 10.
    QList<SaveWarning> scriptTakeSaveWarnings(const QString& path);

    /// Whether the script takes all the translations of a file in one saveFile call.
    bool hasSaveFile() const { return m_saveFile.isCallable(); }
    /// saveFile(path, configuration, language, items, existing, fileMeta), with one item
    /// { segments, text, meta: {} } per translation: item i has the ID segments
    /// `segmentCounts[i]` of `segments`, taken in order, and the text `texts[i]`; fileMeta holds
    /// the file's "folders" where `folders` is given (what setMetadata with no segments
    /// tells). The answer as getSaveFile's. Throws LexonError 10.
    QString scriptSaveFile(const QJSValue& configuration, const QString& path, const QString& language,
                           const QStringList& segments, const QList<int>& segmentCounts, const QStringList& texts,
                           const QString& existingContent, const QStringList* folders = nullptr);

    /// Throws LexonError 10 when `value` (or the engine's pending exception) is a failure:
    /// "<context>: <failure>", in `file` (the data file, never the script), at the file's line
    /// where the failure names one of it (a YAML parser's mark, the script's FileFault).
    void scriptErrorToLexonError(const QJSValue& value, const QString& context, const QString& file);

    /// One property per member, in order; values that are not strings or booleans are left out.
    QJSValue configurationToScript(const QList<ConfigurationMember>& members);
    /// One property per parameter, named after it, whose value is its attributes.
    QJSValue parametersToScript(const QList<Parameter>& parameters);

private:
    /// Calls `function` with `fileio` as `this` and checks the outcome; a function the
    /// script does not have gives undefined. The ID path, where given, is joined onto the
    /// context only when the call fails: saving calls this once per ID and language.
    QJSValue call(const QJSValue& function, const QJSValueList& arguments, const QString& context, const QString& file,
                  const QStringList* segments = nullptr);
    void throwFailure(const QJSValue& failure, const QString& context, const QString& file);
    QJSValue segmentsToScript(const QStringList& segments);
    static QString saveFileAnswer(const QJSValue& result);

    std::unique_ptr<GJSEngine> m_engine;
    // Runs a function and hands back what it threw, whatever the type: the engine itself
    // returns a thrown value as if it were the result.
    QJSValue m_guardedCall;
    QJSValue m_fileio;
    QJSValue m_info;
    QJSValue m_inspectFile;
    QJSValue m_importData;
    QJSValue m_prepareExport;
    QJSValue m_saveTranslation;
    QJSValue m_setMetadata;
    QJSValue m_getSaveFile;
    QJSValue m_saveFile;
    QJSValue m_saveWarnings;
    // Builds the items of saveFile from flat lists and calls it.
    QJSValue m_saveFileFromLists;
    // The file of the export prepared last: saveTranslation and setMetadata are told none.
    QString m_exportPath;
};
