// A message of the game's on-screen queue.
#include "KovoTextMessage.h"

CKovoTextMessage::~CKovoTextMessage() = default;
