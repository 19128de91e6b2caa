/*
 * Registers the embedded files through a function-local static, whose initialiser runs once even
 * when several threads call.
 */
#include "translation/ui/translationuiresources.h"

#include <QtGlobal>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void registerTranslationUiResources()
{
    Q_INIT_RESOURCE(translationui);
}

void initTranslationUiResources()
{
    static const bool registered = [] {
        registerTranslationUiResources();
        return true;
    }();
    Q_UNUSED(registered)
}
