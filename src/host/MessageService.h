#pragma once
// The short-message service as the host drives it: started with the application, polled on
// every tick, shut down when the engine goes. User-interface thread only.

class MessageService {
public:
    virtual ~MessageService() = default;

    virtual void initMessaging() = 0;
    // Hands arrived notifications to their listeners.
    virtual void pollMessageListeners() = 0;
    virtual void shutdownMessaging() = 0;
};
