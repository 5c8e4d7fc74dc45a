#ifndef GAME_CREDITSMANAGER_H
#define GAME_CREDITSMANAGER_H

#include "math/MATH_Fixed.h"

namespace xml {
class Document;
class Element;
}  // namespace xml
namespace gui {
class View;
}

namespace zoq {

// Builds the credits screen's scrolling column from an XML file: named text
// styles, then the lines and pictures in file order, stacked downward as gui
// views inside a container view. The views belong to the container.
class CreditsManager {
public:
    struct Style {
        const char* m_sFont;
        const char* m_sName;
        math::Fixed m_fFontSize;
        math::Fixed m_fSpacing;
        math::Fixed m_fRed;
        math::Fixed m_fGreen;
        math::Fixed m_fBlue;
    };
    enum LineKind { KIND_TEXT = 0, KIND_IMAGE = 1 };
    struct CreditLine {
        const char* m_sText;
        Style* m_pStyle;
        int m_iKind;
    };

    CreditsManager(const char* p_szPath, gui::View* p_pContainer);
    ~CreditsManager();
    CreditsManager(const CreditsManager&) = delete;
    CreditsManager& operator=(const CreditsManager&) = delete;

    Style* GetStyleByName(const char* p_szName) const;
    static int CountChildrenWithName(const xml::Element* p_pElement, const char* p_szName);
    math::Fixed CreateTextBox(gui::View* p_pContainer, CreditLine* p_pLine, Style* p_pStyle, const char* p_szName,
                              math::Fixed p_fY);
    math::Fixed CreateImage(gui::View* p_pContainer, CreditLine* p_pLine, Style* p_pStyle, const char* p_szName,
                            math::Fixed p_fY);
    int GetTotalHeight() const { return m_iTotalHeight; }

    xml::Document* m_pDocument;
    Style* m_pStyles;
    int m_iStyleCount;
    CreditLine* m_pLines;
    int m_iLineCount;
    int m_iTotalHeight;

private:
    const xml::Element* TopElement() const;
    void ProcessStyles();
    void ProcessLines();
    void PopulateView(gui::View* p_pContainer);
};

}  // namespace zoq

#endif
