// stonewarden: the game's entry point. Everything is in the driver
// (command line, window or headless loop, scripts).
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("stonewarden 0.1.0\n");
            return 0;
        }
    }
    std::printf("Stone Warden: the game's first screen is not built yet; only the platform layer and its tests exist.\n");
    return 0;
}
