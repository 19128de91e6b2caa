#pragma once

#include "model/ifileloader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDomElement>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class FrameworkInfo;

/// The built-in declaration of the "resx" framework: a script that assigns the definition
/// to the global `info`, read like the `info` of any loader script.
extern const QString resxInfoScript;

/// The loader of the "resx" framework: .NET XML resource files, one per language and
/// package. Saving updates the language's file in place: only the `value` (and, in the
/// source-language file, the `comment`) of the entries the project writes change; the
/// header, the schema, binary resources and everything else stay as they were.
class FileLoaderRESX : public IFileLoader
{
    Q_DECLARE_TR_FUNCTIONS(FileLoaderRESX)
public:
    /// Throws Error "Unknown framework '%1'" for any id but "resx".
    explicit FileLoaderRESX(const QString& frameworkId);
    ~FileLoaderRESX() override;

    IFrameworkInfo* frameworkInfo() override;
    /// Never throws: a file that cannot be read or is no resource file answers false and
    /// leaves the results as they were. The encoding is not used: the files are UTF-8 XML.
    bool inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                QString& targetLanguage, QString& format, bool& textIds) override;
    /// Throws Error when the file cannot be read, LexonError (code 9, with file and line)
    /// when it is not well-formed XML or not a resource file. A name on several entries is
    /// warned of with the lines of both; the last such entry is read.
    void loadTranslationFile(const QString& path, const QString& format, TranslationImporterObject* importer,
                             const QString& encoding) override;
    /// Throws what reading the existing file throws, before anything is written, and
    /// FileTools' Error when the file cannot be written. The file keeps its encoding, byte-order
    /// mark and line ends. A name on several entries keeps them all as they are: a text of such
    /// an ID that differs from the last entry's is not written but warned of, naming the
    /// file and the entries' lines. Entries of IDs the project no longer has go; an ID whose
    /// empty text is not saved keeps its entry as it was (with an empty value where the user
    /// emptied the text).
    /// Loads run on several threads at once, each on a loader of its own.
    bool loadsConcurrently() const override { return true; }
    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                             IErrorReporter* reporter) override;
    bool savesConcurrently() const override { return true; }
    /// The entries with a comment of their own, in a file of a language other than the source
    /// language (whose comments the IDs hold).
    QList<qsizetype> idsWithNotes(const Project& project, const QString& language, const QString& path,
                                  const QList<QStringList>& treePaths) override;
    PreparedTranslationFile prepareTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                                   TreeNode* node) override;

private:
    struct Worker
    {
    };
    /// A loader for one file, with the definition of other.
    FileLoaderRESX(const FileLoaderRESX& other, Worker);
    void loadHere(const QString& path, const QString& format, TranslationImporterObject* importer);
    PreparedTranslationFile prepareHere(const QSharedPointer<Project>& project, const QString& language,
                                        TreeNode* node);

    void parse(const QString& path);
    void newDocument();
    QList<QDomElement> dataElements() const;
    void writeDocument(const Project& project, const QString& language, TreeNode* node);
    void setChildXml(const QString& text, QDomElement& entry, const QString& childName);
    /// The line of each `data` child of the root in the file's bytes, in document order.
    static QList<int> dataLines(const QByteArray& data);
    /// The line of an entry of the document, when a name of the file is on several entries;
    /// -1 otherwise.
    int lineOf(const QDomElement& entry) const;
    /// The entries of each name that is on more than one, in the order of the file.
    struct Repeated
    {
        QString name;
        QList<QDomElement> entries;
    };
    QList<Repeated> repeatedNames() const;
    /// Reports as an error that the ID's text was not written, naming the lines of the name's
    /// entries.
    void warnRepeatedName(const QString& name, const QList<QDomElement>& entries);
    /// Renames the entries (by name) of IDs renamed or moved since the file was read, and adds
    /// a copy of the original's entry for each copied ID. Answers the IDs whose rename is
    /// refused (an old name on several entries, reported): the new names are not written, the
    /// old ones keep their entries.
    struct RefusedRenames
    {
        QSet<QString> newNames;
        QSet<QString> oldNames;
    };
    RefusedRenames followMoves(const Project& project, TreeNode* node, QHash<QString, QList<QDomElement>>& entries);
    /// Reports as an error that what the user did to the name (action: "deleted", ...) was not
    /// written, naming the lines of its entries.
    void refuseRepeatedName(const QString& name, const QList<QDomElement>& entries, const QString& action);

    // The document of the current call, its root and the attribute order it was read with.
    struct Document;

    /// Shared with the loaders of single files, which only read it.
    std::shared_ptr<FrameworkInfo> m_frameworkInfo;
    std::unique_ptr<Document> m_document;
};
