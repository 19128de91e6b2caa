#pragma once

#include "properties/propertystring.h"
#include "properties/propertystructdynamic.h"

/// One language of a project: its code, by which the project's list is sorted and
/// translations refer to it.
class Language : public PropertyStructDynamic
{
public:
    explicit Language(GProject* project);
    ~Language() override;

    QString sortKey() const override;
    PropertyString* codeProperty() const { return m_code; }

private:
    PropertyString* m_code;
};
