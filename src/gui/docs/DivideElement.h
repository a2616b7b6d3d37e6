// Members set one under another (rows, "\R") or side by side in columns of
// equal width ("\C").
#pragma once

#include "gui/docs/IDocElement.h"

#include <memory>
#include <vector>

class Document;

class DivideElement : public IDocElement {
public:
    DivideElement(Document* document, std::vector<std::unique_ptr<IDocElement>> members, bool rows);

    void print(int depth) const override;
    irr::core::rect<irr::s32> calcRelativeViewPort(const Style* style, int width) override;
    void render(const irr::core::rect<irr::s32>& placement, const irr::core::rect<irr::s32>& clip, int clickState,
                irr::core::position2di cursor) const override;
    std::string toHTML() const override;

    bool isRows() const { return rows; }
    const std::vector<std::unique_ptr<IDocElement>>& getMembers() const { return members; }
    const std::vector<irr::core::rect<irr::s32>>& getMemberRects() const { return memberRects; }

private:
    std::vector<std::unique_ptr<IDocElement>> members;
    std::vector<irr::core::rect<irr::s32>> memberRects;
    irr::core::rect<irr::s32> box;
    bool rows;
};
