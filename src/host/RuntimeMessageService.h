#pragma once
// The host's message service over the runtime's short-message service
// (kvt/messaging/MessagingService.h). On a desktop the service finds no message store
// and stays idle.

#include "host/MessageService.h"

class RuntimeMessageService : public MessageService {
public:
    void initMessaging() override;
    void pollMessageListeners() override;
    void shutdownMessaging() override;
};
