/*
 * Holds one package's name and its translation URLs as dynamic properties, and looks URLs up by
 * language or path. The file node names are a snapshot outside those properties: updateFromTree()
 * has to run again after the tree changes, or fileNodeNames() gives the old list.
 */
#include "model/translationpackage.h"

#include "core/glogstream.h"
#include "core/textutils.h"
#include "model/conceptnode.h"
#include "model/filenode.h"
#include "model/foldernode.h"
#include "model/itemtags.h"
#include "model/packagenode.h"
#include "model/project.h"

#include <typeinfo>

TranslationPackage::TranslationPackage(GProject* project)
    : PropertyStructDynamic(project)
{
    m_name = addProperty(QStringLiteral("name"), std::make_unique<PropertyString>(project));
    m_translationUrls =
        addProperty(QStringLiteral("translation_urls"),
                    std::make_unique<PropertyListT<TranslationUrl>>(project, true, ItemTags::translationUrl()));
}

TranslationPackage::~TranslationPackage() = default;

QString TranslationPackage::sortKey() const
{
    return m_name->value();
}

bool TranslationPackage::sortsBefore(const QString& key) const
{
    return collatorCompareLess(m_name->value(), key, NaturalNameOrder);
}

TranslationUrl* TranslationPackage::findTranslationUrl(const QString& language) const
{
    return m_translationUrls->find(language);
}

TranslationUrl* TranslationPackage::findTranslationUrlByPath(const QString& path) const
{
    for (int i = 0; i < m_translationUrls->count(); ++i) {
        TranslationUrl* url = m_translationUrls->at(i);
        // The comparison is exact, with no normalising: "./de.json" does not find "de.json".
        if (url->path() == path)
            return url;
    }
    return nullptr;
}

void TranslationPackage::updateFromTree(const Project* project)
{
    // Cleared before the lookup, so a null project or a missing package node leaves an empty list
    // and not the names of an earlier tree.
    m_fileNodeNames.clear();
    PackageNode* node = project ? project->folderNode()->findChildPackage(name()) : nullptr;
    if (!node) {
        GLogStream("TranslationPackage", CRIT) << "package" << name() << "not found in tree";
        return;
    }
    const TreeNodeList* children = node->children();
    for (int i = 0; i < children->count(); ++i) {
        // The null test must precede typeid, which throws std::bad_typeid for a dereferenced null
        // pointer.
        const Property* item = children->PropertyList::at(i);
        // Asked again at each file a binding loads: an ID, never a file, is told by its class
        // without a cast.
        if (!item || typeid(*item) == typeid(ConceptNode))
            continue;
        const TreeNode* child = children->at(i);
        // The typeid test matches the exact class only, so a node of a class derived from
        // ConceptNode is still judged here.
        if (child->isFile())
            m_fileNodeNames.append(child->name());
    }
}
