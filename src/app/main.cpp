#include <cstdio>

// The editor's window is not built yet: the program says so and ends.
int main()
{
    std::fputs("LexonEdit: the editor window does not exist yet; "
               "the engine is exercised by the test suite (scripts/test.sh).\n",
               stderr);
    return 0;
}
