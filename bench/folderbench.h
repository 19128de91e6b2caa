#pragma once

#include <QString>

class IErrorReporter;

/// Measures an existing folder of PO files (one domain in many languages, as a
/// translation team keeps them): binding them to a new project as a drop of the folder
/// does, saving that project, opening it again and saving it unchanged, with msgcat
/// reading and writing the same files for comparison. Works on copies in a temporary
/// folder; the files given are only read.
void benchPoFolder(const QString& folder, int runs, IErrorReporter* reporter);

/// Writes `files` PO files of `ids` IDs (the generated gettext project's) into folder,
/// for a run of benchPoFolder that needs no folder of its own.
void writeSamplePoFolder(const QString& folder, int ids, int files);
