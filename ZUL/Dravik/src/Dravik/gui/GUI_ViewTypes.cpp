/*
 * Fills the type registry of View with one creator per element tag. The order of the calls
 * matters: View::LoadFromXml and CreateChildren try tags in that order, so moving a line can
 * change which view is built first.
 */
#include "gui/GUI_ViewTypes.h"

#include "gui/GUI_Button.h"
#include "gui/GUI_Image.h"
#include "gui/GUI_ScrollView.h"
#include "gui/GUI_SpriteView.h"
#include "gui/GUI_TextBox.h"
#include "gui/GUI_TextEdit.h"
#include "gui/GUI_View.h"
#include "gui/GUI_VornakSprite.h"

namespace gui {

void RegisterViewTypes()
{
    View::RegisterType("view", View::CreateFromXML);
    View::RegisterType("image", Image::CreateFromXML);
    View::RegisterType("textbox", TextBox::CreateFromXML);
    View::RegisterType("textedit", TextEdit::CreateFromXML);
    View::RegisterType("sprite", SpriteView::CreateFromXML);
    View::RegisterType("button", Button::CreateFromXML);
    View::RegisterType("vornak_sprite", VornakSprite::CreateFromXML);
    View::RegisterType("include", View::IncludeFile);
    View::RegisterType("scroll_view", ScrollView::CreateFromXML);
}

}  // namespace gui
