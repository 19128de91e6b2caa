#pragma once

#include "model/conceptparameter.h"
#include "properties/propertystringlist.h"

#include <QList>

/// The parameters of a translation ID, one JSON text per parameter in a string list,
/// so they are saved, copied, compared and undone like any string list.
class ConceptParameters : public PropertyStringList
{
public:
    explicit ConceptParameters(GProject* project);
    ~ConceptParameters() override;

    QList<ConceptParameter> parameters() const;
    QStringList parameterNames() const;
    /// One undo step, none when the parameters are unchanged.
    void setParameters(const QList<ConceptParameter>& parameters, const QString& undoText);
};
