#pragma once

#include "model/frameworkinfo.h"
#include "model/ifileloader.h"

/// The loader of the prototype project. It has a definition with the values of a framework
/// that declares nothing; every file operation throws, because reaching one is a fault of
/// the caller.
class NullFileLoader : public IFileLoader
{
public:
    NullFileLoader();
    ~NullFileLoader() override;

    IFrameworkInfo* frameworkInfo() override { return &m_frameworkInfo; }
    bool inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                QString& targetLanguage, QString& format, bool& textIds) override;
    void loadTranslationFile(const QString& path, const QString& format, TranslationImporterObject* importer,
                             const QString& encoding) override;
    void saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                             IErrorReporter* reporter) override;

private:
    FrameworkInfo m_frameworkInfo;
};
