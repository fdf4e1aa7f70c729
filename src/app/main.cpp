// The zv executable: picks the front-end and runs the start sequence.
#include <cstdio>

int main(int, char **)
{
    std::puts("zv");
    return 0;
}
