#ifndef SCN_AUTONAMEDREGISTRY_H
#define SCN_AUTONAMEDREGISTRY_H

#include "ZUL_HashTable.h"

namespace scene {

class Node;

// The top-level nodes of a scene by name. Every registered node gets a name
// that is unique in the scene: a taken name is numbered after its last '_'
// (Tree, Tree_0, Tree_1, ...). Names match by their text, as in every
// ZUL::HashTable: two names of one 65599 hash are two names.
class AutonamedRegistry {
public:
    static const char* const s_strAutoNamePrefix;
    static const unsigned kNameBufferSize = 256;
    // Numbers go no further right than this, so that five digits fit.
    static const unsigned kLastNumberPosition = 246;
    static const int kNumberCount = 65535;

    AutonamedRegistry();
    ~AutonamedRegistry() = default;
    AutonamedRegistry(const AutonamedRegistry&) = delete;
    AutonamedRegistry& operator=(const AutonamedRegistry&) = delete;

    // Registers the node under the prefix, or its own name when the prefix
    // is null, or Node_0 when that is null too, made unique. False, with the
    // node's name and the registry unchanged, when no unique variant exists,
    // and for a parent-owned node, which its parent deletes.
    bool Add(Node* p_pNode, const char* p_sPrefix);
    // Rewrites the name in the 256-character buffer into one not registered.
    bool FindAutoName(char* p_sBuffer);
    // The node registered under exactly this name, or null.
    Node* Find(const char* p_sName) const;
    // Renames a registered node, numbering the new name when it is taken.
    // False for a node that is not registered (it then renames itself). A
    // name that cannot be made unique is refused: the node keeps its name and
    // entry, with a warning, and the result is true.
    bool UpdateName(Node* p_pNode, const char* p_sName);
    // Drops the node's entry, wherever it is; false when it has none.
    bool Remove(Node* p_pNode);
    bool IsRegistered(const Node* p_pNode) const { return KeyOf(p_pNode) != nullptr; }
    // Empties every slot.
    void Clear() { m_table.Clear(); }

    ZUL::HashTable<Node*> m_table;

private:
    bool IsTaken(const char* p_sName) const;
    // The key of the node's entry: its own name when that maps to it, else
    // found by a walk over the table (a node renamed by other means keeps its
    // entry under the old name); null when it has none.
    const char* KeyOf(const Node* p_pNode) const;
};

}  // namespace scene

#endif
