// A plain engine window asking for one line of text: a caption, an
// explanation, an edit box and "Ok" (and optionally "Cancel") buttons. The
// caller runs it and reads the edit box (found by its id) when the OK button
// (by its id) is clicked. The window belongs to the engine's GUI.
#pragma once

namespace irr::gui { class IGUIEnvironment; class IGUIWindow; }

irr::gui::IGUIWindow* addInputDialog(irr::gui::IGUIEnvironment* environment, const wchar_t* caption,
                                     const wchar_t* explanation, const wchar_t* text, bool modal, bool withCancel,
                                     int editBoxId, int okId, int cancelId);
