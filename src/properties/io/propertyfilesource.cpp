/*
 * Fallbacks for a source that reads only child by child: each shortcut answers false or an invalid
 * mark with nothing read, so a caller goes on with nextChild(), text() and leave().
 */
#include "properties/io/propertyfilesource.h"

PropertyFileSource::~PropertyFileSource() = default;

bool PropertyFileSource::readChildTexts(PropertyFileChildTexts*)
{
    return false;
}

bool PropertyFileSource::nextChildTexts(const QString&, PropertyFileChildTexts*)
{
    return false;
}

PropertyFileElementMark PropertyFileSource::markEntered() const
{
    return {};
}

void PropertyFileSource::markLeft(PropertyFileElementMark* mark) const
{
    *mark = {};
}

bool PropertyFileSource::repeatsMarked(const PropertyFileElementMark&) const
{
    return false;
}

void PropertyFileSource::leaveRepeatOf(const PropertyFileElementMark&)
{
}

bool PropertyFileSource::takePassedOver(qsizetype*)
{
    return false;
}
