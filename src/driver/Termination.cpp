#include "driver/Termination.h"

#include <signal.h>

#include <array>

namespace driver {

namespace {

volatile sig_atomic_t g_requested = 0;

extern "C" void onTerminationSignal(int) {
    g_requested = 1;
}

}  // namespace

void installTerminationHandlers() {
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a script read from standard input stops waiting for
    // its next line. SA_RESETHAND: the second signal takes the default way.
    action.sa_flags = SA_RESETHAND;
    for (int signal : std::array{SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool terminationRequested() {
    return g_requested != 0;
}

}  // namespace driver
