#pragma once

/// The form in which a project file is written.
enum class ProjectWriteFormat : int {
    Xml = 0,
    Ptf = 1,
};

/// True when LX_WRITE_PTF is present in the environment, whatever its value (even
/// "0"). Read once per process; the first call that finds it logs one warning.
bool ptfWriteFormatRequested();

/// Ptf when ptfWriteFormatRequested(), else Xml.
ProjectWriteFormat defaultProjectWriteFormat();
