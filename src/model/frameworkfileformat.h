#pragma once

#include <QString>
#include <QVariantMap>

/// One file format of a framework (the entry of its definition's "formats"): how the
/// IDs of files in that format behave. Read once with the definition, then read-only.
class FrameworkFileFormat
{
public:
    /// Reads the record from the format's entry; a flag that is not a boolean keeps its default.
    FrameworkFileFormat(const QString& id, const QVariantMap& entry);
    /// The record of a definition that was never read.
    FrameworkFileFormat(const QString& id, bool nestedKeys, bool splitJoinKeys, bool displayTextInTreeview,
                        bool addRemoveRenameConcepts, const QString& listFallbackFormat);

    QString id() const { return m_id; }
    /// The IDs form a tree, split at the framework's delimiter.
    bool nestedKeys() const { return m_nestedKeys; }
    /// The loader splits keys into path segments when reading and joins them when writing.
    bool splitJoinKeys() const { return m_splitJoinKeys; }
    bool displayTextInTreeview() const { return m_displayTextInTreeview; }
    /// The user may add, remove, rename and duplicate IDs.
    bool addRemoveRenameConcepts() const { return m_addRemoveRenameConcepts; }
    /// The flat format the project falls back to when loaded IDs cannot form a tree; may be empty.
    QString listFallbackFormat() const { return m_listFallbackFormat; }
    /// Neither nested keys nor split join keys.
    bool isFlat() const { return !m_nestedKeys && !m_splitJoinKeys; }

private:
    QString m_id;
    bool m_nestedKeys = false;
    bool m_splitJoinKeys = false;
    bool m_displayTextInTreeview = false;
    bool m_addRemoveRenameConcepts = true;
    QString m_listFallbackFormat;
};
