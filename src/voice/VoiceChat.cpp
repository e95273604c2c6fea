#include "voice/VoiceChat.h"

#include <algorithm>

namespace {
VoiceState state;
}

void VoiceChat::addPeer(const std::string& address) {
    std::lock_guard lock(peersMutex_);
    if (std::find(peers_.begin(), peers_.end(), address) == peers_.end()) peers_.push_back(address);
}

void VoiceChat::removePeer(const std::string& address) {
    std::lock_guard lock(peersMutex_);
    auto it = std::find(peers_.begin(), peers_.end(), address);
    if (it != peers_.end()) peers_.erase(it);
}

void VoiceChat::clearPeers() {
    std::lock_guard lock(peersMutex_);
    peers_.clear();
}

std::vector<std::string> VoiceChat::peers() const {
    std::lock_guard lock(peersMutex_);
    return peers_;
}

void VoiceState::reset() {
    voiceDisabled = true;
    voiceChat = nullptr;
}

VoiceState& voiceState() { return state; }

void addVoicePeer(const std::string& address) {
    if (state.voiceChat) state.voiceChat->addPeer(address);
}

void removeVoicePeer(const std::string& address) {
    if (state.voiceChat) state.voiceChat->removePeer(address);
}
