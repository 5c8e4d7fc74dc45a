#ifndef VNK_LOADING_H
#define VNK_LOADING_H

// Shared between the sprite file loaders; not part of the sprite's interface.
#include <cstdint>

#include "vornak/VNK_Sprite.h"

namespace vornak {

class FileImage;

// The image being relocated; loads never interleave.
extern FileImage* g_pLoadingImage;

// Index in the file's texture list of an atlas name, creating the texture on
// first use (path prefix and replacement table apply to .vnkb files only).
uint32_t ResolveAtlas(Sprite::LoadedFile* p_pFile, const char* p_szName, bool p_bFromXml);
// Checks and links the records of p_pFile->m_pData; false (logged) when damaged.
bool RelocateImage(Sprite::LoadedFile* p_pFile, const char* p_szPath);
bool RelocateEvent(FileImage& p_img, Sprite::VNKBEvent* p_pEvent);
// Enters a file in the loaded-file table under a key (creating the table).
void RegisterFile(Sprite::LoadedFile* p_pFile, const char* p_szKey);
// Removes the file's own entry (only when the entry is this file), deleting an empty table.
void UnregisterFile(Sprite::LoadedFile* p_pFile);

}  // namespace vornak

#endif
