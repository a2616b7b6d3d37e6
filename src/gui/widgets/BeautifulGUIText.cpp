#include "gui/widgets/BeautifulGUIText.h"

#include "gui/draw/FlexibleFont.h"

#include <IGUISkin.h>
#include <IVideoDriver.h>

#include <set>
#include <type_traits>
#include <utility>

using namespace irr;

namespace {

// The living texts made without a colour (main thread only).
std::set<BeautifulGUIText*> textWithStandardColor;

FlexibleFont* skinFont(gui::IGUIEnvironment* env) {
    gui::IGUISkin* skin = env ? env->getSkin() : nullptr;
    return skin ? dynamic_cast<FlexibleFont*>(skin->getFont(gui::EGDF_DEFAULT)) : nullptr;
}

template <class F, class = void>
struct HasManager : std::false_type {};
template <class F>
struct HasManager<F, std::void_t<decltype(std::declval<F&>().getManager())>> : std::true_type {};

// The distance-field material of the font's manager; where fonts do not
// expose their manager, the font's own default material.
template <class F>
video::E_MATERIAL_TYPE distanceFieldMaterial(F& font) {
    if constexpr (HasManager<F>::value) {
        return font.getManager()->getSDFFMaterialType();
    } else {
        return font.getDefaultMaterialType();
    }
}

}  // namespace

BeautifulGUIText::BeautifulGUIText(const wchar_t* text, video::SColor color_, f32 italicGradient_,
                                   const core::matrix4* transform_, bool centerH_, bool centerV_,
                                   gui::IGUIEnvironment* env, f32 recommendedSpace_, s32 id, f32 scale_, void* data_,
                                   gui::IGUIElement* parent, const core::rect<s32>& rectangle)
    : IAggregatableGUIElement(env, recommendedSpace_, 1.0f, recommendedSpace_, 1.0f, false, false, id, data_, parent,
                              rectangle),
      color(color_),
      italicGradient(italicGradient_),
      transform(transform_ ? *transform_ : core::matrix4()),
      hasTransform(transform_ != nullptr),
      textDimension(0, 0),
      centerH(centerH_),
      centerV(centerV_),
      scale(scale_) {
    setName("BeautifulGUIText");
    meshBuffer.setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
    Text = text ? text : L"";
    recalculateMeshBuffer();
    driver = env ? env->getVideoDriver() : nullptr;
}

BeautifulGUIText::BeautifulGUIText(const wchar_t* text, f32 italicGradient_, const core::matrix4* transform_,
                                   bool centerH_, bool centerV_, gui::IGUIEnvironment* env, f32 recommendedSpace_,
                                   s32 id, f32 scale_, void* data_, gui::IGUIElement* parent,
                                   const core::rect<s32>& rectangle)
    : BeautifulGUIText(text,
                       env && env->getSkin() ? env->getSkin()->getColor(gui::EGDC_BUTTON_TEXT)
                                             : video::SColor(0xffffffff),
                       italicGradient_, transform_, centerH_, centerV_, env, recommendedSpace_, id, scale_, data_,
                       parent, rectangle) {
    textWithStandardColor.insert(this);
}

BeautifulGUIText::~BeautifulGUIText() {
    if (driver) driver->removeHardwareBuffer(&meshBuffer);
    textWithStandardColor.erase(this);
    meshBuffer.Vertices.clear();
    meshBuffer.Indices.clear();
}

void BeautifulGUIText::recalculateMeshBuffer() {
    FlexibleFont* font = skinFont(Environment);
    meshFont = font;
    meshBuffer.Vertices.clear();
    meshBuffer.Indices.clear();
    textDimension = core::dimension2d<u32>(0, 0);
    if (font) {
        font->fillMeshBuffer(meshBuffer, Text.c_str(), font->getDefaultTabSize(), centerH, color, italicGradient,
                             hasTransform ? &transform : nullptr, distanceFieldMaterial(*font), true, true);
        textDimension = get2DDimensionFromMeshBuffer(meshBuffer);
    }
    // The driver keeps a copy of a statically mapped buffer: have it refreshed.
    meshBuffer.setDirty(scene::EBT_VERTEX_AND_INDEX);
}

void BeautifulGUIText::draw() {
    if (!IsVisible) return;
    FlexibleFont* font = skinFont(Environment);
    if (font != meshFont) recalculateMeshBuffer();
    if (font) {
        const core::vector2d<f32> kept = font->getDefaultScale();
        font->setDefaultScale(core::vector2d<f32>(kept.X * scale, kept.Y * scale));
        font->drawFontMeshBuffer(meshBuffer, textDimension, AbsoluteRect, centerH, centerV, &AbsoluteClippingRect);
        font->setDefaultScale(kept);
    }
    IAggregatableGUIElement::draw();
}

void BeautifulGUIText::setText(const wchar_t* text) {
    Text = text ? text : L"";
    meshFont = nullptr;
}

void BeautifulGUIText::setColor(video::SColor color_) {
    color = color_;
    recalculateMeshBuffer();
}

void BeautifulGUIText::setItalicGradient(f32 italicGradient_) {
    italicGradient = italicGradient_;
    recalculateMeshBuffer();
}

void BeautifulGUIText::setCenter(bool centerH_, bool centerV_) {
    centerH = centerH_;
    centerV = centerV_;
    recalculateMeshBuffer();
}

BeautifulGUIText::MeshBuffer* BeautifulGUIText::getMeshBuffer() { return &meshBuffer; }

void setAllBeautifulTextStandardColor(video::SColor color) {
    // setColor is virtual: a derived text may react to the change itself.
    const std::set<BeautifulGUIText*> texts = textWithStandardColor;
    for (BeautifulGUIText* text : texts) {
        if (textWithStandardColor.count(text)) text->setColor(color);
    }
}
