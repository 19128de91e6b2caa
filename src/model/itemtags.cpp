/*
 * Defines one accessor for each element name, all generated by a single macro that is undefined
 * again at the end.
 */
#include "model/itemtags.h"

namespace ItemTags {

// The function-local static is built on the first call, which C++ makes thread-safe, so static
// initializers in other source files can use a tag without depending on initialization order.
// Later calls return the same string.
#define LX_ITEM_TAG(function, text)                                                                                    \
    const QString& function()                                                                                          \
    {                                                                                                                  \
        static const QString tag = QStringLiteral(text);                                                               \
        return tag;                                                                                                    \
    }

LX_ITEM_TAG(conceptNode, "concept_node")
LX_ITEM_TAG(folderNode, "folder_node")
LX_ITEM_TAG(fileNode, "file_node")
LX_ITEM_TAG(packageNode, "package_node")
LX_ITEM_TAG(translation, "translation")
LX_ITEM_TAG(language, "language")
LX_ITEM_TAG(customLanguage, "custom_language")
LX_ITEM_TAG(translationPackage, "translation_package")
LX_ITEM_TAG(translationUrl, "translation_url")
LX_ITEM_TAG(copyTemplate, "copy_template")

#undef LX_ITEM_TAG

} // namespace ItemTags
