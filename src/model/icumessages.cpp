/*
 * Gathers the text of each translation ID and filters it for ICU syntax; counting runs the filter,
 * which runs the gathering, so each call walks the project again.
 */
#include "model/icumessages.h"

#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"

#include <QRegularExpression>

QStringList collectConceptTexts(const QSharedPointer<Project>& project)
{
    QStringList texts;
    if (!project)
        return texts;
    const QString source = project->primaryLanguageProperty()->value();
    for (ConceptNode* node : collectConceptNodes(project->folderNode())) {
        QString text;
        if (source.isEmpty()) {
            const PropertyListT<Translation>* all = node->translations();
            for (int i = 0; i < all->count(); ++i)
                text += all->at(i)->text() + QLatin1Char(' ');
        } else {
            for (const Translation* translation : node->translationsForLanguage(source))
                text += translation->text() + QLatin1Char(' ');
        }
        // Simplifying turns line breaks into spaces, so the pattern below, whose dot stops at a
        // line break, also finds messages spread over several lines.
        texts.append(text.simplified());
    }
    return texts;
}

QStringList findIcuMessages(const QSharedPointer<Project>& project)
{
    // The keyword needs a comma on both sides: "{n, plural, one {x}}" matches, a plain "{n}" does
    // not.
    static const QRegularExpression icu(QStringLiteral(R"(.*\{[^,{}]+,\s*(plural|select|number|date|time)\s*,.*\}.*)"));
    QStringList found;
    for (const QString& text : collectConceptTexts(project)) {
        if (icu.match(text).hasMatch())
            found.append(text);
    }
    return found;
}

int countIcuMessages(const QSharedPointer<Project>& project)
{
    return int(findIcuMessages(project).size());
}
