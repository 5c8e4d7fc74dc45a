/*
 * Defines two entity classes that report what the engine does to them, so tests can check the
 * order of life-cycle calls and the number of deletions. Both append to the one list behind Events
 * and add to the one counter behind Destroyed. These outlive a single test, so a fixture has to
 * reset them before it relies on their contents.
 */
#ifndef ENT_TEST_TYPES_H
#define ENT_TEST_TYPES_H

#include <string>
#include <vector>

#include "ZUL_String.h"
#include "ent/ENT_Entity2D.h"
#include "ent/ENT_EntityManager.h"
#include "ent/ENT_PropertyStream.h"

namespace enttest {

// What the test entities were asked to do, in order.
inline std::vector<std::string>& Events()
{
    // A static inside an inline function is one object for the whole program, so all test sources
    // share this list.
    static std::vector<std::string> s_events;
    return s_events;
}

inline int& Destroyed()
{
    static int s_iDestroyed = 0;
    return s_iDestroyed;
}

// A plain entity that records its life-cycle calls.
class TestNode : public ent::Entity {
public:
    // The id is drawn from the engine's counter during static initialisation, so its number
    // depends on the order of initialisation. Compare with s_uiTypeID, not with a literal.
    static inline unsigned s_uiTypeID = ent::s_uiNumEntities++;
    static ent::Entity* Create() { return new TestNode; }

    ~TestNode() override { ++Destroyed(); }
    const char* GetTypeName() const override { return "TestNode"; }
    unsigned GetTypeID() const override { return s_uiTypeID; }
    using ent::Entity::IsA;
    // Matches its own id alone, while TestSprite also passes the question on to its base class.
    bool IsA(unsigned int p_uTypeID) const override { return p_uTypeID == s_uiTypeID; }
    void SetDefaultName() override
    {
        str::print(m_szName, kNameSize, "TestNode%d", m_iID);
        // The name buffer is written directly here, so the hash has to be brought up to date by
        // hand.
        UpdateNameHash();
    }
    void PreInit() override { Events().push_back(std::string("pre:") + m_szName); }
    void PostInit() override { Events().push_back(std::string("post:") + m_szName); }
    void InitLinks() override
    {
        // Recorded before the base call, so a parent's entry comes ahead of those its children
        // add.
        Events().push_back(std::string("links:") + m_szName);
        ent::Entity::InitLinks();
    }
    void Update(math::Fixed p_fDeltaTime) override
    {
        Events().push_back(std::string("update:") + m_szName);
        ent::Entity::Update(p_fDeltaTime);
    }
    void Render() override
    {
        Events().push_back(std::string("render:") + m_szName);
        ent::Entity::Render();
    }
};

// A 2D entity with a link to another entity.
class TestSprite : public ent::Entity2D {
public:
    static inline unsigned s_uiTypeID = ent::s_uiNumEntities++;
    static ent::Entity* Create() { return new TestSprite; }

    ~TestSprite() override { ++Destroyed(); }
    const char* GetTypeName() const override { return "TestSprite"; }
    unsigned GetTypeID() const override { return s_uiTypeID; }
    using ent::Entity::IsA;
    bool IsA(unsigned int p_uTypeID) const override { return p_uTypeID == s_uiTypeID || ent::Entity2D::IsA(p_uTypeID); }
    void SetDefaultName() override
    {
        str::print(m_szName, kNameSize, "TestSprite%d", m_iID);
        UpdateNameHash();
    }
    void Serialize(ent::PropertyStream* p_pStream) override
    {
        ent::Entity2D::Serialize(p_pStream);
        // Comes after the base fields, which makes Target the ninth and last property.
        p_pStream->Serialize(ent::PT_LINK, "Target", &m_iTarget, nullptr, true, nullptr);
    }
    void PreInit() override { Events().push_back(std::string("pre:") + m_szName); }
    void PostInit() override { Events().push_back(std::string("post:") + m_szName); }
    void LoadToVRAM() override
    {
        Events().push_back(std::string("vram:") + m_szName);
        ent::Entity2D::LoadToVRAM();
    }

    // -1 means no target.
    int32_t m_iTarget = -1;
};

}  // namespace enttest

#endif
