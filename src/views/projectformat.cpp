/*
 * Shields views from the Error a format lookup may throw by giving a fallback value; other
 * exceptions pass through, and the node must not be null.
 */
#include "views/projectformat.h"

#include "core/error.h"
#include "model/conceptnode.h"

QString conceptDisplayNameOf(ConceptNode* node)
{
    try {
        return node->conceptDisplayName();
    } catch (const Error&) {
        return node->name();
    }
}

bool conceptShowsTranslationText(ConceptNode* node)
{
    try {
        return node->conceptDisplayNameProperty()->showsTranslationText();
    } catch (const Error&) {
        return false;
    }
}
