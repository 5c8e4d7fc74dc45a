#ifndef GUI_VIEWTYPES_H
#define GUI_VIEWTYPES_H

namespace gui {

// Registers the .gui element types the engine knows ("view", "image",
// "textbox", "textedit", "sprite", "button", "vornak_sprite", "include",
// "scroll_view"), in the order the loader tries them.
void RegisterViewTypes();

}  // namespace gui

#endif
