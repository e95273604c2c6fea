#pragma once
// Connects the front end's seams to the room layer and the transport, and
// the room layer's chat and talent hooks to the chat console. The game calls
// it once at start-up (after the transport exists); tests may override single
// seams afterwards.

namespace frontend {

void wireFrontendToRoomLayer();

}  // namespace frontend
