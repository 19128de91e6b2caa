/*
 * Builds the record of one file format, either from a definition's variant map or from values
 * given directly. The first way filters each entry by type, so a mistake in a definition leads to
 * a default and not to an error.
 */
#include "model/frameworkfileformat.h"

namespace {

// Definitions are strict about flags: a 1 or a "true" is a mistake in the script, and
// it keeps the documented default rather than a guessed meaning.
bool flagValue(const QVariantMap& flags, const QString& key, bool defaultValue)
{
    // A missing key gives an invalid variant, which takes the same road as a wrong type:
    // nested-keys set to 1 reads as false, and a missing add-remove-rename-concepts as true.
    const QVariant value = flags.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return defaultValue;
}

} // namespace

FrameworkFileFormat::FrameworkFileFormat(const QString& id, const QVariantMap& entry)
    : m_id(id)
{
    // Missing or non-map flags become an empty map, which leaves each flag at its default.
    const QVariantMap flags = entry.value(QStringLiteral("flags")).toMap();
    m_nestedKeys = flagValue(flags, QStringLiteral("nested-keys"), false);
    m_splitJoinKeys = flagValue(flags, QStringLiteral("split-join-keys"), false);
    m_displayTextInTreeview = flagValue(flags, QStringLiteral("display-text-in-treeview"), false);
    m_addRemoveRenameConcepts = flagValue(flags, QStringLiteral("add-remove-rename-concepts"), true);
    const QVariant fallback = entry.value(QStringLiteral("list-fallback-format"));
    if (fallback.typeId() == QMetaType::QString)
        m_listFallbackFormat = fallback.toString();
}

FrameworkFileFormat::FrameworkFileFormat(const QString& id, bool nestedKeys, bool splitJoinKeys,
                                         bool displayTextInTreeview, bool addRemoveRenameConcepts,
                                         const QString& listFallbackFormat)
    : m_id(id)
    , m_nestedKeys(nestedKeys)
    , m_splitJoinKeys(splitJoinKeys)
    , m_displayTextInTreeview(displayTextInTreeview)
    , m_addRemoveRenameConcepts(addRemoveRenameConcepts)
    , m_listFallbackFormat(listFallbackFormat)
{
}
