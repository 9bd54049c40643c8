// stonewarden: the game's entry point. Everything lives in the driver
// (command line, settings, window or headless loop, scripts); main() only
// names the application delegate. A battle can be started straight away
// over the welcome screen with the quick start (`--battle 3`, or the script
// command `battle 3 1`).
#include "driver/Main.h"

#include <memory>

#include "game/shell/AppDelegate.h"

int main(int argc, char** argv) {
    return driver::runMain(argc, argv, [] { return std::make_unique<AppDelegate>(); });
}
