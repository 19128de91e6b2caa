#pragma once

// The XLIFF loader's writer of the units a save changes or adds: from a unit's bytes, with
// everything the edit leaves as it was. Used by src/loaders/fileloaderxliff*.cpp and their
// tests only.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace xliff {

/// The bytes of a text of the model as an element's content (see xmltext::contentOf): old,
/// the content the element held (null for none), keeps its bytes where the text still shows
/// them. Throws Error naming the text where it holds a character XML cannot hold: the save of
/// the file stops there, before anything is written. prefix: that of the file's elements
/// with its colon ("" for none), which typed inline elements take.
QByteArray contentBytes(const QString& text, QByteArrayView old = QByteArrayView(),
                        QByteArrayView prefix = QByteArrayView());
/// The content of the first direct child of that local name in a unit's bytes; null where the
/// unit has no such child.
QByteArrayView childContent(QByteArrayView unit, QByteArrayView local);

/// The bytes of an attribute value between double quotes.
QByteArray attributeBytes(const QString& value);

/// What a save changes in one unit it writes from its bytes (see editUnit).
struct UnitEdit
{
    /// The unit's new id; null to keep it.
    QString id;
    /// The unit is a copy of the one whose bytes it starts from, under the new id.
    bool copy = false;
    /// The content of its text element anew; null to keep it.
    QByteArray target;
    QByteArray source;
    /// Whether the target's state follows its new text (see editUnit).
    bool targetEmptied = false;
    /// In the source language's file where texts are in targets: the text goes to the
    /// target, or where the unit has none to its source.
    bool textToTargetOrSource = false;
};

/// The unit's bytes with the edit made, everything else as it was: its other children
/// (notes, alternatives, contexts), attributes and layout. Under a new id, a "resname" that
/// was the old id becomes the new one; a copy drops any other "resname", which names the
/// original's resource. A target a unit gains goes after its source, laid out as the unit's
/// children are. A target whose state asked for a translation is "translated" once it holds
/// one; one the user emptied no longer claims to be finished.
QByteArray editUnit(QByteArrayView unit, const UnitEdit& edit);

/// A new unit's bytes: prefix as the file's elements have it, texts as contentBytes gives
/// them (source null for none, target null for none); childLead and closeLead: the white
/// space before each child and before the end tag.
/// spaceFirst: "xml:space" goes before the id, as the file's units have it. untranslatable:
/// the unit is marked translate="no".
QByteArray newUnitBytes(const QByteArray& prefix, const QString& id, const QString& space, const QByteArray* source,
                        const QByteArray* target, QByteArrayView childLead, QByteArrayView closeLead,
                        bool spaceFirst = false, bool untranslatable = false);

/// The white space before a unit's first child and before its end tag, read from its bytes
/// (empty where it has none).
void unitLayout(QByteArrayView unit, QByteArray& childLead, QByteArray& closeLead);

} // namespace xliff
