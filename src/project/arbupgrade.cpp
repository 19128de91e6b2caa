/*
 * Converts ARB projects whose descriptions and comments were separate texts. The stored
 * descriptions are cleared first, and the result tells whether loaded texts must then be merged
 * into the comments, node by node.
 */
#include "project/arbupgrade.h"

#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/lexonerror.h"
#include "model/project.h"
#include "properties/propertystring.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QVersionNumber>

bool upgradeArbDescriptionsInDom(const QDomDocument& document, Project* project)
{
    const QVersionNumber version =
        QVersionNumber::fromString(document.documentElement().attribute(QStringLiteral("lx_version")));
    // Descriptions and comments became one text in 3.0.0; a missing version is older.
    if (!(version < QVersionNumber(3, 0, 0)))
        return false;
    if (project->frameworkProperty()->value() != QLatin1String("arb"))
        return false;

    bool hadComment = false;
    const QList<ConceptNode*> nodes = CollectNodesVisitor(project->folderNode()).conceptNodes();
    for (ConceptNode* node : nodes) {
        // Runs for every node, so the loop goes on after a comment has been found; only the search
        // for one stops.
        node->setDescription(QString(), QCoreApplication::translate("ArbUpgrade", "set description"));
        if (!hadComment)
            hadComment = !node->comment().isEmpty();
    }
    return hadComment;
}

// Must run once per loaded text: "A" merged into comment "B" gives "A", a line break and "B", and
// a second run would put "A" in front again. If one side is empty, the other is kept without a
// line break.
void mergeArbDescriptionIntoComment(ConceptNode* node, const QString& loadedComment)
{
    const QString comment = node->comment();
    if (comment.isEmpty())
        node->setComment(loadedComment, QCoreApplication::translate("ArbUpgrade", "set comment"));
    else if (!loadedComment.isEmpty())
        node->setComment(loadedComment + QLatin1Char('\n') + comment,
                         QCoreApplication::translate("ArbUpgrade", "set comment"));
    else
        node->setComment(comment, QCoreApplication::translate("ArbUpgrade", "set comment"));
    node->setDescription(QString(), QCoreApplication::translate("ArbUpgrade", "clear description"));
}
