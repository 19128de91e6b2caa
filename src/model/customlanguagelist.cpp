/*
 * Registers an observer with the list and with the name and code of the entries present at that
 * moment; their spellchecker and machine translation codes are not registered here.
 */
#include "model/customlanguagelist.h"

#include "model/itemtags.h"

CustomLanguageList::CustomLanguageList(GProject* project)
    : PropertyListT<CustomLanguage>(project, false, ItemTags::customLanguage())
{
}

CustomLanguageList::~CustomLanguageList() = default;

void CustomLanguageList::addObserver(Observer* observer)
{
    Observable::addObserver(observer);
    for (int i = 0; i < count(); ++i) {
        CustomLanguage* language = at(i);
        language->nameProperty()->addObserver(observer);
        language->codeProperty()->addObserver(observer);
    }
}
