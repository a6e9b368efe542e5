/*
 * Keeps one handler for pal_host_leaving to call; registering another replaces it.
 */
#include "platform/host/host_leaving.h"

namespace {

void (*leaving_handler)() = nullptr;

}  // namespace

void pal_on_host_leaving(void (*handler)()) {
    leaving_handler = handler;
}

void pal_host_leaving() {
    if (leaving_handler != nullptr) leaving_handler();
}
