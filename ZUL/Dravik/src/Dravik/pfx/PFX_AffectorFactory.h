#ifndef PFX_AFFECTORFACTORY_H
#define PFX_AFFECTORFACTORY_H

namespace pfx {

class Affector;
class Effect;

// Makes affectors by the type names of the effect files.
class AffectorFactory {
public:
    struct TypeDescriptor {
        const char* m_szDescription;
        const char* m_szType;
    };

    static const int kNumTypes = 8;

    // Case-sensitive type names; "fade_out_affector" is taken for a fade
    // affector and "affector" gives a plain one. Null for an unknown type.
    static Affector* CreateAffector(const char* p_szType, bool p_bShared, Effect* p_pEffect);
    // Points p_ppOut at the descriptor table and returns its length.
    static int GetSupportedTypes(TypeDescriptor** p_ppOut);
    static int GetSupportedTypes(const TypeDescriptor** p_ppOut);
};

}  // namespace pfx

#endif
