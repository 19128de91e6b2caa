#pragma once

// The steps of the program's main, kept apart so that a test can start the program in its
// own process along the very same path:
//
//   prepareProgramProcess(argv);
//   LexonEditApplication application(argc, argv);
//   if (const auto exitCode = startProgram(QCoreApplication::arguments()))
//       return *exitCode;
//   const int result = QApplication::exec();   // the projects open on the loop's first turn
//   endProgram();

#include <QStringList>

#include <optional>

/// Prepares the process before the application object exists: the allocator (which may
/// start the process once more), the start-up environment and the registered dependencies.
void prepareProgramProcess(char** argv);

/// Applies the options of the whole process once the application object exists: formats,
/// prototypes, logging, usage statistics, spelling dictionaries. A value means the options
/// asked for a task that is done now, and the process ends with that code.
std::optional<int> startProgram(const QStringList& arguments);

/// Lets the process-wide services go after the event loop ended.
void endProgram();
