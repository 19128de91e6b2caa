// The XLIFF loader: a unit's texts and what it takes over from the language's old file, as
// both writers put them into the unit, and the attribute orders they write by.

#include "loaders/xliff/fileloaderxliff.h"

#include "loaders/xliff/fileloaderxliffinternal.h"
#include "loaders/xmlcontent.h"
#include "model/conceptnode.h"
#include "model/lexonerror.h"
#include "model/translation.h"
#include "model/translationbuffer.h"

#include <QCoreApplication>
#include <QSet>

#include <optional>

using namespace xliff;

QString FileLoaderXLIFF::fileText(ConceptNode* node)
{
    return fileText(node, m_fileLanguageHint);
}

QString FileLoaderXLIFF::fileText(ConceptNode* node, int& hint) const
{
    const Translation* translation = node->findTranslation(m_fileLanguage, QString(), hint);
    return translation ? translation->text() : QString(QLatin1String(""));
}

bool FileLoaderXLIFF::leavesOut(const QString& text) const
{
    return !m_saveEmpty && text.isEmpty() && !m_sourceLanguage.isEmpty() && m_sourceLanguage != m_fileLanguage;
}

QList<std::pair<QString, QString>> FileLoaderXLIFF::fileLanguages(const QString& sourceLanguage,
                                                                  const QString& targetLanguage) const
{
    QList<std::pair<QString, QString>> languages;
    if (sourceLanguage.isEmpty())
        languages.append({sourceLanguageAttribute, m_sourceLanguage});
    if (m_sourceLanguage != m_fileLanguage) {
        // A file keeps its own way of naming its language ("fr" for fr-FR) until the user
        // binds it to another language.
        const QString& own = m_templateIsOwnFile ? targetLanguage : m_ownTargetLanguage;
        languages.append({targetLanguageAttribute, namesLanguage(own, m_fileLanguage) ? own : m_fileLanguage});
    }
    return languages;
}

bool FileLoaderXLIFF::previousUnit(const QString& id, PreviousUnit* unit) const
{
    *unit = PreviousUnit();
    if (m_previous) {
        const QDomElement element = m_previous->units.value(id);
        if (element.isNull())
            return false;
        *unit = previousOf(element);
        return true;
    }
    if (!m_previousFile)
        return false;
    const qsizetype found = m_previousFile->lastUnitOf(id);
    if (found < 0)
        return false;
    StreamedUnit room;
    const StreamedUnit& streamed = m_previousFile->unitDetails(found, room);
    unit->attributes = streamed.attributes;
    unit->hasTarget = streamed.hasTarget;
    unit->targetAttributes = streamed.targetAttributes;
    unit->childKeys = streamed.childKeys;
    return true;
}

FileLoaderXLIFF::PreviousUnit FileLoaderXLIFF::previousOf(const QDomElement& element)
{
    PreviousUnit unit;
    unit.element = element;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i)
        unit.attributes.append({attributes.item(i).nodeName(), attributes.item(i).nodeValue()});
    const QDomElement target = element.firstChildElement(targetTag);
    unit.hasTarget = !target.isNull();
    const QDomNamedNodeMap targetAttributes = target.attributes();
    for (int i = 0; i < targetAttributes.count(); ++i)
        unit.targetAttributes.append({targetAttributes.item(i).nodeName(), targetAttributes.item(i).nodeValue()});
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        unit.childKeys.append(childKey(child));
    return unit;
}

bool FileLoaderXLIFF::needsPreviousDocument(const QDomElement& unit, const PreviousUnit& previous, const QString& text)
{
    // Elements to copy come from the document. So does the order of several attributes the
    // unit gains: each added one decides the next one's place, in the document's order.
    QSet<QString> keys{sourceTag, targetTag};
    for (QDomElement child = unit.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        keys.insert(childKey(child));
    for (const QString& key : previous.childKeys) {
        if (!keys.contains(key))
            return true;
    }
    int added = 0;
    for (const auto& [name, value] : previous.attributes)
        added += unit.hasAttribute(name) ? 0 : 1;
    if (added > 1)
        return true;
    // So does whether a unit marked translate="no" takes the text.
    if (unit.attribute(translateAttribute) == QLatin1String("no") || isUntranslatable(previous.attributes))
        return true;
    // Whether the target's state changes depends on the text the old target held.
    for (const auto& [name, value] : previous.targetAttributes) {
        if (name == stateAttribute
            && (stateAsksForTranslation(value) || (text.isEmpty() && stateClaimsFinished(value))))
            return true;
    }
    return false;
}

void FileLoaderXLIFF::writeUnitTexts(QDomElement& unit, ConceptNode* node, const QString& text,
                                     const PreviousUnit* previous, bool isNew)
{
    const Translation* sourceTranslation = node->findTranslation(m_sourceLanguage, QString(), m_sourceLanguageHint);
    const QString sourceText = sourceTranslation ? sourceTranslation->text() : QString(QLatin1String(""));
    QDomElement source;
    if (m_textsInTargets) {
        // The template's sources stay as they are (often keys); its language's texts are
        // in the targets, or in the source of a unit without target.
        source = unit.firstChildElement(sourceTag);
        if (m_sourceLanguage == m_fileLanguage) {
            QDomElement target = unit.firstChildElement(targetTag);
            if (target.isNull() && !source.isNull()) {
                setText(source, text);
                return;
            }
            if (source.isNull()) {
                source = ensureChildElement(unit, sourceTag, QDomElement());
                setText(source, text);
            }
            target = ensureChildElement(unit, targetTag, source);
            setText(target, text);
            return;
        }
        if (source.isNull()) {
            source = ensureChildElement(unit, sourceTag, QDomElement());
            setText(source, sourceText);
        }
    } else if (!m_sourceLanguage.isEmpty()) {
        source = ensureChildElement(unit, sourceTag, QDomElement());
        // Where the project has no text in the source language (a file of it not read yet),
        // the unit's own source is still the best one.
        if (!sourceText.isEmpty())
            setText(source, sourceText);
    } else if (isNew) {
        // Every unit has a source; without a source language the other files know it.
        source = ensureChildElement(unit, sourceTag, QDomElement());
        setText(source, sourceTextElsewhere(unit.attribute(idAttribute)));
    }
    if (isNew && !source.isNull() && !source.hasChildNodes())
        m_emptySourceIds.append(unit.attribute(idAttribute));
    if (m_sourceLanguage == m_fileLanguage) {
        const QDomElement target = unit.firstChildElement(targetTag);
        if (!target.isNull())
            unit.removeChild(target);
        return;
    }
    // What the target held before: in the language's old file, or in the file itself.
    std::optional<QString> oldText;
    if (previous && !previous->element.isNull() && m_previous) {
        const QDomElement old = previous->element.firstChildElement(targetTag);
        oldText = old.isNull() ? QString(QLatin1String("")) : m_previous->innerMarkup(old);
    } else if (!previous && m_templateIsOwnFile && !unit.firstChildElement(targetTag).isNull()) {
        oldText = m_document->innerMarkup(unit.firstChildElement(targetTag));
    }
    // A unit marked translate="no" takes no translation: it keeps what it held, and the user
    // hears that the edit was not written.
    QString held;
    const QString* written = &text;
    if (unit.attribute(translateAttribute) == QLatin1String("no")
        || (previous && isUntranslatable(previous->attributes))) {
        held = oldText.value_or(QString(QLatin1String("")));
        if (held != text && !(text.contains(u'\n') && normalizeLineSeparators(held) == text)) {
            refuseUntranslatable(unit.attribute(idAttribute));
            written = &held;
        }
    }
    // A unit without a target gets one only for a text: an empty one would tell programs
    // that read targets that the text is empty.
    if (written->isEmpty() && unit.firstChildElement(targetTag).isNull() && (!previous || !previous->hasTarget))
        return;
    QDomElement target = ensureChildElement(unit, targetTag, source);
    setText(target, *written);
    if (previous)
        takeOverTargetSide(unit, *previous, target);
    // A target the user has just written is no longer waiting for its translation; one the
    // user emptied no longer claims to be done.
    if (oldText && *oldText != *written && !written->isEmpty()
        && stateAsksForTranslation(target.attribute(stateAttribute)))
        target.setAttribute(stateAttribute, translatedState);
    else if (oldText && *oldText != *written && written->isEmpty()
             && stateClaimsFinished(target.attribute(stateAttribute)))
        target.setAttribute(stateAttribute, needsTranslationState);
}

void FileLoaderXLIFF::refuseUntranslatable(const QString& id)
{
    m_warnings.append(std::make_shared<const LexonError>(
        LexonErrorCode::Other,
        QCoreApplication::translate("FileLoaderXLIFF",
                                    "The translation of '%1' was not written: its unit is marked translate=\"no\", "
                                    "a text not to be translated. Remove that mark in the file to translate it.")
            .arg(id),
        m_targetPath, -1));
}

QDomElement FileLoaderXLIFF::newUnit(const QString& id)
{
    QDomElement unit = m_document->document.createElement(unitTag);
    unit.setAttribute(idAttribute, id);
    // Texts keep their white space where the file's units ask for it.
    if (!m_document->unitSpace.isEmpty())
        unit.setAttribute(xmlSpaceAttribute, m_document->unitSpace);
    return unit;
}

void FileLoaderXLIFF::takeOverTargetSide(QDomElement& unit, const PreviousUnit& previous, const QDomElement& target)
{
    for (const auto& [name, value] : previous.attributes) {
        if (!unit.hasAttribute(name) || name == approvedAttribute)
            setAttributeKeepingOrder(unit, name, value);
    }

    // The state of the translation lives in the target's attributes.
    if (previous.hasTarget) {
        QDomElement element = target;
        QSet<QString> kept;
        for (const auto& [name, value] : previous.targetAttributes)
            kept.insert(name);
        for (const QString& name : attributeNames(element)) {
            if (!kept.contains(name))
                element.removeAttribute(name);
        }
        for (const auto& [name, value] : previous.targetAttributes)
            element.setAttribute(name, value);
    }

    // Notes and other elements of a kind the template does not have are the translator's;
    // they follow the target, in their old order. A unit read without its document has none.
    if (previous.element.isNull())
        return;
    QSet<QString> templateKeys;
    for (QDomElement child = unit.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        templateKeys.insert(childKey(child));
    QDomNode anchor = target;
    for (QDomElement child = previous.element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (templateKeys.contains(childKey(child)))
            continue;
        anchor = unit.insertAfter(m_document->document.importNode(child, true), anchor);
    }
}

QDomElement FileLoaderXLIFF::ensureChildElement(QDomElement& parent, const QString& tagName, const QDomElement& after)
{
    QDomElement child = parent.firstChildElement(tagName);
    if (!child.isNull())
        return child;
    child = parent.ownerDocument().createElement(tagName);
    if (after.isNull())
        parent.appendChild(child);
    else
        parent.insertAfter(child, after);
    return child;
}

void FileLoaderXLIFF::setText(QDomElement& element, const QString& text)
{
    // An unchanged text keeps its element exactly as read (escapes, CDATA sections); so does
    // one whose line or paragraph separators the load made line feeds.
    const QString markup = m_document->innerMarkup(element);
    if (markup == text || (text.contains(u'\n') && normalizeLineSeparators(markup) == text))
        return;
    setInnerXmlOrText(m_document->document, element, text, m_shortcuts);
}

void FileLoaderXLIFF::setAttributeKeepingOrder(QDomElement& element, const QString& name, const QString& value)
{
    if (!element.hasAttribute(name))
        recordGainedAttribute(element.tagName(), attributeNames(element), name);
    element.setAttribute(name, value);
}

void FileLoaderXLIFF::recordGainedAttribute(const QString& tagName, const QStringList& names, const QString& name)
{
    // A new attribute goes behind those the element had, which keep their order.
    QStringList order = m_document->attributeOrder.value(attributeOrderKey(tagName, names));
    if (order.isEmpty()) {
        order = names;
        order.sort();
    }
    const QString newKey = attributeOrderKey(tagName, names + QStringList{name});
    if (m_document->attributeOrder.contains(newKey))
        return;
    m_document->attributeOrder.insert(newKey, order + QStringList{name});
    // The first element to reach an attribute set neither file has decides its order for
    // every element of the kind: the document's way meets the units in the order of the
    // tree, a stream in the file's.
    if (tagName != fileTag)
        m_orderDependsOnUnits = true;
}

void FileLoaderXLIFF::mergeAttributeOrder(XmlAttributeOrder& order, const XmlAttributeOrder& previous)
{
    for (auto it = previous.constBegin(); it != previous.constEnd(); ++it) {
        if (!order.contains(it.key()))
            order.insert(it.key(), it.value());
    }
}
