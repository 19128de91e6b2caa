#pragma once

#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "properties/propertylistt.h"

#include <QStringList>

namespace testsupport {

/// Every ID with its texts (those not empty) and whether each is approved: what the files
/// read back must give. IDs without any text are left out, as a file holds no entry for them.
inline QStringList readBackTree(const Project* project)
{
    QStringList lines;
    for (const ConceptNode* id : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
        QStringList texts;
        const PropertyListT<Translation>* translations = id->translations();
        for (int i = 0; i < translations->count(); ++i) {
            const Translation* t = translations->at(i);
            if (t->hasText())
                texts << QStringLiteral("  %1[%2]%3 %4")
                             .arg(t->language(), t->pluralForm(), t->isApproved() ? QString() : QStringLiteral(" ~"),
                                  t->text());
        }
        if (texts.isEmpty())
            continue;
        texts.sort();
        lines << id->treePath().join(u'/') << texts;
    }
    return lines;
}

} // namespace testsupport
