#pragma once

#include "model/customlanguage.h"
#include "properties/propertylistt.h"

/// The project's custom languages, in the order they were added.
class CustomLanguageList : public PropertyListT<CustomLanguage>
{
public:
    explicit CustomLanguageList(GProject* project);
    ~CustomLanguageList() override;

    /// Observes the list and the name and code of every entry it holds now; entries
    /// added later are covered by the list's own notification.
    void addObserver(Observer* observer);
};
