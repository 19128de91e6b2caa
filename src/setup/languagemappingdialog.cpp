#include "setup/languagemappingdialog.h"

#include "loaders/gettext/languagefilefinder.h"
#include "widgets/dialoganswerer.h"

LanguageMappingDialog::LanguageMappingDialog(QWidget* parent, QSharedPointer<Project> project)
    : PendingDialog(parent, tr("Language files"))
    , m_project(std::move(project))
{
}

LanguageMappingDialog::~LanguageMappingDialog() = default;

void LanguageMappingDialog::setFiles(const LanguageFileFinder& finder, const QString& packageName)
{
    m_filePaths.clear();
    m_languageCodes.clear();
    m_packageName.clear();
    if (DialogAnswerer::runModal(*this) != QDialog::Accepted)
        return;
    // Until the mapping can be edited, the proposal stands: every file with a language.
    for (const FoundLanguageFile& entry : finder.entries()) {
        if (entry.language.isEmpty())
            continue;
        m_filePaths.append(entry.path);
        m_languageCodes.append(entry.language);
    }
    m_packageName = packageName;
}
