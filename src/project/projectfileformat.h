#pragma once

#include <QString>
#include <QVersionNumber>

/// The layout version of project files that this program writes and the newest it reads.
const QVersionNumber& projectFormatVersion();

/// The program version written into the "lx_version" attribute of XML project files.
QString projectFileProgramVersion();

/// The text of the comment that opens every XML project file.
QString projectFileHeaderComment();
