#include "loaders/scripts/importerscriptcallbacks.h"

#include "loaders/gettext/languagecodes.h"
#include "loaders/gettext/languageguess.h"

QString ImporterScriptCallbacks::guessLanguage(const QString& sampleText)
{
    // The project's custom languages are not known here; a file names built-in codes only.
    return detectTextLanguage(LanguageCodes(), sampleText);
}
