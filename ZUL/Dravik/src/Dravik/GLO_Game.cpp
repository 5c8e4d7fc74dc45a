/*
 * Defines the shared game pointer and clock, plus default handlers a game may override.
 */
#include "GLO_Game.h"

namespace dravik {

Game* Game::m_pGame = nullptr;
math::Fixed Game::m_fElapsedTime;

void Game::OnFileError(const char*, io::File::FileOperation) {}

void Game::UpdateElapsedTime(math::Fixed p_fDt)
{
    m_fElapsedTime += p_fDt;
}

}  // namespace dravik
