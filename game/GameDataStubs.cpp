// Operations not written yet.
#include "GameData.h"
#include "GameSaveLines.h"

void GameData::NextLevel(zoq::ZOQBaseState*) {}
void GameData::AttachViewToNode(gui::View*, char*, gui::VornakSprite*) {}
