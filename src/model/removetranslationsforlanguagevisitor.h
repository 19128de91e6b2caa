#pragma once

#include "model/lexonpropertyvisitor.h"

#include <QCoreApplication>
#include <QString>

/// Removes every translation of one language, all plural forms, from the concepts it visits.
class RemoveTranslationsForLanguageVisitor : public LexonPropertyVisitor
{
    Q_DECLARE_TR_FUNCTIONS(RemoveTranslationsForLanguageVisitor)
public:
    explicit RemoveTranslationsForLanguageVisitor(const QString& languageCode);
    ~RemoveTranslationsForLanguageVisitor() override;

    void visitConceptNode(ConceptNode* node) override;

private:
    QString m_languageCode;
};
