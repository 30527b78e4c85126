/*
 * Passes the host's three messaging calls straight to the runtime's free functions and keeps no
 * state of its own.
 */
#include "host/RuntimeMessageService.h"

#include "kvt/messaging/MessagingService.h"

void RuntimeMessageService::initMessaging() { kvt::wireless::messaging::initMessaging(); }

void RuntimeMessageService::pollMessageListeners() {
    kvt::wireless::messaging::pollMessageListeners();
}

void RuntimeMessageService::shutdownMessaging() { kvt::wireless::messaging::shutdownMessaging(); }
