// The program's entry point: prepares the process, builds the application object, applies
// the options of the whole process and runs the event loop. The application object opens
// the projects on the loop's first turn.

#include "app/lexoneditapplication.h"
#include "app/programstart.h"

int main(int argc, char** argv)
{
    prepareProgramProcess(argv);
    LexonEditApplication application(argc, argv);
    if (const std::optional<int> exitCode = startProgram(QCoreApplication::arguments()))
        return *exitCode;
    const int result = QApplication::exec();
    endProgram();
    return result;
}
