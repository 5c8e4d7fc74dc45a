#pragma once
// The app's GL state as its calls have set it since its context was made,
// followed by the frame watch (FrameWatch.h), and what each draw of a frame
// does under it: a record whose key is the same for two draws only when they
// put the same pixels on the same picture under them (the state that decides
// it, the bound textures' content and parameters, the vertices and indices
// the draw reads), and the rectangle of the frame the draw can touch. Two
// frames whose records agree one by one draw the same picture over the same
// picture; where they part, the rectangles of the records that differ bound
// what can differ between their pictures.
#include <GLES/gl.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "FrameReplay.h"

namespace standin {
namespace detail {

// The client arrays a draw reads: vertex, colour, normal, point size, the
// palette's weights and indices, then one texture coordinate array a unit.
enum ArrayIndex {
    kVertex,
    kColor,
    kNormal,
    kPointSize,
    kWeight,
    kMatrixIndex,
    kTexCoord0,
    kArrayCount = kTexCoord0 + kTextureUnits
};

// A rectangle of the frame's pixels, x0 <= x < x1 and y0 <= y < y1, rows
// counted from the bottom as GL counts them.
struct PixelRect {
    int iX0 = 0;
    int iY0 = 0;
    int iX1 = 0;
    int iY1 = 0;

    bool Empty() const { return iX0 >= iX1 || iY0 >= iY1; }
    int64_t Area() const { return Empty() ? 0 : (int64_t)(iX1 - iX0) * (iY1 - iY0); }
    // Grows to take p_r in too (the bounding rectangle of both).
    void Add(const PixelRect& p_r);
    // What lies inside p_r too.
    PixelRect Within(const PixelRect& p_r) const;
    bool operator==(const PixelRect& p_r) const
    {
        return iX0 == p_r.iX0 && iY0 == p_r.iY0 && iX1 == p_r.iX1 && iY1 == p_r.iY1;
    }
};

// A draw of one upright textured rectangle whose texture lies on it without
// turning (a texel column down each pixel column, a texel row along each
// pixel row): what two such draws share when one is the other moved
// sideways, or its texture slid along its rows.
struct QuadShape {
    bool bOn = false;
    uint64_t uKey = 0;  // all that decides its pixels but where it stands across and which columns it shows
    float fX0 = 0, fX1 = 0, fY0 = 0, fY1 = 0;  // its edges, in the frame's pixels
    float fU0 = 0, fU1 = 0;                    // the texel columns at its left and right edge
    float fV0 = 0, fV1 = 0;                    // the texel rows at its bottom and top edge
    PixelRect clip;  // what of the frame it may reach: the viewport, and the scissor box when on
    GLuint uTexture = 0;
    bool bOverwrites = false;  // it writes its colour whatever was under it
};

// A draw or a clear, as the frame watch compares it with the last frame's.
struct DrawRecord {
    uint64_t uKey = 0;
    PixelRect rect;
    QuadShape shape;
    PixelRect opaque;           // what it paints whatever was there (a draw of one opaque rectangle)
    bool bCoversFrame = false;  // its first rectangle paints the whole frame so
};

// Follows a fresh context (GL's initial state) drawing into a frame of
// p_iWidth x p_iHeight.
void MirrorStart(int p_iWidth, int p_iHeight);
// The frame's own rectangle.
PixelRect MirrorFrameRect();

// A call that sets state from its arguments alone (capabilities, functions,
// masks, the current colour, the viewport and scissor box, texture
// environment and parameters), with the selectors as they are before it.
void MirrorState(Call p_eCall, const Selectors& p_sel, std::initializer_list<uint64_t> p_lArgs);
// A client array switched on or off.
void MirrorClientState(int p_iArray, bool p_bOn);
// A client array's pointer: its layout, the buffer bound (0: the app's
// memory) and the pointer or offset.
void MirrorPointer(int p_iArray, GLint p_iSize, GLenum p_eType, GLsizei p_iStride, GLuint p_uBuffer,
                   const void* p_pPointer);
// The current matrix of p_sel's mode loaded (null: the identity).
void MirrorMatrix(const Selectors& p_sel, const GLfixed* p_pMatrix);
// Buffer p_uBuffer given p_uBytes of data (null: of undefined content)
// with usage p_eUsage.
void MirrorBufferData(GLuint p_uBuffer, const void* p_pData, size_t p_uBytes, GLenum p_eUsage);
// Whether buffer p_uBuffer's store holds p_uBytes of p_pData as given with
// usage p_eUsage: giving them again would change nothing.
bool MirrorBufferHolds(GLuint p_uBuffer, const void* p_pData, size_t p_uBytes, GLenum p_eUsage);
// Texture p_uTexture given an image; p_uPixelBytes 0 for a layout not known.
void MirrorTexImage(GLuint p_uTexture, GLint p_iLevel, GLsizei p_iW, GLsizei p_iH, GLenum p_eFormat,
                    size_t p_uPixelBytes, const void* p_pData);
void MirrorDeleteBuffers(GLsizei p_iCount, const GLuint* p_pNames);
void MirrorDeleteTextures(GLsizei p_iCount, const GLuint* p_pNames);

// The record of a draw about to be made with the state as it is. False when
// what it reads lies outside the data it has (the app's error: GL draws
// nothing or fails), which the record then cannot vouch for.
bool MirrorDraw(const Selectors& p_sel, GLenum p_eMode, GLint p_iFirst, GLsizei p_iCount, GLenum p_eIndexType,
                const void* p_pIndices, bool p_bIndexed, DrawRecord& p_rRecord);
// The record of a clear of p_uMask.
DrawRecord MirrorClear(GLbitfield p_uMask);

// The scissor box and whether the test is on, as the app set them.
bool MirrorScissorOn();
PixelRect MirrorScissorBox();

}  // namespace detail
}  // namespace standin
