#include "project/projectfileformat.h"

#include "core/programversion.h"

const QVersionNumber& projectFormatVersion()
{
    static const QVersionNumber version(1, 3);
    return version;
}

QString projectFileProgramVersion()
{
    return programVersion();
}

QString projectFileHeaderComment()
{
    // The trailing four spaces put the closing "-->" in line with the text above it.
    return QStringLiteral(
        "\n"
        "\n"
        "    LexonEdit project file\n"
        "    https://lexonedit.example.org\n"
        "\n"
        "    This file contains meta data for all translations, but not the translation texts itself.\n"
        "    They are stored in framework-specific message files (.json / .vue / .yaml / .properties)\n"
        "\n"
        "    ");
}
