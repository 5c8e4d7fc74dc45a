#pragma once
// The window's icon, from a PNG file of the title.
#include <SDL.h>

#include <string>

namespace standin {
namespace detail {

// Gives the window the picture of the PNG file at p_sPath as its icon. A
// missing file is skipped quietly (a title need not have one); an unreadable
// one gets a debug line. Either way the window keeps SDL's own.
void SetWindowIcon(SDL_Window* p_pWindow, const std::string& p_sPath);

}  // namespace detail
}  // namespace standin
