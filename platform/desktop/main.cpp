// The `kelp` program: the game on the desktop.
#include <cstdio>

int main() {
    std::puts("kelp: engine demo not built yet");
    return 0;
}
