#pragma once

#include <QSharedPointer>
#include <QString>

class IErrorReporter;
class IFrameworkInfo;
class Project;
class TranslationImporterObject;
class TreeNode;

/// Inspects, reads and writes the translation files of one framework. A project holds its
/// loader for its whole life; the loader owns its framework definition and nothing else.
class IFileLoader
{
public:
    virtual ~IFileLoader() = default;

    /// The loader's framework definition; valid as long as the loader lives, never null.
    virtual IFrameworkInfo* frameworkInfo() = 0;

    /// Looks at one existing file without touching the project. Returns whether the file
    /// could be inspected; the out-parameters mean something only then. An empty
    /// `encoding` means UTF-8. This default reads nothing: it clears the results and
    /// answers whether `path` is an existing regular file.
    virtual bool inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                        QString& targetLanguage, QString& format, bool& textIds);

    /// Reads one file and reports what it holds to `importer`. `format` is the project's
    /// file format, or empty while the project may still choose it. Throws Error or LexonError.
    virtual void loadTranslationFile(const QString& path, const QString& format, TranslationImporterObject* importer,
                                     const QString& encoding) = 0;
    /// True when loadTranslationFile may run on several worker threads at once: it then
    /// reads nothing but its arguments, the file and its own framework definition, and
    /// reports only to the importer. The loads of a project happen one at a time, never
    /// beside a save.
    virtual bool loadsConcurrently() const { return false; }

    /// Writes the file of `language` for a package or file node. Throws Error or LexonError;
    /// warnings that do not stop the write go to `reporter`.
    virtual void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                                     IErrorReporter* reporter) = 0;
};
