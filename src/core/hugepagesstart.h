#pragma once

// Kept free of Qt: the program's launcher, which loads nothing but the C library, uses it too.

/// Starts the process once more, with the same arguments, when the C library's allocator
/// does not yet ask the system for huge pages for its heaps and large blocks: the system then
/// maps a file's worth of new memory in hundreds of steps instead of hundreds of thousands
/// (a third of the time of saving a large project went into them). The allocator reads that
/// setting only as a process starts; one the user set stands, and where the system offers no
/// huge pages, or the start fails, the process goes on as it is. A process that its launcher
/// started with the setting (executeWithHugePages) is not started again. First thing in main.
void startWithHugePages(char** argv);

/// For a launcher: executes program with the arguments argv and the allocator's huge pages set
/// up in its environment, as startWithHugePages would, so that the program starts once instead
/// of twice (every library loaded and relocated again). The program hands the environment on
/// as it was. Returns only when program cannot be executed, with errno telling why and the
/// environment as it was.
void executeWithHugePages(const char* program, char** argv);
