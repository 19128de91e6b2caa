/*
 * Ends each file operation in refuse, which throws an Error with the operation's name, so the
 * output parameters are never written and the importer and node are never touched.
 */
#include "model/nullfileloader.h"

#include "core/error.h"

namespace {

// Being [[noreturn]], it lets inspectTranslationFile end without a return value. The operation
// name is read as Latin-1.
[[noreturn]] void refuse(const char* operation)
{
    throw Error(QStringLiteral("NullFileLoader::%1 called \u2014 the prototype project must never load or save "
                               "translation files")
                    .arg(QLatin1String(operation)));
}

} // namespace

NullFileLoader::NullFileLoader() = default;
NullFileLoader::~NullFileLoader() = default;

bool NullFileLoader::inspectTranslationFile(const QString&, const QString&, QString&, QString&, QString&, bool&)
{
    refuse("inspectTranslationFile");
}

void NullFileLoader::loadTranslationFile(const QString&, const QString&, TranslationImporterObject*, const QString&)
{
    refuse("loadTranslationFile");
}

void NullFileLoader::saveTranslationFile(const QSharedPointer<Project>&, const QString&, TreeNode*, IErrorReporter*)
{
    refuse("saveTranslationFile");
}
