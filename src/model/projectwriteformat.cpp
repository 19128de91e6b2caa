/*
 * Picks the project file form from the environment through one cached flag, which both public
 * functions share and so cannot disagree on.
 */
#include "model/projectwriteformat.h"

#include "core/glogstream.h"

#include <QtGlobal>

namespace {

bool formatSlot()
{
    // A local static is initialised once even when threads make the first call together; changing
    // the variable later has no effect.
    static const bool ptf = [] {
        const bool present = qEnvironmentVariableIsSet("LX_WRITE_PTF");
        if (present) {
            GLogStream("{anonymous}::formatSlot()::<lambda()>", WARN).nospace()
                << "ProjectWriteFormat: LX_WRITE_PTF is set (presence counts, any value \u2014 even \"0\" \u2014 "
                   "unset it to write XML); writing PTF";
        }
        return present;
    }();
    return ptf;
}

} // namespace

bool ptfWriteFormatRequested()
{
    return formatSlot();
}

ProjectWriteFormat defaultProjectWriteFormat()
{
    return ptfWriteFormatRequested() ? ProjectWriteFormat::Ptf : ProjectWriteFormat::Xml;
}
