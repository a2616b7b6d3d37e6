// Rows of a given height in the choice list that an engine combo box opens.
// The engine's combo box has no setter for it: the list is made anew each
// time the box opens, with rows as high as the font. A small invisible helper
// child of the combo box gives every list the box opens the wanted row height
// (and the height to show its rows) before the list is first drawn.
#pragma once

#include <irrTypes.h>

namespace irr { namespace gui { class IGUIComboBox; class IGUIEnvironment; } }

// env: the combo box's GUI environment. Calling it again changes the height; 0 gives the engine's own rows back.
void setComboBoxItemHeight(irr::gui::IGUIEnvironment* env, irr::gui::IGUIComboBox* comboBox, irr::s32 height);
