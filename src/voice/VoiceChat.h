#pragma once
// The voice chat object that the game transport creates at start-up.
// For now it is inert: no capture, no codec, no socket, nothing sent. It only
// keeps the list of peer addresses that the room layer hands it, so that
// starting and stopping the game never depends on voice.

#include <mutex>
#include <string>
#include <vector>

class VoiceChat {
public:
    VoiceChat() = default;
    ~VoiceChat() = default;
    VoiceChat(const VoiceChat&) = delete;
    VoiceChat& operator=(const VoiceChat&) = delete;

    void addPeer(const std::string& address);
    void removePeer(const std::string& address);
    void clearPeers();
    std::vector<std::string> peers() const;

private:
    mutable std::mutex peersMutex_;
    std::vector<std::string> peers_;
};

struct VoiceState {
    bool voiceDisabled = true;        // voice is off until the main menu turns it on
    VoiceChat* voiceChat = nullptr;   // owned by the game transport
    void reset();
};
VoiceState& voiceState();

// On the process's voice chat object; nothing when there is none.
void addVoicePeer(const std::string& address);
void removeVoicePeer(const std::string& address);
