/*
 * Looks past an optional byte-order mark and white space and decides on the bytes found there,
 * without parsing further.
 */
#include "properties/io/detectfileformat.h"

DetectedFormat detectFileFormat(QByteArrayView bytes)
{
    qsizetype at = 0;
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB && uchar(bytes[2]) == 0xBF)
        at = 3;
    while (at < bytes.size() && ((bytes[at] >= 9 && bytes[at] <= 13) || bytes[at] == ' '))
        ++at;
    if (at >= bytes.size())
        return DetectedFormat::Unknown;
    if (bytes[at] == '<')
        return DetectedFormat::Xml;
    // All four bytes are needed: input cut off after "!pt" is Unknown.
    if (bytes.sliced(at).startsWith("!ptf"))
        return DetectedFormat::Ptf;
    return DetectedFormat::Unknown;
}
