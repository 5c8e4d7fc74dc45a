#pragma once
// Parts of the sprite files the title tests make by code: an atlas cell
// placed in the sprite, a frame of cells and a named animation of frames.
#include <string>
#include <vector>

#include "vornak/VnkbWriter.h"

namespace spriteparts {

// One atlas cell placed at (p_iPosX, p_iPosY) in the sprite.
inline vnktest::WNode Cell(const std::string& p_sName, const std::string& p_sAtlas, int p_iX, int p_iY, int p_iW,
                           int p_iH, int p_iPosX, int p_iPosY)
{
    vnktest::WNode n;
    n.name = p_sName;
    n.resource = p_sAtlas;
    n.width = static_cast<int16_t>(p_iW);
    n.height = static_cast<uint16_t>(p_iH);
    n.atlasX = static_cast<int16_t>(p_iX);
    n.atlasY = static_cast<int16_t>(p_iY);
    n.matrix[12] = vnktest::Fx(p_iPosX);
    n.matrix[13] = vnktest::Fx(p_iPosY);
    return n;
}

inline vnktest::WFrame Frame(const std::vector<vnktest::WNode>& p_nodes)
{
    vnktest::WFrame f;
    f.nodes = p_nodes;
    return f;
}

inline vnktest::WAnim Anim(const std::string& p_sName, const std::vector<vnktest::WFrame>& p_frames, bool p_bLoop,
                           int p_iFps = 10)
{
    vnktest::WAnim a;
    a.name = p_sName;
    a.fps = vnktest::Fx(p_iFps);
    a.type = p_bLoop ? 1 : 0;
    a.frames = p_frames;
    return a;
}

}  // namespace spriteparts
