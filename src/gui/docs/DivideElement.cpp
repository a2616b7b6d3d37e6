#include "gui/docs/DivideElement.h"

#include "gui/docs/DocMath.h"
#include "gui/docs/HTMLText.h"

#include <algorithm>
#include <cstdio>

using namespace irr;

namespace {
int heightOf(const core::rect<s32>& r) { return truncToInt(static_cast<double>(r.LowerRightCorner.Y) - r.UpperLeftCorner.Y); }
}  // namespace

DivideElement::DivideElement(Document* /*document*/, std::vector<std::unique_ptr<IDocElement>> members, bool rows)
    : members(std::move(members)), box(0, 0, 0, 0), rows(rows) {}

void DivideElement::print(int depth) const {
    printIndent(depth);
    std::printf("Divide: Row?:%i\n", rows ? 1 : 0);
    for (const auto& member : members) member->print(depth + 1);
}

core::rect<s32> DivideElement::calcRelativeViewPort(const Style* style, int width) {
    memberRects.clear();
    const int n = static_cast<int>(members.size());
    double height = 0.0;
    for (const auto& member : members) {
        memberRects.push_back(member->calcRelativeViewPort(style, rows ? width : width / n));
        const double h = heightOf(memberRects.back());
        height = rows ? height + h : std::max(height, h);
    }
    box = core::rect<s32>(0, 0, width, truncToInt(height));
    return box;
}

void DivideElement::render(const core::rect<s32>& placement, const core::rect<s32>& clip, int clickState,
                           core::position2di cursor) const {
    if (members.empty() || memberRects.empty()) return;
    const core::rect<s32> moved = movedBy(box, placement.UpperLeftCorner);
    core::rect<s32> extent(std::max(moved.UpperLeftCorner.X, placement.UpperLeftCorner.X),
                           std::max(moved.UpperLeftCorner.Y, placement.UpperLeftCorner.Y),
                           std::min(placement.LowerRightCorner.X, moved.LowerRightCorner.X),
                           std::min(placement.LowerRightCorner.Y, moved.LowerRightCorner.Y));
    extent.UpperLeftCorner.X = std::min(extent.UpperLeftCorner.X, extent.LowerRightCorner.X);
    extent.UpperLeftCorner.Y = std::min(extent.UpperLeftCorner.Y, extent.LowerRightCorner.Y);
    if (!overlaps(extent, clip)) return;
    const int x1 = placement.UpperLeftCorner.X, y1 = placement.UpperLeftCorner.Y;
    if (rows) {
        double offset = 0.0;
        for (size_t i = 0; i < members.size() && i < memberRects.size(); ++i) {
            const double h = heightOf(memberRects[i]);
            const core::rect<s32> at(x1, truncToInt(y1 + offset), placement.LowerRightCorner.X,
                                     truncToInt(y1 + offset + h));
            members[i]->render(at, clip, clickState, cursor);
            offset += h;
        }
        return;
    }
    const long long cw = (static_cast<long long>(placement.LowerRightCorner.X) - x1) / static_cast<long long>(members.size());
    const double e = static_cast<double>(extent.LowerRightCorner.Y) - extent.UpperLeftCorner.Y;
    for (size_t i = 0; i < members.size(); ++i) {
        const core::rect<s32> at(truncToInt(x1 + static_cast<double>(i) * cw), y1,
                                 truncToInt(x1 + static_cast<double>(i + 1) * cw), truncToInt(y1 + e));
        members[i]->render(at, clip, clickState, cursor);
    }
}

std::string DivideElement::toHTML() const {
    if (members.empty()) return "";
    std::string out =
        "<table border=\"0\" align=\"center\" hspace=\"0\" vspace=\"0\" style=\"table-layout: fixed; width: 100%;\">\n";
    if (rows) {
        for (const auto& member : members) out += "<tr><td>\n" + member->toHTML() + "</td></tr>\n";
    } else {
        out += "<tr>\n";
        for (const auto& member : members) out += "<td>\n" + member->toHTML() + "</td>\n";
        out += "</tr>\n";
    }
    return out + "</table>\n";
}
