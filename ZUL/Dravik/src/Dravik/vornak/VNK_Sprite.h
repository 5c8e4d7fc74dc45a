#ifndef VNK_SPRITE_H
#define VNK_SPRITE_H

#include <cstdint>

#include "ZUL_HashTable.h"
#include "ZUL_List.h"
#include "ZUL_SharedPtr.h"
#include "gfx/2D/GFX_Quad2D.h"
#include "gfx/common/GFX_Color.h"
#include "math/MATH_BoundVol2D.h"
#include "math/MATH_Fixed.h"
#include "math/MATH_Matrix4.h"
#include "math/MATH_Vec2D.h"
#include "math/MATH_Vec3D.h"
#include "scene/SCN_DebugLines.h"
#include "vornak/VNK_Records.h"

namespace gfx {
class Material;
class MaterialInstance;
class Texture;
}  // namespace gfx
namespace io {
class File;
}
namespace pfx {
class Effect;
}

namespace vornak {

// One animated 2D sprite made of nodes: it plays the animations of a shared
// .vnkb (packed or keyframed) or XML sprite file, poses one quad per quad node
// and one particle effect per effect node, and reports animation ends and frame
// events to an optional controller. Position, scale, rotation, flips, colour and
// the other public state members are written directly by their users, who then
// clear m_bNodesValid; the quads are posed lazily at the next query or draw.
class Sprite {
public:
    // ---- Records of the file, read in place (little-endian, 4-byte aligned) ----

    // One event parameter: two words passed through unread, and a text.
    struct Param {
        uint32_t m_uWord0;
        uint32_t m_uWord1;
        RelPtr<const char> m_szString;  // null when none

        const char* GetString() const { return m_szString.Get(); }
    };
    static_assert(sizeof(Param) == 12, "a parameter record is 12 bytes");

    // A frame event: name, parameter count and parameters (null when 0).
    struct VNKBEvent {
        RelPtr<const char> name;
        uint32_t paramCount;
        RelPtr<Param> params;
    };
    static_assert(sizeof(VNKBEvent) == 12, "an event record is 12 bytes");

    struct VNKBNode {
        RelPtr<const char> name;
        // Effect node: its .pfx file. Quad node: after loading, the index of
        // its atlas texture in the file's texture list (TextureIndex).
        RelPtr<const char> resource;
        uint32_t flags;
        int16_t width;
        uint16_t height;
        int16_t atlasX;  // -1: the whole texture
        int16_t atlasY;
        RelPtr<const math::Fixed> matrix;  // 16 values in math::Matrix4 order
        uint8_t color[4];
        math::Fixed offsetX;
        math::Fixed offsetY;

        const char* GetName() const { return name.Get(); }
        const char* GetResourceName() const { return IsQuad() ? nullptr : resource.Get(); }
        uint32_t TextureIndex() const { return static_cast<uint32_t>(resource.m_iOffset); }
        bool IsQuad() const { return IsQuadNode(flags); }
        bool IsEffect() const { return IsEffectNode(flags); }
    };
    static_assert(sizeof(VNKBNode) == 36, "a packed node record is 36 bytes");

    struct VNKBFrame {
        uint32_t frameNumber;
        uint32_t reserved;
        math::Fixed hotspotX;
        math::Fixed hotspotY;
        uint32_t nodeCount;
        RelPtr<VNKBNode> nodes;
        RelPtr<VNKBEvent> onEnter;
        RelPtr<VNKBEvent> onLeave;
        RelPtr<const char> sound;
    };
    static_assert(sizeof(VNKBFrame) == 36, "a packed frame record is 36 bytes");

    struct VNKBAnim {
        RelPtr<const char> name;
        uint32_t reserved0;
        math::Fixed fps;
        uint32_t frameCount;
        RelPtr<VNKBFrame> frames;
        uint32_t type;  // 0 play_once, 1 loop, 2 toggle
        uint32_t reserved1;
    };
    static_assert(sizeof(VNKBAnim) == 28, "a packed animation record is 28 bytes");

    // One key of a keyframed node.
    struct Keyframe {
        enum KeyedComponents : uint16_t {
            kPosition = 1,
            kPivot = 2,
            kRotation = 4,
            kScale = 8,
            kColor = 16,
            kAtlasRegion = 32,
            kVisible = 64,
            kOn = 128
        };
        int16_t frame;
        uint16_t components;
        uint16_t atlasIndex;
        uint8_t visible;
        uint8_t on;
        math::Vec3D position;  // z: depth
        math::Vec3D rotation;  // degrees
        math::Vec3D scale;
        math::Vec2D pivot;
        uint8_t color[4];

        math::Fixed GetTime() const { return math::Fixed::FromRaw(static_cast<int32_t>(frame) * 65536); }
        bool Carries(KeyedComponents p_e) const { return (components & p_e) == p_e; }
    };
    static_assert(sizeof(Keyframe) == 56, "a key record is 56 bytes");

    // One image a keyframed quad node can show.
    struct NPAtlas {
        uint32_t texture;  // after loading: index in the file's texture list
        int16_t width;
        uint16_t height;
        int16_t x;  // -1: the whole texture
        int16_t y;
        math::Fixed offsetX;
        math::Fixed offsetY;
    };
    static_assert(sizeof(NPAtlas) == 20, "an atlas record is 20 bytes");

    struct NPNodeData {
        RelPtr<const char> name;
        RelPtr<const char> resource;  // .pfx file of an effect node
        uint32_t flags;
        uint16_t width;
        uint16_t height;
        int16_t parent;  // -1: root
        uint16_t childCount;
        RelPtr<NPNodeData> firstChild;  // written by the loader
        uint16_t atlasCount;
        uint16_t keyCount;
        RelPtr<Keyframe> firstKey;   // null when keyCount is 0
        RelPtr<NPAtlas> firstAtlas;  // null when atlasCount is 0

        const char* GetName() const { return name.Get(); }
        bool IsQuad() const { return IsQuadNode(flags); }
        Keyframe* GetPreviousKey(math::Fixed p_fTime, Keyframe::KeyedComponents p_eComponent) const;
        Keyframe* GetNextKey(math::Fixed p_fTime, Keyframe::KeyedComponents p_eComponent) const;
        void GetKeys(math::Fixed p_fTime, Keyframe::KeyedComponents p_eComponent, Keyframe** p_ppPrevious,
                     Keyframe** p_ppNext, math::Fixed* p_pFraction) const;
        bool IsVisible(math::Fixed p_fTime) const;
        bool IsOn(math::Fixed p_fTime) const;
    };
    static_assert(sizeof(NPNodeData) == 36, "a keyframed node record is 36 bytes");

    struct NPEventEntry {
        int32_t frame;
        VNKBEvent event;
    };
    static_assert(sizeof(NPEventEntry) == 16, "an event entry is 16 bytes");

    struct NPSoundEntry {
        int32_t frame;
        RelPtr<const char> sound;
    };
    static_assert(sizeof(NPSoundEntry) == 8, "a sound entry is 8 bytes");

    struct NPAnimBody {
        uint32_t reserved;
        math::Fixed hotspotX;
        math::Fixed hotspotY;
        uint16_t nodeCount;
        uint16_t rootCount;  // written by the loader
        RelPtr<NPNodeData> nodes;
        uint32_t atlasCount;
        RelPtr<NPAtlas> atlases;
        uint32_t keyCount;
        RelPtr<Keyframe> keys;
        uint16_t onEnterCount;
        uint16_t onLeaveCount;
        RelPtr<NPEventEntry> onEnter;
        RelPtr<NPEventEntry> onLeave;
        uint32_t soundCount;
        RelPtr<NPSoundEntry> sounds;
    };
    static_assert(sizeof(NPAnimBody) == 56, "an animation body is 56 bytes");

    struct NPAnimData {
        RelPtr<const char> name;
        uint32_t reserved0;
        math::Fixed fps;
        uint32_t lastFrame;
        RelPtr<NPAnimBody> body;
        uint32_t type;
        uint32_t reserved1;
    };
    static_assert(sizeof(NPAnimData) == 28, "a keyframed animation record is 28 bytes");

    // ---- Runtime records ----

    // One node of a sprite's own tree of a keyframed animation.
    struct FrameNode {
        FrameNode();
        math::Matrix4 GetMatrixAtTime(math::Fixed p_fTime);
        void DestroyChildren();
        bool HasBoundingVolume(math::Fixed p_fTime, const char* p_szName) const;
        bool HasNode(math::Fixed p_fTime, const char* p_szName) const;
        void RecomputeBoundingBox(math::Fixed p_fTime, int& p_iQuadIndex, gfx::Quad2D* p_pQuads, gfx::Box& p_box);
        FrameNode* GetNode(const char* p_szName);

        math::Vec3D m_vRotationOffset;
        math::Vec3D m_vPositionOffset;
        math::Vec3D m_vScaleFactor;
        math::Fixed m_fDepth;
        math::Matrix4 m_mLocal;
        math::Matrix4 m_mNode;
        uint32_t m_iNumChildren;
        FrameNode* m_pChildren;
        NPNodeData* m_pNodeData;
        gfx::Quad2D* m_pQuad;
    };

    // A sprite's node tree of one keyframed animation.
    struct NPAnim {
        uint32_t m_uNumRoots;
        FrameNode* m_pRoots;
    };

    // The view of one animation of the file.
    struct AnimWrapper {
        VNKBAnim* m_pVNKBAnim;
        NPAnimData* m_pNPAnimData;
        NPAnim* m_pNPAnim;

        const char* GetName() const;
        math::Fixed GetFPS() const;
        int GetAnimType() const;
        int GetNumFrames() const;
        const math::Vec2D& GetHotspot(int p_iFrame) const;
        const char* GetSFX(int p_iFrame) const;
        VNKBEvent* GetOnEnter(int p_iFrame) const;
        VNKBEvent* GetOnLeave(int p_iFrame) const;
        VNKBFrame* GetFrame(int p_iFrame) const;
        NPAnimBody* GetBody() const;

        // Bounding volumes at a frame.
        int GetNumBoundingVolumes(int p_iFrame) const;
        math::BoundVol2D GetBoundingVolume(int p_iFrame, unsigned int p_uIndex, const Sprite* p_pSprite) const;
        math::BoundVol2D GetBoundingVolume(int p_iFrame, const char* p_szName, const Sprite* p_pSprite) const;
        bool HasBoundingVolume(int p_iFrame, const char* p_szName) const;

        // Node queries at a frame.
        int GetQuadIndex(int p_iFrame, unsigned int p_uIndex) const;
        int GetQuadIndexWithNodeName(int p_iFrame, const char* p_szName) const;
        const char* GetQuadNameAtIndex(int p_iFrame, unsigned int p_uIndex) const;
        int GetNumQuads(int p_iFrame) const;
        bool HasNode(int p_iFrame, const char* p_szName) const;
        FrameNode* GetFrameNode(const char* p_szPath) const;

        void RecomputeBoundingBox(int p_iFrame, gfx::Quad2D* p_pQuads, gfx::Box& p_box) const;
    };

    // One loaded sprite file, shared by all sprites that show it.
    class LoadedFile {
    public:
        explicit LoadedFile(const char* p_szName);
        ~LoadedFile();
        LoadedFile(const LoadedFile&) = delete;
        LoadedFile& operator=(const LoadedFile&) = delete;

        int GetNumAnims() const;
        bool HasKey(const char* p_szName) const;
        void InsertAnim(const char* p_szName, VNKBAnim* p_pAnim);
        void InsertAnim(const char* p_szName, NPAnimData* p_pAnim);
        const char* GetAnim(int p_iIndex) const;
        AnimWrapper GetAnim(const char* p_szName, NPAnim* p_pAnims) const;
        void GenerateAnims(unsigned& p_uCount, NPAnim*& p_pAnims) const;
        unsigned GetTextureCreationFlags() const;
        static void PopulateChildFrameNodes(FrameNode* p_pNode, NPNodeData* p_pData);

        void PreloadAllEffects();
        void UnloadAllEffects();
        pfx::Effect** BatchEffects(int& p_iCount);

        // The atlas texture of a quad node's or atlas record's texture index.
        gfx::Texture* GetTexture(uint32_t p_uIndex) const
        {
            return p_uIndex < m_lTextureList.GetCount() ? m_lTextureList[p_uIndex] : nullptr;
        }

        uint8_t* m_pData;
        int32_t m_iRefCount;
        int32_t m_iNumQuadSlots;
        int32_t m_iNumEffectSlots;
        ZUL::HashTable<ZUL::sptr<gfx::Texture> > m_textures;
        ZUL::List<ZUL::sptr<gfx::Material> > m_lMaterials;
        char* m_sName;
        uint8_t m_bPreloaded;
        uint8_t m_bPacked;
        ZUL::HashTable<NPAnimData*> m_npAnims;
        ZUL::HashTable<VNKBAnim*> m_vnkbAnims;

        // Beside the listed fields: the header flags, the atlas textures by
        // index (held by m_textures), the key the file is registered under,
        // whether it came from XML, and how many of the references are preloads.
        uint32_t m_uHeaderFlags;
        uint32_t m_uDataSize;
        ZUL::List<gfx::Texture*> m_lTextureList;
        ZUL::HashTable<uint32_t> m_textureIndices;
        char* m_sKey;
        uint8_t m_bFromXml;
        int32_t m_iNumPreloads;

    private:
        // Calls p_fn(name) for each effect file of the walk, once per name record.
        template <class F>
        void ForEachEffectFile(F p_fn);
    };

    // Callbacks of a sprite; every operation has a default.
    class Controller {
    public:
        virtual void VornakAnimFinished(const char* p_szAnim);
        virtual void VornakAnimLooped(const char* p_szAnim);
        virtual bool VornakShouldAnimLoop(const char* p_szAnim);
        virtual void VornakAnimToggled(const char* p_szAnim);
        virtual bool VornakShouldAnimToggle(const char* p_szAnim);
        virtual void VornakPlaySound(const char* p_szSound);
        virtual void VornakFrameOnEnter(const char* p_szEvent, Param* p_pParams, int p_iCount);
        virtual void VornakFrameOnLeave(const char* p_szEvent, Param* p_pParams, int p_iCount);

    protected:
        ~Controller() = default;
    };

    enum RenderType { RENDER_ALL = 0, RENDER_BEFORE_NODE = 1, RENDER_AFTER_NODE = 2 };
    typedef void (*DestroyCallback)(Sprite* p_pSprite, void* p_pData);
    struct DestroyListener {
        DestroyCallback m_pCallback;
        void* m_pData;
    };
    static constexpr int kMaxDestroyListeners = 4;

    Sprite(const char* p_szFile, const char* p_szVariant);
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Playback.
    void SetAnim(const char* p_szName, bool p_bReverse);
    void Update(math::Fixed p_fDeltaTime);
    void SetFrame(int p_iFrame, bool p_bFirePastEvents);
    void FirePastEventsToFrame(int p_iFrame);
    void SetAnimTime(math::Fixed p_fTime);
    void Stop();
    void Start();
    void Restart();
    void UpdatePFX(math::Fixed p_fDeltaTime);

    // Node overrides.
    void HideNode(const char* p_szName);
    void ShowNode(const char* p_szName);
    void SetNodeColor(const char* p_szName, const gfx::Color4b& p_color);
    void RemoveNodeColor(const char* p_szName);
    void ReplaceNode(const char* p_szName, gfx::Quad2D* p_pQuad, const math::Vec2D& p_vOffset, math::Fixed p_fRotation,
                     const math::Vec2D& p_vPivot);
    void SetClip(bool p_bOn, int p_x, int p_y, int p_w, int p_h);

    // Animation queries.
    bool HasAnim(const char* p_szName) const;
    bool AnimExists(const char* p_szName) const;
    const char* GetAnim(int p_iIndex) const;
    const char* GetFirstAnimWithBoundingVolume(const char* p_szVolume) const;
    const math::Vec2D& GetFrameHotSpot() const;

    void AddDestroyListener(DestroyCallback p_pCallback, void* p_pData);
    void RemoveDestroyListener(DestroyCallback p_pCallback, void* p_pData);

    // Node update and quads.
    void UpdateNodes();
    void ForceUpdateNodes();
    void UpdateFrameNode(FrameNode* p_pNode, bool p_bPlaced, const math::Vec2D& p_vHotspot,
                         const math::Matrix4& p_mPlacement, int& p_iQuadIndex, int& p_iEffectIndex,
                         const math::Matrix4& p_mParent);
    void RecomputeBoundingBox();
    math::Fixed GetFrameTime() const;

    // Bounding volumes of the current frame.
    int GetNumBoundingVolumes() const;
    math::BoundVol2D GetBoundingVolume(const char* p_szName) const;
    math::BoundVol2D GetBoundingVolume(unsigned int p_uIndex) const;
    bool HasBoundingVolume(const char* p_szName) const;
    math::BoundVol2D GetBoundVolFromVNKBNode(VNKBNode* p_pNode) const;
    math::BoundVol2D GetBoundVolFromNPNodeData(FrameNode* p_pNode) const;

    // Node queries of the current frame.
    math::Matrix4 GetNodeMatrix(const char* p_szName, bool p_bPrefix, int p_iStart, int* p_pFoundIndex);
    math::Matrix4 FindNodeMatrix(const char* p_szName, bool p_bPrefix, int p_iStart, int* p_pFoundIndex);
    math::Matrix4 GetLocalNodeMatrix(const char* p_szName, bool p_bPrefix, int p_iStart, int* p_pFoundIndex);
    gfx::Quad2D* GetNodeQuad(const char* p_szName);
    gfx::Quad2D* GetQuadAtIndex(unsigned int p_uIndex);
    const char* GetQuadNameAtIndex(unsigned int p_uIndex) const;
    int GetNumQuads() const;
    bool HasNode(const char* p_szName) const;

    // Drawing into the active render queue.
    void Render(RenderType p_eType, const char* p_szName, bool* p_pCulled);

    // Loaded files.
    static LoadedFile* Load(const char* p_szPath, bool p_bPreload);
    static LoadedFile* Load(const char* p_szPath, char* p_pBuffer, int p_iSize, bool p_bPreload);
    static LoadedFile* LoadFromVNKB(const char* p_szPath, bool p_bPreload);
    static LoadedFile* LoadFromXml(const char* p_szPath, bool p_bPreload);
    static LoadedFile* LoadFromVNKB(const char* p_szPath, char* p_pBuffer, int p_iSize, bool p_bPreload);
    static LoadedFile* LoadFromXml(const char* p_szPath, char* p_pBuffer, int p_iSize, bool p_bPreload);
    static LoadedFile* LoadNonPackedFromVNKB(LoadedFile* p_pFile, const char* p_szPath);
    static void SortNonPackedNodes(unsigned short& p_uRootCount, unsigned short p_uNodeCount, NPNodeData* p_pNodes);
    // The deepest node tree a keyframed file may hold, counting the root as
    // one level: the trees are walked by recursion (update, drawing, bounds,
    // queries, freeing), so a deeper file is refused at load.
    static constexpr int kMaxNodeDepth = 256;
    // The number of levels of an animation's node tree as SortNonPackedNodes
    // linked it (0 for no nodes).
    static int NonPackedTreeDepth(unsigned short p_uNodeCount, const NPNodeData* p_pNodes);
    static int QSortComparator(const void* p_pA, const void* p_pB);
    static LoadedFile* GetPreloadedFile(const char* p_szName);
    static void Preload(const char* p_szPath, char* p_pBuffer, int p_iSize);
    static void CreateVariant(const char* p_szVariantName, const char* p_szPath,
                              ZUL::HashTable<const char*>* p_pReplacements);
    static void Unload(const char* p_szName);
    static void DestroyVariant(const char* p_szVariantName);
    static void GetPathPrefix(const char* p_szPath);
    static void DumpLoadedFiles(io::File* p_pOut);
    static void PlaySoundInternal(const char* p_szSound);

    static ZUL::HashTable<LoadedFile*>* m_loadedFiles;
    static const char* m_strVariantName;
    static ZUL::HashTable<const char*>* m_pReplacementAtlasTable;
    static char m_strPathPrefix[256];
    static char m_strFullPath[256];

    // ---- State (public: placed and styled by its users) ----
    AnimWrapper m_currAnim;
    uint32_t m_uNumNPAnims;
    NPAnim* m_pNPAnims;
    int32_t m_iFrame;
    int32_t m_iDirection;
    math::Fixed m_fRotation;
    math::Fixed m_fTime;
    math::Fixed m_fSpeed;
    math::Fixed m_fFPS;
    math::Vec2D m_vPos;
    math::Vec2D m_vScale;
    ZUL::HashTable<gfx::Quad2D*> m_replacementQuads;
    ZUL::HashTable<math::Vec2D> m_replacementOffsets;
    ZUL::HashTable<math::Fixed> m_replacementRotations;
    ZUL::HashTable<math::Vec2D> m_replacementPivots;
    ZUL::HashTable<bool> m_hiddenNodes;
    ZUL::HashTable<gfx::Color4b> m_nodeColors;
    ZUL::HashTable<ZUL::sptr<gfx::MaterialInstance> > m_nodeMaterials;
    uint8_t m_bVisible;
    uint8_t m_bFinished;
    uint8_t m_bPaused;
    uint8_t m_bFlipX;
    uint8_t m_bFlipY;
    uint8_t m_bCullToView;
    Controller* m_pController;
    gfx::Quad2D* m_pQuads;
    ZUL::List<FrameNode*> m_frameNodes;
    ZUL::sptr<gfx::MaterialInstance>* m_pDefaultMaterials;
    pfx::Effect** m_ppEffects;
    pfx::Effect** m_ppBatchedEffects;
    int32_t m_iNumActiveEffects;
    int32_t m_iNumBatchedEffects;
    gfx::Color4b m_color;
    uint8_t m_bTint;
    LoadedFile* m_pFile;
    uint8_t m_bClip;
    int32_t m_clipX;
    int32_t m_clipY;
    int32_t m_clipW;
    int32_t m_clipH;
    uint8_t m_bFlushAroundEffects;
    gfx::Box m_box;
    uint8_t m_bBoxDirty;
    uint8_t m_bNodesValid;
    uint8_t m_bHotspotOverride;
    math::Vec2D m_vHotspotOverride;
    DestroyListener m_destroyListeners[kMaxDestroyListeners];
    uint8_t m_bEnterPending;
    uint8_t m_bDrawBox;
    scene::DebugLines m_debugLines;
    int32_t m_bLinearFilter;

    // Number of quads in m_pQuads (the file's quad-slot count).
    int32_t m_iNumQuads;

private:
    void EnterFrame(int p_iFrame);
    void LeaveFrame(int p_iFrame);
    void ApplyEndRule();
    void DeleteSlotEffects();
    bool IsPlaced() const;
    math::Matrix4 PlacementMatrix(const math::Vec2D& p_vHotspot) const;
    math::Vec2D CurrentHotspot() const;
    // A node matrix, placed when the sprite is, moved to the sprite's position
    // less the hotspot.
    math::Matrix4 NodeToWorld(const math::Matrix4& p_mNode, const math::Vec2D& p_vHotspot) const;
    void PoseNodeQuad(gfx::Quad2D& p_quad, const char* p_szNode, const math::Vec2D& p_vHotspot, math::Matrix4 p_w,
                      const gfx::Color4b& p_c);
    bool RenderFrameNode(FrameNode* p_pNode, int& p_iQuad, int& p_iEffect, bool& p_bFound, RenderType p_eType,
                         const char* p_szName);
    void PrepareQuad(gfx::Quad2D* p_pQuad, const char* p_szNode, uint32_t p_uFlags, bool p_bReplaced);
    void RenderEffect(int p_iIndex);
};

// A whole frame number as a 16.16 time.
math::Fixed WholeFrame(int p_iFrame);
// Empty box of a sprite: min 2147483647, max -2147483647 (raw 16.16).
void MakeEmptyBox(gfx::Box& p_box);
// Grows a box by another box's two x and two y values.
void GrowBox(gfx::Box& p_box, const gfx::Box& p_other);

}  // namespace vornak

#endif
