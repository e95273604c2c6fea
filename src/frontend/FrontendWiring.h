#pragma once
// Connects the room layer's chat and talent hooks to the chat console and
// the lobby's talent codes. The network service calls it when the transport
// starts; tests may override single hooks afterwards.

namespace frontend {

void wireFrontendToRoomLayer();

}  // namespace frontend
